// The HUD's combo counters and power gauges. Defined in battle/hud/hud_counters.cpp.
#pragma once

#include "shared/platform_types.h"

// The counters' pop timers and what they last drew; zero at start-up and
// never reset, so a counter runs out over the next stage or game.
extern int g_hitCounterTicks;
extern int g_hitCounterZoom;
extern int g_hitCounterShown;
extern int g_damageCounterTicks;
extern int g_damageCounterZoom;
extern int g_damageCounterShown;
extern int g_damageCounterHitsShown;
// The counters as at start-up: no pop running, nothing drawn yet.
void ResetHudCounters();

// The combo's damage in up to three digits (capping g_comboDamage at 999), and
// in practice mode the best damage of the run.
void DrawDamageCounter();
// The combo's hits in up to two digits (capping g_comboHits at 99), and in
// practice mode the best hit count of the run.
void DrawHitCounter();
// The hold gauges of buttons B (left) and A (right), three levels of 40 ticks.
void DrawPowerGauges();
