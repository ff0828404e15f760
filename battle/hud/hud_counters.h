// The HUD's combo counters and power gauges. Defined in battle/hud/hud_counters.cpp.
#pragma once

#include "shared/platform_types.h"

void DrawDamageCounter();
void DrawHitCounter();
void DrawPowerGauges();
