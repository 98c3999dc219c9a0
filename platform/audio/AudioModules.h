#pragma once
// The built-in audio libraries: "dsound.dll" with "DirectSoundCreate". Registered explicitly
// once at start-up (the application's constructor; tests call it themselves).
namespace plat {

void RegisterAudioModules();

}  // namespace plat
