// The title scene: its states and their table, the frame time, picture
// loading and the hand-over to the battle (PictureSlot, g_pictureSlots and TitlePictureId are in
// "shared/pictures.h"). Defined in screens/title.cpp.
#pragma once

#include <cstdint>

#include "shared/pictures.h"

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
// RunLoadingToGame, indexed by TitleState.
extern TitleStateFunction const g_titleStateTable[5];
extern int g_titleState;  // TitleState

// timeGetTime at the start of the current title frame; also the base of the
// intro's and the options screen's one-second pauses.
extern uint32_t g_titleFrameTime;

// 1 once the hand-over to the battle has started the game; a start that
// failed leaves it 1, for the program then ends.
extern int g_loadingStarted;

// Program start: the title loads its pictures first, with its frame clock,
// intro, menu and hand-over from their beginnings.
void ResetTitleScene();

// Scene function SCENE_TITLE: paces to 16.67 ms, polls the input, runs the
// current title state and presents the frame; always 1.
int RunTitleScene();

// Title state TITLE_LOAD: loads the title pictures not yet loaded, with their
// rectangles and pixel copies, then starts the intro; 1, or 0 when a picture
// fails to load.
int LoadTitlePictures();

// Starts the game on its first call, then fades the loading picture out and
// releases the title pictures and hands over to the battle; 1, or 0 when
// StartGame fails (everything is then released).
int RunLoadingToGame();

// Ends a 2D frame: the canvas (record 0, rectangle 4) stretched onto the back
// buffer (rectangle 1), waiting for the blit; nothing once either is gone.
// Always 1.
int BlitCanvasToBackBuffer();
