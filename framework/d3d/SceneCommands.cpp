#include "framework/d3d/SceneCommands.h"

#include <algorithm>
#include <cstring>

namespace Kite {
namespace d3d {

namespace {

DeviceVertex FromTL(const w32::D3DTLVERTEX& v) { return DeviceVertex{v.sx, v.sy, v.tu, v.tv, v.color}; }

bool SameState(const SceneCommand& a, const SceneCommand& b) {
  return a.type == b.type && a.viewport.x == b.viewport.x && a.viewport.y == b.viewport.y &&
         a.viewport.width == b.viewport.width && a.viewport.height == b.viewport.height &&
         a.blend.enabled == b.blend.enabled && a.blend.source == b.blend.source && a.blend.dest == b.blend.dest &&
         a.stage.colourOp == b.stage.colourOp && a.stage.alphaOp == b.stage.alphaOp &&
         a.stage.linear == b.stage.linear && a.textureSerial == b.textureSerial &&
         a.textureVersion == b.textureVersion && a.paletteVersion == b.paletteVersion &&
         a.clearColour == b.clearColour && a.count == b.count;
}

}  // namespace

void SceneCommands::AddDraw(w32::D3DPRIMITIVETYPE type, SceneCommand command, const w32::D3DTLVERTEX* vertices,
                            w32::DWORD count) {
  command.type = type;
  command.first = static_cast<uint32_t>(vertices_.size());
  command.count = count;
  vertices_.insert(vertices_.end(), vertices, vertices + count);
  if (command.texture) command.texture->AddRef();
  commands_.push_back(command);
}

void SceneCommands::AddClear(SceneCommand command, const w32::D3DRECT* rects, w32::DWORD count) {
  // A clear fills the viewport's rectangles with the colour: the blend, the stage and the
  // texture do not matter to it.
  command.type = kClearCommand;
  command.blend = BlendState{};
  command.stage = StageState{};
  command.texture = nullptr;
  command.textureSerial = 0;
  command.textureVersion = command.paletteVersion = 0;
  command.first = static_cast<uint32_t>(rects_.size());
  command.count = count;
  rects_.insert(rects_.end(), rects, rects + count);
  commands_.push_back(command);
}

void SceneCommands::Forget() {
  for (SceneCommand& c : commands_) {
    if (c.texture) c.texture->Release();
    c.texture = nullptr;
  }
}

void SceneCommands::Clear() {
  Forget();
  commands_.clear();
  vertices_.clear();
  rects_.clear();
}

void SceneCommands::Swap(SceneCommands& other) {
  commands_.swap(other.commands_);
  vertices_.swap(other.vertices_);
  rects_.swap(other.rects_);
}

bool SceneCommands::operator==(const SceneCommands& other) const {
  if (commands_.size() != other.commands_.size() || vertices_.size() != other.vertices_.size() ||
      rects_.size() != other.rects_.size())
    return false;
  for (size_t i = 0; i < commands_.size(); ++i)
    if (!SameState(commands_[i], other.commands_[i]) || commands_[i].first != other.commands_[i].first) return false;
  // Bytes, not values: stricter (a -0 against a 0 differs), never looser.
  return SameBytes(vertices_.data(), other.vertices_.data(), vertices_.size() * sizeof(w32::D3DTLVERTEX)) &&
         SameBytes(rects_.data(), other.rects_.data(), rects_.size() * sizeof(w32::D3DRECT));
}

bool SameBytes(const void* a, const void* b, size_t size) { return size == 0 || std::memcmp(a, b, size) == 0; }

void DrawVertices(const DrawState& s, w32::D3DPRIMITIVETYPE type, const w32::D3DTLVERTEX* v, w32::DWORD count) {
  switch (type) {
    case w32::D3DPT_TRIANGLELIST:
      for (w32::DWORD i = 0; i + 2 < count; i += 3) DrawTriangle(s, FromTL(v[i]), FromTL(v[i + 1]), FromTL(v[i + 2]));
      break;
    case w32::D3DPT_TRIANGLESTRIP:
      for (w32::DWORD i = 0; i + 2 < count; ++i) DrawTriangle(s, FromTL(v[i]), FromTL(v[i + 1]), FromTL(v[i + 2]));
      break;
    case w32::D3DPT_TRIANGLEFAN:
      for (w32::DWORD i = 1; i + 1 < count; ++i) DrawTriangle(s, FromTL(v[0]), FromTL(v[i]), FromTL(v[i + 1]));
      break;
    case w32::D3DPT_LINELIST:
      for (w32::DWORD i = 0; i + 1 < count; i += 2) DrawLine(s, FromTL(v[i]), FromTL(v[i + 1]));
      break;
    case w32::D3DPT_LINESTRIP:
      for (w32::DWORD i = 0; i + 1 < count; ++i) DrawLine(s, FromTL(v[i]), FromTL(v[i + 1]));
      break;
    case w32::D3DPT_POINTLIST:
      for (w32::DWORD i = 0; i < count; ++i) {
        w32::D3DTLVERTEX q = v[i];
        q.sx += 0.5f;
        DrawLine(s, FromTL(v[i]), FromTL(q));
      }
      break;
  }
}

void ClearRects(const DrawState& s, int32_t w, int32_t h, const w32::D3DRECT* rects, w32::DWORD count,
                uint32_t colour) {
  const Viewport& v = s.viewport;
  const int32_t vr = v.x + v.width, vb = v.y + v.height;
  if (count == 0) {
    FillTarget(s.target, v.x, v.y, v.width, v.height, w, h, colour);
    return;
  }
  for (w32::DWORD i = 0; i < count; ++i) {
    const int32_t x0 = std::max(rects[i].x1, v.x), y0 = std::max(rects[i].y1, v.y);
    const int32_t x1 = std::min(rects[i].x2, vr), y1 = std::min(rects[i].y2, vb);
    if (x1 > x0 && y1 > y0) FillTarget(s.target, x0, y0, x1 - x0, y1 - y0, w, h, colour);
  }
}

}  // namespace d3d
}  // namespace Kite
