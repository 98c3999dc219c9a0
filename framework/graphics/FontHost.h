#pragma once
// What fonts need of the application: showing an error at once and images shared under their
// file names. The application installs its own host with SetFontHost; the default host shows
// errors as message boxes and keeps every image it loads for the rest of the run.
#include <string>

#include "framework/graphics/SharedImageHandle.h"

namespace Kite {

class FontHost {
 public:
  virtual ~FontHost() = default;
  // A box captioned "FATAL ERROR" with an OK button.
  virtual void ShowErrorPopup(const std::string& text);
  // The image shared under the file name; *firstLoad tells that this call loaded it. An empty
  // handle when the file gives no image.
  virtual SharedImageHandle GetSharedImage(const std::string& fileName, bool* firstLoad);
};

// The default host until one is installed; never null.
FontHost* GetFontHost();
// Null restores the default host.
void SetFontHost(FontHost* host);

}  // namespace Kite
