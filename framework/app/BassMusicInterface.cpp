/*
 * Keeps one record per song id and turns each request into calls on that record's BASS handle; a
 * request for an unknown id does nothing, and IsPlaying answers false. Volumes live in the
 * records: a method changes mVolume or mVolumeStep, and ApplyVolume hands the result to the
 * channel. Fades only set a step, so they advance only while Update is being called. The two
 * library generations differ in start-up, module loading, play flags and overall volume, and each
 * of those places branches on mSecondGeneration.
 */
#include "framework/app/BassMusicInterface.h"

#include <cmath>
#include <vector>

#include "framework/common/StringUtils.h"
#include "framework/graphics/PakFileApi.h"
#include "platform/audio/AudioMixer.h"

namespace Kite {
namespace {

// 268435456 bytes, which also keeps the size within the 32-bit length that the module loaders
// take.
constexpr int64_t kMaxSongBytes = int64_t{256} << 20;
constexpr w32::DWORD kLoop = w32::BASS_SAMPLE_LOOP;

// A factor 0..1 as the library's 0..100; a volume that is not a number is silent.
int Percent(double v) { return std::isfinite(v) ? static_cast<int>(std::trunc(v * 100)) : 0; }

// The whole file through the pack functions; false for a file that cannot be opened, whose
// size cannot be told, or that is larger than a song may be.
bool ReadSong(const std::string& name, std::vector<uint8_t>* bytes) {
  PakFile* f = PakOpenFile(name, "rb");
  if (!f) return false;
  const int64_t size = PakFileSize(f);
  bool ok = size > 0 && size <= kMaxSongBytes;
  if (ok) {
    bytes->resize(static_cast<size_t>(size));
    // A short read counts as failure, so a truncated song never reaches the library. The file is
    // closed on either path.
    ok = PakReadFile(bytes->data(), 1, bytes->size(), f) == bytes->size();
  }
  PakCloseFile(f);
  return ok;
}

// "music/Theme.OGG" gives "ogg". A name without a dot gives an empty string, which LoadMusic
// treats as module music.
std::string Extension(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : StringToLower(name.substr(dot + 1));
}

// Packs a module order number into the 64-bit position: all ones in the high half, the top bit and
// the low 16 bits of the order in the low half. Order 5 becomes 0xFFFFFFFF80000005.
w32::QWORD OrderPosition(int offset) {
  return (w32::QWORD{0xFFFFFFFFu} << 32) | ((static_cast<w32::DWORD>(offset) & 0xFFFF) | 0x80000000u);
}

}  // namespace

// The wave-out volume is read before the library starts and written back afterwards, so starting
// it leaves the user's level as it was. The generation decides which init entry may be called,
// because the table clears the other one.
BassMusicInterface::BassMusicInterface(w32::HWND window) : mBass(LoadBassDLL()) {
  const uint32_t waveOut = plat::GetWaveOutVolume();
  if (mBass->mSecondGeneration) {
    mBass->BASS_Init2(1, 44100, 0, window, nullptr);
    mBass->BASS_SetConfig(w32::BASS_CONFIG_BUFFER, 2000);
  } else {
    mBass->BASS_Init(-1, 44100, 0, window);
  }
  plat::SetWaveOutVolume(waveOut);
  mBass->BASS_Start();
  mVolumeScale = 40;
}

// FreeBassDLL comes after the last use of mBass, since the table may go with it. The songs are not
// freed one by one: BASS_Free releases every stream and module, and clearing the map only drops
// the records.
BassMusicInterface::~BassMusicInterface() {
  mBass->BASS_Stop();
  mBass->BASS_Free();
  FreeBassDLL();
  mSongs.clear();
}

SongRecord* BassMusicInterface::Find(int songId) {
  auto it = mSongs.find(songId);
  return it == mSongs.end() ? nullptr : &it->second;
}

const SongRecord* BassMusicInterface::GetSong(int songId) const {
  auto it = mSongs.find(songId);
  return it == mSongs.end() ? nullptr : &it->second;
}

// The -1 and -101 tell the library to leave frequency and pan as they are. A volume of 0.5 is sent
// as 50.
void BassMusicInterface::ApplyVolume(const SongRecord& song) {
  mBass->BASS_ChannelSetAttributes(Playing(song), -1, Percent(song.mVolume), -101);
}

bool BassMusicInterface::LoadMusic(int songId, const std::string& fileName) {
  const std::string ext = Extension(fileName);
  const bool stream = ext == "wav" || ext == "ogg" || ext == "mp3";
  std::vector<uint8_t> bytes;
  if (!ReadSong(fileName, &bytes)) return false;
  SongRecord song;
  if (stream) {
    song.mStream = mBass->BASS_StreamCreateFile(w32::TRUE, bytes.data(), 0, bytes.size(), 0);
  } else if (mBass->mSecondGeneration) {
    song.mHandle = mBass->BASS_MusicLoad2(w32::TRUE, bytes.data(), 0, static_cast<w32::DWORD>(bytes.size()), 0x204, 0);
  } else {
    song.mHandle = mBass->BASS_MusicLoad(w32::TRUE, bytes.data(), 0, static_cast<w32::DWORD>(bytes.size()), 4);
  }
  // Only one of the two handles is set, and zero in both means that the library refused the data.
  if (!Playing(song)) return false;
  if (!mSongs.emplace(songId, song).second) Free(song);  // the loaded song stays
  return true;
}

void BassMusicInterface::Free(const SongRecord& song) {
  if (song.mStream)
    mBass->BASS_StreamFree(Playing(song));
  else
    mBass->BASS_MusicFree(Playing(song));
}

// The channel is stopped and positioned before it plays, and it plays without restart because a
// restart would discard the position. The extra flags reach only the second generation; the first
// gets just the loop flag.
void BassMusicInterface::PlayModuleFrom(const SongRecord& song, int offset, bool noLoop, w32::DWORD extraFlags) {
  mBass->BASS_ChannelStop(Playing(song));
  mBass->BASS_ChannelSetPosition(Playing(song), OrderPosition(offset));
  mBass->BASS_ChannelSetFlags(Playing(song), (noLoop ? 0 : kLoop) | (mBass->mSecondGeneration ? extraFlags : 0));
  mBass->BASS_ChannelPlay(Playing(song), w32::FALSE);
}

// An offset of -1 continues from the current position and 0 restarts. A positive one, say 5000,
// restarts and then seeks to byte 5000; the seek has to follow the play call, whose restart would
// rewind it.
void BassMusicInterface::PlayStream(const SongRecord& song, int offset, bool noLoop) {
  mBass->BASS_ChannelSetFlags(Playing(song), noLoop ? 0 : kLoop);
  mBass->BASS_ChannelPlay(Playing(song), offset != -1 ? w32::TRUE : w32::FALSE);
  if (offset > 0) mBass->BASS_ChannelSetPosition(Playing(song), static_cast<w32::QWORD>(int64_t{offset}));
}

// Starts at the song's maximum volume and cancels a running fade, so it also undoes the zero
// volume that StopMusic leaves behind.
void BassMusicInterface::PlayMusic(int songId, int offset, bool noLoop) {
  SongRecord* song = Find(songId);
  if (!song) return;
  song->mVolume = song->mMaxVolume;
  song->mVolumeStep = 0;
  song->mStopWhenFaded = noLoop;
  ApplyVolume(*song);
  mBass->BASS_ChannelStop(Playing(*song));
  if (song->mHandle)
    PlayModuleFrom(*song, offset, noLoop, 0x8200);
  else
    PlayStream(*song, offset, noLoop);
}

// The fade climbs from the volume the record holds now, not from zero. That volume is applied
// before playing, so the first sound is already at the right level. For a module, offset -1
// restarts the channel with its present flags; noLoop then affects only mStopWhenFaded.
void BassMusicInterface::FadeIn(int songId, int offset, double speed, bool noLoop) {
  SongRecord* song = Find(songId);
  if (!song) return;
  song->mVolumeStep = speed;
  song->mStopWhenFaded = noLoop;
  mBass->BASS_ChannelStop(Playing(*song));
  ApplyVolume(*song);
  if (!song->mHandle)
    PlayStream(*song, offset, noLoop);
  else if (offset == -1)
    mBass->BASS_ChannelPlay(Playing(*song), w32::TRUE);
  else
    PlayModuleFrom(*song, offset, noLoop, 0x200);
}

void BassMusicInterface::FadeOut(int songId, bool stopWhenFaded, double speed) {
  SongRecord* song = Find(songId);
  if (!song) return;
  // A silent song gets no step, as it has nothing left to fade.
  if (song->mVolume != 0) song->mVolumeStep = -speed;
  song->mStopWhenFaded = stopWhenFaded;
}

void BassMusicInterface::FadeOutAll(bool stopWhenFaded, double speed) {
  for (auto& [id, song] : mSongs) {
    song.mVolumeStep = -speed;
    song.mStopWhenFaded = stopWhenFaded;
  }
}

// Songs without a step are skipped. When StepFade answers true the channel is stopped, and the
// volume is applied in either case so that the channel follows the record.
void BassMusicInterface::Update() {
  for (auto& [id, song] : mSongs) {
    if (song.mVolumeStep == 0) continue;
    if (StepFade(song)) mBass->BASS_ChannelStop(Playing(song));
    ApplyVolume(song);
  }
}

// The record's volume stays at 0 afterwards, so ResumeMusic alone would play silently; PlayMusic
// sets it back to the maximum.
void BassMusicInterface::StopMusic(int songId) {
  SongRecord* song = Find(songId);
  if (!song) return;
  song->mVolume = 0;
  ApplyVolume(*song);
  mBass->BASS_ChannelStop(Playing(*song));
}

void BassMusicInterface::StopAllMusic() {
  for (auto& [id, song] : mSongs) StopMusic(id);
}

void BassMusicInterface::PauseMusic(int songId) {
  if (SongRecord* song = Find(songId)) mBass->BASS_ChannelPause(Playing(*song));
}

void BassMusicInterface::ResumeMusic(int songId) {
  if (SongRecord* song = Find(songId)) mBass->BASS_ChannelPlay(Playing(*song), w32::FALSE);
}

// Touches only channels that are playing, and ResumeAllMusic only those that are paused, so
// stopped songs stay stopped across the pair.
void BassMusicInterface::PauseAllMusic() {
  for (auto& [id, song] : mSongs)
    if (mBass->BASS_ChannelIsActive(Playing(song)) == w32::BASS_ACTIVE_PLAYING) mBass->BASS_ChannelPause(Playing(song));
}

void BassMusicInterface::ResumeAllMusic() {
  for (auto& [id, song] : mSongs)
    if (mBass->BASS_ChannelIsActive(Playing(song)) == w32::BASS_ACTIVE_PAUSED)
      mBass->BASS_ChannelPlay(Playing(song), w32::FALSE);
}

// The record is erased last, because stopping and freeing both need its handle.
void BassMusicInterface::UnloadMusic(int songId) {
  SongRecord* song = Find(songId);
  if (!song) return;
  StopMusic(songId);
  Free(*song);
  mSongs.erase(songId);
}

void BassMusicInterface::UnloadAllMusic() {
  StopAllMusic();
  for (auto& [id, song] : mSongs) Free(song);
  mSongs.clear();
}

void BassMusicInterface::SetSongVolume(int songId, double volume) {
  SongRecord* song = Find(songId);
  if (!song) return;
  song->mVolume = volume;
  ApplyVolume(*song);
}

// Lowers the current volume to the new maximum but never raises it: with a maximum of 0.5, a song
// at 0.8 drops to 0.5 and one at 0.3 stays.
void BassMusicInterface::SetSongMaxVolume(int songId, double volume) {
  SongRecord* song = Find(songId);
  if (!song) return;
  song->mMaxVolume = volume;
  song->mVolume = std::fmin(volume, song->mVolume);
  ApplyVolume(*song);
}

bool BassMusicInterface::IsPlaying(int songId) {
  SongRecord* song = Find(songId);
  return song && mBass->BASS_ChannelIsActive(Playing(*song)) == w32::BASS_ACTIVE_PLAYING;
}

// The second generation sets music and stream levels as percentages. The first scales by
// mVolumeScale, so 0.5 gives 20 for all three levels; where BASS_SetGlobalVolumes is absent,
// BASS_SetVolume gets the plain percentage, 50.
void BassMusicInterface::SetVolume(double volume) {
  if (mBass->mSecondGeneration) {
    mBass->BASS_SetConfig(w32::BASS_CONFIG_GVOL_MUSIC, static_cast<w32::DWORD>(Percent(volume)));
    mBass->BASS_SetConfig(w32::BASS_CONFIG_GVOL_STREAM, static_cast<w32::DWORD>(Percent(volume)));
    return;
  }
  const int n = std::isfinite(volume) ? static_cast<int>(std::trunc(mVolumeScale * volume)) : 0;
  if (mBass->BASS_SetGlobalVolumes)
    mBass->BASS_SetGlobalVolumes(n, n, n);
  else
    mBass->BASS_SetVolume(static_cast<w32::DWORD>(Percent(volume)));
}

void BassMusicInterface::SetSongAmplification(int songId, double amplification) {
  if (SongRecord* song = Find(songId))
    mBass->BASS_MusicSetAttribute(Playing(*song), w32::BASS_MUSIC_ATTRIB_AMPLIFY,
                                  static_cast<w32::DWORD>(Percent(amplification)));
}

}  // namespace Kite
