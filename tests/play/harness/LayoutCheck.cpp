/*
 * Checks the screen on top of a running game, then any further screens reached by clicking the
 * listed controls, and ends the process. Each update moves it on: it lets the screen settle, takes
 * the layout, has a set of presses tried out in forks, judges where they went together with the
 * layout and contrast rules, and appends the faults to a file. The order of the presses carries
 * meaning, because the first press of an item decides whether the item counts as pressable.
 */
#include "LayoutCheck.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

#include "Driver.h"
#include "Probes.h"

namespace play {
namespace {

// Updates the fork lets pass before it looks: input the run pushed just before the fork is
// taken, and the screen shows as it does after it.
constexpr int kSettle = 6;
// The grid of points outside the pressable boxes.
constexpr int kGridStep = 100;
// Updates a further screen may take to open.
constexpr int kOpenWait = 600;

bool takes_presses(Takes t) { return t == Takes::button || t == Takes::presses || t == Takes::field || t == Takes::widget; }

bool has_area(const Kite::Rect& r) { return r.mWidth > 0 && r.mHeight > 0; }

// The picture's corner farthest from the box: a release there lets go of a press on it.
void release_away(const Kite::Rect& box, Press& p) {
  // A box centred at 100,100 is released at 799,599; a centre at exactly 400 counts as the right
  // half and is released at x 0.
  const int cx = box.mX + box.mWidth / 2, cy = box.mY + box.mHeight / 2;
  p.release_x = cx < kPictureWidth / 2 ? kPictureWidth - 1 : 0;
  p.release_y = cy < kPictureHeight / 2 ? kPictureHeight - 1 : 0;
}

// The boxes are widened by 2 pixels, so a grid point just off an edge is not taken for a press
// outside. Disabled items count as well, while roots do not.
bool near_any(const Layout& layout, int x, int y) {
  for (const LayoutItem& item : layout.items) {
    if (!takes_presses(item.takes) || !has_area(item.box)) continue;
    const Kite::Rect& b = item.box;
    if (x >= b.mX - 2 && x < b.mX + b.mWidth + 2 && y >= b.mY - 2 && y < b.mY + b.mHeight + 2) return true;
  }
  return false;
}

std::string point_text(const Press& p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

// Who took the press, for a message.
std::string taker(const Layout& layout, const Press& p) {
  // The control that answered is named before the widget that went down; -2 stands for an answer
  // from something outside the layout, known only by its name.
  if (!p.seen) return "never dispatched";
  if (p.answer >= 0) return layout.items[static_cast<size_t>(p.answer)].name;
  if (p.answer == -2) return p.other;
  if (p.down >= 0) return layout.items[static_cast<size_t>(p.down)].name;
  return "nothing";
}

// The press reached the item: its control (or a part of it) took it, or its widget went down.
bool reached(const Layout& layout, const Press& p, int item) {
  // A framework widget has no control to answer, so going down is its proof; for the rest the
  // answer is. Either way, a sign from an item outside this one spoils it.
  if (layout.items[static_cast<size_t>(item)].takes == Takes::widget)
    return p.down >= 0 && layout.within(p.down, item) && !(p.answer >= 0 && !layout.within(p.answer, item));
  return (p.answer >= 0 && layout.within(p.answer, item)) && !(p.down >= 0 && !layout.within(p.down, item));
}

// Another control took a press on a field.
bool taken_from_field(const Layout& layout, const Press& p, int field) {
  // A field never answers a press as taken, so silence is fine here and only a sign from elsewhere
  // counts.
  return (p.answer >= 0 && !layout.within(p.answer, field)) || p.answer == -2 ||
         (p.down >= 0 && !layout.within(p.down, field));
}

std::string faults_key(const std::string& screen, const Fault& f) { return screen + " | " + f.rule + " | " + f.names; }

}  // namespace

// Five points an item, the centre first because press_faults judges by the first one, then the
// corners just inside the edge: a box at 700,500 of 50 x 20 gives 725,510 and corners from 700,500
// to 749,519. Points off the picture are left out.
std::vector<Press> presses_for(const Layout& layout) {
  std::vector<Press> out;
  for (size_t i = 0; i < layout.items.size(); ++i) {
    const LayoutItem& item = layout.items[i];
    if (!takes_presses(item.takes) || !item.enabled || !has_area(item.box)) continue;
    const Kite::Rect& b = item.box;
    const int right = b.mX + b.mWidth - 1, bottom = b.mY + b.mHeight - 1;
    const int points[5][2] = {{b.mX + b.mWidth / 2, b.mY + b.mHeight / 2}, {b.mX, b.mY}, {right, b.mY}, {b.mX, bottom}, {right, bottom}};
    for (const auto& at : points) {
      if (at[0] < 0 || at[1] < 0 || at[0] >= kPictureWidth || at[1] >= kPictureHeight) continue;
      Press p;
      p.x = at[0];
      p.y = at[1];
      p.item = static_cast<int>(i);
      release_away(b, p);
      out.push_back(p);
    }
  }
  // The grid runs from 50 to 750 across and 50 to 550 down, at most 48 points. These presses have
  // no item and are released where they went down.
  for (int y = kGridStep / 2; y < kPictureHeight; y += kGridStep)
    for (int x = kGridStep / 2; x < kPictureWidth; x += kGridStep) {
      if (near_any(layout, x, y)) continue;
      Press p;
      p.x = p.release_x = x;
      p.y = p.release_y = y;
      out.push_back(p);
    }
  return out;
}

// Fills `pressable` with one flag an item, which layout_faults needs afterwards. An item that got
// no press, such as a disabled one, stays false.
std::vector<Fault> press_faults(const Layout& layout, const std::vector<Press>& presses, std::vector<bool>& pressable) {
  std::vector<Fault> out;
  const size_t count = layout.items.size();
  pressable.assign(count, false);
  // A control that asks for presses is pressable when it takes one at its centre (the first
  // of its points).
  std::set<int> centred;
  for (const Press& p : presses) {
    // The insert succeeds only for an item's first press, so its later points can't change the
    // verdict.
    if (p.item < 0 || !centred.insert(p.item).second) continue;
    const Takes takes = layout.items[static_cast<size_t>(p.item)].takes;
    pressable[static_cast<size_t>(p.item)] = takes != Takes::presses || (p.seen && reached(layout, p, p.item));
  }
  std::map<int, std::string> missed;
  for (const Press& p : presses) {
    // Presses that were not made or never dispatched prove nothing and are passed over, as are
    // items found not pressable.
    if (p.item < 0 || !p.pressed || !p.seen || !pressable[static_cast<size_t>(p.item)]) continue;
    const bool field = layout.items[static_cast<size_t>(p.item)].takes == Takes::field;
    const bool miss = field ? taken_from_field(layout, p, p.item) : !reached(layout, p, p.item);
    if (!miss) continue;
    // All missed points of an item are joined into one fault, and the map keeps the faults in
    // drawing order.
    std::string& detail = missed[p.item];
    detail += (detail.empty() ? "" : "; ") + point_text(p) + " went to " + taker(layout, p);
  }
  for (const auto& m : missed) out.push_back({"click-misses", layout.items[static_cast<size_t>(m.first)].name, m.second});
  std::map<std::string, std::string> outside;
  for (const Press& p : presses) {
    // Outside the boxes a press should find no taker: no answer and no widget down. One fault is
    // kept for each taker, with the first point that showed it.
    if (p.item >= 0 || !p.pressed || !p.seen || (p.answer == -1 && p.down < 0)) continue;
    const std::string who = taker(layout, p);
    if (!outside.count(who)) outside[who] = "a press at " + point_text(p);
  }
  for (const auto& o : outside) out.push_back({"answers-outside", o.first, o.second});
  return out;
}

LayoutCheck::LayoutCheck(std::string screen, std::string level_kind, std::string faults_file, std::string scratch,
                         std::vector<std::string> then_press)
    : screen_(std::move(screen)), level_kind_(std::move(level_kind)), faults_file_(std::move(faults_file)),
      scratch_(std::move(scratch)), then_press_(std::move(then_press)) {}

void LayoutCheck::update(Driver& d) {
  ++waited_;
  // Waits for a settled top screen other than the one left behind. After 600 updates without one
  // it records the control that opened nothing and ends.
  if (stage_ == Stage::opening) {
    if (!d.probes().top_settled() || d.probes().top() == left_) {
      if (waited_ > kOpenWait) {
        std::ofstream(faults_file_, std::ios::app) << screen_ << " | unfinished | " << then_press_.front()
                                                   << "\tno screen opened\n";
        end();
      }
      return;
    }
    // The control has done its work and leaves the list. The level's kind is cleared with it, so a
    // further screen is checked without goals by kind and without board cells.
    then_press_.erase(then_press_.begin());
    screen_ = screen_name(d.app(), "");
    level_kind_.clear();
    stage_ = Stage::settle;
    waited_ = 0;
    return;
  }
  if (waited_ < kSettle) return;
  check(d);
  // end() does not return, so the lines below run only after a click that went through.
  if (then_press_.empty() || !d.click_control(then_press_.front())) end();
  left_ = d.probes().top();
  stage_ = Stage::opening;
  waited_ = 0;
}

void LayoutCheck::check(Driver& d) {
  TextMarks& marks = *d.marks();
  using Clock = std::chrono::steady_clock;
  const auto since = [](Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); };
  auto started = Clock::now();
  Layout layout = take_layout(d.app(), marks, level_kind_);
  // The board's cells must be in the layout before it is judged, and only a screen with a level
  // kind has them.
  if (!level_kind_.empty() && d.probes().level()) add_board(layout, *d.probes().level());
  const double taking = since(started);
  std::vector<Press> presses = presses_for(layout);
  started = Clock::now();
  // In the forks this call does not come back: they press, write and end.
  const PressCost cost = press_in_forks(d, layout, presses, scratch_);
  const double pressing = since(started);
  started = Clock::now();
  std::vector<bool> pressable;
  std::vector<Fault> faults = press_faults(layout, presses, pressable);
  for (const Fault& f : layout_faults(layout, pressable, marks)) faults.push_back(f);
  for (const Fault& f : contrast_faults(layout, marks)) faults.push_back(f);
  const double judging = since(started);
  // The file is opened for appending, so the faults of several screens gather in it. Faults with
  // the same screen, rule and names are written once, with the first detail.
  std::ofstream out(faults_file_, std::ios::app);
  std::set<std::string> written;
  for (const Fault& f : faults)
    if (written.insert(faults_key(screen_, f)).second) out << faults_key(screen_, f) << '\t' << f.detail << '\n';
  // What the check saw and what it cost, beside its faults.
  std::ofstream seen(faults_file_ + ".layout", std::ios::app);
  seen << "== " << screen_ << "\n" << describe(layout);
  for (const Press& p : presses)
    seen << "press " << point_text(p) << " of "
         << (p.item < 0 ? std::string("the grid") : layout.items[static_cast<size_t>(p.item)].name) << ": "
         << (p.pressed ? taker(layout, p) : std::string("not pressed")) << "\n";
  std::ofstream(faults_file_ + ".cost", std::ios::app)
      << screen_ << ": " << layout.items.size() << " items, " << layout.texts.size() << " texts, " << presses.size()
      << " presses in " << cost.forks << " forks, " << cost.updates << " updates; seconds taking " << taking << ", pressing " << pressing << ", judging "
      << judging << "\n";
}

void LayoutCheck::end() {
  const std::string remove = "rm -rf '" + scratch_ + "'";
  const int removed = std::system(remove.c_str());
  // _exit flushes no stdio buffers and runs no exit handlers or static destructors, hence the
  // flush by hand. The fault files are already closed, their streams being local to the calls that
  // wrote them. The status is 0 only if the scratch folder could be removed.
  std::fflush(nullptr);
  _exit(removed == 0 ? 0 : 1);
}

}  // namespace play
