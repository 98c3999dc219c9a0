/*
 * Draws and measures text with glyphs cut from layered sprite sheets. Fonts share
 * reference-counted FontData, and each one selects the layers that suit its point size and tags,
 * with a rescaled glyph sheet where the scale calls for one. Changing size, scale or tags only
 * marks that selection stale; EnsureLayers rebuilds it before the next measurement or drawing.
 * Drawing first queues every glyph of every layer in a shared pool, sorted into order buckets, and
 * then sends the buckets to the drawing context from lowest to highest.
 */
#include "framework/graphics/ImageFont.h"

#include <algorithm>
#include <cstdint>

#include "framework/common/CriticalSection.h"
#include "framework/common/StringUtils.h"
#include "framework/graphics/DrawTrace.h"
#include "framework/graphics/FontData.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"

namespace Kite {

namespace {

// One glyph of one layer waiting to be drawn. A draw mode of -1 keeps the mode the context already
// has.
struct GlyphRecord {
  Image* mImage = nullptr;
  int32_t mX = 0, mY = 0;
  Rect mSrcRect;
  int32_t mDrawMode = -1;
  Color mColor{0, 0, 0, 255};
  GlyphRecord* mNext = nullptr;
};

// Shared by every image font and held for the whole of a drawing call. Fonts may draw during
// exit, so it is never destroyed.
struct GlyphPool {
  CriticalSection mLock;
  GlyphRecord mRecords[ImageFont::kPoolSize];
  // One linked list per drawing order. The tail lets a glyph be appended without walking the list,
  // which keeps equal orders in queueing sequence.
  GlyphRecord* mHeads[256];
  GlyphRecord* mTails[256];
};

// 67,108,864 pixels, the most a rescaled glyph sheet may hold.
constexpr uint64_t kMaxScaledPixels = 64u << 20;
constexpr int64_t kCoordLimit = 1 << 28;

GlyphPool& Pool() {
  static auto* pool = new GlyphPool();
  return *pool;
}

// Multiplies, then adds, in 64 bits so the product cannot overflow. With mult 128, channel 255 and
// add 200 the sum is 328, which is capped to 255.
int ScaleChannel(int mult, int channel, int add) {
  int64_t value = int64_t{mult} * channel / 255 + add;
  return value >= 255 ? 255 : static_cast<int>(std::max<int64_t>(value, INT32_MIN));
}

// A product cut toward zero, kept within int so that wild sizes from a descriptor stay defined.
int Cut(double value) {
  // The negated comparison is also true for NaN, which then becomes 0; casting NaN or an
  // out-of-range double to int would be undefined.
  if (!(value > INT32_MIN)) return value != value ? 0 : INT32_MIN;
  if (value >= INT32_MAX) return INT32_MAX;
  return static_cast<int>(value);
}

int Clamp(int64_t value) { return static_cast<int>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, value))); }

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

ImageFont::ImageFont(FontHost* app, const std::string& descriptorFile) : mFontData(new FontData()) {
  mFontData->mRefCount = 1;
  mFontData->Load(app, descriptorFile);
  Init();
}

ImageFont::ImageFont(Image* image, const std::string& widthsFile) : mFontData(new FontData()) {
  mFontData->mRefCount = 1;
  mFontData->LoadLegacy(image, widthsFile);
  Init();
}

// Shares data that already exists, so the count is raised here and lowered again by the
// destructor.
ImageFont::ImageFont(FontData* data) : mFontData(data) {
  ++mFontData->mRefCount;
  Init();
}

// The point size has to be set first, because BuildLayers both selects and scales layers by it.
void ImageFont::Init() {
  mPointSize = mFontData->mDefaultPointSize;
  BuildLayers();
  mActiveListValid = true;
}

ImageFont::ImageFont(const ImageFont& other)
    : Font(other),
      mFontData(other.mFontData),
      mPointSize(other.mPointSize),
      mTagVector(other.mTagVector),
      mActiveListValid(other.mActiveListValid),
      mScale(other.mScale) {
  ++mFontData->mRefCount;
  // A stale list is not worth copying: the copy's first EnsureLayers would clear and rebuild it.
  if (mActiveListValid) mActiveLayerList = other.mActiveLayerList;
}

ImageFont::~ImageFont() {
  // Active layers point into the layers held by the font data, so they go before the data can be
  // deleted.
  mActiveLayerList.clear();
  if (--mFontData->mRefCount == 0) delete mFontData;
}

bool ImageFont::IsLoaded() const { return mFontData->mInitialized; }

// This and the other metrics are computed by BuildLayers, so each getter refreshes the layers
// first; otherwise it would answer for the previous size or tags.
int ImageFont::GetAscent() {
  EnsureLayers();
  return mAscent;
}

int ImageFont::GetAscentPadding() {
  EnsureLayers();
  return mAscentPadding;
}

int ImageFont::GetHeight() {
  EnsureLayers();
  return mHeight;
}

int ImageFont::GetLineSpacingOffset() {
  EnsureLayers();
  return mLineSpacingOffset;
}

// A layer size of 0 means the factor applies directly. Otherwise 15 units of a size 20 layer shown
// at size 10 give 15 * 10 / 20 = 7.5, cut to 7.
int ImageFont::LayerScale::Of(double value) const {
  return Cut(mLayerSize == 0 ? value * mFactor : value * mFactor / mLayerSize);
}

ImageFont::LayerScale ImageFont::ScaleOf(const FontLayer* layer) const {
  if (layer->mPointSize == 0) return LayerScale{mScale, 0};
  return LayerScale{mPointSize * mScale, static_cast<double>(layer->mPointSize)};
}

// Rebuilds the active layers and the font's metrics from scratch. Without initialised data it
// returns at once and leaves both untouched.
void ImageFont::BuildLayers() {
  if (!mFontData->mInitialized) return;
  mActiveLayerList.clear();
  mAscent = mAscentPadding = mHeight = mLineSpacingOffset = 0;
  bool first = true;
  for (const auto& owned : mFontData->mFontLayerList) {
    FontLayer* layer = owned.get();
    // A layer takes part when the point size lies within its inclusive range (a maximum of -1
    // leaves the top open), the font has all its required tags and none of its excluded ones.
    if (layer->mMinPointSize > mPointSize) continue;
    if (layer->mMaxPointSize != -1 && layer->mMaxPointSize < mPointSize) continue;
    bool active = true;
    for (const auto& tag : layer->mRequiredTags) active = active && Contains(mTagVector, tag);
    for (const auto& tag : mTagVector) active = active && !Contains(layer->mExcludedTags, tag);
    if (!active) continue;

    mActiveLayerList.emplace_back();
    ActiveFontLayer& activeLayer = mActiveLayerList.back();
    activeLayer.mBaseFontLayer = layer;
    const LayerScale scale = ScaleOf(layer);
    Image* layerImage = layer->mImage.GetImage();
    if (!scale.IsUnit()) {
      // The scaled glyphs stand side by side in one row. At half scale, widths 10 and 20 become 5
      // at x 0 and 10 at x 5, for a sheet 15 wide. The sum is 64-bit because 256 scaled widths can
      // exceed int.
      int64_t totalWidth = 0;
      int maxHeight = 0;
      for (int c = 0; c < 256; ++c) {
        const Rect& r = layer->mCharData[c].mImageRect;
        int w = std::max(0, scale.Of(r.mWidth));
        int h = std::max(0, scale.Of(r.mHeight));
        activeLayer.mScaledCharImageRects[c] = Rect(Clamp(totalWidth), 0, w, h);
        totalWidth += w;
        maxHeight = std::max(maxHeight, h);
      }
      auto* image = new MemoryImage();
      // mOwnedImage keeps the new sheet alive; mScaledImage, set below, is the pointer drawing
      // uses in either branch.
      activeLayer.mOwnedImage.reset(image);
      // A descriptor's sizes could ask for any size: past the largest image the layer keeps its
      // metrics but draws nothing.
      const bool fits = totalWidth <= INT32_MAX &&
                        static_cast<uint64_t>(totalWidth) * static_cast<uint64_t>(maxHeight) <= kMaxScaledPixels;
      // The width test comes first, so both factors fit in 31 bits and the product cannot
      // overflow.
      if (fits) {
        image->Create(static_cast<int>(totalWidth), maxHeight);
        image->Clear();
      }
      if (layerImage && fits && totalWidth > 0 && maxHeight > 0) {
        // Glyphs are copied untinted; the text colour is applied only when a string is drawn, so
        // one sheet serves all colours.
        Graphics g(image);
        g.SetColor(Color::White);
        for (int c = 0; c < 256; ++c) {
          const Rect& dest = activeLayer.mScaledCharImageRects[c];
          if (dest.mWidth > 0 && dest.mHeight > 0)
            g.DrawImageStretchedPart(layerImage, dest, layer->mCharData[c].mImageRect);
        }
        image->Palettise();
      }
      activeLayer.mScaledImage = image;
    } else {
      // At unit scale the layer's own image and rectangles are used directly. The image may be
      // null, which the drawing pass checks for.
      activeLayer.mScaledImage = layerImage;
      for (int c = 0; c < 256; ++c) activeLayer.mScaledCharImageRects[c] = layer->mCharData[c].mImageRect;
    }

    int ascent = scale.Of(layer->mAscent);
    int height = scale.Of(layer->mHeight != 0 ? layer->mHeight : layer->mDefaultHeight);
    int padding = scale.Of(layer->mAscentPadding);
    int spacing = scale.Of(layer->mLineSpacingOffset);
    mAscent = std::max(mAscent, ascent);
    mHeight = std::max(mHeight, height);
    // The first layer sets padding and spacing outright, because the initial 0 would distort the
    // comparison. Paddings 3 and 2 must give 2, not 0, and spacings -4 and -2 must give -2, not 0.
    mAscentPadding = first ? padding : std::min(mAscentPadding, padding);
    mLineSpacingOffset = first ? spacing : std::max(mLineSpacingOffset, spacing);
    first = false;
  }
}

void ImageFont::EnsureLayers() {
  if (mActiveListValid) return;
  BuildLayers();
  mActiveListValid = true;
}

// The advance of c, plus the kerning and layer spacing between prev and c; a prev of 0 means there
// is none. The widest layer decides, and the result is never below 0. With width 10, kerning -2
// and spacing 1 the answer is 9. Width and kerning are cut separately, as DrawStringEx does.
int ImageFont::CharWidthAfter(char c, char prev) {
  EnsureLayers();
  const uint8_t mapped = mFontData->mCharMap[static_cast<uint8_t>(c)];
  const uint8_t previous = prev ? mFontData->mCharMap[static_cast<uint8_t>(prev)] : 0;
  int64_t widest = 0;
  for (const ActiveFontLayer& active : mActiveLayerList) {
    const FontLayer* layer = active.mBaseFontLayer;
    const LayerScale scale = ScaleOf(layer);
    int64_t advance = scale.Of(layer->mCharData[mapped].mWidth);
    if (previous != 0) {
      int64_t kerning = int64_t{layer->mCharData[previous].mKerningOffsets[mapped]} + layer->mSpacing;
      advance += scale.Of(static_cast<double>(kerning));
    }
    widest = std::max(widest, advance);
  }
  return Clamp(widest);
}

// Kerning is counted with the later character of each pair, so the first one adds its bare width.
int ImageFont::StringWidth(const std::string& text) {
  int64_t width = 0;
  char prev = 0;
  for (char c : text) {
    width += CharWidthAfter(c, prev);
    prev = c;
  }
  return Clamp(width);
}

// The baseline is at y. The clip argument is unused, since clipping is left to the context's own
// clip rectangle. `rects` and `width` are optional results, and both are reset even when the font
// has no data.
void ImageFont::DrawStringEx(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect&,
                             std::vector<Rect>* rects, int* width) {
  if (DrawTrace* trace = DrawTrace::Installed()) trace->OnText(*g, *this, x, y, text, color);
  GlyphPool& pool = Pool();
  AutoCrit lock(pool.mLock);
  // Records are reused from call to call, so the lists must be emptied before anything is linked.
  std::fill(std::begin(pool.mHeads), std::end(pool.mHeads), nullptr);
  std::fill(std::begin(pool.mTails), std::end(pool.mTails), nullptr);
  if (rects) rects->clear();
  if (!mFontData->mInitialized) {
    if (width) *width = 0;
    return;
  }
  EnsureLayers();
  const bool tinted = g->GetTintImages();
  // DrawImagePart uses the context's colour only while tinting is on; without this every glyph
  // would come out in the sheet's own colours.
  g->SetTintImages(true);

  int64_t penX = x;
  int next = 0;
  bool poolFull = false;
  for (size_t i = 0; i < text.size() && !poolFull; ++i) {
    const uint8_t c = mFontData->mCharMap[static_cast<uint8_t>(text[i])];
    const uint8_t following = i + 1 < text.size() ? mFontData->mCharMap[static_cast<uint8_t>(text[i + 1])] : 0;
    // All layers of a character start at the same pen position, and the one reaching furthest
    // moves the pen. Starting from penX means a negative advance never moves it back.
    int64_t furthest = penX;
    for (const ActiveFontLayer& active : mActiveLayerList) {
      if (next >= kPoolSize) {
        // With no record left the text stops here. Glyphs already queued are still drawn, but the
        // pen does not move past the unfinished character.
        poolFull = true;
        break;
      }
      const FontLayer* layer = active.mBaseFontLayer;
      const CharData& data = layer->mCharData[c];
      const LayerScale s = ScaleOf(layer);
      int64_t drawX, drawY, glyphWidth, kerning;
      const int64_t kern = following ? int64_t{data.mKerningOffsets[following]} + layer->mSpacing : 0;
      const int64_t offsetX = int64_t{layer->mOffset.mX} + data.mOffset.mX;
      // The height of the glyph's top above the baseline. Ascent 20 with a glyph offset of 3 gives
      // 17, so at y 100 the glyph starts at 83.
      const int64_t rise = int64_t{layer->mAscent} - data.mOffset.mY - layer->mOffset.mY;
      if (s.IsUnit()) {
        drawX = penX + offsetX;
        drawY = y - rise;
        glyphWidth = data.mWidth;
        kerning = kern;
      } else {
        drawX = penX + s.Of(static_cast<double>(offsetX));
        drawY = y - s.Of(static_cast<double>(rise));
        glyphWidth = s.Of(data.mWidth);
        kerning = s.Of(static_cast<double>(kern));
      }
      Color glyphColor(ScaleChannel(layer->mColorMult.mRed, color.mRed, layer->mColorAdd.mRed),
                       ScaleChannel(layer->mColorMult.mGreen, color.mGreen, layer->mColorAdd.mGreen),
                       ScaleChannel(layer->mColorMult.mBlue, color.mBlue, layer->mColorAdd.mBlue),
                       ScaleChannel(layer->mColorMult.mAlpha, color.mAlpha, layer->mColorAdd.mAlpha));
      // Orders -128 to 127 map to buckets 0 to 255, and order 0 lands in 128. Anything beyond
      // shares the end buckets.
      const int bucket = std::max(0, std::min(255, data.mOrder + layer->mBaseOrder + 128));

      GlyphRecord& record = pool.mRecords[next++];
      record.mImage = active.mScaledImage;
      // Far beyond any image, but small enough for the context's float translation.
      record.mX = static_cast<int>(std::max(-kCoordLimit, std::min(kCoordLimit, drawX)));
      record.mY = static_cast<int>(std::max(-kCoordLimit, std::min(kCoordLimit, drawY)));
      record.mSrcRect = active.mScaledCharImageRects[c];
      record.mDrawMode = layer->mDrawMode;
      record.mColor = glyphColor;
      record.mNext = nullptr;
      if (pool.mTails[bucket])
        pool.mTails[bucket]->mNext = &record;
      else
        pool.mHeads[bucket] = &record;
      pool.mTails[bucket] = &record;
      // One rectangle per glyph and layer, in queueing order and before the context's translation.
      if (rects) rects->emplace_back(record.mX, record.mY, record.mSrcRect.mWidth, record.mSrcRect.mHeight);
      furthest = std::max(furthest, penX + glyphWidth + kerning);
    }
    if (!poolFull) penX = furthest;
  }
  if (width) *width = Clamp(penX - x);

  const Color saved = g->GetColor();
  // A whole bucket is drawn for the entire string before the next, so a low-order layer of one
  // letter cannot cover a higher-order layer of its neighbour.
  for (GlyphRecord* head : pool.mHeads) {
    for (GlyphRecord* record = head; record; record = record->mNext) {
      // The mode is restored after each glyph, because a following record with -1 must see the
      // caller's mode.
      const int mode = g->GetDrawMode();
      if (record->mDrawMode != -1) g->SetDrawMode(record->mDrawMode);
      g->SetColor(record->mColor);
      if (record->mImage) g->DrawImagePart(record->mImage, record->mX, record->mY, record->mSrcRect);
      g->SetDrawMode(mode);
    }
  }
  g->SetColor(saved);
  g->SetTintImages(tinted);
}

// Rebuilding waits for the next use, so several changes in a row cost one rebuild.
void ImageFont::SetPointSize(int size) {
  mPointSize = size;
  mActiveListValid = false;
}

void ImageFont::SetScale(double scale) {
  mScale = scale;
  mActiveListValid = false;
}

int ImageFont::GetDefaultPointSize() { return mFontData->mDefaultPointSize; }

bool ImageFont::HasTag(const std::string& tag) { return Contains(mTagVector, tag); }

// Returns false for a tag already present, leaving the layers valid.
bool ImageFont::AddTag(const std::string& tag) {
  // Tags are kept upper-cased, so they are compared that way: a tag added in another letter
  // case is the same tag.
  const std::string upper = StringToUpper(tag);
  if (HasTag(upper)) return false;
  mTagVector.push_back(upper);
  mActiveListValid = false;
  return true;
}

// Only an actual removal makes the layers stale; an unknown tag returns false.
bool ImageFont::RemoveTag(const std::string& tag) {
  auto it = std::find(mTagVector.begin(), mTagVector.end(), StringToUpper(tag));
  if (it == mTagVector.end()) return false;
  mTagVector.erase(it);
  mActiveListValid = false;
  return true;
}

std::string ImageFont::GetDefine(const std::string& name) {
  return DescParser::DataElementToText(mFontData->FindDefine(name));
}

}  // namespace Kite
