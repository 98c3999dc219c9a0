/*
 * Provides the two screens of the program's start: one plays the logos, the other loads the common
 * resources behind a progress picture that fades in. Both take a callback for their end and an
 * optional slot that owns them; call_once limits the callback to one call, and on_left hands the
 * screen over for later deletion. The loading screen's update and draw work as a pair through
 * drawn_, so the fade moves on only after a frame was really drawn.
 */
#include "game/frontend/StartScreens.h"

#include <algorithm>

#include "dravo/File.h"
#include "dravo/kite/gui/App.h"
#include "dravo/kite/gui/ScreenSystem.h"
#include "dravo/kite/gui/Skin.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"
#include "game/frontend/App.h"
#include "game/frontend/FadedDrawing.h"
#include "game/frontend/InstallationData.h"
#include "game/frontend/ScreenSlot.h"

namespace dravo {
namespace vindels {
namespace {

// Tried in this order, so a path that already carries its extension is found by the empty suffix
// first.
const char* const kImageSuffixes[] = {"", ".png", ".jpg"};
const char kLoadingGroup[] = "Loading";
const char kCommonGroup[] = "Common";

kite::ScreenSystem& screens_of(kite::App& app) { return *app.screen_system(); }

// The GUI layer's bases report their end at every update until the screen goes.
void call_once(bool& called, const boost::function<void()>& done) {
  if (called) return;
  // Set before the call, so that an update reached from inside the callback cannot start it a
  // second time.
  called = true;
  if (done) done();
}

// Called from the screen's on_left: its slot is emptied once the stack has let it go.
void leave_slot(ScreenSlot* slot, const screens::Screen* screen) {
  // A slot that holds another screen by now is left alone, as is a screen shown without a slot.
  if (slot && slot->holds(screen)) slot->release_after_pop();
}

}  // namespace

const char* const kLogoKeys[3] = {"root/logo/publisher_large", "root/logo/publisher2_large",
                                  "root/logo/developer_large"};

// Images win over a movie of the same name. The loaded image passes into the shared pointer, which
// deletes it; a movie is only tested for existence here. An empty pointer means that nothing was
// found.
boost::shared_ptr<kite::LogoFaderObject> probe_logo_file(kite::App& app, const std::string& path) {
  for (const char* suffix : kImageSuffixes) {
    if (Kite::Image* image = app.LoadImage(path + suffix, true)) {
      return boost::shared_ptr<kite::LogoFaderObject>(
          new kite::ImageLogoFaderObject(boost::shared_ptr<Kite::Image>(image)));
    }
  }
  const std::string movie = path + ".swf";
  if (file_exists(movie.c_str())) {
    return boost::shared_ptr<kite::LogoFaderObject>(new kite::FlashLogoFaderObject(movie));
  }
  return {};
}

LogoScreen::LogoScreen(kite::App& app, boost::function<void()> done, ScreenSlot* slot)
    : LogoFaderScreen(screens_of(app)), done_(std::move(done)), slot_(slot) {
  set_time_step(step_seconds_by_product(app));
  set_on_done([this] { on_done_(); });
  const kite::Skin* skin = kite::Skin::instance();
  for (const char* key : kLogoKeys) {
    std::string path;
    // A logo without a path in the skin, or without a file, is skipped, and the others keep the
    // order of kLogoKeys. Without a skin the screen has no logos.
    if (!skin || !skin->try_attribute(key, "path", path)) continue;
    if (boost::shared_ptr<kite::LogoFaderObject> logo = probe_logo_file(app, path)) add_fader(logo);
  }
}

LogoScreen::~LogoScreen() = default;

void LogoScreen::on_done_() { call_once(done_called_, done_); }

void LogoScreen::on_left() {
  LogoFaderScreen::on_left();
  leave_slot(slot_, this);
}

// The two callbacks capture this while the base is being built, before the members below exist, so
// they may run only after construction.
LS::LS(kite::App& app, boost::function<void()> done, ScreenSlot* slot)
    : LoadingScreen(
          screens_of(app), kCommonGroup, [this](Kite::Graphics*, float fraction) { set_progress_(fraction); },
          [this] { on_done_(); }, kBudgetMs),
      app_(app),
      step_(step_seconds_by_product(app)),
      done_(std::move(done)),
      slot_(slot) {
  kite::Skin* skin = kite::Skin::instance();
  // The small loading group is read in full here, because the pictures and font looked up next
  // come from it. The common group follows through update.
  read_installation_data([skin] { skin->load_resources(kLoadingGroup); });
  background_ = skin->image("root/loading/background");
  progress_animation_.set_animation(skin->image("root/loading/progress"));
  // One second of play time lets show_progress_ use the loaded fraction as a time in seconds.
  progress_animation_.set_play_time(1.0f);
  progress_animation_.play();
  progress_animation_.set_position(skin->position("root/loading/progress"));
  text_.set_font(skin->font("root/loading/font"));
  text_.set_color(Kite::Color(255, 255, 255));
  text_.set_text(skin->text("root/loading/@text"));
  text_.set_position(skin->position("root/loading/text"));
  // Measured after font and text are set, since the size depends on both.
  text_.set_size(text_.text_size());
  text_.set_centered();
}

LS::~LS() = default;

void LS::on_done_() { call_once(done_called_, done_); }

void LS::on_left() {
  LoadingScreen::on_left();
  leave_slot(slot_, this);
}

void LS::update() {
  // The screen before this one left its slot in the step that pushed this one.
  collect_left_screens();
  // A step counts only if draw ran since the last update, so updates without a frame do not use up
  // the fade. If step_ * kFadeSpeed were 0.25, four drawn frames would bring fade_ from 0 to 1.
  if (drawn_ && fade_ < 1) fade_ = std::min(1.0f, fade_ + step_ * kFadeSpeed);
  drawn_ = false;
  control().request_redraw();
  if (is_finished()) {
    LoadingScreen::update();
    return;
  }
  // While the group loads, a failure is one of its pictures or sounds.
  read_installation_data([this] { LoadingScreen::update(); });
}

void LS::show_progress_() {
  // An image without a grid still counts as one frame; last_ms is then 0 and the time stays at the
  // start.
  const int32_t frames = std::max(1, progress_animation_.animation()->mNumCols) *
                         std::max(1, progress_animation_.animation()->mNumRows);
  const int32_t last_ms = (frames - 1) * progress_animation_.frame_time_ms();
  // Held at the start of the last frame, so that full progress does not run past the animation's
  // end. With 20 frames of 50 ms, last_ms is 950: a progress of 0.5 gives 500 ms, and 1.0 gives
  // 950 instead of 1000.
  const int32_t ms = std::min(static_cast<int32_t>(progress_ * 1000 + 0.5f), last_ms);
  progress_animation_.set_time(static_cast<float>(ms) * 0.001f);
}

void LS::draw_content_(Kite::Graphics* g) {
  show_progress_();
  progress_animation_.draw_spot(g);
  text_.draw_spot(g);
}

void LS::draw(Kite::Graphics* g) {
  LoadingScreen::draw(g);
  drawn_ = true;
  // With the fade complete, the content is drawn straight to the screen and the extra image is not
  // needed.
  if (fade_ >= 1) {
    g->DrawImage(background_, 0, 0);
    draw_content_(g);
    return;
  }
  const int alpha = alpha_of(fade_);
  draw_faded(g, background_, 0, 0, alpha);
  // Progress picture and text are first drawn together into an image of the window's size, then
  // faded with one alpha. The size keeps their positions the same as in the direct path.
  Kite::MemoryImage content;
  content.Create(app_.mWidth, app_.mHeight);
  content.Clear();
  {
    // The inner block ends this Graphics before the image it draws into is itself drawn.
    Kite::Graphics cg(&content);
    draw_content_(&cg);
  }
  draw_faded(g, &content, 0, 0, alpha);
}

}  // namespace vindels
}  // namespace dravo
