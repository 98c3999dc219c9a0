#include "dravo/kite/gui/LoadingScreen.h"

#include <stdexcept>

#include "dravo/LogChannels.h"
#include "dravo/Throw.h"
#include "dravo/Timer.h"
#include "dravo/kite/gui/ResourceManager.h"
#include "dravo/kite/gui/Skin.h"
#include "framework/app/KiteAppBase.h"

namespace dravo {
namespace kite {
namespace {

// Whether the step's budget leaves room for another resource. While a demo is recorded each
// answer is kept in it and its replay takes them, so that both load as much at every step,
// whatever the pace of either machine.
bool within_budget(const Timer& timer, int32_t budget_ms) {
  const bool within = timer.ticks() * 1000 / Timer::frequency() < budget_ms;
  Kite::KiteAppBase* app = Kite::gApp;
  if (!app || !(app->IsRecordingDemo() || app->IsPlayingDemo())) return within;
  return app->DemoSyncBool(within);
}

}  // namespace

LoadingScreen::LoadingScreen(ScreenSystem& system, const std::string& group, const ProgressFunction& progress,
                             const boost::function<void()>& done, int32_t budget_ms)
    : BasicScreen(system, ""),
      resources_(dynamic_cast<ResourceManager*>(system.resource_manager())),
      progress_(progress),
      done_(done),
      budget_ms_(budget_ms),
      group_(group) {
  // Only the GUI layer's manager loads a group piece by piece: with any other the screen
  // would report the group loaded without loading anything.
  if (!resources_)
    throw std::invalid_argument("the loading screen needs the GUI layer's resource manager for group " + group);
  control().set_size(Skin::screen_size());
}

void LoadingScreen::on_entered() {
  BasicScreen::on_entered();
  if (started_) return;
  started_ = true;
  resources_->start_group(group_);
}

void LoadingScreen::update() {
  BasicScreen::update();
  on_calculate_();
}

void LoadingScreen::on_calculate_() {
  if (finished_) {
    if (done_) done_();
    return;
  }
  if (!started_) return;
  Timer timer;
  timer.start();
  do {
    bool loaded = false;
    if (resources_->loaded_count() != resources_->total_count()) {
      try {
        loaded = resources_->load_next();
      } catch (const std::exception&) {
        const std::string error = resources_->GetErrorText();
        if (LogStatement s = error_channel().open_statement()) s << error << std::endl;
        throw_with_location<std::runtime_error>(
            SourceLocation{"LoadingScreen", 74, "dravo::kite::LoadingScreen::on_calculate"}, error.c_str());
      }
    }
    // A manager with nothing left to load is done, whatever its counts say.
    if (!loaded) {
      finished_ = true;
      control().request_redraw();
      return;
    }
  } while (within_budget(timer, budget_ms_));
  control().request_redraw();
}

void LoadingScreen::draw(Kite::Graphics* g) {
  if (!progress_) return;
  const float total = static_cast<float>(resources_->total_count());
  progress_(g, total > 0 ? resources_->loaded_count() / total : 1.0f);
}

}  // namespace kite
}  // namespace dravo
