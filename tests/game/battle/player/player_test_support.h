// The player's world for unit tests: a headless device with the scene frames,
// the generated content as the working directory, the player's model frame
// and animation set from "X/Tavo.x", a camera rig, the sounds the player
// plays, and the player's values at their game-start values.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/player/attack_input.h"
#include "battle/player/player_movement.h"
#include "battle/game_start.h"
#include "battle/stages/items.h"
#include "battle/world/characters.h"
#include "game/battle_startup_support.h"
#include "game/game_run.h"
#include "media/sound.h"
#include "platform/d3drm.h"
#include "platform/test_hooks_sound.h"
#include "shared/battle_state.h"
#include "shared/effects.h"
#include "shared/graphics_slots.h"
#include "shared/input_state.h"
#include "shared/options.h"
#include "shared/player.h"
#include "shared/sounds.h"
#include "shared/stages.h"

namespace player_test {

namespace hooks = platform::hooks;

class PlayerFixture : public battle_test::DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    char cwd[4096];
    oldCwd_ = getcwd(cwd, sizeof(cwd)) ? cwd : ".";
    const std::string& content = gamerun::ContentFolder(VDV_BINARY_DIR);
    ASSERT_FALSE(content.empty());
    ASSERT_EQ(chdir(content.c_str()), 0);

    ASSERT_EQ(g_d3drm->CreateFrame(g_playerFrame, &g_playerModelFrame), 0);
    ASSERT_EQ(g_d3drm->CreateAnimationSet(&g_playerAnimSet), 0);
    ASSERT_EQ(g_playerAnimSet->Load(const_cast<char*>("X/Tavo.x"), nullptr, D3DRMLOAD_FROMFILE, nullptr, nullptr,
                                    g_playerModelFrame),
              0);

    ASSERT_EQ(InitSound(battle_test::kSoundWindow), 1);
    const struct {
      int id;
      const char* file;
    } kWaves[] = {{SOUND_CURSOR, "Wave/cursor.wav"},   {SOUND_CURSOR2, "Wave/cursor2.wav"},
                  {SOUND_CHARGE, "Wave/churge.wav"},   {SOUND_DOWN, "Wave/down.wav"},
                  {SOUND_CHARGE2, "Wave/churge.wav"},  {SOUND_BUTTON1, "Wave/button1.wav"},
                  {SOUND_BUTTON2, "Wave/button2.wav"}};
    for (const auto& wave : kWaves) ASSERT_EQ(LoadWaveBuffer(wave.file, &g_soundBuffers[wave.id]), 1) << wave.file;
    g_soundOff = 0;
    hooks::ClearSoundLog();

    g_input = InputState{};
    ResetAttackInput();
    ResetDoubleTap();
    ResetPlayerValues();
    g_stageIndex = 0;  // as the game's first stage change leaves it
    g_playerGuardTicks = 0;
    g_practiceMode = 0;
    g_demoIndex = 0;
    g_fadeState = 0;
    g_attackConnected = 0;
    g_characterRows[0] = CharacterRow{};
  }

  void TearDown() override {
    if (chdir(oldCwd_.c_str()) != 0) ADD_FAILURE() << "chdir back";
    DeviceFixture::TearDown();
  }

  // One poll: the word held now, the last one becomes the previous.
  static void Hold(uint16_t word) {
    // Copied first, or both words would be the new one. Holding the same word twice leaves them
    // equal: held, not newly pressed.
    g_input.p1Prev = g_input.p1;
    g_input.p1 = word;
  }

  // The player's part of one battle tick, in the tick's order.
  static void PlayerTick(uint16_t word) {
    Hold(word);
    ReadAttackButtons();
    // One table entry runs per tick; a state it sets is looked up by the next PlayerTick.
    g_playerStateTable[g_playerState]();
    MovePlayerFromInput();
  }

  // How often sound `id` was started (stopped) since the log was cleared.
  static int Plays(int id) { return Count(id, hooks::SoundAction::Play); }
  static int Stops(int id) { return Count(id, hooks::SoundAction::Stop); }
  static int Count(int id, hooks::SoundAction action) {
    const int buffer = hooks::SoundBufferId(g_soundBuffers[id]);
    int count = 0;
    for (const hooks::SoundEvent& e : hooks::SoundLog())
      if (e.buffer == buffer && e.action == action) ++count;
    return count;
  }

  static D3DVECTOR PositionIn(IDirect3DRMFrame* frame, IDirect3DRMFrame* reference) {
    D3DVECTOR p{};
    frame->GetPosition(reference, &p);
    return p;
  }

  // The colour of a mesh's first face.
  static D3DCOLOR MeshColor(IDirect3DRMMeshBuilder* mesh) {
    // GetFaces and GetElement each hand out a counted reference, released below. The 0 returned on
    // failure differs from any item fade colour, whose alpha is 0xCC.
    IDirect3DRMFaceArray* faces = nullptr;
    if (mesh->GetFaces(&faces) != 0 || !faces) return 0;
    IDirect3DRMFace* face = nullptr;
    D3DCOLOR color = 0;
    if (faces->GetElement(0, &face) == 0 && face) {
      color = face->GetColor();
      face->Release();
    }
    faces->Release();
    return color;
  }

 private:
  std::string oldCwd_;
};

// Compares axis by axis, not by distance, and a NaN fails.
inline ::testing::AssertionResult Near(const D3DVECTOR& a, const D3DVECTOR& b, float eps = 1e-4f) {
  if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", "
                                       << b.y << ", " << b.z << ")";
}

}  // namespace player_test
