// What the game's input poll reads: the keyboard state and joystick 1.
#include <gtest/gtest.h>

#include "joystick_info.h"
#include "platform/test_hooks_core.h"
#include "platform/windows.h"

namespace {

namespace hooks = platform::hooks;

// SetKeyHeld shows in the next GetKeyboardState without any message pump. All 256 entries are
// compared for exact equality, so a held key must read 0x80 with its low bits clear, and a key
// that was not set must read 0.
TEST(Keyboard, ScriptedKeysShowWithTheHighBit) {
  hooks::ResetAll();
  hooks::SetKeyHeld(VK_UP, true);
  hooks::SetKeyHeld('X', true);
  hooks::SetKeyHeld(VK_NUMPAD8, true);
  BYTE state[256];
  ASSERT_TRUE(GetKeyboardState(state));
  for (int key = 0; key < 256; ++key) {
    const bool held = key == VK_UP || key == 'X' || key == VK_NUMPAD8;
    EXPECT_EQ(state[key], held ? 0x80 : 0) << "key " << key;
  }
  // The array is a snapshot: the release shows only after GetKeyboardState fills it again.
  hooks::SetKeyHeld('X', false);
  GetKeyboardState(state);
  EXPECT_EQ(state[0x58], 0);  // X
  EXPECT_FALSE(GetKeyboardState(nullptr));
}

TEST(Keyboard, QueuedPressesHoldTheKeyOnceThePumpSeesThem) {
  hooks::ResetAll();
  BYTE state[256];
  hooks::QueueKeyDown('Z');
  GetKeyboardState(state);
  EXPECT_EQ(state[0x5A], 0) << "not before the message pump has run";
  MSG msg;
  // PM_NOREMOVE still pumps: the peek applies the queued press to the key state even though it
  // takes no message.
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // no window: the key messages go nowhere
  GetKeyboardState(state);
  EXPECT_EQ(state[0x5A], 0x80);
  hooks::QueueKeyUp('Z');
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
  GetKeyboardState(state);
  EXPECT_EQ(state[0x5A], 0);
  hooks::SetKeyHeld(VK_LEFT, true);
  hooks::ResetAll();
  GetKeyboardState(state);
  EXPECT_EQ(state[VK_LEFT], 0) << "a reset lets go of every key";
}

TEST(Joystick, ReadingsRoundTripThroughJoyGetPosEx) {
  hooks::ResetAll();
  // The axes cover both ends of the 16-bit range and its middle, with x and y differing in three
  // of the rows so that swapped axes would show.
  const struct {
    uint32_t x, y, buttons;
  } readings[] = {
      {32767, 32767, 0},
      {0, 65535, JOY_BUTTON2 | JOY_BUTTON8},
      {10000, 50000, JOY_BUTTON1},
      {65535, 0, 0xFF},
  };
  for (const auto& r : readings) {
    hooks::SetJoystick(true, r.x, r.y, r.buttons);
    JOYINFOEX info = FreshJoystickInfo();
    ASSERT_EQ(joyGetPosEx(JOYSTICKID1, &info), MMRESULT(JOYERR_NOERROR));
    EXPECT_EQ(info.dwXpos, r.x);
    EXPECT_EQ(info.dwYpos, r.y);
    EXPECT_EQ(info.dwButtons, r.buttons);
    // The call must leave the caller's size and flags as they were; 52 is thirteen 4-byte fields.
    EXPECT_EQ(info.dwSize, 52u);
    EXPECT_EQ(info.dwFlags, DWORD(JOY_RETURNALL));
  }
}

TEST(Joystick, AbsentBadArgumentsAndFaultsGiveErrors) {
  hooks::ResetAll();
  JOYINFOEX info = FreshJoystickInfo();
  EXPECT_NE(joyGetPosEx(JOYSTICKID1, &info), MMRESULT(JOYERR_NOERROR));  // none after a reset
  // This stick stays attached for the rest of the test, so each error below comes from the call's
  // own arguments or the injected fault.
  hooks::SetJoystick(true, 1, 2, 3);
  EXPECT_NE(joyGetPosEx(JOYSTICKID1 + 1, &info), MMRESULT(JOYERR_NOERROR));
  EXPECT_NE(joyGetPosEx(JOYSTICKID1, nullptr), MMRESULT(JOYERR_NOERROR));
  JOYINFOEX wrongSize = FreshJoystickInfo();
  wrongSize.dwSize = 40;
  EXPECT_NE(joyGetPosEx(JOYSTICKID1, &wrongSize), MMRESULT(JOYERR_NOERROR));
  // The fault is used up by one call: the next read fails, the one after it succeeds and returns x
  // = 1.
  hooks::FailCall("joyGetPosEx");
  info = FreshJoystickInfo();
  EXPECT_NE(joyGetPosEx(JOYSTICKID1, &info), MMRESULT(JOYERR_NOERROR));
  EXPECT_EQ(info.dwXpos, 0u) << "a failed read leaves the record alone";
  EXPECT_EQ(joyGetPosEx(JOYSTICKID1, &info), MMRESULT(JOYERR_NOERROR));
  EXPECT_EQ(info.dwXpos, 1u);
  // Only what dwFlags asks for is written.
  JOYINFOEX onlyButtons = FreshJoystickInfo();
  // The stick's x is still 1, so a 0 here shows the axis was skipped, while buttons 3 (the first
  // two together) come through.
  onlyButtons.dwFlags = JOY_RETURNBUTTONS;
  ASSERT_EQ(joyGetPosEx(JOYSTICKID1, &onlyButtons), MMRESULT(JOYERR_NOERROR));
  EXPECT_EQ(onlyButtons.dwXpos, 0u);
  EXPECT_EQ(onlyButtons.dwButtons, 3u);
}

}  // namespace
