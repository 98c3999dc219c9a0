#pragma once
// Where a code address lies: the mapped file that holds it (from /proc/self/maps), its
// loadable segment and the offset in it, and the function symbol around it (from the file's
// own symbol tables). Only open, read, pread and close are used, into fixed buffers: it serves
// inside a crash handler, with the heap or the dynamic loader's lock held by anyone, since it
// never asks the loader (dladdr would wait for that lock). Symbol names come as the file holds
// them (mangled). Not re-entrant: the buffers are the process's one set, which suits a crash
// report, made by one thread at a time.
//
//   plat::CodeLocation at;
//   if (plat::LocateCode(pc, &at, true)) text.Add(at.BaseName()).Add("+").Hex(at.symbolOffset);
#include <cstddef>
#include <cstdint>

namespace plat {

struct CodeLocation {
  char path[512] = {};    // the file as the kernel names it; cut when longer
  unsigned segment = 0;   // the loadable segment holding the address, numbered from 1; 0: unknown
  uintptr_t offset = 0;   // the address's offset in that segment
  char symbol[256] = {};  // the function holding the address; empty when none is known
  uintptr_t symbolOffset = 0;

  // The file name without folders.
  const char* BaseName() const;
};

// False when no mapped file holds the address; the segment and symbol stay unknown when the
// file cannot be read as ELF, the symbol also when `withSymbol` is off.
bool LocateCode(uintptr_t address, CodeLocation* out, bool withSymbol);

}  // namespace plat
