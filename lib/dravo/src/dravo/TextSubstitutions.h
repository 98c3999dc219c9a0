#pragma once
// Variables such as "%name%" filled into message texts. Keys are whole texts, interned once
// per process; values are applied in the byte order of their keys.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace dravo {

class TextSubstitutions {
 public:
  TextSubstitutions();
  ~TextSubstitutions();
  TextSubstitutions(const TextSubstitutions&) = delete;
  TextSubstitutions& operator=(const TextSubstitutions&) = delete;

  void set(const char* key, const char* value);
  void set_int(const char* key, int32_t value);

  // Replaces every occurrence of each key, one pass per key. Text that a value inserted is
  // never searched again, so a value may contain any key, its own included.
  void apply(std::string& text) const;

 private:
  struct KeyLess {
    bool operator()(const std::string* a, const std::string* b) const { return *a < *b; }
  };
  std::unique_ptr<std::map<const std::string*, std::string, KeyLess>> variables_;
};

}  // namespace dravo
