// A pack file of arbitrary bytes: adding it either fails or enters records whose every byte can
// be read through each entry operation without leaving the mapped file.
#include <cstdlib>

#include "framework/graphics/PakFileApi.h"
#include "platform/base/FindFiles.h"
#include "tests/fuzz/FuzzInputFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = kite_fuzz::WriteInputFile(data, size, ".pak");
  PakInterface pak;
  pak.AddPack(path);
  for (const auto& entry : pak.GetRecords()) {
    PakFile* f = PakOpenFile(entry.second.name, "rb");
    if (!f) continue;
    char buf[64];
    uint64_t total = 0;
    size_t n;
    while ((n = PakReadFile(buf, 1, sizeof buf, f)) > 0) total += n;
    // A stored name opens what its normal form names: for a name not in that form (a "..", an
    // empty component) another record, or a disk file.
    const bool in_pack = f->file == nullptr && f->start == entry.second.start && f->size == entry.second.size;
    if (in_pack && total != entry.second.size) std::abort();
    PakSeekFile(f, -7, SEEK_END);
    PakReadFile(buf, 3, 5, f);
    PakSeekFile(f, -3, SEEK_CUR);
    while (PakGetChar(f) >= 0) {
    }
    PakSeekFile(f, 0, SEEK_SET);
    while (PakGetLine(buf, sizeof buf, f)) {
    }
    if (in_pack && !PakAtEnd(f)) std::abort();
    PakUngetChar('x', f);
    PakCloseFile(f);
  }
  // Every record once, then the disk; a search must come to an end.
  w32::WIN32_FIND_DATAA found;
  const intptr_t search = pak.FindFirst("*", &found);
  if (search != -1) {
    size_t count = 1;
    while (pak.FindNext(search, &found)) {
      if (++count > pak.GetRecords().size() + 100000) std::abort();
    }
    pak.FindClose(search);
  }
  return 0;
}
