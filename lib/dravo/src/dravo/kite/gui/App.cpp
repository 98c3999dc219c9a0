#include "dravo/kite/gui/App.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "dravo/LogChannels.h"
#include "dravo/SaveFailure.h"
#include "dravo/StreamLog.h"
#include "dravo/Timer.h"
#include "dravo/kite/ConfigDocument.h"
#include "dravo/kite/GuiConfigValues.h"
#include "dravo/kite/KitePropertyManager.h"
#include "dravo/kite/KiteVisualHoldersManager.h"
#include "dravo/kite/PathManager.h"
#include "dravo/kite/Sounds.h"
#include "dravo/kite/gui/FrameStatistics.h"
#include "dravo/kite/gui/PropertyWindow.h"
#include "dravo/kite/gui/ResourceManager.h"
#include "dravo/kite/gui/ScreenSystem.h"
#include "framework/app/SingleInstance.h"
#include "framework/app/WidgetManager.h"
#include "platform/base/ClosingSaves.h"
#include "platform/base/FileNames.h"
#include "platform/sdl/Keys.h"
#include "platform/sdl/Messages.h"
#include "platform/sdl/SystemInfo.h"
#include "platform/sdl/Window.h"

namespace dravo {
namespace kite {
namespace {

constexpr uint64_t kMaxStepsPerPass = 5;
// The system's hover time (HOVER_DEFAULT), should the system not tell it.
constexpr w32::UINT kHoverMillis = 400;
constexpr char kPropertyFile[] = "xml/properties.xml";

struct GuiMessage {
  uint32_t message;
  uintptr_t wparam;
  intptr_t lparam;
};

bool is_queued_input(w32::UINT message) {
  return (message >= w32::WM_KEYDOWN && message <= 0x0108) || (message >= w32::WM_MOUSEMOVE && message <= 0x020A) ||
         message == w32::WM_NCMOUSEMOVE || message >= w32::WM_APP;
}

void log_info(const char* text) {
  if (LogStatement s = info_channel().open_statement()) s << text << std::endl;
}

// "app/@dt" as a step length; a value that is not a finite number in (0, 1] would stop the
// stepping (or step backwards), so it falls back to the default.
uint64_t step_ms_of(float dt) {
  if (!std::isfinite(dt) || dt <= 0 || dt > 1) {
    if (LogStatement s = warning_channel().open_statement())
      s << "app/@dt " << dt << " is not a step length in seconds; " << App::kDefaultDt << " is used" << std::endl;
    dt = App::kDefaultDt;
  }
  return static_cast<uint64_t>(dt * 1000) + 1;
}

// The clock of the fixed step, in milliseconds. While a demo is recorded or played it is the
// time of the updates run so far (the update count times the frame time), so that a replay runs
// the steps at the updates its recording ran them at, whatever the pace of either machine;
// otherwise the update timer's.
uint64_t step_clock_ms(const Kite::KiteAppBase& app, const Timer& timer) {
  if (app.IsRecordingDemo() || app.IsPlayingDemo())
    return static_cast<uint64_t>(app.mUpdateCount) * static_cast<uint64_t>(app.mFrameTime);
  return static_cast<uint64_t>(timer.ticks()) * 1000 / static_cast<uint64_t>(Timer::frequency());
}

std::string postfix_of(const std::string& company, const std::string& product) {
  if (company.empty()) return product;
  return product.empty() ? company : company + "/" + product;
}

}  // namespace

struct App::Impl {
  PropertyWindow property_window;
  ScreenSystem* screen_system = nullptr;
  ResourceManager resource_manager;
  std::unique_ptr<KiteVisualHoldersManager> overlay;
  KitePropertyManager property_manager;
  Timer update_timer;
  uint64_t step_ms = kInitialStepMs;
  uint64_t accumulated_ms = 0;
  uint64_t last_ms = 0;
  FrameStatistics frame_statistics;
  w32::WNDPROC previous_proc = nullptr;
  std::vector<GuiMessage> queue;
  bool debug_keys = false;
  bool control_down = false;
  // While a demo is recorded or played: the update at which the pointer, at rest since its
  // last move (at hover_point, window coordinates), hovers; negative while none is due.
  int hover_update = -1;
  w32::LPARAM hover_point = 0;
  std::unique_ptr<SaveFailure> config_unsaved;
  // What the destructor keeps, once the files are read, for an end that never reaches it.
  // Last, so that it lets go first.
  plat::ClosingSave closing_save;
};

App::App() : impl_(new Impl) {
  impl_->overlay.reset(new KiteVisualHoldersManager(mWidgetManager.get()));
  properties::PropertyManager::set_instance(&impl_->property_manager);
  impl_->update_timer.start();
  InstallResourceManager(&impl_->resource_manager);
  const std::string property_file = kPropertyFile;
  // The configuration's files by their own names (the program gives them no other).
  const std::string config = std::string("config/") + kConfigName;
  mOwnConfigStores.insert(mOwnConfigStores.end(),
                          {config + ".cfg.xml", config + "_user.cfg.xml", property_file, property_file + ".bak"});
}

App::~App() {
  // From here on the destructor makes the saves, once: a display lost while it takes the
  // application apart must not make them again from what is half gone.
  impl_->closing_save.Release();
  // The loading thread may be loading into the resource manager that goes with the record.
  WaitForLoader();
  if (mMainWindow && impl_->previous_proc) {
    w32::SetWindowLongPtrA(mMainWindow, w32::GWLP_WNDPROC, reinterpret_cast<w32::LONG_PTR>(impl_->previous_proc));
  }
  // The controls own their widgets: take them out of the manager, never delete them here.
  if (mWidgetManager) mWidgetManager->RemoveAllWidgets(false, false);
  save_config_(user_config(), user_config_path(), "options");
  release_playing_sounds();  // before the sound manager that made them goes
  if (KiteVisualHoldersManager::current() == impl_->overlay.get()) KiteVisualHoldersManager::set_current(nullptr);
  impl_->overlay.reset();
  impl_->property_manager.save_if_modified();
  if (properties::PropertyManager::instance() == &impl_->property_manager) {
    properties::PropertyManager::set_instance(nullptr);
  }
}

ResourceManager& App::resource_manager() { return impl_->resource_manager; }
KitePropertyManager& App::property_manager() { return impl_->property_manager; }
KiteVisualHoldersManager& App::holders_overlay() { return *impl_->overlay; }
PropertyWindow& App::property_window() { return impl_->property_window; }
uint64_t App::update_step_ms() const { return impl_->step_ms; }
const FrameStatistics& App::frame_statistics() const { return impl_->frame_statistics; }
bool App::debug_keys() const { return impl_->debug_keys; }

std::string App::application_config_path() const { return kite::application_config_path(); }
std::string App::user_application_config_path() const { return kite::user_application_config_path(); }
std::string App::default_user_config_path() const { return kite::default_user_config_path(); }
std::string App::user_config_path() const { return kite::user_config_path(); }

void App::load_configuration_() {
  register_gui_config_values();
  PathManager::set_postfix(postfix_of(mCompanyName, mProductName));

  ConfigDocument& app = application_config();
  if (!app.load(user_application_config_path()) && !app.load(application_config_path())) {
    log_info("Cannot load application configuration file");
  }
  app.sync_values();
  save_config_(app, user_application_config_path(), "settings");

  ConfigDocument& user = user_config();
  if (!user.load(user_config_path()) && !user.load(default_user_config_path())) {
    log_info("Cannot load user configuration file");
  }
  user.sync_values();
  save_config_(user, user_config_path(), "options");
}

void App::save_config_(ConfigDocument& document, const std::string& path, const char* kind) {
  if (document.save(path)) return;
  const int error = errno;
  const std::string message = std::strerror(error);
  io::log_line(warning_channel(), kind, " \"", path, "\" not saved: ", message);
  const SaveFailure failure = make_save_failure(path, folder_of_file(path), error, message);
  if (!impl_->config_unsaved) impl_->config_unsaved.reset(new SaveFailure(failure));
  tell_save_failure(failure);
}

const SaveFailure* App::config_save_failure() const { return impl_->config_unsaved.get(); }

void App::Initialize() {
  Kite::CheckSingleInstance(*this);  // a second copy leaves both configuration files as they are
  load_configuration_();
  impl_->closing_save.Hold([this] {
    (void)user_config().save(user_config_path());
    impl_->property_manager.save_if_modified();
  });
  impl_->step_ms = step_ms_of(app_dt_value().value());
  impl_->debug_keys = debug_keys_value().value();
  KiteAppBase::Initialize();
  impl_->screen_system = screen_system();
  KiteVisualHoldersManager::set_current(use_visual_property_holders_value().value() ? impl_->overlay.get() : nullptr);
  // The layer's own file is optional; the program names the file it needs afterwards.
  impl_->property_manager.open_layered(kPropertyFile, PathManager::product_path(kPropertyFile), false);
}

void App::open_property_file(const std::string& path) {
  impl_->property_manager.open_layered(path, PathManager::product_path(path), true);
}

void App::CreateMainWindow() {
  KiteAppBase::CreateMainWindow();
  if (!mMainWindow) return;
  impl_->previous_proc = reinterpret_cast<w32::WNDPROC>(
      w32::SetWindowLongPtrA(mMainWindow, w32::GWLP_WNDPROC, reinterpret_cast<w32::LONG_PTR>(&App::window_proc)));
  w32::TRACKMOUSEEVENT track{sizeof(w32::TRACKMOUSEEVENT), w32::TME_LEAVE | w32::TME_HOVER, mMainWindow,
                             w32::HOVER_DEFAULT};
  w32::TrackMouseEvent(&track);
  if (!mWindowed) return;
  w32::RECT window{}, desktop{};
  if (!w32::GetWindowRect(mMainWindow, &window) || !w32::GetWindowRect(w32::GetDesktopWindow(), &desktop)) return;
  w32::SetWindowPos(mMainWindow, nullptr, (window.left + desktop.right - window.right) / 2,
                    (window.top + desktop.bottom - window.bottom) / 2, 0, 0, w32::SWP_NOSIZE | w32::SWP_NOZORDER);
}

void App::MainLoop() { KiteAppBase::MainLoop(); }

bool App::StepUntilUpdated() {
  KiteAppBase::StepUntilUpdated();
  fixed_update();
  return true;
}

int App::MillisUntilOwnStep() const {
  const Impl& d = *impl_;
  if (!d.screen_system) return -1;
  const uint64_t now = step_clock_ms(*this, d.update_timer);
  const uint64_t due = d.last_ms + d.step_ms - std::min(d.accumulated_ms, d.step_ms);
  // A millisecond more: this clock and the loop's round their milliseconds apart.
  return due > now ? static_cast<int>(std::min<uint64_t>(due - now, 1000)) + 1 : 0;
}

w32::LRESULT App::window_proc(w32::HWND hwnd, w32::UINT message, w32::WPARAM wparam, w32::LPARAM lparam) {
  auto* base = reinterpret_cast<Kite::KiteAppBase*>(w32::GetWindowLongPtrA(hwnd, w32::GWLP_USERDATA));
  App* app = dynamic_cast<App*>(base);
  if (!app || !app->impl_->previous_proc) return w32::DefWindowProcA(hwnd, message, wparam, lparam);
  return app->on_message(hwnd, message, wparam, lparam);
}

w32::LRESULT App::on_message(w32::HWND hwnd, w32::UINT message, w32::WPARAM wparam, w32::LPARAM lparam) {
  if (message == w32::WM_CLOSE && wparam == 0 && !can_close()) return 0;
  const w32::LRESULT result = w32::CallWindowProcA(impl_->previous_proc, hwnd, message, wparam, lparam);
  // A played demo brings the input: the player's own reaches only the player's dialogs. While
  // a demo is recorded the input comes as its records will be played (DemoMessagePlayed), so
  // that nothing the recording leaves out steers the recorded run alone.
  const bool from_demo = IsRecordingDemo() || (IsPlayingDemo() && !mDemoDialogOpen);
  // The hover, too, comes from the demo's moves (DemoMessagePlayed), counted in updates.
  if (from_demo && (is_queued_input(message) || message == w32::WM_MOUSELEAVE || message == w32::WM_MOUSEHOVER))
    return result;
  if (message == w32::WM_MOUSEMOVE || message == w32::WM_MOUSELEAVE) {
    // The leave notice is asked for again only from inside the window: asked for from outside
    // it comes at once, and answering it with another request would never let the message
    // loop finish (the mouse is never inside a headless window).
    const w32::DWORD flags = message == w32::WM_MOUSEMOVE ? w32::TME_LEAVE | w32::TME_HOVER : w32::TME_HOVER;
    w32::TRACKMOUSEEVENT track{sizeof(w32::TRACKMOUSEEVENT), flags, hwnd, w32::HOVER_DEFAULT};
    w32::TrackMouseEvent(&track);
  }
  take_message_(message, wparam, lparam);
  return result;
}

void App::DemoMessagePlayed(w32::UINT message, w32::WPARAM wparam, w32::LPARAM lparam) {
  if (!mMainWindow) return;
  if (message == w32::WM_MOUSEMOVE) {
    // The pointer goes where the recording had it (while recording it is there already).
    if (IsPlayingDemo()) {
      w32::POINT at{static_cast<int16_t>(w32::LOWORD(static_cast<w32::DWORD>(lparam))),
                    static_cast<int16_t>(w32::HIWORD(static_cast<w32::DWORD>(lparam)))};
      w32::ClientToScreen(mMainWindow, &at);
      w32::SetCursorPos(at.x, at.y);
    }
    // It hovers after the system's hover time counted in updates, so that the tooltips come
    // at the same update in the recorded run and in its replay.
    w32::UINT hover_ms = 0;
    if (!w32::SystemParametersInfoA(w32::SPI_GETMOUSEHOVERTIME, 0, &hover_ms, 0) || hover_ms == 0)
      hover_ms = kHoverMillis;
    impl_->hover_update = mUpdateCount + static_cast<int>((hover_ms + mFrameTime - 1) / mFrameTime);
    impl_->hover_point = lparam;
  }
  take_message_(message, wparam, lparam);
}

void App::take_message_(w32::UINT message, w32::WPARAM wparam, w32::LPARAM lparam) {
  KiteVisualHoldersManager* overlay = KiteVisualHoldersManager::current();
  const bool overlay_shown = overlay && overlay->is_shown();
  if (message == w32::WM_MOUSEHOVER && impl_->screen_system && !overlay_shown) {
    impl_->screen_system->on_window_message(message, wparam, lparam);
  }
  if (message == w32::WM_KEYDOWN && wparam == static_cast<w32::WPARAM>(w32::VK_F9)) {
    if (impl_->property_window.is_shown()) {
      impl_->property_window.hide();
      impl_->property_manager.save_if_modified();
    } else {
      impl_->property_window.show();
    }
  }
  // Control as the messages tell it, too: messages sent straight to the window leave the
  // queue's key state behind.
  if (wparam == static_cast<w32::WPARAM>(w32::VK_CONTROL)) {
    if (message == w32::WM_KEYDOWN) impl_->control_down = true;
    if (message == w32::WM_KEYUP) impl_->control_down = false;
  }
  if (message == w32::WM_KILLFOCUS) impl_->control_down = false;
  const bool control_down = impl_->control_down || w32::GetKeyState(w32::VK_CONTROL) < 0;
  if (message == w32::WM_KEYDOWN && wparam == 'H' && control_down && overlay) {
    if (overlay->is_shown()) {
      overlay->hide();
    } else {
      overlay->show();
    }
  }
  if (!impl_->screen_system || (overlay && overlay->is_shown())) return;
  if (is_queued_input(message)) {
    impl_->queue.push_back(GuiMessage{message, wparam, lparam});
  }
}

void App::fixed_update() {
  Impl& d = *impl_;
  d.frame_statistics.update();
  d.frame_statistics.start_frame();
  if (d.hover_update >= 0 && mUpdateCount >= d.hover_update) {
    d.hover_update = -1;
    take_message_(w32::WM_MOUSEHOVER, 0, d.hover_point);
  }
  const uint64_t now = step_clock_ms(*this, d.update_timer);
  uint64_t delta = now - d.last_ms;
  if (d.accumulated_ms + delta >= d.step_ms) {
    if (delta > kMaxStepsPerPass * d.step_ms) delta = kMaxStepsPerPass * d.step_ms;
    d.accumulated_ms += delta;
    d.last_ms = now;
  }
  while (d.accumulated_ms >= d.step_ms) {
    d.accumulated_ms -= d.step_ms;
    std::vector<GuiMessage> messages;
    messages.swap(d.queue);
    if (d.screen_system) {
      for (const GuiMessage& m : messages) d.screen_system->on_window_message(m.message, m.wparam, m.lparam);
      d.screen_system->update();
    }
  }
  if (is_finished()) mShutdown.store(true);
}

}  // namespace kite
}  // namespace dravo
