// The data-file layer: reading from a mapped pack against reading the same bytes from disk,
// name lookups in a pack of many entries, and the XML parser over a skin-sized file.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "framework/graphics/PakFileApi.h"
#include "framework/graphics/PakWriter.h"
#include "framework/graphics/XMLParser.h"
#include "tests/support/FileFixtures.h"

namespace {

// 1 << 20 is 1,048,576 bytes, so a 4096-byte buffer takes 256 full reads, and one more that
// returns 0 ends the loop in ReadWhole.
constexpr size_t kEntryBytes = 1 << 20;

class DataFolder {
 public:
  DataFolder() {
    std::vector<PakWriterEntry> entries;
    entries.push_back({"data\\big.bin", std::string(kEntryBytes, 'x'), {}});
    // The names run from image0 to image1999; the % 2000 in BM_OpenPackEntryByName must match this
    // count, or it would ask for entries that were not packed.
    for (int i = 0; i < 2000; ++i) entries.push_back({"data\\images\\image" + std::to_string(i) + ".png", "p", {}});
    std::string xml = "<root>\n";
    for (int i = 0; i < 2000; ++i) {
      xml += "  <item id=\"item" + std::to_string(i) + "\" x=\"10\" y=\"20\" text=\"Hello &amp; welcome\"/>\n";
      xml += "  <text>Some words   in\n a text</text>\n";
    }
    xml += "</root>\n";
    entries.push_back({"xml\\skin.xml", xml, {}});
    std::string bytes, error;
    BuildPak(entries, bytes, error);
    kite_test::WriteFile("main.pak", bytes);
    // entries[0] is the big entry pushed first, so the disk copy has the same bytes as the packed
    // one.
    kite_test::WriteFile("disk/big.bin", entries[0].data);
    kite_test::WriteFile("disk/skin.xml", xml);
    pak.AddPack("main.pak");
  }
  // Members are built before the constructor's body runs and destroyed in reverse order, so this
  // one is in place before the relative file names are written and outlives pak.
  kite_test::InTempFolder folder;
  PakInterface pak;
};

DataFolder& Folder() {
  // Kept for the whole run (the pack stays mounted); it lies in the program's own temporary
  // folder, which goes when the program ends (support/ProgramFolder.cpp).
  static DataFolder* folder = new DataFolder;
  return *folder;
}

void ReadWhole(benchmark::State& state, const char* name) {
  // The first call builds the files and mounts the pack; doing it ahead of the loop keeps that
  // work out of the timing.
  Folder();
  std::vector<char> buf(4096);
  for (auto _ : state) {
    PakFile* f = PakOpenFile(name, "rb");
    size_t total = 0, n;
    while ((n = PakReadFile(buf.data(), 1, buf.size(), f)) > 0) total += n;
    PakCloseFile(f);
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kEntryBytes));
}

void BM_ReadPackEntry(benchmark::State& state) { ReadWhole(state, "data/big.bin"); }
void BM_ReadDiskFile(benchmark::State& state) { ReadWhole(state, "disk/big.bin"); }

void BM_OpenPackEntryByName(benchmark::State& state) {
  Folder();
  int i = 0;
  for (auto _ : state) {
    // The stored name is data\images\image7.png where this asks for Data/Images/IMAGE7.png, so a
    // match has to disregard both case and slash direction. Building the string is timed too.
    PakFile* f = PakOpenFile("Data/Images/IMAGE" + std::to_string(i++ % 2000) + ".png", "rb");
    benchmark::DoNotOptimize(f);
    PakCloseFile(f);
  }
}

void ParseXml(benchmark::State& state, const char* name) {
  Folder();
  for (auto _ : state) {
    // A new parser for each pass starts again at the top of the file, so opening is part of the
    // measured time.
    Kite::XMLParser parser;
    parser.OpenFile(name);
    Kite::XMLElementRecord rec;
    int items = 0;
    while (parser.ReadElement(&rec)) {
      // The record is reused for the whole file, so the order list is emptied before the next
      // read.
      rec.attribute_order.clear();
      ++items;
    }
    benchmark::DoNotOptimize(items);
  }
}

void BM_ParseXmlFromPack(benchmark::State& state) { ParseXml(state, "xml/skin.xml"); }
void BM_ParseXmlFromDisk(benchmark::State& state) { ParseXml(state, "disk/skin.xml"); }

BENCHMARK(BM_ReadPackEntry);
BENCHMARK(BM_ReadDiskFile);
BENCHMARK(BM_OpenPackEntryByName);
BENCHMARK(BM_ParseXmlFromPack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseXmlFromDisk)->Unit(benchmark::kMillisecond);

}  // namespace
