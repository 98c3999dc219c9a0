// The board's frame in the game's own art (main.pak beside the program), drawn by the board
// control into an 800 x 600 frame: an 8 x 11 board at rest (20 covers, 4 bonus icons, 3
// highlighted ill and dead vindels under a selection frame), a busy one (12 fading, 8
// arriving, 6 falling), and the board at rest over its back board. Each is timed beside pixman
// compositing the same pictures to the same places (OVER; a solid mask for translucent ones, a
// bilinear transform for scaled and fractional ones) in the same run; the pixman side replays
// what one drawing of ours asked of the destination image.
//
// Goal: the board alone at most 0.5 ms a frame on one core, a quarter of the 2 ms frame budget
// ("share" is the frame's part of those 2 ms), with its back board at most 0.75 ms, and each at
// least half pixman's speed:
//   taskset -c 3 bench_view
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <unistd.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "BenchTable.h"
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

// One drawing operation asked of the destination, as pixman replays it.
struct Op {
  Kite::Image* source;
  Kite::Rect src;
  Kite::Rect dest;  // clipped
  int alpha;
  bool transformed;
  pixman_transform_t transform;  // destination -> source, for the transformed ones
};

// A frame image that notes every draw before doing it.
class RecordingImage : public Kite::MemoryImage {
 public:
  std::vector<Op> ops;

  void Blit(Kite::Image* source, int x, int y, const Kite::Rect& srcRect, const Kite::Color& color,
            int drawMode) override {
    Op op{source, srcRect, Kite::Rect(x, y, srcRect.mWidth, srcRect.mHeight), color.mAlpha, false, {}};
    ops.push_back(op);
    MemoryImage::Blit(source, x, y, srcRect, color, drawMode);
  }
  void BlitFloat(Kite::Image* source, float x, float y, const Kite::Rect& srcRect, const Kite::Rect& clip,
                 const Kite::Color& color, int drawMode) override {
    const int left = static_cast<int>(std::floor(x)), top = static_cast<int>(std::floor(y));
    Kite::Rect box = Kite::Rect(left, top, srcRect.mWidth + 1, srcRect.mHeight + 1).Intersection(clip);
    ops.push_back(Transformed(source, srcRect, box, color, 1.0, 1.0, srcRect.mX - x, srcRect.mY - y));
    MemoryImage::BlitFloat(source, x, y, srcRect, clip, color, drawMode);
  }
  void BlitStretched(Kite::Image* source, const Kite::Rect& destRect, const Kite::Rect& srcRect,
                     const Kite::Rect& clip, const Kite::Color& color, int drawMode, bool fast) override {
    const double sx = static_cast<double>(srcRect.mWidth) / destRect.mWidth;
    const double sy = static_cast<double>(srcRect.mHeight) / destRect.mHeight;
    ops.push_back(Transformed(source, srcRect, destRect.Intersection(clip), color, sx, sy,
                              srcRect.mX - destRect.mX * sx, srcRect.mY - destRect.mY * sy));
    MemoryImage::BlitStretched(source, destRect, srcRect, clip, color, drawMode, fast);
  }

 private:
  static Op Transformed(Kite::Image* source, const Kite::Rect& src, const Kite::Rect& box, const Kite::Color& color,
                        double sx, double sy, double tx, double ty) {
    Op op{source, src, box, color.mAlpha, true, {}};
    auto& m = op.transform.matrix;
    m[0][0] = pixman_double_to_fixed(sx);
    m[0][2] = pixman_double_to_fixed(tx);
    m[1][1] = pixman_double_to_fixed(sy);
    m[1][2] = pixman_double_to_fixed(ty);
    m[2][2] = pixman_fixed_1;
    return op;
  }
};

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

double Pixels(const std::vector<Op>& ops) {
  double pixels = 0;
  for (const Op& op : ops) pixels += static_cast<double>(op.dest.mWidth) * op.dest.mHeight;
  return pixels;
}

void Report(benchmark::State& state, const std::vector<Op>& ops) {
  kite_bench::CountPixels(state, Pixels(ops));
  state.counters["draws"] = static_cast<double>(ops.size());
  state.counters["share"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFrameBudgetSeconds,
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::vector<Op> Record(Scene& scene) {
  RecordingImage recorder;
  recorder.SetPixels(scene.frame.GetPixels(), kWidth, kHeight, true);
  scene.Draw(recorder);
  return recorder.ops;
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
  const std::vector<Op> ops = Record(scene);
  for (auto _ : state) {
    scene.Draw(scene.frame);
    benchmark::ClobberMemory();
  }
  Report(state, ops);
}

void PixmanFrame(benchmark::State& state, FrameCase c) {
  if (!DataSkin()) {
    state.SkipWithError("no main.pak beside the program");
    return;
  }
  Scene scene(c.busy, c.back);
  const std::vector<Op> ops = Record(scene);
  std::map<Kite::Image*, std::vector<uint32_t>> bits;
  std::map<Kite::Image*, pixman_image_t*> sources;
  for (const Op& op : ops) {
    if (sources.count(op.source)) continue;
    auto& memory = static_cast<Kite::MemoryImage&>(*op.source);
    bits[op.source] = kite_bench::Premultiplied(memory);
    sources[op.source] = pixman_image_create_bits(PIXMAN_a8r8g8b8, memory.mWidth, memory.mHeight,
                                                  bits[op.source].data(), memory.mWidth * 4);
    pixman_image_set_filter(sources[op.source], PIXMAN_FILTER_BILINEAR, nullptr, 0);
  }
  std::vector<pixman_image_t*> masks(ops.size(), nullptr);
  for (size_t i = 0; i < ops.size(); ++i) {
    if (ops[i].alpha >= 255) continue;
    const pixman_color_t grey = {0, 0, 0, static_cast<uint16_t>(ops[i].alpha * 257)};
    masks[i] = pixman_image_create_solid_fill(&grey);
  }
  std::vector<uint32_t> frameBits(scene.frame.GetPixels(), scene.frame.GetPixels() + kWidth * kHeight);
  pixman_image_t* frame = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, frameBits.data(), kWidth * 4);
  for (auto _ : state) {
    for (size_t i = 0; i < ops.size(); ++i) {
      const Op& op = ops[i];
      pixman_image_t* src = sources[op.source];
      if (op.transformed) {
        pixman_image_set_transform(src, &op.transform);
        pixman_image_composite32(PIXMAN_OP_OVER, src, masks[i], frame, op.dest.mX, op.dest.mY, 0, 0, op.dest.mX,
                                 op.dest.mY, op.dest.mWidth, op.dest.mHeight);
        pixman_image_set_transform(src, nullptr);
      } else {
        pixman_image_composite32(PIXMAN_OP_OVER, src, masks[i], frame, op.src.mX, op.src.mY, 0, 0, op.dest.mX,
                                 op.dest.mY, op.dest.mWidth, op.dest.mHeight);
      }
    }
    benchmark::ClobberMemory();
  }
  Report(state, ops);
  for (pixman_image_t* mask : masks) {
    if (mask) pixman_image_unref(mask);
  }
  for (auto& entry : sources) pixman_image_unref(entry.second);
  pixman_image_unref(frame);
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
