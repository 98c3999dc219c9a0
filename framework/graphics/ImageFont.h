#pragma once
// The bitmap font: glyphs are pieces of the images of a shared font description's layers. Each
// font has its own point size, scale and tags, picks its active layers from them (scaling the
// glyph images when needed) and takes its metrics from those layers.
#include <boost/shared_ptr.hpp>
#include <string>
#include <vector>

#include "framework/graphics/Font.h"

namespace Kite {

class FontData;
class FontHost;
class FontLayer;
class Image;
class MemoryImage;

// One layer of the description that is active for a font.
class ActiveFontLayer {
 public:
  FontLayer* mBaseFontLayer = nullptr;
  Image* mScaledImage = nullptr;  // what the glyphs are drawn from
  // A scaled copy made for the font. Copies of the font share it, so it is freed once, after
  // the last font that draws with it.
  boost::shared_ptr<MemoryImage> mOwnedImage;
  Rect mScaledCharImageRects[256];

  virtual ~ActiveFontLayer() = default;
  bool OwnsImage() const { return mOwnedImage.get() != nullptr; }
};

// A process-wide lock and pool of glyph draw records serve every image font's drawing.
class ImageFont : public Font {
 public:
  static constexpr int kPoolSize = 4096;

  FontData* mFontData;
  int32_t mPointSize = 0;
  std::vector<std::string> mTagVector;  // upper-cased
  bool mActiveListValid = false;
  std::vector<ActiveFontLayer> mActiveLayerList;
  double mScale = 1.0;

  // Reads a font descriptor (a null host is the process's). Usable when IsLoaded().
  ImageFont(FontHost* app, const std::string& descriptorFile);
  // One layer over the image (not owned; it must outlive the font) and a widths file.
  ImageFont(Image* image, const std::string& widthsFile);
  // A font over a description already read (shared from now on).
  explicit ImageFont(FontData* data);
  ImageFont(const ImageFont& other);
  ~ImageFont() override;

  bool IsLoaded() const;

  int GetAscent() override;
  int GetAscentPadding() override;
  int GetHeight() override;
  int GetLineSpacingOffset() override;
  int StringWidth(const std::string& text) override;
  int CharWidth(char c) override { return CharWidthAfter(c, 0); }
  int CharWidthAfter(char c, char prev) override;
  void DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect& clip) override {
    DrawStringEx(g, x, y, text, color, clip, nullptr, nullptr);
  }
  Font* Clone() override { return new ImageFont(*this); }

  virtual void BuildLayers();
  // rects, when given, receives each queued glyph's place; width the drawn width.
  virtual void DrawStringEx(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect& clip,
                            std::vector<Rect>* rects, int* width);
  virtual void SetPointSize(int size);
  virtual int GetPointSize() { return mPointSize; }
  virtual void SetScale(double scale);
  virtual int GetDefaultPointSize();
  virtual bool AddTag(const std::string& tag);
  virtual bool RemoveTag(const std::string& tag);
  virtual bool HasTag(const std::string& tag);
  virtual std::string GetDefine(const std::string& name);
  virtual void EnsureLayers();

 private:
  void Init();
  // From a layer's sizes to this font's: v x f / L truncated, with f = point size x scale and L
  // the layer's point size (for a layer without one, v x scale). Multiplying before dividing
  // keeps whole results whole (11 x 15 / 11 is 15, where 11 x (15 / 11) falls just short).
  // Drawing, measuring and building use it alike.
  struct LayerScale {
    double mFactor;     // f, or the scale for a layer without a point size
    double mLayerSize;  // L, or 0
    bool IsUnit() const { return mLayerSize == 0 ? mFactor == 1.0 : mFactor == mLayerSize; }
    int Of(double value) const;
  };
  LayerScale ScaleOf(const FontLayer* layer) const;
};

}  // namespace Kite
