// The effect records: what CreateEffects builds, where a failing builder
// leaves the table, and the fixed order in which the updaters are dispatched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "battle/effects/effect_builders.h"
#include "battle/effects/effect_table.h"
#include "game/program_resets.h"
#include "battle_startup_support.h"
#include "game_run.h"
#include "battle/effects/vertex_tables.h"
#include "shared/textures.h"

namespace {

namespace hooks = platform::hooks;

// ---------------------------------------------------------------------------
// What every part is made of.

struct PartLook {
  // Both ends of each range are included: {1, 4, 0, 0} covers part 0 of records 1 to 4, and {13,
  // 13, 1, 1} covers the second part of record 13 alone.
  int firstRecord, lastRecord;  // a per-row effect spans its four records
  int firstPart, lastPart;
  const D3DVERTEX* table;
  int vertexCount;
  int texture;
  int zEnable;
  // The emissive colour of the part's material. Its alpha and the material's other colours have no
  // column here because the test expects them all to be zero.
  float r, g, b;
};

// Together the rows must cover each part of each record that CreateEffects builds, without
// overlap. A part with no row ends the test at its lookup, and where two rows matched, the later
// one would win. Records 28, 29 and 31 to 39 have no row because they are expected to stay empty.
const PartLook kLooks[] = {
    {0, 0, 0, 2, g_cylinder, 26, TEX_FLASH, 1, 0.7f, 0.7f, 1.0f},
    {1, 4, 0, 0, g_floorQuad04, 4, TEX_IMPACT, 1, 0.8f, 0.8f, 1.0f},
    {5, 8, 0, 3, g_floorQuad04, 4, TEX_RING, 1, 0.7f, 0.7f, 1.0f},
    {9, 12, 0, 2, g_floorQuad04, 4, TEX_ATTACK, 0, 1.0f, 1.0f, 1.0f},
    {13, 13, 0, 0, g_cylinder, 26, TEX_FLASH, 1, 0.8f, 0.8f, 1.0f},
    {13, 13, 1, 1, g_quad04, 4, TEX_WATER, 1, 0.8f, 0.8f, 1.0f},
    {13, 13, 2, 2, g_floorQuad04, 4, TEX_WATER2, 1, 0.8f, 0.8f, 1.0f},
    {14, 14, 0, 2, g_floorQuad04, 4, TEX_WIND, 1, 0.7f, 0.7f, 1.0f},
    {15, 15, 0, 19, g_quad04, 4, TEX_LIGHT, 1, 0.8f, 0.8f, 1.0f},
    {16, 16, 0, 19, g_quad04, 4, TEX_FIRE, 1, 0.8f, 0.8f, 1.0f},
    {17, 17, 0, 9, g_ribbon, 12, TEX_THUNDER, 1, 0.8f, 0.8f, 1.0f},
    {17, 17, 10, 29, g_quad04, 4, TEX_THUNDER2, 1, 0.4f, 0.4f, 0.4f},
    {18, 18, 0, 4, g_quad06, 4, TEX_BOMB, 1, 1.0f, 0.8f, 0.5f},
    {18, 18, 5, 9, g_floorQuad04, 4, TEX_ATTACK, 1, 1.0f, 0.8f, 0.5f},
    {18, 18, 10, 14, g_floorQuad04, 4, TEX_IMPACT, 1, 1.0f, 0.8f, 0.5f},
    {19, 19, 0, 39, g_quad04, 4, TEX_FIRE, 1, 0.8f, 0.8f, 1.0f},
    {20, 20, 0, 19, g_quad08, 4, TEX_FIRE, 1, 0.8f, 0.8f, 1.0f},
    {21, 21, 0, 0, g_prismA, 8, TEX_FLASH2, 1, 1.0f, 1.0f, 1.0f},
    {21, 21, 1, 1, g_prismB, 8, TEX_FLASH2, 1, 1.0f, 1.0f, 1.0f},
    {21, 21, 2, 2, g_floorQuad06, 4, TEX_ZONE, 1, 1.0f, 1.0f, 1.0f},
    {21, 21, 3, 3, g_quad06, 4, TEX_MAGIC, 1, 1.0f, 1.0f, 1.0f},
    {22, 22, 0, 0, g_floorQuad25, 4, TEX_WATERZONE, 1, 1.0f, 1.0f, 1.0f},
    {23, 23, 0, 0, g_quad07, 4, TEX_FOG, 1, 1.0f, 1.0f, 1.0f},
    {24, 27, 0, 9, g_quad06, 4, TEX_BOMB, 1, 0.8f, 0.8f, 1.0f},
    {30, 30, 0, 4, g_cone, 26, TEX_FLASH, 1, 0.7f, 0.7f, 1.0f},
};

// Takes the highest last part among the record's rows, plus one. Record 17 has rows for parts 0 to
// 9 and 10 to 29, so the result is max(10, 30) = 30; a record without a row gives 0.
int ExpectedPartCount(int index) {
  int count = 0;
  for (const PartLook& look : kLooks)
    if (index >= look.firstRecord && index <= look.lastRecord) count = std::max(count, look.lastPart + 1);
  return count;
}

// A part's place in its root: position, the turn of its axes and its scale.
struct PartPlacement {
  D3DVECTOR position{0, 0, 0};
  D3DVECTOR dir{0, 0, 1};
  D3DVECTOR up{0, 1, 0};
  D3DVECTOR scale{1, 1, 1};
};

// Starts from the defaults of PartPlacement and overrides only what differs for the record, so an
// index without a branch expects plain, unturned parts at scale 1. k must be below the record's
// part count, because it indexes the small arrays unchecked.
PartPlacement ExpectedPlacement(int index, int k) {
  PartPlacement p;
  if (index == FX_CHARGE_AURA) {
    const D3DVECTOR s[3] = {{0.7f, 1, 0.7f}, {0.85f, 0.7f, 0.85f}, {1, 0.5f, 1}};
    p.scale = s[k];
  } else if (index >= FX_GUARD_RING && index < FX_GUARD_RING + 4) {
    const D3DVECTOR up[4] = {{0, 0, 1}, {1, 0, 1}, {-1, 0, 1}, {1, 0, 0}};
    // All four parts share the y axis as their direction and differ in the turn about it. Two of
    // the up vectors have length 1.414, so the test normalises both sides before comparing.
    p.dir = {0, 1, 0};
    p.up = up[k];
  } else if (index >= FX_HIT_FLASH && index < FX_HIT_FLASH + 4) {
    const D3DVECTOR dir[3] = {{0, 0, 1}, {0, 1, 0}, {0, 0, 1}};
    const D3DVECTOR up[3] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
    p.dir = dir[k];
    p.up = up[k];
  } else if (index == FX_WIND) {
    p.scale = {1.5f, 1, 1.5f};
  } else if (index == FX_SPARKLE) {
    p.scale = {1.3f, 1.3f, 1.3f};
  } else if (index == FX_EXPLOSION) {
    p.position = {0, 0.5f, 0};
  } else if (index == FX_MAGIC_CIRCLE) {
    // Only the first three parts are stretched; the fourth keeps scale 1 and is raised by one unit
    // instead.
    if (k < 3) p.scale = {1.5f, 1, 1.5f};
    else p.position = {0, 1, 0};
  } else if (index == FX_WATER_ZONE) {
    p.position = {0, 0.3f, 0};
  } else if (index == FX_CONE_BLAST) {
    const D3DVECTOR s[5] = {{0.5f, 1, 0.5f}, {0.6f, 0.9f, 0.6f}, {0.8f, 0.3f, 0.8f}, {1.1f, 0.2f, 1.1f}, {1.5f, 0.1f, 1.5f}};
    p.scale = s[k];
  }
  return p;
}

// v must not be the zero vector, since each component is divided by the length. {1, 0, 1} becomes
// about {0.707, 0, 0.707}.
D3DVECTOR Normalised(D3DVECTOR v) {
  const float n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return {v.x / n, v.y / n, v.z / n};
}

::testing::AssertionResult Near(const D3DVECTOR& a, const D3DVECTOR& b, float eps = 1e-4f) {
  if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

// Transform takes points from the frame's own coordinates to world coordinates, so the distance
// between the origin and a unit point on an axis is the scale along that axis. Scales of the
// parent frames are multiplied in, so a root that was not at scale 1 would show up here too.
float Distance(IDirect3DRMFrame* frame, D3DVECTOR a, D3DVECTOR b) {
  D3DVECTOR wa{}, wb{};
  frame->Transform(&wa, &a);
  frame->Transform(&wb, &b);
  const float dx = wa.x - wb.x, dy = wa.y - wb.y, dz = wa.z - wb.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The records that CreateEffects builds, in its order.
struct Built {
  int index;
  int parts;
};
// NthCall counts creation calls along this list, so the order and the part counts both have to
// match CreateEffects. The twelve single records come first with 160 parts, the four rows add 18
// each and the last record adds 5: 160 + 72 + 5 = 237.
std::vector<Built> BuildOrder() {
  std::vector<Built> order = {{0, 3},   {14, 3},  {15, 20}, {16, 20}, {13, 3}, {17, 30},
                              {18, 15}, {19, 40}, {20, 20}, {21, 4},  {22, 1}, {23, 1}};
  // One pass makes a record of each kind for the same row, so a build that stops in row 2 leaves
  // rows 0 and 1 complete and row 3 untouched.
  for (int row = 0; row < 4; ++row) {
    order.push_back({FX_IMPACT_RING + row, 1});
    order.push_back({FX_GUARD_RING + row, 4});
    order.push_back({FX_HIT_FLASH + row, 3});
    order.push_back({FX_BOMB + row, 10});
  }
  order.push_back({FX_CONE_BLAST, 5});
  return order;
}

bool IsBuiltByCreateEffects(int index) { return index <= 27 || index == FX_CONE_BLAST; }

using EffectsTest = battle_test::DeviceFixture;

TEST_F(EffectsTest, CreateEffectsBuildsEveryRecordParkedAndIdle) {
  ASSERT_EQ(CreateEffects(), 1);
  int roots = 0;
  int parts = 0;
  for (int index = 0; index < 40; ++index) {
    SCOPED_TRACE("record " + std::to_string(index));
    const EffectRecord& record = g_effects[index];
    EXPECT_EQ(record.state, 0);
    if (!IsBuiltByCreateEffects(index)) {
      EXPECT_EQ(record.frame, nullptr);
      EXPECT_EQ(record.parts, nullptr);
      EXPECT_EQ(record.partCount, 0);
      continue;
    }
    // These two are ASSERTs because the lines below read through record.frame and index
    // record.parts up to partCount.
    ASSERT_EQ(EffectRecordBuilt(index), 1);
    ASSERT_EQ(record.partCount, ExpectedPartCount(index));
    ++roots;
    parts += record.partCount;

    // Under the scene root (the fog under the camera), 100 units above the
    // player (the water zone and the fog above the scene's origin), with the
    // reference's axes.
    IDirect3DRMFrame* parent = nullptr;
    // GetParent hands out a counted reference, so it is released as soon as the pointer has been
    // compared; otherwise the parent would never be freed.
    ASSERT_EQ(record.frame->GetParent(&parent), 0);
    EXPECT_EQ(parent, index == FX_FOG ? g_cameraFrame : g_sceneFrame);
    if (parent) parent->Release();
    IDirect3DRMFrame* reference = (index == FX_WATER_ZONE || index == FX_FOG) ? g_sceneFrame : g_playerFrame;
    D3DVECTOR position{}, dir{}, up{};
    ASSERT_EQ(record.frame->GetPosition(reference, &position), 0);
    EXPECT_TRUE(Near(position, {0, 100, 0}));
    ASSERT_EQ(record.frame->GetOrientation(reference, &dir, &up), 0);
    EXPECT_TRUE(Near(dir, {0, 0, 1}));
    EXPECT_TRUE(Near(up, {0, 1, 0}));

    for (int k = 0; k < record.partCount; ++k) {
      SCOPED_TRACE("part " + std::to_string(k));
      const EffectPart& part = record.parts[k];
      // A part that no row covers leaves this null, and the ASSERT after the search stops the test
      // before the pointer is read.
      const PartLook* look = nullptr;
      for (const PartLook& l : kLooks)
        if (index >= l.firstRecord && index <= l.lastRecord && k >= l.firstPart && k <= l.lastPart) look = &l;
      ASSERT_NE(look, nullptr);

      EXPECT_EQ(part.visual.effectIndex, index);
      EXPECT_EQ(part.visual.partIndex, k);
      EXPECT_EQ(part.visual.textureIndex, look->texture);
      EXPECT_EQ(part.visual.zEnable, look->zEnable);
      ASSERT_EQ(part.visual.vertexCount, look->vertexCount);
      ASSERT_NE(part.visual.vertices, nullptr);
      for (int v = 0; v < look->vertexCount; ++v) {
        EXPECT_EQ(part.visual.vertices[v].x, look->table[v].x);
        EXPECT_EQ(part.visual.vertices[v].y, look->table[v].y);
        EXPECT_EQ(part.visual.vertices[v].z, look->table[v].z);
        EXPECT_EQ(part.visual.vertices[v].tu, look->table[v].tu);
        EXPECT_EQ(part.visual.vertices[v].tv, look->table[v].tv);
      }

      // m starts zeroed, so the size checked below has to come from GetMaterial: 4 bytes for the
      // size field, 64 for four colours and 12 for the last three fields make 80.
      D3DMATERIAL m{};
      ASSERT_EQ(part.material->GetMaterial(&m), 0);
      EXPECT_EQ(m.dwSize, 80u);
      EXPECT_EQ(m.emissive.r, look->r);
      EXPECT_EQ(m.emissive.g, look->g);
      EXPECT_EQ(m.emissive.b, look->b);
      EXPECT_EQ(m.emissive.a, 0.0f);
      EXPECT_EQ(m.diffuse.r + m.diffuse.g + m.diffuse.b + m.diffuse.a, 0.0f);
      EXPECT_EQ(m.ambient.r + m.ambient.g + m.ambient.b + m.ambient.a, 0.0f);
      EXPECT_EQ(m.specular.r + m.specular.g + m.specular.b + m.specular.a, 0.0f);
      EXPECT_EQ(m.power, 0.0f);

      const PartPlacement want = ExpectedPlacement(index, k);
      IDirect3DRMFrame* partParent = nullptr;
      ASSERT_EQ(part.frame->GetParent(&partParent), 0);
      EXPECT_EQ(partParent, record.frame);
      if (partParent) partParent->Release();
      ASSERT_EQ(part.frame->GetPosition(record.frame, &position), 0);
      EXPECT_TRUE(Near(position, want.position));
      ASSERT_EQ(part.frame->GetOrientation(record.frame, &dir, &up), 0);
      EXPECT_TRUE(Near(Normalised(dir), Normalised(want.dir)));
      EXPECT_TRUE(Near(Normalised(up), Normalised(want.up)));
      EXPECT_NEAR(Distance(part.frame, {0, 0, 0}, {1, 0, 0}), want.scale.x, 1e-4f);
      EXPECT_NEAR(Distance(part.frame, {0, 0, 0}, {0, 1, 0}), want.scale.y, 1e-4f);
      EXPECT_NEAR(Distance(part.frame, {0, 0, 0}, {0, 0, 1}), want.scale.z, 1e-4f);
    }
  }
  // The totals catch a table and a build order that drifted apart: 12 single records, 4 rows of 4
  // and the cone blast make 29 roots.
  EXPECT_EQ(roots, 29);
  EXPECT_EQ(parts, 237);
}

// Where a build stops: the nth call of a creation fails.
struct StopCase {
  const char* name;
  const char* operation;  // "CreateFrame" or "CreateMaterial"
  int record;             // the record being built
  int part;               // the part being made, -1 for the root
};

const StopCase kStopCases[] = {
    {"first root", "CreateFrame", FX_CHARGE_AURA, -1},
    {"heal root", "CreateFrame", FX_HEAL, -1},
    {"heal part frame", "CreateFrame", FX_HEAL, 0},
    {"heal material", "CreateMaterial", FX_HEAL, 1},
    {"fog part frame, root under the camera", "CreateFrame", FX_FOG, 0},
    {"row 2 guard ring material", "CreateMaterial", FX_GUARD_RING + 2, 2},
    {"row 1 bomb part frame", "CreateFrame", FX_BOMB + 1, 9},
    {"cone blast root", "CreateFrame", FX_CONE_BLAST, -1},
};

// Gives the number, counted from 1, of the creation call that makes the root or part in question.
// An earlier record costs one frame for its root and one for each part, but materials for its
// parts only. The heal root is frame 4 + 4 + 21 + 21 + 1 = 51; the material of heal part 1 is 3 +
// 3 + 20 + 20 + 2 = 48.
int NthCall(const StopCase& c) {
  const bool frames = std::string(c.operation) == "CreateFrame";
  int calls = 0;
  for (const Built& b : BuildOrder()) {
    // The root frame is made before the part frames, so part -1 gives 1 + 0, the root's own call.
    // A material case needs part 0 or higher, since a root has no material.
    if (b.index == c.record) return calls + (frames ? 1 + (c.part + 1) : c.part + 1);
    calls += frames ? 1 + b.parts : b.parts;
  }
  ADD_FAILURE() << "record not in the order";
  return 0;
}

// The loggers are plain function pointers and cannot carry a log of their own, so they share this
// list. It has to be cleared before each dispatch whose calls are compared.
std::vector<std::string> g_calls;

template <int Index>
void LogScene() {
  g_calls.push_back("scene " + std::to_string(Index));
}
template <int Kind>
void LogKind(int row) {
  g_calls.push_back("kind " + std::to_string(Kind) + " row " + std::to_string(row));
}
void LogConeBlast() { g_calls.push_back("cone blast"); }
void LogChargeAura() { g_calls.push_back("charge aura"); }
void LogBomb(int row) { g_calls.push_back("bomb " + std::to_string(row)); }

// The position is what links an updater to its record: entry i belongs to record 13 + i, from 13
// at entry 0 to 23 at entry 10.
const EffectUpdateFunction kLogScene[11] = {LogScene<13>, LogScene<14>, LogScene<15>, LogScene<16>,
                                            LogScene<17>, LogScene<18>, LogScene<19>, LogScene<20>,
                                            LogScene<21>, LogScene<22>, LogScene<23>};
const CharacterEffectFunction kLogKinds[3] = {LogKind<0>, LogKind<1>, LogKind<2>};
const EffectUpdaters kLoggers = {LogConeBlast, LogChargeAura, kLogScene, LogBomb, kLogKinds};

// The calls UpdateEffects makes for the given states, skipping the records
// `built` says are not there.
template <class Pred>
std::vector<std::string> ExpectedCalls(Pred built) {
  // The cone blast, the charge aura and the bombs are called whatever their state; the others need
  // a state other than 0. The bombs sit inside the loop over the kinds, so a bomb row is called
  // three times a tick. With all records built and idle that makes 2 + 12 = 14 calls.
  std::vector<std::string> calls;
  if (built(FX_CONE_BLAST)) calls.push_back("cone blast");
  if (built(FX_CHARGE_AURA)) calls.push_back("charge aura");
  for (int index = 13; index <= 23; ++index)
    if (g_effects[index].state != 0 && built(index)) calls.push_back("scene " + std::to_string(index));
  for (int kind = 0; kind < 3; ++kind) {
    for (int row = 0; row < 4; ++row) {
      if (built(FX_BOMB + row)) calls.push_back("bomb " + std::to_string(row));
      // The three kinds share records 1 to 12, four rows each: kind 2, row 3 is 1 + 8 + 3 = 12.
      const int index = 1 + 4 * kind + row;
      if (g_effects[index].state != 0 && built(index))
        calls.push_back("kind " + std::to_string(kind) + " row " + std::to_string(row));
    }
  }
  return calls;
}

TEST_F(EffectsTest, AFailingBuilderStopsTheBuildAndItsRecordsAreNeverUpdated) {
  for (const StopCase& c : kStopCases) {
    SCOPED_TRACE(c.name);
    // Each case needs an empty table, because the checks below take a null frame and null parts as
    // proof that a builder was never reached.
    ReleaseAllContent();
    for (EffectRecord& record : g_effects) record.state = 0;
    hooks::ResetFaults();
    // NthCall counts from the first creation inside CreateEffects, so nothing between this line
    // and that call may create a frame or a material.
    hooks::FailCall(c.operation, NthCall(c));

    EXPECT_EQ(CreateEffects(), 0);

    // Turns false at the stopped record and so splits the build order: records ahead of it must be
    // complete, records behind it must be empty.
    bool before = true;
    for (const Built& b : BuildOrder()) {
      SCOPED_TRACE("record " + std::to_string(b.index));
      const EffectRecord& record = g_effects[b.index];
      if (b.index == c.record) {
        before = false;
        // The stopped record keeps its parts and count; the parts it did not
        // reach have neither frame nor material, and a part whose material
        // failed got no frame either.
        ASSERT_NE(record.parts, nullptr);
        EXPECT_EQ(record.partCount, b.parts);
        // The parts array and the count are in place before the root frame is made, so they are
        // expected even when the root itself failed and the frame is null.
        EXPECT_EQ(record.frame != nullptr, c.part >= 0);
        for (int k = 0; k < b.parts; ++k) {
          // A part gets its material first and its frame second. If the frame of part k fails, its
          // material is already there; if the material fails, part k has neither. For the heal
          // material case, part 0 is complete and parts 1 and 2 are empty.
          const bool done = k < c.part;
          const bool materialMade = done || (k == c.part && std::string(c.operation) == "CreateFrame");
          EXPECT_EQ(record.parts[k].frame != nullptr, done) << "part " << k;
          EXPECT_EQ(record.parts[k].material != nullptr, materialMade) << "part " << k;
        }
        EXPECT_EQ(EffectRecordBuilt(b.index), 0);
        // What it made stays out of view, parked like a built record.
        if (record.frame) {
          // The fog's root hangs under the camera but is placed relative to the scene. It is the
          // only stop case measured that way; the others are placed relative to the player.
          IDirect3DRMFrame* reference = b.index == FX_FOG ? g_sceneFrame : g_playerFrame;
          D3DVECTOR position{};
          ASSERT_EQ(record.frame->GetPosition(reference, &position), 0);
          EXPECT_TRUE(Near(position, {0, 100, 0}));
        }
      } else if (before) {
        EXPECT_EQ(EffectRecordBuilt(b.index), 1);
      } else {
        EXPECT_EQ(record.frame, nullptr);
        EXPECT_EQ(record.parts, nullptr);
        EXPECT_EQ(record.partCount, 0);
      }
    }

    // Every record asked to run: only the complete ones are dispatched.
    for (EffectRecord& record : g_effects) record.state = FX_STATE_START;
    g_calls.clear();
    RunEffectUpdaters(kLoggers);
    // With the heal record stopped, only records 0, 14, 15 and 16 are complete, which leaves four
    // calls: "charge aura", "scene 14", "scene 15" and "scene 16". With the first root stopped the
    // list is empty.
    EXPECT_EQ(g_calls, ExpectedCalls([](int index) { return EffectRecordBuilt(index) == 1; }));
    // The same table now goes through the real updaters. Nothing is compared afterwards; the call
    // only has to return with half-built records present and every state set to start.
    UpdateEffects();

    ReleaseAllContent();
    for (const EffectRecord& record : g_effects) {
      EXPECT_EQ(record.frame, nullptr);
      EXPECT_EQ(record.parts, nullptr);
      EXPECT_EQ(record.partCount, 0);
    }
  }
}

TEST_F(EffectsTest, DispatchOrderByState) {
  ASSERT_EQ(CreateEffects(), 1);
  // CreateEffects succeeded above, so the state alone decides which calls are expected.
  auto all = [](int) { return true; };
  struct StateCase {
    const char* name;
    std::vector<std::pair<int, int>> states;  // record, state; every other record 0
  };
  const StateCase cases[] = {
      {"all idle: the every-tick updaters and the bombs only", {}},
      {"stop requests are dispatched", {{FX_THUNDER, FX_STATE_STOP}, {FX_GUARD_RING + 1, FX_STATE_STOP}}},
      {"variants", {{FX_SPARKLE, 3}, {FX_HIT_FLASH + 3, 2}, {FX_IMPACT_RING, 1}, {FX_FOG, 1}}},
      {"records never dispatched", {{28, FX_STATE_STOP}, {29, FX_STATE_STOP}, {31, 1}, {39, 1}}},
  };
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (EffectRecord& record : g_effects) record.state = 0;
    for (auto [index, state] : c.states) g_effects[index].state = state;
    // Setting 28, 29, 31 and 39 must add nothing: that case expects the same 14 calls as the idle
    // one.
    g_calls.clear();
    RunEffectUpdaters(kLoggers);
    EXPECT_EQ(g_calls, ExpectedCalls(all));
  }

  // Everything running: the full order of one tick.
  for (EffectRecord& record : g_effects) record.state = FX_STATE_START;
  g_calls.clear();
  RunEffectUpdaters(kLoggers);
  // Written out without ExpectedCalls, so that a mistake in that helper cannot hide here. The list
  // holds 2 + 11 + 3 * 4 * 2 = 37 calls.
  std::vector<std::string> expected = {"cone blast", "charge aura"};
  for (int index = 13; index <= 23; ++index) expected.push_back("scene " + std::to_string(index));
  for (int kind = 0; kind < 3; ++kind) {
    for (int row = 0; row < 4; ++row) {
      expected.push_back("bomb " + std::to_string(row));
      expected.push_back("kind " + std::to_string(kind) + " row " + std::to_string(row));
    }
  }
  EXPECT_EQ(g_calls, expected);
}

// Start-up goes on after a builder fails; the title runs and Esc releases the
// half-built table like any other, with nothing but the shut-down box.
TEST(EffectsWholeRun, AFailedBuilderDoesNotStopTheGame) {
  // The part counts of the four records built ahead of the heal record, one material for each
  // part.
  const int kMaterialsBeforeHeal = 3 + 3 + 20 + 20;
  // The second entry is 46 + 2 = 48. The last is 160 materials of the single records, 72 of the
  // four rows and 1 more.
  const int kFailAt[] = {1, kMaterialsBeforeHeal + 2, 233};  // charge aura, heal part 1, cone blast part 0
  for (int nth : kFailAt) {
    SCOPED_TRACE("material " + std::to_string(nth));
    gamerun::Run run(gamerun::ContentFolder(VDV_BINARY_DIR));
    ASSERT_TRUE(run.ok());
    hooks::FailCall("CreateMaterial", nth);
    int introFrames = 0;
    bool escaped = false;
    bool partlyBuilt = false;
    run.backend().script = [&](gamerun::ScriptedBackend& b, int pump) {
      if (escaped) return;
      if (g_titleState == TITLE_INTRO) ++introFrames;
      // Esc goes down on the tenth intro frame. The pump limit ends a run that never gets there,
      // and the check for 10 intro frames then fails instead of the test hanging.
      if (introFrames == 10 || pump == 200000) {
        // The table has to be looked at here, while the game is still running: by the time
        // RunWinMain returns it has been released.
        for (int index = 0; index < 40; ++index)
          if (g_effects[index].parts && !EffectRecordBuilt(index)) partlyBuilt = true;
        b.QueueKeyEvent(VK_ESCAPE, true);
        escaped = true;
      }
    };
    EXPECT_EQ(run.RunWinMain(), 0);
    EXPECT_EQ(introFrames, 10);
    EXPECT_TRUE(partlyBuilt);
    ASSERT_EQ(hooks::MessageBoxes().size(), 1u);
    EXPECT_EQ(hooks::MessageBoxes()[0].text, "正常に終了しました。");
    for (const EffectRecord& record : g_effects) {
      EXPECT_EQ(record.frame, nullptr);
      EXPECT_EQ(record.parts, nullptr);
    }
  }
}

}  // namespace
