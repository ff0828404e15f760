// The SDL2 backend without a display (SDL's dummy video driver): SDL key and
// quit events must come out as the virtual keys and messages the game reads.
#if defined(VDV_HAVE_SDL2)
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "backend/backend.h"
#include "platform/test_hooks_core.h"
#include "platform/windows.h"

namespace {

namespace hooks = platform::hooks;

// Filled by the window procedure and read by the test. It is global because a window procedure
// gets no argument through which the test could pass its own list.
std::vector<MSG> g_messages;

// Records each message before acting on it, so a WM_DESTROY that DefWindowProcA brings about while
// handling WM_CLOSE lands after it in the list. The quit message posted here ends the test's last
// loop with code 0.
LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  g_messages.push_back({window, message, wParam, lParam, 0, {0, 0}});
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(window, message, wParam, lParam);
}

// Only queues the event with SDL; nothing reaches the window until the next pump. Scancode and key
// symbol are passed apart so that they can disagree, as for a keypad key that SDL reports as an
// arrow.
void PushKey(bool down, SDL_Scancode scancode, SDL_Keycode sym) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = sym;
  SDL_PushEvent(&event);
}

TEST(Sdl2Backend, KeysAndCloseBecomeTheGamesMessages) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  // SDL reads the driver variable when video starts, so it has to be set before the backend is
  // made.
  auto backend = platform::MakeSdl2Backend();
  if (!backend) GTEST_SKIP() << "SDL video cannot start here";
  platform::InstallBackend(std::move(backend));
  hooks::ResetAll();
  g_messages.clear();

  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = Procedure;
  windowClass.lpszClassName = "TR";
  ASSERT_NE(RegisterClassA(&windowClass), 0);
  HWND window = CreateWindowExA(0, "TR", "Vuro Dava Vazu!", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                                nullptr);
  ASSERT_NE(window, nullptr);
  ShowWindow(window, SW_SHOWNORMAL);
  std::vector<uint16_t> picture(640 * 480, 0x7FFF);
  platform::CurrentBackend().Present(picture.data(), 640, 480, 640, platform::PixelLayout::RGB555);

  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);  // what the window had to say
  // Start-up messages are dropped here, so the list checked at the end holds only what the keys
  // and the close request caused.
  g_messages.clear();

  const struct {
    SDL_Scancode scancode;
    SDL_Keycode sym;
    int virtualKey;
  } keys[] = {
      {SDL_SCANCODE_UP, SDLK_UP, VK_UP},          {SDL_SCANCODE_LEFT, SDLK_LEFT, VK_LEFT},
      {SDL_SCANCODE_X, SDLK_x, 'X'},              {SDL_SCANCODE_KP_8, SDLK_KP_8, VK_NUMPAD8},
      {SDL_SCANCODE_KP_2, SDLK_DOWN, VK_NUMPAD2},  // the keypad by position, not as an arrow
      {SDL_SCANCODE_S, SDLK_s, 'S'},              {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, VK_ESCAPE},
  };
  for (const auto& key : keys) PushKey(true, key.scancode, key.sym);
  PushKey(false, SDL_SCANCODE_X, SDLK_x);
  // The filter matches none of the key messages, so they stay queued for the loop below while the
  // keyboard state is already up to date.
  ASSERT_FALSE(PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE));  // pumps without taking

  BYTE state[256];
  GetKeyboardState(state);
  for (const auto& key : keys) EXPECT_EQ(state[key.virtualKey], key.virtualKey == 'X' ? 0 : 0x80) << key.virtualKey;

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  // Stays -1 if no WM_QUIT arrives, which sets that case apart from the expected code 0.
  int exitCode = -1;
  // Peeking instead of waiting lets the test end with a failure, not hang, when the quit message
  // is missing.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      exitCode = static_cast<int>(msg.wParam);
      break;
    }
    DispatchMessageA(&msg);
  }
  EXPECT_EQ(exitCode, 0);
  std::vector<UINT> order;
  std::vector<WPARAM> downs;
  for (const MSG& m : g_messages) {
    order.push_back(m.message);
    if (m.message == WM_KEYDOWN) downs.push_back(m.wParam);
  }
  std::vector<WPARAM> expected;
  for (const auto& key : keys) expected.push_back(static_cast<WPARAM>(key.virtualKey));
  EXPECT_EQ(downs, expected);
  // Guards the unsigned subtraction below: with fewer than three messages, size() - 3 would wrap
  // to a huge index.
  ASSERT_GE(order.size(), 3u);
  // The X release was pushed last among the keys, then the SDL quit became WM_CLOSE, whose default
  // handling destroyed the window.
  EXPECT_EQ(order[order.size() - 3], UINT(WM_KEYUP));
  EXPECT_EQ(order[order.size() - 2], UINT(WM_CLOSE));
  EXPECT_EQ(order.back(), UINT(WM_DESTROY));

  hooks::ResetAll();
  // Takes the SDL backend out again so that later tests in the process run headless.
  platform::InstallBackend(platform::MakeHeadlessBackend());
}

}  // namespace
#endif
