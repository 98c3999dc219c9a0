// Every text the skin places can be read: its colour against the pictures under its box (the way
// the screen composes them) reaches the common accessibility ratio 4.5:1 in every cell of the
// box, a glyph's size each, not only on the box's mean. A font baked with a dark edge carries
// its own plate: its text may be measured against that edge. Boxes, colours and fonts are read
// from the shipped skin, property and manifest files, so a moved button or a changed colour is
// measured where it now stands, and every text colour those files define must be measured here,
// so that a new text cannot pass unseen. The texts as the screens draw them are measured on the
// play-through's pictures (tests/play/PlayThrough.test.cpp, the PlayLayout tests).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "DataFiles.h"
#include "support/ContrastRatio.h"
#include "support/KnownFaults.h"

namespace data_test {
namespace {

using kite_test::Luminance;
using kite_test::Rgb;
double Contrast(const Rgb& a, const Rgb& b) { return kite_test::ContrastRatio(a, b); }

// The numbers of a pair or colour value, whatever separates them ("10, 20", "10; 20").
std::vector<int> Numbers(const std::string& text) {
  std::vector<int> out;
  const char* p = text.c_str();
  while (*p) {
    if ((*p >= '0' && *p <= '9') || (*p == '-' && p[1] >= '0' && p[1] <= '9')) {
      char* end = nullptr;
      out.push_back(static_cast<int>(std::strtol(p, &end, 10)));
      p = end;
    } else {
      ++p;
    }
  }
  return out;
}

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
};

// The text colours this lint has measured, as "<file> <element path>/@<attribute>".
std::set<std::string>& MeasuredColours() {
  static std::set<std::string> keys;
  return keys;
}

// One shipped XML file, queried by element path and attribute.
class Keys {
 public:
  explicit Keys(const std::string& file) : file_(file) {
    for (const Element& e : ReadXml(file))
      for (const auto& a : e.attributes) values_[e.path() + "/@" + a.first] = a.second;
  }
  std::string text(const std::string& path, const std::string& attr) const {
    const auto it = values_.find(path + "/@" + attr);
    if (it == values_.end()) {
      ADD_FAILURE() << file_ << ": no " << path << "/@" << attr;
      return "";
    }
    return it->second;
  }
  bool has(const std::string& path, const std::string& attr) const { return values_.count(path + "/@" + attr) != 0; }
  std::vector<int> numbers(const std::string& path, const std::string& attr) const { return Numbers(text(path, attr)); }
  // Every "...color" attribute of the file that colours a text, not a plate: the backs, borders
  // and marks of lists and edit boxes are measured as the grounds of their texts. (A list's
  // highlight is the colour of the text under the mouse; an edit box's is the ground of the
  // marked text.)
  std::vector<std::string> text_colours() const {
    std::vector<std::string> out;
    for (const auto& v : values_) {
      const size_t at = v.first.rfind("/@");
      const std::string element = v.first.substr(0, at), attr = v.first.substr(at + 2);
      const std::string last = element.substr(element.rfind('/') + 1);
      if (attr.size() < 5 || attr.compare(attr.size() - 5, 5, "color") != 0) continue;
      if (attr == "background_color" || attr == "border_color" || attr == "select_color") continue;
      const bool list = element.find("list_box") != std::string::npos;
      if (last == "background" || last == "border" || (last == "hilite" && !list) || last == "select") continue;
      out.push_back(file_ + " " + v.first);
    }
    return out;
  }
  Rgb colour(const std::string& path, const std::string& attr) const {
    MeasuredColours().insert(file_ + " " + path + "/@" + attr);
    const std::vector<int> n = numbers(path, attr);
    if (n.size() < 3) return Rgb{};
    return Rgb{double(n[0]), double(n[1]), double(n[2])};
  }

 private:
  std::string file_;
  std::map<std::string, std::string> values_;
};

const Keys& Skin() {
  static const Keys keys("xml/en/skin_en.xml");
  return keys;
}
const Keys& Props() {
  static const Keys keys("xml/en/properties_en.xml");
  return keys;
}

// Manifest ids to paths (fonts resolved through their references to the baked file).
class Manifest {
 public:
  Manifest() {
    for (const Element& e : ReadXml("xml/resource.xml"))
      if (e.name == "Image" || e.name == "Font") paths_[e.attributes.at("id")] = e.attributes.at("path");
  }
  std::string path(const std::string& id) const {
    const auto it = paths_.find(id);
    if (it == paths_.end()) {
      ADD_FAILURE() << "the manifest has no " << id;
      return "";
    }
    const std::string ref = "!ref:";
    return it->second.compare(0, ref.size(), ref) == 0 ? path(it->second.substr(ref.size())) : it->second;
  }

 private:
  std::map<std::string, std::string> paths_;
};

const Manifest& Resources() {
  static const Manifest manifest;
  return manifest;
}

std::shared_ptr<ImageLib::Image> Picture(const std::string& id) {
  static std::map<std::string, std::shared_ptr<ImageLib::Image>> cache;
  auto& slot = cache[id];
  if (!slot) {
    slot = std::shared_ptr<ImageLib::Image>(LoadPicture(Resources().path(id)).release());
    if (!slot) ADD_FAILURE() << id << " does not load";
  }
  return slot;
}

// A picture drawn at a point of the screen (or of the dialog), stretched to a size when one
// is given.
struct Layer {
  std::string id;
  int x = 0, y = 0;
  int w = 0, h = 0;
};

// The mean colour of the box once the layers are drawn in order over a black screen.
Rgb MeanUnder(const std::vector<Layer>& layers, const Box& box) {
  Rgb sum;
  for (int y = box.y; y < box.y + box.h; ++y)
    for (int x = box.x; x < box.x + box.w; ++x) {
      Rgb c;
      for (const Layer& layer : layers) {
        const auto picture = Picture(layer.id);
        if (!picture) continue;
        int px = x - layer.x, py = y - layer.y;
        if (layer.w > 0 && layer.h > 0) {
          if (px >= layer.w || py >= layer.h) continue;
          px = px * picture->width / layer.w;
          py = py * picture->height / layer.h;
        }
        if (px < 0 || py < 0 || px >= picture->width || py >= picture->height) continue;
        const uint32_t p = picture->bits[size_t(py) * size_t(picture->width) + size_t(px)];
        const double a = (p >> 24) / 255.0;
        c.r = c.r * (1 - a) + ((p >> 16) & 0xFF) * a;
        c.g = c.g * (1 - a) + ((p >> 8) & 0xFF) * a;
        c.b = c.b * (1 - a) + (p & 0xFF) * a;
      }
      sum.r += c.r;
      sum.g += c.g;
      sum.b += c.b;
    }
  const double n = std::max(1, box.w * box.h);
  return Rgb{sum.r / n, sum.g / n, sum.b / n};
}

// A baked font's dark edge: the mean of its glyph sheet's dark opaque pixels, when they are
// a fair share of the ink (an outlined bake); none for a plain one.
bool DarkEdge(const std::string& font_id, Rgb* edge) {
  std::string sheet = Resources().path(font_id);
  const size_t dot = sheet.rfind('.');
  sheet = sheet.substr(0, dot) + ".png";
  const auto glyphs = LoadPicture(sheet);
  if (!glyphs) {
    ADD_FAILURE() << "no glyph sheet " << sheet << " for " << font_id;
    return false;
  }
  size_t opaque = 0, dark = 0;
  Rgb sum;
  for (uint32_t p : glyphs->bits) {
    if ((p >> 24) < 200) continue;
    ++opaque;
    const Rgb c{double((p >> 16) & 0xFF), double((p >> 8) & 0xFF), double(p & 0xFF)};
    if (Luminance(c) > 0.05) continue;
    ++dark;
    sum.r += c.r;
    sum.g += c.g;
    sum.b += c.b;
  }
  if (opaque == 0 || dark * 5 < opaque) return false;
  *edge = Rgb{sum.r / double(dark), sum.g / double(dark), sum.b / double(dark)};
  return true;
}

struct Text {
  std::string name;  // what the player sees, for the failure message
  std::string font;  // manifest id
  Rgb colour;
  std::vector<Layer> under;
  Box box;
};

// The side of a cell: about a glyph of the game's fonts.
constexpr int kCell = 12;

struct Reading {
  double ratio = 99;
  Box cell;
};

// The worst cell of the box: a text reads only where every glyph of it reads. An outlined text
// reads where its fill stands out from its edge or from what is under it.
Reading Ratio(const Text& t) {
  Rgb edge;
  const bool outlined = DarkEdge(t.font, &edge);
  Reading worst;
  for (int y = t.box.y; y < t.box.y + t.box.h; y += kCell)
    for (int x = t.box.x; x < t.box.x + t.box.w; x += kCell) {
      const Box cell{x, y, std::min(kCell, t.box.x + t.box.w - x), std::min(kCell, t.box.y + t.box.h - y)};
      double ratio = Contrast(t.colour, MeanUnder(t.under, cell));
      if (outlined) ratio = std::max(ratio, Contrast(t.colour, edge));
      if (ratio < worst.ratio) worst = Reading{ratio, cell};
    }
  return worst;
}

Box PropBox(const std::string& set) {
  const std::vector<int> p = Props().numbers(set, "position"), d = Props().numbers(set, "dimensions");
  if (p.size() < 2 || d.size() < 2) return Box{};
  return Box{p[0], p[1], d[0], d[1]};
}

// The three looks of a button style, each over the style's plate in that look when it has one.
void AddButton(std::vector<Text>* out, const std::string& name, const std::string& style,
               const std::vector<Layer>& under, const Box& box) {
  const std::string set = "root/button_styles/" + style;
  for (const char* state : {"normal", "active", "disabled"}) {
    std::vector<Layer> layers = under;
    if (Props().has(set, "plate"))
      layers.push_back(Layer{Props().text(set, "plate") + "/" + state, box.x, box.y, box.w, box.h});
    out->push_back(Text{name + " (" + state + ")", Props().text(set, std::string(state) + "_font"),
                        Props().colour(set, std::string(state) + "_color"), layers, box});
  }
}

std::vector<Text> ScreenTexts() {
  std::vector<Text> texts;
  const Rgb white{255, 255, 255}, black{0, 0, 0};

  // The main menu.
  const std::vector<Layer> menu{{"root/main_menu/background"}};
  for (const char* b : {"play", "survival", "highscores", "options", "exit"})
    AddButton(&texts, std::string("main menu ") + b, "menu", menu, PropBox(std::string("root/main_menu/") + b));
  // The player line is drawn only on its own plate.
  std::vector<Layer> player_line = menu;
  const std::vector<int> plate_at = Skin().numbers("root/main_menu/logoff_plate", "position");
  player_line.push_back(Layer{"root/main_menu/logoff_plate", plate_at[0], plate_at[1]});
  AddButton(&texts, "main menu player line", "logoff", player_line,
            Box{220, Props().numbers("root/main_menu/logoff", "y")[0], 360, 22});

  // The dialogs: their buttons, in the dialog's own coordinates over its background.
  const std::map<std::string, std::vector<std::string>> buttons{
      {"options", {"ok", "cancel"}},
      {"message_screen", {"ok", "yes", "no"}},
      {"menu_exit", {"exit", "logoff", "cancel"}},
      {"new_or_continue_game", {"new_game", "continue_game", "return"}},
      {"select_user", {"ok", "new", "delete"}},
      {"new_user", {"ok", "cancel"}},
      {"highscores", {"ok"}},
      {"adventure_complete_screen", {"ok"}},
      {"game_over", {"ok"}},
      {"start_location", {"ok"}},
      {"game_menu",
       {"exit_game", "restart", "options", "cancel", "without_restart/exit_game", "without_restart/options",
        "without_restart/cancel"}}};
  for (const auto& dialog : buttons) {
    const std::vector<Layer> under{{"root/" + dialog.first + "/background"}};
    for (const std::string& b : dialog.second) {
      const std::string set = "root/" + dialog.first + "/" + b;
      const std::string style = Props().text(set, "button_style");
      AddButton(&texts, dialog.first + " " + b, style.substr(style.rfind('/') + 1), under, PropBox(set));
    }
  }
  // Their texts.
  for (const char* d : {"message_screen", "menu_exit", "new_or_continue_game"}) {
    const std::string key = std::string("root/") + d + "/text";
    const std::vector<int> p = Skin().numbers(key, "position"), s = Skin().numbers(key, "dimensions");
    texts.push_back(Text{std::string(d) + " text",
                         key == "root/message_screen/text" ? "root/message_screen/font" : key + "/font",
                         Skin().colour(key, "color"),
                         {{std::string("root/") + d + "/background"}},
                         Box{p[0], p[1], s[0], s[1] / 2}});
  }
  const std::vector<Layer> options{{"root/options/background"}};
  for (const char* label : {"music_volume_text_pos", "sound_volume_text_pos", "full_screen_text_pos", "text_3d_acc_pos",
                            "custom_cursor_text_pos"}) {
    const std::vector<int> p = Props().numbers("root/options", label);
    texts.push_back(Text{std::string("options label ") + label, "root/options/labels/font",
                         Skin().colour("root/options/labels", "color"), options, Box{p[0], p[1], 130, 20}});
  }
  const std::vector<int> title = Props().numbers("root/options", "title_pos");
  // "title_pos" is the top middle of the title.
  texts.push_back(Text{"options title", "root/fonts/headers", white, options, Box{title[0] - 80, title[1], 160, 36}});
  {
    // The story's words stand between the page's picture and its buttons.
    const std::vector<int> p = Props().numbers("root/start_location", "text_pos"),
                           d = Props().numbers("root/start_location", "text_dim"),
                           buttons = Props().numbers("root/start_location/prev", "position");
    texts.push_back(Text{"introduction text",
                         "root/start_location/font",
                         Props().colour("root/start_location", "text_color"),
                         {{"root/start_location/background"}},
                         Box{p[0], p[1], d[0], buttons[1] - p[1]}});
  }
  {
    const std::vector<int> first = Props().numbers("root/highscores", "first_line_pos"),
                           offset = Props().numbers("root/highscores", "offset");
    const int right = Props().numbers("root/highscores", "right_side_x_offset")[0];
    // The property colours, and the skin's that they fall back on.
    const std::vector<std::pair<std::string, Rgb>> colours{
        {"font_color", Props().colour("root/highscores", "font_color")},
        {"selected_color", Props().colour("root/highscores", "selected_color")},
        {"skin line", Skin().colour("root/highscores/line", "color")},
        {"skin selected line", Skin().colour("root/highscores/selected_line", "color")}};
    for (const auto& colour : colours)
      for (int side = 0; side < 2; ++side)
        texts.push_back(Text{"high score table " + colour.first + (side ? " right" : " left"),
                             Props().text("root/highscores", "font"),
                             colour.second,
                             {{"root/highscores/background"}},
                             Box{first[0] + side * right, first[1], offset[0], offset[1] * 10}});
  }
  for (const char* d : {"adventure_complete_screen", "game_over"}) {
    const std::string set = std::string("root/") + d;
    const std::vector<int> p = Props().numbers(set, "table_pos");
    const int w = Props().numbers(set, "col_0_width")[0] + Props().numbers(set, "col_1_width")[0];
    const int h = Props().numbers(set, "row_height")[0] * 6;
    texts.push_back(
        Text{std::string(d) + " table", set + "/table/font", white, {{set + "/background"}}, Box{p[0], p[1], w, h}});
  }
  {
    const std::vector<int> p = Props().numbers("root/pause_screen/text", "position"),
                           d = Props().numbers("root/pause_screen/text", "dimensions");
    texts.push_back(Text{"pause text",
                         Props().text("root/pause_screen", "text_font"),
                         Props().colour("root/pause_screen", "text_color"),
                         {{"root/pause_screen/background"}},
                         Box{p[0], p[1], d[0], d[1]}});
  }

  // Balloons: the text stands inside the frame's borders, over its middle.
  struct Frame {
    const char* id;
    const char* font;
    Rgb colour;
  } frames[] = {
      {"root/tooltips/tooltip", "root/tooltips/tooltip/font", Skin().colour("root/tooltips/tooltip/text", "color")},
      {"root/tooltips/baloon", "root/tooltips/baloon/font", Skin().colour("root/tooltips/baloon/text", "color")},
      {"root/tooltips/warning_baloon", "root/tooltips/tooltip/font", black},
      {"root/tooltips/buyer_baloon", "root/buyers/font", white}};
  for (const Frame& f : frames) {
    const std::string border = std::string(f.id) + "/border";
    const int left = Skin().numbers(border, "left")[0], top = Skin().numbers(border, "top")[0];
    const int right = Skin().numbers(border, "right")[0], bottom = Skin().numbers(border, "bottom")[0];
    const auto frame = Picture(f.id);
    if (!frame) continue;
    texts.push_back(Text{std::string(f.id) + " text",
                         f.font,
                         f.colour,
                         {{f.id}},
                         Box{left, top, frame->width - left - right, frame->height - top - bottom}});
  }

  // The play screen's panels, over each level backdrop with the decor on top.
  for (const char* backdrop : {"meadow", "wood"}) {
    const std::vector<Layer> play{{std::string("root/game/background/") + backdrop}, {"root/game/decor"}};
    const std::string on = std::string(" on ") + backdrop;
    const std::vector<int> points = Skin().numbers("root/game_stat/points_text", "position");
    texts.push_back(Text{"score" + on, Props().text("root/game_stat", "points_font"),
                         Props().colour("root/game_stat", "points_color"), play,
                         Box{points[0] - 40, points[1], 80, 22}});
    const std::vector<int> dead = Props().numbers("root/dead_limit_control", "position"),
                           numbers = Props().numbers("root/dead_limit_control", "numbers_pos");
    texts.push_back(Text{"dead limit" + on, "root/dead_limit_control/font",
                         Props().colour("root/dead_limit_control", "numbers_color"), play,
                         Box{dead[0] + numbers[0], dead[1] + numbers[1], 24, 22}});
    for (const char* clock : {"fairy", "shoot_vindels", "survival"}) {
      const std::string set = std::string("root/levels/") + clock + "/time";
      const Box at = PropBox(set);
      std::vector<Layer> under = play;
      const std::string back = Props().text(set, "back_image");
      if (!back.empty()) under.push_back(Layer{back, at.x, at.y});
      const std::vector<int> t = Props().numbers(set, "time_text_position");
      texts.push_back(Text{std::string(clock) + " clock" + on, Props().text(set, "time_text_font"),
                           Props().colour(set, "time_text_color"), under, Box{at.x + t[0], at.y + t[1], 44, 20}});
    }
    // The words that float up from the board (grade words, the butterfly's prize), over its middle.
    const Box middle{262, 280, 200, 40};
    for (int n = 3; n <= 12; ++n) {
      const std::string word = "root/submit_string/l" + std::to_string(n);
      if (Skin().has(word, "color"))
        texts.push_back(Text{"grade word of " + std::to_string(n) + on, "root/for_submit_strings/font",
                             Skin().colour(word, "color"), play, middle});
    }
    texts.push_back(Text{"butterfly prize" + on, Props().text("root/common/butterlfy", "font"),
                         Props().colour("root/common/butterlfy", "color"), play, middle});
    const std::string key = "root/game/press_any_key_to_continue";
    for (const char* colour : {"start_color", "end_color"})
      texts.push_back(Text{std::string("press any key ") + colour + on,
                           Props().text(key, "text_font"),
                           Props().colour(key, colour),
                           {{std::string("root/game/background/") + backdrop}},
                           PropBox(key)});
  }
  for (const char* screen : {"game", "global_map"}) {
    const std::vector<Layer> plate{{std::string("root/") + screen + "/menu_button/menu_back"}};
    const std::string style = Props().text(std::string("root/") + screen + "/menu_button/menu", "button_style");
    AddButton(&texts, std::string(screen) + " menu button", style.substr(style.rfind('/') + 1), plate,
              Box{0, 0, 130, 40});
  }
  {
    const std::vector<int> p = Skin().numbers("root/global_map/map_navigator/points", "position");
    texts.push_back(Text{"map points",
                         "root/global_map/map_navigator/points/font",
                         Skin().colour("root/global_map/map_navigator/points", "color"),
                         {{"root/global_map/map_navigator/bar"}},
                         Box{p[0] - 30, p[1] - 11, 60, 22}});
    // A place's name and what a press does stand beside its picture in the places' strip.
    const std::vector<int> at = Skin().numbers("root/global_map/map_navigator/locations", "position");
    const std::vector<int> size = Skin().numbers("root/global_map/map_navigator/locations", "dimensions");
    // A place's text stands on the plate that comes with the first place (4 px around the strip).
    const std::vector<Layer> strip{{"root/global_map/map_navigator/bar"},
                                   {"root/global_map/map_navigator/plate", at[0] - 4, at[1] - 4}};
    for (const char* state : {"label", "label/active"})
      texts.push_back(Text{std::string("map place ") + state,
                           "root/global_map/map_navigator/label/font",
                           Skin().colour(std::string("root/global_map/map_navigator/") + state, "color"),
                           strip,
                           Box{at[0], at[1], size[0], size[1]}});
  }
  return texts;
}

// Texts drawn in plain colours on plain colours (the user list and the name box).
struct Pair {
  std::string name;
  Rgb text, back;
};

std::vector<Pair> PlainPairs() {
  const std::string list = "root/select_user";
  const std::string skin_list = "root/select_user/list_box";
  const std::string edit = "root/new_user/edit";
  return {{"user list", Props().colour(list, "text_color"), Props().colour(list, "background_color")},
          // The line under the mouse is written in the highlight colour, on the list or on the
          // selection.
          {"user list under the mouse", Props().colour(list, "highlight_color"), Props().colour(list, "background_color")},
          {"user list selected", Props().colour(list, "select_text_color"), Props().colour(list, "select_color")},
          {"user list selected under the mouse", Props().colour(list, "highlight_color"),
           Props().colour(list, "select_color")},
          // The skin's colours, which the properties fall back on.
          {"skin user list", Skin().colour(skin_list + "/text", "color"),
           Skin().colour(skin_list + "/background", "color")},
          {"skin user list under the mouse", Skin().colour(skin_list + "/hilite", "color"),
           Skin().colour(skin_list + "/background", "color")},
          {"skin user list selected", Skin().colour(skin_list + "/select_text", "color"),
           Skin().colour(skin_list + "/select", "color")},
          {"skin user list selected under the mouse", Skin().colour(skin_list + "/hilite", "color"),
           Skin().colour(skin_list + "/select", "color")},
          {"new user name", Skin().colour(edit + "/text", "color"), Skin().colour(edit + "/background", "color")},
          {"new user name marked", Skin().colour(edit + "/hilite_text", "color"),
           Skin().colour(edit + "/hilite", "color")}};
}

// The texts below the ratio are known faults ("skin | skin-contrast | <text>" in
// tests/known-layout-faults.txt) until they are mended.
TEST(ContrastTest, EveryPlacedTextReadsAgainstWhatIsUnderIt) {
  const std::vector<Text> texts = ScreenTexts();
  EXPECT_GT(texts.size(), 80u) << "every screen is listed";
  std::map<std::string, std::string> faults;
  for (const Text& t : texts) {
    const Reading worst = Ratio(t);
    if (worst.ratio >= 4.5) continue;
    std::ostringstream detail;
    detail << "contrast " << worst.ratio << ":1, colour " << t.colour.r << ", " << t.colour.g << ", " << t.colour.b
           << "; box " << t.box.x << ", " << t.box.y << ", " << t.box.w << " x " << t.box.h << "; worst cell at "
           << worst.cell.x << ", " << worst.cell.y;
    faults["skin | skin-contrast | " + t.name] = detail.str();
  }
  for (const Pair& p : PlainPairs()) {
    const double ratio = Contrast(p.text, p.back);
    if (ratio < 4.5) faults["skin | skin-contrast | " + p.name] = "contrast " + std::to_string(ratio) + ":1";
  }
  kite_test::ExpectKnownFaults(faults, {"skin-contrast"});
}

TEST(ContrastTest, EveryTextColourOfTheSkinAndPropertiesIsMeasured) {
  ScreenTexts();
  PlainPairs();
  for (const Keys* file : {&Skin(), &Props()})
    for (const std::string& key : file->text_colours())
      EXPECT_TRUE(MeasuredColours().count(key)) << "a text colour the lint does not measure: " << key;
}

TEST(ContrastTest, TheMeasureTellsDarkOnLightFromLightOnLight) {
  EXPECT_NEAR(Contrast(Rgb{0, 0, 0}, Rgb{255, 255, 255}), 21.0, 0.01);
  EXPECT_NEAR(Contrast(Rgb{255, 255, 255}, Rgb{246, 232, 195}), 1.24, 0.05) << "white on parchment";
  EXPECT_GT(Contrast(Rgb{43, 35, 64}, Rgb{246, 232, 195}), 10.0) << "ink on parchment";
}

}  // namespace
}  // namespace data_test
