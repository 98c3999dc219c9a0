/*
 * Runs the real BoardController on fakes that tests can inspect. TestLevel ties them together: it
 * registers itself with a TestGame, attach() builds the engine on it, and step() ticks the
 * controllers, whose completions call back into the engine, before updating the engine. Displays
 * do not draw but write to one journal in the presentation, so the order between texts, points and
 * effects can be compared. The game must outlive the level, which clears the game's pointer to it
 * on destruction.
 */
#pragma once
// A headless test level for the board engine: the presentation's fakes (views, geometry,
// animations on a fixed schedule, floating texts and effects recorded in order), a game with its
// dispatcher, sounds, points, bonus catalogue and local bonuses, and the level's own parts.
//
// Animation schedule: a removal of type 0 ends after 0.4 s, type 1 after 0.2 s, type 2 at its
// first update; swaps, falls and arrivals after one update, at their second, so that the engine
// sees them running. Each ends once, calling its
// completion. step() ticks the controllers by 0.1 s and updates the engine.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/graphics/Image.h"
#include "game/rules/Board.h"
#include "game/rules/BoardController.h"
#include "game/rules/BoardHost.h"
#include "game/rules/CellGenerator.h"
#include "game/rules/CellOperationRules.h"
#include "game/rules/GameEvents.h"
#include "game/rules/LevelStat.h"

namespace rules_test {

using namespace dravo::vindels;

// Keeps a lock count, a vacating mark, alpha and scale for each cell, and reads the cells
// themselves from the live board.
class FakeBoardView : public BoardViewPort {
 public:
  // The vectors are sized from the board as it is now. Cells with flags 0 get one lock that
  // nothing here releases, so they count as busy from the start.
  explicit FakeBoardView(Board& board) : board_(board), locks_(board.cells().size(), 0), vacating_(locks_.size(), 0) {
    alpha.assign(locks_.size(), 1.0f);
    scale.assign(locks_.size(), 1.0f);
    for (std::size_t i = 0; i < locks_.size(); ++i) {
      if (board.cells()[i].flags == 0) locks_[i] = 1;
    }
  }
  const Cell& cell(const Position& p) const override { return board_.at(p); }
  // A count and not a flag, because locks may overlap: after two locks the cell is free only at
  // the second unlock.
  bool is_busy(const Position& p) const override { return locks_.at(index(p)) > 0; }
  bool is_vacating(const Position& p) const override { return vacating_.at(index(p)) != 0; }
  void lock(const Position& p) override { ++locks_.at(index(p)); }
  // An unlock too many fails the test without stopping it. The count stays at -1, so the next lock
  // only brings it back to 0 and the cell does not look busy.
  void unlock(const Position& p) override {
    if (--locks_.at(index(p)) < 0) ADD_FAILURE() << "view unlocked more than locked at " << p.column << "," << p.row;
  }
  void set_vacating(const Position& p, bool on) override { vacating_.at(index(p)) = on; }
  void refresh_image(const Position& p) override { ++image_refreshes[p]; }
  void refresh_position(const Position&) override {}
  void set_alpha(const Position& p, float a) override { alpha.at(index(p)) = a; }
  void set_scale(const Position& p, float s) override { scale.at(index(p)) = s; }
  bool refresh_bonus_icon(const Position& p) override { return !board_.at(p).bonus_name.empty(); }
  // Cells 40 x 30 without spacing; the image is the cell.
  ScreenPoint view_position(const Position& p) const override {
    // Odd rows are shifted by half a cell: (1, 1) lies at 40 + 20 = 60, 30.
    return {p.column * 40 + (p.row % 2 ? 20 : 0), p.row * 30};
  }
  ScreenSize image_size(const Position&) const override { return {40, 30}; }

  int locks(const Position& p) const { return locks_.at(index(p)); }
  const Board& board() const { return board_; }

  std::vector<float> alpha;
  std::vector<float> scale;
  std::map<Position, int> image_refreshes;

 private:
  // Cells are stored row by row, so on a board 3 wide (1, 2) is 1 + 2 x 3 = 7. The column must lie
  // within the board, since at() checks only the index as a whole.
  std::size_t index(const Position& p) const { return static_cast<std::size_t>(p.column + p.row * board_.width()); }
  Board& board_;
  std::vector<int> locks_;
  std::vector<int> vacating_;
};

// The sizes are fixed, whatever the board's dimensions. Cell positions leave out the origin (100,
// 50) and agree with the view's: (1, 1) is at 60, 30.
class FakeGeometry : public CellGeometry {
 public:
  ScreenPoint board_origin() const override { return {100, 50}; }
  ScreenSize board_size() const override { return {400, 300}; }
  ScreenSize cell_size() const override { return {40, 30}; }
  ScreenPoint cell_screen_position(int32_t c, int32_t r) const override { return {c * 40 + (r % 2 ? 20 : 0), r * 30}; }
};

// Ends after a fixed time and a number of updates, calling its completion once.
class TimedAnimation : public Controller {
 public:
  // The counter is raised here and lowered in the destructor, so it must outlive the animation.
  TimedAnimation(float seconds, int updates, std::function<void()> done, int* alive)
      : left_(seconds), updates_(updates), done_(std::move(done)), alive_(alive) {
    ++*alive_;
  }
  ~TimedAnimation() override { --*alive_; }
  void update(float dt) override {
    left_ -= dt;
    // Updates are counted down only once the time is up. 0.4 s in steps of 0.1 ends at the fourth
    // update, the tolerance absorbing rounding; 0 s with two updates ends at the second.
    if (left_ > 1e-4f || --updates_ > 0) return;
    finish();
    std::function<void()> done;
    // The completion is moved out before it is called: whatever it captured is released on return,
    // and a further update finds nothing to call. It may start new animations, and by then this
    // one already counts as finished.
    done.swap(done_);
    if (done) done();
  }

 private:
  float left_;
  int updates_;
  std::function<void()> done_;
  int* alive_;
};

class FakeAnimations : public CellAnimations {
 public:
  // Takes no locks on the view. The positions are captured by value, since the caller's list may
  // be gone when the animation ends.
  boost::shared_ptr<Controller> make_swap(BoardViewPort&, const PositionList& positions, MoveCompletion done) override {
    return make(0.0f, 2, [positions, done] { done(positions); });
  }
  boost::shared_ptr<Controller> make_fall(BoardViewPort&, const Position& from, const Position& to,
                                          FallCompletion done) override {
    return make(0.0f, 2, [from, to, done] { done(from, to); });
  }
  boost::shared_ptr<Controller> make_arrive(BoardViewPort&, const Position& p, CellCompletion done) override {
    return make(0.0f, 2, [p, done] { done(p); });
  }
  boost::shared_ptr<Controller> make_remove(BoardViewPort&, const Position& p, int32_t type,
                                            CellCompletion done) override {
    static const float kTimes[] = {0.4f, 0.2f, 0.0f};
    // Thrown before anything is recorded or created, so a bad type leaves no trace in removals.
    if (type < 0 || type > 2) throw std::runtime_error("Unknown remove type");
    removals.push_back({p, type});
    return make(kTimes[type], 1, [p, done] { done(p); });
  }
  // Every present cell at once, after one update, row by row.
  boost::shared_ptr<Controller> make_buzz_all(BoardViewPort& view, CellCompletion cell_done) override {
    PositionList cells;
    // Works only with FakeBoardView, as the board is reached through the concrete class.
    const Board& board = static_cast<FakeBoardView&>(view).board();
    for (int32_t r = 0; r < board.height(); ++r) {
      for (int32_t c = 0; c < board.width(); ++c) {
        if (board.at(c, r).flags == 0) continue;
        // Locked at once and remembered in the list, so that exactly these cells are unlocked at
        // the end even if the board changes meanwhile.
        view.lock({c, r});
        cells.emplace_back(c, r);
      }
    }
    // A plain pointer: the view has to live until the animation has ended or been dropped.
    BoardViewPort* v = &view;
    return make(0.0f, 2, [v, cells, cell_done] {
      for (const Position& p : cells) {
        // Unlocked before its callback, so the callback does not see this animation's lock on the
        // cell.
        v->unlock(p);
        cell_done(p);
      }
    });
  }

  struct Removal {
    Position p;
    int32_t type;
  };
  // Filled when a removal is asked for, not when it ends.
  std::vector<Removal> removals;
  int alive = 0;  // animations not yet destroyed

 private:
  boost::shared_ptr<Controller> make(float seconds, int updates, std::function<void()> done) {
    return boost::make_shared<TimedAnimation>(seconds, updates, std::move(done), &alive);
  }
};

inline std::string point_text(ScreenPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

class FakeSubmitDisplay : public SubmitDisplay {
 public:
  explicit FakeSubmitDisplay(std::vector<std::string>* journal) : journal_(journal) {}
  // The flights are swapped out first, so a callback may start another one without disturbing this
  // loop; that one lands at the next update. The time step plays no part.
  void update(float) override {
    std::vector<std::function<void()>> arrived;
    arrived.swap(flights_);
    for (auto& f : arrived) f();
  }
  bool is_idle() const override { return flights_.empty(); }
  void add_bonus_text(const std::string& name, ScreenPoint p) override {
    journal_->push_back("text " + name + " " + point_text(p));
  }
  void add_prize_text(const PrizeText& prize, ScreenPoint p) override {
    journal_->push_back("prize " + std::to_string(prize.points) + " " + prize.font + " " + point_text(p));
  }
  void add_x2_picture(ScreenPoint p) override { journal_->push_back("x2 " + point_text(p)); }
  void add_lightning_effect(ScreenPoint p) override { journal_->push_back("lightning " + point_text(p)); }
  void add_particles(const std::string& image, const std::string& psi, ScreenPoint p) override {
    journal_->push_back("particles " + psi + " " + point_text(p));
  }
  void add_float_image(const boost::shared_ptr<Kite::Image>& image, ScreenPoint start, const ScreenPoint* end) override {
    // A null image is written with width 0, and the target only appears when one was given.
    journal_->push_back("image " + std::to_string(image ? image->mWidth : 0) + " at " + point_text(start) +
                        (end ? " to " + point_text(*end) : std::string()));
  }
  void fly_bonus_icon(BoardViewPort&, const Position& p, ScreenPoint target, boost::function<void()> arrived) override {
    journal_->push_back("fly " + std::to_string(p.column) + "," + std::to_string(p.row) + " to " + point_text(target));
    flights_.push_back([arrived] { arrived(); });
  }

 private:
  std::vector<std::string>* journal_;
  std::vector<std::function<void()>> flights_;
};

class FakeFloatPoints : public FloatPointsDisplay {
 public:
  explicit FakeFloatPoints(std::vector<std::string>* journal) : journal_(journal) {}
  void update(float) override {}
  void add_points(int32_t points, ScreenPoint point, const Position& p) override {
    journal_->push_back("points " + std::to_string(points) + " at " + std::to_string(p.column) + "," +
                        std::to_string(p.row) + " " + point_text(point));
  }

 private:
  std::vector<std::string>* journal_;
};

class FakePresentation : public BoardPresentation {
 public:
  const CellGeometry& geometry() const override { return geometry_; }
  std::unique_ptr<BoardViewPort> make_board_view(Board& board) override {
    auto view = std::make_unique<FakeBoardView>(board);
    // Not owned: it points to the latest view and is valid only while that view's owner keeps it.
    last_view = view.get();
    return view;
  }
  CellAnimations& animations() override { return animations_impl; }
  // The displays write to this object's journal by pointer, so the presentation must outlive them.
  boost::shared_ptr<SubmitDisplay> make_submit_display() override {
    return boost::make_shared<FakeSubmitDisplay>(&journal);
  }
  boost::shared_ptr<FloatPointsDisplay> make_float_points(const boost::shared_ptr<SubmitDisplay>&) override {
    return boost::make_shared<FakeFloatPoints>(&journal);
  }
  std::unique_ptr<GameEventsListener> make_grade_word_starter(const boost::shared_ptr<SubmitDisplay>&) override {
    return nullptr;
  }
  const Selection* selection() const override { return selection_impl; }
  Kite::Image* cell_image(int32_t kind, int32_t state) override {
    // Kind 5 in state 0 is looked up at 50. States must stay below 10, or the keys of neighbouring
    // kinds would collide; a missing key gives null.
    const auto found = images.find(kind * 10 + state);
    return found == images.end() ? nullptr : found->second;
  }
  float comb_image_scale() override { return comb_scale; }

  FakeAnimations animations_impl;
  // The skin's images by kind x 10 + state, and the comb scale.
  std::map<int32_t, Kite::Image*> images;
  float comb_scale = 1.0f;
  FakeBoardView* last_view = nullptr;
  const Selection* selection_impl = nullptr;
  // Floating texts, points and effects in the order they were asked for.
  std::vector<std::string> journal;

 private:
  FakeGeometry geometry_;
};

// Hands out kinds from a list, round and round; an empty list gives no vindel.
class ScriptedGenerator : public CellGenerator {
 public:
  explicit ScriptedGenerator(std::vector<int32_t> kinds = {7, 6}) : kinds_(std::move(kinds)) {}
  void get_kinds(std::vector<int32_t>& kinds) const override { kinds = kinds_; }
  Cell generate() override {
    // Counts requests, including those an empty list answers with an empty cell.
    ++draws;
    if (kinds_.empty()) return Cell();
    // The position only grows and the remainder wraps it: the default list gives 7, 6, 7, 6.
    return Cell(kinds_[next_++ % kinds_.size()]);
  }
  void write(dravo::io::OStream&) const override {}
  void read(dravo::io::IStream&) override {}
  // Starts the new list from its beginning but leaves the draw count running.
  void set(std::vector<int32_t> kinds) {
    kinds_ = std::move(kinds);
    next_ = 0;
  }
  int draws = 0;

 private:
  std::vector<int32_t> kinds_;
  std::size_t next_ = 0;
};

// Records the warnings queued; texts are their keys in brackets.
class FakePlayScreen : public PlayScreen {
 public:
  bool has_warning() const override { return showing; }
  // Only records the text. has_warning() stays as the test set it through showing.
  void queue_warning(const std::string& text) override { warnings.push_back(text); }
  void enable_menu_button(bool enable) override { menu_enabled = enable; }
  std::string text(const std::string& key) const override { return "[" + key + "]"; }

  bool showing = false;
  bool menu_enabled = true;
  std::vector<std::string> warnings;
};

// The game is its own sound player, so sounds are recorded here too.
class TestGame : public GameServices, public SoundPlayer {
 public:
  GameEvents& events() override { return events_; }
  SoundPlayer& sounds() override { return *this; }
  void play_sound(const std::string& name) override {
    const std::string prefix = "data/sounds";
    // The common folder is cut off, so data/sounds/x is noted as /x. A name from elsewhere is kept
    // whole behind a question mark, which makes it stand out in a comparison.
    played.push_back(name.compare(0, prefix.size(), prefix) == 0 ? name.substr(prefix.size()) : "?" + name);
  }
  void add_game_points(int32_t points) override { game_points += points; }
  // Names are used up from the front; once the list is empty, arrivals get an empty name.
  std::string generate_local_bonus() override {
    if (local_bonuses.empty()) return std::string();
    const std::string name = local_bonuses.front();
    local_bonuses.erase(local_bonuses.begin());
    return name;
  }
  bool knows_bonus(const std::string& name) const override { return catalogue.count(name) != 0; }
  void add_bonus_step(const std::string& name) override { bonus_steps.push_back(name); }
  // Set by TestLevel's constructor and null again after its destructor.
  BoardLevel* current_level() override { return level; }
  PlayScreen* play_screen() override { return screen; }

  std::vector<std::string> played;  // sound keys after "data/sounds"
  int32_t game_points = 0;
  std::vector<std::string> local_bonuses;  // names the arrivals receive, in order
  std::set<std::string> catalogue;
  std::vector<std::string> bonus_steps;
  BoardLevel* level = nullptr;
  PlayScreen* screen = nullptr;

 private:
  GameEvents events_;
};

// Notes what the board engine tells the game's listeners: its rests, its finished moves and
// its chains.
class EngineJournal : public GameEventsListener {
 public:
  void on_board_idle(BoardController&) override { ++idle; }
  void on_rotation_done(BoardController&, const PositionList& cells) override { moves.push_back(cells); }
  void on_chain_submitted(BoardController&, const PositionSet& cells) override { chains.push_back(cells); }
  int idle = 0;
  std::vector<PositionList> moves;
  std::vector<PositionSet> chains;
};

// Records what the level hears directly and through the dispatcher.
class LevelListener : public GameEventsListener {
 public:
  void on_chain_submitted(BoardController&, const PositionSet& cells) override { direct.push_back(cells); }
  std::vector<PositionSet> direct;
};

class TestLevel : public BoardLevel {
 public:
  TestLevel(TestGame& game, Board board) : game_(game), board_(std::move(board)) { game.level = this; }
  ~TestLevel() override {
    // The engine goes first, while the board, the presentation and the game it refers to still
    // exist.
    detach();
    game_.level = nullptr;
  }

  GameServices& game() override { return game_; }
  Board& board() override { return board_; }
  ControllerList& controllers() override { return controllers_; }
  LevelStat& statistics() override { return stat; }
  CellGenerator& cell_generator() override { return generator; }
  const CellOperationRules& cell_rules() const override { return *rules; }
  BoardPresentation& presentation() override { return presentation_impl; }
  BoardController* board_controller() override { return engine.get(); }
  bool is_arrival_position(const Position& p) const override { return arrival_mask.count(p) != 0; }
  bool is_position_locked(const Position& p) const override { return locked.count(p) != 0; }
  bool cell_scores_one(const Position&) const override { return scores_one; }
  // On an unknown name the output is left untouched, so callers must look at the result.
  bool select_bonus_button_position(const std::string& name, ScreenPoint& out) const override {
    const auto it = bonus_buttons.find(name);
    if (it == bonus_buttons.end()) return false;
    out = it->second;
    return true;
  }
  void find_formed_combs(const BoardViewState& view, std::vector<FormedComb>& out) override {
    // Cleared here, so without a finder there are no formed combs and no stale ones.
    out.clear();
    if (comb_finder) comb_finder(view, out);
  }
  GameEventsListener& level_listener() override { return listener; }
  void start_whirl(ScreenPoint point) override { whirls.push_back(point); }
  void on_dead_cell_healed() override { ++dead_healed; }

  BoardController& attach() {
    // On the first call board_controller() still returns null while the constructor runs, and
    // returns the engine by the time attach() does. A second call builds the new engine before the
    // old one is destroyed.
    engine = std::make_unique<BoardController>(*this);
    engine->attach();
    return *engine;
  }
  void detach() { engine.reset(); }
  // Valid only after a view has been made; until then the pointer is null.
  FakeBoardView& view() { return *presentation_impl.last_view; }
  // One level update: the controllers first, so completions are seen by this update's submit.
  void step(float dt = 0.1f) {
    tick_controllers(controllers_, dt);
    // Without an engine a step merely ticks the controllers.
    if (engine) engine->update();
  }
  // Steps until the engine is idle with nothing pending; fails after `limit` steps.
  void settle_all(int limit = 200) {
    // Steps at least once before looking, and gives up after 200 steps of 0.1 s, 20 s of game
    // time. Needs an attached engine. Being idle is not enough, as the finder may still hold work
    // for the next update.
    for (int i = 0; i < limit; ++i) {
      step();
      if (engine->is_idle() && engine->finder().is_empty()) return;
    }
    ADD_FAILURE() << "board never settled";
  }

  LevelStat stat;
  ScriptedGenerator generator;
  // A test may put other rules here, but never null, since cell_rules() dereferences it.
  std::unique_ptr<CellOperationRules> rules = std::make_unique<SimpleCellOperationRules>();
  FakePresentation presentation_impl;
  std::set<Position> arrival_mask;
  std::set<Position> locked;
  bool scores_one = false;
  std::map<std::string, ScreenPoint> bonus_buttons;
  std::function<void(const BoardViewState&, std::vector<FormedComb>&)> comb_finder;
  LevelListener listener;
  std::vector<ScreenPoint> whirls;
  int dead_healed = 0;
  std::unique_ptr<BoardController> engine;

 private:
  TestGame& game_;
  Board board_;
  // Declared last and so destroyed first among the members: animations still running lower the
  // counter in presentation_impl, which must exist then.
  ControllerList controllers_;
};

}  // namespace rules_test
