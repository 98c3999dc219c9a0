/*
 * Computes, pixel by pixel, what a triangle drawer leaves in a destination buffer. Draw picks the
 * scanline walker for the pixel size and interpolants and hands it the model itself, whose call
 * operator then handles runs of pixels. Each pixel goes to Textured or Shaded, which end in an
 * opaque store, a composite or an untouched pixel. The model's own fields stay unchanged; the
 * interpolants are advanced in place, ordered u, v, alpha, red, green, blue, with absent groups
 * left out.
 */
#pragma once
// A slow model of every drawer, written straight from the formulas with the format and the
// letters as run-time values. It shares only the scanline frame with the library: fetches,
// colour arithmetic and writes are its own, family by family, so the library's unified pixel
// stage is checked against the families as they are described.
#include <cstdint>
#include <cstring>

#include "framework/rasteriser/RasterTypes.h"
#include "framework/rasteriser/TriangleFrame.h"

namespace kite_test {

// Both pointers are borrowed and must outlive the draw. Any T combination reads texture and
// colour, even the plain one; V with C reads colour; V alone reads neither.
struct ReferenceModel {
  int32_t format;  // kFormat8888 .. kFormat555
  uint32_t letters;
  const Kite::RasterTexture* texture;
  const Kite::RasterColor* colour;

  bool Has(uint32_t l) const { return (letters & l) != 0; }
  int Bytes() const { return format == Kite::kFormat565 || format == Kite::kFormat555 ? 2 : 4; }

  // --- Fetches ---------------------------------------------------------------------------------
  uint32_t Texel(int64_t index) const {
    // The cut to 32 bits turns a small negative index into a huge one, so a single comparison
    // rejects both ends; outside reads give 0, transparent black.
    const uint32_t k = uint32_t(index);
    return k < uint32_t(texture->texelCount) ? texture->pixels[k] : 0;
  }
  // u and v are 16.16 texels. Only the combined index is bounded, so a u beyond the width runs
  // into the next row: width 4, u 5.5, v 0 reads texel 5.
  uint32_t Point(uint32_t u, uint32_t v) const {
    return Texel(int64_t(uint32_t((v >> 16) * uint32_t(texture->width) + (u >> 16))));
  }
  uint32_t Bilinear(uint32_t u, uint32_t v) const {
    const int32_t us = int32_t(u - 0x8000), vs = int32_t(v - 0x8000);
    // Floor of each coordinate, in whole texels (with the fix for coordinates <= 0).
    const int64_t col = us >= 0 ? us / 65536 : -((-int64_t(us) + 65535) / 65536);
    const int64_t row = vs >= 0 ? vs / 65536 : -((-int64_t(vs) + 65535) / 65536);
    // Forces the fraction to be odd, 1 to 65535, so neither it nor its complement is 0 and the
    // weight products fit in 32 bits.
    const uint32_t fu = ((uint32_t(int64_t(us) - col * 65536)) & 0xFFFE) + 1;
    const uint32_t fv = ((uint32_t(int64_t(vs) - row * 65536)) & 0xFFFE) + 1;
    const uint32_t n = uint32_t(row * texture->width + col);
    const uint32_t t[4] = {Texel(n), Texel(uint32_t(n + 1)), Texel(uint32_t(n + texture->width)),
                           Texel(uint32_t(n + texture->width + 1))};
    // At an exact texel centre the first weight is 65534 and the others 0, so opaque white filters
    // to alpha 254 and channels of 253.
    const uint32_t w[4] = {((65536 - fu) * (65536 - fv)) >> 16, (fu * (65536 - fv)) >> 16, ((65536 - fu) * fv) >> 16,
                           (fu * fv) >> 16};
    uint32_t alpha = 0, ch[3] = {0, 0, 0};
    for (int k = 0; k < 4; ++k) {
      // Each texel's colour is weighted by its alpha, so the result is already premultiplied and
      // the F branches of Textured must not apply tA to it again.
      const uint32_t W = (w[k] * (t[k] >> 24)) >> 16;
      alpha += W;
      for (int c = 0; c < 3; ++c) ch[c] += ((t[k] >> (16 - 8 * c)) & 0xFF) * W;
    }
    return alpha << 24 | (ch[0] >> 8) << 16 | (ch[1] >> 8) << 8 | (ch[2] >> 8);
  }

  // --- Writes ----------------------------------------------------------------------------------
  uint32_t Load(const uint8_t* p) const {
    uint32_t v = 0;
    std::memcpy(&v, p, Bytes());
    return v;
  }
  void Store(uint8_t* p, uint32_t v) const { std::memcpy(p, &v, Bytes()); }

  void Opaque(uint8_t* p, uint32_t r, uint32_t g, uint32_t b) const {
    if (format == Kite::kFormat565) {
      Store(p, (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
    } else if (format == Kite::kFormat555) {
      Store(p, (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
    } else {
      Store(p, 0xFF000000u | r << 16 | g << 8 | b);
    }
  }

  // P is premultiplied but the 8888 destination is not, hence the division by the joint coverage
  // g. Source alpha 128 with P red 100 over 0x80FFFFFF: g is 256 - 64 = 192, alpha becomes 191,
  // red (25600 + 127 * 128) / 192 = 218.
  void Composite(uint8_t* p, uint32_t sA, const uint32_t P[3]) const {
    const uint32_t d = Load(p);
    if (format == Kite::kFormat8888) {
      const uint32_t dA = d >> 24, k = 256 - sA;
      const uint32_t g = 256 - (((256 - dA) * k) >> 8);
      if (g == 0) return;  // no coverage either side: the pixel stays
      uint32_t out = (g - 1) << 24;
      for (int c = 0; c < 3; ++c) {
        const uint32_t dc = (d >> (16 - 8 * c)) & 0xFF;
        uint32_t q = (P[c] * 256 + ((dc * dA) >> 8) * k) / g;
        // Over alpha 0, a P equal to sA gives 256, which would spill into the next channel.
        if (q > 255) q = 255;
        out |= q << (16 - 8 * c);
      }
      Store(p, out);
    } else if (format == Kite::kFormat888) {
      uint32_t out = 0xFF000000u;
      for (int c = 0; c < 3; ++c) out |= (P[c] + ((((d >> (16 - 8 * c)) & 0xFF) * (255 - sA)) >> 8)) << (16 - 8 * c);
      Store(p, out);
    } else {
      const bool six = format == Kite::kFormat565;
      const uint32_t k = (255 - sA) >> 3;
      // 555 masks out bit 15, so 0xFFFF and 0x7FFF composite alike; 565 red needs no mask because
      // Load returns 16 bits.
      const uint32_t dr = six ? d >> 11 : (d >> 10) & 31, dg = six ? (d >> 5) & 63 : (d >> 5) & 31, db = d & 31;
      const uint32_t r = (P[0] >> 3) + ((dr * k) >> 5);
      const uint32_t g = (P[1] >> (six ? 2 : 3)) + ((dg * k) >> 5);
      const uint32_t b = (P[2] >> 3) + ((db * k) >> 5);
      Store(p, six ? (r << 11 | g << 5 | b) : (r << 10 | g << 5 | b));
    }
  }

  // --- Families --------------------------------------------------------------------------------
  static uint32_t Ch(uint32_t x, int c) { return (x >> (16 - 8 * c)) & 0xFF; }
  // Interpolants are signed values held in unsigned words; one that has stepped below zero would
  // otherwise read as a huge channel.
  static uint32_t Clamp0(uint32_t x) { return int32_t(x) < 0 ? 0 : x; }

  void Shaded(uint8_t* p, const uint32_t* it) const {
    const uint32_t A = Clamp0(it[0]), R = Clamp0(it[1]), G = Clamp0(it[2]), B = Clamp0(it[3]);
    // Compared with the fraction included: exactly 240.0 is still composited here, whereas Finish
    // treats an integer 240 as opaque.
    if (A > 0xF00000) return Opaque(p, (R >> 16) & 0xFF, (G >> 16) & 0xFF, (B >> 16) & 0xFF);
    if (A <= 0x80000) return;
    const uint32_t sA = A >> 16;
    uint32_t P[3];
    // 8888 keeps all of red's fraction, 8 bits of green's and none of blue's. With all three at
    // 1.5 and sA 200, red and green give 1 and blue 0.
    if (format == Kite::kFormat8888) {
      P[0] = ((R * sA) >> 24) & 0xFF;
      P[1] = (((G >> 8) * sA) >> 16) & 0xFF;
      P[2] = (((B >> 16) * sA) >> 8) & 0xFF;
    } else {
      P[0] = (((R >> 16) * sA) >> 8) & 0xFF;
      P[1] = (((G >> 16) * sA) >> 8) & 0xFF;
      P[2] = (((B >> 16) * sA) >> 8) & 0xFF;
    }
    Composite(p, sA, P);
  }

  // Writes O when sA >= 240, else composites P.
  void Finish(uint8_t* p, uint32_t sA, const uint32_t P[3], const uint32_t O[3]) const {
    if (sA >= 240) {
      Opaque(p, O[0], O[1], O[2]);
    } else {
      Composite(p, sA, P);
    }
  }

  void Textured(uint8_t* p, const uint32_t* it) const {
    const bool f = Has(Kite::kLetterF), b = Has(Kite::kLetterB), v = Has(Kite::kLetterV), c = Has(Kite::kLetterC);
    const uint32_t S = f ? Bilinear(it[0], it[1]) : Point(it[0], it[1]);
    const uint32_t tA = S >> 24;
    const Kite::RasterColor& k = *colour;
    const uint32_t ck[3] = {uint32_t(k.red), uint32_t(k.green), uint32_t(k.blue)}, ca = uint32_t(k.alpha);
    uint32_t M[3], P[3], O[3], sA;
    if (!b && !v && !c) {  // plain: the texel (or filtered value), opaque
      return Opaque(p, Ch(S, 0), Ch(S, 1), Ch(S, 2));
    }
    // Tests the texel's own alpha; an sA that modulation later brings to 8 or less is still
    // composited.
    if (b && tA <= 8) return;
    if (b && !v && !c) {  // blended plain
      sA = tA;
      for (int i = 0; i < 3; ++i) {
        P[i] = f ? Ch(S, i) : (Ch(S, i) * sA) >> 8;
        O[i] = Ch(S, i);
      }
      return Finish(p, sA, P, O);
    }
    if (c && !v) {  // constant colour, blended or not
      for (int i = 0; i < 3; ++i) M[i] = ((Ch(S, i) * ck[i]) >> 8) & 0xFF;
      // Without B the texel counts as alpha 255, so a constant of 241 gives 240 and is opaque,
      // while 240 gives 239 and is composited.
      sA = b ? (ca * tA) >> 8 : (ca * 255) >> 8;
      for (int i = 0; i < 3; ++i) {
        P[i] = f ? ((M[i] * ca) >> 8) & 0xFF : (M[i] * sA) >> 8;
        O[i] = f ? P[i] : M[i];
      }
      return Finish(p, sA, P, O);
    }
    const uint32_t I[4] = {Clamp0(it[2]), Clamp0(it[3]), Clamp0(it[4]), Clamp0(it[5])};
    if (v && !c) {  // vertex colours: integer parts of the interpolants
      const uint32_t A = I[0] >> 16;
      for (int i = 0; i < 3; ++i) M[i] = ((Ch(S, i) * (I[i + 1] >> 16)) >> 8) & 0xFF;
      sA = b ? (A * tA) >> 8 : (A * 255) >> 8;
      for (int i = 0; i < 3; ++i) {
        P[i] = f ? ((M[i] * A) >> 8) & 0xFF : (M[i] * sA) >> 8;
        O[i] = f ? P[i] : M[i];
      }
      return Finish(p, sA, P, O);
    }
    // Constant and vertex colours: factors from the (already scaled) interpolants.
    const uint32_t mA = (ca * I[0]) >> 24;
    // Draw has scaled the interpolants by the constant once, and it is applied again: 255 under a
    // constant of 128 becomes 127.5 there and a factor of 63 here.
    for (int i = 0; i < 3; ++i) M[i] = (((ck[i] * I[i + 1]) >> 24) * Ch(S, i)) >> 8;
    sA = b ? (mA * tA) >> 8 : (mA * 255) >> 8;
    for (int i = 0; i < 3; ++i) {
      P[i] = f ? (M[i] * mA) >> 8 : (M[i] * sA) >> 8;
      O[i] = f ? P[i] : M[i];
    }
    Finish(p, sA, P, O);
  }

  void operator()(uint8_t* px, int32_t count, uint32_t* it, const uint32_t* grad) const {
    const int n = (Has(Kite::kLetterT) ? 2 : 0) + (Has(Kite::kLetterV) ? 4 : 0);
    for (; count > 0; --count, px += Bytes()) {
      if (Has(Kite::kLetterT)) {
        Textured(px, it);
      } else if (Has(Kite::kLetterV)) {
        Shaded(px, it);
      }
      // Runs for untouched pixels too, to keep later ones in step; unsigned wrap-around makes
      // negative gradients work.
      for (int i = 0; i < n; ++i) it[i] += grad[i];
    }
  }

  // Draws one triangle as the drawer of `format` and `letters` would.
  void Draw(const Kite::RasterVertex* in, void* pixels, int32_t pitch) const {
    Kite::RasterVertex v[3] = {in[0], in[1], in[2]};
    if (Has(Kite::kLetterV) && Has(Kite::kLetterC)) {
      for (Kite::RasterVertex& x : v) {
        x.a = int32_t((uint32_t(x.a) * uint32_t(colour->alpha)) >> 8);
        x.r = int32_t((uint32_t(x.r) * uint32_t(colour->red)) >> 8);
        x.g = int32_t((uint32_t(x.g) * uint32_t(colour->green)) >> 8);
        x.b = int32_t((uint32_t(x.b) * uint32_t(colour->blue)) >> 8);
      }
    }
    using namespace Kite::raster;
    // This c stands for the letter V, not C: C adds no interpolants.
    const bool t = Has(Kite::kLetterT), c = Has(Kite::kLetterV);
    if (!t && !c) return;
    if (Bytes() == 4) {
      if (t && c) WalkTriangle<4, Interpolants<true, true>>(v, pixels, pitch, *this);
      if (t && !c) WalkTriangle<4, Interpolants<true, false>>(v, pixels, pitch, *this);
      if (!t && c) WalkTriangle<4, Interpolants<false, true>>(v, pixels, pitch, *this);
    } else {
      if (t && c) WalkTriangle<2, Interpolants<true, true>>(v, pixels, pitch, *this);
      if (t && !c) WalkTriangle<2, Interpolants<true, false>>(v, pixels, pitch, *this);
      if (!t && c) WalkTriangle<2, Interpolants<false, true>>(v, pixels, pitch, *this);
    }
  }
};

}  // namespace kite_test
