#pragma once
// Reads one HTTP/1.x response as its bytes arrive: header lines up to the empty line, then the
// body, plain (to a counted length, or to the end of the connection) or chunked. Lines end with
// "\r\n"; header names are matched case-sensitively. Every line that begins with "HTTP/1." is a
// status line: "404" or any code but "200" ends the read with that outcome at once.
//
// A "Content-Length: " that is not a decimal count from 0 to 2^31 - 1 counts as no length (the
// body runs to the end of the connection); a count of 0 is an empty body, complete with the
// headers. A chunk size that is not hexadecimal, is 0 or is 2^31 or above ends the body. A
// line longer than 8 KiB, or header lines of more than 64 KiB in all, end the read as a status
// other than "200" would (a chunk size line: the body); so does a body past 32 MiB, counted,
// chunked or running to the end of the connection. The reader holds only the bytes it has not
// yet parsed, and looks at each of them once for a line end.
//
//   HttpResponseReader reader;
//   while (!reader.IsFinished() && (n = recv(...)) > 0) reader.Feed(buffer, n);
//   if (reader.Status() == HttpResponseReader::kOk) use(reader.Content());
#include <cstddef>
#include <cstdint>
#include <string>

namespace Kite {

class HttpResponseReader {
 public:
  enum Status { kOk, kNotFound, kOtherStatus };

  // Parses all it can of the new bytes. Bytes fed after the reader finished are ignored.
  void Feed(const char* data, size_t size);
  // The body is complete (its counted length or last chunk reached), or a status line ended
  // the read. A body that runs to the end of the connection never finishes by itself.
  bool IsFinished() const { return mFinished; }
  Status GetStatus() const { return mStatus; }
  const std::string& Content() const { return mContent; }
  // The "Content-Length: " value, 0 when there is none (or it was not a count).
  int ContentLength() const { return mContentLength; }
  bool IsChunked() const { return mChunked; }

 private:
  enum State { kHeaders, kBodyToClose, kBodyCounted, kChunkSize, kChunkData, kChunkEnd };

  // One parsing step on the unparsed bytes; false when it could not consume anything.
  bool Step();
  static constexpr size_t kMaxLine = 8192;
  static constexpr size_t kMaxHeaders = 65536;
  static constexpr size_t kMaxBody = size_t{32} << 20;

  bool ReadLine(std::string* line);
  void RefuseLine();
  void HeaderLine(const std::string& line);
  void StartBody();
  void ChunkSizeLine(const std::string& line);
  size_t Unparsed() const { return mPending.size() - mPosition; }
  // Moves up to `limit` unparsed bytes into the content; answers how many.
  size_t TakeBody(size_t limit);

  std::string mPending;
  size_t mPosition = 0;
  size_t mScanned = 0;      // unparsed bytes already searched for a line end
  size_t mHeaderBytes = 0;  // of the header lines read, with their line ends
  State mState = kHeaders;
  Status mStatus = kOk;
  bool mFinished = false;
  bool mChunked = false;
  int mContentLength = 0;
  bool mHasLength = false;  // a "Content-Length: " that is a count, 0 included
  int64_t mRemaining = 0;  // bytes left of the counted body or of the chunk
  int mChunkEndLeft = 0;   // of the "\r\n" after a chunk
  std::string mContent;
};

}  // namespace Kite
