#include "dravo/kite/gui/BasicScreen.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "dravo/Throw.h"
#include "dravo/kite/gui/Skin.h"
#include "dravo/kite/gui/StaticImage.h"
#include "framework/app/Widget.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageHost.h"
#include "framework/graphics/MemoryImage.h"

namespace dravo {
namespace kite {
namespace {

// Every framework widget flag: update, dirty flagging, draw, clip, mouse, focus.
constexpr int kAllWidgetFlags = 63;
// What an active screen's widgets get: all but the dirty flagging on every update. A screen at
// rest is then neither drawn nor presented again; whatever changes or animates asks for its
// redraw itself.
constexpr int kActiveWidgetFlags = kAllWidgetFlags & ~Kite::WIDGETFLAGS_MARK_DIRTY;
constexpr int kFirstModalDimAlpha = 128;
constexpr int kColourTableSize = 256;

// Every pixel of a one-colour image names its first table entry.
void show_dim_pixels(Kite::MemoryImage& image) {
  if (!image.mColorIndices) image.mColorIndices.reset(new uint8_t[image.PixelCount()]());
}

// The word a cleared pixel holds after the dimmer's fill of alpha `alpha`, worked out on one
// pixel by the same fill.
uint32_t dim_colour(int alpha) {
  Kite::MemoryImage pixel(nullptr);
  pixel.Create(1, 1);
  pixel.Clear();
  if (alpha > 0) pixel.FillRect(Kite::Rect(0, 0, 1, 1), Kite::Color(0, 0, 0, alpha), 0);
  return pixel.GetPixels()[0];
}

// A dim image shows one colour over the whole screen: it is held as a colour table and an
// index byte a pixel (a quarter of the plain pixels, and drawn in 3-D from a palette texture of
// the same size). Every table entry holds the colour, so the alpha flags read from the table
// are those of the plain pixels. The index bytes are made when the dimmer first shows (see
// show_dim_pixels): screens that are never modal never show it.
void fill_with_one_colour(Kite::MemoryImage& image, uint32_t colour) {
  const bool shown = image.mBits || image.mColorIndices;
  image.mBits.reset();
  if (!image.mColorTable) image.mColorTable.reset(new uint32_t[kColourTableSize]);
  std::fill(image.mColorTable.get(), image.mColorTable.get() + kColourTableSize, colour);
  if (shown) show_dim_pixels(image);
  image.SignalBitsChanged();
}

}  // namespace

void PushScreenEffectControl::draw(Kite::Graphics* g) {
  if (!effect_) return;
  drawn_ = true;
  effect_->draw(g);
}

ScreenControl::ScreenControl(const std::string& name, BasicScreen& screen) : Control(name), screen_(screen) {
  const Skin* skin = Skin::instance();
  if (!skin || name.empty()) return;
  const std::string file_key = name + "/background-image";
  if (skin->has_attribute(file_key, "path")) {
    file_background_ = Skin::instance()->image_from_file(skin->path(file_key));
    background_ = file_background_.get();
  } else {
    background_ = skin->find_image(name + "/background");
  }
}

EventResult ScreenControl::handle(events::Event& event) {
  EventResult result = screen_.is_modal();
  if (screen_.system().top_screen() == &screen_) {
    result = true;
    const auto* key = dynamic_cast<const KeyPressEvent*>(&event);
    if (key && !event.handler()) {
      if (key->key() == BasicScreen::kVirtualKeyEnter) screen_.on_enter_key();
      if (key->key() == BasicScreen::kVirtualKeyEscape) screen_.on_escape_key();
    }
  }
  return result;
}

void ScreenControl::draw(Kite::Graphics* g) {
  if (background_) {
    const math::Dimensions2<int> s = size();
    if (background_->mWidth == s.width && background_->mHeight == s.height) {
      g->DrawImage(background_, 0, 0);
    } else {
      g->DrawImageStretched(background_, 0, 0, s.width, s.height);
    }
  }
  screen_.draw(g);
}

void ScreenControl::on_mouse_move(int x, int y) { screen_.on_mouse_move(x, y); }

void ScreenControl::set_centered(bool centered) {
  centered_ = centered;
  if (!centered_) return;
  const math::Dimensions2<int> screen = Skin::screen_size();
  const math::Dimensions2<int> s = size();
  set_position(math::Point2<int>(screen.width / 2 - s.width / 2, screen.height / 2 - s.height / 2));
}

BasicScreen::BasicScreen(ScreenSystem& system, const std::string& name)
    : screens::Screen(system), name_(name), dim_image_(new Kite::MemoryImage()) {
  const math::Dimensions2<int> screen = Skin::screen_size();
  dim_image_->Create(screen.width, screen.height);
  set_dim_alpha(kFirstModalDimAlpha / (system.modal_count() + 1));
  dimmer_.reset(new StaticImage());
  dimmer_->set_image(dim_image_.get());
  dimmer_->hide();
  root_.reset(new ScreenControl(name, *this));
  push_control_.reset(new PushScreenEffectControl());
  push_control_->set_size(screen);
}

BasicScreen::~BasicScreen() {
  Kite::WidgetManager* widgets = screen_system().widget_manager();
  if (widgets) {
    widgets->RemoveWidget(&push_control_->widget());
    if (widgets->HasWidget(&dimmer_->widget())) widgets->RemoveWidget(&dimmer_->widget());
  }
  root_.reset();
  push_control_.reset();
  dimmer_.reset();
}

ScreenSystem& BasicScreen::screen_system() const { return static_cast<ScreenSystem&>(system()); }

ScreenControl& BasicScreen::control() const {
  if (!root_) {
    throw_with_location<std::logic_error>(SourceLocation{__FILE__, 127, "dravo::kite::BasicScreen::control"},
                                          "There is no control installed.");
  }
  return *root_;
}

void BasicScreen::on_activated() {
  if (is_modal() && !push_effect_) set_dimmer_visible_(true);
  control().widget().mWidgetFlagsMod = Kite::FlagsMod(kActiveWidgetFlags, 0);
}

void BasicScreen::on_deactivated() {
  if (push_effect_) end_push_effect_();
  if (is_modal()) dimmer_->hide();
  control().widget().mWidgetFlagsMod = Kite::FlagsMod(0, kAllWidgetFlags);
}

void BasicScreen::on_entered() {
  screen_system().set_cursor(0);
  if (is_modal()) control().set_centered(true);
}

void BasicScreen::add_dimmer() {
  if (Kite::WidgetManager* widgets = screen_system().widget_manager()) widgets->AddWidget(&dimmer_->widget());
}

void BasicScreen::remove_dimmer() {
  if (Kite::WidgetManager* widgets = screen_system().widget_manager()) widgets->RemoveWidget(&dimmer_->widget());
}

void BasicScreen::start_push_effect() {
  boost::shared_ptr<PushScreenEffect> effect = create_push_effect();
  if (!effect) return;
  if (Kite::WidgetManager* widgets = screen_system().widget_manager()) widgets->AddWidget(&push_control_->widget());
  push_control_->set_effect(effect);
  push_control_->set_drawn(false);
  push_effect_ = effect;
  set_visible(false);
  effect->start();
  effect->set_running(true);
}

void BasicScreen::update() {
  if (!push_effect_) return;
  push_control_->request_redraw();
  // The effect advances only after each drawn frame.
  if (!push_control_->drawn()) return;
  push_control_->set_drawn(false);
  if (push_effect_->update()) return;
  end_push_effect_();
}

void BasicScreen::end_push_effect_() {
  if (Kite::WidgetManager* widgets = screen_system().widget_manager()) widgets->RemoveWidget(&push_control_->widget());
  push_effect_->set_running(false);
  push_effect_->end();
  push_effect_.reset();
  push_control_->set_effect(push_effect_);
  set_visible(true);
}

void BasicScreen::set_visible(bool visible) {
  ScreenControl& root = control();
  if (is_modal()) set_dimmer_visible_(visible);
  root.set_visible(visible);
}

void BasicScreen::set_dimmer_visible_(bool visible) {
  if (visible) show_dim_pixels(*dim_image_);
  dimmer_->set_visible(visible);
}

void BasicScreen::set_tooltips_shown(bool shown) {
  tooltips_shown_ = shown;
  if (!shown) screen_system().hide_tooltip();
}

void BasicScreen::set_dim(float level) { set_dim_alpha(static_cast<int>(level * 255 + 0.5f)); }

void BasicScreen::set_dim_alpha(int alpha) {
  fill_with_one_colour(*dim_image_, dim_colour(alpha));
  dim_ = alpha * (1.0f / 255);
  if (dimmer_) dimmer_->request_redraw();
}

std::unique_ptr<Kite::MemoryImage> take_screen_snapshot(BasicScreen& screen) {
  ScreenControl& root = screen.control();
  const math::Dimensions2<int> size = root.size();
  std::unique_ptr<Kite::MemoryImage> image(new Kite::MemoryImage());
  image->Create(size.width, size.height);
  image->Clear();
  const bool was_visible = root.is_visible();
  root.set_visible(true);
  {
    Kite::Graphics g(image.get());
    root.draw_to(&g, 0, 0);
  }
  root.set_visible(was_visible);
  drop_pixels_once_textured(*image);
  return image;
}

void drop_pixels_once_textured(Kite::MemoryImage& image) {
  if (image.mApp && image.mApp->Is3DAccelerated()) image.mPurgeBits = true;
}

}  // namespace kite
}  // namespace dravo
