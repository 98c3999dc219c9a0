#pragma once
// The game's own skin over the built pack, for pictures of the real art: a headless framework
// application on the fake display, a resource manager with both groups of the manifest loaded,
// and the English skin and texts. The application is made once per test program and kept
// (images refer to it until the process ends); the resources and the skin are made for each
// test and destroyed after it, since other fixtures replace the process-wide skin.
// Tests skip when the build made no pack (a build without the game's data).
//
//   class LookTest : public kite_test::PackedSkinTest {};
//   TEST_F(LookTest, Map) { Kite::Image* map = skin().image("root/global_map/bkg"); ... }
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "dravo/kite/gui/Skin.h"
#include "framework/app/KiteAppBase.h"
#include "framework/app/ResourceManager.h"
#include "framework/graphics/PakInterface.h"
#include "platform/sdl/FakeVideo.h"
#include "platform/sdl/Sdl.h"

namespace kite_test {

class PackedSkinTest : public ::testing::Test {
 protected:
  static constexpr char kPack[] = "main.pak";

  void SetUp() override {
    if (access(kPack, R_OK) != 0) GTEST_SKIP() << "no " << kPack << " beside the tests: the build made no game data";
    resources_.reset(new Kite::ResourceManager(application()));
    dravo::kite::Skin::set_screen_size(800, 600);
    dravo::kite::Skin::set_language("en");
    dravo::kite::Skin::set_skin_file("xml/en/skin_en.xml");
    dravo::kite::Skin::set_text_file("xml/en/en.xml");
    dravo::kite::Skin::set_resources_file("xml/resource.xml");
    skin_ = dravo::kite::Skin::create(resources_.get());
    ASSERT_NO_THROW(skin_->load_resources("Loading"));
    ASSERT_NO_THROW(skin_->load_resources("Common"));
  }
  void TearDown() override {
    if (skin_) dravo::kite::Skin::destroy();
    resources_.reset();
  }

  dravo::kite::Skin& skin() { return *skin_; }

 private:
  static Kite::KiteAppBase* application() {
    static Kite::KiteAppBase* app = [] {
      PakCreateInstance()->AddPack(kPack);
      plat::SetSdlWindowsEnabled(false);
      plat::InstallVideo(std::make_unique<plat::FakeVideo>());
      auto* made = new Kite::KiteAppBase();  // kept: images refer to it until the process ends
      made->mCommandLineRead = true;
      made->mProductName = "PackedSkinTest";
      // Tests of one program run side by side in one test home: a refused second copy would
      // end its process with 0 in the middle of a test, which CTest counts as a pass.
      made->mSingleInstance = false;
      made->mWidth = 800;
      made->mHeight = 600;
      made->Initialize();
      return made;
    }();
    return app;
  }

  std::unique_ptr<Kite::ResourceManager> resources_;
  dravo::kite::Skin* skin_ = nullptr;
};

}  // namespace kite_test
