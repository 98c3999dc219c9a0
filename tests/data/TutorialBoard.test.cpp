// The first tutorial's board (an object stream beside the program) fits the board of level 0
// of "fairy_wood" and plays as the tutorial scripts it; the find-pairs positions file places
// every spot of its level on the screen.
#include <cstdlib>
#include <set>

#include "DataFiles.h"
#include "dravo/fstream.h"
#include "game/rules/BoardRecords.h"
#include "game/rules/MatchFinder.h"

namespace data_test {
namespace {

using namespace dravo::vindels;

// The flag words of the board named by level 0 of "fairy_wood" (the level's own board, else
// the adventure's default), one per cell.
std::vector<int> TutorialLevelFlags(int& width, int& height) {
  const std::vector<Element> levels = ReadXml("xml/levels.xml");
  const Element* adventure = Find(levels, "root/adventure");
  const Element* level = Find(levels, "root/adventure/fairy_wood/level");
  if (!adventure || !level) {
    ADD_FAILURE() << "no level in fairy_wood";
    return {};
  }
  std::string name =
      level->attributes.count("board") ? level->attributes.at("board") : adventure->attributes.at("board");
  const Element* board = Find(levels, "root/boards/" + name);
  if (!board) {
    ADD_FAILURE() << "no board " << name;
    return {};
  }
  width = std::atoi(board->attributes.at("width").c_str());
  height = std::atoi(board->attributes.at("height").c_str());
  std::vector<int> flags;
  const std::string& cells = board->attributes.at("cells");
  for (size_t at = 0; at <= cells.size();) {
    size_t end = cells.find(';', at);
    if (end == std::string::npos) end = cells.size();
    flags.push_back(std::atoi(cells.substr(at, end - at).c_str()));
    at = end + 1;
  }
  return flags;
}

Board ReadTutorialBoard() {
  Board board;
  dravo::io::IFStream in("data/tutorial/board.dat");
  read_board(in, board);
  return board;
}

bool HasChain(const Board& board, GroupSet& chains) {
  MatchFinder finder(board);
  for (int32_t r = 0; r < board.height(); ++r)
    for (int32_t c = 0; c < board.width(); ++c) finder.add({c, r});
  return find_matches(finder, chains, nullptr);
}

// Each cell goes from its first position to its second, all at once.
Board Turn(const Board& board, const std::vector<std::pair<Position, Position>>& moves) {
  Board turned = board;
  for (const auto& move : moves) turned.set(move.second.column, move.second.row, board.at(move.first));
  return turned;
}

TEST(TutorialBoard, FitsTheFirstLevelsBoardCellForCell) {
  int width = 0, height = 0;
  const std::vector<int> flags = TutorialLevelFlags(width, height);
  const Board board = ReadTutorialBoard();
  ASSERT_EQ(board.width(), width);
  ASSERT_EQ(board.height(), height);
  ASSERT_EQ(flags.size(), board.cells().size());
  EXPECT_GE(width, 6);
  EXPECT_GE(height, 9);
  for (size_t i = 0; i < flags.size(); ++i) {
    const Cell& cell = board.cells()[i];
    EXPECT_EQ(cell.flags == 0, flags[i] == 0) << "hole pattern differs at cell " << i;
    if (flags[i] != 0) {
      EXPECT_GE(cell.kind, 0) << i;
      EXPECT_LE(cell.kind, 7) << i;
    }
  }
}

TEST(TutorialBoard, StartsWithoutChainAndBothScriptedTurnsMakeOne) {
  const Board board = ReadTutorialBoard();
  ASSERT_GE(board.height(), 9);
  GroupSet chains;
  EXPECT_FALSE(HasChain(board, chains)) << "a chain stands before the first move";

  const Board first = Turn(board, {{{4, 7}, {5, 7}}, {{5, 7}, {5, 8}}, {{5, 8}, {4, 7}}});
  ASSERT_TRUE(HasChain(first, chains)) << "the left-click turn makes no chain";
  bool shown = false;  // the tutorial points at the chain (3, 8), (4, 8), (5, 8)
  for (const Group& chain : chains) shown |= chain.count({3, 8}) && chain.count({4, 8}) && chain.count({5, 8});
  EXPECT_TRUE(shown);

  const Board second = Turn(board, {{{0, 7}, {1, 6}}, {{1, 6}, {0, 6}}, {{0, 6}, {0, 7}}});
  EXPECT_TRUE(HasChain(second, chains)) << "the right-click turn makes no chain";
}

TEST(FindPairsPositions, PlaceEverySpotOnTheScreenOnce) {
  dravo::io::IFStream in("data/find_pairs/boards/star_lake_1");
  int32_t count = 0;
  ASSERT_TRUE(in.read_int32(count));
  ASSERT_EQ(count, 16);  // the level's 4 x 4 spots
  std::set<std::pair<int32_t, int32_t>> spots;
  for (int32_t i = 0; i < count; ++i) {
    int32_t column = 0, row = 0, x = 0, y = 0;
    ASSERT_TRUE(in.read_int32(column) && in.read_int32(row) && in.read_int32(x) && in.read_int32(y));
    EXPECT_TRUE(spots.insert({column, row}).second) << column << ", " << row << " twice";
    EXPECT_TRUE(column >= 0 && column < 4 && row >= 0 && row < 4) << column << ", " << row;
    EXPECT_TRUE(x >= 0 && x + 90 <= 800 && y >= 0 && y + 90 <= 600) << "spot " << i << " leaves the screen";
  }
}

}  // namespace
}  // namespace data_test
