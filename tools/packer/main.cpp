// packer FOLDER PACK: writes every file under FOLDER into the pack file PACK (such as
// "main.pak"), named by its path relative to FOLDER.
#include <cstdio>
#include <string>

#include "framework/graphics/PakWriter.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FOLDER PACK\n", argv[0]);
    return 2;
  }
  std::string error;
  if (!WritePakFromFolder(argv[1], argv[2], error)) {
    std::fprintf(stderr, "packer: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
