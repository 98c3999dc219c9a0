#pragma once
// The process-wide file layer: names found in a mapped pack ("main.pak") are read from the
// pack, everything else goes to the disk through the C library. Every data file of the
// framework and the game is opened through the free functions of PakFileApi.h, which dispatch
// to the one PakInterface of the process.
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/PakFormat.h"

namespace w32 {
struct WIN32_FIND_DATAA;  // platform/base/FindFiles.h
}

// One open pack; its file stays open until its interface is destroyed. Entries are read from
// it as they are asked for, so the pack costs the process no more than the reads in progress.
struct PakCollection {
  std::string path;
  int fd = -1;
  size_t size = 0;
};

struct PakRecord {
  const PakCollection* collection = nullptr;
  std::string name;  // as stored in the directory
  PakFileTime time;
  uint64_t start = 0;  // offset of the entry's first byte in the pack file
  uint64_t size = 0;
};

// A file handle of the file layer: a pack entry (where it lies in its pack, a position and the
// part read last) or a C file.
struct PakFile {
  int pack_fd = -1;     // the pack's file, for an entry
  uint64_t start = 0;   // the entry's first byte in the pack file, still encoded
  uint64_t size = 0;    // also a read-only disk file's size when it was opened
  uint64_t pos = 0;
  FILE* file = nullptr;  // set for a disk file
  // A disk file opened for reading alone: nothing of it waits in the stream's buffer, so the
  // file's own size is its size.
  bool read_only = false;
  // A small disk file's stream buffer, sized to the file (the C library's own takes a page).
  std::unique_ptr<char[]> file_buffer;
  // Decoded bytes of the entry from buffered_from on, for reads of a few bytes at a time.
  std::unique_ptr<uint8_t[]> buffer;
  uint64_t buffered_from = 0;
  size_t buffered = 0;
};

class PakInterfaceBase {
 public:
  virtual ~PakInterfaceBase() = default;
  virtual PakFile* Open(const std::string& name, const char* mode) = 0;
  virtual int Close(PakFile* file) = 0;
  virtual int Seek(PakFile* file, int64_t offset, int origin) = 0;
  virtual int64_t Tell(PakFile* file) = 0;
  virtual size_t Read(void* buffer, size_t element_size, size_t count, PakFile* file) = 0;
  virtual int GetChar(PakFile* file) = 0;
  virtual int UngetChar(int c, PakFile* file) = 0;
  virtual char* GetLine(char* buffer, int length, PakFile* file) = 0;
  virtual bool AtEnd(PakFile* file) = 0;
  // Searches the pack records, then the disk; the handle is -1 when nothing matches.
  virtual intptr_t FindFirst(const std::string& pattern, w32::WIN32_FIND_DATAA* data) = 0;
  virtual bool FindNext(intptr_t search, w32::WIN32_FIND_DATAA* data) = 0;
  virtual void FindClose(intptr_t search) = 0;
};

class PakInterface : public PakInterfaceBase {
 public:
  // The first interface made becomes the process-wide one (PakGetInstance) until destroyed.
  PakInterface();
  ~PakInterface() override;
  PakInterface(const PakInterface&) = delete;
  PakInterface& operator=(const PakInterface&) = delete;

  // Opens the pack and enters its directory; false when the file is missing, cannot be read,
  // has the wrong magic or version, or its directory is cut short or points past the end of
  // the file (then none of its entries is entered).
  bool AddPack(const std::string& path);
  // Closes the pack last added by that path (also one AddPack refused) and forgets its entries;
  // false when none is open. Entries of other packs that it had replaced stay forgotten.
  bool RemovePack(const std::string& path);

  PakFile* Open(const std::string& name, const char* mode) override;
  int Close(PakFile* file) override;
  int Seek(PakFile* file, int64_t offset, int origin) override;
  int64_t Tell(PakFile* file) override;
  size_t Read(void* buffer, size_t element_size, size_t count, PakFile* file) override;
  int GetChar(PakFile* file) override;
  int UngetChar(int c, PakFile* file) override;
  char* GetLine(char* buffer, int length, PakFile* file) override;
  bool AtEnd(PakFile* file) override;
  // Only a pattern with "*" matches pack records: the text before the first "*" must begin the
  // key, the text after it must be empty, ".*", or end the key. A file both in a pack and on
  // disk is found twice.
  intptr_t FindFirst(const std::string& pattern, w32::WIN32_FIND_DATAA* data) override;
  bool FindNext(intptr_t search, w32::WIN32_FIND_DATAA* data) override;
  void FindClose(intptr_t search) override;

  // Records by key (the upper-cased normalised name).
  const std::map<std::string, PakRecord>& GetRecords() const { return records_; }

 private:
  struct Search;
  bool FindInPacks(Search* search, w32::WIN32_FIND_DATAA* data);

  std::vector<std::unique_ptr<PakCollection>> packs_;
  std::map<std::string, PakRecord> records_;
};

// Makes the process-wide interface when none exists yet; it is never destroyed.
PakInterface* PakCreateInstance();
