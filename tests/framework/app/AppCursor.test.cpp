// Which cursor the application shows: a system shape by id, or a drawn image for an id that
// has one while custom cursors are on (always for id 12), and the arrow while hidden or away.
#include <gtest/gtest.h>

#include "AppFixture.h"
#include "platform/sdl/Cursor.h"

namespace {

using kite_test::AppTest;
using namespace w32;

class CursorTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // Without this the application would show the arrow whatever id is selected.
    app_->mMouseInWindow = true;
    image_.Create(4, 4);
  }
  // The tests compare handles with ==, so they need the same handle each time one id is loaded.
  HCURSOR System(uintptr_t id) { return LoadCursorA(nullptr, MAKEINTRESOURCEA(id)); }
  Kite::MemoryImage image_;
};

TEST_F(CursorTest, SystemShapesByIdAndTheArrowWhileAway) {
  struct Case {
    int id;
    HCURSOR want;
  };
  // Ids 1 and 2 use cursors the application holds itself, 11 and 12 show no system cursor, and 13
  // and -1, outside the range, fall back to the arrow.
  const Case cases[] = {
      {0, System(IDC_ARROW)},
      {1, app_->mHandCursor},
      {2, app_->mDraggingCursor},
      {3, System(IDC_IBEAM)},
      {4, System(IDC_NO)},
      {5, System(IDC_SIZEALL)},
      {6, System(IDC_SIZENESW)},
      {7, System(IDC_SIZENS)},
      {8, System(IDC_SIZENWSE)},
      {9, System(IDC_SIZEWE)},
      {10, System(IDC_WAIT)},
      {11, nullptr},
      {12, nullptr},
      {13, System(IDC_ARROW)},
      {-1, System(IDC_ARROW)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    app_->SelectCursor(c.id);
    EXPECT_EQ(GetCursor(), c.want);
    // The id is kept as given, even 13 or -1, though the arrow is shown for them.
    EXPECT_EQ(app_->CurrentCursor(), c.id);
    EXPECT_TRUE(app_->mSystemCursorInUse);
  }
  // Selects a shape other than the arrow, so the arrow seen below can only come from the flags.
  // They are plain fields, so ApplyCursor has to follow each change.
  app_->SelectCursor(3);
  app_->mMouseInWindow = false;
  app_->ApplyCursor();
  EXPECT_EQ(GetCursor(), System(IDC_ARROW)) << "outside the window";
  app_->mMouseInWindow = true;
  app_->mHidden = true;
  app_->ApplyCursor();
  EXPECT_EQ(GetCursor(), System(IDC_ARROW)) << "hidden";
  app_->mHidden = false;
}

TEST_F(CursorTest, CustomImagesWhenEnabledOrForIdTwelve) {
  app_->SetCursorImage(13, &image_);
  app_->SetCursorImage(-1, &image_);
  for (Kite::Image* stored : app_->mCursorImages) EXPECT_EQ(stored, nullptr) << "ids outside 0-12 change nothing";

  app_->SetCursorImage(3, &image_);
  app_->SelectCursor(3);
  EXPECT_EQ(GetCursor(), System(IDC_IBEAM)) << "custom cursors are off";
  EXPECT_EQ(app_->GetDDInterface()->CursorImage(), nullptr);
  app_->SetCustomCursorsEnabled(true);
  // Switching custom cursors on takes effect at once for the selected id 3: the system cursor goes
  // and the display gets the image, with no further SelectCursor.
  EXPECT_EQ(GetCursor(), nullptr);
  EXPECT_EQ(app_->GetDDInterface()->CursorImage(), &image_);
  EXPECT_FALSE(app_->mSystemCursorInUse);
  app_->SelectCursor(0);
  EXPECT_EQ(app_->GetDDInterface()->CursorImage(), nullptr) << "an id without an image: the system cursor";

  app_->SetCustomCursorsEnabled(false);
  app_->SetCursorImage(12, &image_);
  app_->SelectCursor(12);
  EXPECT_EQ(app_->GetDDInterface()->CursorImage(), &image_) << "id 12 always draws its image";
  app_->mMouseInWindow = false;
  app_->ApplyCursor();
  EXPECT_EQ(app_->GetDDInterface()->CursorImage(), nullptr);
  EXPECT_EQ(GetCursor(), System(IDC_ARROW));
}

}  // namespace
