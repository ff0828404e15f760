// Helpers of the camera, hit-test and body tests: Retained Mode with the
// battle's scene frames, and small ground meshes written as ".x" files.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "battle/world/characters.h"
#include "game/battle_startup_support.h"
#include "game/scene_frames_support.h"
#include "platform/d3drm.h"
#include "platform/test_hooks.h"
#include "shared/enemies.h"
#include "shared/graphics_slots.h"
#include "shared/player.h"
#include "shared/stages.h"

namespace world_test {

// A quad of ground over [x0, x1] x [z0, z1]; its height runs from y0 at x0 to
// y1 at x1 (a slope along x when they differ). Red quads are the stage walls.
struct GroundQuad {
  float x0, z0, x1, z1;
  float y0, y1;
  bool red;
};

// The ".x" text of the quads in order, each split into two triangles, with
// the plane's normal on every corner.
inline std::string GroundText(const std::vector<GroundQuad>& quads) {
  // Every list ends its last entry with ";" and the others with ",".
  auto join = [](const std::vector<std::string>& items, const char* last) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) out += items[i] + (i + 1 == items.size() ? last : ",\n");
    return out;
  };
  std::vector<std::string> vertices, faces, normals, normalFaces, materials;
  char line[160];
  for (size_t q = 0; q < quads.size(); ++q) {
    const GroundQuad& g = quads[q];
    const float corners[4][3] = {{g.x0, g.y0, g.z0}, {g.x0, g.y0, g.z1}, {g.x1, g.y1, g.z1}, {g.x1, g.y1, g.z0}};
    for (const auto& c : corners) {
      std::snprintf(line, sizeof line, "%.9g;%.9g;%.9g;", c[0], c[1], c[2]);
      vertices.push_back(line);
    }
    const float slope = (g.y1 - g.y0) / (g.x1 - g.x0);
    std::snprintf(line, sizeof line, "%.9g;1.0;0.0;", -slope);
    normals.push_back(line);
    const size_t b = 4 * q;
    std::snprintf(line, sizeof line, "4;%zu,%zu,%zu,%zu;", b, b + 1, b + 2, b + 3);
    faces.push_back(line);
    std::snprintf(line, sizeof line, "4;%zu,%zu,%zu,%zu;", q, q, q, q);
    normalFaces.push_back(line);
    materials.push_back(g.red ? "1" : "0");
  }
  const std::string n = std::to_string(quads.size());
  return "xof 0302txt 0032\nMesh Ground {\n" + std::to_string(vertices.size()) + ";\n" + join(vertices, ";\n") + n +
         ";\n" + join(faces, ";\n") + "MeshNormals {\n" + n + ";\n" + join(normals, ";\n") + n + ";\n" +
         join(normalFaces, ";\n") + "}\nMeshMaterialList {\n2;\n" + n + ";\n" + join(materials, ";;\n") +
         "Material { 0.2;0.6;0.2;1.0;; 5.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }\n"
         "Material { 1.0;0.0;0.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }\n}\n}\n";
}

// Retained Mode and the game's scene frames, with the player's model and its
// two sword tips, a spell's point and three enemy frames under the world, and
// the minimap under the camera. The working directory is a fresh folder for
// the ground files.
class WorldFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::hooks::ResetAll();
    ASSERT_TRUE(game_test::CreateRetainedMode());
    ASSERT_TRUE(game_test::BuildSceneFrames());
    ASSERT_EQ(g_d3drm->CreateFrame(g_cameraFrame, &g_minimapFrame), 0);
    ASSERT_EQ(g_d3drm->CreateFrame(g_playerFrame, &g_playerModelFrame), 0);
    ASSERT_EQ(g_d3drm->CreateFrame(g_playerModelFrame, &g_leftSwordTip), 0);
    ASSERT_EQ(g_d3drm->CreateFrame(g_playerModelFrame, &g_rightSwordTip), 0);
    ASSERT_EQ(g_d3drm->CreateFrame(g_worldFrame, &spellPoint_), 0);
    for (int s = 0; s < 3; ++s) {
      g_enemySlots[s] = EnemySlot{};
      ASSERT_EQ(g_d3drm->CreateFrame(g_worldFrame, &g_enemySlots[s].frame), 0);
    }
    for (CharacterRow& row : g_characterRows) row = CharacterRow{nullptr, {}, {}, 0.0f, 0.0f, 0.5f};
    for (EffectRecord& record : g_effects) record.state = 0;
  }

  void TearDown() override {
    for (CharacterRow& row : g_characterRows) row.groundMesh = nullptr;
    for (IDirect3DRMMeshBuilder2* mesh : meshes_) mesh->Release();
    meshes_.clear();
    for (EnemySlot& slot : g_enemySlots) {
      Drop(slot.frame);
      slot = EnemySlot{};
    }
    IDirect3DRMFrame** frames[] = {&g_minimapFrame, &g_leftSwordTip, &g_rightSwordTip, &g_playerModelFrame,
                                   &spellPoint_};
    for (IDirect3DRMFrame** frame : frames) Drop(*frame);
    game_test::ReleaseSceneFrames();
    Drop(g_d3drm);
    platform::hooks::ResetAll();
  }

  // A mesh builder loaded from the quads; released by the fixture.
  IDirect3DRMMeshBuilder2* Ground(const std::vector<GroundQuad>& quads) {
    const std::string name = "ground" + std::to_string(meshes_.size()) + ".x";
    std::ofstream(name, std::ios::trunc) << GroundText(quads);
    IDirect3DRMMeshBuilder2* mesh = nullptr;
    EXPECT_EQ(g_d3drm->CreateMeshBuilder(&mesh), 0);
    if (!mesh) return nullptr;
    meshes_.push_back(mesh);
    EXPECT_EQ(mesh->Load(const_cast<char*>(name.c_str()), nullptr, D3DRMLOAD_FROMFILE, nullptr, nullptr), 0);
    return mesh;
  }

  static D3DVECTOR PositionOf(IDirect3DRMFrame* frame, IDirect3DRMFrame* reference) {
    D3DVECTOR p{};
    frame->GetPosition(reference, &p);
    return p;
  }
  static D3DVECTOR DirectionOf(IDirect3DRMFrame* frame) {
    D3DVECTOR dir{}, up{};
    frame->GetOrientation(g_sceneFrame, &dir, &up);
    return dir;
  }
  static bool Finite(const D3DVECTOR& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

  template <class T>
  static void Drop(T*& slot) {
    if (slot) slot->Release();
    slot = nullptr;
  }

  battle_test::TempWorkDir workDir_;
  IDirect3DRMFrame* spellPoint_ = nullptr;
  std::vector<IDirect3DRMMeshBuilder2*> meshes_;
};

}  // namespace world_test
