// The application's string table: the framework's built-in texts, replaceable by the program.
#include "framework/app/KiteAppBase.h"
#include "platform/base/CodePage.h"

namespace Kite {

void KiteAppBase::FillBuiltInStrings() {
  static const char* const kBuiltIn[][2] = {
      {"DIALOG_BUTTON_OK", "OK"},
      {"DIALOG_BUTTON_CANCEL", "CANCEL"},
      {"UPDATE_CHECK_TITLE", "Update Check"},
      {"UPDATE_CHECK_BODY", "Checking if there are any updates available for this product ..."},
      {"UP_TO_DATE_TITLE", "Up to Date"},
      {"UP_TO_DATE_BODY", "There are no updates available for this product at this time."},
      {"NEW_VERSION_TITLE", "New Version"},
      {"NEW_VERSION_BODY",
       "There is an update available for this product.  Would you like to visit the web site to download it?"},
  };
  // SetString overwrites, so the program has to put in its own texts after this call; earlier ones
  // under these ids would be lost.
  for (const auto& entry : kBuiltIn) SetString(entry[0], plat::Cp1251ToUtf16(entry[1]));
}

// The default comes back unconverted, so it must already be in code page 1251 like the converted
// texts. An id stored with an empty text counts as found and gives the empty text, not the
// default.
std::string KiteAppBase::GetString(const std::string& id, const std::string& defaultText) const {
  auto it = mStringTable.find(id);
  return it == mStringTable.end() ? defaultText : plat::Utf16ToCp1251(it->second);
}

void KiteAppBase::SetString(const std::string& id, const std::u16string& text) { mStringTable[id] = text; }

}  // namespace Kite
