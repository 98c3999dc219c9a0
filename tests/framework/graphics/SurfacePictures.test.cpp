// The display surfaces' kernels against fixed pictures: random geometry, colours and modes
// through every path on 8888, 565 and 555 surfaces, each outcome hashed, so that a faster kernel
// must draw exactly what the plain rules drew.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "framework/graphics/SurfaceFixture.h"
#include "framework/graphics/WideKernels.h"

namespace kite_test {
namespace {

using Kite::Color;
using Kite::Rect;
using Random = std::mt19937;

int Between(Random& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
float Real(Random& random, double low, double high) {
  return static_cast<float>(std::uniform_real_distribution<double>(low, high)(random));
}

constexpr int kSourceWidth = 37, kSourceHeight = 29, kWidth = 53, kHeight = 41;

// Alpha 0, 255 or anything, colours from a set small enough to palettise.
std::vector<uint32_t> SourcePixels(Random& random) {
  std::vector<uint32_t> colours(200);
  for (uint32_t& c : colours) {
    const int roll = Between(random, 0, 3);
    const uint32_t a = roll == 0 ? 0 : roll == 1 ? 255 : static_cast<uint32_t>(Between(random, 0, 255));
    c = a << 24 | (static_cast<uint32_t>(random()) & 0xFFFFFF);
  }
  std::vector<uint32_t> pixels(kSourceWidth * kSourceHeight);
  for (uint32_t& p : pixels) p = colours[static_cast<size_t>(Between(random, 0, 199))];
  return pixels;
}

Color RandomColour(Random& random, int kind) {
  if (kind == 0) return Color::White;
  const int a = Between(random, 0, 255), r = Between(random, 0, 255);
  if (kind == 1) return Color(r, r, r, a);
  return Color(r, Between(random, 0, 255), Between(random, 0, 255), a);
}

Rect SourceRect(Random& random) {
  const int x = Between(random, 0, 10), y = Between(random, 0, 8);
  return Rect(x, y, Between(random, 1, kSourceWidth - x), Between(random, 1, kSourceHeight - y));
}

Rect Clip(Random& random) {
  const int x = Between(random, -5, 20), y = Between(random, -5, 20);
  return Rect(x, y, Between(random, 10, 60), Between(random, 10, 60)).Intersection(Rect(0, 0, kWidth, kHeight));
}

struct Scene {
  std::unique_ptr<Kite::DDImage> source;
  std::unique_ptr<Kite::DDImage> dest;
};

using Round = std::function<void(Random&, Scene&)>;

void Rotated(Random& r, Scene& s, int mode, int tintKind) {
  const Rect src = SourceRect(r);
  const double angle = Between(r, 0, 3) == 0 ? 0.0 : Real(r, -7, 7);
  const float x = Real(r, -15, 45), y = Real(r, -15, 35), cx = Real(r, -5, 20), cy = Real(r, -5, 20);
  const Rect clip = Clip(r);
  const Color tint = RandomColour(r, tintKind);
  s.dest->BlitRotated(s.source.get(), x, y, src, clip, tint, mode, angle, cx, cy);
}

void Stretched(Random& r, Scene& s, int mode, int tintKind, bool fast, bool mirrored) {
  const Rect src = SourceRect(r);
  const Rect dest(Between(r, -15, 40), Between(r, -15, 30), Between(r, 1, 60), Between(r, 1, 45));
  const Rect clip = Clip(r);
  const Color tint = RandomColour(r, tintKind);
  if (mirrored)
    s.dest->BlitStretchedMirrored(s.source.get(), dest, src, clip, tint, mode, fast);
  else
    s.dest->BlitStretched(s.source.get(), dest, src, clip, tint, mode, fast);
}

void Plain(Random& r, Scene& s, int mode, int tintKind) {
  const Rect src = SourceRect(r);
  const int x = Between(r, -10, kWidth - 5), y = Between(r, -10, kHeight - 5);
  const Color tint = RandomColour(r, tintKind);
  s.dest->Blit(s.source.get(), x, y, src, tint, mode);
}

void Fill(Random& r, Scene& s, int mode) {
  const int x = Between(r, -5, 40), y = Between(r, -5, 30);
  const Rect rect(x, y, Between(r, 0, 30), Between(r, 0, 30));
  const Color colour = RandomColour(r, 2);
  s.dest->FillRect(rect.Intersection(Rect(0, 0, kWidth, kHeight)), colour, mode);
}

struct Case {
  const char* name;
  bool palette;
  Round round;
  uint64_t hash[3];  // 8888, 565, 555
};

class SurfacePicturesTest : public SurfaceKernelTest {
 protected:
  uint64_t Hash(Kite::DDImage& image) {
    uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < image.mHeight; ++y)
      for (int x = 0; x < image.mWidth; ++x) h = (h ^ Raw(image, x, y)) * 1099511628211ull;
    return h;
  }
  std::unique_ptr<Kite::DDImage> Background(Random& random) {
    auto dest = Surface(kWidth, kHeight, 0);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) SetRaw(*dest, x, y, static_cast<uint32_t>(random()) & 0xFFFFFF);
    return dest;
  }
};

TEST_F(SurfacePicturesTest, RandomGeometryDrawsTheKnownPictures) {
  const Case cases[] = {
      {"rotated",
       false,
       [](Random& r, Scene& s) { Rotated(r, s, 0, 0); },
       {0x3f203c67818714f5ull, 0x267ca123e92534b3ull, 0x734f81676b6267b3ull}},
      {"rotated grey tint",
       false,
       [](Random& r, Scene& s) { Rotated(r, s, 0, 1); },
       {0x74fb92f5f4dba6feull, 0xff3738f763445e43ull, 0x746fad6ba3076d63ull}},
      {"rotated colour tint",
       false,
       [](Random& r, Scene& s) { Rotated(r, s, 0, 2); },
       {0xb84a599718287366ull, 0x4e5b26c6987ea15full, 0x41db3823db1975dfull}},
      {"rotated additive",
       false,
       [](Random& r, Scene& s) { Rotated(r, s, 1, 2); },
       {0x7dd7b9baf75be3abull, 0x3642feaf27a87b9ull, 0x961538d7d79648b9ull}},
      {"rotated palette",
       true,
       [](Random& r, Scene& s) { Rotated(r, s, Between(r, 0, 1), Between(r, 0, 2)); },
       {0x55195018ac4c36c6ull, 0x521b394a385aebf1ull, 0x1c26ee65bda25d11ull}},
      {"fill translucent",
       false,
       [](Random& r, Scene& s) { Fill(r, s, 0); },
       {0x334914a6307daa1aull, 0x4a6d998f12374afull, 0x2b24cde14a8425efull}},
      {"fill additive",
       false,
       [](Random& r, Scene& s) { Fill(r, s, 1); },
       {0xab25482ce15945b8ull, 0xfe1307a29ac22aacull, 0xf2f194d4faf0c40cull}},
      {"blit",
       false,
       [](Random& r, Scene& s) { Plain(r, s, Between(r, 0, 2), Between(r, 0, 2)); },
       {0x242c565902033a65ull, 0x44197a7e8d6f4b4dull, 0x15fc3dfa36c0110eull}},
      {"fast stretch",
       false,
       [](Random& r, Scene& s) { Stretched(r, s, Between(r, 0, 1), Between(r, 0, 2), true, Between(r, 0, 1) == 1); },
       {0xef013dbf4c0e6020ull, 0x166294ebb5adf46ull, 0x27d27a9d8de0e886ull}},
      {"smooth stretch",
       false,
       [](Random& r, Scene& s) { Stretched(r, s, Between(r, 0, 1), Between(r, 0, 2), false, false); },
       {0x4678b5420c88880ull, 0x5ed83a100fd05e2full, 0x3acea450f4f84acfull}},
  };
  const plat::PixelFormat formats[] = {plat::kFormat8888, plat::kFormat565, plat::kFormat555};
  // Every case with the eight-lane forms (where the processor has them) and without.
  for (bool wide : {true, false})
    for (int f = 0; f < 3; ++f) {
      Kite::SetWideKernels(wide);
      InitWith(formats[f]);
      for (const Case& c : cases) {
        Random random(46);
        Scene scene;
        uint64_t hash = 0;
        for (int i = 0; i < 120; ++i) {
          if (i % 40 == 0) {
            scene.source = MakeImage(kSourceWidth, kSourceHeight, SourcePixels(random));
            if (c.palette) {
              ASSERT_TRUE(scene.source->Palettise());
            }
            scene.dest = Background(random);
          }
          c.round(random, scene);
          if (i % 40 == 39) hash = hash * 31 + Hash(*scene.dest);
        }
        EXPECT_EQ(c.hash[f], hash) << c.name << " on " << formats[f].bits << " bits, green " << std::hex
                                   << formats[f].green << (wide ? "" : ", narrow") << ": 0x" << hash;
      }
    }
  Kite::SetWideKernels(true);
}

}  // namespace
}  // namespace kite_test
