#include "framework/d3d/SceneCommands.h"

#include <algorithm>
#include <cmath>

namespace Kite {
namespace d3d {

namespace {

DeviceVertex ToDevice(const w32::D3DTLVERTEX& v) { return DeviceVertex{v.sx, v.sy, v.tu, v.tv, v.color}; }
const DeviceVertex& ToDevice(const DeviceVertex& v) { return v; }

// Whether two commands draw under one state, their textures aside.
bool SameState(const SceneCommand& a, const SceneCommand& b) {
  return a.type == b.type && a.viewport.x == b.viewport.x && a.viewport.y == b.viewport.y &&
         a.viewport.width == b.viewport.width && a.viewport.height == b.viewport.height &&
         a.blend.enabled == b.blend.enabled && a.blend.source == b.blend.source && a.blend.dest == b.blend.dest &&
         a.stage.colourOp == b.stage.colourOp && a.stage.alphaOp == b.stage.alphaOp &&
         a.stage.linear == b.stage.linear && a.clearColour == b.clearColour;
}

uint64_t Pair(uint32_t low, uint32_t high) { return uint64_t(low) | uint64_t(high) << 32; }

// Storage kept for `most` elements: more than twice that goes.
template <class T>
void Trim(std::vector<T>& v, size_t most) {
  if (v.capacity() > 2 * most + 64) {
    std::vector<T> kept;
    kept.reserve(most);
    v.swap(kept);
  }
}

template <class V>
void DrawEach(const DrawState& s, w32::D3DPRIMITIVETYPE type, const V* v, w32::DWORD count) {
  switch (type) {
    case w32::D3DPT_TRIANGLELIST:
      for (w32::DWORD i = 0; i + 2 < count; i += 3)
        DrawTriangle(s, ToDevice(v[i]), ToDevice(v[i + 1]), ToDevice(v[i + 2]));
      break;
    case w32::D3DPT_TRIANGLESTRIP:
      if (count == 4) {
        const DeviceVertex four[4] = {ToDevice(v[0]), ToDevice(v[1]), ToDevice(v[2]), ToDevice(v[3])};
        if (DrawAlignedQuad(s, four)) break;
      }
      for (w32::DWORD i = 0; i + 2 < count; ++i)
        DrawTriangle(s, ToDevice(v[i]), ToDevice(v[i + 1]), ToDevice(v[i + 2]));
      break;
    case w32::D3DPT_TRIANGLEFAN:
      for (w32::DWORD i = 1; i + 1 < count; ++i) DrawTriangle(s, ToDevice(v[0]), ToDevice(v[i]), ToDevice(v[i + 1]));
      break;
    case w32::D3DPT_LINELIST:
      for (w32::DWORD i = 0; i + 1 < count; i += 2) DrawLine(s, ToDevice(v[i]), ToDevice(v[i + 1]));
      break;
    case w32::D3DPT_LINESTRIP:
      for (w32::DWORD i = 0; i + 1 < count; ++i) DrawLine(s, ToDevice(v[i]), ToDevice(v[i + 1]));
      break;
    case w32::D3DPT_POINTLIST:
      for (w32::DWORD i = 0; i < count; ++i) {
        DeviceVertex q = ToDevice(v[i]);
        q.x += 0.5f;
        DrawLine(s, ToDevice(v[i]), q);
      }
      break;
  }
}

}  // namespace

void SceneCommands::AddDraw(w32::D3DPRIMITIVETYPE type, SceneCommand command, const w32::D3DTLVERTEX* vertices,
                            w32::DWORD count) {
  command.type = type;
  command.first = static_cast<uint32_t>(vertices_.size());
  command.count = count;
  vertices_.resize(vertices_.size() + count);
  DeviceVertex* to = vertices_.data() + command.first;
  for (w32::DWORD i = 0; i < count; ++i) to[i] = ToDevice(vertices[i]);
  if (command.texture) command.texture->AddRef();
  commands_.push_back(command);
  if (count == 0) return;
  float low = to[0].y, high = to[0].y;
  bool finite = true;
  for (w32::DWORD i = 0; i < count; ++i) {
    finite = finite && std::isfinite(to[i].y);
    low = std::min(low, to[i].y);
    high = std::max(high, to[i].y);
  }
  // A vertex out of all reason is reached as the whole viewport.
  if (!finite || low < -1e9f || high > 1e9f)
    Reach(command.viewport.y, int64_t(command.viewport.y) + command.viewport.height, command.viewport);
  else
    Reach(int64_t(std::floor(low)) - 1, int64_t(std::ceil(high)) + 2, command.viewport);
}

void SceneCommands::Reach(int64_t top, int64_t bottom, const Viewport& viewport) {
  top = std::max<int64_t>(top, viewport.y);
  bottom = std::min<int64_t>(bottom, int64_t(viewport.y) + viewport.height);
  if (top >= bottom) return;
  if (reach_top_ >= reach_bottom_) {
    reach_top_ = int32_t(top);
    reach_bottom_ = int32_t(bottom);
    return;
  }
  reach_top_ = std::min(reach_top_, int32_t(top));
  reach_bottom_ = std::max(reach_bottom_, int32_t(bottom));
}

void SceneCommands::AddClear(SceneCommand command, const w32::D3DRECT* rects, w32::DWORD count) {
  // A clear fills the viewport's rectangles with the colour: the blend, the stage and the
  // texture do not matter to it.
  command.type = kClearCommand;
  command.blend = BlendState{};
  command.stage = StageState{};
  command.texture = nullptr;
  command.first = static_cast<uint32_t>(rects_.size());
  command.count = count;
  rects_.insert(rects_.end(), rects, rects + count);
  commands_.push_back(command);
  if (count == 0) Reach(command.viewport.y, int64_t(command.viewport.y) + command.viewport.height, command.viewport);
  for (w32::DWORD i = 0; i < count; ++i) Reach(rects[i].y1, rects[i].y2, command.viewport);
}

// Each command's texture by identity and by version of its texels and palette (the pointer
// alone could be a new texture at a freed one's address; the versions cannot change while the
// list holds the texture), its count, and its state where that differs from the command
// before; then the vertices (bytes, not values: stricter, a -0 against a 0 differs, never
// looser) and the rectangles.
Digest SceneCommands::Fingerprint() const {
  Digester digester;
  const SceneCommand* before = nullptr;
  for (const SceneCommand& c : commands_) {
    uint64_t serial = 0, version = 0;
    uint32_t palette = 0;
    if (c.texture) {
      serial = c.texture->Serial();
      version = c.texture->ContentVersion();
      palette = c.texture->Palette() ? c.texture->Palette()->Version() : 0;
    }
    const bool state = !before || !SameState(*before, c);
    digester.AddWords(serial, version, Pair(c.count, palette), state);
    if (state) {
      digester.AddWords(Pair(c.type | uint32_t(c.blend.enabled) << 8 | uint32_t(c.stage.linear) << 9, c.clearColour),
                        Pair(uint32_t(c.viewport.x), uint32_t(c.viewport.y)),
                        Pair(uint32_t(c.viewport.width), uint32_t(c.viewport.height)),
                        Pair(c.blend.source, c.blend.dest));
      digester.AddWords(Pair(c.stage.colourOp, c.stage.alphaOp), 0, 0, 0);
    }
    before = &c;
  }
  digester.Add(vertices_.data(), vertices_.size() * sizeof(DeviceVertex));
  digester.Add(rects_.data(), rects_.size() * sizeof(w32::D3DRECT));
  return digester.Result();
}

void SceneCommands::Clear() {
  for (SceneCommand& c : commands_)
    if (c.texture) c.texture->Release();
  most_commands_ = std::max(most_commands_, commands_.size());
  most_vertices_ = std::max(most_vertices_, vertices_.size());
  most_rects_ = std::max(most_rects_, rects_.size());
  commands_.clear();
  vertices_.clear();
  rects_.clear();
  reach_top_ = reach_bottom_ = 0;
  if (++scenes_ < kScenesWatched) return;
  Trim(commands_, most_commands_);
  Trim(vertices_, most_vertices_);
  Trim(rects_, most_rects_);
  scenes_ = 0;
  most_commands_ = most_vertices_ = most_rects_ = 0;
}

void DrawVertices(const DrawState& s, w32::D3DPRIMITIVETYPE type, const w32::D3DTLVERTEX* v, w32::DWORD count) {
  DrawEach(s, type, v, count);
}

void DrawVertices(const DrawState& s, w32::D3DPRIMITIVETYPE type, const DeviceVertex* v, w32::DWORD count) {
  DrawEach(s, type, v, count);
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
