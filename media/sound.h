// DirectSound start-up, wave files loaded into their own buffers, and playing
// them (the buffer slots, SoundId and g_directSound are in "shared/sounds.h";
// g_soundOff in "shared/options.h"). There is no stop function: callers stop
// g_soundBuffers[id] themselves, only while g_soundOff is 0.
// Defined in media/sound.cpp.
#pragma once

#include "platform/dsound.h"
#include "platform/windows.h"
#include "shared/options.h"
#include "shared/sounds.h"

// Creates DirectSound at the normal cooperative level and its primary buffer;
// 1 on success, 0 at the first failing call.
int InitSound(HWND window);

// Reads the RIFF WAVE file at `path` whole into a new stopped secondary buffer
// in *out; 1 on success, else 0 after its box.
int LoadWaveBuffer(const char* path, IDirectSoundBuffer** out);

// Restarts sound `soundId` from its beginning, once; nothing while sound is off.
void PlaySound(int soundId);

// Restarts sound `soundId` from its beginning, looping; nothing while sound is
// off.
void PlaySoundLoop(int soundId);

// The sound slots' start value: all empty.
void ResetSoundSlots();
// Stops and releases every sound buffer, then the primary buffer and
// DirectSound; each slot empty after.
void ReleaseSounds();
