#pragma once
// A small object graph of the shape the game saves: a holder that owns its members through
// shared pointers and a leaf through a counted reference, members that refer back to their
// holder through a weak pointer (kept alive by the stream while it reads), and a few strings
// and containers on the way. Used by the stream tests and the stream fuzz target.
#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "dravo/BoostRegistry.h"
#include "dravo/Exception.h"
#include "dravo/Factory.h"
#include "dravo/RefsIo.h"
#include "dravo/Registry1.h"
#include "dravo/StreamContainers.h"
#include "dravo/stream.h"

namespace kite_test {

class Leaf : public dravo::io::Object {
 public:
  int32_t value = 0;
  void save(dravo::io::OStream& out) const override { out.write_int32(value); }
  void load(dravo::io::IStream& in) override { in.read_int32(value); }
};

class Holder;

class Member : public dravo::io::Object {
 public:
  int32_t value = 0;
  boost::weak_ptr<Holder> holder;
  std::map<std::string, int32_t> counters;

  void save(dravo::io::OStream& out) const override;
  void load(dravo::io::IStream& in) override;
};

class Holder : public dravo::io::Object {
 public:
  std::vector<std::string> names;
  std::vector<boost::shared_ptr<Member>> members;
  dravo::RefPtr<Leaf> leaf;

  void save(dravo::io::OStream& out) const override {
    dravo::io::write_string_vector(out, names);
    out.write_int32(static_cast<int32_t>(members.size()));
    for (const auto& member : members) dravo::io::write_ref_ptr(out, member);
    leaf.save(out);
  }
  void load(dravo::io::IStream& in) override {
    dravo::io::read_string_vector(in, names);
    int32_t count = 0;
    if (!in.read_int32(count) || !in.check_count(count, 8)) return;
    for (int32_t i = 0; i < count; ++i) {
      boost::shared_ptr<Member> member;
      dravo::io::read_ref_ptr(in, member);
      if (!in.readable()) return;
      members.push_back(member);
    }
    leaf.load(in);
  }
};

inline void Member::save(dravo::io::OStream& out) const {
  out.write_int32(value);
  dravo::io::write_ref_ptr(out, holder.lock());
  dravo::io::write_string_int_map(out, counters);
}

inline void Member::load(dravo::io::IStream& in) {
  in.read_int32(value);
  boost::shared_ptr<Holder> read;
  dravo::io::read_ref_ptr(in, read);
  if (read) in.keep_object(read);
  holder = read;
  dravo::io::read_string_int_map(in, counters);
}

// The factories of the graph's classes, registered for as long as the object lives.
struct GraphFactories {
  dravo::Factory<Leaf> leaf{"class kite_test::Leaf"};
  dravo::Factory<Member> member{"class kite_test::Member"};
  dravo::Factory<Holder> holder{"class kite_test::Holder"};
};

// A holder with three members (the last two sharing nothing but the holder) and a leaf.
inline boost::shared_ptr<Holder> MakeGraph() {
  boost::shared_ptr<Holder> holder(new Holder);
  holder->names = {"first", "", "third"};
  for (int i = 0; i < 3; ++i) {
    boost::shared_ptr<Member> member(new Member);
    member->value = 10 + i;
    member->holder = holder;
    member->counters = {{"cut", i}, {"whirl", 2 * i}};
    holder->members.push_back(member);
  }
  holder->leaf.reset(new Leaf);
  holder->leaf->value = 77;
  return holder;
}

// The bytes of a stream with header (mode flags as given), or of a legacy stream, holding the
// graph, an int32 and the graph again (as a reference to the same holder).
inline std::string SaveGraph(const boost::shared_ptr<Holder>& holder, uint32_t mode = 2, bool legacy = false) {
  std::stringbuf bytes(std::ios_base::out | std::ios_base::binary);
  dravo::io::Registry1 legacy_registry;
  dravo::io::OStream out(&bytes);
  out.set_mode(mode);
  if (legacy)
    out.set_registry(&legacy_registry);
  else
    out.write_header();
  dravo::io::write_ref_ptr(out, holder);
  out.write_int32(12345);
  dravo::io::write_ref_ptr(out, holder);
  return bytes.str();
}

// Reads what SaveGraph wrote; false when the stream failed. Never throws the stream's
// failures; the objects read live on in `holder` (or are gone with the stream).
inline bool LoadGraph(const std::string& data, boost::shared_ptr<Holder>& holder, uint32_t exceptions = 13) {
  std::stringbuf bytes(data, std::ios_base::in | std::ios_base::binary);
  dravo::io::IStream in(&bytes);
  try {
    in.set_exceptions(exceptions);
    in.read_header();
    dravo::io::read_ref_ptr(in, holder);
    int32_t mark = 0;
    in.read_int32(mark);
    boost::shared_ptr<Holder> again;
    dravo::io::read_ref_ptr(in, again);
    return in.good() && mark == 12345 && again == holder;
  } catch (const dravo::Exception&) {
    return false;
  }
}

}  // namespace kite_test
