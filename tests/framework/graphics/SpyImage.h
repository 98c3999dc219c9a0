/*
 * Turns each overridden drawing call into one short text and appends it to a single list in the
 * order the calls arrive, without touching a pixel. A test draws on the image, then compares the
 * list's entries or counts those with a given prefix. The texts leave some arguments out: the
 * source image is never named, and the colour and mode show only for the plain blit, so a test
 * can't see a change in them elsewhere.
 */
#pragma once
// An image that records the drawing operations it receives as short texts, for tests of the
// drawing context.
#include <sstream>
#include <string>
#include <vector>

#include "framework/graphics/Image.h"

namespace kite_test {

class SpyImage : public Kite::Image {
 public:
  SpyImage(int width, int height) {
    mWidth = width;
    mHeight = height;
  }

  std::vector<std::string> calls;

  static std::string R(const Kite::Rect& r) {
    std::ostringstream s;
    s << r.mX << "," << r.mY << "," << r.mWidth << "," << r.mHeight;
    return s.str();
  }

  void FillRect(const Kite::Rect& rect, const Kite::Color&, int) override { Add("FillRect " + R(rect)); }
  void DrawRect(const Kite::Rect& rect, const Kite::Color&, int) override { Add("DrawRect " + R(rect)); }
  void DrawLine(double x1, double y1, double x2, double y2, const Kite::Color&, int) override {
    // The default stream format drops trailing zeros and keeps six significant digits, so a line
    // from (0.5, 1) to (10, 1) reads "DrawLine 0.5,1 10,1".
    std::ostringstream s;
    s << "DrawLine " << x1 << "," << y1 << " " << x2 << "," << y2;
    Add(s.str());
  }
  void Blit(Kite::Image*, int x, int y, const Kite::Rect& src, const Kite::Color& color, int mode) override {
    std::ostringstream s;
    // White and mode 0 add nothing, so a plain call reads "Blit 3,4 src 0,0,8,8", and a tinted one
    // in mode 1 ends in " tinted mode 1".
    s << "Blit " << x << "," << y << " src " << R(src) << Tint(color) << Mode(mode);
    Add(s.str());
  }
  void BlitFloat(Kite::Image*, float x, float y, const Kite::Rect& src, const Kite::Rect& clip, const Kite::Color&,
                 int) override {
    std::ostringstream s;
    s << "BlitFloat " << x << "," << y << " src " << R(src) << " clip " << R(clip);
    Add(s.str());
  }
  void BlitRotated(Kite::Image*, float x, float y, const Kite::Rect& src, const Kite::Rect&, const Kite::Color&, int,
                   double angle, float cx, float cy) override {
    std::ostringstream s;
    s << "BlitRotated " << x << "," << y << " src " << R(src) << " angle " << angle << " centre " << cx << "," << cy;
    Add(s.str());
  }
  void BlitStretched(Kite::Image*, const Kite::Rect& dest, const Kite::Rect& src, const Kite::Rect& clip,
                     const Kite::Color&, int, bool fast) override {
    Add("BlitStretched " + R(dest) + " src " + R(src) + " clip " + R(clip) + (fast ? " fast" : ""));
  }
  void BlitMatrix(Kite::Image*, float x, float y, const Kite::Matrix3x3&, const Kite::Rect&, const Kite::Color&, int,
                  const Kite::Rect& src, bool smooth) override {
    std::ostringstream s;
    s << "BlitMatrix " << x << "," << y << " src " << R(src) << (smooth ? " smooth" : "");
    Add(s.str());
  }
  void BlitMirrored(Kite::Image*, int x, int y, const Kite::Rect& src, const Kite::Color&, int) override {
    std::ostringstream s;
    s << "BlitMirrored " << x << "," << y << " src " << R(src);
    Add(s.str());
  }
  void BlitStretchedMirrored(Kite::Image*, const Kite::Rect& dest, const Kite::Rect& src, const Kite::Rect&,
                             const Kite::Color&, int, bool) override {
    Add("BlitStretchedMirrored " + R(dest) + " src " + R(src));
  }

  // Calls that start with the prefix.
  int Count(const std::string& prefix) const {
    int n = 0;
    // Each match adds 1. The prefix "Blit" also counts BlitFloat and the other longer names, while
    // "Blit " with its space counts plain blits alone; an empty prefix counts every call.
    for (const std::string& c : calls) n += c.compare(0, prefix.size(), prefix) == 0;
    return n;
  }

 private:
  void Add(const std::string& call) { calls.push_back(call); }
  static std::string Tint(const Kite::Color& c) { return c == Kite::Color::White ? "" : " tinted"; }
  static std::string Mode(int mode) { return mode == 0 ? "" : " mode " + std::to_string(mode); }
};

}  // namespace kite_test
