// The skin and the resource manifest as the game reads them: the manifest's two groups load
// through the program's resource manager over a headless application ("Loading" alone first,
// holding only its own resources), every resource a screen fetches with a throwing lookup is in
// a loaded group, animations have frames and timing, and every skin key a screen places
// itself by is there, screen by screen.
#include "dravo/kite/gui/Skin.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DataFiles.h"
#include "framework/app/KiteAppBase.h"
#include "framework/app/ResourceManager.h"
#include "framework/graphics/Image.h"
#include "game/rules/LevelsDescription.h"
#include "platform/sdl/FakeVideo.h"
#include "platform/sdl/Sdl.h"

namespace data_test {
namespace {

using dravo::kite::Skin;

// "root/explosion/t" 0 3 -> "root/explosion/t0" .. "root/explosion/t3".
std::vector<std::string> Numbered(const std::string& stem, int first, int last, const std::string& tail = "") {
  // Both ends are included, so 0 to 3 gives four ids, and a last below first gives none. The tail
  // follows the number, for ids that continue after it.
  std::vector<std::string> out;
  for (int i = first; i <= last; ++i) out.push_back(stem + std::to_string(i) + tail);
  return out;
}

// The headless application, its resource manager and the skin over the built data; "Loading"
// is loaded first, then "Common" in a later step of the suite.
class SkinData : public ::testing::Test {
 protected:
  // Runs once, before the first test of this fixture. What it builds is shared by all the tests
  // here, so a resource group loaded by one test is still loaded in the next.
  static void SetUpTestSuite() {
    Pack();
    // Windows are turned off and the fake video is installed before the application is built, so
    // that it starts without a real display.
    plat::SetSdlWindowsEnabled(false);
    plat::InstallVideo(std::make_unique<plat::FakeVideo>());
    app_ = new Kite::KiteAppBase();  // kept: images refer to it until the process ends
    // These fields have to be set ahead of Initialize(), which starts the application with the
    // values it finds in them.
    app_->mCommandLineRead = true;
    app_->mProductName = "GameDataLint";
    app_->mSingleInstance = false;  // tests of this program run side by side in one home
    app_->Initialize();
    resources_ = new Kite::ResourceManager(app_);
    // The language and the three file paths are static settings of Skin. They come before
    // create(), which is handed only the resource manager and so has to find them already in
    // place.
    Skin::set_language("en");
    Skin::set_skin_file("xml/en/skin_en.xml");
    Skin::set_text_file("xml/en/en.xml");
    Skin::set_resources_file("xml/resource.xml");
    skin_ = Skin::create(resources_);
  }

  // Loads "Common" once, after "Loading".
  static void LoadAll() {
    // The initializer of a static local runs on the first call alone, so later tests that call
    // LoadAll() don't load the groups again. Should one of the loads throw, the static stays
    // uninitialized: the exception reaches the caller's ASSERT_NO_THROW, and the next test to call
    // this tries both loads anew.
    static const bool loaded = [] {
      skin_->load_resources("Loading");
      skin_->load_resources("Common");
      // The value has no meaning of its own; it only gives the static something to be initialized
      // with.
      return true;
    }();
    (void)loaded;
  }

  // Static because the test framework makes a new fixture object for each test, while these have
  // to last for the whole suite. Nothing here deletes them.
  static Kite::KiteAppBase* app_;
  static Kite::ResourceManager* resources_;
  static Skin* skin_;
};

// Null until SetUpTestSuite() fills them in, in this order: the manager is built on the
// application, and the skin on the manager.
Kite::KiteAppBase* SkinData::app_ = nullptr;
Kite::ResourceManager* SkinData::resources_ = nullptr;
Skin* SkinData::skin_ = nullptr;

// Images only. The group's third resource, its font, goes through find_font() and is checked
// separately.
const char* const kLoadingImages[] = {"root/loading/background", "root/loading/progress"};

// The manifest's own structure: two groups, ids once each, "Loading" holding just what the
// loading screen shows.
TEST(Manifest, TwoGroupsWithEveryIdOnce) {
  // "ids" gathers across both groups, so an id found once in each of them counts as a duplicate
  // too; "loading" keeps the ids of the one group.
  std::set<std::string> ids, loading;
  std::string group;
  // The elements come as a flat sequence, so the group an element belongs to is remembered from
  // the last "Resources" element met. This relies on a group's element coming ahead of its
  // contents.
  for (const Element& e : ReadXml("xml/resource.xml")) {
    if (e.name == "Resources") {
      // at() throws on a missing key, hence the count() first. A group without an id becomes ""
      // and fails the expectation below rather than ending the test with an exception.
      group = e.attributes.count("id") ? e.attributes.at("id") : "";
      EXPECT_TRUE(group == "Loading" || group == "Common") << "group \"" << group << "\" is never loaded";
      // Leaves the group's own id out of the set of resource ids.
      continue;
    }
    // Elements without an id can't be fetched by one, so they are passed over and not reported.
    if (!e.attributes.count("id")) continue;
    const std::string& id = e.attributes.at("id");
    // insert() returns false in its second member when the id is already in the set.
    EXPECT_TRUE(ids.insert(id).second) << id << " is defined twice";
    if (group == "Loading") loading.insert(id);
  }
  // Sets compare exactly: a resource added to "Loading" fails here just as a removed one does, so
  // this list changes together with the manifest.
  EXPECT_EQ(loading, (std::set<std::string>{"root/loading/background", "root/loading/progress", "root/loading/font"}));
}

// Calls load_resources() itself and not LoadAll(), which would bring in "Common" as well and leave
// nothing to tell the two groups apart by.
TEST_F(SkinData, TheLoadingGroupLoadsAloneAndHoldsTheLoadingScreen) {
  ASSERT_NO_THROW(skin_->load_resources("Loading")) << resources_->GetErrorText();
  for (const char* id : kLoadingImages) EXPECT_NE(skin_->find_image(id), nullptr) << id;
  EXPECT_NE(skin_->find_font("root/loading/font"), nullptr);
  // In another test order, or on a repeated run in one process, "Common" may be loaded already.
  // The lookup would then rightly succeed, so the check is made only while that group is still
  // out.
  if (!resources_->IsGroupLoaded("Common")) {
    EXPECT_EQ(skin_->find_image("root/game/decor"), nullptr) << "a Common image loaded with Loading";
  }
  const Kite::Image* progress = skin_->find_image("root/loading/progress");
  // A fatal check, because the next line dereferences the pointer.
  ASSERT_NE(progress, nullptr);
  // Frames lie in a grid, so their number is rows times columns: one row of eight gives 8 and
  // passes, a plain picture of one by one gives 1 and fails.
  EXPECT_GT(progress->mNumRows * progress->mNumCols, 1) << "the progress bar needs frames";
}

// Every resource fetched with a throwing lookup, expanded for the sets, fairies, locations and
// backgrounds the levels name.
TEST_F(SkinData, EveryResourceAScreenRequiresIsLoaded) {
  // Fatal: without the groups, each lookup below would fail and bury the real cause, which the
  // manager's error text tells.
  ASSERT_NO_THROW(LoadAll()) << resources_->GetErrorText();
  // Ids known by name come first; the numbered ones and those that depend on the levels are
  // appended further down, and a single loop at the end looks them all up. An id that gets in
  // twice is merely looked up twice.
  std::vector<std::string> images = {"root/main_menu/title",
                                     "root/game/decor",
                                     "root/game/menu_button/menu_back",
                                     "root/global_map/bkg",
                                     "root/global_map/menu_button/menu_back",
                                     "root/global_map/map_navigator/bar",
                                     "root/global_map/locations/fairy_wood",
                                     "root/talk_icon",
                                     "root/level_icon",
                                     "root/cell_skin/cell_type_grass",
                                     "root/board_back_0",
                                     "root/board_back_1",
                                     "root/dead_limit_control/spider",
                                     "root/gathered_vindels_control/back",
                                     "root/gathered_vindels_control/fill",
                                     "root/gathered_vindels_control/gag",
                                     "root/select_bonus_control/back",
                                     "root/bonuses/select/cut",
                                     "root/bonuses/select/cut/disabled",
                                     "root/bonuses/select/heal_all",
                                     "root/bonuses/select/heal_all/disabled",
                                     "root/bonuses/select/whirl",
                                     "root/bonuses/select/whirl/disabled",
                                     "root/find_pairs/pair_decor",
                                     "root/find_pairs_skin/simple/closed",
                                     "root/highscores/in_game",
                                     "root/tooltips/tooltip",
                                     "root/tooltips/baloon",
                                     "root/tooltips/buyer_baloon",
                                     "root/tooltips/warning_baloon",
                                     "root/tutorial/exclamation_mark",
                                     "root/tutorial/dead_ctrl_fader",
                                     "root/tutorial/remove_spec_cell_ctrl_fader",
                                     "root/tutorial/gather_ctrl_fader",
                                     "root/options/music_volume/thumb",
                                     "root/options/sound_volume/thumb",
                                     "root/buyers/buyer_0",
                                     "particles/bomb_bonus_explosion",
                                     "particles/gather_shooted_vindel_shlafe",
                                     "particles/gather_shooted_vindel_complete",
                                     "particles/level_complete_salute",
                                     "particles/level_complete_salute/shoot",
                                     "root/bonuses/whirl_path",
                                     "root/bonuses/whirl_walk_path",
                                     "root/buyers/comb_path",
                                     "root/gathered_vindels_control/star_path"};
  auto add = [&](const std::vector<std::string>& more) { images.insert(images.end(), more.begin(), more.end()); };
  // These four ranges add 4, 4, 6 and 8 ids. Mind the different starts: the bindings count from 1,
  // the others from 0.
  add(Numbered("root/border_and_shadow_", 0, 3));
  add(Numbered("root/center_", 0, 3));
  add(Numbered("root/fairy/bind_", 1, 6));
  add(Numbered("root/find_pairs_skin/simple/opened/n", 0, 7));
  // Three boxes with eight states each make 24 ids, such as
  // "root/options/fullscreen/checked-normal".
  for (const char* box : {"fullscreen", "acceleration", "custom_cursor"})
    for (const char* state : {"normal", "active", "selected", "disabled", "checked-normal", "checked-active",
                              "checked-selected", "checked-disabled"})
      images.push_back(std::string("root/options/") + box + "/" + state);

  // "sad" and "simple" are checked even when no level names them. Sets keep a name shared by many
  // levels from being expanded once per level.
  std::set<std::string> vindel_sets = {"sad"}, size_sets = {"simple"}, fairies, backgrounds;
  for (const char* game : {"root/adventure", "root/survival"}) {
    const auto levels = dravo::vindels::load_levels_description(game);
    for (const auto& location : levels.locations()) {
      // Only adventure locations have their map picture required; the map value of a survival
      // location is not looked at.
      if (std::string(game) == "root/adventure") images.push_back("root/global_map/locations/" + location.second.map);
      for (const auto& level : location.second.levels) {
        vindel_sets.insert(level.vindels_set);
        size_sets.insert(level.skin_size_set);
        // The fairy type is read only from levels in "fairy" mode; in other modes its value is
        // ignored, so it need not name a picture.
        if (level.mode == "fairy") fairies.insert(level.fairy_type);
        // A level may leave its background empty. Adding that would ask for the id
        // "root/game/background/", which names no picture.
        if (!level.background.empty()) backgrounds.insert(level.background);
      }
    }
  }
  // Eight kinds in three states give 24 images per set, from
  // "root/cell_skin/sad/cell_type_1/normal" to "root/cell_skin/sad/cell_type_8/dead". Kinds are
  // numbered from 1 in these ids, unlike the opened pair cards above, which run from 0 to 7.
  for (const std::string& v : vindel_sets)
    for (int kind = 1; kind <= 8; ++kind)
      for (const char* state : {"normal", "ill", "dead"})
        images.push_back("root/cell_skin/" + v + "/cell_type_" + std::to_string(kind) + "/" + state);
  // Fourteen parts per size set. The three selection frames occur three times: plain, under "cut"
  // and under "whirl".
  for (const std::string& s : size_sets)
    for (const char* part : {"selection_up", "selection_down", "selection_7", "weed", "web", "ice", "born_ice",
                             "butterfly", "cut/selection_up", "cut/selection_down", "cut/selection_7",
                             "whirl/selection_up", "whirl/selection_down", "whirl/selection_7"})
      images.push_back("root/cell_skin/" + s + "/" + part);
  // A fairy type named by a level needs both of its pictures, standing and flying.
  for (const std::string& f : fairies) {
    images.push_back("root/fairy/stand/" + f);
    images.push_back("root/fairy/fly/" + f);
  }
  for (const std::string& b : backgrounds) images.push_back("root/game/background/" + b);
  // A non-fatal check, so that one run names all the missing images and not just the first.
  for (const std::string& id : images) EXPECT_NE(skin_->find_image(id), nullptr) << "image " << id;

  // Fonts have a lookup of their own, so they are kept apart from the images. The list is fixed:
  // no level adds to it.
  const char* const fonts[] = {"root/tooltips/tooltip/font",
                               "root/lightning_bolt_float_string/font",
                               "root/bomb_float_string/font",
                               "root/sota_float_string/font",
                               "root/x2_float_string/font",
                               "root/float_points/font",
                               "root/for_submit_strings/font",
                               "root/buyers/font",
                               "root/level_complete_text/font",
                               "root/dead_limit_control/font",
                               "root/bonuses/select/font",
                               "root/fonts/headers",
                               "root/options/labels/font",
                               "root/message_screen/font",
                               "root/adventure_complete_screen/table/font",
                               "root/game_over/table/font",
                               "root/select_user/list_box/font",
                               "root/header/font",
                               "root/title/font",
                               "root/loading/font",
                               "root/butterfly/font",
                               "root/highscores/font",
                               "root/start_location/font",
                               "root/tooltips/baloon/font",
                               "root/new_user/edit/font",
                               "root/menu_exit/text/font",
                               "root/new_or_continue_game/text/font"};
  for (const char* id : fonts) EXPECT_NE(skin_->find_font(id), nullptr) << "font " << id;
}

// An animation is an image of several frames with a play time; one-shot effects must not loop
// (a looping one is never removed), the icons sitting on cells must.
TEST_F(SkinData, AnimationsHaveFramesAPlayTimeAndTheirLooping) {
  ASSERT_NO_THROW(LoadAll()) << resources_->GetErrorText();
  // "loops" is the value expected of the skin's "loop" attribute, not one read from it.
  struct Anim {
    std::string id;
    bool loops;
  };
  // The standing fairy repeats while the flying one plays once, so the two differ although they
  // belong to the same fairy.
  std::vector<Anim> anims = {{"root/bonuses/lightning_bolt_effect", false},
                             {"root/bonuses/whirl_star", false},
                             {"root/gathered_vindels_control/open_anim", false},
                             {"root/fairy/stand/red", true},
                             {"root/fairy/fly/red", false}};
  // Six stems with four variants each add 24 one-shot effects. With the five above, the eight card
  // turns and the four bonus icons below, 41 animations are checked.
  for (const char* stem : {"root/main_menu/cursor_menu_star/t", "root/explosion/t", "root/gather_effect/t",
                           "root/highlight_location/t", "root/web_highlight/t", "root/weed_highlight/t"})
    for (const std::string& id : Numbered(stem, 0, 3)) anims.push_back({id, false});
  for (const std::string& id : Numbered("root/find_pairs_skin/simple/rotate/n", 0, 7)) anims.push_back({id, false});
  // These are the icons that sit on cells, hence the looping.
  for (const char* bonus : {"bomb", "lightning_bolt", "sota", "x2"})
    anims.push_back({std::string("root/bonuses/") + bonus, true});
  for (const Anim& a : anims) {
    const Kite::Image* image = skin_->find_image(a.id);
    // Not fatal, so a missing image doesn't hide the state of the animations after it. The frame
    // count is guarded by the "if" instead, and the attributes can still be checked since they are
    // read by id, not through the image.
    EXPECT_NE(image, nullptr) << a.id;
    if (image) {
      EXPECT_GT(image->mNumRows * image->mNumCols, 1) << a.id << " has a single frame";
    }
    EXPECT_GT(skin_->attribute_float(a.id, "play_time"), 0.0f) << a.id;
    // Compared for equality, so a one-shot effect that loops fails, and so does an icon that
    // doesn't.
    EXPECT_EQ(skin_->attribute_bool(a.id, "loop"), a.loops) << a.id;
  }
}

// Skin keys each screen places itself by (a missing one puts a control at (0, 0) with no size),
// screen by screen.
TEST_F(SkinData, EveryScreenFindsItsPlaces) {
  // This test loads no resource group: it reads only attributes and texts of the skin. The name of
  // a screen serves the failure messages alone.
  struct Screen {
    const char* name;
    std::vector<std::string> positioned;  // "@position" and "@dimensions"
    std::vector<std::string> placed;      // "@position" only
  };
  // An empty list means there is nothing of that sort to check. A key belongs in the first list
  // when the skin must give it a size as well as a place, and in the second when a place is
  // enough.
  const std::vector<Screen> screens = {
      {"main menu",
       {"root/main_menu", "root/main_menu/play", "root/main_menu/survival", "root/main_menu/highscores",
        "root/main_menu/options", "root/main_menu/exit"},
       {"root/main_menu/title"}},
      {"loading", {}, {"root/loading/progress", "root/loading/text"}},
      {"options",
       {"root/options/music_volume", "root/options/sound_volume", "root/options/fullscreen",
        "root/options/acceleration", "root/options/custom_cursor", "root/options/ok", "root/options/cancel"},
       {}},
      {"message box",
       {"root/message_screen", "root/message_screen/text", "root/message_screen/ok", "root/message_screen/yes",
        "root/message_screen/no"},
       {}},
      {"exit menu",
       {"root/menu_exit", "root/menu_exit/text", "root/menu_exit/exit", "root/menu_exit/logoff",
        "root/menu_exit/cancel"},
       {}},
      {"new or continue",
       {"root/new_or_continue_game", "root/new_or_continue_game/text", "root/new_or_continue_game/new_game",
        "root/new_or_continue_game/continue_game", "root/new_or_continue_game/return"},
       {}},
      {"user screens",
       {"root/select_user/ok", "root/select_user/new", "root/select_user/delete", "root/select_user/list_box",
        "root/new_user/edit", "root/new_user/ok", "root/new_user/cancel"},
       {"root/select_user/header", "root/new_user/header"}},
      {"high scores",
       {"root/highscores/ok"},
       {"root/highscores/first_line", "root/highscores/out_line", "root/highscores/adventure_header",
        "root/highscores/survival_header"}},
      {"adventure complete",
       {"root/adventure_complete_screen/ok"},
       {"root/adventure_complete_screen/header_1", "root/adventure_complete_screen/header_2",
        "root/adventure_complete_screen/table"}},
      {"game over", {"root/game_over/ok"}, {"root/game_over/header", "root/game_over/table"}},
      {"play screen",
       {"root/game", "root/back_board", "root/game/menu_button/menu", "root/dead_limit_control",
        "root/gathered_vindels_control", "root/remove_spec_cell_progress", "root/puzzle_sample_control",
        "root/levels/fairy/time", "root/levels/shoot_vindels/time", "root/levels/survival/time", "root/bouquets",
        "root/bouquets/buyer_1", "root/bouquets/buyer_2", "root/bouquets/buyer_3", "root/game_stat",
        "root/dead_limit_control/tooltip_area", "root/game_stat/points_tooltip_area"},
       {"root/fairy", "root/fairy/stand", "root/fairy/fly", "root/level_complete_text", "root/game_stat/points_text"}},
      {"map",
       {"root/global_map", "root/global_map/menu_button/menu", "root/global_map/map_navigator/locations"},
       {"root/global_map/map_navigator/points", "root/global_map/locations_hint_baloon"}},
  };
  for (const Screen& screen : screens) {
    for (const std::string& key : screen.positioned) {
      // Two separate checks, so that the message tells which of the two attributes is lacking.
      EXPECT_TRUE(skin_->has_attribute(key, "position")) << screen.name << ": " << key << "/@position";
      EXPECT_TRUE(skin_->has_attribute(key, "dimensions")) << screen.name << ": " << key << "/@dimensions";
      // An attribute can be there and still hold a useless size. Both sides must be above zero:
      // 120 by 0 fails.
      const auto size = skin_->dimensions(key);
      EXPECT_TRUE(size.width > 0 && size.height > 0) << screen.name << ": " << key << " has no size";
    }
    for (const std::string& key : screen.placed)
      EXPECT_TRUE(skin_->has_attribute(key, "position")) << screen.name << ": " << key << "/@position";
  }
  // Full-screen screens take their size from the skin alone.
  for (const char* key : {"root/main_menu", "root/game", "root/global_map"}) {
    // Exact values, not just present ones: each of these screens has to cover 800 by 600 from the
    // top left corner.
    EXPECT_EQ(skin_->dimensions(key), dravo::math::Dimensions2<int>(800, 600)) << key;
    EXPECT_EQ(skin_->position(key), dravo::math::Point2<int>(0, 0)) << key;
  }
  // Only the places are checked here; that the six pictures exist is checked with the other
  // images.
  for (const std::string& key : Numbered("root/fairy/bind_", 1, 6))
    EXPECT_TRUE(skin_->has_attribute(key, "position")) << key;
  const auto adventure = dravo::vindels::load_levels_description("root/adventure");
  for (const auto& location : adventure.locations()) {
    // A location's map value serves twice: it ends the id of its picture and, here, the key of its
    // place. A new adventure location therefore needs both.
    const std::string key = "root/global_map/locations/" + location.second.map;
    EXPECT_TRUE(skin_->has_attribute(key, "position")) << key << " has no place on the map";
  }
  // Cells, frames and the comb pictures' scale.
  for (const char* key : {"root/cell_skin/simple/cell"}) {
    // The cell needs a size and an offset, while the selection frames below need only an offset.
    // All are looked up in the "simple" size set alone.
    EXPECT_TRUE(skin_->has_attribute(key, "dimensions")) << key;
    EXPECT_TRUE(skin_->has_attribute(key, "offset")) << key;
  }
  for (const char* frame : {"selection_up", "selection_down", "selection_7"})
    EXPECT_TRUE(skin_->has_attribute(std::string("root/cell_skin/simple/") + frame, "offset")) << frame;
  EXPECT_GT(skin_->attribute_float("root/combs", "scale"), 0.0f) << "comb pictures would be empty";
  // Grade words are coloured; a word without a colour shows black.
  for (int n = 3; n <= 10; ++n) {
    // The word and its colour are addressed differently. For n = 3 the text is
    // "root/submit_string/@l3", an attribute of "submit_string", while the colour is the "color"
    // attribute of the element "root/submit_string/l3". Lengths without a word are skipped, so a
    // gap between 3 and 10 is no failure.
    const std::string id = "root/submit_string/@l" + std::to_string(n);
    if (skin_->has_text(id)) {
      EXPECT_TRUE(skin_->has_attribute("root/submit_string/l" + std::to_string(n), "color")) << id;
    }
  }
  // Keeps the words within the range the loop covers: a word for 11 fails here and can't slip in
  // with its colour unchecked.
  EXPECT_FALSE(skin_->has_text("root/submit_string/@l11")) << "eleven cells and more play a nameless sound";
}

}  // namespace
}  // namespace data_test
