#pragma once
// The description of an image font, read from a font descriptor and shared by every image font
// made from that file: the character map and the layers, each one glyph image with its
// rectangles, widths, offsets, kerning, draw orders, colours, tags and point range.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/Color.h"
#include "framework/graphics/DescParser.h"
#include "framework/graphics/Rect.h"
#include "framework/graphics/SharedImageHandle.h"

namespace Kite {

class FontData;
class FontHost;
class Image;

struct CharData {
  Rect mImageRect;
  Point mOffset;
  int8_t mKerningOffsets[256] = {};  // by the following character
  int32_t mWidth = 0;
  int32_t mOrder = 0;
};

class FontLayer {
 public:
  FontData* mFontData;
  std::vector<std::string> mRequiredTags;  // upper-cased
  std::vector<std::string> mExcludedTags;  // upper-cased
  CharData mCharData[256];
  Color mColorMult{255, 255, 255, 255};
  Color mColorAdd{0, 0, 0, 0};
  SharedImageHandle mImage;
  int32_t mDrawMode = -1;  // -1: the context's
  Point mOffset;
  int32_t mSpacing = 0;
  int32_t mMinPointSize = -1;  // -1: no limit
  int32_t mMaxPointSize = -1;
  int32_t mPointSize = 0;  // 0: drawn at its own size
  int32_t mAscent = 0;
  int32_t mAscentPadding = 0;
  int32_t mHeight = 0;
  int32_t mDefaultHeight = 0;  // from the image map: the largest rectangle height + offset y
  int32_t mLineSpacingOffset = 0;
  int32_t mBaseOrder = 0;

  explicit FontLayer(FontData* data) : mFontData(data) {}
  FontLayer(const FontLayer& other) = default;
  FontLayer& operator=(const FontLayer&) = delete;
};

class FontData : public DescParser {
 public:
  bool mInitialized = false;
  int32_t mRefCount = 0;
  FontHost* mApp = nullptr;
  int32_t mDefaultPointSize = 0;
  uint8_t mCharMap[256];
  std::vector<std::unique_ptr<FontLayer>> mFontLayerList;
  std::map<std::string, FontLayer*> mFontLayerMap;  // upper-cased names
  std::string mSourceFile;
  std::string mFontErrorHeader;
  std::string mLastError;  // the last error shown, for callers that log it

  FontData();

  // False when loaded before; otherwise reads the descriptor (the initialised flag tells
  // whether it was read without error) and answers true. A null host is the process's.
  bool Load(FontHost* app, const std::string& fileName);
  // The same over descriptor text in memory; fileName places relative image names.
  bool LoadFromText(FontHost* app, const std::string& text, const std::string& fileName);
  // One layer over the image (not owned) with the widths file read from the disk.
  bool LoadLegacy(Image* image, const std::string& widthsFile);

  bool Error(const std::string& message) override;
  bool RunCommand(const ListDataElement& params) override;

  bool GetLayer(const DataElement* value, FontLayer** layer);
  bool DataToColor(const DataElement* value, Color* color);
  // Aliases under the names the interpreter's neighbours use.
  bool LayerIndexFromValue(const DataElement* value, FontLayer** layer) { return GetLayer(value, layer); }
  bool ColorFromValue(const DataElement* value, Color* color) { return DataToColor(value, color); }

 private:
  void Begin(FontHost* app, const std::string& fileName);
  FontLayer* AddLayer(const std::string& name, FontLayer* layer);
  bool RunLayerCommand(const std::string& command, const ListDataElement& params);
  bool RunCharCommand(const std::string& command, FontLayer* layer, const ListDataElement& params);
  bool SetImageMap(FontLayer* layer, const DataElement* chars, const DataElement* rects);
};

}  // namespace Kite
