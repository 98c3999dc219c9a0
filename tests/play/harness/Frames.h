#pragma once
// Frames of a running game as the player sees them: the picture the last draw left in the
// display's drawing surface (without the pointer, which the display lays over it), and a
// digest of it.
#include <cstdint>
#include <vector>

namespace Kite {
class KiteAppBase;
}  // namespace Kite

namespace play {

// 0xAARRGGBB words, width x height of the display; false without a display.
bool read_frame(Kite::KiteAppBase& app, std::vector<uint32_t>& argb, int& width, int& height);

// The picture as the player sees it: the primary surface, with the display's own pointer put
// where the player's is first (the pointer thread follows it in its own time).
bool read_primary(Kite::KiteAppBase& app, int pointer_x, int pointer_y, std::vector<uint32_t>& argb, int& width,
                  int& height);

// The digest of a frame, with the surface and the version of its pixels it was taken of.
struct FrameDigest {
  uint64_t surface = 0;  // the surface's serial; 0: none
  uint64_t version = 0;
  uint64_t digest = 0;
};

// A 64-bit digest of the frame's bytes as the surface holds them (read in place: it runs at
// every update); 0 without a display. `last` is the digest taken before: pixels that have not
// changed since (most frames repeat the one before) are not read again.
uint64_t frame_digest(Kite::KiteAppBase& app, FrameDigest& last);

}  // namespace play
