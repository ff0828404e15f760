// Title-scene state shared by the title's steps and the canvas picture effects.
#pragma once

#include <cstdint>

enum TitleState {
  TITLE_LOAD = 0,
  TITLE_INTRO = 1,
  TITLE_MENU = 2,
  TITLE_OPTIONS = 3,
  TITLE_LOADING = 4,
};

// A title step; 0 ends the program through WM_QUIT.
typedef int (*TitleStateFunction)();

// LoadTitlePictures, RunTitleIntro, RunTitleMenu, RunOptionsScreen,
// RunLoadingToGame, indexed by TitleState. Defined with the title scene.
extern TitleStateFunction const g_titleStateTable[5];
extern int g_titleState;

// timeGetTime at the start of the current title frame; also the base of the
// intro's and the options screen's one-second pauses.
extern uint32_t g_titleFrameTime;

// Top-left canvas pixel of each intro sparkle's 8x8 sprite: written by the
// intro, drawn by DrawTitleShine.
extern int g_shineX[400];
extern int g_shineY[400];

// Position 0..1 of the sparkles along their curves; DrawTitleShine keeps a
// copy of the canvas only once it has reached 1.
extern float g_introBlend;
