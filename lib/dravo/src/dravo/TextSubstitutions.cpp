/*
 * Fills variables into a text by cutting it into pieces, one pass per key, and joining them at the
 * end. Setting a variable interns its key, so the map holds pointers, but it orders them by their
 * text and the passes run in the same order in each run.
 */
#include "dravo/TextSubstitutions.h"

#include <mutex>
#include <unordered_set>
#include <vector>

namespace dravo {
namespace {

// Every key text is stored once per process; a key is a pointer to its stored text.
const std::string* intern(const char* text) {
  // Both objects are left allocated so that they outlive static destructors. Pointers to set
  // elements stay valid when the set grows.
  static std::mutex* lock = new std::mutex;
  static auto* keys = new std::unordered_set<std::string>(100);
  std::lock_guard<std::mutex> guard(*lock);
  return &*keys->insert(text ? text : "").first;
}

// Text that came from a value is marked inserted, which shields it from later passes.
struct Piece {
  std::string text;
  bool inserted;
};

}  // namespace

TextSubstitutions::TextSubstitutions() : variables_(new std::map<const std::string*, std::string, KeyLess>) {}

TextSubstitutions::~TextSubstitutions() = default;

void TextSubstitutions::set(const char* key, const char* value) { (*variables_)[intern(key)] = value ? value : ""; }

void TextSubstitutions::set_int(const char* key, int32_t value) { set(key, std::to_string(value).c_str()); }

void TextSubstitutions::apply(std::string& text) const {
  if (text.empty() || variables_->empty()) return;
  std::vector<Piece> pieces{{text, false}};
  for (const auto& variable : *variables_) {
    const std::string& key = *variable.first;
    // An empty key would match at each position without moving forward, so the search would not
    // end.
    if (key.empty()) continue;
    std::vector<Piece> next;
    for (Piece& piece : pieces) {
      if (piece.inserted) {
        next.push_back(std::move(piece));
        continue;
      }
      size_t from = 0;
      // With %a% = "%b%" and %b% = "x", the text "%a% %b%" becomes "%b% x": the first pass marks
      // its "%b%" as inserted, and the second replaces just the one from the original text. A key
      // that starts another goes first: "%n" takes the front of "%name".
      for (size_t at; (at = piece.text.find(key, from)) != std::string::npos; from = at + key.size()) {
        if (at > from) next.push_back({piece.text.substr(from, at - from), false});
        next.push_back({variable.second, true});
      }
      if (from < piece.text.size()) next.push_back({piece.text.substr(from), false});
    }
    pieces.swap(next);
  }
  std::string result;
  for (const Piece& piece : pieces) result += piece.text;
  text.swap(result);
}

}  // namespace dravo
