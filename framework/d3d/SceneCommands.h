#pragma once
// A scene's drawing as the software device received it: each DrawPrimitive or Clear with the
// state it drew under, its vertices or rectangles, and its texture by identity and version of
// its texels. Two lists that compare equal draw the same pixels over the same target pixels.
// While a list waits to be drawn it holds a reference on each texture; a list kept only to be
// compared (Forget) holds none.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/d3d/DeviceRaster.h"
#include "platform/sdl/Direct3D.h"

namespace Kite {
namespace d3d {

struct SceneCommand {
  w32::DWORD type;  // a D3DPRIMITIVETYPE, or kClearCommand
  Viewport viewport;
  BlendState blend;
  StageState stage;
  w32::IDirectDrawSurface7* texture;  // null: none, or forgotten
  uint64_t textureSerial;             // 0: no texture
  uint64_t textureVersion;
  uint32_t paletteVersion;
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
  const w32::D3DTLVERTEX* Vertices(const SceneCommand& c) const { return vertices_.data() + c.first; }
  const w32::D3DRECT* Rects(const SceneCommand& c) const { return rects_.data() + c.first; }
  // Drops the texture references, keeping what the comparison needs.
  void Forget();
  void Clear();
  void Swap(SceneCommands& other);
  bool operator==(const SceneCommands& other) const;

 private:
  std::vector<SceneCommand> commands_;
  std::vector<w32::D3DTLVERTEX> vertices_;
  std::vector<w32::D3DRECT> rects_;
};

// The device's drawing of a primitive (its DrawPrimitive without the checks) and of a Clear.
void DrawVertices(const DrawState& state, w32::D3DPRIMITIVETYPE type, const w32::D3DTLVERTEX* v, w32::DWORD count);

// Whether the bytes are the same; an empty range is, whatever its pointers (an empty list may
// hold no storage at all, which memcmp must not be given).
bool SameBytes(const void* a, const void* b, size_t size);
void ClearRects(const DrawState& state, int32_t targetWidth, int32_t targetHeight, const w32::D3DRECT* rects,
                w32::DWORD count, uint32_t colour);

}  // namespace d3d
}  // namespace Kite
