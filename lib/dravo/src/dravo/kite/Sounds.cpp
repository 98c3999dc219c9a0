#include "dravo/kite/Sounds.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "dravo/Path.h"
#include "framework/app/KiteAppBase.h"
#include "platform/base/FileNames.h"

namespace dravo {
namespace kite {
namespace {

struct PlayingSounds {
  // The manager the instances came from; a table left by an earlier manager is dropped
  // without touching its instances, which went with it.
  Kite::SoundManager* manager = nullptr;
  std::map<int32_t, Kite::SoundInstance*> instances;
  uint32_t next_handle = 1;
};

// Used during exit, so never destroyed.
PlayingSounds& playing() {
  static PlayingSounds* sounds = new PlayingSounds;
  return *sounds;
}

Kite::SoundManager* sound_manager() { return Kite::gApp ? Kite::gApp->GetSoundManager() : nullptr; }

void adopt_manager(PlayingSounds& table, Kite::SoundManager* manager) {
  if (table.manager == manager) return;
  table.instances.clear();
  table.manager = manager;
}

std::string to_backslashes(std::string name) {
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

// The folder, a backslash and the base name; the base name alone without a folder.
std::string strip_extension(const std::string& name) {
  TextRange folder, base, extension;
  split_path(name.data(), name.data() + name.size(), folder, base, extension);
  return folder.empty() ? base.str() : folder.str() + "\\" + base.str();
}

void put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

}  // namespace

std::string silent_wav_bytes() {
  std::string out = "RIFF";
  put32(out, 42);
  out += "WAVEfmt ";
  put32(out, 18);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, 22050);
  put32(out, 44100);
  put16(out, 2);
  put16(out, 16);
  put16(out, 0);
  out += "data";
  put32(out, 4);
  put32(out, 0);  // two silent samples
  return out;
}

void write_silent_wav(const std::string& path) {
  create_directories(path);
  const std::string name = plat::ResolveFileName(path);
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const std::string bytes = silent_wav_bytes();
  const bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  close(fd);
  // A cut-short placeholder would read as a damaged sound; the next miss writes it again.
  if (!written) unlink(name.c_str());
}

int32_t play_sound(const std::string& name, bool loop) {
  Kite::SoundManager* manager = sound_manager();
  PlayingSounds& table = playing();
  adopt_manager(table, manager);
  if (!manager) return 0;
  const std::string backslashed = to_backslashes(name);
  for (auto it = table.instances.begin(); it != table.instances.end();) {
    if (it->second->IsPlaying()) {
      ++it;
    } else {
      it->second->Release();
      it = table.instances.erase(it);
    }
  }
  const std::string stem = strip_extension(backslashed);
  // An empty base name (a key with nothing after its folder) names no sound to stand in for.
  TextRange folder, base, extension;
  split_path(stem.data(), stem.data() + stem.size(), folder, base, extension);
  const int id = manager->LoadSound(stem);
  if (id == -1) {
    if (!base.empty()) write_silent_wav(stem + ".wav");
    return 0;
  }
  Kite::SoundInstance* instance = manager->GetSoundInstance(id);
  if (!instance) return 0;
  if (table.next_handle == 0) table.next_handle = 1;
  const int32_t handle = static_cast<int32_t>(table.next_handle++);
  instance->Play(loop, false);
  // A handle still in use after the counter went round hands its old sound back.
  auto old = table.instances.find(handle);
  if (old != table.instances.end()) old->second->Release();
  table.instances[handle] = instance;
  return handle;
}

bool is_sound_playing(int32_t handle) {
  PlayingSounds& table = playing();
  adopt_manager(table, sound_manager());
  auto it = table.instances.find(handle);
  return it != table.instances.end() && it->second->IsPlaying();
}

void release_playing_sounds() {
  PlayingSounds& table = playing();
  if (table.manager == sound_manager())
    for (auto& entry : table.instances) entry.second->Release();
  table.instances.clear();
  table.manager = nullptr;
}

void set_sound_volume(int32_t percentage) {
  if (Kite::gApp) Kite::gApp->SetSfxVolume(percentage * 0.01);
}

void set_music_volume(int32_t percentage) {
  if (Kite::gApp) Kite::gApp->SetMusicVolume(percentage * 0.01);
}

}  // namespace kite
}  // namespace dravo
