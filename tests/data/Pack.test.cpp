// The pack holds the staged tree byte for byte with one fixed entry time; the files the program
// reads from the disk only lie beside it.
#include <dirent.h>

#include <fstream>
#include <sstream>

#include "DataFiles.h"
#include "platform/base/FindFiles.h"

namespace data_test {
namespace {

void ListTree(const std::string& dir, const std::string& rel, std::vector<std::string>& out) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (e->d_type == DT_DIR)
      ListTree(dir + "/" + name, rel + name + "/", out);
    else
      out.push_back(rel + name);
  }
  closedir(d);
}

std::string DiskBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// 2000-01-01 00:00:00 UTC as a FILETIME.
constexpr uint64_t kFixedTime = (946684800ull + 11644473600ull) * 10000000ull;

TEST(Pack, HoldsEveryStagedFileWithItsBytesAndTheFixedTime) {
  std::vector<std::string> files;
  ListTree(KITE_DATA_STAGE, "", files);
  ASSERT_GT(files.size(), 200u);
  for (const std::string& rel : files) {
    w32::WIN32_FIND_DATAA found{};
    // A search needs a wildcard; the entry itself is the first name it matches.
    intptr_t search = Pack().FindFirst(rel + "*", &found);
    ASSERT_NE(search, -1) << rel << " is not in the pack";
    Pack().FindClose(search);
    const uint64_t time = uint64_t{found.ftLastWriteTime.dwHighDateTime} << 32 | found.ftLastWriteTime.dwLowDateTime;
    EXPECT_EQ(time, kFixedTime) << rel;
    std::string packed;
    ASSERT_TRUE(ReadData(rel, packed)) << rel;
    EXPECT_TRUE(packed == DiskBytes(std::string(KITE_DATA_STAGE) + "/" + rel)) << rel << " differs in the pack";
  }
}

// The program rewrites the property file and reads the object streams from the disk.
TEST(Pack, DiskOnlyFilesLieBesideTheProgramAndNotInThePack) {
  for (const char* rel :
       {"xml/en/properties_en.xml", "data/tutorial/board.dat", "data/find_pairs/boards/star_lake_1"}) {
    EXPECT_TRUE(std::ifstream(rel).good()) << rel << " is not beside the program";
    EXPECT_FALSE(std::ifstream(std::string(KITE_DATA_STAGE) + "/" + rel).good()) << rel << " is packed";
  }
}

}  // namespace
}  // namespace data_test
