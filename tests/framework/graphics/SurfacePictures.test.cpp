// The display surfaces' kernels against fixed pictures: random geometry, colours and modes
// through every path on 8888, 565 and 555 surfaces, each outcome hashed, so that a faster kernel
// must draw exactly what the plain rules drew. Every random draw is a statement of its own: the
// order of a call's arguments differs between compilers.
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

// Both ends are included. The standard fixes the engine's numbers but leaves the distributions to
// the library, so the known hashes depend on the library as well as on the seed.
int Between(Random& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
// Drawn as a double and then rounded, so the result can equal `high`.
float Real(Random& random, double low, double high) {
  return static_cast<float>(std::uniform_real_distribution<double>(low, high)(random));
}

constexpr int kSourceWidth = 37, kSourceHeight = 29, kWidth = 53, kHeight = 41;

// Alpha 0, 255 or anything, colours from a set small enough to palettise.
std::vector<uint32_t> SourcePixels(Random& random) {
  std::vector<uint32_t> colours(200);
  for (uint32_t& c : colours) {
    // On average one colour in four is clear and one in four opaque. The rest take a further draw
    // for alpha, so the number of draws varies with the rolls but repeats for a given seed.
    const int roll = Between(random, 0, 3);
    const uint32_t a = roll == 0 ? 0 : roll == 1 ? 255 : static_cast<uint32_t>(Between(random, 0, 255));
    c = a << 24 | (static_cast<uint32_t>(random()) & 0xFFFFFF);
  }
  std::vector<uint32_t> pixels(kSourceWidth * kSourceHeight);
  for (uint32_t& p : pixels) p = colours[static_cast<size_t>(Between(random, 0, 199))];
  return pixels;
}

// Kind 0 is white and draws nothing, 1 is a grey with alpha, 2 a free colour. The parts of one
// declaration are evaluated left to right, so alpha is drawn before the channels; another order
// would change the pictures that follow.
Color RandomColour(Random& random, int kind) {
  if (kind == 0) return Color::White;
  const int a = Between(random, 0, 255), r = Between(random, 0, 255);
  if (kind == 1) return Color(r, r, r, a);
  const int g = Between(random, 0, 255), b = Between(random, 0, 255);
  return Color(r, g, b, a);
}

Rect SourceRect(Random& random) {
  const int x = Between(random, 0, 10), y = Between(random, 0, 8);
  // The size is limited by the corner, so the rectangle stays inside the source and is never
  // empty: at x = 10 the width is 1 to 27.
  const int w = Between(random, 1, kSourceWidth - x), h = Between(random, 1, kSourceHeight - y);
  return Rect(x, y, w, h);
}

Rect Clip(Random& random) {
  const int x = Between(random, -5, 20), y = Between(random, -5, 20);
  const int w = Between(random, 10, 60), h = Between(random, 10, 60);
  // Cut to the surface, yet never empty: x = -5 with width 10 still leaves columns 0 to 4.
  return Rect(x, y, w, h).Intersection(Rect(0, 0, kWidth, kHeight));
}

// Both images last for forty rounds, so each draw blends over what the earlier ones left.
struct Scene {
  std::unique_ptr<Kite::DDImage> source;
  std::unique_ptr<Kite::DDImage> dest;
};

using Round = std::function<void(Random&, Scene&)>;

void Rotated(Random& r, Scene& s, int mode, int tintKind) {
  const Rect src = SourceRect(r);
  // A range of reals would hardly ever give exactly 0, so about one round in four asks for it
  // outright and skips the second draw.
  const double angle = Between(r, 0, 3) == 0 ? 0.0 : Real(r, -7, 7);
  const float x = Real(r, -15, 45), y = Real(r, -15, 35), cx = Real(r, -5, 20), cy = Real(r, -5, 20);
  const Rect clip = Clip(r);
  const Color tint = RandomColour(r, tintKind);
  s.dest->BlitRotated(s.source.get(), x, y, src, clip, tint, mode, angle, cx, cy);
}

// Unturned at a whole column and a fractional row, or the other way round.
void Translated(Random& r, Scene& s, int mode, int tintKind) {
  const Rect src = SourceRect(r);
  float x = static_cast<float>(Between(r, -15, 45)), y = static_cast<float>(Between(r, -15, 35));
  // Drawn before the axis is chosen, so both outcomes use the same number of draws.
  const float fraction = Real(r, 0, 1);
  if (Between(r, 0, 1) == 0)
    x += fraction;
  else
    y += fraction;
  const Rect clip = Clip(r);
  const Color tint = RandomColour(r, tintKind);
  s.dest->BlitFloat(s.source.get(), x, y, src, clip, tint, mode);
}

void Stretched(Random& r, Scene& s, int mode, int tintKind, bool fast, bool mirrored) {
  const Rect src = SourceRect(r);
  // Sizes from 1 to 60 by 1 to 45 both shrink and enlarge the source rectangle, and the position
  // can put parts of it past each edge.
  const int x = Between(r, -15, 40), y = Between(r, -15, 30), w = Between(r, 1, 60), h = Between(r, 1, 45);
  const Rect dest(x, y, w, h);
  const Rect clip = Clip(r);
  const Color tint = RandomColour(r, tintKind);
  if (mirrored)
    s.dest->BlitStretchedMirrored(s.source.get(), dest, src, clip, tint, mode, fast);
  else
    s.dest->BlitStretched(s.source.get(), dest, src, clip, tint, mode, fast);
}

void Plain(Random& r, Scene& s, int mode, int tintKind) {
  const Rect src = SourceRect(r);
  // This blit takes no clip, so it has to cut what passes the edges itself: x runs from -10 to 48
  // on a surface 53 wide.
  const int x = Between(r, -10, kWidth - 5), y = Between(r, -10, kHeight - 5);
  const Color tint = RandomColour(r, tintKind);
  s.dest->Blit(s.source.get(), x, y, src, tint, mode);
}

void Fill(Random& r, Scene& s, int mode, int colourKind) {
  const int x = Between(r, -5, 40), y = Between(r, -5, 30), w = Between(r, 0, 30), h = Between(r, 0, 30);
  const Rect rect(x, y, w, h);
  const Color colour = RandomColour(r, colourKind);
  // The rectangle is cut first, so FillRect gets one within the surface, though it may be empty,
  // as with width 0.
  s.dest->FillRect(rect.Intersection(Rect(0, 0, kWidth, kHeight)), colour, mode);
}

void FastStretched(Random& r, Scene& s, int mode, int tintKind) {
  // Drawn before the geometry in a statement of its own, which fixes its place in the random
  // sequence.
  const bool mirrored = Between(r, 0, 1) == 1;
  Stretched(r, s, mode, tintKind, true, mirrored);
}

void SmoothStretched(Random& r, Scene& s, int mode, int tintKind) { Stretched(r, s, mode, tintKind, false, false); }

using Draw = std::function<void(Random&, Scene&, int mode, int tintKind)>;

// Each draw with the mode and the tint's kind given.
Round Fixed(Draw draw, int mode, int tintKind) {
  // Captured by copy, because the returned function outlives this call.
  return [=](Random& r, Scene& s) { draw(r, s, mode, tintKind); };
}

// Each draw with a mode from 0 to `lastMode` and a kind of tint drawn first, in that order.
Round AnyMode(Draw draw, int lastMode) {
  return [=](Random& r, Scene& s) {
    const int mode = Between(r, 0, lastMode);
    const int kind = Between(r, 0, 2);
    draw(r, s, mode, kind);
  };
}

struct Case {
  const char* name;
  bool palette;
  Round round;
  // The test's `formats` array must keep this order, since one index serves both.
  uint64_t hash[3];  // 8888, 565, 555
};

class SurfacePicturesTest : public SurfaceKernelTest {
 protected:
  uint64_t Hash(Kite::DDImage& image) {
    // Each whole word is mixed in by an exclusive or and a multiply that wraps at 64 bits. The
    // result depends on order, so the same words in other places give another hash.
    uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < image.mHeight; ++y)
      for (int x = 0; x < image.mWidth; ++x) h = (h ^ Raw(image, x, y)) * 1099511628211ull;
    return h;
  }
  std::unique_ptr<Kite::DDImage> Background(Random& random) {
    auto dest = Surface(kWidth, kHeight, 0);
    // One draw per pixel on each format, so the same geometry follows on all three. A 16-bit
    // surface keeps the low half of the word.
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) SetRaw(*dest, x, y, static_cast<uint32_t>(random()) & 0xFFFFFF);
    return dest;
  }
};

TEST_F(SurfacePicturesTest, RandomGeometryDrawsTheKnownPictures) {
  const Case cases[] = {
      {"rotated", false, Fixed(Rotated, 0, 0), {0x819b19875e12384cull, 0xc3652519a79acc08ull, 0xbe1d37c73eb51e88ull}},
      {"rotated grey tint",
       false,
       Fixed(Rotated, 0, 1),
       {0x6e4833e2a8c0f8ull, 0x200692ec99987093ull, 0xd95e5782d7358333ull}},
      {"rotated colour tint",
       false,
       Fixed(Rotated, 0, 2),
       {0xd95ee8bffe3d4e4ull, 0x162f0772ced3e65cull, 0x1b1e97696e90fb9cull}},
      {"rotated additive",
       false,
       Fixed(Rotated, 1, 2),
       {0x5cbb664ddaddd887ull, 0x9db9cfca107cc7bfull, 0x795ff9ed996a5e7full}},
      {"rotated palette",
       true,
       AnyMode(Rotated, 1),
       {0x7a66a882dd13107eull, 0x5130931b0347ee27ull, 0xe434af9e326e9ae7ull}},
      {"translated",
       false,
       AnyMode(Translated, 1),
       {0xfd3deffbc4e9f51full, 0x2be834ec6e341a54ull, 0x16c7477e22240e94ull}},
      {"fill translucent",
       false,
       Fixed(Fill, 0, 2),
       {0xaaaa46f7d04e1003ull, 0x97dc032d749eae79ull, 0x53ee473282f06e79ull}},
      {"fill additive",
       false,
       Fixed(Fill, 1, 2),
       {0xadbf4dcb8bbb4420ull, 0xeeb65e53defadcd1ull, 0x963ba23a893e9bb1ull}},
      {"blit", false, AnyMode(Plain, 2), {0xaac66fd5333eef38ull, 0x47e1ba7a4a19fad3ull, 0xa7377b1478692c65ull}},
      {"fast stretch",
       false,
       AnyMode(FastStretched, 1),
       {0xf5ae920f6ec9b8d7ull, 0xed916792b0bc0aafull, 0x1ee6ece8416fcafull}},
      {"smooth stretch",
       false,
       AnyMode(SmoothStretched, 1),
       {0x3a601cdc4855ff5cull, 0x4903e990bba2a932ull, 0x340f14609003dbb2ull}},
  };
  const plat::PixelFormat formats[] = {plat::kFormat8888, plat::kFormat565, plat::kFormat555};
  // Every case with the eight-lane forms (where the processor has them) and without.
  for (bool wide : {true, false})
    for (int f = 0; f < 3; ++f) {
      // The same hashes have to come out either way. The setting belongs to no single image, and
      // the last line of the test turns it on again.
      Kite::SetWideKernels(wide);
      InitWith(formats[f]);
      for (const Case& c : cases) {
        // Each case starts from the same seed, so adding or moving a case leaves the other hashes
        // as they are.
        Random random(46);
        Scene scene;
        uint64_t hash = 0;
        for (int i = 0; i < 120; ++i) {
          // Three groups of 40 rounds, each with a new source and background taken from the
          // running sequence.
          if (i % 40 == 0) {
            scene.source = MakeImage(kSourceWidth, kSourceHeight, SourcePixels(random));
            if (c.palette) {
              ASSERT_TRUE(scene.source->Palettise());
            }
            scene.dest = Background(random);
          }
          c.round(random, scene);
          // Taken after rounds 39, 79 and 119. The factor 31 makes the order of the three pictures
          // count.
          if (i % 40 == 39) hash = hash * 31 + Hash(*scene.dest);
        }
        // On a mismatch the message gives the computed hash in hex, as the table writes it.
        EXPECT_EQ(c.hash[f], hash) << c.name << " on " << formats[f].bits << " bits, green " << std::hex
                                   << formats[f].green << (wide ? "" : ", narrow") << ": 0x" << hash;
      }
    }
  Kite::SetWideKernels(true);
}

}  // namespace
}  // namespace kite_test
