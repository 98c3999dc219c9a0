// The wide forms of the message boxes and the error log that stands in for them in
// screen-saver mode.
#include <cstdio>
#include <ctime>

#include "framework/app/KiteAppBase.h"
#include "framework/common/DataFolders.h"
#include "platform/base/Clock.h"
#include "platform/base/CodePage.h"
#include "platform/base/FileNames.h"

namespace Kite {

int KiteAppBase::ShowMessageBoxW(const std::u16string& text, const std::u16string& caption, unsigned flags) {
  return ShowMessageBox(plat::Utf16ToCp1251(text), plat::Utf16ToCp1251(caption), flags);
}

void KiteAppBase::ShowErrorPopupW(const std::u16string& text) { ShowErrorPopup(plat::Utf16ToCp1251(text)); }

void KiteAppBase::AppendErrorLog(const std::string& text) {
  const std::string path = plat::ResolveFileName(GetWritableDataFolder() + "ScrError.txt");
  // The first successful opening in a run empties the file and later ones append. The flag is set
  // only after the file opens, so a failed first attempt leaves the next one to start afresh.
  FILE* file = std::fopen(path.c_str(), mErrorLogStarted ? "a+" : "w");
  if (!file) return;
  mErrorLogStarted = true;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char clock[16];
  std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
  // The text is passed as an argument, not as the format, so percent signs in it print unchanged.
  // Closing the file after each entry flushes it.
  std::fprintf(file, "%s %s %u\n", text.c_str(), clock, static_cast<unsigned>(w32::GetTickCount()));
  std::fclose(file);
}

}  // namespace Kite
