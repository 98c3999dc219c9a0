/*
 * Reads, writes and deletes registry values below the application's key, with a demo recorder or
 * player placed in between. The public calls check the key first, then ask the hooks: playback
 * takes the result from the demo stream, while otherwise the registry is used and, during
 * recording, the result is appended. The integer, string and bool calls all go through
 * WriteRegistryValue and ReadRegistryValue, so they are recorded without code of their own.
 * Recording and playback must make the same calls in the same order, because records are consumed
 * one after another.
 */
#include "framework/common/RegistryAccess.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/common/PathUtils.h"

namespace Kite {
namespace {

using w32::DWORD;
using w32::HKEY;

// "SOFTWARE\" + key, with the subkey part of the value name; the value's own name goes to *value.
std::string KeyPath(const std::string& key, const std::string& name, std::string* value) {
  // Key "Kite\Game\" with name "Video\Gamma" gives the path "SOFTWARE\Kite\Game\Video" and the
  // value "Gamma". The split is at the last '\', so a name may pass through several subkeys.
  std::string path = "SOFTWARE\\" + RemoveTrailingSlash(key);
  const size_t slash = name.rfind('\\');
  if (slash == std::string::npos) {
    *value = name;
  } else {
    path += '\\';
    path += name.substr(0, slash);
    *value = name.substr(slash + 1);
  }
  return path;
}

bool WriteValue(const std::string& key, const std::string& name, DWORD type, const void* data, DWORD size) {
  std::string value;
  const std::string path = KeyPath(key, name, &value);
  HKEY handle = nullptr;
  // The key is created only when opening it fails; if both calls fail there is no handle to close.
  if (w32::RegOpenKeyExA(w32::HKEY_CURRENT_USER, path.c_str(), 0, w32::KEY_WRITE, &handle) != w32::ERROR_SUCCESS &&
      w32::RegCreateKeyExA(w32::HKEY_CURRENT_USER, path.c_str(), 0, const_cast<char*>("Key"),
                           w32::REG_OPTION_NON_VOLATILE, w32::KEY_ALL_ACCESS, nullptr, &handle,
                           nullptr) != w32::ERROR_SUCCESS) {
    return false;
  }
  const bool ok = w32::RegSetValueExA(handle, value.c_str(), 0, type, static_cast<const w32::BYTE*>(data), size) ==
                  w32::ERROR_SUCCESS;
  w32::RegCloseKey(handle);
  return ok;
}

// *size goes in as the capacity of data and comes back as the value's size. Unlike WriteValue, a
// missing key is not created here but makes the read fail.
bool ReadValue(const std::string& key, const std::string& name, DWORD* type, void* data, DWORD* size, HKEY root) {
  std::string value;
  const std::string path = KeyPath(key, name, &value);
  HKEY handle = nullptr;
  if (w32::RegOpenKeyExA(root, path.c_str(), 0, w32::KEY_READ, &handle) != w32::ERROR_SUCCESS) return false;
  const bool ok = w32::RegQueryValueExA(handle, value.c_str(), nullptr, type, static_cast<w32::BYTE*>(data), size) ==
                  w32::ERROR_SUCCESS;
  w32::RegCloseKey(handle);
  return ok;
}

}  // namespace

bool RegistryAccess::Playing() const { return hooks_ && hooks_->IsPlayingDemo(); }
bool RegistryAccess::Recording() const { return hooks_ && hooks_->IsRecordingDemo(); }

bool RegistryAccess::WriteRegistryValue(const std::string& name, DWORD type, const void* data, DWORD size) {
  // This check comes before the hooks, so a call with an empty key neither adds nor consumes a
  // record. The key must therefore be set at the same point when recording and when playing.
  if (key_.empty()) return false;
  if (Playing()) {
    // After the window was closed no record may be taken, so the write is reported as done.
    if (hooks_->IsDemoPlaybackClosed()) return true;
    return hooks_->NextDemoRecord().ReadBits(1, false) != 0;
  }
  const bool ok = WriteValue(key_, name, type, data, size);
  // The record follows the real write because its single bit is that write's result.
  if (Recording()) hooks_->BeginDemoCommandRecord(kDemoRecordRegistryWrite).WriteBits(ok ? 1 : 0, 1);
  return ok;
}

bool RegistryAccess::WriteRegistryString(const std::string& name, const std::string& text) {
  return WriteRegistryValue(name, w32::REG_SZ, text.data(), static_cast<DWORD>(text.size()));
}

bool RegistryAccess::WriteRegistryInt(const std::string& name, int value) {
  uint8_t bytes[4];
  // The bytes are laid out lowest first whatever the machine's byte order: 258 becomes 02 01 00
  // 00. ReadRegistryInt puts them together the same way.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
  return WriteRegistryValue(name, w32::REG_DWORD, bytes, 4);
}

bool RegistryAccess::ReadRegistryValue(const std::string& name, DWORD* type, void* data, DWORD* size, HKEY root) {
  if (key_.empty()) return false;
  // The capacity has to be kept now, as *size is overwritten with the value's size further down.
  const DWORD capacity = data ? *size : 0;
  if (Playing()) {
    if (hooks_->IsDemoPlaybackClosed()) return false;
    Buffer& stream = hooks_->NextDemoRecord();
    if (stream.ReadBits(1, false) == 0) return false;
    const DWORD recorded_type = stream.ReadBits(32, false);
    const DWORD recorded_size = stream.ReadBits(32, false);
    // The recorded size is not trusted: never read past the stream or write past the buffer.
    // Bound by the whole bytes left, since a byte read across the stream's end does not move on.
    const int bits_left = stream.GetByteLength() * 8 - stream.GetReadPosition();
    const DWORD bytes_left = bits_left > 0 ? static_cast<DWORD>(bits_left / 8) : 0;
    uint8_t* out = static_cast<uint8_t*>(data);
    // Bytes beyond the capacity are still read, though not stored, so that the stream ends up at
    // the next record.
    for (DWORD i = 0; i < recorded_size && i < bytes_left; ++i) {
      const uint8_t byte = stream.ReadByte();
      if (out && i < capacity) out[i] = byte;
    }
    if (type) *type = recorded_type;
    *size = recorded_size;
    // A value larger than the buffer answers false, but *type and *size are already set and the
    // buffer holds the part that fitted.
    return !data || recorded_size <= capacity;
  }
  const bool ok = ReadValue(key_, name, type, data, size, root);
  if (Recording()) {
    Buffer& stream = hooks_->BeginDemoCommandRecord(kDemoRecordRegistryRead);
    // The order here is the one playback reads: one result bit, 32 bits of type, 32 bits of size,
    // then the bytes. A failed read stores the bit alone.
    stream.WriteBits(ok ? 1 : 0, 1);
    if (ok) {
      stream.WriteBits(type ? *type : 0, 32);
      stream.WriteBits(*size, 32);
      // A query for the size alone records zeros in place of the bytes it did not fetch.
      const std::vector<uint8_t> none(data ? 0 : *size, 0);
      stream.WriteBytes(data ? data : none.data(), static_cast<int>(*size));
    }
  }
  return ok;
}

bool RegistryAccess::ReadRegistryInt(const std::string& name, int* value) {
  DWORD type = 0;
  uint8_t bytes[4] = {};
  DWORD size = sizeof bytes;
  // *value is left untouched on failure, which lets LoadRegistrySettings keep its defaults.
  if (!ReadRegistryValue(name, &type, bytes, &size) || type != w32::REG_DWORD || size != 4) return false;
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes[i]) << (8 * i);
  *value = static_cast<int>(v);
  return true;
}

bool RegistryAccess::ReadRegistryBool(const std::string& name, bool* value) {
  int v = 0;
  if (!ReadRegistryInt(name, &v)) return false;
  *value = v != 0;
  return true;
}

void RegistryAccess::DeleteRegistryValue(const std::string& name) {
  if (key_.empty()) return;
  std::string value;
  const std::string path = KeyPath(key_, name, &value);
  HKEY handle = nullptr;
  // The key is opened without being created: where it is missing there is nothing to delete.
  if (w32::RegOpenKeyExA(w32::HKEY_CURRENT_USER, path.c_str(), 0, w32::KEY_WRITE, &handle) != w32::ERROR_SUCCESS) {
    return;
  }
  w32::RegDeleteValueA(handle, value.c_str());
  w32::RegCloseKey(handle);
}

// Uses the same helper as WriteRegistryValue but takes no record, so a call during playback leaves
// the demo stream's position alone.
bool RegistryAccess::WriteRegistryValueDirect(const std::string& name, DWORD type, const void* data, DWORD size) {
  return WriteValue(key_, name, type, data, size);
}

bool RegistryAccess::ReadRegistryValueDirect(const std::string& name, DWORD* type, void* data, DWORD* size) {
  return ReadValue(key_, name, type, data, size, w32::HKEY_CURRENT_USER);
}

}  // namespace Kite
