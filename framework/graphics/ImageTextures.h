#pragma once
// The texture set of a memory image drawn through Direct3D: the image cut into tiles that suit
// the device's texture limits, each tile a driver-managed texture of one format (A8R8G8B8,
// A4R4G4B4, R5G6B5 or 8-bit with an alpha palette), and the drawing of the tiles as textured
// quads, fans or triangle lists. The Direct3D interface owns the sets (D3DInterface.h).
#include <cstdint>
#include <vector>

#include "framework/graphics/Color.h"
#include "framework/graphics/Rect.h"
#include "framework/rasteriser/RasterTypes.h"
#include "platform/sdl/Direct3D.h"

namespace Kite {

class D3DInterface;
class Matrix3x3;
class MemoryImage;

struct TextureTile {
  w32::IDirectDrawSurface7* texture = nullptr;  // owned reference
  int32_t width = 0;
  int32_t height = 0;
};

// A texture of the size and format on the device's DirectDraw object, managed by the driver;
// null when it cannot be made. Clears the device's stage 0 first.
w32::IDirectDrawSurface7* CreateTileTexture(w32::IDirect3DDevice7* device, w32::IDirectDraw7* directDraw, int32_t width,
                                            int32_t height, uint32_t format);
// Fills a texture from the image part at (x, y); false when it cannot be locked.
bool UploadTile(MemoryImage* image, w32::IDirectDrawSurface7* texture, int32_t x, int32_t y, int32_t width,
                int32_t height, uint32_t format);

class ImageTextures {
 public:
  explicit ImageTextures(D3DInterface* owner) : mOwner(owner) {}
  ~ImageTextures() { ReleaseTextures(); }
  ImageTextures(const ImageTextures&) = delete;
  ImageTextures& operator=(const ImageTextures&) = delete;

  // The tile grid for the image's size (no textures made).
  void LayOutTiles(const MemoryImage* image);
  // Chooses the format, (re)makes the textures when size, format or hints changed, and fills
  // them. On a failed texture the format becomes 0.
  void BuildTextures(MemoryImage* image, w32::IDirect3DDevice7* device, w32::IDirectDraw7* directDraw);
  void ReleaseTextures();
  // The piece under (x, y): the drawable size of the request within it and its u, v edges.
  w32::IDirectDrawSurface7* TileAt(int32_t x, int32_t y, int32_t& width, int32_t& height, float& leftU, float& topV,
                                   float& rightU, float& bottomV) const;
  void DrawAt(w32::IDirect3DDevice7* device, float x, float y, const Rect& srcRect, uint32_t colour) const;
  void DrawTransformed(w32::IDirect3DDevice7* device, const Matrix3x3& transform, const Rect& srcRect, uint32_t colour,
                       const Rect* clip, float x, float y, bool centred) const;
  void DrawTriangles(w32::IDirect3DDevice7* device, const TriVertex* triangles, int count, uint32_t colour,
                     float offsetX, float offsetY) const;
  // The textures' pixels back into width x height ARGB words; false when a tile cannot be read.
  bool ReadBack(uint32_t* pixels) const;

  D3DInterface* mOwner;  // borrowed
  std::vector<TextureTile> mPieces;
  w32::IDirectDrawPalette* mPalette = nullptr;  // owned reference
  int32_t mWidth = 0;
  int32_t mHeight = 0;
  int32_t mColumns = 0;
  int32_t mRows = 0;
  int32_t mTileWidth = 64;
  int32_t mTileHeight = 64;
  int32_t mBitsVersion = 0;
  float mUScale = 1;
  float mVScale = 1;
  uint32_t mFormat = 0;
  uint32_t mHints = 0;
};

}  // namespace Kite
