/*
 * Shows a location's story page by page and lets the player leave once its end has been reached.
 * The constructor builds the controls, binds the live properties and calls show_page, which works
 * out picture, text and button states from page_ and the skin's texts; the page buttons only
 * change page_ and call it again. The visibility of OK is the gate for leaving: the key handlers
 * test it, and show_page opens it. The read record, shared with the owner, carries that state from
 * one dialog to the next, while update drives the two delayed hints.
 */
#include "game/frontend/StartLocationScreen.h"

#include "dravo/kite/ValueParsers.h"
#include "dravo/kite/gui/ImagePushButton.h"
#include "dravo/kite/gui/PropertyHolders.h"
#include "dravo/kite/gui/Skin.h"
#include "dravo/kite/gui/SkinValueParsers.h"
#include "dravo/kite/gui/StringButton.h"
#include "dravo/kite/gui/TextTooltip.h"
#include "dravo/properties/ValueUpdater.h"
#include "framework/graphics/Image.h"
#include "game/frontend/App.h"
#include "game/frontend/DelayedHint.h"
#include "game/frontend/DialogParts.h"
#include "game/frontend/GameContext.h"
#include "game/frontend/GameMenuScreen.h"
#include "game/frontend/User.h"
#include "game/rules/Game.h"

namespace dravo {
namespace vindels {
namespace {

const char kName[] = "root/start_location";
const char kDialogPage[] = "dialog_page";
const char kHintFrame[] = "root/tooltips/baloon";

// Adds the slash itself, so the word comes without one: "ok" gives "root/start_location/ok".
std::string under_name(const std::string& word) { return std::string(kName) + "/" + word; }

}  // namespace

StartLocationScreen::StartLocationScreen(GameContext& context, const std::string& location, int32_t level,
                                         ReadDialogs& read)
    : BasicScreen(context.app().screens(), kName),
      context_(context),
      read_(read),
      location_(location),
      level_(level),
      step_(step_seconds_by_product(context.app())),
      push_effect_(*this, context.app(), kArrivalSeconds, ArriveOutsidePushScreenEffect::any_side),
      holder_(kName) {
  ok_ = make_dialog_button(control(), under_name("ok"), "root/buttons/ok/@label", [this] { close_(); });
  previous_.reset(new kite::ImagePushButton(&control(), under_name("dialog_prev")));
  next_.reset(new kite::ImagePushButton(&control(), under_name("dialog_next")));
  previous_->set_callback([this] { on_previous_page(); });
  next_->set_callback([this] { on_next_page(); });
  // These holders refer to the buttons and are declared after them in the class, so they are
  // destroyed before them.
  previous_rectangle_.reset(new kite::PropertyControlHolder(*previous_, under_name("prev")));
  next_rectangle_.reset(new kite::PropertyControlHolder(*next_, under_name("next")));
  ok_->hide();
  // Looked up with find, so that asking adds no empty entry for the location to the shared record.
  const auto read_before = read_.find(location_);
  if (read_before != read_.end() && read_before->second.count(level_) != 0) ok_->set_visible(true);
  // Comes before show_page, which lays the text out and so needs its font in place.
  bind_properties_();
  show_page();
  // show_page has hidden Next if the dialog is a single text; there is no paging to hint at then.
  if (!next_->is_visible()) return;
  next_hint_.reset(new DelayedHint(context_.app(), user_paged_before_() ? kLaterHintSeconds : kFirstHintSeconds,
                                   [this] { return make_next_hint(); }));
}

StartLocationScreen::~StartLocationScreen() = default;

void StartLocationScreen::bind_properties_() {
  using properties::make_bound_property_value_updater;
  using properties::make_property_value_updater;
  bind_dialog_size(*this, holder_);
  kite::BasicSpot* picture = &picture_;
  kite::BasicSpot* text = &text_;
  holder_.get_int_pair("image_pos", kite::IntPair(0, 0),
                       make_bound_property_value_updater<math::Point2<int>>(picture, &kite::BasicSpot::set_position));
  holder_.get_int_pair("text_pos", kite::IntPair(0, 0),
                       make_bound_property_value_updater<math::Point2<int>>(text, &kite::BasicSpot::set_position));
  holder_.get_color("text_color", Kite::Color(255, 255, 255, 255),
                    make_property_value_updater<Kite::Color>([this](const Kite::Color& c) { text_.set_color(c); }));
  (void)holder_.get_string(
      "text_font", under_name("font"),
      make_property_value_updater<Kite::Font*>([this](Kite::Font* const& f) { text_.set_font(f); }));
}

// Without a current user the player counts as new, so the short hint delay applies.
bool StartLocationScreen::user_paged_before_() const {
  const boost::shared_ptr<User> user = context_.current_user();
  return user && user->tutorial_shown(kDialogPage);
}

// For location "meadow_talk", level 0 and attribute "ph1" this gives
// "root/start_location/meadow_talk/p0/@ph1".
std::string StartLocationScreen::page_key_(const std::string& attribute) const {
  return std::string(kName) + "/" + location_ + "/p" + std::to_string(level_) + "/@" + attribute;
}

void StartLocationScreen::show_picture_() {
  const kite::Skin& skin = *kite::Skin::instance();
  std::string name = location_;
  for (const std::string& id : {page_key_("image" + std::to_string(page_)), page_key_("image")}) {
    if (!skin.has_text(id)) continue;
    name = skin.text(id);
    break;
  }
  Kite::Image* image = skin.find_image(under_name(name));
  // Set even when null, so that the picture of the page before does not stay on a page whose image
  // is missing.
  picture_.set_image(image);
  picture_.set_size(image ? math::Dimensions2<int>(image->mWidth, image->mHeight) : math::Dimensions2<int>(0, 0));
}

void StartLocationScreen::show_page() {
  const kite::Skin& skin = *kite::Skin::instance();
  show_picture_();
  const std::string page_text = page_key_("ph" + std::to_string(page_));
  if (skin.has_text(page_text)) {
    text_.set_text(skin.text(page_text));
    previous_->set_enabled(page_ > 0);
    // The end is found by looking one page ahead, so the page texts must be numbered without a
    // gap. With ph0, ph1 and ph2, page 0 disables Previous, page 1 enables both buttons, and page
    // 2 finds no ph3 and disables Next.
    const bool last = !skin.has_text(page_key_("ph" + std::to_string(page_ + 1)));
    next_->set_enabled(!last);
    // insert reports true only when the level is new to the record. If it was there already, OK is
    // visible since the constructor or an earlier visit to the last page; paging back does not
    // hide it.
    if (last && read_[location_].insert(level_).second) ok_->set_visible(true);
  } else {
    // A single text is its own end: OK appears at once, and the read record is left alone.
    text_.set_text(skin.text(page_key_("text")));
    previous_->hide();
    next_->hide();
    ok_->set_visible(true);
  }
  const kite::IntPair wrap = holder_.get_int_pair("text_dim", kite::IntPair(kDefaultWrapWidth, 0));
  text_.set_size(math::Dimensions2<int>(wrap.first, wrap.second));
  text_.layout();
  control().request_redraw();
}

// page_ is not checked against a range here; the disabled Next button on the last page keeps it
// valid.
void StartLocationScreen::on_next_page() {
  ++page_;
  show_page();
  if (!next_hint_) return;
  // next_hint_ lives only until the first press, so later presses have returned above. If the next
  // hint was already made, the profile records it and no previous hint follows.
  if (!user_paged_before_()) {
    previous_hint_.reset(new DelayedHint(context_.app(), kFirstHintSeconds, [this] { return make_previous_hint(); }));
  }
  next_hint_.reset();
}

// Relies on Previous being disabled on page 0. Going back shows that the player knows the button,
// so its hint is dropped, pending or shown.
void StartLocationScreen::on_previous_page() {
  --page_;
  show_page();
  previous_hint_.reset();
}

boost::shared_ptr<kite::Control> StartLocationScreen::make_next_hint() {
  // Recorded when the hint is made, not when a page is turned, so a player who pages on before the
  // delay ends is still unrecorded.
  if (const boost::shared_ptr<User> user = context_.current_user()) user->shown.insert(kDialogPage);
  return make_hint_("root/tooltips/@dialog_next_hint", *next_);
}

boost::shared_ptr<kite::Control> StartLocationScreen::make_previous_hint() {
  return make_hint_("root/tooltips/@dialog_prev_hint", *previous_);
}

// Above the button, its tip at the button's middle; in the window's coordinates.
boost::shared_ptr<kite::Control> StartLocationScreen::make_hint_(const char* text_id, const kite::Control& button) {
  boost::shared_ptr<kite::TextTooltip> balloon = kite::TextTooltip::create(kHintFrame);
  balloon->set_max_width(kHintWidth);
  balloon->set_text(skin_text(text_id));
  const math::Point2<int> root = control().position();
  const math::Point2<int> at = button.position();
  // Width limit and text come first because the balloon's size is used here. With the root at
  // (100, 50), a button at (200, 300) 40 wide, and a balloon of 150 by 60 with left padding 10, x
  // is 100 + 200 + 20 + 10 - 150 = 180 and y is 50 + 300 - 60 = 290: the balloon's bottom meets
  // the button's top at 350.
  balloon->set_position(
      math::Point2<int>(root.x + at.x + button.size().width / 2 + balloon->paddings().left - balloon->size().width,
                        root.y + at.y - balloon->size().height));
  return balloon;
}

void StartLocationScreen::update() {
  BasicScreen::update();
  if (next_hint_) next_hint_->update(step_);
  if (previous_hint_) previous_hint_->update(step_);
}

void StartLocationScreen::on_escape_key() {
  if (ok_->is_visible()) close_();
}

void StartLocationScreen::on_enter_key() {
  if (!ok_->is_visible()) return;
  // Done before the close request; without a running game Enter just closes the dialog. The OK
  // button and Escape close it without this step.
  if (Game* game = context_.game()) game->make_level_current(location_, level_);
  close_();
}

void StartLocationScreen::draw(Kite::Graphics* g) {
  // The picture goes first, so the text lies on top where they overlap.
  picture_.draw_spot(g);
  text_.draw_spot(g);
}

}  // namespace vindels
}  // namespace dravo
