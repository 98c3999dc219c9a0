/*
 * Keeps an image on the device as a grid of textures and draws parts of it from there.
 * BuildTextures picks a texture format, has LayOutTiles size the grid when the image, format or
 * hints changed, creates the textures and refills them through UploadTile. The draw methods and
 * ReadBack depend on that grid, so BuildTextures has to run first. Tiles start at multiples of
 * mTileWidth and mTileHeight, but those in the last column or row may have another size, so
 * texture coordinates are scaled by the size of the tile in hand.
 */
#include "framework/graphics/ImageTextures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/Matrix3x3.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/TextureFormats.h"

namespace Kite {

namespace {

// The position is already in screen space: depth 0 and a reciprocal w of 1 give flat drawing
// without perspective, and the specular colour is 0.
w32::D3DTLVERTEX Vertex(float x, float y, uint32_t colour, float u, float v) {
  return w32::D3DTLVERTEX{x, y, 0.0f, 1.0f, colour, 0, u, v};
}

// The image's pixel at i as ARGB (through the colour table of a palettised image).
inline uint32_t ImagePixel(const uint32_t* bits, const uint32_t* table, const uint8_t* indices, size_t i) {
  return bits ? bits[i] : table[indices[i]];
}

}  // namespace

// The caller receives a reference it must release; ReleaseTextures does that for the tiles.
w32::IDirectDrawSurface7* CreateTileTexture(w32::IDirect3DDevice7* device, w32::IDirectDraw7* directDraw, int32_t width,
                                            int32_t height, uint32_t format) {
  if (!device || !directDraw) return nullptr;
  CheckD3DResult(device->SetTexture(0, nullptr), "SetTexture NULL");
  w32::DDSURFACEDESC2 desc{};
  desc.dwSize = w32::kSurfaceDesc2Size;
  desc.dwFlags = w32::DDSD_CAPS | w32::DDSD_WIDTH | w32::DDSD_HEIGHT | w32::DDSD_PIXELFORMAT;
  desc.dwWidth = static_cast<w32::DWORD>(width);
  desc.dwHeight = static_cast<w32::DWORD>(height);
  desc.ddpfPixelFormat = PixelFormatForCode(format);
  desc.ddsCaps.dwCaps = w32::DDSCAPS_TEXTURE;
  desc.ddsCaps.dwCaps2 = w32::DDSCAPS2_TEXTUREMANAGE;
  w32::IDirectDrawSurface7* texture = nullptr;
  if (directDraw->CreateSurface(&desc, &texture, nullptr) < 0) return nullptr;
  return texture;
}

// Copies what the image has for this tile, converting each pixel to the texture's format. Where
// the image ends before the tile does, its last column and row are repeated once, so sampling just
// past the edge meets the edge colour and not leftover texels.
bool UploadTile(MemoryImage* image, w32::IDirectDrawSurface7* texture, int32_t x, int32_t y, int32_t width,
                int32_t height, uint32_t format) {
  w32::DDSURFACEDESC2 desc{};
  desc.dwSize = w32::kSurfaceDesc2Size;
  // CheckD3DResult returns true for a failed call, so this leaves before anything needs unlocking.
  if (CheckD3DResult(texture->Lock(nullptr, &desc, w32::DDLOCK_WAIT | w32::DDLOCK_WRITEONLY, nullptr), "Lock Texture"))
    return false;
  const int32_t copyW = std::min(width, image->mWidth - x), copyH = std::min(height, image->mHeight - y);
  // A palettised image without ARGB pixels is read through its colour table, which spares the call
  // to GetPixels.
  const bool paletted = image->mColorTable && image->mColorIndices && !image->mBits;
  const uint32_t* bits = paletted ? nullptr : image->GetPixels();
  const uint32_t* table = image->mColorTable.get();
  const uint8_t* indices = image->mColorIndices.get();
  auto* base = static_cast<uint8_t*>(desc.lpSurface);
  const int32_t texW = static_cast<int32_t>(desc.dwWidth), texH = static_cast<int32_t>(desc.dwHeight);
  // One extra column when the image falls short, never past the texture. With 36 columns left for
  // a 64-wide texture, 37 are written.
  const int32_t rowW = std::min(copyW < width ? copyW + 1 : copyW, texW);
  auto writeRow = [&](int32_t row, int32_t sourceRow) {
    // Rows are lPitch bytes apart, which can be more than the pixels of a row take up.
    uint8_t* out = base + static_cast<size_t>(row) * desc.lPitch;
    const size_t start = static_cast<size_t>(y + sourceRow) * image->mWidth + x;
    for (int32_t c = 0; c < rowW; ++c) {
      // Holds the source at the last real column: with copyW 36, column 36 repeats column 35.
      const size_t i = start + std::min(c, copyW - 1);
      // Palette textures store the index itself; the colours are in the palette attached by
      // BuildTextures.
      if (format == kTexturePalette8) {
        out[c] = indices ? indices[i] : 0;
        continue;
      }
      if (!bits && !(table && indices)) continue;
      const uint32_t p = ImagePixel(bits, table, indices, i);
      if (format == kTextureA8R8G8B8) {
        std::memcpy(out + 4 * c, &p, 4);
      } else if (format == kTextureA4R4G4B4) {
        // Keeps the top four bits of each channel: 0x80FF4020 becomes 0x8F42.
        const uint16_t q =
            uint16_t(((p >> 16) & 0xF000) | ((p >> 12) & 0x0F00) | ((p >> 8) & 0x00F0) | ((p >> 4) & 0x000F));
        std::memcpy(out + 2 * c, &q, 2);
      } else {
        // Keeps the top 5, 6 and 5 bits of red, green and blue and drops alpha: 0x80FF4020 becomes
        // 0xFA04.
        const uint16_t q = uint16_t(((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 3) & 0x001F));
        std::memcpy(out + 2 * c, &q, 2);
      }
    }
  };
  if (base && copyW > 0 && copyH > 0) {
    for (int32_t row = 0; row < copyH && row < texH; ++row) writeRow(row, row);
    // The bottom counterpart of the extra column: one more row, taken from the last real one.
    if (copyH < height && copyH < texH) writeRow(copyH, copyH - 1);
  }
  return !CheckD3DResult(texture->Unlock(nullptr), "Texture Unlock");
}

// Works out one size for the full tiles and separate ones for the last column, the last row and
// their shared corner, used only where the image does not divide evenly. ChooseTextureSize takes
// the wanted size and replaces it with the chosen one. An image 100 wide with 64-wide tiles gets 2
// columns, the second sized from the remaining 36. mHints must be set beforehand.
void ImageTextures::LayOutTiles(const MemoryImage* image) {
  const int32_t w = image->mWidth, h = image->mHeight;
  int32_t tw = w, th = h;
  ChooseTextureSize(tw, th, false, true, mHints);
  mTileWidth = tw;
  mTileHeight = th;
  int32_t lastColW = tw, lastColH = th, lastRowW = tw, lastRowH = th;
  if (w % tw != 0) {
    lastColW = w % tw;
    lastColH = th;
    ChooseTextureSize(lastColW, lastColH, true, true, mHints);
  }
  if (h % th != 0) {
    lastRowW = tw;
    lastRowH = h % th;
    ChooseTextureSize(lastRowW, lastRowH, true, true, mHints);
  }
  // The corner tile starts from the width chosen for the last column and the height chosen for the
  // last row.
  int32_t lastW = lastColW, lastH = lastRowH;
  ChooseTextureSize(lastW, lastH, true, true, mHints);
  mColumns = (w + tw - 1) / tw;
  mRows = (h + th - 1) / th;
  // Has to precede the assign, which would otherwise overwrite the texture pointers without
  // releasing them.
  ReleaseTextures();
  mPieces.assign(static_cast<size_t>(mColumns) * mRows, TextureTile{});
  for (int32_t r = 0; r < mRows; ++r) {
    for (int32_t c = 0; c < mColumns; ++c) {
      TextureTile& t = mPieces[static_cast<size_t>(r) * mColumns + c];
      const bool lastCol = c == mColumns - 1 && w % tw != 0, lastRow = r == mRows - 1 && h % th != 0;
      t.width = lastCol ? (lastRow ? lastW : lastColW) : (lastRow ? lastRowW : tw);
      t.height = lastRow ? (lastCol ? lastH : lastRowH) : (lastCol ? lastColH : th);
    }
  }
  // The image's extent counted in tiles, 100 / 64 = 1.5625 for example. DrawTriangles multiplies
  // by it to turn coordinates across the image into tile units.
  mUScale = static_cast<float>(w) / static_cast<float>(tw);
  mVScale = static_cast<float>(h) / static_cast<float>(th);
}

// Gives back the references to the textures and the shared palette. The emptied list also makes
// the next BuildTextures lay out and create everything again, even at an unchanged size.
void ImageTextures::ReleaseTextures() {
  for (TextureTile& t : mPieces) {
    if (t.texture) t.texture->Release();
    t.texture = nullptr;
  }
  mPieces.clear();
  if (mPalette) mPalette->Release();
  mPalette = nullptr;
}

void ImageTextures::BuildTextures(MemoryImage* image, w32::IDirect3DDevice7* device, w32::IDirectDraw7* directDraw) {
  image->DropSoftwareBuffers();
  // Refreshes mHasTrans and mHasAlpha, which the format choice below relies on.
  image->UpdateAlphaFlags();
  const uint32_t hints = image->mD3DFlags;
  uint32_t format = kTextureA8R8G8B8;
  // R5G6B5 has no alpha, so only images without transparency may use it.
  if (!image->mHasTrans && !image->mHasAlpha && (gUsableTextureFormats & kTextureR5G6B5) && !(hints & kHintNever565))
    format = kTextureR5G6B5;
  w32::IDirectDrawPalette* palette = nullptr;
  // A palettised image takes the 8-bit format where possible, in place of the choice above.
  if (image->mColorTable && image->mColorIndices && (gUsableTextureFormats & kTexturePalette8) && directDraw) {
    w32::PALETTEENTRY entries[256];
    for (int i = 0; i < 256; ++i) {
      // Red and blue exchanged: the word's bytes in memory become red, green, blue, alpha.
      const uint32_t c = image->mColorTable[i];
      // 0x80FF4020 becomes 0x802040FF, which lies in memory as FF 40 20 80.
      const uint32_t swapped = (c & 0xFF00FF00u) | ((c >> 16) & 0xFF) | ((c & 0xFF) << 16);
      std::memcpy(&entries[i], &swapped, 4);
    }
    if (directDraw->CreatePalette(w32::DDPCAPS_8BIT | w32::DDPCAPS_ALLOW256 | w32::DDPCAPS_ALPHA, entries, &palette,
                                  nullptr) < 0) {
      // The format is struck off for all images, so later ones do not try it again; this one keeps
      // the format chosen before.
      gUsableTextureFormats &= ~uint32_t(kTexturePalette8);
      palette = nullptr;
    } else {
      format = kTexturePalette8;
    }
  }
  // The hint puts A4R4G4B4 first if it is usable; otherwise A8R8G8B8 comes first. When neither is
  // listed as usable, both branches end at A4R4G4B4.
  if (format == kTextureA8R8G8B8) {
    if (!(hints & kHintPrefer4444)) {
      if (!(gUsableTextureFormats & kTextureA8R8G8B8)) format = kTextureA4R4G4B4;
    } else if (gUsableTextureFormats & kTextureA4R4G4B4) {
      format = kTextureA4R4G4B4;
    } else if (!(gUsableTextureFormats & kTextureA8R8G8B8)) {
      format = kTextureA4R4G4B4;
    }
  }
  if (image->mWidth != mWidth || image->mHeight != mHeight || format != mFormat || hints != mHints || mPieces.empty()) {
    ReleaseTextures();
    mFormat = format;
    // Stored before LayOutTiles, which passes the hints on when choosing sizes.
    mHints = hints;
    LayOutTiles(image);
    // Only now, because LayOutTiles releases whatever mPalette holds. Ownership moves to the
    // member, and the local is cleared so the release below skips it.
    mPalette = palette;
    palette = nullptr;
    for (TextureTile& t : mPieces) {
      t.texture = CreateTileTexture(device, directDraw, t.width, t.height, format);
      if (!t.texture) {
        // Format 0 skips the upload, makes ReadBack fail and never matches a chosen format, so the
        // next call starts over.
        mFormat = 0;
        break;
      }
      if (mPalette) t.texture->SetPalette(mPalette);
    }
  } else if (palette && mPalette) {
    // Same layout: the new colours go into the palette the pieces share.
    w32::PALETTEENTRY entries[256];
    palette->GetEntries(0, 0, 256, entries);
    mPalette->SetEntries(0, 0, 256, entries);
  }
  // Reached with a palette only if the layout was kept; its colours have been copied by then.
  if (palette) palette->Release();
  if (mFormat != 0) {
    for (int32_t r = 0; r < mRows; ++r)
      for (int32_t c = 0; c < mColumns; ++c) {
        const TextureTile& t = mPieces[static_cast<size_t>(r) * mColumns + c];
        UploadTile(image, t.texture, c * mTileWidth, r * mTileHeight, t.width, t.height, mFormat);
      }
  }
  mWidth = image->mWidth;
  mHeight = image->mHeight;
  // Notes which state of the image's pixels the textures were filled from.
  mBitsVersion = image->mBitsChangedCount;
}

// On entry width and height are the size wanted from (x, y); on return they are cut to what this
// tile can supply. With 64-wide tiles, x = 50 and width = 40 give width 14, leftU 50/64 and rightU
// 1, and the caller asks again at x = 64 for the remaining 26.
w32::IDirectDrawSurface7* ImageTextures::TileAt(int32_t x, int32_t y, int32_t& width, int32_t& height, float& leftU,
                                                float& topV, float& rightU, float& bottomV) const {
  const int32_t col = x / mTileWidth, row = y / mTileHeight;
  // Outside the grid the size becomes zero, the sign for the draw loops to stop.
  if (col < 0 || row < 0 || col >= mColumns || row >= mRows) {
    width = height = 0;
    return nullptr;
  }
  const TextureTile& t = mPieces[static_cast<size_t>(row) * mColumns + col];
  const int32_t lx = x % mTileWidth, ly = y % mTileHeight;
  const int32_t right = std::min(lx + width, t.width), bottom = std::min(ly + height, t.height);
  width = right - lx;
  height = bottom - ly;
  // Divided by this tile's own size, which in the last column or row can differ from the grid
  // step.
  leftU = static_cast<float>(lx) / t.width;
  topV = static_cast<float>(ly) / t.height;
  rightU = static_cast<float>(right) / t.width;
  bottomV = static_cast<float>(bottom) / t.height;
  return t.texture;
}

// Walks the source rectangle tile by tile, left to right and then down, moving the screen position
// by the size TileAt granted each time.
void ImageTextures::DrawAt(w32::IDirect3DDevice7* device, float x, float y, const Rect& srcRect,
                           uint32_t colour) const {
  int32_t sy = srcRect.mY;
  float dy = y;
  while (sy < srcRect.mY + srcRect.mHeight) {
    int32_t sx = srcRect.mX;
    float dx = x;
    int32_t rowHeight = 0;
    while (sx < srcRect.mX + srcRect.mWidth) {
      int32_t w = srcRect.mX + srcRect.mWidth - sx, h = srcRect.mY + srcRect.mHeight - sy;
      float lu, tv, ru, bv;
      w32::IDirectDrawSurface7* texture = TileAt(sx, sy, w, h, lu, tv, ru, bv);
      // Without this a zero-sized piece would never advance and the loops would not end.
      if (w <= 0 || h <= 0) return;
      // Direct3D of this generation puts pixel centres at whole coordinates, so moving the quad by
      // half a pixel lines texels up with pixels. Corner order is that of a strip: left pair, then
      // right pair.
      w32::D3DTLVERTEX quad[4] = {
          Vertex(dx - 0.5f, dy - 0.5f, colour, lu, tv), Vertex(dx - 0.5f, dy + h - 0.5f, colour, lu, bv),
          Vertex(dx + w - 0.5f, dy - 0.5f, colour, ru, tv), Vertex(dx + w - 0.5f, dy + h - 0.5f, colour, ru, bv)};
      CheckD3DResult(device->SetTexture(0, texture), "SetTexture gTexture");
      CheckD3DResult(device->DrawPrimitive(w32::D3DPT_TRIANGLESTRIP, w32::D3DFVF_TLVERTEX, quad, 4, w32::D3DDP_WAIT),
                     "DrawPrimitive (Tri) 1");
      sx += w;
      dx += w;
      rowHeight = h;
    }
    sy += rowHeight;
    dy += rowHeight;
  }
}

// Covers the source rectangle as DrawAt does, but sends each tile's corners through the matrix.
// When centred, the rectangle's middle is the origin of the transform and lands on (x, y) if the
// matrix does not move it: a 100 x 40 rectangle starts at (-50, -20).
void ImageTextures::DrawTransformed(w32::IDirect3DDevice7* device, const Matrix3x3& transform, const Rect& srcRect,
                                    uint32_t colour, const Rect* clip, float x, float y, bool centred) const {
  const float startX = centred ? -srcRect.mWidth / 2.0f : 0.0f, startY = centred ? -srcRect.mHeight / 2.0f : 0.0f;
  const float moveX = centred ? x : x - 0.5f, moveY = centred ? y : y - 0.5f;
  auto corner = [&](float px, float py, float u, float v) {
    float tx, ty;
    transform.TransformPoint(px, py, tx, ty);
    return Vertex(tx + moveX, ty + moveY, colour, u, v);
  };
  // Right and bottom edges count as outside. Testing corners is enough, since a quad whose corners
  // all lie in a rectangle lies in it entirely.
  auto outside = [&](const w32::D3DTLVERTEX& v) {
    return v.sx < clip->mX || v.sx >= clip->mX + clip->mWidth || v.sy < clip->mY || v.sy >= clip->mY + clip->mHeight;
  };
  int32_t sy = srcRect.mY;
  float py = startY;
  while (sy < srcRect.mY + srcRect.mHeight) {
    int32_t sx = srcRect.mX;
    float px = startX;
    int32_t rowHeight = 0;
    while (sx < srcRect.mX + srcRect.mWidth) {
      int32_t w = srcRect.mX + srcRect.mWidth - sx, h = srcRect.mY + srcRect.mHeight - sy;
      float lu, tv, ru, bv;
      w32::IDirectDrawSurface7* texture = TileAt(sx, sy, w, h, lu, tv, ru, bv);
      if (w <= 0 || h <= 0) return;
      w32::D3DTLVERTEX quad[4] = {corner(px, py, lu, tv), corner(px, py + h, lu, bv), corner(px + w, py, ru, tv),
                                  corner(px + w, py + h, ru, bv)};
      CheckD3DResult(device->SetTexture(0, texture), "SetTexture gTexture");
      // clip may be null and outside reads it, so the null test comes first.
      if (clip && (outside(quad[0]) || outside(quad[1]) || outside(quad[2]) || outside(quad[3]))) {
        VertexList fan;
        fan.Add(quad[0]);
        fan.Add(quad[1]);
        // A fan needs its corners in order around the outline, so the last two of the strip change
        // places.
        fan.Add(quad[3]);
        fan.Add(quad[2]);
        DrawClippedFan(device, fan, *clip);
      } else {
        CheckD3DResult(device->DrawPrimitive(w32::D3DPT_TRIANGLESTRIP, w32::D3DFVF_TLVERTEX, quad, 4, w32::D3DDP_WAIT),
                       "DrawPrimitive (Tri) 3");
      }
      sx += w;
      px += w;
      rowHeight = h;
    }
    sy += rowHeight;
    py += rowHeight;
  }
}

// Takes three vertices per triangle with u and v running 0 to 1 across the whole image. A vertex
// colour of 0 means the colour passed in.
void ImageTextures::DrawTriangles(w32::IDirect3DDevice7* device, const TriVertex* triangles, int count, uint32_t colour,
                                  float offsetX, float offsetY) const {
  if (mPieces.empty() || count <= 0) return;
  auto make = [&](const TriVertex& t) {
    return Vertex(t.x + offsetX, t.y + offsetY, t.colour ? t.colour : colour, t.u, t.v);
  };
  // The image fits in one tile, so no cutting is needed and triangles can share draw calls. A
  // 48-wide image on a 64-wide tile has scale 0.75, which turns u = 1 into 0.75.
  if (mUScale <= 1.0f && mVScale <= 1.0f) {
    CheckD3DResult(device->SetTexture(0, mPieces[0].texture), "SetTexture gTexture");
    VertexList list;
    for (int i = 0; i < count; ++i) {
      for (int k = 0; k < 3; ++k) {
        w32::D3DTLVERTEX v = make(triangles[3 * i + k]);
        v.tu *= mUScale;
        v.tv *= mVScale;
        list.Add(v);
      }
      // Sends at most 100 triangles, or 300 vertices, at once: 250 triangles go out as 100, 100
      // and 50.
      if ((i + 1) % 100 == 0 || i + 1 == count) {
        CheckD3DResult(device->DrawPrimitive(w32::D3DPT_TRIANGLELIST, w32::D3DFVF_TLVERTEX, list.Data(),
                                             static_cast<w32::DWORD>(list.Size()), w32::D3DDP_WAIT),
                       "DrawPrimitive (TriList)");
        list.Clear();
      }
    }
    return;
  }
  const TextureTile& first = mPieces[0];
  for (int i = 0; i < count; ++i) {
    w32::D3DTLVERTEX tri[3];
    float minU = mUScale, maxU = 0, minV = mVScale, maxV = 0;
    for (int k = 0; k < 3; ++k) {
      tri[k] = make(triangles[3 * i + k]);
      tri[k].tu *= mUScale;
      tri[k].tv *= mVScale;
      minU = std::min(minU, tri[k].tu);
      maxU = std::max(maxU, tri[k].tu);
      minV = std::min(minV, tri[k].tv);
      maxV = std::max(maxV, tri[k].tv);
    }
    // The range of tiles the triangle can touch, kept within the grid. With u from 0.5 to 1.75 in
    // tile units, columns 0 and 1 are visited.
    const int32_t c0 = std::max(0, static_cast<int32_t>(std::floor(minU)));
    const int32_t c1 = std::min(mColumns, static_cast<int32_t>(std::ceil(maxU)));
    const int32_t r0 = std::max(0, static_cast<int32_t>(std::floor(minV)));
    const int32_t r1 = std::min(mRows, static_cast<int32_t>(std::ceil(maxV)));
    for (int32_t r = r0; r < r1; ++r) {
      for (int32_t c = c0; c < c1; ++c) {
        const TextureTile& t = mPieces[static_cast<size_t>(r) * mColumns + c];
        VertexList piece;
        for (int k = 0; k < 3; ++k) {
          w32::D3DTLVERTEX v = tri[k];
          v.tu -= c;
          v.tv -= r;
          // A last tile of another size needs its coordinates rescaled: 0.25 of a 64-wide tile is
          // texel 16, which is 0.5 of a 32-wide one.
          if (r == mRows - 1) v.tv *= static_cast<float>(first.height) / t.height;
          if (c == mColumns - 1) v.tu *= static_cast<float>(first.width) / t.width;
          piece.Add(v);
        }
        ClipToUnitSquare(piece);
        // Fewer than three corners means the triangle has no area on this tile.
        if (piece.Size() < 3) continue;
        CheckD3DResult(device->SetTexture(0, t.texture), "SetTexture gTexture");
        CheckD3DResult(device->DrawPrimitive(w32::D3DPT_TRIANGLEFAN, w32::D3DFVF_TLVERTEX, piece.Data(),
                                             static_cast<w32::DWORD>(piece.Size()), w32::D3DDP_WAIT),
                       "DrawPrimitive (Tri) 4");
      }
    }
  }
}

// Locks the tiles one after another and converts their texels to ARGB. A failure midway returns
// false with the earlier tiles already written to pixels.
bool ImageTextures::ReadBack(uint32_t* pixels) const {
  if (mFormat == 0) return false;
  for (int32_t r = 0; r < mRows; ++r) {
    for (int32_t c = 0; c < mColumns; ++c) {
      const TextureTile& t = mPieces[static_cast<size_t>(r) * mColumns + c];
      w32::DDSURFACEDESC2 desc{};
      desc.dwSize = w32::kSurfaceDesc2Size;
      if (CheckD3DResult(t.texture->Lock(nullptr, &desc, w32::DDLOCK_WAIT | w32::DDLOCK_READONLY, nullptr),
                         "Lock Texture"))
        return false;
      w32::PALETTEENTRY palette[256] = {};
      if (mFormat == kTexturePalette8 && mPalette) mPalette->GetEntries(0, 0, 256, palette);
      const int32_t x0 = c * mTileWidth, y0 = r * mTileHeight;
      // Limited to the image, so the repeated edge column and row are not read back.
      const int32_t w = std::min(t.width, mWidth - x0), h = std::min(t.height, mHeight - y0);
      const auto* base = static_cast<const uint8_t*>(desc.lpSurface);
      for (int32_t y = 0; y < h; ++y) {
        const uint8_t* row = base + static_cast<size_t>(y) * desc.lPitch;
        uint32_t* out = pixels + static_cast<size_t>(y0 + y) * mWidth + x0;
        for (int32_t x = 0; x < w; ++x) {
          uint32_t p = 0;
          if (mFormat == kTextureA8R8G8B8) {
            std::memcpy(&p, row + 4 * x, 4);
          } else if (mFormat == kTexturePalette8) {
            p = w32::IDirectDrawPalette::Argb(palette[row[x]]);
          } else {
            uint16_t q;
            std::memcpy(&q, row + 2 * x, 2);
            // Bits lost in the upload return as zeros: 0xFA04 in R5G6B5 gives 0xFFF84020.
            if (mFormat == kTextureA4R4G4B4)
              p = 0xFF000000u | uint32_t(q & 0x0F00) << 12 | uint32_t(q & 0x00F0) << 8 | uint32_t(q & 0x000F) << 4;
            else
              p = 0xFF000000u | uint32_t(q & 0xF800) << 8 | uint32_t(q & 0x07E0) << 5 | uint32_t(q & 0x001F) << 3;
          }
          out[x] = p;
        }
      }
      CheckD3DResult(t.texture->Unlock(nullptr), "Texture Unlock");
    }
  }
  return true;
}

}  // namespace Kite
