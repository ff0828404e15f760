// The HUD's textured screen quads: spell icon, spell books, enemy face.
// Not built yet: every routine is an empty placeholder.
#include "battle/hud/screen_quads.h"

int SetupScreenQuads() { return 1; }
void SetQuadTexturePart(int quad, int part) {}
void DrawScreenQuads() {}
