// A scene's commands are known by their digest, and the storage a busy scene grew goes once
// the scenes after it need far less, but not while scenes like it keep coming.
#include "framework/d3d/SceneCommands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/d3d/Digest.h"

namespace kite_test {
namespace {

using Kite::d3d::Digest;
using Kite::d3d::Digester;
using Kite::d3d::SceneCommand;
using Kite::d3d::SceneCommands;

// The digest depends on the bytes, on their number and on the pieces they were added in, so two
// lists of parts that join into the same bytes stay apart.
TEST(DigestTest, EveryByteAndWhereTheRunsSplitCount) {
  const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  const auto whole = [](const std::vector<uint8_t>& b) { return Kite::d3d::DigestOf(b.data(), b.size()); };
  EXPECT_EQ(whole(bytes), whole(bytes));
  // Each byte, in the whole words and in the tail after them, changes the digest.
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::vector<uint8_t> other = bytes;
    // One flipped bit has to be enough: at i = 0 the first byte goes from 0x01 to 0x41.
    other[i] ^= 0x40;
    EXPECT_NE(whole(other), whole(bytes)) << "byte " << i;
  }
  // A zero more at the end is another run.
  std::vector<uint8_t> longer = bytes;
  longer.push_back(0);
  EXPECT_NE(whole(longer), whole(bytes));
  const std::vector<uint8_t> none;
  // An empty run and a single zero byte differ too, so the length counts even where the bytes are
  // zero.
  EXPECT_NE(whole(none), Kite::d3d::DigestOf("\0", 1));
  // The same bytes added in other pieces.
  Digester split;
  split.Add(bytes.data(), 3);
  split.Add(bytes.data() + 3, bytes.size() - 3);
  EXPECT_NE(split.Result(), whole(bytes));
  // Reset has to drop the earlier Adds completely, or a reused Digester would give another result
  // than a new one.
  split.Reset();
  EXPECT_EQ(split.Result(), Digester{}.Result());
}

w32::D3DTLVERTEX Vertex(float x, float y) {
  w32::D3DTLVERTEX v{};
  v.sx = x;
  v.sy = y;
  v.color = 0xFFFFFFFF;
  return v;
}

// A scene of `count` vertices in a triangle list.
void Draw(SceneCommands& commands, size_t count) {
  const std::vector<w32::D3DTLVERTEX> vertices(count, Vertex(1, 2));
  commands.AddDraw(w32::D3DPT_TRIANGLELIST, SceneCommand{}, vertices.data(), static_cast<w32::DWORD>(count));
}

TEST(SceneCommandsTest, TheDigestTakesInWhatIsDrawnAndNotWhatIsNot) {
  // Each call fills a fresh list, so two digests can differ through x or z alone.
  const auto digest = [](float x, float z) {
    SceneCommands commands;
    w32::D3DTLVERTEX v[3] = {Vertex(x, 0), Vertex(4, 0), Vertex(0, 4)};
    v[0].sz = z;  // depth: the device draws without it
    commands.AddDraw(w32::D3DPT_TRIANGLELIST, SceneCommand{}, v, 3);
    return commands.Fingerprint();
  };
  EXPECT_EQ(digest(0, 0), digest(0, 0.5f));
  EXPECT_NE(digest(0, 0), digest(1, 0));
}

// The first draw is the same each time and the second differs from it in one field. Whatever a
// draw shares with the one before it, a lone changed field must still reach the digest, or two
// different scenes would be taken for one.
TEST(SceneCommandsTest, EachPartOfADrawsStateCountsThoughTheDrawBeforeSharesTheRest) {
  const struct {
    const char* what;
    void (*change)(SceneCommand&);
  } cases[] = {
      {"viewport", [](SceneCommand& c) { c.viewport.height = 7; }},
      {"blending on", [](SceneCommand& c) { c.blend.enabled = true; }},
      {"source factor", [](SceneCommand& c) { c.blend.source = w32::D3DBLEND_SRCALPHA; }},
      {"destination factor", [](SceneCommand& c) { c.blend.dest = w32::D3DBLEND_ONE; }},
      {"colour operation", [](SceneCommand& c) { c.stage.colourOp = w32::D3DTOP_SELECTARG1; }},
      {"alpha operation", [](SceneCommand& c) { c.stage.alphaOp = w32::D3DTOP_SELECTARG2; }},
      {"filter", [](SceneCommand& c) { c.stage.linear = true; }},
  };
  const w32::D3DTLVERTEX v[3] = {Vertex(0, 0), Vertex(4, 0), Vertex(0, 4)};
  // The changes above must differ from the values this starts with, as the viewport's height goes
  // from 8 to 7; setting a value already there would leave the digests equal.
  SceneCommand same{};
  same.viewport = Kite::d3d::Viewport{0, 0, 8, 8};
  const auto digest = [&](const SceneCommand& second) {
    SceneCommands commands;
    commands.AddDraw(w32::D3DPT_TRIANGLELIST, same, v, 3);
    commands.AddDraw(w32::D3DPT_TRIANGLELIST, second, v, 3);
    return commands.Fingerprint();
  };
  for (const auto& c : cases) {
    SceneCommand changed = same;
    c.change(changed);
    EXPECT_NE(digest(changed), digest(same)) << c.what;
  }
  // The primitive type is an argument of AddDraw and not part of SceneCommand, so it cannot be a
  // row of the table. Three vertices make one triangle as a list and as a strip, which leaves the
  // type as the difference.
  SceneCommands strip;
  strip.AddDraw(w32::D3DPT_TRIANGLELIST, same, v, 3);
  strip.AddDraw(w32::D3DPT_TRIANGLESTRIP, same, v, 3);
  EXPECT_NE(strip.Fingerprint(), digest(same)) << "primitive type";
}

TEST(SceneCommandsTest, ABusySceneStorageGoesOnlyOnceTheScenesAfterItNeedFarLess) {
  constexpr size_t kBusy = 30000;
  const struct {
    const char* what;
    int busy_every;  // 0: never again
    bool trimmed;
  } cases[] = {
      {"small scenes after it", 0, true},
      {"a busy scene now and then", SceneCommands::kScenesWatched / 2, false},
  };
  for (const auto& c : cases) {
    SceneCommands commands;
    // Clear leaves the storage in place, so the size measured after it is what the busy scene
    // grew, at least 30000 vertices' worth.
    Draw(commands, kBusy);
    commands.Clear();
    const size_t busy = commands.StorageBytes();
    ASSERT_GE(busy, kBusy * sizeof(Kite::d3d::DeviceVertex)) << c.what;
    // Three times the watched number of scenes gives the small ones ample time to count as the new
    // normal. In the second case a busy scene comes at least twice in that number, which must hold
    // the storage at its full size.
    for (int scene = 1; scene <= 3 * SceneCommands::kScenesWatched; ++scene) {
      // A busy_every of 0 stops at the && before the modulo, which would otherwise divide by zero.
      Draw(commands, c.busy_every && scene % c.busy_every == 0 ? kBusy : 3);
      commands.Clear();
    }
    if (c.trimmed)
      EXPECT_LT(commands.StorageBytes(), busy / 100) << c.what;
    else
      EXPECT_EQ(commands.StorageBytes(), busy) << c.what;
  }
}

}  // namespace
}  // namespace kite_test
