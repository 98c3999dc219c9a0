/*
 * Renders the word for a chain length as an image, with text and colour looked up in the skin by
 * that length, and separately maps the length to a sound name. The font is fetched once at
 * construction, the text and colour at each call.
 */
#include "game/view/SubmitStringsFont.h"

#include "dravo/kite/gui/Skin.h"
#include "framework/graphics/MemoryImage.h"
#include "game/view/TextImage.h"

namespace dravo {
namespace vindels {

SubmitStringsFont::SubmitStringsFont() : font_(kite::Skin::instance()->font("root/for_submit_strings/font")) {}

boost::shared_ptr<Kite::MemoryImage> SubmitStringsFont::make_image(int32_t cells) const {
  const kite::Skin& skin = *kite::Skin::instance();
  const std::string length = std::to_string(cells);
  // Five cells read the text "@l5" and the colour "l5".
  const std::string text_id = "root/submit_string/@l" + length;
  // Tested before the text and colour are looked up; callers must expect the null pointer.
  if (!skin.has_text(text_id)) return boost::shared_ptr<Kite::MemoryImage>();
  return make_text_image(*font_, skin.text(text_id), skin.color("root/submit_string/l" + length));
}

std::string grade_word(int32_t cells) {
  if (cells == 4) return "good";
  if (cells < 7) return "more_good";
  if (cells < 9) return "perfect";
  if (cells < 11) return "excellent";
  return std::string();
}

}  // namespace vindels
}  // namespace dravo
