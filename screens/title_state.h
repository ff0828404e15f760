// Where the title scene stands: its state and the time its current frame
// began. Written by the title scene and by the intro and menu steps it runs.
// Defined in screens/title_state.cpp.
#pragma once

#include <cstdint>

enum TitleState {
  TITLE_LOAD = 0,
  TITLE_INTRO = 1,
  TITLE_MENU = 2,
  TITLE_OPTIONS = 3,
  TITLE_LOADING = 4,
};

extern int g_titleState;  // TitleState

// timeGetTime at the start of the current title frame; also the base of the
// intro's and the options screen's one-second pauses.
extern uint32_t g_titleFrameTime;
