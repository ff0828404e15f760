// The title menu over title3 and the options screen over the waving title
// picture. Every label is a piece of option.bmp: record 4 for the highlighted
// label, record 5 (the same picture darkened) for the others.
#include "screens/title_menu.h"

#include "media/canvas_effects.h"
#include "media/line_fades.h"
#include "media/sound.h"
#include "platform/ddraw.h"
#include "platform/windows.h"
#include "screens/screen_pictures.h"
#include "screens/title_state.h"
#include "shared/input_state.h"
#include "shared/options.h"
#include "shared/pictures.h"

// Runs the title menu and the options screen as two step machines that draw on the canvas record
// and copy it to the back buffer each frame. Menu steps 2 and 3 fade over to the options, 4 and 5
// to the loading picture; the options screen fades back to the menu. Each machine resets its step
// to 0 before it changes g_titleState, so the next visit starts from the beginning. The choices
// land in shared option and game mode variables.
int g_menuState;
int g_menuCursor;
// 0 sets the rectangles, 1 takes input, 2 fades the screen out, 3 fades title3 in.
int g_optionsState;
int g_optionsCursor;

namespace {

const int kMenuItems = 4;
const int kOptionLabels = 15;

// The band fades: a band grows two lines a call up and down from its start,
// its lines light up at random (one in 20 a call) and widen, and from call
// 100 every band line fades over the whole width. Out: 161 calls; in: 133.
// The menu to white and the title picture back, in a band from lines 100..140.
constexpr LineFadeCall kMenuOutForOptions = {1, 0, {3, 2, 1}, 100, 0, 140, 0, 2, 8, 2, 320, 20, 100};
constexpr LineFadeCall kMenuInForOptions = {1, PICTURE_TITLE, {1, 2, 4}, 100, 0, 140, 0, 2, 8, 2, 320, 20, 100};
// The menu to white and the loading picture in, from lines 110..130, each lit
// line wiping from left to right 8 pixels a call.
constexpr LineFadeCall kMenuOutForGame = {1, 0, {3, 2, 1}, 110, 0, 130, 0, 2, 8, 2, 8, 20, 100};
constexpr LineFadeCall kMenuInForGame = {1, PICTURE_LOADING, {1, 2, 4}, 110, 0, 130, 0, 2, 8, 2, 8, 20, 100};
// The frozen options screen to black and title3 in, from lines 110..130.
constexpr LineFadeCall kOptionsOut = {0, 0, {1, 4, 4}, 110, 0, 130, 0, 2, 8, 2, 320, 20, 100};
constexpr LineFadeCall kOptionsInMenu = {0, PICTURE_TITLE3, {4, 1, 1}, 110, 0, 130, 0, 2, 8, 2, 320, 20, 100};

// The options screen's labels in option.bmp and their places on the canvas:
// 0-4 the row names, 5-7 difficulty values, 8-10 effect values, 11-12 filter
// values, 13-14 sound on and off.
RECT g_optionSourceRects[kOptionLabels];
RECT g_optionDestRects[kOptionLabels];

constexpr int kDirectionBits = INPUT_UP | INPUT_DOWN | INPUT_LEFT | INPUT_RIGHT;
constexpr int kActionBits = INPUT_ATTACK_A | INPUT_ATTACK_B | INPUT_ITEM | INPUT_SPELL;

int Nibble(uint16_t word) { return word & kDirectionBits; }
bool ActionHeld() { return (g_input.p1 & kActionBits) != 0; }

// The rectangles are copied because Blt takes non-const pointers. DDBLT_KEYSRC skips the label
// picture's key colour, so the background shows through.
void DrawLabel(const RECT& dest, int picture, const RECT& source) {
  IDirectDrawSurface* canvas = g_pictureSlots[PICTURE_CANVAS].surface;
  IDirectDrawSurface* labels = g_pictureSlots[picture].surface;
  if (!canvas || !labels) return;
  RECT d = dest;
  RECT s = source;
  canvas->Blt(&d, labels, &s, DDBLT_WAIT | DDBLT_KEYSRC, nullptr);
}

// Some labels are computed from option values, such as 5 + g_difficulty; the range test keeps the
// index inside both tables.
void DrawOptionLabel(int label, int picture) {
  if (label < 0 || label >= kOptionLabels) return;
  DrawLabel(g_optionDestRects[label], picture, g_optionSourceRects[label]);
}

// Rectangles 0 to 3 are places on the canvas, 4 to 7 the matching pieces of option.bmp. Each pair
// has the same size, so nothing is scaled: item 0 is 105x30 in both.
void SetMenuRects() {
  RECT* r = g_pictureSlots[PICTURE_OPTION].rects;
  SetRect(&r[0], 160, 130, 265, 160);
  SetRect(&r[1], 160, 155, 264, 185);
  SetRect(&r[2], 154, 180, 290, 210);
  SetRect(&r[3], 160, 205, 242, 235);
  SetRect(&r[4], 53, 120, 158, 150);
  SetRect(&r[5], 136, 150, 240, 180);
  SetRect(&r[6], 0, 150, 136, 180);
  SetRect(&r[7], 158, 120, 240, 150);
}

void SetOptionRects() {
  // Rows are 30 pixels high in both pictures: row 2 is cut from y 60 to 90 and drawn at y 100 to
  // 130.
  for (int row = 0; row < 4; ++row) {
    SetRect(&g_optionSourceRects[row], 0, 30 * row, 160, 30 * row + 30);
    SetRect(&g_optionDestRects[row], 40, 40 + 30 * row, 200, 70 + 30 * row);
  }
  SetRect(&g_optionSourceRects[4], 0, 120, 54, 150);
  SetRect(&g_optionDestRects[4], 40, 160, 94, 190);
  // A value sits beside its row, 20 pixels from the next: difficulty 1 is label 6, cut at x 185
  // and drawn at x 240.
  for (int v = 0; v < 3; ++v) {
    SetRect(&g_optionSourceRects[5 + v], 165 + 20 * v, 0, 185 + 20 * v, 30);
    SetRect(&g_optionDestRects[5 + v], 220 + 20 * v, 40, 240 + 20 * v, 70);
    SetRect(&g_optionSourceRects[8 + v], 165 + 20 * v, 30, 185 + 20 * v, 60);
    SetRect(&g_optionDestRects[8 + v], 220 + 20 * v, 70, 240 + 20 * v, 100);
  }
  for (int v = 0; v < 2; ++v) {
    SetRect(&g_optionSourceRects[11 + v], 160 + 35 * v, 60, 195 + 35 * v, 90);
    SetRect(&g_optionDestRects[11 + v], 215 + 35 * v, 100, 250 + 35 * v, 130);
    SetRect(&g_optionSourceRects[13 + v], 160 + 35 * v, 90, 195 + 35 * v, 120);
    SetRect(&g_optionDestRects[13 + v], 215 + 35 * v, 130, 250 + 35 * v, 160);
  }
}

// Repainting title3 first wipes the previous frame's labels, including the old highlight.
void DrawMenu() {
  IDirectDrawSurface* canvas = g_pictureSlots[PICTURE_CANVAS].surface;
  IDirectDrawSurface* title3 = g_pictureSlots[PICTURE_TITLE3].surface;
  if (canvas && title3) {
    RECT whole;
    SetRect(&whole, 0, 0, 320, 240);
    RECT source = whole;
    canvas->Blt(&whole, title3, &source, DDBLT_WAIT, nullptr);
  }
  // The dark labels use record 4's rectangles too, as both records hold the same picture layout.
  const RECT* r = g_pictureSlots[PICTURE_OPTION].rects;
  for (int item = 0; item < kMenuItems; ++item)
    DrawLabel(r[item], item == g_menuCursor ? PICTURE_OPTION : PICTURE_OPTION_DARK, r[4 + item]);
}

void RunMenuChoice() {
  const int now = Nibble(g_input.p1);
  const int before = Nibble(g_input.p1Prev);
  if (now == INPUT_UP && before == 0) {
    if (g_menuCursor != MENU_ONE_PLAYER) PlaySound(SOUND_CURSOR);
    if (--g_menuCursor < MENU_ONE_PLAYER) g_menuCursor = MENU_ONE_PLAYER;
  }
  if (now == INPUT_DOWN && before == 0) {
    if (g_menuCursor != MENU_OPTIONS) PlaySound(SOUND_CURSOR);
    if (++g_menuCursor > MENU_OPTIONS) g_menuCursor = MENU_OPTIONS;
  }

  if (ActionHeld()) {
    PlaySound(SOUND_SELECT);
    switch (g_menuCursor) {
      case MENU_ONE_PLAYER:
        g_practiceMode = 0;
        g_twoPlayer = 0;
        g_p2EnemySlot = 0;
        g_menuState = MENU_FADE_OUT_FOR_GAME;
        break;
      case MENU_TWO_PLAYERS:
        g_practiceMode = 0;
        g_twoPlayer = 1;
        g_p2EnemySlot = 0;
        g_menuState = MENU_FADE_OUT_FOR_GAME;
        break;
      case MENU_PRACTICE:
        g_practiceMode = 1;  // player 2 stays as the last game left it
        g_menuState = MENU_FADE_OUT_FOR_GAME;
        break;
      default:
        g_menuState = MENU_FADE_OUT_FOR_OPTIONS;
        break;
    }
  }
  DrawMenu();
}

// One step of a value within 0..highest; the click only when it moves.
void StepValue(int& value, int delta, int highest) {
  // With highest 2, a step of 1 from 2 gives 3 and is dropped silently; values do not wrap round.
  const int next = value + delta;
  if (next < 0 || next > highest) return;
  PlaySound(SOUND_CURSOR2);
  value = next;
}

// Sets a 0/1 value; the click comes first, so while sound is off the click
// of switching it on is not heard.
void SetFlag(int& value, int to) {
  if (value == to) return;
  PlaySound(SOUND_CURSOR2);
  value = to;
}

void RunOptionsChoice() {
  DrawWaveDistortion(PICTURE_TITLE);
  for (int label = 0; label < kOptionLabels; ++label) DrawOptionLabel(label, PICTURE_OPTION_DARK);

  const int now = Nibble(g_input.p1);
  const int before = Nibble(g_input.p1Prev);
  if (now == INPUT_UP && before != INPUT_UP) {
    if (g_optionsCursor > OPTION_DIFFICULTY) {
      --g_optionsCursor;
      PlaySound(SOUND_CURSOR);
    }
  }
  if (now == INPUT_DOWN && before != INPUT_DOWN) {
    if (g_optionsCursor < OPTION_EXIT) {
      ++g_optionsCursor;
      PlaySound(SOUND_CURSOR);
    }
  }
  DrawOptionLabel(g_optionsCursor, PICTURE_OPTION);

  const bool left = now == INPUT_LEFT && before != INPUT_LEFT;
  const bool right = now == INPUT_RIGHT && before != INPUT_RIGHT;
  switch (g_optionsCursor) {
    case OPTION_DIFFICULTY:
      if (left) StepValue(g_difficulty, -1, 2);
      if (right) StepValue(g_difficulty, 1, 2);
      break;
    case OPTION_EFFECTS:
      if (left) StepValue(g_effectDetail, -1, 2);
      if (right) StepValue(g_effectDetail, 1, 2);
      break;
    case OPTION_FILTER:
      if (left) SetFlag(g_nearestTextures, 0);
      if (right) SetFlag(g_nearestTextures, 1);
      break;
    case OPTION_SOUND:
      if (g_soundUnavailable) break;
      if (left) SetFlag(g_soundOff, 0);
      if (right) SetFlag(g_soundOff, 1);
      break;
    default:
      if (ActionHeld()) {
        PlaySound(SOUND_SELECT);
        g_optionsState = OPTIONS_FADE_OUT;
      }
      break;
  }

  DrawOptionLabel(5 + g_difficulty, PICTURE_OPTION);
  DrawOptionLabel(8 + g_effectDetail, PICTURE_OPTION);
  DrawOptionLabel(11 + g_nearestTextures, PICTURE_OPTION);
  DrawOptionLabel(13 + g_soundOff, PICTURE_OPTION);
}

}  // namespace

int RunTitleMenu() {
  if (g_menuState == MENU_SET_LABELS) {
    SetMenuRects();
    g_menuState = MENU_CHOOSE;
  }
  if (g_menuState == MENU_CHOOSE) RunMenuChoice();
  if (g_menuState == MENU_FADE_OUT_FOR_OPTIONS) {
    if (!LineFadeOut(kMenuOutForOptions)) g_menuState = MENU_FADE_IN_FOR_OPTIONS;
  }
  if (g_menuState == MENU_FADE_IN_FOR_OPTIONS) {
    if (!LineFadeIn(kMenuInForOptions)) {
      g_menuState = MENU_SET_LABELS;
      g_menuCursor = MENU_ONE_PLAYER;
      g_titleState = TITLE_OPTIONS;
    }
  }
  if (g_menuState == MENU_FADE_OUT_FOR_GAME) {
    if (!LineFadeOut(kMenuOutForGame)) g_menuState = MENU_FADE_IN_FOR_GAME;
  }
  if (g_menuState == MENU_FADE_IN_FOR_GAME) {
    if (!LineFadeIn(kMenuInForGame)) {
      g_menuState = MENU_SET_LABELS;
      g_menuCursor = MENU_ONE_PLAYER;
      g_titleState = TITLE_LOADING;
    }
  }
  BlitCanvasToBackBuffer();
  return 1;
}

int RunOptionsScreen() {
  if (g_optionsState == OPTIONS_SET_LABELS) {
    SetOptionRects();
    g_optionsState = OPTIONS_CHOOSE;
  }
  if (g_optionsState == OPTIONS_CHOOSE) RunOptionsChoice();
  if (g_optionsState == OPTIONS_FADE_OUT) {
    if (!LineFadeOut(kOptionsOut)) {
      PlaySound(SOUND_STYLIST);
      DrawWaveDistortion(-1);  // the next visit starts from a flat wave
      g_optionsState = OPTIONS_FADE_IN_MENU;
      g_optionsCursor = OPTION_DIFFICULTY;
    }
  }
  if (g_optionsState == OPTIONS_FADE_IN_MENU) {
    if (!LineFadeIn(kOptionsInMenu)) {
      g_optionsState = OPTIONS_SET_LABELS;
      g_optionsCursor = OPTION_DIFFICULTY;
      g_titleState = TITLE_MENU;
      while (static_cast<uint32_t>(timeGetTime() - g_titleFrameTime) < 1000u) {
      }
      g_titleFrameTime = timeGetTime();
    }
  }
  BlitCanvasToBackBuffer();
  return 1;
}

void ResetTitleMenu() {
  g_menuState = 0;
  g_menuCursor = MENU_ONE_PLAYER;
  g_optionsState = 0;
  g_optionsCursor = OPTION_DIFFICULTY;
}
