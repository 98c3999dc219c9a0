// Text-mode reading of arbitrary bytes, through chunks of every small size: the result must be
// the bytes up to the first end-of-text byte, with each carriage return that precedes a line
// feed dropped, wherever the chunks end.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dravo/File.h"

namespace {

std::string expected_text(const std::string& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size() && bytes[i] != 26; ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    out += bytes[i];
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const int fd = memfd_create("text", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
  const std::string expected = expected_text(bytes);
  for (int chunk = 1; chunk <= 5; ++chunk) {
    lseek(fd, 0, SEEK_SET);
    dravo::File file;
    if (!file.attach(fd, dravo::open_in)) std::abort();
    std::string got;
    char buffer[8];
    for (int32_t n; (n = file.read(buffer, chunk)) > 0;) got.append(buffer, static_cast<size_t>(n));
    if (got != expected) std::abort();
  }
  close(fd);
  return 0;
}
