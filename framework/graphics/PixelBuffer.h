#pragma once
// The pixel words of a decoded image. It reads like a std::vector<uint32_t> (size, data,
// indexing, iteration, assign, resize, comparison with a vector), and adds what a vector cannot
// do: be made without zeroing, for readers that write every word right after, and hand its
// array on whole (Release) to an owner of a plain array, so that a loaded picture is moved into
// its image rather than copied. The array always holds one spare word after the pixels, where
// such an owner keeps its sentinel.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace ImageLib {

class PixelBuffer {
 public:
  using value_type = uint32_t;
  using size_type = size_t;
  using iterator = uint32_t*;
  using const_iterator = const uint32_t*;

  // Tag of the constructor that leaves the words as they come from the allocator.
  struct Unzeroed {};

  PixelBuffer() = default;
  // count words of zero.
  explicit PixelBuffer(size_t count);
  // count words of any value: the maker writes every one before anything reads them.
  PixelBuffer(size_t count, Unzeroed);
  PixelBuffer(const PixelBuffer& other);
  PixelBuffer(PixelBuffer&& other) noexcept;
  PixelBuffer& operator=(const PixelBuffer& other);
  PixelBuffer& operator=(PixelBuffer&& other) noexcept;

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  uint32_t* data() { return words_.get(); }
  const uint32_t* data() const { return words_.get(); }
  uint32_t& operator[](size_t i) { return words_[i]; }
  const uint32_t& operator[](size_t i) const { return words_[i]; }
  uint32_t& front() { return words_[0]; }
  uint32_t& back() { return words_[size_ - 1]; }
  const uint32_t& front() const { return words_[0]; }
  const uint32_t& back() const { return words_[size_ - 1]; }
  iterator begin() { return data(); }
  iterator end() { return data() + size_; }
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + size_; }

  void assign(size_t count, uint32_t value);
  void assign(const uint32_t* first, const uint32_t* last);
  // Keeps the words that fit; new words are zero.
  void resize(size_t count);

  // The array of size() + 1 words (the last one spare); the buffer is left empty. Null when
  // the buffer holds no array (made by default and never sized, moved from, released already);
  // an empty buffer that was sized to nothing still hands over its spare word.
  std::unique_ptr<uint32_t[]> Release();

 private:
  std::unique_ptr<uint32_t[]> words_;
  size_t size_ = 0;
};

bool operator==(const PixelBuffer& a, const PixelBuffer& b);
bool operator==(const PixelBuffer& a, const std::vector<uint32_t>& b);
bool operator==(const std::vector<uint32_t>& a, const PixelBuffer& b);
inline bool operator!=(const PixelBuffer& a, const PixelBuffer& b) { return !(a == b); }
inline bool operator!=(const PixelBuffer& a, const std::vector<uint32_t>& b) { return !(a == b); }
inline bool operator!=(const std::vector<uint32_t>& a, const PixelBuffer& b) { return !(a == b); }

}  // namespace ImageLib
