// A battle world on generated content, headless with the virtual clock: the
// window, the graphics and the fixed scene as start-up leaves them, with
// sound, and (StartedGame) a game started as the title's one-player choice
// starts it.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/game_start.h"
#include "battle/startup_content.h"
#include "battle/world/characters.h"
#include "game/game_run.h"
#include "game/main_window_support.h"
#include "media/frame_names.h"
#include "media/graphics.h"
#include "media/scene_setup.h"
#include "media/sound.h"
#include "platform/d3drm.h"
#include "platform/test_hooks_core.h"
#include "platform/test_hooks_sound.h"
#include "shared/graphics_slots.h"
#include "shared/options.h"
#include "shared/scene.h"

namespace battle_test {

class BattleWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    run_ = std::make_unique<gamerun::Run>(gamerun::ContentFolder(VDV_BINARY_DIR));
    ASSERT_TRUE(run_->ok());
    platform::hooks::SetClock(1000);
    ASSERT_NO_FATAL_FAILURE(game_test::OpenMainWindow());
    ASSERT_EQ(StartGraphics(g_hwnd), 1);
    ASSERT_EQ(CreateScene(), 1);
    ASSERT_EQ(InitSound(g_hwnd), 1);
    ASSERT_EQ(LoadSoundEffects(), 1);
    for (int id = 0; id < SOUND_COUNT; ++id) soundOf_[platform::hooks::SoundBufferId(g_soundBuffers[id])] = id;
    // A one-player game, as the title's menu leaves it.
    g_practiceMode = 0;
    g_twoPlayer = 0;
    g_sceneIndex = SCENE_BATTLE;
    platform::hooks::ClearMessageBoxes();
    platform::hooks::ClearSoundLog();
  }

  void TearDown() override {
    ReleaseGraphics();
    if (g_hwnd) DestroyWindow(g_hwnd);
    g_hwnd = nullptr;
    g_sceneIndex = SCENE_TITLE;
    run_.reset();
  }

  // Sounds stopped (or started, looping or not) since the last call, by SoundId.
  std::vector<int> Sounds(platform::hooks::SoundAction action) {
    std::vector<int> ids;
    for (const platform::hooks::SoundEvent& e : platform::hooks::SoundLog())
      if (e.action == action) ids.push_back(soundOf_.at(e.buffer));
    platform::hooks::ClearSoundLog();
    return ids;
  }

  static D3DVECTOR PositionOf(IDirect3DRMFrame* frame, IDirect3DRMFrame* reference) {
    D3DVECTOR p{};
    EXPECT_EQ(frame->GetPosition(reference, &p), 0);
    return p;
  }

  // The player frame and row 0 at (x, y, z), as the body physics leaves them
  // after a step there.
  static void PutPlayer(float x, float y, float z) {
    ASSERT_EQ(g_playerFrame->SetPosition(g_sceneFrame, x, y, z), 0);
    g_characterRows[0].position = {x, y, z};
    g_characterRows[0].prevPosition = {x, y, z};
  }

  std::unique_ptr<gamerun::Run> run_;
  std::map<int, int> soundOf_;
};

class StartedGame : public BattleWorld {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(BattleWorld::SetUp());
    ASSERT_EQ(StartGame(), 1);
    platform::hooks::ClearSoundLog();
  }
};

#define EXPECT_VECTOR_NEAR(v, ex, ey, ez)  \
  do {                                     \
    const D3DVECTOR v_ = (v);              \
    EXPECT_NEAR(v_.x, (ex), 1e-4f);        \
    EXPECT_NEAR(v_.y, (ey), 1e-4f);        \
    EXPECT_NEAR(v_.z, (ez), 1e-4f);        \
  } while (0)

}  // namespace battle_test
