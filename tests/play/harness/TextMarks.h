#pragma once
// Texts followed from the fonts that draw them, through the pictures they are drawn into, onto a
// picture of interest (the target): each text that reaches the target comes with the place and
// scale it is drawn at there, the part of the target that the clips on its way let it show in,
// and the widget whose own drawing put it there. Installed for a whole run, it knows a label
// drawn into its picture long before that picture is drawn onto the target.
//
// Only memory images and the target carry texts: display surfaces are drawn over every frame.
//
//   TextMarks marks;                   // installs itself
//   marks.watch(&picture);
//   widgets->DrawWidgetsTo(&g);        // g draws into picture
//   for (const DrawnText& t : marks.take()) ...
#include <map>
#include <string>
#include <vector>

#include "framework/graphics/Color.h"
#include "framework/graphics/DrawTrace.h"
#include "framework/graphics/Rect.h"

namespace play {

struct DrawnText {
  std::string text;
  Kite::Font* font = nullptr;  // borrowed from whoever drew the text
  Kite::Color color;
  // The left end of the baseline in the target's pixels, and the scale of the text there.
  double x = 0, y = 0;
  double scale_x = 1, scale_y = 1;
  // The part of the target the text may show in.
  Kite::DoubleRect visible;
  // The widget (a Kite::WidgetContainer) whose drawing placed the text on the target.
  const void* widget = nullptr;
};

class TextMarks : public Kite::DrawTrace {
 public:
  // Installs itself in place of any other watcher, and leaves when destroyed.
  TextMarks();
  ~TextMarks() override;
  TextMarks(const TextMarks&) = delete;
  TextMarks& operator=(const TextMarks&) = delete;

  // From now on texts that reach the target are kept for `take` (the target is borrowed).
  void watch(const Kite::Image* target);
  std::vector<DrawnText> take();
  // While paused, nothing drawn is followed (the checks' own drawing).
  void pause(bool paused) { paused_ = paused; }

  void OnText(const Kite::Graphics& g, Kite::Font& font, int x, int y, const std::string& text,
              const Kite::Color& color) override;
  void OnImage(const Kite::Graphics& g, Kite::Image* image, const Kite::Rect& src, float x, float y, float width,
               float height) override;
  void OnErase(const Kite::Image* image, const Kite::Rect* rect) override;
  void OnWidget(const void* widget) override { widget_ = widget; }

 private:
  struct Mark {
    std::string text;
    Kite::Font* font = nullptr;
    Kite::Color color;
    double x = 0, y = 0, scale_x = 1, scale_y = 1;
    Kite::DoubleRect visible;
  };

  bool follows(const Kite::Image* dest) const;
  void put(const Kite::Image* dest, const Mark& mark);

  std::map<const Kite::Image*, std::vector<Mark>> marks_;
  const Kite::Image* target_ = nullptr;
  std::vector<DrawnText> drawn_;
  const void* widget_ = nullptr;
  bool paused_ = false;
};

}  // namespace play
