// The board's frame in the game's own art (main.pak beside the program), drawn by the board
// control into an 800 x 600 frame: an 8 x 11 board at rest (20 covers, 4 bonus icons, 3
// highlighted ill and dead vindels under a selection frame), a busy one (12 fading, 8
// arriving, 6 falling), and the board at rest over its back board. Each is timed beside pixman
// compositing the same pictures to the same places in the same run; the pixman side replays
// what one drawing of ours asked of the destination image, each call once, and both sides are
// credited with the pixels the calls cover (DrawList.h says how, and what differs).
//
// Goal: the board alone at most 0.5 ms a frame on one core, a quarter of the 2 ms frame budget
// ("share" is the frame's part of those 2 ms), with its back board at most 0.75 ms, and each at
// least half pixman's speed:
//   taskset -c 3 bench_view
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "BenchTable.h"
#include "DrawList.h"
#include "dravo/kite/gui/Skin.h"
#include "framework/app/KiteAppBase.h"
#include "framework/app/ResourceManager.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/PakInterface.h"
#include "game/rules/Board.h"
#include "game/rules/BoardController.h"
#include "game/rules/Selection.h"
#include "BenchLevel.h"
#include "game/view/BackBoardControl.h"
#include "game/view/BoardControl.h"
#include "game/view/BoardView.h"
#include "game/view/CellSkin.h"
#include "game/view/CellView.h"
#include "game/view/SlidingBoardControls.h"
#include "platform/base/Rand.h"
#include "platform/sdl/FakeVideo.h"
#include "platform/sdl/Sdl.h"

namespace {

using namespace dravo::vindels;
using kite_bench::kHeight;
using kite_bench::kWidth;

constexpr double kFrameBudgetSeconds = 0.002;

// The data's skin, loaded once from the program's folder; null without main.pak.
dravo::kite::Skin* DataSkin() {
  static dravo::kite::Skin* skin = []() -> dravo::kite::Skin* {
    if (chdir(KITE_BENCH_BIN_DIR) != 0) return nullptr;
    auto* pack = new PakInterface();  // kept: the file layer refers to it
    if (!pack->AddPack("main.pak")) return nullptr;
    plat::SetSdlWindowsEnabled(false);
    plat::InstallVideo(std::make_unique<plat::FakeVideo>());
    auto* app = new Kite::KiteAppBase();  // kept: images refer to it
    app->mCommandLineRead = true;
    app->mProductName = "VindelsViewBench";
    app->Initialize();
    dravo::kite::Skin::set_language("en");
    dravo::kite::Skin::set_skin_file("xml/en/skin_en.xml");
    dravo::kite::Skin::set_text_file("xml/en/en.xml");
    dravo::kite::Skin::set_resources_file("xml/resource.xml");
    dravo::kite::Skin::set_screen_size(kWidth, kHeight);
    dravo::kite::Skin* made = dravo::kite::Skin::create(new Kite::ResourceManager(app));
    made->load_resources("Loading");
    made->load_resources("Common");
    return made;
  }();
  return skin;
}

// The board of the frame, on the board control over its back board: kinds drawn from a fixed
// seed, covers, bonuses and a selection over two ill vindels and a dead one.
struct Scene {
  CellSkin skin{"classic", "simple", {150, 55}, {425, 500}};
  std::unique_ptr<view_bench::BoardOnlyLevel> level;
  dravo::kite::Control root;
  std::unique_ptr<SlidingBoardControls> board;
  Kite::MemoryImage frame{nullptr};
  bool with_back;

  Scene(bool busy, bool back) : with_back(back) {
    crt::srand(7);
    Board cells;
    cells.resize(8, 11);
    for (int32_t i = 0; i < 88; ++i) cells.set(i % 8, i / 8, Cell(crt::rand() % 6));
    const int32_t covers[] = {cover_weed, cover_web, cover_ice, cover_born_ice, cover_butterfly};
    for (int32_t i = 0; i < 20; ++i) cells.at((i * 3) % 8, (i * 5) % 11).cover = covers[i % 5];
    const char* bonuses[] = {"bomb", "lightning_bolt", "sota", "x2"};
    for (int32_t i = 0; i < 4; ++i) cells.at(1 + i, 2 + 2 * i).bonus_name = bonuses[i];
    // The selection goes over (3, 6), (4, 6), (3, 7): two ill vindels and a dead one.
    for (const Position p : {Position(3, 6), Position(4, 6), Position(3, 7)}) cells.at(p).state = state_ill;
    cells.at(4, 6).state = state_dead;
    level = std::make_unique<view_bench::BoardOnlyLevel>(std::move(cells), skin);
    BoardController& controller = level->attach();
    root.set_size(dravo::math::Dimensions2<int>(kWidth, kHeight));
    board = std::make_unique<SlidingBoardControls>(root, controller, skin, false, back);
    board->show();
    for (const Candidate& c : build_candidates(skin, 8, 11)) {
      if (c.type == selection_down && c.first == Position(3, 6)) board->board_control().on_cursor_moved(c.point);
    }
    if (busy) MakeBusy();
    std::vector<uint32_t> ground(static_cast<size_t>(kWidth) * kHeight, 0xFF203828u);
    frame.SetPixels(ground.data(), kWidth, kHeight, true);
  }
  ~Scene() { board.reset(); }

  void MakeBusy() {
    BoardView& view = level->view();
    Board& cells = level->board();
    for (int32_t i = 0; i < 12; ++i) view.cell_view(i % 8, 8 + i / 8)->set_alpha(0.9f - 0.07f * i);
    for (int32_t i = 0; i < 8; ++i) {
      view.cell_view(i, 0)->set_scale(0.15f * (i + 1));
      cells.set(i, 0, Cell(i % 6));  // newer cells, drawn last
      view.cell_view(i, 0)->update_image();
    }
    for (int32_t i = 0; i < 6; ++i) {
      const ScreenPoint from = skin.cell_screen_position(i + 1, 3);
      view.cell_view(i + 1, 3)->set_float_position(static_cast<float>(from.x), from.y + 7.3f * (i + 1));
    }
  }

  // One frame of ours: the back board when there is one, then the board control, each drawn
  // as the widget tree draws it.
  void Draw(Kite::Image& target) {
    Kite::Graphics g(&target);
    if (BackBoardControl* back = board->back_board()) back->draw(&g);
    g.Translate(150, 55);
    board->board_control().draw(&g);
  }
};

void Report(benchmark::State& state, const kite_bench::RecordingImage& recorded) {
  kite_bench::CountPixels(state, recorded.Pixels());
  state.counters["draws"] = static_cast<double>(recorded.ops.size());
  state.counters["share"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFrameBudgetSeconds,
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// What one frame of ours asks of the destination.
void Record(Scene& scene, kite_bench::RecordingImage& recorder) {
  recorder.SetPixels(scene.frame.GetPixels(), kWidth, kHeight, true);
  scene.Draw(recorder);
}

struct FrameCase {
  bool busy;
  bool back;
};

void Frame(benchmark::State& state, FrameCase c) {
  if (!DataSkin()) {
    state.SkipWithError("no main.pak beside the program");
    return;
  }
  Scene scene(c.busy, c.back);
  kite_bench::RecordingImage recorded;
  Record(scene, recorded);
  for (auto _ : state) {
    scene.Draw(scene.frame);
    benchmark::ClobberMemory();
  }
  Report(state, recorded);
}

void PixmanFrame(benchmark::State& state, FrameCase c) {
  if (!DataSkin()) {
    state.SkipWithError("no main.pak beside the program");
    return;
  }
  Scene scene(c.busy, c.back);
  kite_bench::RecordingImage recorded;
  Record(scene, recorded);
  const kite_bench::PictureForms forms(recorded.ops);
  kite_bench::PixmanDrawList list(recorded.ops, scene.frame.GetPixels(), kWidth, kHeight);
  for (auto _ : state) {
    list.Replay();
    benchmark::ClobberMemory();
  }
  if (!forms.Unchanged()) state.SkipWithError("pixman's side changed how the board's pictures are held");
  state.counters["palettised"] = forms.Palettised();
  Report(state, recorded);
}

void RegisterAll(std::vector<kite_bench::Pair>& pairs) {
  kite_bench::AddPair(pairs, "BoardAtRest/8x11", "pixman_OVER/board_at_rest_8x11", Frame, PixmanFrame,
                      FrameCase{false, false});
  kite_bench::AddPair(pairs, "BoardBusy/8x11", "pixman_OVER/board_busy_8x11", Frame, PixmanFrame,
                      FrameCase{true, false});
  kite_bench::AddPair(pairs, "BoardOnBackBoard/8x11", "pixman_OVER/board_on_back_board_8x11", Frame, PixmanFrame,
                      FrameCase{false, true});
}

const kite_bench::AutoRegister registered(RegisterAll);

}  // namespace
