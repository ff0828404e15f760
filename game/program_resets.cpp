// The whole program's resets: start values of the game globals and content
// slots, the best time kept in "se.dat", and the release of everything
// loaded, each a list of the owning topics' own resets in a fixed order.
#include "game/program_resets.h"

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
#include "battle/world/camera.h"
#include "media/frame_names.h"
#include "battle/effects/effect_table.h"
#include "battle/enemies/enemy_spawning.h"
#include "battle/game_start.h"
#include "battle/hud/hud_counters.h"
#include "battle/hud/screen_quads.h"
#include "battle/player/attack_input.h"
#include "battle/player/player_movement.h"
#include "battle/stages/items.h"
#include "battle/stages/stage_meshes.h"
#include "battle/startup_content.h"
#include "battle/world/body_physics.h"
#include "media/canvas_effects.h"
#include "media/graphics.h"
#include "media/sound.h"
#include "platform/windows.h"
#include "screens/screen_pictures.h"
#include "shared/options.h"

namespace {

constexpr uint32_t kDefaultBestTime = 3600000;  // 60 minutes

// The file holds one little-endian 32-bit number. A short file replaces only
// the low-order bytes it has; the rest keep the default's.
void ReadBestTimeFile() {
  unsigned char bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(g_bestTime >> (8 * i));
  HANDLE file = CreateFileA("se.dat", GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD count = 0;
  ReadFile(file, bytes, 4, &count, nullptr);
  CloseHandle(file);
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[i];
  g_bestTime = value;
}

// The options and mode at program start, then the best time from its file.
void ResetOptions() {
  g_effectDetail = 1;
  g_difficulty = 2;
  g_nearestTextures = 1;
  g_soundUnavailable = 0;
  g_soundOff = 0;
  g_practiceMode = 1;
  g_demoIndex = 0;
  g_bestTime = kDefaultBestTime;
  ReadBestTimeFile();
}

}  // namespace

void ResetGameGlobals() {
  ResetSoundSlots();
  ResetBattleImages();
  ResetStageMeshSlots();
  ResetTreasureSlots();
  ResetScreenQuads();
  ResetPlayerObjects();
  ResetEnemySlots();
  ResetEnemyAiMemory();
  ResetEnemyStateCounters();
  ResetFrameNames();
  ResetCharacterRows();
  ResetBattleState();
  ResetAttackInput();
  ResetDoubleTap();
  ResetHudCounters();
  ResetCamera();
  ResetEffectRecords();
  ResetAuraEffects();
  ResetCharacterEffects();
  ResetEnemyAttackEffects();
  ResetExplosion();
  ResetFireThunder();
  ResetStageEffects();
  ResetWaveDistortion();
  ResetOptions();
}

void ReleaseAllContent() {
  ReleaseSounds();
  ReleaseAllPictures();
  ReleaseBattleImages();
  ReleaseCharacterGrounds();
  ReleaseStageMeshes();
  ReleaseTreasures();
  ReleasePlayerObjects();
  ReleaseEnemySlots();
  ReleaseEffectTextures();
  ReleaseScreenQuads();
  ReleaseEffectRecords();
}

void ConnectProgramResets() { g_contentResets = {ResetGameGlobals, ReleaseAllContent}; }
