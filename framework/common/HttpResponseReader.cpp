#include "framework/common/HttpResponseReader.h"

#include <algorithm>
#include <climits>

#include "framework/common/StringUtils.h"

namespace Kite {
namespace {

bool StartsWith(const std::string& text, const char* prefix, size_t length) {
  return text.size() >= length && text.compare(0, length, prefix) == 0;
}

// A decimal count as atoi reads it (leading blanks, a sign, digits up to the first other
// character), accepted only when it has a digit and lies in 0..INT_MAX.
bool ParseCount(const std::string& text, int* out) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  if (i < text.size() && text[i] == '+') ++i;
  int64_t value = 0;
  bool digits = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    digits = true;
    if (value > INT_MAX) return false;
  }
  if (!digits) return false;
  *out = static_cast<int>(value);
  return true;
}

std::string TrimBlanks(const std::string& text) {
  const char* blanks = " \t\r\n\v\f";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

void HttpResponseReader::Feed(const char* data, size_t size) {
  if (mFinished) return;
  mPending.append(data, size);
  while (!mFinished && Step()) {
  }
  mPending.erase(0, mPosition);
  mPosition = 0;
}

bool HttpResponseReader::ReadLine(std::string* line) {
  // The search goes on where the last one ended (less one byte: a "\r" may have ended it).
  const size_t end = mPending.find("\r\n", mPosition + (mScanned > 0 ? mScanned - 1 : 0));
  if (end == std::string::npos) {
    mScanned = Unparsed();
    if (mScanned > kMaxLine) RefuseLine();
    return false;
  }
  mScanned = 0;
  if (end - mPosition > kMaxLine) {
    RefuseLine();
    return false;
  }
  line->assign(mPending, mPosition, end - mPosition);
  mPosition = end + 2;
  return true;
}

void HttpResponseReader::RefuseLine() {
  // An over-long chunk size line ends the body like any size that cannot be read.
  if (mState == kHeaders) mStatus = kOtherStatus;
  mFinished = true;
}

bool HttpResponseReader::Step() {
  std::string line;
  switch (mState) {
    case kHeaders:
      if (!ReadLine(&line)) return false;
      mHeaderBytes += line.size() + 2;
      if (mHeaderBytes > kMaxHeaders) {
        RefuseLine();
        return false;
      }
      HeaderLine(line);
      return true;
    case kBodyToClose:
      return TakeBody(Unparsed()) > 0;
    case kBodyCounted: {
      const size_t taken = TakeBody(static_cast<size_t>(mRemaining));
      mRemaining -= static_cast<int64_t>(taken);
      if (mRemaining == 0) mFinished = true;
      return taken > 0;
    }
    case kChunkSize:
      if (!ReadLine(&line)) return false;
      ChunkSizeLine(line);
      return true;
    case kChunkData: {
      const size_t taken = TakeBody(static_cast<size_t>(mRemaining));
      mRemaining -= static_cast<int64_t>(taken);
      if (mRemaining == 0) {
        mState = kChunkEnd;
        mChunkEndLeft = 2;
      }
      return taken > 0;
    }
    case kChunkEnd: {
      const size_t skipped = std::min(Unparsed(), static_cast<size_t>(mChunkEndLeft));
      mPosition += skipped;
      mChunkEndLeft -= static_cast<int>(skipped);
      if (mChunkEndLeft == 0) mState = kChunkSize;
      return skipped > 0 || mChunkEndLeft == 0;
    }
  }
  return false;
}

void HttpResponseReader::HeaderLine(const std::string& line) {
  static const char kStatus[] = "HTTP/1.";
  static const char kEncoding[] = "Transfer-Encoding: ";
  static const char kLength[] = "Content-Length: ";
  if (line.empty()) {
    StartBody();
  } else if (StartsWith(line, kStatus, sizeof(kStatus) - 1)) {
    const std::string code = line.size() > 9 ? line.substr(9, 3) : std::string();
    if (code == "404") {
      mStatus = kNotFound;
      mFinished = true;
    } else if (code != "200") {
      mStatus = kOtherStatus;
      mFinished = true;
    }
  } else if (StartsWith(line, kEncoding, sizeof(kEncoding) - 1)) {
    if (line.compare(sizeof(kEncoding) - 1, std::string::npos, "identity") != 0) mChunked = true;
  } else if (StartsWith(line, kLength, sizeof(kLength) - 1)) {
    int count = 0;
    mHasLength = ParseCount(line.substr(sizeof(kLength) - 1), &count);
    mContentLength = mHasLength ? count : 0;
    mRemaining = mContentLength;
  }
}

void HttpResponseReader::StartBody() {
  if (mChunked) {
    mState = kChunkSize;
  } else if (!mHasLength) {
    mState = kBodyToClose;
  } else {
    // A length of 0 is an empty body, complete with the headers: waiting for the close would
    // hold the transfer for as long as the server keeps the connection.
    mState = kBodyCounted;
    mFinished = mRemaining == 0;
  }
}

void HttpResponseReader::ChunkSizeLine(const std::string& line) {
  // Eight hexadecimal digits at most: a longer size could not be counted.
  const std::string digits = TrimBlanks(line);
  int size = 0;
  if (digits.size() > 8 || !StringToInt("0x" + digits, &size) || size <= 0) {
    mFinished = true;
    return;
  }
  mRemaining = size;
  mState = kChunkData;
}

size_t HttpResponseReader::TakeBody(size_t limit) {
  const size_t n = std::min(limit, Unparsed());
  if (n > kMaxBody - mContent.size()) {
    // Whatever the length said, or without one: a body this large is no answer of ours.
    mContent.clear();
    mContent.shrink_to_fit();
    mStatus = kOtherStatus;
    mFinished = true;
    return 0;
  }
  mContent.append(mPending, mPosition, n);
  mPosition += n;
  return n;
}

}  // namespace Kite
