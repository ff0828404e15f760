// The player, enemy, item and marker models, read from their ".x" text:
// frame order, animation key ranges, and where the swords are during cuts.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "content_readers.h"

namespace content_test {
namespace {

struct Frame {
  std::string name;
  std::vector<double> matrix;  // 16, row vectors
  std::vector<const XNode*> meshes;
  std::vector<Frame> children;
};

struct Track {  // the keys of one frame, per key type
  std::map<int, std::vector<std::pair<int, std::vector<double>>>> keys;
};

struct Model {
  std::vector<Frame> frames;
  std::map<std::string, Track> tracks;
  std::vector<std::unique_ptr<XNode>> nodes;
};

Frame ReadFrame(const XNode& n) {
  Frame f;
  f.name = n.name;
  for (const auto& c : n.children) {
    if (c->type == "FrameTransformMatrix") f.matrix = c->numbers;
    if (c->type == "Mesh") f.meshes.push_back(c.get());
    if (c->type == "Frame") f.children.push_back(ReadFrame(*c));
  }
  EXPECT_EQ(f.matrix.size(), 16u) << f.name;
  return f;
}

Model LoadModel(const std::string& path) {
  Model m;
  const auto it = Tree().find(path);
  if (it == Tree().end()) {
    ADD_FAILURE() << path << " is not written";
    return m;
  }
  EXPECT_EQ(XReader(it->second).Read(&m.nodes), "") << path;
  for (const auto& n : m.nodes) {
    if (n->type == "Frame") m.frames.push_back(ReadFrame(*n));
    if (n->type != "AnimationSet") continue;
    for (const auto& a : n->children) {
      EXPECT_EQ(a->type, "Animation");
      EXPECT_EQ(a->refs.size(), 1u) << "an animation names one frame";
      if (a->refs.empty()) continue;
      Track& t = m.tracks[a->refs[0]];
      for (const auto& k : a->children) {
        const auto& v = k->numbers;
        if (v.size() < 2) {
          ADD_FAILURE() << path << ": empty AnimationKey";
          continue;
        }
        const int type = int(v[0]), count = int(v[1]);
        const size_t width = type == 0 ? 4 : (type == 4 ? 16 : 3);
        if (v.size() != 2 + size_t(count) * (2 + width)) {
          ADD_FAILURE() << path << ": key type " << type << " has the wrong amount of numbers";
          continue;
        }
        for (int i = 0; i < count; ++i) {
          const size_t at = 2 + size_t(i) * (2 + width);
          EXPECT_EQ(size_t(v[at + 1]), width) << path;
          t.keys[type].push_back({int(v[at]), std::vector<double>(v.begin() + long(at + 2), v.begin() + long(at + 2 + width))});
        }
      }
    }
  }
  return m;
}

// Frames numbered as the game names them: depth first, children before their
// parent, under the frame the model is loaded into (which comes last).
std::vector<const Frame*> Numbered(const Model& m) {
  std::vector<const Frame*> order;
  std::function<void(const Frame&)> visit = [&](const Frame& f) {
    for (const Frame& c : f.children) visit(c);
    order.push_back(&f);
  };
  for (const Frame& f : m.frames) visit(f);
  return order;
}

// The chain of frames from a top-level frame down to `name`.
bool ChainTo(const std::vector<Frame>& frames, const std::string& name, std::vector<const Frame*>* chain) {
  for (const Frame& f : frames) {
    chain->push_back(&f);
    if (f.name == name || ChainTo(f.children, name, chain)) return true;
    chain->pop_back();
  }
  return false;
}

std::vector<double> Interpolated(const std::vector<std::pair<int, std::vector<double>>>& keys, double t) {
  if (t <= keys.front().first) return keys.front().second;
  for (size_t i = 1; i < keys.size(); ++i)
    if (t <= keys[i].first) {
      const double k = (t - keys[i - 1].first) / double(keys[i].first - keys[i - 1].first);
      std::vector<double> v(keys[i].second.size());
      for (size_t j = 0; j < v.size(); ++j) v[j] = keys[i - 1].second[j] + (keys[i].second[j] - keys[i - 1].second[j]) * k;
      return v;
    }
  return keys.back().second;
}

// The turn of a rotation key (w, x, y, z) as exporters write it, the
// conjugate of the turn: v' = q* v q, so that a key with a negative y part
// turns +z toward +x.
V3 Turn(const std::vector<double>& q, V3 v) {
  const double len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
  const double w = q[0] / len, x = -q[1] / len, y = -q[2] / len, z = -q[3] / len;
  // t = 2 (q.xyz x v); v' = v + w t + q.xyz x t
  const V3 t{2 * (y * v.z - z * v.y), 2 * (z * v.x - x * v.z), 2 * (x * v.y - y * v.x)};
  return {v.x + w * t.x + (y * t.z - z * t.y), v.y + w * t.y + (z * t.x - x * t.z), v.z + w * t.z + (x * t.y - y * t.x)};
}

// A point given in frame `name`'s axes, in the model's axes at time t: each
// frame scales, turns, then moves it (keys where it has them, else its matrix).
V3 InModel(const Model& m, const std::string& name, V3 p, double t) {
  std::vector<const Frame*> chain;
  EXPECT_TRUE(ChainTo(m.frames, name, &chain)) << name;
  for (auto f = chain.rbegin(); f != chain.rend(); ++f) {
    const Frame& fr = **f;
    const auto it = m.tracks.find(fr.name);
    const std::map<int, std::vector<std::pair<int, std::vector<double>>>> none;
    const auto& k = it != m.tracks.end() ? it->second.keys : none;
    if (k.count(4)) {
      const auto a = Interpolated(k.at(4), t);
      p = {p.x * a[0] + p.y * a[4] + p.z * a[8] + a[12], p.x * a[1] + p.y * a[5] + p.z * a[9] + a[13],
           p.x * a[2] + p.y * a[6] + p.z * a[10] + a[14]};
      continue;
    }
    if (k.count(1)) {
      const auto s = Interpolated(k.at(1), t);
      p = {p.x * s[0], p.y * s[1], p.z * s[2]};
    }
    if (k.count(0)) {
      p = Turn(Interpolated(k.at(0), t), p);
    } else if (!k.count(1)) {
      const auto& a = fr.matrix;
      p = {p.x * a[0] + p.y * a[4] + p.z * a[8], p.x * a[1] + p.y * a[5] + p.z * a[9], p.x * a[2] + p.y * a[6] + p.z * a[10]};
    }
    V3 offset{fr.matrix[12], fr.matrix[13], fr.matrix[14]};
    if (k.count(2)) {
      const auto v = Interpolated(k.at(2), t);
      offset = {v[0], v[1], v[2]};
    }
    p = {p.x + offset.x, p.y + offset.y, p.z + offset.z};
  }
  return p;
}

double Distance(V3 a, V3 b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z)); }

const V3 kRightTip{-0.3, 0.3, -0.6}, kLeftTip{0.3, 0.3, -0.8};

TEST(PlayerModel, HandsAreNumberedOneAndFour) {
  const Model m = LoadModel("X/Tavo.x");
  const auto order = Numbered(m);
  ASSERT_GT(order.size(), 4u);
  // Standing (t 5), the frame numbered 4 holds a blade on the figure's right
  // (-x, as it faces -z), the one numbered 1 on its left; seen from the
  // camera behind it, right is right.
  const V3 right = InModel(m, order[4]->name, kRightTip, 5.0), left = InModel(m, order[1]->name, kLeftTip, 5.0);
  EXPECT_LT(InModel(m, order[4]->name, {0, 0, 0}, 5.0).x, -0.15) << order[4]->name;
  EXPECT_GT(InModel(m, order[1]->name, {0, 0, 0}, 5.0).x, 0.15) << order[1]->name;
  EXPECT_GT(right.y, 0.3);
  EXPECT_GT(left.y, 0.3);
  EXPECT_FALSE(order[4]->meshes.empty()) << "the right hand holds its sword";
  EXPECT_FALSE(order[1]->meshes.empty()) << "the left hand holds its sword";
}

TEST(Models, NoObjectIsNamedLikeTheGamesOwnFrameNames) {
  for (const auto& [path, text] : Tree()) {
    if (path.size() > 2 && (path.back() == 'x' || path.back() == 'X')) {
      EXPECT_EQ(text.find("AnimationFrame"), std::string::npos) << path;
    }
  }
}

TEST(PlayerModel, KeysCoverEveryTimeThePlayerStatesUse) {
  const Model m = LoadModel("X/Tavo.x");
  ASSERT_FALSE(m.tracks.empty());
  for (const auto& [frame, track] : m.tracks)
    for (const auto& [type, keys] : track.keys) {
      EXPECT_LE(keys.front().first, 0) << frame << " type " << type;
      EXPECT_GE(keys.back().first, 271) << frame << " type " << type;
      for (size_t i = 1; i < keys.size(); ++i) EXPECT_LT(keys[i - 1].first, keys[i].first) << frame;
    }
}

// Every hit window of the cuts and charged attacks, with the blade it strikes with.
struct Window {
  double from, to;
  bool right, left;
};
const Window kWindows[] = {
    {71.5, 72, true, false},     {73.5, 74, true, false},     {75.5, 76, true, false},    {77.5, 78, true, false},
    {83.5, 84, false, true},     {86.5, 87.5, false, true},   {90.5, 91.5, false, true},  {96.5, 97, false, true},
    {115.5, 116, true, false},   {118.5, 120, false, true},   {122.5, 124, true, false},  {126.5, 128, false, true},
    {42.7, 43.2, true, false},   {47.5, 48.5, false, true},   {146.5, 147, true, false},  {151.5, 152, true, false},
    {153.5, 154, true, false},   {155.5, 156, true, false},   {167, 168, true, false},    {172.5, 173.5, false, true},
    {184.5, 185, false, true},   {193.5, 194, false, true},   {212.7, 220.3, true, true}, {226.5, 227, true, false},
    {228.5, 229, true, false},   {230.5, 231, true, false},   {232.5, 233, true, false},  {234.5, 235, true, false},
    {237, 237.5, false, true},   {245, 245.5, false, true},   {263, 263.5, true, true},
};

TEST(PlayerModel, CutsSweepTheSwordTipsThroughTheSpaceAheadOfTheBody) {
  const Model m = LoadModel("X/Tavo.x");
  const auto order = Numbered(m);
  ASSERT_GT(order.size(), 4u);
  // An enemy of radius 0.5 a unit ahead has its body centre here; a blow of
  // reach 0.5 lands within 1.0 of it. Ask for a good margin inside that.
  const V3 target{0.0, 0.5, -1.0};
  for (const Window& w : kWindows)
    for (int blade = 0; blade < 2; ++blade) {
      if (blade == 0 ? !w.right : !w.left) {
        continue;
      }
      const std::string& hand = order[blade == 0 ? 4 : 1]->name;
      const V3 tip = blade == 0 ? kRightTip : kLeftTip;
      double path = 0;
      V3 before{};
      for (int k = 1; k <= 7; ++k) {
        const double t = w.from + (w.to - w.from) * k / 8.0;
        const V3 p = InModel(m, hand, tip, t);
        EXPECT_LT(Distance(p, target), 0.6) << hand << " at t " << t << ": (" << p.x << ", " << p.y << ", " << p.z << ")";
        if (k > 1) path += Distance(p, before);
        before = p;
      }
      EXPECT_GT(path, 0.1) << hand << " hardly moves in the window from " << w.from;
    }
}

TEST(PlayerModel, BladesForAfterimagesRunFromTheHandToItsTip) {
  for (const auto& [path, tip] : {std::pair<const char*, V3>{"X/Ref_sword.x", kRightTip}, {"X/Lef_sword.x", kLeftTip}}) {
    XMesh mesh;
    ASSERT_EQ(ReadMeshFile(Tree().at(path), &mesh), "") << path;
    double nearest = 1e9;
    for (const V3& v : mesh.vertices) nearest = std::min(nearest, Distance(v, tip));
    EXPECT_LT(nearest, 0.02) << path << " does not reach the tip";
  }
}

TEST(EnemyModels, FiveDistinctFiguresWithEveryAnimationRange) {
  const char* files[5] = {"X/enemy/zonbi.x", "X/enemy/death.x", "X/enemy/devil.x", "X/enemy/demon.x", "X/enemy/satan.x"};
  std::set<std::vector<double>> colours;
  std::vector<double> heights;
  for (const char* f : files) {
    const Model m = LoadModel(f);
    ASSERT_FALSE(m.frames.empty()) << f;
    EXPECT_FALSE(m.tracks.empty()) << f;
    for (const auto& [frame, track] : m.tracks)
      for (const auto& [type, keys] : track.keys) {
        EXPECT_LE(keys.front().first, 1) << f << " " << frame;
        EXPECT_GE(keys.back().first, 59) << f << " " << frame;
      }
    // The first body mesh's first colour names the kind; its height its size.
    XMesh body;
    ASSERT_FALSE(m.frames[0].meshes.empty()) << f;
    ASSERT_EQ(ReadMesh(*m.frames[0].meshes[0], &body), "") << f;
    colours.insert({body.materials[0][0], body.materials[0][1], body.materials[0][2]});
    double top = -1e9;
    for (const V3& v : body.vertices) top = std::max(top, v.y);
    heights.push_back(top);
  }
  EXPECT_EQ(colours.size(), 5u);
  for (int k : {0, 1, 2, 4}) EXPECT_GT(heights[3], heights[size_t(k)]) << "the demon is the largest";
}

// Every corner of every mesh of the model at time t, in the model's axes.
std::vector<V3> Posed(const Model& m, double t) {
  std::vector<V3> out;
  std::function<void(const Frame&)> visit = [&](const Frame& f) {
    for (const XNode* node : f.meshes) {
      XMesh mesh;
      EXPECT_EQ(ReadMesh(*node, &mesh), "") << f.name;
      for (const V3& v : mesh.vertices) out.push_back(InModel(m, f.name, v, t));
    }
    for (const Frame& c : f.children) visit(c);
  };
  for (const Frame& f : m.frames) visit(f);
  return out;
}

double Lowest(const std::string& path) {
  XMesh mesh;
  EXPECT_EQ(ReadMeshFile(Tree().at(path), &mesh), "") << path;
  double low = 1e9;
  for (const V3& v : mesh.vertices) low = std::min(low, v.y);
  return low;
}

struct EnemyKind {
  const char* file;
  double radius;  // the body radius the game gives the kind
};
const EnemyKind kEnemyKinds[5] = {{"X/enemy/zonbi.x", 0.5}, {"X/enemy/death.x", 0.5}, {"X/enemy/devil.x", 0.5},
                                  {"X/enemy/demon.x", 0.9}, {"X/enemy/satan.x", 0.6}};

// Player 2's marker spins 0.2 + 2 x radius above its enemy's origin: every
// pose of every kind stays under it, and a standing figure comes up close to
// it, so the marker sits just over the head.
TEST(EnemyModels, EveryKindStaysJustBelowTheSecondPlayersMarker) {
  const double markerFoot = Lowest("X/2p.x");
  EXPECT_GE(markerFoot, 0.0) << "the marker hangs below its own origin";
  for (const EnemyKind& k : kEnemyKinds) {
    SCOPED_TRACE(k.file);
    const Model m = LoadModel(k.file);
    const double marker = 0.2 + 2 * k.radius + markerFoot;
    for (int step = 0; step <= 2 * 60; ++step) {
      const double t = step * 0.5;
      double top = -1e9;
      for (const V3& v : Posed(m, t)) top = std::max(top, v.y);
      EXPECT_LT(top, marker - 0.02) << "at t " << t;
      if (t == 5.0) {
        EXPECT_GT(top, marker - 0.35) << "standing, the figure is far below its marker";
      }
    }
  }
}

// The exit arrows hang 1 over the player's feet, moving with it: no part of
// one may lie inside the standing or walking figure, nor one arrow on another.
TEST(SmallModels, ExitArrowsHangClearOfThePlayer) {
  const Model player = LoadModel("X/Tavo.x");
  double top = -1e9, reach = 0;
  for (int t = 0; t <= 7; ++t)
    for (const V3& v : Posed(player, t)) {
      top = std::max(top, v.y);
      if (v.y > 0.75) reach = std::max(reach, std::hypot(v.x, v.z));  // the head and shoulders
    }
  const char* files[3] = {"X/up.x", "X/left.x", "X/right.x"};
  std::vector<XMesh> arrows(3);
  for (int a = 0; a < 3; ++a) {
    SCOPED_TRACE(files[a]);
    ASSERT_EQ(ReadMeshFile(Tree().at(files[a]), &arrows[size_t(a)]), "");
    for (const V3& v : arrows[size_t(a)].vertices)
      EXPECT_TRUE(1.0 + v.y > top || std::hypot(v.x, v.z) > reach)
          << "(" << v.x << ", " << v.y << ", " << v.z << ") inside the figure, " << top << " high, " << reach << " round";
  }
  // The up arrow shows with the left or the right one: they keep apart.
  for (int side : {1, 2}) {
    double upNearest = 1e9;
    for (const V3& v : arrows[0].vertices) upNearest = std::min(upNearest, v.z);
    for (const V3& v : arrows[size_t(side)].vertices) EXPECT_LT(v.z, upNearest) << files[side] << " runs into the up arrow";
  }
}

TEST(SmallModels, ItemsArrowsAndMarkerHaveTheirSizesAndDirections) {
  auto extent = [](const XMesh& m) {
    double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
    for (const V3& v : m.vertices) {
      const double c[3] = {v.x, v.y, v.z};
      for (int i = 0; i < 3; ++i) {
        lo[i] = std::min(lo[i], c[i]);
        hi[i] = std::max(hi[i], c[i]);
      }
    }
    return std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
  };
  for (const char* path : {"X/item/book.X", "X/item/leef.X", "X/item/leef2.X", "X/item/medi.X"}) {
    XMesh m;
    ASSERT_EQ(ReadMeshFile(Tree().at(path), &m), "") << path;
    EXPECT_GE(extent(m), 0.3) << path;
    EXPECT_LE(extent(m), 0.55) << path;
  }
  // An arrow reaches further ahead than behind, and is widest ahead of its middle.
  const std::pair<const char*, V3> arrows[] = {{"X/up.x", {0, 0, 1}}, {"X/left.x", {-1, 0, 0}}, {"X/right.x", {1, 0, 0}}};
  for (const auto& [path, dir] : arrows) {
    XMesh m;
    ASSERT_EQ(ReadMeshFile(Tree().at(path), &m), "") << path;
    double ahead = -1e9, behind = 1e9, widest = -1, widestAt = 0;
    for (const V3& v : m.vertices) {
      const double along = v.x * dir.x + v.z * dir.z, across = std::fabs(v.x * dir.z - v.z * dir.x);
      ahead = std::max(ahead, along);
      behind = std::min(behind, along);
      if (across > widest) {
        widest = across;
        widestAt = along;
      }
    }
    EXPECT_GT(ahead, -behind) << path;
    EXPECT_GT(widestAt, 0.0) << path;
  }
  XMesh marker;
  ASSERT_EQ(ReadMeshFile(Tree().at("X/2p.x"), &marker), "");
  EXPECT_LT(extent(marker), 0.5);
}

TEST(Models, EveryMeshHasOneFlatOutwardNormalPerFace) {
  // The normal given with each corner is the face's own: the corners run
  // clockwise seen from the side it points to.
  for (const char* path : {"X/item/book.X", "X/item/medi.X", "X/up.x", "X/2p.x", "X/Ref_sword.x"}) {
    XMesh m;
    ASSERT_EQ(ReadMeshFile(Tree().at(path), &m), "") << path;
    for (size_t f = 0; f < m.faces.size(); ++f) {
      const V3 a = m.Corner(f, 0), b = m.Corner(f, 1), c = m.Corner(f, 2);
      const V3 e1{b.x - a.x, b.y - a.y, b.z - a.z}, e2{c.x - a.x, c.y - a.y, c.z - a.z};
      const V3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
      for (int k = 0; k < 3; ++k) {
        const V3 g = m.CornerNormal(f, k);
        EXPECT_GT(g.x * n.x + g.y * n.y + g.z * n.z, 0.0) << path << " face " << f;
      }
    }
  }
}

}  // namespace
}  // namespace content_test
