// The HUD's textured screen quads: spell icon, spell books, enemy face. Defined in battle/hud/screen_quads.cpp.
#pragma once

#include "shared/platform_types.h"

int SetupScreenQuads();
void SetQuadTexturePart(int quad, int part);
void DrawScreenQuads();
