// The response reader on whole responses and on the same bytes arriving one at a time: the
// outcome must not depend on how the bytes were split.
#include "framework/common/HttpResponseReader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Kite::HttpResponseReader;

// Header lines "X: aaa..." of the given length each, with their line ends.
std::string ManyHeaders(int count, size_t length) {
  std::string lines;
  // length counts the "X: " in front but not the line end, so ManyHeaders(8, 8000) gives 8 * 8002
  // = 64016 bytes. It must be at least 3, or the unsigned subtraction wraps to a huge count.
  for (int i = 0; i < count; ++i) lines += "X: " + std::string(length - 3, 'a') + "\r\n";
  return lines;
}

// One response and what the reader must report once all its bytes are in. finished is false where
// the body runs to the close of the connection, since the bytes alone cannot tell that it is over,
// and where the headers are still open. length is what ContentLength() returns, 0 when no usable
// length came.
struct Case {
  const char* name;
  std::string bytes;
  HttpResponseReader::Status status;
  bool finished;
  std::string content;
  int length;
};

// Where a response has two lengths, the later one counts: "0" followed by "x" leaves no length, so
// "ab" is read as a body to the close. A chunk size is hex and may have blanks around it: " 1A "
// is 26 bytes. A size line the reader cannot use ends the read with kOk and the chunks so far,
// whereas header text past a limit gives kOtherStatus. The 404 case finishes with empty content
// although a body follows.
const Case kCases[] = {
    {"counted", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloEXTRA", HttpResponseReader::kOk, true, "hello", 5},
    {"to close", "HTTP/1.1 200 OK\r\nServer: x\r\n\r\nrest\r\nof it", HttpResponseReader::kOk, false, "rest\r\nof it",
     0},
    {"zero length is an empty body", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\nab", HttpResponseReader::kOk, true,
     "", 0},
    {"zero length, then one that is no count", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nContent-Length: x\r\n\r\nab",
     HttpResponseReader::kOk, false, "ab", 0},
    {"chunks",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nabcd\r\n 1A \r\n" + std::string(26, 'z') +
         "\r\n0\r\n\r\n",
     HttpResponseReader::kOk, true, "abcd" + std::string(26, 'z'), 0},
    {"identity is plain", "HTTP/1.1 200 OK\r\nTransfer-Encoding: identity\r\n\r\n4\r\nab", HttpResponseReader::kOk,
     false, "4\r\nab", 0},
    {"other encodings are chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n2\r\nab\r\n0\r\n",
     HttpResponseReader::kOk, true, "ab", 0},
    {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 2\r\n\r\nno", HttpResponseReader::kNotFound, true, "", 0},
    {"other status", "HTTP/1.0 500 Oops\r\n\r\n", HttpResponseReader::kOtherStatus, true, "", 0},
    {"short status line", "HTTP/1.1 2\r\n\r\n", HttpResponseReader::kOtherStatus, true, "", 0},
    {"names are case-sensitive", "HTTP/1.1 200 OK\r\ncontent-length: 2\r\n\r\nabc", HttpResponseReader::kOk, false,
     "abc", 0},
    {"length past 2^31 is no length", "HTTP/1.1 200 OK\r\nContent-Length: 2147483648\r\n\r\nab",
     HttpResponseReader::kOk, false, "ab", 0},
    {"length with trailing text", "HTTP/1.1 200 OK\r\nContent-Length: 3xyz\r\n\r\nabcd", HttpResponseReader::kOk, true,
     "abc", 3},
    {"chunk size past 2^31 ends", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n80000000\r\nab",
     HttpResponseReader::kOk, true, "", 0},
    {"chunk size of nine digits ends", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n000000001\r\nab",
     HttpResponseReader::kOk, true, "", 0},
    {"chunk extension ends", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2;x=y\r\nab",
     HttpResponseReader::kOk, true, "", 0},
    {"headers never end", "HTTP/1.1 200 OK\r\nContent-Length: 5", HttpResponseReader::kOk, false, "", 0},
    {"header line without end past the limit", "HTTP/1.1 200 OK\r\nX: " + std::string(9000, 'a'),
     HttpResponseReader::kOtherStatus, true, "", 0},
    {"ended header line past the limit", "HTTP/1.1 200 OK\r\nX: " + std::string(9000, 'a') + "\r\n\r\nab",
     HttpResponseReader::kOtherStatus, true, "", 0},
    {"header block past the limit", "HTTP/1.1 200 OK\r\n" + ManyHeaders(100, 1000) + "\r\nab",
     HttpResponseReader::kOtherStatus, true, "", 0},
    {"header lines up to the limits", "HTTP/1.1 200 OK\r\n" + ManyHeaders(8, 8000) + "\r\nab", HttpResponseReader::kOk,
     false, "ab", 0},
    {"chunk size line without end past the limit",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n" + std::string(9000, '0'),
     HttpResponseReader::kOk, true, "ab", 0},
};

// how says which way the bytes were fed; it follows the case name in a failure message, since both
// ways share these checks.
void Check(const Case& c, const HttpResponseReader& r, const char* how) {
  EXPECT_EQ(r.GetStatus(), c.status) << c.name << how;
  EXPECT_EQ(r.IsFinished(), c.finished) << c.name << how;
  EXPECT_EQ(r.Content(), c.content) << c.name << how;
  EXPECT_EQ(r.ContentLength(), c.length) << c.name << how;
}

TEST(HttpResponseReader, WholeAndByteByByteAgree) {
  for (const Case& c : kCases) {
    HttpResponseReader whole;
    whole.Feed(c.bytes.data(), c.bytes.size());
    Check(c, whole, " (whole)");
    HttpResponseReader bytes;
    // Each split point gets its turn, inside a "\r\n" or a chunk size too. The loop does not stop
    // at IsFinished(), so bytes after the end, such as EXTRA after a counted hello, must be
    // ignored.
    for (char b : c.bytes) bytes.Feed(&b, 1);
    Check(c, bytes, " (byte by byte)");
  }
}

// However the length is given, or without one, a body is held up to 32 MiB and no further.
TEST(HttpResponseReader, ABodyPastItsLimitEndsTheRead) {
  // 1 MiB, which is 100000 in hex, the size line each chunk gets below.
  const std::string block(1 << 20, 'b');
  struct Case {
    const char* name;
    std::string head;
    bool chunked;
  };
  const Case cases[] = {
      {"to close", "HTTP/1.1 200 OK\r\n\r\n", false},
      {"counted", "HTTP/1.1 200 OK\r\nContent-Length: 2000000000\r\n\r\n", false},
      {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", true},
  };
  for (const Case& c : cases) {
    HttpResponseReader reader;
    reader.Feed(c.head.data(), c.head.size());
    const std::string piece = c.chunked ? "100000\r\n" + block + "\r\n" : block;
    int fed = 0;
    // 32 pieces of 1 MiB make 33554432 body bytes, exactly the limit. A reader that finished early
    // would stop the loop and fail the size check below.
    for (; fed < 32 && !reader.IsFinished(); ++fed) reader.Feed(piece.data(), piece.size());
    EXPECT_EQ(reader.Content().size(), size_t{32} << 20) << c.name << ": up to the limit";
    EXPECT_EQ(reader.GetStatus(), HttpResponseReader::kOk) << c.name;
    // One piece more crosses the limit: the status turns from kOk to kOtherStatus and the body
    // held so far is dropped, so a caller cannot take a cut body for a whole one.
    reader.Feed(piece.data(), piece.size());
    EXPECT_TRUE(reader.IsFinished()) << c.name;
    EXPECT_EQ(reader.GetStatus(), HttpResponseReader::kOtherStatus) << c.name;
    EXPECT_TRUE(reader.Content().empty()) << c.name;
  }
}

}  // namespace
