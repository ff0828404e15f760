// The sound effects and the DirectSound objects.
#pragma once

#include "shared/platform_types.h"

// Index into g_soundBuffers. Some files are loaded twice so that the same
// sound can play twice at once.
enum SoundId {
  SOUND_CURSOR = 0,        // Wave/cursor.wav
  SOUND_CURSOR2 = 1,       // Wave/cursor2.wav
  SOUND_SELECT = 2,        // Wave/select.wav
  SOUND_CHARGE = 3,        // Wave/churge.wav
  SOUND_ATTACK = 4,        // Wave/attack.wav
  SOUND_DOWN = 5,          // Wave/down.wav
  SOUND_CHARGE2 = 6,       // Wave/churge.wav again
  SOUND_FIRE = 7,          // Wave/fire.wav
  SOUND_FIRE2 = 8,         // Wave/fire.wav again
  SOUND_THUNDER = 9,       // Wave/Thunder.wav
  SOUND_EXPLOSION = 10,    // Wave/explosion.wav
  SOUND_SWING = 11,        // Wave/swing.wav
  SOUND_SWING2 = 12,       // Wave/swing.wav again
  SOUND_HEAL = 13,         // Wave/heal.wav
  SOUND_BOSS = 14,         // Wave/boss.wav
  SOUND_STYLIST = 15,      // Wave/stylist.wav
  SOUND_SPULSS = 16,       // Wave/spulss.wav, battle loop
  SOUND_SPULSS2 = 17,      // Wave/spulss2.wav, battle loop after the change
  SOUND_END = 18,          // Wave/end.wav, game over
  SOUND_LEFT_ATTACK = 19,  // Wave/Lattack.wav
  SOUND_RIGHT_ATTACK = 20, // Wave/Rattack.wav
  SOUND_BUTTON1 = 21,      // Wave/button1.wav
  SOUND_BUTTON2 = 22,      // Wave/button2.wav
  SOUND_BACK = 23,         // Wave/back.wav, battle loop
  SOUND_COUNT = 24,
};

extern IDirectSound* g_directSound;
extern IDirectSoundBuffer* g_primarySoundBuffer;

// One buffer per SoundId; slot 24 is never loaded. Null until loaded.
extern IDirectSoundBuffer* g_soundBuffers[25];
