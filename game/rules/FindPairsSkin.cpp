/*
 * Loads and saves the screen positions of a find-pairs board and gathers the images the board
 * draws. Construction tries the user's copy first and turns to the installed one only when no
 * user's copy was read; the outcome, kept in loaded_, decides whether the layout's defaults are
 * accepted later. Moving a spot marks the table changed, and the destructor then writes it out in
 * the format the reader takes. The skin builds on this: it hands its base the path made from
 * location and index, so the positions are settled before an image is looked up.
 */
#include "game/rules/FindPairsSkin.h"

#include <boost/make_shared.hpp>
#include <cerrno>
#include <exception>
#include <sstream>

#include "dravo/LogChannels.h"
#include "dravo/LogStream.h"
#include "dravo/kite/gui/AnimationSpot.h"
#include "dravo/kite/gui/Skin.h"
#include "dravo/stream.h"
#include "framework/common/DataFolders.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/PakFileApi.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/FileNames.h"
#include "platform/base/KeepAside.h"
#include "platform/base/LeftUnread.h"
#include "platform/base/Paths.h"

namespace dravo {
namespace vindels {
namespace {

// An entry: column, row, x, y.
constexpr int32_t kEntrySize = 16;

// The installation's copy, from the pack or the disk.
bool read_installed(const std::string& path, std::string& out) {
  // Emptied first because the chunks below are appended, and the constructor passes the same
  // string it gave to the read of the user's file.
  out.clear();
  PakFile* file = PakOpenFile(path, "rb");
  if (!file) return false;
  char buffer[4096];
  // Chunks are taken until a read gives 0, so the size need not be known: 10000 bytes can arrive
  // as 4096, 4096 and 1808.
  size_t got = 0;
  while ((got = PakReadFile(buffer, 1, sizeof buffer, file)) > 0) out.append(buffer, got);
  PakCloseFile(file);
  return true;
}

void report(const std::string& path, const std::string& why) {
  if (LogStatement s = error_channel().open_statement())
    s << "find-pairs positions not read '" << path << "': " << why << std::endl;
}

void log_line(const std::string& text) {
  if (LogStatement s = error_channel().open_statement()) s << "find-pairs positions " << text << std::endl;
}

}  // namespace

void write_spot_positions(io::OStream& out, const SpotPositionMap& positions) {
  // The count leads because the reader checks it against the bytes left before it loops. Two spots
  // take 4 + 2 x 16 = 36 bytes.
  out.write_int32(static_cast<int32_t>(positions.size()));
  for (const auto& entry : positions) {
    if (!out.writable()) break;
    out.write_int32(entry.first.first);
    out.write_int32(entry.first.second);
    out.write_int32(entry.second.x);
    out.write_int32(entry.second.y);
  }
}

void read_spot_positions(io::IStream& in, SpotPositionMap& positions) {
  positions.clear();
  int32_t count = 0;
  if (!in.read_int32(count) || !in.check_count(count, kEntrySize)) return;
  for (int32_t i = 0; i < count; ++i) {
    int32_t column = 0;
    int32_t row = 0;
    SpotPoint point;
    in.read_int32(column);
    in.read_int32(row);
    in.read_int32(point.x);
    // This test stands before the store and covers all four reads, so an entry cut short is not
    // put into the map.
    if (!in.read_int32(point.y) || !in.readable()) return;
    // A column and row that occur twice keep the later point.
    positions[{column, row}] = point;
  }
}

// "fairy_wood" and 2 give "data/find_pairs/boards/fairy_wood_2". The tests look anywhere in the
// name, so "a..b" is refused as well.
std::string FindPairsSpotPositions::file_path(const std::string& location, int32_t index) {
  if (location.find('/') != std::string::npos || location.find('\\') != std::string::npos ||
      location.find("..") != std::string::npos)
    return std::string();
  return "data/find_pairs/boards/" + location + "_" + std::to_string(index);
}

FindPairsSpotPositions::FindPairsSpotPositions(const std::string& relative_path) : relative_path_(relative_path) {
  // loaded_ stays false here, so a board without a file still takes the layout's defaults.
  if (relative_path_.empty()) return;
  const std::string user = plat::ResolveFileName(user_file());
  // Must come before the read: the mark that LeaveUnread sets further down is what save() looks
  // for, and it has to stem from this attempt.
  plat::ForgetLeftUnread(user);
  std::string bytes;
  if (plat::ReadWholeFile(user, bytes)) {
    if (!load_(bytes)) {
      const plat::KeptAside kept = plat::KeepAside(user);
      report(user, "damaged; the file is " + kept.Describe());
    }
    // Also reached after a damaged file: the installed copy is not tried then, and with loaded_
    // false the defaults fill the table.
    return;
  }
  // Copied at once, since later calls may overwrite errno before LeaveUnread gets it.
  const int error = errno;
  // Each of these cases goes on to the installed copy; they differ in what happens to the user's
  // file.
  switch (plat::WhatWasNotRead(user)) {
    case plat::Unread::kNothing:
      break;
    case plat::Unread::kNoFile:
      // A folder would fail every save, a FIFO be replaced by the next one.
      report(user, "no file that can be read; it is " + plat::KeepAside(user).Describe());
      break;
    case plat::Unread::kPassing:
      log_line(plat::LeaveUnread(user, error) + "; the installation's positions are used, and none saved over it");
      break;
  }
  // A missing installed copy is not reported: the table stays empty and waits for the defaults.
  if (read_installed(relative_path_, bytes)) {
    if (!load_(bytes)) report(relative_path_, "damaged");
  }
}

FindPairsSpotPositions::~FindPairsSpotPositions() {
  // Only set_position() sets changed_, so a board that merely took defaults or read its file
  // writes nothing here.
  if (changed_) (void)save();
}

// Joined without a separator, so the folder has to bring its own trailing one.
std::string FindPairsSpotPositions::user_file() const { return Kite::GetWritableDataFolder() + relative_path_; }

bool FindPairsSpotPositions::load_(const std::string& bytes) {
  std::stringbuf buffer(bytes, std::ios_base::in | std::ios_base::binary);
  io::IStream in(&buffer);
  try {
    in.read_header();
    read_spot_positions(in, positions_);
    // read_spot_positions() returns nothing, so the stream's state is the sign that it broke off
    // early.
    loaded_ = in.readable();
  } catch (const std::exception&) {
    loaded_ = false;
  }
  // Of a damaged file nothing counts: the level's layout fills every spot.
  if (!loaded_) positions_.clear();
  return loaded_;
}

SpotPoint FindPairsSpotPositions::spot_position(int32_t column, int32_t row) const {
  // find() rather than [], which would add a (0, 0) entry that the next save would write.
  auto it = positions_.find({column, row});
  return it == positions_.end() ? SpotPoint() : it->second;
}

void FindPairsSpotPositions::set_default_position(int32_t column, int32_t row, SpotPoint point) {
  // A file that was read wins as a whole: a spot it lacks gets no default either and stays at (0,
  // 0).
  if (!loaded_) positions_[{column, row}] = point;
}

void FindPairsSpotPositions::set_position(int32_t column, int32_t row, SpotPoint point) {
  positions_[{column, row}] = point;
  // Stays set after an explicit save(), which is const, so the destructor writes once more.
  changed_ = true;
}

bool FindPairsSpotPositions::save() const {
  if (relative_path_.empty()) return false;
  // The whole record is built in memory first; a failure up to the final write leaves the file on
  // disk as it was.
  std::stringbuf buffer(std::ios_base::out | std::ios_base::binary);
  io::OStream out(&buffer);
  try {
    out.write_header();
    write_spot_positions(out, positions_);
  } catch (const std::exception&) {
    return false;
  }
  if (!out.good()) return false;
  const std::string path = plat::ResolveFileName(user_file());
  if (plat::IsLeftUnread(path)) {
    log_line("not saved: " + path + " could not be read in this run and keeps what it holds");
    return false;
  }
  // The part up to and including the last slash: ".../boards/fairy_wood_2" gives ".../boards/".
  // Without a slash, npos + 1 wraps to 0 and the part is empty.
  if (!plat::MakeDirectories(path.substr(0, path.rfind('/') + 1))) return false;
  return plat::WriteFileAtomically(path, buffer.str());
}

FindPairsSkin::FindPairsSkin(const std::string& skin_name, const std::string& location, int32_t index)
    : FindPairsSpotPositions(file_path(location, index)) {
  const kite::Skin* skin = kite::Skin::instance();
  const std::string key = "root/find_pairs_skin/" + skin_name;
  closed_ = skin->image(key + "/closed");
  // The closed image sets the size of every spot, whatever the opened faces measure.
  width_ = closed_ ? closed_->GetWidth() : 0;
  height_ = closed_ ? closed_->GetHeight() : 0;
  for (int32_t picture = 0; picture < kPictures; ++picture) {
    const std::string n = "/n" + std::to_string(picture);
    opened_[picture] = skin->image(key + "/opened" + n);
    // A skin without found faces shows a found pair as it was opened.
    Kite::Image* found = skin->find_image(key + "/found" + n);
    found_[picture] = found ? found : opened_[picture];
    // Only the key is stored; the animation behind it is loaded when make_rotate_animation() is
    // called.
    rotate_keys_[picture] = key + "/rotate" + n;
  }
}

// The picture maps stay empty, so the image lookups give null and make_rotate_animation() an empty
// pointer.
FindPairsSkin::FindPairsSkin(const std::string& location, int32_t index, int32_t spot_width, int32_t spot_height)
    : FindPairsSpotPositions(file_path(location, index)), width_(spot_width), height_(spot_height) {}

Kite::Image* FindPairsSkin::opened_image(int32_t picture) const {
  auto it = opened_.find(picture);
  return it == opened_.end() ? nullptr : it->second;
}

Kite::Image* FindPairsSkin::found_image(int32_t picture) const {
  auto it = found_.find(picture);
  return it == found_.end() ? nullptr : it->second;
}

std::string FindPairsSkin::rotate_key(int32_t picture) const {
  auto it = rotate_keys_.find(picture);
  return it == rotate_keys_.end() ? std::string() : it->second;
}

boost::shared_ptr<kite::AnimationSpot> FindPairsSkin::make_rotate_animation(int32_t picture) const {
  const std::string key = rotate_key(picture);
  if (key.empty()) return {};
  // A new object per call, so two spots that turn the same picture do not share one animation's
  // state.
  auto spot = boost::make_shared<kite::AnimationSpot>();
  kite::load_animation_spot(*spot, key);
  return spot;
}

}  // namespace vindels
}  // namespace dravo
