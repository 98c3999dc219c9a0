/*
 * Keeps one picture in whichever form suits its use and converts between them on demand: plain
 * words, a 256-colour table with indices, display-format words or textures. GetPixels leads back
 * to plain words from whatever form is left, while the display and run-length getters build their
 * buffers once and cache them. Code that writes through the pointer from GetPixels has to call
 * SignalBitsChanged afterwards, or the caches and alpha flags go on describing the old picture.
 * The purge and drop methods release forms, taking care to rebuild or keep one that can still
 * restore the picture.
 */
#include "framework/graphics/MemoryImage.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/DrawTrace.h"
#include "framework/graphics/ImageHost.h"
#include "framework/graphics/NativeDisplay.h"

namespace Kite {

namespace {

// Not owned here; null until SetImageHost is called.
ImageHost* gImageHost = nullptr;

const NativeDisplay& DisplayOr32Bit(const NativeDisplay* display) {
  static const NativeDisplay kArgb;
  return display ? *display : kArgb;
}

const NativeDisplay* HostDisplay(const ImageHost* host) { return host ? host->GetDisplay() : nullptr; }

// A missing array stays missing, so a copy holds the same forms as its source.
template <typename T>
std::unique_ptr<T[]> CopyArray(const std::unique_ptr<T[]>& from, size_t count) {
  if (!from) return nullptr;
  std::unique_ptr<T[]> to(new T[count]);
  std::copy(from.get(), from.get() + count, to.get());
  return to;
}

// The colour premultiplied by (alpha + 1) / 256 at the display's channel masks, alpha kept on top.
uint32_t ToDisplayFormat(uint32_t pixel, const NativeDisplay& d) {
  // The + 1 makes alpha 255 multiply by 256, so opaque colours survive the shift by 8 unchanged.
  // Red 255 at alpha 128 gives 255 * 129 >> 8 = 128 on an 8-bit channel.
  uint32_t a = (pixel >> 24) + 1;
  uint32_t red = ((((pixel & 0xFF0000) * a) >> 8) >> (24 - d.mRedBits) << d.mRedShift) & d.mRedMask;
  uint32_t green = ((((pixel & 0xFF00) * a) >> 8) >> (16 - d.mGreenBits) << d.mGreenShift) & d.mGreenMask;
  uint32_t blue = ((((pixel & 0xFF) * a) >> 8) >> (8 - d.mBlueBits) << d.mBlueShift) & d.mBlueMask;
  return red | green | blue | (pixel & 0xFF000000);
}

// The channel divided by (alpha + 1) / 256 in place, then cut back to its mask: a quotient past
// the channel wraps rather than saturates, and narrow channels come back with their low bits
// clear. Colour masks lie below the alpha byte, so the products fit 32 bits.
uint32_t UnpremultiplyChannel(uint32_t word, uint32_t mask, int shift, int bits, uint32_t a) {
  // A full 5-bit channel at alpha 255 comes back as 31 * 256 >> 5 = 248.
  return ((((word & mask) * 256u) / a) & mask) * 256u >> (shift + bits);
}

// Undoes ToDisplayFormat only approximately: blue 255 at alpha 128 was stored as 128 and returns
// as 128 * 256 / 129 = 254 with 8-bit channels.
uint32_t FromDisplayFormat(uint32_t word, const NativeDisplay& d) {
  uint32_t a = (word >> 24) + 1;
  return (word & 0xFF000000) | (UnpremultiplyChannel(word, d.mRedMask, d.mRedShift, d.mRedBits, a) << 16) |
         (UnpremultiplyChannel(word, d.mGreenMask, d.mGreenShift, d.mGreenBits, a) << 8) |
         UnpremultiplyChannel(word, d.mBlueMask, d.mBlueShift, d.mBlueBits, a);
}

// One byte per pixel: the pixels left to the end of its run of equal class within the row,
// capped at 255.
template <typename ClassOf>
std::unique_ptr<uint8_t[]> MakeRunData(int width, int height, ClassOf classOf) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  std::unique_ptr<uint8_t[]> runs(new uint8_t[static_cast<size_t>(width) * height]);
  for (int y = 0; y < height; ++y) {
    size_t row = static_cast<size_t>(y) * width;
    int run = 0;
    int previous = -1;
    // Going right to left, each pixel extends the count of its right neighbour: classes 0 0 1 give
    // 2 1 1. The -1 start matches no class, so runs stop at the row's end.
    for (int x = width - 1; x >= 0; --x) {
      int cls = classOf(row + x);
      run = cls == previous ? run + 1 : 1;
      previous = cls;
      // The uncapped count goes on in `run`; only the stored byte stops at 255, so a longer run is
      // read in several steps.
      runs[row + x] = static_cast<uint8_t>(std::min(run, 255));
    }
  }
  return runs;
}

int AlphaClass(uint32_t pixel) {
  uint32_t a = pixel >> 24;
  return a == 0 ? 0 : a == 255 ? 1 : 2;
}

// The distinct pixel values in order of first appearance; false past 256 of them.
bool CollectColors(const uint32_t* pixels, size_t count, uint32_t* table, uint8_t* indices) {
  // Kept ordered by value for the binary search, while the table itself keeps first-appearance
  // order; the second member links the two.
  std::vector<std::pair<uint32_t, uint8_t>> sorted;  // value, table position
  sorted.reserve(256);
  for (size_t i = 0; i < count; ++i) {
    uint32_t value = pixels[i];
    auto it = std::lower_bound(sorted.begin(), sorted.end(), value,
                               [](const std::pair<uint32_t, uint8_t>& e, uint32_t v) { return e.first < v; });
    if (it == sorted.end() || it->first != value) {
      // Tested before the write, so the table never overruns. On failure both outputs are partly
      // filled and have to be thrown away.
      if (sorted.size() == 256) return false;
      uint8_t position = static_cast<uint8_t>(sorted.size());
      table[position] = value;
      it = sorted.insert(it, {value, position});
    }
    indices[i] = it->second;
  }
  return true;
}

}  // namespace

ImageHost* GetImageHost() { return gImageHost; }
void SetImageHost(ImageHost* host) { gImageHost = host; }

// Two colour bytes add up to at most 510, so their sum can index the table directly. It is built
// on the first call.
const uint8_t* SaturationTable() {
  static const struct Table {
    uint8_t entries[512];
    Table() {
      for (int i = 0; i < 512; ++i) entries[i] = static_cast<uint8_t>(std::min(i, 255));
    }
  } table;
  return table.entries;
}

// The host is read at construction; a later SetImageHost does not move images that already exist.
MemoryImage::MemoryImage() : MemoryImage(GetImageHost()) {}

MemoryImage::MemoryImage(ImageHost* app) : mApp(app) {
  if (mApp) mApp->AddMemoryImage(this);
}

// Textures stay with the source. The 16-bit words and expanded colours are not copied either, as
// their getters remake them when asked.
MemoryImage::MemoryImage(const MemoryImage& other)
    : Image(other),
      mBitsChangedCount(other.mBitsChangedCount),
      mD3DFlags(other.mD3DFlags),
      mForcedMode(other.mForcedMode),
      mHasTrans(other.mHasTrans),
      mHasAlpha(other.mHasAlpha),
      mBlitHint(other.mBlitHint),
      mPurgeBits(other.mPurgeBits),
      mWantPal(other.mWantPal),
      mBitsChanged(other.mBitsChanged),
      mApp(other.mApp) {
  // A purged source lends its pixels for the copy and drops them again.
  MemoryImage& source = const_cast<MemoryImage&>(other);
  bool lent = !source.mBits && !source.mColorTable;
  if (lent) source.GetPixels();
  size_t count = other.PixelCount();
  // One word more than the pixels, to carry the sentinel along.
  mBits = CopyArray(other.mBits, count + 1);
  mColorTable = CopyArray(other.mColorTable, 256);
  mColorIndices = CopyArray(other.mColorIndices, count);
  // With a colour table the display words are one per table entry, not one per pixel.
  mNativeAlphaData = CopyArray(other.mNativeAlphaData, other.mColorTable ? 256 : count);
  mRLAlphaData = CopyArray(other.mRLAlphaData, count);
  mRLAdditiveData = CopyArray(other.mRLAdditiveData, count);
  if (lent) source.mBits.reset();
  if (mApp) mApp->AddMemoryImage(this);
}

MemoryImage::~MemoryImage() {
  if (mApp) mApp->RemoveMemoryImage(this);
  // Textures leave their interface's set even when no application knows the image.
  ReleaseTexturesOfImage(this);
}

// Zeroed, so an image with nothing to restore from starts fully transparent.
void MemoryImage::AllocateBits() {
  size_t count = PixelCount();
  mBits.reset(new uint32_t[count + 1]());
  mBits[count] = kSentinel;
}

namespace {

// Pixels and the sentinel word after them, left unzeroed: only for callers that write every
// pixel right after (zeroing first costs start-up a pass over every image loaded).
std::unique_ptr<uint32_t[]> UnzeroedBits(size_t count, uint32_t sentinel) {
  std::unique_ptr<uint32_t[]> bits(new uint32_t[count + 1]);
  bits[count] = sentinel;
  return bits;
}

}  // namespace

// Tries the forms in order: plain words, colour table, display words, textures, and failing those
// a cleared array. The colour table is given up once expanded, since writes to the plain words
// would not reach it.
uint32_t* MemoryImage::GetPixels() {
  if (mBits) return mBits.get();
  size_t count = PixelCount();
  if (mColorTable && mColorIndices) {
    mBits = UnzeroedBits(count, kSentinel);
    for (size_t i = 0; i < count; ++i) mBits[i] = mColorTable[mColorIndices[i]];
    mColorTable.reset();
    mColorIndices.reset();
    // These were one per table entry and would be too short once read per pixel.
    DropDisplayWords();
  } else if (mNativeAlphaData) {
    mBits = UnzeroedBits(count, kSentinel);
    // The words are decoded by the host's display, so they need to have been made for that same
    // format.
    const NativeDisplay& display = DisplayOr32Bit(HostDisplay(mApp));
    for (size_t i = 0; i < count; ++i) mBits[i] = FromDisplayFormat(mNativeAlphaData[i], display);
  } else {
    AllocateBits();
    if (mD3DData) ReadBackTexturesOfImage(this, mBits.get());
  }
  return mBits.get();
}

// The cached words are returned whatever `display` is passed, so changing format takes a
// DropDisplayBuffers first. Callers have to check mColorTable to know whether they index by colour
// or by pixel.
uint32_t* MemoryImage::GetDisplayFormatData(const NativeDisplay* display) {
  if (mNativeAlphaData) return mNativeAlphaData.get();
  // Scanned while the pixels are still here: PurgeBits frees them right after this call.
  UpdateAlphaFlags();
  const NativeDisplay& d = DisplayOr32Bit(display);
  if (mColorTable) {
    mNativeAlphaData.reset(new uint32_t[256]);
    for (int i = 0; i < 256; ++i) mNativeAlphaData[i] = ToDisplayFormat(mColorTable[i], d);
  } else {
    const uint32_t* pixels = GetPixels();
    size_t count = PixelCount();
    mNativeAlphaData.reset(new uint32_t[count]);
    for (size_t i = 0; i < count; ++i) mNativeAlphaData[i] = ToDisplayFormat(pixels[i], d);
  }
  return mNativeAlphaData.get();
}

const uint16_t* MemoryImage::GetDisplayWords16(const NativeDisplay* display) {
  if (mNativeWords16) return mNativeWords16.get();
  if (mColorTable) return nullptr;
  const uint32_t* words = GetDisplayFormatData(display);
  const size_t count = PixelCount();
  mNativeWords16.reset(new uint16_t[count]);
  // Keeps the low half only, which discards the alpha byte.
  for (size_t i = 0; i < count; ++i) mNativeWords16[i] = static_cast<uint16_t>(words[i]);
  return mNativeWords16.get();
}

uint8_t* MemoryImage::GetAlphaRunData() {
  if (mRLAlphaData) return mRLAlphaData.get();
  UpdateAlphaFlags();
  if (mColorTable && mColorIndices) {
    const uint32_t* table = mColorTable.get();
    const uint8_t* indices = mColorIndices.get();
    mRLAlphaData = MakeRunData(mWidth, mHeight, [&](size_t i) { return AlphaClass(table[indices[i]]); });
  } else {
    // Display words carry the same alpha byte as the pixels, so a purged image need not be
    // converted back.
    const uint32_t* pixels = mNativeAlphaData ? mNativeAlphaData.get() : GetPixels();
    mRLAlphaData = MakeRunData(mWidth, mHeight, [&](size_t i) { return AlphaClass(pixels[i]); });
  }
  return mRLAlphaData.get();
}

// Runs of black against non-black, judged on premultiplied display words, so a faint colour that
// rounds down to zero counts as black. Alpha is masked out.
uint8_t* MemoryImage::GetColourRunData(const NativeDisplay* display) {
  if (mRLAdditiveData) return mRLAdditiveData.get();
  const uint32_t* words = GetDisplayFormatData(display);
  if (mColorTable && mColorIndices) {
    const uint8_t* indices = mColorIndices.get();
    mRLAdditiveData = MakeRunData(mWidth, mHeight, [&](size_t i) { return (words[indices[i]] & 0xFFFFFF) == 0; });
  } else {
    mRLAdditiveData = MakeRunData(mWidth, mHeight, [&](size_t i) { return (words[i] & 0xFFFFFF) == 0; });
  }
  return mRLAdditiveData.get();
}

// Unlike GetPixels, this leaves the 256-colour form in place.
const uint32_t* MemoryImage::GetExpandedColours() {
  const size_t count = PixelCount();
  if (!mColorTable || !mColorIndices || count > kExpandedColoursMost) return nullptr;
  // The table's and the indices' homes as well as the change count: a form replaced without a
  // change signalled is not taken for the old one.
  if (mExpandedColours && mExpandedTable == mColorTable.get() && mExpandedIndices == mColorIndices.get() &&
      mExpandedChange == mBitsChangedCount)
    return mExpandedColours.get();
  mExpandedColours.reset(new uint32_t[count]);
  for (size_t i = 0; i < count; ++i) mExpandedColours[i] = mColorTable[mColorIndices[i]];
  mExpandedTable = mColorTable.get();
  mExpandedIndices = mColorIndices.get();
  mExpandedChange = mBitsChangedCount;
  return mExpandedColours.get();
}

void MemoryImage::PurgeBits() {
  mPurgeBits = true;
  if (mApp && mApp->Is3DAccelerated()) {
    // Without texture data the memory forms may be the only copy, so they stay.
    if (!mD3DData) return;
    mBits.reset();
    mColorIndices.reset();
    mColorTable.reset();
    return;
  }
  if (!mBits && !mColorIndices) return;
  // Made before the plain words go, because GetPixels will rebuild from them. A colour table and
  // its indices are kept, as the display words are then only per entry.
  GetDisplayFormatData(HostDisplay(mApp));
  mBits.reset();
}

void MemoryImage::DropSoftwareBuffers() {
  // The display words or textures may hold the only copy, so the pixels are recovered before
  // anything is dropped.
  if (!mBits && !mColorIndices) GetPixels();
  mExpandedColours.reset();
  DropDisplayWords();
  mRLAdditiveData.reset();
  mRLAlphaData.reset();
}

void MemoryImage::DropTextures() {
  if (mApp) mApp->Remove3DData(this);
  ReleaseTexturesOfImage(this);
}

void MemoryImage::DropExtraBuffers() {
  // Has to come first, as it may read the pixels back from the textures released next.
  DropSoftwareBuffers();
  DropTextures();
}

void MemoryImage::ApplyPendingHints() {
  // Before the purge, which then needs 256 display words instead of one per pixel; the other way
  // round, Palettise would have to rebuild the pixels.
  if (mWantPal) Palettise();
  if (mPurgeBits) PurgeBits();
}

// Only marks the alpha flags as stale; the scan waits for UpdateAlphaFlags, so repeated changes
// cost one pass.
void MemoryImage::SignalBitsChanged() {
  ++mBitsChangedCount;
  mBitsChanged = true;
  mExpandedColours.reset();
  DropDisplayWords();
  mRLAlphaData.reset();
  mRLAdditiveData.reset();
}

void MemoryImage::UpdateAlphaFlags() {
  if (!mBitsChanged || mForcedMode) return;
  mHasAlpha = false;
  auto scan = [this](const uint32_t* words, size_t count) {
    mHasTrans = false;
    for (size_t i = 0; i < count; ++i) {
      uint32_t a = words[i] >> 24;
      if (a == 0)
        mHasTrans = true;
      else if (a != 255)
        mHasAlpha = true;
    }
  };
  // With neither form present the image is taken as fully clear, which is what GetPixels allocates
  // after Create when there is no texture.
  if (mBits)
    scan(mBits.get(), PixelCount());
  else if (mColorTable)
    scan(mColorTable.get(), 256);
  else
    mHasTrans = true;
  mBitsChanged = false;
}

// Alpha runs are kept, since alpha does not depend on the display format; colour runs do and go.
void MemoryImage::DropDisplayBuffers() {
  if (!mBits && !mColorIndices) GetPixels();
  DropDisplayWords();
  mRLAdditiveData.reset();
}

void MemoryImage::Clear() {
  if (DrawTrace* trace = DrawTrace::Installed()) trace->OnErase(this, nullptr);
  uint32_t* pixels = GetPixels();
  if (!pixels) return;
  std::fill(pixels, pixels + PixelCount(), 0u);
  SignalBitsChanged();
}

void MemoryImage::SetPixels(const uint32_t* pixels, int width, int height, bool updateFlags) {
  // Returns without signalling, so a caller that edited the image's own array has to call
  // SignalBitsChanged itself.
  if (pixels == mBits.get()) return;
  mColorIndices.reset();
  mColorTable.reset();
  // An equal size reuses the array. Otherwise the old one is freed before the copy, so `pixels`
  // must not point into it.
  if (width != mWidth || height != mHeight || !mBits) {
    mWidth = width;
    mHeight = height;
    mBits = UnzeroedBits(PixelCount(), kSentinel);
  }
  size_t count = PixelCount();
  std::copy(pixels, pixels + count, mBits.get());
  mBits[count] = kSentinel;
  SignalBitsChanged();
  if (updateFlags) UpdateAlphaFlags();
}

void MemoryImage::AdoptPixels(std::unique_ptr<uint32_t[]> words, int width, int height, bool updateFlags) {
  mColorIndices.reset();
  mColorTable.reset();
  mWidth = width;
  mHeight = height;
  mBits = std::move(words);
  // Needs the new size set above, and writes to the spare word, so a shorter array would be
  // overrun.
  mBits[PixelCount()] = kSentinel;
  SignalBitsChanged();
  if (updateFlags) UpdateAlphaFlags();
}

// Allocates nothing; the pixels come with the first GetPixels.
void MemoryImage::Create(int width, int height) {
  if (DrawTrace* trace = DrawTrace::Installed()) trace->OnErase(this, nullptr);
  mBits.reset();
  // An old 256-colour form would outlive the size it was made for.
  mColorTable.reset();
  mColorIndices.reset();
  mWidth = width;
  mHeight = height;
  mHasTrans = true;
  mHasAlpha = true;
  // Also drops display words of the old size, which GetPixels would otherwise restore from.
  SignalBitsChanged();
}

// From here on UpdateAlphaFlags leaves the flags alone, whatever the pixels become.
void MemoryImage::ForceAlphaFlags(bool hasTrans, bool hasAlpha) {
  mHasTrans = hasTrans;
  mHasAlpha = hasAlpha;
  mForcedMode = true;
}

void MemoryImage::SetBlitHint(bool hint) { mBlitHint = hint; }

bool MemoryImage::Palettise() {
  // Settles the flags from the plain pixels while they exist; the table's zero tail would later
  // read as transparent.
  UpdateAlphaFlags();
  if (mColorTable) return true;
  const uint32_t* pixels = GetPixels();
  if (!pixels) return false;
  size_t count = PixelCount();
  std::unique_ptr<uint8_t[]> indices(new uint8_t[count]);
  // Entries past the distinct colours stay zero, as the alpha-flag scan reads all 256.
  std::unique_ptr<uint32_t[]> table(new uint32_t[256]());
  // More than 256 colours: the image keeps its plain pixels, and clearing the wish stops
  // ApplyPendingHints from trying again.
  if (!CollectColors(pixels, count, table.get(), indices.get())) {
    mWantPal = false;
    return false;
  }
  mColorIndices = std::move(indices);
  mColorTable = std::move(table);
  mBits.reset();
  // Any made so far were one per pixel, while the new form needs one per table entry.
  DropDisplayWords();
  // Remembered so that ApplyPendingHints can restore this form after GetPixels has expanded it.
  mWantPal = true;
  return true;
}

}  // namespace Kite
