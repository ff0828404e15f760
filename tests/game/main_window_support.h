// The game's window class registered and g_hwnd made, as the program has them
// before it starts its graphics. Call through ASSERT_NO_FATAL_FAILURE.
#pragma once

#include <gtest/gtest.h>

#include "game/main_window.h"
#include "platform/windows.h"
#include "shared/graphics_slots.h"

namespace game_test {

inline void OpenMainWindow() {
  ASSERT_EQ(RegisterMainWindowClass(MainWindowProc, "TR", NULL), 1);
  g_hwnd = CreateWindowExA(0, "TR", "test", WS_POPUP, 0, 0, 640, 480, NULL, NULL, NULL, NULL);
  ASSERT_NE(g_hwnd, nullptr);
}

}  // namespace game_test
