#include "framework/graphics/PakDiskFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/base/FileNames.h"
#include "platform/base/SafeFileAccess.h"

namespace pak_disk {

PakFile* Open(const std::string& name, const char* mode) {
  FILE* f = nullptr;
  struct stat st {};
  bool known = false;
  if (mode[0] == 'r' && !std::strchr(mode, '+')) {
    // Only a regular file is read: a FIFO in a file's place would hold the reader forever.
    const int fd = plat::OpenNamedForReading(name, st);
    if (fd < 0) return nullptr;
    known = true;
    f = fdopen(fd, mode);
    if (!f) close(fd);
  } else {
    f = std::fopen(plat::ResolveFileName(name).c_str(), mode);
    // A folder does not open as a file, as on Windows (here fopen would take it for reading).
    known = f && fstat(fileno(f), &st) == 0;
  }
  if (!f) return nullptr;
  if (known && S_ISDIR(st.st_mode)) {
    std::fclose(f);
    return nullptr;
  }
  PakFile* file = new PakFile;
  file->file = f;
  file->read_only = known && S_ISREG(st.st_mode) && !std::strpbrk(mode, "wa+");
  if (file->read_only) file->size = static_cast<uint64_t>(st.st_size);
  // Most files read here are a few hundred bytes: a buffer that holds the whole file reads it
  // in as few calls as the default one, without taking a page. A power of two, as the C
  // library's seeks start their reads at a multiple of the buffer's size.
  size_t size = 64;
  while (known && static_cast<off_t>(size) < st.st_size && size < 4096) size *= 2;
  if (known && S_ISREG(st.st_mode) && st.st_size > 0 && size < 4096 && !std::strpbrk(mode, "wa+")) {
    file->file_buffer.reset(new char[size]);
    std::setvbuf(f, file->file_buffer.get(), _IOFBF, size);
  }
  return file;
}

int Close(PakFile* file) {
  const int result = std::fclose(file->file);
  delete file;
  return result;
}

int Seek(PakFile* file, int64_t offset, int origin) {
  static_assert(sizeof(off_t) == 8, "large file offsets");
  return fseeko(file->file, static_cast<off_t>(offset), origin);
}

int64_t Size(PakFile* file) { return file->read_only ? static_cast<int64_t>(file->size) : -1; }

int64_t Tell(PakFile* file) { return static_cast<int64_t>(ftello(file->file)); }

size_t Read(void* buffer, size_t element_size, size_t count, PakFile* file) {
  return std::fread(buffer, element_size, count, file->file);
}

int GetChar(PakFile* file) { return std::fgetc(file->file); }

int UngetChar(int c, PakFile* file) { return std::ungetc(c, file->file); }

char* GetLine(char* buffer, int length, PakFile* file) { return std::fgets(buffer, length, file->file); }

bool AtEnd(PakFile* file) { return std::feof(file->file) != 0; }

}  // namespace pak_disk
