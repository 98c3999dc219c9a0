/*
 * Gives the objects and factories of a stream numbers, so that a repeated one is stored as a short
 * reference. Writing goes through write_object_ref, which takes a tag from tag_for and adds a
 * factory reference until a body has been announced; reading goes through read_object_ref, which
 * looks the tag up and reads the factory reference when it is new. Factory ids are not stored
 * beside their names: both sides count names in stream order, so a skipped or reordered name
 * shifts later ids. After a new object the caller must use register_loaded, or its tag will seem
 * new again.
 */
#include "dravo/Registry.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "dravo/AbstractFactory.h"
#include "dravo/IoChannels.h"
#include "dravo/StreamLog.h"
#include "dravo/stream.h"

namespace dravo {
namespace io {

// The tables grow as a stream fills them: many streams (a damaged or legacy file, a stream of
// plain values) never do.
BasicRegistry::BasicRegistry() = default;

// Owners go with the objects because both are keyed by address, and a later object may get the
// same address.
void BasicRegistry::reset_objects() {
  loaded_objects_.clear();
  written_objects_.clear();
  owners_.clear();
  next_tag_ = 2;
}

void BasicRegistry::reset_factories() {
  loaded_factories_.clear();
  written_factories_.clear();
}

int32_t BasicRegistry::tag_for(const void* address) {
  auto it = written_objects_.find(address);
  if (it != written_objects_.end()) return it->second.tag;
  if (next_tag_ < 2) next_tag_ = 2;  // wrapped past the two reserved values
  const int32_t tag = static_cast<int32_t>(next_tag_++);
  written_objects_.emplace(address, Written{tag, false});
  return tag;
}

bool BasicRegistry::write_object_ref(OStream& out, const void* address, const std::string& factory_name,
                                     bool not_shared) {
  const int32_t tag = not_shared ? 1 : address ? tag_for(address) : 0;
  if (!out.write_int32(tag)) return false;
  // The tag alone is enough for null and for an address whose body was announced before. A false
  // result therefore does not by itself mean failure.
  if (!not_shared && (!address || written_objects_[address].with_body)) return false;
  if (!write_factory(out, factory_name)) return false;
  // Set after the factory reference went out, so a failed attempt does not mark the body as
  // present.
  if (!not_shared) written_objects_[address].with_body = true;
  return true;
}

bool BasicRegistry::read_object_ref(IStream& in, ObjectRef& ref, int32_t& tag) {
  tag = 0;
  if (!in.read_int32(tag) || tag == 0) return false;
  if (tag != 1) {
    auto it = loaded_objects_.find(tag);
    if (it != loaded_objects_.end()) {
      ref.object = it->second.address;
      ref.known = true;
      ref.is_data = it->second.is_data;
      ref.kind = it->second.kind;
      return false;
    }
  }
  const bool asked = ref.factory != nullptr;
  // The reference is read even when the caller asked for a factory: its bytes stand before the
  // body, and a new name must take its id. The caller's factory then stays, and an unknown name is
  // not reported.
  AbstractFactory* named = read_factory(in, !asked);
  if (!asked) ref.factory = named;
  // A factory reference that could not be read leaves nothing to read a body with.
  return in.readable();
}

void BasicRegistry::register_loaded(void* address, int32_t tag, bool is_data, const void* kind) {
  // Tag 1 is common to all unshared objects; recording it would make the next one look already
  // read.
  if (tag != 1) loaded_objects_[tag] = Loaded{address, is_data, kind};
}

void BasicRegistry::forget(int32_t tag) {
  if (tag != 1) loaded_objects_.erase(tag);
}

bool BasicRegistry::skip_object_ref(IStream& in) {
  int32_t tag = 0;
  if (!in.read_int32(tag) || tag == 0) return false;
  // A known tag has no factory reference behind it, so reading one here would consume bytes of the
  // next item.
  if (tag == 1 || !loaded_objects_.count(tag)) read_factory(in, false);
  return true;
}

void BasicRegistry::claim(const void* object, const void* owner) { owners_[object] = owner; }

const void* BasicRegistry::owner_of(const void* object) const {
  auto it = owners_.find(object);
  return it == owners_.end() ? nullptr : it->second;
}

AbstractFactory* BasicRegistry::read_factory_name(IStream& in, int32_t length, bool report_missing) {
  // Checked before the read, so that a damaged length cannot demand a huge string: 4096 passes, 0
  // and 4097 fail the stream.
  if (length < 1 || length > kMaxNameLength) {
    log_line(error_channel(), "Invalid factory name length (", length, ").");
    const InvalidFactoryNameLengthError info(length);
    in.set_state(Stream::fail_bit, &info);
    return nullptr;
  }
  std::string name;
  if (!in.read_chars(name, length)) {
    log_line(error_channel(), "Reading factory name failed.");
    return nullptr;
  }
  name.resize(std::strlen(name.c_str()));  // the name ends at its first zero byte
  AbstractFactory* factory = AbstractFactory::find(name);
  // An unknown factory takes a slot too, as null. If the first name is unknown and the second is
  // found, id 2 must still lead to index 1.
  loaded_factories_.push_back(factory);
  if (!factory && report_missing) log_line(warning_channel(), '`', name, "' factory not found.");
  return factory;
}

AbstractFactory* BasicRegistry::resolve_factory_id(IStream& in, int32_t id) {
  const int32_t count = static_cast<int32_t>(loaded_factories_.size());
  // Ids count from 1: with 3 factories loaded, ids 1 to 3 give indexes 0 to 2, while 0 and 4 fail
  // the stream. The entry may be null.
  if (id >= 1 && id <= count) return loaded_factories_[static_cast<std::size_t>(id - 1)];
  log_line(error_channel(), "Invalid factory id (", id, ") while loading object. There are ", count,
           " factories loaded at the time.");
  const InvalidFactoryIdError info(id, count);
  in.set_state(Stream::fail_bit, &info);
  return nullptr;
}

int32_t BasicRegistry::written_factory_id(const std::string& name) const {
  auto it = written_factories_.find(name);
  return it == written_factories_.end() ? 0 : it->second;
}

void BasicRegistry::add_written_factory(const std::string& name) {
  // The first name gets 1, which leaves 0 free as the answer for a name not written yet.
  const int32_t id = static_cast<int32_t>(written_factories_.size()) + 1;
  written_factories_.emplace(name, id);
}

int InvalidFactoryNameLengthError::format(char* buffer, int size) const {
  if (!buffer || size < 1) return 0;
  // The longest text, with an eleven-character number, has 42 characters and fits.
  char text[64];
  std::snprintf(text, sizeof text, "Invalid factory name length (%d).", static_cast<int>(length_));
  return finish(buffer, size, put_text(buffer, size, text));
}

int InvalidFactoryIdError::format(char* buffer, int size) const {
  if (!buffer || size < 1) return 0;
  char text[128];
  std::snprintf(text, sizeof text,
                "Invalid factory id (%d) while loading object. There are %d factories loaded at this time.",
                static_cast<int>(id_), static_cast<int>(count_));
  return finish(buffer, size, put_text(buffer, size, text));
}

}  // namespace io
}  // namespace dravo
