// fontbake FACE SIZE OUTLINE DESCRIPTOR: bakes the windows-1251 characters of a TrueType face
// at SIZE pixels into a glyph sheet (DESCRIPTOR with ".png" for its extension) and writes the
// image-font descriptor the game's font reader loads. Glyphs are white, for the game tints
// them; OUTLINE > 0 puts a dark ink outline of that many pixels under the fill.
//
// Every glyph sits in a cell of the full line height, so all vertical offsets are 0 and the
// layer's ascent places the baseline; a cell's horizontal offset is the glyph's left bearing.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "framework/graphics/ImageLib.h"
#include "platform/base/CodePage.h"

namespace {

constexpr int kSheetWidth = 512;
constexpr uint32_t kInk = 0x2B2340;  // the palette's outline colour

// One character on its way from the face to the sheet. LoadGlyph fills the fields down to
// `coverage`, a tight bitmap stored row by row; main's packing loop then sets the cell fields.
struct Glyph {
  unsigned char byte;
  int advance = 0;
  int left = 0;  // bearing of the bitmap, in pixels
  int top = 0;
  int width = 0;
  int rows = 0;
  std::vector<uint8_t> coverage;
  int cellX = 0, cellY = 0, cellWidth = 0;
};

// A character of the descriptor: quoted, with the reader's escape for the quote and backslash.
std::string Quoted(unsigned char c) {
  // The letter A becomes 'A' and a quote becomes '\''. The byte goes out as it is, which makes the
  // descriptor itself windows-1251 text.
  std::string out = "'";
  if (c == '\'' || c == '\\') out += '\\';
  out += static_cast<char>(c);
  return out + "'";
}

// False means the character is left out of both the sheet and the descriptor: the byte has no code
// point, the face has no glyph for it, or rendering failed.
bool LoadGlyph(FT_Face face, unsigned char byte, Glyph& glyph) {
  const uint32_t cp = plat::Cp1251ToCodePoint(byte);
  if (cp == 0xFFFD) return false;
  const FT_UInt index = FT_Get_Char_Index(face, cp);
  // Index 0 is the face's "missing glyph" picture, which would otherwise be baked as if it were
  // the letter. The space is let through, as text needs its advance.
  if (index == 0 && byte != ' ') return false;
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) return false;
  const FT_GlyphSlot slot = face->glyph;
  glyph.byte = byte;
  // FreeType gives the advance in 64ths of a pixel, and adding 32 rounds it to the nearest pixel:
  // 672 (10.5 px) becomes 704 >> 6 = 11.
  glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  glyph.left = slot->bitmap_left;
  // Counted upwards from the baseline to the bitmap's first row.
  glyph.top = slot->bitmap_top;
  glyph.width = static_cast<int>(slot->bitmap.width);
  glyph.rows = static_cast<int>(slot->bitmap.rows);
  glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.rows);
  // The slot's bitmap is replaced by the next FT_Load_Glyph, so the pixels are copied out. Source
  // rows are `pitch` bytes apart, which may be more than the width.
  for (int y = 0; y < glyph.rows; ++y)
    for (int x = 0; x < glyph.width; ++x)
      glyph.coverage[static_cast<size_t>(y) * glyph.width + x] = slot->bitmap.buffer[y * slot->bitmap.pitch + x];
  return true;
}

// The outline's coverage: the glyph's coverage spread over a disc of the outline's radius.
std::vector<float> Spread(const std::vector<float>& fill, int width, int height, int radius) {
  std::vector<float> out(fill.size(), 0.0f);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      float best = 0;
      for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
          int sx = x + dx, sy = y + dy;
          if (sx < 0 || sy < 0 || sx >= width || sy >= height) continue;
          // Full strength up to half a pixel inside the radius, then fading over one pixel. For
          // radius 2, a neighbour 1 px away counts fully, one at 2 px counts 0.5 and a corner at
          // 2.83 px counts 0.
          float edge = std::min(1.0f, std::max(0.0f, radius + 0.5f - std::sqrt(float(dx * dx + dy * dy))));
          best = std::max(best, fill[static_cast<size_t>(sy) * width + sx] * edge);
        }
      out[static_cast<size_t>(y) * width + x] = best;
    }
  return out;
}

uint32_t Compose(float fill, float outline) {
  // White fill over ink. Fill 0.5 over outline 1 gives alpha 1 and, for the ink's red of 43,
  // (127.5 + 21.5) / 1 = 149. Dividing by alpha stores colours that are not premultiplied, the
  // form ContactSheet's Put blends.
  const float alpha = fill + outline * (1 - fill);
  if (alpha <= 0) return 0;
  auto channel = [&](int shift) {
    float ink = float((kInk >> shift) & 0xFF);
    return uint32_t(std::lround((255 * fill + ink * outline * (1 - fill)) / alpha)) << shift;
  };
  return uint32_t(std::lround(alpha * 255)) << 24 | channel(16) | channel(8) | channel(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s FACE SIZE OUTLINE DESCRIPTOR\n", argv[0]);
    return 2;
  }
  const int size = std::atoi(argv[2]), outline = std::atoi(argv[3]);
  const std::string descriptor = argv[4];
  const std::string sheet = descriptor.substr(0, descriptor.rfind('.')) + ".png";
  // The descriptor names the sheet without its directory, as the two lie side by side. With no "/"
  // in the path, npos + 1 wraps to 0 and the whole name is used.
  const std::string sheetName = sheet.substr(sheet.rfind('/') + 1);

  FT_Library library;
  FT_Face face;
  // The order matters: each call needs what the one before it set up, and || stops at the first
  // failure.
  if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &face) != 0 ||
      FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) {
    std::fprintf(stderr, "fontbake: cannot open %s at %d px\n", argv[1], size);
    return 1;
  }
  // Rounded up from 64ths, so the line is never too short: 1165 (18.2 px) becomes 19. The
  // descender is negative below the baseline, hence the minus sign in the next line.
  const int ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
  const int descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
  // Room for the outline plus one pixel. The disc's strength reaches 0 at outline + 1 px, so
  // neighbouring cells in the sheet do not bleed into each other.
  const int pad = outline + 1;
  const int cellHeight = ascent + descent + 2 * pad;

  std::vector<Glyph> glyphs;
  for (int b = 0x20; b <= 0xFF; ++b) {
    Glyph glyph;
    if (b != 0x7F && LoadGlyph(face, static_cast<unsigned char>(b), glyph)) glyphs.push_back(glyph);
  }
  int x = 0, y = 0;
  for (Glyph& g : glyphs) {
    // A character without pixels, such as the space, takes no room in the sheet but stays in the
    // list for its advance.
    g.cellWidth = g.width > 0 ? g.width + 2 * pad : 0;
    // All cells are equally high, so simple rows pack them: at x = 500 a 20 px cell would end at
    // 520, beyond 512, and opens a new row.
    if (x + g.cellWidth > kSheetWidth) {
      x = 0;
      y += cellHeight;
    }
    g.cellX = x;
    g.cellY = y;
    x += g.cellWidth;
  }
  ImageLib::Image image(kSheetWidth, y + cellHeight);
  for (const Glyph& g : glyphs) {
    if (g.cellWidth == 0) continue;
    std::vector<float> fill(static_cast<size_t>(g.cellWidth) * cellHeight, 0.0f);
    for (int gy = 0; gy < g.rows; ++gy)
      for (int gx = 0; gx < g.width; ++gx) {
        // The baseline lies pad + ascent rows down the cell. With pad 2, ascent 19 and top 12 the
        // bitmap starts at row 9. Rows that reach outside the cell are cut by the check below.
        int cy = pad + ascent - g.top + gy;
        if (cy < 0 || cy >= cellHeight) continue;
        fill[static_cast<size_t>(cy) * g.cellWidth + pad + gx] =
            g.coverage[static_cast<size_t>(gy) * g.width + gx] / 255.0f;
      }
    // Spread runs on the padded cell and not on the tight bitmap, so the outline has somewhere to
    // grow. Without an outline the zeros leave Compose with plain white at the fill's alpha.
    std::vector<float> edge =
        outline > 0 ? Spread(fill, g.cellWidth, cellHeight, outline) : std::vector<float>(fill.size(), 0.0f);
    for (int cy = 0; cy < cellHeight; ++cy)
      for (int cx = 0; cx < g.cellWidth; ++cx) {
        size_t i = static_cast<size_t>(cy) * g.cellWidth + cx;
        image.bits[static_cast<size_t>(g.cellY + cy) * kSheetWidth + g.cellX + cx] = Compose(fill[i], edge[i]);
      }
  }
  if (!ImageLib::SavePng(sheet, image)) {
    std::fprintf(stderr, "fontbake: cannot write %s\n", sheet.c_str());
    return 1;
  }

  // Four lists in the same glyph order. The descriptor pairs them by position, so every glyph must
  // add exactly one entry to each.
  std::string chars, rects, offsets, widths;
  for (const Glyph& g : glyphs) {
    // Taken before `chars` grows, so it is empty for the first glyph in all four lists.
    const char* sep = chars.empty() ? "" : " ";
    chars += sep + Quoted(g.byte);
    rects += std::string(sep) + "(" + std::to_string(g.cellX) + " " + std::to_string(g.cellY) + " " +
             std::to_string(g.cellWidth) + " " + std::to_string(g.cellWidth ? cellHeight : 0) + ")";
    // The cell begins `pad` pixels left of the bitmap, so the bearing is moved back by as much:
    // left 1 with pad 2 gives -1.
    offsets += std::string(sep) + "(" + std::to_string(g.left - pad) + " 0)";
    // The advance grows by the outline once, not twice, so the facing outlines of two letters
    // share the added space.
    widths += sep + std::to_string(g.advance + outline);
  }
  // Binary mode keeps the line ends the same on every platform.
  std::ofstream out(descriptor, std::ios::binary);
  out << "# " << face->family_name << " " << face->style_name << ", " << size << " px, outline " << outline
      << "; windows-1251.\n"
      << "SetDefaultPointSize " << size << ";\n"
      << "Define Chars (" << chars << ");\n"
      << "Define Rects (" << rects << ");\n"
      << "Define Offsets (" << offsets << ");\n"
      << "CreateLayer Main;\n"
      << "LayerSetImage Main '" << sheetName << "';\n"
      << "LayerSetImageMap Main Chars Rects;\n"
      << "LayerSetCharWidths Main Chars (" << widths << ");\n"
      << "LayerSetCharOffsets Main Chars Offsets;\n"
      << "LayerSetAscent Main " << ascent + pad << ";\n"
      << "LayerSetHeight Main " << ascent + descent + 2 * outline << ";\n";
  // The face goes only now, because the descriptor's first line reads its family and style names,
  // and it goes before the library that owns it.
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return out.good() ? 0 : 1;
}
