// The font descriptor reader on arbitrary bytes: it ends, and a font over what it read measures
// and draws. Images named by the descriptor are one small sheet, whatever the name, so that no
// file outside the input is read.
#include <memory>
#include <vector>

#include "framework/graphics/FontData.h"
#include "framework/graphics/FontHost.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "framework/graphics/MemoryImage.h"
#include "platform/base/MessageBox.h"
#include "tests/fuzz/FuzzInputFile.h"

namespace {

class SheetHost : public Kite::FontHost {
 public:
  SheetHost() {
    std::vector<uint32_t> pixels(20 * 6, 0xFFFFFFFF);
    sheet_.mImage = new Kite::MemoryImage(nullptr);
    static_cast<Kite::MemoryImage*>(sheet_.mImage)->SetPixels(pixels.data(), 20, 6, true);
  }
  void ShowErrorPopup(const std::string&) override {}
  Kite::SharedImageHandle GetSharedImage(const std::string&, bool* firstLoad) override {
    *firstLoad = false;
    return Kite::SharedImageHandle(&sheet_);
  }

 private:
  Kite::SharedImageSlot sheet_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SheetHost* host = new SheetHost();
  const std::string path = kite_fuzz::WriteInputFile(data, size, ".txt");
  auto* description = new Kite::FontData();
  description->Load(host, path);
  Kite::ImageFont font(description);
  font.AddTag("bold");
  const std::string text = "AVa^b z";
  font.StringWidth(text);
  Kite::MemoryImage dest(nullptr);
  dest.Create(32, 16);
  dest.Clear();
  Kite::Graphics g(&dest);
  int width = 0;
  font.DrawStringEx(&g, 2, 12, text, Kite::Color::White, g.GetClipRect(), nullptr, &width);
  font.SetPointSize(24);
  font.DrawString(&g, 0, 10, text, Kite::Color(200, 10, 30), g.GetClipRect());
  return 0;
}
