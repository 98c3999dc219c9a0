// The FMOD music interface and the sound manager's MP3 path against a recording stand-in of
// "fmod.dll", whose samples are the bytes of the files they are loaded from.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/app/FModMusicInterface.h"
#include "framework/app/sound/SoundFixture.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Process.h"

namespace Kite {
// The stand-in's sample: PCM bytes, default frequency and mode bits.
struct FSOUND_SAMPLE {
  // Sized in bytes, not frames. SampleLock hands out pointers into this string, so it must not be
  // resized while the interface still holds one.
  std::string pcm;
  int frequency = 22050;
  unsigned mode = kFModModeMono;
};
struct FMUSIC_MODULE {};
}  // namespace Kite

namespace {

using Kite::FMUSIC_MODULE;
using Kite::FSOUND_SAMPLE;

// Calls in the order they arrive, arguments included, so a test can check sequence as well as
// values. Entries that only answer a question, and the lock pair, record nothing.
std::vector<std::string> gCalls;
// Owns every sample handed out. Each sits behind its own pointer, so the raw addresses stay valid
// when the vector grows, and SampleFree leaves it here so a test can still read its bytes.
std::vector<std::unique_ptr<FSOUND_SAMPLE>> gSamples;
FMUSIC_MODULE gModule;

void Record(const std::string& call) { gCalls.push_back(call); }
std::string I(long long v) { return std::to_string(v); }

// A ".ogg" file's bytes are its PCM; "fast" in the name means 44100 Hz, "stereo" two channels.
// A ".wav" file is read past its 44-byte header.
FSOUND_SAMPLE* SampleLoad(int, const char* name, unsigned, int) {
  // Only the copy used for opening gets forward slashes; the record keeps the name exactly as the
  // interface passed it.
  std::string path = name;
  for (char& c : path)
    if (c == '\\') c = '/';
  Record(std::string("Sample_Load ") + name);
  std::string bytes = kite_test::ReadFile(path);
  // A missing file and an empty one look the same here. The attempt has already been recorded, so
  // a failed load still shows in gCalls.
  if (bytes.empty()) return nullptr;
  auto s = std::make_unique<FSOUND_SAMPLE>();
  const bool wav = path.size() > 4 && path.compare(path.size() - 4, 4, ".wav") == 0;
  // A ".wav" must hold at least 44 bytes, because substr throws when it starts past the end.
  s->pcm = wav ? bytes.substr(44) : bytes;
  if (path.find("fast") != std::string::npos) s->frequency = 44100;
  // Mode 0 has no mono bit, so from here on a frame of this sample counts as 4 bytes instead of 2.
  if (path.find("stereo") != std::string::npos) s->mode = 0;
  gSamples.push_back(std::move(s));
  return gSamples.back().get();
}
// The length is in frames of 16-bit samples: 5 frames take 10 bytes in mono and 20 in stereo. The
// bytes start as zeros and are filled through SampleLock.
FSOUND_SAMPLE* SampleAlloc(int, int length, unsigned mode, int frequency, int, int, int) {
  Record("Sample_Alloc " + I(length) + " " + I(mode) + " " + I(frequency));
  auto s = std::make_unique<FSOUND_SAMPLE>();
  s->mode = mode;
  s->frequency = frequency;
  s->pcm.assign(static_cast<size_t>(length) * ((mode & Kite::kFModModeMono) ? 2 : 4), '\0');
  gSamples.push_back(std::move(s));
  return gSamples.back().get();
}
void SampleFree(FSOUND_SAMPLE*) { Record("Sample_Free"); }
// Offset and length are in bytes. The whole range comes back as one piece pointing straight into
// pcm, so writes need no copy on unlock; the second piece is always empty.
signed char SampleLock(FSOUND_SAMPLE* s, int offset, int length, void** p1, void** p2, unsigned* n1, unsigned* n2) {
  *p1 = &s->pcm[static_cast<size_t>(offset)];
  *n1 = static_cast<unsigned>(length);
  *p2 = nullptr;
  *n2 = 0;
  return 1;
}
signed char SampleUnlock(FSOUND_SAMPLE*, void*, void*, unsigned, unsigned) { return 1; }
signed char SetLoopPoints(FSOUND_SAMPLE*, int a, int b) { return Record("SetLoopPoints " + I(a) + " " + I(b)), 1; }
// Turns bytes back into frames, the reverse of SampleAlloc: 8 bytes are 4 mono frames or 2 stereo
// frames.
unsigned GetLength(FSOUND_SAMPLE* s) {
  return static_cast<unsigned>(s->pcm.size() / ((s->mode & Kite::kFModModeMono) ? 2 : 4));
}
signed char GetDefaults(FSOUND_SAMPLE* s, int* f, int* v, int* p, int* q) {
  *f = s->frequency;
  *v = 255;
  *p = 128;
  *q = 0;
  return 1;
}
unsigned GetMode(FSOUND_SAMPLE* s) { return s->mode; }
// The comma operator records first and then gives the result; here that is the requested channel
// itself, as if it had been free.
int PlaySound(int ch, FSOUND_SAMPLE*) { return Record("PlaySound " + I(ch)), ch; }
signed char StopSound(int ch) { return Record("StopSound " + I(ch)), 1; }
signed char SetVolume(int ch, int v) { return Record("SetVolume " + I(ch) + " " + I(v)), 1; }
signed char SetPaused(int ch, signed char p) { return Record("SetPaused " + I(ch) + " " + I(p)), 1; }
signed char SetLoopMode(int ch, unsigned m) { return Record("SetLoopMode " + I(ch) + " " + I(m)), 1; }
signed char IsPlayingSound(int) { return 0; }
FMUSIC_MODULE* LoadSong(const char* name) {
  Record(std::string("LoadSong ") + name);
  // Every song that loads gets the same handle, so the recorded FMUSIC calls cannot tell two songs
  // apart.
  return kite_test::ReadFile(name).empty() ? nullptr : &gModule;
}
signed char PlaySong(FMUSIC_MODULE*) { return Record("PlaySong"), 1; }
signed char StopSong(FMUSIC_MODULE*) { return Record("StopSong"), 1; }
signed char SetLooping(FMUSIC_MODULE*, signed char l) { return Record("SetLooping " + I(l)), 1; }
signed char SetOrder(FMUSIC_MODULE*, int o) { return Record("SetOrder " + I(o)), 1; }
signed char SetModulePaused(FMUSIC_MODULE*, signed char p) { return Record("SetModulePaused " + I(p)), 1; }
signed char SetMasterVolume(FMUSIC_MODULE*, int v) { return Record("SetMasterVolume " + I(v)), 1; }
signed char IsPlayingSong(FMUSIC_MODULE*) { return 0; }
signed char SetBufferSize(int ms) { return Record("SetBufferSize " + I(ms)), 1; }
signed char SetHWND(void*) { return Record("SetHWND"), 1; }
signed char Init(int rate, int channels, unsigned flags) {
  return Record("Init " + I(rate) + " " + I(channels) + " " + I(flags)), 1;
}
void Close() { Record("Close"); }
// Fills the table for the stream functions. It takes no arguments and records nothing, so it
// serves for finding an entry, not for testing a call to one.
signed char Unused() { return 0; }

// Drops the function's type so that all entries fit one table. Whoever takes an entry out has to
// cast it back to the same signature before calling it.
template <typename F>
void* E(F* f) {
  return reinterpret_cast<void*>(f);
}

// The keys are stdcall export names, where the number after the @ is the size of the arguments in
// bytes: Sample_Alloc takes seven 4-byte arguments, hence @28. A key must match the name looked up
// to the letter.
std::map<std::string, void*> FModEntries() {
  return {{"_FSOUND_SetBufferSize@4", E(&SetBufferSize)},
          {"_FSOUND_SetHWND@4", E(&SetHWND)},
          {"_FSOUND_Init@12", E(&Init)},
          {"_FSOUND_Close@0", E(&Close)},
          {"_FSOUND_Sample_Load@16", E(&SampleLoad)},
          {"_FSOUND_Sample_Alloc@28", E(&SampleAlloc)},
          {"_FSOUND_Sample_Free@4", E(&SampleFree)},
          {"_FSOUND_Sample_Lock@28", E(&SampleLock)},
          {"_FSOUND_Sample_Unlock@20", E(&SampleUnlock)},
          {"_FSOUND_Sample_SetLoopPoints@12", E(&SetLoopPoints)},
          {"_FSOUND_Sample_GetLength@4", E(&GetLength)},
          {"_FSOUND_Sample_GetDefaults@20", E(&GetDefaults)},
          {"_FSOUND_Sample_GetMode@4", E(&GetMode)},
          {"_FSOUND_PlaySound@8", E(&PlaySound)},
          {"_FSOUND_StopSound@4", E(&StopSound)},
          {"_FSOUND_SetVolume@8", E(&SetVolume)},
          {"_FSOUND_SetPaused@8", E(&SetPaused)},
          {"_FSOUND_SetLoopMode@8", E(&SetLoopMode)},
          {"_FSOUND_IsPlaying@4", E(&IsPlayingSound)},
          {"_FSOUND_Stream_OpenFile@12", E(&Unused)},
          {"_FSOUND_Stream_Close@4", E(&Unused)},
          {"_FSOUND_Stream_Play@8", E(&Unused)},
          {"_FMUSIC_LoadSong@4", E(&LoadSong)},
          {"_FMUSIC_PlaySong@4", E(&PlaySong)},
          {"_FMUSIC_StopSong@4", E(&StopSong)},
          {"_FMUSIC_SetLooping@8", E(&SetLooping)},
          {"_FMUSIC_SetOrder@8", E(&SetOrder)},
          {"_FMUSIC_SetPaused@8", E(&SetModulePaused)},
          {"_FMUSIC_SetMasterVolume@8", E(&SetMasterVolume)},
          {"_FMUSIC_IsPlaying@4", E(&IsPlayingSong)}};
}

using Calls = std::vector<std::string>;

// Runs an FModMusicInterface on the recording table, next to the fixture's own sound manager.
// Tests call Take() after their preparations, so that an expected list holds just the calls of the
// step being checked.
class FModTest : public kite_test::SoundFixture {
 protected:
  void SetUp() override {
    // The module has to be registered before music_ is built, since the interface's constructor
    // ends the program when it cannot find it.
    plat::RegisterBuiltinModule("fmod.dll", FModEntries());
    // This changes into the temporary folder, so the relative paths below must come after it.
    SoundFixture::SetUp();
    mkdir("music", 0755);
    mkdir("sfx", 0755);
    kite_test::WriteFile("song.it", "module");
    gCalls.clear();
    music_ = std::make_unique<Kite::FModMusicInterface>();
  }
  // The order matters: the interface and the manager go while the module is still registered, and
  // the samples go last because both may hold raw pointers to them.
  void TearDown() override {
    music_.reset();
    SoundFixture::TearDown();
    plat::UnregisterBuiltinModule("fmod.dll");
    gSamples.clear();
  }
  // Swapping leaves gCalls empty, so the next Take() starts from this point.
  Calls Take() {
    Calls c;
    c.swap(gCalls);
    return c;
  }
  std::unique_ptr<Kite::FModMusicInterface> music_;
};

// The value sent is song volume times master volume times 100. The loaded song starts at 0, so a
// master of 0.5 sends 0; a song volume of 0.8 then sends 0.8 * 0.5 * 100 = 40. One call per change
// also shows that the failed id 2 left no song behind.
TEST_F(FModTest, ModuleVolumeIsSongTimesMaster) {
  ASSERT_TRUE(music_->LoadMusic(1, "song.it"));
  EXPECT_FALSE(music_->LoadMusic(2, "missing.it"));
  Take();
  music_->SetVolume(0.5);
  music_->SetSongVolume(1, 0.8);
  EXPECT_EQ(Take(), (Calls{"SetMasterVolume 0", "SetMasterVolume 40"}));
  music_->PlayMusic(1, 3, true);
  // Playing puts the song's own volume back to 1.0, which replaces the 0.8 and gives 50. The order
  // is set after PlaySong, not before.
  EXPECT_EQ(Take(), (Calls{"SetMasterVolume 50", "SetLooping 1", "PlaySong", "SetOrder 3"}));
}

TEST_F(FModTest, SampleSongsPlayOnTheChannelOfTheirId) {
  kite_test::WriteFile("music/a.ogg", std::string(8, '\x01'));
  ASSERT_TRUE(music_->LoadSample(7, "music\\a", true));
  Take();
  music_->PlayMusic(7, 0, false);
  EXPECT_EQ(Take(), (Calls{"PlaySound 7", "SetLoopMode 7 2", "SetVolume 7 100"}));
  // The volume falls by 0.6 per Update: 1.0 goes to 0.4, sent as 40, and then would pass below
  // zero, so it is held at 0. The stop comes in that same Update, ahead of the last volume call.
  music_->FadeOut(7, true, 0.6);
  music_->Update();
  music_->Update();
  EXPECT_EQ(Take(), (Calls{"SetVolume 7 40", "StopSound 7", "SetVolume 7 0"}));
}

// Id 5 is loaded first, so the order of loading cannot be what picks song 3.
TEST_F(FModTest, FadeOutAllFadesOnlyTheLowestId) {
  ASSERT_TRUE(music_->LoadMusic(5, "song.it"));
  ASSERT_TRUE(music_->LoadMusic(3, "song.it"));
  music_->FadeOutAll(true, 0.1);
  EXPECT_EQ(music_->GetSong(3)->mVolumeStep, -0.1);
  EXPECT_TRUE(music_->GetSong(3)->mStopWhenFaded);
  EXPECT_EQ(music_->GetSong(5)->mVolumeStep, 0.0);
}

// The cache name comes from the base name alone, without the folder, so "music\a" and "sfx\a" meet
// in one file.
TEST_F(FModTest, SongsOfOneBaseNameShareAPlainWavCache) {
  const std::string pcm("\x10\x00\x20\x00\x30\x00", 6);
  kite_test::WriteFile("music/a.ogg", pcm);
  ASSERT_TRUE(music_->LoadSample(1, "music\\a", false));
  std::string wav = "RIFF";
  // The RIFF size counts what follows it: 36 header bytes and 6 of PCM make 42. No "dep " or "xor
  // " chunk is expected here.
  kite_test::PutLe(wav, 6 + 36, 4);
  wav += "WAVEfmt ";
  for (auto [v, n] : {std::pair<uint32_t, int>{16, 4}, {1, 2}, {1, 2}, {22050, 4}, {44100, 4}, {2, 2}, {16, 2}})
    kite_test::PutLe(wav, v, n);
  wav += "data";
  kite_test::PutLe(wav, 6, 4);
  wav += pcm;
  EXPECT_EQ(kite_test::ReadFile(dir_.path() + "/cached/a.wav"), wav);
  Take();
  // Different bytes under the same base name.
  kite_test::WriteFile("sfx/a.ogg", "other bytes");
  ASSERT_TRUE(music_->LoadSample(2, "sfx\\a", false));
  const Calls calls = Take();
  ASSERT_EQ(calls.size(), 1u) << "the cache answers; the source is not read";
  EXPECT_NE(calls[0].find("cached\\a.wav"), std::string::npos) << calls[0];
}

TEST_F(FModTest, IntroAndLoopMustAgree) {
  kite_test::WriteFile("music/intro.ogg", std::string(4, '\x01'));
  kite_test::WriteFile("music/loop.ogg", std::string(6, '\x02'));
  kite_test::WriteFile("music/fastloop.ogg", std::string(6, '\x02'));
  kite_test::WriteFile("music/stereoloop.ogg", std::string(8, '\x02'));
  EXPECT_FALSE(music_->LoadSampleWithLoop(1, "music\\intro", "music\\fastloop", true)) << "rates differ";
  EXPECT_FALSE(music_->LoadSampleWithLoop(1, "music\\intro", "music\\stereoloop", true)) << "modes differ";
  Take();
  ASSERT_TRUE(music_->LoadSampleWithLoop(1, "music\\intro", "music\\loop", true));
  const Calls calls = Take();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Sample_Alloc 5 34 22050"), calls.end());
  EXPECT_EQ(calls.back(), "SetLoopPoints 2 3");
  // The joined sample is the last one allocated, after both of its sources.
  const FSOUND_SAMPLE* joined = gSamples.back().get();
  EXPECT_EQ(joined->pcm, std::string(4, '\x01') + std::string(6, '\x02'));
}

TEST_F(FModTest, SoundManagerDecodesMp3ThroughFMod) {
  // The fixture's manager was built with the flag off; it is replaced by one that starts FMOD in
  // its constructor.
  manager_.reset();
  Take();
  manager_ = std::make_unique<Kite::DSoundManager>(kite_test::FakeWindow(), true);
  EXPECT_EQ(Take(), (Calls{"SetHWND", "SetBufferSize 200", "Init 44100 64 2"}));
  const std::string pcm("\x01\x02\x03\x04", 4);
  kite_test::WriteFile("boom.mp3", pcm);
  ASSERT_TRUE(manager_->LoadSoundAt(4, "boom"));
  EXPECT_EQ(Pcm(4), pcm);
  EXPECT_EQ(Format(4).nSamplesPerSec, 22050u);
  const std::string cache = kite_test::ReadFile(dir_.path() + "/cached/boom.wav");
  EXPECT_NE(cache.find("boom.mp3"), std::string::npos);
  Take();
  manager_.reset();
  EXPECT_EQ(Take(), Calls{"Close"});
}

// Thrown by the exit handler to unwind out of the constructor, so that the test process itself
// goes on.
struct Exited {
  int code;
};

// A plain test, since FModTest would register the very module that has to be absent.
TEST(FModMissing, CantFindFModEndsTheProgram) {
  plat::UnregisterBuiltinModule("fmod.dll");
  plat::SetExitHandler([](int code) { throw Exited{code}; });
  std::string shown;
  plat::ScopedMessageBoxResponder responder([&](const plat::MessageBoxRequest& r) {
    shown = r.caption + ": " + r.text;
    return w32::IDOK;
  });
  // Tells "never exited" apart from the expected exit code 0.
  int code = -1;
  try {
    Kite::FModMusicInterface music;
  } catch (const Exited& e) {
    code = e.code;
  }
  // Put back before the checks, so later tests do not throw on exit.
  plat::SetExitHandler(nullptr);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(shown, "Error: Can't find fmod.dll.");
}

}  // namespace
