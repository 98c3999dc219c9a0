// Every image the manifest names loads from the pack at the size the game's layout expects;
// path images are exact trails; the eight kinds are told apart by their outlines alone; the
// play screen's decor is a frame and nothing more.
#include <algorithm>
#include <cstdlib>
#include <set>

#include "DataFiles.h"
#include "dravo/kite/PositionsPath.h"
#include "framework/graphics/MemoryImage.h"

namespace data_test {
namespace {

struct ImageEntry {
  std::string id, path;
  int cols = 1, rows = 1;
  bool nopal = false;
};

std::vector<ImageEntry> ManifestImages() {
  std::vector<ImageEntry> images;
  for (const Element& e : ReadXml("xml/resource.xml")) {
    if (e.name != "Image") continue;
    ImageEntry entry{e.attributes.at("id"), e.attributes.at("path")};
    if (e.attributes.count("cols")) entry.cols = std::atoi(e.attributes.at("cols").c_str());
    if (e.attributes.count("rows")) entry.rows = std::atoi(e.attributes.at("rows").c_str());
    entry.nopal = e.attributes.count("nopal") != 0;
    images.push_back(entry);
  }
  return images;
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }
bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The frame size each group of ids must have (first matching row wins); 0 x 0 = any.
struct SizeRule {
  const char* prefix;
  const char* suffix;
  int w, h;
};
const SizeRule kSizes[] = {
    {"root/cell_skin/simple/", "selection_7", 160, 150},
    {"root/cell_skin/simple/", "selection_up", 110, 105},
    {"root/cell_skin/simple/", "selection_down", 110, 105},
    {"root/cell_skin/", "", 50, 50},  // vindels, grass and covers: the cell size
    {"root/border_and_shadow_", "", 60, 60},
    {"root/center_", "", 60, 60},
    {"root/board_back_", "", 440, 512},
    {"root/bonuses/select/", "", 56, 56},
    {"root/bonuses/lightning_bolt_effect", "", 425, 60},
    {"root/bonuses/whirl", "_path", 0, 0},
    {"root/bonuses/whirl_star", "", 32, 32},
    {"root/bonuses/", "", 24, 24},
    {"root/find_pairs_skin/simple/", "", 90, 90},
    {"root/find_pairs/pair_decor", "", 100, 100},
    {"root/global_map/bkg", "", 1600, 1200},
    {"root/global_map/locations/", "", 80, 80},
    {"root/global_map/map_navigator/bar", "", 800, 60},
    {"root/talk_icon", "", 16, 16},
    {"root/level_icon", "", 16, 16},
    {"root/gathered_vindels_control/star_path", "", 0, 0},
    {"root/gathered_vindels_control/tray", "", 145, 365},
    {"root/gathered_vindels_control/", "", 60, 80},
    {"root/game_stat/back", "", 145, 40},
    {"root/dead_limit_control/spider", "", 90, 40},
    {"root/puzzle_sample_control/back", "", 145, 168},
    {"root/select_bonus_control/back", "", 76, 196},
    {"root/bouquets/roll", "", 189, 380},
    {"root/buyers/buyer_", "", 70, 100},
    {"root/tooltips/buyer_baloon", "", 48, 48},
    {"root/tooltips/", "", 32, 32},
    {"root/dagger/", "", 18, 18},
    {"root/loading/background", "", 800, 600},
    {"root/loading/progress", "", 300, 20},
    {"root/main_menu/background", "", 800, 600},
    {"root/game/", "menu_back", 130, 40},
    {"root/game/", "", 800, 600},
    {"root/message_screen/background", "", 420, 220},
    {"root/menu_exit/background", "", 420, 290},
    {"root/new_or_continue_game/background", "", 420, 290},
    {"root/button_plates/", "", 80, 44},
    {"root/options/background", "", 500, 420},
    {"root/game_menu/background", "", 360, 300},
    {"root/start_location/background", "", 600, 420},
    {"root/highscores/background", "", 700, 500},
    {"root/select_user/background", "", 480, 360},
    {"root/new_user/background", "", 420, 360},
    {"cursor/", "", 32, 32},
};

TEST(Images, EveryManifestImageLoadsWithWholeFramesOfItsExpectedSize) {
  const std::vector<ImageEntry> images = ManifestImages();
  ASSERT_GT(images.size(), 250u);
  for (const ImageEntry& entry : images) {
    auto image = LoadPicture(entry.path);
    ASSERT_TRUE(image) << entry.id << ": " << entry.path << " does not load";
    ASSERT_GT(entry.cols, 0) << entry.id;
    ASSERT_GT(entry.rows, 0) << entry.id;
    EXPECT_EQ(image->width % entry.cols, 0) << entry.id << " is not whole frames across";
    EXPECT_EQ(image->height % entry.rows, 0) << entry.id << " is not whole frames down";
    const int fw = image->width / entry.cols, fh = image->height / entry.rows;
    for (const SizeRule& rule : kSizes) {
      if (!StartsWith(entry.id, rule.prefix) || !EndsWith(entry.id, rule.suffix)) continue;
      if (rule.w != 0) {
        EXPECT_EQ(fw, rule.w) << entry.id;
        EXPECT_EQ(fh, rule.h) << entry.id;
      }
      break;
    }
    if (StartsWith(entry.id, "particles/")) {
      EXPECT_EQ(fw, fh) << entry.id << " is not square";
      EXPECT_LE(fw, 32) << entry.id;
    }
    if (EndsWith(entry.id, "/track")) {
      EXPECT_EQ(image->width % 3, 0) << entry.id << " is not three cells";
    }
  }
}

// Points are ordered by pixel value; a trail must be opaque, its values all different and each
// point next to the one before, or the game walks it in a scrambled order.
TEST(Images, PathImagesAreOpaqueTrailsInValueOrder) {
  int paths = 0;
  for (const ImageEntry& entry : ManifestImages()) {
    if (!EndsWith(entry.id, "_path")) continue;
    ++paths;
    EXPECT_TRUE(entry.nopal) << entry.id << " would be palettised";
    auto image = LoadPicture(entry.path);
    ASSERT_TRUE(image) << entry.id;
    std::vector<std::pair<uint32_t, int>> points;  // value, pixel index
    for (size_t i = 0; i < image->bits.size(); ++i) {
      const uint32_t p = image->bits[i];
      if (p == 0) continue;
      ASSERT_EQ(p >> 24, 0xFFu) << entry.id << " has a see-through point at " << i;
      points.emplace_back(p, static_cast<int>(i));
    }
    ASSERT_GT(points.size(), 20u) << entry.id;
    std::sort(points.begin(), points.end());
    for (size_t i = 1; i < points.size(); ++i) {
      ASSERT_NE(points[i].first, points[i - 1].first) << entry.id << " repeats a value";
      const int x0 = points[i - 1].second % image->width, y0 = points[i - 1].second / image->width;
      const int x1 = points[i].second % image->width, y1 = points[i].second / image->width;
      ASSERT_LE(std::max(std::abs(x1 - x0), std::abs(y1 - y0)), 1) << entry.id << " jumps at point " << i;
    }
  }
  EXPECT_EQ(paths, 4);
}

// The game reads a path by drawing its image over a clear canvas, which changes the colours a
// little: the trail it reads must still be every point, each next to the one before.
TEST(Images, PathsAsTheGameReadsThemAreUnbrokenTrails) {
  for (const ImageEntry& entry : ManifestImages()) {
    if (!EndsWith(entry.id, "_path")) continue;
    auto picture = LoadPicture(entry.path);
    ASSERT_TRUE(picture) << entry.id;
    Kite::MemoryImage image(nullptr);
    image.SetPixels(picture->bits.data(), picture->width, picture->height, true);
    const dravo::kite::PositionsPath path(&image);
    const auto opaque = std::count_if(picture->bits.begin(), picture->bits.end(), [](uint32_t p) { return p != 0; });
    EXPECT_EQ(path.size(), opaque) << entry.id;
    for (int32_t i = 1; i < path.size(); ++i) {
      const auto a = path.position(i - 1), b = path.position(i);
      if (std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)) <= 1) continue;
      ADD_FAILURE() << entry.id << " jumps from (" << a.x << ", " << a.y << ") to (" << b.x << ", " << b.y
                    << ") at point " << i;
      break;
    }
  }
}

// Colour-blind players tell kinds by shape: every two kinds' outlines (alpha > 127) differ in
// at least 15% of the pixels either covers, in both vindel sets.
TEST(Images, KindsDifferInShape) {
  for (const char* set : {"classic", "sad"}) {
    std::vector<std::vector<bool>> masks;
    for (int k = 1; k <= 8; ++k) {
      auto image = LoadPicture(std::string("images/cells/") + set + "/k" + std::to_string(k) + "_normal.png");
      ASSERT_TRUE(image) << set << " kind " << k;
      std::vector<bool> mask;
      for (uint32_t p : image->bits) mask.push_back((p >> 24) > 127);
      masks.push_back(mask);
    }
    for (size_t a = 0; a < masks.size(); ++a)
      for (size_t b = a + 1; b < masks.size(); ++b) {
        int differ = 0, either = 0;
        for (size_t i = 0; i < masks[a].size(); ++i) {
          differ += masks[a][i] != masks[b][i];
          either += masks[a][i] || masks[b][i];
        }
        EXPECT_GE(differ * 100, either * 15) << set << ": kinds " << a + 1 << " and " << b + 1 << " look alike";
      }
  }
}

// The play screen's decor is the window's wooden frame alone (12 pixels all round, its corner
// bosses reaching 9 more): clear inside, so a level without a panel leaves no empty plate or
// tray behind; the panels bring their own.
TEST(Images, ThePlayScreensDecorIsClearInsideItsFrame) {
  auto decor = LoadPicture("images/game/decor.png");
  ASSERT_TRUE(decor);
  ASSERT_EQ(decor->width, 800);
  ASSERT_EQ(decor->height, 600);
  int covered = 0;
  for (int y = 22; y < 578; ++y)
    for (int x = 22; x < 778; ++x) covered += (decor->bits[static_cast<size_t>(y) * 800 + x] >> 24) != 0;
  EXPECT_EQ(covered, 0) << "pixels of the decor inside its frame";
}

}  // namespace
}  // namespace data_test
