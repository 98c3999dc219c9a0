// Filling sound ids from files: the cache, WAV, Ogg Vorbis and Sun AU, all read through the
// pack-file functions. Each decoder makes a buffer outside the manager's lock; Install takes
// it in under the lock, so a group can load on the loading thread while sounds play.
#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/app/DSoundManager.h"
#include "framework/app/FModInstance.h"
#include "framework/common/DataFolders.h"
#include "framework/common/PathUtils.h"
#include "framework/graphics/PakFileApi.h"
#include "platform/audio/WavReader.h"

namespace Kite {
namespace {

// Ogg sounds longer than this many PCM bytes are refused (as DirectSound would refuse them).
constexpr int64_t kMaxPcmBytes = w32::DSBSIZE_MAX;

// A file of the pack layer, closed with the object unless taken.
class PakSource final : public plat::ByteSource {
 public:
  // The open may fail and leave file_ null; callers check IsOpen before they read.
  explicit PakSource(const std::string& name) : file_(PakOpenFile(name, "rb")) {}
  ~PakSource() override {
    if (file_) PakCloseFile(file_);
  }
  PakSource(const PakSource&) = delete;
  PakSource& operator=(const PakSource&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  // With an element size of 1 the returned count is a number of bytes.
  size_t Read(void* out, size_t bytes) override { return PakReadFile(out, 1, bytes, file_); }
  bool Seek(uint64_t position) override { return PakSeekFile(file_, static_cast<int64_t>(position), 0) == 0; }
  uint64_t Tell() override { return static_cast<uint64_t>(PakTellFile(file_)); }
  uint64_t Size() override {
    // Asks for the size once and remembers it. A negative answer is reported as 0 and asked for
    // again next time.
    if (size_ < 0) size_ = PakFileSize(file_);
    return size_ < 0 ? 0 : static_cast<uint64_t>(size_);
  }
  // Hands the file over: the destructor no longer closes it, and this object counts as not open
  // afterwards.
  PakFile* Take() {
    PakFile* f = file_;
    file_ = nullptr;
    return f;
  }

 private:
  PakFile* file_;
  int64_t size_ = -1;
};

// Puts the first byte highest: 00 00 00 18 in hexadecimal gives 24. The casts come before the
// shifts so that a high first byte does not overflow a signed int.
uint32_t ReadBigEndian(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

// The loudest code (o = 128) follows the segment's rule rather than standing alone at 255,
// which clicked.
int16_t MuLawSample(uint8_t b) {
  // The top bit carries the sign, set for positive.
  const int sign = b >= 128 ? 1 : -1;
  // Folds both halves onto 128 to 255, so 0x00 and 0x80 share one magnitude. The step doubles with
  // each segment of 16 codes going down from 255, from 2 up to 256.
  const int o = b | 0x80;
  int m;
  if (o >= 240)
    m = (255 - o) * 2;
  else if (o >= 224)
    m = (247 - o) * 4;
  else if (o >= 208)
    m = (235 - o) * 8;
  else if (o >= 192)
    m = (221 - o) * 16;
  else if (o >= 176)
    m = (206 - o) * 32;
  else if (o >= 160)
    m = 12192 - 64 * o;
  else if (o >= 144)
    m = 22368 - 128 * o;
  else
    m = 40672 - 256 * o;
  // The largest magnitude is 40672 - 256 * 128 = 7904, and times 4 that is 31616, which fits 16
  // bits.
  return static_cast<int16_t>(sign * m * 4);
}

bool HasCacheFile(const std::string& name) {
  // Accepts only relative names without "..", so that the path built from them stays below the
  // cache folder: "sounds\hit" passes, "C:\hit" does not. The length is tested first, which keeps
  // the look at name[1] in range.
  return name.size() > 2 && name[0] != '\\' && name[0] != '/' && name[1] != ':' && name.find("..") == std::string::npos;
}

size_t OggRead(void* ptr, size_t size, size_t count, void* file) {
  return PakReadFile(ptr, size, count, static_cast<PakFile*>(file));
}

int OggPakSeek(void* file, ogg_int64_t offset, int origin) {
  if (!file) return -1;
  return PakSeekFile(static_cast<PakFile*>(file), offset, origin);
}

int OggClose(void* file) { return PakCloseFile(static_cast<PakFile*>(file)); }

long OggTell(void* file) { return static_cast<long>(PakTellFile(static_cast<PakFile*>(file))); }

// Locks the whole of a fresh buffer; null when it cannot be locked.
uint8_t* LockAll(w32::IDirectSoundBuffer* buffer, uint32_t length) {
  void* p = nullptr;
  w32::DWORD n = 0;
  // The lock starts at 0 and does not wrap, so no second part is asked for. A lock shorter than
  // the buffer counts as a failure, since callers write the full length.
  if (w32::FAILED(buffer->Lock(0, length, &p, &n, nullptr, nullptr, 0)) || n != length) return nullptr;
  return static_cast<uint8_t*>(p);
}

}  // namespace

// Returns a buffer the caller owns and must release, or null without DirectSound or when creation
// fails.
w32::IDirectSoundBuffer* DSoundManager::MakeBuffer(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t length) {
  if (!mDirectSound) return nullptr;
  // Bytes per frame: two channels of 16 bits give 4, which at 44100 Hz makes 176400 bytes a
  // second.
  const uint16_t align =
      static_cast<uint16_t>(uint32_t{channels} * bits / 8);  // wraps for nonsense; the buffer refuses it
  w32::WAVEFORMATEX format{w32::WAVE_FORMAT_PCM, channels, rate, rate * align, align, bits, 0};
  // The frequency, pan and volume controls have to be requested at creation; DirectSound refuses
  // those calls later on a buffer made without them.
  w32::DSBUFFERDESC desc{sizeof(w32::DSBUFFERDESC),
                         w32::DSBCAPS_STATIC | w32::DSBCAPS_LOCSOFTWARE | w32::DSBCAPS_CTRLFREQUENCY |
                             w32::DSBCAPS_CTRLPAN | w32::DSBCAPS_CTRLVOLUME | w32::DSBCAPS_GLOBALFOCUS,
                         length, 0, &format};
  w32::IDirectSoundBuffer* buffer = nullptr;
  if (w32::FAILED(mDirectSound->CreateSoundBuffer(&desc, &buffer, nullptr))) return nullptr;
  return buffer;
}

DSoundManager::Decoded DSoundManager::DecodeWav(const std::string& fileName) {
  PakSource source(fileName);
  plat::WavInfo info;
  if (!source.IsOpen() || !plat::ReadWavHeader(source, &info)) return {};
  // A WAV may name the file it was made from along with that file's time. Such a copy is used only
  // while the two times are equal; an older source makes it stale just as a newer one does.
  if (info.has_dep) {
    w32::FILETIME now{};
    GetSourceFileTime(info.dep_name, &now);
    // Joins the two 32-bit halves into one 64-bit number to compare with the stored time.
    const uint64_t current = (uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime;
    if (current != info.dep_time) return {};  // the cache is stale
  }
  const plat::PcmFormat& f = info.format;
  w32::IDirectSoundBuffer* buffer = MakeBuffer(f.channels, f.rate, f.bits, info.data_size);
  if (!buffer) return {};
  uint8_t* pcm = LockAll(buffer, info.data_size);
  // Reads straight into the locked buffer, so the samples need no copy in between.
  const bool read = pcm && source.Read(pcm, info.data_size) == info.data_size;
  // The samples may be stored XORed with one byte; applying it again restores them, and 0 means
  // they are stored as they are.
  if (read && info.xor_byte != 0)
    for (uint32_t i = 0; i < info.data_size; ++i) pcm[i] ^= info.xor_byte;
  // A short read or a failed unlock drops the buffer, so a partly filled one does not reach
  // Install.
  if (!read || w32::FAILED(buffer->Unlock(pcm, info.data_size, nullptr, 0))) {
    buffer->Release();
    return {};
  }
  return {buffer, info.data_size};
}

DSoundManager::Decoded DSoundManager::DecodeOgg(const std::string& fileName) {
  PakSource source(fileName);
  if (!source.IsOpen()) return {};
  OggVorbis_File vf;
  const ov_callbacks callbacks{&OggRead, &OggPakSeek, &OggClose, &OggTell};
  // From here the source no longer closes the file: after a successful open ov_clear does it
  // through OggClose.
  PakFile* file = source.Take();
  if (ov_open_callbacks(file, &vf, nullptr, 0, callbacks) != 0) {
    PakCloseFile(file);  // a failed open leaves the file to its caller
    return {};
  }
  Decoded result;
  const vorbis_info* info = ov_info(&vf, -1);
  const ogg_int64_t frames = ov_pcm_total(&vf, -1);
  // Only mono and stereo pass. Dividing the limit, rather than multiplying the frames, avoids
  // overflow and ensures that the length below fits 32 bits.
  if (info && info->channels >= 1 && info->channels <= 2 && frames > 0 &&
      frames <= kMaxPcmBytes / (info->channels * 2)) {
    // Each sample takes 2 bytes, so 1000 stereo frames need 4000.
    const uint32_t length = static_cast<uint32_t>(frames * info->channels * 2);
    w32::IDirectSoundBuffer* buffer =
        MakeBuffer(static_cast<uint16_t>(info->channels), static_cast<uint32_t>(info->rate), 16, length);
    uint8_t* pcm = buffer ? LockAll(buffer, length) : nullptr;
    uint32_t filled = 0;
    int section = 0;
    while (pcm && filled < length) {
      // One call delivers only a part of what is asked for, hence the loop. 0 is the end of the
      // stream and a negative value an error; both stop the filling.
      const long n = ov_read(&vf, reinterpret_cast<char*>(pcm + filled), static_cast<int>(length - filled), &section);
      if (n <= 0) break;
      filled += static_cast<uint32_t>(n);
    }
    // The unlock stands first in the test, so it also runs for a stream that ended early; that
    // buffer is then released, because only a full one is accepted.
    if (pcm && w32::SUCCEEDED(buffer->Unlock(pcm, length, nullptr, 0)) && filled == length) {
      result = {buffer, length};
    } else if (buffer) {
      buffer->Release();
    }
  }
  ov_clear(&vf);  // closes the file
  return result;
}

DSoundManager::Decoded DSoundManager::DecodeAu(const std::string& fileName) {
  PakSource source(fileName);
  uint8_t header[24];
  if (!source.IsOpen() || source.Read(header, sizeof header) != sizeof header || std::memcmp(header, ".snd", 4) != 0)
    return {};
  const uint32_t offset = ReadBigEndian(header + 4), encoding = ReadBigEndian(header + 12);
  const uint32_t rate = ReadBigEndian(header + 16), channels = ReadBigEndian(header + 20);
  uint32_t size = ReadBigEndian(header + 8);
  const uint64_t total = source.Size();
  // The encodings taken are 1, 8-bit mu-law, and 2, 8-bit linear. The offset is checked against
  // the file size before the seek, which also keeps the subtraction below from wrapping.
  if ((encoding != 1 && encoding != 2) || channels < 1 || channels > 2 || offset > total || !source.Seek(offset))
    return {};
  const uint64_t left = total - offset;
  // This value marks an unknown size: the rest of the file is taken, up to the largest buffer.
  if (size == 0xFFFFFFFFu) size = static_cast<uint32_t>(std::min<uint64_t>(left, w32::DSBSIZE_MAX));
  if (size > left || size == 0) return {};
  const uint16_t bits = encoding == 1 ? 16 : 8;
  // Mu-law widens each byte to 16 bits, so 8000 bytes become 16000; linear data keeps its size.
  const uint64_t length = uint64_t{size} * bits / 8;
  if (length > w32::DSBSIZE_MAX) return {};
  std::vector<uint8_t> raw(size);
  // The whole input is read before a buffer is made, so a truncated file leaves nothing to
  // release.
  if (source.Read(raw.data(), size) != size) return {};
  w32::IDirectSoundBuffer* buffer =
      MakeBuffer(static_cast<uint16_t>(channels), rate, bits, static_cast<uint32_t>(length));
  if (!buffer) return {};
  uint8_t* pcm = LockAll(buffer, static_cast<uint32_t>(length));
  if (pcm) {
    for (uint32_t i = 0; i < size; ++i) {
      if (encoding == 2) {
        // The file's samples are signed while 8-bit PCM buffers hold unsigned ones. Flipping the
        // top bit moves silence from 0 to 128 and the lowest value from -128 to 0.
        pcm[i] = static_cast<uint8_t>(raw[i] ^ 0x80);
      } else {
        // Goes through an unsigned type so that the bytes of a negative sample split cleanly, the
        // low one first: -4 is stored as FC FF.
        const uint16_t s = static_cast<uint16_t>(MuLawSample(raw[i]));
        pcm[2 * i] = static_cast<uint8_t>(s & 0xFF);
        pcm[2 * i + 1] = static_cast<uint8_t>(s >> 8);
      }
    }
  }
  if (!pcm || w32::FAILED(buffer->Unlock(pcm, static_cast<uint32_t>(length), nullptr, 0))) {
    buffer->Release();
    return {};
  }
  return {buffer, static_cast<uint32_t>(length)};
}

DSoundManager::Decoded DSoundManager::DecodeFMod(const std::string& fileName) {
  if (!mFMod) return {};
  FSOUND_SAMPLE* sample = mFMod->FSOUND_Sample_Load(-1, fileName.c_str(), 0, 0);
  if (!sample) return {};
  const unsigned mode = mFMod->FSOUND_Sample_GetMode(sample);
  const uint16_t channels = (mode & kFModModeMono) ? 1 : 2;
  const uint16_t bits = (mode & kFModMode8Bits) ? 8 : 16;
  int rate = 0, volume = 0, pan = 0, priority = 0;
  mFMod->FSOUND_Sample_GetDefaults(sample, &rate, &volume, &pan, &priority);
  // FMOD counts the length in sample frames, so 1000 frames of 16-bit stereo make 4000 bytes. The
  // 64-bit product is checked against the limit before it is narrowed.
  const uint64_t length = uint64_t{mFMod->FSOUND_Sample_GetLength(sample)} * channels * bits / 8;
  w32::IDirectSoundBuffer* buffer =
      length <= w32::DSBSIZE_MAX && rate > 0
          ? MakeBuffer(channels, static_cast<uint32_t>(rate), bits, static_cast<uint32_t>(length))
          : nullptr;
  if (!buffer) {
    mFMod->FSOUND_Sample_Free(sample);
    return {};
  }
  uint8_t* pcm = LockAll(buffer, static_cast<uint32_t>(length));
  void *part1 = nullptr, *part2 = nullptr;
  unsigned length1 = 0, length2 = 0;
  if (pcm && mFMod->FSOUND_Sample_Lock(sample, 0, static_cast<int>(length), &part1, &part2, &length1, &length2)) {
    // Bounded by both the locked part and the buffer, so neither is overrun.
    std::memcpy(pcm, part1, std::min<size_t>(length1, length));
    mFMod->FSOUND_Sample_Unlock(sample, part1, part2, length1, length2);
  }
  if (pcm) buffer->Unlock(pcm, static_cast<uint32_t>(length), nullptr, 0);
  mFMod->FSOUND_Sample_Free(sample);
  return {buffer, static_cast<uint32_t>(length)};
}

bool DSoundManager::LoadFModSound(int id, const std::string& fileName) {
  return LoadWith(&DSoundManager::DecodeFMod, id, fileName);
}

// Takes ownership of the buffer. With a null one it returns false and leaves the id as it was. The
// id must already be in range, which LoadWith and LoadSoundAt check.
bool DSoundManager::Install(int id, Decoded decoded) {
  if (!decoded.buffer) return false;
  std::lock_guard<std::recursive_mutex> hold(mLock);
  // LoadWith and LoadSoundAt call ReleaseSound without holding this lock through the decoding, so
  // the id may have been filled again meanwhile; that buffer is released here instead of being
  // lost.
  if (mSoundBuffers[id]) mSoundBuffers[id]->Release();
  mSoundBuffers[id] = decoded.buffer;
  mSoundLengths[id] = decoded.length;
  return true;
}

bool DSoundManager::LoadWith(Decoder decoder, int id, const std::string& fileName) {
  if (id < 0 || id >= kNumSounds) return false;
  ReleaseSound(id);
  // The decoder runs while the argument is evaluated, before Install takes the lock, so slow
  // decoding does not hold up other users of the manager.
  return Install(id, (this->*decoder)(fileName));
}

bool DSoundManager::LoadWavSound(int id, const std::string& fileName) {
  return LoadWith(&DSoundManager::DecodeWav, id, fileName);
}

bool DSoundManager::LoadOggSound(int id, const std::string& fileName) {
  return LoadWith(&DSoundManager::DecodeOgg, id, fileName);
}

bool DSoundManager::LoadAuSound(int id, const std::string& fileName) {
  return LoadWith(&DSoundManager::DecodeAu, id, fileName);
}

// Tries the cached WAV, the plain WAV, then MP3, Ogg and AU, and stops at the first that loads.
// The name comes without an extension; each attempt adds its own.
bool DSoundManager::LoadSoundAt(int id, const std::string& fileName) {
  if (id < 0 || id >= kNumSounds) return false;
  ReleaseSound(id);
  // Without DirectSound the load counts as done and no file is opened.
  if (!mDirectSound) return true;
  {
    std::lock_guard<std::recursive_mutex> hold(mLock);
    mSourceNames[id] = fileName;
  }
  std::string cacheName;
  if (HasCacheFile(fileName)) {
    // "sounds\hit" becomes "cached\sounds\hit.wav" below the writable data folder. For names that
    // cannot be cached the string stays empty, which also turns off the writing further down.
    cacheName = GetWritableDataFolder() + "cached\\" + fileName + ".wav";
    if (Install(id, DecodeWav(cacheName))) return true;
    // Makes the folder now, so that it is there if a compressed file is decoded and written to the
    // cache.
    MakeDirs(GetFileDir(cacheName));
  }
  // A plain WAV returns here and is not copied to the cache, which serves the compressed formats
  // alone.
  if (Install(id, DecodeWav(fileName + ".wav"))) return true;
  struct Compressed {
    Decoder decoder;
    const char* extension;
  };
  for (const Compressed& c :
       {Compressed{mFModForMp3 ? &DSoundManager::DecodeFMod : nullptr, ".mp3"},
        Compressed{&DSoundManager::DecodeOgg, ".ogg"}, Compressed{&DSoundManager::DecodeAu, ".au"}}) {
    // MP3 has no decoder unless mFModForMp3 is set, and is then passed over.
    if (!c.decoder) continue;
    if (!Install(id, (this->*c.decoder)(fileName + c.extension))) continue;
    // The result is ignored on purpose: the sound is already installed, and a failed write only
    // means decoding it again next time.
    if (!cacheName.empty()) (void)WriteCachedSound(id, cacheName, fileName + c.extension);
    return true;
  }
  return false;
}

}  // namespace Kite
