/*
 * Checks that PixelBuffer compares, grows, shrinks and copies like a vector of 32-bit words, and
 * that its array can be moved out without copying.
 */
#include "framework/graphics/PixelBuffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace ImageLib {
namespace {

using Words = std::vector<uint32_t>;

TEST(PixelBuffer, ReadsAndChangesLikeAVector) {
  PixelBuffer zeros(3);
  EXPECT_EQ(zeros, (Words{0, 0, 0}));
  PixelBuffer buffer;
  EXPECT_TRUE(buffer.empty());
  buffer.assign(2, 7u);
  EXPECT_EQ(buffer, (Words{7, 7}));
  buffer.resize(4);  // grown: the old words stay, the new ones are zero
  EXPECT_EQ(buffer, (Words{7, 7, 0, 0}));
  buffer[3] = 9;
  buffer.resize(1);
  EXPECT_EQ(buffer, (Words{7}));
  const Words source{1, 2, 3, 4};
  buffer.assign(source.data(), source.data() + source.size());
  EXPECT_EQ(buffer, source);
  // The range lies inside the buffer being replaced, so its words must survive until they have
  // been moved to the front.
  buffer.assign(buffer.data() + 1, buffer.data() + 3);  // from its own array
  EXPECT_EQ(buffer, (Words{2, 3}));
  PixelBuffer copy(buffer);
  copy[0] = 5;
  EXPECT_NE(copy, buffer);
  EXPECT_EQ(buffer, (Words{2, 3}));
}

TEST(PixelBuffer, ReleaseHandsOnTheArrayWithASpareWord) {
  // Unzeroed leaves the words without a value, so both are set before anything reads them. Index 2
  // lies past the size but inside the array.
  PixelBuffer buffer(2, PixelBuffer::Unzeroed{});
  buffer[0] = 1;
  buffer[1] = 2;
  const uint32_t* array = buffer.data();
  std::unique_ptr<uint32_t[]> words = buffer.Release();
  EXPECT_EQ(array, words.get());
  words[2] = 0x4BEEFADE;  // the spare word is the taker's
  EXPECT_EQ(2u, words[1]);
  EXPECT_TRUE(buffer.empty());
  EXPECT_EQ(nullptr, buffer.data());

  PixelBuffer from(2);
  PixelBuffer to(std::move(from));
  EXPECT_EQ(to, (Words{0, 0}));
  EXPECT_TRUE(from.empty());
}

}  // namespace
}  // namespace ImageLib
