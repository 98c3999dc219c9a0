#pragma once
// A screen that loads one resource group of the application's resource manager piece by piece,
// within a time budget per update (at least one resource each update), shows the progress
// through a drawing function and, once everything is loaded, calls its done function at every
// update until it goes away. Loading starts when the screen is first entered. A resource that
// fails ends the loading with a std::runtime_error carrying the manager's error text.
//
//   LoadingScreen loading(screens, "Common",
//                         [](Kite::Graphics* g, float done) { draw_bar(g, done); },
//                         [&] { open_main_menu(); }, 20);
//   screens.request_push_screen(loading);
#include <boost/function.hpp>
#include <cstdint>
#include <string>

#include "dravo/kite/gui/BasicScreen.h"

namespace dravo {
namespace kite {

class ResourceManager;

class LoadingScreen : public BasicScreen {
 public:
  using ProgressFunction = boost::function<void(Kite::Graphics*, float)>;

  // Either function may be empty. Throws std::invalid_argument when the screen system's
  // resource manager is not the GUI layer's (dravo::kite::ResourceManager).
  LoadingScreen(ScreenSystem& system, const std::string& group, const ProgressFunction& progress,
                const boost::function<void()>& done, int32_t budget_ms);

  void on_entered() override;
  void update() override;
  void draw(Kite::Graphics* g) override;

  bool is_started() const { return started_; }
  bool is_finished() const { return finished_; }

 private:
  void on_calculate_();

  ResourceManager* resources_;  // borrowed from the screen system; never null
  ProgressFunction progress_;
  boost::function<void()> done_;
  int32_t budget_ms_;
  std::string group_;
  bool started_ = false;
  bool finished_ = false;
};

}  // namespace kite
}  // namespace dravo
