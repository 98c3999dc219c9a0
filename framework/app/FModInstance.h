#pragma once
// The shared function table of "fmod.dll", used by the FMOD music interface and by a sound
// manager that decodes MP3 through FMOD. LoadFModDLL adds a user (the first loads the library
// and looks up every function by its decorated name), FreeFModDLL drops one and frees the
// library after the last. A missing library or function is fatal: a message box captioned
// "Error", then the program ends with code 0. No "fmod.dll" is built in.
#include "platform/base/Win32Types.h"

namespace Kite {

struct FSOUND_SAMPLE;
struct FSOUND_STREAM;
struct FMUSIC_MODULE;

struct FMOD_INSTANCE {
  explicit FMOD_INSTANCE(w32::HMODULE module);
  virtual ~FMOD_INSTANCE();
  FMOD_INSTANCE(const FMOD_INSTANCE&) = delete;
  FMOD_INSTANCE& operator=(const FMOD_INSTANCE&) = delete;

  w32::HMODULE mModule;
  signed char (*FSOUND_SetBufferSize)(int ms) = nullptr;
  signed char (*FSOUND_SetHWND)(void* window) = nullptr;
  signed char (*FSOUND_Init)(int mixRate, int maxChannels, unsigned flags) = nullptr;
  void (*FSOUND_Close)() = nullptr;
  FSOUND_SAMPLE* (*FSOUND_Sample_Load)(int index, const char* name, unsigned mode, int length) = nullptr;
  FSOUND_SAMPLE* (*FSOUND_Sample_Alloc)(int index, int length, unsigned mode, int frequency, int volume, int pan,
                                        int priority) = nullptr;
  void (*FSOUND_Sample_Free)(FSOUND_SAMPLE* sample) = nullptr;
  signed char (*FSOUND_Sample_Lock)(FSOUND_SAMPLE* sample, int offset, int length, void** part1, void** part2,
                                    unsigned* length1, unsigned* length2) = nullptr;
  signed char (*FSOUND_Sample_Unlock)(FSOUND_SAMPLE* sample, void* part1, void* part2, unsigned length1,
                                      unsigned length2) = nullptr;
  signed char (*FSOUND_Sample_SetLoopPoints)(FSOUND_SAMPLE* sample, int start, int end) = nullptr;
  unsigned (*FSOUND_Sample_GetLength)(FSOUND_SAMPLE* sample) = nullptr;
  signed char (*FSOUND_Sample_GetDefaults)(FSOUND_SAMPLE* sample, int* frequency, int* volume, int* pan,
                                           int* priority) = nullptr;
  unsigned (*FSOUND_Sample_GetMode)(FSOUND_SAMPLE* sample) = nullptr;
  int (*FSOUND_PlaySound)(int channel, FSOUND_SAMPLE* sample) = nullptr;
  signed char (*FSOUND_StopSound)(int channel) = nullptr;
  signed char (*FSOUND_SetVolume)(int channel, int volume) = nullptr;
  signed char (*FSOUND_SetPaused)(int channel, signed char paused) = nullptr;
  signed char (*FSOUND_SetLoopMode)(int channel, unsigned mode) = nullptr;
  signed char (*FSOUND_IsPlaying)(int channel) = nullptr;
  FSOUND_STREAM* (*FSOUND_Stream_OpenFile)(const char* name, unsigned mode, int length) = nullptr;
  signed char (*FSOUND_Stream_Close)(FSOUND_STREAM* stream) = nullptr;
  int (*FSOUND_Stream_Play)(int channel, FSOUND_STREAM* stream) = nullptr;
  FMUSIC_MODULE* (*FMUSIC_LoadSong)(const char* name) = nullptr;
  signed char (*FMUSIC_PlaySong)(FMUSIC_MODULE* module) = nullptr;
  signed char (*FMUSIC_StopSong)(FMUSIC_MODULE* module) = nullptr;
  signed char (*FMUSIC_SetLooping)(FMUSIC_MODULE* module, signed char looping) = nullptr;
  signed char (*FMUSIC_SetOrder)(FMUSIC_MODULE* module, int order) = nullptr;
  signed char (*FMUSIC_SetPaused)(FMUSIC_MODULE* module, signed char paused) = nullptr;
  signed char (*FMUSIC_SetMasterVolume)(FMUSIC_MODULE* module, int volume) = nullptr;
  signed char (*FMUSIC_IsPlaying)(FMUSIC_MODULE* module) = nullptr;
};

// Mode bits of a sample: 8-bit data, mono data, and a looping sample.
constexpr unsigned kFModMode8Bits = 0x08;
constexpr unsigned kFModModeMono = 0x20;
constexpr unsigned kFModLoopNormal = 0x02;

// Adds a user of the shared table and returns it; never returns when the library or a
// function is missing.
FMOD_INSTANCE* LoadFModDLL();
// Drops a user; the table and the library go with the last.
void FreeFModDLL();

}  // namespace Kite
