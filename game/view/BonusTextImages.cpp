/*
 * Renders the floating bonus texts into images and caches them. Words are kept by name, the x2
 * picture has its own slot, and a single prize image is kept together with the prize it was made
 * for. The skin instance must exist before the first request, since fonts and texts are read from
 * it without a null check.
 */
#include "game/view/BonusTextImages.h"

#include <boost/make_shared.hpp>

#include "dravo/TextSubstitutions.h"
#include "dravo/kite/ValueParsers.h"
#include "dravo/kite/gui/Skin.h"
#include "dravo/kite/gui/TextSpot.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/view/TextImage.h"

namespace dravo {
namespace vindels {
namespace {

struct BonusWord {
  const char* name;
  const char* font;
  Kite::Color color;
};

// Only names listed here get a picture. The name is also the end of the skin's text key, so a new
// row needs a matching text.
const BonusWord kWords[] = {
    {"lightning_bolt", "root/lightning_bolt_float_string/font", Kite::Color(255, 130, 0)},
    {"bomb", "root/bomb_float_string/font", Kite::Color(255, 0, 0)},
    {"sota", "root/sota_float_string/font", Kite::Color(255, 200, 0)},
};

const char kWordKey[] = "root/bonus_float_string/@";

boost::shared_ptr<Kite::MemoryImage> skin_word(const char* font, const std::string& name, const Kite::Color& color) {
  const kite::Skin& skin = *kite::Skin::instance();
  return make_text_image(*skin.font(font), skin.text(kWordKey + name), color);
}

// Covers the fields make_prize() draws from; a field that starts to affect the picture must be
// compared here too, or a stale image is returned.
bool same_prize(const PrizeText& a, const PrizeText& b) {
  return a.font == b.font && a.color == b.color && a.points == b.points;
}

boost::shared_ptr<Kite::MemoryImage> make_prize(const PrizeText& prize) {
  const kite::Skin& skin = *kite::Skin::instance();
  auto image = boost::make_shared<Kite::MemoryImage>();
  Kite::Font* font = skin.find_font(prize.font);
  if (!font) {
    image->Create(1, 1);
    image->Clear();
    return image;
  }
  Kite::Color color(0, 0, 0);
  kite::parse_color_exact(prize.color, color);
  TextSubstitutions points;
  points.set_int("%points%", prize.points);
  kite::TextSpot spot;
  // This is the room given to the text; the picture takes the size the spot reports after
  // layout().
  spot.set_size(math::Dimensions2<int>(800, 600));
  spot.set_centered(true);
  spot.set_font(font);
  spot.set_color(color);
  spot.set_text(skin.format_text(std::string(kWordKey) + "butterfly", points));
  spot.layout();
  image->Create(spot.size().width, spot.size().height);
  image->Clear();
  Kite::Graphics g(image.get());
  spot.draw(&g);
  return image;
}

}  // namespace

boost::shared_ptr<Kite::MemoryImage> BonusTextImages::bonus_word(const std::string& name) {
  // operator[] adds an empty entry for a new name. An unknown name leaves it empty, so the table
  // is searched again on the next call.
  boost::shared_ptr<Kite::MemoryImage>& image = words_[name];
  if (image) return image;
  for (const BonusWord& word : kWords) {
    if (name == word.name) image = skin_word(word.font, name, word.color);
  }
  return image;
}

boost::shared_ptr<Kite::MemoryImage> BonusTextImages::x2_picture() {
  if (!x2_) x2_ = skin_word("root/x2_float_string/font", "x2", Kite::Color(100, 100, 255));
  return x2_;
}

boost::shared_ptr<Kite::MemoryImage> BonusTextImages::prize(const PrizeText& prize) {
  // Just one prize is remembered, so two prizes asked for in turn are rendered anew each time.
  if (!prize_ || !same_prize(prize, prize_of_)) {
    prize_ = make_prize(prize);
    prize_of_ = prize;
  }
  return prize_;
}

}  // namespace vindels
}  // namespace dravo
