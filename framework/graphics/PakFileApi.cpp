/*
 * Routes file operations to the process-wide pack interface when there is one, and otherwise
 * straight to the C-file layer. The choice is made afresh on each call and not stored in the
 * handle, so a file opened before the interface exists is later read and closed through it.
 */
#include "framework/graphics/PakFileApi.h"

#include "framework/graphics/PakDiskFile.h"

// Set by the first PakInterface made; see PakInterface.cpp.
extern PakInterfaceBase* gPakInstance;

PakInterfaceBase* PakGetInstance() { return gPakInstance; }

PakFile* PakOpenFile(const std::string& name, const char* mode) {
  if (PakInterfaceBase* pak = PakGetInstance()) return pak->Open(name, mode);
  return pak_disk::Open(name, mode);
}

int PakCloseFile(PakFile* file) {
  if (PakInterfaceBase* pak = PakGetInstance()) return pak->Close(file);
  return pak_disk::Close(file);
}

int PakSeekFile(PakFile* file, int64_t offset, int origin) {
  if (PakInterfaceBase* pak = PakGetInstance()) return pak->Seek(file, offset, origin);
  return pak_disk::Seek(file, offset, origin);
}

int64_t PakTellFile(PakFile* file) {
  if (PakInterfaceBase* pak = PakGetInstance()) return pak->Tell(file);
  return pak_disk::Tell(file);
}

size_t PakReadFile(void* buffer, size_t element_size, size_t count, PakFile* file) {
  if (PakInterfaceBase* pak = PakGetInstance()) return pak->Read(buffer, element_size, count, file);
  return pak_disk::Read(buffer, element_size, count, file);
}

int PakGetChar(PakFile* file) {
  if (PakInterfaceBase* pak = PakGetInstance()) return pak->GetChar(file);
  return pak_disk::GetChar(file);
}

int PakUngetChar(int c, PakFile* file) {
  if (PakInterfaceBase* pak = PakGetInstance()) return pak->UngetChar(c, file);
  return pak_disk::UngetChar(c, file);
}

char* PakGetLine(char* buffer, int length, PakFile* file) {
  if (PakInterfaceBase* pak = PakGetInstance()) return pak->GetLine(buffer, length, file);
  return pak_disk::GetLine(buffer, length, file);
}

bool PakAtEnd(PakFile* file) {
  if (PakInterfaceBase* pak = PakGetInstance()) return pak->AtEnd(file);
  return pak_disk::AtEnd(file);
}

int64_t PakFileSize(PakFile* file) {
  // A handle on a C file opened for reading alone answers from its recorded size, without moving
  // the stream; a negative answer falls through to the seeks below.
  if (file->file && file->read_only) {
    const int64_t size = pak_disk::Size(file);
    if (size >= 0) return size;
  }
  const int64_t pos = PakTellFile(file);
  // The old position must be known before moving, or it could not be restored. At offset 0 from
  // the end the position equals the size: in a 300-byte file read up to 10, this tells 300, then
  // goes back to 10.
  if (pos < 0 || PakSeekFile(file, 0, 2) != 0) return -1;
  const int64_t size = PakTellFile(file);
  PakSeekFile(file, pos, 0);
  return size;
}
