/*
 * Builds a system font, mapping Ansi to ANSI_CHARSET and any other value to DEFAULT_CHARSET.
 */
#include "framework/app/FrameworkFont.h"

#include "framework/graphics/SysFont.h"

namespace Kite {

Font* NewFrameworkFont(int pointSize, FontCharset charset) {
  const int set = charset == FontCharset::Ansi ? w32::ANSI_CHARSET : w32::DEFAULT_CHARSET;
  return new SysFont(nullptr, "Arial Unicode MS", pointSize, set, false, false, false);
}

}  // namespace Kite
