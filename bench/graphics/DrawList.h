#pragma once
// A frame's draw list and pixman's replay of it: a memory image that notes every drawing call
// asked of it, once (a call that the memory image carries out through another of its virtual
// calls is not noted again), and the same calls composited by pixman onto a frame of its own:
// OVER, ADD for additive ones; a solid alpha mask for faded ones; for tinted ones the
// colour-modulate pixman users write, the tint as a solid source with the picture as a
// component-alpha mask; nearest for pictures stretched fast, bilinear for fractional, smooth
// and turned ones; solid fills. A turned or fractional picture is clipped to its footprint
// (the pixels whose centres fall in the turned source rectangle, a region of row runs as a
// pixman user would clip it), and both sides are credited with those pixels only.
//
// Differences of work that remain: pixman's tinted OVER keeps (1 - tint alpha x the picture's
// channel) of the destination where ours keeps (1 - tint alpha x picture alpha), the same
// arithmetic; lines, polygons, matrices, triangles and mirrored pictures are not replayed and
// are counted in `others`.
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "BenchTable.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"

namespace kite_bench {

struct DrawOp {
  Kite::Image* source = nullptr;  // null for a fill
  Kite::Rect src;
  Kite::Rect dest;  // clipped; for transformed ones the extents of the footprint
  Kite::Color color;
  bool additive = false;
  bool transformed = false;
  bool smooth = false;             // bilinear, else nearest
  pixman_transform_t transform{};  // destination -> source, for the transformed ones
  // The turned or fractional picture's pixels, row runs; empty when `dest` is all of them.
  std::vector<pixman_box32_t> footprint;
  double pixels = 0;
};

class RecordingImage : public Kite::MemoryImage {
 public:
  RecordingImage() : MemoryImage(nullptr) {}

  std::vector<DrawOp> ops;
  // Calls of other kinds (lines, polygons, matrices, triangles, mirrored pictures).
  int others = 0;

  void Blit(Kite::Image* source, int x, int y, const Kite::Rect& srcRect, const Kite::Color& color,
            int drawMode) override {
    if (Outer()) {
      DrawOp op;
      op.source = source;
      op.src = srcRect;
      op.dest = Kite::Rect(x, y, srcRect.mWidth, srcRect.mHeight);
      op.color = color;
      op.additive = drawMode != 0;
      const Kite::Rect seen = op.dest.Intersection(Bounds());
      op.pixels = static_cast<double>(std::max(0, seen.mWidth)) * std::max(0, seen.mHeight);
      if (op.pixels > 0) ops.push_back(op);
    }
    Inner inner(*this);
    MemoryImage::Blit(source, x, y, srcRect, color, drawMode);
  }
  void BlitFloat(Kite::Image* source, float x, float y, const Kite::Rect& srcRect, const Kite::Rect& clip,
                 const Kite::Color& color, int drawMode) override {
    if (Outer())
      Note(Transformed(source, srcRect, clip, color, drawMode, true, 1.0, 0.0, 0.0, 1.0, srcRect.mX - x,
                       srcRect.mY - y));
    Inner inner(*this);
    MemoryImage::BlitFloat(source, x, y, srcRect, clip, color, drawMode);
  }
  void BlitStretched(Kite::Image* source, const Kite::Rect& destRect, const Kite::Rect& srcRect, const Kite::Rect& clip,
                     const Kite::Color& color, int drawMode, bool fast) override {
    if (Outer()) {
      const double sx = static_cast<double>(srcRect.mWidth) / destRect.mWidth;
      const double sy = static_cast<double>(srcRect.mHeight) / destRect.mHeight;
      DrawOp op = Transformed(source, srcRect, clip, color, drawMode, !fast, sx, 0.0, 0.0, sy,
                              srcRect.mX - destRect.mX * sx, srcRect.mY - destRect.mY * sy);
      // A stretch covers its clipped destination rectangle whole.
      op.footprint.clear();
      op.dest = destRect.Intersection(clip).Intersection(Bounds());
      Note(op);
    }
    Inner inner(*this);
    MemoryImage::BlitStretched(source, destRect, srcRect, clip, color, drawMode, fast);
  }
  void BlitRotated(Kite::Image* source, float x, float y, const Kite::Rect& srcRect, const Kite::Rect& clip,
                   const Kite::Color& color, int drawMode, double angle, float centerX, float centerY) override {
    if (Outer()) {
      // The picture turns by the angle about (x + centre) on the destination; the destination's
      // point p comes from the source's srcRect origin + centre + R(-angle) (p - pivot).
      const double c = std::cos(angle), s = std::sin(angle);
      const double px = x + centerX, py = y + centerY;
      const double tx = srcRect.mX + centerX - (c * px + s * py);
      const double ty = srcRect.mY + centerY - (-s * px + c * py);
      Note(Transformed(source, srcRect, clip, color, drawMode, true, c, s, -s, c, tx, ty));
    }
    Inner inner(*this);
    MemoryImage::BlitRotated(source, x, y, srcRect, clip, color, drawMode, angle, centerX, centerY);
  }
  void FillRect(const Kite::Rect& rect, const Kite::Color& color, int drawMode) override {
    if (Outer()) {
      DrawOp op;
      op.dest = rect.Intersection(Bounds());
      op.color = color;
      op.additive = drawMode != 0;
      Note(op);
    }
    Inner inner(*this);
    MemoryImage::FillRect(rect, color, drawMode);
  }
  void DrawLine(double x1, double y1, double x2, double y2, const Kite::Color& color, int drawMode) override {
    if (Outer()) ++others;
    Inner inner(*this);
    MemoryImage::DrawLine(x1, y1, x2, y2, color, drawMode);
  }
  void BlitMatrix(Kite::Image* source, float x, float y, const Kite::Matrix3x3& matrix, const Kite::Rect& clip,
                  const Kite::Color& color, int drawMode, const Kite::Rect& srcRect, bool smooth) override {
    if (Outer()) ++others;
    Inner inner(*this);
    MemoryImage::BlitMatrix(source, x, y, matrix, clip, color, drawMode, srcRect, smooth);
  }
  void BlitMirrored(Kite::Image* source, int x, int y, const Kite::Rect& srcRect, const Kite::Color& color,
                    int drawMode) override {
    if (Outer()) ++others;
    Inner inner(*this);
    MemoryImage::BlitMirrored(source, x, y, srcRect, color, drawMode);
  }

  // The pixels the list covers.
  double Pixels() const {
    double pixels = 0;
    for (const DrawOp& op : ops) pixels += op.pixels;
    return pixels;
  }

 private:
  // Marks the calls the memory image makes of its own virtual calls while it carries one out.
  struct Inner {
    explicit Inner(RecordingImage& image) : mImage(image) { ++mImage.mDepth; }
    ~Inner() { --mImage.mDepth; }
    RecordingImage& mImage;
  };
  bool Outer() const { return mDepth == 0; }
  Kite::Rect Bounds() const { return Kite::Rect(0, 0, mWidth, mHeight); }

  void Note(DrawOp& op) {
    if (op.footprint.empty()) {
      if (op.dest.mWidth <= 0 || op.dest.mHeight <= 0) return;
      op.pixels = static_cast<double>(op.dest.mWidth) * op.dest.mHeight;
    }
    ops.push_back(op);
  }
  void Note(DrawOp&& op) { Note(op); }

  // A picture drawn through the transform (destination -> source, pixman's fixed point): its
  // footprint is the pixels whose centres map inside the source rectangle, within the clip.
  DrawOp Transformed(Kite::Image* source, const Kite::Rect& src, const Kite::Rect& clip, const Kite::Color& color,
                     int drawMode, bool smooth, double a, double b, double c, double d, double tx, double ty) const {
    DrawOp op;
    op.source = source;
    op.src = src;
    op.color = color;
    op.additive = drawMode != 0;
    op.transformed = true;
    op.smooth = smooth;
    auto& m = op.transform.matrix;
    m[0][0] = pixman_double_to_fixed(a);
    m[0][1] = pixman_double_to_fixed(b);
    m[0][2] = pixman_double_to_fixed(tx);
    m[1][0] = pixman_double_to_fixed(c);
    m[1][1] = pixman_double_to_fixed(d);
    m[1][2] = pixman_double_to_fixed(ty);
    m[2][2] = pixman_fixed_1;
    // The source rectangle's corners on the destination bound the search.
    const double det = a * d - b * c;
    if (det == 0) return op;
    double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
    for (int corner = 0; corner < 4; ++corner) {
      const double u = (corner & 1 ? src.mX + src.mWidth : src.mX) - tx;
      const double v = (corner & 2 ? src.mY + src.mHeight : src.mY) - ty;
      const double x = (d * u - b * v) / det, y = (-c * u + a * v) / det;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    const Kite::Rect within = clip.Intersection(Bounds());
    const int left = std::max(within.mX, static_cast<int>(std::floor(std::max(x0, -1e6))) - 1);
    const int top = std::max(within.mY, static_cast<int>(std::floor(std::max(y0, -1e6))) - 1);
    const int right = std::min(within.mX + within.mWidth, static_cast<int>(std::ceil(std::min(x1, 1e6))) + 1);
    const int bottom = std::min(within.mY + within.mHeight, static_cast<int>(std::ceil(std::min(y1, 1e6))) + 1);
    int ex0 = right, ey0 = bottom, ex1 = left, ey1 = top;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right;) {
        auto inside = [&](int px) {
          const double u = a * (px + 0.5) + b * (y + 0.5) + tx, v = c * (px + 0.5) + d * (y + 0.5) + ty;
          return u >= src.mX && u < src.mX + src.mWidth && v >= src.mY && v < src.mY + src.mHeight;
        };
        if (!inside(x)) {
          ++x;
          continue;
        }
        const int start = x;
        while (x < right && inside(x)) ++x;
        op.footprint.push_back({start, y, x, y + 1});
        op.pixels += x - start;
        ex0 = std::min(ex0, start), ex1 = std::max(ex1, x), ey0 = std::min(ey0, y), ey1 = std::max(ey1, y + 1);
      }
    }
    op.dest = op.footprint.empty() ? Kite::Rect() : Kite::Rect(ex0, ey0, ex1 - ex0, ey1 - ey0);
    return op;
  }

  int mDepth = 0;
};

// How each picture of a list is held (plain pixels, a 256-colour form, display words), taken
// before pixman's side is made and compared after it has run: our side must go on drawing the
// pictures as the game holds them.
class PictureForms {
 public:
  explicit PictureForms(const std::vector<DrawOp>& ops) {
    for (const DrawOp& op : ops)
      if (op.source) forms_[op.source] = FormOf(op.source);
  }

  bool Unchanged() const {
    for (const auto& [image, form] : forms_)
      if (FormOf(image) != form) return false;
    return true;
  }
  int Palettised() const {
    int count = 0;
    for (const auto& entry : forms_) count += (entry.second & kTable) != 0;
    return count;
  }

 private:
  static constexpr int kPixels = 1, kTable = 2, kDisplayWords = 4;
  static int FormOf(Kite::Image* image) {
    const auto* memory = dynamic_cast<const Kite::MemoryImage*>(image);
    if (!memory) return 0;
    return (memory->mBits ? kPixels : 0) | (memory->mColorTable && memory->mColorIndices ? kTable : 0) |
           (memory->mNativeAlphaData ? kDisplayWords : 0);
  }

  std::map<Kite::Image*, int> forms_;
};

// pixman's side of a draw list: the pictures premultiplied once, masks, fills and clip regions
// made once, then every Replay composites the list onto its frame.
class PixmanDrawList {
 public:
  PixmanDrawList(const std::vector<DrawOp>& ops, const uint32_t* background, int width, int height)
      : ops_(ops), frame_bits_(background, background + static_cast<size_t>(width) * height) {
    frame_ = pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height, frame_bits_.data(), width * 4);
    for (const DrawOp& op : ops_) {
      pixman_image_t* mask = nullptr;
      pixman_image_t* source = nullptr;
      const bool tinted = op.color.mRed != 255 || op.color.mGreen != 255 || op.color.mBlue != 255;
      if (!op.source) {
        source = Solid(op.color);
      } else if (tinted) {
        source = Solid(op.color);
        mask = Picture(op.source, true);
      } else {
        source = Picture(op.source, false);
        if (op.color.mAlpha < 255) mask = Solid(Kite::Color(0, 0, 0, op.color.mAlpha));
      }
      sources_.push_back(source);
      masks_.push_back(mask);
      tinted_.push_back(op.source && tinted);
      regions_.emplace_back();
      if (!op.footprint.empty()) {
        regions_.back().reset(new pixman_region32_t);
        pixman_region32_init_rects(regions_.back().get(), op.footprint.data(), static_cast<int>(op.footprint.size()));
      }
    }
  }
  ~PixmanDrawList() {
    for (auto& region : regions_)
      if (region) pixman_region32_fini(region.get());
    for (pixman_image_t* image : owned_) pixman_image_unref(image);
    pixman_image_unref(frame_);
  }
  PixmanDrawList(const PixmanDrawList&) = delete;
  PixmanDrawList& operator=(const PixmanDrawList&) = delete;

  const uint32_t* Frame() const { return frame_bits_.data(); }

  void Replay() {
    for (size_t i = 0; i < ops_.size(); ++i) {
      const DrawOp& op = ops_[i];
      const pixman_op_t how = op.additive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
      // The picture is the source, or the mask under a tint's solid source.
      const bool pictureIsMask = tinted_[i];
      pixman_image_t* picture = pictureIsMask ? masks_[i] : sources_[i];
      // Untransformed pictures were recorded at their corner, unclipped: pixman clips them.
      const int px = op.transformed ? op.dest.mX : op.source ? op.src.mX : 0;
      const int py = op.transformed ? op.dest.mY : op.source ? op.src.mY : 0;
      if (op.transformed) {
        pixman_image_set_transform(picture, &op.transform);
        pixman_image_set_filter(picture, op.smooth ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
        if (regions_[i]) pixman_image_set_clip_region32(frame_, regions_[i].get());
      }
      if (pictureIsMask)
        pixman_image_composite32(how, sources_[i], picture, frame_, 0, 0, px, py, op.dest.mX, op.dest.mY,
                                 op.dest.mWidth, op.dest.mHeight);
      else
        pixman_image_composite32(how, sources_[i], masks_[i], frame_, px, py, 0, 0, op.dest.mX, op.dest.mY,
                                 op.dest.mWidth, op.dest.mHeight);
      if (op.transformed) {
        if (regions_[i]) pixman_image_set_clip_region32(frame_, nullptr);
        pixman_image_set_transform(picture, nullptr);
      }
    }
  }

 private:
  // A solid colour, premultiplied.
  pixman_image_t* Solid(const Kite::Color& c) {
    const auto premultiply = [&](int channel) { return static_cast<uint16_t>(channel * c.mAlpha / 255 * 257); };
    const pixman_color_t colour{premultiply(c.mRed), premultiply(c.mGreen), premultiply(c.mBlue),
                                static_cast<uint16_t>(c.mAlpha * 257)};
    pixman_image_t* made = pixman_image_create_solid_fill(&colour);
    owned_.push_back(made);
    return made;
  }
  // A picture premultiplied once; as a tint's mask, a second image over the same bits with
  // component alpha.
  pixman_image_t* Picture(Kite::Image* image, bool asMask) {
    auto& made = (asMask ? masks_of_ : pictures_)[image];
    if (made) return made;
    auto& memory = static_cast<Kite::MemoryImage&>(*image);
    auto bits = bits_.find(image);
    if (bits == bits_.end()) bits = bits_.emplace(image, Premultiplied(memory)).first;
    made = pixman_image_create_bits(PIXMAN_a8r8g8b8, memory.mWidth, memory.mHeight, bits->second.data(),
                                    memory.mWidth * 4);
    if (asMask) pixman_image_set_component_alpha(made, 1);
    owned_.push_back(made);
    return made;
  }

  const std::vector<DrawOp>& ops_;
  std::vector<uint32_t> frame_bits_;
  pixman_image_t* frame_;
  std::map<Kite::Image*, std::vector<uint32_t>> bits_;
  std::map<Kite::Image*, pixman_image_t*> pictures_;
  std::map<Kite::Image*, pixman_image_t*> masks_of_;
  std::vector<pixman_image_t*> sources_;
  std::vector<pixman_image_t*> masks_;
  std::vector<bool> tinted_;
  std::vector<std::unique_ptr<pixman_region32_t>> regions_;
  std::vector<pixman_image_t*> owned_;
};

}  // namespace kite_bench
