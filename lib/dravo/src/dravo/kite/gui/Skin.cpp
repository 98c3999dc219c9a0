/*
 * Holds the attributes and texts read from the skin's XML files and hands out typed values, images
 * and fonts by key. The static setters fill process-wide settings that the constructor reads, so
 * file paths and language must be set before create. Both files end up in flat string maps; the
 * typed getters look an attribute up there and parse it at each call. Images and fonts come from
 * the borrowed resource manager, except those loaded by path, which have a cache of their own.
 */
#include "dravo/kite/gui/Skin.h"

#include <stdexcept>

#include "dravo/IoChannels.h"
#include "dravo/LogChannels.h"
#include "dravo/ParseNumbers.h"
#include "dravo/TextSubstitutions.h"
#include "dravo/Throw.h"
#include "dravo/kite/XmlRecordReader.h"
#include "dravo/properties/ValueUpdater.h"
#include "framework/app/KiteAppBase.h"
#include "framework/app/ResourceManager.h"
#include "framework/graphics/ImageLib.h"
#include "framework/graphics/MemoryImage.h"

namespace dravo {
namespace kite {
namespace {

// Process-wide state behind the static functions, including the one current skin. The setters can
// be used before a skin exists.
struct Settings {
  std::string skin_file;
  std::string language;
  std::string text_file;
  std::string resources_file = "properties/resources.xml";
  math::Dimensions2<int> screen_size;
  Skin* instance = nullptr;
};

// Never destroyed: screens may ask for the screen size while the process ends.
Settings& settings() {
  static Settings* const s = new Settings;
  return *s;
}

// Attributes as "<section>/<name>/@<attribute>", texts under their element's path; a later key
// replaces an earlier one.
void read_skin_file(const std::string& path, std::map<std::string, std::string>& into) {
  XmlRecordReader reader;
  // A file that cannot be opened leaves the map as it was and logs nothing here.
  if (!reader.open(path)) return;
  Kite::XMLElementRecord record;
  while (reader.next(record)) {
    if (record.kind == Kite::XMLElementRecord::kStart) {
      // For an element "thumb" in section "skin/panel" with the attribute "dimensions", the key is
      // "skin/panel/thumb/@dimensions".
      for (const auto& a : record.attributes) into[record.section + "/" + record.name + "/@" + a.first] = a.second;
    } else if (record.kind == Kite::XMLElementRecord::kText) {
      // In a text record the name field carries the text itself, and the section is the path of
      // the enclosing element.
      into[record.section] = record.name;
    }
  }
  // Entries read before the failure stay in the map.
  if (reader.failed()) {
    if (LogStatement s = io::error_channel().open_statement())
      s << "Skin file not read whole: " << reader.error() << std::endl;
  }
}

// Must build keys in the same form as read_skin_file stores them, or lookups find nothing.
std::string key_of(const std::string& path, const std::string& attribute) { return path + "/@" + attribute; }

}  // namespace

const char Skin::kDataFolder[] = "data/";

void Skin::set_skin_file(const std::string& path) { settings().skin_file = path; }
void Skin::set_language(const std::string& language) { settings().language = language; }
void Skin::set_text_file(const std::string& path) { settings().text_file = path; }
void Skin::set_resources_file(const std::string& path) { settings().resources_file = path; }
void Skin::set_screen_size(int width, int height) { settings().screen_size = math::Dimensions2<int>(width, height); }
math::Dimensions2<int> Skin::screen_size() { return settings().screen_size; }
std::string Skin::language() { return settings().language; }

Skin::Skin(Kite::ResourceManager* resources) : language_(settings().language), resources_(resources) {
  // The result is discarded, so a manifest that cannot be read does not stop the skin from being
  // built.
  if (resources_) (void)resources_->ReadManifest(settings().resources_file);
  if (!settings().skin_file.empty()) read_skin_file(settings().skin_file, values_);
  if (!settings().text_file.empty()) read_skin_file(settings().text_file, texts_);
}

Skin* Skin::create(Kite::ResourceManager* resources) {
  Skin* skin = new Skin(resources);
  // The new skin is complete before the old one is deleted, so an exception in the constructor
  // leaves the old one in place. Pointers to the old skin are invalid from here on.
  delete settings().instance;
  settings().instance = skin;
  return skin;
}

Skin* Skin::create_and_load(Kite::ResourceManager* resources, const std::string& group) {
  Skin* skin = create(resources);
  // The new skin is already the current instance at this point, and it stays so if loading throws.
  skin->load_resources(group);
  return skin;
}

Skin* Skin::instance() { return settings().instance; }

void Skin::destroy() {
  delete settings().instance;
  settings().instance = nullptr;
}

bool Skin::has_attribute(const std::string& path, const std::string& attribute) const {
  return values_.count(key_of(path, attribute)) != 0;
}

// Gives an empty string both for a missing attribute and for an empty one; has_attribute and
// try_attribute tell the two apart.
std::string Skin::attribute(const std::string& path, const std::string& attribute) const {
  const auto found = values_.find(key_of(path, attribute));
  return found == values_.end() ? std::string() : found->second;
}

bool Skin::try_attribute(const std::string& path, const std::string& attribute, std::string& out) const {
  const auto found = values_.find(key_of(path, attribute));
  // The output keeps its earlier value when the attribute is missing, so a caller can put a
  // default there first.
  if (found == values_.end()) return false;
  out = found->second;
  return true;
}

int32_t Skin::attribute_int(const std::string& path, const std::string& a) const {
  return properties::parse_int(attribute(path, a));
}

float Skin::attribute_float(const std::string& path, const std::string& a) const {
  return properties::parse_float(attribute(path, a));
}

// Exactly "true" counts: "True", "1" and a missing attribute all give false.
bool Skin::attribute_bool(const std::string& path, const std::string& a) const { return attribute(path, a) == "true"; }

math::Point2<int> Skin::position(const std::string& path) const {
  const std::vector<int32_t> n = parse_numbers(attribute(path, "position"), 3);
  // Only a result of exactly two numbers is used, so 10 and 20 give (10, 20); any other count
  // gives the default point. dimensions and offset follow the same rule.
  return n.size() == 2 ? math::Point2<int>(n[0], n[1]) : math::Point2<int>();
}

math::Dimensions2<int> Skin::dimensions(const std::string& path) const {
  const std::vector<int32_t> n = parse_numbers(attribute(path, "dimensions"), 3);
  return n.size() == 2 ? math::Dimensions2<int>(n[0], n[1]) : math::Dimensions2<int>();
}

math::Vector2<int> Skin::offset(const std::string& path) const {
  const std::vector<int32_t> n = parse_numbers(attribute(path, "offset"), 3);
  return n.size() == 2 ? math::Vector2<int>(n[0], n[1]) : math::Vector2<int>();
}

Kite::Color Skin::color(const std::string& path) const {
  const std::vector<int32_t> n = parse_numbers(attribute(path, "color"), 5);
  // Three numbers leave out the fourth component, a fifth is ignored, and any other count,
  // including none for a missing attribute, gives black.
  if (n.size() == 3) return Kite::Color(n[0], n[1], n[2]);
  if (n.size() == 4 || n.size() == 5) return Kite::Color(n[0], n[1], n[2], n[3]);
  return Kite::Color::Black;
}

// A missing attribute gives the bare data folder, not an empty string.
std::string Skin::path(const std::string& key_path) const { return kDataFolder + attribute(key_path, "path"); }

Kite::Font* Skin::font_by_id(const std::string& path) const {
  const std::string id = attribute(path, "id");
  // A missing or empty id gives null, whereas an id that names no font makes font() throw.
  return id.empty() ? nullptr : font(id);
}

bool Skin::has_text(const std::string& id) const { return texts_.count(id) != 0; }

std::string Skin::text(const std::string& id) const {
  const auto found = texts_.find(id);
  // An unknown id comes back as the text itself, so a missing entry shows up as its id.
  return found == texts_.end() ? id : found->second;
}

std::string Skin::format_text(const std::string& id, const TextSubstitutions& substitutions) const {
  const auto found = texts_.find(id);
  if (found == texts_.end()) return id;
  // Works on a copy, so the stored text keeps its placeholders for the next call.
  std::string text = found->second;
  substitutions.apply(text);
  return text;
}

Kite::Image* Skin::image(const std::string& id) const {
  // Without a resource manager this throws the same exception type as a failed lookup, so callers
  // need one handler. find_image and find_font return null in that case instead.
  if (!resources_) throw Kite::ResourceManagerException("Image resource not found: " + id);
  return resources_->GetImageOrThrow(id).GetImage();
}

Kite::Font* Skin::font(const std::string& id) const {
  if (!resources_) throw Kite::ResourceManagerException("Font resource not found: " + id);
  return resources_->GetFontOrThrow(id);
}

Kite::Image* Skin::find_image(const std::string& id) const {
  return resources_ ? resources_->GetImage(id).GetImage() : nullptr;
}

Kite::Font* Skin::find_font(const std::string& id) const { return resources_ ? resources_->GetFont(id) : nullptr; }

void Skin::load_resources(const std::string& group) {
  // A group that is already loaded is not loaded again. Without a resource manager the call goes
  // on to the error below.
  if (resources_ && (resources_->IsGroupLoaded(group) || resources_->LoadGroup(group))) return;
  const std::string error = resources_ ? resources_->GetErrorText() : "No resource manager";
  if (LogStatement s = dravo::error_channel().open_statement()) s << error << std::endl;
  throw_with_location<std::runtime_error>(SourceLocation{__FILE__, 237, "dravo::kite::Skin::load_resources"},
                                          error.c_str());
}

Skin::ImagePtr Skin::image_from_file(const std::string& path, bool do_not_cache) {
  const auto cached = image_cache_.find(path);
  // The cache is consulted even when do_not_cache is set; that flag only keeps a newly loaded
  // image from being stored.
  if (cached != image_cache_.end()) return cached->second;
  ImagePtr image;
  if (Kite::gApp) {
    // A display image like every other file image of the application.
    image.reset(Kite::gApp->LoadImage(path, true));
  } else if (const std::unique_ptr<ImageLib::Image> pixels = ImageLib::LoadImageFile(path)) {
    auto memory = boost::shared_ptr<Kite::MemoryImage>(new Kite::MemoryImage());
    memory->AdoptPixels(pixels->bits.Release(), pixels->width, pixels->height, true);
    image = memory;
  }
  // A null result is stored as well, so later calls for that path return null without trying the
  // file again.
  if (!do_not_cache) image_cache_[path] = image;
  return image;
}

}  // namespace kite
}  // namespace dravo
