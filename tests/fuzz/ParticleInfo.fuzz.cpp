// The particle emitter file reader on arbitrary bytes: whatever record it reads, an emitter
// fired from it runs 10 steps and draws into a small image without faults, and keeps within its
// particle limit. Half a second in 10 steps already reaches every path of the emitter (the
// fuzzed rates and lives reach the particle limit, deaths and the end of the emission; 5 steps
// no longer give every drawing stage), and a bit of the input's size picks the drawing path,
// the other bit whether the particles move with the emitter. The image is 16 pixels wide, as
// wide as the rasteriser's wide spans need, and 4 high: a particle over the whole image costs a
// quarter of a square one's pixels. More steps, a larger sprite or image or both paths each
// time would only multiply the particles each input moves and the pixels it draws.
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
    std::vector<uint32_t> dot(4 * 4, 0xFFFFFFFF);
    image->SetPixels(dot.data(), 4, 4, true);
    return image;
  }();
  static Kite::MemoryImage* canvas = [] {
    auto* image = new Kite::MemoryImage(nullptr);  // kept for the process
    image->Create(16, 4);
    return image;
  }();
  const std::string path = kite_fuzz::WriteInputFile(data, size, ".psi");
  const dravo::kite::ParticleInfo info = dravo::kite::load_particle_info(path);

  dravo::kite::seed_random(1);
  dravo::kite::ParticleEmitter emitter(info, 0.0f);
  emitter.set_image(sprite);
  emitter.fire_at(8.0f, 2.0f);
  for (int i = 0; i < 10; ++i) {
    emitter.update(0.05f);
    if (i == 5) emitter.move_to(10.0f, 1.0f, (size & 1) != 0);
  }
  if (emitter.particle_count() < 0 || emitter.particle_count() > dravo::kite::ParticleEmitter::kMaxParticles)
    std::abort();

  canvas->Clear();
  Kite::Graphics g(canvas);
  emitter.draw(g, (size & 2) != 0);
  return 0;
}
