#pragma once
// The resource manager as the GUI layer calls it: groups of images and fonts looked up by id,
// loaded whole or one resource at a time. This version keeps a table that the program (or a
// test) fills; reading the resource manifest is left to the full manager, which replaces this
// one under the same names. Images and fonts in the table are borrowed.
#include <exception>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/graphics/SharedImageHandle.h"

namespace Kite {

class Font;
class Image;

class ResourceManagerException : public std::exception {
 public:
  explicit ResourceManagerException(std::string message) : mMessage(std::move(message)) {}
  const char* what() const noexcept override { return mMessage.c_str(); }

 private:
  std::string mMessage;
};

class ResourceManager {
 public:
  ResourceManager() = default;
  virtual ~ResourceManager() = default;
  ResourceManager(const ResourceManager&) = delete;
  ResourceManager& operator=(const ResourceManager&) = delete;

  // Remembers the manifest's name; true.
  bool ReadManifest(const std::string& fileName);
  const std::string& GetManifestName() const { return mManifestName; }

  // Loads every resource of the group; false (with the error text) at the first that fails.
  bool LoadGroup(const std::string& group);
  void StartGroupLoad(const std::string& group);
  // The next resource of the started group: true when one was loaded; false when none is left
  // (the group is then loaded) or one failed (HadError tells).
  bool LoadNextResource();
  bool IsGroupLoaded(const std::string& group) const;
  int CountGroupResources(const std::string& group) const;

  // Empty or null for an id that is unknown or not loaded.
  SharedImageHandle GetImage(const std::string& id) const;
  Font* GetFont(const std::string& id) const;
  // Throw ResourceManagerException with the error text for such an id.
  SharedImageHandle GetImageOrThrow(const std::string& id);
  Font* GetFontOrThrow(const std::string& id);

  bool HadError() const { return mHasFailed; }
  // Whether a resource of the group being loaded failed.
  bool LastLoadFailed() const { return mLoadFailed; }
  std::string GetErrorText() const { return mError; }

  // The table: a resource of a group, or one whose loading fails.
  void AddImage(const std::string& group, const std::string& id, Image* image);
  void AddFont(const std::string& group, const std::string& id, Font* font);
  void AddFailingResource(const std::string& group, const std::string& id);

 private:
  struct Resource {
    std::string mGroup;
    Image* mImage = nullptr;
    Font* mFont = nullptr;
    bool mFails = false;
    bool mLoaded = false;
  };

  bool Fail(const std::string& message);
  bool Load(Resource& resource, const std::string& id);
  static std::string Upper(const std::string& text);

  std::string mManifestName;
  std::map<std::string, Resource> mResources;
  std::vector<std::string> mOrder;      // ids in the order they were added
  std::set<std::string> mLoadedGroups;  // upper case
  std::string mLoadingGroup;
  size_t mLoadingIndex = 0;
  bool mHasFailed = false;
  bool mLoadFailed = false;
  std::string mError;
};

}  // namespace Kite
