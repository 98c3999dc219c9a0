/*
 * Enters the audio functions in the built-in module table under the DLL names that programs look
 * up.
 */
#include "platform/audio/AudioModules.h"

#include "platform/audio/Bass.h"
#include "platform/audio/DirectSound.h"
#include "platform/sdl/Modules.h"

namespace plat {

void RegisterAudioModules() {
  RegisterBuiltinModule("dsound.dll", {{"DirectSoundCreate", reinterpret_cast<void*>(&w32::DirectSoundCreate)}});
  RegisterBassModule();
}

}  // namespace plat
