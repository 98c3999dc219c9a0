// Loading and freeing the resources of the manifest's records, group by group. Each loader
// copies what it needs of its record under the lock, reads and decodes without it, and
// publishes the result under it again.
#include <memory>

#include "framework/app/KiteAppBase.h"
#include "framework/app/ResourceManager.h"
#include "framework/common/DataFolders.h"
#include "framework/common/StringUtils.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/ImageFont.h"
#include "framework/graphics/ImageLib.h"
#include "framework/graphics/SysFont.h"

namespace Kite {

namespace {

// The blue byte of every pixel of the mask becomes the alpha of the image's pixel at the
// mask's position shifted by (left, top).
void ApplyAlphaMask(uint32_t* pixels, int width, const ImageLib::Image& mask, int left, int top) {
  for (int y = 0; y < mask.height; ++y) {
    uint32_t* row = pixels + static_cast<size_t>(top + y) * static_cast<size_t>(width) + left;
    const uint32_t* from = mask.bits.data() + static_cast<size_t>(y) * static_cast<size_t>(mask.width);
    // The colour bytes stay and only the top byte is replaced: pixel 0xFF123456 under mask pixel
    // 0xFF204080 becomes 0x80123456. Nothing here checks bounds, so the caller must make sure the
    // shifted mask fits inside the image.
    for (int x = 0; x < mask.width; ++x) row[x] = (row[x] & 0xFFFFFF) | ((from[x] & 0xFF) << 24);
  }
}

}  // namespace

// Gives the sound id back through the owner's application. The id returns to -1 even when there is
// no application or sound manager, so a second call does nothing and IsLoaded reports false.
void ResourceManager::SoundRes::DeleteResource() {
  if (mSoundId >= 0 && mOwner) {
    KiteAppBase* app = mOwner->App();
    if (app && app->GetSoundManager()) app->GetSoundManager()->ReleaseSound(mSoundId);
  }
  mSoundId = -1;
}

void ResourceManager::FontRes::DeleteResource() {
  // The font goes first because an ImageFont built from the entry's own image was given a pointer
  // to mImage.
  delete mFont;
  mFont = nullptr;
  delete mImage;
  mImage = nullptr;
}

void ResourceManager::StartGroupLoad(const std::string& group) {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  mHasFailed = false;
  mError.clear();
  mCurResGroup = group;
  // Indexing creates an empty list for an unknown group, which then loads as a group with no
  // records. The pointer stays valid while other groups are added, because std::map does not move
  // its elements.
  mCurResGroupList = &mResGroupMap[StringToUpper(group)];
  mCurResGroupListItr = 0;
}

bool ResourceManager::LoadNextResource() {
  BaseRes* res = nullptr;
  {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    if (mHasFailed || !mCurResGroupList) return false;
    // The cursor moves past a record before it is loaded, so a record that fails is not tried
    // again until StartGroupLoad resets the cursor. The lock ends with this block, and the loader
    // takes it again only for its short copy and publish steps.
    while (!res && mCurResGroupListItr < mCurResGroupList->size()) {
      BaseRes* next = (*mCurResGroupList)[mCurResGroupListItr++];
      if (!next->mFromProgram && !next->IsLoaded()) res = next;
    }
  }
  if (!res) return false;
  switch (res->mType) {
    case ResType_Image:
      return LoadImageResource(static_cast<ImageRes*>(res));
    case ResType_Sound:
      return LoadSoundResource(static_cast<SoundRes*>(res));
    case ResType_Font:
      return LoadFontResource(static_cast<FontRes*>(res));
  }
  return false;
}

bool ResourceManager::LoadGroup(const std::string& group) {
  StartGroupLoad(group);
  while (LoadNextResource()) {
  }
  // LoadNextResource returns false both at the end of the list and on failure; only the error flag
  // tells the two apart.
  if (HadError()) return false;
  MarkGroupLoaded(group);
  return true;
}

void ResourceManager::DeleteGroup(const std::string& group) {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  DeleteGroupRecords(mImageMap, group);
  DeleteGroupRecords(mSoundMap, group);
  DeleteGroupRecords(mFontMap, group);
  if (group.empty())
    mLoadedGroups.clear();
  else
    mLoadedGroups.erase(StringToUpper(group));
}

void ResourceManager::DeleteGroupRecords(ResMap& map, const std::string& group) {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  const std::string upper = StringToUpper(group);
  for (auto& entry : map) {
    // This also clears "!program" records, which LoadNextResource skips, so the program has to
    // fill them again itself.
    if (group.empty() || StringToUpper(entry.second->mResGroup) == upper) entry.second->DeleteResource();
  }
}

bool ResourceManager::LoadImageResource(ImageRes* res) {
  std::unique_lock<std::recursive_mutex> lock(mLock);
  const std::string path = res->mPath;
  const std::string variant = res->mVariant;
  const std::string alphaPath = res->mAlphaImage;
  const std::string gridPath = res->mAlphaGridImage;
  const uint32_t alphaColor = res->mAlphaColor;
  const bool palettise = res->mPalletize;
  const bool ddSurface = res->mDDSurface;
  const bool purgeBits = res->mPurgeBits;
  const int rows = res->mRows;
  const int cols = res->mCols;
  uint32_t renderFlags = 0;
  if (res->mA4R4G4B4) renderFlags |= 4;
  if (res->mA8R8G8B8) renderFlags |= 8;
  if (res->mMinimizeSubdivisions) renderFlags |= 1;
  std::unique_ptr<AnimInfo> anim;
  // An animation description is prepared only for an animated entry; for a still one the image's
  // mAnimInfo is left untouched further down.
  if (res->mAnimInfo.mAnimType != AnimInfo::AnimNone) anim = std::make_unique<AnimInfo>(res->mAnimInfo);
  lock.unlock();

  KiteAppBase* app = App();
  bool created = false;
  SharedImageHandle handle;
  if (app) {
    // The compose colour is a global of ImageLib, so it is set just for this call and then put
    // back to 0xFFFFFF, which is also the value of a record without an alphacolor.
    ImageLib::gAlphaComposeColor = alphaColor;
    handle = app->GetSharedImage(path, variant, &created);
    ImageLib::gAlphaComposeColor = 0xFFFFFF;
  }
  auto* image = dynamic_cast<MemoryImage*>(handle.GetImage());
  if (!image) return Fail(FormatString("Failed to load image: %s", path.c_str()));

  // Masks are applied only to an image this call created. A shared image that already existed
  // keeps its pixels as they are.
  if (created && !alphaPath.empty()) {
    std::unique_ptr<ImageLib::Image> mask = ImageLib::LoadImageFile(alphaPath);
    if (!mask) return Fail(FormatString("Failed to load image: %s", alphaPath.c_str()));
    // The sizes must match exactly, since ApplyAlphaMask would otherwise write outside the image
    // or leave part of it unmasked.
    if (mask->width != image->GetWidth() || mask->height != image->GetHeight())
      return Fail(FormatString("AlphaImage size mismatch between %s and %s", path.c_str(), alphaPath.c_str()));
    ApplyAlphaMask(image->GetPixels(), image->GetWidth(), *mask, 0, 0);
    image->SignalBitsChanged();
  }
  if (created && !gridPath.empty()) {
    std::unique_ptr<ImageLib::Image> mask = ImageLib::LoadImageFile(gridPath);
    if (!mask) return Fail(FormatString("Failed to load image: %s", gridPath.c_str()));
    // The grid mask covers one cell and is repeated over all of them. An image 203 wide with 4
    // columns has cells 50 wide, so the mask must be 50 wide and the last 3 pixel columns keep
    // their alpha. CellCount is meant to keep rows and cols from being 0 here.
    const int cellWidth = image->GetWidth() / cols;
    const int cellHeight = image->GetHeight() / rows;
    if (mask->width != cellWidth || mask->height != cellHeight)
      return Fail(FormatString("GridAlphaImage size mismatch between %s and %s", path.c_str(), gridPath.c_str()));
    uint32_t* pixels = image->GetPixels();
    for (int row = 0; row < rows; ++row) {
      for (int col = 0; col < cols; ++col)
        ApplyAlphaMask(pixels, image->GetWidth(), *mask, col * cellWidth, row * cellHeight);
    }
    image->SignalBitsChanged();
  }

  image->UpdateAlphaFlags();
  bool purge = purgeBits;
  auto* displayImage = dynamic_cast<DDImage*>(image);
  if (ddSurface) {
    image->UpdateAlphaFlags();
    // Only an image without alpha asks for a surface, and it then drops its bits even if the entry
    // had no "nobits". This reads the flag after the masks have changed the alpha.
    if (!image->mHasAlpha) {
      if (displayImage) displayImage->mWantDDSurface = true;
      purge = true;
    }
  }
  if (palettise) {
    // With a surface already present the palette is only requested through a flag; otherwise the
    // bits are converted at once.
    if (displayImage && displayImage->mSurface)
      image->mWantPal = true;
    else
      image->Palettise();
  }
  image->mD3DFlags |= renderFlags;
  if (anim) image->mAnimInfo = std::move(anim);
  image->mNumRows = rows;
  image->mNumCols = cols;
  // Purging comes last because the masks, the alpha flags and the palette step above work on the
  // bits.
  if (purge) image->PurgeBits();

  lock.lock();
  // The handle is published only after the image is complete, so GetImage on another thread cannot
  // pick up a half-masked picture from this record.
  res->mImage = handle;
  lock.unlock();
  OnResourceLoaded(res);
  return true;
}

bool ResourceManager::LoadSoundResource(SoundRes* res) {
  std::unique_lock<std::recursive_mutex> lock(mLock);
  const std::string path = res->mPath;
  const double volume = res->mVolume;
  const int pan = res->mPanning;
  lock.unlock();

  KiteAppBase* app = App();
  SoundManager* sounds = app ? app->GetSoundManager() : nullptr;
  const int id = sounds ? sounds->GetFreeSoundId() : -1;
  if (id < 0) return Fail("Out of free sound ids");
  if (!sounds->LoadSoundAt(id, path)) return Fail(FormatString("Failed to load sound: %s", path.c_str()));
  // A negative volume and a pan of 0 mean the entry gave none, so the sound manager's own settings
  // for the id stay.
  if (volume >= 0) sounds->SetBaseVolume(id, volume);
  if (pan != 0) sounds->SetBasePan(id, pan);

  lock.lock();
  // The record gets its id only after a successful load. After a failure it still holds -1 and
  // counts as unloaded.
  res->mSoundId = id;
  lock.unlock();
  OnResourceLoaded(res);
  return true;
}

bool ResourceManager::LoadFontResource(FontRes* res) {
  std::unique_lock<std::recursive_mutex> lock(mLock);
  const std::string path = res->mPath;
  const std::string imagePath = res->mImagePath;
  // At most 1023 characters of tags are used, so a tag crossing that point is cut short.
  const std::string tags = res->mTags.substr(0, 1023);
  const bool sysFont = res->mSysFont;
  const bool bold = res->mBold;
  const bool italic = res->mItalic;
  const bool underline = res->mUnderline;
  const bool shadow = res->mShadow;
  const int size = res->mSize;
  lock.unlock();

  KiteAppBase* app = App();
  std::unique_ptr<Font> font;
  std::unique_ptr<Image> ownImage;
  if (sysFont) {
    // Old systems drew a bold font of their own badly: the font's simulated bold stood in.
    auto sys = std::make_unique<SysFont>(path, size, bold && !IsWindows9x(), italic, underline);
    sys->mSimulateBold = bold && IsWindows9x();
    sys->mDrawShadow = shadow;
    font = std::move(sys);
  } else if (!imagePath.empty()) {
    if (app) ownImage.reset(app->LoadImage(imagePath, false));
    if (!ownImage) return Fail(FormatString("Failed to load image: %s", imagePath.c_str()));
    // The font receives a plain pointer while ownImage keeps ownership; both move into the record
    // together at the end.
    font = std::make_unique<ImageFont>(ownImage.get(), path);
  } else if (path.compare(0, 5, "!ref:") != 0) {
    font = std::make_unique<ImageFont>(app, path);
  } else {
    const std::string refId = path.substr(5);
    lock.lock();
    FontRes* ref = FindFontRes(refId);
    // "!ref:FONT_UI" copies the font of record FONT_UI, which must already be loaded: earlier in
    // this group or in a group loaded before. The lock is held until the clone is done so that
    // DeleteGroup cannot free the source meanwhile.
    if (!ref || !ref->mFont) return Fail("Ref font not found: " + refId);
    font.reset(ref->mFont->Clone());
    lock.unlock();
  }

  // Only image fonts are checked for loading and take tags; for a system font the tags are
  // ignored.
  if (auto* imageFont = dynamic_cast<ImageFont*>(font.get())) {
    if (!imageFont->IsLoaded()) return Fail(FormatString("Failed to load font: %s", path.c_str()));
    if (!tags.empty()) {
      size_t start = 0;
      // Splits at each separator and skips empty pieces: "Bold, 12" gives "Bold", an empty piece
      // between comma and space, then "12". After a trailing separator start equals the size,
      // where substr still gives an empty string.
      while (start <= tags.size()) {
        const size_t end = tags.find_first_of(", \r\n\t", start);
        const std::string tag = tags.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!tag.empty()) imageFont->AddTag(tag);
        if (end == std::string::npos) break;
        start = end + 1;
      }
      imageFont->EnsureLayers();
    }
  }

  lock.lock();
  // The record owns raw pointers, so anything it still holds is freed before the new font and
  // image are handed over.
  res->DeleteResource();
  res->mFont = font.release();
  res->mImage = ownImage.release();
  lock.unlock();
  OnResourceLoaded(res);
  return true;
}

}  // namespace Kite
