/*
 * Keeps the screen state behind the DirectDraw layer and tells virtual hooks, filled in by a class
 * such as SdlVideo, when it changes. A picture travels in two steps: RequestPresent raises a flag,
 * and PresentPending on the presenting thread takes the flag and hands the primary to Show. One
 * Video serves the process, made on demand by CurrentVideo or put in place by InstallVideo.
 */
#include "platform/sdl/Video.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include "platform/sdl/DirectDraw.h"
#include "platform/sdl/SdlVideo.h"

namespace plat {

namespace {

uint64_t ThisThread() { return std::hash<std::thread::id>()(std::this_thread::get_id()); }

// Process-wide and used during exit by objects that outlive main: never destroyed.
std::unique_ptr<Video>& TheVideo() {
  static auto* video = new std::unique_ptr<Video>();
  return *video;
}

}  // namespace

PixelFormat FormatFromEnvironment() {
  const char* name = std::getenv("KITE_DISPLAY_FORMAT");
  if (name && std::strcmp(name, "565") == 0) return kFormat565;
  if (name && std::strcmp(name, "555") == 0) return kFormat555;
  return kFormat8888;
}

// The constructing thread becomes the presenting thread for good, so build the Video on the thread
// that will call PresentPending.
Video::Video() : presenting_thread_(ThisThread()) {}

Video::~Video() = default;

w32::HRESULT Video::Check(const char* call) {
  std::lock_guard<std::mutex> lock(failures_lock_);
  if (calls_.size() < 10000) calls_.emplace_back(call);
  auto it = failures_.find(call);
  if (it == failures_.end() || it->second.second == 0) return w32::DD_OK;
  // A positive count loses one per failing call, while -1 stays as it is. With times 2, two calls
  // fail and the third returns DD_OK.
  if (it->second.second > 0) --it->second.second;
  return it->second.first;
}

void Video::FailCall(const std::string& call, w32::HRESULT result, int times) {
  std::lock_guard<std::mutex> lock(failures_lock_);
  failures_[call] = {result, times};
}

void Video::ClearFailures() {
  std::lock_guard<std::mutex> lock(failures_lock_);
  failures_.clear();
}

std::vector<std::string> Video::TakeCallLog() {
  std::lock_guard<std::mutex> lock(failures_lock_);
  std::vector<std::string> calls(calls_.begin(), calls_.end());
  std::vector<const char*>().swap(calls_);
  return calls;
}

void Video::SetDesktop(int width, int height, const PixelFormat& format) {
  desktop_w_ = width;
  desktop_h_ = height;
  format_ = format;
}

void Video::SetCooperation(w32::HWND window, bool full_screen) {
  window_ = window;
  // Full screen is only switched off here; switching it on waits for SetMode, which brings the
  // size.
  if (!full_screen) full_screen_ = false;
  OnModeChange();
}

w32::HRESULT Video::SetMode(int width, int height) {
  if (width <= 0 || height <= 0) return w32::DDERR_INVALIDMODE;
  mode_w_ = width;
  mode_h_ = height;
  picture_area_ = w32::RECT{0, 0, width, height};
  full_screen_ = true;
  OnModeChange();
  return w32::DD_OK;
}

void Video::RestoreMode() {
  full_screen_ = false;
  OnModeChange();
}

void Video::SetPrimary(w32::IDirectDrawSurface7* primary) { primary_ = primary; }

void Video::Detach() {
  // The hook runs first, while Window() still answers the old window.
  OnDetach();
  window_ = nullptr;
  present_wanted_.store(false);
}

bool Video::OnPresentingThread() const { return ThisThread() == presenting_thread_; }

void Video::RequestPresent() { present_wanted_.store(true); }

void Video::PresentPending() {
  // The thread is tested first, so a call from another thread leaves the request standing.
  if (!OnPresentingThread() || !present_wanted_.exchange(false)) return;
  ++presents_;
  if (primary_) Show(primary_);
}

Video& CurrentVideo() {
  auto& video = TheVideo();
  if (!video) video = std::make_unique<SdlVideo>();
  return *video;
}

Video* InstalledVideo() { return TheVideo().get(); }

void InstallVideo(std::unique_ptr<Video> video) { TheVideo() = std::move(video); }

}  // namespace plat
