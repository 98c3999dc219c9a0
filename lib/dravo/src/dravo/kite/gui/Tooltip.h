#pragma once
// A control drawn as a nine-part frame around a content control: the frame image of the skin
// key is cut by its borders ("<key>/border" "left", "top", "right", "bottom") into corners
// drawn at their own size, and edges and a centre stretched to the tooltip's size. The content
// sits inside the paddings ("<key>/padding", each side defaulting to its border). The frame can
// be mirrored on either axis (a second flip restores it). A tooltip has no parent: its owner
// shows it as the widget manager's popup.
//
// Throws as Skin::image does when the key has no frame image.
//
//   boost::shared_ptr<Tooltip> tip(new Tooltip("root/tooltip", content));
//   button.set_tooltip(tip);
#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>

#include "dravo/kite/gui/Control.h"

namespace Kite {
class Image;
class MemoryImage;
}  // namespace Kite

namespace dravo {
namespace kite {

// Borders or paddings.
struct Sides {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// The nine parts of a frame, each a copy of its rectangle of the frame image. A frame smaller
// than its borders gives empty parts, never negative sizes.
struct FrameParts {
  FrameParts();
  FrameParts(FrameParts&&) noexcept;
  FrameParts& operator=(FrameParts&&) noexcept;
  ~FrameParts();
  std::unique_ptr<Kite::MemoryImage> left, top, right, bottom;
  std::unique_ptr<Kite::MemoryImage> top_left, top_right, bottom_left, bottom_right;
  std::unique_ptr<Kite::MemoryImage> centre;
};

FrameParts slice_frame(Kite::Image& frame, const Sides& borders);

// The frame at (0, 0) in a box of the size: corners at their own size, edges and centre
// stretched between them.
void draw_frame(Kite::Graphics* g, const FrameParts& parts, const Sides& borders, const math::Dimensions2<int>& size);

class Tooltip : public Control {
 public:
  explicit Tooltip(const std::string& key);
  Tooltip(const std::string& key, const boost::shared_ptr<Control>& content);
  ~Tooltip() override;

  // Adds the content as a child inside the paddings and sizes the tooltip around it.
  void set_content(const boost::shared_ptr<Control>& content);
  const boost::shared_ptr<Control>& content() const { return content_; }
  void flip_horizontally();
  void flip_vertically();
  bool is_flipped_horizontally() const { return flipped_horizontally_; }
  bool is_flipped_vertically() const { return flipped_vertically_; }
  const Sides& borders() const { return borders_; }
  const Sides& paddings() const { return paddings_; }
  int32_t border_right() const { return borders_.right; }
  const FrameParts& parts() const { return parts_; }

  void draw(Kite::Graphics* g) override;

 private:
  void cut_frame_();
  void fit_content_();

  Sides borders_;
  Sides paddings_;
  FrameParts parts_;
  boost::shared_ptr<Control> content_;
  std::string key_;
  bool flipped_horizontally_ = false;
  bool flipped_vertically_ = false;
};

}  // namespace kite
}  // namespace dravo
