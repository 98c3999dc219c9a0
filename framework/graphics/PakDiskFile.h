#pragma once
// The disk half of the file layer: a PakFile that wraps a C file. Used by PakInterface and
// by the free functions when no interface exists.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/graphics/PakInterface.h"

namespace pak_disk {

PakFile* Open(const std::string& name, const char* mode);  // null when fopen fails
int Close(PakFile* file);
int Seek(PakFile* file, int64_t offset, int origin);
int64_t Tell(PakFile* file);
// A file opened for reading alone: its size when it was opened, told without a seek (a seek to
// the end and back throws away the stream's buffer, and reads it again); -1 for any other file.
int64_t Size(PakFile* file);
size_t Read(void* buffer, size_t element_size, size_t count, PakFile* file);
int GetChar(PakFile* file);
int UngetChar(int c, PakFile* file);
char* GetLine(char* buffer, int length, PakFile* file);
bool AtEnd(PakFile* file);

}  // namespace pak_disk
