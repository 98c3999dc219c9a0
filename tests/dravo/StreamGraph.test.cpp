// Object graphs through counted references and shared pointers: sharing survives the round
// trip, counts are the reader's own, objects outlive the stream, and a damaged stream, cut at
// any byte or with bytes changed, fails cleanly (the sanitizer build checks that nothing
// leaks or is freed twice).
#include "support/StreamGraph.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "dravo/LogChannels.h"
#include "platform/base/AtomicFile.h"
#include "support/LogCapture.h"
#include "support/StreamBytes.h"

namespace {

using dravo::io::IStream;
using dravo::io::Object;
using dravo::io::OStream;
using dravo::io::Stream;
using kite_test::Holder;
using kite_test::Leaf;
using kite_test::Member;
using kite_test::StreamBytes;

TEST(StreamGraph, MembersReferringBackShareOneHolder) {
  kite_test::GraphFactories factories;
  const boost::shared_ptr<Holder> original = kite_test::MakeGraph();
  for (uint32_t mode : {0u, 2u}) {
    const std::string data = kite_test::SaveGraph(original, mode);
    boost::shared_ptr<Holder> holder;
    ASSERT_TRUE(kite_test::LoadGraph(data, holder)) << mode;
    // The stream is gone: the holder is held here alone, and every member sees it.
    EXPECT_EQ(holder.use_count(), 1);
    ASSERT_EQ(holder->members.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      const boost::shared_ptr<Member>& member = holder->members[i];
      EXPECT_EQ(member.use_count(), 1);
      EXPECT_EQ(member->value, original->members[i]->value);
      EXPECT_EQ(member->counters, original->members[i]->counters);
      EXPECT_EQ(member->holder.lock(), holder);
    }
    EXPECT_EQ(holder->names, original->names);
    ASSERT_TRUE(holder->leaf);
    EXPECT_EQ(holder->leaf->value, 77);
    EXPECT_EQ(holder->leaf.use_count(), 1);
    // Writing it again gives the same bytes.
    EXPECT_EQ(kite_test::SaveGraph(holder, mode), data);
  }
}

TEST(StreamGraph, SharedPointerWrittenThreeTimesIsOneObjectAndOneBlock) {
  dravo::Factory<Leaf> factory("class kite_test::Leaf");
  boost::shared_ptr<Leaf> leaf(new Leaf);
  leaf->value = 3;
  std::stringbuf bytes;
  {
    OStream out(&bytes);
    out.write_header();
    for (int i = 0; i < 3; ++i) dravo::io::write_ref_ptr(out, leaf);
  }
  EXPECT_EQ(leaf.use_count(), 1);  // the stream let go of it
  EXPECT_EQ(bytes.str(), StreamBytes()
                             .header()
                             .i32(2)
                             .new_factory("class kite_test::Leaf")
                             .i32(4)
                             .i32(3)
                             .i32(3)
                             .new_factory("long")
                             .i32(4)
                             .i32(0)
                             .i32(2)
                             .i32(3)
                             .i32(2)
                             .i32(3)
                             .bytes());
  std::vector<boost::shared_ptr<Leaf>> read(3);
  {
    IStream in(&bytes);
    in.read_header();
    for (auto& pointer : read) dravo::io::read_ref_ptr(in, pointer);
    EXPECT_TRUE(in.good());
  }
  EXPECT_EQ(read[0], read[1]);
  EXPECT_EQ(read[0], read[2]);
  EXPECT_EQ(read[0].use_count(), 3);
  EXPECT_EQ(read[0]->value, 3);
}

TEST(StreamGraph, CountBlocksAreNeverTrusted) {
  dravo::Factory<Leaf> factory("class kite_test::Leaf");
  const std::string leaf = StreamBytes().i32(2).new_factory("class kite_test::Leaf").i32(4).i32(5);
  const auto block = [](int32_t tag, int32_t size, int32_t count) {
    return StreamBytes().i32(tag).new_factory("long").i32(size).i32(count).bytes();
  };
  const auto load = [](const std::string& data, std::vector<dravo::RefPtr<Leaf>>& refs) {
    std::stringbuf bytes(data);
    IStream in(&bytes);
    in.set_exceptions(0);
    in.read_header();
    for (auto& ref : refs) ref.load(in);
    return in.state();
  };
  {
    // A hostile stored count is ignored: the reader counts its own references.
    std::vector<dravo::RefPtr<Leaf>> refs(2);
    EXPECT_EQ(load(StreamBytes().header().raw(leaf).raw(block(3, 4, 0x7FFFFFFF)).i32(2).i32(3), refs), 0u);
    EXPECT_EQ(refs[0].use_count(), 2);
  }
  struct Case {
    const char* name;
    std::string data;
  } cases[] = {
      {"a count block of another size",
       StreamBytes().header().raw(leaf).i32(3).new_factory("long").i32(8).i32(0).i32(0)},
      {"one object with two blocks", StreamBytes().header().raw(leaf).raw(block(3, 4, 0)).i32(2).raw(block(4, 4, 0))},
      {"a block of another object",
       StreamBytes().header().raw(leaf).raw(block(3, 4, 0)).i32(5).i32(1).i32(4).i32(6).i32(3)},
      {"a block without object", StreamBytes().header().i32(0).raw(block(3, 4, 0))},
      {"an object with a block and then without", StreamBytes().header().raw(leaf).raw(block(3, 4, 0)).i32(2).i32(0)},
      {"an object given as its own block", StreamBytes().header().raw(leaf).i32(2)},
  };
  for (const Case& c : cases) {
    std::vector<dravo::RefPtr<Leaf>> refs(2);
    EXPECT_TRUE(load(c.data, refs) & Stream::fail_bit) << c.name;
    // What was read before the damage is whole and counted once.
    if (refs[0]) {
      EXPECT_EQ(refs[0].use_count(), 1) << c.name;
    }
    EXPECT_FALSE(refs[1]) << c.name;
  }
}

TEST(StreamGraph, DamagedStreamsFailCleanly) {
  kite_test::GraphFactories factories;
  const std::string data = kite_test::SaveGraph(kite_test::MakeGraph());
  for (uint32_t exceptions : {13u, 0u}) {
    for (std::size_t cut = 0; cut < data.size(); ++cut) {
      boost::shared_ptr<Holder> holder;
      EXPECT_FALSE(kite_test::LoadGraph(data.substr(0, cut), holder, exceptions)) << cut;
    }
  }
  // Bytes changed at random: whatever is read, nothing crashes, leaks or is freed twice.
  uint32_t seed = 2026;
  const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
  for (int round = 0; round < 3000; ++round) {
    std::string damaged = data;
    const int edits = 1 + static_cast<int>(next() % 3);
    for (int e = 0; e < edits; ++e) damaged[next() % damaged.size()] = static_cast<char>(next());
    boost::shared_ptr<Holder> holder;
    kite_test::LoadGraph(damaged, holder, round % 2 ? 13u : 0u);
  }
}

TEST(StreamGraph, TheWriterTracesItsObjectsOnTheTraceChannelOnly) {
  const kite_test::TempDir dir;
  const std::string trace_file = dir.path() + "/trace.log";
  std::string plain;  // the same object written with tracing off
  {
    dravo::Factory<Leaf> factory("class kite_test::Leaf<a>");
    std::stringbuf bytes;
    OStream out(&bytes);
    out.write_header();
    dravo::io::write_ref_ptr(out, boost::shared_ptr<Leaf>(new Leaf));
    plain = bytes.str();
  }
  // In a child: the trace channel's stream is process-wide, and normally has no file.
  kite_test::CaptureLog([&] {
    dravo::LogStream* trace = nullptr;
    if (dravo::LogStatement s = dravo::object_trace_channel().open_statement()) {
      trace = dynamic_cast<dravo::LogStream*>(s.stream());
    }
    if (!trace) return;
    trace->buffer().set_file(trace_file.c_str(), dravo::open_out | dravo::open_truncate);
    dravo::Factory<Leaf> factory("class kite_test::Leaf<a>");
    const boost::shared_ptr<Leaf> leaf(new Leaf);
    std::stringbuf bytes;
    OStream out(&bytes);
    out.write_header();
    out.write_object(leaf.get(), "class kite_test::Leaf<a>");
    out.write_object(leaf.get(), "class kite_test::Leaf<a>");
  });
  std::string text;
  ASSERT_TRUE(plat::ReadWholeFile(trace_file, text));
  EXPECT_EQ(text,
            "[] <object tag=\"class kite_test::Leaf&lt;a&gt;\">\r\n"
            "[] </object>\r\n"
            "[] <reference/>\r\n");
  EXPECT_EQ(plain.find("object"), std::string::npos);  // nothing of it reaches the file
}

}  // namespace
