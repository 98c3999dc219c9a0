#pragma once
// Reading an ELF file's program headers and symbol tables through an open descriptor, with
// pread only and into fixed buffers, so that a crash handler may use it (CodeLocation.h). No
// count or offset of the file is trusted: a table that would reach past the file's end, or
// entries of another size than this machine's, make the lookup fail. Not re-entrant.
#include <cstddef>
#include <cstdint>

namespace plat {

struct ElfSegmentPlace {
  unsigned segment = 0;      // the loadable segment, numbered from 1
  uint64_t offset = 0;       // the offset in that segment
  uint64_t linkAddress = 0;  // the address as the file's own virtual addresses count it
};

// The loadable segment whose file bytes hold `fileOffset`; false when none does.
bool ElfPlaceOfFileOffset(int fd, uint64_t fileOffset, ElfSegmentPlace* out);

// The function symbol (from the full symbol table, else the dynamic one) whose range holds
// `linkAddress`: its name, cut to `size` - 1 bytes and ended by NUL, and its start. False when
// none does.
bool ElfFunctionAt(int fd, uint64_t linkAddress, char* name, size_t size, uint64_t* start);

}  // namespace plat
