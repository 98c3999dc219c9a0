#pragma once
// The application's registry values: under HKEY_CURRENT_USER\SOFTWARE\<registry key>, where a
// value name "Sub\Name" names the value Name of the subkey Sub. While the registry key is empty
// nothing is read or written. Reads and writes take part in demo recording: a recording keeps
// each result, and a played demo answers from the recording without touching the registry.
#include <string>

#include "framework/common/Buffer.h"
#include "platform/base/Registry.h"

namespace Kite {

// Demo record codes of registry results.
constexpr int kDemoRecordRegistryRead = 11;
constexpr int kDemoRecordRegistryWrite = 12;

// The demo recorder and player as the registry calls see them (the application implements it).
class RegistryDemoHooks {
 public:
  virtual ~RegistryDemoHooks() = default;
  virtual bool IsRecordingDemo() = 0;
  virtual bool IsPlayingDemo() = 0;
  // The window was closed during playback: no more records are consumed.
  virtual bool IsDemoPlaybackClosed() = 0;
  // Recording: writes the header of a command record with this code; its payload follows in
  // the returned stream.
  virtual Buffer& BeginDemoCommandRecord(int code) = 0;
  // Playback: reads the next record's header; its payload follows in the returned stream.
  virtual Buffer& NextDemoRecord() = 0;
};

class RegistryAccess {
 public:
  // The name under "SOFTWARE\"; one trailing separator is ignored.
  void SetRegistryKey(const std::string& key) { key_ = key; }
  const std::string& GetRegistryKey() const { return key_; }
  // Not owned; null switches recording and playback off for the registry.
  void SetDemoHooks(RegistryDemoHooks* hooks) { hooks_ = hooks; }

  // True only when the value was stored.
  bool WriteRegistryValue(const std::string& name, w32::DWORD type, const void* data, w32::DWORD size);
  // REG_SZ with the text's bytes, no terminating zero.
  bool WriteRegistryString(const std::string& name, const std::string& text);
  bool WriteRegistryInt(const std::string& name, int value);
  // On input *size is the buffer's size; on success it is the value's.
  bool ReadRegistryValue(const std::string& name, w32::DWORD* type, void* data, w32::DWORD* size,
                         w32::HKEY root = w32::HKEY_CURRENT_USER);
  // Both answer true only for a REG_DWORD of 4 bytes.
  bool ReadRegistryBool(const std::string& name, bool* value);
  bool ReadRegistryInt(const std::string& name, int* value);
  // Not recorded.
  void DeleteRegistryValue(const std::string& name);

  // Straight to the registry, also with an empty key and never recorded: for values that
  // belong to the demo player itself.
  bool WriteRegistryValueDirect(const std::string& name, w32::DWORD type, const void* data, w32::DWORD size);
  bool ReadRegistryValueDirect(const std::string& name, w32::DWORD* type, void* data, w32::DWORD* size);

 private:
  bool Playing() const;
  bool Recording() const;

  std::string key_;
  RegistryDemoHooks* hooks_ = nullptr;
};

}  // namespace Kite
