#include "stage_models.h"

#include <algorithm>
#include <cmath>

#include "content.h"

namespace contentgen {

namespace {

// A rectangle of cells [x0, x1) x [z0, z1): flat at h0, or rising from h0 to h1 along x or z.
struct Patch {
  int x0, z0, x1, z1;
  float h0, h1;
  char axis;  // 'f' flat, 'x' or 'z' ramp
};

// Hills where enemies or treasures are placed high; later patches win.
std::vector<Patch> Hills(int terrain) {
  switch (terrain) {
    case 6:
      return {{6, 6, 10, 10, 0.5f, 0.5f, 'f'}, {7, 4, 9, 6, 0.0f, 0.5f, 'z'}};
    case 10:
      return {{5, 9, 11, 13, 2, 2, 'f'},  {7, 6, 9, 9, 0, 2, 'z'},  {0, 5, 3, 9, 4, 4, 'f'},
              {0, 9, 3, 12, 4, 0, 'z'},   {13, 5, 16, 9, 4, 4, 'f'}, {13, 9, 16, 12, 4, 0, 'z'}};
    case 11:
      // A ledge up to the right exit: it lets the player into stage 10 on the
      // high ground along that stage's left edge.
      return {{13, 5, 16, 11, 4, 4, 'f'}, {13, 11, 16, 14, 4, 0, 'z'}};
    case 12:
      return {{5, 11, 11, 15, 2, 2, 'f'}, {7, 8, 9, 11, 0, 2, 'z'}};
    case 13:
      return {{0, 6, 3, 10, 4, 4, 'f'}, {3, 7, 7, 9, 4, 0, 'x'}, {7, 6, 10, 10, 2, 2, 'f'}, {8, 10, 10, 12, 2, 0, 'z'}};
    case 14:
    case 23:
      return {{6, 6, 10, 10, 4, 4, 'f'}, {7, 2, 9, 6, 0, 4, 'z'}};
    case 15:
      return {{6, 6, 10, 10, 2, 2, 'f'}, {7, 3, 9, 6, 0, 2, 'z'}};
    case 19:
      return {{5, 13, 11, 16, 4, 4, 'f'}, {7, 8, 9, 13, 0, 4, 'z'}};
    case 20:
      return {{6, 4, 10, 9, 0, 5, 'z'}, {6, 9, 10, 12, 5, 5, 'f'}, {6, 12, 10, 13, 5, 7, 'z'}, {6, 13, 10, 16, 7, 7, 'f'}};
    case 21:
      return {{0, 2, 16, 6, 0, 12, 'z'}, {0, 6, 16, 9, 12, 12, 'f'}, {0, 9, 16, 13, 12, 16, 'z'}, {0, 13, 16, 16, 16, 16, 'f'}};
    default:
      return {};
  }
}

const Patch* PatchOfCell(const std::vector<Patch>& hills, int i, int j) {
  const Patch* found = nullptr;
  for (const Patch& p : hills)
    if (i >= p.x0 && i < p.x1 && j >= p.z0 && j < p.z1) found = &p;
  return found;
}

float PatchHeight(const Patch* p, float x, float z) {
  if (!p) return 0.0f;
  if (p->axis == 'x') return p->h0 + (p->h1 - p->h0) * (x - float(p->x0)) / float(p->x1 - p->x0);
  if (p->axis == 'z') return p->h0 + (p->h1 - p->h0) * (z - float(p->z0)) / float(p->z1 - p->z0);
  return p->h0;
}

// The corners of cell (i, j) in clockwise order seen from above, with their heights.
struct Cell {
  Vec3 c[4];
};
Cell CellAt(const std::vector<Patch>& hills, int i, int j) {
  const Patch* p = PatchOfCell(hills, i, j);
  const float x0 = float(i), x1 = float(i + 1), z0 = float(j), z1 = float(j + 1);
  return Cell{{{x0, PatchHeight(p, x0, z0), z0},
               {x0, PatchHeight(p, x0, z1), z1},
               {x1, PatchHeight(p, x1, z1), z1},
               {x1, PatchHeight(p, x1, z0), z0}}};
}

// The lane quads beyond one edge, continuing the edge cells' heights outwards.
template <typename Fn>
void ForEachLaneCell(const std::vector<Patch>& hills, Exits exits, Fn emit) {
  for (int k = kLaneFrom; k < kLaneTo; ++k) {
    if (exits.up) {
      const Cell e = CellAt(hills, k, 15);
      const float zf = kStageSize + kLaneDepth;
      emit(e.c[1], Vec3{e.c[1].x, e.c[1].y, zf}, Vec3{e.c[2].x, e.c[2].y, zf}, e.c[2]);
    }
    if (exits.left) {
      const Cell e = CellAt(hills, 0, k);
      const float xf = -kLaneDepth;
      emit(Vec3{xf, e.c[0].y, e.c[0].z}, Vec3{xf, e.c[1].y, e.c[1].z}, e.c[1], e.c[0]);
    }
    if (exits.right) {
      const Cell e = CellAt(hills, 15, k);
      const float xf = kStageSize + kLaneDepth;
      emit(e.c[3], e.c[2], Vec3{xf, e.c[2].y, e.c[2].z}, Vec3{xf, e.c[3].y, e.c[3].z});
    }
  }
}

// A rectangle of the floor plan.
struct Area {
  float x0, z0, x1, z1;
  bool Holds(float x, float z) const { return x >= x0 && x <= x1 && z >= z0 && z <= z1; }
  bool Overlaps(const Area& o) const { return x0 < o.x1 && o.x0 < x1 && z0 < o.z1 && o.z0 < z1; }
};

enum AlcoveSide { ALCOVE_NEAR, ALCOVE_LEFT, ALCOVE_RIGHT };

std::vector<AlcoveSide> SidesOf(Alcoves a) {
  std::vector<AlcoveSide> sides;
  if (a.nearSide) sides.push_back(ALCOVE_NEAR);
  if (a.left) sides.push_back(ALCOVE_LEFT);
  if (a.right) sides.push_back(ALCOVE_RIGHT);
  return sides;
}

// A point of an alcove given along its edge (u) and outwards from the edge (w).
Vec3 OffEdge(AlcoveSide side, float u, float w, float y) {
  switch (side) {
    case ALCOVE_NEAR: return {u, y, -w};
    case ALCOVE_LEFT: return {-w, y, u};
    default: return {kStageSize + w, y, u};
  }
}

// The rectangle with corners (u0, w0) and (u1, w1) of an alcove's plan.
Area AreaOffEdge(AlcoveSide side, float u0, float w0, float u1, float w1) {
  const Vec3 a = OffEdge(side, u0, w0, 0), b = OffEdge(side, u1, w1, 0);
  return {std::min(a.x, b.x), std::min(a.z, b.z), std::max(a.x, b.x), std::max(a.z, b.z)};
}

// The ground height at u on the square's edge that an alcove opens from: the
// alcove's floor carries it on outwards, as the lanes do.
// `k` is the edge's cell that holds u.
float EdgeHeight(const std::vector<Patch>& hills, AlcoveSide side, int k, float u) {
  const Vec3 p = OffEdge(side, u, 0, 0);
  const int i = side == ALCOVE_NEAR ? k : side == ALCOVE_LEFT ? 0 : 15;
  const int j = side == ALCOVE_NEAR ? 0 : k;
  return PatchHeight(PatchOfCell(hills, i, j), p.x, p.z);
}

// A quad turned so that it faces up.
void AddUpQuad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, int material) {
  if (Cross(b - a, c - a).y >= 0.0f)
    m.AddQuad(a, b, c, d, material);
  else
    m.AddQuad(a, d, c, b, material);
}

// A box given in an alcove's plan coordinates.
void AddBoxOffEdge(Mesh& m, AlcoveSide side, float u0, float w0, float u1, float w1, float y0, float y1, int material) {
  const Area a = AreaOffEdge(side, u0, w0, u1, w1);
  AddBox(m, {a.x0, y0, a.z0}, {a.x1, y1, a.z1}, material);
}

constexpr float kWallNear = 0.05f, kWallFar = 0.45f;  // a wall's faces, out from the floor it encloses
constexpr float kWallRise = 1.2f;                       // a wall's top over the floor beside it
constexpr float kBarRise = 0.5f;                        // the bar across an alcove's mouth: low, for the camera to look over

// The bar across an alcove's mouth, cell by cell along the edge.
void AddAlcoveBar(Mesh& m, const std::vector<Patch>& hills, AlcoveSide side, int material) {
  for (int k = kAlcoveFrom; k < kAlcoveTo; ++k) {
    const float h = std::max(EdgeHeight(hills, side, k, float(k)), EdgeHeight(hills, side, k, float(k + 1)));
    AddBoxOffEdge(m, side, float(k), kWallNear, float(k + 1), kWallFar, std::min(0.0f, h) - 0.5f, h + kBarRise, material);
  }
}

// An alcove's floor, its cliffs where the edge's ground steps, and its walls.
void AddAlcove(Mesh& m, const std::vector<Patch>& hills, AlcoveSide side, int floor, int wall) {
  const float a = float(kAlcoveFrom), b = float(kAlcoveTo), d = kAlcoveDepth;
  float lo = 0.0f, hi = -1e9f;
  for (int k = kAlcoveFrom; k < kAlcoveTo; ++k) {
    const float h0 = EdgeHeight(hills, side, k, float(k)), h1 = EdgeHeight(hills, side, k, float(k + 1));
    AddUpQuad(m, OffEdge(side, float(k), 0, h0), OffEdge(side, float(k), d, h0), OffEdge(side, float(k + 1), d, h1),
              OffEdge(side, float(k + 1), 0, h1), floor);
    lo = std::min({lo, h0, h1});
    hi = std::max({hi, h0, h1});
    if (k + 1 == kAlcoveTo) continue;
    const float next = EdgeHeight(hills, side, k + 1, float(k + 1));
    if (std::fabs(next - h1) < 1e-4f) continue;
    const float u = float(k + 1), top = std::max(next, h1), bottom = std::min(next, h1);
    const Vec3 highSide = OffEdge(side, next > h1 ? u + 0.5f : u - 0.5f, d * 0.5f, top);
    AddTriangleAway(m, OffEdge(side, u, 0, bottom), OffEdge(side, u, 0, top), OffEdge(side, u, d, top), highSide, wall);
    AddTriangleAway(m, OffEdge(side, u, 0, bottom), OffEdge(side, u, d, top), OffEdge(side, u, d, bottom), highSide, wall);
  }
  const float base = lo - 0.5f, top = hi + kWallRise;
  AddBoxOffEdge(m, side, a - kWallFar, kWallNear, a - kWallNear, d + kWallFar, base, top, wall);
  AddBoxOffEdge(m, side, b + kWallNear, kWallNear, b + kWallFar, d + kWallFar, base, top, wall);
  AddBoxOffEdge(m, side, a - kWallFar, d + kWallNear, b + kWallFar, d + kWallFar, base, top, wall);
}

Colour Hsv(float h, float s, float v) {
  h = h - std::floor(h);
  const float c = v * s, x = c * (1.0f - std::fabs(std::fmod(h * 6.0f, 2.0f) - 1.0f)), m = v - c;
  float r = 0, g = 0, b = 0;
  switch (int(h * 6.0f) % 6) {
    case 0: r = c; g = x; break;
    case 1: r = x; g = c; break;
    case 2: g = c; b = x; break;
    case 3: g = x; b = c; break;
    case 4: r = x; b = c; break;
    default: r = c; b = x; break;
  }
  // Rounded to 1/256 so the file text stays short and exact.
  auto q = [](float f) { return std::round(f * 256.0f) / 256.0f; };
  return {q(r + m), q(g + m), q(b + m), 1.0f};
}

struct Scheme {
  Colour groundA, groundB, hill, lane, wall, pillar, outside;
};
Scheme SchemeOf(int scheme) {
  float hue = 0.08f + 0.381966f * float(scheme);
  if (scheme == 22) hue = 0.98f;  // the boss's hall: dark red
  const float dim = scheme == 22 ? 0.6f : 1.0f;
  return {Hsv(hue, 0.35f, 0.6f * dim),        Hsv(hue, 0.35f, 0.5f * dim),  Hsv(hue + 0.05f, 0.3f, 0.75f * dim),
          Hsv(hue + 0.5f, 0.6f, 0.85f),       Hsv(hue + 0.5f, 0.25f, 0.6f * dim), Hsv(hue + 0.15f, 0.5f, 0.8f * dim),
          Hsv(hue, 0.25f, 0.3f * dim)};
}

// The square's ground, its cliffs, its walls, corner pillars and the bars
// across the alcoves' mouths; with `beyond`, also the lanes and the alcoves.
Mesh SquareContents(int terrain, Exits gaps, Alcoves alcoves, int scheme, bool beyond) {
  const std::vector<Patch> hills = Hills(terrain);
  const Scheme s = SchemeOf(scheme);
  Mesh m;
  const int ga = m.AddMaterial(s.groundA), gb = m.AddMaterial(s.groundB), hill = m.AddMaterial(s.hill);
  const int lane = m.AddMaterial(s.lane), wall = m.AddMaterial(s.wall), pillar = m.AddMaterial(s.pillar);
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i) {
      const Cell c = CellAt(hills, i, j);
      const bool raised = PatchOfCell(hills, i, j) != nullptr;
      m.AddQuad(c.c[0], c.c[1], c.c[2], c.c[3], raised ? hill : ((i + j) % 2 ? gb : ga));
    }
  // Cliffs: an upright face wherever two neighbouring cells meet at different heights.
  auto cliff = [&](Vec3 a0, Vec3 a1, Vec3 b0, Vec3 b1, Vec3 highSide) {
    if (std::fabs(a0.y - b0.y) < 1e-4f && std::fabs(a1.y - b1.y) < 1e-4f) return;
    const Vec3 top0 = a0.y > b0.y ? a0 : b0, bot0 = a0.y > b0.y ? b0 : a0;
    const Vec3 top1 = a1.y > b1.y ? a1 : b1, bot1 = a1.y > b1.y ? b1 : a1;
    AddTriangleAway(m, bot0, top0, top1, highSide, wall);
    AddTriangleAway(m, bot0, top1, bot1, highSide, wall);
  };
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i) {
      const Cell c = CellAt(hills, i, j);
      const Vec3 mid{float(i) + 0.5f, std::max({c.c[0].y, c.c[1].y, c.c[2].y, c.c[3].y}), float(j) + 0.5f};
      if (i + 1 < 16) {
        const Cell n = CellAt(hills, i + 1, j);
        const bool mineHigher = c.c[3].y + c.c[2].y > n.c[0].y + n.c[1].y;
        cliff(c.c[3], c.c[2], n.c[0], n.c[1], mineHigher ? mid : Vec3{mid.x + 1, mid.y, mid.z});
      }
      if (j + 1 < 16) {
        const Cell n = CellAt(hills, i, j + 1);
        const bool mineHigher = c.c[1].y + c.c[2].y > n.c[0].y + n.c[3].y;
        cliff(c.c[1], c.c[2], n.c[0], n.c[3], mineHigher ? mid : Vec3{mid.x, mid.y, mid.z + 1});
      }
    }
  if (beyond) ForEachLaneCell(hills, gaps, [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d) { m.AddQuad(a, b, c, d, lane); });
  for (AlcoveSide side : SidesOf(alcoves)) {
    AddAlcoveBar(m, hills, side, pillar);
    if (beyond) AddAlcove(m, hills, side, ga, wall);
  }

  // Walls just outside the edges, in runs of cells of equal height, open
  // where a lane leaves or an alcove opens.
  struct Edge {
    bool lane, alcove;
    bool alongX;
    float fixed, outward;  // the edge's coordinate, and the side (+1/-1) the wall stands on
    int cellRow;           // the row (or column) of cells along the edge
    bool Open(int k) const {
      if (alcove) return k >= kAlcoveFrom && k < kAlcoveTo;
      return lane && k >= kLaneFrom && k < kLaneTo;
    }
  };
  const Edge edges[4] = {{gaps.up, false, true, kStageSize, 1, 15},
                         {false, alcoves.nearSide, true, 0.0f, -1, 0},
                         {gaps.left, alcoves.left, false, 0.0f, -1, 0},
                         {gaps.right, alcoves.right, false, kStageSize, 1, 15}};
  for (const Edge& e : edges) {
    int k = 0;
    while (k < 16) {
      if (e.Open(k)) {
        ++k;
        continue;
      }
      auto heightAt = [&](int cell) {
        const Cell c = e.alongX ? CellAt(hills, cell, e.cellRow) : CellAt(hills, e.cellRow, cell);
        return std::max({c.c[0].y, c.c[1].y, c.c[2].y, c.c[3].y});
      };
      const float h = heightAt(k);
      int end = k + 1;
      while (end < 16 && heightAt(end) == h && !e.Open(end)) ++end;
      const float a = float(k), b = float(end);
      const float n0 = e.fixed + (e.outward > 0 ? 0.05f : -0.45f), n1 = n0 + 0.4f;
      const float base = std::min(0.0f, h) - 0.5f, top = h + kWallRise;
      if (e.alongX)
        AddBox(m, {a, base, n0}, {b, top, n1}, wall);
      else
        AddBox(m, {n0, base, a}, {n1, top, b}, wall);
      k = end;
    }
  }
  for (int corner = 0; corner < 4; ++corner) {
    const float x = corner % 2 ? kStageSize : 0.0f, z = corner / 2 ? kStageSize : 0.0f;
    const float h = TerrainHeight(terrain, std::min(x, 15.99f), std::min(z, 15.99f));
    AddBox(m, {x - 0.5f, h - 0.5f, z - 0.5f}, {x + 0.5f, h + 2.5f, z + 0.5f}, pillar);
  }
  return m;
}

}  // namespace

Exits StageExits(int stage) {
  Exits e;
  switch (stage) {
    case 2: case 8: case 13: e.up = e.left = true; break;
    case 10: e.up = e.right = true; break;
    case 4: case 18: case 23: e.left = true; break;
    case 11: case 16: e.right = true; break;
    case 22: case 24: break;
    default: e.up = true; break;
  }
  return e;
}

std::vector<GroundFile> GroundFiles() {
  std::vector<GroundFile> files;
  for (int s = 0; s <= 22; ++s) {
    if (s == 14) {
      files.push_back({"X/map/J14_1.X", 14, StageExits(14)});
      files.push_back({"X/map/J14_2.X", 14, StageExits(23)});
      continue;
    }
    files.push_back({"X/map/J" + std::to_string(s) + ".X", s, StageExits(s)});
  }
  return files;
}

float TerrainHeight(int terrain, float x, float z) {
  const std::vector<Patch> hills = Hills(terrain);
  const int i = std::clamp(int(std::floor(x)), 0, 15), j = std::clamp(int(std::floor(z)), 0, 15);
  return PatchHeight(PatchOfCell(hills, i, j), x, z);
}

Mesh WalkableGround(int terrain, Exits exits) {
  const std::vector<Patch> hills = Hills(terrain);
  Mesh m;
  m.name = "Ground";
  const int ground = m.AddMaterial({0.5f, 0.5f, 0.5f, 1});
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i) {
      const Cell c = CellAt(hills, i, j);
      m.AddQuad(c.c[0], c.c[1], c.c[2], c.c[3], ground);
    }
  const int red = m.AddMaterial({1, 0, 0, 1});
  ForEachLaneCell(hills, exits, [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d) { m.AddQuad(a, b, c, d, red); });
  return m;
}

namespace {

// The edges each stage is entered by: across the far exit of the stage before
// at the near edge (z 0.5), across a left exit at the right edge (x 15.5),
// across a right exit at the left edge (x 0.5). The first stage, the final
// one and the practice stage start with the player near the middle, facing
// the far edge, and the camera behind at the near edge.
Alcoves EntryAlcoves(int stage) {
  Alcoves a;
  switch (stage) {
    case 3: case 9: case 15: case 23: a.right = true; break;  // after 2, 8, 23 and 13 left by the left
    case 12: a.left = true; break;                            // after 10 left by the right
    case 5: a.nearSide = a.right = true; break;               // after 3, and after 4 left by the left
    case 10: a.nearSide = a.left = true; break;               // after 8, and after 11 left by the right
    case 17: a.nearSide = a.left = a.right = true; break;     // after 14, 16 and 18
    default: a.nearSide = true; break;
  }
  return a;
}

Alcoves Merged(Alcoves a, Alcoves b) { return {a.nearSide || b.nearSide, a.left || b.left, a.right || b.right}; }

// How far the camera keeps from a wall, a pillar or the bar of an alcove, and
// how far above the ground it keeps at least.
constexpr float kCameraMargin = 0.6f;
constexpr float kCameraClearance = 0.6f;
// The camera ground over a point lies above all the ground this far around it
// (in x and in z), so that the camera never hangs beside a cliff face.
constexpr float kCameraReach = 1.0f;

// The highest ground within kCameraReach of (x, z) in x and in z, beyond the
// square the edge cells' ground carried on outwards; every cell that the
// reach touches counts whole.
float HighestGroundNear(const std::vector<Patch>& hills, float x, float z) {
  // Carrying the edge on outwards is clamping into the square.
  const float x0 = std::clamp(x - kCameraReach, 0.0f, kStageSize), x1 = std::clamp(x + kCameraReach, 0.0f, kStageSize);
  const float z0 = std::clamp(z - kCameraReach, 0.0f, kStageSize), z1 = std::clamp(z + kCameraReach, 0.0f, kStageSize);
  float top = -1e9f;
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i) {
      if (float(i + 1) < x0 || float(i) > x1 || float(j + 1) < z0 || float(j) > z1) continue;
      const Cell c = CellAt(hills, i, j);
      top = std::max({top, c.c[0].y, c.c[1].y, c.c[2].y, c.c[3].y});
    }
  return top;
}

// Grid lines from lo to hi: the ends and the whole numbers between.
std::vector<float> GridLines(float lo, float hi) {
  std::vector<float> lines{lo};
  for (float v = std::floor(lo) + 1.0f; v < hi; v += 1.0f)
    if (v > lo) lines.push_back(v);
  lines.push_back(hi);
  return lines;
}

}  // namespace

Alcoves CameraAlcoves(int stage) {
  if (stage == 14 || stage == 23) return Merged(EntryAlcoves(14), EntryAlcoves(23));
  if (stage == 22 || stage == 24) return Merged(EntryAlcoves(22), EntryAlcoves(24));
  return EntryAlcoves(stage);
}

bool InsideWalls(Alcoves alcoves, float x, float z) {
  if (Area{0, 0, kStageSize, kStageSize}.Holds(x, z)) return true;
  for (AlcoveSide side : SidesOf(alcoves))
    if (AreaOffEdge(side, float(kAlcoveFrom), 0, float(kAlcoveTo), kAlcoveDepth).Holds(x, z)) return true;
  return false;
}

Mesh CameraGround(int terrain, Alcoves alcoves) {
  const std::vector<Patch> hills = Hills(terrain);
  Mesh m;
  m.name = "CameraGround";
  const int ground = m.AddMaterial({0.5f, 0.5f, 0.5f, 1});
  const float mg = kCameraMargin;
  // The square and each alcove, kept off their walls; an alcove's part reaches
  // into the square to meet it.
  std::vector<Area> areas{{mg, mg, kStageSize - mg, kStageSize - mg}};
  for (AlcoveSide side : SidesOf(alcoves))
    areas.push_back(AreaOffEdge(side, float(kAlcoveFrom) + mg, -mg, float(kAlcoveTo) - mg, kAlcoveDepth - mg));
  std::vector<Area> pillars;
  for (float x : {0.0f, kStageSize})
    for (float z : {0.0f, kStageSize}) pillars.push_back({x - 0.5f - mg, z - 0.5f - mg, x + 0.5f + mg, z + 0.5f + mg});
  // Cells of one height merge into rectangles, first along x, then across
  // rows of the same span: fewer faces for the camera's three ground tests a tick.
  struct Flat {
    Area area;
    float y[4];  // corners (x0, z0), (x0, z1), (x1, z1), (x1, z0)
    bool Level() const { return y[0] == y[1] && y[1] == y[2] && y[2] == y[3]; }
  };
  auto height = [&](float x, float z) { return HighestGroundNear(hills, x, z) + kCameraClearance; };
  for (const Area& a : areas) {
    const std::vector<float> xs = GridLines(a.x0, a.x1), zs = GridLines(a.z0, a.z1);
    std::vector<Flat> done, open;  // open: the runs of the row before, still growing across rows
    for (size_t j = 0; j + 1 < zs.size(); ++j) {
      std::vector<Flat> row;
      for (size_t i = 0; i + 1 < xs.size(); ++i) {
        const Area cell{xs[i], zs[j], xs[i + 1], zs[j + 1]};
        if (std::any_of(pillars.begin(), pillars.end(), [&](const Area& p) { return p.Overlaps(cell); })) continue;
        Flat f{cell, {height(cell.x0, cell.z0), height(cell.x0, cell.z1), height(cell.x1, cell.z1), height(cell.x1, cell.z0)}};
        if (!row.empty() && row.back().Level() && f.Level() && row.back().y[0] == f.y[0] && row.back().area.x1 == cell.x0)
          row.back().area.x1 = cell.x1;
        else
          row.push_back(f);
      }
      std::vector<Flat> next;
      for (Flat& f : row) {
        auto above = std::find_if(open.begin(), open.end(), [&](const Flat& o) {
          return o.Level() && f.Level() && o.y[0] == f.y[0] && o.area.x0 == f.area.x0 && o.area.x1 == f.area.x1;
        });
        if (above != open.end()) {
          f.area.z0 = above->area.z0;
          open.erase(above);
        }
        next.push_back(f);
      }
      done.insert(done.end(), open.begin(), open.end());
      open = next;
    }
    done.insert(done.end(), open.begin(), open.end());
    for (const Flat& f : done) {
      const Area& c = f.area;
      m.AddQuad({c.x0, f.y[0], c.z0}, {c.x0, f.y[1], c.z1}, {c.x1, f.y[2], c.z1}, {c.x1, f.y[3], c.z0}, ground);
    }
  }
  return m;
}

Mesh DrawnMap(int terrain, Exits gaps, Alcoves alcoves, int scheme) {
  Mesh m = SquareContents(terrain, gaps, alcoves, scheme, true);
  m.name = "Map";
  // The land around the square, a little below it so that it never hides the lanes.
  const int outside = m.AddMaterial(SchemeOf(scheme).outside);
  const float lo = -10.0f, hi = 26.0f, y = -0.05f;
  m.AddQuad({lo, y, lo}, {lo, y, 0}, {hi, y, 0}, {hi, y, lo}, outside);
  m.AddQuad({lo, y, 16}, {lo, y, hi}, {hi, y, hi}, {hi, y, 16}, outside);
  m.AddQuad({lo, y, 0}, {lo, y, 16}, {0, y, 16}, {0, y, 0}, outside);
  m.AddQuad({16, y, 0}, {16, y, 16}, {hi, y, 16}, {hi, y, 0}, outside);
  return m;
}

Mesh Minimap(int terrain, Exits gaps, Alcoves alcoves, int scheme) {
  // The lanes and alcoves are left out, so the square sits centred; the bars
  // across the alcoves' mouths show where the player came in.
  Mesh m = SquareContents(terrain, gaps, alcoves, scheme, false);
  m.name = "Minimap";
  const float k = 0.25f / kStageSize;
  m.Transform({k, k, k}, {-8.0f * k, 0.0f, -8.0f * k});
  return m;
}

bool AddStages(ContentTree& tree) {
  for (const GroundFile& g : GroundFiles()) tree[g.path] = WriteMeshFile(WalkableGround(g.terrain, g.exits));
  for (int s = 0; s <= 22; ++s) {
    Exits gaps = StageExits(s);
    if (s == 14) gaps.left = StageExits(23).left;  // stage 23 shares this map and leaves to the left
    const Alcoves alcoves = CameraAlcoves(s);
    const std::string n = std::to_string(s);
    tree["X/map/Map" + n + ".X"] = WriteMeshFile(DrawnMap(s, gaps, alcoves, s));
    tree["X/map/M" + n + ".X"] = WriteMeshFile(Minimap(s, gaps, alcoves, s));
    tree["X/map/CJ" + n + ".X"] = WriteMeshFile(CameraGround(s, alcoves));
  }
  // The practice stage: the boss hall's ground in colours of its own.
  tree["X/map/Map24.X"] = WriteMeshFile(DrawnMap(22, StageExits(24), CameraAlcoves(24), 24));
  return true;
}

}  // namespace contentgen
