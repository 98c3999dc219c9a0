// The worked examples of each drawer family, run in every pixel format: values the families'
// descriptions give are checked as they stand, and every format is checked against the
// reference model.
#include <gtest/gtest.h>

#include <cstdint>

#include "RasterTestSupport.h"
#include "ReferenceModel.h"
#include "framework/rasteriser/DrawerTable.h"
#include "framework/rasteriser/PixelWrite.h"

namespace {

using Kite::kLetterB;
using Kite::kLetterC;
using Kite::kLetterF;
using Kite::kLetterT;
using Kite::kLetterV;
using kite_test::GuardedSurface;

// Both marks are negative, so they can't equal a pixel. This is why the expected values are 64
// bits wide: 0xFFFFFFFF has to stay positive.
constexpr int64_t kAny = -1;   // not given for this format: the reference model decides
constexpr int64_t kSame = -2;  // the pixel is left as it was

// Takes channels already cut to 5, 6 and 5 bits. The colour 0x0A141E gives 10 >> 3 = 1, 20 >> 2 =
// 5 and 30 >> 3 = 3, so F565(1, 5, 3).
constexpr int64_t F565(uint32_t r, uint32_t g, uint32_t b) { return r << 11 | g << 5 | b; }
// Green has only 5 bits here, so the same 20 becomes 20 >> 3 = 2. Bit 15 stays clear in every
// value written this way.
constexpr int64_t F555(uint32_t r, uint32_t g, uint32_t b) { return r << 10 | g << 5 | b; }

// The colour isn't scaled by the alpha: half white keeps 0xFF in its channels.
constexpr uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kClear = 0x00000000, kHalfWhite = 0x80FFFFFF;
// As a factor 255 is not quite one. A channel is multiplied and shifted down by 8, so the texel
// value 0x80 gives 128 * 255 >> 8 = 127, the 0x7F of the first TC row.
constexpr Kite::RasterColor kOpaque{255, 255, 255, 255};
// Only blue is halved, which shows a mix-up of channels: white becomes FE, FE and 255 * 128 >> 8 =
// 7F.
constexpr Kite::RasterColor kBlueHalf{255, 255, 255, 128};   // alpha, red, green, blue
// Where constant and vertex colours meet, the expected values act as if the constant colour
// counted twice: green 128 leaves 0x3E, about a quarter of white, and blue 64 leaves 0x0E, about a
// sixteenth.
constexpr Kite::RasterColor kTint{255, 255, 128, 64};
// Blue is one step below the other channels, and the TVC and TBVC centre rows expect it two steps
// lower, FA against FC. A small change in rounding would therefore show.
constexpr Kite::RasterColor kBlue254{255, 255, 255, 254};

// Texel, texture position and vertex colour are the same all over the square, so nothing varies
// across it and one pixel can stand for the rest.
struct Example {
  const char* name;
  // Together with the format this is the key of the drawer, so a row names the exact drawer it
  // tests.
  uint32_t letters;
  // The blended families test the texel alpha before the constant colour scales it. In TBC an
  // alpha of 9 passes the test and becomes 9 * 255 >> 8 = 8; white then gives 254 * 8 >> 8 = 7.
  // With the filter the alpha is already 8 when it is tested, and the pixel stays.
  uint32_t texel;   // every texel of an 8 x 8 texture
  // 3.5 and 1.5 are texel centres; 100 lies far outside the 8 x 8 texture, where the plain
  // families draw black and the blended TBV leaves the pixel alone.
  double uv;        // u and v of every vertex, in texels
  uint32_t vertex;  // packed ARGB of every vertex
  Kite::RasterColor colour;
  // Compositing changes it even at a source alpha of 0: white falls from 255 to 254 in each
  // channel. That is how those rows differ from the untouched ones.
  uint32_t before;  // the destination, as 8888 (packed for the other formats)
  // The order has to match the list of formats in the test, which picks the column by index.
  int64_t e8888, e888, e565, e555;
};

// Many rows come in pairs on both sides of a limit. For V an alpha up to 8 leaves the pixel, 9 to
// 240 composites and 241 replaces it. The upper limit isn't the same everywhere: TVC turns opaque
// at 249 and TBVC at 243, while TBCF still composites at 241 because the filter lowers the alpha
// first. A row without given values still tests its drawer, against the model.
const Example kExamples[] = {
    // Untextured shaded.
    {"V alpha 8 untouched", kLetterV, 0, 0, 0x080A141E, kOpaque, kWhite, kSame, kSame, kSame, kSame},
    {"V alpha 9 composites", kLetterV, 0, 0, 0x090A141E, kOpaque, kWhite, 0xFFF5F5F6, kAny, kAny, kAny},
    {"V alpha 240 composites", kLetterV, 0, 0, 0xF00A141E, kOpaque, kWhite, 0xFF18212B, kAny, kAny, kAny},
    {"V alpha 241 opaque", kLetterV, 0, 0, 0xF10A141E, kOpaque, kWhite, 0xFF0A141E, 0xFF0A141E, F565(1, 5, 3),
     F555(1, 2, 3)},
    {"VC alpha 241 opaque, red 255 scales", kLetterV | kLetterC, 0, 0, 0xFFC8C8C8, {241, 255, 255, 255}, kBlack,
     0xFFC7C7C7, 0xFFC7C7C7, kAny, kAny},
    {"VC alpha 240 composites", kLetterV | kLetterC, 0, 0, 0xFFC8C8C8, {240, 255, 255, 255}, kBlack, kAny, kAny, kAny,
     kAny},
    // Constant colour.
    {"TC colour 255 drops one", kLetterT | kLetterC, 0xFF804020, 3.5, 0, kOpaque, kBlack, 0xFF7F3F1F, 0xFF7F3F1F,
     F565(15, 15, 3), F555(15, 7, 3)},
    {"TC ignores the texel alpha", kLetterT | kLetterC, 0x00804020, 3.5, 0, kOpaque, kBlack, 0xFF7F3F1F, 0xFF7F3F1F,
     kAny, kAny},
    {"TC alpha 0 still composites", kLetterT | kLetterC, 0xFF804020, 3.5, 0, {0, 255, 255, 255}, kWhite, 0xFEFEFEFE,
     0xFFFEFEFE, F565(30, 61, 30), F555(30, 30, 30)},
    {"TC alpha 0 over alpha 0 leaves", kLetterT | kLetterC, 0xFF804020, 3.5, 0, {0, 255, 255, 255}, 0x00123456,
     0x00123456, kAny, kAny, kAny},
    {"TCF alpha 241 writes premultiplied", kLetterT | kLetterC | kLetterF, kWhite, 3.5, 0, {241, 255, 255, 255},
     kBlack, 0xFFEDEDED, 0xFFEDEDED, kAny, kAny},
    {"TC alpha 240 composites", kLetterT | kLetterC, 0xFF804020, 3.5, 0, {240, 200, 100, 50}, kWhite, kAny, kAny, kAny,
     kAny},
    // Vertex colours.
    {"TV white", kLetterT | kLetterV, kWhite, 3.5, kWhite, kOpaque, kBlack, 0xFFFEFEFE, 0xFFFEFEFE, 0xFFFF, 0x7FFF},
    {"TVF white at a texel centre", kLetterT | kLetterV | kLetterF, kWhite, 3.5, kWhite, kOpaque, kBlack, 0xFFFBFBFB,
     0xFFFBFBFB, F565(31, 62, 31), F555(31, 31, 31)},
    {"TV transparent texel draws its colour", kLetterT | kLetterV, 0x00FFFFFF, 3.5, kWhite, kOpaque, kBlack,
     0xFFFEFEFE, kAny, kAny, kAny},
    {"TVF transparent texel is black", kLetterT | kLetterV | kLetterF, 0x00FFFFFF, 3.5, kWhite, kOpaque, kWhite,
     0xFF000000, 0xFF000000, 0, 0},
    {"TV alpha 0 composites", kLetterT | kLetterV, kWhite, 3.5, 0x00FFFFFF, kOpaque, kWhite, 0xFEFEFEFE, 0xFFFEFEFE,
     F565(30, 61, 30), F555(30, 30, 30)},
    {"TV alpha 128 over black", kLetterT | kLetterV, kWhite, 3.5, 0x80FFFFFF, kOpaque, kBlack, 0xFF7E7E7E, 0xFF7E7E7E,
     F565(15, 31, 15), F555(15, 15, 15)},
    {"TVF alpha 128 over black", kLetterT | kLetterV | kLetterF, kWhite, 3.5, 0x80FFFFFF, kOpaque, kBlack, 0xFF7E7E7E,
     0xFF7E7E7E, F565(15, 31, 15), F555(15, 15, 15)},
    {"TV alpha 128 over clear", kLetterT | kLetterV, kWhite, 3.5, 0x80FFFFFF, kOpaque, kClear, 0x7EFDFDFD, kAny, kAny,
     kAny},
    {"TV tinted", kLetterT | kLetterV, kWhite, 3.5, 0xFF804000, kOpaque, kBlack, 0xFF7F3F00, 0xFF7F3F00,
     F565(15, 15, 0), F555(15, 7, 0)},
    {"TV outside the texture is black", kLetterT | kLetterV, kWhite, 100, kWhite, kOpaque, kWhite, 0xFF000000,
     0xFF000000, 0, 0},
    // Constant and vertex colours.
    {"TVC factors", kLetterT | kLetterV | kLetterC, kWhite, 3.5, kWhite, kTint, kBlack, 0xFFFC3E0E, 0xFFFC3E0E, kAny,
     kAny},
    {"TVC alpha 249 opaque", kLetterT | kLetterV | kLetterC, kWhite, 3.5, kWhite, {249, 255, 128, 64}, kBlack,
     0xFFFC3E0E, kAny, kAny, kAny},
    {"TVC alpha 248 composites", kLetterT | kLetterV | kLetterC, kWhite, 3.5, kWhite, {248, 255, 128, 64}, kBlack, kAny,
     kAny, kAny, kAny},
    {"TVC outside the texture is black", kLetterT | kLetterV | kLetterC, kWhite, 100, kWhite, kTint, kWhite,
     0xFF000000, 0xFF000000, 0, 0},
    {"TVC alpha 0 composites", kLetterT | kLetterV | kLetterC, kWhite, 3.5, kWhite, {0, 255, 128, 64}, kHalfWhite,
     0x7FFEFEFE, 0xFFFEFEFE, F565(30, 61, 30), F555(30, 30, 30)},
    {"TVC centre", kLetterT | kLetterV | kLetterC, kWhite, 1.5, kWhite, kBlue254, kBlack, 0xFFFCFCFA, kAny, kAny, kAny},
    {"TVCF centre", kLetterT | kLetterV | kLetterC | kLetterF, kWhite, 1.5, kWhite, kBlue254, kBlack, 0xFFF7F7F5, kAny,
     kAny, kAny},
    // Blended constant colour.
    {"TBC white", kLetterT | kLetterB | kLetterC, kWhite, 3.5, 0, kBlueHalf, kBlack, 0xFFFEFE7F, 0xFFFEFE7F,
     F565(31, 63, 15), F555(31, 31, 15)},
    {"TBCF white", kLetterT | kLetterB | kLetterC | kLetterF, kWhite, 3.5, 0, kBlueHalf, kBlack, 0xFFFBFB7D,
     0xFFFBFB7D, F565(31, 62, 15), F555(31, 31, 15)},
    {"TBC alpha 8 untouched", kLetterT | kLetterB | kLetterC, 0x08FFFFFF, 3.5, 0, kBlueHalf, kBlack, kSame, kSame,
     kSame, kSame},
    {"TBC alpha 9 composites at sA 8", kLetterT | kLetterB | kLetterC, 0x09FFFFFF, 3.5, 0, kBlueHalf, kBlack,
     0xFF070703, 0xFF070703, F565(0, 1, 0), 0},
    {"TBCF alpha 9 filters to 8: untouched", kLetterT | kLetterB | kLetterC | kLetterF, 0x09FFFFFF, 3.5, 0, kBlueHalf,
     kBlack, kSame, kSame, kSame, kSame},
    {"TBC alpha 240 composites", kLetterT | kLetterB | kLetterC, 0xF0FFFFFF, 3.5, 0, kBlueHalf, kBlack, 0xFFEDED76,
     kAny, kAny, kAny},
    {"TBC alpha 241 opaque", kLetterT | kLetterB | kLetterC, 0xF1FFFFFF, 3.5, 0, kBlueHalf, kBlack, 0xFFFEFE7F, kAny,
     kAny, kAny},
    {"TBCF alpha 241 composites", kLetterT | kLetterB | kLetterC | kLetterF, 0xF1FFFFFF, 3.5, 0, kBlueHalf, kBlack,
     0xFFEDED76, kAny, kAny, kAny},
    {"TBC colour alpha 128 over black", kLetterT | kLetterB | kLetterC, kWhite, 3.5, 0, {128, 255, 255, 255}, kBlack,
     0xFF7E7E7E, kAny, kAny, kAny},
    {"TBCF colour alpha 128 over clear", kLetterT | kLetterB | kLetterC | kLetterF, kWhite, 3.5, 0,
     {128, 255, 255, 255}, kClear, 0x7EFDFDFD, kAny, kAny, kAny},
    {"TBC colour alpha 128 over white", kLetterT | kLetterB | kLetterC, kWhite, 3.5, 0, {128, 255, 255, 255}, kWhite,
     0xFFFDFDFD, 0xFFFDFDFD, F565(30, 62, 30), F555(30, 30, 30)},
    {"TBCF colour alpha 128 over white", kLetterT | kLetterB | kLetterC | kLetterF, kWhite, 3.5, 0,
     {128, 255, 255, 255}, kWhite, 0xFFFDFDFD, 0xFFFDFDFD, F565(30, 62, 30), F555(30, 30, 30)},
    {"TBC half texel over white", kLetterT | kLetterB | kLetterC, 0x80C86432, 3.5, 0, kBlueHalf, kWhite, 0xFFE1B08B,
     0xFFE1B08B, F565(27, 43, 16), F555(27, 21, 16)},
    {"TBC half texel over clear", kLetterT | kLetterB | kLetterC, 0x80C86432, 3.5, 0, kBlueHalf, kClear, 0x7EC56218,
     kAny, kAny, kAny},
    {"TBC alpha 0 composites", kLetterT | kLetterB | kLetterC, kWhite, 3.5, 0, {0, 255, 255, 255}, 0xFF808080,
     0xFE7F7F7F, kAny, kAny, kAny},
    // Blended vertex colours.
    {"TBV white", kLetterT | kLetterB | kLetterV, kWhite, 3.5, kWhite, kOpaque, kBlack, 0xFFFEFEFE, 0xFFFEFEFE, 0xFFFF,
     0x7FFF},
    {"TBV alpha 240 composites", kLetterT | kLetterB | kLetterV, 0xF0FFFFFF, 3.5, kWhite, kOpaque, kBlack, 0xFFEDEDED,
     kAny, kAny, kAny},
    {"TBV alpha 241 opaque", kLetterT | kLetterB | kLetterV, 0xF1FFFFFF, 3.5, kWhite, kOpaque, kBlack, 0xFFFEFEFE, kAny,
     kAny, kAny},
    {"TBV alpha 9 over black", kLetterT | kLetterB | kLetterV, 0x09FFFFFF, 3.5, kWhite, kOpaque, kBlack, 0xFF070707,
     kAny, kAny, kAny},
    {"TBV alpha 9 over clear", kLetterT | kLetterB | kLetterV, 0x09FFFFFF, 3.5, kWhite, kOpaque, kClear, 0x07E0E0E0,
     kAny, kAny, kAny},
    {"TBV half texel over white", kLetterT | kLetterB | kLetterV, 0x80C86432, 3.5, kWhite, kOpaque, kWhite, 0xFFE1B097,
     0xFFE1B097, F565(27, 43, 18), F555(27, 21, 18)},
    {"TBV half texel over clear", kLetterT | kLetterB | kLetterV, 0x80C86432, 3.5, kWhite, kOpaque, kClear, 0x7EC56230,
     kAny, kAny, kAny},
    {"TBV half texel over half white", kLetterT | kLetterB | kLetterV, 0x80C86432, 3.5, kWhite, kOpaque, kHalfWhite,
     0xBFD79675, kAny, kAny, kAny},
    {"TBV vertex alpha 128", kLetterT | kLetterB | kLetterV, 0x80C86432, 3.5, 0x80FFFFFF, kOpaque, kWhite, 0xFFEFD6CA,
     kAny, kAny, kAny},
    {"TBV vertex alpha 0 composites", kLetterT | kLetterB | kLetterV, kWhite, 3.5, 0x00FFFFFF, kOpaque, kWhite,
     0xFEFEFEFE, 0xFFFEFEFE, F565(30, 61, 30), F555(30, 30, 30)},
    {"TBV tinted", kLetterT | kLetterB | kLetterV, kWhite, 3.5, 0xFF804000, kOpaque, kBlack, 0xFF7F3F00, kAny,
     F565(15, 15, 0), kAny},
    {"TBVF white", kLetterT | kLetterB | kLetterV | kLetterF, kWhite, 3.5, kWhite, kOpaque, kBlack, 0xFFFBFBFB, kAny,
     F565(31, 62, 31), F555(31, 31, 31)},
    {"TBVF vertex alpha 128", kLetterT | kLetterB | kLetterV | kLetterF, kWhite, 3.5, 0x80FFFFFF, kOpaque, kBlack,
     0xFF7E7E7E, kAny, F565(15, 31, 15), F555(15, 15, 15)},
    {"TBV outside the texture untouched", kLetterT | kLetterB | kLetterV, kWhite, 100, kWhite, kOpaque, kWhite, kSame,
     kSame, kSame, kSame},
    // Blended constant and vertex colours.
    {"TBVC centre", kLetterT | kLetterB | kLetterV | kLetterC, kWhite, 1.5, kWhite, kBlue254, kBlack, 0xFFFCFCFA, kAny,
     kAny, kAny},
    {"TBVCF centre", kLetterT | kLetterB | kLetterV | kLetterC | kLetterF, kWhite, 1.5, kWhite, kBlue254, kBlack,
     0xFFF7F7F5, kAny, kAny, kAny},
    {"TBVC white", kLetterT | kLetterB | kLetterV | kLetterC, kWhite, 3.5, kWhite, kBlueHalf, kBlack, 0xFFFCFC3E,
     0xFFFCFC3E, F565(31, 63, 7), F555(31, 31, 7)},
    {"TBVCF white", kLetterT | kLetterB | kLetterV | kLetterC | kLetterF, kWhite, 3.5, kWhite, kBlueHalf, kBlack,
     0xFFF7F73D, 0xFFF7F73D, F565(30, 61, 7), F555(30, 30, 7)},
    {"TBVC alpha 8 untouched", kLetterT | kLetterB | kLetterV | kLetterC, 0x08FFFFFF, 3.5, kWhite, kBlueHalf, kWhite,
     kSame, kSame, kSame, kSame},
    {"TBVC alpha 9 composites", kLetterT | kLetterB | kLetterV | kLetterC, 0x09FFFFFF, 3.5, kWhite, kBlueHalf, kBlack,
     0xFF070701, kAny, kAny, kAny},
    {"TBVC alpha 242 composites", kLetterT | kLetterB | kLetterV | kLetterC, 0xF2FFFFFF, 3.5, kWhite, kBlueHalf, kBlack,
     0xFFEBEB39, kAny, kAny, kAny},
    {"TBVC alpha 243 opaque", kLetterT | kLetterB | kLetterV | kLetterC, 0xF3FFFFFF, 3.5, kWhite, kBlueHalf, kBlack,
     0xFFFCFC3E, kAny, kAny, kAny},
    {"TBVC colour alpha 0", kLetterT | kLetterB | kLetterV | kLetterC, 0xC8FFFFFF, 3.5, kWhite, {0, 255, 255, 128},
     0xFF808080, 0xFE7F7F7F, kAny, kAny, kAny},
    {"TBVC colour alpha 0 over white", kLetterT | kLetterB | kLetterV | kLetterC, 0xC8FFFFFF, 3.5, kWhite,
     {0, 255, 255, 128}, kHalfWhite, 0x7FFEFEFE, 0xFFFEFEFE, F565(30, 61, 30), F555(30, 30, 30)},
};

// Turns a destination given as 8888 into the bits stored in the format. The bits that a format
// doesn't use are set to the opposite of what the drawers are expected to write there, so a write
// shows even when the colour stays the same.
uint32_t InFormat(uint32_t argb, int32_t format) {
  if (format == Kite::kFormat565) return Kite::raster::Pack565(argb);
  // White is stored as 0xFFFF, while a drawn white is 0x7FFF.
  if (format == Kite::kFormat555) return Kite::raster::Pack555(argb) | 0x8000;  // bit 15 is never read
  // White is stored as 0x00FFFFFF, while drawn pixels are expected with 0xFF on top.
  if (format == Kite::kFormat888) return argb & 0x00FFFFFF;                     // nor is the top byte
  return argb;
}

TEST(DrawerFamilies, WorkedExamplesInEveryFormat) {
  // Has to come before the first FindDrawer.
  Kite::InitTriangleRasterisers();
  const int32_t formats[4] = {Kite::kFormat8888, Kite::kFormat888, Kite::kFormat565, Kite::kFormat555};
  for (const Example& e : kExamples) {
    // The same order as the formats above; swapping one list alone would compare a drawer with
    // another format's values.
    const int64_t expected[4] = {e.e8888, e.e888, e.e565, e.e555};
    for (int f = 0; f < 4; ++f) {
      const Kite::TriangleDrawer drawer = Kite::FindDrawer({formats[f], e.letters});
      // Stops the whole test, since the drawer is called a few lines further down.
      ASSERT_NE(drawer, nullptr) << e.name;
      kite_test::FakeTexture tex(8, 8, e.texel);
      // Passed to the untextured drawers too, which have no use for it.
      const Kite::RasterTexture raster = tex.Raster();
      GuardedSurface got(4, 4, kite_test::BytesOf(formats[f]));
      got.Fill(InFormat(e.before, formats[f]));
      // Copied after the fill, so both surfaces start from the same bytes and a difference can
      // only come from the drawing.
      GuardedSurface want = got;
      kite_test::DrawSquare(drawer, got, &raster, e.colour, e.uv, e.uv, e.vertex);
      // Holds pointers to the texture and to the colour of the row, so both have to outlive it.
      const kite_test::ReferenceModel model{formats[f], e.letters, &raster, &e.colour};
      // The four corners span the whole 4 x 4 surface, and should describe the same square as the
      // one the drawer has just been given.
      const Kite::RasterVertex a = kite_test::Fixed(0, 0, e.uv, e.uv, e.vertex);
      const Kite::RasterVertex b = kite_test::Fixed(4, 0, e.uv, e.uv, e.vertex);
      const Kite::RasterVertex c = kite_test::Fixed(4, 4, e.uv, e.uv, e.vertex);
      const Kite::RasterVertex d = kite_test::Fixed(0, 4, e.uv, e.uv, e.vertex);
      // The square is cut along the diagonal from a to c. A pixel on that edge has to belong to
      // just one triangle, or a blended row would composite it twice.
      const Kite::RasterVertex t1[3] = {a, b, c}, t2[3] = {a, c, d};
      model.Draw(t1, want.Pixels(), want.pitch);
      model.Draw(t2, want.Pixels(), want.pitch);
      // Compares the whole storage and not one pixel, so a wrong edge or a write outside the
      // square is found as well. This runs for every format, whether or not the row gives a value.
      EXPECT_EQ(got.storage, want.storage) << e.name << " in format 0x" << std::hex << formats[f];
      // The given value is a second check that doesn't go through the model, so an error shared by
      // model and drawer would still be found.
      if (expected[f] != kAny) {
        // An untouched pixel has to keep its unused bits as well, so it is compared in its stored
        // form and not as 8888.
        const uint32_t value = expected[f] == kSame ? InFormat(e.before, formats[f]) : uint32_t(expected[f]);
        // The pixel at column 1, row 2 lies inside the square and off the diagonal, in the second
        // triangle, so no edge rule decides its value.
        EXPECT_EQ(got.Get(1, 2), value) << e.name << " in format 0x" << std::hex << formats[f];
      }
    }
  }
}

}  // namespace
