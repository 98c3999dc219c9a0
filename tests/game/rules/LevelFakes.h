/*
 * Stands in for the play screen so that a level can run without graphics, while the test steers
 * its controls and reads back what happened to them. FakeGamePresentation gives a level a
 * FakeLevelView; the view's make_ methods pass ownership of a control to the caller and mostly
 * keep a pointer to it for the test. Several controls write into one shared ControlLog, so events
 * of different controls keep their order. LevelFixture builds a TestKind from its record, makes it
 * current, starts it and attaches its controls, in that order; step and settle then drive it
 * through Game::update. Effects last a number of updates, and flights end when the test runs their
 * callbacks.
 */
#pragma once
// A headless play screen for levels: the level's controls keep what outcomes depend on (the
// board's place, the gauge's count against its limit, the panels' places and closing), record
// what they were asked, and a small level kind whose goal, loss and vetoes the test sets.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "EngineFakes.h"
#include "dravo/stream.h"
#include "game/rules/BuyerRecord.h"
#include "game/rules/FindPairsLevel.h"
#include "game/rules/Game.h"
#include "game/rules/GatheredPanel.h"
#include "game/rules/Level.h"
#include "game/rules/WhirlEffect.h"

namespace rules_test {

using namespace dravo::vindels;

// Nothing here empties the list, so has() also finds events of earlier levels made with the same
// presentation. Destructors of several fakes write here too, which is how a test sees that a level
// has dropped a control.
struct ControlLog {
  std::vector<std::string> events;
  void add(const std::string& e) { events.push_back(e); }
  bool has(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }
};

// Starts at its place of rest. The level itself moves it away and back through move_by, so
// position() shows the level's own sliding arithmetic.
class FakeSlidingBoard : public SlidingBoard {
 public:
  FakeSlidingBoard(ScreenPoint origin, ControlLog& log) : origin_(origin), at_(origin), log_(log) {}
  ~FakeSlidingBoard() override { log_.add("board gone"); }
  ScreenPoint position() const override { return at_; }
  // With reach_left 120 a board at x 920 has its left edge at 800, the width of the screen, so its
  // position must go 120 further before all of it is out of sight.
  int32_t left_edge() const override { return at_.x - reach_left; }
  void move_by(int32_t dx, int32_t dy) override { at_.x += dx, at_.y += dy; }
  // The predicate is kept and not called here; the test calls it through the field to ask whether
  // a kind may be shot.
  void start_shooting(boost::function<bool(int32_t)> wanted) override { shooting = wanted; }
  // Sets the place outright, which takes back any overshoot: from x 800 in steps of 100 the eighth
  // step reaches 0, past an origin at 100.
  void place_at_rest() override { at_ = origin_; }
  void show() override { log_.add("board shown"); }
  void update_views(float) override { ++view_updates; }
  void set_find_pairs_mode() override { find_pairs_mode = true; }
  int view_updates = 0;
  boost::function<bool(int32_t)> shooting;
  bool find_pairs_mode = false;
  bool back_board = false;
  // How far left of the board's position it paints.
  int32_t reach_left = 0;

 private:
  ScreenPoint origin_;
  ScreenPoint at_;
  ControlLog& log_;
};

class FakeGauge : public DeadLimitGauge {
 public:
  // The starting count is cut to the limit because is_full compares for equality: limit 3 with
  // count 5 starts at 3 and is full, where an uncut 5 would never match.
  FakeGauge(int32_t limit, int32_t count, ControlLog& log) : limit_(limit), count_(std::min(count, limit)), log_(log) {}
  ~FakeGauge() override { log_.add("gauge gone"); }
  void add_dead() override {
    // Deaths past the limit are not remembered: with limit 3, four deaths and then one removal
    // leave 2.
    if (count_ < limit_) ++count_;
  }
  // There is no floor at zero, so a call must take back a death that was counted before.
  void remove_dead() override { --count_; }
  bool is_full() const override { return count_ == limit_; }
  int32_t count() const { return count_; }

 private:
  int32_t limit_;
  int32_t count_;
  ControlLog& log_;
};

// A panel scripted through its public fields. update does nothing and close is merely logged, so
// the flags change when the test sets them, apart from buyers_present, which restore_buyers also
// sets.
class FakeBouquets : public BouquetsPanel {
 public:
  explicit FakeBouquets(ControlLog& log) : log_(log) {}
  ~FakeBouquets() override { log_.add("bouquets gone"); }
  ScreenPoint position() const override { return at; }
  // The sliding is the level's work: at 10 a step from x 600 the panel reaches the screen width of
  // 800 after twenty steps.
  void move_by(int32_t dx) override { at.x += dx; }
  void update(float) override {}
  void close() override { log_.add("bouquets close"); }
  bool is_done() const override { return done; }
  bool any_buyer_present() const override { return buyers_present; }
  bool all_buyers_arrived() const override { return buyers_arrived; }
  // Replaces whatever the list held rather than adding to it.
  void save_buyers(std::vector<BuyerRecord>& out) const override { out = buyers; }
  void restore_buyers(const std::vector<BuyerRecord>& records) override {
    log_.add("restored " + std::to_string(records.size()));
    buyers = records;
    // Restoring an empty list leaves no buyer present. buyers_arrived is left as it was, so a test
    // that needs it must set it.
    buyers_present = !records.empty();
  }
  ScreenPoint buyer_point_for_comb(const boost::shared_ptr<Comb>&) const override { return {700, 100}; }
  // The shared pointer keeps a delivered comb alive as long as the panel, so the test can still
  // look at it.
  void deliver(const boost::shared_ptr<Comb>& comb) override { delivered.push_back(comb); }
  bool find_ordering_buyer(ScreenPoint& p) const override {
    // The point is written whatever the answer, so a caller must go by the returned value and not
    // by a changed point.
    p = {650, 80};
    return ordering;
  }
  bool find_buyer_with_reward(ScreenPoint& p) const override {
    p = {660, 90};
    return rewarding;
  }

  ScreenPoint at{600, 0};
  bool done = false;
  bool buyers_present = false;
  bool buyers_arrived = false;
  bool ordering = false;
  bool rewarding = false;
  std::vector<BuyerRecord> buyers;
  std::vector<boost::shared_ptr<Comb>> delivered;

 private:
  ControlLog& log_;
};

class FakeSelectBonus : public SelectBonusPanel {
 public:
  explicit FakeSelectBonus(ControlLog& log) : log_(log) {}
  ~FakeSelectBonus() override { log_.add("select bonus gone"); }
  void close() override { closing = true; }
  void slide_out(float dt) override {
    // Before close() the panel stays put however often this is called. Afterwards it moves 100
    // pixels a second: from 700 in steps of 0.1 it gains 10 a step and counts as gone at 800,
    // after ten steps.
    if (closing) x += dt * 100.0f;
  }
  bool is_gone() const override { return x >= 800.0f; }
  bool bonus_button_position(const std::string& name, ScreenPoint& out) const override {
    // Filled in for any name, though the answer is true for "cut" alone.
    out = {10, 20};
    return name == "cut";
  }
  bool closing = false;
  float x = 700.0f;

 private:
  ControlLog& log_;
};

class FakeCompleteEffect : public LevelCompleteEffect {
 public:
  void start() override { running = true; }
  bool is_running() const override { return running; }
  // The countdown does not depend on start(). Started at once, the effect runs through two updates
  // and stops in the third, when steps_left goes from 1 to 0.
  void update(float) override {
    if (--steps_left <= 0) running = false;
  }
  // Both conditions are needed: an effect not yet started is not running either, but its
  // steps_left is still 3, so it does not pass for finished.
  bool is_over() const override { return !running && steps_left <= 0; }
  bool running = false;
  int steps_left = 3;
};

// Flights have no motion of their own: update does nothing, and a comb arrives when complete_all
// runs its callback.
class FakeCombFlights : public CombFlights {
 public:
  void update(float) override {}
  void start_flight(const boost::shared_ptr<Comb>&, const PositionList& cells, ScreenPoint from, ScreenPoint to,
                    boost::function<void()> arrived) override {
    // An entry reads like "160,65 to 700,100 cells 3". This list keeps the flights already
    // completed, while pending holds those still to arrive.
    flights.push_back(point_text(from) + " to " + point_text(to) + " cells " + std::to_string(cells.size()));
    pending.push_back(arrived);
  }
  void complete_all() override {
    std::vector<boost::function<void()>> now;
    // The callbacks are taken out before they run, because one of them may start another flight.
    // That would grow the vector during the loop; this way the new flight waits for the next call.
    now.swap(pending);
    for (auto& f : now) f();
  }
  std::vector<std::string> flights;
  std::vector<boost::function<void()>> pending;
};

class FakeClock : public LevelClock {
 public:
  void set_time(float seconds) override { left = seconds; }
  void advance(float dt) override {
    // The time stops at zero: 0.05 left and a step of 0.1 give 0, not a negative time.
    if (!stopped) left = std::max(0.0f, left - dt);
  }
  float time_left() const override { return left; }
  // left begins at 0, so a new clock is already out of time until set_time gives it some.
  bool is_time_out() const override { return left <= 0.0f; }
  // Nothing here starts the clock again; set_time changes the time left but keeps it stopped.
  void stop() override { stopped = true; }
  void show(bool on) override { shown = on; }
  float left = 0.0f;
  bool stopped = false;
  bool shown = false;
};

class FakeProgress : public ProgressPanel {
 public:
  explicit FakeProgress(ControlLog& log) : log_(log) {}
  ~FakeProgress() override { log_.add("progress gone"); }
  void set_total(int32_t t) override { total = t; }
  // The count is stored as given and not held against the total, so a count beyond the total stays
  // visible to the test.
  void set_count(int32_t c) override { count = c; }
  void increment() override { ++count; }
  ScreenPoint target_point() const override { return {30, 40}; }
  ScreenPoint position() const override { return {0, 132}; }
  ScreenSize piece_size() const override { return {20, 10}; }
  void set_cover_picture(int32_t cover) override { picture = cover; }
  void set_hint(const std::string& text, int32_t) override { hint = text; }
  int32_t total = 0;
  int32_t count = 0;
  // Stays -1 until the level sets a cover picture.
  int32_t picture = -1;
  std::string hint;

 private:
  ControlLog& log_;
};

// Pieces land when the test says so, first started first.
class FakePieces : public FlyingPieces {
 public:
  void update(float) override {}
  void fly_piece(const PiecePicture& picture, ScreenPoint from, ScreenPoint to, ScreenSize,
                 boost::function<void()> arrived) override {
    // An entry reads like "cover 2 10,20 to 30,40". Entries stay after the piece has landed or
    // been cleared, so the list is the history and pending the present state.
    flights.push_back((picture.source == PiecePicture::cover ? "cover " : "vindel ") + std::to_string(picture.value) +
                      " " + point_text(from) + " to " + point_text(to));
    pending.push_back(arrived);
  }
  // The dropped pieces never arrive: their callbacks are destroyed without being run.
  void clear() override { pending.clear(); }
  void land_all() {
    std::vector<boost::function<void()>> now;
    // Pieces started by these callbacks go into the emptied list and stay in flight until a later
    // call.
    now.swap(pending);
    for (auto& f : now) f();
  }
  // The first n pieces in flight.
  void land(size_t n) {
    // The list is looked at afresh on each round, so a piece started by a landing one can itself
    // land in the same call if n reaches that far: with one piece in flight, land(2) also lands
    // the piece its callback starts.
    for (size_t i = 0; i < n && !pending.empty(); ++i) {
      // Copied and removed before it runs, since the callback may add pieces or clear the list,
      // and either could destroy a function still being executed in place.
      boost::function<void()> f = pending.front();
      pending.erase(pending.begin());
      f();
    }
  }
  std::vector<std::string> flights;
  std::vector<boost::function<void()>> pending;
};

class FakeHighlight : public CoverHighlight {
 public:
  void start(float period) override { started = period; }
  // Running is read from the period. update never ends it, so a highlight goes on until start is
  // called with zero or less.
  bool is_running() const override { return started > 0.0f; }
  void update(float) override {}
  float started = 0.0f;
};

// A burst runs for two updates.
class FakeStars : public StarBursts {
 public:
  void add_explosion(ScreenPoint p, int32_t stars, float, float, float) override {
    bursts.push_back(std::to_string(stars) + " at " + point_text(p));
    // One counter serves all the bursts: a new explosion starts the two updates over, also for
    // those already running.
    steps_left = 2;
  }
  // After an explosion the first update takes the counter to 1 and answers true, the second takes
  // it to 0 and answers false.
  bool update_explosions(float) override { return --steps_left > 0; }
  std::vector<std::string> bursts;
  int steps_left = 0;
};

// The end show lasts `show_steps` updates once started.
class FakePuzzleSample : public PuzzleSample {
 public:
  explicit FakePuzzleSample(const BoardRecord& target) : target(target) {}
  void show_sample() override { showing = true; }
  bool update(float) override {
    ++updates;
    // The order of the test matters: before show_sample the count is not touched, so early updates
    // do not shorten the show. Once showing, three updates answer true and the fourth false.
    return showing && show_steps-- > 0;
  }
  ScreenPoint position() const override { return {620, 40}; }
  ScreenSize size() const override { return {160, 120}; }
  BoardRecord target;
  bool showing = false;
  int show_steps = 3;
  int updates = 0;
};

// Slots of kinds with their counts against the limit; slot k at (10 + 40 k, 20) in a panel at
// (600, 100).
class FakeGatheredPanel : public GatheredPanel {
 public:
  // Must be set before kinds are gathered: the limit begins at 0, and against that the first
  // add_gathered with n of zero or more completes its kind.
  void set_limit(int32_t n) override { limit_ = n; }
  void add_kind(int32_t kind) override { counts[kind] = 0; }
  // Nothing for a complete kind or one the panel does not show.
  void add_gathered(int32_t kind, int32_t n) override {
    if (!counts.count(kind) || complete.count(kind)) return;
    // The raw count may pass the limit: with limit 5, a count of 4 and 3 more give 7. The kind is
    // then complete, and gathered_count answers 5 while counts still holds 7.
    counts[kind] += n;
    if (counts[kind] >= limit_) complete.insert(kind);
  }
  void complete_kind(int32_t kind) override { complete.insert(kind); }
  void add_unused_kind(int32_t kind) override {
    // The kind gets a slot like the others and is marked complete at once, so it has a target
    // point but does not hold up all_complete.
    add_kind(kind);
    complete.insert(kind);
    unused.insert(kind);
  }
  bool all_complete() const override {
    // Goes by the kinds shown, not by the complete set, which complete_kind can fill with kinds
    // that have no slot. A panel without kinds answers true.
    for (const auto& c : counts)
      if (!complete.count(c.first)) return false;
    return true;
  }
  // A kind without a slot counts as complete, so there is nothing left to gather for it.
  bool is_kind_complete(int32_t kind) const override { return !counts.count(kind) || complete.count(kind); }
  // The limit for a complete kind or one the panel does not show.
  int32_t gathered_count(int32_t kind) const override {
    const auto found = counts.find(kind);
    return found == counts.end() || complete.count(kind) ? limit_ : found->second;
  }
  int32_t limit() const override { return limit_; }
  bool kind_target_point(int32_t kind, ScreenPoint& out) const override {
    // The point is left untouched for a kind without a slot.
    if (!counts.count(kind)) return false;
    // The place follows the kind's number and not the order of adding: kind 2 is at x 90 even if
    // it is the sole kind shown.
    out = {10 + 40 * kind, 20};
    return true;
  }
  void update_animations(float) override { ++animation_steps; }
  ScreenPoint position() const override { return {600, 100}; }
  ScreenSize piece_size() const override { return {32, 32}; }

  std::map<int32_t, int32_t> counts;
  std::set<int32_t> complete;
  std::set<int32_t> unused;
  int animation_steps = 0;

 private:
  int32_t limit_ = 0;
};

// A shot vindel's flight: its path ends after `path_steps` updates, its particles
// `particle_steps` updates later.
class FakeShotFlight : public ShotFlight {
 public:
  FakeShotFlight(ScreenPoint target, ScreenSize piece) : target(target), piece(piece) {}
  void update(float) override {
    ++steps;
    // With 3 and 2 steps the path is finished at the third update, and finish() is called at the
    // fifth, so two updates pass in which the path is over but the flight is not. Later updates
    // call finish() again.
    if (steps >= path_steps + particle_steps) finish();
  }
  bool path_finished() const override { return steps >= path_steps; }
  void draw(Kite::Graphics&) override { ++draws; }
  ScreenPoint target;
  ScreenSize piece;
  int steps = 0;
  int path_steps = 3;
  int particle_steps = 2;
  int draws = 0;
};

// Fades for `steps` updates.
class FakeShootFader : public ShootFader {
 public:
  // With steps at 2 the first two updates answer true and the third false.
  bool update(float) override { return steps-- > 0; }
  int steps = 2;
};

// Anchored at (-80, 40) from the board origin; its saved state is one int32, its frame.
class FakeFairy : public FairyFigure, public GameEventsListener {
 public:
  explicit FakeFairy(std::string type) : type(std::move(type)) {}
  void show(bool on) override { shown = on; }
  void attach(bool on) override { attached = on; }
  ScreenPoint anchor() const override { return {-80, 40}; }
  void move_to(ScreenPoint p) override { at = p; }
  void update_animation(float) override { ++frame; }
  // The figure is its own listener, so the reference is good for as long as the figure lives.
  GameEventsListener& listener() override { return *this; }
  void on_cell_removed(BoardController&, const Position&) override { ++removals_heard; }
  // read must take exactly what write puts out, or whatever follows in the stream would be read
  // from the wrong place. Type, place and visibility are not part of the record.
  void write(dravo::io::OStream& out) const override { out.write_int32(frame); }
  void read(dravo::io::IStream& in) override { in.read_int32(frame); }
  std::string type;
  bool shown = true;
  bool attached = false;
  ScreenPoint at;
  int32_t frame = 0;
  int removals_heard = 0;
};

// Turns a spot in one step: a turn asked for ends at the next update, before the rules' own.
class FakeFindPairsBoard : public FindPairsBoard {
 public:
  // Takes over the handlers of the level's logic: a request to open or close a spot is queued and
  // reported as done in the next update. The level must outlive this board, whose destructor uses
  // the logic again.
  explicit FakeFindPairsBoard(FindPairsLevel& level) : level_(level) {
    FindPairsLogic& logic = level.logic();
    logic.set_open_handler([this](const FindPairsSpotPtr& s) { opening_.push_back(s); });
    logic.set_close_handler([this](const FindPairsSpotPtr& s) { closing_.push_back(s); });
    logic.set_submit_handler([this](const FindPairsSpotPtr&) { ++submitted; });
  }
  ~FakeFindPairsBoard() override {
    FindPairsLogic& logic = level_.logic();
    // The handlers installed by the constructor hold a pointer to this board, so they are replaced
    // by empty ones before it goes; otherwise the logic could call into a destroyed object.
    logic.set_open_handler(FindPairsLogic::Handler());
    logic.set_close_handler(FindPairsLogic::Handler());
    logic.set_submit_handler(FindPairsLogic::Handler());
  }
  void update(float dt) override {
    std::vector<FindPairsSpotPtr> opened, closed;
    // Both queues are emptied before the logic hears of the finished turns, since its answer may
    // ask for new ones. Those wait for the next update instead of changing a list being walked.
    opened.swap(opening_);
    closed.swap(closing_);
    for (const auto& s : opened) level_.logic().spot_opened(s);
    for (const auto& s : closed) level_.logic().spot_closed(s);
    level_.logic().update(dt);
  }
  void click(int32_t column, int32_t row) { level_.logic().click_spot(level_.spot_at(column, row)); }
  // No spot turning or face up outside the found pairs.
  bool idle() const {
    // Spots already matched do not count. The queues cover turns asked for but not reported, and
    // first and second cover the spots the logic still holds for comparison.
    return opening_.empty() && closing_.empty() && !level_.logic().first() && !level_.logic().second();
  }
  int submitted = 0;

 private:
  FindPairsLevel& level_;
  std::vector<FindPairsSpotPtr> opening_;
  std::vector<FindPairsSpotPtr> closing_;
};

// Counts the draws of every star into a shared counter.
class FakeStar : public WhirlStar {
 public:
  // The counter belongs to whoever makes the star and must outlive it; with a null pointer draws
  // go uncounted.
  explicit FakeStar(int* draws = nullptr) : draws_(draws) {}
  void update(float) override {}
  bool is_playing() const override { return true; }
  ScreenSize frame_size() const override { return {10, 10}; }
  void set_position(float, float) override {}
  void draw(Kite::Graphics&) override {
    if (draws_) ++*draws_;
  }

 private:
  int* draws_;
};

// Both flags are plain switches: the test sets flights, and the view sets attached when the level
// hands the effect back to it.
class FakeGoldEffect : public GoldEffect {
 public:
  void update(float) override {}
  bool has_flights() const override { return flights; }
  bool flights = false;
  bool attached = false;
};

// The plain pointers show the control made last of each type and do not own it: they dangle once
// the level drops the control. Those held as shared pointers remain readable after that.
class FakeLevelView : public LevelView {
 public:
  explicit FakeLevelView(ControlLog& log, std::set<std::string>& shown,
                         const std::map<std::string, dravo::kite::PositionsPath>& paths)
      : log_(log), shown_(shown), paths_(paths) {}
  BoardPresentation& board_presentation() override { return presentation; }
  int32_t screen_width() const override { return 800; }
  int32_t screen_height() const override { return 600; }
  std::unique_ptr<DeadLimitGauge> make_dead_limit(int32_t limit, int32_t count) override {
    auto g = std::make_unique<FakeGauge>(limit, count, log_);
    gauge = g.get();
    return g;
  }
  std::unique_ptr<LevelCompleteEffect> make_complete_effect() override {
    auto e = std::make_unique<FakeCompleteEffect>();
    effect = e.get();
    return e;
  }
  std::unique_ptr<SlidingBoard> make_board(BoardController&, bool large, bool back_board) override {
    log_.add(large ? "board seven" : "board triangles");
    // The origin is taken from the presentation's geometry at this moment and copied, so it stays
    // the board's place of rest from then on.
    auto b = std::make_unique<FakeSlidingBoard>(presentation.geometry().board_origin(), log_);
    b->back_board = back_board;
    board = b.get();
    return b;
  }
  std::unique_ptr<BouquetsPanel> make_bouquets(Level&) override {
    auto b = std::make_unique<FakeBouquets>(log_);
    bouquets = b.get();
    return b;
  }
  std::unique_ptr<LevelControl> make_game_stat(GameStat&) override {
    log_.add("points display");
    return std::make_unique<LevelControl>();
  }
  std::unique_ptr<SelectBonusPanel> make_select_bonus() override {
    auto s = std::make_unique<FakeSelectBonus>(log_);
    select = s.get();
    return s;
  }
  boost::shared_ptr<CombFlights> make_comb_flights() override {
    flights = boost::make_shared<FakeCombFlights>();
    return flights;
  }
  boost::shared_ptr<GoldEffect> make_gold_effect() override {
    gold = boost::make_shared<FakeGoldEffect>();
    return gold;
  }
  void attach_gold_effect(const boost::shared_ptr<GoldEffect>& effect) override {
    // The cast relies on the effect having come from make_gold_effect of this fake view; an effect
    // of another class must not be passed.
    static_cast<FakeGoldEffect&>(*effect).attached = true;
  }
  std::unique_ptr<LevelClock> make_clock(const std::string&) override {
    auto c = std::make_unique<FakeClock>();
    clock = c.get();
    return c;
  }
  std::unique_ptr<ProgressPanel> make_progress(const std::string&) override {
    log_.add("progress made");
    auto p = std::make_unique<FakeProgress>(log_);
    progress = p.get();
    return p;
  }
  std::unique_ptr<GatheredPanel> make_gathered_vindels() override {
    auto p = std::make_unique<FakeGatheredPanel>();
    panel = p.get();
    return p;
  }
  boost::shared_ptr<ShotFlight> make_shot_flight(CellView&, FlightEntry&, ScreenPoint target,
                                                 ScreenSize piece) override {
    auto f = boost::make_shared<FakeShotFlight>(target, piece);
    // Kept as a shared pointer, so the test can read a flight's steps and draws after the level
    // has let go of it.
    shot_flights.push_back(f);
    return f;
  }
  // Counts in `drawing_changes` the changes its owners report.
  std::unique_ptr<LevelDrawingControl> add_drawing(const boost::shared_ptr<LevelDrawing>& d) override {
    struct Control : LevelDrawingControl {
      explicit Control(int& changes) : changes_(changes) {}
      void drawing_changed() override { ++changes_; }
      int& changes_;
    };
    // Held weakly so that the view does not prolong a drawing's life: tests check that it expires
    // when the level's controls are detached.
    drawing = d;
    drawings.push_back(d);
    // The control refers to this view's counter and so must not be used after the view is gone.
    return std::make_unique<Control>(drawing_changes);
  }
  std::unique_ptr<ShootFader> make_shoot_fader() override {
    auto f = std::make_unique<FakeShootFader>();
    fader = f.get();
    return f;
  }
  std::unique_ptr<PuzzleSample> make_puzzle_sample(const BoardRecord& target) override {
    log_.add("sample made");
    auto s = std::make_unique<FakePuzzleSample>(target);
    sample = s.get();
    return s;
  }
  boost::shared_ptr<FlyingPieces> make_flying_pieces() override {
    pieces = boost::make_shared<FakePieces>();
    return pieces;
  }
  std::unique_ptr<CoverHighlight> make_cover_highlight(int32_t) override {
    auto h = std::make_unique<FakeHighlight>();
    highlight = h.get();
    return h;
  }
  std::unique_ptr<StarBursts> make_star_bursts(const std::string& key) override {
    auto s = std::make_unique<FakeStars>();
    // A second request for the same key replaces the pointer to the first one's stars.
    stars[key] = s.get();
    return s;
  }
  std::unique_ptr<FairyFigure> make_fairy(const std::string&, const std::string& type) override {
    auto f = std::make_unique<FakeFairy>(type);
    fairy = f.get();
    return f;
  }
  std::unique_ptr<FindPairsSkin> make_find_pairs_skin(const std::string&, const std::string& location,
                                                      int32_t index) override {
    return std::make_unique<FindPairsSkin>(location, index, 40, 50);
  }
  std::unique_ptr<FindPairsBoard> make_find_pairs_board(FindPairsLevel& level, SlidingBoard&) override {
    auto b = std::make_unique<FakeFindPairsBoard>(level);
    pairs = b.get();
    return b;
  }
  dravo::kite::PositionsPath skin_path(const std::string& key) override {
    const auto found = paths_.find(key);
    // A key the test has not filled gives an empty path and no failure, so tests that need no path
    // can leave the map alone.
    return found == paths_.end() ? dravo::kite::PositionsPath() : found->second;
  }
  boost::shared_ptr<WhirlStar> make_whirl_star() override { return boost::make_shared<FakeStar>(&star_draws); }
  bool tutorial_shown(const std::string& id) const override { return shown_.count(id) != 0; }
  void mark_tutorial_shown(const std::string& id) override { shown_.insert(id); }
  std::string text(const std::string& key) const override {
    // This text keeps a placeholder for the level to fill: with a dead limit of 7 and one dead
    // vindel it comes out as "left 6". Other keys come back in brackets, so a test can tell which
    // text was asked for.
    return key == "root/tutorial/@dead_vindel" ? "left %left%" : "[" + key + "]";
  }

  FakePresentation presentation;
  FakeGauge* gauge = nullptr;
  FakeCompleteEffect* effect = nullptr;
  FakeSlidingBoard* board = nullptr;
  FakeBouquets* bouquets = nullptr;
  FakeSelectBonus* select = nullptr;
  FakeClock* clock = nullptr;
  FakeProgress* progress = nullptr;
  FakePuzzleSample* sample = nullptr;
  FakeGatheredPanel* panel = nullptr;
  std::vector<boost::shared_ptr<FakeShotFlight>> shot_flights;
  // The last drawing added, and every one in order.
  boost::weak_ptr<LevelDrawing> drawing;
  std::vector<boost::weak_ptr<LevelDrawing>> drawings;
  int drawing_changes = 0;
  FakeShootFader* fader = nullptr;
  boost::shared_ptr<FakePieces> pieces;
  FakeHighlight* highlight = nullptr;
  // By animation key; a pointer stays valid only while the level holds that control.
  std::map<std::string, FakeStars*> stars;
  FakeFindPairsBoard* pairs = nullptr;
  FakeFairy* fairy = nullptr;
  boost::shared_ptr<FakeCombFlights> flights;
  boost::shared_ptr<FakeGoldEffect> gold;
  int star_draws = 0;

 private:
  ControlLog& log_;
  // Belongs to the presentation, like the log and the paths, so a tutorial marked in one level
  // still counts as shown in the next.
  std::set<std::string>& shown_;
  const std::map<std::string, dravo::kite::PositionsPath>& paths_;
};

class FakeGamePresentation : public GamePresentation, public SoundPlayer {
 public:
  std::unique_ptr<LevelView> make_level_view(Level&) override {
    auto v = std::make_unique<FakeLevelView>(log, shown_tutorials, paths);
    // Names the newest view. The level owns it, so the pointer must not be used once that level is
    // cleared.
    view = v.get();
    return v;
  }
  // With screen_shown off the game gets null, as when there is no play screen.
  PlayScreen* play_screen() override { return screen_shown ? &screen : nullptr; }
  SoundPlayer& sounds() override { return *this; }
  void play_sound(const std::string& name) override {
    // Cuts off the leading folder by length without comparing it: "data/sounds/board/ill" is
    // recorded as "/board/ill". A name shorter than the folder would make substr throw.
    played.push_back(name.substr(std::string("data/sounds").size()));
  }

  ControlLog log;
  std::set<std::string> shown_tutorials;
  std::map<std::string, dravo::kite::PositionsPath> paths;
  FakePlayScreen screen;
  bool screen_shown = true;
  FakeLevelView* view = nullptr;
  std::vector<std::string> played;
};

// A level kind whose board comes from rows drawn as text and whose goal, loss and veto the test
// sets.
class TestKind : public Level {
 public:
  TestKind(Game& game, const LevelRecord& record, std::vector<std::string> rows = {"ABC", "BCA", "CAB"})
      : Level(game, record), rows_(std::move(rows)) {}
  // Detached here and not left to the base class: once this destructor has ended, the generator,
  // the rules and the overridden hooks no longer exist for Level to use.
  ~TestKind() override { detach_controls(); }

  CellGenerator& cell_generator() override { return generator; }
  const CellOperationRules& cell_rules() const override { return rules; }
  bool is_goal_reached() override {
    // The answer is saved before the flag is cleared, so the call that uses up the goal still
    // reports it as reached.
    const bool reached = goal;
    if (goal_answered_once) goal = false;
    return reached;
  }
  // With lost off the level's own check still applies, so a full gauge ends the level without the
  // test setting anything.
  LossReason loss_reason() override { return lost ? lost_as : Level::loss_reason(); }

  ScriptedGenerator generator{{7, 6}};
  SimpleCellOperationRules rules;
  bool goal = false;
  // The goal is answered true once, then false until set again (as the puzzle answers it once
  // after each move).
  bool goal_answered_once = false;
  bool lost = false;
  LossReason lost_as = LossReason::dead_limit;  // what `lost` reports
  int vetoes = 0;  // steps still vetoed
  int32_t extra = 42;
  std::vector<ScreenPoint> slides;

 protected:
  // The rows reach the board when the level calls this hook, so changes a test makes to cells have
  // to come after the level has started.
  void count_goal_cells() override { board() = make_board(rows_); }
  void create_kind_controls() override {}
  void destroy_kind_controls() override {}
  // Each question uses up one veto: with 2, the first two are vetoed and the third is not. The
  // first comparison keeps the count from going below zero.
  bool vetoes_pending_action(float) override { return vetoes > 0 && vetoes-- > 0; }
  void on_panel_slide(ScreenPoint p) override { slides.push_back(p); }

 private:
  std::vector<std::string> rows_;
};

// The current level's board put in place at once, in a step of no time, as the play screen
// brings it in: a timed level's clock runs from the next step on.
inline void place_board(Game& game) {
  // The game must have a current level; the pointer is used without a check.
  Level& level = *game.level();
  level.disable_slide_in();
  level.play_board_arrive();
  game.update(0.0f);
}

// A game over a missing levels file, with the fakes behind it.
struct LevelFixture : testing::Test {
  LevelFixture() : game("adventure", presentation, "missing-levels.xml") {
    // Tests change these fields before make_level, which builds the level from them. The expected
    // numbers in tests build on these values, for example three deaths filling the gauge.
    record.location = "meadow";
    record.index = 2;
    record.turns_to_ill = 10;
    record.dead_limit = 3;
  }
  // The level goes while all members are still there. The destructors of its controls write into
  // the presentation's log.
  ~LevelFixture() override { game.clear_current_level(); }

  // A started level with its controls attached, made the game's current level.
  TestKind& make_level(std::vector<std::string> rows = {"ABC", "BCA", "CAB"}) {
    auto level = std::make_unique<TestKind>(game, record, std::move(rows));
    // Taken before the pointer moves into the game. The reference stays good until the level is
    // cleared or replaced.
    TestKind& kind = *level;
    game.set_current_level(std::move(level));
    kind.start();
    kind.attach_controls();
    return kind;
  }
  FakeLevelView& view() { return *presentation.view; }
  // One game step: the level's update (the controllers first, then the engine).
  void step(float dt = 0.1f) { game.update(dt); }
  void settle(int limit = 200) {
    for (int i = 0; i < limit; ++i) {
      // Steps before looking, so at least one update runs even on a board already at rest.
      step();
      BoardController* engine = game.level()->board_controller();
      // Idle alone is not enough: the engine may be between two actions with finds still waiting
      // in the finder.
      if (engine->is_idle() && engine->finder().is_empty()) return;
    }
    // Marks the test as failed but does not stop it, so the checks after settle still run on an
    // unsettled board. At 0.1 a step the usual limit is 20 seconds of game time.
    ADD_FAILURE() << "board never settled";
  }

  // Declared before the game, which is constructed with it, so it is also destroyed after the
  // game.
  FakeGamePresentation presentation;
  Game game;
  LevelRecord record;
};

}  // namespace rules_test
