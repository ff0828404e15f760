// Keyboard and joystick polling into the players' input words.
#include <gtest/gtest.h>

#include "media/input.h"
#include "platform/test_hooks.h"
#include "platform/test_hooks_core.h"
#include "shared/options.h"

namespace {

// Input words, the two-player flag and the probe's result are globals that outlive a test, so each
// test starts from a hook reset, empty words, one player and a fresh probe. The tests then set key
// or joystick state through the hooks, call PollInput and compare whole words, so a stray extra
// bit fails as surely as a missing one.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::hooks::ResetAll();
    g_input = InputState{};
    g_twoPlayer = 0;
    ProbeJoystick();  // no joystick after a reset
  }
  // The joystick flag is not put back here; the probe in the next SetUp settles it again.
  void TearDown() override {
    platform::hooks::ResetAll();
    g_twoPlayer = 0;
  }
};

// The exact words both players must show while only this key is held; 0 in both means the key must
// do nothing.
struct KeyCase {
  int key;
  uint16_t p1;
  uint16_t p2;
};

// Each key alone, in a two-player game so that both words are read.
const KeyCase KEY_CASES[] = {
    {VK_UP, INPUT_UP, 0},          {VK_DOWN, INPUT_DOWN, 0},
    {VK_LEFT, INPUT_LEFT, 0},      {VK_RIGHT, INPUT_RIGHT, 0},
    {'X', INPUT_ATTACK_A, 0},      {'Z', INPUT_ATTACK_B, 0},
    {'C', INPUT_ITEM, 0},          {'V', INPUT_SPELL, 0},
    {'Q', INPUT_ITEM_LEFT, 0},     {'W', INPUT_ITEM_RIGHT, 0},
    {VK_NUMPAD8, 0, INPUT_UP},     {VK_NUMPAD2, 0, INPUT_DOWN},
    {VK_NUMPAD4, 0, INPUT_LEFT},   {VK_NUMPAD6, 0, INPUT_RIGHT},
    {'B', 0, INPUT_ATTACK_A},      {'N', 0, INPUT_ATTACK_B},
    {'M', 0, INPUT_ITEM},          {'H', 0, INPUT_SPELL},
    {'J', 0, INPUT_ITEM_LEFT},     {'K', 0, INPUT_ITEM_RIGHT},
    {'A', 0, 0},                   {VK_SPACE, 0, 0},
    {VK_RETURN, 0, 0},             {'S', 0, 0},
};

TEST_F(InputTest, EachKeySetsItsPlayersBit) {
  g_twoPlayer = 1;
  for (const KeyCase& c : KEY_CASES) {
    SCOPED_TRACE(c.key);
    platform::hooks::SetKeyHeld(c.key, true);
    PollInput();
    EXPECT_EQ(g_input.p1, c.p1);
    EXPECT_EQ(g_input.p2, c.p2);
    // Without this release the bits of earlier keys would add up in the words of the later cases.
    platform::hooks::SetKeyHeld(c.key, false);
  }
}

// The previous word trails the current one by one poll, so a bit set in p1 but not in p1Prev marks
// a new press, and the reverse a release.
TEST_F(InputTest, HoldShowsInBothWordsAndPressOnlyInTheCurrent) {
  platform::hooks::SetKeyHeld('X', true);
  PollInput();
  EXPECT_EQ(g_input.p1, INPUT_ATTACK_A);
  EXPECT_EQ(g_input.p1Prev, 0);
  PollInput();
  EXPECT_EQ(g_input.p1, INPUT_ATTACK_A);
  EXPECT_EQ(g_input.p1Prev, INPUT_ATTACK_A);
  platform::hooks::SetKeyHeld('X', false);
  PollInput();
  EXPECT_EQ(g_input.p1, 0);
  EXPECT_EQ(g_input.p1Prev, INPUT_ATTACK_A);
}

TEST_F(InputTest, PlayerTwoIsLeftAloneOutsideATwoPlayerGame) {
  // Two different marks, so that a cleared, overwritten or shifted word would show.
  g_input.p2 = INPUT_SPELL;
  g_input.p2Prev = INPUT_UP;
  platform::hooks::SetKeyHeld(VK_NUMPAD8, true);
  platform::hooks::SetKeyHeld('B', true);
  PollInput();
  EXPECT_EQ(g_input.p1, 0);
  EXPECT_EQ(g_input.p2, INPUT_SPELL);
  EXPECT_EQ(g_input.p2Prev, INPUT_UP);

  // Both keys are still held. The first two-player poll moves the untouched INPUT_SPELL into
  // p2Prev, pushing out INPUT_UP, and reads the keys into p2.
  g_twoPlayer = 1;
  PollInput();
  EXPECT_EQ(g_input.p2, INPUT_UP | INPUT_ATTACK_A);
  EXPECT_EQ(g_input.p2Prev, INPUT_SPELL);
}

// Raw axis positions and button mask, with the whole player one word they must give.
struct StickCase {
  uint32_t x;
  uint32_t y;
  uint32_t buttons;
  uint16_t expected;
};

// Axes are strict: 10000 and 50000 themselves set nothing.
const StickCase STICK_CASES[] = {
    {32767, 32767, 0, 0},
    {32767, 9999, 0, INPUT_UP},
    {32767, 10000, 0, 0},
    {32767, 50000, 0, 0},
    {32767, 50001, 0, INPUT_DOWN},
    {9999, 32767, 0, INPUT_LEFT},
    {10000, 32767, 0, 0},
    {50000, 32767, 0, 0},
    {50001, 32767, 0, INPUT_RIGHT},
    {0, 65535, 0, INPUT_LEFT | INPUT_DOWN},
    {32767, 32767, JOY_BUTTON1, INPUT_ATTACK_B},
    {32767, 32767, JOY_BUTTON2, INPUT_ATTACK_A},
    {32767, 32767, JOY_BUTTON3, 0},
    {32767, 32767, JOY_BUTTON4, INPUT_ITEM},
    {32767, 32767, JOY_BUTTON5, INPUT_SPELL},
    {32767, 32767, JOY_BUTTON6, 0},
    {32767, 32767, JOY_BUTTON7, INPUT_ITEM_LEFT},
    {32767, 32767, JOY_BUTTON8, INPUT_ITEM_RIGHT},
    {32767, 32767, 0x100, 0},  // button 9 lies outside the low byte
    {32767, 32767, 0xFF, 0x3F0},
};

// With all eight buttons down the word is 0x3F0, six bits, because buttons 3 and 6 set none.
TEST_F(InputTest, JoystickPositionsAndButtonsGivePlayerOneBits) {
  for (const StickCase& c : STICK_CASES) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " buttons " << c.buttons);
    platform::hooks::SetJoystick(true, c.x, c.y, c.buttons);
    ProbeJoystick();
    ASSERT_EQ(g_joystickPresent, 1);
    // Thirteen 32-bit fields make 52 bytes; joyGetPosEx needs the size filled in before the call.
    EXPECT_EQ(g_joyInfo.dwSize, 52u);
    EXPECT_EQ(g_joyInfo.dwFlags, static_cast<DWORD>(JOY_RETURNALL));
    PollInput();
    EXPECT_EQ(g_input.p1, c.expected);
  }
}

TEST_F(InputTest, KeyAndButtonGiveOneBitThatStaysWhileEitherIsHeld) {
  platform::hooks::SetJoystick(true, 32767, 32767, JOY_BUTTON2);
  ProbeJoystick();
  platform::hooks::SetKeyHeld('X', true);
  PollInput();
  EXPECT_EQ(g_input.p1, INPUT_ATTACK_A);
  platform::hooks::SetJoystick(true, 32767, 32767, 0);
  PollInput();
  EXPECT_EQ(g_input.p1, INPUT_ATTACK_A);
  platform::hooks::SetJoystick(true, 32767, 32767, JOY_BUTTON2);
  // Button and key change places with no poll between, so the bit comes from the other source
  // without a gap.
  platform::hooks::SetKeyHeld('X', false);
  PollInput();
  EXPECT_EQ(g_input.p1, INPUT_ATTACK_A);
}

TEST_F(InputTest, JoystickIsDecidedOnceAtTheProbe) {
  // Absent at the probe: plugging it in later adds nothing.
  platform::hooks::SetJoystick(false);
  ProbeJoystick();
  EXPECT_EQ(g_joystickPresent, 0);
  // This reading would set direction and button bits if it were polled, so a word of 0 shows that
  // it was not.
  platform::hooks::SetJoystick(true, 0, 0, 0xFF);
  PollInput();
  EXPECT_EQ(g_input.p1, 0);

  // Present at the probe, unplugged later: the last reading keeps counting.
  platform::hooks::SetJoystick(true, 0, 32767, JOY_BUTTON1);
  ProbeJoystick();
  EXPECT_EQ(g_joystickPresent, 1);
  PollInput();
  EXPECT_EQ(g_input.p1, INPUT_LEFT | INPUT_ATTACK_B);
  // x = 0 and button 1 remain from the poll before, so the word stays INPUT_LEFT | INPUT_ATTACK_B
  // rather than falling to 0.
  platform::hooks::SetJoystick(false);
  PollInput();
  EXPECT_EQ(g_input.p1, INPUT_LEFT | INPUT_ATTACK_B);
}

// A joystick is there with every button down, yet a failed position call at the probe counts as
// none.
TEST_F(InputTest, ProbeFailureMeansKeyboardOnly) {
  platform::hooks::SetJoystick(true, 0, 0, 0xFF);
  platform::hooks::FailCall("joyGetPosEx");
  ProbeJoystick();
  EXPECT_EQ(g_joystickPresent, 0);
  PollInput();
  EXPECT_EQ(g_input.p1, 0);
}

}  // namespace
