// The screens' art: balloon frames, buttons, check boxes, sliders, the user list's scroll bar,
// dialog backgrounds, cursors, particles and the loading bar.
#include <string>
#include <vector>

#include "ArtOutput.h"
#include "ArtShapes.h"

namespace artgen {
namespace {

const char* const kStates[4] = {"normal", "active", "selected", "disabled"};

// Button states: normal, hovered (lighter), pressed (darker, moved down), greyed.
std::string StateColour(const std::string& colour, int state) {
  switch (state) {
    case 1:
      return Shade(colour, 0.25);
    case 2:
      return Shade(colour, -0.2);
    case 3:
      return "#B8B8B8";
    default:
      return colour;
  }
}

// Nine-slice balloon frames: a parchment body with a 10 px border; the buyer's carries its
// pointer in the bottom-right corner.
void Balloons() {
  Image("images/ui/tooltip", 32, 32, [](Svg& svg) { svg.Rect(1.5, 1.5, 29, 29, 8, Inked("#FFF8E2")); });
  Image("images/ui/baloon", 32, 32, [](Svg& svg) { svg.Rect(1.5, 1.5, 29, 29, 10, Inked(kParchment)); });
  Image("images/ui/warning_baloon", 32, 32, [](Svg& svg) { svg.Rect(1.5, 1.5, 29, 29, 8, Inked("#FFD9DE")); });
  Image("images/ui/buyer_baloon", 48, 48, [](Svg& svg) {
    // Dark, as the buyers' order text and price are white.
    svg.Path("M10 1.5H38Q46.5 1.5 46.5 10V46.5L36 38H10Q1.5 38 1.5 30V10Q1.5 1.5 10 1.5Z", Inked(Shade(kWood, -0.45)));
  });
  Image("images/ui/exclamation_mark", 32, 32, [](Svg& svg) {
    svg.Circle(16, 16, 14, Inked(kGold));
    svg.Path("M16 7V19", Line(kInk, 4));
    svg.Circle(16, 25, 2.4, Filled(kInk));
  });
  for (int s = 0; s < 4; ++s)
    Image(std::string("images/ui/dagger_") + kStates[s], 18, 18, [&](Svg& svg) {
      svg.Circle(9, 9, 7.5, Inked(StateColour(kRose, s), 1.5));
      svg.Path("M6 6L12 12M12 6L6 12", Line("#FFFFFF", 2));
    });
  // Spotlight holes: opaque where the spotlight falls.
  Image("images/ui/fader_dead", 90, 40, [](Svg& svg) { svg.Rect(0, 0, 90, 40, 12, Filled("#FFFFFF")); });
  Image("images/ui/fader_remove_spec", 145, 400, [](Svg& svg) { svg.Rect(0, 0, 145, 400, 16, Filled("#FFFFFF")); });
  Image("images/ui/fader_gather", 145, 400, [](Svg& svg) { svg.Rect(0, 0, 145, 400, 16, Filled("#FFFFFF")); });
}

void Controls() {
  // Slider track: three 20 x 20 cells (start cap, middle, end cap).
  Image("images/ui/track", 60, 20, [](Svg& svg) {
    svg.Rect(5, 6, 15, 8, 4, Inked(kWood, 2));
    svg.Rect(20, 6, 20, 8, 0, Filled(kWood));
    svg.Path("M20 6H40M20 14H40", Line(kInk, 2));
    svg.Rect(40, 6, 15, 8, 4, Inked(kWood, 2));
    svg.Rect(18, 7, 24, 6, 0, Filled(kWood));
  });
  Image("images/ui/thumb", 20, 24, [](Svg& svg) { svg.Rect(2, 2, 16, 20, 6, Inked(kGold, 2.5)); });
  const char* checkStates[8] = {"normal",         "active",         "selected",         "disabled",
                                "checked-normal", "checked-active", "checked-selected", "checked-disabled"};
  for (int s = 0; s < 8; ++s)
    Image(std::string("images/ui/check_") + checkStates[s], 32, 32, [&](Svg& svg) {
      svg.Rect(3, 3, 26, 26, 6, Inked(StateColour(kParchment, s % 4)));
      if (s >= 4) svg.Path("M9 16L14 22L24 9", Line(s == 7 ? "#808080" : kMeadow, 4));
    });
  for (int s = 0; s < 3; ++s) {
    const std::string st = kStates[s];
    Image("images/ui/scroll_thumb_" + st, 20, 40,
          [&](Svg& svg) { svg.Rect(2, 2, 16, 36, 7, Inked(StateColour(kGold, s), 2)); });
    Image("images/ui/scroll_up_" + st, 20, 30, [&](Svg& svg) {
      svg.Rect(1.5, 1.5, 17, 27, 5, Inked(StateColour(kWood, s), 2));
      svg.Polygon({10, 9, 15, 19, 5, 19}, Filled(kParchment));
    });
    Image("images/ui/scroll_down_" + st, 20, 22, [&](Svg& svg) {
      svg.Rect(1.5, 1.5, 17, 19, 5, Inked(StateColour(kWood, s), 2));
      svg.Polygon({10, 16, 15, 7, 5, 7}, Filled(kParchment));
    });
  }
  Image("images/ui/scroll_background", 20, 200, [](Svg& svg) { svg.Rect(5, 0, 10, 200, 5, Filled(kWood, 0.5)); });
  // The name box's size ("root/new_user/edit"), so that its frame is where the text is kept from.
  Image("images/ui/edit", 320, 36, [](Svg& svg) { svg.Rect(1.5, 1.5, 317, 33, 8, Inked("#FFFDF4", 2)); });
  Image("images/ui/list_background", 300, 200, [](Svg& svg) { svg.Rect(1.5, 1.5, 297, 197, 10, Inked("#FFFDF4", 2)); });
  for (int s = 0; s < 4; ++s)
    for (int dir = 0; dir < 2; ++dir)
      Image(std::string("images/ui/dialog_") + (dir ? "next_" : "prev_") + kStates[s], 40, 40, [&](Svg& svg) {
        svg.Circle(20, 20, 17, Inked(StateColour(kGold, s)));
        svg.Polygon(dir ? std::vector<double>{15, 10, 28, 20, 15, 30} : std::vector<double>{25, 10, 12, 20, 25, 30},
                    Filled(kInk));
      });
  // The dialog buttons' plates, cut into nine parts (the skin's borders: the rim and the
  // highlight in the top-left corner keep their size) and stretched to each button's box; the
  // wood of the main menu's plates. A greyed plate stays dark, so its grey label still reads.
  const struct {
    const char* state;
    std::string top, bottom;
  } plates[] = {{"normal", Shade(kWood, -0.25), Shade(kWood, -0.5)},
                {"active", Shade(kWood, -0.15), Shade(kWood, -0.42)},
                {"selected", Shade(kWood, -0.45), Shade(kWood, -0.6)},
                {"disabled", "#4A423C", "#332D29"}};
  for (const auto& plate : plates)
    Image(std::string("images/ui/plate_") + plate.state, 80, 44, [&](Svg& svg) {
      svg.Rect(1.5, 1.5, 77, 41, 14, Paint{svg.Gradient(plate.top, plate.bottom), kInk, 3, 1});
      svg.Path("M10 19Q10 8 28 8", Line("#FFFFFF", 2.5, 0.35));
    });
  Image("images/ui/menu_back", 130, 40, [](Svg& svg) { Plate(svg, 0, 0, 130, 40, Shade(kWood, -0.4)); });
  Image("images/ui/in_game", 16, 16, [](Svg& svg) { svg.Circle(8, 8, 6, Inked(kMeadow, 2)); });
  Image("images/ui/talk_icon", 16, 16, [](Svg& svg) { svg.Path("M2 3H14V11H7L4 14V11H2Z", Inked("#FFFFFF", 1.5)); });
  Image("images/ui/level_icon", 16, 16, [](Svg& svg) {
    svg.Raw(StarShape(8, 8.5, 7.5, 3.2, 5) + " fill=\"" + kGold + "\" stroke=\"" + kInk + "\" stroke-width=\"1.2\"/>");
  });
  Image("images/ui/cursor_pointer", 32, 32, [](Svg& svg) {
    svg.Polygon({3, 2, 3, 24, 9, 19, 13, 28, 17, 26, 13, 18, 21, 18}, Inked("#FFFFFF", 2));
  });
  Image("images/ui/cursor_hand", 32, 32, [](Svg& svg) {
    svg.Path("M10 28V12Q10 8 13 8Q16 8 16 12V4Q16 1 19 1Q22 1 22 4V14Q25 12 27 15Q28 18 27 22L24 28Z",
             Inked("#FFF1D6", 2));
  });
}

// A small picture that tells one dialog from another, drawn in a 40 x 40 box about (0, 0).
void DialogEmblem(Svg& svg, const std::string& name) {
  svg.Circle(0, 0, 19, Inked(kParchment, 2.5));
  if (name == "options") {
    for (int i = 0; i < 8; ++i) {
      svg.BeginGroup(0, 0, i * 45);
      svg.Rect(-3.5, -14, 7, 7, 1.5, Filled(kInk));
      svg.EndGroup();
    }
    svg.Circle(0, 0, 9, Inked("#A8A39A", 2.5));
    svg.Circle(0, 0, 3, Filled(kInk));
  } else if (name == "game_menu") {
    for (double y : {-7.0, 0.0, 7.0}) svg.Path("M-9 " + Num(y) + "H9", Line(kInk, 3.5));
  } else if (name == "pause_screen") {
    svg.Rect(-8, -9, 5.5, 18, 1.5, Filled(kInk));
    svg.Rect(2.5, -9, 5.5, 18, 1.5, Filled(kInk));
  } else if (name == "message_screen") {
    svg.Path("M-11 -9H11V5H-2L-7 11V5H-11Z", Inked(kGold, 2));
  } else if (name == "menu_exit") {
    svg.Rect(-8, -12, 16, 24, 2, Inked(kWood, 2));
    svg.Circle(4, 1, 1.8, Filled(kGold));
  } else if (name == "new_or_continue_game") {
    svg.Path("M-12 -9L-4 -12L4 -9L12 -12V9L4 12L-4 9L-12 12Z", Inked("#BFE3A8", 2));
    svg.Path("M-6 4L0 -3L6 2", Line(kRose, 2.5));
  } else if (name == "start_location") {
    svg.Path("M-12 -9Q-6 -12 0 -8Q6 -12 12 -9V10Q6 7 0 11Q-6 7 -12 10Z", Inked("#FFFDF4", 2));
    svg.Path("M0 -8V11", Line(kInk, 1.5));
  } else if (name == "highscores" || name == "adventure_complete_screen") {
    svg.Path("M-9 -10H9V-3Q9 7 0 7Q-9 7 -9 -3Z", Inked(kGold, 2));
    svg.Path("M-4 11H4M0 7V11", Line(kInk, 2.5));
    if (name == "adventure_complete_screen") svg.Raw(StarShape(0, -3, 5, 2, 5) + " fill=\"#FFFFFF\"/>");
  } else if (name == "select_user" || name == "new_user") {
    svg.Circle(0, -5, 6, Inked("#F2C9A0", 2));
    svg.Path("M-10 12Q-10 2 0 2Q10 2 10 12Z", Inked(name == "new_user" ? kMeadow : kRose, 2));
  } else {  // game over: a wilted flower
    svg.Path("M0 12V-1Q0 -6 5 -7", Line(Shade(kMeadow, -0.3), 2.5));
    svg.Circle(6, -7, 5, Inked("#B8B8B8", 2));
  }
}

// Dialog backgrounds: a panel of the dialog's size (its background sets its size), tinted and
// marked with its own emblem in both top corners. The buttons bring their own plates, so no
// wood stands where nothing answers a click.
void Dialogs() {
  struct Dialog {
    const char* name;
    int w, h;
    const char* tint;
  } dialogs[] = {
      {"options", 500, 420, "#F6E8C3"},
      {"game_menu", 360, 300, "#EFE0C0"},
      {"pause_screen", 420, 220, "#E6EEF6"},
      {"message_screen", 420, 220, "#F8EDD0"},
      {"menu_exit", 420, 290, "#F3E1D6"},
      {"new_or_continue_game", 420, 290, "#E7F0D6"},
      {"start_location", 600, 420, "#F6E8C3"},
      {"highscores", 700, 500, "#F8EDD0"},
      {"adventure_complete_screen", 700, 500, "#FBEFC6"},
      {"select_user", 480, 360, "#F3E1EA"},
      {"new_user", 420, 360, "#E7F0D6"},
      {"game_over", 700, 500, "#E4E2EA"},
  };
  for (const Dialog& d : dialogs) {
    const std::string name = d.name;
    // The end screens write their statistics in white: a dark plate under the table.
    const bool statistics = name == "game_over" || name == "adventure_complete_screen";
    Image("images/dialogs/" + name, d.w, d.h, [&](Svg& svg) {
      svg.Rect(1.5, 1.5, d.w - 3, d.h - 3, 20, Paint{svg.Gradient(Shade(kWood, 0.15), Shade(kWood, -0.2)), kInk, 3, 1});
      svg.Rect(10, 10, d.w - 20, d.h - 20, 14, Paint{svg.Gradient(Shade(d.tint, 0.5), d.tint), kInk, 2, 1});
      svg.Path("M52 16H" + Num(d.w * 0.4), Line("#FFFFFF", 3, 0.7));
      if (statistics)
        svg.Rect(130, 155, 440, 235, 14, Paint{svg.Gradient(Shade(kWood, -0.3), Shade(kWood, -0.45)), kInk, 2, 1});
      for (double x : {26.0, d.w - 26.0}) {
        svg.BeginGroup(x, 26, 0, 0.8);
        DialogEmblem(svg, name);
        svg.EndGroup();
      }
    });
  }
}

void Particles() {
  Image("images/particles/spark", 16, 16,
        [](Svg& svg) { svg.Raw(StarShape(8, 8, 7.5, 3, 4) + " fill=\"#FFFFFF\"/>"); });
  Image("images/particles/trail", 16, 16, [](Svg& svg) { svg.Circle(8, 8, 6, Filled("#FFFFFF", 0.9)); });
  Image("images/particles/dot", 16, 16, [](Svg& svg) { svg.Circle(8, 8, 4, Filled(kGold)); });
  Image("images/particles/salute", 32, 32,
        [](Svg& svg) { svg.Raw(StarShape(16, 16, 15, 5, 6) + " fill=\"#FFFFFF\"/>"); });
  Image("images/particles/salute_shoot", 16, 16, [](Svg& svg) { svg.Circle(8, 8, 5, Filled("#FFF3C4")); });
}

void Loading() {
  Strip("images/loading/progress", 20, 20, 300, 20, [](Svg& svg, int i, double) {
    svg.Rect(1.5, 1.5, 297, 17, 8, Inked(kParchment, 2));
    if (i > 0) svg.Rect(4, 4, 292.0 * i / 19, 12, 6, Filled(kMeadow));
  });
}

}  // namespace

void Interface() {
  Balloons();
  Controls();
  Dialogs();
  Particles();
  Loading();
}

}  // namespace artgen
