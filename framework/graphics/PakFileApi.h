#pragma once
// The process-wide file functions. With a PakInterface in the process they dispatch to it
// (pack entries first for the read modes "r", "rb" and "rt", then the disk); without one they
// are the C library's functions on a disk file. Disk names pass through plat::ResolveFileName.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/graphics/PakInterface.h"

// The process-wide interface, or null while none exists.
PakInterfaceBase* PakGetInstance();

PakFile* PakOpenFile(const std::string& name, const char* mode);
int PakCloseFile(PakFile* file);
// origin: 0 from the start, 1 from the current position, 2 from the end (size + offset).
int PakSeekFile(PakFile* file, int64_t offset, int origin);
int64_t PakTellFile(PakFile* file);
size_t PakReadFile(void* buffer, size_t element_size, size_t count, PakFile* file);
int PakGetChar(PakFile* file);
int PakUngetChar(int c, PakFile* file);
char* PakGetLine(char* buffer, int length, PakFile* file);
bool PakAtEnd(PakFile* file);

// The size of an open file in bytes (the read position is kept); -1 when it cannot be told.
int64_t PakFileSize(PakFile* file);
