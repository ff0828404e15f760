// Everything of user32, kernel32, gdi32 and winmm that the game calls.
#pragma once

#include "platform/wintypes.h"
#include "platform/gdi32.h"
#include "platform/kernel32.h"
#include "platform/user32.h"
#include "platform/winmm.h"
