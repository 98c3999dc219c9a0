#pragma once
// The shared function table of "bass.dll". One table exists per process while it has users:
// LoadBassDLL adds a user (the first loads ".\bass.dll" and looks every function up),
// FreeBassDLL drops one and frees the library after the last. A missing library or required
// function is fatal: a message box captioned "Error", then the program ends with code 0.
//
// The second generation (it exports "BASS_SetConfig") takes other arguments to "BASS_Init"
// and "BASS_MusicLoad"; the table keeps those entries under their second-generation types
// and clears the first-generation ones.
#include <atomic>
#include <cstdint>

#include "platform/audio/Bass.h"
#include "platform/sdl/Modules.h"

namespace Kite {

struct BASS_INSTANCE {
  using Init1 = w32::BOOL (*)(int device, w32::DWORD freq, w32::DWORD flags, w32::HWND window);
  using Init2 = w32::BOOL (*)(int device, w32::DWORD freq, w32::DWORD flags, w32::HWND window, const w32::GUID* clsid);
  using NoArgs = w32::BOOL (*)();
  using SetGlobalVolumes = w32::BOOL (*)(int music, int sample, int stream);
  using SetVolume = w32::BOOL (*)(w32::DWORD volume);
  using SetConfig = w32::BOOL (*)(w32::DWORD option, w32::DWORD value);
  using OfHandle = w32::BOOL (*)(w32::DWORD handle);
  using ChannelPlay = w32::BOOL (*)(w32::DWORD handle, w32::BOOL restart);
  using ChannelSetAttributes = w32::BOOL (*)(w32::DWORD handle, int freq, int volume, int pan);
  using ChannelSetPosition = w32::BOOL (*)(w32::DWORD handle, w32::QWORD pos);
  using ChannelIsActive = w32::DWORD (*)(w32::DWORD handle);
  using ChannelSetFlags = w32::BOOL (*)(w32::DWORD handle, w32::DWORD flags);
  using MusicLoad1 = w32::HMUSIC (*)(w32::BOOL mem, const void* file, w32::DWORD offset, w32::DWORD length,
                                     w32::DWORD flags);
  using MusicLoad2 = w32::HMUSIC (*)(w32::BOOL mem, const void* file, w32::QWORD offset, w32::DWORD length,
                                     w32::DWORD flags, w32::DWORD freq);
  using MusicSetAttribute = w32::BOOL (*)(w32::DWORD handle, w32::DWORD attrib, w32::DWORD value);
  using StreamCreateFile = w32::HSTREAM (*)(w32::BOOL mem, const void* file, w32::QWORD offset, w32::QWORD length,
                                            w32::DWORD flags);

  explicit BASS_INSTANCE(w32::HMODULE module);
  virtual ~BASS_INSTANCE();
  BASS_INSTANCE(const BASS_INSTANCE&) = delete;
  BASS_INSTANCE& operator=(const BASS_INSTANCE&) = delete;

  w32::HMODULE mModule;
  bool mSecondGeneration = false;
  Init1 BASS_Init = nullptr;
  Init2 BASS_Init2 = nullptr;
  NoArgs BASS_Free = nullptr;
  NoArgs BASS_Stop = nullptr;
  NoArgs BASS_Start = nullptr;
  SetGlobalVolumes BASS_SetGlobalVolumes = nullptr;
  SetVolume BASS_SetVolume = nullptr;
  SetConfig BASS_SetConfig = nullptr;
  OfHandle BASS_ChannelStop = nullptr;
  ChannelPlay BASS_ChannelPlay = nullptr;
  OfHandle BASS_ChannelPause = nullptr;
  ChannelSetAttributes BASS_ChannelSetAttributes = nullptr;
  ChannelSetPosition BASS_ChannelSetPosition = nullptr;
  ChannelIsActive BASS_ChannelIsActive = nullptr;
  ChannelSetFlags BASS_ChannelSetFlags = nullptr;
  MusicLoad1 BASS_MusicLoad = nullptr;
  MusicLoad2 BASS_MusicLoad2 = nullptr;
  OfHandle BASS_MusicFree = nullptr;
  MusicSetAttribute BASS_MusicSetAttribute = nullptr;
  StreamCreateFile BASS_StreamCreateFile = nullptr;
  OfHandle BASS_StreamFree = nullptr;
};

// Adds a user of the shared table and returns it; never returns when the library or a
// required function is missing.
BASS_INSTANCE* LoadBassDLL();
// Drops a user; the table and the library go with the last.
void FreeBassDLL();

}  // namespace Kite
