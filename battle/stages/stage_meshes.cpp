// The four meshes of a stage: the drawn map, the minimap before the camera,
// the walkable ground and the camera ground (neither of the last two is ever
// drawn). Every stage change replaces all four.
#include "battle/stages/stage_meshes.h"

#include "battle/world/characters.h"
#include "platform/d3drm.h"
#include "shared/graphics_slots.h"
#include "shared/options.h"
#include "shared/release_slot.h"
#include "shared/stages.h"

// Stages 14 and 23 differ only in their walkable ground; the practice stage 24
// has a map of its own and borrows the rest from stage 22.
const char STAGE_MAP_FILES[25][14] = {
    "X/map/Map0.X",  // 0
    "X/map/Map1.X",  // 1
    "X/map/Map2.X",  // 2
    "X/map/Map3.X",  // 3
    "X/map/Map4.X",  // 4
    "X/map/Map5.X",  // 5
    "X/map/Map6.X",  // 6
    "X/map/Map7.X",  // 7
    "X/map/Map8.X",  // 8
    "X/map/Map9.X",  // 9
    "X/map/Map10.X",  // 10
    "X/map/Map11.X",  // 11
    "X/map/Map12.X",  // 12
    "X/map/Map13.X",  // 13
    "X/map/Map14.X",  // 14
    "X/map/Map15.X",  // 15
    "X/map/Map16.X",  // 16
    "X/map/Map17.X",  // 17
    "X/map/Map18.X",  // 18
    "X/map/Map19.X",  // 19
    "X/map/Map20.X",  // 20
    "X/map/Map21.X",  // 21
    "X/map/Map22.X",  // 22
    "X/map/Map14.X",  // 23
    "X/map/Map24.X",  // 24
};

const char STAGE_MINIMAP_FILES[25][14] = {
    "X/map/M0.X",  // 0
    "X/map/M1.X",  // 1
    "X/map/M2.X",  // 2
    "X/map/M3.X",  // 3
    "X/map/M4.X",  // 4
    "X/map/M5.X",  // 5
    "X/map/M6.X",  // 6
    "X/map/M7.X",  // 7
    "X/map/M8.X",  // 8
    "X/map/M9.X",  // 9
    "X/map/M10.X",  // 10
    "X/map/M11.X",  // 11
    "X/map/M12.X",  // 12
    "X/map/M13.X",  // 13
    "X/map/M14.X",  // 14
    "X/map/M15.X",  // 15
    "X/map/M16.X",  // 16
    "X/map/M17.X",  // 17
    "X/map/M18.X",  // 18
    "X/map/M19.X",  // 19
    "X/map/M20.X",  // 20
    "X/map/M21.X",  // 21
    "X/map/M22.X",  // 22
    "X/map/M14.X",  // 23
    "X/map/M22.X",  // 24
};

const char STAGE_GROUND_FILES[25][14] = {
    "X/map/J0.X",  // 0
    "X/map/J1.X",  // 1
    "X/map/J2.X",  // 2
    "X/map/J3.X",  // 3
    "X/map/J4.X",  // 4
    "X/map/J5.X",  // 5
    "X/map/J6.X",  // 6
    "X/map/J7.X",  // 7
    "X/map/J8.X",  // 8
    "X/map/J9.X",  // 9
    "X/map/J10.X",  // 10
    "X/map/J11.X",  // 11
    "X/map/J12.X",  // 12
    "X/map/J13.X",  // 13
    "X/map/J14_1.X",  // 14
    "X/map/J15.X",  // 15
    "X/map/J16.X",  // 16
    "X/map/J17.X",  // 17
    "X/map/J18.X",  // 18
    "X/map/J19.X",  // 19
    "X/map/J20.X",  // 20
    "X/map/J21.X",  // 21
    "X/map/J22.X",  // 22
    "X/map/J14_2.X",  // 23
    "X/map/J22.X",  // 24
};

const char STAGE_CAMERA_GROUND_FILES[25][15] = {
    "X/map/CJ0.X",  // 0
    "X/map/CJ1.X",  // 1
    "X/map/CJ2.X",  // 2
    "X/map/CJ3.X",  // 3
    "X/map/CJ4.X",  // 4
    "X/map/CJ5.X",  // 5
    "X/map/CJ6.X",  // 6
    "X/map/CJ7.X",  // 7
    "X/map/CJ8.X",  // 8
    "X/map/CJ9.X",  // 9
    "X/map/CJ10.X",  // 10
    "X/map/CJ11.X",  // 11
    "X/map/CJ12.X",  // 12
    "X/map/CJ13.X",  // 13
    "X/map/CJ14.X",  // 14
    "X/map/CJ15.X",  // 15
    "X/map/CJ16.X",  // 16
    "X/map/CJ17.X",  // 17
    "X/map/CJ18.X",  // 18
    "X/map/CJ19.X",  // 19
    "X/map/CJ20.X",  // 20
    "X/map/CJ21.X",  // 21
    "X/map/CJ22.X",  // 22
    "X/map/CJ14.X",  // 23
    "X/map/CJ22.X",  // 24
};

namespace {

constexpr D3DCOLOR MINIMAP_COLOUR = 0x7F3333FF;  // ARGB

// Takes a mesh off its frame and lets it go. A mesh whose load failed was
// never attached: its removal fails harmlessly and is not tested, so the
// next stage loads normally.
template <class T>
void RemoveVisual(IDirect3DRMFrame* frame, T*& mesh) {
  if (!mesh) return;
  if (frame) frame->DeleteVisual(mesh);
  ReleaseSlot(mesh);
}

template <class T>
int LoadMesh(T** mesh, const char* file) {
  if (g_d3drm->CreateMeshBuilder(mesh) != 0 || !*mesh) return 0;
  return (*mesh)->Load(const_cast<char*>(file), nullptr, D3DRMLOAD_FROMFILE, nullptr, nullptr) == 0 ? 1 : 0;
}

}  // namespace

int LoadStageMeshes() {
  const int s = g_stageIndex;

  if (g_mapFrame->SetPosition(g_sceneFrame, 0.0f, 0.0f, 0.0f) != 0) return 0;
  if (g_mapFrame->SetOrientation(g_sceneFrame, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f) != 0) return 0;
  RemoveVisual(g_mapFrame, g_mapMesh);
  if (!LoadMesh(&g_mapMesh, STAGE_MAP_FILES[s])) return 0;
  g_mapMesh->SetPerspective(TRUE);
  if (g_mapFrame->AddVisual(g_mapMesh) != 0) return 0;

  if (!g_minimapFrame && g_d3drm->CreateFrame(g_cameraFrame, &g_minimapFrame) != 0) return 0;
  RemoveVisual(g_minimapFrame, g_minimapMesh);
  if (!LoadMesh(&g_minimapMesh, STAGE_MINIMAP_FILES[s])) return 0;
  g_minimapMesh->SetColor(MINIMAP_COLOUR);
  if (g_minimapFrame->AddVisual(g_minimapMesh) != 0) return 0;

  // In practice and during demonstrations the minimap is parked out of sight.
  const HRESULT placed = g_practiceMode > 0 ? g_minimapFrame->SetPosition(g_playerFrame, 0.0f, 100.0f, 0.0f)
                                            : g_minimapFrame->SetPosition(g_cameraFrame, 0.35f, -0.3f, 1.3f);
  if (placed != 0) return 0;
  if (g_minimapFrame->SetOrientation(g_mapFrame, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f) != 0) return 0;

  ReleaseSlot(g_characterRows[0].groundMesh);
  if (!LoadMesh(&g_characterRows[0].groundMesh, STAGE_GROUND_FILES[s])) return 0;

  ReleaseSlot(g_cameraGroundMesh);
  return LoadMesh(&g_cameraGroundMesh, STAGE_CAMERA_GROUND_FILES[s]);
}

void ResetStageMeshSlots() {
  g_minimapFrame = nullptr;
  g_minimapMesh = nullptr;
  g_cameraGroundMesh = nullptr;
  for (int k = 0; k < 3; ++k) {
    g_exitArrowFrames[k] = nullptr;
    g_exitArrowMeshes[k] = nullptr;
  }
}

void ReleaseStageMeshes() {
  ReleaseSlot(g_minimapFrame);
  ReleaseSlot(g_minimapMesh);
  ReleaseSlot(g_cameraGroundMesh);
  for (int k = 0; k < 3; ++k) {
    ReleaseSlot(g_exitArrowFrames[k]);
    ReleaseSlot(g_exitArrowMeshes[k]);
  }
}
