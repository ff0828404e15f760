// The camera rig that follows the player: a fixed distance and height band
// behind the look target above the player, a sideways swing that scrolls the
// battle background, a jolt after a blow, and a floor from the camera ground.
#include "battle/world/camera.h"

#include <cmath>

#include "battle/world/body_physics.h"
#include "platform/d3drm.h"
#include "platform/user32.h"
#include "shared/battle_images.h"
#include "shared/battle_state.h"
#include "shared/graphics_slots.h"
#include "shared/input_state.h"
#include "shared/player.h"
#include "shared/stages.h"

int g_backgroundScroll;
float g_cameraGroundY;

namespace {

constexpr float kLookHeight = 1.2f;
constexpr float kOneThird = 1.0f / 3.0f;
constexpr float kBandSlack = 0.01f;
constexpr float kJoltStep = 0.6f;
constexpr int kScrollStep = 4;
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

enum { DIRECTION_BITS = INPUT_UP | INPUT_DOWN | INPUT_LEFT | INPUT_RIGHT };

// -1 swings left, 1 right, 0 none; only these six exact combinations swing.
int SwingOf(int directions) {
  switch (directions) {
    case INPUT_LEFT:
    case INPUT_UP | INPUT_LEFT:
    case INPUT_DOWN | INPUT_LEFT:
      return -1;
    case INPUT_RIGHT:
    case INPUT_UP | INPUT_RIGHT:
    case INPUT_DOWN | INPUT_RIGHT:
      return 1;
    default:
      return 0;
  }
}

// The background is drawn in two pieces that meet at the scroll offset; a
// piece of width 0 keeps its last rectangles.
void SetBackgroundStrip() {
  if (g_backgroundScroll > kScreenWidth) g_backgroundScroll = 0;
  if (g_backgroundScroll < 0) g_backgroundScroll = kScreenWidth;
  const int s = g_backgroundScroll;
  RECT* rects = g_battleImages[BATTLE_IMAGE_BACKGROUND].rects;
  if (s != 0) {
    SetRect(&rects[11], 0, 0, s, kScreenHeight);
    SetRect(&rects[1], kScreenWidth - s, 0, kScreenWidth, kScreenHeight);
  }
  if (s != kScreenWidth) {
    SetRect(&rects[12], s, 0, kScreenWidth, kScreenHeight);
    SetRect(&rects[2], 0, 0, kScreenWidth - s, kScreenHeight);
  }
}

}  // namespace

void UpdateCamera() {
  const float speed = g_playerSpeed;
  const float distance = g_cameraDistance;

  g_lookTarget->SetPosition(g_playerFrame, 0.0f, kLookHeight, 0.0f);

  // The rig looks where the camera looks, flattened onto the ground. Looking
  // straight up or down gives no heading: the rig keeps the one it has.
  D3DVECTOR dir{}, up{};
  g_cameraFrame->GetOrientation(g_sceneFrame, &dir, &up);
  if (dir.x != 0.0f || dir.z != 0.0f) g_cameraRig->SetOrientation(g_sceneFrame, dir.x, 0.0f, dir.z, 0.0f, 1.0f, 0.0f);

  D3DVECTOR start{};
  g_cameraRig->GetPosition(g_sceneFrame, &start);

  const float creep = 4.0f * speed;
  g_cameraRig->SetPosition(g_cameraRig, 0.0f, 0.0f, creep);

  if (g_fadeState == FADE_NONE) {
    const int swing = SwingOf(g_input.p1 & DIRECTION_BITS);
    const float sideways = 3.0f * speed;
    if (swing < 0) {
      g_backgroundScroll -= kScrollStep;
      g_cameraRig->SetPosition(g_cameraRig, sideways, 0.0f, 0.0f);
    } else if (swing > 0) {
      g_backgroundScroll += kScrollStep;
      g_cameraRig->SetPosition(g_cameraRig, -sideways, 0.0f, 0.0f);
    }
  }
  SetBackgroundStrip();

  D3DVECTOR r{};
  g_cameraRig->GetPosition(g_lookTarget, &r);

  const float band = distance * kOneThird;
  const float bandLow = band - kBandSlack;
  const float bandHigh = band + kBandSlack;
  if (bandLow > r.y) r.y += speed;
  if (r.y > bandHigh) r.y -= speed;

  // Pushed out to the distance when closer; a farther rig is brought in by the creep.
  const float xx = r.x * r.x;
  const float zz = r.z * r.z;
  const float h = std::sqrt(xx + zz);
  if (h > 0.0f && h < distance) {
    const float sx = r.x * distance;
    const float sz = r.z * distance;
    r.x = sx / h;
    r.z = sz / h;
  }

  if (g_hitImpact > 0) {
    const float back = -kJoltStep * static_cast<float>(g_hitImpact);
    g_cameraRig->SetPosition(g_cameraRig, 0.0f, 0.0f, back);
    g_cameraRig->GetPosition(g_lookTarget, &r);
    g_hitImpact = 0;
  }

  D3DVECTOR w{};
  g_lookTarget->Transform(&w, &r);

  // Over no camera ground the rig slides along one axis only, or stays.
  if (!GroundHeightAt(g_cameraGroundMesh, w.x, w.y, w.z, &g_cameraGroundY)) {
    if (GroundHeightAt(g_cameraGroundMesh, start.x, w.y, w.z, &g_cameraGroundY)) {
      w = D3DVECTOR{start.x, start.y, w.z};
    } else if (GroundHeightAt(g_cameraGroundMesh, w.x, w.y, start.z, &g_cameraGroundY)) {
      w = D3DVECTOR{w.x, start.y, start.z};
    } else {
      w = start;
    }
  }
  const float y = w.y > g_cameraGroundY ? w.y : g_cameraGroundY;
  g_cameraRig->SetPosition(g_sceneFrame, w.x, y, w.z);

  g_cameraFrame->LookAt(g_lookTarget, g_sceneFrame, D3DRMCONSTRAIN_Z);
  g_minimapFrame->SetOrientation(g_mapFrame, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
}

void ResetCamera() {
  g_backgroundScroll = 0;
  g_cameraGroundY = 0.0f;
}
