/*
 * Stored boards, positions and generators are compared with byte strings put together by hand, and
 * read back from them. Writing goes through a stream over a string buffer, and reading through a
 * Reader over given bytes. Damaged input is tried both with a throwing stream and with one that
 * only records its failure, and in both cases the old board has to survive.
 */
#include "game/rules/BoardRecords.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "dravo/Exception.h"
#include "dravo/stream.h"
#include "game/rules/CellGenerator.h"
#include "platform/base/Rand.h"
#include "support/StreamBytes.h"

namespace {

using namespace dravo::vindels;
using dravo::io::IStream;
using dravo::io::OStream;
using dravo::io::Stream;
using kite_test::StreamBytes;

// Takes the write function as a pointer. The bytes are fetched from the buffer after the stream is
// seen to be good, so a failed write is reported on its own.
std::string written(void (*write)(OStream&, const Board&), const Board& board) {
  std::stringbuf bytes(std::ios_base::out | std::ios_base::binary);
  OStream out(&bytes);
  write(out, board);
  EXPECT_TRUE(out.good());
  return bytes.str();
}

// The buffer is declared before the stream because the stream is constructed on its address;
// members are built in declaration order.
struct Reader {
  explicit Reader(const std::string& data) : bytes(data, std::ios_base::in | std::ios_base::binary), in(&bytes) {}
  std::stringbuf bytes;
  IStream in;
};

// A board of two; the first has every field set.
Board two_cells() {
  Board board;
  board.resize(2, 1);
  Cell& a = board.at(0, 0);
  a.kind = 3;
  a.state = state_ill;
  a.age = 2;
  a.cover = cover_web;
  // Appears as the 5 in the expected bytes, next to the 1 of the untouched second cell.
  a.flags = flag_present | flag_arrival;
  a.bonus_name = "x2";
  a.highlighted = true;
  return board;
}

// The leading 1 is the record's version; a version-0 cell has the same five numbers but no name
// after them.
StreamBytes cell_v1(int32_t kind, int32_t state, int32_t age, int32_t cover, int32_t flags, const std::string& bonus) {
  return std::move(StreamBytes().i32(1).i32(kind).i32(state).i32(age).i32(cover).i32(flags).str(bonus));
}

TEST(BoardRecords, WritesTheBoardByteForByteAndReadsItBack) {
  const Board board = two_cells();
  // A leading 0, the cell count, the cells, and only then width and height. A reader therefore
  // learns the size last and can compare it with the count only after all cells are read.
  const std::string expected = StreamBytes()
                                   .i32(0)
                                   .i32(2)
                                   .raw(cell_v1(3, 1, 2, 2, 5, "x2"))
                                   .raw(cell_v1(kind_none, 0, 0, 0, 1, ""))
                                   .i32(2)
                                   .i32(1);
  ASSERT_EQ(written(write_board, board), expected);

  Reader r(expected);
  // Making this cell uses up a serial, so the next cell made gets one more. A cell constructed
  // between here and the read would upset the check below.
  const int32_t serial_before = Cell().serial;
  Board back;
  read_board(r.in, back);
  ASSERT_TRUE(r.in.good());
  // Nothing may be left over, or a record stored after the board would be read from the wrong
  // place.
  EXPECT_EQ(r.in.bytes_left(), 0);
  ASSERT_EQ(back.width(), 2);
  ASSERT_EQ(back.height(), 1);
  const Cell& a = back.at(0, 0);
  EXPECT_EQ(a.kind, 3);
  EXPECT_EQ(a.state, state_ill);
  EXPECT_EQ(a.age, 2);
  EXPECT_EQ(a.cover, cover_web);
  EXPECT_EQ(a.flags, 5);
  EXPECT_EQ(a.bonus_name, "x2");
  EXPECT_FALSE(a.highlighted);  // not stored
  EXPECT_EQ(back.at(1, 0).kind, kind_none);
  // One working cell made for the whole read: one new serial, shared.
  EXPECT_EQ(a.serial, serial_before + 1);
  EXPECT_EQ(back.at(1, 0).serial, a.serial);
}

TEST(BoardRecords, ReadsTheLongCountAndOldCellRecords) {
  // Count -2, then the real count. Version-0 cells carry no name and keep the one before.
  const std::string data = StreamBytes()
                               .i32(0)
                               .i32(-2)
                               .i32(3)
                               .i32(0).i32(1).i32(0).i32(0).i32(0).i32(1)
                               .raw(cell_v1(2, 0, 4, 0, 1, "bomb"))
                               .i32(0).i32(5).i32(2).i32(0).i32(0).i32(1)
                               .i32(3)
                               .i32(1);
  Reader r(data);
  Board board;
  read_board(r.in, board);
  ASSERT_TRUE(r.in.good());
  ASSERT_EQ(board.cells().size(), 3u);
  EXPECT_EQ(board.at(0, 0).bonus_name, "");
  EXPECT_EQ(board.at(1, 0).bonus_name, "bomb");
  // The third cell has no name in its record. It shows the second one's because the same working
  // cell is filled again for each record, while the first cell had nothing before it to keep.
  EXPECT_EQ(board.at(2, 0).bonus_name, "bomb");
  EXPECT_EQ(board.at(2, 0).kind, 5);
  EXPECT_EQ(board.at(2, 0).state, state_dead);
}

TEST(BoardRecords, RefusesADamagedBoardAndKeepsTheOldOne) {
  const std::string one_cell = cell_v1(1, 0, 0, 0, 1, "");
  struct Case {
    const char* name;
    std::string data;
  };
  // In negative_size the product -1 x 0 equals the count of 0, so the sign itself has to be
  // refused. In count_beyond_the_bytes the count is far larger than the single cell that follows.
  const Case cases[] = {
      {"count_not_width_times_height", StreamBytes().i32(0).i32(1).raw(one_cell).i32(2).i32(1)},
      {"negative_size", StreamBytes().i32(0).i32(0).i32(-1).i32(0)},
      {"count_beyond_the_bytes", StreamBytes().i32(0).i32(0x7FFFFFFF).raw(one_cell).i32(1).i32(1)},
      {"truncated_cell", StreamBytes().i32(0).i32(1).i32(1).i32(1)},
      {"truncated_size", StreamBytes().i32(0).i32(1).raw(one_cell).i32(1)},
  };
  for (const Case& c : cases) {
    for (uint32_t mask : {Stream::kDefaultExceptions, 0u}) {
      SCOPED_TRACE(std::string(c.name) + (mask ? " throwing" : " quiet"));
      // Made anew for each pass, so that a board spoiled by one case cannot hide or cause a
      // failure in the next.
      Board board = two_cells();
      Reader r(c.data);
      // Has to be set before the read: with 0 the failure appears only in the stream's state, with
      // the default mask it is thrown.
      r.in.set_exceptions(mask);
      if (mask) {
        EXPECT_THROW(read_board(r.in, board), dravo::io::Failure);
      } else {
        read_board(r.in, board);
        EXPECT_FALSE(r.in.readable());
      }
      // Two cells and the name x2 are what two_cells() made; a half-read board would show here.
      EXPECT_EQ(board.cells().size(), 2u);
      EXPECT_EQ(board.at(0, 0).bonus_name, "x2");
    }
  }
}

TEST(BoardRecords, PositionsAreColumnThenRow) {
  std::stringbuf bytes(std::ios_base::in | std::ios_base::out | std::ios_base::binary);
  OStream out(&bytes);
  // A position has no version or count before it, and a negative row is stored like any other
  // number.
  write_position(out, {7, -1});
  EXPECT_EQ(bytes.str(), std::string(StreamBytes().i32(7).i32(-1)));
  IStream in(&bytes);
  Position p;
  read_position(in, p);
  EXPECT_EQ(p, Position(7, -1));
}

TEST(GeneratorRecord, KeepsTheLevelsKinds) {
  // The generator chooses its three kinds at random when constructed; the seed fixes them to the
  // 3, 5 and 7 expected below.
  crt::srand(1);
  const SimpleCellGenerator generator(3);
  std::stringbuf bytes(std::ios_base::in | std::ios_base::out | std::ios_base::binary);
  OStream out(&bytes);
  generator.write(out);
  EXPECT_EQ(bytes.str(), std::string(StreamBytes().i32(0).i32(3).i32(3).i32(5).i32(7)));

  SimpleCellGenerator back(8);
  // The list uses the long count, -2 followed by the real 2. Its kinds replace the eight that the
  // generator was built with.
  Reader r(StreamBytes().i32(0).i32(-2).i32(2).i32(6).i32(1));
  back.read(r.in);
  EXPECT_TRUE(r.in.good());
  EXPECT_EQ(back.kinds(), (std::vector<int32_t>{6, 1}));

  // A list shorter than its count raises the stream's failure.
  Reader short_list(StreamBytes().i32(0).i32(2).i32(6).raw("\x01\x00"));
  // After the 6 only two bytes of the second number are there.
  EXPECT_THROW(back.read(short_list.in), dravo::io::Failure);
}

}  // namespace
