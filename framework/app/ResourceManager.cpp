#include "framework/app/ResourceManager.h"

#include <cctype>

namespace Kite {

std::string ResourceManager::Upper(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool ResourceManager::ReadManifest(const std::string& fileName) {
  mManifestName = fileName;
  return true;
}

bool ResourceManager::Fail(const std::string& message) {
  if (!mHasFailed) {
    mHasFailed = true;
    mError = message;
  }
  return false;
}

bool ResourceManager::Load(Resource& resource, const std::string& id) {
  if (resource.mFails) {
    mLoadFailed = true;
    return Fail("Failed to load resource: " + id);
  }
  resource.mLoaded = true;
  return true;
}

bool ResourceManager::LoadGroup(const std::string& group) {
  StartGroupLoad(group);
  while (LoadNextResource()) {
  }
  return !mLoadFailed;
}

void ResourceManager::StartGroupLoad(const std::string& group) {
  mLoadingGroup = group;
  mLoadingIndex = 0;
  mLoadFailed = false;
}

bool ResourceManager::LoadNextResource() {
  if (mLoadFailed) return false;
  while (mLoadingIndex < mOrder.size()) {
    const std::string& id = mOrder[mLoadingIndex++];
    Resource& resource = mResources[id];
    if (Upper(resource.mGroup) != Upper(mLoadingGroup) || resource.mLoaded) continue;
    return Load(resource, id);
  }
  mLoadedGroups.insert(Upper(mLoadingGroup));
  return false;
}

bool ResourceManager::IsGroupLoaded(const std::string& group) const { return mLoadedGroups.count(Upper(group)) != 0; }

int ResourceManager::CountGroupResources(const std::string& group) const {
  int count = 0;
  for (const auto& entry : mResources) {
    if (group.empty() || Upper(entry.second.mGroup) == Upper(group)) ++count;
  }
  return count;
}

SharedImageHandle ResourceManager::GetImage(const std::string& id) const {
  SharedImageHandle handle;
  const auto found = mResources.find(id);
  if (found != mResources.end() && found->second.mLoaded) handle.SetPrivateImage(found->second.mImage);
  return handle;
}

Font* ResourceManager::GetFont(const std::string& id) const {
  const auto found = mResources.find(id);
  return found != mResources.end() && found->second.mLoaded ? found->second.mFont : nullptr;
}

SharedImageHandle ResourceManager::GetImageOrThrow(const std::string& id) {
  SharedImageHandle handle = GetImage(id);
  if (!handle.GetImage()) {
    Fail("Image resource not found: " + id);
    throw ResourceManagerException(mError);
  }
  return handle;
}

Font* ResourceManager::GetFontOrThrow(const std::string& id) {
  Font* font = GetFont(id);
  if (!font) {
    Fail("Font resource not found: " + id);
    throw ResourceManagerException(mError);
  }
  return font;
}

void ResourceManager::AddImage(const std::string& group, const std::string& id, Image* image) {
  if (!mResources.count(id)) mOrder.push_back(id);
  Resource& r = mResources[id];
  r = Resource();
  r.mGroup = group;
  r.mImage = image;
}

void ResourceManager::AddFont(const std::string& group, const std::string& id, Font* font) {
  if (!mResources.count(id)) mOrder.push_back(id);
  Resource& r = mResources[id];
  r = Resource();
  r.mGroup = group;
  r.mFont = font;
}

void ResourceManager::AddFailingResource(const std::string& group, const std::string& id) {
  if (!mResources.count(id)) mOrder.push_back(id);
  Resource& r = mResources[id];
  r = Resource();
  r.mGroup = group;
  r.mFails = true;
}

}  // namespace Kite
