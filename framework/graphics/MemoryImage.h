#pragma once
// A software image of 32-bit ARGB pixels (0xAARRGGBB, alpha on top) with the fills, lines and
// blits done in memory. Besides the pixels it may hold the same picture in other homes (a
// 256-colour form, display-format words, textures) and keeps buffers derived from the pixels
// (run lengths); every change of the pixels drops the derived buffers.
#include <cstdint>
#include <functional>
#include <memory>

#include "framework/graphics/Image.h"

namespace Kite {

class ImageHost;
struct NativeDisplay;

class MemoryImage : public Image {
 public:
  // The last word of every pixel array.
  static constexpr uint32_t kSentinel = 0x4BEEFADE;

  std::unique_ptr<uint32_t[]> mBits;  // width x height + 1 words, or none
  int32_t mBitsChangedCount = 0;
  void* mD3DData = nullptr;                  // owned by the Direct3D interface; never copied
  uint32_t mD3DFlags = 0;                    // texture hints
  std::unique_ptr<uint32_t[]> mColorTable;   // 256 words of the 256-colour form
  std::unique_ptr<uint8_t[]> mColorIndices;  // width x height bytes
  bool mForcedMode = false;                  // the alpha flags below are fixed
  bool mHasTrans = false;                    // some pixel has alpha 0
  bool mHasAlpha = false;                    // some pixel has alpha strictly between 0 and 255
  bool mBlitHint = false;
  bool mPurgeBits = false;
  bool mWantPal = false;
  std::unique_ptr<uint32_t[]> mNativeAlphaData;  // display-format words
  std::unique_ptr<uint16_t[]> mNativeWords16;    // their low halves, for copies onto 16-bit surfaces
  std::unique_ptr<uint8_t[]> mRLAlphaData;       // alpha runs
  std::unique_ptr<uint8_t[]> mRLAdditiveData;    // colour runs
  bool mBitsChanged = false;                     // alpha flags to be worked out again
  ImageHost* mApp = nullptr;

  // Registers with the process-wide host.
  MemoryImage();
  explicit MemoryImage(ImageHost* app);
  MemoryImage(const MemoryImage& other);
  MemoryImage& operator=(const MemoryImage&) = delete;
  ~MemoryImage() override;

  // Fills and lines.
  void FillRect(const Rect& rect, const Color& color, int drawMode) override;
  void ClearRect(const Rect& rect) override;
  void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
  void DrawLineSmooth(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
  void FillSpansWithCoverage(const Span* spans, int count, const Color& color, int drawMode, const uint8_t* coverage,
                             int coverX, int coverY, int coverWidth, int coverHeight) override;

  // Blits. The source must be a memory image; any other source draws nothing.
  void Blit(Image* source, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
  void BlitFloat(Image* source, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                 int drawMode) override;
  void BlitRotated(Image* source, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                   int drawMode, double angle, float centerX, float centerY) override;
  void BlitStretched(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                     int drawMode, bool fastStretch) override;
  void BlitMatrix(Image* source, float x, float y, const Matrix3x3& matrix, const Rect& clip, const Color& color,
                  int drawMode, const Rect& srcRect, bool smooth) override;
  void BlitTriangles(Image* source, const TriVertex* triangles, int count, const Rect& clip, const Color& color,
                     int drawMode, float offsetX, float offsetY, bool smooth) override;

  virtual uint32_t* GetDisplayFormatData(const NativeDisplay* display);
  // The display-format words' low 16 bits, made with them; none for a 256-colour form.
  const uint16_t* GetDisplayWords16(const NativeDisplay* display);
  // The 256-colour form looked up into plain pixels (width x height words), made when first
  // asked for and kept while the form and the pixels stay as they are, so that a palettised
  // picture drawn every frame is looked up once rather than on every draw. Null without that
  // form, and for pictures of more than kExpandedColoursMost pixels: those keep to the table,
  // whose saving of memory was the point of them.
  static constexpr size_t kExpandedColoursMost = 65536;
  const uint32_t* GetExpandedColours();
  virtual uint8_t* GetAlphaRunData();
  virtual uint8_t* GetColourRunData(const NativeDisplay* display);
  virtual void PurgeBits();
  virtual void DropSoftwareBuffers();
  virtual void DropTextures();
  virtual void DropExtraBuffers();
  virtual void ApplyPendingHints();
  virtual void SignalBitsChanged();
  virtual void UpdateAlphaFlags();
  virtual void DropDisplayBuffers();
  virtual void Clear();
  virtual void SetPixels(const uint32_t* pixels, int width, int height, bool updateFlags);
  // As SetPixels, but the image takes the array itself instead of a copy: `words` holds
  // width x height pixels and one spare word after them, which gets the sentinel.
  void AdoptPixels(std::unique_ptr<uint32_t[]> words, int width, int height, bool updateFlags);
  virtual void Create(int width, int height);
  virtual uint32_t* GetPixels();
  bool KeepPart(const Rect& rect, KeptPixels* kept) override;
  bool PutBackPart(const KeptPixels& kept, const Rect& part) override;
  virtual void ForceAlphaFlags(bool hasTrans, bool hasAlpha);
  virtual void SetBlitHint(bool hint);
  virtual bool Palettise();

  // The memory-image kernels of draw modes 0 and 1; the rectangles lie inside both images.
  static void BlitNormal(MemoryImage* dest, MemoryImage* source, int x, int y, const Rect& srcRect, const Color& color);
  static void BlitAdditive(MemoryImage* dest, MemoryImage* source, int x, int y, const Rect& srcRect,
                           const Color& color);
  // Matrix and triangle drawing of the source into any pixel buffer (rows pitch bytes apart,
  // the rasteriser's format code), for memory images and locked display surfaces.
  static void RasteriseMatrix(MemoryImage* source, float x, float y, const Matrix3x3& matrix, const Rect& clip,
                              const Color& color, int drawMode, const Rect& srcRect, bool smooth, void* pixels,
                              int32_t pitch, int32_t format);
  static void RasteriseTriangles(MemoryImage* source, const TriVertex* triangles, int count, const Rect& clip,
                                 const Color& color, int drawMode, float offsetX, float offsetY, bool smooth,
                                 void* pixels, int32_t pitch, int32_t format);
  // Fills destRect (already clipped) with a filtered stretch of the source area; untinted.
  void StretchSmooth(MemoryImage* source, const Rect& destRect, const DoubleRect& srcArea, const Color& color);
  // The same over width x height pixels row by row: each row is composited over the pixels
  // `rowAt(k)` gives (over clear pixels, whatever they hold, with `clearRows`), then `done(k)` is
  // told; rows that no source row reaches are left out. False when nothing of the source is
  // visible.
  static bool StretchSmoothRows(MemoryImage* source, int width, int height, const DoubleRect& srcArea,
                                const std::function<uint32_t*(int)>& rowAt, const std::function<void(int)>& done,
                                bool clearRows = false);
  // destRect clipped, and the part of the source it shows; false when nothing is visible.
  static bool GetStretchClip(const Rect& srcRect, const Rect& clip, const Rect& destRect, DoubleRect& visible,
                             Rect& clipped);
  // The box of the source rectangle turned by the angle about the centre, placed at (x, y) and
  // clipped; false when empty.
  static bool GetRotatedBounds(float x, float y, const Rect& srcRect, const Rect& clip, double angle,
                               DoubleRect& bounds, float centerX, float centerY);

  // Drops the display-format words and what is made from them alone.
  void DropDisplayWords() {
    mNativeAlphaData.reset();
    mNativeWords16.reset();
  }

  size_t PixelCount() const { return static_cast<size_t>(mWidth > 0 ? mWidth : 0) * (mHeight > 0 ? mHeight : 0); }

 private:
  // What GetExpandedColours made, and from which table, indices and change of the pixels.
  std::unique_ptr<uint32_t[]> mExpandedColours;
  const uint32_t* mExpandedTable = nullptr;
  const uint8_t* mExpandedIndices = nullptr;
  int32_t mExpandedChange = 0;

  void AllocateBits();
  void NormalLine(double x1, double y1, double x2, double y2, const Color& color);
  void AdditiveLine(double x1, double y1, double x2, double y2, const Color& color);
  void SmoothLine(double x1, double y1, double x2, double y2, const Color& color);
  bool FillHorizontalOrVertical(double x1, double y1, double x2, double y2, const Color& color, int drawMode);
};

// The 512-entry additive saturation table: entry i is min(i, 255).
const uint8_t* SaturationTable();

}  // namespace Kite
