// The program's entry at the top of the house: the main window's class and
// procedure, the scene table, and WinMain with the start-up sequence and the
// message loop (declared in "platform/winmain.h"). Defined in
// game/main_window.cpp.
#pragma once

#include "platform/windows.h"
#include "platform/winmain.h"
#include "shared/scene.h"

// Registers the window class `className` with `procedure`, the standard
// application icon, the arrow cursor and the black stock brush; 1 when
// RegisterClassA gave a non-zero atom, else 0. (game/main_window.cpp)
int RegisterMainWindowClass(WNDPROC procedure, const char* className, HINSTANCE instance);

// The procedure of the game window: Esc hides the window, releases everything
// and posts WM_QUIT; other key-downs are swallowed; WM_DESTROY quits.
// (game/main_window.cpp)
LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A scene function runs one idle pass of its scene and returns 1.
typedef int (*SceneFunction)();

// RunTitleScene, RunBattleScene, RunGameOverScene, RunEndingScene, indexed by
// SceneId; the message loop calls the running scene's entry when no message
// waits.
extern SceneFunction const g_sceneTable[4];

// The first step of the start-up: the title scene from its beginning and both
// players' input words empty; the game globals get theirs as the graphics
// start (ResetGameGlobals). (game/main_window.cpp)
void ResetScenesAndInput();
