// The title menu (one player, two players, practice, options) and the options
// screen. Defined in screens/title_menu.cpp.
#pragma once

// Items of the title menu, the values of g_menuCursor.
enum TitleMenuItem {
  MENU_ONE_PLAYER = 0,
  MENU_TWO_PLAYERS = 1,
  MENU_PRACTICE = 2,
  MENU_OPTIONS = 3,
};

// Rows of the options screen, the values of g_optionsCursor.
enum OptionRow {
  OPTION_DIFFICULTY = 0,
  OPTION_EFFECTS = 1,
  OPTION_FILTER = 2,
  OPTION_SOUND = 3,
  OPTION_EXIT = 4,
};

// The menu's steps, the values of g_menuState: each way out fades the menu out
// and the next screen's picture in, then leaves the state and the cursor at 0.
enum TitleMenuState {
  MENU_SET_LABELS = 0,
  MENU_CHOOSE = 1,
  MENU_FADE_OUT_FOR_OPTIONS = 2,
  MENU_FADE_IN_FOR_OPTIONS = 3,
  MENU_FADE_OUT_FOR_GAME = 4,
  MENU_FADE_IN_FOR_GAME = 5,
};

// The options screen's steps, the values of g_optionsState.
enum OptionsState {
  OPTIONS_SET_LABELS = 0,
  OPTIONS_CHOOSE = 1,
  OPTIONS_FADE_OUT = 2,
  OPTIONS_FADE_IN_MENU = 3,
};

// TitleMenuState and TitleMenuItem; 0 at program start.
extern int g_menuState;
extern int g_menuCursor;

// OptionsState and OptionRow; 0 at program start.
extern int g_optionsState;
extern int g_optionsCursor;

// Program start: the menu and the options screen at their first step, both
// cursors on the first row.
void ResetTitleMenu();

// Title state TITLE_MENU: moves the cursor, takes a choice and fades to the
// game or the options; always 1.
int RunTitleMenu();

// Title state TITLE_OPTIONS: changes the option values and fades back to the
// menu; always 1.
int RunOptionsScreen();
