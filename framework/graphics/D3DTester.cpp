/*
 * Checks whether a display adapter can be trusted with 3-D drawing. RunTest drives it: TestDevice
 * opens the registry key, identifies the adapter, measures video memory and looks for a stored
 * verdict, and only without a usable one builds the device, test surface and textures. The render
 * tests then draw on that surface, CopyPrimaryToTestImage turns it into ARGB pixels in mTestImage,
 * and these are compared with computed colours. Failed calls travel as TestException and become
 * mFailureReason in the catch blocks, while mWarning never stops the run. WriteResult has to come
 * before ReleaseObjects, which closes the key it writes to.
 */
#include "framework/graphics/D3DTester.h"

#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <ctime>

#include "framework/d3d/SoftwareDirect3D.h"
#include "framework/graphics/DirectXResultName.h"
#include "framework/graphics/DisplayHost.h"
#include "framework/graphics/TextureFormats.h"
#include "platform/sdl/Modules.h"

namespace Kite {

namespace {

// A stored record with another number is ignored by ReadCachedResult, so raising this makes
// machines with an old record run the test again.
constexpr uint32_t kRecordVersion = 2;
constexpr w32::DWORD kTextLimit = 4096;

// Takes the pointer by reference so that the member itself becomes null; a second call then finds
// nothing to release.
template <typename T>
void ReleaseAndNull(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

std::string Lower(std::string s) {
  // The cast to unsigned char matters: std::tolower is undefined for negative values other than
  // EOF, and a plain char above 127 may be negative.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Only the text is lowered, so the part must be passed in lower case.
bool Contains(const std::string& text, const char* part) { return Lower(text).find(part) != std::string::npos; }

// Enumeration callback: context points to the caller's uint32_t, into which the two usable formats
// are ORed. Returning D3DENUMRET_OK goes on to the next format, so one pass finds both.
w32::HRESULT ClassifyTextureFormat(w32::DDPIXELFORMAT* format, void* context) {
  const uint32_t code = classify_texture_format(*format);
  if (code == kTextureA8R8G8B8 || code == kTextureA4R4G4B4) *static_cast<uint32_t*>(context) |= code;
  return w32::D3DENUMRET_OK;
}

// A text value of at most kTextLimit bytes, cut at its first zero.
bool ReadText(w32::HKEY key, const char* name, std::string* out) {
  // One byte more than the query may fill, so there is room for a closing zero even when the
  // stored value has none.
  char buffer[kTextLimit + 1] = {};
  w32::DWORD size = kTextLimit, type = 0;
  if (w32::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<w32::BYTE*>(buffer), &size) !=
      w32::ERROR_SUCCESS)
    return false;
  // The query has put the stored length into size: a value of 5 bytes gets its zero at buffer[5].
  buffer[std::min<w32::DWORD>(size, kTextLimit)] = '\0';
  *out = buffer;
  return true;
}

bool ReadDword(w32::HKEY key, const char* name, uint32_t* out) {
  w32::DWORD size = 4, type = 0;
  uint32_t value = 0;
  // The size must come back as exactly 4, or the value is taken as missing; out is written on
  // success only.
  if (w32::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<w32::BYTE*>(&value), &size) !=
          w32::ERROR_SUCCESS ||
      size != 4)
    return false;
  *out = value;
  return true;
}

}  // namespace

// Both paths answer false and the three outputs are never written, so TestDevice goes on to ask
// DirectDraw for the identity.
bool GetD3D8AdapterIdentifier(w32::GUID*, std::string*, std::string*) {
  // No Direct3D 8 stands behind this program: the library is never found, and the adapter's
  // identity comes from DirectDraw.
  w32::HMODULE module = w32::LoadLibraryA("d3d8.dll");
  if (!module) return false;
  w32::FreeLibrary(module);
  return false;
}

D3DTester::D3DTester(DisplayHost* host) : mHost(host) {}

D3DTester::~D3DTester() { ReleaseObjects(); }

// Negative results are failures; zero and positive success codes pass without a throw.
void D3DTester::CheckDXResult(w32::HRESULT result, const char* context) {
  if (result >= 0) return;
  throw TestException(std::string("DXError - ") + context + ": " + DirectXErrorText(result));
}

// Returns false in every case, so that a catch block can store the text and leave its test with
// one statement.
bool D3DTester::SetFailureReason(const TestException& e) {
  mFailureReason = e.what();
  return false;
}

// Can be called repeatedly because each pointer and the key are nulled: TestDevice calls it first,
// RunTest last, and the destructor once more. After it, WriteResult does nothing because mKey is
// null.
void D3DTester::ReleaseObjects() {
  ReleaseAndNull(mDD7);
  ReleaseAndNull(mD3D);
  ReleaseAndNull(mDevice);
  ReleaseAndNull(mTestSurface);
  ReleaseAndNull(mTexture1);
  ReleaseAndNull(mTexture2);
  if (mKey) w32::RegCloseKey(mKey);
  mKey = nullptr;
}

void D3DTester::OpenKey() {
  std::string key = mHost ? mHost->RegistryKey() : std::string();
  // One trailing separator is removed, so that "Name\" gives "SOFTWARE\Name\Test3D" and not a
  // doubled backslash.
  if (!key.empty() && (key.back() == '\\' || key.back() == '/')) key.pop_back();
  // Without a configured key the program keeps nothing in the registry.
  if (key.empty()) return;
  w32::DWORD disposition = 0;
  const std::string path = "SOFTWARE\\" + key + "\\Test3D";
  if (w32::RegCreateKeyExA(w32::HKEY_CURRENT_USER, path.c_str(), 0, nullptr, w32::REG_OPTION_NON_VOLATILE,
                           w32::KEY_ALL_ACCESS, nullptr, &mKey, &disposition) != w32::ERROR_SUCCESS)
    mKey = nullptr;
}

// True only for a record that fits this version, these memory limits and this adapter, and that
// holds no failure. A stored failure answers false, so the caller tests again, but mResultsNew is
// then already false because the record itself was readable.
bool D3DTester::ReadCachedResult() {
  // Set first, so that each early return below leaves the results marked as new.
  mResultsNew = true;
  if (!mKey) return false;
  uint32_t version = 0, minimum = 0, recommended = 0;
  if (!ReadDword(mKey, "Version", &version) || version != kRecordVersion) return false;
  if (!ReadDword(mKey, "MinVidMemory", &minimum) || minimum != mMinVidMemory) return false;
  if (!ReadDword(mKey, "RecVidMemory", &recommended) || recommended != mRecVidMemory) return false;
  w32::GUID guid{};
  w32::DWORD size = sizeof(guid), type = 0;
  if (w32::RegQueryValueExA(mKey, "DisplayGUID", nullptr, &type, reinterpret_cast<w32::BYTE*>(&guid), &size) !=
          w32::ERROR_SUCCESS ||
      size != sizeof(guid) || !(guid == mDisplayGUID))
    return false;
  // Both texts are read straight into the members, overwriting what the current run has put there;
  // TestDevice therefore saves its warning around this call.
  if (!ReadText(mKey, "FailureReason", &mFailureReason)) return false;
  if (!ReadText(mKey, "Warning", &mWarning)) return false;
  mResultsNew = false;
  return mFailureReason.empty();
}

void D3DTester::WriteResult() {
  if (!mKey) return;
  const uint32_t version = kRecordVersion;
  w32::RegSetValueExA(mKey, "Version", 0, w32::REG_DWORD, reinterpret_cast<const w32::BYTE*>(&version), 4);
  w32::RegSetValueExA(mKey, "MinVidMemory", 0, w32::REG_DWORD, reinterpret_cast<const w32::BYTE*>(&mMinVidMemory), 4);
  w32::RegSetValueExA(mKey, "RecVidMemory", 0, w32::REG_DWORD, reinterpret_cast<const w32::BYTE*>(&mRecVidMemory), 4);
  w32::RegSetValueExA(mKey, "DisplayGUID", 0, w32::REG_BINARY, reinterpret_cast<const w32::BYTE*>(&mDisplayGUID),
                      sizeof(mDisplayGUID));
  // The size includes the closing zero, so an empty reason is stored as one byte. The value has to
  // exist even on success: ReadCachedResult rejects a record without it.
  w32::RegSetValueExA(mKey, "FailureReason", 0, w32::REG_SZ, reinterpret_cast<const w32::BYTE*>(mFailureReason.c_str()),
                      static_cast<w32::DWORD>(mFailureReason.size() + 1));
  w32::RegSetValueExA(mKey, "Warning", 0, w32::REG_SZ, reinterpret_cast<const w32::BYTE*>(mWarning.c_str()),
                      static_cast<w32::DWORD>(mWarning.size() + 1));
}

// The line is looked for inside the description, not the other way round: a line "fast card"
// matches the description "Some Fast Card 200".
bool D3DTester::MatchVideoHardwareFile(std::FILE* file, const std::string& description) {
  if (!file) return false;
  const std::string desc = Lower(description);
  char line[4000];
  // A longer line is read in pieces of 3999 characters, each a line of its own.
  while (std::fgets(line, sizeof(line), file)) {
    size_t begin = 0, end = std::strlen(line);
    while (begin < end && std::isspace(static_cast<unsigned char>(line[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(line[end - 1]))) --end;
    // A blank line has to be skipped, because an empty string is found in every description and
    // would match every card.
    if (end == begin) continue;
    if (desc.find(Lower(std::string(line + begin, end - begin))) != std::string::npos) return true;
  }
  return false;
}

// The list of refused cards is asked first and wins. If the list of supported cards can be opened,
// it alone decides; the driver's year and the name count only without it. The caller turns false
// into a warning, not into a failure.
bool D3DTester::IsSupportedVideoCard(const std::string& description) {
  if (std::FILE* refused = std::fopen("vhwb.dat", "r")) {
    const bool match = MatchVideoHardwareFile(refused, description);
    std::fclose(refused);
    if (match) return false;
  }
  if (std::FILE* supported = std::fopen("vhw.dat", "r")) {
    const bool match = MatchVideoHardwareFile(supported, description);
    std::fclose(supported);
    return match;
  }
  // An unread driver date leaves the year at 0, which counts as old. The space in "ati " keeps
  // words such as "compatible" from matching.
  if (mDriverYear < 2002 && !Contains(description, "nvidia") && !Contains(description, "radeon"))
    return Contains(description, "ati ");
  return true;
}

// Takes the year from the driver file's modification time, looking for a bare file name under
// /usr/lib/. On failure mDriverYear keeps the 0 that TestDevice gave it.
void D3DTester::ReadDriverYear() {
  std::string path = mDriverName;
  if (path.find('/') == std::string::npos && path.find('\\') == std::string::npos) path = "/usr/lib/" + path;
  struct stat info {};
  if (path.empty() || stat(path.c_str(), &info) != 0) return;
  std::tm when{};
  if (!gmtime_r(&info.st_mtime, &when)) return;
  // tm_year counts from 1900, so 102 becomes 2002.
  mDriverYear = when.tm_year + 1900;
}

// Reads back mTestSurface, the off-screen render target, into mTestImage as opaque ARGB. An
// unsuitable depth is thrown as a TestException, which the render tests catch.
w32::HRESULT D3DTester::CopyPrimaryToTestImage() {
  w32::DDSURFACEDESC2 desc{};
  desc.dwSize = w32::kSurfaceDesc2Size;
  CheckDXResult(mTestSurface->Lock(nullptr, &desc, w32::DDLOCK_WAIT, nullptr), "CopyPrimary Lock");
  const w32::DWORD bits = desc.ddpfPixelFormat.dwRGBBitCount;
  if (bits == 24) {
    // Unlocked before the throw, since the handlers that catch it do not know of the lock.
    mTestSurface->Unlock(nullptr);
    throw TestException("Can't test 24-bit mode.");
  }
  if (bits != 16 && bits != 32) {
    mTestSurface->Unlock(nullptr);
    throw TestException("Invalid Color Depth");
  }
  const w32::DDPIXELFORMAT& f = desc.ddpfPixelFormat;
  // Each channel with its mask's highest bit moved to the top bit of its byte.
  auto channel = [](uint32_t pixel, uint32_t mask, int top) -> uint32_t {
    // Without this, a zero mask would send the search below past bit 0.
    if (!mask) return 0;
    int high = 31;
    while (!(mask & (1u << high))) --high;
    const uint32_t v = pixel & mask;
    // With a 5-6-5 red mask of 0xF800 the highest bit is 15 and top is 23, so the value moves left
    // by 8 and full red becomes 0xF80000. The missing low bits cost a distance of 7 x 7 = 49, well
    // below the limit of 768.
    return high >= top ? v >> (high - top) : v << (top - high);
  };
  const auto* base = static_cast<const uint8_t*>(desc.lpSurface);
  const int32_t w = std::min<int32_t>(mTestImage.Width(), int32_t(desc.dwWidth));
  const int32_t h = std::min<int32_t>(mTestImage.Height(), int32_t(desc.dwHeight));
  for (int32_t y = 0; y < h; ++y) {
    // Rows are found through lPitch, which may be larger than the width times the pixel size.
    const uint8_t* row = base + size_t(y) * desc.lPitch;
    uint32_t* out = mTestImage.Pixels() + size_t(y) * mTestImage.Width();
    for (int32_t x = 0; x < w; ++x) {
      uint32_t p = 0;
      // Copies 2 or 4 bytes; p starts at zero so that a 16-bit pixel leaves the upper half clear.
      std::memcpy(&p, row + size_t(x) * (bits / 8), bits / 8);
      out[x] = 0xFF000000u | (channel(p, f.dwRBitMask, 23) & 0xFF0000) | (channel(p, f.dwGBitMask, 15) & 0xFF00) |
               (channel(p, f.dwBBitMask, 7) & 0xFF);
    }
  }
  return mTestSurface->Unlock(nullptr);
}

void D3DTester::RunTest(w32::HWND window, w32::IDirectDraw7* directDraw) {
  if (!(mHost && mHost->IsPlayingDemo())) {
    mResultsToWrite = false;
    // False means either a failure or a stored pass that makes the render tests needless. What
    // RunRenderTests answers is not needed here, since its outcome is in mFailureReason and
    // mWarning.
    if (TestDevice(window, directDraw)) {
      RunRenderTests();
    } else if (mUseRegistry && !mResultsToWrite) {
      // Reached with a stored pass, or with a failure met before the record was consulted. The
      // query has no buffer and only asks whether a FailureReason exists; if one does, the outcome
      // is not reported as new.
      w32::DWORD size = 0, type = 0;
      mResultsNew =
          !mKey || w32::RegQueryValueExA(mKey, "FailureReason", nullptr, &type, nullptr, &size) != w32::ERROR_SUCCESS;
      mResultsToWrite = true;
    }
    if (mResultsToWrite) WriteResult();
    // Released whether anything was written or not: nothing of the test outlives it.
    ReleaseObjects();
  }
  if (mHost) mHost->SyncTestOutcome(&mFailureReason, &mWarning, &mResultsNew);
}

bool D3DTester::TestDevice(w32::HWND window, w32::IDirectDraw7* directDraw) {
  try {
    // Drops what an earlier call left behind, so that the pointers below can be overwritten
    // without losing a reference.
    ReleaseObjects();
    mDriverYear = 0;
    if (mUseRegistry) OpenKey();
    if (directDraw) {
      // ReleaseObjects gives up one reference to mDD7, so the caller's object needs one of its own
      // here.
      directDraw->AddRef();
      mDD7 = directDraw;
    } else {
      w32::HMODULE ddraw = w32::GetModuleHandleA("ddraw.dll");
      if (!ddraw) ddraw = w32::LoadLibraryA("ddraw.dll");
      auto create =
          ddraw ? plat::ProcAs<w32::DirectDrawCreateExFunc>(w32::GetProcAddress(ddraw, "DirectDrawCreateEx")) : nullptr;
      if (!create) {
        mFailureReason = "No DirectDrawCreateEx";
        return false;
      }
      CheckDXResult(create(nullptr, reinterpret_cast<void**>(&mDD7), w32::IID_IDirectDraw7, nullptr),
                    "DirectDrawCreateEx");
    }
    if (!GetD3D8AdapterIdentifier(&mDisplayGUID, &mDriverName, &mDriverDesc)) {
      w32::DDDEVICEIDENTIFIER2 id{};
      CheckDXResult(mDD7->GetDeviceIdentifier(&id, 0), "GetDeviceIdentifier");
      mDisplayGUID = id.guidDeviceIdentifier;
      // strnlen bounds the copy to the array in case the driver's text fills it without a closing
      // zero.
      mDriverName.assign(id.szDriver, strnlen(id.szDriver, sizeof(id.szDriver)));
      mDriverDesc.assign(id.szDescription, strnlen(id.szDescription, sizeof(id.szDescription)));
    }
    w32::DDSCAPS2 caps{w32::DDSCAPS_VIDEOMEMORY, 0, 0, 0};
    w32::DWORD total = 0, free = 0;
    const w32::HRESULT memory = mDD7->GetAvailableVidMem(&caps, &total, &free);
    if (memory < 0) {
      mWarning = "GetAvailableVidMem failed: " + DirectXErrorText(memory);
    } else {
      w32::DDSURFACEDESC2 mode{};
      mode.dwSize = w32::kSurfaceDesc2Size;
      mDD7->GetDisplayMode(&mode);
      // The desktop's own bytes are added to the reported total: 1024 x 768 at 32 bits is 3 MB, so
      // a total of 13 MB counts as 16. The shift by 20 rounds down to whole megabytes.
      const uint32_t desktop = mode.ddpfPixelFormat.dwRGBBitCount / 8 * mode.dwHeight * mode.dwWidth;
      const uint32_t megabytes = (total + desktop) >> 20;
      if (megabytes < mMinVidMemory) {
        mFailureReason = "Not enough video memory.";
        return false;
      }
      if (megabytes < mRecVidMemory) mWarning = "Low video memory.";
    }
    if (mUseRegistry) {
      // ReadCachedResult may replace mWarning even when it answers false, so the memory warning is
      // kept here and put back for the new test.
      const std::string warning = mWarning;
      if (ReadCachedResult()) return false;
      // From here on the outcome is that of a fresh test and is written whichever way it ends. A
      // failure text loaded from the record must go first, or it would stand as this run's result.
      mResultsToWrite = true;
      mFailureReason.clear();
      mWarning = warning;
    }
    // Has to come before IsSupportedVideoCard, which reads mDriverYear.
    ReadDriverYear();
    if (!IsSupportedVideoCard(mDriverDesc)) mWarning = "Unsupported video card: " + mDriverDesc;
    CheckDXResult(mDD7->QueryInterface(w32::IID_IDirect3D7, reinterpret_cast<void**>(&mD3D)),
                  "QueryInterface IID_IDirect3D7");
    CheckDXResult(mDD7->SetCooperativeLevel(window, w32::DDSCL_NORMAL), "SetCooperativeLevel");
    w32::DDSURFACEDESC2 desc{};
    desc.dwSize = w32::kSurfaceDesc2Size;
    desc.dwFlags = w32::DDSD_CAPS | w32::DDSD_WIDTH | w32::DDSD_HEIGHT;
    desc.dwWidth = desc.dwHeight = 100;
    // An off-screen surface that can serve as a render target: the tests draw here and not on the
    // visible screen.
    desc.ddsCaps.dwCaps = w32::DDSCAPS_OFFSCREENPLAIN | w32::DDSCAPS_3DDEVICE;
    CheckDXResult(mDD7->CreateSurface(&desc, &mTestSurface, nullptr), "CreateSurface (Primary)");
    mTestImage.Resize(100, 100);
    CheckDXResult(mD3D->CreateDevice(w32::IID_IDirect3DHALDevice, mTestSurface, &mDevice), "CreateDevice");
    uint32_t formats = 0;
    CheckDXResult(mDevice->EnumTextureFormats(&ClassifyTextureFormat, &formats), "EnumTextureFormats");
    // Lacking A8R8G8B8 alone gives a warning and the 16-bit format is used; lacking both ends the
    // test.
    if (!(formats & kTextureA8R8G8B8)) {
      mWarning = "A8R8G8B8 texture format not supported.";
      if (!(formats & kTextureA4R4G4B4)) {
        mFailureReason = "A4R4G4B4 and A8R8G8B8 texture formats not supported.";
        return false;
      }
    }
    // Decides the format in which the tiles are uploaded, and so must agree with the texture
    // format chosen below.
    gTestTexturesAre8888 = (formats & kTextureA8R8G8B8) != 0;
    w32::DDSURFACEDESC2 tex{};
    tex.dwSize = w32::kSurfaceDesc2Size;
    tex.dwFlags = w32::DDSD_CAPS | w32::DDSD_WIDTH | w32::DDSD_HEIGHT | w32::DDSD_PIXELFORMAT;
    // The size of one tile, and also of the pictures that the render tests draw.
    tex.dwWidth = tex.dwHeight = 64;
    tex.ddsCaps.dwCaps = w32::DDSCAPS_TEXTURE;
    tex.ddsCaps.dwCaps2 = w32::DDSCAPS2_TEXTUREMANAGE;
    tex.ddpfPixelFormat = PixelFormatForCode(gTestTexturesAre8888 ? kTextureA8R8G8B8 : kTextureA4R4G4B4);
    CheckDXResult(mDD7->CreateSurface(&tex, &mTexture1, nullptr), "CreateSurface (TextureSurface1)");
    CheckDXResult(mDD7->CreateSurface(&tex, &mTexture2, nullptr), "CreateSurface (TextureSurfacd2)");
    return true;
  } catch (const TestException& e) {
    return SetFailureReason(e);
  }
}

// Stops at the first test that fails, so its reason is the one kept; a test that merely warns
// returns true and the next one follows.
bool D3DTester::RunRenderTests() {
  return TestAlphaBlend() && TestAdditiveBlend() && TestAlphaAddBlend() && TestAlphaModulatedBlend() && TestClipping();
}

void D3DTester::BeginTest(w32::DWORD source, const char* sourceContext, w32::DWORD dest, const char* destContext) {
  CheckDXResult(mDevice->BeginScene(), "");
  // Opaque black gives the blends a known background, from which the expected colours are worked
  // out.
  CheckDXResult(mDevice->Clear(0, nullptr, w32::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), "Clear");
  CheckDXResult(mDevice->SetRenderState(w32::D3DRENDERSTATE_ALPHABLENDENABLE, 1),
                "D3DRENDERSTATE_ALPHABLENDENABLE, TRUE");
  CheckDXResult(mDevice->SetRenderState(w32::D3DRENDERSTATE_SRCBLEND, source), sourceContext);
  CheckDXResult(mDevice->SetRenderState(w32::D3DRENDERSTATE_DESTBLEND, dest), destContext);
  CheckDXResult(mDevice->SetRenderState(w32::D3DRENDERSTATE_CULLMODE, w32::D3DCULL_NONE),
                "D3DRENDERSTATE_CULLMODE, D3DCULL_NONE");
}

bool D3DTester::RenderTest(w32::DWORD source, const char* sourceContext, w32::DWORD dest, const char* destContext,
                           bool modulateAlpha, Draw first, const Draw* second, uint32_t expected, const char* failure,
                           const char* notUniform) {
  try {
    BeginTest(source, sourceContext, dest, destContext);
    // Makes the texture's alpha be multiplied by the vertex alpha, which TestAlphaModulatedBlend
    // depends on.
    if (modulateAlpha)
      CheckDXResult(mDevice->SetTextureStageState(0, w32::D3DTSS_ALPHAOP, w32::D3DTOP_MODULATE),
                    "D3DTSS_ALPHAOP, D3DTOP_MODULATE");
    D3DTestImage picture;
    picture.Resize(64, 64);
    picture.Fill(first.image);
    picture.Draw(mDevice, mTexture1, 0, 0, first.vertex);
    if (second) {
      picture.Fill(second->image);
      picture.Draw(mDevice, mTexture1, 0, 0, second->vertex);
    }
    CheckDXResult(mDevice->EndScene(), "");
    CopyPrimaryToTestImage();
  } catch (const TestException& e) {
    // The scene is closed after a failed draw too, so that the next BeginScene does not meet an
    // open one.
    mDevice->EndScene();
    return SetFailureReason(e);
  }
  int32_t count = 0;
  const bool uniform = mTestImage.CompareToColor(expected, count, 10, 10);
  // Pixels far from the expected colour fail the test; small differences between pixels lead to a
  // warning only.
  if (count > 0) {
    mFailureReason = failure;
    return false;
  }
  if (!uniform) mWarning = notUniform;
  return true;
}

// Opaque blue, then red with alpha 0x80: red gives 255 x 128/255 = 128 and blue keeps 255 x
// 127/255 = 127. The expected 0x7F007F is one step away in red.
bool D3DTester::TestAlphaBlend() {
  const Draw second{0x80FF0000u, 0xFFFFFFFFu};
  return RenderTest(w32::D3DBLEND_SRCALPHA, "D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA", w32::D3DBLEND_INVSRCALPHA,
                    "D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA", false, Draw{0xFF0000FFu, 0xFFFFFFFFu}, &second,
                    0x7F007F, "Alpha blend Not Supported", "Alpha blend test not uniform.");
}

// Black plus 0x40 plus 0x40 gives 0x80 in each channel.
bool D3DTester::TestAdditiveBlend() {
  const Draw second{0xFF404040u, 0xFFFFFFFFu};
  return RenderTest(w32::D3DBLEND_ONE, "D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE", w32::D3DBLEND_ONE,
                    "D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE", false, Draw{0xFF404040u, 0xFFFFFFFFu}, &second, 0x808080,
                    "Additive blend not supported.", "Additive blend test not uniform.");
}

// The second draw is scaled by its alpha before it is added: 0x80 x 128/255 is about 0x40, and
// with the 0x40 already there makes 0x80.
bool D3DTester::TestAlphaAddBlend() {
  const Draw second{0x80808080u, 0xFFFFFFFFu};
  return RenderTest(w32::D3DBLEND_SRCALPHA, "D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA", w32::D3DBLEND_ONE,
                    "D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE", false, Draw{0xFF404040u, 0xFFFFFFFFu}, &second, 0x808080,
                    "AlphaAdd blend not supported.", "AlphaAdd blend test not uniform.");
}

// The red picture is opaque and the half alpha comes from the vertex colour. A device that ignores
// it leaves pure red, at a distance of 128² + 127² = 32513 from the expected colour.
bool D3DTester::TestAlphaModulatedBlend() {
  const Draw second{0xFFFF0000u, 0x80FFFFFFu};
  return RenderTest(w32::D3DBLEND_SRCALPHA, "D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA", w32::D3DBLEND_INVSRCALPHA,
                    "D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA", true, Draw{0xFF0000FFu, 0xFFFFFFFFu}, &second,
                    0x7F007F, "AlphaModulated blend not supported.", "AlphaModulated blend test not uniform.");
}

bool D3DTester::TestClipping() {
  try {
    BeginTest(w32::D3DBLEND_SRCALPHA, "D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA", w32::D3DBLEND_INVSRCALPHA,
              "D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA");
    D3DTestImage picture;
    picture.Resize(64, 64);
    picture.FillStripes();
    // Two columns and rows fall outside, leaving 62 x 62 pixels. The shift is even, so surface
    // column 0 shows picture column 2, which is black, and the stripes keep their parity.
    picture.Draw(mDevice, mTexture1, -2, -2, 0xFFFFFFFFu);
    CheckDXResult(mDevice->EndScene(), "");
    CopyPrimaryToTestImage();
  } catch (const TestException& e) {
    mDevice->EndScene();
    return SetFailureReason(e);
  }
  if (mTestImage.CountStripeErrors(62, 62, 0, 0) > 0) mWarning = "Clip problem detected.";
  return true;
}

}  // namespace Kite
