// The stage meshes, read from their ".x" text and asked the game's own ground
// question: coverage of the square, walls and exit lanes, hills under the
// enemies and treasures that the stage script places high.
#include <gtest/gtest.h>

#include <queue>
#include <set>

#include "content_readers.h"
#include "stage_models.h"

namespace content_test {
namespace {

XMesh Load(const std::string& path) {
  XMesh m;
  const auto it = Tree().find(path);
  if (it == Tree().end()) {
    ADD_FAILURE() << path << " is not written";
    return m;
  }
  EXPECT_EQ(ReadMeshFile(it->second, &m), "") << path;
  return m;
}

struct GroundCase {
  const char* file;
  bool up, left, right;
};
// The arrows each stage shows, by the walkable ground it loads (stage 23 loads J14_2).
const GroundCase kGrounds[] = {
    {"J0", 1, 0, 0},  {"J1", 1, 0, 0},  {"J2", 1, 1, 0},  {"J3", 1, 0, 0},    {"J4", 0, 1, 0},    {"J5", 1, 0, 0},
    {"J6", 1, 0, 0},  {"J7", 1, 0, 0},  {"J8", 1, 1, 0},  {"J9", 1, 0, 0},    {"J10", 1, 0, 1},   {"J11", 0, 0, 1},
    {"J12", 1, 0, 0}, {"J13", 1, 1, 0}, {"J14_1", 1, 0, 0}, {"J14_2", 0, 1, 0}, {"J15", 1, 0, 0}, {"J16", 0, 0, 1},
    {"J17", 1, 0, 0}, {"J18", 0, 1, 0}, {"J19", 1, 0, 0}, {"J20", 1, 0, 0},   {"J21", 1, 0, 0},   {"J22", 0, 0, 0},
};

std::string GroundOfStage(int stage) {
  if (stage == 14) return "X/map/J14_1.X";
  if (stage == 23) return "X/map/J14_2.X";
  if (stage == 24) return "X/map/J22.X";
  return "X/map/J" + std::to_string(stage) + ".X";
}

TEST(StageGround, CoversTheSquareOnceWithFlatUpwardFaces) {
  for (const GroundCase& g : kGrounds) {
    const XMesh m = Load(std::string("X/map/") + g.file + ".X");
    for (size_t f = 0; f < m.faces.size(); ++f) {
      const V3 n = m.CornerNormal(f, 0);
      EXPECT_GT(n.y, 0.0) << g.file << " face " << f;
      for (int k = 1; k < 3; ++k) {
        const V3 o = m.CornerNormal(f, k);
        EXPECT_TRUE(o.x == n.x && o.y == n.y && o.z == n.z) << g.file << ": normals differ within face " << f;
      }
    }
    // Three points in every unit square, off the unit diagonals (where two triangles may meet).
    for (int i = 0; i < 16; ++i)
      for (int j = 0; j < 16; ++j)
        for (const auto& p : {std::pair<double, double>{0.3, 0.6}, {0.7, 0.2}, {0.55, 0.9}}) {
          const double x = i + p.first, z = j + p.second;
          ASSERT_EQ(FacesHolding(m, x, z), 1) << g.file << " at " << x << "," << z;
          EXPECT_FALSE(GroundAt(m, x, z).red) << g.file << ": red inside the square at " << x << "," << z;
        }
    // The re-entry points half a unit inside each edge are ground.
    for (const auto& p : {std::pair<double, double>{8, 0.5}, {8, 15.5}, {0.5, 8}, {15.5, 8}})
      EXPECT_TRUE(GroundAt(m, p.first, p.second).found) << g.file;
  }
}

TEST(StageGround, RedLanesLieExactlyBeyondTheEdgesWithExits) {
  for (const GroundCase& g : kGrounds) {
    const XMesh m = Load(std::string("X/map/") + g.file + ".X");
    auto lane = [&](double x, double z, bool open, const char* side) {
      const GroundHit h = GroundAt(m, x, z);
      if (open) {
        EXPECT_TRUE(h.found && h.red) << g.file << ": no red lane " << side << " at " << x << "," << z;
      } else {
        EXPECT_FALSE(h.found) << g.file << ": ground " << side << " where there is no exit";
      }
    };
    for (double k : {8.0, 6.0, 10.0}) {
      lane(k, 16.6, g.up, "up");
      lane(k, 17.8, g.up, "up");
      lane(-0.6, k, g.left, "left");
      lane(-1.8, k, g.left, "left");
      lane(16.6, k, g.right, "right");
      lane(17.8, k, g.right, "right");
      lane(k, -0.6, false, "down");
    }
  }
}

TEST(StageGround, EnemiesAndTreasuresStandOnTheGroundWhereTheyArePlaced) {
  struct Place {
    int stage;
    double x, y, z;
  };
  // Every spawn and every treasure of the stage script; hidden treasures (under
  // the ground) are left out.
  const Place places[] = {
      {1, 8, 0, 6},     {1, 6, 0, 10},   {2, 5, 0, 13},   {2, 11, 0, 6},    {2, 8, 0, 10},   {3, 8, 0, 13},
      {3, 8, 0, 7},     {3, 2, 0, 2},    {4, 2, 0, 8},    {4, 8, 0, 8},     {4, 14, 0, 14},  {5, 8, 0, 5},
      {5, 2, 0, 14},    {5, 10, 0, 10},  {6, 5, 0, 14},   {6, 11, 0, 12},   {6, 8, 0.5, 8},  {7, 8, 0, 14},
      {7, 6, 0, 8},     {7, 10, 0, 8},   {8, 8, 0, 13},   {8, 3, 0, 8},     {8, 13, 0, 8},   {9, 2, 0, 2},
      {9, 12, 0, 12},   {9, 6, 0, 10},   {10, 8, 2, 11},  {10, 12, 0, 6},   {10, 4, 0, 6},   {11, 10, 0, 6},
      {11, 14, 0, 4},   {11, 7, 0, 4},   {12, 11, 0, 3},  {12, 8, 2, 13},   {12, 6, 0, 6},   {13, 1, 4, 8},
      {13, 8, 0, 15},   {13, 8, 2, 8},   {14, 8, 0, 14},  {14, 6, 0, 14},   {14, 10, 0, 14}, {15, 8, 2, 8},
      {15, 8, 0, 15},   {16, 2, 0, 14},  {16, 14, 0, 8},  {16, 6, 0, 7},    {17, 8, 0, 14},  {17, 6, 0, 10},
      {17, 10, 0, 10},  {18, 14, 0, 14}, {18, 2, 0, 8},   {18, 10, 0, 7},   {19, 8, 4, 15},  {19, 5, 0, 4},
      {19, 11, 0, 4},   {20, 8, 7, 14},  {20, 8, 5, 10},  {21, 8, 16, 14},  {21, 8, 12, 6},  {22, 8, 0, 10},
      {22, 6, 0, 8},    {22, 10, 0, 8},  {23, 8, 4, 8},   {24, 8, 0, 8},
      // treasures
      {2, 11, 0, 2},    {4, 14, 0, 8},   {5, 2, 0, 8},    {6, 5, 0, 2},     {7, 11, 0, 14},  {8, 14, 0, 11},
      {10, 1, 4, 7},    {10, 15, 4, 7},  {12, 11, 0, 3},  {14, 5, 0, 11},   {15, 7, 2, 7},   {16, 2, 0, 14},
      {17, 6, 0, 14},   {17, 10, 0, 14}, {18, 14, 0, 14}, {22, 4, 0, 4},    {22, 12, 0, 4},
  };
  for (const Place& p : places) {
    const XMesh m = Load(GroundOfStage(p.stage));
    const GroundHit h = GroundAt(m, p.x, p.z);
    ASSERT_TRUE(h.found) << "stage " << p.stage;
    EXPECT_NEAR(h.height, p.y, 0.01) << "stage " << p.stage << " at " << p.x << "," << p.z;
  }
}

// Where a body can walk from a point, by the game's rule: a step may rise at most 0.5.
std::set<std::pair<int, int>> Reachable(const XMesh& m, double fromX, double fromZ, double step) {
  const int n = int(16.0 / step);
  std::vector<double> height(size_t((n + 1) * (n + 1)), -1e9);
  std::vector<bool> ground(height.size(), false);
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      const GroundHit h = GroundAt(m, std::min(i * step, 15.999), std::min(j * step, 15.999));
      ground[size_t(i * (n + 1) + j)] = h.found;
      height[size_t(i * (n + 1) + j)] = h.height;
    }
  std::set<std::pair<int, int>> seen;
  std::queue<std::pair<int, int>> todo;
  todo.push({int(fromX / step), int(fromZ / step)});
  seen.insert(todo.front());
  while (!todo.empty()) {
    const auto [i, j] = todo.front();
    todo.pop();
    const double h = height[size_t(i * (n + 1) + j)];
    for (const auto& d : {std::pair<int, int>{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      const int a = i + d.first, b = j + d.second;
      if (a < 0 || b < 0 || a > n || b > n || seen.count({a, b})) continue;
      const size_t at = size_t(a * (n + 1) + b);
      if (!ground[at] || height[at] > h + 0.5) continue;
      seen.insert({a, b});
      todo.push({a, b});
    }
  }
  return seen;
}

TEST(StageGround, RaisedTreasuresAndHighExitsCanBeWalkedTo) {
  struct Goal {
    int stage;
    double x, z;
  };
  const double step = 0.125;
  const Goal goals[] = {{10, 1, 7}, {10, 15, 7}, {10, 8, 11}, {15, 7, 7}, {19, 8, 15.9}, {20, 8, 15.9}, {21, 8, 15.9},
                        {13, 1, 8}, {23, 8, 8}, {11, 15.9, 8}};
  for (const Goal& g : goals) {
    // Stages are entered half a unit inside an edge; the near edge here.
    const auto reach = Reachable(Load(GroundOfStage(g.stage)), 8.0, 0.5, step);
    EXPECT_TRUE(reach.count({int(g.x / step), int(g.z / step)})) << "stage " << g.stage << ": " << g.x << "," << g.z;
  }
}

// A stage left across an exit lane is entered half a unit inside the opposite
// edge of the next stage, at the height it was left at: the ground there may
// rise no more than a step (0.5) above the lane, or the player stands stuck
// in the hill. Every move between stages the exits make, by side: far (z > 16)
// enters at z 0.5, left (x < 0) at x 15.5, right (x > 16) at x 0.5.
TEST(StageGround, EveryStageIsEnteredWhereTheLaneLeftCanStepOn) {
  struct Move {
    int from;
    char side;  // 'f' far, 'l' left, 'r' right
    int to;
  };
  // The final stage is entered at its own start spot, not across an edge.
  const Move moves[] = {
      {0, 'f', 1},   {1, 'f', 2},   {2, 'l', 3},   {2, 'f', 4},   {3, 'f', 5},   {4, 'l', 5},   {5, 'f', 6},
      {6, 'f', 7},   {7, 'f', 8},   {8, 'l', 9},   {8, 'f', 10},  {9, 'f', 11},  {10, 'f', 14}, {10, 'r', 12},
      {11, 'r', 10}, {12, 'f', 13}, {13, 'f', 18}, {13, 'l', 23}, {14, 'f', 17}, {15, 'f', 16}, {16, 'r', 17},
      {17, 'f', 19}, {18, 'l', 17}, {19, 'f', 20}, {20, 'f', 21}, {23, 'l', 15},
  };
  for (const Move& m : moves) {
    const XMesh from = Load(GroundOfStage(m.from));
    const XMesh to = Load(GroundOfStage(m.to));
    for (double k = 5.1; k < 11.0; k += 0.2) {
      double leftX = k, leftZ = 16.3, inX = k, inZ = 0.55;
      if (m.side == 'l') leftX = -0.3, leftZ = k, inX = 15.55, inZ = k;
      if (m.side == 'r') leftX = 16.3, leftZ = k, inX = 0.55, inZ = k;
      const GroundHit lane = GroundAt(from, leftX, leftZ);
      const GroundHit in = GroundAt(to, inX, inZ);
      ASSERT_TRUE(lane.found && in.found) << m.from << " to " << m.to;
      EXPECT_LE(in.height, lane.height + 0.5) << "stage " << m.from << " left at " << leftX << "," << leftZ
                                              << " enters stage " << m.to << " at " << inX << "," << inZ;
    }
  }
}

std::string CameraGroundOfStage(int stage) {
  if (stage == 23) stage = 14;
  if (stage == 24) stage = 22;
  return "X/map/CJ" + std::to_string(stage) + ".X";
}

// The camera may stand only over its ground: never closer than half a unit to
// a wall, and at least 0.3 above every bit of walkable ground within half a
// unit, so that it neither looks through a wall nor sinks into a hill.
TEST(CameraGround, LiesWithinTheWallsAboveTheWalkableGround) {
  for (int s = 0; s <= 24; ++s) {
    SCOPED_TRACE("stage " + std::to_string(s));
    const XMesh camera = Load(CameraGroundOfStage(s)), walk = Load(GroundOfStage(s));
    const contentgen::Alcoves alcoves = contentgen::CameraAlcoves(s);
    int covered = 0;
    for (double x = -9.9; x <= 26; x += 0.4)
      for (double z = -9.9; z <= 26; z += 0.4) {
        const GroundHit h = GroundAt(camera, x, z);
        if (!h.found) continue;
        ++covered;
        ASSERT_FALSE(h.red);
        for (double dx : {-0.5, 0.0, 0.5})
          for (double dz : {-0.5, 0.0, 0.5}) {
            ASSERT_TRUE(contentgen::InsideWalls(alcoves, float(x + dx), float(z + dz))) << "camera ground at " << x << "," << z;
            const GroundHit under = GroundAt(walk, x + dx, z + dz);
            if (under.found) {
              ASSERT_GE(h.height, under.height + 0.3) << "camera ground at " << x << "," << z << " near " << x + dx << ","
                                                      << z + dz;
            }
          }
      }
    EXPECT_GT(covered, 800) << "the camera can follow the player across the stage";
  }
}

// As a stage is entered the camera is put 8 behind the player, 7.5 beyond the
// edge crossed (the player enters half a unit inside it): its ground must be
// there, or it hangs outside until the player comes back.
TEST(CameraGround, HoldsTheCameraBehindTheEdgesStagesAreEnteredBy) {
  struct Entry {
    int stage;
    char edge;  // 'n' near (z < 0), 'l' left (x < 0), 'r' right (x > 16)
  };
  const Entry entries[] = {{1, 'n'},  {2, 'n'},  {3, 'r'},  {4, 'n'},  {5, 'n'},  {5, 'r'},  {6, 'n'},  {7, 'n'},
                           {8, 'n'},  {9, 'r'},  {10, 'n'}, {10, 'l'}, {11, 'n'}, {12, 'l'}, {13, 'n'}, {14, 'n'},
                           {15, 'r'}, {16, 'n'}, {17, 'n'}, {17, 'l'}, {17, 'r'}, {18, 'n'}, {19, 'n'}, {20, 'n'},
                           {21, 'n'}, {23, 'r'}};
  for (const Entry& e : entries) {
    const XMesh camera = Load(CameraGroundOfStage(e.stage));
    for (double k = 5.0; k <= 11.0; k += 0.5)
      for (double out : {7.5, 6.0, 0.0}) {
        double x = k, z = -out;
        if (e.edge == 'l') x = -out, z = k;
        if (e.edge == 'r') x = 16 + out, z = k;
        EXPECT_TRUE(GroundAt(camera, x, z).found) << "stage " << e.stage << " at " << x << "," << z;
      }
  }
  // The first stage, the final one and the practice stage: the player starts
  // at (8, 8) or (8, 4) and the camera 8 behind it.
  for (const auto& [stage, z] : {std::pair<int, double>{0, 0.0}, {22, -4.0}, {24, -4.0}})
    EXPECT_TRUE(GroundAt(Load(CameraGroundOfStage(stage)), 8.0, z).found) << "stage " << stage;
}

TEST(DrawnMaps, MatchTheGroundAndDifferInColourFromStageToStage) {
  std::set<std::array<double, 4>> schemes;
  std::vector<std::pair<std::string, std::string>> pairs;
  for (int s = 0; s <= 22; ++s) pairs.push_back({"X/map/Map" + std::to_string(s) + ".X", GroundOfStage(s)});
  pairs.push_back({"X/map/Map24.X", GroundOfStage(24)});
  for (const auto& [mapPath, groundPath] : pairs) {
    const XMesh map = Load(mapPath), ground = Load(groundPath);
    ASSERT_FALSE(map.materials.empty()) << mapPath;
    schemes.insert(map.materials[0]);
    for (double x = 0.5; x < 16; x += 1.0)
      for (double z = 0.5; z < 16; z += 1.0) {
        const GroundHit drawn = GroundAt(map, x, z), walked = GroundAt(ground, x, z);
        ASSERT_TRUE(drawn.found) << mapPath;
        EXPECT_NEAR(drawn.height, walked.height, 1e-4) << mapPath << " at " << x << "," << z;
      }
    // Walls stand beyond the edges.
    double top = -1e9;
    for (const V3& v : map.vertices)
      if (v.x > -1 && v.x < 0) top = std::max(top, v.y);
    EXPECT_GT(top, 0.8) << mapPath << ": no wall on the left edge";
  }
  EXPECT_EQ(schemes.size(), pairs.size()) << "two maps share a colour scheme";
}

TEST(Minimaps, SmallCopiesCentredOnTheirOrigin) {
  for (int s = 0; s <= 22; ++s) {
    const XMesh m = Load("X/map/M" + std::to_string(s) + ".X");
    double lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9};
    for (const V3& v : m.vertices) {
      lo[0] = std::min(lo[0], v.x);
      hi[0] = std::max(hi[0], v.x);
      lo[1] = std::min(lo[1], v.z);
      hi[1] = std::max(hi[1], v.z);
    }
    for (int a = 0; a < 2; ++a) {
      EXPECT_GT(hi[a] - lo[a], 0.2) << s;
      EXPECT_LT(hi[a] - lo[a], 0.32) << s;
      EXPECT_NEAR(hi[a] + lo[a], 0.0, 0.01) << s;
    }
  }
}

}  // namespace
}  // namespace content_test
