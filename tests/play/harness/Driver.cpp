#include "Driver.h"

#include <cstdio>

#include "Frames.h"
#include "LayoutProbe.h"
#include "ScreenPaths.h"
#include "TextMarks.h"
#include "dravo/kite/gui/Control.h"
#include "framework/app/Slider.h"
#include "game/frontend/App.h"
#include "platform/base/Clock.h"
#include "support/GoldenImage.h"

namespace play {

Driver::Driver() = default;
Driver::~Driver() = default;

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

void Driver::shot(const std::string& name) {
  then("shot " + name, [name](Driver& d) { d.keep_screen(name); });
}

void Driver::keep_screen(const std::string& name) {
  std::vector<uint32_t> argb;
  int width = 0, height = 0;
  if (!read_primary(*app_, input_->x(), input_->y(), argb, width, height) ||
      !kite_test::WriteArgbPng(out_folder_ + "/screens/" + name + ".png", argb.data(), width, height))
    fail("the screen \"" + name + "\" could not be kept");
  // The play screen is checked once a kind of level, whichever shot keeps it.
  check_layout(probes_->top_name() == kPlay ? "" : name);
}

void Driver::drag_slider(const std::string& name, std::function<Kite::Slider*(Driver&)> slider, int percent) {
  auto stage = std::make_shared<int>(0);
  add({"slider " + name + " to " + std::to_string(percent), [slider, percent, stage](Driver& d) {
         Kite::Slider* s = slider(d);
         if (!s || !s->mThumbImage) return false;
         const Kite::Point at = s->GetAbsPos();
         const int thumb = s->mThumbImage->GetWidth();
         const int room = s->mWidth - thumb;
         const int y = at.mY + s->mHeight / 2;
         if (*stage == 0) {
           // Pressed in the middle of the thumb, which the mouse then holds there.
           d.input().move_to(at.mX + static_cast<int>((room) * s->mVal) + thumb / 2, y);
           d.input().button_down();
           d.settle();
           *stage = 1;
           return false;
         }
         int along = 0;
         while (along < room && static_cast<int>(static_cast<double>(along) / room * 100) < percent) ++along;
         d.input().move_to(at.mX + along + thumb / 2, y);
         d.input().button_up();
         d.settle();
         return true;
       }});
}

void Driver::fail(const std::string& what) { failures_.push_back(what); }

void Driver::note(const std::string& line) {
  journal_.push_back(line);
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void Driver::Update() {
  ++updates_;
  if (pace_ != 0) {
    pace_ = pace_ * 1103515245u + 12345u;
    if (auto* clock = dynamic_cast<plat::ManualClock*>(&plat::GetClock())) clock->AdvanceMillis((pace_ >> 16) % 25u);
  }
  if (work_) {
    try {
      work_->update(*this);
    } catch (const TakenOver&) {
    }
    return;
  }
  note_frame();
  if (abandoned_) return;
  // A replay that went its own way plays on without input: it ends a little after the
  // recording's end, as a failure, rather than at the run's time limit.
  const int recorded_updates = app_->mDemo.mLastUpdate;
  if (app_->IsPlayingDemo() && recorded_updates > 0 && app_->mUpdateCount > recorded_updates + kReplayOverrun) {
    abandon("the replay ran past the recording's " + std::to_string(recorded_updates) + " updates");
    return;
  }
  try {
    run_script();
  } catch (const TakenOver&) {
  }
}

void Driver::note_frame() {
  // A frame is read only when one was drawn since the last update.
  if (app_->mDrawCount != last_draw_count_) {
    last_draw_count_ = app_->mDrawCount;
    frame_digest(*app_, last_frame_);
  }
  digests_.push_back(last_frame_.digest);
}

void Driver::run_script() {
  if (script_.empty()) return;
  if (settle_ > 0) {
    --settle_;
    return;
  }
  Step& step = script_.front();
  if (step.poll(*this)) {
    note("done: " + step.name + " after " + std::to_string(step_updates_) + " updates (" + std::to_string(updates_) + ")");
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
