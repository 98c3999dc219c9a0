#pragma once
// The base of every screen: a screen of the stack joined to the widget tree. Each screen has a
// root control named by its skin path (background, position and size from the skin), a dimmer
// shown under it while it is modal, and an optional push effect that plays before the screen
// shows. Its widgets are in the widget manager from its push to its pop; a screen covered by a
// plain push stays there, but the framework neither updates nor draws it.
//
// Screens are built by their owners and must not outlive their screen system.
//
//   class MenuScreen : public BasicScreen {
//    public:
//     explicit MenuScreen(ScreenSystem& s) : BasicScreen(s, "root/main_menu") {}
//     void on_escape_key() override { screen_system().request_pop_screen(); }
//   };
#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>

#include "dravo/kite/gui/Control.h"
#include "dravo/kite/gui/ScreenSystem.h"
#include "dravo/screens/Screen.h"

namespace Kite {
class Image;
class MemoryImage;
}  // namespace Kite

namespace dravo {
namespace kite {

class BasicScreen;
class StaticImage;

// Animates a screen's appearance; the screen shows when `update` answers false.
class PushScreenEffect {
 public:
  explicit PushScreenEffect(BasicScreen& screen) : screen_(screen) {}
  virtual ~PushScreenEffect() = default;
  virtual void start() {}
  // One step after a drawn frame; false when the effect is over.
  virtual bool update() { return false; }
  virtual void draw(Kite::Graphics* g) {}
  // The effect is over, run out or cut short, and is drawn no more: it lets go of the pictures
  // it drew from.
  virtual void end() {}

  BasicScreen& screen() const { return screen_; }
  bool is_running() const { return running_; }
  void set_running(bool running) { running_ = running; }

 private:
  BasicScreen& screen_;
  bool running_ = false;
};

// Lies over the screen while its push effect runs, draws the effect and takes every event.
class PushScreenEffectControl : public Control {
 public:
  EventResult wants(events::Event&) override { return true; }
  EventResult handle(events::Event&) override { return true; }
  void draw(Kite::Graphics* g) override;

  void set_effect(const boost::shared_ptr<PushScreenEffect>& effect) { effect_ = effect; }
  bool drawn() const { return drawn_; }
  void set_drawn(bool drawn) { drawn_ = drawn; }

 private:
  boost::shared_ptr<PushScreenEffect> effect_;
  bool drawn_ = false;
};

// The root control of a screen: draws the background and the screen, takes every event that
// no deeper control took while its screen is modal or on top, and turns Enter and Escape that
// no control handled into the screen's on_enter_key and on_escape_key.
class ScreenControl : public Control {
 public:
  ScreenControl(const std::string& name, BasicScreen& screen);

  EventResult wants(events::Event&) override { return true; }
  EventResult handle(events::Event& event) override;
  void draw(Kite::Graphics* g) override;
  void on_mouse_move(int x, int y) override;

  // Centres the control on the screen when set.
  void set_centered(bool centered);
  bool is_centered() const { return centered_; }
  BasicScreen& screen() const { return screen_; }
  Kite::Image* background() const { return background_; }

 private:
  BasicScreen& screen_;
  Kite::Image* background_ = nullptr;
  boost::shared_ptr<Kite::Image> file_background_;  // keeps a file image alive
  bool centered_ = false;
};

class BasicScreen : public screens::Screen {
 public:
  static constexpr int kVirtualKeyEnter = 13;
  static constexpr int kVirtualKeyEscape = 27;

  BasicScreen(ScreenSystem& system, const std::string& name);
  ~BasicScreen() override;

  void on_activated() override;
  void on_deactivated() override;
  void on_entered() override;
  void update() override;

  virtual void add_dimmer();
  virtual void start_push_effect();
  virtual void remove_dimmer();
  virtual void on_popped() {}
  virtual void on_escape_key() {}
  virtual void on_enter_key() {}
  // The screen's own content, above its background.
  virtual void draw(Kite::Graphics* g) {}
  virtual void on_mouse_move(int x, int y) {}
  // The effect to play when the screen is pushed; none by default.
  virtual boost::shared_ptr<PushScreenEffect> create_push_effect() { return {}; }

  ScreenSystem& screen_system() const;
  // Throws std::logic_error "There is no control installed." without a root.
  ScreenControl& control() const;
  const std::string& name() const { return name_; }
  math::Dimensions2<int> size() const { return control().size(); }
  // Shows or hides the root, and the dimmer when the screen is modal.
  void set_visible(bool visible);
  void hide() { set_visible(false); }
  // The dimmer's alpha as a fraction of 255 (rounded to the nearest step).
  void set_dim(float level);
  void set_dim_alpha(int alpha);
  float dim() const { return dim_; }
  // Off: the tooltip shown goes and the controls of this screen show none until it is on again
  // (a screen whose play has ended). On by default.
  void set_tooltips_shown(bool shown);
  bool tooltips_shown() const { return tooltips_shown_; }

  const StaticImage& dimmer() const { return *dimmer_; }
  const PushScreenEffectControl& push_effect_control() const { return *push_control_; }
  const boost::shared_ptr<PushScreenEffect>& push_effect() const { return push_effect_; }

 private:
  void end_push_effect_();
  void set_dimmer_visible_(bool visible);

  std::string name_;
  std::unique_ptr<Kite::MemoryImage> dim_image_;
  std::unique_ptr<StaticImage> dimmer_;
  std::unique_ptr<ScreenControl> root_;
  float dim_ = 0;
  bool tooltips_shown_ = true;
  boost::shared_ptr<PushScreenEffect> push_effect_;
  std::unique_ptr<PushScreenEffectControl> push_control_;
};

// The screen's root and children drawn into a new image of the screen's size (owned by the
// caller); a hidden screen is drawn too and stays hidden.
// In 3-D, once its textures are made it is drawn from them alone and its pixels go (see
// drop_pixels_once_textured).
std::unique_ptr<Kite::MemoryImage> take_screen_snapshot(BasicScreen& screen);

// A picture drawn only on the display: in 3-D its pixels go once its textures hold it; a later
// software draw of it reads them back from the textures.
void drop_pixels_once_textured(Kite::MemoryImage& image);

}  // namespace kite
}  // namespace dravo
