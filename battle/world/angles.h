// The battle's turns and spins are given in degrees (per tick); the frames
// take radians.
#pragma once

constexpr double kRadiansPerDegree = 0.017453292519944444;
