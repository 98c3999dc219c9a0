/*
 * Draws and measures text in the manner of GDI, with FreeType rendering into 32-bit bitmaps in
 * memory. A font is opened once by FontObject::Open, which fixes its pixel metrics, and its glyphs
 * are rendered on first use and kept. A device context merely points at the selected font and
 * bitmap; drawing calls ask DrawArea for the part of the bitmap inside the clip and write pixels
 * there. Text can be measured without a bitmap, but nothing is drawn until CreateDIBSection's
 * result has been selected.
 */
#include "platform/fonts/Gdi.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/fonts/FontFiles.h"

// Base of fonts, bitmaps and brushes. The virtual destructor lets DeleteObject free each kind
// through this type, and makes the dynamic_casts possible that tell the kinds apart.
struct w32::HGDIOBJ__ {
  virtual ~HGDIOBJ__() = default;
  bool stock = false;  // never deleted
};


namespace w32 {

namespace {

// FreeType's library object is shared by every face; its calls are serialised.
std::mutex gFreeTypeLock;

// A failed start is remembered as null and not tried again; Open then refuses to make fonts.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library made = nullptr;
    if (FT_Init_FreeType(&made) != 0) made = nullptr;
    return made;
  }();
  return library;
}

// Em sizes beyond this are refused: a glyph bitmap grows with the square of it.
constexpr int kMaxEm = 2048;
// The largest DIB section, in pixels.
constexpr int64_t kMaxDibPixels = int64_t{64} << 20;

// One rendered character. A glyph that could not be loaded keeps its zeros, so it takes no room
// and draws nothing; a space has an advance but no coverage.
struct Glyph {
  bool loaded = false;
  int advance = 0;
  int left = 0, top = 0;  // bitmap origin relative to the pen on the baseline
  int width = 0, rows = 0;
  std::vector<uint8_t> coverage;  // rows x width, top row first
};

class FontObject : public HGDIOBJ__ {
 public:
  LOGFONTA desc{};
  FT_Face face = nullptr;
  int em = 16;
  int ascent = 0, descent = 0;
  int underlineY = 0, underlineHeight = 1;  // below the baseline
  bool syntheticBold = false, syntheticItalic = false;
  Glyph glyphs[256];

  // Closing a face changes the library's own list of faces, hence the lock.
  ~FontObject() override {
    std::lock_guard<std::mutex> hold(gFreeTypeLock);
    if (face) FT_Done_Face(face);
  }

  // Finds and opens the file, then works out the pixel size and metrics. After false the object is
  // good only for destruction, which also releases a face that was opened before the failure.
  bool Open(const LOGFONTA& description) {
    desc = description;
    std::string faceName(desc.lfFaceName, strnlen(desc.lfFaceName, LF_FACESIZE));
    // This lookup takes its own lock and releases it before the FreeType lock is taken, so the two
    // are not held together.
    plat::FontFileMatch match = plat::FindFontFile(faceName, desc.lfWeight, desc.lfItalic != 0);
    std::lock_guard<std::mutex> hold(gFreeTypeLock);
    if (!Library()) return false;
    if (FT_New_Face(Library(), match.path.c_str(), match.index, &face) != 0 &&
        FT_New_Face(Library(), plat::kFallbackFontFile, 0, &face) != 0) {
      face = nullptr;
      return false;
    }
    if (!FT_IS_SCALABLE(face)) return false;
    // Bold or slant is imitated only when the file found does not have it already, or it would be
    // applied twice.
    syntheticBold = desc.lfWeight >= 600 && !(face->style_flags & FT_STYLE_FLAG_BOLD);
    syntheticItalic = desc.lfItalic && !(face->style_flags & FT_STYLE_FLAG_ITALIC);

    const double units = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    // The descender is negative below the baseline; down is kept as a positive distance.
    double up = face->ascender, down = -face->descender;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
      // The OS/2 table's Windows metrics are the ones GDI builds its cell height from, so they win
      // over the general ones unless both are zero.
      if (os2->usWinAscent + os2->usWinDescent > 0) {
        up = os2->usWinAscent;
        down = os2->usWinDescent;
      }
    }
    // A negative height is the em size itself; a positive one is the cell height and is scaled
    // down to an em. With 2048 units, up 1900 and down 500, height 20 gives 20 * 2048 / 2400,
    // rounded to 17. Zero keeps the default of 16.
    if (desc.lfHeight < 0)
      em = -desc.lfHeight;
    else if (desc.lfHeight > 0)
      em = static_cast<int>(std::lround(desc.lfHeight * units / std::max(1.0, up + down)));
    em = std::max(1, std::min(kMaxEm, em));
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) != 0) return false;
    // Rounded up so that no part of the cell is cut: in the example above 15.77 becomes 16 and
    // 4.15 becomes 5. The tiny subtraction stops a whole number with a floating-point error from
    // gaining a pixel.
    ascent = static_cast<int>(std::ceil(up * em / units - 1e-9));
    descent = static_cast<int>(std::ceil(down * em / units - 1e-9));
    // FreeType gives the position as negative below the baseline, so the sign is turned; the
    // thickness is at least one pixel, or thin underlines would vanish at small sizes.
    underlineY = static_cast<int>(std::lround(-face->underline_position * em / units));
    underlineHeight = std::max(1, static_cast<int>(std::lround(face->underline_thickness * em / units)));
    return true;
  }

  // Renders a byte's glyph on first use and answers from the table afterwards. The face must be
  // open, which callers make sure of through FontOf.
  const Glyph& Get(unsigned char byte) {
    Glyph& g = glyphs[byte];
    if (g.loaded) return g;
    // Set before the work, so a glyph that fails is not tried again on each use.
    g.loaded = true;
    std::lock_guard<std::mutex> hold(gFreeTypeLock);
    // A character the font lacks gets index 0, the font's own missing-glyph shape.
    FT_UInt index = FT_Get_Char_Index(face, plat::Cp1251ToCodePoint(byte));
    // Unhinted outlines keep the shapes the same from one FreeType version to the next.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return g;
    FT_GlyphSlot slot = face->glyph;
    if (syntheticBold) FT_GlyphSlot_Embolden(slot);
    if (syntheticItalic) FT_GlyphSlot_Oblique(slot);
    // Advances are in 64ths of a pixel, rounded to the nearest: 620 is 9.69 pixels and gives 652
    // >> 6 = 10. It is read after emboldening, which widens it, and before rendering, so a failed
    // render still moves the pen.
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return g;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bitmap.width);
    g.rows = static_cast<int>(bitmap.rows);
    g.coverage.resize(static_cast<size_t>(g.width) * g.rows);
    for (int r = 0; r < g.rows; ++r) {
      // FreeType's rows lie pitch bytes apart and may carry padding; coverage is packed without
      // it.
      const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(r) * bitmap.pitch;
      std::copy(row, row + g.width, g.coverage.begin() + static_cast<ptrdiff_t>(r) * g.width);
    }
    return g;
  }

  // Adds up whole-pixel advances without kerning, exactly as TextOutA moves its pen, so measured
  // and drawn widths agree.
  int Width(const char* text, int count) {
    int width = 0;
    for (int i = 0; i < count; ++i) width += Get(static_cast<unsigned char>(text[i])).advance;
    return width;
  }
};

class BitmapObject : public HGDIOBJ__ {
 public:
  int width = 0, height = 0;
  bool topDown = true;
  std::unique_ptr<uint32_t[]> bits;
  // y counts from the top of the picture. A bottom-up bitmap stores its last row first, so with
  // height 10 row 0 is found at stored row 9. Nothing is checked here: callers clip y first.
  uint32_t* Row(int y) { return bits.get() + static_cast<size_t>(topDown ? y : height - 1 - y) * width; }
};

class BrushObject : public HGDIOBJ__ {
 public:
  // Marked as stock so that DeleteObject leaves the shared brushes alone.
  explicit BrushObject(COLORREF c) : color(c) { stock = true; }
  COLORREF color;
};

FontObject* AsFont(HGDIOBJ o) { return dynamic_cast<FontObject*>(o); }

// The font a device context starts with.
FontObject* DefaultFont() {
  // Made once and shared by all contexts. When no font file can be opened its face stays null, and
  // FontOf turns it away.
  static FontObject* font = [] {
    auto* made = new FontObject();
    made->stock = true;
    LOGFONTA desc{};
    desc.lfHeight = -16;
    desc.lfWeight = FW_NORMAL;
    std::strcpy(desc.lfFaceName, "DejaVu Sans");
    made->Open(desc);
    return made;
  }();
  return font;
}

}  // namespace

// The context does not own what is selected into it. A null bitmap means that the empty default
// one is selected.
struct HDC__ {
  HGDIOBJ font = nullptr;
  BitmapObject* bitmap = nullptr;
  HGDIOBJ defaultBitmap = nullptr;
  COLORREF textColor = 0;
  int bkMode = OPAQUE;
  bool clipped = false;
  RECT clip{};
};

namespace {

FontObject* FontOf(HDC dc) {
  FontObject* font = AsFont(dc->font);
  return font && font->face ? font : nullptr;
}

// The drawable area of the context: its bitmap within the clip.
bool DrawArea(HDC dc, RECT* area) {
  // False also covers a context without pixels and a clip that leaves nothing, so callers need
  // just one test.
  if (!dc || !dc->bitmap || !dc->bitmap->bits) return false;
  *area = RECT{0, 0, dc->bitmap->width, dc->bitmap->height};
  if (dc->clipped) {
    area->left = std::max(area->left, dc->clip.left);
    area->top = std::max(area->top, dc->clip.top);
    area->right = std::min(area->right, dc->clip.right);
    area->bottom = std::min(area->bottom, dc->clip.bottom);
  }
  return area->left < area->right && area->top < area->bottom;
}

// Coverage c of the text colour over the pixel, so that the same text over white and over
// black differs by exactly 255 - c in every channel.
uint32_t Blend(uint32_t pixel, COLORREF color, uint32_t c) {
  // Adding 127 rounds the division by 255. Black text with coverage 100 over white gives (255 *
  // 155 + 127) / 255 = 155, and over black it gives 0.
  auto mix = [c](uint32_t under, uint32_t over) { return (under * (255 - c) + over * c + 127) / 255; };
  uint32_t r = mix((pixel >> 16) & 0xFF, GetRValue(color));
  uint32_t g = mix((pixel >> 8) & 0xFF, GetGValue(color));
  uint32_t b = mix(pixel & 0xFF, GetBValue(color));
  // Pixels hold red in bits 16 to 23, while a COLORREF holds it in the lowest byte; the top byte
  // comes out as zero.
  return (r << 16) | (g << 8) | b;
}

void Cover(HDC dc, const RECT& area, int x, int y, uint32_t c) {
  if (x < area.left || x >= area.right || y < area.top || y >= area.bottom || c == 0) return;
  uint32_t& pixel = dc->bitmap->Row(y)[x];
  pixel = Blend(pixel, dc->textColor, c);
}

}  // namespace

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, const char* faceName) {
  LOGFONTA desc{};
  desc.lfHeight = height;
  desc.lfWidth = width;
  desc.lfEscapement = escapement;
  desc.lfOrientation = orientation;
  desc.lfWeight = weight;
  desc.lfItalic = static_cast<BYTE>(italic != 0);
  desc.lfUnderline = static_cast<BYTE>(underline != 0);
  desc.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
  desc.lfCharSet = static_cast<BYTE>(charSet);
  desc.lfOutPrecision = static_cast<BYTE>(outPrecision);
  desc.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  desc.lfQuality = static_cast<BYTE>(quality);
  desc.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  // desc starts zeroed and the last byte is not written, so a long name is cut but still
  // terminated.
  if (faceName) std::strncpy(desc.lfFaceName, faceName, LF_FACESIZE - 1);
  return CreateFontIndirectA(&desc);
}

HFONT CreateFontIndirectA(const LOGFONTA* description) {
  if (!description) return nullptr;
  auto font = std::make_unique<FontObject>();
  // A copy, because the caller's structure is const and its name may lack a terminator.
  LOGFONTA desc = *description;
  desc.lfFaceName[LF_FACESIZE - 1] = '\0';
  // On failure the unique_ptr destroys the half-made font, and with it an opened face.
  if (!font->Open(desc)) return nullptr;
  return font.release();
}

int GetObjectA(HGDIOBJ object, int size, void* out) {
  FontObject* font = AsFont(object);
  // Fonts are the one kind described here; other objects, null and a buffer too small for the
  // structure give 0.
  if (!font || !out || size < static_cast<int>(sizeof(LOGFONTA))) return 0;
  std::memcpy(out, &font->desc, sizeof(LOGFONTA));
  return sizeof(LOGFONTA);
}

BOOL DeleteObject(HGDIOBJ object) {
  if (!object) return FALSE;
  // Stock objects report success but stay alive. Contexts keep bare pointers, so an object must be
  // selected out of them before it is deleted.
  if (!object->stock) delete object;
  return TRUE;
}

HGDIOBJ GetStockObject(int index) {
  static BrushObject* white = new BrushObject(RGB(255, 255, 255));
  static BrushObject* black = new BrushObject(RGB(0, 0, 0));
  if (index == WHITE_BRUSH) return white;
  if (index == BLACK_BRUSH) return black;
  return nullptr;
}

// The window plays no part: the caller gets a memory context without pixels, good for measuring
// text, and must hand it to ReleaseDC to free it.
HDC GetDC(HWND) { return CreateCompatibleDC(nullptr); }

int ReleaseDC(HWND, HDC dc) { return DeleteDC(dc); }

HDC CreateCompatibleDC(HDC) {
  HDC dc = new HDC__();
  dc->font = DefaultFont();
  // An empty bitmap shared by all contexts. It gives the first SelectObject something to return,
  // which the caller can select again later.
  static BitmapObject* none = [] {
    auto* made = new BitmapObject();
    made->stock = true;
    return made;
  }();
  dc->defaultBitmap = none;
  return dc;
}

BOOL DeleteDC(HDC dc) {
  if (!dc) return FALSE;
  delete dc;
  return TRUE;
}

// Answers the object that was selected before, so that the caller can put it back. Brushes are not
// selected but passed to FillRect, and give null here.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  if (!dc || !object) return nullptr;
  if (AsFont(object)) {
    HGDIOBJ previous = dc->font;
    dc->font = object;
    return previous;
  }
  if (auto* bitmap = dynamic_cast<BitmapObject*>(object)) {
    HGDIOBJ previous = dc->bitmap ? dc->bitmap : dc->defaultBitmap;
    // Selecting the empty default bitmap back clears the pointer, so the context lets go of the
    // caller's bitmap before that is deleted.
    dc->bitmap = bitmap->bits ? bitmap : nullptr;
    return previous;
  }
  return nullptr;
}

int GetDeviceCaps(HDC, int index) { return index == LOGPIXELSX || index == LOGPIXELSY ? 96 : 0; }

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) {
  FontObject* font = dc ? FontOf(dc) : nullptr;
  if (!font || !metrics) return FALSE;
  *metrics = TEXTMETRICA{};
  metrics->tmAscent = font->ascent;
  metrics->tmDescent = font->descent;
  metrics->tmHeight = font->ascent + font->descent;
  // The part of the cell beyond the em: a cell of 21 for an em of 17 leaves 4.
  metrics->tmInternalLeading = metrics->tmHeight - font->em;
  metrics->tmAveCharWidth = font->Get('x').advance;
  // Also in 64ths of a pixel, but rounded up, so that no glyph is reported as wider than the
  // maximum.
  metrics->tmMaxCharWidth = static_cast<LONG>((font->face->size->metrics.max_advance + 63) >> 6);
  metrics->tmWeight = font->desc.lfWeight;
  metrics->tmDigitizedAspectX = metrics->tmDigitizedAspectY = 96;
  metrics->tmFirstChar = 32;
  metrics->tmLastChar = 255;
  metrics->tmDefaultChar = '?';
  metrics->tmBreakChar = ' ';
  metrics->tmItalic = font->desc.lfItalic;
  metrics->tmUnderlined = font->desc.lfUnderline;
  metrics->tmStruckOut = font->desc.lfStrikeOut;
  metrics->tmCharSet = font->desc.lfCharSet;
  return TRUE;
}

BOOL GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* size) {
  FontObject* font = dc ? FontOf(dc) : nullptr;
  if (!font || !size || count < 0 || (!text && count > 0)) return FALSE;
  size->cx = font->Width(text, count);
  // The height is that of the font's cell, whatever the text, even when it is empty.
  size->cy = font->ascent + font->descent;
  return TRUE;
}

// Treats the text as a single line starting at the rectangle's top left corner. DT_CALCRECT is the
// one flag acted on: it sets the right and bottom edges and draws nothing. Otherwise those edges
// are not used, and only the context's own clip bounds the drawing.
int DrawTextA(HDC dc, const char* text, int count, RECT* rect, UINT format) {
  FontObject* font = dc ? FontOf(dc) : nullptr;
  if (!font || !rect || !text) return 0;
  if (count < 0) count = static_cast<int>(std::strlen(text));
  const int height = font->ascent + font->descent;
  if (format & DT_CALCRECT) {
    rect->right = rect->left + font->Width(text, count);
    rect->bottom = rect->top + height;
    return height;
  }
  TextOutA(dc, rect->left, rect->top, text, count);
  return height;
}

int SetBkMode(HDC dc, int mode) {
  if (!dc) return 0;
  int previous = dc->bkMode;
  dc->bkMode = mode;
  return previous;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
  if (!dc) return 0;
  COLORREF previous = dc->textColor;
  // Keeps the three colour bytes and drops the high byte.
  dc->textColor = color & 0xFFFFFF;
  return previous;
}

BOOL TextOutA(HDC dc, int x, int y, const char* text, int count) {
  FontObject* font = dc ? FontOf(dc) : nullptr;
  if (!font || count < 0 || (!text && count > 0)) return FALSE;
  RECT area;
  // Having nowhere to draw is not an error, just as with text that is clipped away.
  if (!DrawArea(dc, &area)) return TRUE;
  // y is the top of the cell, not the baseline. Positions are 64 bits wide, so coordinates near
  // the int limits cannot overflow; they are narrowed only after the clip test has brought them
  // into the bitmap's range.
  const int64_t baseline = int64_t{y} + font->ascent;
  int64_t pen = x;
  for (int i = 0; i < count; ++i) {
    const Glyph& g = font->Get(static_cast<unsigned char>(text[i]));
    // With y 10 and ascent 16 the baseline is 26, and a glyph whose top is 12 starts at row 14.
    const int64_t left = pen + g.left, top = baseline - g.top;
    for (int r = 0; r < g.rows; ++r) {
      const int64_t py = top + r;
      if (py < area.top || py >= area.bottom) continue;
      for (int c = 0; c < g.width; ++c) {
        const int64_t px = left + c;
        if (px < area.left || px >= area.right) continue;
        Cover(dc, area, static_cast<int>(px), static_cast<int>(py), g.coverage[static_cast<size_t>(r) * g.width + c]);
      }
    }
    pen += g.advance;
  }
  // One solid bar runs from the starting x to the final pen position, so it continues under
  // spaces.
  if (font->desc.lfUnderline) {
    for (int r = 0; r < font->underlineHeight; ++r) {
      const int64_t py = baseline + font->underlineY + r;
      if (py < area.top || py >= area.bottom) continue;
      for (int64_t px = std::max<int64_t>(x, area.left); px < std::min<int64_t>(pen, area.right); ++px)
        Cover(dc, area, static_cast<int>(px), static_cast<int>(py), 255);
    }
  }
  return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  auto* fill = dynamic_cast<BrushObject*>(brush);
  RECT area;
  if (!rect || !fill || !DrawArea(dc, &area)) return 0;
  // Built in the bitmap's channel order and stored outright, without blending; the top byte is
  // zero, as after Blend.
  const uint32_t pixel = (static_cast<uint32_t>(GetRValue(fill->color)) << 16) |
                         (static_cast<uint32_t>(GetGValue(fill->color)) << 8) | GetBValue(fill->color);
  for (int y = std::max(area.top, rect->top); y < std::min(area.bottom, rect->bottom); ++y) {
    uint32_t* row = dc->bitmap->Row(y);
    for (int x = std::max(area.left, rect->left); x < std::min(area.right, rect->right); ++x) row[x] = pixel;
  }
  return 1;
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  if (!dc) return 0;
  if (dc->clipped) {
    // A further clip can only narrow the one before it. The rectangle may become inverted, which
    // counts as empty here and in DrawArea.
    dc->clip = RECT{std::max(dc->clip.left, left), std::max(dc->clip.top, top), std::min(dc->clip.right, right),
                    std::min(dc->clip.bottom, bottom)};
  } else {
    dc->clip = RECT{left, top, right, bottom};
    dc->clipped = true;
  }
  const bool empty = dc->clip.left >= dc->clip.right || dc->clip.top >= dc->clip.bottom;
  return empty ? 1 : 2;  // NULLREGION, SIMPLEREGION
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD) {
  // Cleared first, so each refusal below leaves the caller with a null pointer.
  if (bits) *bits = nullptr;
  if (!info || usage != DIB_RGB_COLORS) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // A negative height asks for top-down rows. It is negated in 64 bits because the smallest 32-bit
  // value has no positive counterpart there, and the pixel count below is 64-bit for the same
  // reason: 8192 x 8192 is exactly the limit and still passes.
  const int64_t width = h.biWidth, height = h.biHeight < 0 ? -int64_t{h.biHeight} : h.biHeight;
  if (h.biBitCount != 32 || h.biCompression != BI_RGB || width <= 0 || height <= 0 ||
      width * height > kMaxDibPixels)
    return nullptr;
  auto* bitmap = new BitmapObject();
  bitmap->width = static_cast<int>(width);
  bitmap->height = static_cast<int>(height);
  bitmap->topDown = h.biHeight < 0;
  // The parentheses zero the pixels, so a new bitmap starts out black.
  bitmap->bits.reset(new uint32_t[static_cast<size_t>(width * height)]());
  // The caller may write pixels directly, but the bitmap keeps ownership: the pointer is valid
  // until DeleteObject.
  if (bits) *bits = bitmap->bits.get();
  return bitmap;
}

}  // namespace w32
