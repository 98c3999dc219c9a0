/*
 * Writes small PNG, JPEG, GIF and TGA files with generated contents into a temporary folder and
 * checks the ARGB words that the readers make of them. Whole and damaged files go either to the
 * reader of one format or through LoadImageFile, which picks readers by extension and can join a
 * colour file with an alpha companion. Refused input is expected as a null pointer. Two library
 * globals, the pixel limit and the compose colour, are changed along the way and must be set again
 * before the next test runs. The last test repeats the loading from a pack after its source folder
 * is gone.
 */
#include "framework/graphics/ImageLib.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/graphics/PakInterface.h"
#include "framework/graphics/PakWriter.h"
#include "support/FileFixtures.h"
#include "support/ImageFixtures.h"

namespace {

using ImageLib::Image;
using kite_test::GifSpec;
using kite_test::InTempFolder;
using kite_test::WriteFile;

// A small picture with every alpha value class: opaque, clear and partial.
Image Sample(int w, int h) {
  Image img(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Alpha cycles along the diagonals: pixel (1, 0) has x + y = 1 and becomes 0x00280001, clear
      // but still coloured. The factors 40 and 50 keep red and green within a byte only for x up
      // to 6 and y up to 5; a larger sample would spill into the next channel.
      const uint32_t a = (x + y) % 3 == 0 ? 0xFF : (x + y) % 3 == 1 ? 0x00 : 0x80;
      img.bits[size_t(y) * w + x] = (a << 24) | (uint32_t(x * 40) << 16) | (uint32_t(y * 50) << 8) | uint32_t(x ^ y);
    }
  }
  return img;
}

std::vector<uint32_t> Solid(size_t n, uint32_t argb) { return std::vector<uint32_t>(n, argb); }

// The tests use relative names, which resolve inside folder_; its path() is needed only where a
// shell command takes an absolute name.
class ImageFiles : public ::testing::Test {
 protected:
  InTempFolder folder_;
};

TEST_F(ImageFiles, PngRoundTrip) {
  const Image img = Sample(7, 5);
  kite_test::MakeDirs("dir");
  ASSERT_TRUE(ImageLib::SavePng("dir/shot.png", img));
  // Saved in lower case and asked for in mixed case, so this also holds the file lookup to
  // ignoring case in folder, name and extension.
  auto back = ImageLib::LoadImageFile("DIR/Shot.PNG");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->width, 7);
  EXPECT_EQ(back->height, 5);
  // PNG is lossless, so even the colour under fully clear pixels has to come back unchanged.
  EXPECT_EQ(back->bits, img.bits);
  // An image without pixels is refused, and so is a path whose folder does not exist: SavePng
  // makes no folders, which is why MakeDirs runs first.
  EXPECT_FALSE(ImageLib::SavePng("dir/empty.png", Image()));
  EXPECT_FALSE(ImageLib::SavePng("no/such/folder/x.png", img));
}

TEST_F(ImageFiles, PngKinds) {
  const std::vector<png_color> palette = {{255, 0, 0}, {0, 0, 255}};
  // Rows are given as the file packs them. In "grey 1" the top bit is the left pixel, so 0x80 then
  // 0x40 makes the first and last pixels white. In "rgb 16" only the high byte of a sample is
  // kept: 0x1234 gives 0x12 and 0x8001 gives 0x80.
  const struct {
    const char* name;
    int color_type, depth;
    bool interlaced;
    std::vector<std::vector<uint8_t>> rows;
    std::vector<uint32_t> expected;  // first and last pixel
  } cases[] = {
      {"grey 8", PNG_COLOR_TYPE_GRAY, 8, false, {{0x10, 0x80}, {0x00, 0xFF}}, {0xFF101010, 0xFFFFFFFF}},
      {"grey 1", PNG_COLOR_TYPE_GRAY, 1, false, {{0x80}, {0x40}}, {0xFFFFFFFF, 0xFFFFFFFF}},
      {"rgb 16",
       PNG_COLOR_TYPE_RGB,
       16,
       false,
       {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x01}},
       {0xFF12569A, 0xFFFF0080}},
      {"grey alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {{0x20, 0x40, 0, 0}, {0, 0, 0x99, 0x11}}, {0x40202020, 0x11999999}},
      {"palette with transparency", PNG_COLOR_TYPE_PALETTE, 8, false, {{0, 1}, {1, 0}}, {0x80FF0000, 0x80FF0000}},
      {"rgba interlaced",
       PNG_COLOR_TYPE_RGB_ALPHA,
       8,
       true,
       {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16}},
       {0x04010203, 0x100D0E0F}},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "k" + std::to_string(n++) + ".png";
    // The palette and the single alpha value 0x80 go to every case, but only the palette case
    // shows them: the value belongs to entry 0, red, which both compared corners use, giving
    // 0x80FF0000.
    WriteFile(name, kite_test::MakePng(2, 2, c.color_type, c.depth, c.interlaced, c.rows, palette, {0x80}));
    auto img = ImageLib::GetPNGImage(name);
    ASSERT_NE(img, nullptr) << c.name;
    EXPECT_EQ(img->bits.front(), c.expected[0]) << c.name;
    EXPECT_EQ(img->bits.back(), c.expected[1]) << c.name;
  }

  // A bigger interlaced image fills every pass.
  std::vector<std::vector<uint8_t>> rows(13, std::vector<uint8_t>(11));
  // Values run from 0 to 142, fit in a byte and never repeat, so a pixel put in the wrong place by
  // a pass is noticed. The 2 x 2 case above has pixels in just three of the seven Adam7 passes.
  for (int y = 0; y < 13; ++y) {
    for (int x = 0; x < 11; ++x) rows[y][x] = static_cast<uint8_t>(y * 11 + x);
  }
  WriteFile("adam7.png", kite_test::MakePng(11, 13, PNG_COLOR_TYPE_GRAY, 8, true, rows));
  auto img = ImageLib::GetPNGImage("adam7.png");
  ASSERT_NE(img, nullptr);
  // Multiplying by 0x010101 copies the grey value into red, green and blue: pixel 12 is
  // 0xFF0C0C0C.
  for (int i = 0; i < 11 * 13; ++i) ASSERT_EQ(img->bits[i], 0xFF000000u | uint32_t(i) * 0x010101u) << i;
}

TEST_F(ImageFiles, DamagedPngAndJpegGiveNone) {
  const std::string png = kite_test::MakePng(2, 2, PNG_COLOR_TYPE_GRAY, 8, false, {{1, 2}, {3, 4}});
  const std::string jpg = kite_test::MakeJpeg(8, 8, 3, std::vector<uint8_t>(8 * 8 * 3, 0x40));
  std::string png_huge = png;
  // Offset 16 is the first byte of the big-endian width: 8 bytes of signature, 4 of chunk length
  // and 4 of chunk type come before it.
  png_huge[16] = 0x10;  // width 2^28: a CRC error, and far beyond what the file could fill
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"a.png", ""},
      {"b.png", png.substr(0, png.size() / 2)},
      {"c.png", "\x89PNG\r\n\x1A\n junk"},
      {"d.png", png_huge},
      {"a.jpg", ""},
      {"b.jpg", "\xFF\xD8\xFF\xE0 junk"},
      {"c.jpg", jpg.substr(0, 20)},
  };
  // The extension in each name decides which reader gets the bytes, so the .png and .jpg entries
  // must keep theirs.
  for (const auto& c : cases) {
    WriteFile(c.name, c.bytes);
    EXPECT_EQ(ImageLib::LoadImageFile(c.name), nullptr) << c.name;
  }
  // A JPEG cut inside its scan still decodes (the missing end is supplied).
  WriteFile("cut.jpg", jpg.substr(0, jpg.size() - 10));
  EXPECT_NE(ImageLib::GetJPEGImage("cut.jpg"), nullptr);

  // A marker whose length runs past the end is skipped in one step, not two bytes at a time.
  WriteFile("e.jpg", std::string("\xFF\xD8\xFF\xE0", 4));
  // The counter keeps running across reads, so only the difference counts. A marker length can
  // reach 65,535; skipping that two bytes at a time would take over 32,000 refills, far above the
  // bound of 100.
  const uint64_t before = ImageLib::gJpegInputRefills;
  EXPECT_EQ(ImageLib::GetJPEGImage("e.jpg"), nullptr);
  EXPECT_LT(ImageLib::gJpegInputRefills - before, 100u);
}

// libjpeg makes up what a file lacks: a header that declares more pixels than its data can hold
// is refused before they cost anything, while the flattest image an encoder writes still reads.
TEST_F(ImageFiles, AJpegDeclaringMorePixelsThanItsDataHoldsIsRefused) {
  const int side = 2048;
  const std::string flat = kite_test::MakeJpeg(side, side, 1, std::vector<uint8_t>(size_t(side) * side, 0x80), 75,
                                               kite_test::JpegCoding::kProgressive);
  // Makes sure the file really is an extreme one: 4,194,304 pixels in fewer than about 21,000
  // bytes. If the encoder wrote a larger file, the successful read below would say little about
  // where refusal starts.
  EXPECT_GT(size_t(side) * side / flat.size(), 200u) << "pixels a byte of the flattest file";
  WriteFile("flat.jpg", flat);
  const auto image = ImageLib::GetJPEGImage("flat.jpg");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->height, side);
  // The last pixel shows that decoding reached the end of the image and did not stop after the
  // header was accepted.
  EXPECT_EQ(image->bits[size_t(side) * side - 1], 0xFF808080u);

  // 16 x 16 pixels in a few hundred bytes, the header changed to 65,286 rows.
  std::string tall = kite_test::MakeJpeg(16, 16, 1, std::vector<uint8_t>(256, 0x80));
  // FF C0 marks a baseline frame header. After the two marker bytes come a two-byte length and one
  // byte of precision, so the height is at offsets 5 and 6, high byte first: 0xFF06 is 65,286.
  const size_t frame = tall.find("\xFF\xC0", 0, 2);
  ASSERT_NE(frame, std::string::npos);
  tall[frame + 5] = '\xFF';
  tall[frame + 6] = '\x06';
  WriteFile("tall.jpg", tall);
  EXPECT_EQ(ImageLib::GetJPEGImage("tall.jpg"), nullptr) << tall.size() << " bytes";
  // Arithmetic coding bounds no size by its bytes.
  WriteFile("arithmetic.jpg",
            kite_test::MakeJpeg(16, 16, 1, std::vector<uint8_t>(256, 0x80), 75, kite_test::JpegCoding::kArithmetic));
  EXPECT_EQ(ImageLib::GetJPEGImage("arithmetic.jpg"), nullptr);
}

TEST_F(ImageFiles, ImagesAboveThePixelLimitAreRefused) {
  WriteFile("a.png", kite_test::MakePng(2, 2, PNG_COLOR_TYPE_GRAY, 8, false, {{1, 2}, {3, 4}}));
  WriteFile("a.jpg", kite_test::MakeJpeg(2, 2, 1, {1, 2, 3, 4}));
  WriteFile("a.gif", kite_test::MakeGif({2, 2, {0, 0}, {0, 1, 1, 0}}));
  WriteFile("a.tga", kite_test::MakeTga(2, 2, {0, 0, 0, 0}));
  // The limit is inclusive: each file has 2 x 2 = 4 pixels, which load at a limit of 4 and are
  // refused at 3.
  for (const char* name : {"a.png", "a.jpg", "a.gif", "a.tga"}) {
    ImageLib::gMaxImagePixels = 4;
    EXPECT_NE(ImageLib::LoadImageFile(name), nullptr) << name;
    ImageLib::gMaxImagePixels = 3;
    EXPECT_EQ(ImageLib::LoadImageFile(name), nullptr) << name;
  }
  // The limit is global and would stay at 3 for later tests in the same process. The loop uses
  // EXPECT, which carries on after a failure; a failed ASSERT would return before this line.
  ImageLib::gMaxImagePixels = uint64_t(1) << 26;
}

TEST_F(ImageFiles, Jpeg) {
  // JPEG subtracts 128 from each sample before its transform, so a flat 0x80 gives only zero
  // coefficients and can be compared exactly. Other values need a tolerance, as below.
  WriteFile("grey.jpg", kite_test::MakeJpeg(8, 8, 1, std::vector<uint8_t>(64, 0x80)));
  auto grey = ImageLib::GetJPEGImage("grey.jpg");
  ASSERT_NE(grey, nullptr);
  EXPECT_EQ(grey->bits, Solid(64, 0xFF808080));

  // Four components, converted to RGB. The writer adds an Adobe marker, so the values are read
  // inverted (255 means no ink): no cyan, full magenta and yellow, no black is red.
  std::vector<uint8_t> cmyk;
  for (int i = 0; i < 64; ++i) cmyk.insert(cmyk.end(), {255, 0, 0, 255});
  WriteFile("cmyk.jpg", kite_test::MakeJpeg(8, 8, 4, cmyk));
  auto red = ImageLib::GetJPEGImage("cmyk.jpg");
  ASSERT_NE(red, nullptr);
  const uint32_t p = red->bits[27];
  EXPECT_GE((p >> 16) & 0xFF, 0xF0u);
  EXPECT_LE((p >> 8) & 0xFF, 0x10u);
  EXPECT_EQ(p >> 24, 0xFFu);

  Image img(16, 16);
  // Red rises by 16 a column and green by 16 a row, a gradient that lossy coding keeps closely.
  // Alpha is 0x80 on purpose: JPEG stores none, so every pixel must come back opaque.
  for (int i = 0; i < 256; ++i) img.bits[i] = 0x80000000u | uint32_t(i % 16 * 16) << 16 | uint32_t(i / 16 * 16) << 8 | 0x80;
  ASSERT_TRUE(ImageLib::SaveJpeg("shot.jpg", img));
  auto back = ImageLib::LoadImageFile("shot.jpg");
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->bits.size(), img.bits.size());
  int worst = 0;
  for (size_t i = 0; i < img.bits.size(); ++i) {
    EXPECT_EQ(back->bits[i] >> 24, 0xFFu);
    // Shifts 0, 8 and 16 visit blue, green and red; alpha is left out because it changes from 0x80
    // to 0xFF.
    for (int s = 0; s < 24; s += 8) {
      worst = std::max(worst, std::abs(int((back->bits[i] >> s) & 0xFF) - int((img.bits[i] >> s) & 0xFF)));
    }
  }
  EXPECT_LT(worst, 16);  // quality 80 on a smooth picture
}

TEST_F(ImageFiles, Tga) {
  // The four bytes within each pixel differ and no two pixels are alike, so swapped channels or
  // flipped rows would fail the comparison.
  const std::vector<uint32_t> px = {0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00, 0x01020304, 0x05060708};
  WriteFile("ok.tga", kite_test::MakeTga(3, 2, px));
  auto img = ImageLib::GetTGAImage("ok.tga");
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->width, 3);
  EXPECT_EQ(img->height, 2);
  EXPECT_EQ(img->bits, px);

  const std::string ok = kite_test::MakeTga(3, 2, px);
  std::string huge = ok;
  // Bytes 12 to 15 of the header hold width and height, low byte first. The product, 4,294,836,225
  // pixels, no longer fits a signed 32-bit count.
  huge[12] = huge[13] = huge[14] = huge[15] = '\xFF';  // 65535 x 65535 declared
  // One missing byte is enough for a refusal, unlike a JPEG or GIF cut inside its data, which
  // still gives an image. "header only" keeps 10 bytes of a header that takes 18.
  const struct {
    const char* name;
    std::string bytes;
  } bad[] = {
      {"24 bit", kite_test::MakeTga(3, 2, px, 24)},
      {"short", ok.substr(0, ok.size() - 1)},
      {"header only", ok.substr(0, 10)},
      {"huge", huge},
  };
  for (const auto& b : bad) {
    WriteFile("bad.tga", b.bytes);
    EXPECT_EQ(ImageLib::GetTGAImage("bad.tga"), nullptr) << b.name;
  }
}

TEST_F(ImageFiles, Gif) {
  GifSpec g;
  g.width = 3;
  g.height = 2;
  g.palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  g.indices = {0, 1, 2, 3, 0, 1};
  WriteFile("a.gif", kite_test::MakeGif(g));
  auto img = ImageLib::GetGIFImage("a.gif");
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->bits, (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00}));

  // A transparent index gives the whole word 0, not just alpha 0: the red of entry 0 is gone from
  // pixels 0 and 4. The other colours must be the same when they come from the image's local
  // table.
  g.transparent = 0;
  g.local_table = true;
  WriteFile("t.gif", kite_test::MakeGif(g));
  img = ImageLib::GetGIFImage("t.gif");
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->bits, (std::vector<uint32_t>{0, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0, 0xFF00FF00}));
}

TEST_F(ImageFiles, GifLzwStringsTableFullAndInterlace) {
  // Noise fills the code table to 4096 entries and past it; runs make long strings.
  GifSpec g;
  g.width = 64;
  g.height = 64;
  for (int i = 0; i < 256; ++i) g.palette.push_back(uint32_t(i) * 0x010101u);
  uint32_t seed = 7;
  for (int i = 0; i < 64 * 64; ++i) {
    // A fixed seed and wrapping 32-bit arithmetic give the same noise on each run, so a failure
    // can be repeated.
    seed = seed * 1103515245u + 12345u;
    // The first 2048 pixels are noise; after that i / 700 gives long runs of the values 2 to 5.
    g.indices.push_back(i < 2048 ? static_cast<uint8_t>(seed >> 16) : static_cast<uint8_t>(i / 700));
  }
  WriteFile("noise.gif", kite_test::MakeGif(g));
  auto img = ImageLib::GetGIFImage("noise.gif");
  ASSERT_NE(img, nullptr);
  // ASSERT stops at the first wrong pixel and prints its index; after one bad code the rest would
  // usually be wrong too.
  for (int i = 0; i < 64 * 64; ++i) ASSERT_EQ(img->bits[i], 0xFF000000u | g.indices[i] * 0x010101u) << i;

  // Interlaced rows arrive as 0, 8, 4, 2, 6, 1, 3, 5, 7, 9; row r is coloured r.
  GifSpec il;
  il.width = 2;
  il.height = 10;
  il.interlaced = true;
  for (int i = 0; i < 10; ++i) il.palette.push_back(uint32_t(i));
  // The indices are listed in file order, two for each row. The passes take every 8th row from 0,
  // every 8th from 4, every 4th from 2 and then the odd rows.
  for (int r : {0, 8, 4, 2, 6, 1, 3, 5, 7, 9}) il.indices.insert(il.indices.end(), {uint8_t(r), uint8_t(r)});
  // Ten colours need 4 bits for an index.
  il.min_size = 4;
  WriteFile("il.gif", kite_test::MakeGif(il));
  img = ImageLib::GetGIFImage("il.gif");
  ASSERT_NE(img, nullptr);
  for (int y = 0; y < 10; ++y) EXPECT_EQ(img->bits[y * 2 + 1], 0xFF000000u | uint32_t(y)) << y;
}

TEST_F(ImageFiles, DamagedGifs) {
  GifSpec g;
  g.width = 4;
  g.height = 4;
  g.palette = {0x112233, 0x445566};
  g.indices.assign(16, 1);
  g.indices[0] = 7;  // beyond the colour table: transparent black
  const std::string good = kite_test::MakeGif(g);
  WriteFile("good.gif", good);
  auto img = ImageLib::GetGIFImage("good.gif");
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->bits[0], 0u);
  EXPECT_EQ(img->bits[15], 0xFF445566u);

  // The descriptor is 10 bytes: the comma, four two-byte fields and a flag byte. The search relies
  // on no 0x2C byte coming earlier, so a size or palette value containing one would shift every
  // offset below.
  const size_t lzw = good.find(',') + 10;  // the minimum code size byte after the image descriptor
  ASSERT_EQ(good[lzw], '\x08');
  std::string big_code = good;
  // Codes start one bit wider than this value and GIF codes are at most 12 bits, so 11 is the
  // largest value that can work.
  big_code[lzw] = 12;
  std::string no_image = good.substr(0, good.find(',')) + ";";
  std::string huge = good;
  // Width follows the comma and the two-byte left and top positions, so it is at offsets 5 and 6.
  huge[good.find(',') + 5] = '\xFF';  // a 65535 pixel wide image from a few bytes
  huge[good.find(',') + 6] = '\xFF';
  const struct {
    const char* name;
    std::string bytes;
  } bad[] = {
      {"signature", "GIF88a" + good.substr(6)},
      {"code size above 11", big_code},
      {"no image", no_image},
      {"huge", huge},
      {"header only", good.substr(0, 10)},
  };
  for (const auto& b : bad) {
    WriteFile("bad.gif", b.bytes);
    EXPECT_EQ(ImageLib::GetGIFImage("bad.gif"), nullptr) << b.name;
  }
  // Data that stops early leaves the rest of the image transparent black.
  WriteFile("cut.gif", good.substr(0, lzw + 3));
  // The cut keeps the code size, the block length and one data byte. Those 8 bits are less than a
  // single 9-bit code, yet the result is an image and not null.
  img = ImageLib::GetGIFImage("cut.gif");
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->bits[15], 0u);
}

TEST_F(ImageFiles, ExtensionsAndAlphaCompanions) {
  const std::vector<uint32_t> red = Solid(4, 0xFFFF0000);
  // Only the blue byte counts as alpha: 0xFFFFFF80 gives 0x80 although red and green are 0xFF, and
  // the mask's own alpha is ignored.
  const std::vector<uint32_t> mask = {0xFF000000, 0xFF0000FF, 0xFFFFFF80, 0xFF000010};
  // Without an extension: .tga (24-bit here, refused), then .jpg (absent), then .png wins over .gif.
  WriteFile("p.tga", kite_test::MakeTga(2, 2, red, 24));
  WriteFile("p.png", kite_test::MakePng(2, 2, PNG_COLOR_TYPE_GRAY, 8, false, {{9, 9}, {9, 9}}));
  WriteFile("p.gif", kite_test::MakeGif({2, 2, {0xFF0000, 0}, {0, 0, 0, 0}}));
  // The false argument turns off the search for alpha companions. Grey 9 in the PNG and red in the
  // GIF show which file was read.
  auto img = ImageLib::LoadImageFile("p", false);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->bits[0], 0xFF090909u);
  // ".GIF" tries only the GIF reader.
  img = ImageLib::LoadImageFile("p.GIF", false);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->bits[0], 0xFFFF0000u);
  EXPECT_EQ(ImageLib::LoadImageFile("q.png"), nullptr);

  // A colour file with a "_" companion of the same size takes its blue bytes as alpha.
  WriteFile("img/c.tga", kite_test::MakeTga(2, 2, red));
  WriteFile("img/_c.tga", kite_test::MakeTga(2, 2, mask));
  img = ImageLib::LoadImageFile("img/c.tga");
  ASSERT_NE(img, nullptr);
  // The mask replaces the file's alpha and leaves the colour alone: red with mask blue 0x10
  // becomes 0x10FF0000.
  EXPECT_EQ(img->bits, (std::vector<uint32_t>{0x00FF0000, 0xFFFF0000, 0x80FF0000, 0x10FF0000}));
  EXPECT_EQ(ImageLib::LoadImageFile("img/c.tga", false)->bits, red);

  // A companion of another size is ignored.
  WriteFile("img/d.tga", kite_test::MakeTga(2, 2, red));
  WriteFile("img/_d.tga", kite_test::MakeTga(1, 1, {0}));
  EXPECT_EQ(ImageLib::LoadImageFile("img/d.tga")->bits, red);

  // Only the mask: coloured with the compose colour.
  WriteFile("img/_m.tga", kite_test::MakeTga(2, 2, mask));
  ImageLib::gAlphaComposeColor = 0x123456;
  img = ImageLib::LoadImageFile("img/m.tga");
  // Set again before the ASSERT, which returns on failure and would otherwise leave the global
  // colour changed for later tests.
  ImageLib::gAlphaComposeColor = 0xFFFFFF;
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->bits, (std::vector<uint32_t>{0x00123456, 0xFF123456, 0x80123456, 0x10123456}));

  // A name without extension also finds a trailing "_" companion.
  WriteFile("img/e.tga", kite_test::MakeTga(2, 2, red));
  WriteFile("img/e_.tga", kite_test::MakeTga(2, 2, mask));
  EXPECT_EQ(ImageLib::LoadImageFile("img/e")->bits[1], 0xFFFF0000u);
  EXPECT_EQ(ImageLib::LoadImageFile("img/e")->bits[0], 0x00FF0000u);

  // The codec reports that it cannot be loaded, a .jp2 name gives null, and freeing after a failed
  // load has to be harmless.
  EXPECT_FALSE(ImageLib::LoadJpeg2000Codec());
  EXPECT_EQ(ImageLib::LoadImageFile("p.jp2"), nullptr);
  ImageLib::FreeJpeg2000Codec();
}

TEST_F(ImageFiles, EveryFormatFromAPackMadeByThePacker) {
  const std::vector<uint32_t> px = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0};
  const std::vector<uint32_t> mask = {0xFF0000FF, 0xFF000000, 0xFF000080, 0xFF000040};
  WriteFile("src/data/images/a.png", kite_test::MakePng(2, 2, PNG_COLOR_TYPE_GRAY, 8, false, {{1, 2}, {3, 4}}));
  // The companion may be in another format than its colour file: this GIF supplies the alpha for
  // a.png.
  WriteFile("src/data/images/_a.gif", kite_test::MakeGif({2, 2, {0x0000FF, 0x000000, 0x000080, 0x000040}, {0, 1, 2, 3}}));
  WriteFile("src/data/images/b.jpg", kite_test::MakeJpeg(8, 8, 1, std::vector<uint8_t>(64, 0x80)));
  WriteFile("src/data/images/c.gif", kite_test::MakeGif({2, 1, {0xABCDEF, 0}, {0, 0}}));
  WriteFile("src/data/images/d.tga", kite_test::MakeTga(2, 2, px));
  WriteFile("src/data/images/_d.tga", kite_test::MakeTga(2, 2, mask));
  std::string error;
  ASSERT_TRUE(WritePakFromFolder("src", "main.pak", error)) << error;
  // With the sources deleted, the loads below can succeed only from the pack.
  ASSERT_EQ(std::system(("rm -r " + folder_.path() + "/src").c_str()), 0);  // only the pack is left

  PakInterface pak;
  ASSERT_TRUE(pak.AddPack("main.pak"));
  // Backslashes, "..", letter case and the missing extension all have to resolve to the packed
  // data/images/a.png. Names in the pack start below "src".
  auto a = ImageLib::LoadImageFile("DATA\\images/../images/A");
  ASSERT_NE(a, nullptr);
  // Grey 1 to 4 from the PNG joined with the blue bytes FF, 00, 80 and 40 from the GIF palette.
  EXPECT_EQ(a->bits, (std::vector<uint32_t>{0xFF010101, 0x00020202, 0x80030303, 0x40040404}));
  auto b = ImageLib::LoadImageFile("Data/Images/B.JPG");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->bits[0], 0xFF808080u);
  auto c = ImageLib::LoadImageFile("data\\images\\c");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->bits[1], 0xFFABCDEFu);
  auto d = ImageLib::LoadImageFile("data/IMAGES/d.tga");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->bits, (std::vector<uint32_t>{0xFF102030, 0x00405060, 0x80708090, 0x40A0B0C0}));
}

}  // namespace
