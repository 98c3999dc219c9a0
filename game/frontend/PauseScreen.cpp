/*
 * Puts up a text that stays until the player presses something. The constructor hangs an input
 * handler under the screen's root control, takes the wording from the skin and ties size, font and
 * colour to live properties. A change of font lays the text out again and centres the block in its
 * stored box. The handler asks the screen system to close the top screen; it does not touch the
 * text.
 */
#include "game/frontend/PauseScreen.h"

#include <algorithm>

#include "dravo/kite/ValueParsers.h"
#include "dravo/kite/gui/ScreenSystem.h"
#include "dravo/kite/gui/Skin.h"
#include "dravo/properties/ValueUpdater.h"
#include "game/frontend/GameMenuScreen.h"

namespace dravo {
namespace vindels {
namespace {

const char kName[] = "root/pause_screen";
// Starting size of the text; its width is also the wrap width when the stored box has none.
const math::Dimensions2<int> kTextBox(800, 600);

bool is_key_press(kite::events::Event& event) { return dynamic_cast<kite::KeyPressEvent*>(&event) != nullptr; }
bool is_left_press(kite::events::Event& event) { return dynamic_cast<kite::SelectPressEvent*>(&event) != nullptr; }

}  // namespace

kite::EventResult PauseScreen::InputHandler::wants(kite::events::Event& event) {
  return is_key_press(event) || is_left_press(event);
}

// A key press that already has a handler belongs to another control and leaves the screen open,
// while a left press closes it even when taken. The answer equals the decision, so a key left
// alone here is not claimed.
kite::EventResult PauseScreen::InputHandler::handle(kite::events::Event& event) {
  const bool closes = (is_key_press(event) && !event.handler()) || is_left_press(event);
  if (closes) screens_.request_pop_screen();
  return closes;
}

// The holder of the text's place is made before the font property is bound, because set_font_
// dereferences it.
PauseScreen::PauseScreen(kite::ScreenSystem& screens)
    : BasicScreen(screens, kName), input_(new InputHandler(&control(), screens)), holder_(kName) {
  spot_holder_.reset(new kite::PropertySpotHolder(text_, control(), std::string(kName) + "/text"));
  text_.set_size(kTextBox);
  // Without a skin the text is left as it was constructed.
  if (const kite::Skin* skin = kite::Skin::instance()) text_.set_text(skin->text(std::string(kName) + "/@text"));
  text_.set_centered(true);
  bind_dialog_size(*this, holder_);
  holder_.get_string(
      "text_font", "",
      properties::make_property_value_updater<std::string>([this](const std::string& font_id) { set_font_(font_id); }));
  holder_.get_color("text_color", Kite::Color(255, 255, 255),
                    properties::make_bound_property_value_updater<Kite::Color>(&text_, &kite::TextSpot::set_color));
}

PauseScreen::~PauseScreen() = default;

void PauseScreen::set_font_(const std::string& font_id) {
  const kite::Skin* skin = kite::Skin::instance();
  Kite::Font* font = skin ? skin->find_font(font_id) : nullptr;
  // An unknown font id, or no skin, returns before anything is changed, so font, wrap width and
  // position stay together.
  if (!font) return;
  // The text box of the properties stays as authored: the lines wrap at its width and the
  // block stands in its middle.
  const math::Point2<int> at = spot_holder_->stored_position();
  const math::Dimensions2<int> box = spot_holder_->dimensions();
  // Width and font go in before layout(), and the block's size is read after it. A stored width of
  // 0 wraps at 800.
  text_.set_size(math::Dimensions2<int>(box.width > 0 ? box.width : kTextBox.width, 0));
  text_.set_font(font);
  text_.layout();
  const math::Dimensions2<int> block = text_.size();
  // Half the spare room goes on either side: a 500 by 100 block in an 800 by 600 box at (0, 0)
  // lands at (150, 250). A block larger than the box would give a negative offset; max() holds it
  // at the box's corner instead.
  text_.set_position(math::Point2<int>(at.x + std::max(0, box.width - block.width) / 2,
                                       at.y + std::max(0, box.height - block.height) / 2));
}

void PauseScreen::draw(Kite::Graphics* g) { text_.draw_spot(g); }

}  // namespace vindels
}  // namespace dravo
