#pragma once
// The resource manifest turned into groups of image, sound and font records, loaded, looked up
// and freed group by group. The manifest is an XML file:
//
//   <ResourceManifest>
//     <Resources id="Common">
//       <SetDefaults path="data/images" idprefix="IMAGE_"/>
//       <Image path="Button" rows="2" cols="4" anim="pingpong" framedelay="10"/>
//       <Sound path="sounds/click" volume="0.5" pan="-300"/>
//       <Font path="!sys:DejaVu Sans" id="FONT_UI" size="12" bold="1"/>
//     </Resources>
//   </ResourceManifest>
//
//   Kite::ResourceManager resources(app);
//   if (!resources.ReadManifest("xml/resource.xml") || !resources.LoadGroup("Common"))
//     app->ShowErrorPopup(resources.GetErrorText());
//   Kite::SharedImageHandle button = resources.GetImage("IMAGE_Button");
//
// Ids compare byte for byte, group names without regard to ASCII case. The first error since
// the last clear is kept (with the manifest's line and file while one is read); a record that
// failed to load stays unloaded and is tried again by the next load of its group.
//
// Threads: a group may load on the loading thread while the main thread looks up. One
// recursive lock guards the maps, each record's loaded result, the loading cursor and the
// error; files are read and decoded outside it and each result is published under it, so a
// lookup sees an empty handle or a whole image.
#include <cstdint>
#include <exception>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "framework/graphics/Image.h"
#include "framework/graphics/SharedImageHandle.h"

namespace Kite {

class Font;
class KiteAppBase;
class XMLParser;
struct XMLElementRecord;

class ResourceManagerException : public std::exception {
 public:
  explicit ResourceManagerException(std::string message) : mMessage(std::move(message)) {}
  const char* what() const noexcept override { return mMessage.c_str(); }

 private:
  std::string mMessage;
};

class ResourceManager {
 public:
  enum ResType { ResType_Image = 0, ResType_Sound = 1, ResType_Font = 2 };

  struct BaseRes {
    explicit BaseRes(ResType type) : mType(type) {}
    virtual ~BaseRes() = default;
    BaseRes(const BaseRes&) = delete;
    BaseRes& operator=(const BaseRes&) = delete;
    // Frees what was loaded; the record stays and may load again.
    virtual void DeleteResource() {}
    virtual bool IsLoaded() const = 0;

    ResType mType;
    std::string mId;
    std::string mResGroup;
    std::string mPath;
    std::map<std::string, std::string> mXMLAttributes;
    bool mFromProgram = false;  // the path is "!program": the program fills it
  };

  struct ImageRes : BaseRes {
    ImageRes() : BaseRes(ResType_Image) {}
    void DeleteResource() override { mImage.Release(); }
    bool IsLoaded() const override { return mImage.GetImage() != nullptr; }

    SharedImageHandle mImage;
    std::string mAlphaImage;
    std::string mAlphaGridImage;
    std::string mVariant;
    bool mAutoFindAlpha = true;
    bool mPalletize = true;
    bool mA4R4G4B4 = false;
    bool mA8R8G8B8 = false;
    bool mDDSurface = false;
    bool mPurgeBits = false;
    bool mMinimizeSubdivisions = false;
    uint32_t mAlphaColor = 0xFFFFFF;
    int mRows = 1;
    int mCols = 1;
    AnimInfo mAnimInfo;
  };

  struct SoundRes : BaseRes {
    SoundRes() : BaseRes(ResType_Sound) {}
    void DeleteResource() override;
    bool IsLoaded() const override { return mSoundId != -1; }

    ResourceManager* mOwner = nullptr;
    int mSoundId = -1;
    double mVolume = -1.0;  // below 0: not given
    int mPanning = 0;       // 0: not given
  };

  struct FontRes : BaseRes {
    FontRes() : BaseRes(ResType_Font) {}
    ~FontRes() override { FontRes::DeleteResource(); }
    void DeleteResource() override;
    bool IsLoaded() const override { return mFont != nullptr; }

    Font* mFont = nullptr;    // owned
    Image* mImage = nullptr;  // owned: the font's own image, when the entry names one
    std::string mImagePath;
    std::string mTags;
    bool mSysFont = false;
    bool mBold = false;
    bool mItalic = false;
    bool mUnderline = false;
    bool mShadow = false;
    int mSize = -1;
  };

  using ResMap = std::map<std::string, BaseRes*>;
  using ResList = std::vector<BaseRes*>;

  // Null: the process's application (gApp) at the time of each load.
  explicit ResourceManager(KiteAppBase* app = nullptr);
  virtual ~ResourceManager();
  ResourceManager(const ResourceManager&) = delete;
  ResourceManager& operator=(const ResourceManager&) = delete;

  virtual bool ReadCommonAttributes(XMLElementRecord& entry, BaseRes* res, ResMap& map);
  virtual bool ReadSoundEntry(XMLElementRecord& entry);
  virtual bool ReadImageEntry(XMLElementRecord& entry);
  virtual bool ReadFontEntry(XMLElementRecord& entry);
  virtual bool ReadDefaults(XMLElementRecord& entry);
  virtual bool ReadGroupEntries();
  // Frees the loaded resources of the group (of every group for an empty name); the records
  // stay.
  virtual void DeleteGroup(const std::string& group);
  virtual void DeleteGroupRecords(ResMap& map, const std::string& group);
  virtual bool LoadImageResource(ImageRes* res);
  virtual bool LoadFontResource(FontRes* res);
  virtual bool LoadSoundResource(SoundRes* res);
  // The next record of the started group that is not loaded: true when it loaded; false when
  // none is left, one failed or an error is pending.
  virtual bool LoadNextResource();
  virtual void OnResourceLoaded(BaseRes* res) {}
  // Clears the error and sets the cursor at the start of the group's records.
  virtual void StartGroupLoad(const std::string& group);
  // Every record of the group; true (and the group counts as loaded) unless one failed. A
  // group the manifest lacks is an empty group.
  virtual bool LoadGroup(const std::string& group);
  // These record the error "... resource not found: id" and throw it (or the error already
  // pending) when the id is unknown or not loaded.
  virtual SharedImageHandle GetImageOrThrow(const std::string& id);
  virtual int GetSoundOrThrow(const std::string& id);
  virtual Font* GetFontOrThrow(const std::string& id);

  // True when the whole manifest was read without error.
  bool ReadManifest(const std::string& fileName);
  bool IsGroupLoaded(const std::string& group);
  // Records of the group without the "!program" ones; every record for an empty name.
  int CountGroupResources(const std::string& group);
  // A copy of the record's handle: empty for an unknown id or one not loaded.
  SharedImageHandle GetImage(const std::string& id);
  Font* GetFont(const std::string& id);
  // -1 for an unknown id or one not loaded.
  int GetSound(const std::string& id);

  bool HadError();
  std::string GetErrorText();
  // Records the message (with the manifest's line and file while one is read) unless an error
  // is already pending; false.
  bool Fail(const std::string& message);

  // The record of the id in the kind's map, or null. Read-only use under the caller's care.
  ImageRes* FindImageRes(const std::string& id);
  SoundRes* FindSoundRes(const std::string& id);
  FontRes* FindFontRes(const std::string& id);

 protected:
  KiteAppBase* App() const;
  // Marks the group loaded (the GUI layer's one-by-one loading does so when it ends).
  void MarkGroupLoaded(const std::string& group);

  std::recursive_mutex mLock;
  KiteAppBase* mApp;
  std::set<std::string> mLoadedGroups;  // upper case
  ResMap mImageMap;
  ResMap mSoundMap;
  ResMap mFontMap;
  std::map<std::string, ResList> mResGroupMap;  // upper-cased group name -> records in manifest order
  std::string mError;
  bool mHasFailed = false;
  XMLParser* mXMLParser = nullptr;  // while a manifest is read
  std::string mCurResGroup;
  ResList* mCurResGroupList = nullptr;
  size_t mCurResGroupListItr = 0;
  std::string mDefaultPath;
  std::string mDefaultIdPrefix;

 private:
  // Adds the record to its map and the current group; false when the id is taken.
  bool AddRecord(BaseRes* res, ResMap& map);
  BaseRes* Find(ResMap& map, const std::string& id);
};

}  // namespace Kite
