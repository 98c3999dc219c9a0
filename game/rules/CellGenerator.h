#pragma once
// Makes the new vindels of a level from the set of kinds it plays with.
#include <cstdint>
#include <vector>

#include "dravo/stream.h"
#include "game/rules/Cell.h"
#include "game/rules/LevelRecord.h"

namespace dravo {
namespace vindels {

class CellGenerator {
 public:
  virtual ~CellGenerator();
  // Replaces the contents of the caller's vector by the generator's kinds.
  virtual void get_kinds(std::vector<int32_t>& kinds) const = 0;
  virtual Cell generate() = 0;
  // Saved at the end of the level's part of the saved game, so a restored level keeps its kinds.
  virtual void write(io::OStream& out) const = 0;
  virtual void read(io::IStream& in) = 0;
};

class SimpleCellGenerator : public CellGenerator {
 public:
  // Keeps a random subset of vindels_count of the eight kinds, in ascending order: one draw
  // per kind dropped (none when the count is 8 or more; every kind is dropped at 0 or less).
  explicit SimpleCellGenerator(int32_t vindels_count);
  // The record's "vindels_count".
  explicit SimpleCellGenerator(const LevelRecord& record) : SimpleCellGenerator(record.vindels_count) {}

  void get_kinds(std::vector<int32_t>& kinds) const override;
  // A fresh healthy vindel of a kind drawn from the list (one draw); kind none when the list is
  // empty (no draw).
  Cell generate() override;
  // Version 0, then the kinds as a list of int32.
  void write(io::OStream& out) const override;
  // Replaces the kinds; an element that cannot be read raises the stream's failure.
  void read(io::IStream& in) override;

  const std::vector<int32_t>& kinds() const { return kinds_; }

 private:
  std::vector<int32_t> kinds_;
};

}  // namespace vindels
}  // namespace dravo
