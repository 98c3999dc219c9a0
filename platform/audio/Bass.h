#pragma once
// The built-in "bass.dll", second generation, over the one mixer. Streams ("ogg" through
// Tremor, "wav" through the WAV reader; MP3 is not supported) and modules (libxmp) are read
// from memory only, and the library copies what it keeps. Streams are decoded when they are
// created, so mixing never decodes or allocates.
//
// Rules: volume 0..100 linear; frequency -1 and pan -101 leave those unchanged; flag 4
// (BASS_SAMPLE_LOOP) loops, other bits are accepted; configs 5 and 6 (0..100) scale streams
// and modules; a position whose high 32 bits are all ones is a module order (low 16 bits),
// else a byte of the stream's 16-bit output; amplification 50 is unity. Changes apply from
// the next mixed frame. The names the framework never calls exist and fail.
#include <cstdint>

#include "platform/audio/DirectSound.h"

namespace w32 {

using QWORD = uint64_t;
using HMUSIC = DWORD;
using HSTREAM = DWORD;

constexpr DWORD BASS_SAMPLE_LOOP = 4;
constexpr DWORD BASS_CONFIG_BUFFER = 0;
constexpr DWORD BASS_CONFIG_GVOL_STREAM = 5;
constexpr DWORD BASS_CONFIG_GVOL_MUSIC = 6;
constexpr DWORD BASS_MUSIC_ATTRIB_AMPLIFY = 0;
constexpr DWORD BASS_ACTIVE_STOPPED = 0;
constexpr DWORD BASS_ACTIVE_PLAYING = 1;
constexpr DWORD BASS_ACTIVE_PAUSED = 3;

constexpr int BASS_OK = 0;
constexpr int BASS_ERROR_MEM = 1;
constexpr int BASS_ERROR_FILEOPEN = 2;
constexpr int BASS_ERROR_HANDLE = 5;
constexpr int BASS_ERROR_FORMAT = 6;
constexpr int BASS_ERROR_POSITION = 7;
constexpr int BASS_ERROR_INIT = 8;
constexpr int BASS_ERROR_ALREADY = 14;
constexpr int BASS_ERROR_ILLPARAM = 20;
constexpr int BASS_ERROR_DEVICE = 23;
constexpr int BASS_ERROR_NOTAVAIL = 37;
constexpr int BASS_ERROR_FILEFORM = 41;

BOOL BASS_Init(int device, DWORD freq, DWORD flags, HWND window, const GUID* clsid);
BOOL BASS_Free();
BOOL BASS_Start();
BOOL BASS_Stop();
BOOL BASS_SetConfig(DWORD option, DWORD value);
DWORD BASS_GetConfig(DWORD option);
int BASS_ErrorGetCode();

// file is the bytes when mem is TRUE; reading by name is not supported (BASS_ERROR_FILEOPEN).
HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags);
BOOL BASS_StreamFree(HSTREAM stream);
HMUSIC BASS_MusicLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD flags, DWORD freq);
BOOL BASS_MusicFree(HMUSIC music);
BOOL BASS_MusicSetAttribute(DWORD handle, DWORD attrib, DWORD value);

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart);
BOOL BASS_ChannelStop(DWORD handle);
BOOL BASS_ChannelPause(DWORD handle);
DWORD BASS_ChannelIsActive(DWORD handle);
BOOL BASS_ChannelSetAttributes(DWORD handle, int freq, int volume, int pan);
BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos);
QWORD BASS_ChannelGetPosition(DWORD handle);
BOOL BASS_ChannelSetFlags(DWORD handle, DWORD flags);

}  // namespace w32

namespace plat {

// The module's entry points by name, for the module table.
void RegisterBassModule();

}  // namespace plat
