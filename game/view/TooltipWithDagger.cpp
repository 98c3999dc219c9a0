/*
 * Builds a balloon around some content, optionally with a dagger button at its right and a catcher
 * for clicks on the content, and places balloons beside an anchor point. The constructor completes
 * and widens the content before handing it to the frame. Placement prefers the upper left of the
 * anchor, pushes the balloon back from the right and bottom window edges, and mirrors it when it
 * would stick out at the left or top.
 */
#include "game/view/TooltipWithDagger.h"

#include "dravo/kite/gui/ImagePushButton.h"
#include "dravo/kite/gui/Skin.h"
#include "dravo/kite/gui/Tooltip.h"
#include "framework/graphics/Image.h"
#include "game/view/AppWindow.h"
#include "game/view/HintTooltips.h"
#include "game/view/ImageWithTextControl.h"

namespace dravo {
namespace vindels {
namespace {

constexpr int32_t kDaggerGap = 5;
constexpr int32_t kPictureGap = 5;

}  // namespace

TooltipWithDagger::ContentInputHandler::ContentInputHandler(kite::Control& content,
                                                            const boost::function<void()>& callback)
    : callback_(callback), content_(&content) {
  // As a child of the content, the catcher shares the content's place in the control tree;
  // content_ is a bare pointer, so the content must outlive it.
  content.add_child(*this);
}

TooltipWithDagger::ContentInputHandler::~ContentInputHandler() = default;

kite::EventResult TooltipWithDagger::ContentInputHandler::wants(kite::events::Event& event) {
  return dynamic_cast<kite::SelectPressEvent*>(&event) != nullptr;
}

kite::EventResult TooltipWithDagger::ContentInputHandler::handle(kite::events::Event& event) {
  auto* press = dynamic_cast<kite::SelectPressEvent*>(&event);
  // A press that already has a handler, such as one taken by another control, is left alone, as is
  // one outside the content.
  if (event.handler() || !press || !content_->contains(press->position())) return false;
  if (callback_) callback_();
  return true;
}

TooltipWithDagger::TooltipWithDagger(const std::string& frame_path, const boost::shared_ptr<kite::Control>& content,
                                     const std::string& dagger_path, const boost::function<void()>& dagger_callback,
                                     const boost::function<void()>& click_callback)
    : tooltip(new kite::Tooltip(frame_path)) {
  // The catcher goes under the dagger: a press on the dagger is the dagger's.
  if (click_callback) click_catcher.reset(new ContentInputHandler(*content, click_callback));
  // Both the path and the callback are needed; with either missing, the content keeps its width.
  if (!dagger_path.empty() && dagger_callback) {
    dagger.reset(new kite::ImagePushButton(content.get(), dagger_path));
    const Kite::Image* shown = dagger->image();
    // A button without an image counts as 0 by 0, though the gap is still added to the content.
    const math::Dimensions2<int> button = shown ? math::Dimensions2<int>(shown->mWidth, shown->mHeight)
                                                : math::Dimensions2<int>();
    dagger->set_size(button);
    // Content 200 wide with a button of 24 grows to 200 + 24 + 5 = 229, and the button starts at
    // 205, flush with the right edge. The height stays as it was.
    const int32_t width = content->size().width + button.width + kDaggerGap;
    content->set_size(math::Dimensions2<int>(width, content->size().height));
    dagger->set_position(math::Point2<int>(width - button.width, 0));
    dagger->set_callback(dagger_callback);
  }
  // Comes last, so the frame receives the content at its final width.
  tooltip->set_content(content);
}

// The extras leave the content before the frame (and with it, perhaps, the content) goes.
TooltipWithDagger::~TooltipWithDagger() {
  click_catcher.reset();
  dagger.reset();
}

boost::shared_ptr<kite::Control> make_exclamation_content(const std::string& text) {
  return boost::shared_ptr<kite::Control>(new ImageWithTextControl(
      kite::Skin::instance()->image("root/tutorial/exclamation_mark"), 1.0f, make_balloon_text(text), kPictureGap));
}

boost::shared_ptr<TooltipWithDagger> make_tooltip_with_dagger(const std::string& text,
                                                              const boost::function<void()>& callback) {
  // The same callback serves the dagger and the content; when it is empty, the constructor makes
  // neither.
  return boost::shared_ptr<TooltipWithDagger>(
      new TooltipWithDagger("root/tooltips/baloon", make_exclamation_content(text), "root/dagger", callback, callback));
}

namespace {

// Beside the anchor on the sides the frame's mirroring says, not clamped.
void place_mirrored(kite::Tooltip& tooltip, int32_t anchor_x, int32_t anchor_y, int32_t margin) {
  // With anchor x 400, margin 10 and a width of 200, the plain side gives x = 400 - 200 + 10 = 210
  // and the mirrored side 390. Vertically the balloon ends at the anchor, or begins there when
  // mirrored.
  const math::Dimensions2<int> size = tooltip.size();
  tooltip.set_position(
      math::Point2<int>(tooltip.is_flipped_horizontally() ? anchor_x - margin : anchor_x - size.width + margin,
                        tooltip.is_flipped_vertically() ? anchor_y : anchor_y - size.height));
}

}  // namespace

void place_tooltip_control(kite::Tooltip& tooltip, int32_t anchor_x, int32_t anchor_y, int32_t margin) {
  // A balloon mirrored once keeps its sides on later calls and is not fitted to the window again.
  if (tooltip.is_flipped_horizontally() || tooltip.is_flipped_vertically()) {
    place_mirrored(tooltip, anchor_x, anchor_y, margin);
    return;
  }
  const math::Dimensions2<int> window = app_window_size();
  const math::Dimensions2<int> size = tooltip.size();
  int32_t x = anchor_x - size.width + margin;
  const int32_t y = anchor_y - size.height;
  // This place stands when none of the corrections below applies.
  tooltip.set_position(math::Point2<int>(x, y));
  // In a window 800 wide, anchor 790, width 200 and margin 30 give x = 620; the right edge at 820
  // is too far, so x becomes 600.
  const bool clamped = x + size.width > window.width;
  if (clamped) x = window.width - size.width;
  // The unmirrored balloon's bottom is the anchor's y, so this happens only for an anchor below
  // the window. It uses the x already corrected above.
  if (y + size.height > window.height) {
    tooltip.set_position(math::Point2<int>(x, window.height - size.height));
  } else if (clamped) {
    tooltip.set_position(math::Point2<int>(x, y));
  } else if (x < 0 || y < 0) {
    // Reached only when neither the right nor the bottom edge was corrected, and each direction
    // flips on its own. Anchor x 100, width 200 and margin 10 give x = -90, so the balloon flips
    // and lands at 100 - 10 = 90.
    if (x < 0) tooltip.flip_horizontally();
    if (y < 0) tooltip.flip_vertically();
    place_mirrored(tooltip, anchor_x, anchor_y, margin);
  }
}

}  // namespace vindels
}  // namespace dravo
