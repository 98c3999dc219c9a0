#pragma once
// The 2-D kernels of both families (memory images, and display images drawing into their
// surfaces) case by case, each beside pixman doing the same work on the same pixels: the same
// operator (SRC for a copy, OVER for a blend, ADD, MULTIPLY), formats (pixman reads a 16-bit
// source where ours reads the cached 16-bit words), filter (nearest, bilinear), clip (a rotated
// sprite is clipped to the pixels ours touches, its turned footprint) and credited pixels.
// A fade is pixman's solid alpha mask; a colour tint is the colour-modulate pixman users
// write, the tint as a solid source with the picture as a component-alpha mask, by SRC where
// ours writes (an opaque picture) and OVER or ADD where it blends. A line is a one-pixel-wide
// quad of two triangles, rasterised by pixman into an a1 mask (a8 for the smooth line) and
// composited OVER (ADD for additive) with the line's colour, line by line as ours draws them.
//
// Differences of work that remain: pixman's tinted OVER keeps (1 - tint alpha x the picture's
// channel) of the destination where ours keeps (1 - tint alpha x picture alpha), the same
// arithmetic; pixman's lines composite each line's bounding box through the mask it rasterised,
// where ours steps the line's own pixels (both are credited with ours).
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchTable.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"

namespace kite_bench {

enum class Op {
  kFill,          // opaque colour
  kFillAlpha,     // colour of alpha 128
  kFillAdditive,  // draw mode 1 (the display images' own fill)
  kClear,
  kLine,  // a fan of lines, opaque, of alpha 128, additive, smooth
  kLineAlpha,
  kLineAdditive,
  kLineSmooth,
  kNormal,  // an 800 x 600 picture at (0, 0)
  kTinted,
  kFaded,  // tinted white of alpha 160
  kAdditive,
  kAdditiveTinted,
  kMultiply,
  kStretchNearest,  // a picture stretched over 800 x 600
  kStretchNearestTinted,
  kStretchSmooth,
  kRotated,  // a square sprite turned about its centre
  kRotatedTinted,
  kRotatedAdditive,
};

struct Case {
  Op op;
  Alpha alpha = Alpha::Sprite;           // of the source
  bool destAlpha = false;                // memory images: a destination with partial alpha
  int width = kWidth, height = kHeight;  // of the source (rotated: the sprite's side)
  double angle = 0;
};

const Kite::Color kFillColour(40, 90, 200);
const Kite::Color kLineColour(200, 220, 120);
const Kite::Color kTint(255, 160, 80);
const Kite::Color kFade(255, 255, 255, 160);

inline Kite::Color Translucent(const Kite::Color& c) { return Kite::Color(c.mRed, c.mGreen, c.mBlue, 128); }

inline bool IsLine(Op op) { return op >= Op::kLine && op <= Op::kLineSmooth; }
inline bool IsRotated(Op op) { return op >= Op::kRotated && op <= Op::kRotatedAdditive; }
inline bool IsStretch(Op op) { return op >= Op::kStretchNearest && op <= Op::kStretchSmooth; }
inline bool HasSource(Op op) { return op >= Op::kNormal; }

inline Kite::Color TintOf(Op op);
// A tint of the colour channels (not only a fade).
inline bool IsColourTint(Op op) {
  const Kite::Color t = TintOf(op);
  return t.mRed != 255 || t.mGreen != 255 || t.mBlue != 255;
}

inline Kite::Color TintOf(Op op) {
  if (op == Op::kTinted || op == Op::kAdditiveTinted || op == Op::kStretchNearestTinted || op == Op::kRotatedTinted)
    return kTint;
  return op == Op::kFaded ? kFade : Kite::Color::White;
}

inline int ModeOf(Op op) {
  switch (op) {
    case Op::kFillAdditive:
    case Op::kLineAdditive:
    case Op::kAdditive:
    case Op::kAdditiveTinted:
    case Op::kRotatedAdditive:
      return 1;
    case Op::kMultiply:
      return 2;
    default:
      return 0;
  }
}

// The fan of lines: from the middle of the picture out to a circle, none straight.
struct Line {
  int x1, y1, x2, y2;
};
inline std::vector<Line> Fan() {
  std::vector<Line> lines;
  for (int i = 0; i < 48; ++i) {
    const double a = 0.05 + i * 6.283185307179586 / 48;
    lines.push_back({kWidth / 2, kHeight / 2, kWidth / 2 + static_cast<int>(std::lround(280 * std::cos(a))),
                     kHeight / 2 + static_cast<int>(std::lround(280 * std::sin(a)))});
  }
  return lines;
}

// Where ours draws: a memory image, or a display image on a fake screen. Pixels are read and
// written as the raw words of the destination (ARGB for memory images).
class Target {
 public:
  virtual ~Target() = default;
  virtual Kite::Image& Dest() = 0;
  virtual void Write(const std::vector<uint32_t>& words) = 0;
  virtual std::vector<uint32_t> Read() = 0;
  // The raw word of an ARGB colour.
  virtual uint32_t Raw(uint32_t argb) const = 0;
  // The display's 32-bit words of a picture, premultiplied at the display's channels; none
  // for memory images.
  virtual const uint32_t* DisplayWords(Kite::MemoryImage& picture) = 0;
  // pixman's destination format, and its source format for the kernels that read display
  // words without alpha.
  virtual pixman_format_code_t PixmanFormat() const = 0;
  virtual bool Surface() const = 0;
  // Memory images onto alpha: the pixels to put back before each pass, outside the timing.
  virtual uint32_t* Restorable() { return nullptr; }
};

// What a case draws with: the picture, where it goes and the pixels to credit.
struct Scene {
  std::unique_ptr<Kite::MemoryImage> source;
  std::vector<Line> lines;
  double pixels = static_cast<double>(kWidth) * kHeight;
  // The pixels ours touches, per line or for the sprite; pixman is clipped to them.
  std::vector<std::unique_ptr<Touched>> touched;
};

inline std::unique_ptr<Kite::MemoryImage> SourceFor(const Case& c) {
  if (!HasSource(c.op)) return nullptr;
  return Picture(c.width, c.height, c.alpha, IsRotated(c.op) ? c.width : 64);
}

// The destination's starting words.
inline std::vector<uint32_t> StartWords(Target& target, bool withAlpha) {
  std::vector<uint32_t> words = Background(withAlpha);
  for (uint32_t& w : words) w = target.Raw(w);
  return words;
}

inline void DrawOurs(Target& target, Scene& scene, const Case& c) {
  Kite::Image& dest = target.Dest();
  const Kite::Rect all(0, 0, kWidth, kHeight);
  Kite::MemoryImage* source = scene.source.get();
  const Kite::Color tint = TintOf(c.op);
  const int mode = ModeOf(c.op);
  switch (c.op) {
    case Op::kFill:
      dest.FillRect(all, kFillColour, 0);
      break;
    case Op::kFillAlpha:
      dest.FillRect(all, Translucent(kFillColour), 0);
      break;
    case Op::kFillAdditive:
      dest.FillRect(all, kFillColour, 1);
      break;
    case Op::kClear:
      dest.ClearRect(all);
      break;
    case Op::kLine:
    case Op::kLineAlpha:
    case Op::kLineAdditive:
    case Op::kLineSmooth: {
      const Kite::Color colour = c.op == Op::kLineAlpha ? Translucent(kLineColour) : kLineColour;
      for (const Line& l : scene.lines) {
        if (c.op == Op::kLineSmooth)
          dest.DrawLineSmooth(l.x1, l.y1, l.x2, l.y2, colour, 0);
        else
          dest.DrawLine(l.x1, l.y1, l.x2, l.y2, colour, mode);
      }
      break;
    }
    case Op::kNormal:
    case Op::kTinted:
    case Op::kFaded:
    case Op::kAdditive:
    case Op::kAdditiveTinted:
    case Op::kMultiply:
      dest.Blit(source, 0, 0, all, tint, mode);
      break;
    case Op::kStretchNearest:
    case Op::kStretchNearestTinted:
    case Op::kStretchSmooth:
      dest.BlitStretched(source, all, Kite::Rect(0, 0, c.width, c.height), all, tint, 0, c.op != Op::kStretchSmooth);
      break;
    case Op::kRotated:
    case Op::kRotatedTinted:
    case Op::kRotatedAdditive: {
      const float half = c.width / 2.0f;
      dest.BlitRotated(source, kSpriteX, kSpriteY, Kite::Rect(0, 0, c.width, c.width), all, tint, mode, c.angle, half,
                       half);
      break;
    }
  }
}

// The pixels ours touches when it draws the case (each line alone): drawn once onto black with
// an opaque white source, so that every pixel it reaches changes.
inline void FindTouched(Target& target, Scene& scene, const Case& c) {
  if (!IsLine(c.op) && !IsRotated(c.op)) return;
  const std::vector<uint32_t> black(static_cast<size_t>(kWidth) * kHeight, target.Raw(0xFF000000u));
  Scene probe;
  Case white = c;
  if (IsRotated(c.op)) {
    white.op = Op::kRotated;
    std::vector<uint32_t> opaque(static_cast<size_t>(c.width) * c.width, 0xFFFFFFFFu);
    probe.source = std::make_unique<Kite::MemoryImage>(nullptr);
    probe.source->SetPixels(opaque.data(), c.width, c.width, true);
  }
  const std::vector<Line> lines = IsLine(c.op) ? scene.lines : std::vector<Line>(1);
  scene.pixels = 0;
  for (const Line& line : lines) {
    probe.lines = {line};
    target.Write(black);
    DrawOurs(target, probe, white);
    const std::vector<uint32_t> after = target.Read();
    scene.touched.push_back(std::make_unique<Touched>(black.data(), after.data(), kWidth, kHeight));
    scene.pixels += scene.touched.back()->Pixels();
  }
}

inline void RunOurs(benchmark::State& state, Target& target, const Case& c) {
  Scene scene;
  scene.source = SourceFor(c);
  scene.lines = Fan();
  FindTouched(target, scene, c);
  const std::vector<uint32_t> start = StartWords(target, c.destAlpha);
  // A first pass outside the timing makes what the kernels keep from call to call (display
  // words, alpha runs).
  target.Write(start);
  DrawOurs(target, scene, c);
  target.Write(start);
  uint32_t* restore = target.Restorable();
  for (auto _ : state) {
    if (restore) {
      state.PauseTiming();
      std::copy(start.begin(), start.end(), restore);
      state.ResumeTiming();
    }
    DrawOurs(target, scene, c);
    benchmark::ClobberMemory();
  }
  CountPixels(state, scene.pixels);
  state.counters["pixels"] = scene.pixels;
}

// pixman's colour: premultiplied, 16 bits a channel.
inline pixman_color_t PixmanColour(const Kite::Color& c) {
  auto channel = [&](int32_t v) { return static_cast<uint16_t>(v * c.mAlpha / 255 * 257); };
  return {channel(c.mRed), channel(c.mGreen), channel(c.mBlue), static_cast<uint16_t>(c.mAlpha * 257)};
}

// pixman's source for the case: the premultiplied picture, or (for the kernels that read the
// display's words without their alpha) those words in the destination's own format.
inline std::unique_ptr<PixmanImage> PixmanSource(Target& target, Kite::MemoryImage& picture, const Case& c) {
  const bool wordsOnly = target.Surface() && (c.op == Op::kAdditive || c.op == Op::kMultiply ||
                                              (c.op == Op::kNormal && c.alpha == Alpha::Opaque));
  if (wordsOnly) {
    const uint32_t* words = target.DisplayWords(picture);
    const std::vector<uint32_t> copy(words, words + picture.PixelCount());
    return std::make_unique<PixmanImage>(target.PixmanFormat(), picture.mWidth, picture.mHeight, copy);
  }
  return std::make_unique<PixmanImage>(PIXMAN_a8r8g8b8, picture.mWidth, picture.mHeight, Premultiplied(picture));
}

inline pixman_op_t PixmanOp(const Case& c) {
  switch (ModeOf(c.op)) {
    case 1:
      return PIXMAN_OP_ADD;
    case 2:
      return PIXMAN_OP_MULTIPLY;
    default:
      break;
  }
  if (c.op == Op::kFill) return PIXMAN_OP_SRC;
  if (IsColourTint(c.op) && c.alpha == Alpha::Opaque && ModeOf(c.op) == 0) return PIXMAN_OP_SRC;
  if (c.op == Op::kClear) return PIXMAN_OP_CLEAR;
  return PIXMAN_OP_OVER;
}

inline std::array<pixman_triangle_t, 2> LineQuad(const Line& l) {
  const double ax = l.x1 + 0.5, ay = l.y1 + 0.5, bx = l.x2 + 0.5, by = l.y2 + 0.5;
  const bool xMajor = std::abs(l.x2 - l.x1) >= std::abs(l.y2 - l.y1);
  // Half a pixel on along the major axis at each end, half a pixel across the other.
  const double ex = xMajor ? (bx >= ax ? 0.5 : -0.5) : 0, ey = xMajor ? 0 : (by >= ay ? 0.5 : -0.5);
  const double wx = xMajor ? 0 : 0.5, wy = xMajor ? 0.5 : 0;
  auto point = [](double x, double y) {
    return pixman_point_fixed_t{pixman_double_to_fixed(x), pixman_double_to_fixed(y)};
  };
  const pixman_point_fixed_t p0 = point(ax - ex - wx, ay - ey - wy), p1 = point(ax - ex + wx, ay - ey + wy),
                             p2 = point(bx + ex + wx, by + ey + wy), p3 = point(bx + ex - wx, by + ey - wy);
  return {pixman_triangle_t{p0, p1, p2}, pixman_triangle_t{p0, p2, p3}};
}

inline void RunPixman(benchmark::State& state, Target& target, const Case& c) {
  Scene scene;
  scene.source = SourceFor(c);
  scene.lines = Fan();
  FindTouched(target, scene, c);
  const bool withAlpha = c.destAlpha;
  std::vector<uint32_t> start = StartWords(target, withAlpha);
  if (!target.Surface()) start = Premultiplied(start.data(), start.size());
  // The 32-bit surface keeps no alpha: pixman's pixels are opaque.
  if (target.Surface() && target.PixmanFormat() == PIXMAN_a8r8g8b8)
    for (uint32_t& w : start) w |= 0xFF000000u;
  PixmanImage dest(target.PixmanFormat(), kWidth, kHeight, start);
  const std::vector<uint32_t> startBits = dest.Bits();
  pixman_image_t* dst = dest.get();
  const pixman_op_t op = PixmanOp(c);

  std::unique_ptr<PixmanImage> source;
  if (scene.source) source = PixmanSource(target, *scene.source, c);
  // The picture, transformed for stretches and turns; the source, or the mask under a tint.
  pixman_image_t* picture = source ? source->get() : nullptr;
  pixman_image_t* src = picture;
  pixman_image_t* mask = nullptr;
  pixman_image_t* owned = nullptr;
  const Kite::Color tint = TintOf(c.op);
  if (IsColourTint(c.op)) {
    const pixman_color_t colour = PixmanColour(tint);
    src = owned = pixman_image_create_solid_fill(&colour);
    mask = picture;
    pixman_image_set_component_alpha(mask, 1);
  } else if (tint != Kite::Color::White) {
    const pixman_color_t alpha{0, 0, 0, static_cast<uint16_t>(tint.mAlpha * 257)};
    mask = owned = pixman_image_create_solid_fill(&alpha);
  }
  if (IsStretch(c.op)) {
    pixman_transform_t scale;
    pixman_transform_init_scale(&scale, pixman_double_to_fixed(static_cast<double>(c.width) / kWidth),
                                pixman_double_to_fixed(static_cast<double>(c.height) / kHeight));
    pixman_image_set_transform(picture, &scale);
    pixman_image_set_filter(picture, c.op == Op::kStretchSmooth ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST,
                            nullptr, 0);
  }
  pixman_box32_t box{0, 0, kWidth, kHeight};
  if (IsRotated(c.op)) {
    SetRotation(picture, c.width, c.angle);
    box = scene.touched[0]->Extents();
    pixman_image_set_clip_region32(dst, scene.touched[0]->Region());
  }
  // Each line as the two triangles of a one-pixel-wide quad between its end pixels' centres,
  // the ends taken half a pixel on along the major axis.
  std::vector<std::array<pixman_triangle_t, 2>> lineQuads;
  if (IsLine(c.op))
    for (const Line& l : scene.lines) lineQuads.push_back(LineQuad(l));
  const pixman_format_code_t lineMask = c.op == Op::kLineSmooth ? PIXMAN_a8 : PIXMAN_a1;
  const Kite::Color lineColour = c.op == Op::kLineAlpha ? Translucent(kLineColour) : kLineColour;
  const pixman_color_t colour = PixmanColour(IsLine(c.op)             ? lineColour
                                             : c.op == Op::kFillAlpha ? Translucent(kFillColour)
                                                                      : kFillColour);
  pixman_image_t* solid = pixman_image_create_solid_fill(&colour);

  for (auto _ : state) {
    if (withAlpha) {
      state.PauseTiming();
      std::copy(startBits.begin(), startBits.end(), dest.Bits().begin());
      state.ResumeTiming();
    }
    if (IsLine(c.op)) {
      for (const auto& quad : lineQuads)
        pixman_composite_triangles(op, solid, dst, lineMask, 0, 0, 0, 0, 2, quad.data());
    } else if (!src) {
      pixman_image_fill_boxes(op, dst, &colour, 1, &box);
    } else {
      const bool pictureIsMask = mask && mask == picture;
      const int sx = pictureIsMask ? 0 : box.x1, sy = pictureIsMask ? 0 : box.y1;
      const int mx = pictureIsMask ? box.x1 : 0, my = pictureIsMask ? box.y1 : 0;
      pixman_image_composite32(op, src, mask, dst, sx, sy, mx, my, box.x1, box.y1, box.x2 - box.x1, box.y2 - box.y1);
    }
    benchmark::ClobberMemory();
  }
  CountPixels(state, scene.pixels);
  state.counters["pixels"] = scene.pixels;
  pixman_image_unref(solid);
  if (owned) pixman_image_unref(owned);
}

// The name of a case's variant: the source's alpha, the destination's, the sizes and angle.
inline std::string Variant(const Case& c, const std::string& format) {
  char text[96];
  if (IsRotated(c.op))
    std::snprintf(text, sizeof text, "%dx%d_angle_%.1f", c.width, c.width, c.angle);
  else if (IsStretch(c.op))
    std::snprintf(text, sizeof text, "%dx%d_to_800x600", c.width, c.height);
  else if (HasSource(c.op))
    std::snprintf(text, sizeof text, "%s", kAlphaNames[static_cast<int>(c.alpha)]);
  else
    text[0] = 0;
  std::string name = text;
  if (format == "memory")
    name += std::string(name.empty() ? "" : "_") + (c.destAlpha ? "onto_alpha" : "onto_opaque");
  else
    name += (name.empty() ? "" : "/") + format;
  return name;
}

// Our kernel's name and pixman's operation for the case.
inline std::string OursName(Op op) {
  switch (op) {
    case Op::kFill:
      return "FillRect";
    case Op::kFillAlpha:
      return "FillRectAlpha";
    case Op::kFillAdditive:
      return "FillRectAdditive";
    case Op::kClear:
      return "ClearRect";
    case Op::kLine:
      return "DrawLine";
    case Op::kLineAlpha:
      return "DrawLineAlpha";
    case Op::kLineAdditive:
      return "DrawLineAdditive";
    case Op::kLineSmooth:
      return "DrawLineSmooth";
    case Op::kNormal:
      return "BlitNormal";
    case Op::kTinted:
      return "BlitTinted";
    case Op::kFaded:
      return "BlitFaded";
    case Op::kAdditive:
      return "BlitAdditive";
    case Op::kAdditiveTinted:
      return "BlitAdditiveTinted";
    case Op::kMultiply:
      return "BlitMultiply";
    case Op::kStretchNearest:
      return "StretchNearest";
    case Op::kStretchNearestTinted:
      return "StretchNearestTinted";
    case Op::kStretchSmooth:
      return "StretchSmooth";
    case Op::kRotated:
      return "BlitRotated";
    case Op::kRotatedTinted:
      return "BlitRotatedTinted";
    case Op::kRotatedAdditive:
      return "BlitRotatedAdditive";
  }
  return "";
}

inline std::string PixmanName(const Case& c) {
  static const char* const ops[] = {"CLEAR", "SRC", "DST", "OVER"};
  const pixman_op_t op = PixmanOp(c);
  std::string name = op == PIXMAN_OP_ADD ? "ADD" : op == PIXMAN_OP_MULTIPLY ? "MULTIPLY" : ops[op];
  if (!HasSource(c.op)) name += IsLine(c.op) ? (c.op == Op::kLineSmooth ? "_triangles_a8" : "_triangles_a1") : "_fill";
  if (IsColourTint(c.op))
    name += "_tint_solid_picture_mask";
  else if (TintOf(c.op) != Kite::Color::White)
    name += "_alpha_mask";
  if (IsStretch(c.op)) name += c.op == Op::kStretchSmooth ? "_bilinear" : "_nearest";
  if (IsRotated(c.op)) name += "_affine_bilinear_clipped";
  return name;
}

}  // namespace kite_bench
