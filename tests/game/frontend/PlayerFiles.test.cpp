// The player's stores read through the one reader of player files: what a file that cannot be
// read becomes, store by store.
#include "game/frontend/PlayerFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <boost/make_shared.hpp>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dravo/IoChannels.h"
#include "dravo/LogStream.h"
#include "game/frontend/GameSlot.h"
#include "game/frontend/ScoreTable.h"
#include "game/frontend/User.h"
#include "game/frontend/UserList.h"
#include "game/rules/GameWorld.h"
#include "game/rules/RulesFactories.h"
#include "support/FileFixtures.h"
#include "support/LogCapture.h"
#include "support/PassingReadErrors.h"

namespace {

using namespace dravo::vindels;

// One run of the program over a store: `start` reads the file as a start does and answers
// whether it found what the sound file holds; `save` is what the run then saves of it.
struct StoreRun {
  std::function<bool()> start;
  std::function<void()> save;
};

struct Store {
  const char* name;
  std::string file;  // below the profiles folder
  // Writes the sound file as the store does.
  std::function<void(const std::string& profiles)> write;
  // A run's objects, made before the file is read.
  std::function<StoreRun(const std::string& profiles)> run;
  // The store reads its file again as it saves: its save runs while the error lasts.
  bool save_reads_first = false;
};

class PlayerFilesTest : public testing::Test {
 protected:
  PlayerFilesTest() { register_rules_factories(); }

  std::vector<Store> stores() {
    const auto make_slot = [this](const std::string& profiles) {
      return std::make_shared<GameSlot>(profiles + "/0", [this](const std::string& name) {
        auto game = std::make_unique<Game>(name, world.presentation, "levels.xml");
        game->set_host(&world.host);
        return game;
      });
    };
    return {
        {"user list", "users.id", [](const std::string& p) { (void)UserList(p).create_user("Ann"); },
         [](const std::string& p) {
           auto users = std::make_shared<std::unique_ptr<UserList>>();
           // Ann's folder holds no profile: only the list names her.
           return StoreRun{[users, p] {
                             users->reset(new UserList(p));
                             return (*users)->users_by_name().count("Ann") == 1;
                           },
                           [users] { (void)(*users)->create_user("Bob"); }};
         }},
        {"profile", "0/user.dat",
         [](const std::string& p) {
           UserList users(p);
           auto ann = users.create_user("Ann");
           ann->enabled_modes.insert("survival");
           users.save_user_data(*ann);
         },
         [](const std::string& p) {
           auto users = std::make_shared<UserList>(p);
           auto ann = std::make_shared<boost::shared_ptr<User>>();
           return StoreRun{[users, ann] {
                             *ann = users->load_user("Ann");
                             return (*ann)->enabled_modes.count("survival") == 1;
                           },
                           [users, ann] { users->save_user_data(**ann); }};
         }},
        {"last player", "last_logged_user.dat", [](const std::string& p) { UserList(p).set_last_user("Ann"); },
         [](const std::string& p) {
           auto users = std::make_shared<UserList>(p);
           return StoreRun{[users] { return users->last_user_name() == "Ann"; },
                           [users] { users->set_last_user("Bob"); }};
         },
         true},
        {"high scores", "adventure.hs",
         [](const std::string& p) {
           ScoreTable table;
           table.load("adventure", p + "/adventure.hs", p + "/no_defaults.xml");
           table.enter(ScoreEntry{"Ann", 500, false});
         },
         [](const std::string& p) {
           auto table = std::make_shared<ScoreTable>();
           return StoreRun{[table, p] {
                             table->load("adventure", p + "/adventure.hs", p + "/no_defaults.xml");
                             return table->size() == 1 && table->entry(0).name == "Ann";
                           },
                           [table] {
                             table->enter(ScoreEntry{"Bob", 900, false});
                           }};
         }},
        {"saved game", "0/adventure.game",
         [make_slot](const std::string& p) {
           auto slot = make_slot(p);
           slot->new_game("adventure");
           slot->game()->open_location("meadow");
           EXPECT_TRUE(slot->save_game());
         },
         [make_slot](const std::string& p) {
           auto slot = make_slot(p);
           // Without a game read no save writes; only a new game the player chooses would.
           return StoreRun{[slot] { return slot->load_game("adventure") && slot->game()->is_location_open("meadow"); },
                           [slot] { (void)slot->save_game(); }};
         }},
    };
  }

  rules_test::ProgressWorld world;
};

// Only what never can be read as the file goes aside: a folder, a FIFO, damaged content. A file
// kept from us for now stays as it is: the run goes on without it and says so in the log, its
// saves replace nothing, and the next start after the error has passed reads the file.
TEST_F(PlayerFilesTest, OnlyWhatIsNoFileOrIsDamagedIsKeptAside) {
  using Row = kite_test::UnreadRow;
  int round = 0;
  for (const Store& store : stores()) {
    for (const Row& c : kite_test::UnreadRows()) {
      SCOPED_TRACE(std::string(store.name) + ", " + c.name);
      // A failed assertion ends its own row alone.
      [&] {
        const std::string profiles = world.folder.path() + "/" + std::to_string(round++) + "/profiles";
        const std::string file = profiles + "/" + store.file;
        store.write(profiles);
        const std::string sound = kite_test::ReadFileBytes(file);
        ASSERT_FALSE(sound.empty());
        ASSERT_EQ(std::remove(file.c_str()), 0);
        ASSERT_TRUE(kite_test::PlantRow(c, file, sound, "\x93\x07"));
        struct stat before {};
        ASSERT_EQ(lstat(file.c_str(), &before), 0);
        // The folders a reader (and a writer: the save would succeed) must reach as nobody.
        std::vector<std::string> folders{world.folder.path(), profiles};
        struct stat folder {};
        if (stat((profiles + "/0").c_str(), &folder) == 0) folders.push_back(profiles + "/0");
        const auto lasting = [&] { return kite_test::LastingFor(c, folders); };
        if (c.kind == Row::kPassing) {
          const std::string log = kite_test::CaptureLog([&] {
            // The log file opens now, not where the error would keep it from opening.
            if (dravo::LogStatement s = dravo::io::warning_channel().open_statement()) s << "opening" << std::endl;
            const StoreRun run = store.run(profiles);
            const auto lasts = lasting();
            (void)run.start();
          });
          EXPECT_NE(log.find(file + " cannot be read now"), std::string::npos) << log;
          EXPECT_NE(log.find("left as it is"), std::string::npos) << log;
        }
        {
          const StoreRun run = store.run(profiles);
          {
            const auto lasts = lasting();
            EXPECT_FALSE(run.start()) << "the run goes on without it";
            if (store.save_reads_first) run.save();
          }
          if (!store.save_reads_first) run.save();
        }
        struct stat after {};
        if (c.kind != Row::kPassing) {
          ASSERT_EQ(lstat((file + ".damaged").c_str(), &after), 0) << "kept aside";
          EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
          return;
        }
        kite_test::ExpectLeftInPlace(file, before);
        if (!kite_test::EndPassingError(c.error, file)) return;  // its error never passes
        EXPECT_EQ(kite_test::ReadFileBytes(file), sound) << "untouched";
        EXPECT_TRUE(store.run(profiles).start()) << "read once the error has passed";
      }();
    }
  }
}

}  // namespace
