// The software rasterizer behind every 3D device: triangles in clip space or
// in screen pixels, drawn into a 16-bit PixelStore with a float depth buffer.
// Clipping happens before the divide, so nothing at or behind the eye is ever
// projected, and nothing that is not finite reaches the span loops.
#pragma once

#include <cstdint>
#include <vector>

#include "pixel_store.h"

namespace platform {
namespace raster {

// Depth 0 (front plane) .. 1 (back plane), one float per target pixel.
struct DepthBuffer {
  int width = 0;
  int height = 0;
  std::vector<float> z;

  void Resize(int w, int h) {
    width = w;
    height = h;
    z.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 1.0f);
  }
  float* Row(int y) { return z.data() + static_cast<size_t>(y) * width; }
};

enum class BlendFactor { Zero, One, SrcColor, InvSrcColor, SrcAlpha, InvSrcAlpha, DestColor, InvDestColor };
enum class Cull { None, Clockwise, CounterClockwise };
enum class Filter { Nearest, Bilinear };

struct States {
  bool depthTest = true;
  bool depthWrite = true;
  bool blendEnable = false;
  BlendFactor srcBlend = BlendFactor::One;
  BlendFactor destBlend = BlendFactor::Zero;
  Cull cull = Cull::CounterClockwise;
  bool perspective = true;  // false: texture coordinates run linearly on screen
  Filter filter = Filter::Nearest;
  const PixelStore* texture = nullptr;  // modulates the colour; wraps in u and v
};

// A vertex after the transform: clip-space position (visible where
// -w <= x, y <= w and 0 <= z <= w) with colour 0..1 and texture coordinates.
// For screen-space triangles x, y are pixels, z the depth and w holds rhw
// (the reciprocal of the homogeneous w), which must be above 0.
struct Vertex {
  float x, y, z, w;
  float r, g, b, a;
  float u, v;
};

// What was drawn, in target pixels; widened by each drawn triangle.
struct Extents {
  float minx = 0, maxx = 0, miny = 0, maxy = 0;
  bool any = false;
};

// Each texel channel of a one-colour face mapped to its modulated value, in
// place in the target pixel.
struct ModulateTable {
  uint16_t r[32], g[64], b[32];
};

// The span loops a rasterizer draws with: one pixel at a time, or eight (SSE2)
// or sixteen (AVX2) at a time where such a loop exists for the states. All
// of them draw the same pixels; the wider ones are only faster.
enum class SpanLoops { OnePixel, Sse2, Avx2 };
// Whether this processor runs the AVX2 loops.
bool Avx2Available();
// The widest loops this processor runs.
SpanLoops WidestSpanLoops();

// The row walker the span loops give for a set of states (span_loops.h).
struct SpanSetup;
struct TriangleRows;
using RowsFn = uint64_t (*)(const SpanSetup&, const TriangleRows&);

// The attributes that run linearly across a triangle on screen, the slots of
// its attr, ddx and ddy arrays: depth, q = 1/w, the texture coordinates s and
// t (u and v, times q when perspective-correct) and the colour on a 0..255
// scale. The colour's four slots follow each other, red first.
enum Attribute {
  kAttrZ = 0,
  kAttrQ = 1,
  kAttrS = 2,
  kAttrT = 3,
  kAttrRed = 4,
  kAttrGreen = 5,
  kAttrBlue = 6,
  kAttrAlpha = 7,
  kAttrCount = 8,
};

// A vertex in pixels with its attributes, divided and ready to fill.
struct ScreenVertex {
  float x, y;
  float attr[kAttrCount];
};

class Rasterizer {
 public:
  // The depth buffer may be null (no depth test or write then happens).
  void SetTarget(PixelStore* color, DepthBuffer* depth);
  // The rectangle clip space maps onto; drawing never leaves it or the target.
  void SetViewport(int x, int y, int width, int height);
  void SetStates(const States& states) { states_ = states; }
  const States& GetStates() const { return states_; }

  // A triangle in clip space: clipped against the front, back and guard-band
  // planes, divided, mapped to the viewport and filled.
  void DrawClipTriangle(const Vertex& a, const Vertex& b, const Vertex& c);
  // A triangle already in pixels (x, y), depth z and rhw in w.
  void DrawScreenTriangle(const Vertex& a, const Vertex& b, const Vertex& c);

  // Fills a rectangle of the target (clamped to it) with a 16-bit colour
  // and/or the depth buffer with a depth.
  void Clear(int x, int y, int width, int height, bool color, uint16_t pixel, bool depth, float z);

  Extents extents;
  uint64_t pixelsCovered = 0;  // pixels inside the drawn triangles, before the depth test
  // Tests choose narrower loops to hold the wide ones against them; AVX2
  // asked for on a processor without it draws with SSE2.
  SpanLoops spanLoops = WidestSpanLoops();

 private:
  void ClipAndDraw(const Vertex* in, int count);
  // The steps of filling one triangle (triangle_fill.cpp).
  void Fill(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c);
  bool WidenExtents(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c);
  void UseModulateTable(const ScreenVertex& a, SpanSetup& s);
  RowsFn RowsFor(int texMode, bool ztest, bool zwrite);
  TriangleRows RowsOf(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, const float* ddx,
                      const float* ddy) const;

  PixelStore* color_ = nullptr;
  ModulateTable lut_;
  uint32_t lutKey_ = 0;  // colour and layout the table was made for; 0: none
  uint32_t pickKey_ = 0;  // states the row walker below was picked for; 0: none
  RowsFn pickedRows_ = nullptr;
  DepthBuffer* depth_ = nullptr;
  int vx_ = 0, vy_ = 0, vw_ = 0, vh_ = 0;  // viewport, clamped to the target
  States states_;
};

// 8-bit components to a pixel of the layout, and back.
uint16_t PackPixel(PixelLayout layout, unsigned r, unsigned g, unsigned b);
void UnpackPixel(PixelLayout layout, uint16_t pixel, unsigned* r, unsigned* g, unsigned* b);

}  // namespace raster
}  // namespace platform
