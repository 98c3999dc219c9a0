#pragma once
// The 16-byte identifiers of interfaces and devices (GUID, IID), defined once for every
// stand-in that names them.
#include <cstdint>
#include <cstring>

namespace w32 {

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
using IID = GUID;

inline bool operator==(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

}  // namespace w32
