// contactsheet STAGE OUT: one PNG for reviewing the data at a glance. From the top: the eight
// kinds as drawn, in grey (for telling them apart without colour) and at 16 px; a sample line
// of every baked font, read through the game's font reader; each board of levels.xml as a
// map of its cell flags; then every image of the staged tree, scaled to fit a 96 x 96 tile.
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/FontData.h"
#include "framework/graphics/ImageLib.h"
#include "framework/graphics/XMLParser.h"

namespace {

constexpr int kWidth = 1600;
constexpr int kTile = 96;
constexpr int kGap = 8;
using Picture = ImageLib::Image;

// Walks the tree depth first. `dir` is the path that gets opened, while `rel` grows along with it
// and is what goes into `out`, so results are relative to the first directory. One that cannot be
// opened adds nothing.
void ListFiles(const std::string& dir, const std::string& rel, const std::string& ext, std::vector<std::string>& out) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(d);
  // Directory entries come in no fixed order, so sorting keeps the tiles and font lines in the
  // same places from one run to the next.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string path = dir + "/" + name;
    // Opening succeeds only for a directory, which serves as the test for one. A directory named
    // "x.png" is therefore walked, not listed as an image.
    if (DIR* sub = opendir(path.c_str())) {
      closedir(sub);
      ListFiles(path, rel + name + "/", ext, out);
    } else if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0) {
      out.push_back(rel + name);
    }
  }
}

// Source-over of one ARGB pixel onto the opaque sheet.
void Put(Picture& sheet, int x, int y, uint32_t argb) {
  // Pixels off the sheet are dropped, so callers may draw past an edge, and a height estimated too
  // small in main cuts the picture instead of writing outside `bits`.
  if (x < 0 || y < 0 || x >= sheet.width || y >= sheet.height) return;
  uint32_t& d = sheet.bits[static_cast<size_t>(y) * sheet.width + x];
  const uint32_t a = argb >> 24;
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    uint32_t s = (argb >> shift) & 0xFF, t = (d >> shift) & 0xFF;
    // Adding 127 before dividing by 255 rounds to the nearest value: white at alpha 128 over black
    // gives (32640 + 127) / 255 = 128. The result's own alpha stays 255, which this formula relies
    // on for the next pixel drawn here.
    out |= ((s * a + t * (255 - a) + 127) / 255) << shift;
  }
  d = out;
}

uint32_t Grey(uint32_t argb) {
  // The weights add up to 1000, so white stays 255 and nothing overflows a byte; pure red becomes
  // 255 * 299 / 1000 = 76.
  uint32_t l = (((argb >> 16) & 0xFF) * 299 + ((argb >> 8) & 0xFF) * 587 + (argb & 0xFF) * 114) / 1000;
  return (argb & 0xFF000000u) | l << 16 | l << 8 | l;
}

// Draws the image scaled by box averaging into a box of at most max x max at (x, y).
void Draw(Picture& sheet, const Picture& image, int x, int y, int max, bool grey = false) {
  // The scale stops at 1, so small images keep their size. A 192 x 96 image with max 96 becomes 96
  // x 48, and a 960 x 4 one is held at one row where 0.4 would round down to none.
  const double scale = std::min(1.0, double(max) / std::max(image.width, image.height));
  const int w = std::max(1, int(image.width * scale)), h = std::max(1, int(image.height * scale));
  for (int ty = 0; ty < h; ++ty)
    for (int tx = 0; tx < w; ++tx) {
      // The source columns behind one target column. Neighbouring boxes meet without gaps or
      // overlap: 10 columns shrunk to 4 give 0-2, 2-5, 5-7 and 7-10, each end excluded. The max
      // keeps at least one source pixel in a box, so `n` below is never 0.
      int x0 = tx * image.width / w, x1 = std::max(x0 + 1, (tx + 1) * image.width / w);
      int y0 = ty * image.height / h, y1 = std::max(y0 + 1, (ty + 1) * image.height / h);
      uint64_t sum[4] = {};
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx) {
          uint32_t p = image.bits[static_cast<size_t>(sy) * image.width + sx], a = p >> 24;
          sum[3] += a;
          // Colours are weighted by alpha, so the hidden colour of transparent pixels does not
          // tint the edges.
          for (int c = 0; c < 3; ++c) sum[c] += ((p >> (16 - 8 * c)) & 0xFF) * a;
        }
      const uint64_t n = uint64_t(x1 - x0) * (y1 - y0);
      uint32_t p = uint32_t(sum[3] / n) << 24;
      // Dividing by the alpha sum undoes the weighting: one opaque white and one clear pixel give
      // white at alpha 127. A fully clear box has no sum to divide by and becomes 0.
      for (int c = 0; c < 3; ++c) p |= uint32_t(sum[3] ? sum[c] / sum[3] : 0) << (16 - 8 * c);
      Put(sheet, x + tx, y + ty, grey ? Grey(p) : p);
    }
}

// A line of text in a baked font, through the game's descriptor reader.
int DrawText(Picture& sheet, const std::string& descriptor, const std::string& text, int x, int y) {
  // Returns the height the line took, or 0 when the font or its sheet does not load, so the next
  // font's line takes the same place. Only the first layer is drawn.
  Kite::FontData font;
  font.Load(nullptr, descriptor);
  if (!font.mInitialized || font.mFontLayerList.empty()) return 0;
  const Kite::FontLayer& layer = *font.mFontLayerList[0];
  const std::string sheetPath = descriptor.substr(0, descriptor.rfind('.')) + ".png";
  std::unique_ptr<Picture> glyphs = ImageLib::LoadImageFile(sheetPath, false);
  if (!glyphs) return 0;
  int pen = x;
  // The unsigned type matters: a byte above 0x7F would index mCharMap with a negative number if
  // char were signed.
  for (unsigned char c : text) {
    const Kite::CharData& data = layer.mCharData[font.mCharMap[c]];
    for (int gy = 0; gy < data.mImageRect.mHeight; ++gy)
      for (int gx = 0; gx < data.mImageRect.mWidth; ++gx)
        Put(sheet, pen + data.mOffset.mX + gx, y + data.mOffset.mY + gy,
            glyphs->bits[static_cast<size_t>(data.mImageRect.mY + gy) * glyphs->width + data.mImageRect.mX + gx]);
    // The pen moves by the character's width and not by its rectangle's, which holds padding too.
    // Neighbouring rectangles can overlap, and Put's blending keeps both visible.
    pen += data.mWidth;
  }
  return layer.mHeight + 2 * kGap;
}

struct BoardText {
  int width = 0, height = 0;
  std::string cells;
};

// Takes each start tag directly inside root/boards, whatever its name. A file that does not open
// gives an empty list, and the boards read before the reader stops are kept.
std::vector<BoardText> ReadBoards(const std::string& levels) {
  std::vector<BoardText> boards;
  Kite::XMLParser parser;
  if (!parser.OpenFile(levels)) return boards;
  Kite::XMLElementRecord e;
  while (parser.ReadElement(&e)) {
    if (e.kind != Kite::XMLElementRecord::kStart || e.section != "root/boards") continue;
    BoardText b;
    b.width = std::atoi(e.attributes["width"].c_str());
    b.height = std::atoi(e.attributes["height"].c_str());
    b.cells = e.attributes["cells"];
    boards.push_back(b);
  }
  return boards;
}

// Flags as colours: hole dark, present meadow, arrival gold, fairy rose, ice blue.
int DrawBoard(Picture& sheet, const BoardText& b, int x, int y) {
  size_t at = 0;
  for (int r = 0; r < b.height; ++r)
    for (int c = 0; c < b.width; ++c) {
      size_t end = b.cells.find(';', at);
      std::string token = b.cells.substr(at, end == std::string::npos ? std::string::npos : end - at);
      // Past the last token `at` rests at the string's end, where substr still gives an empty
      // string. A list too short for the board thus shows its remaining cells as holes.
      at = end == std::string::npos ? b.cells.size() : end + 1;
      // atoi stops at the first letter, so "1b" gives 1 and "b" gives 0; the letter test below
      // still shows the latter as present.
      int flags = std::atoi(token.c_str());
      bool bonus = token.find_first_of("blsx") != std::string::npos;
      // The first match wins, so a cell with several flags shows one colour: 6 (2 + 4) is rose,
      // not gold.
      uint32_t colour = flags & 2            ? 0xFFE86F7E
                        : flags & 8          ? 0xFF9AD0F0
                        : flags & 4          ? 0xFFF5B83D
                        : flags & 1 || bonus ? 0xFF5DA35A
                                             : 0xFF2B2340;
      // Odd rows move right by half the 10 px column step, which staggers the cells like a
      // honeycomb.
      int cx = x + c * 10 + (r % 2) * 5, cy = y + r * 9;
      for (int dy = 0; dy < 8; ++dy)
        for (int dx = 0; dx < 8; ++dx) Put(sheet, cx + dx, cy + dy, colour);
    }
  return b.height * 9 + 10;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s STAGE OUT\n", argv[0]);
    return 2;
  }
  const std::string stage = argv[1];
  std::vector<std::string> images, fonts;
  ListFiles(stage, "", ".png", images);
  ListFiles(stage + "/fonts", "", ".txt", fonts);
  const std::vector<BoardText> boards = ReadBoards(stage + "/xml/levels.xml");

  const int perRow = kWidth / (kTile + kGap);
  // Rounds up to whole rows. With 1600 / 104 = 15 tiles in a row, 31 images need (31 + 14) / 15 =
  // 3 rows, or 312 px.
  const int tilesHeight = int((images.size() + perRow - 1) / perRow) * (kTile + kGap);
  // The height is an estimate made before anything is drawn: 60 px for a font and 130 px for every
  // ten boards. The real end is known only after drawing, and the sheet is cut to it below.
  Picture sheet(kWidth,
                3 * (kTile + kGap) + int(fonts.size()) * 60 + 130 * (int(boards.size()) / 10 + 1) + tilesHeight);
  std::fill(sheet.bits.begin(), sheet.bits.end(), 0xFFE6E1D6u);

  int y = kGap;
  for (int k = 1; k <= 8; ++k) {
    auto kind = ImageLib::LoadImageFile(stage + "/images/cells/classic/k" + std::to_string(k) + "_normal.png", false);
    if (!kind) continue;
    // The column follows from `k`, so a kind without a picture leaves its own gap and the others
    // stay in place.
    int x = kGap + (k - 1) * 150;
    Draw(sheet, *kind, x, y, 64);
    Draw(sheet, *kind, x + 70, y, 64, true);
    Draw(sheet, *kind, x + 70, y + 70, 16);
  }
  y += 2 * (kTile + kGap);
  // Fonts are white: their samples stand on an ink band.
  for (int by = y - kGap; by < y + int(fonts.size()) * 60 && by < sheet.height; ++by)
    for (int bx = 0; bx < kWidth; ++bx) Put(sheet, bx, by, 0xFF2B2340u);
  for (const std::string& font : fonts)
    y += DrawText(sheet, stage + "/fonts/" + font, font + ": The quick vindel jumps; \"#\\(42)'!", kGap, y);
  int x = kGap, rowHeight = 0;
  for (const BoardText& b : boards) {
    // Starts a new row when the board would cross the right edge, moving down by the tallest board
    // of the row just ended.
    if (x + b.width * 10 + 20 > kWidth) {
      x = kGap;
      y += rowHeight;
      rowHeight = 0;
    }
    rowHeight = std::max(rowHeight, DrawBoard(sheet, b, x, y));
    x += b.width * 10 + 20;
  }
  // The last row of boards never reached the wrap above, so its height is added here.
  y += rowHeight + kGap;
  for (size_t i = 0; i < images.size(); ++i) {
    auto image = ImageLib::LoadImageFile(stage + "/" + images[i], false);
    if (!image) continue;
    Draw(sheet, *image, kGap + int(i % perRow) * (kTile + kGap), y + int(i / perRow) * (kTile + kGap), kTile);
  }
  // Pixels are stored row by row and the width does not change, so shortening `bits` removes just
  // the rows at the bottom. The min keeps the sheet from growing.
  sheet.height = std::min(sheet.height, y + tilesHeight + kGap);
  sheet.bits.resize(static_cast<size_t>(sheet.width) * sheet.height);
  if (!ImageLib::SavePng(argv[2], sheet)) {
    std::fprintf(stderr, "contactsheet: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
