/*
 * Runs one HTTP request at a time on a worker thread and reports it through atomics and a locked
 * content string. SendRequest splits the URL and starts the worker, which connects, sends,
 * receives and ends in Finish. Loops on the worker watch mExit, set by Abort or Fail. The owner
 * polls UpdateStatus, which writes outcomes to a demo being recorded or, in playback, supplies
 * them from the demo with no worker at all.
 */
#include "framework/app/HTTPTransfer.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "framework/app/KiteAppBase.h"
#include "framework/common/DemoRecorder.h"
#include "framework/common/HttpResponseReader.h"
#include "platform/base/CrashSignals.h"

namespace Kite {
namespace {

constexpr int kReceiveChunk = 256;
constexpr int kWaitMillis = 100;
constexpr int kPollMillis = 20;
// The longest body a demo record can hold (its string length is 15 bits).
constexpr size_t kRecordedContentLimit = 32767;

void SleepPoll() { std::this_thread::sleep_for(std::chrono::milliseconds(kPollMillis)); }

}  // namespace

// Demo records are matched by this number, so playback must draw ids in the same order as the
// recording. For the first transfer the constructor takes 1, then SendRequest takes 2 in Reset and
// 3 in ParseUrl; adding or dropping a draw would break existing demos.
int HTTPTransfer::NewTransferId() {
  static std::atomic<int> next{1};
  return next.fetch_add(1);
}

HTTPTransfer::HTTPTransfer() : mTransferId(NewTransferId()) {}

HTTPTransfer::~HTTPTransfer() {
  // The worker uses this object's members, so it must have ended before they go. Destroying a
  // joinable std::thread would also terminate the program.
  Abort();
  JoinWorker();
}

DemoRecorder* HTTPTransfer::Demo() const {
  if (mDemo) return mDemo;
  return gApp ? &gApp->mDemo : nullptr;
}

std::string HTTPTransfer::GetContent() const {
  std::lock_guard<std::mutex> lock(mContentLock);
  return mContent;
}

void HTTPTransfer::Abort() {
  // Set before mExit, so a worker that leaves because of mExit also finds mAborted in Finish and
  // reports kAborted.
  mAborted.store(true);
  mExit.store(true);
}

void HTTPTransfer::JoinWorker() {
  if (mWorker.joinable()) mWorker.join();
}

void HTTPTransfer::Reset() {
  if (mThreadRunning.load()) {
    Abort();
    // Keeps calling UpdateStatus while waiting, so a change of result can still reach a demo being
    // recorded.
    while (mActive.load()) {
      UpdateStatus();
      SleepPoll();
    }
  }
  JoinWorker();
  mActive.store(false);
  mResult.store(kIdle);
  mLastRecordedResult = kIdle;
  mTransferId = NewTransferId();
  {
    std::lock_guard<std::mutex> lock(mContentLock);
    mContent.clear();
  }
  mUrl.clear();
  mSendData.clear();
  mPath.clear();
  // Cleared only after the join; earlier, the old worker could miss its order to stop.
  mExit.store(false);
  mAborted.store(false);
}

// Splits without checking the scheme. "host:8080/a" has no "//", so it is read from the start:
// path "/a", port 8080, host "host". Without a slash the path is "/", and without a colon the port
// stays 80.
void HTTPTransfer::ParseUrl(const std::string& url) {
  Reset();
  mTransferId = NewTransferId();
  mUrl = url;
  mResult.store(kRunning);
  mContentLength.store(0);
  mPort = 80;
  size_t start = 0;
  const size_t slashes = url.size() >= 2 ? url.find("//") : std::string::npos;
  if (slashes != std::string::npos) start = slashes + 2;
  const size_t slash = url.find('/', start);
  if (slash == std::string::npos) {
    mHost = url.substr(start);
    mPath = "/";
  } else {
    mHost = url.substr(start, slash - start);
    mPath = url.substr(slash);
  }
  const size_t colon = mHost.find(':');
  if (!mHost.empty() && colon != std::string::npos) {
    mPort = std::atoi(mHost.c_str() + colon + 1);
    mHost.erase(colon);
  }
}

void HTTPTransfer::SendRequest(const std::string& url, const std::string& request) {
  ParseUrl(url);
  mSendData = request;
  DemoRecorder* demo = Demo();
  // Cuts the body while recording to what the demo can hold, so the program sees the same content
  // live and in playback.
  mCutContent = demo && demo->IsRecording();
  mActive.store(true);
  if (demo && demo->IsPlaying()) return;  // the demo supplies the outcome
  mThreadRunning.store(true);
  mWorker = std::thread(&HTTPTransfer::WorkerProc, this);
}

// Ends the worker's loops as well as storing the result. A later call overwrites an earlier one,
// so a socket error during connecting ends up as kConnectFailed.
void HTTPTransfer::Fail(Result result) {
  mResult.store(result, std::memory_order_release);
  mExit.store(true);
}

// Waits in slices of 100 ms so that an abort is noticed soon. It also answers true when mExit ends
// the wait, so true alone does not mean the socket is ready; SendAll and Receive test mExit again.
bool HTTPTransfer::WaitForSocket(bool forReading, bool forWriting) {
  while (!mExit.load()) {
    w32::fd_set read, write, error;
    // Built anew each round, because select overwrites the sets with its answer.
    w32::FdSetClear(&read);
    w32::FdSetClear(&write);
    w32::FdSetClear(&error);
    if (forReading) w32::FdSetAdd(mSocket, &read);
    if (forWriting) w32::FdSetAdd(mSocket, &write);
    w32::FdSetAdd(mSocket, &error);
    const w32::timeval timeout{0, kWaitMillis * 1000};
    const int ready = w32::select(0, &read, &write, &error, &timeout);
    if (ready == w32::SOCKET_ERROR || w32::FdSetHas(mSocket, &error)) {
      Fail(kSocketFailed);
      return false;
    }
    if (w32::FdSetHas(mSocket, &read) || w32::FdSetHas(mSocket, &write)) return true;
  }
  return true;
}

bool HTTPTransfer::Connect() {
  uint32_t address = w32::inet_addr(mHost.c_str());
  // A numeric address is used as it is; anything else is looked up as a name.
  if (address == w32::INADDR_NONE) {
    const w32::hostent* host = w32::gethostbyname(mHost.c_str());
    if (!host || !host->h_addr_list || !host->h_addr_list[0]) {
      Fail(kHostNotFound);
      return false;
    }
    std::memcpy(&address, host->h_addr_list[0], sizeof(address));
  }
  w32::sockaddr_in target{};
  target.sin_family = w32::AF_INET;
  target.sin_port = w32::PortToNetwork(static_cast<uint16_t>(mPort));
  target.sin_addr.s_addr = address;
  if (w32::connect(mSocket, reinterpret_cast<const w32::sockaddr*>(&target), sizeof(target)) == 0) return true;
  // A non-blocking connect normally reports WSAEWOULDBLOCK and finishes later, when the socket
  // becomes writable.
  if (w32::WSAGetLastError() != w32::WSAEWOULDBLOCK || !WaitForSocket(false, true)) {
    Fail(kConnectFailed);
    return false;
  }
  return true;
}

void HTTPTransfer::SendAll() {
  while (!mSendData.empty() && !mExit.load()) {
    if (!WaitForSocket(false, true) || mExit.load()) return;
    const int sent = w32::send(mSocket, mSendData.data(), static_cast<int>(mSendData.size()), 0);
    if (sent < 1) {
      Fail(kSendFailed);
      return;
    }
    // send may take only part of the data: if 600 of 1000 bytes go, the other 400 wait for the
    // next round.
    mSendData.erase(0, static_cast<size_t>(sent));
  }
}

void HTTPTransfer::Receive() {
  HttpResponseReader reader;
  char chunk[kReceiveChunk];
  while (!mExit.load() && !reader.IsFinished()) {
    if (!WaitForSocket(true, false) || mExit.load()) break;
    const int got = w32::recv(mSocket, chunk, kReceiveChunk, 0);
    // Zero means the server closed the connection, which is also how a body without a stated
    // length ends.
    if (got < 1) break;
    reader.Feed(chunk, static_cast<size_t>(got));
    mContentLength.store(reader.ContentLength());
    // Fail sets mExit, so the loop stops here, yet the content read so far is still published
    // below.
    if (reader.GetStatus() == HttpResponseReader::kNotFound) Fail(kNotFound);
    if (reader.GetStatus() == HttpResponseReader::kOtherStatus) Fail(kOtherStatus);
  }
  std::string content = reader.Content();
  if (mCutContent && content.size() > kRecordedContentLimit) content.resize(kRecordedContentLimit);
  std::lock_guard<std::mutex> lock(mContentLock);
  mContent = std::move(content);
}

void HTTPTransfer::WorkerProc() {
  plat::PrepareThreadForCrashes();
  w32::WSADATA data;
  w32::WSAStartup(w32::MAKEWORD(1, 1), &data);
  mSocket = w32::socket(w32::AF_INET, w32::SOCK_STREAM, 0);
  if (mSocket == w32::INVALID_SOCKET) {
    Fail(kSocketFailed);
  } else {
    unsigned long nonBlocking = 1;
    w32::ioctlsocket(mSocket, w32::FIONBIO, &nonBlocking);
    if (!mExit.load() && Connect()) {
      SendAll();
      Receive();
    }
  }
  Finish();
}

void HTTPTransfer::Finish() {
  if (mSocket != w32::INVALID_SOCKET) w32::closesocket(mSocket);
  mSocket = w32::INVALID_SOCKET;
  w32::WSACleanup();
  if (mAborted.load()) {
    Fail(kAborted);
  } else {
    int running = kRunning;
    // Turns only kRunning into kDone, so a failure stored earlier survives.
    mResult.compare_exchange_strong(running, kDone, std::memory_order_acq_rel);
  }
  // Cleared after the result is stored, so whoever sees the transfer inactive finds its final
  // result.
  mActive.store(false);
  mThreadRunning.store(false);
}

void HTTPTransfer::UpdateStatus() {
  DemoRecorder* demo = Demo();
  if (!demo) return;
  if (demo->IsPlaying()) {
    demo->ReadRecordHeader();
    if (!demo->HoldsCommand(kDemoHttpResult)) return;
    Buffer& s = demo->Stream();
    const int position = s.GetReadPosition();
    if (s.ReadInt32() != mTransferId) {
      // Rewinding leaves the record whole for the transfer it belongs to.
      s.SetReadPosition(position);  // another transfer's record
      return;
    }
    const int result = s.ReadByte();
    {
      std::lock_guard<std::mutex> lock(mContentLock);
      mContent = s.ReadString();
    }
    demo->ConsumeRecord();
    mLastRecordedResult = result;
    mResult.store(result, std::memory_order_release);
    if (result != kRunning && !mThreadRunning.load()) mActive.store(false);
  } else if (demo->IsRecording()) {
    const int result = GetResult();
    // Only changes are recorded: a transfer polled while running and again when done writes two
    // records, the first with empty content.
    if (result == mLastRecordedResult) return;
    std::string content = result == kRunning ? std::string() : GetContent();
    // Needed even with mCutContent, which is fixed at the start of the request; recording may have
    // begun since.
    if (content.size() > kRecordedContentLimit) content.resize(kRecordedContentLimit);
    Buffer& s = demo->BeginDemoCommandRecord(kDemoHttpResult);
    s.WriteInt32(mTransferId);
    s.WriteByte(static_cast<uint8_t>(result));
    s.WriteString(content);
    mLastRecordedResult = result;
  }
}

}  // namespace Kite
