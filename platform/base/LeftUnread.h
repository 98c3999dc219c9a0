#pragma once
// A store's file that cannot be read for now stays where it is. Kept aside, or replaced by the
// next save, it would be lost to every later start for one passing error (its mode, no
// descriptor or memory left, a failing disk). So a reader that meets such a file leaves it in
// place, reports it and goes on without it; no save of this run replaces it, and the next start
// reads it once the error has passed. Only what never can be read as the file goes aside
// (KeepAside.h): a folder, a FIFO or device, a loop of links, damaged content.
//
// The files left unread are known process-wide, by their absolute names as found on the disk,
// so that a store's writer asks whatever object read the file. Safe from any thread.
//
//   if (!read(path)) {
//     const int error = errno;
//     switch (plat::WhatWasNotRead(path)) {
//       case plat::Unread::kNothing: break;                        // a fresh start
//       case plat::Unread::kNoFile: ... plat::KeepAside(path) ...  // never a file: aside
//       case plat::Unread::kPassing: log(plat::LeaveUnread(path, error));
//     }
//   }
//   ...
//   if (plat::IsLeftUnread(path)) return;  // a save of this run: the file keeps what it holds
#include <string>

namespace plat {

enum class Unread {
  kNothing,  // nothing stands at the name
  kNoFile,   // what never will read as a file: a folder, a FIFO or device, a loop of links
  kPassing,  // a regular file kept from us for now (or a folder on the way we may not search)
};

// What stands at a name whose file did not open, or could not be read to its end.
[[nodiscard]] Unread WhatWasNotRead(const std::string& path);

// Marks the file left unread, for the rest of the run or until ForgetLeftUnread, and returns
// its report: "<path> cannot be read now (<reason>); it is left as it is, for a later start to
// read". `error` is the errno of the failure, 0 for a read that stopped short of the file's end.
[[nodiscard]] std::string LeaveUnread(const std::string& path, int error);
// Whether the run left the file unread: no save of the run may replace it.
[[nodiscard]] bool IsLeftUnread(const std::string& path);
// Once the file is read again (whole or not), gone, or replaced at the player's word.
void ForgetLeftUnread(const std::string& path);

}  // namespace plat
