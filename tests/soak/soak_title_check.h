// The soak's look at each return to the title, once the menu is up: the
// platform's live objects against the count the title had before, and the
// heap against the earlier visit that held the same stages' meshes.
//
// What the title holds after a game depends on the stages played (the last
// stage's meshes, each enemy row's ground) and on what a run builds once and
// keeps (the player, each enemy row's first ground, the ending's panels and
// capture). So the live objects may rise only in a visit that holds such a
// thing for the first time, and the heap is compared only between visits
// holding the same: a leak grows it between them, content does not.
#pragma once

#include <cstddef>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "d3d_objects.h"
#include "platform/test_hooks_objects.h"
#include "shared/graphics_slots.h"
#include "shared/scene.h"
#include "screens/title.h"
#include "soak_content.h"
#include "soak_memory.h"
#include "soak_tally.h"

namespace soak {

using KindCounts = std::map<std::string, long>;

// A mesh builder keeps one face object per face of the largest mesh it has
// held, for as long as it lives; their references are the builder's. The
// ground of the last stage played stays loaded on the title, so how many
// faces live there depends on that stage: they are left out of the
// comparisons (a face array's count still is one).
constexpr const char* kFaceKind = "IDirect3DRMFace";

inline long Comparable(const KindCounts& counts) {
  long n = 0;
  for (const auto& [kind, count] : counts)
    if (kind != kFaceKind) n += count;
  return n;
}

inline std::string Describe(const KindCounts& counts) {
  std::string s;
  for (const auto& [kind, n] : counts) s += "  " + kind + " " + std::to_string(n) + "\n";
  return s;
}

// What differs from `base`, as "kind base -> now" lines.
inline std::string Difference(const KindCounts& base, const KindCounts& now) {
  KindCounts all = base;
  for (const auto& [kind, n] : now) all.emplace(kind, 0);
  std::string s;
  for (const auto& [kind, unused] : all) {
    const long a = base.count(kind) ? base.at(kind) : 0;
    const long b = now.count(kind) ? now.at(kind) : 0;
    if (a != b) s += "  " + kind + " " + std::to_string(a) + " -> " + std::to_string(b) + "\n";
  }
  return s;
}

// The heap may differ by this much between two visits of the title holding
// the same meshes: the allocator's rounding and the soak's own records of a
// pass, a few hundred bytes. Between two such visits lies at least one game,
// and a game enters a stage at its start and at least once more.
constexpr size_t kTitleHeapSlackBytes = 1024;
constexpr size_t kMostContentsHeld = 4096;  // room kept for the references, so that they grow no heap

// The device keeps its vertex scratch as large as the largest mesh it has
// drawn, and the battle's viewport its batches and transparent faces as large
// as its busiest render (more see-through faces in view at once than ever
// before); each grows the heap once for the run the first time it is
// outdone. That room is not what the title holds.
inline size_t RendererScratchBytes() {
  platform::d3d::DeviceImpl* device = g_d3dDevice ? platform::d3d::AsDevice(g_d3dDevice) : nullptr;
  const size_t deviceScratch = device ? device->Scratch().capacity() * sizeof(platform::raster::Vertex) : 0;
  return deviceScratch + platform::d3d::ViewportScratchBytes(g_viewport);
}

class TitleCheck {
 public:
  explicit TitleCheck(bool verbose) : verbose_(verbose) { heapReferences_.reserve(kMostContentsHeld); }

  void Arrived() { waiting_ = true; }

  // Call at every pass; looks once the menu is up, its pictures loaded (a
  // choice may be taken on its first pass: the menu's own step is no guide).
  void Step(const Tally& tally, const HeldContent& held) {
    if (!waiting_ || g_sceneIndex != SCENE_TITLE || g_titleState != TITLE_MENU) return;
    waiting_ = false;
    CompareObjects(tally, held);
    // With the baseline of the objects in place, as at every visit.
    CompareHeap(tally, held, HeapInUse() - RendererScratchBytes());
  }

  long baseline() const { return baseline_; }
  const KindCounts& baselineKinds() const { return baselineKinds_; }
  int comparedObjects() const { return comparedObjects_; }
  int objectMismatches() const { return objectMismatches_; }
  int comparedHeaps() const { return comparedHeaps_; }
  int heapMismatches() const { return heapMismatches_; }
  long mostHeapGrowth() const { return mostHeapGrowth_; }

 private:
  void CompareHeap(const Tally& tally, const HeldContent& held, size_t heap) {
    for (const auto& [content, reference] : heapReferences_) {
      if (!(content == held)) continue;
      const long growth = static_cast<long>(heap) - static_cast<long>(reference);
      if (!comparedHeaps_++ || growth > mostHeapGrowth_) mostHeapGrowth_ = growth;
      if (verbose_)
        std::printf("title %d holds %s: heap %zu bytes, %+ld since it first did\n", tally.returnsToTitle,
                    held.Name().c_str(), heap, growth);
      if (growth > static_cast<long>(kTitleHeapSlackBytes)) {
        ++heapMismatches_;
        std::printf("FAIL: the heap on return %d to the title, holding %s, is %ld bytes above its first such visit\n",
                    tally.returnsToTitle, held.Name().c_str(), growth);
      }
      return;
    }
    if (heapReferences_.size() < kMostContentsHeld) heapReferences_.emplace_back(held, heap);
  }

  void CompareObjects(const Tally& tally, const HeldContent& held) {
    const KindCounts kinds = platform::hooks::LiveObjectCounts();
    const long count = Comparable(kinds);
    if (verbose_)
      std::printf("title %d: %ld live objects besides faces, heap %.2f MB, games %d, stages %d, holds %s\n",
                  tally.returnsToTitle, count, HeapInUse() / 1048576.0, tally.games, tally.stageEntries, held.Name().c_str());
    const int builtOnce = held.BuiltOnce();
    if (builtOnce_ < 0 || builtOnce > builtOnce_) {
      if (builtOnce_ >= 0 && verbose_)
        std::printf("built for the first time and kept:\n%s", Difference(baselineKinds_, kinds).c_str());
      builtOnce_ = builtOnce;
      baseline_ = count;
      baselineKinds_ = kinds;
      return;
    }
    if (count != baseline_) {
      ++objectMismatches_;
      std::printf("FAIL: %ld live objects besides faces on return %d to the title, %ld before:\n%s", count,
                  tally.returnsToTitle, baseline_, Difference(baselineKinds_, kinds).c_str());
    }
    ++comparedObjects_;
  }

  bool verbose_;
  bool waiting_ = false;
  int builtOnce_ = -1;  // what the baseline's visit held of the things built once; -1 before the first
  long baseline_ = 0;
  KindCounts baselineKinds_;
  int comparedObjects_ = 0;
  int objectMismatches_ = 0;
  std::vector<std::pair<HeldContent, size_t>> heapReferences_;
  int comparedHeaps_ = 0;
  int heapMismatches_ = 0;
  long mostHeapGrowth_ = 0;
};

}  // namespace soak
