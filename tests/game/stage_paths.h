// Ways across a stage for a scripted player: the stage's hills and ramps
// from the generated ground, a grid of spots a quarter unit apart, and the
// shortest walk between two spots that never climbs a cliff (a rise of more
// than half a unit at once stops a body; going down is always allowed).
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "shared/stages.h"
#include "stage_models.h"  // the content generator's terrain

namespace gamerun {

struct Spot {
  float x, z;
};

class StagePaths {
 public:
  // The terrain whose hills the ground file of `stage` has.
  static int TerrainOf(int stage) {
    if (stage < 0 || stage >= STAGE_COUNT) return 0;
    const std::string file = STAGE_GROUND_FILES[stage];
    for (const contentgen::GroundFile& g : contentgen::GroundFiles())
      if (g.path == file) return g.terrain;
    return stage;
  }

  // The terrain of `stage`, as the ground file it walks on was generated.
  static const StagePaths& For(int stage) {
    static std::map<int, StagePaths> known;
    const int terrain = TerrainOf(stage);
    auto it = known.find(terrain);
    if (it == known.end()) it = known.emplace(terrain, StagePaths(terrain)).first;
    return it->second;
  }

  // The ground's height at the spot kept (1/16 unit apart) at or before (x, z),
  // so that a spot and the ground cell it lies in agree.
  float Height(float x, float z) const {
    const int i = std::clamp(static_cast<int>(std::floor(x * kHeightsPerUnit)), 0, kHeightSide - 1);
    const int j = std::clamp(static_cast<int>(std::floor(z * kHeightsPerUnit)), 0, kHeightSide - 1);
    return heights_[static_cast<size_t>(j * kHeightSide + i)];
  }

  // Whether a straight walk from a to b climbs no cliff.
  bool Straight(Spot a, Spot b) const {
    const float length = std::hypot(b.x - a.x, b.z - a.z);
    const int samples = std::max(1, static_cast<int>(length / kSampleStep));
    float before = Height(a.x, a.z);
    for (int k = 1; k <= samples; ++k) {
      const float f = static_cast<float>(k) / samples;
      const float h = Height(a.x + (b.x - a.x) * f, a.z + (b.z - a.z) * f);
      if (h - before > kMostRise) return false;
      before = h;
    }
    return true;
  }

  // Where to walk next on the way from `from` to `to`: `to` itself when the
  // straight way is open, else the farthest spot of the shortest path that
  // can be walked to straight; `to` when no path is found either.
  Spot Toward(Spot from, Spot to) const {
    if (Straight(from, to)) return to;
    const std::vector<int> path = Path(StartNode(from), Node(to));
    Spot next = to;
    for (size_t k = 0; k < path.size() && k < kLookAhead; ++k) {
      const Spot s = Centre(path[k]);
      if (k > 0 && !Straight(from, s)) break;
      next = s;
    }
    return next;
  }

 private:
  static constexpr int kSide = 64;  // spots per row
  static constexpr float kSpacing = 16.0f / kSide;
  static constexpr float kSampleStep = 0.05f;
  static constexpr float kMostRise = 0.45f;  // per sample step; a cliff rises at once
  static constexpr size_t kLookAhead = 48;
  static constexpr int kHeightsPerUnit = 16;
  static constexpr int kHeightSide = 16 * kHeightsPerUnit + 1;

  explicit StagePaths(int terrain) : open_(kSide * kSide, 0), heights_(kHeightSide * kHeightSide) {
    for (int j = 0; j < kHeightSide; ++j)
      for (int i = 0; i < kHeightSide; ++i)
        heights_[static_cast<size_t>(j * kHeightSide + i)] =
            contentgen::TerrainHeight(terrain, static_cast<float>(i) / kHeightsPerUnit, static_cast<float>(j) / kHeightsPerUnit);
    for (int n = 0; n < kSide * kSide; ++n)
      for (int k = 0; k < 8; ++k) {
        const int m = Neighbour(n, k);
        if (m >= 0 && Straight(Centre(n), Centre(m))) open_[n] |= 1 << k;
      }
  }


  static int Node(Spot s) {
    const int i = std::clamp(static_cast<int>(s.x / kSpacing), 0, kSide - 1);
    const int j = std::clamp(static_cast<int>(s.z / kSpacing), 0, kSide - 1);
    return j * kSide + i;
  }
  // The node the walk starts from: the one under `from`, or else the nearest
  // next to it that can be walked to straight (at the foot of a cliff the
  // node under the player may lie on the top).
  int StartNode(Spot from) const {
    const int under = Node(from);
    if (Straight(from, Centre(under))) return under;
    int best = under;
    float nearest = 1e9f;
    for (int k = 0; k < 8; ++k) {
      const int m = Neighbour(under, k);
      if (m < 0 || !Straight(from, Centre(m))) continue;
      const Spot c = Centre(m);
      const float d = std::hypot(c.x - from.x, c.z - from.z);
      if (d < nearest) nearest = d, best = m;
    }
    return best;
  }

  static Spot Centre(int n) { return {(n % kSide + 0.5f) * kSpacing, (n / kSide + 0.5f) * kSpacing}; }
  static int Neighbour(int n, int k) {
    static const int kDi[8] = {1, -1, 0, 0, 1, 1, -1, -1};
    static const int kDj[8] = {0, 0, 1, -1, 1, -1, 1, -1};
    const int i = n % kSide + kDi[k], j = n / kSide + kDj[k];
    if (i < 0 || j < 0 || i >= kSide || j >= kSide) return -1;
    return j * kSide + i;
  }

  // The nodes after `start` up to `goal` along the shortest open path; empty
  // when the goal cannot be reached.
  std::vector<int> Path(int start, int goal) const {
    std::vector<float> cost(open_.size(), 1e30f);
    std::vector<int> from(open_.size(), -1);
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> frontier;
    cost[start] = 0;
    frontier.push({0.0f, start});
    while (!frontier.empty()) {
      const auto [c, n] = frontier.top();
      frontier.pop();
      if (n == goal) break;
      if (c > cost[n]) continue;
      for (int k = 0; k < 8; ++k) {
        if (!(open_[n] & (1 << k))) continue;
        const int m = Neighbour(n, k);
        const float next = c + (k < 4 ? 1.0f : 1.4142f);
        if (next < cost[m]) cost[m] = next, from[m] = n, frontier.push({next, m});
      }
    }
    std::vector<int> path;
    if (from[goal] < 0 && goal != start) return path;
    for (int n = goal; n != start; n = from[n]) path.push_back(n);
    std::reverse(path.begin(), path.end());
    return path;
  }

  std::vector<unsigned char> open_;  // bit k: the way to neighbour k climbs no cliff
  std::vector<float> heights_;
};

}  // namespace gamerun
