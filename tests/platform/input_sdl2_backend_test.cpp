// The SDL2 backend without a display (SDL's dummy video driver): SDL key and
// quit events must come out as the virtual keys and messages the game reads.
#if defined(VDV_HAVE_SDL2)
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "backend/backend.h"
#include "joystick_info.h"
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

// The SDL2 backend on SDL's dummy video driver for one test; the headless
// one is back for the next.
class Sdl2Backend : public testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto backend = platform::MakeSdl2Backend();
    if (!backend) GTEST_SKIP() << "SDL video cannot start here";
    platform::InstallBackend(std::move(backend));
    hooks::ResetAll();
  }
  void TearDown() override {
    hooks::ResetAll();
    platform::InstallBackend(platform::MakeHeadlessBackend());
  }
};

TEST_F(Sdl2Backend, KeysAndCloseBecomeTheGamesMessages) {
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
  ASSERT_FALSE(PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE));  // pumps without taking

  BYTE state[256];
  GetKeyboardState(state);
  for (const auto& key : keys) EXPECT_EQ(state[key.virtualKey], key.virtualKey == 'X' ? 0 : 0x80) << key.virtualKey;

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  int exitCode = -1;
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
  ASSERT_GE(order.size(), 3u);
  EXPECT_EQ(order[order.size() - 3], UINT(WM_KEYUP));
  EXPECT_EQ(order[order.size() - 2], UINT(WM_CLOSE));
  EXPECT_EQ(order.back(), UINT(WM_DESTROY));
}

// SDL's virtual stick stands in for a real one: attached while the game
// starts, before any event has been pumped, it must answer the game's check.
TEST_F(Sdl2Backend, AStickAttachedBeforeAnyEventIsReadUntilPulledOutAndAgainOnceBack) {
  JOYINFOEX info = FreshJoystickInfo();
  EXPECT_EQ(joyGetPosEx(JOYSTICKID1, &info), MMRESULT(JOYERR_UNPLUGGED)) << "no stick yet";
  int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 8, 0);
  if (device < 0) GTEST_SKIP() << "this SDL has no virtual joysticks: " << SDL_GetError();
  // Our own handle on the same device, to move its stick and buttons.
  SDL_Joystick* hand = SDL_JoystickOpen(device);
  ASSERT_NE(hand, nullptr);
  SDL_JoystickSetVirtualAxis(hand, 0, -32768);  // full left
  SDL_JoystickSetVirtualAxis(hand, 1, 32767);   // full down
  SDL_JoystickSetVirtualButton(hand, 1, SDL_PRESSED);  // the second button
  info = FreshJoystickInfo();
  ASSERT_EQ(joyGetPosEx(JOYSTICKID1, &info), MMRESULT(JOYERR_NOERROR));
  EXPECT_EQ(info.dwXpos, 0u);
  EXPECT_EQ(info.dwYpos, 65535u);
  EXPECT_EQ(info.dwButtons, DWORD(JOY_BUTTON2));
  SDL_JoystickClose(hand);

  ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
  JOYINFOEX kept = info;
  EXPECT_EQ(joyGetPosEx(JOYSTICKID1, &kept), MMRESULT(JOYERR_UNPLUGGED));
  EXPECT_EQ(kept.dwXpos, 0u) << "the record keeps the last reading";
  EXPECT_EQ(kept.dwButtons, DWORD(JOY_BUTTON2));

  device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 8, 0);
  ASSERT_GE(device, 0);
  info = FreshJoystickInfo();
  EXPECT_EQ(joyGetPosEx(JOYSTICKID1, &info), MMRESULT(JOYERR_NOERROR)) << "plugged in again";
  EXPECT_EQ(info.dwButtons, 0u);
  SDL_JoystickDetachVirtual(device);
}

}  // namespace
#endif
