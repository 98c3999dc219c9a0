// Frames of the user selection and new user screens over the game's own data, against goldens:
// the game's application beside the test program with its pack, a context whose profiles lie
// in a folder of the test's own. Skipped without a pack.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/frontend/NewUserScreen.h"
#include "game/frontend/SelectUserScreen.h"
#include "tests/game/frontend/GameScreensFixture.h"

namespace frontend_test {
namespace {

using namespace dravo::vindels;
using dravo::kite::BasicScreen;

class UserScreenGoldensTest : public PackGameScreensFixture {
 protected:
  void SetUp() override {
    PackGameScreensFixture::SetUp();
    if (IsSkipped()) return;
    make_context();
    menu.reset(new BasicScreen(screens(), "root/main_menu"));
    screens().request_push_screen(*menu);
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) frame();
  }

  std::unique_ptr<BasicScreen> menu;
};

TEST_F(UserScreenGoldensTest, TheUserListAndANewNameBeingTyped) {
  for (const char* name : {"Dora", "Ann", "Cid", "Bob"}) context->user_list().create_user(name);
  context->user_list().set_last_user("Bob");
  SelectUserScreen select(*context, false);
  screens().request_push_modal_screen(select);
  frames(3);
  draw();
  EXPECT_TRUE(matches("select_user"));

  select.open_new_user_screen(false);
  frames(8);
  auto* made = dynamic_cast<NewUserScreen*>(screens().top_screen());
  ASSERT_NE(made, nullptr);
  for (char c : std::string("Eve")) made->edit().KeyChar(c);
  frames(1);
  draw();
  EXPECT_TRUE(matches("new_user_typing"));
  screens().request_pop_all_screens();
  frames(1);
}

}  // namespace
}  // namespace frontend_test
