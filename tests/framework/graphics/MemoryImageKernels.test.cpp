// The memory image's blit kernels against fixed pictures: random geometry through every path,
// each outcome hashed, so that a faster kernel must draw exactly what the plain formulas drew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/WideKernels.h"

namespace Kite {
namespace {

using Random = std::mt19937;

int Between(Random& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
double Real(Random& random, double low, double high) {
  return std::uniform_real_distribution<double>(low, high)(random);
}

// Alpha mostly 0 or 255 with soft pixels between, as sprites have; `opaqueShare` of 0 gives
// every alpha at random.
std::vector<uint32_t> RandomPixels(Random& random, int count, int opaqueShare) {
  std::vector<uint32_t> pixels(static_cast<size_t>(count));
  for (uint32_t& p : pixels) {
    int roll = Between(random, 0, 99);
    uint32_t a = roll < opaqueShare ? 255 : roll < 2 * opaqueShare ? 0 : static_cast<uint32_t>(Between(random, 0, 255));
    p = a << 24 | (static_cast<uint32_t>(random()) & 0xFFFFFF);
  }
  return pixels;
}

struct Images {
  MemoryImage source{nullptr};
  MemoryImage dest{nullptr};
};

// A 37 x 29 source and a 53 x 41 destination, opaque or with alpha of every kind.
void MakeImages(Random& random, bool opaqueDest, bool partialSource, Images& images) {
  std::vector<uint32_t> source = RandomPixels(random, 37 * 29, partialSource ? 35 : 50);
  if (!partialSource)
    for (uint32_t& p : source) p = (p >> 24) >= 128 ? p | 0xFF000000 : p & 0xFFFFFF;
  images.source.SetPixels(source.data(), 37, 29, true);
  std::vector<uint32_t> dest = RandomPixels(random, 53 * 41, 30);
  if (opaqueDest)
    for (uint32_t& p : dest) p |= 0xFF000000;
  images.dest.SetPixels(dest.data(), 53, 41, true);
}

uint64_t Hash(MemoryImage& image) {
  uint64_t h = 1469598103934665603ull;
  const uint32_t* p = image.GetPixels();
  for (size_t i = 0; i < image.PixelCount(); ++i) {
    h = (h ^ p[i]) * 1099511628211ull;
  }
  return h;
}

Color RandomTint(Random& random, int kind) {
  if (kind == 0) return Color::White;
  int a = Between(random, 0, 255);
  if (kind == 1) {
    int g = Between(random, 0, 255);
    return Color(g, g, g, a);
  }
  int r = Between(random, 0, 255);
  int g = Between(random, 0, 255);
  return Color(r, g, Between(random, 0, 255), a);
}

// One round: a random blit through the kernel under test.
using Round = std::function<void(Random&, Images&)>;

void PlainBlit(Random& random, Images& im, int drawMode, int tintKind) {
  int w = Between(random, 0, 37), h = Between(random, 0, 29);
  int sx = Between(random, 0, 37 - w), sy = Between(random, 0, 29 - h);
  int x = Between(random, 0, 53 - w), y = Between(random, 0, 41 - h);
  Color tint = RandomTint(random, tintKind);
  im.dest.Blit(&im.source, x, y, Rect(sx, sy, w, h), tint, drawMode);
}

// Draws happen one statement each: the order of a call's arguments differs between compilers.
Rect RandomSourceRect(Random& random) {
  int x = Between(random, 0, 10), y = Between(random, 0, 8), w = Between(random, 1, 27);
  return Rect(x, y, w, Between(random, 1, 21));
}

Rect RandomClip(Random& random) {
  int x = Between(random, -5, 20), y = Between(random, -5, 20), w = Between(random, 10, 60);
  return Rect(x, y, w, Between(random, 10, 60)).Intersection(Rect(0, 0, 53, 41));
}

void Stretch(Random& random, Images& im, bool fast, bool enlarge, int tintKind = 0) {
  Rect src = RandomSourceRect(random);
  int scale = enlarge ? 3 : 1;
  int x = Between(random, -15, 40), y = Between(random, -15, 30), w = Between(random, 1, 20 * scale);
  Rect dest(x, y, w, Between(random, 1, 15 * scale));
  Rect clip = RandomClip(random);
  Color tint = tintKind ? RandomTint(random, tintKind) : Color::White;
  im.dest.BlitStretched(&im.source, dest, src, clip, tint, 0, fast);
}

void Rotated(Random& random, Images& im, int drawMode, int tintKind) {
  Rect src = RandomSourceRect(random);
  double angle = Between(random, 0, 3) == 0 ? 0.0 : Real(random, -7, 7);
  float x = static_cast<float>(Real(random, -15, 45)), y = static_cast<float>(Real(random, -15, 35));
  Rect clip = RandomClip(random);
  Color tint = RandomTint(random, tintKind);
  float cx = static_cast<float>(Real(random, -5, 20));
  float cy = static_cast<float>(Real(random, -5, 20));
  im.dest.BlitRotated(&im.source, x, y, src, clip, tint, drawMode, angle, cx, cy);
}

// Unturned at a whole column and a fractional row, or the other way round, as a picture
// falling or sliding is drawn.
void Translated(Random& random, Images& im, int tintKind) {
  Rect src = RandomSourceRect(random);
  float x = static_cast<float>(Between(random, -15, 45)), y = static_cast<float>(Between(random, -15, 35));
  const float fraction = static_cast<float>(Real(random, 0, 1));
  if (Between(random, 0, 1) == 0)
    x += fraction;
  else
    y += fraction;
  Rect clip = RandomClip(random);
  Color tint = RandomTint(random, tintKind);
  im.dest.BlitFloat(&im.source, x, y, src, clip, tint, 0);
}

struct Case {
  const char* name;
  bool opaqueDest;
  bool partialSource;
  Round round;
  uint64_t hash;
};

TEST(MemoryImageKernels, RandomGeometryDrawsTheKnownPictures) {
  using namespace std::placeholders;
  const Case cases[] = {
      {"normal onto opaque", true, true, [](Random& r, Images& im) { PlainBlit(r, im, 0, 0); }, 0x47cb6195845efdecull},
      {"normal onto alpha", false, true, [](Random& r, Images& im) { PlainBlit(r, im, 0, 0); }, 0x82ba5e880289c2ddull},
      {"normal grey tint", false, true, [](Random& r, Images& im) { PlainBlit(r, im, 0, 1); }, 0xdfe48779b2844226ull},
      {"normal colour tint", true, true, [](Random& r, Images& im) { PlainBlit(r, im, 0, 2); }, 0x815175a593d621a4ull},
      {"additive", false, true, [](Random& r, Images& im) { PlainBlit(r, im, 1, 0); }, 0xde3d85d5a91f76ddull},
      {"additive, no partial alpha", false, false, [](Random& r, Images& im) { PlainBlit(r, im, 1, 0); },
       0x194a33f500221662ull},
      {"additive tinted", false, true, [](Random& r, Images& im) { PlainBlit(r, im, 1, 2); }, 0xe27b3ece3637c04dull},
      {"additive tinted, no partial alpha", true, false, [](Random& r, Images& im) { PlainBlit(r, im, 1, 2); },
       0x453c06abe8d66469ull},
      {"smooth stretch enlarging", false, true, [](Random& r, Images& im) { Stretch(r, im, false, true); },
       0x3350e52fe9f05540ull},
      {"smooth stretch reducing", true, true, [](Random& r, Images& im) { Stretch(r, im, false, false); },
       0xafba4f39045b828bull},
      {"fast stretch", false, true, [](Random& r, Images& im) { Stretch(r, im, true, true); }, 0x8fb20dec0fb39f59ull},
      {"fast stretch grey tint", true, true, [](Random& r, Images& im) { Stretch(r, im, true, false, 1); },
       0x447472a267e66293ull},
      {"fast stretch colour tint", false, true, [](Random& r, Images& im) { Stretch(r, im, true, true, 2); },
       0x908d8a9e460c5b03ull},
      {"rotated onto opaque", true, true, [](Random& r, Images& im) { Rotated(r, im, 0, 0); }, 0xcb7fd41c0b6960ceull},
      {"rotated onto alpha", false, true, [](Random& r, Images& im) { Rotated(r, im, 0, 0); }, 0x790af6d00ac71bfeull},
      {"rotated tinted", false, true, [](Random& r, Images& im) { Rotated(r, im, 0, 2); }, 0x245a3e07ccf5c14aull},
      {"rotated additive untinted", true, true, [](Random& r, Images& im) { Rotated(r, im, 1, 0); },
       0xe88a648c733bbbe2ull},
      {"rotated additive", false, true, [](Random& r, Images& im) { Rotated(r, im, 1, 1); }, 0xf4a4c67bf4d685d8ull},
      {"translated onto opaque", true, true, [](Random& r, Images& im) { Translated(r, im, 0); },
       0x8db85d3287715ce7ull},
      {"translated tinted onto alpha", false, true, [](Random& r, Images& im) { Translated(r, im, 2); },
       0xebc723a0eea614a5ull},
  };
  // Every case with the eight-lane forms (where the processor has them) and without.
  for (bool wide : {true, false})
    for (const Case& c : cases) {
      SetWideKernels(wide);
      Random random(99);
      Images images;
      uint64_t hash = 0;
      // Fresh images now and then, so that flags and run data are worked out anew.
      for (int i = 0; i < 240; ++i) {
        if (i % 40 == 0) MakeImages(random, c.opaqueDest, c.partialSource, images);
        c.round(random, images);
        ASSERT_EQ(MemoryImage::kSentinel, images.dest.mBits[images.dest.PixelCount()]) << c.name;
        if (i % 40 == 39) hash = hash * 31 + Hash(images.dest);
      }
      EXPECT_EQ(c.hash, hash) << c.name << (wide ? "" : ", narrow") << ": 0x" << std::hex << hash;
    }
  SetWideKernels(true);
}

// The smooth stretch's wide rows (four-pixel spans across, eight pixels blended at a time)
// against the plain filter, over sizes that reduce into spans of two to four pixels and
// further, enlarge, and leave odd cells at a row's end; onto opaque and translucent pixels.
TEST(MemoryImageKernels, SmoothStretchRowsEqualThePlainFilter) {
  const struct {
    int sourceWidth, sourceHeight, destWidth, destHeight;
  } sizes[] = {{200, 150, 160, 120}, {301, 97, 150, 61}, {120, 80, 43, 37}, {64, 48, 13, 11},
               {90, 70, 201, 133}, {33, 17, 33, 17},   {500, 9, 97, 9},   {17, 250, 9, 101}};
  Random random(7);
  for (const auto& size : sizes)
    for (bool opaqueDest : {true, false}) {
      MemoryImage source(nullptr);
      const std::vector<uint32_t> pixels = RandomPixels(random, size.sourceWidth * size.sourceHeight, 35);
      source.SetPixels(pixels.data(), size.sourceWidth, size.sourceHeight, true);
      std::vector<uint32_t> start = RandomPixels(random, size.destWidth * size.destHeight, 30);
      if (opaqueDest)
        for (uint32_t& p : start) p |= 0xFF000000;
      std::vector<uint32_t> drawn[2];
      for (bool wide : {true, false}) {
        SetWideKernels(wide);
        MemoryImage dest(nullptr);
        dest.SetPixels(start.data(), size.destWidth, size.destHeight, true);
        const Rect whole(0, 0, size.destWidth, size.destHeight);
        dest.BlitStretched(&source, whole, Rect(0, 0, size.sourceWidth, size.sourceHeight), whole, Color::White, 0,
                           false);
        drawn[wide].assign(dest.GetPixels(), dest.GetPixels() + dest.PixelCount());
      }
      SetWideKernels(true);
      for (size_t i = 0; i < start.size(); ++i)
        ASSERT_EQ(drawn[false][i], drawn[true][i])
            << size.sourceWidth << "x" << size.sourceHeight << " to " << size.destWidth << "x" << size.destHeight
            << (opaqueDest ? " onto opaque" : " onto alpha") << " at " << i % size.destWidth << ", "
            << i / size.destWidth;
    }
}

// An unturned blit whose rows start over opaque pixels and reach pixels with alpha part-way:
// each row goes eight pixels a step until a step needs the division, and the rest of it is
// finished from there, every pixel blended once, as the narrow form blends it.
TEST(MemoryImageKernels, UnturnedRowsReachingAlphaPartWayEqualTheNarrowForm) {
  Random random(11);
  for (int round = 0; round < 60; ++round) {
    std::vector<uint32_t> pixels = RandomPixels(random, 37 * 29, 35);
    std::vector<uint32_t> start = RandomPixels(random, 53 * 41, 30);
    const int opaqueColumns = Between(random, 8, 40);
    for (size_t i = 0; i < start.size(); ++i)
      if (static_cast<int>(i % 53) < opaqueColumns) start[i] |= 0xFF000000;
    const Rect src(0, 0, Between(random, 2, 37), Between(random, 2, 29));
    const float x = static_cast<float>(Real(random, -3, 20)), y = static_cast<float>(Real(random, -3, 12));
    const Color tint = RandomTint(random, round % 3);
    std::vector<uint32_t> drawn[2];
    for (bool wide : {true, false}) {
      SetWideKernels(wide);
      Images im;
      im.source.SetPixels(pixels.data(), 37, 29, true);
      im.dest.SetPixels(start.data(), 53, 41, true);
      im.dest.BlitRotated(&im.source, x, y, src, Rect(0, 0, 53, 41), tint, 0, 0.0, 0.0f, 0.0f);
      drawn[wide].assign(im.dest.GetPixels(), im.dest.GetPixels() + im.dest.PixelCount());
    }
    SetWideKernels(true);
    for (size_t i = 0; i < start.size(); ++i)
      ASSERT_EQ(drawn[false][i], drawn[true][i]) << "round " << round << " at " << i % 53 << ", " << i / 53;
  }
}

// A palettised source draws, turned or not, exactly what the same pixels draw when plain: its
// rows go through the colour table into the same kernels, or are looked up eight at a time.
TEST(MemoryImageKernels, PalettisedSourceDrawsAsItsPlainPixels) {
  struct Kind {
    bool rotated;
    int drawMode, tintKind;
    bool opaqueDest;
  };
  const Kind kinds[] = {{true, 0, 0, true},   {true, 0, 0, false}, {true, 0, 2, false},  {true, 1, 0, true},
                        {true, 1, 1, false},  {false, 0, 0, true}, {false, 0, 0, false}, {false, 0, 1, true},
                        {false, 0, 2, false}, {false, 1, 0, true}, {false, 1, 2, false}};
  for (bool wide : {true, false})
    for (const Kind& kind : kinds) {
      SetWideKernels(wide);
      Random random(5);
      // Two hundred colours of every alpha, so that the source fits a colour table.
      const std::vector<uint32_t> colours = RandomPixels(random, 200, 35);
      std::vector<uint32_t> pixels(37 * 29);
      for (uint32_t& p : pixels) p = colours[static_cast<size_t>(Between(random, 0, 199))];
      std::vector<uint32_t> start = RandomPixels(random, 53 * 41, 30);
      if (kind.opaqueDest)
        for (uint32_t& p : start) p |= 0xFF000000;
      Images plain, palettised;
      for (Images* im : {&plain, &palettised}) {
        im->source.SetPixels(pixels.data(), 37, 29, true);
        im->dest.SetPixels(start.data(), 53, 41, true);
      }
      ASSERT_TRUE(palettised.source.Palettise());
      const auto draw = [&kind](Random& r, Images& im) {
        if (kind.rotated)
          Rotated(r, im, kind.drawMode, kind.tintKind);
        else
          PlainBlit(r, im, kind.drawMode, kind.tintKind);
      };
      for (int i = 0; i < 120; ++i) {
        const Random before = random;
        draw(random, plain);
        random = before;
        draw(random, palettised);
        ASSERT_TRUE(palettised.source.mColorTable) << "the source stays palettised";
        ASSERT_TRUE(std::equal(plain.dest.GetPixels(), plain.dest.GetPixels() + plain.dest.PixelCount(),
                               palettised.dest.GetPixels()))
            << "round " << i << (kind.rotated ? ", turned" : ", plain blit") << ", mode " << kind.drawMode << ", tint "
            << kind.tintKind << (kind.opaqueDest ? " onto opaque" : " onto alpha") << (wide ? "" : ", narrow");
      }
    }
  SetWideKernels(true);
}

}  // namespace
}  // namespace Kite
