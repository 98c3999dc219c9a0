#pragma once
// One HTTP/1.x exchange on a worker thread of its own: connect to the host and port of a URL,
// send a request text the caller composed completely (request line, headers, body) byte for
// byte, read the response and keep its body. The owner polls the result code.
//
// A played demo makes no connection: the transfer stays running until the demo's result
// record for its id arrives through UpdateStatus, which also records every change of the
// result while a demo is recorded. While recording, the body is cut at 32767 bytes, so the
// run and its record agree.
//
// Threads: the owner's thread calls every operation; the worker writes the result, the flags
// and the body, and publishes the body before the result leaves "running". The destructor
// and Reset wait for the worker.
//
//   HTTPTransfer t;
//   t.SendRequest("example.org:8080/form", "POST /form HTTP/1.1\r\n...");
//   while (t.GetResult() == HTTPTransfer::kRunning) { t.UpdateStatus(); Sleep(20); }
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "platform/base/Sockets.h"

namespace Kite {

class DemoRecorder;

class HTTPTransfer {
 public:
  enum Result {
    kDone = 0,  // the response was read (a cut-off body keeps what arrived)
    kIdle = 1,  // no request since construction or reset
    kRunning = 2,
    kNotFound = 3,      // status "404"
    kOtherStatus = 4,   // a status other than "404" and "200"
    kAborted = 5,       // by the owner
    kSocketFailed = 6,  // no socket, or waiting on it failed
    kHostNotFound = 7,
    kConnectFailed = 8,
    kSendFailed = 9,
  };

  HTTPTransfer();
  virtual ~HTTPTransfer();
  HTTPTransfer(const HTTPTransfer&) = delete;
  HTTPTransfer& operator=(const HTTPTransfer&) = delete;

  // Resets, splits the URL and sends the request text unchanged; the result is running from
  // here on until the worker (or the played demo) changes it.
  void SendRequest(const std::string& url, const std::string& request);
  // Exchanges the result with the demo: takes a played result record for this id, or records
  // a changed result. Nothing without a demo.
  void UpdateStatus();
  // Aborts a running transfer (waiting for its worker) and returns to idle with a new id.
  void Reset();
  // Asks a running worker to stop at its next check; its result becomes aborted.
  void Abort();
  // Resets, then splits the URL: the host begins after the first "//" (when the URL has one),
  // runs to the next "/" (the path, "/" when none) and may end in ":port" (as atoi reads it;
  // 80 when absent).
  void ParseUrl(const std::string& url);

  int GetResult() const { return mResult.load(std::memory_order_acquire); }
  // Complete once the result has left running.
  std::string GetContent() const;
  int GetContentLength() const { return mContentLength.load(); }
  int GetTransferId() const { return mTransferId; }
  const std::string& GetHost() const { return mHost; }
  int GetPort() const { return mPort; }
  const std::string& GetPath() const { return mPath; }
  bool IsActive() const { return mActive.load(); }

  // The demo to exchange results with; by default the application's (none without one). The
  // recorder is borrowed and must outlive the transfer.
  void UseDemo(DemoRecorder* demo) { mDemo = demo; }

 private:
  DemoRecorder* Demo() const;
  void WorkerProc();
  // Resolves and connects; false with the result set.
  bool Connect();
  void SendAll();
  void Receive();
  void Finish();
  bool WaitForSocket(bool forReading, bool forWriting);
  void Fail(Result result);
  void JoinWorker();
  static int NewTransferId();

  int mTransferId = 0;
  w32::SOCKET mSocket = w32::INVALID_SOCKET;
  std::string mSendData;
  std::string mUrl;
  std::string mHost;
  int mPort = 80;
  std::string mPath;
  std::atomic<int> mContentLength{0};
  mutable std::mutex mContentLock;
  std::string mContent;
  std::atomic<bool> mActive{false};
  std::atomic<bool> mThreadRunning{false};
  std::atomic<bool> mExit{false};
  std::atomic<bool> mAborted{false};
  std::atomic<int> mResult{kIdle};
  int mLastRecordedResult = kIdle;
  bool mCutContent = false;  // a recorded run keeps what its record can hold
  std::thread mWorker;
  DemoRecorder* mDemo = nullptr;  // borrowed
};

}  // namespace Kite
