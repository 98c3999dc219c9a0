/*
 * Plays two kinds of song through a shared table of FMOD calls, keeping one record per song id in
 * a map. A record holds either a module in mStream or a sample in mHandle; playback and volume
 * code asks Module() first and otherwise uses the FSOUND channel numbered by the song id. Samples
 * come through LoadCachedSample, which may write a WAV copy on the way. Volume and fade calls
 * change the record, and ApplyVolume carries the level to FMOD. Fades advance only in Update, so
 * it has to be called regularly.
 */
#include "framework/app/FModMusicInterface.h"

#include <cmath>
#include <cstring>

#include "framework/common/DataFolders.h"
#include "framework/common/PathUtils.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/FileNames.h"

namespace Kite {
namespace {

// Cuts toward zero instead of rounding, so 0.299 at scale 100 gives 29. NaN and infinity give 0,
// since converting them to int is undefined.
int Scaled(double v, int scale) { return std::isfinite(v) ? static_cast<int>(std::trunc(v * scale)) : 0; }

// Bytes taken by one sample over all its channels: 1 for 8-bit mono, 4 for 16-bit stereo. FMOD
// counts lengths in samples but locks in bytes, and this factor converts between them.
unsigned BytesPerSample(unsigned mode) {
  return ((mode & kFModModeMono) ? 1u : 2u) * ((mode & kFModMode8Bits) ? 1u : 2u);
}

// Appends the low byte first, as WAV headers need on any host: the value 36 in 4 bytes becomes 24
// 00 00 00 in hex.
void PutLe(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

FModMusicInterface::FModMusicInterface() : mFMod(LoadFModDLL()) {}

FModMusicInterface::~FModMusicInterface() {
  FreeFModDLL();
  mSongs.clear();
}

// The pointer leads into the map itself, so changes made through it stick. It remains valid while
// other songs are added, because std::map does not move its nodes.
SongRecord* FModMusicInterface::Find(int songId) {
  auto it = mSongs.find(songId);
  return it == mSongs.end() ? nullptr : &it->second;
}

const SongRecord* FModMusicInterface::GetSong(int songId) const {
  auto it = mSongs.find(songId);
  return it == mSongs.end() ? nullptr : &it->second;
}

// The level is song volume times master volume times the scale for that kind of song: 0.5 * 0.5 *
// 100 sets 25. It reads the record without changing it, so it can be repeated whenever either
// factor changes.
void FModMusicInterface::ApplyVolume(int songId, const SongRecord& song) {
  if (FMUSIC_MODULE* module = Module(song))
    mFMod->FMUSIC_SetMasterVolume(module, Scaled(song.mVolume * mMasterVolume, mModuleVolumeScale));
  else
    mFMod->FSOUND_SetVolume(songId, Scaled(song.mVolume * mMasterVolume, mSampleVolumeScale));
}

bool FModMusicInterface::LoadMusic(int songId, const std::string& fileName) {
  FMUSIC_MODULE* module = mFMod->FMUSIC_LoadSong(fileName.c_str());
  if (!module) return false;
  SongRecord song;
  song.mStream = reinterpret_cast<uintptr_t>(module);
  mSongs.emplace(songId, song);
  return true;
}

// A cached plain WAV copy is used without looking at its source; else the Ogg file is
// decoded and the copy written (whole, through a temporary file).
FSOUND_SAMPLE* FModMusicInterface::LoadCachedSample(const std::string& name) {
  const std::string cache = GetWritableDataFolder() + "cached\\" + GetFileName(name, true) + ".wav";
  MakeDirs(GetFileDir(cache));
  // The -1 lets FMOD pick a free sample slot. A hit here skips decoding altogether, so a changed
  // Ogg file is not noticed until its cached copy is gone.
  if (FSOUND_SAMPLE* cached = mFMod->FSOUND_Sample_Load(-1, cache.c_str(), 0, 0)) return cached;
  FSOUND_SAMPLE* sample = mFMod->FSOUND_Sample_Load(-1, (name + ".ogg").c_str(), 0, 0);
  if (!sample) return nullptr;
  const unsigned mode = mFMod->FSOUND_Sample_GetMode(sample);
  const unsigned align = BytesPerSample(mode);
  // From samples to bytes, as the lock below expects: 1000 samples of 16-bit stereo make 4000.
  const unsigned length = mFMod->FSOUND_Sample_GetLength(sample) * align;
  int frequency = 0, volume = 0, pan = 0, priority = 0;
  mFMod->FSOUND_Sample_GetDefaults(sample, &frequency, &volume, &pan, &priority);
  void* part1 = nullptr;
  void* part2 = nullptr;
  unsigned length1 = 0, length2 = 0;
  // Writing the copy is optional: if the lock or the write fails, the decoded sample is still
  // returned and the next load decodes again.
  if (mFMod->FSOUND_Sample_Lock(sample, 0, static_cast<int>(length), &part1, &part2, &length1, &length2)) {
    const uint32_t rate = static_cast<uint32_t>(frequency);
    std::string file = "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 bytes for "WAVE", 24 for the format chunk
    // and 8 for the data chunk's header make 36, plus the sample bytes.
    PutLe(file, length1 + 36, 4);
    file += "WAVEfmt ";
    PutLe(file, 16, 4);
    // Format tag 1 is plain PCM, which is why the format chunk above is 16 bytes long with no
    // extension.
    PutLe(file, 1, 2);
    PutLe(file, (mode & kFModModeMono) ? 1 : 2, 2);
    PutLe(file, rate, 4);
    // Bytes per second: 44100 Hz in 16-bit stereo gives 44100 * 4 = 176400.
    PutLe(file, rate * align, 4);
    PutLe(file, align, 2);
    PutLe(file, (mode & kFModMode8Bits) ? 8 : 16, 2);
    file += "data";
    PutLe(file, length1, 4);
    file.append(static_cast<const char*>(part1), length1);
    (void)plat::WriteFileAtomically(plat::ResolveFileName(cache), file);
    mFMod->FSOUND_Sample_Unlock(sample, part1, part2, length1, length2);
  }
  return sample;
}

bool FModMusicInterface::LoadSample(int songId, const std::string& fileName, bool loop) {
  FSOUND_SAMPLE* sample = LoadCachedSample(fileName);
  if (!sample) return false;
  SongRecord song;
  song.mHandle = reinterpret_cast<uintptr_t>(sample);
  song.mLoop = loop;
  mSongs.emplace(songId, song);
  return true;
}

// Builds a new sample by copying the raw bytes of both parts one after the other. Nothing is
// converted, so one rate and one mode must fit both.
bool FModMusicInterface::LoadSampleWithLoop(int songId, const std::string& introName, const std::string& loopName,
                                            bool loop) {
  FSOUND_SAMPLE* intro = LoadCachedSample(introName);
  FSOUND_SAMPLE* body = intro ? LoadCachedSample(loopName) : nullptr;
  int introRate = 0, bodyRate = 0, v = 0, p = 0, q = 0;
  if (intro) mFMod->FSOUND_Sample_GetDefaults(intro, &introRate, &v, &p, &q);
  if (body) mFMod->FSOUND_Sample_GetDefaults(body, &bodyRate, &v, &p, &q);
  const unsigned mode = intro ? mFMod->FSOUND_Sample_GetMode(intro) : 0;
  // The null tests come first so that the mode of a missing body is never asked for. Whichever
  // part did load is freed before giving up, and no record is made.
  if (!intro || !body || introRate != bodyRate || mode != mFMod->FSOUND_Sample_GetMode(body)) {
    if (intro) mFMod->FSOUND_Sample_Free(intro);
    if (body) mFMod->FSOUND_Sample_Free(body);
    return false;
  }
  const unsigned align = BytesPerSample(mode);
  const unsigned introLength = mFMod->FSOUND_Sample_GetLength(intro);
  const unsigned bodyLength = mFMod->FSOUND_Sample_GetLength(body);
  // The length here is in samples, while the lock below takes bytes. The last three values are the
  // defaults: full volume, centre pan and lowest priority.
  FSOUND_SAMPLE* joined = mFMod->FSOUND_Sample_Alloc(-1, static_cast<int>(introLength + bodyLength),
                                                     mode | kFModLoopNormal, introRate, 255, 128, 0);
  if (joined) {
    void *to1 = nullptr, *to2 = nullptr;
    unsigned toLength1 = 0, toLength2 = 0;
    if (mFMod->FSOUND_Sample_Lock(joined, 0, static_cast<int>((introLength + bodyLength) * align), &to1, &to2,
                                  &toLength1, &toLength2)) {
      size_t at = 0;
      for (auto [part, length] : {std::make_pair(intro, introLength), std::make_pair(body, bodyLength)}) {
        void *from1 = nullptr, *from2 = nullptr;
        unsigned fromLength1 = 0, fromLength2 = 0;
        if (!mFMod->FSOUND_Sample_Lock(part, 0, static_cast<int>(length * align), &from1, &from2, &fromLength1,
                                       &fromLength2))
          continue;
        // Limits the copy to the room left; the inner min keeps the unsigned subtraction from
        // wrapping. With 16-bit mono parts of 1000 and 3000 samples, toLength1 is 8000: the intro
        // copies 2000 bytes, then the body has 6000 left and fills them.
        const size_t n = std::min<size_t>(fromLength1, toLength1 - std::min<size_t>(at, toLength1));
        std::memcpy(static_cast<char*>(to1) + at, from1, n);
        at += n;
        mFMod->FSOUND_Sample_Unlock(part, from1, from2, fromLength1, fromLength2);
      }
      mFMod->FSOUND_Sample_Unlock(joined, to1, to2, toLength1, toLength2);
    }
  }
  // The joined sample has its own copy of the data, so both parts go whether or not the allocation
  // worked.
  mFMod->FSOUND_Sample_Free(intro);
  mFMod->FSOUND_Sample_Free(body);
  if (!joined) return false;
  mFMod->FSOUND_Sample_SetLoopPoints(joined, static_cast<int>(introLength), static_cast<int>(bodyLength));
  SongRecord song;
  song.mHandle = reinterpret_cast<uintptr_t>(joined);
  song.mLoop = loop;
  mSongs.emplace(songId, song);
  return true;
}

void FModMusicInterface::StartSample(int songId, const SongRecord& song) {
  mFMod->FSOUND_PlaySound(songId, Sample(song));
  // Set after the start because loop mode belongs to the playing channel. It comes from the
  // record, so the noLoop argument of PlayMusic and FadeIn has no effect on samples.
  mFMod->FSOUND_SetLoopMode(songId, song.mLoop ? 2 : 1);
}

void FModMusicInterface::PlayMusic(int songId, int offset, bool noLoop) {
  SongRecord* song = Find(songId);
  if (!song) return;
  song->mVolume = song->mMaxVolume;
  // Cancels a fade in progress; otherwise the next Update would go on moving the volume just set.
  song->mVolumeStep = 0;
  if (FMUSIC_MODULE* module = Module(*song)) {
    ApplyVolume(songId, *song);
    mFMod->FMUSIC_SetLooping(module, noLoop ? 1 : 2);
    mFMod->FMUSIC_PlaySong(module);
    mFMod->FMUSIC_SetOrder(module, offset);
  } else {
    // The channel starts at the sample's default volume, so the song's own level can only be
    // applied afterwards.
    StartSample(songId, *song);
    ApplyVolume(songId, *song);
  }
}

// Leaves mVolume alone, so the fade rises from the current level: from silence after StopMusic, or
// from partway when it reverses a fade-out. A song already playing is not restarted.
void FModMusicInterface::FadeIn(int songId, int offset, double speed, bool noLoop) {
  SongRecord* song = Find(songId);
  if (!song) return;
  song->mVolumeStep = speed;
  if (FMUSIC_MODULE* module = Module(*song)) {
    ApplyVolume(songId, *song);
    mFMod->FMUSIC_SetLooping(module, noLoop ? 1 : 2);
    if (!mFMod->FMUSIC_IsPlaying(module)) mFMod->FMUSIC_PlaySong(module);
    // An offset of -1 keeps the module's current position.
    if (offset != -1) mFMod->FMUSIC_SetOrder(module, offset);
  } else {
    if (!mFMod->FSOUND_IsPlaying(songId)) StartSample(songId, *song);
    ApplyVolume(songId, *song);
  }
}

void FModMusicInterface::Stop(int songId, const SongRecord& song) {
  if (FMUSIC_MODULE* module = Module(song))
    mFMod->FMUSIC_StopSong(module);
  else
    mFMod->FSOUND_StopSound(songId);
}

void FModMusicInterface::StopMusic(int songId) {
  SongRecord* song = Find(songId);
  if (!song) return;
  song->mVolume = 0;
  Stop(songId, *song);
}

void FModMusicInterface::StopAllMusic() {
  for (auto& [id, song] : mSongs) StopMusic(id);
}

void FModMusicInterface::PauseMusic(int songId) {
  SongRecord* song = Find(songId);
  if (!song) return;
  if (FMUSIC_MODULE* module = Module(*song))
    mFMod->FMUSIC_SetPaused(module, 1);
  else
    mFMod->FSOUND_SetPaused(songId, 1);
}

void FModMusicInterface::ResumeMusic(int songId) {
  SongRecord* song = Find(songId);
  if (!song) return;
  if (FMUSIC_MODULE* module = Module(*song))
    mFMod->FMUSIC_SetPaused(module, 0);
  else
    mFMod->FSOUND_SetPaused(songId, 0);
}

// Only notes the direction and the wish to stop; the sound changes from the next Update on.
void FModMusicInterface::FadeOut(int songId, bool stopWhenFaded, double speed) {
  SongRecord* song = Find(songId);
  if (!song) return;
  song->mStopWhenFaded = stopWhenFaded;
  song->mVolumeStep = -speed;
}

void FModMusicInterface::FadeOutAll(bool stopWhenFaded, double speed) {
  if (!mSongs.empty()) FadeOut(mSongs.begin()->first, stopWhenFaded, speed);
}

void FModMusicInterface::SetSongVolume(int songId, double volume) {
  SongRecord* song = Find(songId);
  if (!song) return;
  song->mVolume = volume;
  ApplyVolume(songId, *song);
}

void FModMusicInterface::SetVolume(double volume) {
  mMasterVolume = volume;
  // The master volume is a factor in each song's level, so all loaded songs are set again, playing
  // or not.
  for (auto& [id, song] : mSongs) ApplyVolume(id, song);
}

// A sample song has no module to ask; its channel answers instead.
bool FModMusicInterface::IsPlaying(int songId) {
  SongRecord* song = Find(songId);
  if (!song) return false;
  if (FMUSIC_MODULE* module = Module(*song)) return mFMod->FMUSIC_IsPlaying(module) != 0;
  return mFMod->FSOUND_IsPlaying(songId) != 0;
}

void FModMusicInterface::Update() {
  for (auto& [id, song] : mSongs) {
    if (song.mVolumeStep == 0) continue;
    // StepFade answers whether the song must stop now. It runs once per Update call, so the pace
    // of a fade depends on how often Update is called.
    if (StepFade(song)) Stop(id, song);
    ApplyVolume(id, song);
  }
}

}  // namespace Kite
