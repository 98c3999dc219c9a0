// The display image's blits straight into its locked surface: normal (hint, opaque and main
// paths), additive, multiply and the mirrored ones. The source is read through the derived
// data the memory image keeps for the display (premultiplied display-format words, alpha runs,
// colour runs), so that whole runs of clear pixels are skipped and opaque runs copied.
#include <algorithm>
#include <vector>

#include "framework/graphics/DDImage.h"
#include "framework/graphics/SurfacePixels.h"
#include "framework/graphics/SurfaceRows.h"

namespace Kite {

namespace {

uint32_t U(int32_t v) { return static_cast<uint32_t>(v); }

// Keeps a blit inside both images: the destination span [x, x + width) and the source rectangle
// shrink together (a mirrored blit loses the source's other end). False when nothing is left.
bool ClipBlit(int& x, int& y, Rect& src, const MemoryImage& from, int destWidth, int destHeight, bool mirrored) {
  auto cut = [](int& at, int& start, int& length, int sourceSize, int destSize, bool flip) {
    if (start < 0) {
      length += start;
      if (!flip) at -= start;
      start = 0;
    }
    if (start + length > sourceSize) {
      if (flip) at += start + length - sourceSize;
      length = sourceSize - start;
    }
    if (at < 0) {
      length += at;
      if (!flip) start -= at;
      at = 0;
    }
    if (at + length > destSize) {
      if (flip) start += at + length - destSize;
      length = destSize - at;
    }
  };
  cut(x, src.mX, src.mWidth, from.mWidth, destWidth, mirrored);
  cut(y, src.mY, src.mHeight, from.mHeight, destHeight, false);
  return src.mWidth > 0 && src.mHeight > 0;
}

// Per-channel colour factors k_c = c A / 255 of a tint.
struct Tint {
  uint32_t k[3];
  uint32_t A;
  explicit Tint(const Color& color)
      : k{U(color.mRed * color.mAlpha / 255), U(color.mGreen * color.mAlpha / 255),
          U(color.mBlue * color.mAlpha / 255)},
        A(U(color.mAlpha)) {}
  bool Grey() const { return k[0] == k[1] && k[1] == k[2]; }
};

// The main path's two rules, by destination and tint: `Opaque` for a run of alpha 255, `Blend`
// for a run of partial alpha.
struct White16Spread {
  uint32_t M;
  uint32_t Opaque(uint32_t, uint32_t e) const { return e & 0xFFFFu; }
  uint32_t Blend(uint32_t d, uint32_t e) const {
    return (Fold(((Spread(d, M) * ((256 - (e >> 24)) >> 3)) >> 5) & M) + (e & 0xFFFFu)) & 0xFFFFu;
  }
};
struct White16 {
  const uint32_t* mask;
  uint32_t Opaque(uint32_t, uint32_t e) const { return e & 0xFFFFu; }
  uint32_t Blend(uint32_t d, uint32_t e) const {
    uint32_t out = e;
    for (int c = 0; c < 3; ++c) out += (((d & mask[c]) * (256 - (e >> 24))) >> 8) & mask[c];
    return out & 0xFFFFu;
  }
};
struct White32 {
  uint32_t Opaque(uint32_t, uint32_t e) const { return e; }
  uint32_t Blend(uint32_t d, uint32_t e) const {
    const uint32_t k = 256 - (e >> 24);
    return e + ((((d & 0x00FF00FFu) * k) >> 8) & 0x00FF00FFu) + ((((d & 0x0000FF00u) * k) >> 8) & 0x0000FF00u);
  }
};
struct Grey16Spread {
  uint32_t M, k, A;
  uint32_t Opaque(uint32_t d, uint32_t e) const {
    if (A < 255) return Blend(d, e);
    return Fold(((Spread(e & 0xFFFFu, M) * (k >> 3)) >> 5) & M);
  }
  uint32_t Blend(uint32_t d, uint32_t e) const {
    const uint32_t w = 256 - (e >> 24) * A / 255;
    return Fold(((Spread(e & 0xFFFFu, M) * (k >> 3) + Spread(d, M) * (w >> 3)) >> 5) & M);
  }
};
struct Grey32 {
  uint32_t k, A;
  uint32_t Opaque(uint32_t d, uint32_t e) const {
    if (A < 255) return Blend(d, e);
    return ((((e & 0x0000FF00u) * k) >> 8) & 0x0000FF00u) | ((((e & 0x00FF00FFu) * k) >> 8) & 0x00FF00FFu);
  }
  uint32_t Blend(uint32_t d, uint32_t e) const {
    const uint32_t w = 256 - (e >> 24) * A / 255;
    return (((((d & 0x0000FF00u) * w) + ((e & 0x0000FF00u) * k)) >> 8) & 0x0000FF00u) |
           (((((d & 0x00FF00FFu) * w) + ((e & 0x00FF00FFu) * k)) >> 8) & 0x00FF00FFu);
  }
};
struct Tinted {
  const uint32_t* mask;
  uint32_t k[3], A;
  uint32_t Opaque(uint32_t d, uint32_t e) const {
    if (A < 255) return Blend(d, e);
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c) out += (((e & mask[c]) * k[c]) >> 8) & mask[c];
    return out;
  }
  uint32_t Blend(uint32_t d, uint32_t e) const {
    const uint32_t w = 256 - (e >> 24) * A / 255;
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c) out += (((d & mask[c]) * w + (e & mask[c]) * k[c]) >> 8) & mask[c];
    return out;
  }
};

// The per-channel rule on three byte-wide channels, their factors by byte (low byte first).
struct Tinted32 {
  uint32_t k[3], A;
  uint32_t Opaque(uint32_t d, uint32_t e) const {
    if (A < 255) return Blend(d, e);
    return (((e & 0xFFu) * k[0]) >> 8) | ((((e >> 8) & 0xFFu) * k[1]) >> 8) << 8 |
           ((((e >> 16) & 0xFFu) * k[2]) >> 8) << 16;
  }
  uint32_t Blend(uint32_t d, uint32_t e) const {
    const uint32_t w = 256 - (e >> 24) * A / 255;
    uint32_t out = 0;
    for (int b = 0; b < 3; ++b) {
      const int h = 8 * b;
      out |= ((((d >> h) & 0xFFu) * w + ((e >> h) & 0xFFu) * k[b]) >> 8) << h;
    }
    return out;
  }
};

// Where the blit writes: column `col` of the source rectangle lands at x + col, or mirrored at
// x + width - 1 - col.
struct Placement {
  int x, y;
  Rect src;
  bool mirrored;
  int Column(int col) const { return mirrored ? x + src.mWidth - 1 - col : x + col; }
  size_t SourceIndex(int row, int col, int sourceWidth) const {
    return static_cast<size_t>(src.mY + row) * static_cast<size_t>(sourceWidth) + static_cast<size_t>(src.mX + col);
  }
};

// Walks each source row in runs and hands every run to `run` (first column, length, first index).
template <typename Run>
void WalkRuns(const Placement& at, int sourceWidth, const uint8_t* runs, Run run) {
  for (int row = 0; row < at.src.mHeight; ++row) {
    for (int col = 0; col < at.src.mWidth;) {
      const size_t i = at.SourceIndex(row, col, sourceWidth);
      const int length = std::max(1, std::min<int>(runs[i], at.src.mWidth - col));
      run(row, col, length, i);
      col += length;
    }
  }
}

// Walks each source row's stretches of pixels that are not clear (neighbouring opaque and
// partial runs joined) and hands each to `span` (row, first column, length, first index); clear
// runs are skipped whole.
template <typename Span>
void WalkVisibleSpans(const Placement& at, int sourceWidth, const uint32_t* words, const uint8_t* runs, Span span) {
  for (int row = 0; row < at.src.mHeight; ++row) {
    int start = -1;
    for (int col = 0; col < at.src.mWidth;) {
      const size_t i = at.SourceIndex(row, col, sourceWidth);
      const int length = std::max(1, std::min<int>(runs[i], at.src.mWidth - col));
      const bool clear = (words[i] >> 24) == 0;
      if (clear && start >= 0) {
        span(row, start, col - start, at.SourceIndex(row, start, sourceWidth));
        start = -1;
      } else if (!clear && start < 0) {
        start = col;
      }
      col += length;
    }
    if (start >= 0) span(row, start, at.src.mWidth - start, at.SourceIndex(row, start, sourceWidth));
  }
}

template <typename Pixel, typename Rule>
void MainPath(const SurfacePixels& s, const Placement& at, int sourceWidth, const SourceWords& e, const uint8_t* runs,
              const Rule& rule) {
  const int step = at.mirrored ? -1 : 1;
  WalkRuns(at, sourceWidth, runs, [&](int row, int col, int length, size_t i) {
    const uint32_t first = e[i] >> 24;
    if (first == 0) return;
    Pixel* d = reinterpret_cast<Pixel*>(s.base + static_cast<ptrdiff_t>(at.y + row) * s.pitch) + at.Column(col);
    if (first == 255) {
      for (int n = 0; n < length; ++n, d += step) *d = static_cast<Pixel>(rule.Opaque(*d, e[i + n]));
    } else {
      for (int n = 0; n < length; ++n, d += step) *d = static_cast<Pixel>(rule.Blend(*d, e[i + n]));
    }
  });
}

// The untinted 32-bit main path without a palette: rows are blended whole (clear pixels kept,
// opaque ones copied, several at a time); mirrored, opaque runs are copied whole.
void MainPathWhite32(const SurfacePixels& s, const Placement& at, int sourceWidth, const uint32_t* e,
                     const uint8_t* runs) {
  if (!at.mirrored) {
    for (int row = 0; row < at.src.mHeight; ++row)
      BlendRowWhite32(s.Row32(at.y + row) + at.x, e + at.SourceIndex(row, 0, sourceWidth), at.src.mWidth);
    return;
  }
  const White32 rule;
  WalkRuns(at, sourceWidth, runs, [&](int row, int col, int length, size_t i) {
    const uint32_t first = e[i] >> 24;
    if (first == 0) return;
    uint32_t* d = s.Row32(at.y + row) + at.Column(col);
    if (first == 255 && !at.mirrored) {
      std::copy(e + i, e + i + length, d);
      return;
    }
    if (!at.mirrored) {
      BlendRowWhite32(d, e + i, length);
      return;
    }
    for (int n = 0; n < length; ++n, --d) *d = first == 255 ? e[i + n] : rule.Blend(*d, e[i + n]);
  });
}

template <typename Pixel>
void MainPathFor(const SurfacePixels& s, const Placement& at, int sourceWidth, const SourceWords& e,
                 const uint8_t* runs, const Color& color) {
  const Tint t(color);
  if (color == Color::White) {
    if (s.bits == 32) {
      if (!e.indices) return MainPathWhite32(s, at, sourceWidth, e.data, runs);
      return MainPath<Pixel>(s, at, sourceWidth, e, runs, White32{});
    }
    if (s.spreadMask && !e.indices && !at.mirrored && s.NarrowChannels16()) {
      // The spread form's rule works channel by channel: no field's product reaches another's.
      const Layout16 layout{{s.shift[0], s.shift[1], s.shift[2]}, {s.depth[0], s.depth[1], s.depth[2]}};
      for (int row = 0; row < at.src.mHeight; ++row)
        BlendRowWhite16(s.Row16(at.y + row) + at.x, e.data + at.SourceIndex(row, 0, sourceWidth), at.src.mWidth,
                        layout);
      return;
    }
    if (s.spreadMask) return MainPath<Pixel>(s, at, sourceWidth, e, runs, White16Spread{s.spreadMask});
    return MainPath<Pixel>(s, at, sourceWidth, e, runs, White16{s.mask});
  }
  if (t.Grey() && s.spreadMask)
    return MainPath<Pixel>(s, at, sourceWidth, e, runs, Grey16Spread{s.spreadMask, t.k[0], t.A});
  // On byte-wide channels the grey rule's packed sums never carry from one channel into the
  // next (a premultiplied word's channel is at most its alpha), so the per-channel rows give
  // its words.
  if (t.Grey() && s.bits == 32 && !(s.Bytes32() && !e.indices && !at.mirrored))
    return MainPath<Pixel>(s, at, sourceWidth, e, runs, Grey32{t.k[0], t.A});
  if (s.Bytes32()) {
    uint32_t k[3] = {0, 0, 0};
    for (int c = 0; c < 3; ++c) k[s.shift[c] / 8] = t.k[c];
    if (!e.indices && !at.mirrored) {
      // Whole rows: the row skips clear words eight at a time for less than walking the runs
      // costs.
      for (int row = 0; row < at.src.mHeight; ++row)
        TintRow32(s.Row32(at.y + row) + at.x, e.data + at.SourceIndex(row, 0, sourceWidth), at.src.mWidth, k, t.A);
      return;
    }
    return MainPath<Pixel>(s, at, sourceWidth, e, runs, Tinted32{{k[0], k[1], k[2]}, t.A});
  }
  if (s.bits == 16 && !e.indices && !at.mirrored && s.NarrowChannels16()) {
    const Layout16 layout{{s.shift[0], s.shift[1], s.shift[2]}, {s.depth[0], s.depth[1], s.depth[2]}};
    WalkVisibleSpans(at, sourceWidth, e.data, runs, [&](int row, int col, int length, size_t i) {
      TintRow16(s.Row16(at.y + row) + at.Column(col), e.data + i, length, t.k, t.A, layout);
    });
    return;
  }
  MainPath<Pixel>(s, at, sourceWidth, e, runs, Tinted{s.mask, {t.k[0], t.k[1], t.k[2]}, t.A});
}

// Additive and multiply: runs of black source pixels are skipped; `rule` makes each other pixel.
template <typename Pixel, typename Rule>
void ColourRunPath(const SurfacePixels& s, const Placement& at, int sourceWidth, const SourceWords& e,
                   const uint8_t* runs, Rule rule) {
  const int step = at.mirrored ? -1 : 1;
  WalkRuns(at, sourceWidth, runs, [&](int row, int col, int length, size_t i) {
    if ((e[i] & 0xFFFFFFu) == 0) return;
    Pixel* d = reinterpret_cast<Pixel*>(s.base + static_cast<ptrdiff_t>(at.y + row) * s.pitch) + at.Column(col);
    for (int n = 0; n < length; ++n, d += step) *d = static_cast<Pixel>(rule(*d, e[i + n]));
  });
}

template <typename Pixel>
void AdditivePath(const SurfacePixels& s, const Placement& at, int sourceWidth, const SourceWords& e,
                  const uint8_t* runs, const Color& color) {
  // Whole rows: the rows skip black words as the colour runs do.
  if (color == Color::White && s.bits == 32 && s.Bytes32() && !e.indices && !at.mirrored) {
    // Byte-wide channels: the saturation tables are a saturating add of bytes.
    for (int row = 0; row < at.src.mHeight; ++row)
      AddRow32(s.Row32(at.y + row) + at.x, e.data + at.SourceIndex(row, 0, sourceWidth), at.src.mWidth);
    return;
  }
  if (color == Color::White && s.bits == 16 && s.NarrowChannels16() && !e.indices && !at.mirrored) {
    const Layout16 layout{{s.shift[0], s.shift[1], s.shift[2]}, {s.depth[0], s.depth[1], s.depth[2]}};
    for (int row = 0; row < at.src.mHeight; ++row)
      AddRow16(s.Row16(at.y + row) + at.x, e.data + at.SourceIndex(row, 0, sourceWidth), at.src.mWidth, layout);
    return;
  }
  if (color == Color::White) {
    ColourRunPath<Pixel>(s, at, sourceWidth, e, runs, [&s](uint32_t d, uint32_t w) {
      uint32_t out = 0;
      for (int c = 0; c < 3; ++c) out |= s.Saturate(c, ((d & s.mask[c]) + (w & s.mask[c])) >> s.shift[c]);
      return out;
    });
    return;
  }
  const Tint t(color);
  ColourRunPath<Pixel>(s, at, sourceWidth, e, runs, [&s, &t](uint32_t d, uint32_t w) {
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c)
      out |= s.Saturate(c, ((d & s.mask[c]) >> s.shift[c]) + ((((w & s.mask[c]) >> s.shift[c]) * t.k[c]) >> 8));
    return out;
  });
}

template <typename Pixel>
void MultiplyPath(const SurfacePixels& s, const Placement& at, int sourceWidth, const SourceWords& e,
                  const uint8_t* runs) {
  ColourRunPath<Pixel>(s, at, sourceWidth, e, runs, [&s](uint32_t d, uint32_t w) {
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c)
      out |= s.Saturate(c, (((d & s.mask[c]) >> s.shift[c]) * ((w & s.mask[c]) >> s.shift[c])) >> s.depth[c]);
    return out;
  });
}

// The hint path's pixel: an ARGB source word s blended by its own alpha.
uint32_t HintPixel(const SurfacePixels& sp, uint32_t d, uint32_t s) {
  const uint32_t a = s >> 24;
  if (sp.bits == 16 && sp.spreadMask && gStandardChannelOrder) {
    const uint32_t M = sp.spreadMask;
    const uint32_t S = M == kSpread565 ? ((s & 0xFC00u) << 11) + ((s >> 3) & 0x1Fu) + ((s >> 8) & 0xF800u)
                                       : ((s >> 3) & 0x1Fu) + ((s >> 9) & 0x7C00u) + ((s & 0xF800u) << 10);
    const uint32_t D = Spread(d, M);
    return Fold((D + (((S - D) * (a >> 3)) >> 5)) & M);
  }
  if (sp.bits == 32 && gStandardChannelOrder) {
    uint32_t out = 0;
    for (uint32_t m : {0x00FF00FFu, 0x0000FF00u}) out |= ((d & m) + ((((s & m) - (d & m)) * a) >> 8)) & m;
    return out;
  }
  const uint32_t channel[3] = {(s >> 16) & 0xFF, (s >> 8) & 0xFF, s & 0xFF};
  uint32_t out = 0;
  for (int c = 0; c < 3; ++c) {
    const uint32_t m = sp.mask[c];
    const uint32_t source = sp.bits == 16 ? (channel[c] * a * m) >> 8 : m * ((channel[c] * a) >> 8);
    out += (((d & m) * (256 - a) + source + (m >> 1)) >> 8) & m;
  }
  return out;
}

}  // namespace

void DDImage::BlitNormal(Image* source, int x, int y, const Rect& srcRect, const Color& color) {
  if (source) source->mDrawn = true;
  MemoryImage* from = dynamic_cast<MemoryImage*>(source);
  if (!from || !mDDInterface) return;
  from->UpdateAlphaFlags();
  DDImage* fromDisplay = dynamic_cast<DDImage*>(source);
  const bool sourceSurface = fromDisplay && fromDisplay->mSurface;
  const bool white = color == Color::White;
  Rect src = srcRect;
  if (!ClipBlit(x, y, src, *from, mWidth, mHeight, false)) return;

  if (from->mBlitHint && !sourceSurface && !mNoLock && white) {
    SurfacePixels s;
    if (!BeginSurfaceDrawing(&s)) return;
    const uint32_t* table = from->mColorTable ? from->mColorTable.get() : nullptr;
    const uint8_t* indices = table ? from->mColorIndices.get() : nullptr;
    const uint32_t* pixels = table ? nullptr : from->GetPixels();
    if ((table && indices) || pixels) {
      for (int row = 0; row < src.mHeight; ++row)
        for (int col = 0; col < src.mWidth; ++col) {
          const size_t i = static_cast<size_t>(src.mY + row) * from->mWidth + src.mX + col;
          s.Put(x + col, y + row, HintPixel(s, s.Get(x + col, y + row), table ? table[indices[i]] : pixels[i]));
        }
    }
    UnlockSurface();
    return;
  }

  if (!from->mHasAlpha && white) {
    if (sourceSurface && !(!mVideoMemory && fromDisplay->mVideoMemory)) {
      // The hardware copies an opaque display image; the lock (if any) steps aside meanwhile.
      if (!GetSurface()) return;
      if (mLockCount > 0) mSurface->Unlock(nullptr);
      w32::RECT to{x, y, x + src.mWidth, y + src.mHeight};
      w32::RECT rect{src.mX, src.mY, src.mX + src.mWidth, src.mY + src.mHeight};
      (void)mSurface->Blt(&to, fromDisplay->mSurface, &rect,
                          w32::DDBLT_WAIT | (from->mHasTrans ? w32::DDBLT_KEYSRC : 0), nullptr);
      if (mLockCount > 0) (void)mSurface->Lock(nullptr, &mLockedSurfaceDesc, w32::DDLOCK_WAIT, nullptr);
      return;
    }
    if (mNoLock) return;
    SurfacePixels s;
    if (!BeginSurfaceDrawing(&s)) return;
    SourceWords e;
    if (e.Read(from, mDDInterface)) {
      const bool keyed = from->mHasTrans;
      if (!keyed && !e.indices && s.bits == 16) {
        // 16-bit copies read the words' low halves, kept with them: half the bytes.
        const uint16_t* narrow = from->GetDisplayWords16(mDDInterface);
        CopyRect16(s.Row16(y) + x, s.pitch, narrow + static_cast<size_t>(src.mY) * from->mWidth + src.mX,
                   static_cast<ptrdiff_t>(from->mWidth) * 2, src.mWidth, src.mHeight);
        UnlockSurface();
        return;
      }
      for (int row = 0; row < src.mHeight; ++row) {
        const size_t start = static_cast<size_t>(src.mY + row) * from->mWidth + src.mX;
        if (!keyed && !e.indices) {
          std::copy(e.data + start, e.data + start + src.mWidth, s.Row32(y + row) + x);
          continue;
        }
        if (!e.indices) {
          if (s.bits == 32)
            CopyRowKeyed32(s.Row32(y + row) + x, e.data + start, src.mWidth);
          else
            CopyRowKeyed16(s.Row16(y + row) + x, e.data + start, src.mWidth);
          continue;
        }
        for (int col = 0; col < src.mWidth; ++col) {
          const uint32_t v = e[start + col];
          if (!keyed || (v >> 24) != 0) s.Put(x + col, y + row, v);
        }
      }
    }
    UnlockSurface();
    return;
  }
  if (mNoLock) return;
  BlitMainPath(from, x, y, src, color, false);
}

void DDImage::BlitMirroredNormal(Image* source, int x, int y, const Rect& srcRect, const Color& color) {
  if (source) source->mDrawn = true;
  MemoryImage* from = dynamic_cast<MemoryImage*>(source);
  if (!from || mNoLock || !mDDInterface) return;
  from->UpdateAlphaFlags();
  Rect src = srcRect;
  if (!ClipBlit(x, y, src, *from, mWidth, mHeight, true)) return;
  BlitMainPath(from, x, y, src, color, true);
}

void DDImage::BlitMainPath(MemoryImage* from, int x, int y, const Rect& src, const Color& color, bool mirrored) {
  SurfacePixels s;
  if (!BeginSurfaceDrawing(&s)) return;
  SourceWords e;
  if (e.Read(from, mDDInterface)) {
    const uint8_t* runs = from->GetAlphaRunData();
    const Placement at{x, y, src, mirrored};
    if (s.bits == 16)
      MainPathFor<uint16_t>(s, at, from->mWidth, e, runs, color);
    else
      MainPathFor<uint32_t>(s, at, from->mWidth, e, runs, color);
  }
  UnlockSurface();
}

bool DDImage::StretchSmoothOnto32(MemoryImage* from, const Rect& clipped, const DoubleRect& visible) {
  const DDInterface* d = mDDInterface;
  if (!d || mNoLock || d->mRGBBits != 32 || d->mRedMask != 0xFF0000 || d->mGreenMask != 0xFF00 || d->mBlueMask != 0xFF)
    return false;
  const Rect to = clipped.Intersection(Rect(0, 0, mWidth, mHeight));
  if (to.mWidth <= 0 || to.mHeight <= 0) return true;
  SurfacePixels s;
  if (!BeginSurfaceDrawing(&s)) return true;
  // Each filtered row over clear pixels, as the whole filtered copy would hold it; then its
  // display words blended as the main path blends them: clear pixels kept, opaque ones copied,
  // the rest by their alpha.
  std::vector<uint32_t> row(static_cast<size_t>(clipped.mWidth)), words(static_cast<size_t>(to.mWidth));
  const int skip = to.mX - clipped.mX;
  auto rowAt = [&](int) { return row.data(); };
  auto done = [&](int k) {
    const int y = clipped.mY + k;
    if (y < to.mY || y >= to.mY + to.mHeight) return;
    PremultiplyRow32(words.data(), row.data() + skip, to.mWidth);
    BlendRowWhite32(s.Row32(y) + to.mX, words.data(), to.mWidth);
  };
  StretchSmoothRows(from, clipped.mWidth, clipped.mHeight, visible, rowAt, done, true);
  UnlockSurface();
  return true;
}

void DDImage::BlitAdditive(Image* source, int x, int y, const Rect& srcRect, const Color& color) {
  BlitColourRuns(source, x, y, srcRect, color, false, false);
}

void DDImage::BlitMirroredAdditive(Image* source, int x, int y, const Rect& srcRect, const Color& color) {
  BlitColourRuns(source, x, y, srcRect, color, false, true);
}

void DDImage::BlitMultiply(Image* source, int x, int y, const Rect& srcRect, const Color& color) {
  BlitColourRuns(source, x, y, srcRect, color, true, false);
}

void DDImage::BlitColourRuns(Image* source, int x, int y, const Rect& srcRect, const Color& color, bool multiply,
                             bool mirrored) {
  if (source) source->mDrawn = true;
  MemoryImage* from = dynamic_cast<MemoryImage*>(source);
  if (!from || mNoLock || !mDDInterface) return;
  Rect src = srcRect;
  if (!ClipBlit(x, y, src, *from, mWidth, mHeight, mirrored)) return;
  SurfacePixels s;
  if (!BeginSurfaceDrawing(&s)) return;
  SourceWords e;
  from->UpdateAlphaFlags();
  if (e.Read(from, mDDInterface)) {
    const uint8_t* runs = from->GetColourRunData(mDDInterface);
    const Placement at{x, y, src, mirrored};
    if (multiply) {
      if (s.bits == 16)
        MultiplyPath<uint16_t>(s, at, from->mWidth, e, runs);
      else
        MultiplyPath<uint32_t>(s, at, from->mWidth, e, runs);
    } else if (s.bits == 16) {
      AdditivePath<uint16_t>(s, at, from->mWidth, e, runs, color);
    } else {
      AdditivePath<uint32_t>(s, at, from->mWidth, e, runs, color);
    }
  }
  UnlockSurface();
}

}  // namespace Kite
