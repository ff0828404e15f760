// The paths of the effect particles: each particle keeps the four control
// points of a cubic Bezier curve and its current place on it. Defined in
// battle/effects/particle_paths.cpp.
#pragma once

#include "shared/platform_types.h"

// The point at t on the curve through the control points p[0]..p[3]:
// (1 - t)^3 p0 + 3t(1 - t)^2 p1 + 3t^2(1 - t) p2 + t^3 p3, in float. t is not
// clamped: outside 0..1 the point runs on along the curve.
D3DVECTOR BezierPoint(const D3DVECTOR p[4], float t);
