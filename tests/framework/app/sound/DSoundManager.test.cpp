// Ids, instances and their volume, pan and pitch, with the mix pulled from the fake output.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/app/DSoundInstance.h"
#include "framework/app/sound/SoundFixture.h"
#include "platform/base/MessageBox.h"

namespace {

using kite_test::SoundFixture;

class ManagerTest : public SoundFixture {
 protected:
  // A one-second mono sound of constant value at the rate, in the id.
  void LoadConstant(int id, const std::string& name, uint32_t rate, int value, int frames) {
    // A constant value makes the gain readable from any single frame of the mix. The length is
    // frames / rate, so 4 frames at 44100 Hz end within four output frames.
    std::vector<int> samples(static_cast<size_t>(frames), value);
    kite_test::WriteFile(name + ".wav", kite_test::Riff(kite_test::Chunk("fmt ", kite_test::FmtBody(1, 1, rate, 16)) +
                                                        kite_test::Chunk("data", kite_test::Samples16(samples))));
    // A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(manager_->LoadSoundAt(id, name));
  }
};

TEST(SoundVolume, ProductsToDirectSoundVolume) {
  struct Case {
    double v;
    // The results are hundredths of a decibel: 0 is full volume and -10000 silence. -605 is a gain
    // of 10^(-605/2000), about 0.498. Small, negative and non-finite products all end at the
    // silent floor.
    int32_t expected;
  } cases[] = {{1.0, 0},
               {0.5, -605},
               {0.04, -10000},
               {0.0, -10000},
               {-1.0, -10000},
               {std::nan(""), -10000},
               {std::numeric_limits<double>::infinity(), -10000}};
  for (const Case& c : cases) EXPECT_EQ(Kite::DSoundInstance::DirectSoundVolume(c.v), c.expected) << c.v;
}

TEST(SoundPitch, StepsFromTheBaseFrequency) {
  struct Case {
    double steps;
    uint32_t expected;
  } cases[] = {{0, 22050}, {12, 44100}, {-200, 100}, {200, 100000}, {std::nan(""), 22050}};
  // Twelve steps double the frequency, 22050 to 44100. The result is held between 100 and 100000
  // Hz, and a step count that is not a number leaves the base frequency.
  for (const Case& c : cases) EXPECT_EQ(Kite::DSoundInstance::PitchedFrequency(22050, c.steps), c.expected) << c.steps;
}

TEST_F(ManagerTest, InstanceTakesVolumePanAndPitch) {
  LoadConstant(255, "tone", 22050, 8000, 22050);
  ASSERT_TRUE(manager_->SetBasePan(255, 200));
  ASSERT_TRUE(manager_->SetBaseVolume(255, 0.5));
  Kite::SoundInstance* s = manager_->GetSoundInstance(255);
  ASSERT_NE(s, nullptr);
  // The base pan and the instance's own add up: 200 - 500 = -300.
  s->SetPan(-500);  // -300 in all
  ASSERT_TRUE(s->Play(false, false));
  auto mix = audio_.Pull(1);
  EXPECT_EQ(mix[0], std::lround(8000 * std::pow(10.0, -605 / 2000.0)));
  // A negative pan dims the right channel only, on top of the volume: -605 - 300 = -905, a gain of
  // about 0.353.
  EXPECT_EQ(mix[1], std::lround(8000 * std::pow(10.0, -905 / 2000.0)));

  // Twelve steps up: a one-second sound at 22050 Hz lasts half a second.
  s->AdjustPitch(12);
  // Play must start over from the first sample. At 44100 Hz the 22050 samples then last exactly
  // 22050 output frames, so the sound is alive after 22049 and over one frame later.
  s->Play(false, false);
  audio_.Pull(22049);
  EXPECT_TRUE(s->IsPlaying());
  audio_.Pull(1);
  EXPECT_FALSE(s->IsPlaying());
}

TEST_F(ManagerTest, IdsAreCheckedAtTheEdges) {
  LoadConstant(255, "edge", 44100, 1, 4);
  // Ids run from 0 to 255. A number outside that range is refused, not wrapped or clipped.
  EXPECT_NE(manager_->GetSoundInstance(255), nullptr);
  EXPECT_EQ(manager_->GetSoundInstance(256), nullptr);
  EXPECT_EQ(manager_->GetSoundInstance(-1), nullptr);
  EXPECT_EQ(manager_->GetSoundInstance(3), nullptr);  // free
  EXPECT_FALSE(manager_->LoadSoundAt(256, "edge"));
  EXPECT_FALSE(manager_->SetBaseVolume(256, 1));
  EXPECT_FALSE(manager_->SetBasePan(256, 1));
  // The free id is searched from 0 upwards, while LoadSound below takes its ids from 255
  // downwards.
  EXPECT_EQ(manager_->GetFreeSoundId(), 0);
  EXPECT_EQ(manager_->GetNumSounds(), 1);
}

TEST_F(ManagerTest, LoadSoundReusesTheNameAndFillsFromTheTop) {
  LoadConstant(0, "a", 44100, 1, 4);
  LoadConstant(1, "b", 44100, 1, 4);
  EXPECT_EQ(manager_->LoadSound("a"), 0);
  EXPECT_EQ(manager_->LoadSound("b"), 1);
  EXPECT_EQ(manager_->LoadSound("missing"), -1);
  EXPECT_EQ(manager_->LoadSound("missing"), 255);  // the name stays with the id that failed
  LoadConstant(7, "c", 44100, 1, 4);
  manager_->ReleaseSound(7);
  // Releasing id 7 also forgot the name, so "c" is loaded anew. It goes into 255, which holds a
  // failed name but no sound.
  EXPECT_EQ(manager_->LoadSound("c"), 255);
  EXPECT_EQ(manager_->LoadSound("c"), 255);
  // Only "a", "b" and "c" count; the failed load does not.
  EXPECT_EQ(manager_->GetNumSounds(), 3);
}

TEST_F(ManagerTest, ThirtyTwoLiveInstancesFillThePool) {
  LoadConstant(10, "long", 44100, 100, 441);
  for (int i = 0; i < 32; ++i) {
    Kite::SoundInstance* s = manager_->GetSoundInstance(10);
    ASSERT_NE(s, nullptr) << i;
    // The second argument marks an instance for release when it ends. Nothing is pulled here, so
    // none of the 32 ends and no slot can be taken back.
    s->Play(false, true);
  }
  EXPECT_EQ(manager_->GetSoundInstance(10), nullptr);
}

TEST_F(ManagerTest, FinishedAutoReleaseSlotIsReused) {
  LoadConstant(10, "short", 44100, 100, 4);
  LoadConstant(11, "loop", 44100, 100, 4);
  Kite::SoundInstance* first = manager_->GetSoundInstance(10);
  first->Play(false, true);
  // These 31 loops and the first sound fill the 32 slots. Loops do not end by themselves, so only
  // the first can give its slot back.
  for (int i = 1; i < 32; ++i) manager_->GetSoundInstance(11)->Play(true, true);
  EXPECT_EQ(manager_->GetSoundInstance(11), nullptr);
  audio_.Pull(4);  // the short one ends
  EXPECT_NE(manager_->GetSoundInstance(11), nullptr) << "its slot is reused once it is mixed out";
}

TEST_F(ManagerTest, StopAllSoundsLeavesAutoReleaseInstancesReclaimable) {
  LoadConstant(10, "loop", 44100, 100, 4);
  for (int i = 0; i < 32; ++i) manager_->GetSoundInstance(10)->Play(true, true);
  // Stopped instances marked for release no longer need their slots, although they have not been
  // emptied yet.
  manager_->StopAllSounds();
  EXPECT_EQ(audio_.Pull(1)[0], 0);
  // By the next request that needs a slot ...
  EXPECT_NE(manager_->GetSoundInstance(10), nullptr);
  // ... or by the sweep a second later, which empties every released slot.
  for (int i = 0; i < 31; ++i) manager_->GetSoundInstance(10)->Play(true, true);
  // The idle instance requested above and these 31 make 32 again. Never played, it is not marked
  // for release, so it keeps its slot.
  manager_->StopAllSounds();
  // One millisecond past the second, so that the sweep is due at the next request.
  clock_.clock().AdvanceMillis(1001);
  Kite::SoundInstance* kept = manager_->GetSoundInstance(10);  // the sweep runs first
  for (int i = 0; i < 30; ++i) ASSERT_NE(manager_->GetSoundInstance(10), nullptr) << i;
  // The earlier idle instance, kept and the 30 from the loop make 32 that were never played.
  EXPECT_EQ(manager_->GetSoundInstance(10), nullptr) << "the idle instances hold every slot";
  EXPECT_NE(kept, nullptr);
}

TEST_F(ManagerTest, ReleasedSoundKeepsItsInstancePlaying) {
  LoadConstant(10, "held", 44100, 1234, 100);
  Kite::SoundInstance* s = manager_->GetSoundInstance(10);
  s->Play(false, false);
  manager_->ReleaseSound(10);
  EXPECT_EQ(manager_->GetSourceName(10), "");
  // The instance has its own hold on the samples, so releasing the id does not silence it. Only
  // the name and the sound behind the id are gone.
  EXPECT_EQ(audio_.Pull(1)[0], 1234);
  EXPECT_TRUE(s->IsPlaying());
}

TEST_F(ManagerTest, VolumeAppliesToEveryInstance) {
  LoadConstant(10, "v", 44100, 8000, 100);
  Kite::SoundInstance* s = manager_->GetSoundInstance(10);
  s->Play(true, false);
  // Set after Play, so the change must reach an instance that is already sounding.
  manager_->SetVolume(0.5);
  EXPECT_EQ(audio_.Pull(1)[0], std::lround(8000 * std::pow(10.0, -605 / 2000.0)));
  manager_->SetVolume(0.01);
  // 0.01 lies below 0.04, which already maps to silence.
  EXPECT_EQ(audio_.Pull(1)[0], 0);
}

TEST_F(ManagerTest, MasterVolumeIsTheGainOfTheMix) {
  manager_->SetMasterVolume(0.5);
  // 0.5 * 65535 = 32767.5 is cut to 32767, so the volume read back is slightly below 0.5.
  EXPECT_EQ(plat::GetWaveOutVolume(), 32767u);
  EXPECT_DOUBLE_EQ(manager_->GetMasterVolume(), 32767 / 65535.0);
}

TEST(SoundManagerWithoutOutput, LoadsSucceedAndNothingPlays) {
  kite_test::TempDir dir;
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  plat::FakeAudio audio;
  plat::RegisterAudioModules();
  w32::HMODULE module = w32::LoadLibraryA("dsound.dll");
  // No window; then "dsound.dll" without its entry point.
  auto check = [&](Kite::DSoundManager& m, const char* name) {
    EXPECT_FALSE(m.Initialized()) << name;
    EXPECT_TRUE(m.LoadSoundAt(3, "nothing")) << name;
    EXPECT_EQ(m.GetNumSounds(), 0) << name;
    Kite::SoundInstance* s = m.GetSoundInstance(3);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_FALSE(s->Play(false, true)) << name;
    EXPECT_FALSE(s->IsPlaying()) << name;
  };
  {
    Kite::DSoundManager m(nullptr, false);
    check(m, "no window");
  }
  // An empty table lets the library load while the lookup of DirectSoundCreate fails.
  plat::RegisterBuiltinModule("dsound.dll", {});
  {
    Kite::DSoundManager m(kite_test::FakeWindow(), false);
    check(m, "no DirectSoundCreate");
  }
  // The table is process-wide, so the usual one is put back for later tests.
  plat::RegisterAudioModules();
  w32::FreeLibrary(module);
}

// DirectSound whose duplicates always fail, around the real one.
w32::IDirectSound* gReal = nullptr;
// One static object stands in for the interface and is never deleted. It therefore counts no
// references and passes Release on to the real one, which holds the resources.
class NoDuplicates final : public w32::IDirectSound {
 public:
  w32::ULONG AddRef() override { return 1; }
  w32::ULONG Release() override {
    gReal->Release();
    return 0;
  }
  w32::HRESULT CreateSoundBuffer(const w32::DSBUFFERDESC* d, w32::IDirectSoundBuffer** b, void* o) override {
    return gReal->CreateSoundBuffer(d, b, o);
  }
  w32::HRESULT DuplicateSoundBuffer(w32::IDirectSoundBuffer*, w32::IDirectSoundBuffer** b) override {
    *b = nullptr;
    // Originals are still created by the real interface, so a sound loads normally and the failure
    // first shows when an instance asks for its copy.
    return w32::DSERR_ALLOCATED;
  }
  w32::HRESULT SetCooperativeLevel(w32::HWND w, w32::DWORD l) override { return gReal->SetCooperativeLevel(w, l); }
};
NoDuplicates gNoDuplicates;
w32::HRESULT CreateNoDuplicates(const w32::GUID* g, w32::IDirectSound** out, void* outer) {
  const w32::HRESULT hr = w32::DirectSoundCreate(g, &gReal, outer);
  *out = &gNoDuplicates;
  return hr;
}

TEST_F(ManagerTest, FailedDuplicateGivesASilentInstance) {
  // The old manager goes first, and the new one is made only after the table is replaced, so it
  // finds CreateNoDuplicates.
  manager_.reset();
  plat::RegisterBuiltinModule("dsound.dll", {{"DirectSoundCreate", reinterpret_cast<void*>(&CreateNoDuplicates)}});
  int boxes = 0;
  // Counts message boxes and answers them, so that one appearing would fail the check below
  // instead of holding up the test.
  plat::ScopedMessageBoxResponder responder([&](const plat::MessageBoxRequest&) { return ++boxes, w32::IDOK; });
  manager_ = std::make_unique<Kite::DSoundManager>(kite_test::FakeWindow(), false);
  LoadConstant(4, "dup", 44100, 500, 4);
  Kite::SoundInstance* s = manager_->GetSoundInstance(4);
  // The caller gets an instance even though the copy failed; Play answers false and the mix stays
  // silent.
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->Play(false, true));
  EXPECT_EQ(audio_.Pull(1)[0], 0);
  EXPECT_EQ(boxes, 0);
  manager_.reset();
  plat::RegisterAudioModules();
}

}  // namespace
