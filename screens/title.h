// The title scene: its states and their table, the frame time, picture
// loading and the hand-over to the battle (PictureSlot, g_pictureSlots and TitlePictureId are in
// "shared/pictures.h"). Defined in screens/title.cpp.
#pragma once

#include <cstdint>

#include "screens/title_state.h"
#include "shared/pictures.h"

// A title step; 0 ends the program through WM_QUIT.
typedef int (*TitleStateFunction)();

// LoadTitlePictures, RunTitleIntro, RunTitleMenu, RunOptionsScreen,
// RunLoadingToGame, indexed by TitleState.
extern TitleStateFunction const g_titleStateTable[5];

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

