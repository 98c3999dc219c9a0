/*
 * Turns a folder tree into a single pack held in memory, then writes it out. Collect walks the
 * tree and loads each regular file into an entry, BuildPak lays out the header, directory and data
 * and encodes them, and WritePakFromFolder runs the two in turn. The first failure stops the work
 * and leaves its reason in the error string, so the pack path is written only after the whole pack
 * has been built.
 */
#include "framework/graphics/PakWriter.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/base/AtomicFile.h"
#include "platform/base/FindFiles.h"

namespace {

// Least significant byte first, the order DirectoryReader::U32 expects: 0x0102 becomes 02 01 00
// 00.
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Files under folder/relative, depth first, names sorted within each folder.
bool Collect(const std::string& folder, const std::string& relative, std::vector<PakWriterEntry>& out,
             std::string& error) {
  const std::string path = relative.empty() ? folder : folder + "/" + relative;
  DIR* dir = opendir(path.c_str());
  if (!dir) {
    error = "cannot read folder " + path + ": " + std::strerror(errno);
    return false;
  }
  std::vector<std::string> names;
  while (const dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  // Closed before the recursion below, so nested folders never hold more than one directory stream
  // open.
  closedir(dir);
  // readdir gives no fixed order; sorting makes the pack's layout repeatable.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string child_rel = relative.empty() ? name : relative + "/" + name;
    const std::string child = folder + "/" + child_rel;
    struct stat st;
    if (stat(child.c_str(), &st) != 0) {
      error = "cannot read " + child + ": " + std::strerror(errno);
      return false;
    }
    if (S_ISDIR(st.st_mode)) {
      if (!Collect(folder, child_rel, out, error)) return false;
    } else if (S_ISREG(st.st_mode)) {
      PakWriterEntry entry;
      entry.name = child_rel;
      std::replace(entry.name.begin(), entry.name.end(), '/', '\\');
      const w32::FILETIME time = plat::ToFileTime(st.st_mtim);
      entry.time = PakFileTime{time.dwLowDateTime, time.dwHighDateTime};
      if (!plat::ReadWholeFile(child, entry.data)) {
        error = "cannot read " + child;
        return false;
      }
      out.push_back(std::move(entry));
    }
  }
  return true;
}

}  // namespace

bool BuildPak(const std::vector<PakWriterEntry>& entries, std::string& out, std::string& error) {
  out.clear();
  PutU32(out, kPakMagic);
  PutU32(out, kPakVersion);
  for (const PakWriterEntry& e : entries) {
    // The length is stored in one byte.
    if (e.name.size() > kPakMaxNameLength) {
      error = "name longer than 255 bytes: " + e.name;
      return false;
    }
    if (e.data.size() > 0xFFFFFFFFull) {
      error = "entry larger than 4 GiB: " + e.name;
      return false;
    }
    // A zero flag byte announces another entry. With a 7-byte name an entry takes 1 + 1 + 7 + 4 +
    // 8 = 21 bytes.
    out += '\0';
    out += static_cast<char>(e.name.size());
    out += e.name;
    PutU32(out, static_cast<uint32_t>(e.data.size()));
    PutU32(out, e.time.low);
    PutU32(out, e.time.high);
  }
  out += static_cast<char>(kPakEndOfDirectory);
  // No offsets are stored: the reader adds up the sizes in directory order, so the data must
  // follow that same order.
  for (const PakWriterEntry& e : entries) out += e.data;
  for (char& c : out) c = static_cast<char>(static_cast<uint8_t>(c) ^ kPakXorByte);
  return true;
}

bool WritePakFromFolder(const std::string& folder, const std::string& pak_path, std::string& error) {
  std::vector<PakWriterEntry> entries;
  if (!Collect(folder, "", entries, error)) return false;
  std::string bytes;
  if (!BuildPak(entries, bytes, error)) return false;
  if (!plat::WriteFileAtomically(pak_path, bytes)) {
    error = "cannot write " + pak_path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}
