// How object streams fail: damaged headers, unknown factories, bodies read short or long,
// factory names and ids out of range, lengths beyond the data, tags read back as something
// else, and saves that throw.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>

#include "dravo/Allocator.h"
#include "dravo/Registry1.h"
#include "support/LogCapture.h"
#include "support/StreamBytes.h"
#include "support/StreamGraph.h"
#include "support/StreamReader.h"

namespace {

using dravo::io::Failure;
using dravo::io::IStream;
using dravo::io::Object;
using dravo::io::OStream;
using dravo::io::Stream;
using kite_test::Leaf;
using kite_test::StreamBytes;

// The key that joins the stream to the program: the writer stores this text, and the reader looks
// up a registered factory by it.
const char kLeaf[] = "class kite_test::Leaf";

using Reader = kite_test::StreamReader;

// Runs the body and returns the text of a Failure, or "no failure" if it returns normally. Errors
// raised through the stream's state read "i/o error", others carry a message of their own.
// Exceptions of other types pass through and fail the test.
std::string FailureText(const std::function<void()>& body) {
  try {
    body();
  } catch (const Failure& failure) {
    return failure.what();
  }
  return "no failure";
}

TEST(StreamHeader, EmptyFileIsLegacyAndFailsOnItsFirstRead) {
  // Without a header the reader falls back to the legacy registry. Empty data is therefore no
  // error yet; the first read finds it.
  Reader r("");
  EXPECT_TRUE(r.in.good());
  EXPECT_NE(dynamic_cast<dravo::io::Registry1*>(r.in.registry()), nullptr);
  int32_t value = 5;
  EXPECT_EQ(FailureText([&] { r.in.read_int32(value); }), "i/o error");
  EXPECT_EQ(r.in.state(), uint32_t(Stream::end_bit | Stream::fail_bit));
  // A failed read leaves its output argument as it was.
  EXPECT_EQ(value, 5);
}

// The Reader takes in the header while it is being constructed, so the first two failures come
// from the constructor. The second text has 17 characters and one more byte, short of the four
// bytes of flags.
TEST(StreamHeader, DamagedHeaders) {
  // The first four header characters alone: the rest of the header text is missing.
  EXPECT_EQ(FailureText([] { Reader r("drav"); }), "i/o error");
  // The whole header text without the flags.
  EXPECT_EQ(FailureText([] { Reader r("dravo::io::Stream\x02"); }), "i/o error");
  // A text that only begins like the header is a legacy stream read from its start.
  Reader legacy(std::string("dravo::io::Stre") + "xyz1");
  EXPECT_TRUE(legacy.in.good());
  EXPECT_EQ(legacy.in.mode() & Stream::lengths_mode, 0u);
  // The 15 characters that match the header plus the 4 that follow: all 19 are still unread, so
  // the failed match consumed nothing.
  EXPECT_EQ(legacy.in.bytes_left(), 19);
}

// Its saved body is two int32 values, 8 bytes, while load reads as many values as read_count says.
// The default of 1 leaves 4 bytes of the body unread.
class Shorty : public Object {
 public:
  int32_t read_count = 1;
  void save(OStream& out) const override {
    out.write_int32(1);
    out.write_int32(2);
  }
  void load(IStream& in) override {
    int32_t value;
    for (int32_t i = 0; i < read_count; ++i) in.read_int32(value);
  }
};

// A Shorty whose load reads three values where save wrote two.
class Longy : public Shorty {
 public:
  // Three reads take 12 bytes and so run 4 bytes past the 8-byte body.
  Longy() { read_count = 3; }
};

TEST(StreamObjects, BodyReadShortOrLongFailsAndDeletesTheObject) {
  std::stringbuf bytes;
  {
    dravo::Factory<Shorty> factory("class Shorty");
    OStream out(&bytes);
    out.write_header();
    Shorty a;
    out.write_object(&a, "class Shorty");
    out.write_int32(99);  // what a long read runs into
  }
  // Each pass reads the same bytes; only the class behind the stored name differs.
  for (const char* name : {"class Shorty", "class Longy"}) {
    const bool more = std::string(name) == "class Longy";
    dravo::Factory<Shorty> shorty("class Shorty");
    // In the long pass this second registration takes over the name "class Shorty", so the stored
    // Shorty is loaded as a Longy. In the short pass it gets a name the stream does not contain.
    dravo::Factory<Longy> longy_as_shorty(more ? "class Shorty" : "class Unused");
    // The read throws with the default mask, as the next check shows, so CaptureLog has to absorb
    // the exception for the test to go on.
    const std::string log = kite_test::CaptureLog([&] {
      Reader r(bytes.str());
      r.in.read_object();
    });
    EXPECT_NE(log.find(std::string("[] error: Object: class Shorty - ") +
                       (more ? "loaded more than must" : "loaded less than must")),
              std::string::npos)
        << log;
    Reader thrown(bytes.str());
    EXPECT_EQ(FailureText([&] { thrown.in.read_object(); }), "i/o error");
    EXPECT_EQ(thrown.in.state(), uint32_t(Stream::bad_bit | Stream::fail_bit));
    // Without a throw the object is returned all the same, and belongs to the caller.
    Reader quiet(bytes.str(), 0);
    // A mask of 0 turns throwing off, so the failure shows in the state alone and the object needs
    // an owner here.
    std::unique_ptr<Object> object(quiet.in.read_object());
    EXPECT_NE(object, nullptr);
    EXPECT_EQ(quiet.in.state(), uint32_t(Stream::bad_bit | Stream::fail_bit));
  }
}

TEST(StreamObjects, UnregisteredFactoryIsSkipped) {
  std::stringbuf bytes;
  {
    // Registered just for this block, so the name is unknown again by the time the stream is read.
    dravo::Factory<Leaf> factory(kLeaf);
    OStream out(&bytes);
    out.write_header();
    Leaf leaf;
    leaf.value = 4;
    out.write_object(&leaf, kLeaf);
    out.write_int32(42);
    // The second write of the same object stores nothing but its tag, which the last read below
    // resolves.
    out.write_object(&leaf, kLeaf);
  }
  const std::string log = kite_test::CaptureLog([&] {
    Reader r(bytes.str());
    r.in.read_object();
  });
  EXPECT_NE(log.find("[dravo.io] warning: `class kite_test::Leaf' factory not found."), std::string::npos) << log;
  EXPECT_NE(log.find("[dravo.io] warning: Object skipped."), std::string::npos) << log;

  Reader thrown(bytes.str());
  EXPECT_EQ(FailureText([&] { thrown.in.read_object(); }), "i/o error");
  // Skipping sets a bit of its own and neither bad nor fail; it throws here because the default
  // mask includes it.
  EXPECT_EQ(thrown.in.state(), uint32_t(Stream::skipped_bit));

  // Without the skipped bit in the mask, reading goes on; the tag reads as null later.
  Reader r(bytes.str(), Stream::bad_bit | Stream::fail_bit);
  EXPECT_EQ(r.in.read_object(), nullptr);
  EXPECT_EQ(r.in.state(), uint32_t(Stream::skipped_bit));
  int32_t value = 0;
  // The stored body length lets the reader jump over the unknown object and land exactly on the
  // 42.
  EXPECT_TRUE(r.in.read_int32(value));
  EXPECT_EQ(value, 42);
  // The tag points back to the skipped object. It was recorded as null, so this gives null without
  // a further error.
  EXPECT_EQ(r.in.read_object(), nullptr);
  EXPECT_EQ(r.in.state(), uint32_t(Stream::skipped_bit));
}

TEST(StreamObjects, FactoryNameLengths) {
  // Six characters for "class " and 4090 more make 4096, the longest name accepted.
  const std::string long_name = "class " + std::string(4090, 'x');
  dravo::Factory<Leaf> factory(long_name.c_str());
  struct Case {
    int32_t length;
    const char* failure;
  } cases[] = {
      {0, "Invalid factory name length (0)."},
      {4096, "no failure"},
      {4097, "Invalid factory name length (4097)."},
      {-5, "Invalid factory name length (-5)."},
  };
  for (const Case& c : cases) {
    StreamBytes data;
    // Tag 2 opens a new object, 0 announces a factory not named before, and the name's length
    // follows.
    data.header().i32(2).i32(0).i32(c.length);
    // The other cases end right after the length, because it has to be refused before a name is
    // read. Here the name is followed by a body of 4 bytes holding 8.
    if (c.length == 4096) data.raw(long_name).i32(4).i32(8);
    Reader r(data);
    std::unique_ptr<Object> object;
    EXPECT_EQ(FailureText([&] { object.reset(r.in.read_object()); }), c.failure) << c.length;
    if (c.length == 4096) {
      ASSERT_NE(object, nullptr);
      EXPECT_EQ(static_cast<Leaf*>(object.get())->value, 8);
    }
  }
}

TEST(StreamObjects, NestingDeeperThanTheLimitFailsTheStream) {
  // Each object saves its child inside its own body, so the length of the chain is the nesting
  // depth on reading. The last child is null and ends it.
  class Nest : public Object {
   public:
    boost::shared_ptr<Object> child;  // copyable, as factories copy
    void save(OStream& out) const override { out.write_object(child.get(), "class Nest"); }
    void load(IStream& in) override { child.reset(in.read_object()); }
  };
  dravo::Factory<Nest> factory("class Nest");
  for (int depth : {IStream::kMaxDepth, IStream::kMaxDepth + 1}) {
    Nest top;
    Nest* last = &top;
    // Starts at 1 because top is the first level: a depth of n needs n - 1 children.
    for (int i = 1; i < depth; ++i) {
      last->child.reset(new Nest);
      last = static_cast<Nest*>(last->child.get());
    }
    std::stringbuf bytes;
    OStream out(&bytes);
    out.write_header();
    // Writing has no such limit here: the chain that is one level too deep is still stored, and
    // the reader refuses it.
    out.write_object(&top, "class Nest");
    Reader r(bytes.str());
    std::unique_ptr<Object> read;
    EXPECT_EQ(FailureText([&] { read.reset(r.in.read_object()); }),
              depth > IStream::kMaxDepth ? "i/o error" : "no failure");
  }
}

TEST(StreamObjects, FactoryIdNotNamedYet) {
  // Tag 2 with factory id 1, though no name has come before it. Ids count the factories named in
  // this stream, not those registered in the program.
  Reader r(StreamBytes().header().i32(2).i32(1).i32(4).i32(0));
  EXPECT_EQ(FailureText([&] { r.in.read_object(); }),
            "Invalid factory id (1) while loading object. There are 0 factories loaded at this time.");
  Reader legacy(StreamBytes().i32(2).legacy_known_factory(3).i32(0));
  EXPECT_EQ(FailureText([&] { legacy.in.read_object(); }),
            "Invalid factory id (3) while loading object. There are 0 factories loaded at this time.");
}

TEST(StreamObjects, TagReadBackAsAnotherKindFails) {
  dravo::Factory<Leaf> factory(kLeaf);
  dravo::Factory<Shorty> other("class Shorty");
  // A Leaf under tag 2 with a 4-byte body holding 1, then tag 2 again as a reference back to it.
  const std::string object_then_data = StreamBytes().header().i32(2).new_factory(kLeaf).i32(4).i32(1).i32(2);
  {
    Reader r(object_then_data);
    std::unique_ptr<Object> object(r.in.read_object());
    // The tag is known but stands for an object, not a data block, so it must not be handed out as
    // one.
    EXPECT_EQ(FailureText([&] { r.in.read_data_object(); }), "i/o error");
  }
  {
    // An earlier object asked for by another factory.
    Reader r(object_then_data);
    std::unique_ptr<Object> object(r.in.read_object());
    // The Leaf stays with its unique_ptr; asking for it through the Shorty factory fails instead
    // of returning it under the wrong type.
    EXPECT_EQ(FailureText([&] { r.in.read_object(&other); }), "i/o error");
  }
  {
    Reader r(StreamBytes().header().i32(2).new_factory("long").i32(4).i32(0).i32(2));
    // The block belongs to the caller and comes from the library's allocator, hence the release at
    // the end instead of delete.
    void* block = r.in.read_data_object();
    EXPECT_EQ(FailureText([&] { r.in.read_object(); }), "i/o error");
    dravo::Allocator::release(block);
  }
}

TEST(StreamValues, LengthsAndCountsBeyondTheDataFailBeforeAllocating) {
  struct Case {
    const char* name;
    std::string data;
    // Returns true if the read succeeded; for helpers without a result of their own, the stream's
    // state answers.
    std::function<bool(IStream&)> read;
  } cases[] = {
      {"string length beyond the data", StreamBytes().header().i32(INT_MAX).raw("abc"),
       [](IStream& in) {
         std::string s;
         return in.read_string(s);
       }},
      {"string length below -1", StreamBytes().header().i32(-2),
       [](IStream& in) {
         std::string s;
         return in.read_string(s);
       }},
      {"string set count beyond the data", StreamBytes().header().i32(1000000).str("a"),
       [](IStream& in) {
         std::set<std::string> s;
         dravo::io::read_string_set(in, s);
         return in.good();
       }},
      {"string vector count below 0", StreamBytes().header().i32(-3),
       [](IStream& in) {
         // A count of -3 is refused, whereas -2 is a signal with a meaning of its own, used in
         // ContainersReadWhatWasWritten.
         std::vector<std::string> v;
         dravo::io::read_string_vector(in, v);
         return in.good();
       }},
      {"map count beyond the data", StreamBytes().header().i32(2).str("a").i32(1).str("b"),
       [](IStream& in) {
         // Two entries are announced, but the data ends after the second key, so the value of "b"
         // is missing.
         std::map<std::string, int32_t> m;
         dravo::io::read_string_int_map(in, m);
         return in.good();
       }},
      {"data block size beyond the data", StreamBytes().header().i32(2).new_factory("raw").i32(INT_MAX).i32(0),
       [](IStream& in) { return in.read_data_object() != nullptr; }},
      {"body length beyond the data", StreamBytes().header().i32(2).new_factory(kLeaf).i32(INT_MAX).i32(0),
       [](IStream& in) {
         std::unique_ptr<Object> object(in.read_object());
         return object != nullptr;
       }},
      {"skipped body beyond the data", StreamBytes().header().i32(2).new_factory("class Gone").i32(100).i32(0),
       [](IStream& in) { return in.read_object() != nullptr || in.good(); }},
  };
  // Needed for the body length case, which has to get past the factory lookup. "class Gone" stays
  // unregistered so that its body is skipped.
  dravo::Factory<Leaf> factory(kLeaf);
  for (Case& c : cases) {
    // With a mask of 0 nothing is thrown for these errors, and the state can be examined after the
    // read.
    Reader r(c.data, 0);
    EXPECT_FALSE(c.read(r.in)) << c.name;
    EXPECT_TRUE(r.in.state() & Stream::fail_bit) << c.name;
  }
}

TEST(StreamValues, ContainersReadWhatWasWritten) {
  std::stringbuf bytes;
  OStream out(&bytes);
  out.write_header();
  dravo::io::write_string_set(out, {"b", "a"});
  dravo::io::write_string_int_map(out, {{"x", 1}, {"y", -2}});
  StreamBytes tail;
  // The signal -2 comes first and the real count, 3, after it.
  tail.i32(-2).i32(3).str("p").str("").str("q");  // a vector stored with the signal count
  out.write(tail.bytes().data(), tail.bytes().size());
  IStream in(&bytes);
  in.read_header();
  // The containers start with an old entry to show that reading replaces their contents instead of
  // adding to them.
  std::set<std::string> set{"old"};
  std::map<std::string, int32_t> map{{"old", 0}};
  std::vector<std::string> vector{"old"};
  dravo::io::read_string_set(in, set);
  dravo::io::read_string_int_map(in, map);
  dravo::io::read_string_vector(in, vector);
  EXPECT_TRUE(in.good());
  EXPECT_EQ(set, (std::set<std::string>{"a", "b"}));
  EXPECT_EQ(map, (std::map<std::string, int32_t>{{"x", 1}, {"y", -2}}));
  EXPECT_EQ(vector, (std::vector<std::string>{"p", "", "q"}));
}

TEST(StreamWriting, FailuresOfTheWriter) {
  class Thrower : public Object {
   public:
    void save(OStream&) const override { throw std::runtime_error("save failed"); }
    void load(IStream&) override {}
  } thrower;
  std::stringbuf bytes;
  OStream out(&bytes);
  out.write_header();
  // The exception from save reaches the caller with its own type, but the stream is marked as
  // failed on the way.
  EXPECT_THROW(out.write_object(&thrower, "class Thrower"), std::runtime_error);
  EXPECT_EQ(out.state(), uint32_t(Stream::bad_bit | Stream::fail_bit));
  const std::size_t size = bytes.str().size();
  EXPECT_FALSE(out.write_int32(1));  // nothing more is written
  EXPECT_EQ(bytes.str().size(), size);

  Leaf leaf;
  // A new stream on the same buffer, as the first one refuses further writes.
  OStream current(&bytes);
  try {
    current.write_object(&leaf, "");
    ADD_FAILURE();
  } catch (const Failure&) {
    ADD_FAILURE() << "the current form throws a dravo::Exception";
  } catch (const dravo::Exception& e) {
    EXPECT_STREQ(e.what(), "Invalid attempt to store empty factory name.");
  }
  dravo::io::Registry1 legacy;
  OStream old(&bytes);
  // The registry chooses the exception type: with the legacy one the same message arrives as a
  // Failure, which FailureText catches.
  old.set_registry(&legacy);
  EXPECT_EQ(FailureText([&] { old.write_object(&leaf, ""); }), "Invalid attempt to store empty factory name.");
}

}  // namespace
