// Code named from /proc/self/maps and the modules' own files: a function of this program, one
// of the C library (whose file keeps only its dynamic symbols), and addresses of no file.
#include "platform/base/CodeLocation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

extern "C" __attribute__((noinline)) int LocatedFunction(int n) { return n * 3 + 1; }

uintptr_t AddressOf(const void* p, size_t into = 0) { return reinterpret_cast<uintptr_t>(p) + into; }

TEST(CodeLocation, NamesFunctionsFromTheirFiles) {
  struct Case {
    const char* name;
    uintptr_t address;
    const char* module;  // the file name's start
    const char* symbol;  // the name's end: the C library names its functions twice ("__getpid")
    uintptr_t offset;
  } cases[] = {
      {"this program", AddressOf(reinterpret_cast<const void*>(&LocatedFunction), 2), "platform_base_tests",
       "LocatedFunction", 2},
      {"the C library", AddressOf(reinterpret_cast<const void*>(&getpid)), "libc.so", "getpid", 0},
  };
  for (const Case& c : cases) {
    plat::CodeLocation at;
    ASSERT_TRUE(plat::LocateCode(c.address, &at, true)) << c.name;
    EXPECT_EQ(std::string(at.BaseName()).rfind(c.module, 0), 0u) << c.name << ": " << at.path;
    const std::string symbol = at.symbol;
    EXPECT_TRUE(symbol.size() >= std::strlen(c.symbol) &&
                symbol.compare(symbol.size() - std::strlen(c.symbol), std::string::npos, c.symbol) == 0)
        << c.name << ": " << symbol;
    EXPECT_EQ(at.symbolOffset, c.offset) << c.name;
    EXPECT_GE(at.segment, 1u) << c.name;
    plat::CodeLocation plain;
    ASSERT_TRUE(plat::LocateCode(c.address, &plain, false)) << c.name;
    EXPECT_STREQ(plain.symbol, "") << c.name << ": no symbol unless asked";
    EXPECT_EQ(plain.segment, at.segment) << c.name;
    EXPECT_EQ(plain.offset, at.offset) << c.name;
  }
}

TEST(CodeLocation, AddressesOfNoFileHoldNoModule) {
  const auto heap = std::make_unique<int>(7);
  int local = 0;
  for (const uintptr_t address : {AddressOf(heap.get()), AddressOf(&local), uintptr_t{0}, uintptr_t{16}}) {
    plat::CodeLocation at;
    EXPECT_FALSE(plat::LocateCode(address, &at, true)) << std::hex << address << ": " << at.path;
    EXPECT_STREQ(at.path, "");
  }
}

}  // namespace
