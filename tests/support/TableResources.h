#pragma once
// A resource manager whose images are program-made: AddImage puts a borrowed image under an
// id of a group, loaded by the group's load like any other record; AddFailingResource an image
// record whose file is missing. For tests of the layers above the manager that need no files.
#include <map>
#include <memory>
#include <string>

#include "framework/app/ResourceManager.h"

namespace kite_test {

class TableResources : public Kite::ResourceManager {
 public:
  void AddImage(const std::string& group, const std::string& id, Kite::Image* image) {
    Add(group, id, "table:" + id);
    images_[id] = image;
  }
  void AddFailingResource(const std::string& group, const std::string& id) { Add(group, id, "missing/" + id); }

  bool LoadImageResource(ImageRes* res) override {
    auto found = images_.find(res->mId);
    if (found == images_.end()) return Kite::ResourceManager::LoadImageResource(res);
    std::lock_guard<std::recursive_mutex> lock(mLock);
    res->mImage.SetPrivateImage(found->second);
    return true;
  }

 private:
  void Add(const std::string& group, const std::string& id, const std::string& path) {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    auto res = std::make_unique<ImageRes>();
    res->mId = id;
    res->mResGroup = group;
    res->mPath = path;
    mResGroupMap[Upper(group)].push_back(res.get());
    mImageMap[id] = res.release();
  }
  static std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return text;
  }

  std::map<std::string, Kite::Image*> images_;
};

}  // namespace kite_test
