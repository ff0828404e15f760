// The rasterizer's target, viewport and clears, and triangles given in
// pixels. Triangles in clip space are cut in clipping.cpp; both kinds are
// filled in triangle_fill.cpp.
#include "raster/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {
namespace raster {

namespace {

constexpr float kMaxScreen = 1e5f;  // screen-space coordinates beyond this are refused

inline bool Finite(float f) { return std::isfinite(f); }

inline int ClampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

void Rasterizer::SetTarget(PixelStore* color, DepthBuffer* depth) {
  // Neither pointer is owned or copied, so both buffers must stay alive while they are set here.
  color_ = color;
  depth_ = depth;
  // Resize refills the depth buffer with 1.0, so depths survive a target change only when the
  // sizes already match.
  if (depth_ && color_ && (depth_->width != color_->width || depth_->height != color_->height))
    depth_->Resize(color_->width, color_->height);
  // Clamps again because the new target may be smaller; the cut-down values are stored, so a
  // larger target does not widen them again.
  SetViewport(vx_, vy_, vw_, vh_);
}

void Rasterizer::SetViewport(int x, int y, int width, int height) {
  const int tw = color_ ? color_->width : 0;
  const int th = color_ ? color_->height : 0;
  vx_ = ClampInt(x, 0, tw);
  vy_ = ClampInt(y, 0, th);
  // Measured from the clamped origin: x = 600 and width = 100 on a 640-pixel target leave 40.
  vw_ = ClampInt(width, 0, tw - vx_);
  vh_ = ClampInt(height, 0, th - vy_);
}

void Rasterizer::Clear(int x, int y, int width, int height, bool color, uint16_t pixel, bool depth, float z) {
  if (!color_) return;
  const int x0 = ClampInt(x, 0, color_->width), y0 = ClampInt(y, 0, color_->height);
  // The end comes from the unclamped x, so x = -10 with width 30 clears columns 0 to 19; the lower
  // bound x0 makes a rectangle off the target empty.
  const int x1 = ClampInt(x + std::max(width, 0), x0, color_->width);
  const int y1 = ClampInt(y + std::max(height, 0), y0, color_->height);
  for (int row = y0; row < y1; ++row) {
    if (color) std::fill(color_->Row(row) + x0, color_->Row(row) + x1, pixel);
    if (depth && depth_) std::fill(depth_->Row(row) + x0, depth_->Row(row) + x1, z);
  }
}

void Rasterizer::DrawScreenTriangle(const Vertex& a, const Vertex& b, const Vertex& c) {
  if (!color_ || vw_ <= 0 || vh_ <= 0) return;
  const Vertex* in[3] = {&a, &b, &c};
  ScreenVertex sv[3];
  for (int i = 0; i < 3; ++i) {
    const Vertex& v = *in[i];
    const float q = v.w;
    // One bad corner drops the whole triangle; the negated test also refuses a w of zero.
    if (!Finite(v.x) || !Finite(v.y) || !Finite(v.z) || !Finite(q) || !(q > 0.0f) || std::fabs(v.x) > kMaxScreen ||
        std::fabs(v.y) > kMaxScreen || !Finite(v.u) || !Finite(v.v))
      return;
    sv[i].x = v.x;
    sv[i].y = v.y;
    const float tq = states_.perspective ? q : 1.0f;
    // The order must follow Attribute, and z is passed on unclamped, unlike in ClipAndDraw.
    const float at[kAttrCount] = {v.z, q, v.u * tq, v.v * tq, v.r * 255.0f, v.g * 255.0f, v.b * 255.0f, v.a * 255.0f};
    std::memcpy(sv[i].attr, at, sizeof at);
  }
  Fill(sv[0], sv[1], sv[2]);
}

}  // namespace raster
}  // namespace platform
