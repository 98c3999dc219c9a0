#pragma once
// The game's balloon over the play screen: a nine-part frame (kite::Tooltip) around any
// content control, with two optional extras, the dagger (a small image button in the content's
// top right corner) and a click catcher that turns a left click anywhere on the content into a
// call. The record keeps the parts alive together; the content is owned by the frame. Show the
// balloon by adding `tooltip` to a parent, hide it by dropping the record.
//
//   boost::shared_ptr<TooltipWithDagger> balloon = make_tooltip_with_dagger(text, [&] { closed = true; });
//   screen.control().add_child(*balloon->tooltip);
//   place_tooltip_control(*balloon->tooltip, point.x, point.y, 15);
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>

#include "dravo/kite/gui/Control.h"

namespace dravo {
namespace kite {
class ImagePushButton;
class Tooltip;
}  // namespace kite

namespace vindels {

struct TooltipWithDagger {
  // A child of the content without size that calls its callback on a left press inside the
  // content which no other control handled, and answers it handled.
  class ContentInputHandler : public kite::Control {
   public:
    // The content is borrowed: the handler is its child, under the dagger, and goes first.
    ContentInputHandler(kite::Control& content, const boost::function<void()>& callback);
    ~ContentInputHandler() override;
    kite::EventResult wants(kite::events::Event& event) override;
    kite::EventResult handle(kite::events::Event& event) override;

   private:
    boost::function<void()> callback_;
    kite::Control* content_;
  };

  // The frame of `frame_path` around the content. With a dagger path and a dagger callback
  // (both), the dagger button of that path stands in the content's top right corner, the
  // content widened by its width plus 5; with a click callback, a click on the content calls
  // it. Throws the skin's error when the frame or the dagger's images are missing.
  TooltipWithDagger(const std::string& frame_path, const boost::shared_ptr<kite::Control>& content,
                    const std::string& dagger_path, const boost::function<void()>& dagger_callback,
                    const boost::function<void()>& click_callback);
  ~TooltipWithDagger();
  TooltipWithDagger(const TooltipWithDagger&) = delete;
  TooltipWithDagger& operator=(const TooltipWithDagger&) = delete;

  boost::shared_ptr<kite::Tooltip> tooltip;
  // Empty when the balloon has none.
  boost::shared_ptr<kite::ImagePushButton> dagger;
  boost::shared_ptr<ContentInputHandler> click_catcher;
};

// The tutorial balloons' content: the exclamation sign "root/tutorial/exclamation_mark" beside
// the text wrapped at 200 pixels in "root/tooltips/tooltip/font".
boost::shared_ptr<kite::Control> make_exclamation_content(const std::string& text);

// The tutorial balloon: the exclamation sign "root/tutorial/exclamation_mark" beside the text
// wrapped at 200 pixels in "root/tooltips/tooltip/font", in the frame "root/tooltips/baloon",
// with the dagger "root/dagger"; a click on the dagger or on the content calls the callback.
boost::shared_ptr<TooltipWithDagger> make_tooltip_with_dagger(const std::string& text,
                                                              const boost::function<void()>& callback);

// Moves the balloon beside the anchor (parent coordinates): above it and to its left, the
// right edge `margin` pixels right of the point, kept inside the application window on the
// right and at the bottom. Where it would leave the window on the left or at the top the frame
// is mirrored on that axis and the balloon stands right of or below the point instead (not
// clamped). Mirroring stays with the frame, so a balloon placed again keeps its side.
void place_tooltip_control(kite::Tooltip& tooltip, int32_t anchor_x, int32_t anchor_y, int32_t margin);

}  // namespace vindels
}  // namespace dravo
