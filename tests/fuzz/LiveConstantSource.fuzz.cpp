// The live-constant source parser on arbitrary text: a used file with tags on its first lines
// is reparsed from the bytes, and the value texts are read on their own.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzInputFile.h"
#include "framework/common/LiveConstants.h"
#include "platform/base/MessageBox.h"

namespace {

char gTags[3][64];

const std::string& SourcePath() {
  // The tags name the source in a folder of the run's own (in memory where it can), which
  // goes when the run ends.
  static const kite_fuzz::ScratchFolder folder;
  static const std::string* path = [] {
    auto* p = new std::string(folder.path() + "/source.cpp");
    for (int line = 1; line <= 3; ++line) {
      char* tag = gTags[line - 1];
      tag[0] = 1;  // not registered
      std::snprintf(tag + 5, sizeof gTags[0] - 5, "KITEMODVAL%s,%d,0", p->c_str(), line);
    }
    plat::SetMessageBoxResponder([](const plat::MessageBoxRequest&) { return 1; });
    return p;
  }();
  return *path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = SourcePath();
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  Kite::LiveConstants constants;
  constants.SkipMemoryScan();
  for (char* tag : gTags) {
    constants.ScanBlock(tag, 5 + std::string(tag + 5).size() + 1);
    constants.RegisterTag(tag);
  }
  constants.Reparse();
  std::string s;
  int32_t i = 0;
  double d = 0;
  Kite::LiveConstants::ParseString(text.c_str(), &s);
  constants.ParseInt(text.c_str(), &i);
  Kite::LiveConstants::ParseDouble(text.c_str(), &d);
  return 0;
}
