#pragma once
// A scene's drawing as the software device received it: each DrawPrimitive or Clear with the
// state it drew under, its vertices (what the device draws of them) or rectangles, and its
// texture. Its digest takes in all of that and the texture by identity and version of its
// texels (and palette): two lists with one digest draw the same pixels over the same target
// pixels, so a scene kept only to be compared with the next is kept as its digest. While a
// list waits to be drawn it holds a reference on each texture.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/d3d/DeviceRaster.h"
#include "framework/d3d/Digest.h"
#include "platform/sdl/Direct3D.h"

namespace Kite {
namespace d3d {

struct SceneCommand {
  w32::DWORD type;  // a D3DPRIMITIVETYPE, or kClearCommand
  Viewport viewport;
  BlendState blend;
  StageState stage;
  w32::IDirectDrawSurface7* texture;  // null: none
  uint32_t clearColour;
  uint32_t first;  // the first vertex or rectangle
  uint32_t count;
};
constexpr w32::DWORD kClearCommand = 0;

class SceneCommands {
 public:
  SceneCommands() = default;
  SceneCommands(const SceneCommands&) = delete;
  SceneCommands& operator=(const SceneCommands&) = delete;
  ~SceneCommands() { Clear(); }

  // The command's texture (when it has one) gets a reference.
  void AddDraw(w32::D3DPRIMITIVETYPE type, SceneCommand command, const w32::D3DTLVERTEX* vertices, w32::DWORD count);
  void AddClear(SceneCommand command, const w32::D3DRECT* rects, w32::DWORD count);
  bool Empty() const { return commands_.empty(); }
  const std::vector<SceneCommand>& Commands() const { return commands_; }
  const DeviceVertex* Vertices(const SceneCommand& c) const { return vertices_.data() + c.first; }
  const w32::D3DRECT* Rects(const SceneCommand& c) const { return rects_.data() + c.first; }
  Digest Fingerprint() const;
  // The rows, top to bottom (bottom not included), that the commands can write: each draw's
  // vertices' rows with a row to spare on either side, each clear's rectangles, within their
  // viewports. Empty (top >= bottom) when there are none.
  int32_t ReachTop() const { return reach_top_; }
  int32_t ReachBottom() const { return reach_bottom_; }
  // Drops the commands and their texture references. The storage a busy scene grew stays for
  // the scenes like it, and goes once a while of scenes has needed far less.
  void Clear();
  // The bytes its storage holds, for tests.
  size_t StorageBytes() const {
    return commands_.capacity() * sizeof(SceneCommand) + vertices_.capacity() * sizeof(DeviceVertex) +
           rects_.capacity() * sizeof(w32::D3DRECT);
  }

  // Scenes over which the storage a list needs is watched before it is trimmed.
  static constexpr int kScenesWatched = 64;

 private:
  std::vector<SceneCommand> commands_;
  std::vector<DeviceVertex> vertices_;
  std::vector<w32::D3DRECT> rects_;
  void Reach(int64_t top, int64_t bottom, const Viewport& viewport);
  int32_t reach_top_ = 0;
  int32_t reach_bottom_ = 0;
  int scenes_ = 0;
  size_t most_commands_ = 0;
  size_t most_vertices_ = 0;
  size_t most_rects_ = 0;
};

// The device's drawing of a primitive (its DrawPrimitive without the checks) and of a Clear.
void DrawVertices(const DrawState& state, w32::D3DPRIMITIVETYPE type, const w32::D3DTLVERTEX* v, w32::DWORD count);
void DrawVertices(const DrawState& state, w32::D3DPRIMITIVETYPE type, const DeviceVertex* v, w32::DWORD count);

void ClearRects(const DrawState& state, int32_t targetWidth, int32_t targetHeight, const w32::D3DRECT* rects,
                w32::DWORD count, uint32_t colour);

}  // namespace d3d
}  // namespace Kite
