/*
 * Checks an ARGB image that can hold its pixels in several forms: plain words, a colour table with
 * indices, or display-format words. GetPixels brings the plain words back from whichever form is
 * present, and changing the pixels drops run-length data derived from them. The tests read the
 * members directly to see which form exists at each step. The last test covers registration with
 * the image host and the counting of shared handles.
 */
#include "framework/graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/graphics/ImageHost.h"
#include "framework/graphics/NativeDisplay.h"
#include "framework/graphics/SharedImageHandle.h"

namespace Kite {
namespace {

// Reads mBits directly, so it needs plain pixels to be present and, unlike GetPixels, does not
// rebuild them. The sentinel word is not included.
std::vector<uint32_t> Pixels(const MemoryImage& image) {
  return std::vector<uint32_t>(image.mBits.get(), image.mBits.get() + image.PixelCount());
}

TEST(MemoryImage, SetPixelsWritesTheSentinelAndSkipsItsOwnArray) {
  MemoryImage image(nullptr);
  const uint32_t pixels[4] = {1, 2, 3, 4};
  image.SetPixels(pixels, 2, 2, false);
  // The sentinel sits one past the last pixel, at index 4 for a 2 x 2 image, so every pixel array
  // needs width x height + 1 words.
  EXPECT_EQ(MemoryImage::kSentinel, image.mBits[4]);
  EXPECT_EQ(0x4BEEFADEu, image.GetPixels()[4]);
  int changes = image.mBitsChangedCount;
  image.SetPixels(image.mBits.get(), 2, 2, true);
  EXPECT_EQ(changes, image.mBitsChangedCount);
  // Create allocates nothing; the first GetPixels makes a zeroed array, here three pixels and the
  // sentinel.
  image.Create(3, 1);
  EXPECT_FALSE(image.mBits);
  EXPECT_EQ(MemoryImage::kSentinel, image.GetPixels()[3]);
  EXPECT_EQ(0u, image.GetPixels()[0]);
}

TEST(MemoryImage, AdoptPixelsTakesTheArrayItselfInPlaceOfTheColourTable) {
  MemoryImage image(nullptr);
  const uint32_t grey[2] = {0xFF808080, 0xFF808080};
  image.SetPixels(grey, 2, 1, true);
  ASSERT_TRUE(image.Palettise());
  const int changes = image.mBitsChangedCount;
  // Three pixels need four words: AdoptPixels writes the sentinel into the last one. The image
  // takes ownership, so the raw pointer is kept only to show that nothing was copied.
  std::unique_ptr<uint32_t[]> words(new uint32_t[4]{0xFF000000, 0x80FFFFFF, 0x00123456, 0});
  const uint32_t* array = words.get();
  image.AdoptPixels(std::move(words), 3, 1, true);
  EXPECT_EQ(array, image.mBits.get());
  EXPECT_EQ(MemoryImage::kSentinel, image.mBits[3]);
  EXPECT_FALSE(image.mColorTable);
  EXPECT_FALSE(image.mColorIndices);
  EXPECT_EQ(3, image.mWidth);
  EXPECT_GT(image.mBitsChangedCount, changes);
  EXPECT_TRUE(image.mHasAlpha);
  EXPECT_TRUE(image.mHasTrans);
  EXPECT_EQ(0x80FFFFFFu, image.GetPixels()[1]);
}

TEST(MemoryImage, AlphaFlagsFollowThePixelsUnlessForced) {
  struct Case {
    uint32_t odd;  // the one pixel that differs from opaque
    bool trans, alpha;
  };
  // The flags are separate: a partial alpha sets only mHasAlpha and a clear pixel sets only
  // mHasTrans.
  for (const Case& c : {Case{0xFF123456, false, false}, Case{0x80123456, false, true}, Case{0x00123456, true, false}}) {
    MemoryImage image(nullptr);
    const uint32_t pixels[4] = {0xFF000000, 0xFFFFFFFF, c.odd, 0xFF00FF00};
    image.SetPixels(pixels, 2, 2, true);
    EXPECT_EQ(c.trans, image.mHasTrans) << std::hex << c.odd;
    EXPECT_EQ(c.alpha, image.mHasAlpha) << std::hex << c.odd;
  }
  MemoryImage forced(nullptr);
  // Forced flags have to outlast both new pixels and an explicit update, although the pixel set
  // here has alpha 0x80.
  forced.ForceAlphaFlags(false, false);
  const uint32_t translucent[1] = {0x80FFFFFF};
  forced.SetPixels(translucent, 1, 1, true);
  forced.UpdateAlphaFlags();
  EXPECT_FALSE(forced.mHasAlpha);
  EXPECT_FALSE(forced.mHasTrans);

  MemoryImage created(nullptr);
  created.Create(4, 4);
  EXPECT_TRUE(created.mHasTrans);
  EXPECT_TRUE(created.mHasAlpha);
  EXPECT_FALSE(created.mBits);
}

TEST(MemoryImage, RunDataCountsToTheEndOfEachRun) {
  MemoryImage image(nullptr);
  const uint32_t row[6] = {0x00FFFFFF, 0x00000000, 0xFF000000, 0xFF111111, 0xFFFFFFFF, 0x64FFFFFF};
  image.SetPixels(row, 6, 1, false);
  // Each entry counts the pixels left in its run, itself included. The alphas 00 00 FF FF FF 64
  // give 2 1, 3 2 1 and 1.
  const uint8_t* alpha = image.GetAlphaRunData();
  EXPECT_EQ((std::vector<uint8_t>{2, 1, 3, 2, 1, 1}), std::vector<uint8_t>(alpha, alpha + 6));
  const uint8_t* colour = image.GetColourRunData(nullptr);  // black: premultiplied colour 0
  // A colour run groups pixels by whether they match the given colour, not by equal values. Clear
  // white premultiplies to 0 and so joins the black run, while the last three pixels differ from
  // each other but all differ from black.
  EXPECT_EQ((std::vector<uint8_t>{3, 2, 1, 3, 2, 1}), std::vector<uint8_t>(colour, colour + 6));

  std::vector<uint32_t> wide(300, 0xFF000000);
  image.SetPixels(wide.data(), 300, 1, false);
  alpha = image.GetAlphaRunData();
  // A count must fit in a byte, so longer runs are capped: pixel 0 has 300 left and stores 255,
  // pixel 45 has exactly 255, pixel 46 has 254.
  EXPECT_EQ(255, alpha[0]);
  EXPECT_EQ(255, alpha[45]);
  EXPECT_EQ(254, alpha[46]);
  EXPECT_EQ(1, alpha[299]);
  image.FillRect(Rect(0, 0, 1, 1), Color(1, 2, 3), 0);
  EXPECT_FALSE(image.mRLAlphaData);  // a change drops the derived buffers
}

TEST(MemoryImage, PalettiseKeepsAtMost256ColoursInOrderOfAppearance) {
  std::vector<uint32_t> pixels;
  // Greys run from white down to black, so numbering by value instead of by first appearance would
  // put black at index 0. The repeated pixels[3] then has to reuse index 3.
  for (uint32_t i = 0; i < 256; ++i) pixels.push_back(0xFF000000 | (255 - i) * 0x010101);
  pixels.push_back(pixels[3]);
  MemoryImage image(nullptr);
  image.SetPixels(pixels.data(), 257, 1, true);
  ASSERT_TRUE(image.Palettise());
  EXPECT_FALSE(image.mBits);
  EXPECT_TRUE(image.mWantPal);
  EXPECT_EQ(0, image.mColorIndices[0]);
  EXPECT_EQ(3, image.mColorIndices[256]);
  EXPECT_EQ(pixels[255], image.mColorTable[255]);
  EXPECT_EQ(pixels, std::vector<uint32_t>(image.GetPixels(), image.GetPixels() + 257));
  EXPECT_FALSE(image.mColorTable);  // back to plain pixels

  pixels.push_back(0xFF123456);  // a 257th colour
  MemoryImage tooMany(nullptr);
  tooMany.SetPixels(pixels.data(), 258, 1, true);
  EXPECT_FALSE(tooMany.Palettise());
  EXPECT_FALSE(tooMany.mColorTable);
  EXPECT_FALSE(tooMany.mWantPal);
  // A palette that does not fit must leave the image as it was, with no table and its plain pixels
  // intact.
  EXPECT_EQ(pixels, Pixels(tooMany));

  MemoryImage few(nullptr);
  const uint32_t two[3] = {0xFF00FF00, 0xFFFF0000, 0xFF00FF00};
  few.SetPixels(two, 3, 1, true);
  ASSERT_TRUE(few.Palettise());
  EXPECT_EQ(0xFFFF0000, few.mColorTable[1]);
  // The table has 256 entries whatever the number of colours, and the unused ones are zero.
  for (int i = 2; i < 256; ++i) ASSERT_EQ(0u, few.mColorTable[i]) << i;
  few.Create(2, 2);  // a new size drops the old palette
  EXPECT_FALSE(few.mColorTable);
  EXPECT_FALSE(few.mColorIndices);
  EXPECT_EQ(std::vector<uint32_t>(4, 0), std::vector<uint32_t>(few.GetPixels(), few.GetPixels() + 4));
}

TEST(MemoryImage, PurgedImageRebuildsItsPixelsAndCopiesHavePixels) {
  MemoryImage image(nullptr);
  // Alpha is 0 or 255 throughout, values that survive the trip through display-format words
  // without rounding; partial alphas may not.
  const uint32_t pixels[4] = {0xFF102030, 0xFFFFFFFF, 0x00000000, 0xFF000000};
  image.SetPixels(pixels, 2, 2, true);
  image.PurgeBits();
  EXPECT_FALSE(image.mBits);
  ASSERT_TRUE(image.mNativeAlphaData);

  MemoryImage copy(image);
  EXPECT_FALSE(image.mBits);  // the source stays purged
  ASSERT_TRUE(copy.mBits);
  EXPECT_EQ((std::vector<uint32_t>(pixels, pixels + 4)), Pixels(copy));
  EXPECT_EQ(MemoryImage::kSentinel, copy.mBits[4]);

  image.ApplyPendingHints();  // purge again after the pixels came back
  image.GetPixels();
  // One PurgeBits call stays in force: GetPixels brings the words back, and the next
  // ApplyPendingHints drops them without a new request.
  image.ApplyPendingHints();
  EXPECT_FALSE(image.mBits);
}

// Display-format words turn back into ARGB through the channel masks: the quotient keeps only
// the bits its mask holds (a value past the channel wraps, it is not clamped) and 16-bit
// channels come back shifted up, their low bits clear.
TEST(MemoryImage, PixelsFromDisplayFormatWordsKeepTheMaskedQuotient) {
  struct Host : ImageHost {
    NativeDisplay display;
    const NativeDisplay* GetDisplay() const override { return &display; }
  };
  NativeDisplay rgb565;
  rgb565.mRGBBits = 16;
  rgb565.mRedMask = 0xF800;
  rgb565.mGreenMask = 0x07E0;
  rgb565.mBlueMask = 0x001F;
  rgb565.mRedBits = rgb565.mBlueBits = 5;
  rgb565.mGreenBits = 6;
  rgb565.mRedShift = 11;
  rgb565.mGreenShift = 5;
  rgb565.mBlueShift = 0;
  // A channel is multiplied by 256 and divided by alpha + 1. For 0x80402010, red is 64 x 256 / 129
  // = 127, or 0x7F. On 565, red 10 at alpha 99 gives 10 x 256 / 100 = 25, shifted up by 3 to 200;
  // red 31 at alpha 127 gives 62, which the 5-bit mask cuts to 30.
  const struct {
    bool is565;
    uint32_t word, pixel;
  } cases[] = {
      {false, 0x7FC80000u, 0x7F900000u},                                    // 200 x 256 / 128 = 400 wraps to 144
      {false, 0x80402010u, 0x807F3F1Fu}, {true, 0x63005000u, 0x63C80000u},  // red 10 at alpha 99: 200, not 204
      {true, 0xFF00FFFFu, 0xFFF8FCF8u},  {true, 0x7F00F800u, 0x7FF00000u},  // red 31 at alpha 127 wraps to 30
  };
  for (const auto& c : cases) {
    Host host;
    if (c.is565) host.display = rgb565;
    MemoryImage image(&host);
    const uint32_t any = 0;
    image.SetPixels(&any, 1, 1, true);
    // SetPixels only gives the image its size. Planting the word and dropping mBits leaves
    // GetPixels nothing else to rebuild from.
    image.mNativeAlphaData.reset(new uint32_t[1]{c.word});
    image.mBits.reset();
    EXPECT_EQ(c.pixel, image.GetPixels()[0]) << std::hex << c.word << (c.is565 ? " on 565" : " on 8888");
    EXPECT_EQ(c.word, image.mNativeAlphaData[0]) << "the display-format words stay";
  }
}

// Counts the images currently registered, which must return to 0, and the clean-up requests, which
// only ever add up.
struct RecordingHost : ImageHost {
  int images = 0;
  int cleanups = 0;
  void AddMemoryImage(MemoryImage*) override { ++images; }
  void RemoveMemoryImage(MemoryImage*) override { --images; }
  void SetSharedImagesNeedCleaning() override { ++cleanups; }
};

TEST(MemoryImage, RegistersWithTheHostAndSharedHandlesCountUses) {
  RecordingHost host;
  // The default constructor and the copy below register with this host, so it has to be set first.
  // The inner block ends their lives before the host is cleared.
  SetImageHost(&host);
  {
    MemoryImage image;
    MemoryImage copy(image);
    EXPECT_EQ(2, host.images);

    SharedImageSlot slot;
    slot.mImage = &image;
    {
      SharedImageHandle first(&slot);
      SharedImageHandle second(first);
      EXPECT_EQ(2, slot.mRefCount);
      EXPECT_EQ(&image, second.GetImage());
      second.SetPrivateImage(&copy);  // not owned: an empty-flagged handle refers only
      EXPECT_EQ(&copy, second.GetImage());
      // Taking a private image gives up the slot, so the count falls from 2 to 1. No clean-up is
      // requested while another handle still uses the slot.
      EXPECT_EQ(1, slot.mRefCount);
      EXPECT_EQ(0, host.cleanups);
    }
    EXPECT_EQ(0, slot.mRefCount);
    // Only the last handle to leave the slot asks the host for a clean-up, and it does so once.
    EXPECT_EQ(1, host.cleanups);

    SharedImageHandle owner;
    // The flag must be set by hand before Release; without it the handle would only refer to the
    // new image and never delete it.
    owner.mOwnsPrivateImage = true;
    owner.SetPrivateImage(new MemoryImage(nullptr));
    owner.Release();  // deletes it; no slot, no clean-up
    EXPECT_EQ(1, host.cleanups);
  }
  EXPECT_EQ(0, host.images);
  SetImageHost(nullptr);
}

}  // namespace
}  // namespace Kite
