// The record the game hands joyGetPosEx, asking for everything.
#pragma once

#include "platform/windows.h"

inline JOYINFOEX FreshJoystickInfo() {
  JOYINFOEX info{};
  info.dwSize = sizeof info;
  info.dwFlags = JOY_RETURNALL;
  return info;
}
