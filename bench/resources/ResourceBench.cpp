// Loading a group of 200 PNG images through the resource manager on a worker thread, beside
// decoding the same files with the image library in the same run. Every run decodes anew: the
// group is deleted and the shared images purged between runs. Besides the wall time, each side
// reports the processor time its loading thread spent ("cpu_ms" per run), which a busy machine
// disturbs far less.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchOutput.h"
#include "framework/app/KiteAppBase.h"
#include "framework/app/ResourceManager.h"
#include "framework/graphics/ImageLib.h"
#include "platform/sdl/FakeVideo.h"
#include "platform/sdl/Sdl.h"
#include "support/TempDir.h"

namespace {

constexpr int kImages = 200;
constexpr int kSize = 64;

std::string ImageName(int i) { return "bench" + std::to_string(i) + ".png"; }

// The calling thread's processor time in milliseconds.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// The application, the images and the manifest, made once in a folder of their own; the
// folder goes when the program ends (the setup itself is never destroyed).
struct Setup {
  Setup() {
    static const kite_test::TempDir made;
    const std::string& folder = made.path();
    if (folder.empty() || chdir(folder.c_str()) != 0) return;
    std::string manifest = "<ResourceManifest><Resources id=\"Bench\">\n";
    for (int i = 0; i < kImages; ++i) {
      ImageLib::Image image(kSize, kSize);
      for (int p = 0; p < kSize * kSize; ++p)
        image.bits[static_cast<size_t>(p)] = 0xFF000000u | static_cast<uint32_t>((p * 2654435761u + i) & 0xFFFFFF);
      ImageLib::SavePng(ImageName(i), image);
      manifest += "<Image path=\"" + ImageName(i) + "\" nopal=\"\"/>\n";
    }
    manifest += "</Resources></ResourceManifest>\n";
    if (FILE* f = std::fopen("resources.xml", "wb")) {
      std::fwrite(manifest.data(), 1, manifest.size(), f);
      std::fclose(f);
    }
    plat::SetSdlWindowsEnabled(false);
    plat::InstallVideo(std::make_unique<plat::FakeVideo>());
    app = std::make_unique<Kite::KiteAppBase>();
    app->mCommandLineRead = true;
    app->mProductName = "BenchResources";
    app->mStartFolder = folder;
    app->Initialize();
    resources = std::make_unique<Kite::ResourceManager>(app.get());
    resources->ReadManifest("resources.xml");
  }
  std::unique_ptr<Kite::KiteAppBase> app;
  std::unique_ptr<Kite::ResourceManager> resources;
};

Setup& TheSetup() {
  static auto* setup = new Setup();
  return *setup;
}

void BM_LoadGroupOnAWorker(benchmark::State& state) {
  Setup& setup = TheSetup();
  double cpu = 0;
  for (auto _ : state) {
    bool loaded = false;
    std::thread worker([&] {
      const double start = ThreadCpuMs();
      loaded = setup.resources->LoadGroup("Bench");
      cpu += ThreadCpuMs() - start;
    });
    worker.join();
    if (!loaded) state.SkipWithError(setup.resources->GetErrorText().c_str());
    state.PauseTiming();
    setup.resources->DeleteGroup("Bench");
    setup.app->UpdateWidgets();  // the shared images go
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kImages);
  state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LoadGroupOnAWorker)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick: the image library's decoding of the same files.
void BM_ImageLibLoadImageFile(benchmark::State& state) {
  TheSetup();
  const double start = ThreadCpuMs();
  for (auto _ : state) {
    for (int i = 0; i < kImages; ++i) benchmark::DoNotOptimize(ImageLib::LoadImageFile(ImageName(i)));
  }
  state.SetItemsProcessed(state.iterations() * kImages);
  state.counters["cpu_ms"] = (ThreadCpuMs() - start) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ImageLibLoadImageFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return kite_bench::BenchmarkMain(argc, argv); }
