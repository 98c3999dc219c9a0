/*
 * Binds the functions of bass.dll at run time, so that the program needs no import library for it.
 * The constructor first checks the required names, then fills the function pointers, choosing
 * between two forms of the initialisation and music loading calls by what the library exports. The
 * instance owns the module handle and frees it when destroyed. Loading and freeing both go through
 * one shared table.
 */
#include "framework/app/BassInstance.h"

#include <cstdio>

#include "framework/app/SharedLibraryTable.h"

namespace Kite {
namespace {

SharedLibraryTable<BASS_INSTANCE> gTable;

// In lookup order; the optional ones may be missing.
constexpr const char* kRequired[] = {"BASS_Init",
                                     "BASS_Free",
                                     "BASS_Stop",
                                     "BASS_Start",
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     "BASS_GetVolume",
                                     "BASS_GetInfo",
                                     "BASS_GetVersion",
                                     "BASS_ChannelStop",
                                     "BASS_ChannelPlay",
                                     "BASS_ChannelPause",
                                     "BASS_ChannelSetAttributes",
                                     "BASS_ChannelGetAttributes",
                                     "BASS_ChannelSetPosition",
                                     "BASS_ChannelGetPosition",
                                     "BASS_ChannelIsActive",
                                     "BASS_ChannelSetFlags",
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
                                     "BASS_MusicLoad",
                                     "BASS_MusicFree",
                                     "BASS_MusicGetAttribute",
                                     "BASS_MusicSetAttribute",
                                     "BASS_StreamCreateFile",
                                     "BASS_StreamFree",
                                     "BASS_MusicGetOrders",
                                     "BASS_MusicGetOrderPosition",
                                     "BASS_SampleLoad",
                                     "BASS_SampleFree",
                                     "BASS_SampleSetInfo",
                                     "BASS_SampleGetInfo",
                                     "BASS_SampleGetChannel",
                                     "BASS_SampleStop",
                                     "BASS_ErrorGetCode"};

// F is deduced from the member passed in, so the member's declared type alone decides the
// signature. Nothing compares it with the library: a wrong declaration compiles and goes wrong
// only when called. A missing optional function leaves the pointer null.
template <typename F>
void Find(w32::HMODULE module, const char* name, F* out) {
  *out = plat::ProcAs<F>(w32::GetProcAddress(module, name));
}

}  // namespace

BASS_INSTANCE::BASS_INSTANCE(w32::HMODULE module) : mModule(module) {
  // The whole list is checked before anything is bound, including names that get no pointer below,
  // such as BASS_GetInfo and BASS_ErrorGetCode. The null entries are passed over.
  for (const char* name : kRequired)
    if (name && !w32::GetProcAddress(module, name))
      FatalLibraryError(std::string(name) + " function not found in bass.dll");
  // Either volume function is enough, so one of the two pointers may be null and a caller has to
  // test before calling.
  Find(module, "BASS_SetGlobalVolumes", &BASS_SetGlobalVolumes);
  Find(module, "BASS_SetVolume", &BASS_SetVolume);
  if (!BASS_SetGlobalVolumes && !BASS_SetVolume)
    FatalLibraryError("Neither BASS_SetGlobalVolumes or BASS_SetVolume found in bass.dll");
  Find(module, "BASS_SetConfig", &BASS_SetConfig);
  // The presence of BASS_SetConfig tells the generations apart. BASS_Init and BASS_MusicLoad are
  // exported under the same names in both but are called through different signatures, so just one
  // pointer of each pair is filled here. Callers must go by mSecondGeneration to pick it; calling
  // through the wrong type would pass the arguments wrongly.
  mSecondGeneration = BASS_SetConfig != nullptr;
  if (mSecondGeneration) {
    Find(module, "BASS_Init", &BASS_Init2);
    Find(module, "BASS_MusicLoad", &BASS_MusicLoad2);
  } else {
    Find(module, "BASS_Init", &BASS_Init);
    Find(module, "BASS_MusicLoad", &BASS_MusicLoad);
  }
  // From here on the names were all in the required list and have one signature for both
  // generations, so they need no test of their own.
  Find(module, "BASS_Free", &BASS_Free);
  Find(module, "BASS_Stop", &BASS_Stop);
  Find(module, "BASS_Start", &BASS_Start);
  Find(module, "BASS_ChannelStop", &BASS_ChannelStop);
  Find(module, "BASS_ChannelPlay", &BASS_ChannelPlay);
  Find(module, "BASS_ChannelPause", &BASS_ChannelPause);
  Find(module, "BASS_ChannelSetAttributes", &BASS_ChannelSetAttributes);
  Find(module, "BASS_ChannelSetPosition", &BASS_ChannelSetPosition);
  Find(module, "BASS_ChannelIsActive", &BASS_ChannelIsActive);
  Find(module, "BASS_ChannelSetFlags", &BASS_ChannelSetFlags);
  Find(module, "BASS_MusicFree", &BASS_MusicFree);
  Find(module, "BASS_MusicSetAttribute", &BASS_MusicSetAttribute);
  Find(module, "BASS_StreamCreateFile", &BASS_StreamCreateFile);
  Find(module, "BASS_StreamFree", &BASS_StreamFree);
}

// The function pointers lead into the module, so no copy of them may be called after this.
BASS_INSTANCE::~BASS_INSTANCE() { w32::FreeLibrary(mModule); }

// The path is relative to the current folder, so that folder matters at the time of the call.
BASS_INSTANCE* LoadBassDLL() { return gTable.Acquire(".\\bass.dll", "Can't find bass.dll."); }

void FreeBassDLL() { gTable.Release(); }

}  // namespace Kite
