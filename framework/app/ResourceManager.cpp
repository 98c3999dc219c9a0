// Reading the resource manifest into records, the group bookkeeping and the lookups.
#include "framework/app/ResourceManager.h"

#include <memory>

#include "framework/app/KiteAppBase.h"
#include "framework/app/ResourceNumbers.h"
#include "framework/common/PathUtils.h"
#include "framework/common/StringUtils.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/XMLParser.h"

namespace Kite {

namespace {

// Tests presence only: an attribute with an empty value still counts. Attribute returns an empty
// string in both cases, so callers that must tell them apart ask here first.
bool Has(const XMLElementRecord& entry, const char* name) { return entry.attributes.count(name) != 0; }

std::string Attribute(const XMLElementRecord& entry, const char* name) {
  auto found = entry.attributes.find(name);
  return found == entry.attributes.end() ? std::string() : found->second;
}

// Rows and columns below 1 would be divided by; above the limit they ask for absurd frame maps.
int CellCount(const XMLElementRecord& entry, const char* name) {
  if (!Has(entry, name)) return 1;
  return ClampCount(ParseDecimal(Attribute(entry, name)));
}

// The frame description of an animated image of n frames, begin delay b and end delay e.
void ComputeAnimInfo(AnimInfo* anim, int n, int b, int e) {
  n = std::max(n, 1);
  anim->mFrameDelay = std::max(anim->mFrameDelay, 1);
  // Ping-pong writes the way back into the frame map without repeating the end frames: 4 frames
  // become 0, 1, 2, 3, 2, 1. This replaces a framemap given in the manifest; a single frame needs
  // no way back.
  if (anim->mAnimType == AnimInfo::AnimPingPong && n > 1) {
    anim->mFrameMap.clear();
    for (int i = 0; i < n; ++i) anim->mFrameMap.push_back(i);
    for (int i = n - 2; i >= 1; --i) anim->mFrameMap.push_back(i);
  }
  // From here n counts the steps of the frame map, not the cells of the image, so the end delay
  // lands on the last step shown.
  if (!anim->mFrameMap.empty()) n = static_cast<int>(anim->mFrameMap.size());
  std::vector<int32_t>& delays = anim->mPerFrameDelay;
  if (b > 0) {
    if (delays.empty()) delays.resize(1);
    delays[0] = b;
  }
  if (e > 0) {
    if (delays.size() < static_cast<size_t>(n)) delays.resize(static_cast<size_t>(n));
    delays[static_cast<size_t>(n) - 1] = e;
  }
  anim->mNumCels = n;
  if (delays.empty()) {
    anim->mTotalAnimTime = n * anim->mFrameDelay;
    return;
  }
  // Gives every step exactly one delay, cutting a longer list; entries below 1 take the common
  // frame delay. With 6 steps, frame delay 10, begin delay 50 and end delay 30, the list 50, 0, 0,
  // 0, 0, 30 becomes 50, 10, 10, 10, 10, 30, a total of 120.
  delays.resize(static_cast<size_t>(n));
  int64_t total = 0;
  for (int32_t& delay : delays) {
    if (delay < 1) delay = anim->mFrameDelay;
    total += delay;
  }
  // The sum is kept in 64 bits and capped, so long delays cannot wrap the total into a negative
  // number.
  anim->mTotalAnimTime = static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

}  // namespace

ResourceManager::ResourceManager(KiteAppBase* app) : mApp(app) {}

ResourceManager::~ResourceManager() {
  // The three maps own the records. The group lists hold the same pointers without owning them, so
  // records are deleted through the maps alone.
  for (ResMap* map : {&mImageMap, &mSoundMap, &mFontMap}) {
    for (auto& entry : *map) delete entry.second;
    map->clear();
  }
}

KiteAppBase* ResourceManager::App() const { return mApp ? mApp : gApp; }

bool ResourceManager::Fail(const std::string& message) {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  if (mHasFailed) return false;
  mHasFailed = true;
  mError = message;
  if (mXMLParser && mXMLParser->GetCurrentLineNum() > 0) {
    mError += " on Line " + std::to_string(mXMLParser->GetCurrentLineNum());
    if (!mXMLParser->GetFileName().empty()) mError += " in File '" + mXMLParser->GetFileName() + "'";
  }
  return false;
}

bool ResourceManager::HadError() {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  return mHasFailed;
}

std::string ResourceManager::GetErrorText() {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  return mError;
}

// Reads in two stages: up to the first start tag, which must be ResourceManifest, then one
// Resources section after another, each handed to ReadGroupEntries. An error still pending from
// earlier work makes it skip the sections and return false.
bool ResourceManager::ReadManifest(const std::string& fileName) {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  auto parser = std::make_unique<XMLParser>();
  if (!parser->OpenFile(fileName)) return Fail("Resource file not found: " + fileName);
  mXMLParser = parser.get();
  XMLElementRecord item;
  bool started = false;
  while (!started) {
    if (!mXMLParser->ReadElement(&item)) {
      Fail(mXMLParser->GetErrorText());
      break;
    }
    if (item.kind != XMLElementRecord::kStart) continue;
    started = true;
    if (item.name != "ResourceManifest") Fail("Expecting ResourceManifest tag");
  }
  while (started && !mHasFailed && mXMLParser->ReadElement(&item)) {
    if (item.kind == XMLElementRecord::kStart) {
      if (item.name != "Resources") {
        Fail("Invalid Section '" + item.name + "'");
        break;
      }
      mCurResGroup = Attribute(item, "id");
      if (mCurResGroup.empty()) {
        Fail("No id specified.");
        break;
      }
      // AddRecord appends to this list, so it must point at the section's group before any entry
      // is read. Two sections whose ids differ only in ASCII case share one list.
      mCurResGroupList = &mResGroupMap[StringToUpper(mCurResGroup)];
      if (!ReadGroupEntries()) break;
    } else if (item.kind == XMLElementRecord::kText) {
      Fail("Element Not Expected '" + item.name + "'");
      break;
    }
  }
  // ReadGroupEntries can stop on a parser error without recording it, so it is picked up here.
  // Fail ignores it if a more specific error came first.
  if (mXMLParser->HasFailed()) Fail(mXMLParser->GetErrorText());
  // The parser is destroyed when this function returns, and Fail would otherwise follow the stale
  // pointer on a later error. Clearing the group list also ends any group load in progress, so
  // loading has to begin with StartGroupLoad.
  mXMLParser = nullptr;
  mCurResGroupList = nullptr;
  return !mHasFailed;
}

// Reads entries until the section's end tag, which is the only way it returns true. It relies on
// ReadManifest having set the parser and the current group.
bool ResourceManager::ReadGroupEntries() {
  XMLElementRecord item;
  while (mXMLParser->ReadElement(&item)) {
    if (item.kind == XMLElementRecord::kStart) {
      bool read;
      if (item.name == "Image") {
        read = ReadImageEntry(item);
      } else if (item.name == "Sound") {
        read = ReadSoundEntry(item);
      } else if (item.name == "Font") {
        read = ReadFontEntry(item);
      } else if (item.name == "SetDefaults") {
        read = ReadDefaults(item);
      } else {
        return Fail("Invalid Section '" + item.name + "'");
      }
      if (!read) return false;
      // An entry holds nothing inside: its start must be followed directly by its end. Consuming
      // that end here also keeps it from being taken for the end of the section.
      XMLElementRecord end;
      if (!mXMLParser->ReadElement(&end)) return false;
      if (end.kind != XMLElementRecord::kEnd) return Fail("Unexpected element found.");
    } else if (item.kind == XMLElementRecord::kText) {
      return Fail("Element Not Expected '" + item.name + "'");
    } else if (item.kind == XMLElementRecord::kEnd) {
      return true;
    }
  }
  return false;
}

// Defaults affect only the entries after them and carry over into later sections until replaced.
// An attribute that is absent leaves its old value, while an empty path removes the prefix.
// "data/images" and "data/images/" both end up with one slash.
bool ResourceManager::ReadDefaults(XMLElementRecord& entry) {
  if (Has(entry, "path")) {
    mDefaultPath = RemoveTrailingSlash(Attribute(entry, "path"));
    if (!mDefaultPath.empty()) mDefaultPath += '/';
  }
  if (Has(entry, "idprefix")) mDefaultIdPrefix = Attribute(entry, "idprefix");
  return true;
}

bool ResourceManager::ReadCommonAttributes(XMLElementRecord& entry, BaseRes* res, ResMap& map) {
  const std::string path = Attribute(entry, "path");
  if (path.empty()) return Fail("No path specified.");
  res->mXMLAttributes = entry.attributes;
  // A path starting with '!' is a marker for the loaders, not a file below the default folder, so
  // it gets no prefix. Only the exact text "!program" makes the record one that group loading
  // skips.
  if (path[0] == '!') {
    res->mPath = path;
    res->mFromProgram = path == "!program";
  } else {
    res->mPath = mDefaultPath + path;
  }
  // The prefix goes in front of explicit ids as well: with idprefix "IMAGE_", id "FONT_UI" becomes
  // "IMAGE_FONT_UI". Without an id the file name supplies it, so path "Button" becomes
  // "IMAGE_Button".
  if (Has(entry, "id"))
    res->mId = mDefaultIdPrefix + Attribute(entry, "id");
  else
    res->mId = mDefaultIdPrefix + GetFileName(res->mPath, true);
  res->mResGroup = mCurResGroup;
  return AddRecord(res, map);
}

bool ResourceManager::AddRecord(BaseRes* res, ResMap& map) {
  // Ids are unique per kind only, since each kind has its own map; an image and a sound may share
  // one. A refused record is in neither the map nor the group list and still belongs to the
  // caller.
  if (map.count(res->mId)) return Fail("Resource already defined.");
  map[res->mId] = res;
  if (mCurResGroupList) mCurResGroupList->push_back(res);
  return true;
}

bool ResourceManager::ReadSoundEntry(XMLElementRecord& entry) {
  auto res = std::make_unique<SoundRes>();
  res->mOwner = this;
  // On failure the record was not added and the unique_ptr frees it. On success the map owns it,
  // so it must be released before anything else can return.
  if (!ReadCommonAttributes(entry, res.get(), mSoundMap)) return false;
  SoundRes* sound = res.release();
  if (Has(entry, "volume")) {
    double volume;
    // A volume that does not parse leaves -1, which the loader treats as not given, rather than
    // failing the manifest.
    if (ParseFraction(Attribute(entry, "volume"), &volume)) sound->mVolume = volume;
  }
  if (Has(entry, "pan")) sound->mPanning = ParseDecimal(Attribute(entry, "pan"));
  return true;
}

bool ResourceManager::ReadImageEntry(XMLElementRecord& entry) {
  auto res = std::make_unique<ImageRes>();
  if (!ReadCommonAttributes(entry, res.get(), mImageMap)) return false;
  ImageRes* image = res.release();
  KiteAppBase* app = App();
  // The 2D or 3D choice is made once, while the manifest is read; a later change of mode does not
  // alter mPurgeBits.
  const bool is3D = app && app->Is3DAccelerated();
  // These switches look only at presence, so nopal="0" turns the palette off just as nopal="1"
  // does.
  image->mPalletize = !Has(entry, "nopal");
  image->mA4R4G4B4 = Has(entry, "a4r4g4b4");
  image->mA8R8G8B8 = Has(entry, "a8r8g8b8");
  image->mMinimizeSubdivisions = Has(entry, "minsubdivide");
  image->mDDSurface = Has(entry, "ddsurface");
  image->mPurgeBits = Has(entry, "nobits") || (is3D && Has(entry, "nobits3d")) || (!is3D && Has(entry, "nobits2d"));
  image->mAutoFindAlpha = !Has(entry, "noalpha");
  if (Has(entry, "alphaimage")) image->mAlphaImage = mDefaultPath + Attribute(entry, "alphaimage");
  // The mask drops anything above the three colour bytes, so "FF102030" is stored as 0x102030.
  if (Has(entry, "alphacolor")) image->mAlphaColor = ParseHex(Attribute(entry, "alphacolor")) & 0xFFFFFF;
  image->mVariant = Attribute(entry, "variant");
  if (Has(entry, "alphagrid")) image->mAlphaGridImage = mDefaultPath + Attribute(entry, "alphagrid");
  image->mRows = CellCount(entry, "rows");
  image->mCols = CellCount(entry, "cols");

  AnimInfo& anim = image->mAnimInfo;
  const std::string type = StringToLower(Attribute(entry, "anim"));
  if (type.empty() || type == "none") {
    anim.mAnimType = AnimInfo::AnimNone;
  } else if (type == "once") {
    anim.mAnimType = AnimInfo::AnimOnce;
  } else if (type == "loop") {
    anim.mAnimType = AnimInfo::AnimLoop;
  } else if (type == "pingpong") {
    anim.mAnimType = AnimInfo::AnimPingPong;
  } else {
    // The record is already in the map at this point and stays there for the destructor to delete,
    // so it must not be freed here.
    return Fail("Invalid animation type.");
  }
  if (Has(entry, "framedelay")) anim.mFrameDelay = ParseDecimal(Attribute(entry, "framedelay"));
  const int beginDelay = Has(entry, "begindelay") ? ParseDecimal(Attribute(entry, "begindelay")) : 0;
  const int endDelay = Has(entry, "enddelay") ? ParseDecimal(Attribute(entry, "enddelay")) : 0;
  if (Has(entry, "perframedelay")) anim.mPerFrameDelay = ParseDecimalList(Attribute(entry, "perframedelay"));
  if (Has(entry, "framemap")) anim.mFrameMap = ParseDecimalList(Attribute(entry, "framemap"));
  // The frame count is the larger of rows and columns, not their product: a sheet of 2 rows and 4
  // columns animates over 4 frames. Delays and frame map have to be read before this, as it
  // completes them.
  if (anim.mAnimType != AnimInfo::AnimNone)
    ComputeAnimInfo(&anim, std::max(image->mRows, image->mCols), beginDelay, endDelay);
  return true;
}

bool ResourceManager::ReadFontEntry(XMLElementRecord& entry) {
  auto res = std::make_unique<FontRes>();
  if (!ReadCommonAttributes(entry, res.get(), mFontMap)) return false;
  FontRes* font = res.release();
  // Unlike the images' alpha files, the font's image path is taken as written, without the default
  // path.
  font->mImagePath = Attribute(entry, "image");
  font->mTags = Attribute(entry, "tags");
  if (font->mPath.compare(0, 5, "!sys:") == 0) {
    font->mSysFont = true;
    // "!sys:DejaVu Sans" leaves "DejaVu Sans" as the font name. The id was settled before this,
    // from the full path if the entry gave none.
    font->mPath = font->mPath.substr(5);
    if (Has(entry, "size")) font->mSize = ParseDecimal(Attribute(entry, "size"));
    // The size starts at -1, so an entry without one fails here just like a size of 0.
    if (font->mSize < 1) return Fail("SysFont needs point size");
    font->mBold = Has(entry, "bold");
    font->mItalic = Has(entry, "italic");
    font->mShadow = Has(entry, "shadow");
    font->mUnderline = Has(entry, "underline");
  }
  return true;
}

void ResourceManager::MarkGroupLoaded(const std::string& group) {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  // The names are stored in upper case, so every lookup or erase in this set must convert its name
  // the same way.
  mLoadedGroups.insert(StringToUpper(group));
}

bool ResourceManager::IsGroupLoaded(const std::string& group) {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  return mLoadedGroups.count(StringToUpper(group)) != 0;
}

int ResourceManager::CountGroupResources(const std::string& group) {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  int count = 0;
  const std::string upper = StringToUpper(group);
  for (ResMap* map : {&mImageMap, &mSoundMap, &mFontMap}) {
    for (const auto& entry : *map) {
      // An empty name counts every record, "!program" ones included; a named group leaves them
      // out, as its loading does.
      if (group.empty() || (!entry.second->mFromProgram && StringToUpper(entry.second->mResGroup) == upper)) ++count;
    }
  }
  return count;
}

ResourceManager::BaseRes* ResourceManager::Find(ResMap& map, const std::string& id) {
  auto found = map.find(id);
  return found == map.end() ? nullptr : found->second;
}

ResourceManager::ImageRes* ResourceManager::FindImageRes(const std::string& id) {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  return static_cast<ImageRes*>(Find(mImageMap, id));
}

ResourceManager::SoundRes* ResourceManager::FindSoundRes(const std::string& id) {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  return static_cast<SoundRes*>(Find(mSoundMap, id));
}

ResourceManager::FontRes* ResourceManager::FindFontRes(const std::string& id) {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  return static_cast<FontRes*>(Find(mFontMap, id));
}

SharedImageHandle ResourceManager::GetImage(const std::string& id) {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  ImageRes* res = static_cast<ImageRes*>(Find(mImageMap, id));
  // Copying the handle under the lock keeps the lookup from meeting the assignment in
  // LoadImageResource halfway.
  return res ? res->mImage : SharedImageHandle();
}

Font* ResourceManager::GetFont(const std::string& id) {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  FontRes* res = static_cast<FontRes*>(Find(mFontMap, id));
  // The pointer still belongs to the record: it dangles once the group is deleted or the font is
  // replaced, so callers must not delete it or keep it beyond that.
  return res ? res->mFont : nullptr;
}

int ResourceManager::GetSound(const std::string& id) {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  SoundRes* res = static_cast<SoundRes*>(Find(mSoundMap, id));
  return res ? res->mSoundId : -1;
}

SharedImageHandle ResourceManager::GetImageOrThrow(const std::string& id) {
  // GetImage locks again inside this lock, which works because the mutex is recursive. Holding it
  // throughout also keeps mError unchanged between Fail and the throw.
  std::lock_guard<std::recursive_mutex> lock(mLock);
  SharedImageHandle handle = GetImage(id);
  if (handle.GetImage()) return handle;
  Fail(FormatString("Image resource not found: %s", id.c_str()));
  throw ResourceManagerException(mError);
}

int ResourceManager::GetSoundOrThrow(const std::string& id) {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  const int sound = GetSound(id);
  if (sound != -1) return sound;
  // A failed lookup sets the same flag that LoadNextResource checks, so it also stops a group load
  // in progress until StartGroupLoad clears it.
  Fail(FormatString("Sound resource not found: %s", id.c_str()));
  throw ResourceManagerException(mError);
}

Font* ResourceManager::GetFontOrThrow(const std::string& id) {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  Font* font = GetFont(id);
  // A known id whose font is not loaded ends up in the same error as an unknown id, since GetFont
  // returns null for both.
  if (font) return font;
  Fail(FormatString("Font resource not found: %s", id.c_str()));
  throw ResourceManagerException(mError);
}

}  // namespace Kite
