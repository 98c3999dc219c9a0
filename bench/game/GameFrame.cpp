// bench_game_frame: a full frame of the play screen over the game's data (main.pak beside the
// program): the whole program started as the executable starts it, headless on the fake
// screen and the manual clock, a player of its own with the survival level on the play screen
// (board, side panels with the dead limit, the clock and the points, the menu button, the
// points and grade word of a chain rising, texts), and then, with the game held still, the
// widget tree drawn
// whole into the display: in 2-D and in the default software 3-D mode (its scene ended each
// frame), beside pixman compositing the same draw list (recorded from one frame of ours). The
// software device finds a scene that repeats the last one over the pixels it left already
// drawn: the 3-D figure writes into its target before each frame, so that every frame is drawn
// as a changing one is; "3-D unchanged" shows the repeated frame.
//
// pixman replays each drawing call of the list once (DrawList.h says how, and what differs).
// The figures are medians of the CPU time a frame takes.
//
// Goal: at most 2 ms a frame on one core. Figures worth quoting, medians of five:
//   taskset -c 3 bench_game_frame
// Each line reads "name: value unit (goal ...)".
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchOutput.h"
#include "DrawList.h"
#include "framework/app/Widget.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/Graphics.h"
#include "game/frontend/App.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/GameContext.h"
#include "game/frontend/GameScreen.h"
#include "game/frontend/RunApplication.h"
#include "game/frontend/User.h"
#include "game/rules/BoardController.h"
#include "game/rules/Level.h"
#include "game/rules/LocalBonusTutorial.h"
#include "platform/base/Clock.h"
#include "platform/base/Rand.h"
#include "platform/sdl/FakeVideo.h"
#include "platform/sdl/Sdl.h"
#include "play/harness/Solver.h"
#include "support/FileFixtures.h"
#include "support/TempDir.h"

namespace {

using namespace dravo::vindels;

constexpr double kGoalMs = 2.0;

dravo::vindels::App* g_app = nullptr;
// The program's own arguments, which name the file output.
int g_argc = 0;
char** g_argv = nullptr;

// The display's draw surface written outside the scene, as a frame that changes is drawn.
void TouchDrawSurface(dravo::vindels::App& app) {
  w32::IDirectDrawSurface* surface = app.GetDDInterface()->GetDrawSurface();
  w32::DDSURFACEDESC2 desc{};
  desc.dwSize = w32::kSurfaceDesc2Size;
  if (surface->Lock(nullptr, &desc, w32::DDLOCK_WAIT, nullptr) >= 0) surface->Unlock(nullptr);
}

enum class Mode { k2D, k3D, k3DUnchanged };

// One frame drawn whole into the display, as the run loop draws it.
void DrawWholeFrame(dravo::vindels::App& app) {
  Kite::WidgetManager& wm = *app.mWidgetManager;
  wm.SetAllDirty();
  app.mDrawing = true;
  wm.DrawWidgets();
  app.mDrawing = false;
  Kite::DDInterface* display = app.GetDDInterface();
  if (display->Is3D()) display->GetD3DInterface()->EndFrame();
}

void GameFrame(benchmark::State& state, Mode mode) {
  dravo::vindels::App& app = *g_app;
  const bool three_d = mode != Mode::k2D;
  if (app.GetDDInterface()->Is3D() != three_d) app.SwitchDisplayMode(three_d, true);
  if (app.GetDDInterface()->Is3D() != three_d) {
    state.SkipWithError("the display did not take the mode");
    return;
  }
  for (auto _ : state) {
    if (mode == Mode::k3D) TouchDrawSurface(app);
    DrawWholeFrame(app);
    benchmark::ClobberMemory();
  }
}

// The draw list of one frame of ours, recorded once; pixman composites it onto its own frame.
struct Recorded {
  kite_bench::RecordingImage image;
  std::vector<uint32_t> background;
};

Recorded& Record() {
  static Recorded* recorded = [] {
    auto* r = new Recorded();
    r->background.assign(static_cast<size_t>(kite_bench::kWidth) * kite_bench::kHeight, 0xFF000000u);
    r->image.SetPixels(r->background.data(), kite_bench::kWidth, kite_bench::kHeight, true);
    Kite::Graphics g(&r->image);
    g_app->mWidgetManager->SetAllDirty();
    g_app->mWidgetManager->DrawWidgetsTo(&g);
    return r;
  }();
  return *recorded;
}

void PixmanFrame(benchmark::State& state) {
  Recorded& recorded = Record();
  const kite_bench::PictureForms forms(recorded.image.ops);
  kite_bench::PixmanDrawList list(recorded.image.ops, recorded.background.data(), kite_bench::kWidth,
                                  kite_bench::kHeight);
  for (auto _ : state) {
    list.Replay();
    benchmark::ClobberMemory();
  }
  if (!forms.Unchanged()) state.SkipWithError("pixman's side changed how the screen's pictures are held");
  state.counters["palettised"] = forms.Palettised();
  state.counters["draws"] = static_cast<double>(recorded.image.ops.size());
  state.counters["not_replayed"] = recorded.image.others;
}

// Keeps the median CPU time of every case, in milliseconds: the wall time of a shared machine
// counts the other programs too.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      if (!median && !single) continue;
      medians[run.run_name.function_name] =
          run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
    }
  }
  std::map<std::string, double> medians;
};

void PrintFigures(const MedianReporter& reporter) {
  const auto figure = [&](const char* name) {
    const auto found = reporter.medians.find(name);
    return found == reporter.medians.end() ? -1.0 : found->second;
  };
  const double pixman = figure("pixman_OVER/play_screen_frame");
  for (const char* mode : {"2-D", "3-D", "3-D unchanged"}) {
    const double ours = figure((std::string("GameFrame/") + mode).c_str());
    std::printf("bench_game_frame %s: %.3f ms (goal at most %.1f ms; pixman composing the same draw list %.3f ms)\n",
                mode, ours, kGoalMs, pixman);
  }
  std::printf("draw list: %zu pictures and fills, %d other drawings pixman does not replay\n",
              Record().image.ops.size(), Record().image.others);
}

// Sets the scene up through the run loop, then runs the benchmarks with the game held still
// inside one update, and ends the run.
class Bench : public Kite::Widget {
 public:
  explicit Bench(GameContext*& context) : context_(context) {}
  void Update() override {
    Level* level = context_ ? context_->current_level() : nullptr;
    if (!level || !level->controls_attached() || level->slide_in_running()) return;
    BoardController* engine = level->board_controller();
    ++updates_;
    // A move that makes a chain, and the frame while its points and word rise.
    if (updates_ == 300) {
      if (const std::optional<play::BoardMove> move = play::choose_board_move(*level)) engine->rotate(move->cells);
    }
    if (updates_ < 340) return;
    if (ran_) return;
    ran_ = true;
    MedianReporter reporter;
    kite_bench::RunBenchmarks(&reporter, g_argc, g_argv);
    PrintFigures(reporter);
    g_app->Shutdown();
  }
  bool ran() const { return ran_; }

 private:
  GameContext*& context_;
  int updates_ = 0;
  bool ran_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  g_argc = argc;
  g_argv = argv;
  std::vector<char*> args(argv, argv + argc);
  static char repetitions[] = "--benchmark_repetitions=5";
  static char aggregates[] = "--benchmark_report_aggregates_only=true";
  static char min_time[] = "--benchmark_min_time=0.2";
  args.insert(args.begin() + 1, {repetitions, aggregates, min_time});
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  benchmark::RegisterBenchmark("GameFrame/2-D", GameFrame, Mode::k2D)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("GameFrame/3-D", GameFrame, Mode::k3D)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("GameFrame/3-D unchanged", GameFrame, Mode::k3DUnchanged)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("pixman_OVER/play_screen_frame", PixmanFrame)->Unit(benchmark::kMillisecond);

  if (chdir(KITE_BENCH_BIN_DIR) != 0 || access("main.pak", R_OK) != 0) {
    std::fprintf(stderr, "no main.pak in %s\n", KITE_BENCH_BIN_DIR);
    return 1;
  }
  // The program writes its configuration and the player's profile: into a home of its own.
  const kite_test::TempDir home;
  setenv("HOME", home.path().c_str(), 1);
  setenv("XDG_DATA_HOME", (home.path() + "/data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home.path() + "/config").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (home.path() + "/run").c_str(), 1);
  kite_test::WriteFile(home.path() + "/config/Holvane/Dazidaz2/config/config.cfg.xml",
                       "<root><debug show_load_progress=\"false\"/></root>");
  plat::SetSdlWindowsEnabled(false);
  plat::InstallVideo(std::make_unique<plat::FakeVideo>());
  plat::ScopedManualClock clock;

  GameContext* context = nullptr;
  Bench bench(context);
  std::unique_ptr<GameScreen> screen;
  FrontEnd front_end = program_front_end();
  front_end.push_main_menu = [&](GameContext& c) {
    context = &c;
    c.set_current_user(c.user_list().create_user("Bench"));
    // The bonus hints would stop the game while they show.
    for (const char* bonus : {"bomb", "lightning_bolt", "sota", "x2"})
      c.current_user()->shown.insert(bonus_hint_key(bonus));
    c.start_survival(true);
    crt::srand(11);
    if (!c.game() || !c.game()->make_level_current("survival", 0)) return;
    screen = std::make_unique<GameScreen>(c);
    screen->disable_push_effect();
    c.app().screens().request_push_screen(*screen);
  };
  front_end.release_first_screens = [&] { screen.reset(); };
  const int result = run_application(nullptr, front_end, [&](App& app) {
    g_app = &app;
    app.mCommandLineRead = true;
    app.mWidgetManager->AddWidget(&bench);
  });
  benchmark::Shutdown();
  plat::InstallVideo(nullptr);
  if (!bench.ran()) std::fprintf(stderr, "the play screen never showed its level\n");
  return result == 0 && bench.ran() ? 0 : 1;
}
