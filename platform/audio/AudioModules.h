#pragma once
// The built-in audio libraries: "dsound.dll" with "DirectSoundCreate", and the second
// generation of "bass.dll" (Bass.h); "fmod.dll" is not built in. Registered explicitly
// once at start-up (the application's constructor; tests call it themselves).
namespace plat {

void RegisterAudioModules();

}  // namespace plat
