/*
 * Lets a test compare the software device's frames with a second, independently computed picture.
 * RecordingDirect3D::Make wraps the software Direct3D object, and each device created through it
 * is wrapped in a RecordingDevice. State calls are forwarded first and copied only if they
 * succeed; DrawPrimitive then splits the vertices into triangles, and Model combines them with the
 * copied state into a ReferenceModel3D that fills the shadow. A test reads the result with
 * Shadow() and asks DrewLines() whether anything was drawn that the shadow lacks.
 */
#pragma once
// A slow model of the software device for golden frames. A RecordingDevice stands between the
// Direct3D interface and the real device: every call goes on to the device, and every clear and
// triangle is drawn a second time into a shadow of the render target by the model. The model
// shares the device's clipping and the rasteriser's scanline frame (coverage and interpolants);
// everything per pixel is its own, written straight from the formulas: texel fetch by plain
// weighted sums, operations and blends through the general factor formula
// min(255, round((src x Fs + dest x Fd) / 255)), channels widened by repeating their bits.
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

#include "framework/d3d/DeviceRaster.h"
#include "framework/d3d/SoftwareDirect3D.h"
#include "framework/rasteriser/TriangleFrame.h"
#include "platform/sdl/Direct3D.h"

namespace kite_test {

// Everything needed to colour one triangle's pixels. Model fills it by position, so the order of
// the fields must match the list there.
struct ReferenceModel3D {
  uint8_t* pixels;
  int pitch, bytes;
  // Red, green, blue, in that order; Pixel pairs mask[c] with source channel c + 1.
  uint32_t mask[3];
  // Null when no texture is set; Fetch then returns opaque white, which leaves a modulated diffuse
  // colour unchanged.
  const uint32_t* texels;
  int texWidth, texHeight;
  bool blend;
  uint32_t source, dest, colourOp, alphaOp;
  bool linear;

  // Divides by 255 to the nearest whole number: 127 gives 509 / 510 = 0, and 128 gives 511 / 510 =
  // 1.
  static uint32_t Round255(uint32_t x) { return (2 * x + 255) / 510; }
  // Position of the lowest set bit: 0x07E0 gives 5. The test for zero keeps an empty mask from
  // looping without end.
  static int Shift(uint32_t m) {
    int s = 0;
    while (m && !(m & (1u << s))) ++s;
    return s;
  }
  static int Bits(uint32_t m) {
    int b = 0;
    for (int i = 0; i < 32; ++i) b += (m >> i) & 1;
    return b;
  }
  // The mask needs at least one bit, since its width is the divisor below. Five bits 10110 become
  // 10110101: the channel, then its top three bits again.
  static uint32_t WidenChannel(uint32_t pixel, uint32_t m) {
    const int bits = Bits(m);
    const uint32_t v = (pixel & m) >> Shift(m);
    uint32_t out = 0;
    for (int bit = 7; bit >= 0; --bit) {
      // Bit k of the 8-bit value is bit (bits - 1 - (7 - k) mod bits) of the channel.
      const int from = bits - 1 - ((7 - bit) % bits);
      out |= ((v >> from) & 1) << bit;
    }
    return out;
  }
  // Positions outside the texture take the nearest edge texel, so the neighbours read by the
  // linear filter always exist.
  uint32_t Texel(int x, int y) const {
    x = std::min(std::max(x, 0), texWidth - 1);
    y = std::min(std::max(y, 0), texHeight - 1);
    return texels[y * texWidth + x];
  }
  // u and v are texel positions with 16 fraction bits: 0x18000 is 1.5, the centre of texel 1.
  uint32_t Fetch(int32_t u, int32_t v) const {
    if (!texels) return 0xFFFFFFFF;
    if (!linear) return Texel(int(std::floor(u / 65536.0)), int(std::floor(v / 65536.0)));
    // Texel centres lie at halves, so half a texel is taken off first: 1.5 becomes exactly 1 with
    // no fraction, and the filter returns texel 1 unmixed.
    const int64_t us = int64_t(u) - 32768, vs = int64_t(v) - 32768;
    // Rounds down for negative values too, where plain division would round towards zero: -1 gives
    // texel -1 with a fraction of 65535.
    int64_t iu = us >= 0 ? us / 65536 : -((-us + 65535) / 65536), iv = vs >= 0 ? vs / 65536 : -((-vs + 65535) / 65536);
    // The fraction is rounded to sixteenths. From 63488 up it becomes 16, which the next two lines
    // carry over into the following texel.
    int64_t fu = ((us - iu * 65536) + 2048) / 4096, fv = ((vs - iv * 65536) + 2048) / 4096;
    if (fu == 16) ++iu, fu = 0;
    if (fv == 16) ++iv, fv = 0;
    const uint32_t t[4] = {Texel(int(iu), int(iv)), Texel(int(iu + 1), int(iv)), Texel(int(iu), int(iv + 1)),
                           Texel(int(iu + 1), int(iv + 1))};
    // The weights add up to 256 for any fractions: fu = 4 and fv = 8 give 96, 32, 96 and 32.
    // Adding 128 before dividing by 256 therefore rounds to nearest and can't exceed 255.
    const int64_t w[4] = {(16 - fu) * (16 - fv), fu * (16 - fv), (16 - fu) * fv, fu * fv};
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      int64_t sum = 0;
      for (int k = 0; k < 4; ++k) sum += int64_t((t[k] >> shift) & 0xFF) * w[k];
      out |= uint32_t((sum + 128) / 256) << shift;
    }
    return out;
  }
  // s and d are the channel being blended and sa is the source alpha, all from 0 to 255.
  static uint32_t Factor(uint32_t kind, uint32_t s, uint32_t sa, uint32_t d) {
    switch (kind) {
      case w32::D3DBLEND_ZERO:
        return 0;
      case w32::D3DBLEND_ONE:
        return 255;
      case w32::D3DBLEND_SRCCOLOR:
        return s;
      case w32::D3DBLEND_INVSRCCOLOR:
        return 255 - s;
      case w32::D3DBLEND_SRCALPHA:
        return sa;
      case w32::D3DBLEND_INVSRCALPHA:
        return 255 - sa;
      case w32::D3DBLEND_DESTCOLOR:
        return d;
      case w32::D3DBLEND_INVDESTCOLOR:
        return 255 - d;
      // The target counts as opaque, so its alpha is 255 whatever its pixel holds.
      case w32::D3DBLEND_DESTALPHA:
        return 255;
      default:
        return 0;
    }
  }
  // The colour has 16 fraction bits. Interpolation can step slightly outside the range at an edge,
  // so negative values become 0 and 256 or more becomes 255.
  static uint32_t Diffuse(uint32_t v) { return int32_t(v) < 0 ? 0 : std::min<uint32_t>(255, v >> 16); }

  // The interpolants arrive as u, v, alpha, red, green, blue. The texture stage runs first, then
  // the blend, then the packing into the target's format.
  void Pixel(uint8_t* px, const uint32_t* it) const {
    const uint32_t t = Fetch(int32_t(it[0]), int32_t(it[1]));
    const uint32_t d[4] = {Diffuse(it[2]), Diffuse(it[3]), Diffuse(it[4]), Diffuse(it[5])};  // a r g b
    const uint32_t tc[4] = {t >> 24, (t >> 16) & 0xFF, (t >> 8) & 0xFF, t & 0xFF};
    uint32_t s[4];
    // Any kind not named here multiplies texel and diffuse.
    auto op = [](uint32_t kind, uint32_t texel, uint32_t diffuse) {
      if (kind == w32::D3DTOP_SELECTARG1) return texel;
      if (kind == w32::D3DTOP_SELECTARG2 || kind == w32::D3DTOP_DISABLE) return diffuse;
      return Round255(texel * diffuse);
    };
    s[0] = op(alphaOp, tc[0], d[0]);
    for (int c = 1; c < 4; ++c) s[c] = op(colourOp, tc[c], d[c]);
    uint32_t old = 0;
    std::memcpy(&old, px, bytes);
    // Bits that belong to no colour channel keep their old value.
    uint32_t out = old & ~(mask[0] | mask[1] | mask[2]);
    for (int c = 0; c < 3; ++c) {
      const uint32_t dc = WidenChannel(old, mask[c]);
      uint32_t v = s[c + 1];
      // Adding 127 rounds to nearest. Source 200 at alpha 128 over 100, with source alpha and its
      // inverse as factors: (25600 + 12700 + 127) / 255 = 150. Without blending the source value
      // goes straight to the packing.
      if (blend)
        v = std::min<uint32_t>(
            255, (s[c + 1] * Factor(source, s[c + 1], s[0], dc) + dc * Factor(dest, s[c + 1], s[0], dc) + 127) / 255);
      const int bits = Bits(mask[c]);
      // Keeps the top bits and drops the rest without rounding: 200 in a five-bit channel is
      // stored as 25.
      out |= ((v >> (8 - bits)) << Shift(mask[c])) & mask[c];
    }
    std::memcpy(px, &out, bytes);
  }
  // Called by the triangle walk for each run of pixels. The start values are copied because they
  // step from pixel to pixel; the additions are unsigned, so a negative gradient works by
  // wrapping.
  void operator()(uint8_t* px, int32_t count, const uint32_t* start, const uint32_t* grad) const {
    uint32_t it[6];
    for (int i = 0; i < 6; ++i) it[i] = start[i];
    for (; count > 0; --count, px += bytes) {
      Pixel(px, it);
      for (int i = 0; i < 6; ++i) it[i] += grad[i];
    }
  }
};

// The device that draws twice: into the target and, through the model, into the shadow.
class RecordingDevice : public w32::IDirect3DDevice7 {
 public:
  // Takes over the caller's reference to inner. The shadow covers whole rows including padding, so
  // it can be copied and compared as one block.
  RecordingDevice(w32::IDirect3DDevice7* inner, w32::IDirectDrawSurface7* target) : inner_(inner), target_(target) {
    shadow_.assign(size_t(target->Pitch()) * target->Height(), 0);
    // Direct3D's starting values, needed because a program may draw without setting them. The
    // remaining states start at zero, which leaves blending off and the filter on nearest texel.
    render_[w32::D3DRENDERSTATE_SRCBLEND] = w32::D3DBLEND_ONE;
    render_[w32::D3DRENDERSTATE_DESTBLEND] = w32::D3DBLEND_ZERO;
    stage_[w32::D3DTSS_COLOROP] = w32::D3DTOP_MODULATE;
    stage_[w32::D3DTSS_ALPHAOP] = w32::D3DTOP_SELECTARG1;
    viewport_ = w32::D3DVIEWPORT7{0, 0, w32::DWORD(target->Width()), w32::DWORD(target->Height()), 0, 1};
  }
  w32::ULONG AddRef() override { return w32::ULONG(++refs_); }
  w32::ULONG Release() override {
    // The count is kept in a local because the member is gone after the delete.
    const int left = --refs_;
    if (left == 0) {
      inner_->Release();
      if (texture_) texture_->Release();
      delete this;
    }
    return w32::ULONG(left);
  }
  w32::HRESULT GetCaps(w32::D3DDEVICEDESC7* d) override { return inner_->GetCaps(d); }
  w32::HRESULT EnumTextureFormats(w32::LPD3DENUMPIXELFORMATSCALLBACK cb, void* c) override {
    return inner_->EnumTextureFormats(cb, c);
  }
  w32::HRESULT BeginScene() override { return inner_->BeginScene(); }
  w32::HRESULT EndScene() override { return inner_->EndScene(); }
  w32::HRESULT Clear(w32::DWORD count, w32::D3DRECT* rects, w32::DWORD flags, w32::D3DCOLOR color, float z,
                     w32::DWORD stencil) override {
    // Clearing isn't modelled: copying the target makes both pictures equal again, so later
    // differences come from drawing since this clear.
    const w32::HRESULT hr = inner_->Clear(count, rects, flags, color, z, stencil);
    // The frames of these tests clear whole: the shadow takes the target's cleared pixels.
    if (hr >= 0) std::memcpy(shadow_.data(), target_->Pixels(), shadow_.size());
    return hr;
  }
  w32::HRESULT SetRenderTarget(w32::IDirectDrawSurface7* s, w32::DWORD f) override {
    return inner_->SetRenderTarget(s, f);
  }
  w32::HRESULT GetRenderTarget(w32::IDirectDrawSurface7** out) override { return inner_->GetRenderTarget(out); }
  w32::HRESULT SetViewport(w32::D3DVIEWPORT7* v) override {
    const w32::HRESULT hr = inner_->SetViewport(v);
    if (hr >= 0) viewport_ = *v;
    return hr;
  }
  w32::HRESULT GetViewport(w32::D3DVIEWPORT7* v) override { return inner_->GetViewport(v); }
  w32::HRESULT SetRenderState(w32::D3DRENDERSTATETYPE s, w32::DWORD v) override {
    const w32::HRESULT hr = inner_->SetRenderState(s, v);
    // A refused value is not copied, so the model draws with the state the device really has.
    if (hr >= 0) render_[s] = v;
    return hr;
  }
  w32::HRESULT GetRenderState(w32::D3DRENDERSTATETYPE s, w32::DWORD* v) override {
    return inner_->GetRenderState(s, v);
  }
  w32::HRESULT SetTextureStageState(w32::DWORD st, w32::D3DTEXTURESTAGESTATETYPE s, w32::DWORD v) override {
    const w32::HRESULT hr = inner_->SetTextureStageState(st, s, v);
    // The model has one texture stage, so settings for the others go to the device alone.
    if (hr >= 0 && st == 0) stage_[s] = v;
    return hr;
  }
  w32::HRESULT GetTextureStageState(w32::DWORD st, w32::D3DTEXTURESTAGESTATETYPE s, w32::DWORD* v) override {
    return inner_->GetTextureStageState(st, s, v);
  }
  w32::HRESULT SetTexture(w32::DWORD stage, w32::IDirectDrawSurface7* t) override {
    const w32::HRESULT hr = inner_->SetTexture(stage, t);
    if (hr >= 0 && stage == 0) {
      // The new texture is held before the old one is let go; otherwise setting the same texture
      // again could free it in between.
      if (t) t->AddRef();
      if (texture_) texture_->Release();
      texture_ = t;
    }
    return hr;
  }
  w32::HRESULT DrawPrimitive(w32::D3DPRIMITIVETYPE type, w32::DWORD fvf, void* vertices, w32::DWORD count,
                             w32::DWORD flags) override {
    const w32::HRESULT hr = inner_->DrawPrimitive(type, fvf, vertices, count, flags);
    if (hr < 0) return hr;
    // The vertices are read in this layout whatever fvf says, so callers must draw with
    // transformed, lit vertices.
    const auto* v = static_cast<const w32::D3DTLVERTEX*>(vertices);
    auto tri = [&](const w32::D3DTLVERTEX& a, const w32::D3DTLVERTEX& b, const w32::D3DTLVERTEX& c) { Model(a, b, c); };
    // Seven vertices give two triangles and the last is ignored. Writing the test as i + 2 < count
    // avoids count - 2, which would wrap for fewer than two vertices.
    if (type == w32::D3DPT_TRIANGLELIST)
      for (w32::DWORD i = 0; i + 2 < count; i += 3) tri(v[i], v[i + 1], v[i + 2]);
    // Five vertices give three triangles, each sharing two vertices with the one before.
    if (type == w32::D3DPT_TRIANGLESTRIP)
      for (w32::DWORD i = 0; i + 2 < count; ++i) tri(v[i], v[i + 1], v[i + 2]);
    // Five vertices give (0, 1, 2), (0, 2, 3) and (0, 3, 4).
    if (type == w32::D3DPT_TRIANGLEFAN)
      for (w32::DWORD i = 1; i + 1 < count; ++i) tri(v[0], v[i], v[i + 1]);
    // Lines and points reach only the device; the flag tells the test that the shadow doesn't
    // contain them.
    if (type == w32::D3DPT_LINESTRIP || type == w32::D3DPT_LINELIST || type == w32::D3DPT_POINTLIST) lines_ = true;
    return hr;
  }

  const std::vector<uint8_t>& Shadow() const { return shadow_; }
  bool DrewLines() const { return lines_; }

 private:
  // Clips one triangle to the viewport, builds the model from the state as it is now, and walks
  // the pieces into the shadow.
  void Model(const w32::D3DTLVERTEX& a, const w32::D3DTLVERTEX& b, const w32::D3DTLVERTEX& c) {
    Kite::d3d::DrawState s{};
    s.viewport = Kite::d3d::Viewport{int32_t(viewport_.dwX), int32_t(viewport_.dwY), int32_t(viewport_.dwWidth),
                                     int32_t(viewport_.dwHeight)};
    const uint32_t* texels = texture_ ? texture_->ArgbTexels() : nullptr;
    if (texture_) s.texture = Kite::d3d::Texels{texels, texture_->Width(), texture_->Height()};
    // Depth and rhw are left out, so texture coordinates are interpolated straight across the
    // screen.
    auto dv = [](const w32::D3DTLVERTEX& v) { return Kite::d3d::DeviceVertex{v.sx, v.sy, v.tu, v.tv, v.color}; };
    Kite::RasterVertex fan[Kite::d3d::kMaxClipVertices];
    const int n = Kite::d3d::ClipToViewport(s, dv(a), dv(b), dv(c), fan);
    const w32::DDPIXELFORMAT& f = target_->Format();
    const ReferenceModel3D model{shadow_.data(),
                                 target_->Pitch(),
                                 target_->BitCount() / 8,
                                 {f.dwRBitMask, f.dwGBitMask, f.dwBBitMask},
                                 texels,
                                 texture_ ? texture_->Width() : 0,
                                 texture_ ? texture_->Height() : 0,
                                 render_[w32::D3DRENDERSTATE_ALPHABLENDENABLE] != 0,
                                 render_[w32::D3DRENDERSTATE_SRCBLEND],
                                 render_[w32::D3DRENDERSTATE_DESTBLEND],
                                 stage_[w32::D3DTSS_COLOROP],
                                 stage_[w32::D3DTSS_ALPHAOP],
                                 stage_[w32::D3DTSS_MAGFILTER] == w32::D3DTFG_LINEAR};
    // Clipping leaves a convex polygon, cut here into triangles around its first corner: five
    // corners give three. With fewer than three nothing is drawn.
    for (int i = 2; i < n; ++i) {
      const Kite::RasterVertex three[3] = {fan[0], fan[i - 1], fan[i]};
      // The pixel size is a template argument of the walk, so it has to be chosen here.
      if (model.bytes == 4)
        Kite::raster::WalkTriangle<4, Kite::raster::Interpolants<true, true>>(three, shadow_.data(), model.pitch,
                                                                              model);
      else
        Kite::raster::WalkTriangle<2, Kite::raster::Interpolants<true, true>>(three, shadow_.data(), model.pitch,
                                                                              model);
    }
  }

  std::atomic<int> refs_{1};
  w32::IDirect3DDevice7* inner_;
  w32::IDirectDrawSurface7* target_;  // the device holds it
  // Holds its own reference, taken in SetTexture and given back in Release.
  w32::IDirectDrawSurface7* texture_ = nullptr;
  w32::D3DVIEWPORT7 viewport_;
  w32::DWORD render_[w32::kRenderStateCount] = {};
  w32::DWORD stage_[w32::kStageStateCount] = {};
  std::vector<uint8_t> shadow_;
  bool lines_ = false;
};

// The Direct3D object whose devices record: installed in place of the software device's.
class RecordingDirect3D : public w32::IDirect3D7 {
 public:
  // The device created most recently. It holds no reference, so it may be used only until that
  // device's last Release.
  static RecordingDevice* last;

  explicit RecordingDirect3D(w32::IDirect3D7* inner) : inner_(inner) {}
  // Returns the wrapper with one reference, owned by the caller; the wrapper in turn owns the
  // inner object.
  static w32::HRESULT Make(w32::IDirectDraw7* dd, w32::IDirect3D7** out) {
    auto* inner = new Kite::d3d::SoftwareDirect3D(dd);
    *out = new RecordingDirect3D(inner);
    return 0;
  }
  w32::ULONG AddRef() override { return w32::ULONG(++refs_); }
  w32::ULONG Release() override {
    const int left = --refs_;
    if (left == 0) {
      inner_->Release();
      delete this;
    }
    return w32::ULONG(left);
  }
  w32::HRESULT CreateDevice(const w32::IID& id, w32::IDirectDrawSurface7* target,
                            w32::IDirect3DDevice7** out) override {
    w32::IDirect3DDevice7* device = nullptr;
    const w32::HRESULT hr = inner_->CreateDevice(id, target, &device);
    // On failure neither last nor the caller's pointer is changed.
    if (hr < 0) return hr;
    last = new RecordingDevice(device, target);
    *out = last;
    return hr;
  }

 private:
  std::atomic<int> refs_{1};
  w32::IDirect3D7* inner_;
};
// Inline, so that several test files can include this header and still share one variable.
inline RecordingDevice* RecordingDirect3D::last = nullptr;

}  // namespace kite_test
