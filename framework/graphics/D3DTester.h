#pragma once
// The 3-D capability test: before the display turns Direct3D drawing on, the machine is
// checked once (video memory, the driver's date and the card against the lists "vhwb.dat" and
// "vhw.dat", the texture formats) and five small render tests are drawn, read back and compared
// with the expected colours. The outcome is a failure reason (3-D refused), a warning (3-D
// allowed, not advised) and whether the results are new; it is kept under the registry key
// "SOFTWARE\<application key>\Test3D", so an unchanged machine skips the render tests later.
//
//   D3DTester tester(host);
//   tester.mMinVidMemory = 6;
//   tester.mRecVidMemory = 14;
//   tester.RunTest(window, directDraw7);   // then tester.mFailureReason, mWarning, mResultsNew
#include <cstdio>
#include <stdexcept>
#include <string>

#include "framework/graphics/D3DTestImage.h"
#include "platform/base/Registry.h"
#include "platform/sdl/Direct3D.h"

namespace Kite {

class DisplayHost;

// Gets the adapter's identity from Direct3D 8 ("d3d8.dll"); false when that cannot be done.
bool GetD3D8AdapterIdentifier(w32::GUID* guid, std::string* driver, std::string* description);

class D3DTester {
 public:
  class TestException : public std::exception {
   public:
    explicit TestException(std::string message) : mMessage(std::move(message)) {}
    const char* what() const noexcept override { return mMessage.c_str(); }

   private:
    std::string mMessage;
  };

  // The host gives the registry key, the demo hooks and where the runtime error goes; may be
  // null (no registry, no demo).
  explicit D3DTester(DisplayHost* host);
  virtual ~D3DTester();
  D3DTester(const D3DTester&) = delete;
  D3DTester& operator=(const D3DTester&) = delete;

  void RunTest(w32::HWND window, w32::IDirectDraw7* directDraw);
  // The device and capability checks; true when the render tests are to follow.
  bool TestDevice(w32::HWND window, w32::IDirectDraw7* directDraw);
  bool Prepare(w32::HWND window, w32::IDirectDraw7* directDraw) { return TestDevice(window, directDraw); }
  bool RunRenderTests();
  bool TestAlphaBlend();
  bool TestAdditiveBlend();
  bool TestAlphaAddBlend();
  bool TestAlphaModulatedBlend();
  bool TestClipping();

  void ReleaseObjects();
  void Release() { ReleaseObjects(); }
  bool ReadCachedResult();
  bool ReadCachedResults() { return ReadCachedResult(); }
  void WriteResult();
  void WriteResults() { WriteResult(); }
  bool IsSupportedVideoCard(const std::string& description);
  bool IsSupportedCard(const std::string& description) { return IsSupportedVideoCard(description); }
  // True when some line of the open list occurs in the description, case ignored.
  static bool MatchVideoHardwareFile(std::FILE* file, const std::string& description);
  w32::HRESULT CopyPrimaryToTestImage();
  w32::HRESULT CopyPrimary() { return CopyPrimaryToTestImage(); }
  bool SetFailureReason(const TestException& e);
  // Throws TestException "DXError - context: name" for a failure.
  static void CheckDXResult(w32::HRESULT result, const char* context);
  static void CheckResult(w32::HRESULT result, const char* context) { CheckDXResult(result, context); }

  w32::IDirectDraw7* mDD7 = nullptr;
  w32::IDirectDrawSurface7* mTestSurface = nullptr;
  w32::IDirectDrawSurface7* mTexture1 = nullptr;
  w32::IDirectDrawSurface7* mTexture2 = nullptr;
  w32::IDirect3D7* mD3D = nullptr;
  w32::IDirect3DDevice7* mDevice = nullptr;
  w32::HKEY mKey = nullptr;
  w32::GUID mDisplayGUID{};
  std::string mDriverName;
  std::string mDriverDesc;
  D3DTestImage mTestImage;
  std::string mFailureReason;
  std::string mWarning;
  uint32_t mMinVidMemory = 0;
  uint32_t mRecVidMemory = 0;
  bool mUseRegistry = true;
  bool mResultsToWrite = false;
  bool mResultsNew = false;
  int32_t mDriverYear = 0;

 private:
  // One render test: the blend states, one or two 64 x 64 draws, the read-back and the
  // comparison of the top-left 10 x 10 block.
  struct Draw {
    uint32_t image;
    uint32_t vertex;
  };
  bool RenderTest(w32::DWORD source, const char* sourceContext, w32::DWORD dest, const char* destContext,
                  bool modulateAlpha, Draw first, const Draw* second, uint32_t expected, const char* failure,
                  const char* notUniform);
  void BeginTest(w32::DWORD source, const char* sourceContext, w32::DWORD dest, const char* destContext);
  void OpenKey();
  void ReadDriverYear();

  DisplayHost* mHost;
};

}  // namespace Kite
