#include "Driver.h"

#include "Frames.h"
#include "dravo/kite/gui/Control.h"
#include "game/frontend/App.h"

namespace play {

void Driver::attach(dravo::vindels::App& app) {
  app_ = &app;
  // The framework's loading step is empty in this program, but its thread ends at a moment of
  // real time, and frames are presented by its pacing while it runs: a run whose loading is
  // over before it starts presents the same frames every time.
  app.mLoaderStarted.store(true);
  app.mLoaderFinished.store(true);
  probes_ = std::make_unique<Probes>(app, context_);
  input_ = std::make_unique<PlayerInput>(app);
  app.mWidgetManager->AddWidget(this);
}

void Driver::when(const std::string& name, std::function<bool(Driver&)> ready, std::function<void(Driver&)> act,
                  int limit) {
  add({name,
       [ready = std::move(ready), act = std::move(act)](Driver& d) {
         if (!ready(d)) return false;
         act(d);
         d.settle();
         return true;
       },
       limit});
}

void Driver::on_screen(const std::string& screen, std::function<void(Driver&)> act, int limit) {
  when(screen, [screen](Driver& d) { return d.probes().top_is(screen); }, std::move(act), limit);
}

void Driver::press(const std::string& screen, const std::string& button, int limit) {
  const std::string path = screen + "/" + button;
  add({screen + " " + button,
       [screen, path](Driver& d) {
         if (!d.probes().top_is(screen) || !d.click_control(path)) return false;
         d.settle();
         return true;
       },
       limit});
}

bool Driver::click_control(const std::string& path) {
  const dravo::kite::Control* control = probes_->control(path);
  if (!control) return false;
  const auto at = control->absolute_position();
  const auto size = control->size();
  input_->click(at.x + size.width / 2, at.y + size.height / 2);
  return true;
}

void Driver::pause(int updates) {
  auto left = std::make_shared<int>(updates);
  add({"pause " + std::to_string(updates), [left](Driver&) { return --*left <= 0; }});
}

void Driver::then(const std::string& name, std::function<void(Driver&)> act) {
  when(name, [](Driver&) { return true; }, std::move(act));
}

void Driver::fail(const std::string& what) { failures_.push_back(what); }

void Driver::Update() {
  ++updates_;
  note_frame();
  if (!abandoned_) run_script();
}

void Driver::note_frame() {
  // A frame is read only when one was drawn since the last update.
  if (app_->mDrawCount != last_draw_count_) {
    last_draw_count_ = app_->mDrawCount;
    last_digest_ = frame_digest(*app_);
  }
  digests_.push_back(last_digest_);
}

void Driver::run_script() {
  if (script_.empty()) return;
  if (settle_ > 0) {
    --settle_;
    return;
  }
  Step& step = script_.front();
  if (step.poll(*this)) {
    journal_.push_back("done: " + step.name + " after " + std::to_string(step_updates_) + " updates");
    script_.pop_front();
    step_updates_ = 0;
    return;
  }
  if (++step_updates_ > step.limit) abandon("step \"" + step.name + "\" waited " + std::to_string(step.limit) + " updates");
}

void Driver::abandon(const std::string& why) {
  abandoned_ = true;
  fail(why + "; the top screen is \"" + probes_->top_name() + "\"");
  app_->Shutdown();
}

}  // namespace play
