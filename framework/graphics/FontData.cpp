/*
 * Builds the description of an image font by running the statements of a descriptor, or from a
 * plain widths file in the legacy form. The loaders set the host and the error header first;
 * RunCommand then takes one statement at a time, handles defines and new layers, and passes layer
 * settings down to the narrower handlers. Layers are found by upper-cased name through a map,
 * while a separate list owns them. Failed commands report through Error, whose false answer ends
 * the handler. Order matters within a descriptor: a layer must exist before it is set up, and
 * needs its image before its image map.
 */
#include "framework/graphics/FontData.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "framework/common/PathUtils.h"
#include "framework/common/StringUtils.h"
#include "framework/graphics/FontHost.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"
#include "platform/base/FileNames.h"

namespace Kite {

namespace {

// The cast is unchecked: it holds only for an element whose mIsList is false, so that has to be
// known before calling.
const std::string& TextOf(const DataElement* value) { return static_cast<const SingleDataElement*>(value)->mString; }

// Integer parameters are read from the value's own text: defines are not looked up for them.
bool ToInt(const DataElement* value, int* out) { return !value->mIsList && StringToInt(TextOf(value), out); }

// A fraction x 255 cut toward zero; wild fractions stop at the ends of int.
int Channel(double fraction) {
  // Nothing is clamped to 0..255 here: 0.5 gives 127.5 and so 127, 1.0 gives 255, and 2.0 gives
  // 510. The end tests come before the cast because converting a double outside the range of int
  // is undefined.
  double value = fraction * 255;
  if (value >= INT32_MAX) return INT32_MAX;
  if (value <= INT32_MIN) return INT32_MIN;
  return static_cast<int>(value);
}

// Layer commands that set one integer.
struct IntField {
  const char* command;
  // A pointer to member, so that one loop in RunCommand can write whichever field the matching row
  // names.
  int32_t FontLayer::*field;
};
// RunCommand tries this table before RunLayerCommand, so a further integer command needs only a
// row, as long as its field is an int32_t of FontLayer.
const IntField kIntFields[] = {
    {"LAYERSETPOINTSIZE", &FontLayer::mPointSize},
    {"LAYERSETHEIGHT", &FontLayer::mHeight},
    {"LAYERSETASCENT", &FontLayer::mAscent},
    {"LAYERSETASCENTPADDING", &FontLayer::mAscentPadding},
    {"LAYERSETLINESPACINGOFFSET", &FontLayer::mLineSpacingOffset},
    {"LAYERSETSPACING", &FontLayer::mSpacing},
    {"LAYERSETBASEORDER", &FontLayer::mBaseOrder},
};

}  // namespace

// Starts as the identity, each byte standing for itself, so that SETCHARMAP and LoadLegacy write
// only the characters that differ.
FontData::FontData() {
  for (int i = 0; i < 256; ++i) mCharMap[i] = static_cast<uint8_t>(i);
}

// Has to run before a statement is read: Error builds its text from the header, and LAYERSETIMAGE
// needs both the host and the source file, whose directory places relative image names.
void FontData::Begin(FontHost* app, const std::string& fileName) {
  mApp = app ? app : GetFontHost();
  mSourceFile = fileName;
  mFontErrorHeader = "Font Descriptor Error in " + fileName + "\r\n";
}

// The answer tells only whether a read was attempted; its success is in mInitialized. After a
// failed read the flag stays false, so the guard refuses only after a successful one.
bool FontData::Load(FontHost* app, const std::string& fileName) {
  if (mInitialized) return false;
  Begin(app, fileName);
  mInitialized = ReadStatements(fileName);
  return true;
}

bool FontData::LoadFromText(FontHost* app, const std::string& text, const std::string& fileName) {
  if (mInitialized) return false;
  Begin(app, fileName);
  mInitialized = ReadStatementsFromText(text);
  return true;
}

bool FontData::Error(const std::string& message) {
  std::string text = mFontErrorHeader + message;
  if (mCurrentLineNum > 0) text += " on Line " + std::to_string(mCurrentLineNum) + ":\r\n\r\n" + mCurrentLine;
  // Only the newest message is kept, so a second error in the same statement replaces the first.
  mLastError = text;
  (mApp ? mApp : GetFontHost())->ShowErrorPopup(text);
  return false;
}

// A list fails without a message of its own, an unknown name with one. The layer handed out stays
// owned by mFontLayerList, and on failure *layer is left as it was.
bool FontData::GetLayer(const DataElement* value, FontLayer** layer) {
  if (value->mIsList) return false;
  auto it = mFontLayerMap.find(StringToUpper(TextOf(value)));
  if (it == mFontLayerMap.end()) return Error("Undefined Layer");
  *layer = it->second;
  return true;
}

// Takes either a list of exactly four fractions, scaled by Channel in the order given, or a single
// integer handed to Color as it is. This function reports nothing itself; the caller turns a false
// answer into an error.
bool FontData::DataToColor(const DataElement* value, Color* color) {
  if (value->mIsList) {
    std::vector<double> channels;
    if (!DataToDoubleVector(value, &channels) || channels.size() != 4) return false;
    *color = Color(Channel(channels[0]), Channel(channels[1]), Channel(channels[2]), Channel(channels[3]));
    return true;
  }
  int packed;
  if (!StringToInt(TextOf(value), &packed)) return false;
  *color = Color(packed);
  return true;
}

// Takes ownership before the name is checked, so a refused name leaks nothing. The map's plain
// pointers stay valid while the list grows, because only the unique_ptrs move, not the layers.
FontLayer* FontData::AddLayer(const std::string& name, FontLayer* layer) {
  mFontLayerList.emplace_back(layer);
  std::string key = StringToUpper(name);
  if (mFontLayerMap.count(key)) {
    Error("Layer Already Exists");  // the layer stays, without a name
    return layer;
  }
  mFontLayerMap[key] = layer;
  return layer;
}

// params[0] is the command's own name, so count leaves it out and arguments start at index 1. A
// false answer means that the failure has already been shown through Error.
bool FontData::RunCommand(const ListDataElement& params) {
  const std::string command = StringToUpper(TextOf(params[0]));
  const size_t count = params.size() - 1;
  auto expect = [&](size_t n) { return count == n || Error("Invalid Number of Parameters"); };
  auto invalid = [&]() { return Error("Invalid Paramater Type"); };

  if (command == "DEFINE") {
    if (!expect(2)) return false;
    if (params[1]->mIsList || IsImmediate(TextOf(params[1]))) return invalid();
    std::string name = StringToUpper(TextOf(params[1]));
    // Owned from the start, so that the early return below frees a half-built list. When the value
    // names a define, that define is cloned: redefining it later does not change this one.
    std::unique_ptr<DataElement> value;
    if (params[2]->mIsList) {
      auto* list = new ListDataElement();
      value.reset(list);
      if (!DataToList(params[2], list)) return invalid();
    } else if (DataElement* define = FindDefine(TextOf(params[2]))) {
      value.reset(define->Clone());
    } else {
      value.reset(params[2]->Clone());
    }
    // An earlier define of the same name is replaced and freed.
    mDefineMap[name] = std::move(value);
    return true;
  }
  if (command == "CREATEHORZSPANRECTLIST") {
    if (!expect(3)) return false;
    std::vector<int> rect, widths;
    if (params[1]->mIsList || IsImmediate(TextOf(params[1]))) return invalid();
    if (!DataToIntVector(params[2], &rect) || rect.size() != 4 || !DataToIntVector(params[3], &widths))
      return invalid();
    // Rectangles are laid side by side from the starting x; the third number of rect is not used.
    // With rect (10, 5, 0, 16) and widths 4 and 6 the list becomes (10, 5, 4, 16) and (14, 5, 6,
    // 16), the form LAYERSETIMAGEMAP takes.
    auto* list = new ListDataElement();
    // Kept in 64 bits, so that adding up the widths cannot overflow an int.
    int64_t x = rect[0];
    for (int w : widths) {
      auto* r = new ListDataElement();
      for (int64_t v : {x, int64_t{rect[1]}, int64_t{w}, int64_t{rect[3]}})
        r->Add(new SingleDataElement(std::to_string(v)));
      list->Add(r);
      x += w;
    }
    mDefineMap[StringToUpper(TextOf(params[1]))].reset(list);
    return true;
  }
  if (command == "SETDEFAULTPOINTSIZE") {
    if (!expect(1)) return false;
    return ToInt(params[1], &mDefaultPointSize) || invalid();
  }
  if (command == "SETCHARMAP") {
    if (!expect(2)) return false;
    std::vector<std::string> from, to;
    if (!DataToStringVector(params[1], &from) || !DataToStringVector(params[2], &to)) return invalid();
    if (from.size() != to.size()) return Error("List Size Mismatch");
    // Entries that are not single characters are passed over while the others still take effect;
    // the error comes once, after the loop.
    bool bad = false;
    for (size_t i = 0; i < from.size(); ++i) {
      if (from[i].size() != 1 || to[i].size() != 1) {
        bad = true;
        continue;
      }
      // Without the uint8_t cast, characters above 127 would be negative indexes where char is
      // signed.
      mCharMap[static_cast<uint8_t>(from[i][0])] = static_cast<uint8_t>(to[i][0]);
    }
    return !bad || invalid();
  }
  if (command == "CREATELAYER" || command == "CREATELAYERFROM") {
    bool copy = command == "CREATELAYERFROM";
    if (!expect(copy ? 2 : 1)) return false;
    std::string name;
    if (!DataToString(params[1], &name)) return invalid();
    FontLayer* source = nullptr;
    if (copy && !GetLayer(params[2], &source)) return invalid();
    // CREATELAYERFROM copies the source as it stands at this statement: widths, tags and numbers
    // changed on either layer afterwards do not reach the other.
    AddLayer(name, copy ? new FontLayer(*source) : new FontLayer(this));
    return true;
  }
  // A command shorter than five characters simply fails to match here. Names that are not in the
  // integer table go on to RunLayerCommand, which reports those it does not know either.
  if (command.compare(0, 5, "LAYER") == 0) {
    for (const IntField& f : kIntFields) {
      if (command != f.command) continue;
      if (!expect(2)) return false;
      FontLayer* layer;
      if (!GetLayer(params[1], &layer)) return invalid();
      return ToInt(params[2], &(layer->*f.field)) || invalid();
    }
    return RunLayerCommand(command, params);
  }
  return Error("Unknown Command");
}

bool FontData::RunLayerCommand(const std::string& command, const ListDataElement& params) {
  const size_t count = params.size() - 1;
  auto expect = [&](size_t n) { return count == n || Error("Invalid Number of Parameters"); };
  auto invalid = [&]() { return Error("Invalid Paramater Type"); };
  auto layerOf = [&](FontLayer** layer) { return GetLayer(params[1], layer) || invalid(); };
  FontLayer* layer = nullptr;

  if (command == "LAYERREQUIRETAGS" || command == "LAYEREXCLUDETAGS") {
    if (!expect(2) || !layerOf(&layer)) return false;
    std::vector<std::string> tags;
    if (!DataToStringVector(params[2], &tags)) return invalid();
    auto& list = command == "LAYERREQUIRETAGS" ? layer->mRequiredTags : layer->mExcludedTags;
    // Appended, so repeated commands add tags rather than replace them.
    for (const auto& tag : tags) list.push_back(StringToUpper(tag));
    return true;
  }
  if (command == "LAYERPOINTRANGE") {
    if (!expect(3) || !layerOf(&layer)) return false;
    // Both ends are parsed before either is stored, so a bad number leaves the old range whole.
    int low, high;
    if (!ToInt(params[2], &low) || !ToInt(params[3], &high)) return invalid();
    layer->mMinPointSize = low;
    layer->mMaxPointSize = high;
    return true;
  }
  if (command == "LAYERSETIMAGE") {
    if (!expect(2) || !layerOf(&layer)) return false;
    std::string name;
    if (!DataToString(params[2], &name)) return invalid();
    std::string path = ResolveRelativePath(name, GetFileDir(mSourceFile));
    bool firstLoad = false;
    SharedImageHandle handle = mApp->GetSharedImage(path, &firstLoad);
    if (!handle.GetImage()) return Error("Failed to Load Image");
    // The host palettised the sheet before sharing it: touching it here would race with
    // another font that already draws from it.
    layer->mImage = handle;
    return true;
  }
  if (command == "LAYERSETDRAWMODE") {
    if (!expect(2) || !layerOf(&layer)) return false;
    int mode;
    // Only 0 and 1 are taken, so this command cannot bring back the starting value -1, which
    // follows the context.
    if (!ToInt(params[2], &mode) || (mode != 0 && mode != 1)) return invalid();
    layer->mDrawMode = mode;
    return true;
  }
  if (command == "LAYERSETCOLORMULT" || command == "LAYERSETCOLORADD") {
    if (!expect(2) || !layerOf(&layer)) return false;
    return DataToColor(params[2], command == "LAYERSETCOLORMULT" ? &layer->mColorMult : &layer->mColorAdd) ||
           invalid();
  }
  if (command == "LAYERSETOFFSET") {
    if (!expect(2) || !layerOf(&layer)) return false;
    std::vector<int> xy;
    if (!DataToIntVector(params[2], &xy) || xy.size() != 2) return invalid();
    layer->mOffset = Point(xy[0], xy[1]);
    return true;
  }
  if (command == "LAYERSETCHARWIDTHS" || command == "LAYERSETCHARORDERS" || command == "LAYERSETIMAGEMAP" ||
      command == "LAYERSETCHAROFFSETS" || command == "LAYERSETKERNINGPAIRS") {
    // The parameter count and the layer are checked once for all five commands; RunCharCommand
    // indexes params[2] and params[3] relying on it.
    if (!expect(3) || !layerOf(&layer)) return false;
    return RunCharCommand(command, layer, params);
  }
  return Error("Unknown Command");
}

// The commands that give each character of a list its value from a second list.
bool FontData::RunCharCommand(const std::string& command, FontLayer* layer, const ListDataElement& params) {
  auto invalid = [&]() { return Error("Invalid Paramater Type"); };
  if (command == "LAYERSETIMAGEMAP") return SetImageMap(layer, params[2], params[3]);

  std::vector<std::string> chars;
  if (!DataToStringVector(params[2], &chars)) return invalid();
  // Kerning entries have two characters, the others one. An entry "AV" with the number -2 stores
  // -2 in the data of 'A' under 'V'. Kerning is held in eight bits, so its range is -128 to 127.
  const bool pairs = command == "LAYERSETKERNINGPAIRS";
  // Only one of the two vectors is filled, depending on the command. valueCount carries its size
  // to the shared check, which keeps the indexing in the last loop within bounds.
  std::vector<int> numbers;
  std::vector<Point> offsets;
  size_t valueCount;
  if (command == "LAYERSETCHAROFFSETS") {
    ListDataElement list;
    if (!GetListOrDefine(params[3], &list)) return invalid();
    for (const auto& member : list.mElementVector) {
      std::vector<int> xy;
      if (!member->mIsList || !DataToIntVector(member.get(), &xy) || xy.size() != 2) return invalid();
      offsets.emplace_back(xy[0], xy[1]);
    }
    valueCount = offsets.size();
  } else {
    if (!DataToIntVector(params[3], &numbers)) return invalid();
    valueCount = numbers.size();
  }
  if (chars.size() != valueCount) return Error("List Size Mismatch");

  bool bad = false;
  for (size_t i = 0; i < chars.size(); ++i) {
    if (chars[i].size() != (pairs ? 2u : 1u)) {
      bad = true;
      continue;
    }
    CharData& data = layer->mCharData[static_cast<uint8_t>(chars[i][0])];
    if (pairs)
      data.mKerningOffsets[static_cast<uint8_t>(chars[i][1])] = static_cast<int8_t>(numbers[i]);
    else if (command == "LAYERSETCHARWIDTHS")
      data.mWidth = numbers[i];
    else if (command == "LAYERSETCHARORDERS")
      data.mOrder = numbers[i];
    else
      data.mOffset = offsets[i];
  }
  return !bad || invalid();
}

// Needs LAYERSETIMAGE first, as the rectangles are checked against that image's size. A bad
// rectangle ends the command at once: those before it are already stored, and mDefaultHeight keeps
// its old value.
bool FontData::SetImageMap(FontLayer* layer, const DataElement* charsValue, const DataElement* rectsValue) {
  auto invalid = [&]() { return Error("Invalid Paramater Type"); };
  Image* image = layer->mImage.GetImage();
  if (!image) return Error("Layer image not set");
  std::vector<std::string> chars;
  ListDataElement rects;
  if (!DataToStringVector(charsValue, &chars) || !GetListOrDefine(rectsValue, &rects)) return invalid();
  if (chars.size() != rects.size()) return Error("List Size Mismatch");
  bool bad = false;
  for (size_t i = 0; i < chars.size(); ++i) {
    std::vector<int> r;
    if (!rects[i]->mIsList || !DataToIntVector(rects[i], &r) || r.size() != 4) return invalid();
    // Widths and heights are compared as 64-bit sums so that huge values cannot wrap inside.
    if (r[0] < 0 || r[1] < 0 || r[2] < 0 || r[3] < 0 || int64_t{r[0]} + r[2] > image->mWidth ||
        int64_t{r[1]} + r[3] > image->mHeight)
      return Error("Image rectangle out of bounds");
    if (chars[i].size() != 1) {
      bad = true;
      continue;
    }
    layer->mCharData[static_cast<uint8_t>(chars[i][0])].mImageRect = Rect(r[0], r[1], r[2], r[3]);
  }
  // Taken over all 256 characters, those mapped by earlier commands included, and never below 0. A
  // rectangle 12 high with an offset y of 3 counts as 15. Offsets are read as they are now, so
  // LAYERSETCHAROFFSETS counts only if it came before.
  int64_t height = 0;
  for (const CharData& data : layer->mCharData)
    height = std::max<int64_t>(height, int64_t{data.mImageRect.mHeight} + data.mOffset.mY);
  layer->mDefaultHeight = static_cast<int32_t>(std::min<int64_t>(height, INT32_MAX));
  return !bad || invalid();
}

// The file holds the width of the space and the ascent, then pairs of a character and its width.
// The glyphs stand side by side in the image in that order, each over its full height.
bool FontData::LoadLegacy(Image* image, const std::string& widthsFile) {
  if (mInitialized) return false;
  Begin(nullptr, widthsFile);
  FontLayer* layer = AddLayer("", new FontLayer(this));
  layer->mImage.SetPrivateImage(image);
  layer->mAscent = image->mHeight;
  layer->mDefaultHeight = image->mHeight;
  // The widths file comes from the disk, never from the pack.
  FILE* file = std::fopen(plat::ResolveFileName(widthsFile).c_str(), "r");
  if (!file) return false;
  int spaceWidth = 0, ascent = 0;
  // The space comes separately because " %c" skips white space and could never read it as an
  // entry. The ascent read here replaces the image height set above.
  if (std::fscanf(file, "%d %d", &spaceWidth, &ascent) == 2) {
    layer->mCharData[static_cast<uint8_t>(' ')].mWidth = spaceWidth;
    layer->mAscent = ascent;
    int x = 0;
    char c;
    int width;
    // A negative width ends the list: it would run the glyphs backwards.
    while (std::fscanf(file, " %c %d", &c, &width) == 2 && width >= 0) {
      CharData& data = layer->mCharData[static_cast<uint8_t>(c)];
      data.mWidth = width;
      // Rectangles stay inside the image whatever the file says.
      int left = std::min(x, image->mWidth);
      // In an image 20 wide, widths 8, 7 and 9 give rectangles at 0, 8 and 15, the last one cut to
      // 5 while its mWidth stays 9.
      data.mImageRect = Rect(left, 0, std::min(width, image->mWidth - left), image->mHeight);
      x = static_cast<int>(std::min<int64_t>(int64_t{x} + width, image->mWidth));
    }
  }
  std::fclose(file);
  // Lets a sheet with one case of a letter serve both: the case without a width is mapped to the
  // one that has it. When both or neither have a width, the map is left alone.
  for (int i = 0; i < 26; ++i) {
    uint8_t upper = static_cast<uint8_t>('A' + i), lower = static_cast<uint8_t>('a' + i);
    int upperWidth = layer->mCharData[upper].mWidth, lowerWidth = layer->mCharData[lower].mWidth;
    if (upperWidth == 0 && lowerWidth != 0) mCharMap[upper] = lower;
    if (lowerWidth == 0 && upperWidth != 0) mCharMap[lower] = upper;
  }
  mInitialized = true;
  return true;
}

}  // namespace Kite
