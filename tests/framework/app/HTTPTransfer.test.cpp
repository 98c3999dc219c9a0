// The HTTP transfer against a server thread on the loopback address: how each response ends
// the transfer, the request as sent, the failures of the connection, and the exchange of
// results with a recorded or played demo.
#include "framework/app/HTTPTransfer.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "framework/common/DemoRecorder.h"
#include "support/LoopbackServer.h"

namespace {

using Kite::HTTPTransfer;
using loopback::LoopbackServer;

// Polls until the result leaves running; gives up after `ms`.
int WaitForResult(HTTPTransfer& t, int ms = 4000) {
  // A steady clock keeps the deadline right even if the wall time is set during the wait.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (t.GetResult() == HTTPTransfer::kRunning && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Read afresh after the loop: on a timeout this gives kRunning, so the caller's comparison fails
  // instead of the test hanging.
  return t.GetResult();
}

// Ends with the blank line that most of the servers below read up to before they answer; without
// it their ReadUntil would not find its mark.
const char kRequest[] = "GET / HTTP/1.0\r\n\r\n";

// Scheme and leading slashes are optional, the port defaults to 80 and the path to "/". A colon
// overrides the default even with no digits after it, so "host:" gives port 0, and digits are read
// up to the first other character, so "12ab" gives 12.
TEST(HTTPTransferUrl, SplitsHostPortAndPath) {
  struct Case {
    const char* url;
    const char* host;
    int port;
    const char* path;
  } cases[] = {
      {"http://example.org:8080/a/b", "example.org", 8080, "/a/b"},
      {"example.org", "example.org", 80, "/"},
      {"example.org/x/y", "example.org", 80, "/x/y"},
      {"//host/p", "host", 80, "/p"},
      {"host:12ab/p", "host", 12, "/p"},
      {"host:", "host", 0, "/"},
      {"/only/path", "", 80, "/only/path"},
      {"", "", 80, "/"},
  };
  for (const Case& c : cases) {
    // A new transfer for every case, so that host, port and path cannot be left over from the case
    // before.
    HTTPTransfer t;
    t.ParseUrl(c.url);
    EXPECT_EQ(t.GetHost(), c.host) << c.url;
    EXPECT_EQ(t.GetPort(), c.port) << c.url;
    EXPECT_EQ(t.GetPath(), c.path) << c.url;
    // Parsing alone already sets the result to running, though no connection has been asked for.
    EXPECT_EQ(t.GetResult(), HTTPTransfer::kRunning) << c.url;
  }
}

// The playback test below relies on this step of two to write a record for an id before the
// request that takes it.
TEST(HTTPTransferUrl, EveryRequestTakesTwoIdsAndResetOne) {
  HTTPTransfer t;
  const int first = t.GetTransferId();
  t.ParseUrl("h/");
  EXPECT_EQ(t.GetTransferId(), first + 2);
  t.Reset();
  EXPECT_EQ(t.GetTransferId(), first + 3);
  EXPECT_EQ(t.GetResult(), HTTPTransfer::kIdle);
}

// The server sends the response after the request's headers, then holds the connection for
// 10 s unless it was to close: a result that needed the server's close would come too late.
TEST(HTTPTransferResponse, EachResponseEndsWithItsResultAndBody) {
  struct Case {
    const char* name;
    std::string response;
    // False keeps the connection open after the response, so the transfer must find the end of the
    // body by itself. The 10 s hold is longer than the 4 s that WaitForResult allows, so waiting
    // for the close shows up as kRunning.
    bool close;
    int result;
    std::string content;
  } cases[] = {
      {"not found at once", "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nabc", false, 3, ""},
      {"redirect", "HTTP/1.1 302 Found\r\nLocation: /x\r\n\r\n", false, 4, ""},
      {"counted body, open", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", false, 0, "hello"},
      {"zero length, open", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", false, 0, ""},
      {"chunks, open", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nabcd\r\n0\r\n\r\n", false, 0, "abcd"},
      {"no length reads to close", "HTTP/1.1 200 OK\r\n\r\nall of it", true, 0, "all of it"},
      {"cut body keeps its part", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabcd", true, 0, "abcd"},
      {"negative length reads to close", "HTTP/1.0 200 OK\r\nContent-Length: -5\r\n\r\nxyz", true, 0, "xyz"},
      {"bad chunk size ends the body", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\nzz\r\ncd",
       false, 0, "ab"},
      {"closed before any status", "", true, 0, ""},
  };
  for (const Case& c : cases) {
    // The handler may refer to `c` because the server lives within one pass of the loop. The
    // transfer is declared after it and is therefore destroyed first.
    LoopbackServer server([&c](int fd) {
      // The request is read before anything is written: closing a socket that still has unread
      // bytes can reset the connection and lose the response on its way.
      loopback::ReadUntil(fd, "\r\n\r\n");
      loopback::Write(fd, c.response);
      if (!c.close) loopback::WaitForClose(fd, 10000);
    });
    HTTPTransfer t;
    t.SendRequest(server.Url("/"), kRequest);
    EXPECT_EQ(WaitForResult(t), c.result) << c.name;
    // The 404 case sends three bytes of body and still expects none here, while a cut or badly
    // chunked body keeps what came before the break.
    EXPECT_EQ(t.GetContent(), c.content) << c.name;
  }
}

TEST(HTTPTransferResponse, CountedLengthIsKept) {
  LoopbackServer server([](int fd) {
    loopback::ReadUntil(fd, "\r\n\r\n");
    loopback::Write(fd, "HTTP/1.1 200 OK\r\nContent-Length: 600\r\n\r\n" + std::string(600, 'q'));
  });
  HTTPTransfer t;
  t.SendRequest(server.Url("/"), kRequest);
  ASSERT_EQ(WaitForResult(t), HTTPTransfer::kDone);
  EXPECT_EQ(t.GetContentLength(), 600);
  EXPECT_EQ(t.GetContent(), std::string(600, 'q'));
}

TEST(HTTPTransferRequest, ArrivesByteForByte) {
  // The doubled and trailing blanks would vanish if the transfer parsed the headers and wrote them
  // anew.
  std::string request = "POST /p?q=1 HTTP/1.1\r\nX-Odd:  two  blanks \r\nContent-Length: 6\r\n\r\n";
  // The explicit size of 6 keeps the zero byte and what follows it; built from the literal alone,
  // the string would end after "a".
  request += std::string("a\0b\xff\r\n", 6);
  request += std::string(5000, 'z');  // more than one send may take
  std::string received;
  LoopbackServer server([&](int fd) {
    // The run of z is itself the end mark, as the blank line comes long before the end of this
    // request.
    received = loopback::ReadUntil(fd, std::string(5000, 'z'));
    loopback::Write(fd, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
  });
  HTTPTransfer t;
  // The URL supplies the address to connect to; its path must not find its way into the request,
  // which names /p?q=1.
  t.SendRequest(server.Url("/ignored/path"), request);
  WaitForResult(t);
  // The handler stores `received` before it answers, so once the response has ended the transfer
  // the string is complete.
  EXPECT_EQ(received, request);
}

TEST(HTTPTransferFailure, ClosedPortRefusesTheConnection) {
  // Listening and closing at once gives a port number that was free a moment ago and has no
  // listener now.
  int port = 0;
  ::close(loopback::Listen(1, &port));
  HTTPTransfer t;
  t.SendRequest("127.0.0.1:" + std::to_string(port) + "/", kRequest);
  EXPECT_EQ(WaitForResult(t), HTTPTransfer::kConnectFailed);
}

TEST(HTTPTransferFailure, ReservedInvalidNameDoesNotResolve) {
  // The top-level domain .invalid is reserved and has no hosts, so the test needs no name that
  // merely happens to be unused.
  HTTPTransfer t;
  t.SendRequest("http://host.invalid/", kRequest);
  EXPECT_EQ(WaitForResult(t), HTTPTransfer::kHostNotFound);
}

// The server takes little at a time and reads nothing, so the request cannot all be sent
// before the connection is reset: 8 MB, twice the most a loopback send buffer grows to (a
// 1 MB request fits into one).
TEST(HTTPTransferFailure, ResetDuringALongSendFailsTheSend) {
  LoopbackServer server(
      [](int fd) {
        // Gives the client time to fill the buffers on both sides, so that it is still sending
        // when the reset comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Lingering switched on with a time of zero makes the close send a reset instead of an
        // orderly end.
        const linger reset{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
      },
      4096);
  HTTPTransfer t;
  t.SendRequest(server.Url("/"), "POST / HTTP/1.1\r\n\r\n" + std::string(8 << 20, 'x'));
  EXPECT_EQ(WaitForResult(t), HTTPTransfer::kSendFailed);
}

TEST(HTTPTransferFailure, AbortWhileConnectingToAFullBacklog) {
  int port = 0;
  // A backlog of 0 leaves room for hardly any waiting connection, and nothing here accepts one.
  const int listener = loopback::Listen(0, &port);
  std::vector<int> fillers;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (int i = 0; i < 4; ++i) {
    // Non-blocking, because a connect that finds the queue full would otherwise hold up the test
    // itself.
    fillers.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
    ::connect(fillers.back(), reinterpret_cast<sockaddr*>(&a), sizeof(a));
  }
  HTTPTransfer t;
  t.SendRequest("127.0.0.1:" + std::to_string(port) + "/", kRequest);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // Still running after 300 ms: the attempt was not refused, so the abort has a pending transfer
  // to end.
  EXPECT_EQ(t.GetResult(), HTTPTransfer::kRunning);
  t.Abort();
  EXPECT_EQ(WaitForResult(t), HTTPTransfer::kAborted);
  // The fillers stay open until the result is in, since closing them earlier could make room in
  // the queue.
  for (int fd : fillers) ::close(fd);
  ::close(listener);
}

TEST(HTTPTransferFailure, ResetWaitsForTheWorkerAndReturnsToIdle) {
  LoopbackServer server([](int fd) { loopback::WaitForClose(fd, 10000); });
  HTTPTransfer t;
  t.SendRequest(server.Url("/"), kRequest);
  // Time for the worker to connect and wait for an answer that this server does not send.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  t.Reset();
  // Checked without polling: Reset must have finished with the worker by the time it returns.
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(t.GetResult(), HTTPTransfer::kIdle);
}

// Reads the HTTP result records of a stream: id, result, content.
struct HttpRecord {
  int id;
  int result;
  std::string content;
};
// Takes the stream by value, so rewinding and reading leave the recorder's own buffer as it was.
std::vector<HttpRecord> HttpRecords(Kite::Buffer stream) {
  std::vector<HttpRecord> records;
  stream.Rewind();
  // A record begins with 4 + 1 + 5 = 10 bits; fewer than that at the end is the unused rest of the
  // last byte.
  while (stream.GetBitSize() - stream.GetReadPosition() >= 10) {
    stream.ReadBits(4, false);
    // Stops at the first record of another kind, whose length is not known here; the records read
    // so far are returned.
    if (stream.ReadBits(1, false) != 0 || stream.ReadBits(5, false) != Kite::kDemoHttpResult) break;
    HttpRecord r;
    r.id = stream.ReadInt32();
    r.result = stream.ReadByte();
    r.content = stream.ReadString();
    records.push_back(r);
  }
  return records;
}

// The server answers only once the first status was recorded as running: a busy machine may
// let the transfer finish before the test's first look.
TEST(HTTPTransferDemo, RecordingKeepsEachResultAndCutsTheBody) {
  std::promise<void> looked;
  // Shared, so that the handler can hold a copy of its own.
  std::shared_future<void> first_look = looked.get_future().share();
  LoopbackServer server([first_look](int fd) {
    loopback::ReadUntil(fd, "\r\n\r\n");
    first_look.wait();
    loopback::Write(fd, "HTTP/1.1 200 OK\r\n\r\n" + std::string(40000, 'b'));
  });
  int updates = 0;
  Kite::DemoRecorder recorder(&updates);
  recorder.StartRecording();
  HTTPTransfer t;
  t.UseDemo(&recorder);
  t.SendRequest(server.Url("/"), kRequest);
  // Records the running state with empty content; the server is still held back at this point.
  t.UpdateStatus();
  looked.set_value();
  ASSERT_EQ(WaitForResult(t), HTTPTransfer::kDone);
  t.UpdateStatus();
  t.UpdateStatus();  // no change, no record
  // The live content is cut as well, from 40000 bytes to 32767, so the recording run sees the same
  // text that a playback will.
  EXPECT_EQ(t.GetContent(), std::string(32767, 'b'));
  const std::vector<HttpRecord> records = HttpRecords(recorder.Stream());
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].id, t.GetTransferId());
  EXPECT_EQ(records[0].result, HTTPTransfer::kRunning);
  EXPECT_EQ(records[0].content, "");
  EXPECT_EQ(records[1].result, HTTPTransfer::kDone);
  EXPECT_EQ(records[1].content, std::string(32767, 'b'));
  // A file reader walks past these records, the longest body too.
  const Kite::DemoFile file = recorder.MakeFile(1, "v", false, 0);
  EXPECT_EQ(Kite::DemoStreamReach(file.mStream.data(), file.mStream.size()), updates);
}

TEST(HTTPTransferDemo, PlaybackConnectsNowhereAndWaitsForItsRecord) {
  // The handler does nothing; the server is there to count connections.
  LoopbackServer server([](int) {});
  HTTPTransfer t;
  const int id = t.GetTransferId() + 2;  // a request takes two ids
  int updates = 0;
  Kite::DemoRecorder recorder(&updates);
  recorder.StartRecording();
  // The record of another id comes first, so the transfer has to compare ids and not just take the
  // next HTTP result.
  for (int recordId : {id + 50, id}) {
    Kite::Buffer& s = recorder.BeginDemoCommandRecord(Kite::kDemoHttpResult);
    // Id, result and content go in the order in which HttpRecords above reads them.
    s.WriteInt32(recordId);
    s.WriteByte(HTTPTransfer::kNotFound);
    s.WriteString("played");
  }
  Kite::DemoFile file;
  const Kite::Buffer& stream = recorder.Stream();
  file.mStream.assign(stream.GetData(), stream.GetData() + stream.GetByteLength());
  file.mStream.push_back(0);
  Kite::DemoRecorder player(&updates);
  player.StartPlaying(file);
  t.UseDemo(&player);

  t.SendRequest(server.Url("/"), kRequest);
  ASSERT_EQ(t.GetTransferId(), id);
  t.UpdateStatus();  // another transfer's record is left where it is
  // Long enough for a connection made by mistake to reach the server and be counted at the end.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(t.GetResult(), HTTPTransfer::kRunning);
  EXPECT_TRUE(player.HoldsCommand(Kite::kDemoHttpResult));
  Kite::DemoEvent skipped;
  // Passes over the foreign record, which makes the transfer's own record the next one.
  ASSERT_TRUE(player.NextDueEvent(&skipped));

  t.UpdateStatus();
  EXPECT_EQ(t.GetResult(), HTTPTransfer::kNotFound);
  EXPECT_EQ(t.GetContent(), "played");
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(server.Connections(), 0);
}

}  // namespace
