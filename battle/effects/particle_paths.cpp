// The Bezier paths of the effect particles.
#include "battle/effects/particle_paths.h"

// Blends four control points with weights that add up to 1: t = 0 gives p[0], t = 1 gives p[3],
// and t = 0.5 weighs them 0.125, 0.375, 0.375, 0.125.
D3DVECTOR BezierPoint(const D3DVECTOR p[4], float t) {
  const float s = 1.0f - t;
  const float w0 = s * s * s;
  const float w1 = 3.0f * t * s * s;
  const float w2 = 3.0f * t * t * s;
  const float w3 = t * t * t;
  return {w0 * p[0].x + w1 * p[1].x + w2 * p[2].x + w3 * p[3].x,
          w0 * p[0].y + w1 * p[1].y + w2 * p[2].y + w3 * p[3].y,
          w0 * p[0].z + w1 * p[1].z + w2 * p[2].z + w3 * p[3].z};
}
