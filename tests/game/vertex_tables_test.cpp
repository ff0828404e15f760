// The effect strips' shapes: exact values where the game pins them, and the
// geometry each table must have as a triangle strip.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "battle/effects/vertex_tables.h"

namespace {

// One strip table seen two ways: the finished vertices and the bare positions they should have
// been built from. The pointers carry no length, so count has to fit both arrays, or the loops
// below read past an end.
struct Table {
  const char* name;
  const D3DVERTEX* vertices;
  const D3DVECTOR* positions;
  int count;
};

// Tubes hold 13 ring points of two vertices each, hence 26; the ribbon has 6 pairs and a prism 4.
// The two loops over this list check nothing that isn't entered here.
const Table kTables[] = {
    {"floorQuad04", g_floorQuad04, g_floorQuad04Pos, 4}, {"floorQuad06", g_floorQuad06, g_floorQuad06Pos, 4},
    {"floorQuad25", g_floorQuad25, g_floorQuad25Pos, 4}, {"quad04", g_quad04, g_quad04Pos, 4},
    {"quad06", g_quad06, g_quad06Pos, 4},                {"quad07", g_quad07, g_quad07Pos, 4},
    {"quad08", g_quad08, g_quad08Pos, 4},                {"panel", g_panel, g_panelPos, 4},
    {"ribbon", g_ribbon, g_ribbonPos, 12},               {"cylinder", g_cylinder, g_cylinderPos, 26},
    {"cone", g_cone, g_conePos, 26},                     {"prismA", g_prismA, g_prismAPos, 8},
    {"prismB", g_prismB, g_prismBPos, 8},
};

bool IsTexCoord(float v) { return v == 0.02f || v == 0.5f || v == 0.98f; }

TEST(VertexTables, EveryVertexTakesItsPositionTheSharedNormalAndInnerTexCoords) {
  EXPECT_EQ(g_quadNormal.x, 0.0f);
  EXPECT_EQ(g_quadNormal.y, 0.0f);
  EXPECT_EQ(g_quadNormal.z, 1.0f);
  for (const Table& t : kTables) {
    for (int k = 0; k < t.count; ++k) {
      SCOPED_TRACE(std::string(t.name) + " vertex " + std::to_string(k));
      const D3DVERTEX& v = t.vertices[k];
      EXPECT_EQ(v.x, t.positions[k].x);
      EXPECT_EQ(v.y, t.positions[k].y);
      EXPECT_EQ(v.z, t.positions[k].z);
      EXPECT_EQ(v.nx, 0.0f);
      EXPECT_EQ(v.ny, 0.0f);
      EXPECT_EQ(v.nz, 1.0f);
      EXPECT_TRUE(IsTexCoord(v.tu)) << v.tu;
      EXPECT_TRUE(IsTexCoord(v.tv)) << v.tv;
    }
  }
}

// Drawn as a strip with culling off, no triangle may collapse to a line.
TEST(VertexTables, NoStripTriangleIsDegenerate) {
  for (const Table& t : kTables) {
    // A strip of n vertices makes n - 2 triangles, each sharing two vertices with the one before:
    // 2 for a quad, 24 for a tube.
    for (int k = 0; k + 2 < t.count; ++k) {
      const D3DVECTOR& a = t.positions[k];
      const D3DVECTOR& b = t.positions[k + 1];
      const D3DVECTOR& c = t.positions[k + 2];
      const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
      const float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
      // The cross product of two edges is as long as twice the triangle's area. For triangle 0 of
      // quad04, u = (0, -0.8, 0) and v = (-0.8, 0, 0) give cz = -0.64. Winding alternates along a
      // strip, so only the length is tested, not the sign.
      const float cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
      EXPECT_GT(std::sqrt(cx * cx + cy * cy + cz * cz), 1e-3f) << t.name << " triangle " << k;
    }
  }
}

// A lying quad uses a for both its x and z half-extents, so it can only be square.
struct QuadCase {
  const char* name;
  const D3DVERTEX* vertices;
  float a;      // half-width
  float b;      // half-height (upright) or height (lying)
  bool lying;
};

// Corners run (+,+), (+,-), (-,+), (-,-): triangles (0,1,2) and (1,2,3) cover
// the quad with one copy of the texture, tu 0.98 at +x, tv 0.02 at the top.
const QuadCase kQuads[] = {
    {"quad04", g_quad04, 0.4f, 0.4f, false},           {"quad06", g_quad06, 0.6f, 0.6f, false},
    {"quad07", g_quad07, 0.7f, 0.7f, false},           {"quad08", g_quad08, 0.8f, 0.8f, false},
    {"panel", g_panel, 1.6f, 1.2f, false},             {"floorQuad04", g_floorQuad04, 0.4f, 0.0f, true},
    {"floorQuad06", g_floorQuad06, 0.6f, 0.01f, true}, {"floorQuad25", g_floorQuad25, 2.5f, 0.01f, true},
};

TEST(VertexTables, QuadCorners) {
  const float sx[4] = {1, 1, -1, -1};
  const float sy[4] = {1, -1, 1, -1};
  const float tu[4] = {0.98f, 0.98f, 0.02f, 0.02f};
  const float tv[4] = {0.02f, 0.98f, 0.02f, 0.98f};
  for (const QuadCase& q : kQuads) {
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(std::string(q.name) + " vertex " + std::to_string(k));
      const D3DVERTEX& v = q.vertices[k];
      EXPECT_EQ(v.x, sx[k] * q.a);
      // Lying down, the second sign moves from y to z, so the top of the texture (tv 0.02) ends up
      // at +z.
      if (q.lying) {
        EXPECT_EQ(v.y, q.b);
        EXPECT_EQ(v.z, sy[k] * q.a);
      } else {
        EXPECT_EQ(v.y, sy[k] * q.b);
        EXPECT_EQ(v.z, 0.0f);
      }
      EXPECT_EQ(v.tu, tu[k]);
      EXPECT_EQ(v.tv, tv[k]);
    }
  }
}

TEST(VertexTables, RibbonSegmentsAndMirroredTexture) {
  const float heights[6] = {0.0f, 0.7f, 1.4f, 2.1f, 2.8f, 3.5f};
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    const D3DVERTEX& left = g_ribbon[2 * k];
    const D3DVERTEX& right = g_ribbon[2 * k + 1];
    EXPECT_EQ(left.x, -0.5f);
    EXPECT_EQ(right.x, 0.5f);
    EXPECT_EQ(left.y, heights[k]);
    EXPECT_EQ(right.y, heights[k]);
    EXPECT_EQ(left.z, 0.0f);
    EXPECT_EQ(right.z, 0.0f);
    // Here tu runs the other way from the quads: 0.98 is at -x.
    EXPECT_EQ(left.tu, 0.98f);
    EXPECT_EQ(right.tu, 0.02f);
    // Rungs alternate between the texture's bottom and top, so each of the five segments shows it
    // in full, every second one upside down.
    const float tv = k % 2 == 0 ? 0.98f : 0.02f;
    EXPECT_EQ(left.tv, tv);
    EXPECT_EQ(right.tv, tv);
  }
}

// Ring point k sits at -30 - 30k degrees from +x toward +z; the table's 0.43
// stands for the exact 0.433.
TEST(VertexTables, TubesRingsAndClosure) {
  const double pi = 3.14159265358979323846;
  for (int k = 0; k <= 12; ++k) {
    SCOPED_TRACE(k);
    // k = 12 gives -390 degrees, the same direction as k = 0, so the thirteenth pair closes the
    // ring.
    const double angle = (-30.0 - 30.0 * k) * pi / 180.0;
    const D3DVERTEX& top = g_cylinder[2 * k];
    const D3DVERTEX& bottom = g_cylinder[2 * k + 1];
    // The tolerance has to admit the rounded 0.43, which is about 0.003 off.
    EXPECT_NEAR(top.x, 0.5 * std::cos(angle), 0.004);
    EXPECT_NEAR(top.z, 0.5 * std::sin(angle), 0.004);
    EXPECT_EQ(top.y, 1.0f);
    EXPECT_EQ(bottom.y, 0.0f);
    EXPECT_EQ(bottom.x, top.x);
    EXPECT_EQ(bottom.z, top.z);
    EXPECT_EQ(top.tv, 0.02f);
    EXPECT_EQ(bottom.tv, 0.98f);
    EXPECT_EQ(top.tu, bottom.tu);
    // Six copies around, alternately mirrored: 0.98, 0.5, 0.02, 0.5, ...
    const float tu[4] = {0.98f, 0.5f, 0.02f, 0.5f};
    // One copy spans two steps, and 12 % 4 = 0 brings tu back to 0.98 where the ring closes.
    EXPECT_EQ(top.tu, tu[k % 4]);

    // The cone: the cylinder's points at the bottom, twice as far out on top.
    const D3DVERTEX& coneTop = g_cone[2 * k];
    const D3DVERTEX& coneBottom = g_cone[2 * k + 1];
    EXPECT_EQ(coneBottom.x, bottom.x);
    EXPECT_EQ(coneBottom.y, 0.0f);
    EXPECT_EQ(coneBottom.z, bottom.z);
    // Doubling a float is exact, so equality can be asked for here.
    EXPECT_EQ(coneTop.x, 2.0f * top.x);
    EXPECT_EQ(coneTop.y, 1.0f);
    EXPECT_EQ(coneTop.z, 2.0f * top.z);
    EXPECT_EQ(coneTop.tu, top.tu);
    EXPECT_EQ(coneTop.tv, top.tv);
  }
  // The loop above tolerates 0.004, so these lines pin the rounded values themselves.
  EXPECT_EQ(g_cylinder[0].x, 0.43f);
  EXPECT_EQ(g_cylinder[0].z, -0.25f);
  EXPECT_EQ(g_cone[0].x, 0.86f);
  EXPECT_EQ(g_cone[2].z, -0.86f);
  EXPECT_EQ(g_cone[4].z, -1.0f);
  // Vertices 24 and 25 must repeat 0 and 1 exactly, or a gap or texture jump could show at the
  // seam.
  for (const D3DVERTEX* tube : {g_cylinder, g_cone}) {
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(tube[24 + k].x, tube[k].x);
      EXPECT_EQ(tube[24 + k].y, tube[k].y);
      EXPECT_EQ(tube[24 + k].z, tube[k].z);
      EXPECT_EQ(tube[24 + k].tu, tube[k].tu);
      EXPECT_EQ(tube[24 + k].tv, tube[k].tv);
    }
  }
}

TEST(VertexTables, PrismBIsPrismAHalfATurnAboutY) {
  const float q0[2] = {0.0f, -0.5f};
  const float q1[2] = {-0.43f, 0.25f};
  const float q2[2] = {0.43f, 0.25f};
  // The first corner comes again at the end, so four vertical edges enclose three walls.
  const float* q[4] = {q0, q1, q2, q0};
  for (int v = 0; v < 8; ++v) {
    SCOPED_TRACE(v);
    // Two vertices share a corner, the even one on top: v = 5 is the lower vertex of q2, at (0.43,
    // 0, 0.25).
    const int k = v / 2;
    EXPECT_EQ(g_prismA[v].x, q[k][0]);
    EXPECT_EQ(g_prismA[v].z, q[k][1]);
    EXPECT_EQ(g_prismA[v].y, v % 2 == 0 ? 0.5f : 0.0f);
    // With three walls the alternation doesn't come round: the closing edge repeats the first
    // one's position but has tu 0.02, not 0.98.
    EXPECT_EQ(g_prismA[v].tu, k % 2 == 0 ? 0.98f : 0.02f);
    EXPECT_EQ(g_prismA[v].tv, v % 2 == 0 ? 0.02f : 0.98f);
    // A half turn about y negates x and z. Where x is 0 the sign doesn't matter, as -0.0f equals
    // 0.0f.
    EXPECT_EQ(g_prismB[v].x, -g_prismA[v].x);
    EXPECT_EQ(g_prismB[v].y, g_prismA[v].y);
    EXPECT_EQ(g_prismB[v].z, -g_prismA[v].z);
    EXPECT_EQ(g_prismB[v].tu, g_prismA[v].tu);
    EXPECT_EQ(g_prismB[v].tv, g_prismA[v].tv);
  }
}

}  // namespace
