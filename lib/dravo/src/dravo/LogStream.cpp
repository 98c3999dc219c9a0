/*
 * Ties an output stream to a borrowed log buffer, whose lock a Sentry holds from construction to
 * destruction.
 */
#include "dravo/LogStream.h"

namespace dravo {

LogStream::LogStream(LogFileBuf& buffer, const char* file_name, int mode) : std::ostream(&buffer), buffer_(buffer) {
  buffer_.set_file(file_name, mode);
}

LogStream::LogStream(LogFileBuf& buffer) : std::ostream(&buffer), buffer_(buffer) {}

LogStream::Sentry::Sentry(LogStream& stream) : stream_(stream) { stream_.buffer().lock(); }

LogStream::Sentry::~Sentry() {
  // Flushes before unlocking, so the flush is still under the lock.
  if (stream_.flags() & std::ios_base::unitbuf) stream_.flush();
  stream_.buffer().unlock();
}

}  // namespace dravo
