/*
 * Moves one song's volume a step along its fade, clamps it at either end and reports when a
 * finished fade out should stop the song.
 */
#include "framework/app/MusicInterface.h"

namespace Kite {

bool StepFade(SongRecord& song) {
  if (song.mVolumeStep == 0) return false;
  song.mVolume += song.mVolumeStep;
  if (song.mVolume > song.mMaxVolume) {
    song.mVolume = song.mMaxVolume;
    song.mVolumeStep = 0;
  } else if (song.mVolume < 0) {
    song.mVolume = 0;
    song.mVolumeStep = 0;
    return song.mStopWhenFaded;
  }
  return false;
}

}  // namespace Kite
