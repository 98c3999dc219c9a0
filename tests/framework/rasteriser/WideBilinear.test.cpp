// The run fetch along a row against BilinearFetch, lane by lane, in both wide forms: steps at and
// around a texel (the vertical one 0, or slightly off), starts on every side of a texel's middle,
// rows up to the texture's last (whose quads read past the end and go through the tested
// gathers), and runs that end exactly where the texels held end, against an unreadable page.
#include "framework/rasteriser/WideBilinear.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "framework/rasteriser/TexelFetch.h"
#include "framework/rasteriser/WideTarget.h"
#include "framework/rasteriser/WiderSpan.h"

namespace {

using Kite::raster::BilinearAlongRow;
using Kite::raster::BilinearFetch;
using Kite::raster::kAlongRowRun;

#if KITE_RASTER_WIDE
// Texels placed to end where an unreadable page begins: a read past the last one held faults.
class TexelsBeforeAGuard {
 public:
  explicit TexelsBeforeAGuard(size_t most) : page_(size_t(sysconf(_SC_PAGESIZE))) {
    span_ = (most * 4 + page_ - 1) / page_ * page_ + page_;
    base_ = static_cast<uint8_t*>(mmap(nullptr, span_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (base_ == MAP_FAILED || mprotect(base_ + span_ - page_, page_, PROT_NONE) != 0) std::abort();
  }
  ~TexelsBeforeAGuard() { munmap(base_, span_); }
  TexelsBeforeAGuard(const TexelsBeforeAGuard&) = delete;
  TexelsBeforeAGuard& operator=(const TexelsBeforeAGuard&) = delete;
  const uint32_t* Place(const std::vector<uint32_t>& texels, size_t held) {
    uint32_t* at = reinterpret_cast<uint32_t*>(base_ + span_ - page_) - held;
    std::memcpy(at, texels.data(), held * 4);
    return at;
  }

 private:
  size_t page_, span_ = 0;
  uint8_t* base_ = nullptr;
};

TEST(WideBilinear, RunsAlongARowGiveWhatBilinearFetchGives) {
  if (!Kite::raster::WideDrawers()) GTEST_SKIP() << "no AVX2";
  constexpr int32_t kWidth = 70, kHeight = 4;
  std::mt19937 rng(7);
  std::vector<uint32_t> texels(size_t(kWidth) * kHeight);
  static const uint32_t kAlphas[] = {0, 1, 127, 128, 254, 255};
  for (uint32_t& t : texels) t = (rng() % 3 ? kAlphas[rng() % 6] : rng() & 0xFF) << 24 | (rng() & 0xFFFFFF);
  TexelsBeforeAGuard guarded(texels.size());
  const uint32_t kStepsU[] = {0xFF00, 0xFFFF, 0x10000, 0x10001, 0x10100};
  const uint32_t kStepsV[] = {0, 1, uint32_t(-1), 0x100, uint32_t(-0x100)};
  // Fractions either side of a texel's middle, where the upper left texel changes.
  const uint32_t kFractions[] = {0x0000, 0x7FFF, 0x8000, 0x8001, 0xFFFF, 0x1234};
  for (const bool wider : {true, false}) {
    Kite::raster::SetWiderLanes(wider);
    for (uint32_t stepU : kStepsU) {
      for (uint32_t stepV : kStepsV) {
        for (int trial = 0; trial < 60; ++trial) {
          // Every texel, or all but a few: runs on the last rows end where the held texels do.
          int32_t held = int32_t(texels.size()) - (trial % 3 == 0 ? int32_t(rng() % 18) : 0);
          int count = trial % 4 == 0 ? kAlongRowRun : 1 + int(rng() % kAlongRowRun);
          const uint32_t column = rng() % uint32_t(kWidth + 2), row = rng() % uint32_t(kHeight + 1);
          uint32_t u = (column << 16 | kFractions[rng() % 6]) - 0x10000;
          uint32_t v = (row << 16 | kFractions[rng() % 6]) - 0x10000;
          if (trial % 5 == 1) {
            // Sixteen lanes whose last reads the last texel held, or one past it.
            held = int32_t(texels.size()) - trial % 2;
            count = 16;
            u = uint32_t(kWidth - 17) << 16 | 0x8000;
            v = (uint32_t(kHeight - 2) << 16 | 0x8000) + (stepV == 0 ? 0x1234 : 0x8000);
          }
          const Kite::RasterTexture texture{guarded.Place(texels, size_t(held)), kWidth, held};
          alignas(64) uint32_t out[kAlongRowRun];
          BilinearAlongRow(out, count, u, v, stepU, stepV, texture);
          for (int i = 0; i < count; ++i) {
            const uint32_t ui = u + uint32_t(i) * stepU, vi = v + uint32_t(i) * stepV;
            ASSERT_EQ(out[i], BilinearFetch(ui, vi, texture))
                << (wider ? "sixteen" : "eight") << " lanes, step " << std::hex << stepU << ", " << stepV << " from "
                << u << ", " << v << std::dec << ", held " << held << ", lane " << i << " of " << count;
          }
        }
      }
    }
  }
  Kite::raster::SetWiderLanes(true);
}
#endif

}  // namespace
