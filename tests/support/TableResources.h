#pragma once
// A resource manager whose images and fonts are program-made: AddImage and AddFont put a
// borrowed image or font under an id of a group, loaded by the group's load like any other
// record; AddFailingResource a record whose loading fails with "Failed to load resource: id".
// For tests of the layers above the manager that need no files.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "framework/app/ResourceManager.h"

namespace kite_test {

template <class Base>
class TableResourcesOf : public Base {
 public:
  using Res = Kite::ResourceManager;

  ~TableResourcesOf() override {
    // The fonts are borrowed: the records must not delete them.
    for (const auto& entry : fonts_) {
      if (Res::FontRes* res = this->FindFontRes(entry.first)) {
        if (res->mFont == entry.second) res->mFont = nullptr;
      }
    }
  }

  void AddImage(const std::string& group, const std::string& id, Kite::Image* image) {
    Add(std::make_unique<Res::ImageRes>(), this->mImageMap, group, id);
    images_[id] = image;
  }
  void AddFont(const std::string& group, const std::string& id, Kite::Font* font) {
    Add(std::make_unique<Res::FontRes>(), this->mFontMap, group, id);
    fonts_[id] = font;
  }
  void AddFailingResource(const std::string& group, const std::string& id) {
    Add(std::make_unique<Res::ImageRes>(), this->mImageMap, group, id);
    failing_.insert(id);
  }

  bool LoadImageResource(Res::ImageRes* res) override {
    if (failing_.count(res->mId)) return this->Fail("Failed to load resource: " + res->mId);
    auto found = images_.find(res->mId);
    if (found == images_.end()) return Base::LoadImageResource(res);
    std::lock_guard<std::recursive_mutex> lock(this->mLock);
    res->mImage.SetPrivateImage(found->second);
    return true;
  }
  bool LoadFontResource(Res::FontRes* res) override {
    auto found = fonts_.find(res->mId);
    if (found == fonts_.end()) return Base::LoadFontResource(res);
    std::lock_guard<std::recursive_mutex> lock(this->mLock);
    res->mFont = found->second;
    return true;
  }

 private:
  template <class R>
  void Add(std::unique_ptr<R> res, Res::ResMap& map, const std::string& group, const std::string& id) {
    std::lock_guard<std::recursive_mutex> lock(this->mLock);
    res->mId = id;
    res->mResGroup = group;
    res->mPath = "table:" + id;
    std::string upper = group;
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    this->mResGroupMap[upper].push_back(res.get());
    delete map[id];
    map[id] = res.release();
  }

  std::map<std::string, Kite::Image*> images_;
  std::map<std::string, Kite::Font*> fonts_;
  std::set<std::string> failing_;
};

using TableResources = TableResourcesOf<Kite::ResourceManager>;

}  // namespace kite_test
