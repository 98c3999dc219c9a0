/*
 * Holds what reading and writing share: the borrowed buffer, the registry, the state bits with
 * their exception mask, and the objects kept alive for the stream. A fresh stream has no buffer
 * and counts as bad until init binds one. set_state records the bits before it throws by the mask,
 * so the state is already right when a Failure is caught. A flag tracks who owns the registry,
 * because it may be made here or lent by the caller.
 */
#include "dravo/stream.h"

#include "dravo/BoostRegistry.h"
#include "dravo/ErrorInfo.h"
#include "dravo/Exception.h"
#include "dravo/Registry2.h"
#include "dravo/Throw.h"
#include "dravo/io/StreamBufEx.h"

namespace dravo {
namespace io {

Stream::Stream() = default;

Stream::~Stream() {
  drop_boost_registry_and_kept_objects();
  if (registry_owned_) delete registry_;
}

void Stream::init(std::streambuf* buffer, Registry* registry) {
  drop_boost_registry_and_kept_objects();
  buffer_ = buffer;
  buffer_ex_ = dynamic_cast<StreamBufEx*>(buffer);
  // Passing the registry already in use keeps it and its ownership flag; deleting it here would
  // leave the stream pointing to freed memory.
  if (registry != registry_) {
    if (registry_owned_) delete registry_;
    registry_ = registry;
    registry_owned_ = false;
  }
  state_ = buffer ? 0u : uint32_t(bad_bit);
  exceptions_ = kDefaultExceptions;
  mode_ = kDefaultMode;
}

void Stream::create_registry() {
  set_registry(nullptr);
  registry_ = new Registry2;
  registry_owned_ = true;
}

void Stream::set_registry(Registry* registry) {
  if (registry == registry_) return;
  drop_boost_registry_and_kept_objects();
  if (registry_owned_) delete registry_;
  registry_ = registry;
  registry_owned_ = false;
}

void Stream::reset() {
  drop_boost_registry_and_kept_objects();
  if (registry_) registry_->reset();
}

void Stream::drop_boost_registry_and_kept_objects() {
  // Counted references first: the shared pointers they stand beside go last.
  boost_registry_.reset();
  kept_objects_.reset();
}

void Stream::add_state(uint32_t bits) {
  state_ |= bits;
  if (!buffer_) state_ |= bad_bit;
}

void Stream::set_state(uint32_t bits, const ErrorInfo* info) {
  add_state(bits);
  if (state_ & exceptions_) throw_failure_(info);
}

void Stream::clear(uint32_t state) {
  // Without a buffer the bad bit comes straight back: clear(0) ends in state 1 and throws under
  // the default mask 13.
  state_ = 0;
  set_state(state);
}

void Stream::set_exceptions(uint32_t mask) {
  exceptions_ = mask;
  throw_by_mask();
}

void Stream::throw_by_mask() const {
  if (state_ & exceptions_) throw_failure_();
}

void Stream::throw_failure_(const ErrorInfo* info) const {
  const TextualErrorInfo io_error("i/o error");
  if (!info) info = &io_error;
  ErrorInfo wrapper(nullptr, info);
  // The buffer's name is added to the wrapper only when the information brings no context of its
  // own.
  if (!info->context() && buffer_ex_) wrapper.set_context(buffer_ex_->name());
  throw_reported<Failure>(SourceLocation{__FILE__, 75, "dravo::io::Stream::throw_failure_"}, wrapper);
}

stream::BoostRegistry& Stream::boost_registry() {
  if (!boost_registry_) boost_registry_.reset(new stream::BoostRegistry);
  return *boost_registry_;
}

std::set<boost::shared_ptr<const void>>& Stream::kept_objects() {
  if (!kept_objects_) kept_objects_.reset(new std::set<boost::shared_ptr<const void>>);
  return *kept_objects_;
}

void Stream::keep_object(const boost::shared_ptr<const void>& object) { kept_objects().insert(object); }

int Stream::Error::format(char* buffer, int size) const {
  if (!buffer || size < 1) return 0;
  const StreamBufEx* buffer_ex = stream_.buffer_ex();
  const ErrorInfo* description = buffer_ex ? buffer_ex->error_info() : nullptr;
  const int used = description ? description->format(buffer, size) : put_text(buffer, size, "");
  return finish(buffer, size, used);
}

std::streamoff Stream::tell(std::ios_base::openmode side) const {
  if (!buffer_ || (state_ & fail_bit)) return -1;
  return buffer_->pubseekoff(0, std::ios_base::cur, side);
}

bool Stream::seek(std::streamoff position, std::ios_base::openmode side) {
  if (!buffer_ || (state_ & fail_bit) || position < 0) return false;
  // The seek counts as done only when the buffer reports exactly the position asked for; a failed
  // one reports -1, which cannot equal a position of 0 or more.
  return buffer_->pubseekpos(position, side) == std::streampos(position);
}

}  // namespace io
}  // namespace dravo
