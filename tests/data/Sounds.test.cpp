// Every sound the game plays by name is a PCM WAV file in the pack (a missing one would only
// leave silence), and every track of the play list and the options preview is an Ogg stream.
#include <sstream>

#include "DataFiles.h"
#include "framework/app/DSoundManager.h"
#include "platform/audio/AudioModules.h"
#include "platform/audio/AudioOutput.h"
#include "platform/sdl/Modules.h"

namespace data_test {
namespace {

// Paths below "data/sounds/" without an extension: the file check adds ".wav", while the sound
// manager is given the name as it is.
const char* const kSounds[] = {
    "board/rotate",
    "board/fall_cell",
    "board/arrive_cell",
    "board/board_arrive",
    "board/chain_submit",
    "board/comb_submit",
    "board/ill",
    "board/dead",
    "board/dead_snowflake",
    "board/dead_ice",
    "board/born_ice",
    "board/born_snowflake",
    "board/butterfly_arrive",
    "board/butterfly_submit",
    "board/weed_submit",
    "board/web_submit",
    "board/gather_vindels",
    "board/gather_vindels_detonate",
    "board/gather_vindels_level_complete",
    "board/highlight_cells",
    "board/local_bonus/lightning_bolt",
    "board/local_bonus/bomb",
    "board/local_bonus/sota",
    "board/local_bonus/x2",
    "board/shoot_vindels/shot_and_gather",
    "board/shoot_vindels/shot_not_gather",
    "board/shoot_vindels/empty_shot",
    "board/find_pairs/open_spot",
    "board/find_pairs/close_spot",
    "board/find_pairs/submit_spots",
    "board/good",
    "board/more_good",
    "board/perfect",
    "board/excellent",
    "bonuses/cut",
    "bonuses/heal_all",
    "bonuses/whirl",
    "bouquets/wait",
    "bouquets/order",
    "bouquets/comb",
    "bouquets/gold",
    "bouquets/gather_gold",
    "level_complete/salute_shoot",
    "level_complete/salute_explosion",
    "level_complete/move_text_start",
    "level_complete/move_text_fin",
    "screen/modal_screen_arrive",
    "buttons/activated",
    "buttons/deactivated",
    "buttons/selected",
    "buttons/deselected",
    "slider/preview",
};

// Reads four bytes, lowest first: 10 00 00 00 in hex gives 16. The cast to uint8_t keeps a byte of
// 0x80 or more from being sign-extended over the higher ones. The caller makes sure that at + 3 is
// inside the string.
uint32_t Le32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}

// The format tag of the "fmt " chunk, or -1 when the file is no RIFF WAVE file.
int WaveFormatTag(const std::string& b) {
  // The size test comes first, since compare() throws when its start lies beyond the end.
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return -1;
  // A chunk is a four-byte name, a four-byte length and its body, so the step is 8 plus the
  // length: a 16-byte chunk at 12 leads to 36. The bound of 10 covers the name, the length and the
  // two tag bytes.
  for (size_t at = 12; at + 10 <= b.size(); at += 8 + Le32(b, at + 4)) {
    if (b.compare(at, 4, "fmt ") == 0) return uint8_t(b[at + 8]) | uint8_t(b[at + 9]) << 8;
    // Ends the walk at a length no file of this size can hold. It also keeps the 32-bit step from
    // wrapping round: a length of 0xFFFFFFF8 would make it 0 and the loop endless.
    if (Le32(b, at + 4) > b.size()) break;
  }
  return -1;
}

TEST(Sounds, EveryPlayedSoundIsPcmWave) {
  for (const char* name : kSounds) {
    std::string bytes;
    const std::string file = std::string("data/sounds/") + name + ".wav";
    ASSERT_TRUE(ReadData(file, bytes)) << file << " is missing";
    // Format tag 1 is PCM; the -1 of a file that isn't WAVE fails here as well.
    EXPECT_EQ(WaveFormatTag(bytes), 1) << file << " is not PCM";
    EXPECT_GT(bytes.size(), 1000u) << file << " is nearly silent";
  }
}

TEST(Sounds, PlayListTracksAndPreviewAreOggStreams) {
  std::string list;
  ASSERT_TRUE(ReadData("data/music/play_list.txt", list));
  // The preview is checked with the tracks but is not counted in "listed".
  std::vector<std::string> tracks{"data/sounds/slider/preview.ogg"};
  std::istringstream lines(list);
  int listed = 0;
  for (std::string line; std::getline(lines, line); ++listed) {
    ASSERT_FALSE(line.empty()) << "an empty line plays a track without a name";
    ASSERT_LT(line.size(), 1024u);
    tracks.push_back(line);
  }
  EXPECT_EQ(listed, 3);
  for (const std::string& track : tracks) {
    std::string bytes;
    ASSERT_TRUE(ReadData(track, bytes)) << track << " is missing";
    EXPECT_EQ(bytes.compare(0, 4, "OggS"), 0) << track << " is no Ogg stream";
  }
}

// Every sound and track decodes through the game's own loaders into a buffer of some length.
TEST(Sounds, EverySoundAndTrackDecodes) {
  Pack();
  plat::FakeAudio audio;
  plat::RegisterAudioModules();
  w32::HMODULE module = w32::LoadLibraryA("dsound.dll");
  {
    Kite::DSoundManager manager(reinterpret_cast<w32::HWND>(uintptr_t{0x1000}), false);
    ASSERT_TRUE(manager.Initialized());
    std::vector<std::string> names;
    for (const char* name : kSounds) names.push_back(std::string("data/sounds/") + name);
    std::string list;
    ASSERT_TRUE(ReadData("data/music/play_list.txt", list));
    std::istringstream lines(list);
    // Cuts the extension, as the manager is given names without one: "a/b.ogg" becomes "a/b". With
    // no dot, rfind() returns npos and the whole line is kept.
    for (std::string line; std::getline(lines, line);) names.push_back(line.substr(0, line.rfind('.')));
    for (const std::string& name : names) {
      ASSERT_TRUE(manager.LoadSoundAt(0, name)) << name << " does not decode";
      EXPECT_GT(manager.GetSoundLength(0), 0u) << name;
      // Slot 0 serves all the names in turn, so it is emptied before the next load.
      manager.ReleaseSound(0);
    }
  }
  // The inner scope has ended the manager by now, so it doesn't outlive the module.
  w32::FreeLibrary(module);
}

}  // namespace
}  // namespace data_test
