// Helpers of the enemy and stage-population tests: the generated content as
// the working directory, Retained Mode with the scene frames the enemies live
// in, DirectSound with a buffer in every sound slot, and the enemy globals
// cleared.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "battle/enemies/enemy_ai.h"
#include "battle/player/attack_input.h"
#include "battle/enemies/enemy_spawning.h"
#include "battle/enemies/enemy_states.h"
#include "battle/world/characters.h"
#include "game/game_run.h"
#include "game/program_resets.h"
#include "game/scene_frames_support.h"
#include "game/sound_buffer_support.h"
#include "platform/d3drm.h"
#include "platform/dsound.h"
#include "platform/test_hooks.h"
#include "platform/test_hooks_sound.h"
#include "shared/effects.h"
#include "shared/enemies.h"
#include "shared/graphics_slots.h"
#include "shared/input_state.h"
#include "shared/options.h"
#include "shared/player.h"
#include "shared/scene.h"
#include "shared/sounds.h"
#include "shared/stages.h"

namespace enemy_test {

// The tolerance is absolute and applies to each axis separately, with the bound included: at the
// default, x values of 8.0 and 8.00005 agree while 8.0 and 8.001 do not. A NaN component fails,
// since no comparison with it holds.
inline ::testing::AssertionResult Near(const D3DVECTOR& a, const D3DVECTOR& b, float eps = 1e-4f) {
  if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", "
                                       << b.y << ", " << b.z << ")";
}

inline D3DVECTOR PositionOf(IDirect3DRMFrame* frame, IDirect3DRMFrame* reference) {
  D3DVECTOR p{0, 0, 0};
  frame->GetPosition(reference, &p);
  return p;
}

// The frame's +z in the reference's axes.
inline D3DVECTOR DirectionOf(IDirect3DRMFrame* frame, IDirect3DRMFrame* reference) {
  D3DVECTOR dir{0, 0, 0}, up{0, 0, 0};
  // Retained Mode hands back both axes at once; up is dropped. Enemy models face along their own
  // -z, so one looking along (1, 0, -1) reads here as about (-0.707, 0, 0.707).
  frame->GetOrientation(reference, &dir, &up);
  return dir;
}

// The scene's own children of the world: the player, the map and the look target.
constexpr int kSceneFramesInWorld = 3;

inline int ChildCount(IDirect3DRMFrame* frame) {
  IDirect3DRMFrameArray* children = nullptr;
  // No real count is -1, so a failed query cannot pass for an empty frame in a comparison.
  if (frame->GetChildren(&children) != 0 || !children) return -1;
  const int n = static_cast<int>(children->GetSize());
  // GetChildren hands over a reference to the array, which has to be given back once the size is
  // read.
  children->Release();
  return n;
}

// The enemy code works on globals that outlive a test, so SetUp and TearDown both clear them and
// the platform hooks, and no test depends on what ran before it.
class EnemyFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[4096];
    // Stored ahead of the first assertion: googletest runs TearDown even after a fatal failure in
    // SetUp, and TearDown needs a folder to return to.
    oldCwd_ = getcwd(cwd, sizeof(cwd)) ? cwd : ".";
    const std::string& content = gamerun::ContentFolder(VDV_BINARY_DIR);
    ASSERT_FALSE(content.empty());
    ASSERT_EQ(chdir(content.c_str()), 0);
    platform::hooks::ResetAll();
    ClearGlobals();

    ASSERT_TRUE(game_test::CreateRetainedMode());
    ASSERT_TRUE(game_test::BuildSceneFrames());
    ASSERT_EQ(g_d3drm->CreateFrame(g_playerFrame, &g_playerModelFrame), 0);
    ASSERT_EQ(g_playerFrame->SetPosition(g_sceneFrame, 8.0f, 0.0f, 8.0f), 0);

    ASSERT_EQ(DirectSoundCreate(nullptr, &g_directSound, nullptr), 0);
    ASSERT_EQ(g_directSound->SetCooperativeLevel(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000)), DSSCL_NORMAL), 0);
    for (int id = 0; id < SOUND_COUNT; ++id) {
      g_soundBuffers[id] = NewSoundBuffer();
      // The sound log names buffers by the hooks' own ids; this map turns them back into SoundId
      // values.
      soundOfBuffer_[platform::hooks::SoundBufferId(g_soundBuffers[id])] = id;
    }
    platform::hooks::ClearSoundLog();
  }

  void TearDown() override {
    // Content goes first, while the scene frames and g_d3drm still exist. ClearGlobals must come
    // after the releases, because it overwrites the pointers they work from.
    ReleaseAllContent();  // sounds, enemy slots, ground copies, treasures, the player model
    game_test::ReleaseSceneFrames();
    Drop(g_d3drm);
    ClearGlobals();
    platform::hooks::ResetAll();
    if (chdir(oldCwd_.c_str()) != 0) ADD_FAILURE() << "chdir back";
  }

  template <class T>
  static void Drop(T*& slot) {
    if (slot) slot->Release();
    slot = nullptr;
  }

  // Plain assignment: pointers in the slots and rows are forgotten, not released.
  static void ClearGlobals() {
    for (EnemySlot& enemy : g_enemySlots) enemy = EnemySlot{};
    for (CharacterRow& row : g_characterRows) row = CharacterRow{};
    for (EffectRecord& record : g_effects) record = EffectRecord{};
    for (int s = 0; s < 3; ++s) {
      g_enemyDownTicks[s] = g_enemyStaggerTicks[s] = 0;
      g_enemyRethink[s] = g_enemyAction[s] = 0;
    }
    g_input = InputState{};
    // At difficulty 2 statistics are unreduced: a ZONBI has 120 hp, against 83 at difficulty 0.
    g_difficulty = 2;
    g_stageIndex = 1;
    g_sceneIndex = SCENE_BATTLE;
    g_twoPlayer = 0;
    g_p2EnemySlot = 0;
    g_practiceMode = 0;
    ResetAttackInput();
    g_soundOff = 0;
  }

  // The sounds started since the last call, as SoundId, and whether looping.
  std::vector<int> PlayedSounds(std::vector<int>* looping = nullptr) {
    std::vector<int> played;
    for (const auto& event : platform::hooks::SoundLog()) {
      if (event.action != platform::hooks::SoundAction::Play) continue;
      played.push_back(soundOfBuffer_[event.buffer]);
      // A looping sound lands in both lists; looping is appended to, not emptied first.
      if (looping && event.looping) looping->push_back(soundOfBuffer_[event.buffer]);
    }
    // This discards Stop events too, so a test wanting both must call StoppedSounds first.
    platform::hooks::ClearSoundLog();
    return played;
  }
  // Leaves the log as it is, so a second call reports the same stops again.
  std::vector<int> StoppedSounds() {
    std::vector<int> stopped;
    for (const auto& event : platform::hooks::SoundLog())
      if (event.action == platform::hooks::SoundAction::Stop) stopped.push_back(soundOfBuffer_[event.buffer]);
    return stopped;
  }

  // One tick of the slot's state handler.
  static void RunState(int slot) { g_enemyStateTable[g_enemySlots[slot].state](slot); }

 private:
  static IDirectSoundBuffer* NewSoundBuffer() { return game_test::NewQuietSoundBuffer(g_directSound); }

  std::string oldCwd_;
  std::map<int, int> soundOfBuffer_;
};

}  // namespace enemy_test
