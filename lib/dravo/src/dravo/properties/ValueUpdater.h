#pragma once
// Value updaters: registered under a property's name, they receive the property's text at
// registration and at every later change, and turn it into a value for their owner.
#include <cstdint>
#include <string>

#include <boost/function.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

namespace dravo {
namespace properties {

class PropertyValueUpdaterBase {
 public:
  virtual ~PropertyValueUpdaterBase() = default;
  virtual void update(const std::string& value) = 0;

  // An updater whose target went away stays registered but is never called again.
  void detach() { detached_ = true; }
  bool detached() const { return detached_; }

 private:
  bool detached_ = false;
};

// Text to number, as the C library's atoi and atof read it in the "C" locale: leading blanks
// are skipped, the number ends at the first character that cannot continue it, and a text that
// does not start with a number gives 0. Integers beyond 32 bits and doubles beyond the float
// range are clamped.
int32_t parse_int(const std::string& text);
double parse_double(const std::string& text);
float parse_float(const std::string& text);
// The float in general form with six significant digits, in the "C" locale ("0.5", "1").
std::string format_float(float value);

// Parses a text into a value of type T; the GUI layer adds the members for its own types.
template <class T>
struct ValueParser;

template <>
struct ValueParser<float> {
  static float parse(const std::string& text) { return parse_float(text); }
};

template <>
struct ValueParser<int> {
  static int parse(const std::string& text) { return parse_int(text); }
};

template <class T>
class ValueUpdater : public PropertyValueUpdaterBase {
 public:
  ValueUpdater(T* target, boost::function<void()> notify) : target_(target), notify_(std::move(notify)) {}
  void update(const std::string& value) override {
    *target_ = ValueParser<T>::parse(value);
    if (notify_) notify_();
  }
  T* target() const { return target_; }

 private:
  T* target_;
  boost::function<void()> notify_;
};

// Hands the parsed value to a setter instead of writing a variable.
template <class T>
class PropertyValueUpdater : public PropertyValueUpdaterBase {
 public:
  explicit PropertyValueUpdater(boost::function<void(const T&)> setter) : setter_(std::move(setter)) {}
  void update(const std::string& value) override {
    if (setter_) setter_(ValueParser<T>::parse(value));
  }

 private:
  boost::function<void(const T&)> setter_;
};

template <class T>
boost::shared_ptr<PropertyValueUpdaterBase> make_value_updater(T* target,
                                                               boost::function<void()> notify = boost::function<void()>()) {
  return boost::make_shared<ValueUpdater<T>>(target, std::move(notify));
}

}  // namespace properties
}  // namespace dravo
