// The intro's sparkles, written by the title intro and drawn by the canvas
// effect DrawTitleShine.
#pragma once

// Top-left canvas pixel of each intro sparkle's 8x8 sprite.
extern int g_shineX[400];
extern int g_shineY[400];

// Position 0..1 of the sparkles along their curves; DrawTitleShine keeps a
// copy of the canvas only once it has reached 1.
extern float g_introBlend;
