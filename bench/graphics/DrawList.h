#pragma once
// A frame's draw list and pixman's replay of it: a memory image that notes every drawing
// operation asked of it before doing it, and the same operations composited by pixman onto
// a frame of its own (OVER, ADD for additive ones; a solid mask for translucent ones; a
// bilinear transform for fractional, scaled and turned pictures; solid fills). What pixman
// cannot replay is counted, so that a comparison tells what it left out.
#include <pixman.h>

#include <cmath>
#include <map>
#include <vector>

#include "BenchTable.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"

namespace kite_bench {

struct DrawOp {
  Kite::Image* source = nullptr;  // null for a fill
  Kite::Rect src;
  Kite::Rect dest;  // clipped
  Kite::Color color;
  bool additive = false;
  bool transformed = false;
  pixman_transform_t transform{};  // destination -> source, for the transformed ones
};

class RecordingImage : public Kite::MemoryImage {
 public:
  RecordingImage() : MemoryImage(nullptr) {}

  std::vector<DrawOp> ops;
  // Operations of other kinds (lines, polygons, matrices, triangles, mirrored pictures).
  int others = 0;

  void Blit(Kite::Image* source, int x, int y, const Kite::Rect& srcRect, const Kite::Color& color,
            int drawMode) override {
    DrawOp op;
    op.source = source;
    op.src = srcRect;
    op.dest = Kite::Rect(x, y, srcRect.mWidth, srcRect.mHeight);
    op.color = color;
    op.additive = drawMode != 0;
    ops.push_back(op);
    MemoryImage::Blit(source, x, y, srcRect, color, drawMode);
  }
  void BlitFloat(Kite::Image* source, float x, float y, const Kite::Rect& srcRect, const Kite::Rect& clip,
                 const Kite::Color& color, int drawMode) override {
    const int left = static_cast<int>(std::floor(x)), top = static_cast<int>(std::floor(y));
    const Kite::Rect box = Kite::Rect(left, top, srcRect.mWidth + 1, srcRect.mHeight + 1).Intersection(clip);
    ops.push_back(Transformed(source, srcRect, box, color, drawMode, 1.0, 0.0, 0.0, 1.0, srcRect.mX - x, srcRect.mY - y));
    MemoryImage::BlitFloat(source, x, y, srcRect, clip, color, drawMode);
  }
  void BlitStretched(Kite::Image* source, const Kite::Rect& destRect, const Kite::Rect& srcRect, const Kite::Rect& clip,
                     const Kite::Color& color, int drawMode, bool fast) override {
    const double sx = static_cast<double>(srcRect.mWidth) / destRect.mWidth;
    const double sy = static_cast<double>(srcRect.mHeight) / destRect.mHeight;
    ops.push_back(Transformed(source, srcRect, destRect.Intersection(clip), color, drawMode, sx, 0.0, 0.0, sy,
                              srcRect.mX - destRect.mX * sx, srcRect.mY - destRect.mY * sy));
    MemoryImage::BlitStretched(source, destRect, srcRect, clip, color, drawMode, fast);
  }
  void BlitRotated(Kite::Image* source, float x, float y, const Kite::Rect& srcRect, const Kite::Rect& clip,
                   const Kite::Color& color, int drawMode, double angle, float centerX, float centerY) override {
    // The picture turns by the angle about (x + centre) on the destination; the destination's
    // point p comes from the source's srcRect origin + centre + R(-angle) (p - pivot).
    const double c = std::cos(angle), s = std::sin(angle);
    const double px = x + centerX, py = y + centerY;
    const double radius = std::hypot(srcRect.mWidth, srcRect.mHeight);
    const Kite::Rect box = Kite::Rect(static_cast<int>(px - radius), static_cast<int>(py - radius),
                                      static_cast<int>(2 * radius) + 2, static_cast<int>(2 * radius) + 2)
                               .Intersection(clip);
    const double tx = srcRect.mX + centerX - (c * px + s * py);
    const double ty = srcRect.mY + centerY - (-s * px + c * py);
    ops.push_back(Transformed(source, srcRect, box, color, drawMode, c, s, -s, c, tx, ty));
    MemoryImage::BlitRotated(source, x, y, srcRect, clip, color, drawMode, angle, centerX, centerY);
  }
  void FillRect(const Kite::Rect& rect, const Kite::Color& color, int drawMode) override {
    DrawOp op;
    op.dest = rect.Intersection(Kite::Rect(0, 0, mWidth, mHeight));
    op.color = color;
    op.additive = drawMode != 0;
    ops.push_back(op);
    MemoryImage::FillRect(rect, color, drawMode);
  }
  void DrawLine(double x1, double y1, double x2, double y2, const Kite::Color& color, int drawMode) override {
    ++others;
    MemoryImage::DrawLine(x1, y1, x2, y2, color, drawMode);
  }
  void BlitMatrix(Kite::Image* source, float x, float y, const Kite::Matrix3x3& matrix, const Kite::Rect& clip,
                  const Kite::Color& color, int drawMode, const Kite::Rect& srcRect, bool smooth) override {
    ++others;
    MemoryImage::BlitMatrix(source, x, y, matrix, clip, color, drawMode, srcRect, smooth);
  }
  void BlitMirrored(Kite::Image* source, int x, int y, const Kite::Rect& srcRect, const Kite::Color& color,
                    int drawMode) override {
    ++others;
    MemoryImage::BlitMirrored(source, x, y, srcRect, color, drawMode);
  }

  // The pixels the list covers.
  double Pixels() const {
    double pixels = 0;
    for (const DrawOp& op : ops) pixels += static_cast<double>(op.dest.mWidth) * op.dest.mHeight;
    return pixels;
  }

 private:
  static DrawOp Transformed(Kite::Image* source, const Kite::Rect& src, const Kite::Rect& box, const Kite::Color& color,
                            int drawMode, double a, double b, double c, double d, double tx, double ty) {
    DrawOp op;
    op.source = source;
    op.src = src;
    op.dest = box;
    op.color = color;
    op.additive = drawMode != 0;
    op.transformed = true;
    auto& m = op.transform.matrix;
    m[0][0] = pixman_double_to_fixed(a);
    m[0][1] = pixman_double_to_fixed(b);
    m[0][2] = pixman_double_to_fixed(tx);
    m[1][0] = pixman_double_to_fixed(c);
    m[1][1] = pixman_double_to_fixed(d);
    m[1][2] = pixman_double_to_fixed(ty);
    m[2][2] = pixman_fixed_1;
    return op;
  }
};

// pixman's side of a draw list: the pictures premultiplied once, masks and fills made once,
// then every Replay composites the list onto its frame.
class PixmanDrawList {
 public:
  PixmanDrawList(const std::vector<DrawOp>& ops, const uint32_t* background, int width, int height)
      : ops_(ops), frame_bits_(background, background + static_cast<size_t>(width) * height) {
    frame_ = pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height, frame_bits_.data(), width * 4);
    for (const DrawOp& op : ops_) {
      pixman_image_t* mask = nullptr;
      pixman_image_t* source = nullptr;
      if (!op.source) {
        const pixman_color_t fill = Colour(op.color, op.color.mAlpha);
        source = pixman_image_create_solid_fill(&fill);
        owned_.push_back(source);
      } else {
        source = Source(op.source);
        if (op.color.mAlpha < 255) {
          const pixman_color_t alpha = {0, 0, 0, static_cast<uint16_t>(op.color.mAlpha * 257)};
          mask = pixman_image_create_solid_fill(&alpha);
          owned_.push_back(mask);
        }
      }
      sources_.push_back(source);
      masks_.push_back(mask);
    }
  }
  ~PixmanDrawList() {
    for (pixman_image_t* image : owned_) pixman_image_unref(image);
    pixman_image_unref(frame_);
  }
  PixmanDrawList(const PixmanDrawList&) = delete;
  PixmanDrawList& operator=(const PixmanDrawList&) = delete;

  void Replay() {
    for (size_t i = 0; i < ops_.size(); ++i) {
      const DrawOp& op = ops_[i];
      const pixman_op_t how = op.additive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
      pixman_image_t* src = sources_[i];
      if (op.transformed) {
        pixman_image_set_transform(src, &op.transform);
        pixman_image_composite32(how, src, masks_[i], frame_, op.dest.mX, op.dest.mY, 0, 0, op.dest.mX, op.dest.mY,
                                 op.dest.mWidth, op.dest.mHeight);
        pixman_image_set_transform(src, nullptr);
      } else {
        const int sx = op.source ? op.src.mX : 0, sy = op.source ? op.src.mY : 0;
        pixman_image_composite32(how, src, masks_[i], frame_, sx, sy, 0, 0, op.dest.mX, op.dest.mY, op.dest.mWidth,
                                 op.dest.mHeight);
      }
    }
  }

 private:
  static pixman_color_t Colour(const Kite::Color& c, int alpha) {
    const auto premultiply = [alpha](int channel) { return static_cast<uint16_t>(channel * alpha / 255 * 257); };
    return {premultiply(c.mRed), premultiply(c.mGreen), premultiply(c.mBlue), static_cast<uint16_t>(alpha * 257)};
  }
  pixman_image_t* Source(Kite::Image* image) {
    auto found = pictures_.find(image);
    if (found != pictures_.end()) return found->second;
    auto& memory = static_cast<Kite::MemoryImage&>(*image);
    bits_[image] = Premultiplied(memory);
    pixman_image_t* made = pixman_image_create_bits(PIXMAN_a8r8g8b8, memory.mWidth, memory.mHeight,
                                                    bits_[image].data(), memory.mWidth * 4);
    pixman_image_set_filter(made, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pictures_[image] = made;
    owned_.push_back(made);
    return made;
  }

  const std::vector<DrawOp>& ops_;
  std::vector<uint32_t> frame_bits_;
  pixman_image_t* frame_;
  std::map<Kite::Image*, std::vector<uint32_t>> bits_;
  std::map<Kite::Image*, pixman_image_t*> pictures_;
  std::vector<pixman_image_t*> sources_;
  std::vector<pixman_image_t*> masks_;
  std::vector<pixman_image_t*> owned_;
};

}  // namespace kite_bench
