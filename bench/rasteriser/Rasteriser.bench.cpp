// Speed of the software triangle rasteriser: million covered pixels per second for every drawer
// family and pixel format, on four scenes and four kinds of texture alpha, with pixman doing
// the same operation on the same quads in the same run as the yardstick, its texels
// premultiplied as pixman's are. Each textured family is set against its pixman operation:
// SRC for the unblended drawers (T, TF, ...), OVER for the blended ones (TB, TBF, ...);
// nearest for the point-sampled ones, bilinear for the filtered (F) ones; and for the
// colour-modulated ones (C, V) the colour-modulate pixman users write, the colour as a solid
// source with the texture as a component-alpha mask. pixman is clipped to the pixels the
// drawers cover, so both sides count the same pixels.
//
// The aligned quad maps its texels 1:1 onto whole pixels: pixman sees an identity transform
// (a whole-pixel translation) and takes its untransformed path whatever the filter, so every
// drawer of that scene, filtered or not, is set against that same identity operation, named
// "identity" in the table. That is the same work for the point-sampled drawers only: the
// drawers sample each pixel at its whole coordinate and the filter centres texels half a texel
// on, so at this placement a filtered drawer samples half a texel up and left of every texel's
// centre and each pixel is a real four-texel average, where the identity filters nothing. The
// filtered rows are therefore also set, on a second line, against pixman's bilinear operation
// moved by that same half texel ("bilinear_half"), which does their work.
//
// Differences of work that remain, beside the figures: pixman has no per-vertex colour, so the
// V drawers, which interpolate four corner colours, are set against one constant colour;
// pixman's modulated OVER keeps (1 - colour alpha x the texel's channel) of the destination
// where the drawers keep (1 - colour alpha x texel alpha), the same arithmetic.
//
// The default run is short: the 8888 format only, at --benchmark_min_time=0.005. Pass
// --benchmark_filter=. for every format, and a longer time or repetitions for figures worth
// quoting, e.g. --benchmark_min_time=0.3 --benchmark_repetitions=5.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "BenchOutput.h"
#include "framework/rasteriser/DrawTriangles.h"
#include "framework/rasteriser/DrawerTable.h"

namespace {

constexpr int kDestWidth = 1024, kDestHeight = 768;
constexpr int kQuadWidth = 600, kQuadHeight = 400;  // 240,000 pixels
constexpr int kParticleSize = 16, kParticleCount = 10000;

enum class Alpha { kOpaque, kSprite, kPartial, kRandom };
const char* const kAlphaNames[] = {"opaque", "sprite", "partial", "random"};

// A texture whose alpha flags are known up front, as a cached image's are.
class BenchTexture : public Kite::RasterTextureSource {
 public:
  BenchTexture(int w, int h, Alpha alpha) : w_(w), h_(h), texels_(size_t(w) * h) {
    std::mt19937 rng(unsigned(w * 31 + h + int(alpha)));
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        uint32_t a = 255;
        if (alpha == Alpha::kPartial) a = 128;
        if (alpha == Alpha::kRandom) a = rng() & 0xFF;
        if (alpha == Alpha::kSprite) {
          // A disc with a soft rim two texels wide: mostly 0 or 255.
          const double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 2.0) / (h / 2.0);
          const double edge = (1.0 - std::sqrt(dx * dx + dy * dy)) * std::min(w, h) / 4.0;
          a = uint32_t(std::min(255.0, std::max(0.0, edge * 255.0)));
        }
        texels_[size_t(y) * w + x] = a << 24 | (rng() & 0xFFFFFF);
        hasAlpha_ = hasAlpha_ || (a != 0 && a != 255);
        hasTransparency_ = hasTransparency_ || a == 0;
      }
    }
  }
  int32_t Width() const override { return w_; }
  int32_t Height() const override { return h_; }
  bool HasAlpha() const override { return hasAlpha_; }
  bool HasTransparency() const override { return hasTransparency_; }
  void UpdateAlphaFlags() override {}
  const uint32_t* GetPixels() override { return texels_.data(); }
  // The texels premultiplied, as pixman reads them.
  uint32_t* Premultiplied() {
    if (premultiplied_.empty()) {
      for (uint32_t t : texels_) {
        const uint32_t a = t >> 24;
        auto ch = [&](int shift) { return ((t >> shift & 0xFF) * a + 127) / 255 << shift; };
        premultiplied_.push_back(a << 24 | ch(16) | ch(8) | ch(0));
      }
    }
    return premultiplied_.data();
  }

 private:
  int w_, h_;
  std::vector<uint32_t> texels_, premultiplied_;
  bool hasAlpha_ = false, hasTransparency_ = false;
};

struct Scene {
  std::string name;
  bool particles;  // small texture
  std::vector<std::vector<Kite::TriVertex>> strips;
  int64_t covered = 0;                // pixels the drawers visit
  pixman_transform_t transform;       // destination to source, for pixman
  pixman_box32_t box;                 // destination rectangle pixman composites
  std::vector<pixman_box32_t> spans;  // the covered pixels of the first strip, row runs
};

// pixman's operation for a drawer family: what it does to the destination, its filter, and
// whether it modulates the texels by a colour.
struct PixmanOp {
  bool blend;     // OVER, else SRC
  bool bilinear;  // else nearest
  bool modulate;  // the colour as a solid source, the texture as a component-alpha mask
};

PixmanOp PixmanOpOf(uint32_t letters) {
  return {(letters & Kite::kLetterB) != 0, (letters & Kite::kLetterF) != 0,
          (letters & (Kite::kLetterC | Kite::kLetterV)) != 0};
}

// The name of pixman's case for a scene and operation; `halfTexel` names the aligned scene's
// bilinear operation moved by half a texel, as the filtered drawers sample it.
std::string PixmanOpName(const std::string& scene, const PixmanOp& op, bool halfTexel = false) {
  std::string name = op.blend ? "OVER_" : "SRC_";
  name += halfTexel ? "bilinear_half" : scene == "aligned" ? "identity" : op.bilinear ? "bilinear" : "nearest";
  if (op.modulate) name += "_modulate";
  return name;
}

std::vector<Kite::TriVertex> Quad(double cx, double cy, double w, double h, double angle, uint32_t colour) {
  const double c = std::cos(angle), s = std::sin(angle);
  auto at = [&](double x, double y, float u, float v) {
    const double dx = x - w / 2, dy = y - h / 2;
    return Kite::TriVertex{float(cx + c * dx - s * dy), float(cy + s * dx + c * dy), u, v, colour};
  };
  // Vertex colours differ per corner so the V drawers interpolate something.
  std::vector<Kite::TriVertex> q = {at(0, 0, 0, 0), at(w, 0, 1, 0), at(0, h, 0, 1), at(w, h, 1, 1)};
  q[1].colour = colour ^ 0x00304050;
  q[2].colour = colour ^ 0x00503010;
  return q;
}

void SetTransform(Scene& s, double angle, double cx, double cy) {
  // source = R(-angle) (dest - centre) + source centre
  const double c = std::cos(angle), si = std::sin(angle);
  pixman_transform_t& t = s.transform;
  std::memset(&t, 0, sizeof t);
  t.matrix[0][0] = pixman_double_to_fixed(c);
  t.matrix[0][1] = pixman_double_to_fixed(si);
  t.matrix[0][2] = pixman_double_to_fixed(-c * cx - si * cy + kQuadWidth / 2.0);
  t.matrix[1][0] = pixman_double_to_fixed(-si);
  t.matrix[1][1] = pixman_double_to_fixed(c);
  t.matrix[1][2] = pixman_double_to_fixed(si * cx - c * cy + kQuadHeight / 2.0);
  t.matrix[2][2] = pixman_fixed_1;
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (const Kite::TriVertex& v : s.strips[0]) {
    x0 = std::min(x0, double(v.x)), x1 = std::max(x1, double(v.x));
    y0 = std::min(y0, double(v.y)), y1 = std::max(y1, double(v.y));
  }
  s.box = {int32_t(std::floor(x0)), int32_t(std::floor(y0)), int32_t(std::ceil(x1)), int32_t(std::ceil(y1))};
}

const Kite::RasterClip kClip{0, 0, kDestWidth, kDestHeight};
const Kite::RasterColor kColour{230, 250, 200, 150};
constexpr uint32_t kVertexColour = 0xE0F0D0B0;

std::vector<Scene>& Scenes() {
  static std::vector<Scene> scenes = [] {
    std::vector<Scene> list(4);
    const double cx = kDestWidth / 2.0, cy = kDestHeight / 2.0, angle = 0.5235987755982988;  // 30 degrees
    list[0].name = "rotated";
    list[0].strips.push_back(Quad(cx, cy, kQuadWidth, kQuadHeight, angle, kVertexColour));
    SetTransform(list[0], angle, cx, cy);
    list[1].name = "aligned";
    list[1].strips.push_back(Quad(cx, cy, kQuadWidth, kQuadHeight, 0, kVertexColour));
    SetTransform(list[1], 0, cx, cy);
    list[2].name = "particles";
    list[2].particles = true;
    std::mt19937 rng(42);
    for (int i = 0; i < kParticleCount; ++i) {
      const double x = std::uniform_real_distribution<double>(-8, kDestWidth + 8)(rng);
      const double y = std::uniform_real_distribution<double>(-8, kDestHeight + 8)(rng);
      list[2].strips.push_back(Quad(x, y, kParticleSize, kParticleSize, 0, kVertexColour));
    }
    list[3].name = "fullscreen";
    list[3].strips.push_back(Quad(cx, cy, kDestWidth + 2, kDestHeight + 2, 0, kVertexColour));
    return list;
  }();
  return scenes;
}

struct Format {
  const char* name;
  int32_t code;
  int32_t bytes;
  uint32_t indexBits;
  pixman_format_code_t pixman;
};
const Format kFormats[] = {
    {"8888", Kite::kFormat8888, 4, Kite::kIndex8888, PIXMAN_a8r8g8b8},
    {"888", Kite::kFormat888, 4, Kite::kIndex888, PIXMAN_x8r8g8b8},
    {"565", Kite::kFormat565, 2, Kite::kIndex565, PIXMAN_r5g6b5},
    {"555", Kite::kFormat555, 2, Kite::kIndex555, PIXMAN_x1r5g5b5},
};

struct Family {
  const char* name;
  uint32_t letters;
};
const Family kFamilies[] = {
    {"T", 16},   {"TF", 17},   {"TB", 24},   {"TBF", 25},   {"TC", 18},  {"TCF", 19},
    {"TV", 20},  {"TVF", 21},  {"TVC", 22},  {"TVCF", 23},  {"TBC", 26}, {"TBCF", 27},
    {"TBV", 28}, {"TBVF", 29}, {"TBVC", 30}, {"TBVCF", 31}, {"V", 4},    {"VC", 6},
};

std::vector<uint8_t>& Destination() {
  static std::vector<uint8_t> pixels(size_t(kDestWidth) * kDestHeight * 4);
  return pixels;
}

void Fill(int32_t bytes) {
  std::vector<uint8_t>& d = Destination();
  for (size_t i = 0; i < d.size(); ++i) d[i] = uint8_t(i * 7 + (i >> 12));
  if (bytes == 4)
    for (size_t i = 3; i < d.size(); i += 4) d[i] = uint8_t(i >> 9);  // varied destination alpha
}

BenchTexture& TextureFor(bool particles, Alpha alpha) {
  static std::map<std::pair<bool, int>, BenchTexture*> textures;
  BenchTexture*& t = textures[{particles, int(alpha)}];
  if (!t) {
    t = particles ? new BenchTexture(kParticleSize, kParticleSize, alpha)
                  : new BenchTexture(kQuadWidth, kQuadHeight, alpha);
  }
  return *t;
}

void DrawScene(const Scene& s, BenchTexture& tex, int32_t format, int32_t bytes, bool smooth, bool vertexColours,
               const Kite::RasterColor& colour) {
  for (const auto& strip : s.strips) {
    Kite::DrawTriangles(strip.data(), int32_t(strip.size()), &tex, colour, 0, kClip, Destination().data(),
                        kDestWidth * bytes, format, smooth, vertexColours);
  }
}

// The pixels a scene covers, overlaps counted each time: draw each strip opaque into a cleared
// destination, count what it wrote within its bounds and clear that again.
void CountCovered(Scene& s) {
  Kite::InitTriangleRasterisers();
  std::vector<uint8_t>& d = Destination();
  std::fill(d.begin(), d.end(), 0);
  BenchTexture& tex = TextureFor(s.particles, Alpha::kOpaque);
  s.covered = 0;
  s.spans.clear();
  for (const auto& strip : s.strips) {
    Kite::DrawTriangles(strip.data(), int32_t(strip.size()), &tex, {255, 255, 255, 255}, 0, kClip, d.data(),
                        kDestWidth * 4, Kite::kFormat8888, false, false);
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const Kite::TriVertex& v : strip) {
      x0 = std::min(x0, double(v.x)), x1 = std::max(x1, double(v.x));
      y0 = std::min(y0, double(v.y)), y1 = std::max(y1, double(v.y));
    }
    const int xa = std::max(0, int(std::floor(x0))), xb = std::min(kDestWidth - 1, int(std::ceil(x1)));
    const int ya = std::max(0, int(std::floor(y0))), yb = std::min(kDestHeight - 1, int(std::ceil(y1)));
    for (int y = ya; y <= yb; ++y) {
      int runStart = -1;
      for (int x = xa; x <= xb + 1; ++x) {
        bool on = false;
        if (x <= xb) {
          uint8_t* p = &d[(size_t(y) * kDestWidth + x) * 4];
          on = p[3] != 0;
          s.covered += on;
          std::memset(p, 0, 4);
        }
        if (on && runStart < 0) runStart = x;
        if (!on && runStart >= 0) {
          if (&strip == &s.strips[0]) s.spans.push_back({runStart, y, x, y + 1});
          runStart = -1;
        }
      }
    }
  }
}

void BM_Draw(benchmark::State& state, Scene* scene, Format format, Family family, Alpha alpha) {
  // Every entry holds the drawer under test, so the submission path runs as it does in use.
  Kite::InitTriangleRasterisers();
  const Kite::TriangleDrawer drawer = Kite::gTriangleRasterisers[format.indexBits | family.letters];
  for (Kite::TriangleDrawer& entry : Kite::gTriangleRasterisers) entry = drawer;
  Fill(format.bytes);
  BenchTexture& tex = TextureFor(scene->particles, alpha);
  const bool smooth = family.letters & Kite::kLetterF, vertexColours = family.letters & Kite::kLetterV;
  const Kite::RasterColor colour = family.letters & Kite::kLetterC ? kColour : Kite::RasterColor{255, 255, 255, 255};
  for (auto _ : state) {
    DrawScene(*scene, tex, format.code, format.bytes, smooth, vertexColours, colour);
    benchmark::ClobberMemory();
  }
  state.counters["Mpix/s"] =
      benchmark::Counter(double(scene->covered) * 1e-6 * double(state.iterations()), benchmark::Counter::kIsRate);
  Kite::InitTriangleRasterisers();
}

void BM_Pixman(benchmark::State& state, Scene* scene, Format format, PixmanOp op, Alpha alpha, bool halfTexel) {
  Fill(format.bytes);
  BenchTexture& tex = TextureFor(false, alpha);
  pixman_image_t* texture =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kQuadWidth, kQuadHeight, tex.Premultiplied(), kQuadWidth * 4);
  pixman_image_t* dst =
      pixman_image_create_bits(format.pixman, kDestWidth, kDestHeight,
                               reinterpret_cast<uint32_t*>(Destination().data()), kDestWidth * format.bytes);
  pixman_transform_t transform = scene->transform;
  if (halfTexel) {
    transform.matrix[0][2] -= pixman_fixed_1 / 2;
    transform.matrix[1][2] -= pixman_fixed_1 / 2;
  }
  pixman_image_set_transform(texture, &transform);
  pixman_image_set_filter(texture, op.bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
  // The modulating colour, premultiplied: the constant colour (the vertex colour stands in for
  // the V drawers' four).
  pixman_image_t* colour = nullptr;
  if (op.modulate) {
    auto channel = [](int32_t c, int32_t a) { return uint16_t(c * a / 255 * 257); };
    const pixman_color_t c{channel(kColour.red, kColour.alpha), channel(kColour.green, kColour.alpha),
                           channel(kColour.blue, kColour.alpha), uint16_t(kColour.alpha * 257)};
    colour = pixman_image_create_solid_fill(&c);
    pixman_image_set_component_alpha(texture, 1);
  }
  pixman_region32_t covered;
  pixman_region32_init_rects(&covered, scene->spans.data(), int(scene->spans.size()));
  pixman_image_set_clip_region32(dst, &covered);
  const pixman_box32_t& b = scene->box;
  const pixman_op_t how = op.blend ? PIXMAN_OP_OVER : PIXMAN_OP_SRC;
  for (auto _ : state) {
    if (colour)
      pixman_image_composite32(how, colour, texture, dst, 0, 0, b.x1, b.y1, b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1);
    else
      pixman_image_composite32(how, texture, nullptr, dst, b.x1, b.y1, 0, 0, b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1);
    benchmark::ClobberMemory();
  }
  state.counters["Mpix/s"] =
      benchmark::Counter(double(scene->covered) * 1e-6 * double(state.iterations()), benchmark::Counter::kIsRate);
  if (colour) pixman_image_unref(colour);
  pixman_image_unref(texture);
  pixman_image_unref(dst);
  pixman_region32_fini(&covered);
}

// Keeps each run's Mpix/s (the median when there are repetitions) and prints the ratios of the
// blended drawers to pixman at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  using ConsoleReporter::ConsoleReporter;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      auto it = r.counters.find("Mpix/s");
      if (it != r.counters.end()) rate_[r.run_name.function_name + r.run_name.args] = it->second.value;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nRatio to pixman's same operation over the same covered pixels (higher is faster):\n");
    std::printf("%-52s %10s %10s %8s\n", "drawer vs pixman", "ours", "pixman", "ratio");
    for (const auto& [name, ours] : rate_) {
      if (name.rfind("draw/", 0) != 0) continue;
      // draw/<scene>/<format>/<family>/<alpha> against pixman/<scene>/<format>/<filter>/<alpha>
      std::vector<std::string> part;
      size_t start = 0, slash;
      while ((slash = name.find('/', start)) != std::string::npos) {
        part.push_back(name.substr(start, slash - start));
        start = slash + 1;
      }
      part.push_back(name.substr(start));
      if (part.size() != 5 || part[3][0] != 'T') continue;
      uint32_t letters = 0;
      for (const Family& f : kFamilies)
        if (part[3] == f.name) letters = f.letters;
      const PixmanOp op = PixmanOpOf(letters);
      for (bool halfTexel : {false, true}) {
        if (halfTexel && !(part[1] == "aligned" && op.bilinear)) continue;
        const std::string filter = PixmanOpName(part[1], op, halfTexel);
        const std::string other = "pixman/" + part[1] + "/" + part[2] + "/" + filter + "/" + part[4];
        auto it = rate_.find(other);
        if (it == rate_.end() || it->second <= 0) continue;
        std::printf("%-52s %10.1f %10.1f %8.2f\n", (name.substr(5) + " vs " + filter).c_str(), ours, it->second,
                    ours / it->second);
      }
    }
  }

 private:
  std::map<std::string, double> rate_;
};

void RegisterAll() {
  for (Scene& s : Scenes()) CountCovered(s);
  for (Scene& s : Scenes()) {
    for (const Format& f : kFormats) {
      for (const Family& fam : kFamilies) {
        const bool textured = fam.letters & Kite::kLetterT;
        for (int a = 0; a < (textured ? 4 : 1); ++a) {
          const std::string name = "draw/" + s.name + "/" + f.name + "/" + fam.name + "/" + kAlphaNames[a];
          benchmark::RegisterBenchmark(name.c_str(), BM_Draw, &s, f, fam, Alpha(a))->Unit(benchmark::kMillisecond);
        }
      }
      if (s.particles || s.name == "fullscreen") continue;
      for (int a = 0; a < 4; ++a) {
        for (int bits = 0; bits < 8; ++bits) {
          const PixmanOp op{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
          // The aligned quad's identity stands for both filters; its bilinear case is the one
          // moved by half a texel.
          const bool halfTexel = s.name == "aligned" && op.bilinear;
          const std::string name =
              "pixman/" + s.name + "/" + f.name + "/" + PixmanOpName(s.name, op, halfTexel) + "/" + kAlphaNames[a];
          benchmark::RegisterBenchmark(name.c_str(), BM_Pixman, &s, f, op, Alpha(a), halfTexel)
              ->Unit(benchmark::kMillisecond);
        }
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  auto given = [&](const char* flag) {
    for (int i = 1; i < argc; ++i)
      if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) return true;
    return false;
  };
  static char shortRun[] = "--benchmark_min_time=0.005";
  static char oneFormat[] = "--benchmark_filter=/8888/";
  if (!given("--benchmark_min_time")) args.insert(args.begin() + 1, shortRun);
  if (!given("--benchmark_filter")) args.insert(args.begin() + 1, oneFormat);
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  RegisterAll();
  RatioReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
  kite_bench::RunBenchmarks(&reporter, argc, argv);
  benchmark::Shutdown();
  return 0;
}
