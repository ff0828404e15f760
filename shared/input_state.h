// The input words filled by every poll.
#pragma once

#include <cstdint>

// Player 1 and player 2, each at the latest poll and at the one before, so
// edges are "set now and clear before".
struct InputState {
  uint16_t p1;
  uint16_t p1Prev;
  uint16_t p2;      // polled only in a two-player game
  uint16_t p2Prev;
};

// Bits of each word; bits 10-15 stay 0.
enum InputBit {
  INPUT_UP = 0x001,
  INPUT_DOWN = 0x002,
  INPUT_LEFT = 0x004,
  INPUT_RIGHT = 0x008,
  INPUT_ATTACK_A = 0x010,
  INPUT_ATTACK_B = 0x020,
  INPUT_ITEM = 0x040,
  INPUT_SPELL = 0x080,
  INPUT_ITEM_LEFT = 0x100,
  INPUT_ITEM_RIGHT = 0x200,
};

extern InputState g_input;
