/*
 * Binds the FMOD functions at run time and shares one table of them among all users. The
 * constructor fills each function pointer from the loaded module, and the destructor gives the
 * module back. Users go through LoadFModDLL and FreeFModDLL, which must be called in pairs because
 * gTable is shared.
 */
#include "framework/app/FModInstance.h"

#include <atomic>
#include <string>

#include "framework/app/SharedLibraryTable.h"
#include "platform/sdl/Modules.h"

namespace Kite {
namespace {

SharedLibraryTable<FMOD_INSTANCE> gTable;

// The pointer type is deduced from the table's field, so the declaration there decides how the
// function is called. A failed lookup is reported by its full decorated name.
template <typename F>
void Require(w32::HMODULE module, const char* name, F* out) {
  *out = plat::ProcAs<F>(w32::GetProcAddress(module, name));
  if (!*out) FatalLibraryError(std::string("\"") + name + "\" function not found in fmod.dll");
}

}  // namespace

// The names carry the 32-bit stdcall decoration, where the number after @ is the size of the
// arguments in bytes: FSOUND_SetVolume takes two ints, hence @8. A changed signature and its
// suffix must agree.
FMOD_INSTANCE::FMOD_INSTANCE(w32::HMODULE module) : mModule(module) {
  Require(module, "_FSOUND_SetBufferSize@4", &FSOUND_SetBufferSize);
  Require(module, "_FSOUND_SetHWND@4", &FSOUND_SetHWND);
  Require(module, "_FSOUND_Init@12", &FSOUND_Init);
  Require(module, "_FSOUND_Close@0", &FSOUND_Close);
  Require(module, "_FSOUND_Sample_Load@16", &FSOUND_Sample_Load);
  // Seven arguments of four bytes each make the 28.
  Require(module, "_FSOUND_Sample_Alloc@28", &FSOUND_Sample_Alloc);
  Require(module, "_FSOUND_Sample_Free@4", &FSOUND_Sample_Free);
  Require(module, "_FSOUND_Sample_Lock@28", &FSOUND_Sample_Lock);
  Require(module, "_FSOUND_Sample_Unlock@20", &FSOUND_Sample_Unlock);
  Require(module, "_FSOUND_Sample_SetLoopPoints@12", &FSOUND_Sample_SetLoopPoints);
  Require(module, "_FSOUND_Sample_GetLength@4", &FSOUND_Sample_GetLength);
  Require(module, "_FSOUND_Sample_GetDefaults@20", &FSOUND_Sample_GetDefaults);
  Require(module, "_FSOUND_Sample_GetMode@4", &FSOUND_Sample_GetMode);
  Require(module, "_FSOUND_PlaySound@8", &FSOUND_PlaySound);
  Require(module, "_FSOUND_StopSound@4", &FSOUND_StopSound);
  Require(module, "_FSOUND_SetVolume@8", &FSOUND_SetVolume);
  Require(module, "_FSOUND_SetPaused@8", &FSOUND_SetPaused);
  Require(module, "_FSOUND_SetLoopMode@8", &FSOUND_SetLoopMode);
  Require(module, "_FSOUND_IsPlaying@4", &FSOUND_IsPlaying);
  Require(module, "_FSOUND_Stream_OpenFile@12", &FSOUND_Stream_OpenFile);
  Require(module, "_FSOUND_Stream_Close@4", &FSOUND_Stream_Close);
  Require(module, "_FSOUND_Stream_Play@8", &FSOUND_Stream_Play);
  Require(module, "_FMUSIC_LoadSong@4", &FMUSIC_LoadSong);
  Require(module, "_FMUSIC_PlaySong@4", &FMUSIC_PlaySong);
  Require(module, "_FMUSIC_StopSong@4", &FMUSIC_StopSong);
  Require(module, "_FMUSIC_SetLooping@8", &FMUSIC_SetLooping);
  Require(module, "_FMUSIC_SetOrder@8", &FMUSIC_SetOrder);
  Require(module, "_FMUSIC_SetPaused@8", &FMUSIC_SetPaused);
  Require(module, "_FMUSIC_SetMasterVolume@8", &FMUSIC_SetMasterVolume);
  Require(module, "_FMUSIC_IsPlaying@4", &FMUSIC_IsPlaying);
}

// The table owns the module, and its function pointers must not be called once this has run.
FMOD_INSTANCE::~FMOD_INSTANCE() { w32::FreeLibrary(mModule); }

FMOD_INSTANCE* LoadFModDLL() { return gTable.Acquire("fmod.dll", "Can't find fmod.dll."); }

// Pointers kept from LoadFModDLL may be dangling after this, as the caller may have been the last
// user.
void FreeFModDLL() { gTable.Release(); }

}  // namespace Kite
