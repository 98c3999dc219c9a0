/*
 * Turns a position in an ELF file into a loadable segment and link address, and a link address
 * into a function name. Both lookups check the file header first, then walk a table in chunks,
 * testing that it fits the file before reading it. A name is found in steps: symbol table, best
 * symbol in it, then the string table that the symbol table links to. The chunk buffers are
 * static, which keeps them off a signal handler's small stack but means that two lookups must not
 * overlap. The descriptor stays the caller's, and pread leaves its file position alone.
 */
#include "platform/base/ElfFile.h"

#include <elf.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <initializer_list>

namespace plat {
namespace {

using Ehdr = ElfW(Ehdr);
using Phdr = ElfW(Phdr);
using Shdr = ElfW(Shdr);
using Sym = ElfW(Sym);

#if defined(__LP64__)
constexpr unsigned char kNativeClass = ELFCLASS64;
#else
constexpr unsigned char kNativeClass = ELFCLASS32;
#endif
// Tables are read this many entries at a time.
constexpr size_t kHeadersAtOnce = 64;
constexpr size_t kSymbolsAtOnce = 512;

// pread may deliver less than asked, so the loop goes on from where it stopped. End of file counts
// as failure like an error does, and the buffer may then be partly filled.
bool ReadExactly(int fd, void* to, size_t size, uint64_t at) {
  char* p = static_cast<char*>(to);
  while (size > 0) {
    const ssize_t n = pread(fd, p, size, static_cast<off_t>(at));
    if (n <= 0) return false;
    p += n;
    at += static_cast<uint64_t>(n);
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The header of a file of this machine's class, with the file's size.
bool ReadHeader(int fd, Ehdr* header, uint64_t* fileSize) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || st.st_size < static_cast<off_t>(sizeof(Ehdr))) return false;
  *fileSize = static_cast<uint64_t>(st.st_size);
  // The class must match because the 32-bit and 64-bit structures are laid out differently.
  return ReadExactly(fd, header, sizeof(*header), 0) && std::memcmp(header->e_ident, ELFMAG, SELFMAG) == 0 &&
         header->e_ident[EI_CLASS] == kNativeClass;
}

// True when `count` entries of `entry` bytes from `offset` lie inside the file.
bool InsideFile(uint64_t offset, uint64_t count, uint64_t entry, uint64_t fileSize) {
  // Dividing the room left avoids the overflow that count * entry could have. With a file of 1000
  // bytes, offset 900 and entries of 64, 100 / 64 = 1, so one entry fits and two do not.
  if (offset > fileSize || entry == 0) return count == 0 && offset <= fileSize;
  return count <= (fileSize - offset) / entry;
}

// The index may come from the file itself (sh_link), so it is checked against the section count
// here.
bool ReadSection(int fd, const Ehdr& header, uint64_t fileSize, unsigned index, Shdr* out) {
  if (index >= header.e_shnum || header.e_shentsize != sizeof(Shdr) ||
      !InsideFile(header.e_shoff, header.e_shnum, sizeof(Shdr), fileSize))
    return false;
  return ReadExactly(fd, out, sizeof(*out), header.e_shoff + uint64_t{index} * sizeof(Shdr));
}

// The first section of the type; false when there is none.
bool FindSection(int fd, const Ehdr& header, uint64_t fileSize, uint32_t type, Shdr* out) {
  if (header.e_shentsize != sizeof(Shdr) || !InsideFile(header.e_shoff, header.e_shnum, sizeof(Shdr), fileSize))
    return false;
  static Shdr sections[kHeadersAtOnce];
  for (unsigned first = 0; first < header.e_shnum; first += kHeadersAtOnce) {
    // The last chunk may be short: 70 headers are read as 64 and then 6.
    const unsigned count = header.e_shnum - first < kHeadersAtOnce ? header.e_shnum - first : kHeadersAtOnce;
    if (!ReadExactly(fd, sections, count * sizeof(Shdr), header.e_shoff + uint64_t{first} * sizeof(Shdr))) return false;
    for (unsigned i = 0; i < count; ++i) {
      if (sections[i].sh_type == type) {
        *out = sections[i];
        return true;
      }
    }
  }
  return false;
}

// Symbols starting above the address are rejected first, so the unsigned subtraction cannot wrap.
// A start of 0x1000 with size 0x20 holds 0x101F but not 0x1020; a symbol of size 0 matches its
// start only.
bool HoldsAddress(const Sym& s, uint64_t address) {
  const unsigned type = ELF64_ST_TYPE(s.st_info);
  if ((type != STT_FUNC && type != STT_GNU_IFUNC) || s.st_shndx == SHN_UNDEF || s.st_value > address) return false;
  return s.st_size == 0 ? s.st_value == address : address - s.st_value < s.st_size;
}

// The symbol of the table whose range holds the address, the one starting last when ranges nest.
bool FindInTable(int fd, uint64_t fileSize, const Shdr& table, uint64_t address, Sym* found) {
  if (table.sh_entsize != sizeof(Sym) ||
      !InsideFile(table.sh_offset, table.sh_size / sizeof(Sym), sizeof(Sym), fileSize))
    return false;
  static Sym symbols[kSymbolsAtOnce];
  const uint64_t total = table.sh_size / sizeof(Sym);
  bool any = false;
  for (uint64_t first = 0; first < total; first += kSymbolsAtOnce) {
    const size_t count = total - first < kSymbolsAtOnce ? static_cast<size_t>(total - first) : kSymbolsAtOnce;
    // A failed read gives up the whole table, even if an earlier chunk held a match.
    if (!ReadExactly(fd, symbols, count * sizeof(Sym), table.sh_offset + first * sizeof(Sym))) return false;
    for (size_t i = 0; i < count; ++i) {
      // `found` means nothing until `any` is set, so that is tested first. Of symbols with equal
      // starts, the first stays.
      if (HoldsAddress(symbols[i], address) && (!any || symbols[i].st_value > found->st_value)) {
        *found = symbols[i];
        any = true;
      }
    }
  }
  return any;
}

bool ReadName(int fd, uint64_t fileSize, const Shdr& strings, uint32_t at, char* name, size_t size) {
  if (size == 0 || at >= strings.sh_size || !InsideFile(strings.sh_offset, strings.sh_size, 1, fileSize)) return false;
  const uint64_t room = strings.sh_size - at;
  // The read doesn't stop at the name's end: it takes what fits, and the table's own NUL ends a
  // short name. The NUL added below ends one that was cut.
  const size_t want = room < size - 1 ? static_cast<size_t>(room) : size - 1;
  if (!ReadExactly(fd, name, want, strings.sh_offset + at)) return false;
  name[want] = '\0';
  return name[0] != '\0';
}

}  // namespace

bool ElfPlaceOfFileOffset(int fd, uint64_t fileOffset, ElfSegmentPlace* out) {
  Ehdr header{};
  uint64_t fileSize = 0;
  if (!ReadHeader(fd, &header, &fileSize) || header.e_phentsize != sizeof(Phdr) ||
      !InsideFile(header.e_phoff, header.e_phnum, sizeof(Phdr), fileSize))
    return false;
  static Phdr segments[kHeadersAtOnce];
  unsigned loadable = 0;
  for (unsigned first = 0; first < header.e_phnum; first += kHeadersAtOnce) {
    const unsigned count = header.e_phnum - first < kHeadersAtOnce ? header.e_phnum - first : kHeadersAtOnce;
    if (!ReadExactly(fd, segments, count * sizeof(Phdr), header.e_phoff + uint64_t{first} * sizeof(Phdr))) return false;
    for (unsigned i = 0; i < count; ++i) {
      const Phdr& p = segments[i];
      if (p.p_type != PT_LOAD) continue;
      // Counted across chunks, and only for PT_LOAD entries, as the result is the number among
      // loadable segments.
      ++loadable;
      // p_filesz, not p_memsz: the zero-filled tail of a segment has no bytes in the file. With
      // p_offset 0x1000 and p_vaddr 0x2000, file offset 0x1234 gives offset 0x234 and link address
      // 0x2234.
      if (fileOffset >= p.p_offset && fileOffset - p.p_offset < p.p_filesz) {
        out->segment = loadable;
        out->offset = fileOffset - p.p_offset;
        out->linkAddress = p.p_vaddr + out->offset;
        return true;
      }
    }
  }
  return false;
}

bool ElfFunctionAt(int fd, uint64_t linkAddress, char* name, size_t size, uint64_t* start) {
  Ehdr header{};
  uint64_t fileSize = 0;
  if (!ReadHeader(fd, &header, &fileSize)) return false;
  // The full table names local functions too; a stripped file keeps only the dynamic one.
  for (const uint32_t type : {uint32_t{SHT_SYMTAB}, uint32_t{SHT_DYNSYM}}) {
    // A failure at any step, an empty name included, moves on to the next table. `name` may have
    // been written even when the answer is false; `start` is set only on success.
    Shdr table{}, strings{};
    Sym symbol{};
    if (FindSection(fd, header, fileSize, type, &table) && FindInTable(fd, fileSize, table, linkAddress, &symbol) &&
        ReadSection(fd, header, fileSize, table.sh_link, &strings) &&
        ReadName(fd, fileSize, strings, symbol.st_name, name, size)) {
      *start = symbol.st_value;
      return true;
    }
  }
  return false;
}

}  // namespace plat
