// The numbered names of loaded frame hierarchies (the player's model, each
// enemy's). Defined in media/frame_names.cpp.
#pragma once

#include "shared/platform_types.h"

// Gives every frame below `frame` (children first) a unique numbered name.
void NameFramesRecursively(IDirect3DRMFrame2* frame);

// The number of the next "AnimationFrame %d" name; never reset during a run,
// so the names of every hierarchy loaded in it stay unique.
extern int g_animFrameCounter;

// Program start: the frame names are numbered from 0 again.
void ResetFrameNames();
