// The sound cache: a sound decoded from a compressed source is written as a WAV file with a
// "dep " chunk naming the source and its last-write time, and an "xor " chunk. The file is
// written whole through a temporary file, from a copy of the PCM, so a failed write keeps
// the previous cache file and the playing buffer is never touched.
#include <sys/stat.h>

#include <string>

#include "framework/app/DSoundManager.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/FileNames.h"

namespace Kite {
namespace {

constexpr uint8_t kXorByte = 0x5A;

void PutU16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void PutU32(std::string& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

}  // namespace

bool DSoundManager::GetSourceFileTime(const std::string& fileName, w32::FILETIME* time) {
  *time = {};
  struct stat st;
  if (stat(plat::ResolveFileName(fileName).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *time = plat::ToFileTime(st.st_mtim);
  return true;
}

bool DSoundManager::WriteCachedSound(int id, const std::string& cacheFileName, const std::string& sourceFileName) {
  if (cacheFileName.empty() || id < 0 || id >= kNumSounds || sourceFileName.size() > 0xFFFF) return false;
  w32::IDirectSoundBuffer* buffer;
  uint32_t length;
  {
    std::lock_guard<std::recursive_mutex> hold(mLock);
    buffer = mSoundBuffers[id];
    length = mSoundLengths[id];
    if (!buffer) return false;
    buffer->AddRef();  // kept while the file is written, even if the id is released meanwhile
  }
  w32::WAVEFORMATEX format{};
  void* pcm = nullptr;
  w32::DWORD locked = 0;
  bool ok = w32::SUCCEEDED(buffer->GetFormat(&format, sizeof format, nullptr)) &&
            w32::SUCCEEDED(buffer->Lock(0, length, &pcm, &locked, nullptr, nullptr, 0)) && locked == length;
  if (ok) {
    w32::FILETIME time{};
    GetSourceFileTime(sourceFileName, &time);
    const uint32_t n = static_cast<uint32_t>(sourceFileName.size());
    std::string file;
    file.reserve(71 + n + length);
    file += "RIFF";
    PutU32(file, length + 36);
    file += "WAVEfmt ";
    PutU32(file, 16);
    PutU16(file, w32::WAVE_FORMAT_PCM);
    PutU16(file, format.nChannels);
    PutU32(file, format.nSamplesPerSec);
    PutU32(file, format.nSamplesPerSec * format.nBlockAlign);
    PutU16(file, format.nBlockAlign);
    PutU16(file, format.wBitsPerSample);
    file += "dep ";
    PutU32(file, n + 10);
    PutU16(file, n);
    file += sourceFileName;
    PutU32(file, time.dwLowDateTime);
    PutU32(file, time.dwHighDateTime);
    file += "xor ";
    PutU32(file, 1);
    file.push_back(static_cast<char>(kXorByte));
    file += "data";
    PutU32(file, length);
    const size_t start = file.size();
    file.append(static_cast<const char*>(pcm), length);
    buffer->Unlock(pcm, length, nullptr, 0);
    for (size_t i = start; i < file.size(); ++i) file[i] = static_cast<char>(file[i] ^ kXorByte);
    ok = plat::WriteFileAtomically(plat::ResolveFileName(cacheFileName), file);
  }
  buffer->Release();
  return ok;
}

}  // namespace Kite
