// Text drawing: an image font's glyph pipeline (two layers, one scaled), word wrapping with
// colour codes over it, and a system font's two renderings per string.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "framework/graphics/FontData.h"
#include "framework/graphics/FontHost.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/SysFont.h"

namespace {

// Every image name gives one opaque 95-glyph sheet of 8 x 12 cells.
class SheetHost : public Kite::FontHost {
 public:
  // The sheet is a single row, 95 * 8 = 760 pixels wide and 12 high, with one cell for each code
  // from 32 to 126. The 95 has to agree with the loops in Descriptor().
  SheetHost() {
    std::vector<uint32_t> pixels(95 * 8 * 12, 0xFFFFFFFF);
    auto* image = new Kite::MemoryImage(nullptr);
    image->SetPixels(pixels.data(), 95 * 8, 12, true);
    slot_.mImage = image;
  }
  void ShowErrorPopup(const std::string&) override {}
  Kite::SharedImageHandle GetSharedImage(const std::string&, bool* firstLoad) override {
    *firstLoad = false;
    // The handle is built on the address of a member, so the host must outlive the handles it
    // gives out.
    return Kite::SharedImageHandle(&slot_);
  }

 private:
  Kite::SharedImageSlot slot_;
};

// The characters, the widths and the rectangle spans are three parallel lists in code order with
// 95 entries each. A change to one loop's range needs the same change in the other.
std::string Descriptor() {
  std::string chars, widths;
  for (int c = 32; c < 127; ++c) {
    // A quote or backslash takes a backslash before it, so that it doesn't end or alter its own
    // quoted entry: A is written as 'A', a quote as '\''.
    chars += c == '\'' || c == '\\' ? std::string("'\\") + char(c) + "' " : std::string("'") + char(c) + "' ";
    widths += "8 ";
  }
  std::string rects = "CreateHorzSpanRectList Rects (0 0 0 12) (";
  for (int c = 32; c < 127; ++c) rects += "8 ";
  return "SetDefaultPointSize 12; Define Chars (" + chars + "); " + rects +
         "); CreateLayer Main; LayerSetImage Main 'sheet.png'; LayerSetImageMap Main Chars Rects;"
         "LayerSetCharWidths Main Chars (" +
         widths +
         "); LayerSetAscent Main 10;"
         "CreateLayerFrom Glow Main; LayerSetPointSize Glow 10; LayerSetBaseOrder Glow -1;";
}

Kite::ImageFont* MakeImageFont() {
  // One host serves both image font benchmarks and is never deleted, which keeps slot_ valid for
  // as long as a font may use it.
  static SheetHost* host = new SheetHost();
  auto* data = new Kite::FontData();
  data->LoadFromText(host, Descriptor(), "bench.txt");
  return new Kite::ImageFont(data);
}

const std::string kLine = "The quick brown fox jumps over the lazy dog";

void BM_ImageFontDrawString(benchmark::State& state) {
  Kite::ImageFont* font = MakeImageFont();
  Kite::MemoryImage dest(nullptr);
  dest.Create(512, 64);
  dest.Clear();
  Kite::Graphics g(&dest);
  for (auto _ : state) font->DrawString(&g, 4, 30, kLine, Kite::Color(255, 200, 100), g.GetClipRect());
  // Items are characters, 43 a pass, so the reported rate is characters per second.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kLine.size()));
  delete font;
}
BENCHMARK(BM_ImageFontDrawString);

void BM_WrappedTextWithColourCodes(benchmark::State& state) {
  Kite::ImageFont* font = MakeImageFont();
  Kite::MemoryImage dest(nullptr);
  dest.Create(320, 240);
  dest.Clear();
  Kite::Graphics g(&dest);
  g.SetFont(font);
  std::string text;
  // Without its codes each copy shows 74 characters, 592 pixels at 8 a character, so it has to
  // wrap in a rectangle 320 wide.
  for (int i = 0; i < 8; ++i) text += "Some ^FF8040^coloured^oldclr^ words to wrap, " + kLine + ". ";
  for (auto _ : state) benchmark::DoNotOptimize(g.DrawWrappedText(Kite::Rect(0, 0, 320, 240), text, -1, 0));
  delete font;
}
BENCHMARK(BM_WrappedTextWithColourCodes);

void BM_SysFontDrawString(benchmark::State& state) {
  Kite::SysFont font("DejaVu Sans", 12);
  Kite::MemoryImage dest(nullptr);
  dest.Create(512, 64);
  dest.Clear();
  Kite::Graphics g(&dest);
  for (auto _ : state) font.DrawString(&g, 4, 30, kLine, Kite::Color(255, 200, 100), g.GetClipRect());
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kLine.size()));
}
BENCHMARK(BM_SysFontDrawString);

}  // namespace
