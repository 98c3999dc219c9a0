// Runs a fuzz entry point without libFuzzer: every file of the given folders (or files) as it
// is, then a fixed number of deterministic mutations of each (bit flips, truncations, splices),
// so a gcc build still exercises the reader on damaged input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

// Feeds the linked entry point from plain byte vectors: paths are gathered first, then each file
// is loaded whole, run, cut short and mutated. One generator state runs on through all files, so a
// file's mutations depend on the files before it, and folders are taken in readdir order,
// unsorted. A target that aborts ends the process, so the closing count prints only after every
// input has returned.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// A file that can't be opened gives the same empty vector as an empty one.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  uint8_t buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  std::fclose(f);
  return bytes;
}

void Collect(const std::string& path, std::vector<std::string>& out) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return;
  if (!S_ISDIR(st.st_mode)) {
    out.push_back(path);
    return;
  }
  DIR* dir = opendir(path.c_str());
  if (!dir) return;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") Collect(path + "/" + name, out);
  }
  closedir(dir);
}

// The low 8 bits are dropped because, modulo 2^32, they repeat soonest: the lowest just
// alternates.
uint32_t Next(uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

void Run(const std::vector<uint8_t>& bytes) { LLVMFuzzerTestOneInput(bytes.data(), bytes.size()); }

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) Collect(argv[i], files);
  int mutations = 200;
  if (const char* env = std::getenv("KITE_FUZZ_MUTATIONS")) mutations = std::atoi(env);
  Run({});
  uint32_t state = 12345;
  for (const std::string& file : files) {
    const std::vector<uint8_t> seed = ReadAll(file);
    Run(seed);
    // Proper prefixes only: a 3-byte seed runs at lengths 0, 1 and 2.
    for (size_t cut = 0; cut < seed.size() && cut < 512; ++cut) Run({seed.begin(), seed.begin() + cut});
    // An empty seed is skipped, as the modulo by its size would divide by zero.
    for (int m = 0; m < mutations && !seed.empty(); ++m) {
      std::vector<uint8_t> bytes = seed;
      const int edits = 1 + static_cast<int>(Next(state) % 4);
      for (int e = 0; e < edits; ++e) {
        const size_t at = Next(state) % bytes.size();
        switch (Next(state) % 3) {
          case 0: bytes[at] ^= static_cast<uint8_t>(1u << (Next(state) % 8)); break;
          case 1: bytes[at] = static_cast<uint8_t>(Next(state)); break;
          default: bytes[at] = (Next(state) & 1) ? 0xFF : 0x00; break;
        }
      }
      Run(bytes);
    }
  }
  std::printf("replayed %zu seed files\n", files.size());
  return 0;
}
