// The particle emitter file reader on arbitrary bytes: whatever record it reads, an emitter
// fired from it runs 200 steps and draws into a small image through both drawing paths
// without faults, and keeps within its particle limit.
#include "dravo/kite/ParticleInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzInputFile.h"
#include "dravo/kite/ParticleEmitter.h"
#include "dravo/kite/ParticleMath.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/rasteriser/DrawerTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Kite::MemoryImage* sprite = [] {
    Kite::InitTriangleRasterisers();               // the transform path draws through them
    auto* image = new Kite::MemoryImage(nullptr);  // kept for the process
    std::vector<uint32_t> dot(8 * 8, 0xFFFFFFFF);
    image->SetPixels(dot.data(), 8, 8, true);
    return image;
  }();
  const std::string path = kite_fuzz::WriteInputFile(data, size, ".psi");
  const dravo::kite::ParticleInfo info = dravo::kite::load_particle_info(path);

  dravo::kite::seed_random(1);
  dravo::kite::ParticleEmitter emitter(info, 0.0f);
  emitter.set_image(sprite);
  emitter.fire_at(16.0f, 16.0f);
  for (int i = 0; i < 200; ++i) {
    emitter.update(0.01f);
    if (i == 100) emitter.move_to(20.0f, 12.0f, (size & 1) != 0);
  }
  if (emitter.particle_count() < 0 || emitter.particle_count() > dravo::kite::ParticleEmitter::kMaxParticles)
    std::abort();

  Kite::MemoryImage canvas(nullptr);
  canvas.Create(32, 32);
  canvas.Clear();
  Kite::Graphics g(&canvas);
  emitter.draw(g, false);
  emitter.draw(g, true);
  return 0;
}
