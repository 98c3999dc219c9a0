// The byte layout of object streams, written and read back: both forms of factory references,
// shared and unshared objects, null, the mode flags and the counted references.
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "dravo/Registry1.h"
#include "support/StreamBytes.h"
#include "support/StreamGraph.h"

namespace {

using dravo::io::IStream;
using dravo::io::Object;
using dravo::io::OStream;
using kite_test::Leaf;
using kite_test::StreamBytes;

const char kLeaf[] = "class kite_test::Leaf";
const char kPair[] = "class kite_test::Pair";

// A second class with a body of 8 bytes, so that factory ids and body lengths differ from Leaf's.
class Pair : public Object {
 public:
  int32_t x = 0, y = 0;
  void save(OStream& out) const override {
    out.write_int32(x);
    out.write_int32(y);
  }
  void load(IStream& in) override {
    in.read_int32(x);
    in.read_int32(y);
  }
};

// Returns a bare pointer for a RefPtr to take over.
Leaf* MakeLeaf(int32_t value) {
  Leaf* leaf = new Leaf;
  leaf->value = value;
  return leaf;
}

// Gives -999 for null or another class, so a wrong object fails the comparison instead of crashing
// the test.
int32_t ValueOf(Object* object) {
  Leaf* leaf = dynamic_cast<Leaf*>(object);
  return leaf ? leaf->value : -999;
}

// One row of the table: what to write, the exact bytes it must give and how to read them back. The
// tests use tags as follows: 0 is null, 1 an unshared object, and from 2 on shared objects and
// data blocks are numbered in order of first appearance.
struct FormatCase {
  // Becomes part of the test's name, so it has to be unique and free of spaces and punctuation.
  const char* name;
  bool legacy;    // written without header through the legacy registry
  // Not used by a legacy case, which is written with mode 0 whatever stands here.
  uint32_t mode;  // the writer's mode flags
  std::function<void(OStream&)> write;
  std::string expected;
  std::function<void(IStream&)> check;  // reads back after the header
};

class StreamFormatTest : public ::testing::TestWithParam<FormatCase> {
 protected:
  // Both factories live as long as the test, since reading back looks them up by name.
  dravo::Factory<Leaf> leaf_factory_{kLeaf};
  dravo::Factory<Pair> pair_factory_{kPair};
};

TEST_P(StreamFormatTest, WritesExactBytesAndReadsThemBack) {
  const FormatCase& c = GetParam();
  std::stringbuf bytes(std::ios_base::in | std::ios_base::out | std::ios_base::binary);
  {
    // Declared before the stream that points to it, so it is destroyed after it.
    dravo::io::Registry1 legacy;
    OStream out(&bytes);
    if (c.legacy) {
      out.set_registry(&legacy);
      out.set_mode(0);
    } else {
      // Set before the header is written, because the header stores the flags.
      out.set_mode(c.mode);
      out.write_header();
    }
    c.write(out);
    EXPECT_TRUE(out.good());
  }
  // Compared before reading, so a wrong layout shows up even if the reader would accept it.
  EXPECT_EQ(bytes.str(), c.expected);

  IStream in(&bytes);
  in.read_header();
  // A full header is the 17 characters of its text and 4 bytes of flags.
  EXPECT_EQ(in.header_size(), c.legacy ? 0 : 21);
  c.check(in);
  EXPECT_TRUE(in.good());
  // Rules out trailing bytes that the check did not ask for.
  EXPECT_EQ(in.bytes_left(), 0);
}

std::vector<FormatCase> FormatCases() {
  // Static because the lambdas use these objects after this function has returned.
  static Leaf shared_leaf;
  shared_leaf.value = 7;
  static Pair pair;
  pair.x = 3;
  pair.y = 4;
  return {
      {"FirstAndSecondObjectOfOneClass", false, 2,
       [](OStream& out) {
         // Both objects exist at the same time and so have different addresses. The first takes
         // tag 2 and spells out the factory name, the second takes tag 3 and refers to the factory
         // by id 1.
         Leaf a, b;
         a.value = 5;
         b.value = 6;
         out.write_object(&a, kLeaf);
         out.write_object(&b, kLeaf);
       },
       StreamBytes().header().i32(2).new_factory(kLeaf).i32(4).i32(5).i32(3).i32(1).i32(4).i32(6),
       [](IStream& in) {
         std::unique_ptr<Object> a(in.read_object()), b(in.read_object());
         EXPECT_EQ(ValueOf(a.get()), 5);
         EXPECT_EQ(ValueOf(b.get()), 6);
       }},
      {"SharedObjectWrittenTwice", false, 2,
       [](OStream& out) {
         out.write_object(&shared_leaf, kLeaf);
         out.write_object(&shared_leaf, kLeaf);
       },
       StreamBytes().header().i32(2).new_factory(kLeaf).i32(4).i32(7).i32(2),
       [](IStream& in) {
         bool fresh = false;
         // Only the first read delivers a new object and gets an owner. The second returns the
         // same pointer with fresh set to false, and a second unique_ptr would delete it twice.
         std::unique_ptr<Object> a(in.read_object(nullptr, &fresh));
         EXPECT_TRUE(fresh);
         EXPECT_EQ(in.read_object(nullptr, &fresh), a.get());
         EXPECT_FALSE(fresh);
         EXPECT_EQ(ValueOf(a.get()), 7);
       }},
      {"UnsharedObjectWrittenTwice", false, 2,
       [](OStream& out) {
         // The flag true turns sharing off: both writes use tag 1 and store the whole body. The
         // factory is still named just once, so the second write refers to id 1.
         out.write_object(&shared_leaf, kLeaf, true);
         out.write_object(&shared_leaf, kLeaf, true);
       },
       StreamBytes().header().i32(1).new_factory(kLeaf).i32(4).i32(7).i32(1).i32(1).i32(4).i32(7),
       [](IStream& in) {
         // Declarators are initialised from left to right, so a gets the first object in the
         // stream.
         std::unique_ptr<Object> a(in.read_object()), b(in.read_object());
         EXPECT_NE(a.get(), b.get());
         EXPECT_EQ(ValueOf(a.get()), 7);
         EXPECT_EQ(ValueOf(b.get()), 7);
       }},
      {"Null", false, 2, [](OStream& out) { out.write_object(nullptr, kLeaf); }, StreamBytes().header().i32(0),
       [](IStream& in) { EXPECT_EQ(in.read_object(), nullptr); }},
      {"ModeFlags0WritesNoBodyLengths", false, 0,
       [](OStream& out) {
         out.write_object(&shared_leaf, kLeaf);
       },
       StreamBytes().header(0).i32(2).new_factory(kLeaf).i32(7),
       [](IStream& in) {
         EXPECT_EQ(in.mode() & IStream::lengths_mode, 0u);
         std::unique_ptr<Object> a(in.read_object());
         EXPECT_EQ(ValueOf(a.get()), 7);
       }},
      {"ModeFlags3ReadsWithBodyLengths", false, 3,
       [](OStream& out) {
         out.write_object(&shared_leaf, kLeaf);
       },
       StreamBytes().header(3).i32(2).new_factory(kLeaf).i32(4).i32(7),
       [](IStream& in) {
         // The flags 3 are stored in the header as given, but the reader keeps only lengths_mode
         // of them.
         EXPECT_EQ(in.mode(), uint32_t(IStream::lengths_mode));
         std::unique_ptr<Object> a(in.read_object());
         EXPECT_EQ(ValueOf(a.get()), 7);
       }},
      {"CurrentFormFactoriesABA", false, 2,
       [](OStream& out) {
         Leaf a;
         a.value = 1;
         out.write_object(&a, kLeaf);
         out.write_object(&pair, kPair);
         // After Pair was named as the second factory, Leaf is still id 1: ids follow first use
         // and do not shift.
         out.write_object(&shared_leaf, kLeaf);
       },
       StreamBytes()
           .header()
           .i32(2).new_factory(kLeaf).i32(4).i32(1)
           .i32(3).new_factory(kPair).i32(8).i32(3).i32(4)
           .i32(4).i32(1).i32(4).i32(7),
       [](IStream& in) {
         std::unique_ptr<Object> a(in.read_object()), b(in.read_object()), c(in.read_object());
         EXPECT_EQ(ValueOf(a.get()), 1);
         ASSERT_NE(dynamic_cast<Pair*>(b.get()), nullptr);
         EXPECT_EQ(dynamic_cast<Pair*>(b.get())->y, 4);
         EXPECT_EQ(ValueOf(c.get()), 7);
       }},
      {"LegacyFormFactoriesABA", true, 2,
       [](OStream& out) {
         // The same objects as in the case before, with the same tags, but without header and body
         // lengths and with the legacy form of factory references.
         Leaf a;
         a.value = 1;
         out.write_object(&a, kLeaf);
         out.write_object(&pair, kPair);
         out.write_object(&shared_leaf, kLeaf);
       },
       StreamBytes()
           .i32(2).legacy_new_factory(kLeaf).i32(1)
           .i32(3).legacy_new_factory(kPair).i32(3).i32(4)
           .i32(4).legacy_known_factory(1).i32(7),
       [](IStream& in) {
         EXPECT_NE(dynamic_cast<dravo::io::Registry1*>(in.registry()), nullptr);
         std::unique_ptr<Object> a(in.read_object()), b(in.read_object()), c(in.read_object());
         EXPECT_EQ(ValueOf(a.get()), 1);
         EXPECT_NE(dynamic_cast<Pair*>(b.get()), nullptr);
         EXPECT_EQ(ValueOf(c.get()), 7);
       }},
      {"PlainValues", false, 2,
       [](OStream& out) {
         // Plain values carry no tags. A string is its length and its characters, so the empty one
         // is just a 0, and the pair of ints goes out as 8 raw bytes.
         out.write_int32(-2);
         out.write_string("ab");
         out.write_string("");
         dravo::io::write_byte(out, true);
         const int32_t point[2] = {1, -1};
         dravo::io::write_raw8(out, point);
         // 1.5 has sign 0, exponent field 127 and the top mantissa bit set, which gives
         // 0x3FC00000.
         out.write_float(1.5f);
       },
       StreamBytes().header().i32(-2).str("ab").i32(0).raw("\x01").i32(1).i32(-1).i32(0x3FC00000),
       [](IStream& in) {
         int32_t value = 0;
         // Starting with "x" shows that reading the empty string really clears b.
         std::string a, b = "x";
         bool flag = false;
         int32_t point[2] = {};
         float f = 0;
         // The reads follow the order of writing, and the chain stops at the first one that fails.
         EXPECT_TRUE(in.read_int32(value) && in.read_string(a) && in.read_string(b) &&
                     dravo::io::read_byte(in, flag) && dravo::io::read_raw8(in, point) && in.read_float(f));
         EXPECT_EQ(value, -2);
         EXPECT_EQ(a, "ab");
         EXPECT_EQ(b, "");
         EXPECT_TRUE(flag);
         EXPECT_EQ(point[1], -1);
         EXPECT_EQ(f, 1.5f);
       }},
      {"EmptyCountedReference", false, 2, [](OStream& out) { dravo::RefPtr<Leaf>().save(out); },
       StreamBytes().header().i32(0).i32(0),
       [](IStream& in) {
         // Starts out holding an object, so the test shows that loading an empty reference lets go
         // of it. The two zeros stand for the object and its counts.
         dravo::RefPtr<Leaf> ref(MakeLeaf(1));
         ref.load(in);
         EXPECT_FALSE(ref);
       }},
      {"TwoReferencesToOneObject", false, 2,
       [](OStream& out) {
         dravo::RefPtr<Leaf> a(MakeLeaf(9));
         dravo::RefPtr<Leaf> b = a;
         // Stores the Leaf under tag 2, then its counts as a 4-byte data block named "long" under
         // tag 3. Saving b adds just the tags 2 and 3.
         a.save(out);
         b.save(out);
         EXPECT_EQ(a.use_count(), 2);  // saving writes 0 but keeps the writer's count
       },
       StreamBytes()
           .header()
           .i32(2).new_factory(kLeaf).i32(4).i32(9)
           .i32(3).new_factory("long").i32(4).i32(0)
           .i32(2).i32(3),
       [](IStream& in) {
         dravo::RefPtr<Leaf> a, b;
         a.load(in);
         b.load(in);
         ASSERT_TRUE(a);
         EXPECT_EQ(a.get(), b.get());
         EXPECT_EQ(a.refs(), b.refs());
         EXPECT_EQ(a->value, 9);
         // The stored count is 0 and each load adds its own reference, so two loads give 2; a
         // stored count of 2 would have ended at 4.
         EXPECT_EQ(a.refs()->use_count, 2);
         EXPECT_EQ(a.refs()->weak_count, 2);
       }},
  };
}

INSTANTIATE_TEST_SUITE_P(Golden, StreamFormatTest, ::testing::ValuesIn(FormatCases()),
                         [](const ::testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

TEST(StreamFormat, BufferThatCannotTellItsPositionGetsNoBodyLengths) {
  // A buffer without seeking writes the flags 0 and bodies without lengths.
  struct Sink : std::streambuf {
    std::string bytes;
    // The one function overridden: the base class reports failure when asked for a position, and
    // single characters would not arrive, so the stream has to write in blocks.
    std::streamsize xsputn(const char* s, std::streamsize n) override {
      bytes.append(s, static_cast<std::size_t>(n));
      return n;
    }
  } sink;
  dravo::Factory<Leaf> factory(kLeaf);
  OStream out(&sink);
  out.write_header();
  Leaf leaf;
  leaf.value = 3;
  out.write_object(&leaf, kLeaf);
  EXPECT_TRUE(out.good());
  // No mode was set on this writer; the flags 0 follow from the buffer, and the body 3 comes
  // straight after the factory name.
  EXPECT_EQ(sink.bytes, StreamBytes().header(0).i32(2).new_factory(kLeaf).i32(3).bytes());
}

}  // namespace
