// The main window: its class and its procedure. WinMain itself, the start-up
// sequence and the message loop live in media/main_window.cpp; its
// declaration is in "platform/winmain.h".
#pragma once

#include "platform/windows.h"
#include "platform/winmain.h"

// Registers the window class `className` with `procedure`, the standard
// application icon, the arrow cursor and the black stock brush; 1 when
// RegisterClassA gave a non-zero atom, else 0. (media/main_window.cpp)
int RegisterMainWindowClass(WNDPROC procedure, const char* className, HINSTANCE instance);

// The procedure of the game window: Esc hides the window, releases everything
// and posts WM_QUIT; other key-downs are swallowed; WM_DESTROY quits.
// (media/main_window.cpp)
LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The first step of the start-up: the title scene from its beginning and both
// players' input words empty; the game globals get theirs as the graphics
// start (ResetGameGlobals). (media/main_window.cpp)
void ResetScenesAndInput();
