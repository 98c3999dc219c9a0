#pragma once
// The one source of skin values, texts, images and fonts for every screen and control. Keys
// are an element path, "/@" and an attribute name ("root/app/@title"); a text element's
// content is kept under its element path alone. Missing keys are no errors: strings give "",
// numbers 0, pairs (0, 0), colours opaque black, flags false, and texts give their id back.
//
// The settings (files, language, screen size) are process-wide and set by the application
// before `create`; the skin instance then lives until a later `create` replaces it. The resource
// manager is borrowed and must outlive the skin.
//
//   Skin::set_skin_file("xml/skin_en.xml");
//   Skin::create_and_load(resources, "Common");
//   Kite::Color c = Skin::instance()->color("root/main_menu/title");
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "dravo/math/Dimensions2.h"
#include "dravo/math/Point2.h"
#include "dravo/math/Vector2.h"
#include "framework/graphics/Color.h"

namespace Kite {
class Font;
class Image;
class ResourceManager;
}  // namespace Kite

namespace dravo {

class TextSubstitutions;

namespace kite {

class Skin {
 public:
  using ImagePtr = boost::shared_ptr<Kite::Image>;

  static void set_skin_file(const std::string& path);
  static void set_language(const std::string& language);
  static void set_text_file(const std::string& path);
  // "properties/resources.xml" until set.
  static void set_resources_file(const std::string& path);
  static void set_screen_size(int width, int height);
  static math::Dimensions2<int> screen_size();
  static std::string language();
  // "data/": the folder that "path" attributes are relative to.
  static const char kDataFolder[];

  // A new skin from the current settings replaces (and deletes) the instance.
  static Skin* create(Kite::ResourceManager* resources);
  // Then loads the group; throws as load_resources does.
  static Skin* create_and_load(Kite::ResourceManager* resources, const std::string& group);
  // None before the first create.
  static Skin* instance();
  // Deletes the instance, for tests.
  static void destroy();

  bool has_attribute(const std::string& path, const std::string& attribute) const;
  std::string attribute(const std::string& path, const std::string& attribute) const;
  // The value into `out` when the key exists; otherwise `out` is left as it was.
  bool try_attribute(const std::string& path, const std::string& attribute, std::string& out) const;

  // As the C library reads them (0 for text without a number).
  int32_t attribute_int(const std::string& path, const std::string& attribute) const;
  float attribute_float(const std::string& path, const std::string& attribute) const;
  // Only "true" is true.
  bool attribute_bool(const std::string& path, const std::string& attribute) const;
  // "position", "dimensions", "offset": exactly two numbers, else (0, 0).
  math::Point2<int> position(const std::string& path) const;
  math::Dimensions2<int> dimensions(const std::string& path) const;
  math::Vector2<int> offset(const std::string& path) const;
  // "color": three numbers opaque, four or five with the fourth as alpha; else opaque black.
  Kite::Color color(const std::string& path) const;
  // "data/" followed by the "path" attribute.
  std::string path(const std::string& path) const;
  // The font whose resource id is the "id" attribute; none for an empty id; throws
  // Kite::ResourceManagerException for an id the manager lacks.
  Kite::Font* font_by_id(const std::string& path) const;

  bool has_text(const std::string& id) const;
  // The id itself when there is no text.
  std::string text(const std::string& id) const;
  // The text with the substitutions applied; the id unreplaced when there is no text.
  std::string format_text(const std::string& id, const TextSubstitutions& substitutions) const;

  // Throw Kite::ResourceManagerException for an id the manager lacks.
  Kite::Image* image(const std::string& id) const;
  Kite::Font* font(const std::string& id) const;
  // None for such an id.
  Kite::Image* find_image(const std::string& id) const;
  Kite::Font* find_font(const std::string& id) const;
  // Loads a resource group unless it is loaded; a failure is logged and thrown as a
  // std::runtime_error carrying the manager's error text.
  void load_resources(const std::string& group);
  // An image file, loaded once and cached (a missing file too, as none) unless do_not_cache.
  ImagePtr image_from_file(const std::string& path, bool do_not_cache = false);

  Kite::ResourceManager* resources() const { return resources_; }
  const std::map<std::string, std::string>& values() const { return values_; }
  const std::map<std::string, std::string>& texts() const { return texts_; }

 private:
  explicit Skin(Kite::ResourceManager* resources);

  std::map<std::string, std::string> values_;
  std::map<std::string, std::string> texts_;
  std::string language_;
  Kite::ResourceManager* resources_;
  std::map<std::string, ImagePtr> image_cache_;
};

}  // namespace kite
}  // namespace dravo
