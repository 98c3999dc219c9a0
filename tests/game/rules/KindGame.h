#pragma once
// A game of the "adventure" mode over a levels file the test writes, in a temporary folder of
// its own (the user's data folder inside it), with the headless play screen behind it: the
// level is made right after srand(seed), started and shown, and steps run through the game.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "LevelFakes.h"
#include "dravo/stream.h"
#include "framework/common/DataFolders.h"
#include "game/rules/BoardController.h"
#include "game/rules/LevelFactory.h"
#include "game/rules/LevelSave.h"
#include "platform/base/Rand.h"
#include "support/FileFixtures.h"
#include "support/StreamReader.h"

namespace rules_test {

class KindGame {
 public:
  explicit KindGame(const std::string& levels_xml) {
    EXPECT_TRUE(kite_test::WriteFile("levels.xml", levels_xml));
    Kite::SetWritableDataFolder(folder.path() + "/user/");
  }
  ~KindGame() {
    game.clear_current_level();
    Kite::SetWritableDataFolder("");
  }

  // False when the factory made no level.
  bool start(const std::string& location, int32_t index, uint32_t seed) {
    crt::srand(seed);
    if (!game.make_level_current(location, index)) return false;
    game.level()->attach_controls();
    return true;
  }
  Level& level() { return *game.level(); }
  FakeLevelView& view() { return *presentation.view; }
  void step(float dt = 0.1f) { game.update(dt); }
  void place_board() { rules_test::place_board(game); }
  // Lays kinds over the board, keeping its covers and states: 'a' in the rows stands for
  // kinds[0], 'b' for kinds[1] and so on.
  void lay_kinds(const std::vector<int32_t>& kinds, const std::vector<std::string>& rows) {
    Board& board = level().board();
    for (int32_t r = 0; r < board.height(); ++r)
      for (int32_t c = 0; c < board.width(); ++c)
        board.at(c, r).kind =
            kinds[static_cast<std::size_t>(rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] - 'a')];
  }
  // Turns the triangle and runs the board to rest, landing flying pieces a few steps apart.
  bool turn(const PositionList& triangle) {
    level().board_controller()->rotate(triangle);
    for (int i = 0; i < 300; ++i) {
      step();
      BoardController* engine = level().board_controller();
      const bool flying = view().pieces && !view().pieces->pending.empty();
      if (engine->is_idle() && engine->finder().is_empty() && !flying) return true;
      if (i % 3 == 2 && view().pieces) view().pieces->land(1);
    }
    return false;
  }

  // The current-level record of the saved game, with the stream header.
  std::string saved() {
    std::stringbuf bytes(std::ios_base::in | std::ios_base::out | std::ios_base::binary);
    dravo::io::OStream out(&bytes);
    out.write_header();
    write_current_level(out, game.level());
    EXPECT_TRUE(out.good());
    return bytes.str();
  }
  // Null when the record is refused; then the stream has failed. A level made here gets a new
  // view, which view() then names.
  std::unique_ptr<Level> read(const std::string& bytes) {
    kite_test::StreamReader reader(bytes, 0);
    std::unique_ptr<Level> level = read_current_level(reader.in, game);
    EXPECT_EQ(level == nullptr, !reader.in.readable());
    return level;
  }
  // Every cut of the record after its header is refused.
  void expect_cuts_refused(const std::string& bytes) {
    for (std::size_t cut = 21; cut < bytes.size(); ++cut) EXPECT_EQ(read(bytes.substr(0, cut)), nullptr) << cut;
  }

  kite_test::InTempFolder folder;
  FakeGamePresentation presentation;
  Game game{"adventure", presentation, "levels.xml"};
};

}  // namespace rules_test
