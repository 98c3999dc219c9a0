// The current player's game slot: the saved file of each mode, saves that fail, and loads of
// damaged files.
#include "game/frontend/GameSlot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <boost/make_shared.hpp>
#include <cstdio>
#include <memory>
#include <string>

#include "game/rules/Comb.h"
#include "game/rules/GameSave.h"
#include "game/rules/GameWorld.h"
#include "game/rules/Level.h"
#include "game/rules/RulesFactories.h"
#include "support/FileFixtures.h"

namespace {

using namespace dravo::vindels;

// Asks the file system directly. The tests use it for paths that the slot's own saved_game_exists
// does not cover, such as the ".damaged" copy.
bool exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

struct GameSlotTest : testing::Test {
  GameSlotTest() { register_rules_factories(); }
  std::string user_folder() const { return world.folder.path() + "/profiles/0"; }
  std::unique_ptr<GameSlot> make_slot() {
    // The maker captures the fixture, and each Game it builds points into "world", so a slot must
    // not outlive the test that made it.
    return std::make_unique<GameSlot>(user_folder(), [this](const std::string& name) {
      auto game = std::make_unique<Game>(name, world.presentation, "levels.xml");
      game->set_host(&world.host);
      return game;
    });
  }
  // A saved adventure with a level under way.
  std::string save_adventure(GameSlot& slot) {
    // Opens and completes "meadow" before a level of it is made current, so the file holds both
    // location progress and a level under way. The first test looks for both after loading.
    slot.new_game("adventure");
    slot.game()->open_location("meadow");
    slot.game()->complete_location("meadow");
    // EXPECT_ rather than ASSERT_, because ASSERT_ macros return without a value and this helper
    // has to return the file's bytes.
    EXPECT_TRUE(slot.game()->make_level_current("meadow", 0));
    EXPECT_TRUE(slot.save_game());
    return kite_test::ReadFileBytes(slot.saved_game_path("adventure"));
  }

  rules_test::ProgressWorld world;
};

TEST_F(GameSlotTest, ASavedGameLoadsIntoAFreshGameOfItsMode) {
  auto slot = make_slot();
  EXPECT_FALSE(slot->saved_game_exists("adventure"));
  const std::string saved = save_adventure(*slot);
  EXPECT_EQ(slot->saved_game_path("adventure"), user_folder() + "/adventure.game");
  ASSERT_TRUE(slot->load_game("adventure"));
  EXPECT_EQ(slot->name(), "adventure");
  EXPECT_TRUE(slot->game()->is_location_open("forest"));
  // A level here shows that the one under way went through the file along with the progress.
  ASSERT_NE(slot->game()->level(), nullptr);

  slot->drop_game();
  EXPECT_FALSE(slot->has_game());
  EXPECT_TRUE(slot->saved_game_exists("adventure")) << "dropping leaves the file";
  ASSERT_TRUE(slot->load_game("adventure"));
  slot->delete_saved_game();
  EXPECT_FALSE(slot->has_game());
  EXPECT_FALSE(slot->saved_game_exists("adventure"));
  EXPECT_FALSE(slot->load_game("adventure")) << "missing";
  // A file that is not there is not a damaged one: the load fails, yet nothing is set aside.
  EXPECT_FALSE(exists(slot->saved_game_path("adventure") + ".damaged"));
}

TEST_F(GameSlotTest, EveryCutLoadFailsKeepsTheFileAsideAndEmptiesTheSlot) {
  auto slot = make_slot();
  const std::string saved = save_adventure(*slot);
  const std::string path = slot->saved_game_path("adventure");
  // Runs from an empty file to one byte short of the whole, so each proper prefix is tried and the
  // complete save is not.
  for (size_t cut = 0; cut < saved.size(); ++cut) {
    ASSERT_TRUE(kite_test::WriteFile(path, saved.substr(0, cut)));
    EXPECT_TRUE(slot->saved_game_exists("adventure")) << "whatever it holds";
    EXPECT_FALSE(slot->load_game("adventure")) << cut;
    EXPECT_FALSE(slot->has_game());
    EXPECT_EQ(slot->name(), "");
    EXPECT_FALSE(exists(path));
    ASSERT_EQ(kite_test::ReadFileBytes(path + ".damaged"), saved.substr(0, cut)) << cut;
    // The copy is removed so that the next round cannot pass on what this one left behind.
    ASSERT_EQ(std::remove((path + ".damaged").c_str()), 0);
  }
}

// A comb of a class no factory knows: writing it fails half-way through the file.
class StrayComb : public SmallComb {
 public:
  using SmallComb::SmallComb;
};

TEST_F(GameSlotTest, AFailedSaveKeepsThePreviousFileAndTheGame) {
  auto slot = make_slot();
  const std::string saved = save_adventure(*slot);
  // Progress made after the save makes the game differ from the file. Equal bytes below therefore
  // mean the old file stayed, and one passed level means the game was not rolled back.
  slot->game()->pass_level("meadow");
  slot->game()->level()->combs_manager().add_comb(boost::make_shared<StrayComb>(1));
  EXPECT_FALSE(slot->save_game());
  EXPECT_EQ(kite_test::ReadFileBytes(slot->saved_game_path("adventure")), saved);
  ASSERT_TRUE(slot->has_game());
  EXPECT_EQ(slot->game()->levels_passed("meadow"), 1);
}

TEST_F(GameSlotTest, NoFileIsWrittenWhileSavingIsNotAllowed) {
  auto slot = make_slot();
  slot->new_game("survival");
  slot->game()->set_saving_allowed(false);
  // Saving that is not allowed counts as success, unlike the failed save above, so the result
  // alone does not say whether a file was written.
  EXPECT_TRUE(slot->save_game());
  EXPECT_FALSE(slot->saved_game_exists("survival"));
  slot->game()->set_saving_allowed(true);
  EXPECT_TRUE(slot->save_game());
  EXPECT_TRUE(slot->saved_game_exists("survival"));
}

}  // namespace
