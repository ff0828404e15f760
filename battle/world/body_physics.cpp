// Bodies on the ground mesh: each body stays on the walkable ground of its
// stage, refuses steps that are too high and the red walls while the exits are
// closed, overlapping bodies are pushed apart, the player falls into low
// ground and enemies sink onto it.
#include "battle/world/body_physics.h"

#include <cmath>

#include "battle/world/characters.h"
#include "platform/d3drm.h"
#include "shared/enemies.h"
#include "shared/graphics_slots.h"
#include "shared/player.h"
#include "shared/release_slot.h"
#include "shared/stages.h"

CharacterRow g_characterRows[4];

namespace {

constexpr D3DCOLOR kWallColour = 0xFFFF0000u;  // opaque pure red
constexpr float kStepHeight = 0.5f;
constexpr float kFallTick = 0.01f;
constexpr float kHalfGravity = -4.9f;
constexpr float kFallAnimStart = 23.0f;

// Solves Q - O = u E1 + v E2 on the XZ plane; 0 when this pair of edges
// cannot be solved that way.
int SolveCorner(float ox, float oz, float ax, float az, float bx, float bz, float px, float pz, int* inside) {
  const float e1x = ax - ox, e1z = az - oz;
  const float e2x = bx - ox, e2z = bz - oz;
  const float qx = px - ox, qz = pz - oz;
  const float d1 = e1z * e2x;
  const float d2 = e1x * e2z;
  const float d = d1 - d2;
  if (d == 0.0f || e2x == 0.0f) return 0;
  const float n1 = qz * e2x;
  const float n2 = qx * e2z;
  const float un = n1 - n2;
  const float u = un / d;
  const float ue = u * e1x;
  const float vn = qx - ue;
  const float v = vn / e2x;
  const float uv = u + v;
  *inside = u >= 0.0f && v >= 0.0f && uv <= 1.0f;
  return 1;
}

bool InUse(int row) { return row == 0 || g_enemySlots[row - 1].active != 0; }

int TestGround(int row, float x, float z) {
  CharacterRow& r = g_characterRows[row];
  return GroundHeightAt(r.groundMesh, x, r.position.y, z, &r.groundY);
}

// A refused spot gives back first the x, then the z, then both.
void KeepOnGround(int row) {
  CharacterRow& r = g_characterRows[row];
  if (TestGround(row, r.position.x, r.position.z)) return;
  if (TestGround(row, r.prevPosition.x, r.position.z)) {
    r.position.x = r.prevPosition.x;
    return;
  }
  if (TestGround(row, r.position.x, r.prevPosition.z)) {
    r.position.z = r.prevPosition.z;
    return;
  }
  r.position.x = r.prevPosition.x;
  r.position.z = r.prevPosition.z;
}

void BackToPrevious(CharacterRow& r) {
  r.position.x = r.prevPosition.x;
  r.position.z = r.prevPosition.z;
}

// Row i steps back halfway and pushes row j out to the sum of their radii.
void PushApart(int i, int j) {
  CharacterRow& a = g_characterRows[i];
  CharacterRow& b = g_characterRows[j];
  const float dx = b.position.x - a.position.x;
  const float dz = b.position.z - a.position.z;
  const float dxx = dx * dx;
  const float dzz = dz * dz;
  const float d = std::sqrt(dxx + dzz);
  const float reach = a.radius + b.radius;
  if (d > reach) return;

  const float mx = a.position.x - a.prevPosition.x;
  const float mz = a.position.z - a.prevPosition.z;
  const float hx = mx * 0.5f;
  const float hz = mz * 0.5f;
  a.position.x = a.prevPosition.x + hx;
  a.position.z = a.prevPosition.z + hz;

  // On the same spot there is no line to push along.
  if (d == 0.0f) {
    BackToPrevious(a);
    BackToPrevious(b);
    return;
  }
  const float ox = b.position.x - a.position.x;
  const float oz = b.position.z - a.position.z;
  const float sx = ox * reach;
  const float sz = oz * reach;
  const float px = sx / d;
  const float pz = sz / d;
  b.position.x = a.position.x + px;
  b.position.z = a.position.z + pz;
  if (!TestGround(j, b.position.x, b.position.z)) {
    BackToPrevious(a);
    BackToPrevious(b);
  }
}

void SettleRow(int i, const int (&order)[4]) {
  if (!InUse(i)) return;
  KeepOnGround(i);
  for (int j : order) {
    if (j == i || !InUse(j)) continue;
    PushApart(i, j);
  }
}

}  // namespace

int PointInTriangleXZ(float x1, float z1, float x2, float z2, float x3, float z3, float px, float pz) {
  int inside = 0;
  if (SolveCorner(x1, z1, x2, z2, x3, z3, px, pz, &inside)) return inside;
  if (SolveCorner(x2, z2, x3, z3, x1, z1, px, pz, &inside)) return inside;
  if (SolveCorner(x3, z3, x1, z1, x2, z2, px, pz, &inside)) return inside;
  return 0;
}

int GroundHeightAt(IDirect3DRMMeshBuilder2* ground, float x, float y, float z, float* height) {
  // A body without ground (none loaded yet) finds nowhere to stand.
  if (!ground || !height) return 0;
  IDirect3DRMFaceArray* faces = nullptr;
  if (ground->GetFaces(&faces) != 0 || !faces) return 0;

  int answer = 0;
  const DWORD count = faces->GetSize();
  for (DWORD i = 0; i < count; ++i) {
    IDirect3DRMFace* face = nullptr;
    if (faces->GetElement(i, &face) != 0 || !face) continue;
    D3DVECTOR v[3]{};
    D3DVECTOR normal{};
    for (DWORD k = 0; k < 3; ++k) face->GetVertex(k, &v[k], &normal);  // the normal of vertex 2 is used
    if (!PointInTriangleXZ(v[0].x, v[0].z, v[1].x, v[1].z, v[2].x, v[2].z, x, z)) {
      face->Release();
      continue;
    }
    // The first face that covers the point decides.
    const bool wall = face->GetColor() == kWallColour && g_stageClear != STAGE_EXITS_OPEN;
    face->Release();
    if (!wall && normal.y != 0.0f) {
      const float ax = (v[0].x - x) * normal.x;
      const float az = (v[0].z - z) * normal.z;
      const float rise = (ax + az) / normal.y;
      const float h = v[0].y + rise;
      const float limit = y + kStepHeight;
      if (h <= limit) {
        *height = h;
        answer = 1;
      }
    }
    break;
  }
  faces->Release();
  return answer;
}

int UpdateBodies() {
  g_playerFrame->GetPosition(g_sceneFrame, &g_characterRows[0].position);
  for (int s = 0; s < 3; ++s)
    if (g_enemySlots[s].active) g_enemySlots[s].frame->GetPosition(g_sceneFrame, &g_characterRows[1 + s].position);

  static constexpr int kForward[4] = {0, 1, 2, 3};
  static constexpr int kBackward[4] = {3, 2, 1, 0};
  for (int i : kForward) SettleRow(i, kForward);
  for (int i : kBackward) SettleRow(i, kBackward);

  // The player's arc starts at 0 every tick and is cut off by the ground.
  CharacterRow& player = g_characterRows[0];
  player.fallTime += kFallTick;
  const float t2 = player.fallTime * player.fallTime;
  float y = kHalfGravity * t2;
  const float fallLine = player.groundY + kStepHeight;
  if (y > fallLine && g_playerState != PLAYER_FALL) {
    g_playerAnimTime = kFallAnimStart;
    g_playerState = PLAYER_FALL;
  }
  if (y < player.groundY) {
    y = player.groundY;
    player.fallTime = 0.0f;
  }
  player.position.y = y;
  g_playerFrame->SetPosition(g_sceneFrame, player.position.x, player.position.y, player.position.z);
  player.prevPosition = player.position;

  for (int s = 0; s < 3; ++s) {
    EnemySlot& slot = g_enemySlots[s];
    if (!slot.active) continue;
    CharacterRow& row = g_characterRows[1 + s];
    row.position.y -= slot.speed;
    if (row.position.y < row.groundY) row.position.y = row.groundY;
    slot.frame->SetPosition(g_sceneFrame, row.position.x, row.position.y, row.position.z);
    row.prevPosition = row.position;
  }
  return 1;
}

void ResetCharacterRows() {
  for (CharacterRow& row : g_characterRows) {
    row.groundMesh = nullptr;
    row.position = {0.0f, 0.0f, 0.0f};
    row.prevPosition = {0.0f, 0.0f, 0.0f};
    row.fallTime = 0.0f;
    row.radius = 0.5f;
  }
}

void ReleaseCharacterGrounds() {
  for (CharacterRow& row : g_characterRows) ReleaseSlot(row.groundMesh);
}
