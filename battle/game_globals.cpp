// Start values of the game globals and content slots, the best time kept in
// "se.dat", and the release of everything loaded.
#include "battle/game_globals.h"

#include <cstdint>

#include "battle/battle_scene.h"
#include "battle/effects/aura_effects.h"
#include "battle/effects/character_effects.h"
#include "battle/effects/enemy_attack_effects.h"
#include "battle/effects/explosion.h"
#include "battle/effects/fire_thunder.h"
#include "battle/effects/stage_effects.h"
#include "battle/enemies/enemy_ai.h"
#include "battle/enemies/enemy_states.h"
#include "battle/game_start.h"
#include "battle/world/camera.h"
#include "platform/windows.h"
#include "platform/d3d.h"
#include "platform/d3drm.h"
#include "platform/ddraw.h"
#include "platform/dsound.h"
#include "shared/battle_images.h"
#include "shared/battle_state.h"
#include "shared/characters.h"
#include "shared/effects.h"
#include "shared/enemies.h"
#include "shared/items.h"
#include "shared/options.h"
#include "shared/pictures.h"
#include "shared/player.h"
#include "shared/screen_quads.h"
#include "shared/sounds.h"
#include "shared/stages.h"
#include "shared/textures.h"
#include "shared/release_slot.h"

namespace {

// In milliseconds: 60 x 60 x 1000.
constexpr uint32_t kDefaultBestTime = 3600000;  // 60 minutes

// The file holds one little-endian 32-bit number. A short file replaces only
// the low-order bytes it has; the rest keep the default's.
void ReadBestTimeFile() {
  // Seeded from g_bestTime, low byte first, so whatever the read does not overwrite keeps the
  // default. 3600000 is 0x0036EE80, stored as 80 EE 36 00; a one-byte file holding 10 gives
  // 0x0036EE10, or 3599888. When the file cannot be opened, the read fails and all four bytes come
  // back unchanged.
  unsigned char bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(g_bestTime >> (8 * i));
  HANDLE file = CreateFileA("se.dat", GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD count = 0;
  ReadFile(file, bytes, 4, &count, nullptr);
  CloseHandle(file);
  uint32_t value = 0;
  // Runs from the high byte down, undoing the split above whatever the machine's byte order.
  for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[i];
  g_bestTime = value;
}

}  // namespace

// Overwrites pointers without releasing them, so it must run while the slots hold nothing; a
// loaded object's reference would be lost here.
void ResetGameGlobals() {
  for (IDirectSoundBuffer*& buffer : g_soundBuffers) buffer = nullptr;
  g_directSound = nullptr;
  g_primarySoundBuffer = nullptr;

  // The rectangles too: the camera sets the background's for each frame.
  for (BattleImage& image : g_battleImages) image = BattleImage{};
  for (CharacterRow& row : g_characterRows) row.groundMesh = nullptr;

  g_minimapFrame = nullptr;
  g_minimapMesh = nullptr;
  g_cameraGroundMesh = nullptr;
  for (int k = 0; k < 3; ++k) {
    g_exitArrowFrames[k] = nullptr;
    g_exitArrowMeshes[k] = nullptr;
  }

  for (TreasureSlot& treasure : g_treasureSlots) {
    treasure.frame = nullptr;
    treasure.mesh = nullptr;
    treasure.taken = 0;
    treasure.active = 0;
  }

  for (ScreenQuad& quad : g_screenQuads) quad.material = nullptr;
  // Unbuilt and stopped: a record's state outlives ReleaseAllContent.
  for (EffectRecord& record : g_effects) record = EffectRecord{};

  g_playerAnimSet = nullptr;
  g_playerModelFrame = nullptr;
  g_leftHandFrame = nullptr;
  g_rightHandFrame = nullptr;
  g_leftSwordTip = nullptr;
  g_rightSwordTip = nullptr;
  // Ten afterimages for each sword. Their in-use flags are cleared by ResetPlayerValues at each
  // game start instead.
  for (int k = 0; k < 10; ++k) {
    g_rightTrailFrames[k] = nullptr;
    g_leftTrailFrames[k] = nullptr;
    g_rightTrailMeshes[k] = nullptr;
    g_leftTrailMeshes[k] = nullptr;
  }

  g_twoPlayerMarkerFrame = nullptr;
  g_twoPlayerMarkerMesh = nullptr;
  // LoadPlayer builds the player's objects only while this is 0, so it is cleared together with
  // their pointers.
  g_playerLoaded = 0;
  // The HUD counters only raise these two, and only in practice mode; ResetPlayerValues leaves
  // them alone, so they carry over from game to game.
  g_bestComboHits = 0;
  g_bestComboDamage = 0;

  ResetEnemySlots();
  ResetEnemyStateCounters();
  ResetFrameNames();
  ResetBattleScene();
  ResetCamera();
  ResetAuraEffects();
  ResetCharacterEffects();
  ResetEnemyAttackEffects();
  ResetExplosion();
  ResetFireThunder();
  ResetStageEffects();

  for (CharacterRow& row : g_characterRows) {
    row.position = {0.0f, 0.0f, 0.0f};
    row.prevPosition = {0.0f, 0.0f, 0.0f};
    row.fallTime = 0.0f;
    // For an enemy's row the two-player marker's height derives from this: 0.2 + 2 x 0.5 = 1.2
    // above its frame.
    row.radius = 0.5f;
  }

  g_fadeState = FADE_IN;
  g_hitImpact = 0;
  g_cameraDistance = 6.0f;
  g_effectDetail = 1;
  g_difficulty = 2;
  g_nearestTextures = 1;
  g_soundUnavailable = 0;
  g_soundOff = 0;
  // Above 0, the battle frame draws the practice panel in place of the item bar and hides the play
  // and best times.
  g_practiceMode = 1;
  g_demoIndex = 0;
  // Must come before the read below, which falls back on this value byte by byte.
  g_bestTime = kDefaultBestTime;

  ReadBestTimeFile();
}

void ReleaseAllContent() {
  for (IDirectSoundBuffer*& buffer : g_soundBuffers) {
    if (buffer) {
      buffer->Stop();
      ReleaseSlot(buffer);
    }
  }
  ReleaseSlot(g_primarySoundBuffer);
  // Goes after every buffer, because the buffers belong to this device object.
  ReleaseSlot(g_directSound);

  for (PictureSlot& picture : g_pictureSlots) {
    ReleaseSlot(picture.surface);
    if (picture.pixels) {
      GlobalFree(picture.pixels);
      // GlobalFree leaves the pointer as it was; clearing it keeps a second run from freeing the
      // block twice.
      picture.pixels = nullptr;
    }
  }
  for (BattleImage& image : g_battleImages) ReleaseSlot(image.surface);
  for (CharacterRow& row : g_characterRows) ReleaseSlot(row.groundMesh);

  ReleaseSlot(g_minimapFrame);
  ReleaseSlot(g_minimapMesh);
  ReleaseSlot(g_cameraGroundMesh);
  for (int k = 0; k < 3; ++k) {
    ReleaseSlot(g_exitArrowFrames[k]);
    ReleaseSlot(g_exitArrowMeshes[k]);
  }
  for (TreasureSlot& treasure : g_treasureSlots) {
    ReleaseSlot(treasure.frame);
    ReleaseSlot(treasure.mesh);
  }

  // From here to the two-player marker these are the same slots ReleasePlayerObjects handles, so a
  // new player object needs adding in both. The exit arrows, built along with them, are released
  // separately above.
  ReleaseSlot(g_playerAnimSet);
  ReleaseSlot(g_playerModelFrame);
  ReleaseSlot(g_leftHandFrame);
  ReleaseSlot(g_rightHandFrame);
  ReleaseSlot(g_leftSwordTip);
  ReleaseSlot(g_rightSwordTip);
  for (int k = 0; k < 10; ++k) {
    ReleaseSlot(g_rightTrailFrames[k]);
    ReleaseSlot(g_leftTrailFrames[k]);
    ReleaseSlot(g_rightTrailMeshes[k]);
    ReleaseSlot(g_leftTrailMeshes[k]);
  }
  ReleaseSlot(g_twoPlayerMarkerFrame);
  ReleaseSlot(g_twoPlayerMarkerMesh);

  for (EnemySlot& enemy : g_enemySlots) {
    ReleaseSlot(enemy.animSet);
    ReleaseSlot(enemy.frame);
    for (IDirect3DRMFrame2*& point : enemy.attackPoints) ReleaseSlot(point);
  }

  for (TextureSlot& slot : g_effectTextures) ReleaseSlot(slot.texture);
  for (ScreenQuad& quad : g_screenQuads) ReleaseSlot(quad.material);

  // A part frame's death frees its strip's vertex copy, which lives in the
  // part array: the array goes only after every part frame.
  for (EffectRecord& record : g_effects) {
    for (int i = 0; i < record.partCount && record.parts; ++i) {
      EffectPart& part = record.parts[i];
      if (part.frame) {
        // The parent holds its own reference to the part frame. Without this detach, the release
        // below would leave the frame alive until record.frame goes, after the array is deleted.
        if (record.frame) record.frame->DeleteChild(part.frame);
        ReleaseSlot(part.frame);
      }
      ReleaseSlot(part.material);
    }
    delete[] record.parts;
    record.parts = nullptr;
    // Count and array are cleared together, so a second run skips the part loop.
    record.partCount = 0;
    // Last, since the loop above still needs it to detach the parts.
    ReleaseSlot(record.frame);
  }
}
