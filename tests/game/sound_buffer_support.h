// A sound buffer for tests that only need one to exist (to be played,
// stopped and logged): a tenth of a second of 16-bit mono silence.
#pragma once

#include <gtest/gtest.h>

#include "platform/dsound.h"

namespace game_test {

// A secondary buffer on `sound`, or the primary one when `flags` asks for it.
inline IDirectSoundBuffer* NewQuietSoundBuffer(IDirectSound* sound, DWORD flags = 0) {
  WAVEFORMATEX format = {};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 1;
  format.nSamplesPerSec = 22050;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 2;
  format.nAvgBytesPerSec = 44100;
  DSBUFFERDESC desc = {};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = flags;
  desc.dwBufferBytes = (flags & DSBCAPS_PRIMARYBUFFER) ? 0 : 4410;
  desc.lpwfxFormat = (flags & DSBCAPS_PRIMARYBUFFER) ? nullptr : &format;
  IDirectSoundBuffer* buffer = nullptr;
  EXPECT_EQ(sound->CreateSoundBuffer(&desc, &buffer, nullptr), 0);
  return buffer;
}

}  // namespace game_test
