// The effect strips' shapes. Every value is the float nearest to its decimal
// (the rings use 0.43 and 0.86, not the exact 30-degree values), and texture
// coordinates stay at 0.02 and 0.98 so a strip never samples the texture's
// outer edge. All of it is constant-initialised: nothing runs before WinMain.
#include "battle/effects/vertex_tables.h"

constexpr D3DVECTOR g_quadNormal = {0.0f, 0.0f, 1.0f};

namespace {

constexpr D3DVERTEX Vertex(const D3DVECTOR& p, float tu, float tv) {
  return {p.x, p.y, p.z, g_quadNormal.x, g_quadNormal.y, g_quadNormal.z, tu, tv};
}

// Quads run (+,+), (+,-), (-,+), (-,-): two triangles covering one copy of
// the texture.
constexpr float kLo = 0.02f;
constexpr float kHi = 0.98f;

// The 12-sided ring of the tubes: from near +x through -z, -x and +z back to
// the start; the last point closes the tube.
struct RingPoint {
  float x;
  float z;
  float tu;
};
constexpr RingPoint kRing[13] = {
    {0.43f, -0.25f, 0.98f}, {0.25f, -0.43f, 0.5f}, {0.0f, -0.5f, 0.02f},  {-0.25f, -0.43f, 0.5f},
    {-0.43f, -0.25f, 0.98f}, {-0.5f, 0.0f, 0.5f},  {-0.43f, 0.25f, 0.02f}, {-0.25f, 0.43f, 0.5f},
    {0.0f, 0.5f, 0.98f},    {0.25f, 0.43f, 0.5f},  {0.43f, 0.25f, 0.02f},  {0.5f, 0.0f, 0.5f},
    {0.43f, -0.25f, 0.98f},
};
// The cone's top ring: twice the ring, written as its own decimals.
constexpr float kConeTop[13][2] = {
    {0.86f, -0.5f}, {0.5f, -0.86f}, {0.0f, -1.0f}, {-0.5f, -0.86f}, {-0.86f, -0.5f},
    {-1.0f, 0.0f},  {-0.86f, 0.5f}, {-0.5f, 0.86f}, {0.0f, 1.0f},   {0.5f, 0.86f},
    {0.86f, 0.5f},  {1.0f, 0.0f},   {0.86f, -0.5f},
};

// Tube vertex 2k is ring point k on top, 2k + 1 the same point at the bottom.
constexpr D3DVECTOR CylinderPos(int v) {
  return {kRing[v / 2].x, (v % 2 == 0) ? 1.0f : 0.0f, kRing[v / 2].z};
}
constexpr D3DVECTOR ConePos(int v) {
  return (v % 2 == 0) ? D3DVECTOR{kConeTop[v / 2][0], 1.0f, kConeTop[v / 2][1]}
                      : D3DVECTOR{kRing[v / 2].x, 0.0f, kRing[v / 2].z};
}
constexpr float TubeTu(int v) { return kRing[v / 2].tu; }
constexpr float TubeTv(int v) { return (v % 2 == 0) ? kLo : kHi; }

// Prisms: Q0..Q3 with Q3 = Q0; tu alternates 0.98, 0.02 per ring point.
constexpr float kPrismA[4][2] = {{0.0f, -0.5f}, {-0.43f, 0.25f}, {0.43f, 0.25f}, {0.0f, -0.5f}};
constexpr float kPrismB[4][2] = {{0.0f, 0.5f}, {0.43f, -0.25f}, {-0.43f, -0.25f}, {0.0f, 0.5f}};
constexpr D3DVECTOR PrismPos(const float (&q)[4][2], int v) {
  return {q[v / 2][0], (v % 2 == 0) ? 0.5f : 0.0f, q[v / 2][1]};
}
constexpr float PrismTu(int v) { return ((v / 2) % 2 == 0) ? kHi : kLo; }

// Ribbon: row k at height 0.7k, -x with tu 0.98, +x with 0.02; every second
// segment's texture copy flipped.
constexpr float kRibbonY[6] = {0.0f, 0.7f, 1.4f, 2.1f, 2.8f, 3.5f};
constexpr D3DVECTOR RibbonPos(int v) { return {(v % 2 == 0) ? -0.5f : 0.5f, kRibbonY[v / 2], 0.0f}; }
constexpr float RibbonTu(int v) { return (v % 2 == 0) ? kHi : kLo; }
constexpr float RibbonTv(int v) { return ((v / 2) % 2 == 0) ? kHi : kLo; }

}  // namespace

#define VDV_QUAD_TEXCOORDS(pos) \
  { Vertex(pos[0], kHi, kLo), Vertex(pos[1], kHi, kHi), Vertex(pos[2], kLo, kLo), Vertex(pos[3], kLo, kHi) }

// --- Lying quads ---------------------------------------------------------------
constexpr D3DVECTOR g_floorQuad04Pos[4] = {
    {0.4f, 0.0f, 0.4f}, {0.4f, 0.0f, -0.4f}, {-0.4f, 0.0f, 0.4f}, {-0.4f, 0.0f, -0.4f}};
constexpr D3DVECTOR g_floorQuad06Pos[4] = {
    {0.6f, 0.01f, 0.6f}, {0.6f, 0.01f, -0.6f}, {-0.6f, 0.01f, 0.6f}, {-0.6f, 0.01f, -0.6f}};
constexpr D3DVECTOR g_floorQuad25Pos[4] = {
    {2.5f, 0.01f, 2.5f}, {2.5f, 0.01f, -2.5f}, {-2.5f, 0.01f, 2.5f}, {-2.5f, 0.01f, -2.5f}};
constexpr D3DVERTEX g_floorQuad04[4] = VDV_QUAD_TEXCOORDS(g_floorQuad04Pos);
constexpr D3DVERTEX g_floorQuad06[4] = VDV_QUAD_TEXCOORDS(g_floorQuad06Pos);
constexpr D3DVERTEX g_floorQuad25[4] = VDV_QUAD_TEXCOORDS(g_floorQuad25Pos);

// --- Upright quads ---------------------------------------------------------------
constexpr D3DVECTOR g_quad04Pos[4] = {
    {0.4f, 0.4f, 0.0f}, {0.4f, -0.4f, 0.0f}, {-0.4f, 0.4f, 0.0f}, {-0.4f, -0.4f, 0.0f}};
constexpr D3DVECTOR g_quad06Pos[4] = {
    {0.6f, 0.6f, 0.0f}, {0.6f, -0.6f, 0.0f}, {-0.6f, 0.6f, 0.0f}, {-0.6f, -0.6f, 0.0f}};
constexpr D3DVECTOR g_quad07Pos[4] = {
    {0.7f, 0.7f, 0.0f}, {0.7f, -0.7f, 0.0f}, {-0.7f, 0.7f, 0.0f}, {-0.7f, -0.7f, 0.0f}};
constexpr D3DVECTOR g_quad08Pos[4] = {
    {0.8f, 0.8f, 0.0f}, {0.8f, -0.8f, 0.0f}, {-0.8f, 0.8f, 0.0f}, {-0.8f, -0.8f, 0.0f}};
constexpr D3DVECTOR g_panelPos[4] = {
    {1.6f, 1.2f, 0.0f}, {1.6f, -1.2f, 0.0f}, {-1.6f, 1.2f, 0.0f}, {-1.6f, -1.2f, 0.0f}};
constexpr D3DVERTEX g_quad04[4] = VDV_QUAD_TEXCOORDS(g_quad04Pos);
constexpr D3DVERTEX g_quad06[4] = VDV_QUAD_TEXCOORDS(g_quad06Pos);
constexpr D3DVERTEX g_quad07[4] = VDV_QUAD_TEXCOORDS(g_quad07Pos);
constexpr D3DVERTEX g_quad08[4] = VDV_QUAD_TEXCOORDS(g_quad08Pos);
constexpr D3DVERTEX g_panel[4] = VDV_QUAD_TEXCOORDS(g_panelPos);

#undef VDV_QUAD_TEXCOORDS

// --- Ribbon ---------------------------------------------------------------------
#define VDV_RIBBON(v) Vertex(g_ribbonPos[v], RibbonTu(v), RibbonTv(v))
constexpr D3DVECTOR g_ribbonPos[12] = {
    RibbonPos(0), RibbonPos(1), RibbonPos(2), RibbonPos(3), RibbonPos(4),  RibbonPos(5),
    RibbonPos(6), RibbonPos(7), RibbonPos(8), RibbonPos(9), RibbonPos(10), RibbonPos(11)};
constexpr D3DVERTEX g_ribbon[12] = {VDV_RIBBON(0), VDV_RIBBON(1), VDV_RIBBON(2),  VDV_RIBBON(3),
                                    VDV_RIBBON(4), VDV_RIBBON(5), VDV_RIBBON(6),  VDV_RIBBON(7),
                                    VDV_RIBBON(8), VDV_RIBBON(9), VDV_RIBBON(10), VDV_RIBBON(11)};
#undef VDV_RIBBON

// --- Tubes ----------------------------------------------------------------------
#define VDV_26(F)                                                                                 \
  {                                                                                               \
    F(0), F(1), F(2), F(3), F(4), F(5), F(6), F(7), F(8), F(9), F(10), F(11), F(12), F(13), F(14), \
        F(15), F(16), F(17), F(18), F(19), F(20), F(21), F(22), F(23), F(24), F(25)                \
  }
#define VDV_CYL(v) Vertex(g_cylinderPos[v], TubeTu(v), TubeTv(v))
#define VDV_CONE(v) Vertex(g_conePos[v], TubeTu(v), TubeTv(v))
constexpr D3DVECTOR g_cylinderPos[26] = VDV_26(CylinderPos);
constexpr D3DVECTOR g_conePos[26] = VDV_26(ConePos);
constexpr D3DVERTEX g_cylinder[26] = VDV_26(VDV_CYL);
constexpr D3DVERTEX g_cone[26] = VDV_26(VDV_CONE);
#undef VDV_CONE
#undef VDV_CYL
#undef VDV_26

// --- Prisms ---------------------------------------------------------------------
#define VDV_8(F) \
  { F(0), F(1), F(2), F(3), F(4), F(5), F(6), F(7) }
#define VDV_PRISM_A_POS(v) PrismPos(kPrismA, v)
#define VDV_PRISM_B_POS(v) PrismPos(kPrismB, v)
#define VDV_PRISM_A(v) Vertex(g_prismAPos[v], PrismTu(v), TubeTv(v))
#define VDV_PRISM_B(v) Vertex(g_prismBPos[v], PrismTu(v), TubeTv(v))
constexpr D3DVECTOR g_prismAPos[8] = VDV_8(VDV_PRISM_A_POS);
constexpr D3DVECTOR g_prismBPos[8] = VDV_8(VDV_PRISM_B_POS);
constexpr D3DVERTEX g_prismA[8] = VDV_8(VDV_PRISM_A);
constexpr D3DVERTEX g_prismB[8] = VDV_8(VDV_PRISM_B);
#undef VDV_PRISM_B
#undef VDV_PRISM_A
#undef VDV_PRISM_B_POS
#undef VDV_PRISM_A_POS
#undef VDV_8
