// The developer's frame-rate meter of the battle: S held counts frames per
// second, S released shows the highest and lowest count. Defined in
// media/fps_meter.cpp.
#pragma once

// Called once after every drawn battle frame.
void UpdateFpsMeter();
