#pragma once
// A string of at most N characters in a fixed array, always terminated. Operations cut text at
// the capacity and report whether everything fitted, so a caller holding a path can refuse a
// path that was cut instead of using the wrong one.
#include <cstring>
#include <string>

namespace dravo {

template <int N>
class FixedString {
 public:
  static constexpr int capacity = N;

  FixedString() { clear(); }
  FixedString(const char* text) { assign(text); }  // NOLINT: converts like a text
  FixedString(const FixedString& other) { assign(other.begin(), other.end()); }
  FixedString& operator=(const FixedString& other) {
    if (this != &other) assign(other.begin(), other.end());
    return *this;
  }
  FixedString& operator=(const char* text) {
    assign(text);
    return *this;
  }

  void clear() {
    data_[0] = '\0';
    end_ = data_;
  }

  // Each returns false when the text had to be cut.
  bool assign(const char* text) {
    clear();
    return append(text);
  }
  bool assign(const char* first, const char* last) {
    clear();
    return append(first, last);
  }
  template <int M>
  bool assign(const FixedString<M>& other) {
    clear();
    return append(other.begin(), other.end());
  }
  bool append(const char* text) { return text ? append(text, text + std::strlen(text)) : true; }
  bool append(const std::string& text) { return append(text.data(), text.data() + text.size()); }
  template <int M>
  bool append(const FixedString<M>& other) {
    return append(other.begin(), other.end());
  }
  bool append(const char* first, const char* last) {
    const long room = (data_ + N) - end_;
    const long wanted = last - first;
    const long n = wanted < room ? wanted : room;
    if (n > 0) std::memmove(end_, first, static_cast<size_t>(n));
    end_ += n > 0 ? n : 0;
    *end_ = '\0';
    return wanted <= room;
  }
  bool append(int count, char c) {
    const int room = static_cast<int>((data_ + N) - end_);
    const int n = count < room ? count : room;
    for (int i = 0; i < n; ++i) *end_++ = c;
    *end_ = '\0';
    return count <= room;
  }

  // Removes up to `count` characters at `pos` (-1: all after it).
  void erase(int pos, int count = -1) {
    const int len = size();
    if (pos < 0 || pos >= len) return;
    if (count < 0 || count > len - pos) count = len - pos;
    std::memmove(data_ + pos, data_ + pos + count, static_cast<size_t>(len - pos - count + 1));
    end_ -= count;
  }

  // The position of the last character at or before `pos` that is in the set; -1 for none.
  int find_last_of(const char* set, int pos = N) const { return find_last_of(begin(), end(), set, pos); }
  static int find_last_of(const char* first, const char* last, const char* set, int pos) {
    const int len = static_cast<int>(last - first);
    for (int i = pos < len ? pos : len - 1; i >= 0; --i) {
      if (std::strchr(set, first[i]) && first[i] != '\0') return i;
    }
    return -1;
  }

  const char* c_str() const { return data_; }
  const char* begin() const { return data_; }
  const char* end() const { return end_; }
  char* data() { return data_; }
  int size() const { return static_cast<int>(end_ - data_); }
  bool empty() const { return end_ == data_; }
  char operator[](int i) const { return data_[i]; }
  std::string str() const { return std::string(begin(), end()); }

 private:
  char data_[N + 1];
  char* end_;
};

using PathString = FixedString<260>;

}  // namespace dravo
