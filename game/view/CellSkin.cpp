/*
 * Reads the pictures and measures of the cells from the GUI skin into one ImageSet and answers
 * lookups from it. The constructor fills the set, so a missing image shows up when the level is
 * made and not while drawing. Lookups by kind, state, cover or direction give null for unknown
 * values, except the selection offset, which throws. Two things are fetched later: the state
 * overlays, built from the kind pictures when first asked for, and the comb scale, read from the
 * skin at each call.
 */
#include "game/view/CellSkin.h"

#include <array>
#include <map>
#include <stdexcept>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include "dravo/kite/gui/Skin.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/rules/Cell.h"
#include "game/rules/Selection.h"

namespace dravo {
namespace vindels {
namespace {

// Kinds count from 0 in the code but from 1 in the skin's keys.
constexpr int32_t kVindelKinds = 8;
// Indexed by the state's value, so the order must stay healthy, ill, dead.
constexpr const char* kStateNames[] = {"/normal", "/ill", "/dead"};
constexpr const char* kFrameNames[] = {"/selection_up", "/selection_down", "/selection_7"};
constexpr const char* kFrameBonuses[] = {"cut", "whirl"};
constexpr int32_t kDirections = 3;
static_assert(selection_up == 0 && selection_down == 1 && selection_ring == 2, "frames are indexed by direction");
// Overlay pixels at or below this alpha stay clear.
constexpr uint32_t kOverlayAlphaFloor = 127;
constexpr uint32_t kDeadOverlayAlpha = 127;

// The global skin must exist before a CellSkin is made; without one this throws instead of handing
// out a null reference.
const kite::Skin& skin() {
  const kite::Skin* s = kite::Skin::instance();
  if (!s) throw std::logic_error("CellSkin: no skin");
  return *s;
}

// Guards the array accesses below, which do no range check of their own.
bool known_direction(int32_t direction) { return direction >= 0 && direction < kDirections; }

// The overlay's pixel for a picture's pixel.
uint32_t overlay_pixel(uint32_t pixel, int32_t state) {
  // The top byte of a pixel is its alpha, the lower three are red, green and blue.
  const uint32_t alpha = pixel >> 24;
  if (alpha <= kOverlayAlphaFloor) return 0;
  // An opaque pixel (255) becomes red at alpha 85, one at 128 gets 42. The source colour is
  // dropped; just the picture's shape survives.
  if (state == state_ill) return (alpha / 3) << 24 | 0xFF0000u;
  return kDeadOverlayAlpha << 24;
}

// Draws the picture into a clear image of the same size, then recolours the result pixel by pixel.
// The picture itself is left unchanged.
boost::shared_ptr<Kite::MemoryImage> make_overlay(Kite::Image& picture, int32_t state) {
  auto overlay = boost::make_shared<Kite::MemoryImage>();
  overlay->Create(picture.mWidth, picture.mHeight);
  overlay->Clear();
  {
    Kite::Graphics g(overlay.get());
    g.DrawImage(&picture, 0, 0);
  }
  uint32_t* pixels = overlay->GetPixels();
  for (std::size_t i = 0; i < overlay->PixelCount(); ++i) pixels[i] = overlay_pixel(pixels[i], state);
  // The pixels were written through the raw pointer, so the image has to be told that its content
  // changed.
  overlay->SignalBitsChanged();
  return overlay;
}

}  // namespace

// Defined here so that the maps and the image classes stay out of the header.
struct CellSkin::ImageSet {
  // Kind first, then state.
  std::map<int32_t, std::map<int32_t, Kite::Image*>> kinds;
  // Direction first, then bonus name.
  std::map<int32_t, std::map<std::string, Kite::Image*>> bonus_frames;
  // Filled on first use by state_overlay.
  std::map<int32_t, std::map<int32_t, boost::shared_ptr<Kite::MemoryImage>>> overlays;
  ScreenPoint origin;
  ScreenSize board;
  ScreenSize cell;
  ScreenSize spacing;
  // Value-initialised, so a slot that was not filled reads as null.
  std::array<Kite::Image*, kDirections> frames{};
  // Indexed by cover: none, weed, web, ice, born ice, butterfly.
  std::array<Kite::Image*, 6> covers{};
  std::array<ScreenPoint, kDirections> frame_offsets{};
};

// The two set names pick separate branches under the root: vindels_set the kind pictures, size_set
// the measures, frames and covers. The board's place and size come from the caller, not from the
// skin.
CellSkin::CellSkin(const std::string& vindels_set, const std::string& size_set, ScreenPoint board_position,
                   ScreenSize board_dimensions)
    : images_(std::make_unique<ImageSet>()) {
  const kite::Skin& s = skin();
  const std::string root = "root/cell_skin/";
  const std::string sizes = root + size_set;
  const std::string vindels = root + vindels_set;
  ImageSet& set = *images_;
  set.origin = board_position;
  set.board = board_dimensions;
  const math::Dimensions2<int> cell = s.dimensions(sizes + "/cell");
  set.cell = {cell.width, cell.height};
  // The gap between cells is stored as the "offset" attribute of the same path that holds the
  // cell's dimensions.
  const math::Vector2<int> spacing = s.offset(sizes + "/cell");
  set.spacing = {spacing.x, spacing.y};
  for (int32_t kind = 0; kind < kVindelKinds; ++kind) {
    // Kind 0 in state ill of the set "summer" reads "root/cell_skin/summer/cell_type_1/ill".
    const std::string key = vindels + "/cell_type_" + std::to_string(kind + 1);
    for (int32_t state = state_healthy; state <= state_dead; ++state) {
      set.kinds[kind][state] = s.image(key + kStateNames[state]);
    }
  }
  // Grass has a single picture, shared by the vindel sets, and is stored under the healthy state
  // so that image_for finds it like the others.
  set.kinds[kind_grass][state_healthy] = s.image(root + "cell_type_grass");
  for (int32_t d = 0; d < kDirections; ++d) set.frames[d] = s.image(sizes + kFrameNames[d]);
  // The slot for no cover is left null, so cover_image needs no special case for it.
  set.covers[cover_weed] = s.image(sizes + "/weed");
  set.covers[cover_web] = s.image(sizes + "/web");
  set.covers[cover_ice] = s.image(sizes + "/ice");
  set.covers[cover_born_ice] = s.image(sizes + "/born_ice");
  set.covers[cover_butterfly] = s.image(sizes + "/butterfly");
  for (int32_t d = 0; d < kDirections; ++d) {
    const math::Vector2<int> offset = s.offset(sizes + kFrameNames[d]);
    set.frame_offsets[d] = {offset.x, offset.y};
  }
  for (const char* bonus : kFrameBonuses) {
    for (int32_t d = 0; d < kDirections; ++d) {
      // For example "root/cell_skin/simple/cut/selection_up". The bonus names here are the ones
      // selection_image can find.
      set.bonus_frames[d][bonus] = s.image(sizes + "/" + bonus + kFrameNames[d]);
    }
  }
}

// Must stand after ImageSet's definition: the unique_ptr needs the complete type to delete it.
CellSkin::~CellSkin() = default;

ScreenPoint CellSkin::board_origin() const { return images_->origin; }
ScreenSize CellSkin::board_size() const { return images_->board; }
ScreenSize CellSkin::cell_size() const { return images_->cell; }
ScreenSize CellSkin::cell_spacing() const { return images_->spacing; }
int32_t CellSkin::half_cell_width() const { return images_->cell.width / 2; }

ScreenPoint CellSkin::cell_screen_position(int32_t column, int32_t row) const {
  const ImageSet& set = *images_;
  // With cells 41 x 36 and spacing 2 x 1, column 2 in row 3 lies at x = 2 * 43 + 20 = 106, y = 3 *
  // 37 = 111. Testing for != 0 also shifts negative odd rows, whose remainder is -1.
  return {column * (set.cell.width + set.spacing.width) + (row % 2 != 0 ? set.cell.width / 2 : 0),
          row * (set.cell.height + set.spacing.height)};
}

Kite::Image* CellSkin::image_for(int32_t kind, int32_t state) const {
  // find() rather than [], which would add an empty entry for each unknown kind asked for.
  const auto k = images_->kinds.find(kind);
  if (k == images_->kinds.end()) return nullptr;
  const auto s = k->second.find(state);
  return s == k->second.end() ? nullptr : s->second;
}

Kite::Image* CellSkin::image_for_cell(const Cell& cell) const { return image_for(cell.kind, cell.state); }

Kite::Image* CellSkin::cover_image(int32_t cover) const {
  // The negative test must come before the cast, which would turn -1 into a huge index.
  if (cover < 0 || static_cast<std::size_t>(cover) >= images_->covers.size()) return nullptr;
  return images_->covers[static_cast<std::size_t>(cover)];
}

Kite::Image* CellSkin::weed_image() const { return cover_image(cover_weed); }
Kite::Image* CellSkin::web_image() const { return cover_image(cover_web); }
Kite::Image* CellSkin::ice_image() const { return cover_image(cover_ice); }
Kite::Image* CellSkin::born_ice_image() const { return cover_image(cover_born_ice); }
Kite::Image* CellSkin::butterfly_image() const { return cover_image(cover_butterfly); }

Kite::Image* CellSkin::selection_frame(int32_t direction) const {
  return known_direction(direction) ? images_->frames[static_cast<std::size_t>(direction)] : nullptr;
}

ScreenPoint CellSkin::selection_offset(int32_t direction) const {
  if (!known_direction(direction)) throw std::runtime_error("Unknown selection dir");
  return images_->frame_offsets[static_cast<std::size_t>(direction)];
}

Kite::Image* CellSkin::selection_image(int32_t direction, const std::string& bonus_name) const {
  const auto d = images_->bonus_frames.find(direction);
  if (d == images_->bonus_frames.end()) return nullptr;
  const auto b = d->second.find(bonus_name);
  return b == d->second.end() ? nullptr : b->second;
}

Kite::Image* CellSkin::state_overlay(const Cell& cell) const {
  if (cell.state == state_healthy) return nullptr;
  Kite::Image* picture = image_for_cell(cell);
  if (!picture) return nullptr;
  // The reference into the map lets the next line fill the cache in place. This works in a const
  // method because the constness of the unique_ptr does not reach the set it points to.
  boost::shared_ptr<Kite::MemoryImage>& overlay = images_->overlays[cell.kind][cell.state];
  if (!overlay) overlay = make_overlay(*picture, cell.state);
  // The caller gets a borrowed pointer, valid as long as this skin lives.
  return overlay.get();
}

float CellSkin::comb_image_scale() const { return skin().attribute_float("root/combs", "scale"); }

}  // namespace vindels
}  // namespace dravo
