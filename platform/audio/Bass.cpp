/*
 * Implements the BASS calls on top of the process's mixer. BASS_Init takes the audio output;
 * sounds are then loaded from memory, either decoded whole to PCM (Ogg or WAV) or kept as a libxmp
 * player that renders while it is mixed. Each becomes a Channel, owned by the library's map under
 * a numeric handle and lent to the mixer while it plays. Calls look up the handle, take the
 * mixer's lock, change the channel and record an error code. BASS_Free stops and destroys the
 * channels before it gives the output back.
 */
#include "platform/audio/Bass.h"

#include <tremor/ivorbisfile.h>
#include <xmp.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/PcmVoice.h"
#include "platform/audio/WavReader.h"
#include "platform/sdl/Modules.h"

namespace w32 {
namespace {

// The most frames one MixInto may ask of a module, as its scratch buffer has this size. It must
// not fall below the mixer's own period.
constexpr int kMaxPeriod = 1024;
// All ones in the high half mark a position as a module's order and row; without them it is a byte
// offset in a stream.
constexpr QWORD kOrderPosition = 0xFFFFFFFF00000000ull;
constexpr int64_t kMaxStreamBytes = 256 << 20;

class Channel;

// The library's state. Its calls come from the main thread; the mixer reads the channels
// under its own lock.
struct Library {
  // Null until BASS_Init and again after BASS_Free; the other calls use it to tell whether the
  // library is running.
  plat::AudioOutput* output = nullptr;
  DWORD gvol_stream = 100;
  DWORD gvol_music = 100;
  DWORD buffer_ms = 500;
  // Counts up and is not reset by BASS_Free, so an old handle does not come to mean a newer
  // channel. Starting above 0 keeps 0 free to mean failure.
  DWORD next_handle = 0x10000;
  std::map<DWORD, std::unique_ptr<Channel>> channels;
  int error = BASS_OK;
};

Library& Lib() {
  static Library* lib = new Library;  // never destroyed: the mixer may read it during exit
  return *lib;
}

// Returns FALSE so that a caller can record the code and leave in one statement; where a handle is
// returned, it becomes 0.
BOOL Fail(int code) {
  Lib().error = code;
  return FALSE;
}

BOOL Ok() {
  Lib().error = BASS_OK;
  return TRUE;
}

// What streams and modules share: the settings and the gain worked out from them. A change to
// volume, pan or a global volume is heard only after ApplyGain, because mixing uses the stored
// result.
class Channel : public plat::MixerVoice {
 public:
  virtual bool IsModule() const = 0;
  // All with the mixer's lock held.
  virtual void Restart() = 0;
  virtual bool SetPosition(QWORD pos) = 0;
  virtual QWORD GetPosition() = 0;
  virtual void ApplyGain() = 0;
  // The flags were set: a module without the loop flag ends at its next loop from here.
  virtual void FlagsChanged() {}

  int volume = 100;
  int pan = 0;
  DWORD flags = 0;
  bool paused = false;
  bool held_by_stop = false;  // stopped by BASS_Stop, started again by BASS_Start

 protected:
  // Two percentages multiplied: volume 80 under a global volume of 50 gives 0.4.
  float Gain(DWORD global) const { return volume / 100.0f * static_cast<float>(global) / 100.0f; }
  // Pan weakens the far side and never boosts the near one. With gain 0.4 and pan 25, left is 0.4
  // * 75 / 100 = 0.3 and right stays 0.4.
  plat::StereoGain Sides(float gain) const {
    return {pan > 0 ? gain * (100 - pan) / 100.0f : gain, pan < 0 ? gain * (100 + pan) / 100.0f : gain};
  }
};

// Owns a libxmp context whose module is loaded and whose player has been started; the destructor
// undoes these steps in reverse.
class ModuleChannel final : public Channel {
 public:
  explicit ModuleChannel(xmp_context context) : context_(context) {}
  ~ModuleChannel() override {
    xmp_end_player(context_);
    xmp_release_module(context_);
    xmp_free_context(context_);
  }
  bool IsModule() const override { return true; }
  void Restart() override {
    xmp_restart_module(context_);
    xmp_play_buffer(context_, nullptr, 0, 0);  // forget what was rendered ahead
    ended_ = false;
    FlagsChanged();
  }
  void FlagsChanged() override {
    xmp_frame_info info;
    xmp_get_frame_info(context_, &info);
    // Counted from the loops already played, so that clearing the flag late does not end the
    // module at once: after 2 loops it stops at the third. Zero tells libxmp not to check loops.
    stop_at_loop_ = (flags & BASS_SAMPLE_LOOP) ? 0 : info.loop_count + 1;
  }
  // Takes only an order, from the low 16 bits; the row bits are ignored.
  bool SetPosition(QWORD pos) override {
    if ((pos & kOrderPosition) != kOrderPosition) return false;
    // An ended module would stay silent after the jump, since MixInto gives up while ended_ is
    // set.
    if (ended_) Restart();
    const int order = static_cast<int>(pos & 0xFFFF);
    if (xmp_set_position(context_, order) < 0) return false;
    // Drops the rest of the frame rendered at the old place, so the next mix begins at the new
    // one.
    xmp_play_buffer(context_, nullptr, 0, 0);
    return true;
  }
  QWORD GetPosition() override {
    xmp_frame_info info;
    xmp_get_frame_info(context_, &info);
    // Order 5, row 16 gives 0x00100005 in the low half, under the all-ones marker.
    return kOrderPosition | static_cast<QWORD>(info.pos & 0xFFFF) | (static_cast<QWORD>(info.row & 0xFFFF) << 16);
  }
  // An amplification of 50 is neutral: a gain of 0.4 stays 0.4 at 50, becomes 0.8 at 100 and 0 at
  // 0.
  void ApplyGain() override { gain_ = Sides(Gain(Lib().gvol_music) * amplify_ / 50.0f); }
  void SetAmplify(DWORD value) { amplify_ = static_cast<int>(std::min<DWORD>(value, 100)); }
  bool Ended() const { return ended_; }

  // A frame is two 16-bit samples, hence frames * 4 bytes. The module is rendered into scratch_
  // first because libxmp overwrites its target, while acc already holds other voices.
  bool MixInto(float* acc, int frames) override {
    if (ended_) return false;
    // At the end libxmp answers without writing: the buffer still holds the last period.
    if (xmp_play_buffer(context_, scratch_, frames * 4, stop_at_loop_) != 0) {
      // Remembered until Restart, which BASS_ChannelPlay calls for an ended module even when no
      // restart was asked for.
      ended_ = true;
      return false;
    }
    for (int i = 0; i < frames; ++i) {
      acc[2 * i] += scratch_[2 * i] * gain_.left;
      acc[2 * i + 1] += scratch_[2 * i + 1] * gain_.right;
    }
    return true;
  }

 private:
  xmp_context context_;
  int amplify_ = 50;
  int stop_at_loop_ = 1;  // libxmp's loop count at which a module without the loop flag ends
  plat::StereoGain gain_;
  bool ended_ = false;
  int16_t scratch_[kMaxPeriod * 2] = {};
};

// Plays PCM decoded in advance through a PcmVoice. Only the outer channel is in the mixer's list;
// the inner voice is called directly.
class StreamChannel final : public Channel {
 public:
  explicit StreamChannel(std::shared_ptr<const plat::PcmData> pcm) : voice_(std::move(pcm)) {}
  bool IsModule() const override { return false; }
  void Restart() override { voice_.SetFrame(0); }
  bool SetPosition(QWORD pos) override {
    const QWORD align = voice_.Data()->format.BlockAlign();
    // Refuses module positions and offsets at or past the end. Others are rounded down to a whole
    // frame: with 4-byte frames, byte 10 becomes frame 2.
    if ((pos & kOrderPosition) == kOrderPosition || pos / align >= voice_.Data()->Frames()) return false;
    voice_.SetFrame(static_cast<uint32_t>(pos / align));
    return true;
  }
  QWORD GetPosition() override { return QWORD{voice_.Frame()} * voice_.Data()->format.BlockAlign(); }
  void ApplyGain() override {
    voice_.SetGain(Sides(Gain(Lib().gvol_stream)));
    // Looping is passed on here too, so a change of flags must be followed by ApplyGain to reach
    // the voice.
    voice_.SetLooping((flags & BASS_SAMPLE_LOOP) != 0);
  }
  bool MixInto(float* acc, int frames) override {
    if (voice_.MixInto(acc, frames)) return true;
    voice_.SetFrame(0);  // a stream that ran out starts from the beginning when played again
    return false;
  }

 private:
  plat::PcmVoice voice_;
};

// Needs an output, so callers check for one first, directly or through Find.
std::mutex& MixLock() { return Lib().output->Mixer().Lock(); }

// Without an output no handle is valid, so a call made before BASS_Init reports a bad handle. The
// map is read without the mixer's lock: the mixer knows channels by pointer and does not use the
// map.
Channel* Find(DWORD handle) {
  Library& lib = Lib();
  if (!lib.output) return nullptr;
  auto it = lib.channels.find(handle);
  return it == lib.channels.end() ? nullptr : it->second.get();
}

// Takes ownership. The channel's flags must be set by now, because ApplyGain reads them, and the
// gain must be in place before the first play.
DWORD Add(std::unique_ptr<Channel> channel) {
  Library& lib = Lib();
  const DWORD handle = lib.next_handle++;
  {
    std::lock_guard<std::mutex> hold(MixLock());
    channel->ApplyGain();
  }
  lib.channels[handle] = std::move(channel);
  Ok();
  return handle;
}

// The module argument keeps the two kinds apart: a stream's handle given to BASS_MusicFree is
// refused and the stream lives on.
bool FreeChannel(DWORD handle, bool module) {
  Library& lib = Lib();
  auto it = lib.channels.find(handle);
  if (!lib.output || it == lib.channels.end() || it->second->IsModule() != module) return false;
  {
    std::lock_guard<std::mutex> hold(MixLock());
    // The mixer holds a bare pointer, so the channel must be out of its list before the erase
    // destroys it.
    lib.output->Mixer().Stop(it->second.get());
  }
  lib.channels.erase(it);
  return true;
}

// Ogg through Tremor from memory.
struct OggMemory {
  plat::MemorySource source;
};

// Follows fread and returns whole items, not bytes.
size_t OggRead(void* ptr, size_t size, size_t count, void* src) {
  if (size == 0) return 0;
  return static_cast<OggMemory*>(src)->source.Read(ptr, size * count) / size;
}

// Follows fseek: 0 on success, -1 if the target is negative or the source refuses it.
int OggSeek(void* src, ogg_int64_t offset, int origin) {
  plat::MemorySource& s = static_cast<OggMemory*>(src)->source;
  const int64_t base = origin == SEEK_SET   ? 0
                       : origin == SEEK_CUR ? static_cast<int64_t>(s.Tell())
                                            : static_cast<int64_t>(s.Size());
  const int64_t target = base + offset;
  return target >= 0 && s.Seek(static_cast<uint64_t>(target)) ? 0 : -1;
}

long OggTell(void* src) { return static_cast<long>(static_cast<OggMemory*>(src)->source.Tell()); }

// Decodes the whole file to 16-bit PCM, or returns null if it cannot be opened, has an unsupported
// format or ends early.
std::shared_ptr<plat::PcmData> DecodeOgg(const uint8_t* bytes, size_t size) {
  OggMemory memory{plat::MemorySource(bytes, size)};
  OggVorbis_File vf;
  // No close callback: the bytes belong to the caller, and ov_clear frees only the decoder's own
  // state.
  const ov_callbacks callbacks{&OggRead, &OggSeek, nullptr, &OggTell};
  if (ov_open_callbacks(&memory, &vf, nullptr, 0, callbacks) != 0) return nullptr;
  std::shared_ptr<plat::PcmData> pcm;
  const vorbis_info* info = ov_info(&vf, -1);
  const ogg_int64_t frames = ov_pcm_total(&vf, -1);
  // Checked before memory is reserved. A frame takes channels * 2 bytes, so the 256 MiB limit
  // allows 67108864 stereo frames. Requiring frames above 0 also rejects the negative codes of
  // ov_pcm_total.
  if (info && info->channels >= 1 && info->channels <= 2 && info->rate >= 100 && info->rate <= 100000 && frames > 0 &&
      frames <= kMaxStreamBytes / (info->channels * 2)) {
    auto data = std::make_shared<plat::PcmData>();
    data->format = {static_cast<uint16_t>(info->channels), 16, static_cast<uint32_t>(info->rate)};
    data->bytes.resize(static_cast<size_t>(frames * info->channels * 2));
    size_t filled = 0;
    int section = 0;
    long n;
    // ov_read may return less than was asked, so it is called until the buffer is full; 0 means
    // the end and a negative value an error, and both stop the loop.
    while (filled < data->bytes.size() &&
           (n = ov_read(&vf, reinterpret_cast<char*>(&data->bytes[filled]),
                        static_cast<int>(std::min<size_t>(data->bytes.size() - filled, 1 << 20)), &section)) > 0)
      filled += static_cast<size_t>(n);
    // Only a completely filled buffer is accepted, so a truncated file fails and does not end in
    // silence.
    if (filled == data->bytes.size()) pcm = std::move(data);
  }
  ov_clear(&vf);
  return pcm;
}

// Accepts the same channel counts and rates as the Ogg path, with 8 or 16 bits, and needs at least
// one whole frame of data.
std::shared_ptr<plat::PcmData> DecodeWav(const uint8_t* bytes, size_t size) {
  plat::MemorySource source(bytes, size);
  plat::WavInfo info;
  if (!plat::ReadWavHeader(source, &info)) return nullptr;
  const plat::PcmFormat& f = info.format;
  if ((f.channels != 1 && f.channels != 2) || (f.bits != 8 && f.bits != 16) || f.rate < 100 || f.rate > 100000 ||
      info.data_size < f.BlockAlign())
    return nullptr;
  auto data = std::make_shared<plat::PcmData>();
  data->format = f;
  data->bytes.resize(info.data_size);
  if (source.Read(data->bytes.data(), info.data_size) != info.data_size) return nullptr;
  // Undoes a byte mask reported by the header reader; a mask of 0 changes nothing.
  for (auto& b : data->bytes) b ^= info.xor_byte;
  return data;
}

}  // namespace

// Only the device number is looked at: the mix has its own fixed rate, so freq does not alter it.
BOOL BASS_Init(int device, DWORD freq, DWORD flags, HWND window, const GUID* clsid) {
  Library& lib = Lib();
  if (lib.output) return Fail(BASS_ERROR_ALREADY);
  if (device == 0) return Fail(BASS_ERROR_DEVICE);  // the "no sound" device is not offered
  lib.output = plat::AcquireAudioOutput();
  if (!lib.output) return Fail(BASS_ERROR_DEVICE);
  return Ok();
}

// Releasing the output may destroy the mixer, so the voices leave it first and its lock is let go
// before the release. Global volumes survive for the next BASS_Init.
BOOL BASS_Free() {
  Library& lib = Lib();
  if (!lib.output) return Fail(BASS_ERROR_INIT);
  {
    std::lock_guard<std::mutex> hold(MixLock());
    for (auto& entry : lib.channels) lib.output->Mixer().Stop(entry.second.get());
  }
  lib.channels.clear();
  lib.output = nullptr;
  plat::ReleaseAudioOutput();
  return Ok();
}

// Marks only channels that were playing, so paused and stopped ones stay as they are when
// BASS_Start follows. A second call skips those already held and keeps their marks.
BOOL BASS_Stop() {
  Library& lib = Lib();
  if (!lib.output) return Fail(BASS_ERROR_INIT);
  std::lock_guard<std::mutex> hold(MixLock());
  for (auto& entry : lib.channels) {
    if (!entry.second->IsPlaying()) continue;
    lib.output->Mixer().Stop(entry.second.get());
    entry.second->held_by_stop = true;
  }
  return Ok();
}

BOOL BASS_Start() {
  Library& lib = Lib();
  if (!lib.output) return Fail(BASS_ERROR_INIT);
  std::lock_guard<std::mutex> hold(MixLock());
  for (auto& entry : lib.channels) {
    if (!entry.second->held_by_stop) continue;
    entry.second->held_by_stop = false;
    lib.output->Mixer().Start(entry.second.get());
  }
  return Ok();
}

BOOL BASS_SetConfig(DWORD option, DWORD value) {
  Library& lib = Lib();
  switch (option) {
    case BASS_CONFIG_BUFFER:
      lib.buffer_ms = value;
      return Ok();
    case BASS_CONFIG_GVOL_STREAM:
    case BASS_CONFIG_GVOL_MUSIC: {
      if (value > 100) return Fail(BASS_ERROR_ILLPARAM);
      (option == BASS_CONFIG_GVOL_STREAM ? lib.gvol_stream : lib.gvol_music) = value;
      // A volume may be set before BASS_Init; Add then applies it to each new channel. With an
      // output, existing channels are recomputed at once.
      if (lib.output) {
        std::lock_guard<std::mutex> hold(MixLock());
        for (auto& entry : lib.channels) entry.second->ApplyGain();
      }
      return Ok();
    }
    default:
      return Fail(BASS_ERROR_ILLPARAM);
  }
}

DWORD BASS_GetConfig(DWORD option) {
  Library& lib = Lib();
  switch (option) {
    case BASS_CONFIG_BUFFER:
      Ok();
      return lib.buffer_ms;
    case BASS_CONFIG_GVOL_STREAM:
      Ok();
      return lib.gvol_stream;
    case BASS_CONFIG_GVOL_MUSIC:
      Ok();
      return lib.gvol_music;
    default:
      Fail(BASS_ERROR_ILLPARAM);
      // Zero is a valid setting, so failure is reported as all ones.
      return 0xFFFFFFFFu;
  }
}

int BASS_ErrorGetCode() { return Lib().error; }

// Loads from memory only. The sound is fully decoded before the return, so the channel does not
// need the caller's bytes afterwards.
HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags) {
  if (!Lib().output) return Fail(BASS_ERROR_INIT);
  if (!mem || !file) return Fail(BASS_ERROR_FILEOPEN);
  if (length == 0 || length > static_cast<QWORD>(kMaxStreamBytes)) return Fail(BASS_ERROR_ILLPARAM);
  const uint8_t* bytes = static_cast<const uint8_t*>(file) + offset;
  const size_t size = static_cast<size_t>(length);
  std::shared_ptr<plat::PcmData> pcm;
  try {
    // The size test comes first, so that fewer than 4 bytes are never compared with the Ogg
    // signature; whatever lacks it is tried as WAV.
    pcm = size >= 4 && std::memcmp(bytes, "OggS", 4) == 0 ? DecodeOgg(bytes, size) : DecodeWav(bytes, size);
  } catch (const std::bad_alloc&) {
    return Fail(BASS_ERROR_MEM);
  }
  if (!pcm) return Fail(BASS_ERROR_FILEFORM);
  auto channel = std::make_unique<StreamChannel>(std::move(pcm));
  channel->flags = flags;
  return Add(std::move(channel));
}

BOOL BASS_StreamFree(HSTREAM stream) { return FreeChannel(stream, false) ? Ok() : Fail(BASS_ERROR_HANDLE); }

HMUSIC BASS_MusicLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD flags, DWORD freq) {
  if (!Lib().output) return Fail(BASS_ERROR_INIT);
  if (!mem || !file) return Fail(BASS_ERROR_FILEOPEN);
  if (length == 0) return Fail(BASS_ERROR_ILLPARAM);
  xmp_context context = xmp_create_context();
  if (!context) return Fail(BASS_ERROR_MEM);
  if (xmp_load_module_from_memory(context, static_cast<const uint8_t*>(file) + offset, static_cast<long>(length)) !=
      0) {
    xmp_free_context(context);
    return Fail(BASS_ERROR_FILEFORM);
  }
  // The player runs at the mixer's rate, so MixInto can add its samples without resampling. From
  // here each failure has to release what was already obtained.
  if (xmp_start_player(context, plat::kMixRate, 0) != 0) {
    xmp_release_module(context);
    xmp_free_context(context);
    return Fail(BASS_ERROR_FORMAT);
  }
  auto channel = std::make_unique<ModuleChannel>(context);
  channel->flags = flags;
  // Needs the started player for its loop count. Without this call a module loaded with the loop
  // flag would still end at its first loop.
  channel->FlagsChanged();
  return Add(std::move(channel));
}

BOOL BASS_MusicFree(HMUSIC music) { return FreeChannel(music, true) ? Ok() : Fail(BASS_ERROR_HANDLE); }

BOOL BASS_MusicSetAttribute(DWORD handle, DWORD attrib, DWORD value) {
  Channel* c = Find(handle);
  // The kind is checked here because the cast below is not.
  if (!c || !c->IsModule()) return Fail(BASS_ERROR_HANDLE);
  if (attrib != BASS_MUSIC_ATTRIB_AMPLIFY) return Fail(BASS_ERROR_ILLPARAM);
  std::lock_guard<std::mutex> hold(MixLock());
  auto* module = static_cast<ModuleChannel*>(c);
  module->SetAmplify(value);
  module->ApplyGain();
  return Ok();
}

// Without restart a paused or stopped channel goes on from where it was. Start does nothing for a
// channel already playing, so restart alone then just rewinds it.
BOOL BASS_ChannelPlay(DWORD handle, BOOL restart) {
  Channel* c = Find(handle);
  if (!c) return Fail(BASS_ERROR_HANDLE);
  std::lock_guard<std::mutex> hold(MixLock());
  if (restart || (c->IsModule() && static_cast<ModuleChannel*>(c)->Ended())) c->Restart();
  c->paused = false;
  c->held_by_stop = false;
  Lib().output->Mixer().Start(c);
  return Ok();
}

// Keeps the position. Clearing held_by_stop prevents a later BASS_Start from reviving a channel
// that was stopped on its own.
BOOL BASS_ChannelStop(DWORD handle) {
  Channel* c = Find(handle);
  if (!c) return Fail(BASS_ERROR_HANDLE);
  std::lock_guard<std::mutex> hold(MixLock());
  Lib().output->Mixer().Stop(c);
  c->paused = false;
  c->held_by_stop = false;
  return Ok();
}

BOOL BASS_ChannelPause(DWORD handle) {
  Channel* c = Find(handle);
  if (!c) return Fail(BASS_ERROR_HANDLE);
  std::lock_guard<std::mutex> hold(MixLock());
  // Fails for a channel already paused, stopped or held by BASS_Stop.
  if (!c->IsPlaying()) return Fail(BASS_ERROR_ALREADY);
  Lib().output->Mixer().Stop(c);
  c->paused = true;
  return Ok();
}

DWORD BASS_ChannelIsActive(DWORD handle) {
  Channel* c = Find(handle);
  if (!c) {
    Fail(BASS_ERROR_HANDLE);
    return BASS_ACTIVE_STOPPED;
  }
  Ok();
  // Paused is tested first because such a channel is not in the mixer. One held by BASS_Stop still
  // counts as playing, since BASS_Start will resume it.
  if (c->paused) return BASS_ACTIVE_PAUSED;
  return c->IsPlaying() || c->held_by_stop ? BASS_ACTIVE_PLAYING : BASS_ACTIVE_STOPPED;
}

BOOL BASS_ChannelSetAttributes(DWORD handle, int freq, int volume, int pan) {
  Channel* c = Find(handle);
  if (!c) return Fail(BASS_ERROR_HANDLE);
  // -1 for volume and -101 for pan mean leave unchanged. Both are checked before either is stored,
  // so a refused call alters nothing.
  if ((volume != -1 && (volume < 0 || volume > 100)) || (pan != -101 && (pan < -100 || pan > 100)))
    return Fail(BASS_ERROR_ILLPARAM);
  std::lock_guard<std::mutex> hold(MixLock());
  if (volume != -1) c->volume = volume;
  if (pan != -101) c->pan = pan;
  c->ApplyGain();
  return Ok();
}

BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos) {
  Channel* c = Find(handle);
  if (!c) return Fail(BASS_ERROR_HANDLE);
  std::lock_guard<std::mutex> hold(MixLock());
  return c->SetPosition(pos) ? Ok() : Fail(BASS_ERROR_POSITION);
}

QWORD BASS_ChannelGetPosition(DWORD handle) {
  Channel* c = Find(handle);
  if (!c) {
    Fail(BASS_ERROR_HANDLE);
    return ~QWORD{0};
  }
  std::lock_guard<std::mutex> hold(MixLock());
  Ok();
  return c->GetPosition();
}

// Replaces the whole set of flags. ApplyGain carries looping to a stream, FlagsChanged to a
// module, so both are called.
BOOL BASS_ChannelSetFlags(DWORD handle, DWORD flags) {
  Channel* c = Find(handle);
  if (!c) return Fail(BASS_ERROR_HANDLE);
  std::lock_guard<std::mutex> hold(MixLock());
  c->flags = flags;
  c->ApplyGain();
  c->FlagsChanged();
  return Ok();
}

}  // namespace w32

namespace plat {
namespace {

// The names the framework looks up but never calls: present, and failing if called.
w32::BOOL NotAvailable() { return w32::Fail(w32::BASS_ERROR_NOTAVAIL); }

// Lets functions of different signatures share one table; a caller must cast back to the right
// type before calling.
template <typename F>
void* Entry(F* f) {
  return reinterpret_cast<void*>(f);
}

}  // namespace

void RegisterBassModule() {
  using namespace w32;
  std::map<std::string, void*> entries = {
      {"BASS_Init", Entry(&BASS_Init)},
      {"BASS_Free", Entry(&BASS_Free)},
      {"BASS_Stop", Entry(&BASS_Stop)},
      {"BASS_Start", Entry(&BASS_Start)},
      {"BASS_SetConfig", Entry(&BASS_SetConfig)},
      {"BASS_GetConfig", Entry(&BASS_GetConfig)},
      {"BASS_ErrorGetCode", Entry(&BASS_ErrorGetCode)},
      {"BASS_StreamCreateFile", Entry(&BASS_StreamCreateFile)},
      {"BASS_StreamFree", Entry(&BASS_StreamFree)},
      {"BASS_MusicLoad", Entry(&BASS_MusicLoad)},
      {"BASS_MusicFree", Entry(&BASS_MusicFree)},
      {"BASS_MusicSetAttribute", Entry(&BASS_MusicSetAttribute)},
      {"BASS_ChannelPlay", Entry(&BASS_ChannelPlay)},
      {"BASS_ChannelStop", Entry(&BASS_ChannelStop)},
      {"BASS_ChannelPause", Entry(&BASS_ChannelPause)},
      {"BASS_ChannelIsActive", Entry(&BASS_ChannelIsActive)},
      {"BASS_ChannelSetAttributes", Entry(&BASS_ChannelSetAttributes)},
      {"BASS_ChannelSetPosition", Entry(&BASS_ChannelSetPosition)},
      {"BASS_ChannelGetPosition", Entry(&BASS_ChannelGetPosition)},
      {"BASS_ChannelSetFlags", Entry(&BASS_ChannelSetFlags)},
  };
  // Runs after the table above, and assignment replaces an entry, so a name that gains a real
  // function must be removed from this list.
  for (const char* name : {"BASS_SetVolume",
                           "BASS_GetVolume",
                           "BASS_GetInfo",
                           "BASS_GetVersion",
                           "BASS_ChannelGetAttributes",
                           "BASS_ChannelSlideAttributes",
                           "BASS_ChannelIsSliding",
                           "BASS_ChannelGetLevel",
                           "BASS_ChannelSetSync",
                           "BASS_ChannelRemoveSync",
                           "BASS_ChannelGetData",
                           "BASS_FXSetParameters",
                           "BASS_FXGetParameters",
                           "BASS_ChannelSetFX",
                           "BASS_ChannelRemoveFX",
                           "BASS_MusicGetAttribute",
                           "BASS_MusicGetOrders",
                           "BASS_MusicGetOrderPosition",
                           "BASS_SampleLoad",
                           "BASS_SampleFree",
                           "BASS_SampleSetInfo",
                           "BASS_SampleGetInfo",
                           "BASS_SampleGetChannel",
                           "BASS_SampleStop",
                           "BASS_PluginLoad",
                           "BASS_ChannelGetLength",
                           "BASS_ChannelPreBuf"})
    entries[name] = Entry(&NotAvailable);
  RegisterBuiltinModule("bass.dll", entries);
}

}  // namespace plat
