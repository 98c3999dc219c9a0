#pragma once
// Configuration values: a key and a default, bound to the application's or the user's
// document. Values are registered by an explicit call at start-up (`register_value`), never by
// static initialisers; the document's `sync_values` then writes every missing default, so
// that the files list each known setting.
//
//   static UserConfigValue<int> music_volume("options/@music_volume", 50);
//   music_volume.register_value();            // at start-up, before the document loads
//   ... user_config().load(path); user_config().sync_values();
//   int volume = music_volume.value();
#include <cstdint>
#include <stdexcept>
#include <string>

#include "dravo/LogChannels.h"
#include "dravo/kite/ConfigDocument.h"

namespace dravo {
namespace kite {

class BasicConfigValue {
 public:
  BasicConfigValue(ConfigDocument& document, std::string key) : document_(document), key_(std::move(key)) {}
  virtual ~BasicConfigValue() = default;
  BasicConfigValue(const BasicConfigValue&) = delete;
  BasicConfigValue& operator=(const BasicConfigValue&) = delete;

  // Writes the default into the document when the key is missing.
  virtual void sync() = 0;

  void register_value() { document_.register_value(this); }
  const std::string& key() const { return key_; }
  ConfigDocument& document() const { return document_; }

 private:
  ConfigDocument& document_;
  std::string key_;
};

// The typed accessors of a document for each value type.
template <class T>
struct ConfigAccess;

template <>
struct ConfigAccess<bool> {
  static bool get(const ConfigDocument& d, const std::string& k, bool v) { return d.get_bool(k, v); }
  static void set(ConfigDocument& d, const std::string& k, bool v) { d.set_bool(k, v); }
};

template <>
struct ConfigAccess<int32_t> {
  static int32_t get(const ConfigDocument& d, const std::string& k, int32_t v) { return d.get_int(k, v); }
  static void set(ConfigDocument& d, const std::string& k, int32_t v) { d.set_int(k, v); }
};

template <>
struct ConfigAccess<float> {
  static float get(const ConfigDocument& d, const std::string& k, float v) { return d.get_float(k, v); }
  static void set(ConfigDocument& d, const std::string& k, float v) { d.set_float(k, v); }
};

// A value read through its document each time.
template <class T>
class DocumentConfigValue : public BasicConfigValue {
 public:
  DocumentConfigValue(ConfigDocument& document, std::string key, T default_value)
      : BasicConfigValue(document, std::move(key)), default_(default_value) {}

  void sync() override {
    if (!document().has(key())) ConfigAccess<T>::set(document(), key(), default_);
  }
  // Throws std::domain_error when the document's text does not convert.
  T value() const { return ConfigAccess<T>::get(document(), key(), default_); }
  void set_value(T value) { ConfigAccess<T>::set(document(), key(), value); }
  T default_value() const { return default_; }

 private:
  T default_;
};

// In the application's document.
template <class T>
class ConfigValue : public DocumentConfigValue<T> {
 public:
  ConfigValue(std::string key, T default_value)
      : DocumentConfigValue<T>(application_config(), std::move(key), default_value) {}
};

// In the user's document.
template <class T>
class UserConfigValue : public DocumentConfigValue<T> {
 public:
  UserConfigValue(std::string key, T default_value)
      : DocumentConfigValue<T>(user_config(), std::move(key), default_value) {}
};

// In the application's document, read once at `sync` and kept: later changes of the document
// do not reach it. A text that does not convert at `sync` is reported as a warning naming the
// key, and the default is kept, so that a hand-edited file cannot stop the start-up.
template <class T>
class ConfigValueReadOnly : public BasicConfigValue {
 public:
  ConfigValueReadOnly(std::string key, T default_value)
      : BasicConfigValue(application_config(), std::move(key)), default_(default_value), value_(default_value) {}

  void sync() override {
    if (!document().has(key())) ConfigAccess<T>::set(document(), key(), default_);
    try {
      value_ = ConfigAccess<T>::get(document(), key(), default_);
    } catch (const std::domain_error& e) {
      value_ = default_;
      if (LogStatement s = warning_channel().open_statement())
        s << "configuration value " << key() << "=\"" << document().find(key())->text() << "\" is not used ("
          << e.what() << "): the default " << std::boolalpha << default_ << " stands" << std::endl;
    }
  }
  T value() const { return value_; }
  T default_value() const { return default_; }

 private:
  T default_;
  T value_;
};

}  // namespace kite
}  // namespace dravo
