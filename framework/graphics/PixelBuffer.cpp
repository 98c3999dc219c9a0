#include "framework/graphics/PixelBuffer.h"

#include <algorithm>

#include "platform/base/MemoryUse.h"

namespace ImageLib {

namespace {

bool SameWords(const uint32_t* a, size_t a_size, const uint32_t* b, size_t b_size) {
  return a_size == b_size && std::equal(a, a + a_size, b);
}

}  // namespace

// new[] without an initialiser leaves the words unwritten. Every word is written next, so a
// large buffer's pages are mapped at once rather than by a fault each as the writer goes.
PixelBuffer::PixelBuffer(size_t count, Unzeroed) : words_(new uint32_t[count + 1]), size_(count) {
  plat::MapPagesForWriting(words_.get(), count * sizeof(uint32_t));
}

PixelBuffer::PixelBuffer(size_t count) : PixelBuffer(count, Unzeroed{}) { std::fill(begin(), end(), 0u); }

PixelBuffer::PixelBuffer(const PixelBuffer& other) : PixelBuffer(other.size_, Unzeroed{}) {
  std::copy(other.begin(), other.end(), begin());
}

PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept : words_(std::move(other.words_)), size_(other.size_) {
  other.size_ = 0;
}

PixelBuffer& PixelBuffer::operator=(const PixelBuffer& other) {
  if (this != &other) assign(other.begin(), other.end());
  return *this;
}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
  words_ = std::move(other.words_);
  size_ = other.size_;
  other.size_ = 0;
  return *this;
}

void PixelBuffer::assign(size_t count, uint32_t value) {
  if (count != size_) *this = PixelBuffer(count, Unzeroed{});
  std::fill(begin(), end(), value);
}

void PixelBuffer::assign(const uint32_t* first, const uint32_t* last) {
  // The source may lie in this buffer's own array, which a new array must not free first.
  PixelBuffer copy(static_cast<size_t>(last - first), Unzeroed{});
  std::copy(first, last, copy.begin());
  *this = std::move(copy);
}

void PixelBuffer::resize(size_t count) {
  if (count == size_) return;
  PixelBuffer grown(count, Unzeroed{});
  const size_t kept = std::min(count, size_);
  std::copy(begin(), begin() + kept, grown.begin());
  std::fill(grown.begin() + kept, grown.end(), 0u);
  *this = std::move(grown);
}

std::unique_ptr<uint32_t[]> PixelBuffer::Release() {
  size_ = 0;
  return std::move(words_);
}

bool operator==(const PixelBuffer& a, const PixelBuffer& b) {
  return SameWords(a.data(), a.size(), b.data(), b.size());
}

bool operator==(const PixelBuffer& a, const std::vector<uint32_t>& b) {
  return SameWords(a.data(), a.size(), b.data(), b.size());
}

bool operator==(const std::vector<uint32_t>& a, const PixelBuffer& b) { return b == a; }

}  // namespace ImageLib
