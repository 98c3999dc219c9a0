#pragma once
// Tests over the game's own data (main.pak beside the test program): each test gets the skin,
// texts and resources of the built data through a headless application, and the installed
// property file as the process-wide store, and leaves the skin settings as it found them, so
// the table-made skins of the other tests are not disturbed. The application is made once and
// kept: images refer to it until the process ends.
//
// Builds without the data (the sanitizer build) skip these tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dravo/kite/KitePropertyManager.h"
#include "dravo/kite/gui/Skin.h"
#include "framework/app/KiteAppBase.h"
#include "framework/app/ResourceManager.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/PakInterface.h"
#include "platform/sdl/FakeVideo.h"
#include "platform/sdl/Sdl.h"
#include "support/GoldenImage.h"

namespace view_test {

// The headless application over the mapped pack; null without the data.
inline Kite::KiteAppBase* data_application() {
#ifdef KITE_VIEW_DATA
  static Kite::KiteAppBase* app = []() -> Kite::KiteAppBase* {
    auto* pack = new PakInterface();  // kept: the file layer refers to it
    if (!pack->AddPack("main.pak")) {
      ADD_FAILURE() << "main.pak does not load";
      return nullptr;
    }
    plat::SetSdlWindowsEnabled(false);
    plat::InstallVideo(std::make_unique<plat::FakeVideo>());
    auto* made = new Kite::KiteAppBase();  // kept: images refer to it
    made->mCommandLineRead = true;
    made->mProductName = "VindelsViewTests";
    made->mSingleInstance = false;  // tests of this program run side by side in one home
    made->mWidth = 800;  // the game's window, which balloons and panels keep inside
    made->mHeight = 600;
    made->Initialize();
    return made;
  }();
  return app;
#else
  return nullptr;
#endif
}

class DataSkinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Kite::KiteAppBase* app = data_application();
    if (!app) GTEST_SKIP() << "no game data in this build";
    properties_->load("xml/en/properties_en.xml");
    dravo::properties::PropertyManager::set_instance(properties_.get());
    resources_ = std::make_unique<Kite::ResourceManager>(app);
    dravo::kite::Skin::set_language("en");
    dravo::kite::Skin::set_skin_file("xml/en/skin_en.xml");
    dravo::kite::Skin::set_text_file("xml/en/en.xml");
    dravo::kite::Skin::set_resources_file("xml/resource.xml");
    dravo::kite::Skin::set_screen_size(800, 600);
    dravo::kite::Skin* skin = dravo::kite::Skin::create(resources_.get());
    skin->load_resources("Loading");
    skin->load_resources("Common");
  }
  void TearDown() override {
    dravo::kite::Skin::destroy();
    dravo::kite::Skin::set_language("");
    dravo::kite::Skin::set_skin_file("");
    dravo::kite::Skin::set_text_file("");
    dravo::kite::Skin::set_resources_file("properties/resources.xml");
    dravo::properties::PropertyManager::set_instance(nullptr);
    // The defaults the holders wrote must not go back into the installed file.
    properties_->set_modified(false);
  }

  static ::testing::AssertionResult matches_golden(Kite::MemoryImage& image, const std::string& name) {
    return kite_test::MatchesGolden(KITE_TEST_SOURCE_DIR "/expected", name, image.GetPixels(), image.mWidth,
                                    image.mHeight);
  }

 private:
  std::unique_ptr<dravo::kite::KitePropertyManager> properties_ = std::make_unique<dravo::kite::KitePropertyManager>();
  std::unique_ptr<Kite::ResourceManager> resources_;
};

}  // namespace view_test
