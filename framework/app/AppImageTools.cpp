// The developer's image tools: a screenshot of the screen as the next numbered PNG, and a dump
// of every registered image with a thumbnail and an HTML index of what memory each one holds.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "framework/app/KiteAppBase.h"
#include "framework/common/DataFolders.h"
#include "framework/common/PathUtils.h"
#include "framework/common/StringUtils.h"
#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/ImageLib.h"
#include "platform/base/Clock.h"

namespace Kite {

namespace {

// The number of a name "image" + decimal digits + ".png" within int range; -1 otherwise.
int ScreenshotNumber(const std::string& name) {
  static const std::string kPrefix = "image", kSuffix = ".png";
  if (name.size() <= kPrefix.size() + kSuffix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0 ||
      name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
    return -1;
  int64_t number = 0;
  for (size_t i = kPrefix.size(); i < name.size() - kSuffix.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    number = number * 10 + (name[i] - '0');
    if (number > INT_MAX) return -1;
  }
  return static_cast<int>(number);
}

std::string GroupedDigits(uint64_t value) {
  std::string digits = std::to_string(value);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
  return digits;
}

// What one image holds, in bytes; 0 for a kind it lacks.
struct ImageMemory {
  MemoryImage* image = nullptr;
  uint64_t bits = 0, palette = 0, surface = 0, texture = 0, native = 0, alphaRuns = 0, colourRuns = 0;
  int textureFormat = -1;  // by the Direct3D interface's slots; -1 without textures
  uint64_t Total() const { return bits + palette + surface + texture + native + alphaRuns + colourRuns; }
};

// The texture memory is as the Direct3D interface counts it (none without one).
ImageMemory MeasureImage(MemoryImage* image, const D3DInterface* d3d) {
  ImageMemory m;
  m.image = image;
  if (d3d && !d3d->TextureUseOf(image, &m.textureFormat, &m.texture)) m.textureFormat = -1;
  const uint64_t pixels = static_cast<uint64_t>(std::max(image->GetWidth(), 0)) * std::max(image->GetHeight(), 0);
  if (image->mBits) m.bits = pixels * 4;
  auto* display = dynamic_cast<DDImage*>(image);
  if (display && display->mSurface) m.surface = pixels * 4;
  if (image->mColorTable) m.palette = pixels + 1024;
  if (image->mNativeAlphaData) m.native = image->mColorTable ? 1024 : pixels * 4;
  if (image->mRLAlphaData) m.alphaRuns = pixels;
  if (image->mRLAdditiveData) m.colourRuns = pixels;
  return m;
}

std::string Cell(const std::string& text) { return "<TD>" + text + "</TD>"; }
std::string SizeCell(const char* label, uint64_t size) {
  return Cell(size ? std::string(label) + "<BR>" + GroupedDigits(size) : "&nbsp;");
}

// The thumbnail takes the source pixel at the centre of each of its 64 x 64 cells.
std::unique_ptr<ImageLib::Image> Thumbnail(const uint32_t* pixels, int width, int height) {
  auto thumb = std::make_unique<ImageLib::Image>(64, 64);
  for (int y = 0; y < 64; ++y) {
    const int sy = std::min(height - 1, static_cast<int>((y + 0.5) * height / 64));
    for (int x = 0; x < 64; ++x) {
      const int sx = std::min(width - 1, static_cast<int>((x + 0.5) * width / 64));
      thumb->bits[static_cast<size_t>(y) * 64 + x] = pixels[static_cast<size_t>(sy) * width + sx];
    }
  }
  return thumb;
}

}  // namespace

std::string KiteAppBase::SaveScreenshot() {
  if (!mDisplay || !mDisplay->GetScreenImage() || !mDisplay->GetScreenImage()->GetSurface()) return std::string();
  const std::string folder = GetWritableDataFolder() + "_screenshots";
  MakeDirs(folder);
  int last = 0;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) last = std::max(last, ScreenshotNumber(entry->d_name));
    closedir(dir);
  }
  if (last == INT_MAX) return std::string();
  const std::string path = folder + "/image" + std::to_string(last + 1) + ".png";

  // A temporary image over the screen's surface reads its pixels without touching the screen
  // image's own copies.
  std::unique_ptr<ImageLib::Image> shot;
  {
    w32::EnterCriticalSection(&mDisplay->Lock());
    // In 3-D the frame's scene ends first: the software device has then drawn into the surface.
    if (mDisplay->Is3D()) mDisplay->GetD3DInterface()->EndFrame();
    DDImage lent(mDisplay.get());
    lent.AttachSurface(mDisplay->GetScreenImage()->GetSurface());
    shot = std::make_unique<ImageLib::Image>(lent.GetWidth(), lent.GetHeight());
    if (!lent.CopySurfacePixels(shot->bits.data())) shot.reset();
    w32::LeaveCriticalSection(&mDisplay->Lock());
  }
  if (!shot || !ImageLib::SavePng(path, *shot)) return std::string();
  // The time spent writing is not caught up.
  mTimeOwed = 0;
  mLastTimingStamp = w32::GetTickCount();
  return path;
}

void KiteAppBase::DumpImageList() {
  const std::string folder = GetWritableDataFolder() + "_dump";
  struct stat st;
  // A "_dump" that is a link is left alone: deleting or writing through it would reach
  // elsewhere.
  if (lstat(folder.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return;
  DeleteDirectoryTree(folder);
  mkdir(folder.c_str(), 0755);
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;

  // Held to the end: the loading thread makes and deletes images meanwhile.
  ImageSetLock lock(this);
  std::vector<ImageMemory> images;
  const D3DInterface* d3d = mDisplay ? mDisplay->GetD3DInterface() : nullptr;
  for (MemoryImage* image : RegisteredImages()) images.push_back(MeasureImage(image, d3d));
  std::stable_sort(images.begin(), images.end(),
                   [](const ImageMemory& a, const ImageMemory& b) { return a.Total() > b.Total(); });

  const time_t now = time(nullptr);
  char date[32] = {};
  struct tm local;
  localtime_r(&now, &local);
  strftime(date, sizeof date, "%a %b %e %H:%M:%S %Y\n", &local);
  uint64_t sums[7] = {}, total = 0;
  for (const ImageMemory& m : images) total += m.Total();

  std::string html = "<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>";
  html += date;
  html += "</B></FONT><BR>";
  html += "Total Image Allocation: " + GroupedDigits(total) + " bytes<BR>";
  html += "<TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4>";
  for (size_t i = 0; i < images.size(); ++i) {
    const ImageMemory& m = images[i];
    MemoryImage* image = m.image;
    const std::string imageName = FormatString("img%04d.png", static_cast<int>(i));
    const std::string thumbName = FormatString("thumb%04d.jpg", static_cast<int>(i));
    html += "<TR>";
    html += "<TD><A HREF=" + imageName + "><IMG SRC=" + thumbName + " WIDTH=64 HEIGHT=64></A></TD>";
    html +=
        "<TD ALIGN=RIGHT>" +
        FormatString("%d x %d<BR>%s bytes", image->GetWidth(), image->GetHeight(), GroupedDigits(m.Total()).c_str()) +
        "</TD>";
    html += SizeCell("mBits", m.bits) + SizeCell("Palletized", m.palette) + SizeCell("DDSurface", m.surface);
    html += Cell(m.textureFormat < 0 ? std::string("&nbsp;")
                                     : std::string("Texture<BR>") + D3DInterface::TextureFormatName(m.textureFormat) +
                                           "<BR>" + GroupedDigits(m.texture));
    html += Cell("&nbsp;");  // no image is volatile in this build
    html += Cell(image->mForcedMode ? "Forced" : "&nbsp;");
    html += Cell(image->mHasAlpha ? "HasAlpha" : "&nbsp;");
    html += Cell(image->mHasTrans ? "HasTrans" : "&nbsp;");
    html += SizeCell("NativeAlpha", m.native) + SizeCell("RLAlpha", m.alphaRuns) + SizeCell("RLAdditive", m.colourRuns);
    html += "</TR>";
    const uint64_t sizes[7] = {m.bits, m.palette, m.surface, m.texture, m.native, m.alphaRuns, m.colourRuns};
    for (int k = 0; k < 7; ++k) sums[k] += sizes[k];

    // Only images with pixels get files.
    const int width = image->GetWidth(), height = image->GetHeight();
    if (width <= 0 || height <= 0) continue;
    ImageLib::Image copy(width, height);
    if (image->mColorTable && image->mColorIndices) {
      // Read from the palette, which GetPixels would give up.
      for (size_t p = 0; p < copy.bits.size(); ++p) copy.bits[p] = image->mColorTable[image->mColorIndices[p]];
    } else if (const uint32_t* pixels = image->GetPixels()) {
      std::copy(pixels, pixels + copy.bits.size(), copy.bits.begin());
    } else {
      continue;
    }
    ImageLib::SavePng(folder + "/" + imageName, copy);
    ImageLib::SaveJpeg(folder + "/" + thumbName, *Thumbnail(copy.bits.data(), width, height));
  }
  html += "<TR><TD>Totals</TD><TD>&nbsp;</TD>";
  html += Cell(GroupedDigits(sums[0])) + Cell(GroupedDigits(sums[1])) + Cell(GroupedDigits(sums[2]));
  html += Cell(GroupedDigits(sums[3]));
  html += "<TD>&nbsp;</TD><TD>&nbsp;</TD><TD>&nbsp;</TD><TD>&nbsp;</TD>";
  html += Cell(GroupedDigits(sums[4])) + Cell(GroupedDigits(sums[5])) + Cell(GroupedDigits(sums[6]));
  html += "</TR></TABLE></CENTER></BODY></HTML>";
  if (FILE* f = std::fopen((folder + "/imagelist.html").c_str(), "wb")) {
    std::fwrite(html.data(), 1, html.size(), f);
    std::fclose(f);
  }
}

}  // namespace Kite
