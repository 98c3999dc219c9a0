#include "framework/graphics/PakInterface.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "framework/graphics/PakDamage.h"
#include "framework/graphics/PakDiskFile.h"
#include "framework/graphics/PakNames.h"
#include "platform/base/FileNames.h"
#include "platform/base/FindFiles.h"

PakInterfaceBase* gPakInstance = nullptr;

namespace {

bool IsReadMode(const char* mode) {
  return strcasecmp(mode, "r") == 0 || strcasecmp(mode, "rb") == 0 || strcasecmp(mode, "rt") == 0;
}

// Most reads of an entry are a few bytes (a character, a line, a decoder's header); one read of
// the pack serves many of them.
constexpr size_t kBufferBytes = 16 * 1024;

// Decoded bytes of the entry at `pos`, read from the pack; fewer than asked only when the pack
// cannot be read any more (cut short since it was added).
size_t ReadAt(const PakFile& file, uint64_t pos, uint8_t* out, size_t n) {
  size_t got = 0;
  while (got < n) {
    const ssize_t r = pread(file.pack_fd, out + got, n - got, static_cast<off_t>(file.start + pos + got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  for (size_t i = 0; i < got; ++i) out[i] ^= kPakXorByte;
  return got;
}

bool BufferHoldsPos(const PakFile& file) {
  return file.pos >= file.buffered_from && file.pos - file.buffered_from < file.buffered;
}

// Makes the buffer hold the byte at the position; false at the end or when it cannot be read.
bool BufferAtPos(PakFile* file) {
  if (BufferHoldsPos(*file)) return true;
  if (file->pos >= file->size) return false;
  if (!file->buffer) file->buffer.reset(new uint8_t[kBufferBytes]);
  file->buffered_from = file->pos;
  file->buffered = ReadAt(*file, file->pos, file->buffer.get(),
                          static_cast<size_t>(std::min<uint64_t>(kBufferBytes, file->size - file->pos)));
  return file->buffered > 0;
}

// Up to n decoded bytes from the position on; the position moves past those read.
size_t ReadBytes(PakFile* file, uint8_t* out, size_t n) {
  size_t done = 0;
  while (done < n) {
    if (n - done >= kBufferBytes && !BufferHoldsPos(*file)) {
      // A big read goes straight to the caller.
      const size_t got = ReadAt(*file, file->pos, out + done, n - done);
      file->pos += got;
      done += got;
      break;
    }
    if (!BufferAtPos(file)) break;
    const size_t offset = static_cast<size_t>(file->pos - file->buffered_from);
    const size_t take = std::min(n - done, file->buffered - offset);
    std::memcpy(out + done, file->buffer.get() + offset, take);
    file->pos += take;
    done += take;
  }
  return done;
}

// Reads the decoded directory at the start of a pack, never past its end.
class DirectoryReader {
 public:
  DirectoryReader(int fd, size_t size) {
    file_.pack_fd = fd;
    file_.size = size;
  }

  bool Bytes(void* out, size_t n) {
    if (n > file_.size - file_.pos) return false;
    return ReadBytes(&file_, static_cast<uint8_t*>(out), n) == n;
  }
  bool U8(uint8_t& v) { return Bytes(&v, 1); }
  bool U32(uint32_t& v) {
    uint8_t b[4];
    if (!Bytes(b, 4)) return false;
    v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
    return true;
  }
  size_t pos() const { return static_cast<size_t>(file_.pos); }

 private:
  PakFile file_;
};

// Says what is wrong, when the caller asks, and fails.
bool Damaged(std::string* damage, const std::string& what) {
  if (damage) *damage = what;
  return false;
}

// The pack file open for reading, with its size, or -1: missing (no damage), or there but no
// file that can be a pack (the damage says why).
int OpenPack(const std::string& path, size_t* size, std::string* damage) {
  const int fd = open(plat::ResolveFileName(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno != ENOENT) Damaged(damage, std::string("cannot be opened: ") + std::strerror(errno));
    return -1;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
    Damaged(damage, S_ISREG(st.st_mode) ? "is empty" : "is not a file");
    close(fd);
    return -1;
  }
  *size = static_cast<size_t>(st.st_size);
  return fd;
}

// The pack's directory, its entries placed in the file; false (with what is wrong) when the
// header is not a pack's, the directory is cut short or the entries pass the end of the file.
bool ReadDirectory(int fd, size_t size, std::vector<PakRecord>* entries, std::string* damage) {
  DirectoryReader in(fd, size);
  uint32_t magic = 0;
  uint32_t version = 0;
  if (!in.U32(magic) || magic != kPakMagic) return Damaged(damage, "is not a pack");
  if (!in.U32(version) || version != kPakVersion) return Damaged(damage, "is a pack of another version");
  const std::string cut = "is cut short (" + std::to_string(size) + " bytes): ";
  uint64_t total = 0;
  for (;;) {
    uint8_t flags = 0;
    if (!in.U8(flags)) return Damaged(damage, cut + "its list of files has no end");
    if (flags & kPakEndOfDirectory) break;
    uint8_t length = 0;
    PakRecord record;
    uint32_t entry_size = 0;
    if (!in.U8(length)) return Damaged(damage, cut + "its list of files has no end");
    record.name.resize(length);
    if (!in.Bytes(&record.name[0], length) || !in.U32(entry_size) || !in.U32(record.time.low) ||
        !in.U32(record.time.high)) {
      return Damaged(damage, cut + "its list of files has no end");
    }
    record.start = total;
    record.size = entry_size;
    total += entry_size;
    entries->push_back(std::move(record));
  }
  const uint64_t header = in.pos();
  if (total > size - header) return Damaged(damage, cut + "its files need " + std::to_string(header + total));
  for (PakRecord& record : *entries) record.start += header;
  return true;
}

}  // namespace

PakInterface::PakInterface() {
  if (!gPakInstance) gPakInstance = this;
}

PakInterface::~PakInterface() {
  if (gPakInstance == this) gPakInstance = nullptr;
  for (const auto& pack : packs_) close(pack->fd);
}

PakInterface* PakCreateInstance() {
  if (!gPakInstance) new PakInterface;  // registers itself; lives for the rest of the run
  return dynamic_cast<PakInterface*>(gPakInstance);
}

bool PakInterface::AddPack(const std::string& path) {
  size_t size = 0;
  const int fd = OpenPack(path, &size, nullptr);
  if (fd < 0) return false;
  auto pack = std::make_unique<PakCollection>();
  pack->path = path;
  pack->fd = fd;
  pack->size = size;
  const PakCollection* collection = pack.get();
  packs_.push_back(std::move(pack));

  // The pack itself, so that its raw bytes can be read through the ordinary operations.
  PakRecord own;
  own.collection = collection;
  own.name = path;
  own.size = size;
  records_[PakUpperCase(path)] = own;

  std::vector<PakRecord> entries;
  if (!ReadDirectory(fd, size, &entries, nullptr)) return false;
  for (PakRecord& record : entries) {
    record.collection = collection;
    records_[PakUpperCase(record.name)] = std::move(record);
  }
  return true;
}

std::string PakDamage(const std::string& path) {
  std::string damage;
  size_t size = 0;
  const int fd = OpenPack(path, &size, &damage);
  if (fd < 0) return damage;
  std::vector<PakRecord> entries;
  (void)ReadDirectory(fd, size, &entries, &damage);
  close(fd);
  return damage;
}

bool PakInterface::RemovePack(const std::string& path) {
  for (auto pack = packs_.rbegin(); pack != packs_.rend(); ++pack) {
    if ((*pack)->path != path) continue;
    const PakCollection* collection = pack->get();
    for (auto record = records_.begin(); record != records_.end();) {
      record = record->second.collection == collection ? records_.erase(record) : std::next(record);
    }
    close(collection->fd);
    packs_.erase(std::next(pack).base());
    return true;
  }
  return false;
}

PakFile* PakInterface::Open(const std::string& name, const char* mode) {
  if (IsReadMode(mode)) {
    // No directory name is longer than 255 bytes, so a longer name goes to the disk.
    const std::string key = PakRecordKey(name);
    auto it = key.size() <= kPakMaxNameLength ? records_.find(key) : records_.end();
    // The pack's own record is keyed by its path as it was given.
    if (it == records_.end()) it = records_.find(PakUpperCase(name));
    if (it != records_.end()) {
      PakFile* file = new PakFile;
      file->pack_fd = it->second.collection->fd;
      file->start = it->second.start;
      file->size = it->second.size;
      return file;
    }
  }
  return pak_disk::Open(name, mode);
}

int PakInterface::Close(PakFile* file) {
  if (file->file) return pak_disk::Close(file);
  delete file;
  return 0;
}

int PakInterface::Seek(PakFile* file, int64_t offset, int origin) {
  if (file->file) return pak_disk::Seek(file, offset, origin);
  const int64_t size = static_cast<int64_t>(file->size);
  int64_t pos = 0;
  switch (origin) {
    case SEEK_SET: pos = offset; break;
    case SEEK_CUR: pos = static_cast<int64_t>(file->pos) + offset; break;
    case SEEK_END: pos = size + offset; break;
    default: return -1;
  }
  file->pos = static_cast<uint64_t>(std::clamp<int64_t>(pos, 0, size));
  return 0;
}

int64_t PakInterface::Tell(PakFile* file) {
  if (file->file) return pak_disk::Tell(file);
  return static_cast<int64_t>(file->pos);
}

size_t PakInterface::Read(void* buffer, size_t element_size, size_t count, PakFile* file) {
  if (file->file) return pak_disk::Read(buffer, element_size, count, file);
  if (element_size == 0 || count == 0) return 0;
  const uint64_t left = file->size - file->pos;
  const uint64_t wanted = count > left / element_size ? left : static_cast<uint64_t>(element_size) * count;
  return ReadBytes(file, static_cast<uint8_t*>(buffer), static_cast<size_t>(wanted)) / element_size;
}

int PakInterface::GetChar(PakFile* file) {
  if (file->file) return pak_disk::GetChar(file);
  while (BufferAtPos(file)) {
    const uint8_t c = file->buffer[file->pos++ - file->buffered_from];
    if (c != '\r') return c;
  }
  return -1;
}

int PakInterface::UngetChar(int c, PakFile* file) {
  if (file->file) return pak_disk::UngetChar(c, file);
  if (file->pos > 0) --file->pos;
  return c;
}

char* PakInterface::GetLine(char* buffer, int length, PakFile* file) {
  if (file->file) return pak_disk::GetLine(buffer, length, file);
  if (length <= 0) return nullptr;
  int stored = 0;
  while (stored < length - 1 && BufferAtPos(file)) {
    const char c = static_cast<char>(file->buffer[file->pos++ - file->buffered_from]);
    if (c == '\r') continue;
    buffer[stored++] = c;
    if (c == '\n') break;
  }
  buffer[stored] = '\0';
  if (stored == 0 && file->pos >= file->size) return nullptr;
  return buffer;
}

bool PakInterface::AtEnd(PakFile* file) {
  if (file->file) return pak_disk::AtEnd(file);
  return file->pos >= file->size;
}

struct PakInterface::Search {
  w32::HANDLE disk = w32::INVALID_HANDLE_VALUE;
  bool matched = false;  // last_key holds the last record found
  std::string last_key;
  std::string pattern;  // normalised
};

bool PakInterface::FindInPacks(Search* search, w32::WIN32_FIND_DATAA* data) {
  const size_t star = search->pattern.find('*');
  if (star == std::string::npos) return false;
  const std::string before = search->pattern.substr(0, star);
  const std::string after = search->pattern.substr(star + 1);
  auto it = records_.begin();
  if (search->matched) {
    it = records_.find(search->last_key);
    if (it == records_.end()) return false;
    ++it;
  }
  for (; it != records_.end(); ++it) {
    const std::string& key = it->first;
    if (key.compare(0, before.size(), before) != 0) continue;
    const bool tail_matches = key.size() >= after.size() && key.compare(key.size() - after.size(), after.size(), after) == 0;
    if (!after.empty() && after != ".*" && !tail_matches) continue;
    const PakRecord& rec = it->second;
    *data = w32::WIN32_FIND_DATAA{};
    const std::string tail = key.size() >= after.size() ? key.substr(key.size() - after.size()) : key;
    data->dwFileAttributes = tail.find('\\') != std::string::npos ? w32::FILE_ATTRIBUTE_DIRECTORY : 0;
    const size_t sep = rec.name.rfind('\\');
    const std::string name = sep == std::string::npos ? rec.name : rec.name.substr(sep + 1);
    std::strncpy(data->cFileName, name.c_str(), sizeof data->cFileName - 1);
    data->nFileSizeLow = static_cast<w32::DWORD>(rec.size);
    data->ftCreationTime = data->ftLastAccessTime = data->ftLastWriteTime = {rec.time.low, rec.time.high};
    search->last_key = key;
    search->matched = true;
    return true;
  }
  return false;
}

intptr_t PakInterface::FindFirst(const std::string& pattern, w32::WIN32_FIND_DATAA* data) {
  auto* search = new Search;
  search->pattern = PakRecordKey(pattern);
  if (FindInPacks(search, data)) return reinterpret_cast<intptr_t>(search);
  search->disk = w32::FindFirstFileA(search->pattern.c_str(), data);
  if (search->disk == w32::INVALID_HANDLE_VALUE) {
    delete search;
    return -1;
  }
  return reinterpret_cast<intptr_t>(search);
}

bool PakInterface::FindNext(intptr_t handle, w32::WIN32_FIND_DATAA* data) {
  if (handle == -1 || handle == 0) return false;
  Search* search = reinterpret_cast<Search*>(handle);
  if (search->disk != w32::INVALID_HANDLE_VALUE) return w32::FindNextFileA(search->disk, data) != w32::FALSE;
  if (FindInPacks(search, data)) return true;
  search->disk = w32::FindFirstFileA(search->pattern.c_str(), data);
  return search->disk != w32::INVALID_HANDLE_VALUE;
}

void PakInterface::FindClose(intptr_t handle) {
  if (handle == -1 || handle == 0) return;
  Search* search = reinterpret_cast<Search*>(handle);
  if (search->disk != w32::INVALID_HANDLE_VALUE) w32::FindClose(search->disk);
  delete search;
}
