#pragma once
// The font of grade words: "good", "perfect" and the rest rising from a long chain. Which chain
// lengths show a word is the text file's choice: "root/submit_string/@l" + N names the word of
// N cells and the skin's "root/submit_string/l" + N its colour.
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>

namespace Kite {
class Font;
class MemoryImage;
}  // namespace Kite

namespace dravo {
namespace vindels {

class SubmitStringsFont {
 public:
  // The skin's "root/for_submit_strings/font"; throws the skin's error when the resources lack
  // it.
  SubmitStringsFont();

  // The word of a chain of `cells` cells in its colour; empty when the text file has no word
  // for that length.
  boost::shared_ptr<Kite::MemoryImage> make_image(int32_t cells) const;

 private:
  Kite::Font* font_;  // the skin's
};

// The sound's name of a chain length, after "data/sounds/board/": 4 "good", below 7
// "more_good", below 9 "perfect", below 11 "excellent", 11 and more empty.
std::string grade_word(int32_t cells);

}  // namespace vindels
}  // namespace dravo
