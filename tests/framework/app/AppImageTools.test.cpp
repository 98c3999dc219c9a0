// The developer's image tools: numbered screenshots of the screen, and the dump of every image
// with thumbnails and an index.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "framework/app/WidgetManager.h"
#include "framework/common/DataFolders.h"
#include "framework/common/PathUtils.h"
#include "framework/common/StringUtils.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "platform/sdl/Keys.h"
#include "support/FileFixtures.h"
#include "support/GoldenImage.h"

namespace {

using kite_test::AppTest;

// False for every failure of stat. A link is followed, so one with no target counts as missing.
bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

TEST_F(AppTest, ScreenshotsAreNumberedAfterTheHighest) {
  const std::string folder = Kite::GetWritableDataFolder() + "_screenshots";
  // Files left by an earlier run would change the next number.
  Kite::DeleteDirectoryTree(folder);
  Kite::MakeDirs(folder);
  // Only the first three names count, which makes 7 the highest. The others have another
  // extension, no digits, a minus sign, a number too large for 32 bits, or a further suffix. The
  // content is just "x", so the number comes from the name alone.
  for (const char* name : {"image1.png", "image2.png", "image7.png", "image3.jpg", "imagex.png", "image-9.png",
                           "image99999999999.png", "image12.png.bak"})
    ASSERT_TRUE(kite_test::WriteFile(folder + "/" + name, "x"));
  Kite::DDImage* screen = app_->GetDDInterface()->GetScreenImage();
  ASSERT_NE(screen, nullptr);
  // Red written straight into the screen's surface, in its own pixel size.
  ASSERT_TRUE(screen->LockSurface());
  const w32::DDSURFACEDESC2& desc = screen->mLockedSurfaceDesc;
  for (int y = 0; y < screen->GetHeight(); ++y) {
    // Rows are lPitch bytes apart, which can be more than the width times the pixel size, so each
    // row's start is computed in bytes. The pointer is valid only until UnlockSurface.
    auto* row = static_cast<uint8_t*>(desc.lpSurface) + static_cast<ptrdiff_t>(y) * desc.lPitch;
    for (int x = 0; x < screen->GetWidth(); ++x) {
      // The red mask is itself the pixel for full red in either size, for example 0xF800 in a 565
      // format. The screenshot must widen that to 0xFF, as the check at (10, 10) expects.
      if (desc.ddpfPixelFormat.dwRGBBitCount == 16)
        reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(desc.ddpfPixelFormat.dwRBitMask);
      else
        reinterpret_cast<uint32_t*>(row)[x] = desc.ddpfPixelFormat.dwRBitMask;
    }
  }
  screen->UnlockSurface();

  EXPECT_EQ(app_->SaveScreenshot(), folder + "/image8.png") << "gaps are not filled; other names do not count";
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  ASSERT_TRUE(kite_test::ReadArgbPng(folder + "/image8.png", pixels, width, height));
  EXPECT_EQ(width, screen->GetWidth());
  EXPECT_EQ(height, screen->GetHeight());
  EXPECT_EQ(pixels[static_cast<size_t>(width) * 10 + 10] & 0xFFFFFF, 0xFF0000u);
  // The file just written now counts as the highest, so the next is 9.
  EXPECT_EQ(app_->SaveScreenshot(), folder + "/image9.png");
  Kite::DeleteDirectoryTree(folder);
}

TEST_F(AppTest, AScreenshotInThreeDHoldsWhatTheDeviceDrew) {
  app_->SwitchDisplayMode(true, true);
  ASSERT_TRUE(app_->Is3DAccelerated());
  {
    // The fill covers (10, 10), the pixel read back below. The Graphics is gone before the
    // screenshot is taken.
    Kite::Graphics g(app_->GetDDInterface()->GetScreenImage());
    g.SetColor(Kite::Color(0, 0, 255));
    g.FillRect(0, 0, 40, 30);
  }
  const std::string path = app_->SaveScreenshot();
  ASSERT_FALSE(path.empty());
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  ASSERT_TRUE(kite_test::ReadArgbPng(path, pixels, width, height));
  EXPECT_EQ(pixels[static_cast<size_t>(width) * 10 + 10] & 0xFFFFFF, 0x0000FFu);
  Kite::DeleteDirectoryTree(Kite::GetWritableDataFolder() + "_screenshots");
}

TEST_F(AppTest, TheDumpWritesEveryImageWithAThumbnailAndAnIndex) {
  const std::string folder = Kite::GetWritableDataFolder() + "_dump";
  Kite::MemoryImage image;
  image.Create(128, 64);
  uint32_t* bits = image.GetPixels();
  // A red ramp from 0 to 127 across each row, fully opaque, so a shifted or swapped row or channel
  // would show in the comparison with the written file.
  for (int i = 0; i < 128 * 64; ++i) bits[i] = 0xFF000000u | static_cast<uint32_t>(i % 128) << 16;
  image.SignalBitsChanged();
  // Never created, so it stays 0 x 0: it is counted and gets a row in the index but no picture.
  Kite::MemoryImage empty;
  ASSERT_TRUE(kite_test::WriteFile(folder + "/old.txt", "old"));

  // The key handler gets only F11 as its argument; Shift is read from the widget manager's key
  // table, so it is set by hand and put back afterwards.
  app_->mWidgetManager->mKeyDown[w32::VK_SHIFT] = true;  // Shift+F11
  EXPECT_TRUE(app_->HandleDebugKey(w32::VK_F11));
  app_->mWidgetManager->mKeyDown[w32::VK_SHIFT] = false;
  EXPECT_FALSE(Exists(folder + "/old.txt")) << "the folder starts empty";
  const std::string html = kite_test::ReadFileBytes(folder + "/imagelist.html");
  EXPECT_EQ(html.rfind("<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>", 0), 0u);
  EXPECT_NE(html.find("Total Image Allocation: "), std::string::npos);
  EXPECT_NE(html.find("</TABLE></CENTER></BODY></HTML>"), std::string::npos);
  std::smatch row;
  // The size is 128 * 64 * 4 = 32,768 bytes. The image's number is captured rather than fixed,
  // since the application's own images may be numbered before it; it then names the picture and
  // the thumbnail to check.
  ASSERT_TRUE(std::regex_search(html, row,
                                std::regex("<TR><TD><A HREF=img(\\d{4})\\.png><IMG SRC=thumb\\d{4}\\.jpg WIDTH=64 "
                                           "HEIGHT=64></A></TD><TD ALIGN=RIGHT>128 x 64<BR>32,768 bytes</TD>"
                                           "<TD>mBits<BR>32,768</TD>")))
      << html;
  std::vector<uint32_t> written;
  int width = 0, height = 0;
  ASSERT_TRUE(kite_test::ReadArgbPng(folder + "/img" + row[1].str() + ".png", written, width, height));
  ASSERT_EQ(width, 128);
  // PNG loses nothing, so every pixel must match, alpha included.
  EXPECT_EQ(std::vector<uint32_t>(bits, bits + 128 * 64), written);
  EXPECT_TRUE(Exists(folder + "/thumb" + row[1].str() + ".jpg"));
  EXPECT_NE(html.find("<TD ALIGN=RIGHT>0 x 0<BR>0 bytes</TD>"), std::string::npos);
  int files = 0;
  for (int i = 0; i < 10000 && Exists(folder + Kite::FormatString("/img%04d.png", i)); ++i) ++files;
  EXPECT_LT(files, static_cast<int>(app_->GetImageCount())) << "the empty image gets no file";
  Kite::DeleteDirectoryTree(folder);
}

// In 3-D an image drawn holds textures: 300 x 200 takes a 256 x 256 and a 64 x 256 tile of
// A8R8G8B8, which its row, its total and the totals row count.
TEST_F(AppTest, TheDumpCountsTheTexturesOfAnImage) {
  app_->SwitchDisplayMode(true, true);
  ASSERT_TRUE(app_->Is3DAccelerated());
  Kite::MemoryImage image;
  image.Create(300, 200);
  std::fill(image.GetPixels(), image.GetPixels() + 300 * 200, 0x80FF0000u);
  image.SignalBitsChanged();
  {
    // Drawing is what gives the image its textures; without it the row would list only the pixels
    // in memory.
    Kite::Graphics g(app_->GetDDInterface()->GetScreenImage());
    g.DrawImage(&image, 10, 10);
  }
  app_->DumpImageList();
  const std::string folder = Kite::GetWritableDataFolder() + "_dump";
  const std::string html = kite_test::ReadFileBytes(folder + "/imagelist.html");
  // The pixels take 300 * 200 * 4 = 240,000 bytes and the tiles (256 + 64) * 256 * 4 = 327,680,
  // together 567,680.
  EXPECT_TRUE(std::regex_search(html, std::regex("<TD ALIGN=RIGHT>300 x 200<BR>567,680 bytes</TD><TD>mBits<BR>240,000"
                                                 "</TD><TD>&nbsp;</TD><TD>&nbsp;</TD><TD>Texture<BR>A8R8G8B8<BR>"
                                                 "327,680</TD>")))
      << html;
  // The first three totals may include other images, so any number passes; the texture total must
  // be this image's alone.
  EXPECT_TRUE(
      std::regex_search(html, std::regex("<TR><TD>Totals</TD><TD>&nbsp;</TD>(<TD>[0-9,]+</TD>){3}<TD>327,680</TD>")))
      << html;
  Kite::DeleteDirectoryTree(folder);
}

TEST_F(AppTest, ADumpFolderThatIsALinkIsLeftAlone) {
  const std::string folder = Kite::GetWritableDataFolder() + "_dump";
  // symlink fails when the name already exists, so a real folder from an earlier run has to go
  // first.
  Kite::DeleteDirectoryTree(folder);
  Kite::MakeDirs(Kite::GetWritableDataFolder());
  kite_test::InTempFolder elsewhere;
  ASSERT_TRUE(kite_test::WriteFile("target/keep.txt", "keep"));
  // An absolute path, because a relative link target would be looked up from the link's own folder
  // and not from the current one.
  const std::string target = Kite::GetCurDir() + "/target";
  ASSERT_EQ(symlink(target.c_str(), folder.c_str()), 0);
  app_->DumpImageList();
  EXPECT_EQ(kite_test::ReadFileBytes("target/keep.txt"), "keep");
  EXPECT_FALSE(Exists("target/imagelist.html"));
  // Removes the link itself and leaves the folder it points to.
  unlink(folder.c_str());
}

}  // namespace
