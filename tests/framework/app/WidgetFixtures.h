#pragma once
// What the stock-widget tests share: the framework's font face pinned to DejaVu Sans (the file
// of Debian's fonts-dejavu-core 2.37, which the golden pictures belong to), a widget drawn
// into a memory image over a known background, small synthetic images, and a listener that
// writes every report into a log.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WidgetProbe.h"
#include "framework/app/ButtonListener.h"
#include "framework/app/EditWidget.h"
#include "framework/app/ScrollListeners.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "platform/fonts/FontFiles.h"
#include "support/GoldenImage.h"

namespace kite_test {

constexpr uint32_t kBackdrop = 0xFF3A6EA5;

class PinnedFrameworkFont {
 public:
  PinnedFrameworkFont() { plat::PinFontFile("Arial Unicode MS", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"); }
  ~PinnedFrameworkFont() { plat::PinFontFile("Arial Unicode MS", ""); }
  PinnedFrameworkFont(const PinnedFrameworkFont&) = delete;
  PinnedFrameworkFont& operator=(const PinnedFrameworkFont&) = delete;
};

inline std::unique_ptr<Kite::MemoryImage> FilledImage(int width, int height, uint32_t argb) {
  auto image = std::make_unique<Kite::MemoryImage>(nullptr);
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, argb);
  image->SetPixels(pixels.data(), width, height, true);
  return image;
}

// Pixels from a function of the position.
template <typename F>
std::unique_ptr<Kite::MemoryImage> PatternImage(int width, int height, F colorAt) {
  auto image = std::make_unique<Kite::MemoryImage>(nullptr);
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = colorAt(x, y);
  image->SetPixels(pixels.data(), width, height, true);
  return image;
}

// A framed square: a dark border one pixel wide around a lighter body, handy as a nine-grid.
inline std::unique_ptr<Kite::MemoryImage> FramedImage(int size, uint32_t border, uint32_t body) {
  return PatternImage(size, size,
                      [=](int x, int y) { return x == 0 || y == 0 || x == size - 1 || y == size - 1 ? border : body; });
}

// The widget's Draw into a picture of its own size over the backdrop.
inline std::unique_ptr<Kite::MemoryImage> Render(Kite::Widget& widget, int width = -1, int height = -1) {
  auto image = FilledImage(width < 0 ? widget.mWidth : width, height < 0 ? widget.mHeight : height, kBackdrop);
  Kite::Graphics g(image.get());
  widget.Draw(&g);
  return image;
}

// The widget with its children, as the manager's draw pass would draw them.
inline std::unique_ptr<Kite::MemoryImage> RenderTree(Kite::Widget& widget) {
  auto image = FilledImage(widget.mWidth, widget.mHeight, kBackdrop);
  Kite::Graphics g(image.get());
  Kite::ModalFlags flags;
  flags.mOverFlags = flags.mUnderFlags = Kite::WIDGETFLAGS_DRAW | Kite::WIDGETFLAGS_CLIP;
  widget.DrawAll(&flags, &g);
  return image;
}

// Pictures stacked top to bottom, all of one width.
class PictureStack {
 public:
  void Add(const Kite::MemoryImage& image) {
    width_ = image.GetWidth();
    height_ += image.GetHeight();
    const uint32_t* p = const_cast<Kite::MemoryImage&>(image).GetPixels();
    pixels_.insert(pixels_.end(), p, p + image.PixelCount());
  }
  ::testing::AssertionResult Matches(const std::string& name) {
    return MatchesGolden(KITE_TEST_SOURCE_DIR "/expected", name, pixels_.data(), width_, height_);
  }

 private:
  std::vector<uint32_t> pixels_;
  int width_ = 0, height_ = 0;
};

inline ::testing::AssertionResult DrawsLikeGolden(Kite::Widget& widget, const std::string& name) {
  auto image = Render(widget);
  return MatchesGolden(KITE_TEST_SOURCE_DIR "/expected", name, image->GetPixels(), image->GetWidth(),
                       image->GetHeight());
}

// Writes every report as one line: "click 7", "dialog click 5 1000", ...
class EventLog : public Kite::ButtonListener,
                 public Kite::DialogListener,
                 public Kite::SliderListener,
                 public Kite::ScrollListener,
                 public Kite::ListListener,
                 public Kite::EditListener {
 public:
  void ButtonPressClicks(int id, int clicks) override { Add("press " + N(id) + " x" + N(clicks)); }
  void ButtonClick(int id) override { Add("click " + N(id)); }
  void ButtonHeldTick(int id) override { Add("held " + N(id)); }
  void ButtonEnter(int id) override { Add("enter " + N(id)); }
  void ButtonLeave(int id) override { Add("leave " + N(id)); }
  void ButtonMove(int id, int x, int y) override { Add("move " + N(id) + " " + N(x) + "," + N(y)); }
  void DialogButtonPress(int d, int b) override { Add("dialog press " + N(d) + " " + N(b)); }
  void DialogButtonClick(int d, int b) override { Add("dialog click " + N(d) + " " + N(b)); }
  void SliderValueChanged(int id, double v) override { Add("slider " + N(id) + " " + N(v)); }
  void ScrollPosition(int id, double v) override { Add("scroll " + N(id) + " " + N(v)); }
  void ListLineClicked(int id, int line, int clicks) override {
    Add("line " + N(id) + " " + N(line) + " x" + N(clicks));
  }
  void ListRemoved(int id) override { Add("removed " + N(id)); }
  void ListHighlightChanged(int id, int from, int to) override {
    Add("highlight " + N(id) + " " + N(from) + ">" + N(to));
  }
  void EditTextEntered(int id, const std::string& text) override { Add("entered " + N(id) + " " + text); }
  bool AllowChar(int id, char c) override { return refusedChars.find(c) == std::string::npos; }
  bool AllowText(int id, const std::string& text) override { return text != refusedText; }

  std::string refusedChars;
  std::string refusedText = "\x01";  // nothing is refused

  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(lines_);
    return out;
  }
  void Add(const std::string& line) { lines_.push_back(line); }
  static std::string N(int v) { return std::to_string(v); }
  static std::string N(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
  }

 private:
  std::vector<std::string> lines_;
};

// A manager of 800 x 600 with no application, and the pinned font.
class WidgetTest : public TreeTest {
 protected:
  using Lines = std::vector<std::string>;
  // Keeps a widget of the test's own in the manager until the end of the scope.
  struct Added {
    Kite::WidgetManager& wm;
    Kite::Widget* widget;
    ~Added() { wm.RemoveWidget(widget); }
  };
  [[nodiscard]] Added Add(Kite::Widget& widget) {
    wm_.AddWidget(&widget);
    return Added{wm_, &widget};
  }

  PinnedFrameworkFont font_;
  EventLog events_;
};

}  // namespace kite_test
