// streamgen board SOURCE OUT: writes a board record (the first tutorial's board) from a text
// drawing, one line per row, one token per cell: "." a hole, "1".."8" a vindel of kind 0..7.
// streamgen positions SOURCE OUT: writes a find-pairs positions file from lines
// "column row x y".
// streamgen psi SOURCE OUT: writes a 128-byte particle emitter file from lines "key values..."
// (see data/particles/README.md for the keys); speeds and accelerations in pixels per second.
// All go through the game's own record code, so their layout is the one the game reads. Lines
// starting with "#" are comments.
#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <cmath>
#include <map>

#include "dravo/fstream.h"
#include "dravo/kite/ParticleInfo.h"
#include "game/rules/BoardRecords.h"
#include "game/rules/FindPairsSkin.h"

namespace {

using namespace dravo::vindels;

// Splits each line on whitespace. A "#" counts as a comment mark only in the first column; after
// leading spaces it comes through as a token. Lines without tokens are dropped, so every returned
// line holds at least one, and ParseParticles and Numbers rely on that when they read line[0]
// unchecked.
std::vector<std::vector<std::string>> ReadLines(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<std::vector<std::string>> lines;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string w; words >> w;) tokens.push_back(w);
    if (!tokens.empty()) lines.push_back(tokens);
  }
  return lines;
}

// The first row fixes the width and the cells are gathered row after row, so assign receives
// exactly width times height of them. A source without rows gives a 0 by 0 board rather than an
// error.
Board ParseBoard(const std::vector<std::vector<std::string>>& rows) {
  const int32_t width = rows.empty() ? 0 : static_cast<int32_t>(rows[0].size());
  std::vector<Cell> cells;
  for (const auto& row : rows) {
    if (static_cast<int32_t>(row.size()) != width) throw std::runtime_error("rows differ in length");
    for (const std::string& token : row) {
      Cell cell;
      if (token == ".") {
        // A hole differs by its cleared flags and keeps the default kind; a vindel keeps the
        // default flags and sets its kind.
        cell.flags = 0;
      } else if (token.size() == 1 && token[0] >= '1' && token[0] <= '8') {
        cell.kind = token[0] - '1';
      } else {
        throw std::runtime_error("bad cell \"" + token + "\"");
      }
      cells.push_back(cell);
    }
  }
  Board board;
  board.assign(std::move(cells), width, static_cast<int32_t>(rows.size()));
  return board;
}

// Collects all positions before writing, so a bad line throws while nothing has yet gone to the
// stream.
void WritePositions(dravo::io::OStream& out, const std::vector<std::vector<std::string>>& lines) {
  SpotPositionMap positions;
  for (const auto& line : lines) {
    if (line.size() != 4) throw std::runtime_error("a position needs column, row, x and y");
    const int32_t column = static_cast<int32_t>(std::stol(line[0]));
    const int32_t row = static_cast<int32_t>(std::stol(line[1]));
    // The key is the (column, row) pair. emplace leaves an existing entry alone and answers false
    // in .second, which is how a repeated spot is noticed even when its x and y are the same.
    if (!positions.emplace(std::make_pair(column, row), SpotPoint{static_cast<int32_t>(std::stol(line[2])),
                                                                 static_cast<int32_t>(std::stol(line[3]))})
             .second)
      throw std::runtime_error("a spot is placed twice");
  }
  write_spot_positions(out, positions);
}

// Turns the tokens after the key into floats; count leaves the key out, so "life 1 2" has three
// tokens and a count of 2. Text that doesn't start with a number makes stof throw, and main
// catches that too.
std::vector<float> Numbers(const std::vector<std::string>& line, size_t count) {
  if (line.size() != count + 1) throw std::runtime_error(line[0] + " takes " + std::to_string(count) + " values");
  std::vector<float> values;
  for (size_t i = 1; i < line.size(); ++i) {
    size_t used = 0;
    const float v = std::stof(line[i], &used);
    // stof stops at the first character it can't use, so "1.5x" would pass as 1.5 without the
    // length test. It also accepts "inf" and "nan", which the finite test keeps out of the record.
    if (used != line[i].size() || !std::isfinite(v)) throw std::runtime_error("bad number " + line[i]);
    values.push_back(v);
  }
  return values;
}

// Both ends are allowed. A NaN would slip through these comparisons, so values must come from
// Numbers, which has refused it already.
void CheckUnit(const std::string& key, float v) {
  if (v < 0.0f || v > 1.0f) throw std::runtime_error(key + " must lie within 0..1");
}

// Each line's key picks the branch that fills its fields, so the order of lines doesn't matter.
// Optional keys left out keep ParticleInfo's defaults, and the required ones are checked after the
// loop.
dravo::kite::ParticleInfo ParseParticles(const std::vector<std::vector<std::string>>& lines) {
  using dravo::kite::ParticleInfo;
  ParticleInfo info;
  std::map<std::string, bool> seen;
  for (const auto& line : lines) {
    const std::string& key = line[0];
    // Looking up a new key inserts it as false, so the first use passes and a second one throws.
    if (seen[key]) throw std::runtime_error(key + " given twice");
    seen[key] = true;
    // Reads a minimum and a maximum in that order, both multiplied by scale.
    auto pair = [&](float& a, float& b, float scale) {
      const auto v = Numbers(line, 2);
      a = v[0] * scale;
      b = v[1] * scale;
    };
    if (key == "drawing") {
      if (line.size() != 2 || (line[1] != "normal" && line[1] != "additive"))
        throw std::runtime_error("drawing is normal or additive");
      // Additive drawing has no bit of its own: it is the absence of kNormalDrawing.
      info.flags = line[1] == "normal" ? ParticleInfo::kNormalDrawing : 0u;
    } else if (key == "emission") {
      const float v = Numbers(line, 1)[0];
      // The upper limit also keeps the cast to int32_t in range. The floor test refuses fractions:
      // 12.5 differs from its floor, 12.
      if (v < 0.0f || v > 100000.0f || v != std::floor(v)) throw std::runtime_error("emission is a whole count");
      info.emission = static_cast<int32_t>(v);
    } else if (key == "lifetime") {
      info.lifetime = Numbers(line, 1)[0];
      // An endless emitter would keep its effect from ever finishing.
      if (info.lifetime <= 0.0f) throw std::runtime_error("lifetime must be finite and positive");
    } else if (key == "life") {
      pair(info.life_min, info.life_max, 1.0f);
    } else if (key == "direction") {
      info.direction = Numbers(line, 1)[0];
    } else if (key == "spread") {
      info.spread = Numbers(line, 1)[0];
    } else if (key == "relative") {
      info.relative = Numbers(line, 1)[0] != 0.0f;
    } else if (key == "speed") {
      // The record holds hundredths of the source's pixel values, so "speed 250 400" is stored as
      // 2.5 and 4. Gravity, radial and tangential use the same factor.
      pair(info.speed_min, info.speed_max, 0.01f);
    } else if (key == "gravity") {
      pair(info.gravity_min, info.gravity_max, 0.01f);
    } else if (key == "radial") {
      pair(info.radial_min, info.radial_max, 0.01f);
    } else if (key == "tangential") {
      pair(info.tangential_min, info.tangential_max, 0.01f);
    } else if (key == "size") {
      const auto v = Numbers(line, 3);
      info.size_start = v[0];
      info.size_end = v[1];
      info.size_variation = v[2];
      // Only the variation is bound to 0..1; start and end may be any finite number. The same goes
      // for spin below.
      CheckUnit(key, v[2]);
    } else if (key == "spin") {
      const auto v = Numbers(line, 3);
      info.spin_start = v[0];
      info.spin_end = v[1];
      info.spin_variation = v[2];
      CheckUnit(key, v[2]);
    } else if (key == "colour_start" || key == "colour_end") {
      const auto v = Numbers(line, 4);
      // Both colour keys share this branch, with out pointing at the array the key names, so the
      // four values land in the order the line gives them.
      float* out = key == "colour_start" ? info.colour_start : info.colour_end;
      for (size_t i = 0; i < 4; ++i) {
        CheckUnit(key, v[i]);
        out[i] = v[i];
      }
    } else if (key == "variation") {
      const auto v = Numbers(line, 2);
      CheckUnit(key, v[0]);
      CheckUnit(key, v[1]);
      info.colour_variation = v[0];
      info.alpha_variation = v[1];
    } else {
      throw std::runtime_error("unknown key " + key);
    }
  }
  for (const char* needed : {"drawing", "emission", "lifetime", "life", "colour_start", "colour_end"})
    if (!seen[needed]) throw std::runtime_error(std::string("missing ") + needed);
  return info;
}

// The source is parsed and encoded in full before the output is opened and truncated.
void WriteParticles(const std::string& source, const std::string& path) {
  const auto bytes = dravo::kite::encode_particle_info(ParseParticles(ReadLines(source)));
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open or write only sets the stream's state, and small writes sit in its buffer.
  // Flushing before the test brings such failures out here.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace

// Exits with 2 for a wrong number of arguments, 1 for a failure while converting and 0 on success.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s board|positions|psi SOURCE OUT\n", argv[0]);
    return 2;
  }
  const std::string kind = argv[1];
  try {
    // Particles return early because WriteParticles opens OUT itself; the other kinds share the
    // record stream opened below.
    if (kind == "psi") {
      WriteParticles(argv[2], argv[3]);
      return 0;
    }
    const auto lines = ReadLines(argv[2]);
    dravo::io::OFStream out(argv[3]);
    if (kind == "board")
      write_board(out, ParseBoard(lines));
    else if (kind == "positions")
      WritePositions(out, lines);
    else
      throw std::runtime_error("unknown kind " + kind);
    out.close();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "streamgen: %s: %s\n", argv[2], e.what());
    // Any exception above ends here, including an unknown kind, which is noticed only after OUT
    // was opened. Removing OUT keeps a half-written record from being taken for a good one, but a
    // file left there by an earlier run goes too.
    std::remove(argv[3]);
    return 1;
  }
  return 0;
}
