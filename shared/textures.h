// The effect textures used by the effect strips and the screen quads.
#pragma once

#include "shared/platform_types.h"

struct TextureSlot {
  IDirect3DTexture2* texture;  // null when not loaded
  D3DTEXTUREHANDLE handle;     // its handle on g_d3dDevice, for the TEXTUREHANDLE render state
};

// Slots 0..19 from bmp/effect/ at start-up; slot 20 the ending's screen capture.
extern TextureSlot g_effectTextures[21];

enum EffectTextureId {
  TEX_IMPACT = 0,
  TEX_FLASH = 1,
  TEX_ATTACK = 2,
  TEX_RING = 3,
  TEX_WIND = 4,
  TEX_LIGHT = 5,
  TEX_FIRE = 6,
  TEX_WATER = 7,
  TEX_WATER2 = 8,
  TEX_THUNDER = 9,
  TEX_THUNDER2 = 10,
  TEX_BOMB = 11,
  TEX_MAGIC = 12,
  TEX_BOOK = 13,
  TEX_FLASH2 = 14,
  TEX_ZONE = 15,
  TEX_WATERZONE = 16,
  TEX_FOG = 17,
  TEX_ENEMY_FACE = 18,
  TEX_SATAN = 19,
  TEX_SCREEN_CAPTURE = 20,
};
