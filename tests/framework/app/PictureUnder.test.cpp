// The picture kept under a widget whose own drawing pulses over a still picture: a frame of the
// pulse puts it back and draws only that widget and what lies over it, on a memory picture and
// on the display's 3-D target (32 and 16 bits), and the picture stays the one a whole redraw
// gives; whatever changes under the widget drops the kept picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/WidgetManager.h"
#include "framework/graphics/DisplayFixture.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"

namespace {

using Kite::Color;
using Kite::Rect;
using Log = std::vector<std::string>;

// The box the owner pulses in, in the manager's coordinates.
const Rect kBox(120, 120, 40, 40);

bool Meets(const Rect& a, const Rect& b) {
  const Rect meet = a.Intersection(b);
  return meet.mWidth > 0 && meet.mHeight > 0;
}

// Fills its box with its colour, and notes in the log each draw that reaches the pulse's box.
class Painter : public Kite::Widget {
 public:
  Painter(std::string name, Log* log, const Rect& rect, const Color& color)
      : color(color), name_(std::move(name)), log_(log) {
    Resize(rect.mX, rect.mY, rect.mWidth, rect.mHeight);
  }
  void Draw(Kite::Graphics* g) override {
    if (Meets(g->mClipRect, kBox)) log_->push_back(name_);
    g->SetColor(color);
    g->FillRect(0, 0, mWidth, mHeight);
  }

  Color color;

 private:
  std::string name_;
  Log* log_;
};

// The whole window: a highlight in the box whose alpha pulses, and a shade over everything.
class PulsingOwner : public Kite::Widget {
 public:
  explicit PulsingOwner(Log* log) : log_(log) { Resize(0, 0, 800, 600); }
  void Draw(Kite::Graphics* g) override {
    if (Meets(g->mClipRect, kBox)) log_->push_back("owner");
    g->SetColor(Color(255, 240, 80, alpha));
    g->FillRect(kBox);
    g->SetColor(Color(0, 0, 0, 125));
    g->FillRect(0, 0, mWidth, mHeight);
  }
  int alpha = 0;

 private:
  Log* log_;
};

enum class Target { kMemory, kDisplay8888, kDisplay565 };

class PictureUnder : public kite_test::DisplayTest, public ::testing::WithParamInterface<Target> {
 protected:
  void SetUp() override {
    wm_.SetAppRect(Rect(0, 0, 800, 600), Rect(0, 0, 800, 600));
    if (GetParam() == Target::kMemory) {
      memory_.Create(800, 600);
      wm_.mImage = &memory_;
    } else {
      video_->SetDesktopMode(1024, 768, GetParam() == Target::kDisplay565 ? plat::kFormat565 : plat::kFormat8888);
      display_->Set3D(true);
      ASSERT_EQ(display_->Init(window_, true), Kite::DDInterface::RESULT_OK) << display_->ErrorText();
      ASSERT_TRUE(display_->GetScreenImage()->IsDirect3DTarget());
      wm_.mImage = display_->GetScreenImage();
    }
    for (Kite::Widget* w : std::initializer_list<Kite::Widget*>{&bottom_, &middle_, &inner_, &owner_, &top_})
      wm_.AddWidget(w);
    wm_.KeepPictureUnder(&owner_, kBox);
    wm_.DrawWidgets();
    log_.clear();
  }
  void TearDown() override {
    wm_.RemoveAllWidgets(false, true);
    wm_.mImage = nullptr;
  }

  // The box's pixels as the target holds them.
  std::vector<uint8_t> BoxPixels() {
    const uint8_t* base = nullptr;
    size_t pitch = 0, bytes = 4;
    if (GetParam() == Target::kMemory) {
      base = reinterpret_cast<const uint8_t*>(memory_.GetPixels());
      pitch = 800 * 4;
    } else {
      auto* surface = display_->GetDrawSurface();
      base = surface->ReadPixels();  // after the drawing the device still holds
      pitch = static_cast<size_t>(surface->Pitch());
      bytes = static_cast<size_t>(surface->BitCount() / 8);
    }
    std::vector<uint8_t> out;
    for (int y = kBox.mY; y < kBox.mY + kBox.mHeight; ++y) {
      const uint8_t* row = base + y * pitch + kBox.mX * bytes;
      out.insert(out.end(), row, row + kBox.mWidth * bytes);
    }
    return out;
  }
  // The pulse's next frame, as the owner asks for it.
  void NextPulse() {
    owner_.alpha = (owner_.alpha + 37) % 256;
    owner_.SetDirtyArea(kBox);
  }
  // Draws what was asked for, then the whole window afresh; true when the box came out the
  // same both times. What the pass drew is left in the log; the picture is kept again.
  bool DrawsWhatAFreshFrameDraws() {
    wm_.DrawWidgets();
    const std::vector<uint8_t> drawn = BoxPixels();
    const Log log = log_;
    wm_.ForgetPictureUnder(&owner_);
    wm_.KeepPictureUnder(&owner_, kBox);
    wm_.SetAllDirty();
    wm_.DrawWidgets();
    log_ = log;
    return drawn == BoxPixels();
  }

  Log log_;
  Kite::MemoryImage memory_{nullptr};
  Kite::WidgetManager wm_{nullptr};
  Painter bottom_{"bottom", &log_, Rect(0, 0, 800, 600), Color(40, 90, 160)};
  Painter middle_{"middle", &log_, Rect(100, 100, 50, 50), Color(200, 30, 30, 150)};
  Painter inner_{"inner", &log_, Rect(125, 125, 10, 10), Color(90, 200, 90)};
  PulsingOwner owner_{&log_};
  Painter top_{"top", &log_, Rect(140, 140, 15, 15), Color(30, 200, 30, 200)};
};

TEST_P(PictureUnder, APulseFrameDrawsOnlyTheOwnerAndWhatLiesOverIt) {
  ASSERT_TRUE(wm_.HoldsPictureUnder()) << "kept at the first whole draw";
  for (int frame = 0; frame < 4; ++frame) {
    NextPulse();
    EXPECT_TRUE(DrawsWhatAFreshFrameDraws()) << "frame " << frame;
    EXPECT_EQ(log_, (Log{"owner", "top"})) << "frame " << frame;
    log_.clear();
  }
  // A widget over the owner asks for a piece of the box alone: the rest of the box keeps the
  // owner's drawing.
  top_.color = Color(230, 230, 230, 200);
  top_.SetDirty();
  EXPECT_TRUE(DrawsWhatAFreshFrameDraws());
  EXPECT_EQ(log_, (Log{"owner", "top"}));
}

// The same fixture, its cases one after another.
class PictureUnderChanges : public PictureUnder {};

TEST_P(PictureUnderChanges, WhatChangesUnderTheOwnerDropsTheKeptPicture) {
  struct Case {
    const char* name;
    bool drops;
    std::function<void()> make;
  };
  Kite::MemoryImage other(nullptr);
  other.Create(800, 600);
  Painter added("added", &log_, Rect(110, 110, 20, 20), Color(250, 250, 0));
  const Case cases[] = {
      {"a widget below asks inside the box", true,
       [&] {
         inner_.color = Color(200, 90, 200);
         inner_.SetDirty();
       }},
      {"a widget below asks over the box's edge", true,
       [&] {
         middle_.color = Color(10, 10, 200, 150);
         middle_.SetDirty();
       }},
      {"a widget below asks outside the box", false, [&] { bottom_.SetDirtyArea(Rect(600, 500, 10, 10)); }},
      {"a widget over the owner asks", false,
       [&] {
         top_.color = Color(0, 0, 0, 200);
         top_.SetDirty();
       }},
      {"a widget below moves", true, [&] { middle_.Resize(107, 100, 50, 50); }},
      {"a widget below moves without asking", true, [&] { middle_.mX = 107; }},
      {"a widget below is hidden", true, [&] { middle_.mVisible = false; }},
      {"a widget below changes its flags", true,
       [&] { middle_.mWidgetFlagsMod = Kite::FlagsMod(0, Kite::WIDGETFLAGS_DRAW); }},
      {"a widget is put below the owner", true,
       [&] {
         wm_.AddWidget(&added);
         wm_.PutBehind(&added, &owner_);
       }},
      {"a widget below becomes the modal base", true,
       [&] { wm_.SetBaseModal(&middle_, Kite::FlagsMod(0, Kite::WIDGETFLAGS_ALLOW_MOUSE)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    NextPulse();
    EXPECT_TRUE(DrawsWhatAFreshFrameDraws());
    const bool drawn_under = std::count(log_.begin(), log_.end(), "bottom") != 0;
    EXPECT_EQ(drawn_under, c.drops);
    log_.clear();
    // Back to the first state, drawn whole and kept again.
    wm_.SetBaseModal(nullptr, Kite::FlagsMod());
    wm_.RemoveWidget(&added);
    middle_.Resize(100, 100, 50, 50);
    middle_.mVisible = true;
    middle_.mWidgetFlagsMod = Kite::FlagsMod();
    wm_.SetAllDirty();
    ASSERT_TRUE(DrawsWhatAFreshFrameDraws());
    log_.clear();
  }
  // A picture of another storage, and the owner leaving, let the kept picture go.
  if (GetParam() == Target::kMemory) {
    Kite::Image* own = wm_.mImage;
    wm_.mImage = &other;
    NextPulse();
    wm_.DrawWidgets();
    EXPECT_NE(std::count(log_.begin(), log_.end(), "bottom"), 0) << "another image";
    wm_.mImage = own;
  }
  wm_.RemoveWidget(&owner_);
  EXPECT_FALSE(wm_.HoldsPictureUnder()) << "the owner left";
}

const auto kTargets = ::testing::Values(Target::kMemory, Target::kDisplay8888, Target::kDisplay565);
std::string TargetName(const ::testing::TestParamInfo<Target>& info) {
  return info.param == Target::kMemory       ? "Memory"
         : info.param == Target::kDisplay565 ? "Display3D565"
                                             : "Display3D8888";
}
INSTANTIATE_TEST_SUITE_P(Targets, PictureUnder, kTargets, TargetName);
INSTANTIATE_TEST_SUITE_P(Targets, PictureUnderChanges, kTargets, TargetName);

}  // namespace
