/*
 * Finds the font file for a face name. FindFontFile looks among the pinned faces first, then asks
 * fontconfig, and settles for the fixed fallback path when fontconfig fails. One lock covers the
 * pin table and the fontconfig calls, so lookups and pin changes from several threads take turns.
 */
#include "platform/fonts/FontFiles.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/base/CodePage.h"

namespace plat {

const char* const kFallbackFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

namespace {

std::mutex gLock;

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Pinned faces by lower-cased name. Used during exit, so never destroyed.
std::map<std::string, std::string>& Pins() {
  static auto* pins = new std::map<std::string, std::string>();
  return *pins;
}

bool AskFontconfig(const std::string& face, int weight, bool italic, FontFileMatch* match) {
  // Fontconfig keeps its configuration where a leak checker cannot see it: it is let go at exit
  // (a lookup after that would simply load it again).
  static const bool ready = [] {
    if (!FcInit()) return false;
    std::atexit(FcFini);
    return true;
  }();
  if (!ready) return false;
  FcConfig* config = nullptr;  // the current one
  FcPattern* pattern = FcPatternCreate();
  // Fontconfig takes UTF-8, while face names arrive in code page 1251.
  const std::string utf8 = Cp1251ToUtf8(face.empty() ? std::string("DejaVu Sans") : face);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.c_str()));
  // The same limit of 600 decides in FontObject::Open whether a face has to be emboldened.
  FcPatternAddInteger(pattern, FC_WEIGHT, weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // Fontconfig answers with the nearest font it has, so an unknown face normally still yields a
  // file, perhaps of another family.
  FcPattern* found = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (!found) return false;
  FcChar8* file = nullptr;
  int index = 0;
  // The string belongs to found, so it is copied into match before found is destroyed.
  bool ok = FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file;
  if (ok) {
    match->path = reinterpret_cast<const char*>(file);
    if (FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch) match->index = index;
  }
  FcPatternDestroy(found);
  return ok;
}

}  // namespace

void PinFontFile(const std::string& face, const std::string& file) {
  std::lock_guard<std::mutex> hold(gLock);
  if (file.empty())
    Pins().erase(Lower(face));
  else
    Pins()[Lower(face)] = file;
}

FontFileMatch FindFontFile(const std::string& face, int weight, bool italic) {
  std::lock_guard<std::mutex> hold(gLock);
  FontFileMatch match;
  auto pin = Pins().find(Lower(face));
  if (pin != Pins().end()) {
    // index stays 0: a pin means the first face of its file, whatever weight and slant were asked
    // for.
    match.path = pin->second;
    return match;
  }
  if (!AskFontconfig(face, weight, italic, &match)) match.path = kFallbackFontFile;
  return match;
}

}  // namespace plat
