// The BASS music interface against recording stand-ins of both library generations: the
// calls, their arguments and their order.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/app/BassMusicInterface.h"
#include "framework/app/sound/SoundFixture.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Process.h"

namespace {

using namespace w32;

std::vector<std::string> gCalls;
// What ChannelIsActive answers for every handle; tests set it to put all channels in one state.
DWORD gActive = BASS_ACTIVE_STOPPED;

void Record(const std::string& call) { gCalls.push_back(call); }
std::string N(uint64_t v) { return std::to_string(v); }

BOOL Init1(int device, DWORD freq, DWORD, HWND) { return Record("Init " + std::to_string(device) + " " + N(freq)), 1; }
BOOL Init2(int device, DWORD freq, DWORD, HWND, const GUID*) {
  return Record("Init " + std::to_string(device) + " " + N(freq)), 1;
}
BOOL Free() { return Record("Free"), 1; }
BOOL Stop() { return Record("Stop"), 1; }
BOOL Start() { return Record("Start"), 1; }
BOOL SetGlobalVolumes(int a, int b, int c) {
  return Record("SetGlobalVolumes " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c)), 1;
}
BOOL SetConfig(DWORD option, DWORD value) { return Record("SetConfig " + N(option) + " " + N(value)), 1; }
BOOL ChannelStop(DWORD h) { return Record("ChannelStop " + N(h)), 1; }
BOOL ChannelPlay(DWORD h, BOOL restart) { return Record("ChannelPlay " + N(h) + " " + N(restart)), 1; }
BOOL ChannelPause(DWORD h) { return Record("ChannelPause " + N(h)), 1; }
// In the expected calls a frequency of -1 and a pan of -101 tell BASS to leave that attribute as
// it is, so only the volume, 0 to 100, changes.
BOOL ChannelSetAttributes(DWORD h, int freq, int vol, int pan) {
  return Record("SetAttributes " + N(h) + " " + std::to_string(freq) + " " + std::to_string(vol) + " " +
                std::to_string(pan)),
         1;
}
BOOL ChannelSetPosition(DWORD h, QWORD pos) {
  char hex[32];
  // Positions are logged in hexadecimal because those of modules carry flag bits above the order
  // number, which a decimal would hide.
  std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(pos));
  return Record("SetPosition " + N(h) + " " + hex), 1;
}
// This query is not recorded, so the expected lists show only calls that change something.
DWORD ChannelIsActive(DWORD h) { return gActive; }
BOOL ChannelSetFlags(DWORD h, DWORD flags) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%x", flags);
  return Record("SetFlags " + N(h) + " " + hex), 1;
}
HMUSIC MusicLoad1(BOOL mem, const void*, DWORD, DWORD length, DWORD flags) {
  // Every module gets handle 0x200, logged as 512, and every stream 0x100, logged as 256. The
  // handle in a logged call therefore tells which kind of song it was for.
  return Record("MusicLoad " + N(mem) + " " + N(length) + " " + N(flags)), 0x200;
}
HMUSIC MusicLoad2(BOOL mem, const void*, QWORD, DWORD length, DWORD flags, DWORD) {
  return Record("MusicLoad " + N(mem) + " " + N(length) + " " + N(flags)), 0x200;
}
BOOL MusicFree(DWORD h) { return Record("MusicFree " + N(h)), 1; }
BOOL MusicSetAttribute(DWORD h, DWORD a, DWORD v) { return Record("MusicSetAttribute " + N(h) + " " + N(v)), 1; }
HSTREAM StreamCreateFile(BOOL mem, const void*, QWORD, QWORD length, DWORD) {
  return Record("StreamCreateFile " + N(mem) + " " + N(length)), 0x100;
}
BOOL StreamFree(DWORD h) { return Record("StreamFree " + N(h)), 1; }
// Answers 0 and records nothing. It fills the entries whose calls these tests do not follow, so
// that looking them up still succeeds.
BOOL Other() { return 0; }

template <typename F>
void* E(F* f) {
  return reinterpret_cast<void*>(f);
}

std::map<std::string, void*> Entries(int generation) {
  std::map<std::string, void*> e = {
      {"BASS_Free", E(&Free)},
      {"BASS_Stop", E(&Stop)},
      {"BASS_Start", E(&Start)},
      {"BASS_ChannelStop", E(&ChannelStop)},
      {"BASS_ChannelPlay", E(&ChannelPlay)},
      {"BASS_ChannelPause", E(&ChannelPause)},
      {"BASS_ChannelSetAttributes", E(&ChannelSetAttributes)},
      {"BASS_ChannelSetPosition", E(&ChannelSetPosition)},
      {"BASS_ChannelIsActive", E(&ChannelIsActive)},
      {"BASS_ChannelSetFlags", E(&ChannelSetFlags)},
      {"BASS_MusicFree", E(&MusicFree)},
      {"BASS_MusicSetAttribute", E(&MusicSetAttribute)},
      {"BASS_StreamCreateFile", E(&StreamCreateFile)},
      {"BASS_StreamFree", E(&StreamFree)},
  };
  for (const char* name : {"BASS_GetVolume",          "BASS_GetInfo",
                           "BASS_GetVersion",         "BASS_ChannelGetAttributes",
                           "BASS_ChannelGetPosition", "BASS_ChannelSlideAttributes",
                           "BASS_ChannelIsSliding",   "BASS_ChannelGetLevel",
                           "BASS_ChannelSetSync",     "BASS_ChannelRemoveSync",
                           "BASS_ChannelGetData",     "BASS_FXSetParameters",
                           "BASS_FXGetParameters",    "BASS_ChannelSetFX",
                           "BASS_ChannelRemoveFX",    "BASS_MusicGetAttribute",
                           "BASS_MusicGetOrders",     "BASS_MusicGetOrderPosition",
                           "BASS_SampleLoad",         "BASS_SampleFree",
                           "BASS_SampleSetInfo",      "BASS_SampleGetInfo",
                           "BASS_SampleGetChannel",   "BASS_SampleStop",
                           "BASS_ErrorGetCode"})
    e[name] = E(&Other);
  // The first generation has SetGlobalVolumes, the second SetConfig and SetVolume. Neither table
  // holds the other's volume functions, so the interface can tell them apart by what it finds.
  if (generation == 1) {
    e["BASS_Init"] = E(&Init1);
    e["BASS_MusicLoad"] = E(&MusicLoad1);
    e["BASS_SetGlobalVolumes"] = E(&SetGlobalVolumes);
  } else {
    e["BASS_Init"] = E(&Init2);
    e["BASS_MusicLoad"] = E(&MusicLoad2);
    e["BASS_SetConfig"] = E(&SetConfig);
    e["BASS_SetVolume"] = E(&Other);
  }
  return e;
}

class BassRecording : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    kite_test::WriteFile("song.it", "module bytes");
    kite_test::WriteFile("song.ogg", "stream bytes");
    gCalls.clear();
    gActive = BASS_ACTIVE_STOPPED;
  }
  void TearDown() override {
    // The interface goes first, while the functions it calls are still registered.
    music_.reset();
    plat::UnregisterBuiltinModule("bass.dll");
  }
  // The table must be registered before the interface is made, because the constructor looks the
  // functions up. Song 1 is then the module with handle 512 and song 2 the stream with handle 256,
  // and the calls that led there are dropped.
  void Make(int generation) {
    plat::RegisterBuiltinModule("bass.dll", Entries(generation));
    music_ = std::make_unique<Kite::BassMusicInterface>(nullptr);
    ASSERT_TRUE(music_->LoadMusic(1, "song.it"));
    ASSERT_TRUE(music_->LoadMusic(2, "song.ogg"));
    gCalls.clear();
  }
  std::vector<std::string> Take() {
    std::vector<std::string> c;
    c.swap(gCalls);
    return c;
  }

  kite_test::TempDir dir_;
  std::unique_ptr<Kite::BassMusicInterface> music_;
};

using Calls = std::vector<std::string>;

TEST_F(BassRecording, StartAndLoadCalls) {
  plat::RegisterBuiltinModule("bass.dll", Entries(2));
  music_ = std::make_unique<Kite::BassMusicInterface>(nullptr);
  EXPECT_EQ(Take(), (Calls{"Init 1 44100", "SetConfig 0 2000", "Start"}));
  EXPECT_TRUE(music_->LoadMusic(1, "song.it"));
  EXPECT_TRUE(music_->LoadMusic(2, "song.ogg"));
  // The leading 1 says that the song is passed from memory, followed by its length. 516 is 0x204,
  // the flags of the module.
  EXPECT_EQ(Take(), (Calls{"MusicLoad 1 12 516", "StreamCreateFile 1 12"}));
  kite_test::WriteFile("x.MP3", "mp3");
  // The upper-case extension must still lead to a stream, as the StreamCreateFile call of length 3
  // shows.
  EXPECT_TRUE(music_->LoadMusic(3, "x.MP3"));
  EXPECT_FALSE(music_->LoadMusic(4, "x.it"));     // cannot be opened
  EXPECT_TRUE(music_->LoadMusic(1, "song.ogg"));  // the loaded song stays; the new handle goes
  // Loading into an id in use first creates the new stream and then frees it. The call answers
  // true, yet song 1 keeps the module handle checked below.
  EXPECT_EQ(Take(), (Calls{"StreamCreateFile 1 3", "StreamCreateFile 1 12", "StreamFree 256"}));
  EXPECT_EQ(music_->GetSong(1)->mHandle, 0x200u);
}

TEST_F(BassRecording, PlayAndFadeInOfAModuleAndAStream) {
  Make(2);
  music_->PlayMusic(1, 3, false);
  // Order 3 sits in the low bits of the position, with bit 31 and all the bits above it set. The
  // flags are 8204 for a looping module, against 200 for the one that plays once further down.
  EXPECT_EQ(Take(), (Calls{"SetAttributes 512 -1 100 -101", "ChannelStop 512", "ChannelStop 512",
                           "SetPosition 512 ffffffff80000003", "SetFlags 512 8204", "ChannelPlay 512 0"}));
  music_->PlayMusic(2, 100, true);
  // For a stream the place is set after ChannelPlay, not before it as for a module, because the
  // restart argument 1 sends it back to the beginning. Byte 100 is logged as 64 in hexadecimal.
  EXPECT_EQ(Take(), (Calls{"SetAttributes 256 -1 100 -101", "ChannelStop 256", "SetFlags 256 0", "ChannelPlay 256 1",
                           "SetPosition 256 64"}));
  music_->StopMusic(1);
  // Discards the calls of StopMusic, so that the next list holds those of FadeIn alone.
  Take();
  music_->FadeIn(1, 2, 0.01, true);
  EXPECT_EQ(Take(), (Calls{"ChannelStop 512", "SetAttributes 512 -1 0 -101", "ChannelStop 512",
                           "SetPosition 512 ffffffff80000002", "SetFlags 512 200", "ChannelPlay 512 0"}));
  music_->FadeIn(1, -1, 0.01, false);
  // With offset -1 no position is set. The fade still starts from volume 0.
  EXPECT_EQ(Take(), (Calls{"ChannelStop 512", "SetAttributes 512 -1 0 -101", "ChannelPlay 512 1"}));
  music_->StopMusic(2);
  Take();
  music_->FadeIn(2, -1, 0.01, false);
  EXPECT_EQ(Take(), (Calls{"ChannelStop 256", "SetAttributes 256 -1 0 -101", "SetFlags 256 4", "ChannelPlay 256 0"}));
}

TEST_F(BassRecording, FirstGenerationModuleFlags) {
  Make(1);
  music_->PlayMusic(1, 0, true);
  // A module played once gets flags 0 here, where the second generation is given 200. The position
  // is packed the same way in both.
  EXPECT_EQ(Take(), (Calls{"SetAttributes 512 -1 100 -101", "ChannelStop 512", "ChannelStop 512",
                           "SetPosition 512 ffffffff80000000", "SetFlags 512 0", "ChannelPlay 512 0"}));
}

TEST_F(BassRecording, FadesStepEveryUpdate) {
  Make(2);
  music_->FadeIn(1, 0, 0.01, false);
  // After 99 steps of 0.01 the volume is still below 1.0. The hundredth brings it to exactly 1.0
  // and clears the step, so later updates make no calls.
  for (int i = 0; i < 99; ++i) music_->Update();
  EXPECT_LT(music_->GetSong(1)->mVolume, 1.0);
  music_->Update();
  EXPECT_EQ(music_->GetSong(1)->mVolume, 1.0);
  EXPECT_EQ(music_->GetSong(1)->mVolumeStep, 0.0);
  Take();
  music_->Update();
  EXPECT_EQ(Take(), Calls{}) << "a finished fade changes nothing";

  music_->SetSongVolume(2, 0.8);
  // The new maximum lowers a volume already above it, from 0.8 to 0.5, which is also where the
  // fade out of song 2 below starts.
  music_->SetSongMaxVolume(2, 0.5);
  EXPECT_EQ(music_->GetSong(2)->mVolume, 0.5);

  music_->StopMusic(1);
  // Stopping has put the volume at 0, so no step is set, but the wish to stop is still stored.
  music_->FadeOut(1, true, 0.1);
  EXPECT_EQ(music_->GetSong(1)->mVolumeStep, 0.0) << "nothing to fade at volume 0";
  EXPECT_TRUE(music_->GetSong(1)->mStopWhenFaded);

  // A fade out that reaches 0 stops the song.
  music_->FadeOut(2, true, 0.3);
  // From 0.5 this update reaches 0.2 and the next would pass below 0. The volume is then held at 0
  // and the channel stopped.
  music_->Update();
  Take();
  music_->Update();
  EXPECT_EQ(Take(), (Calls{"ChannelStop 256", "SetAttributes 256 -1 0 -101"}));
}

TEST_F(BassRecording, VolumeOfEachGeneration) {
  Make(1);
  music_->SetVolume(0.5);
  // The same 0.5 arrives as 20 in each of the three first-generation volumes and as 50 in the two
  // second-generation options, so the interface scales it differently for each.
  EXPECT_EQ(Take(), Calls{"SetGlobalVolumes 20 20 20"});
  // The first interface has to go before another table is registered under the same name.
  music_.reset();
  Make(2);
  music_->SetVolume(0.5);
  EXPECT_EQ(Take(), (Calls{"SetConfig 6 50", "SetConfig 5 50"}));
  music_->SetSongVolume(1, std::nan(""));
  // A volume that is not a number becomes 0 before it is turned into the integer BASS takes.
  EXPECT_EQ(Take(), Calls{"SetAttributes 512 -1 0 -101"});
}

TEST_F(BassRecording, PauseAndResumeAllFollowTheChannelState) {
  Make(2);
  gActive = BASS_ACTIVE_PLAYING;
  music_->PauseAllMusic();
  EXPECT_EQ(Take(), (Calls{"ChannelPause 512", "ChannelPause 256"}));
  music_->ResumeAllMusic();
  // Resuming leaves a channel alone unless BASS reports it paused, so playing songs are not
  // started again.
  EXPECT_EQ(Take(), Calls{});
  gActive = BASS_ACTIVE_PAUSED;
  music_->ResumeAllMusic();
  EXPECT_EQ(Take(), (Calls{"ChannelPlay 512 0", "ChannelPlay 256 0"}));
  EXPECT_FALSE(music_->IsPlaying(1));
  // No song was loaded as 7, and an unknown id simply counts as not playing.
  EXPECT_FALSE(music_->IsPlaying(7));
}

// Carries the exit code out of the constructor. Code that ends the program does not expect to come
// back, so the exit handler throws instead of returning.
struct Exited {
  int code;
};

TEST_F(BassRecording, MissingFunctionsEndTheProgram) {
  struct Case {
    const char* name;
    std::vector<const char*> removed;
    const char* text;
  } cases[] = {
      {"no ChannelPlay", {"BASS_ChannelPlay"}, "BASS_ChannelPlay function not found in bass.dll"},
      {"no volume function",
       {"BASS_SetGlobalVolumes", "BASS_SetVolume"},
       "Neither BASS_SetGlobalVolumes or BASS_SetVolume found in bass.dll"},
  };
  plat::SetExitHandler([](int code) { throw Exited{code}; });
  for (const Case& c : cases) {
    // Each case starts from a fresh first-generation table. BASS_SetVolume is not in it, and
    // erasing a name that is absent does nothing.
    auto entries = Entries(1);
    for (const char* name : c.removed) entries.erase(name);
    plat::RegisterBuiltinModule("bass.dll", entries);
    std::string shown;
    // The responder answers the message box in place of a user and keeps its text for the check.
    plat::ScopedMessageBoxResponder responder([&](const plat::MessageBoxRequest& r) {
      shown = r.caption + ": " + r.text;
      return IDOK;
    });
    // Starts at -1, so the expected 0 can only come from the exit handler.
    int code = -1;
    try {
      Kite::BassMusicInterface music(nullptr);
    } catch (const Exited& e) {
      code = e.code;
    }
    EXPECT_EQ(code, 0) << c.name;
    EXPECT_EQ(shown, std::string("Error: ") + c.text) << c.name;
  }
  // With no module registered, loading the library itself fails, which has its own message.
  plat::UnregisterBuiltinModule("bass.dll");
  std::string shown;
  plat::ScopedMessageBoxResponder responder([&](const plat::MessageBoxRequest& r) { return shown = r.text, IDOK; });
  EXPECT_THROW(Kite::BassMusicInterface music(nullptr), Exited);
  EXPECT_EQ(shown, "Can't find bass.dll.");
  // The handler is process-wide, so it is taken out again before other tests run.
  plat::SetExitHandler(nullptr);
}

TEST(SilentMusic, TakesEveryCall) {
  // The base class serves as music that is never heard: loading answers false, nothing counts as
  // playing, and the other calls must be harmless even though no song 1 exists.
  Kite::MusicInterface music;
  EXPECT_FALSE(music.LoadMusic(1, "song.ogg"));
  music.PlayMusic(1, 0, false);
  music.FadeIn(1, 0, 0.1, true);
  music.FadeOut(1, true, 0.1);
  music.FadeOutAll(true, 0.1);
  music.SetVolume(0.5);
  music.SetSongVolume(1, 0.5);
  music.SetSongMaxVolume(1, 0.5);
  music.SetSongAmplification(1, 0.5);
  music.PauseAllMusic();
  music.ResumeAllMusic();
  music.StopAllMusic();
  music.UnloadAllMusic();
  music.Update();
  EXPECT_FALSE(music.IsPlaying(1));
}

}  // namespace
