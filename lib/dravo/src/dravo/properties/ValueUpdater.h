#pragma once
// Value updaters: registered under a property's name, they receive the property's text at
// registration and at every later change, and turn it into a value for their owner.
#include <boost/function.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>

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

// Parses a text into a value of type T; false (and the value untouched) when the text does not
// hold one. The GUI layer adds the members for its own types.
template <class T>
struct ValueParser;

// Numbers never fail: a text without one gives 0, as the C library reads it.
template <>
struct ValueParser<float> {
  static bool parse(const std::string& text, float& value) {
    value = parse_float(text);
    return true;
  }
};

template <>
struct ValueParser<int> {
  static bool parse(const std::string& text, int& value) {
    value = parse_int(text);
    return true;
  }
};

// A text is taken as it stands.
template <>
struct ValueParser<std::string> {
  static bool parse(const std::string& text, std::string& value) {
    value = text;
    return true;
  }
};

// The parser of the setter family; the same as ValueParser unless a type reads more loosely
// when it goes to a setter.
template <class T>
struct SetterValueParser : ValueParser<T> {};

template <class T>
class ValueUpdater : public PropertyValueUpdaterBase {
 public:
  ValueUpdater(T* target, boost::function<void()> notify) : target_(target), notify_(std::move(notify)) {}
  // A text that does not parse changes nothing and notifies no one.
  void update(const std::string& text) override {
    T value{};
    if (!ValueParser<T>::parse(text, value)) return;
    *target_ = value;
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
  // A text that does not parse calls nothing.
  void update(const std::string& text) override {
    T value{};
    if (setter_ && SetterValueParser<T>::parse(text, value)) setter_(value);
  }

 private:
  boost::function<void(const T&)> setter_;
};

template <class T>
boost::shared_ptr<PropertyValueUpdaterBase> make_value_updater(
    T* target, boost::function<void()> notify = boost::function<void()>()) {
  return boost::make_shared<ValueUpdater<T>>(target, std::move(notify));
}

template <class T>
boost::shared_ptr<PropertyValueUpdaterBase> make_property_value_updater(boost::function<void(const T&)> setter) {
  return boost::make_shared<PropertyValueUpdater<T>>(std::move(setter));
}

// A setter member of an object, borrowed: the object must outlive the updater's registration.
template <class T, class C, class R, class A>
boost::shared_ptr<PropertyValueUpdaterBase> make_bound_property_value_updater(C* object, R (C::*setter)(A)) {
  return make_property_value_updater<T>([object, setter](const T& value) { (object->*setter)(value); });
}

}  // namespace properties
}  // namespace dravo
