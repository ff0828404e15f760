// Keyboard and joystick polling: one 16-bit word per player, bit i set while
// the i-th key of the player's table (or its joystick counterpart) is held.
#include "media/input.h"

#include <cstring>

#include "shared/options.h"

JOYINFOEX g_joyInfo;
int g_joystickPresent;

namespace {

// Virtual keys in bit order: up, down, left, right, then the six buttons.
const int PLAYER1_KEYS[10] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, 0x58, 0x5A, 0x43, 0x56, 0x51, 0x57};
const int PLAYER2_KEYS[10] = {VK_NUMPAD8, VK_NUMPAD2, VK_NUMPAD4, VK_NUMPAD6, 0x42,
                              0x4E,       0x4D,       0x48,       0x4A,       0x4B};

// Joystick buttons (low byte of dwButtons) for the six button bits.
struct JoystickButton {
  DWORD button;
  uint16_t bit;
};
const JoystickButton JOYSTICK_BUTTONS[6] = {
    {JOY_BUTTON2, INPUT_ATTACK_A}, {JOY_BUTTON1, INPUT_ATTACK_B},    {JOY_BUTTON4, INPUT_ITEM},
    {JOY_BUTTON5, INPUT_SPELL},    {JOY_BUTTON7, INPUT_ITEM_LEFT}, {JOY_BUTTON8, INPUT_ITEM_RIGHT},
};

const DWORD AXIS_LOW = 10000;
const DWORD AXIS_HIGH = 50000;

uint16_t ReadKeys(const int (&keys)[10]) {
  BYTE state[256];
  std::memset(state, 0, sizeof(state));
  GetKeyboardState(state);
  uint16_t word = 0;
  for (int i = 0; i < 10; ++i)
    if (state[keys[i]] & 0x80) word = static_cast<uint16_t>(word | (1u << i));
  return word;
}

uint16_t ReadJoystick() {
  joyGetPosEx(JOYSTICKID1, &g_joyInfo);  // a failed read leaves the last reading
  uint16_t word = 0;
  if (g_joyInfo.dwYpos < AXIS_LOW) word |= INPUT_UP;
  if (g_joyInfo.dwYpos > AXIS_HIGH) word |= INPUT_DOWN;
  if (g_joyInfo.dwXpos < AXIS_LOW) word |= INPUT_LEFT;
  if (g_joyInfo.dwXpos > AXIS_HIGH) word |= INPUT_RIGHT;
  const DWORD buttons = g_joyInfo.dwButtons & 0xFF;
  for (const JoystickButton& b : JOYSTICK_BUTTONS)
    if (buttons & b.button) word = static_cast<uint16_t>(word | b.bit);
  return word;
}

}  // namespace

int ProbeJoystick() {
  std::memset(&g_joyInfo, 0, sizeof(g_joyInfo));
  g_joyInfo.dwSize = 52;
  g_joyInfo.dwFlags = JOY_RETURNALL;
  g_joystickPresent = joyGetPosEx(JOYSTICKID1, &g_joyInfo) == JOYERR_NOERROR ? 1 : 0;
  return 1;
}

int PollInput() {
  g_input.p1Prev = g_input.p1;
  g_input.p1 = ReadKeys(PLAYER1_KEYS);
  if (g_joystickPresent) g_input.p1 = static_cast<uint16_t>(g_input.p1 | ReadJoystick());

  if (g_twoPlayer == 1) {
    g_input.p2Prev = g_input.p2;
    g_input.p2 = ReadKeys(PLAYER2_KEYS);
  }
  return 1;
}

void ResetInput() {
  g_input = InputState{};
  // No joystick until the start-up's probe finds one; a record left from an
  // earlier probe would keep its last reading in every poll.
  g_joyInfo = JOYINFOEX{};
  g_joystickPresent = 0;
}
