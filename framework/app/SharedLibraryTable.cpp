/*
 * Ends the program over an unusable library, after the user has dismissed the blocking message
 * box.
 */
#include "framework/app/SharedLibraryTable.h"

#include "platform/base/MessageBox.h"
#include "platform/base/Process.h"

namespace Kite {

void FatalLibraryError(const std::string& text) {
  w32::MessageBoxA(nullptr, text.c_str(), "Error", w32::MB_OK | w32::MB_ICONERROR);
  plat::Exit(0);
}

}  // namespace Kite
