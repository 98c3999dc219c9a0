#pragma once
// A watcher of where drawing puts text, for tests that check a screen's layout and contrast as
// it is drawn: the fonts report each string they draw, the drawing context each picture it
// places, and images the moments their contents go. A text drawn into a picture that is drawn
// on later (a button's label, a cached line) can so be followed onto the screen. The program
// never installs one; each hook costs a test of one pointer.
//
// Only the main thread draws, so the watcher is called on it alone. Rotated and matrix draws are
// not reported: a turned picture is an effect in motion, never a text at rest.
//
//   class Marks : public Kite::DrawTrace { ... };
//   Marks marks;
//   Kite::DrawTrace::Install(&marks);
//   ... draw ...
//   Kite::DrawTrace::Install(nullptr);
#include <string>

#include "framework/graphics/Color.h"
#include "framework/graphics/Rect.h"

namespace Kite {

class Font;
class Graphics;
class Image;

class DrawTrace {
 public:
  virtual ~DrawTrace() = default;

  // The watcher (borrowed; it must outlive its installation), or null to stop watching.
  static void Install(DrawTrace* trace);
  static DrawTrace* Installed() { return sInstalled; }

  // `font` draws `text` in `color` through `g`, with its left end on the baseline at (x, y)
  // before the context's translation.
  virtual void OnText(const Graphics& g, Font& font, int x, int y, const std::string& text, const Color& color) = 0;
  // The part `src` of `image` is placed through `g` over the rectangle at (x, y) of the given
  // size, in the destination's pixels (translation applied, clip not).
  virtual void OnImage(const Graphics& g, Image* image, const Rect& src, float x, float y, float width,
                       float height) = 0;
  // What was drawn into the image is gone: the whole image, or the rectangle when one is given.
  virtual void OnErase(const Image* image, const Rect* rect) = 0;
  // The widget (a Kite::WidgetContainer) whose own drawing runs from now until the next call.
  virtual void OnWidget(const void* widget) = 0;

 private:
  static DrawTrace* sInstalled;
};

}  // namespace Kite
