#pragma once
// The text of one configuration entry and its conversions. Reading is strict: the whole text
// must be the value, with nothing before or after it; a text that does not convert throws a
// std::domain_error through the throw protocol. Writing gives "true"/"false", decimal integers
// and floats with at most seven significant digits. Neither direction looks at the global
// locale.
//
//   ConfigAttribute("1").to_bool()        -> true
//   ConfigAttribute(" 5").to_int()        -> throws "Cannot convert value to Int"
//   ConfigAttribute::from_float(1.f / 3)  -> "0.3333333"
#include <cstdint>
#include <string>

namespace dravo {
namespace kite {

class ConfigAttribute {
 public:
  ConfigAttribute() = default;
  explicit ConfigAttribute(std::string text) : text_(std::move(text)) {}

  static ConfigAttribute from_bool(bool value);
  static ConfigAttribute from_int(int32_t value);
  static ConfigAttribute from_float(float value);

  // "true" or "1"; "false" or "0"; exact and case-sensitive.
  bool to_bool() const;
  int32_t to_int() const;
  float to_float() const;

  const std::string& text() const { return text_; }
  void set_text(std::string text) { text_ = std::move(text); }
  bool operator==(const ConfigAttribute& o) const { return text_ == o.text_; }

 private:
  std::string text_;
};

}  // namespace kite
}  // namespace dravo
