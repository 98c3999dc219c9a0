#pragma once
// The drawn state of one board cell: its picture, where it stands, how transparent and how
// large it is, whether an animation holds it (busy), and the icon of its local bonus. The board
// view owns one per board position; the animations move, fade and scale them. A view never
// changes its cell: when vindels move in the board model the views stay and re-read their
// pictures.
//
// The cell and the skin are borrowed: the cell is a board slot (or a shoot flight's cell) and
// must outlive the view, the skin is the level's.
//
//   CellView view(board.at(2, 1), skin);
//   view.set_position(skin.cell_screen_position(2, 1));
//   view.set_alpha(0.5f);
//   view.draw(g);  // g translated to the board origin
#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>

#include "game/rules/BoardPresentation.h"

namespace Kite {
class Graphics;
class Image;
}  // namespace Kite

namespace dravo {
namespace kite {
class AnimationSpot;
}  // namespace kite

namespace vindels {

class Cell;
class CellSkin;

struct FloatPoint {
  float x = 0;
  float y = 0;
};

class CellView {
 public:
  // Alpha 1, scale 1, position (0, 0), not busy, no icon; the picture of the cell's kind and
  // state.
  CellView(Cell& cell, const CellSkin& skin);
  ~CellView();
  CellView(const CellView&) = delete;
  CellView& operator=(const CellView&) = delete;

  Cell& cell() const { return *cell_; }
  const CellSkin& skin() const { return *skin_; }
  // The skin's picture of the cell's kind and state; null when the skin has none (the view is
  // then invisible).
  Kite::Image* image() const { return image_; }
  // Reads the picture again, after the cell's kind or state changed.
  void update_image();

  // Locks nest: busy until every lock was undone.
  void lock() { ++busy_; }
  void unlock() { --busy_; }
  bool is_busy() const { return busy_ > 0; }
  int32_t busy_count() const { return busy_; }
  void set_vacating(bool on) { vacating_ = on; }
  bool is_vacating() const { return vacating_; }
  // While an arrival or a removal runs the bonus icon is placed but not drawn.
  void set_arriving(bool on) { arriving_ = on; }
  bool is_arriving() const { return arriving_; }
  void set_removing(bool on) { removing_ = on; }
  bool is_removing() const { return removing_; }

  // Clamped to 0..1.
  void set_alpha(float alpha);
  float alpha() const { return alpha_; }
  // Negative becomes 0.
  void set_scale(float scale);
  float scale() const { return scale_; }

  // Relative to the board origin. The integer form draws at whole pixels; the float form
  // rounds the integer position (adding 0.5, truncating) and draws at the fraction until the
  // next integer set.
  void set_position(int32_t x, int32_t y);
  void set_position(ScreenPoint p) { set_position(p.x, p.y); }
  void set_float_position(float fx, float fy);
  void set_float_position(FloatPoint p) { set_float_position(p.x, p.y); }
  ScreenPoint position() const { return {x_, y_}; }
  const FloatPoint& float_position() const { return float_; }
  bool uses_float_position() const { return use_float_; }
  // The picture's size; 0 x 0 without one.
  ScreenSize image_size() const;

  // Advances the bonus icon; true when its frame changed (false without an icon).
  bool update(float dt);
  // Hands the icon over: the view keeps none and forgets the bonus name (the icon is made
  // again at the next draw while the cell still carries the bonus).
  boost::shared_ptr<kite::AnimationSpot> spot();
  // The icon shown now, still the view's; empty when none.
  const boost::shared_ptr<kite::AnimationSpot>& icon() const { return spot_; }
  const std::string& bonus_name() const { return bonus_name_; }
  ScreenPoint icon_offset() const { return icon_offset_; }
  // Follows the cell's bonus name: none drops the icon, the same name keeps the running icon,
  // a new one makes it from "root/bonuses/" + the name with the property "icon_offset" of that
  // path. A name the skin has no icon for shows none and is logged once.
  void update_bonus_icon();

  // The picture, its cover and the icon, in the context's coordinates (the board origin).
  // Nothing at alpha 0, scale 0 or without a picture. Translucent pictures are drawn into the
  // context's image directly, clipped to that image and to the 800 x 600 screen.
  void draw(Kite::Graphics& g);

 private:
  void draw_picture(Kite::Graphics& g, Kite::Image& picture, int32_t width, int32_t height);
  void draw_translucent(Kite::Graphics& g, Kite::Image& picture, int32_t width, int32_t height);
  void place_icon();

  Cell* cell_;
  const CellSkin* skin_;
  Kite::Image* image_ = nullptr;
  int32_t x_ = 0;
  int32_t y_ = 0;
  FloatPoint float_;
  float alpha_ = 1.0f;
  float scale_ = 1.0f;
  int32_t busy_ = 0;
  bool vacating_ = false;
  bool arriving_ = false;
  bool removing_ = false;
  bool use_float_ = false;
  boost::shared_ptr<kite::AnimationSpot> spot_;
  ScreenPoint icon_offset_;
  std::string bonus_name_;
};

}  // namespace vindels
}  // namespace dravo
