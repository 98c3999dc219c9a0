#pragma once
// The layout check of the screen on top of a play-through, run in a fork of it so that the run
// goes on untouched: the screen's layout is taken (take_layout), every box that takes presses is
// pressed at its corners and its centre and the picture at points of a grid outside them (in
// further forks, see LayoutProbe.h), and the faults of the rules in LayoutRules.h are written,
// one line each, to the check's file:
//
//   <screen> | <rule> | <names>\t<detail>
//
// A check may go on to the screens that controls of the screen open (the map's menu button opens
// the game menu without its restart), pressed in turn, each checked when it shows and written to
// the same file. The fork ends when the file is written.
#include <string>

#include "LayoutProbe.h"
#include "LayoutRules.h"

namespace play {

class LayoutCheck : public ForkWork {
 public:
  // `level_kind` names the play screen's level ("" elsewhere); the faults go to `faults_file`;
  // `scratch` is a folder of the fork's own; `then_press` names the controls (skin paths) that
  // open the further screens to check.
  LayoutCheck(std::string screen, std::string level_kind, std::string faults_file, std::string scratch,
              std::vector<std::string> then_press);

  void update(Driver& driver) override;

 private:
  enum class Stage { settle, opening };

  void check(Driver& d);
  [[noreturn]] void end();

  std::string screen_;
  std::string level_kind_;
  std::string faults_file_;
  std::string scratch_;
  std::vector<std::string> then_press_;
  Stage stage_ = Stage::settle;
  const void* left_ = nullptr;  // the screen a press left, while the next one opens
  int waited_ = 0;
};

// The points a layout is pressed at: the corners and centre of each box that takes presses,
// then a grid of points outside them all.
std::vector<Press> presses_for(const Layout& layout);
// The faults the presses show, and which items turned out pressable.
std::vector<Fault> press_faults(const Layout& layout, const std::vector<Press>& presses, std::vector<bool>& pressable);

}  // namespace play
