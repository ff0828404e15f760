// The game-over screen run frame by frame: its sounds, its length with a key
// held, the pictures it frees, and a picture that cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "hud_fixture.h"
#include "message_box_list.h"
#include "screens/game_over.h"

namespace {

namespace hooks = platform::hooks;

// Virtual-key code of the letter X.
constexpr int kKeyX = 0x58;

class GameOverTest : public hud_test::HudFixture {
 protected:
  // Step and frame time are globals that an earlier test may have left midway. The scene index
  // must be set, or RunToTitle would end at once with 0 frames.
  void SetUp() override {
    HudFixture::SetUp();
    g_gameOverStep = 0;
    g_gameOverFrameTime = 0;
    g_sceneIndex = SCENE_GAME_OVER;
  }
  void TearDown() override {
    hooks::SetKeyHeld(kKeyX, false);
    HudFixture::TearDown();
  }
  // Frames until the title returns; each frame's start time in `starts`.
  int RunToTitle(std::vector<uint32_t>* starts = nullptr) {
    int frames = 0;
    // The cap turns a scene that never ends into a wrong count instead of a hang.
    while (g_sceneIndex == SCENE_GAME_OVER && frames < 1000) {
      RunGameOverScene();
      if (starts) starts->push_back(g_gameOverFrameTime);
      ++frames;
    }
    return frames;
  }
  // Picks one sound's events out of the log by buffer id, in the order they happened.
  static std::vector<hooks::SoundEvent> EventsOf(int sound) {
    std::vector<hooks::SoundEvent> out;
    for (const hooks::SoundEvent& e : hooks::SoundLog())
      if (e.buffer == hooks::SoundBufferId(g_soundBuffers[sound])) out.push_back(e);
    return out;
  }
};

// The 175 frames have 174 gaps of at least 33 ms, so the screen lasts at least 5,742 ms even with
// a key down.
TEST_F(GameOverTest, WithAKeyHeldTheTitleReturnsAfter175PacedFrames) {
  hooks::SetKeyHeld(kKeyX, true);
  std::vector<uint32_t> starts;
  EXPECT_EQ(RunToTitle(&starts), 175);
  EXPECT_EQ(g_sceneIndex, SCENE_TITLE);
  EXPECT_EQ(g_gameOverStep, 0);
  for (size_t i = 1; i < starts.size(); ++i) ASSERT_GE(starts[i] - starts[i - 1], 33u) << i;

  for (int loop : {SOUND_SPULSS, SOUND_SPULSS2, SOUND_BACK}) {
    SCOPED_TRACE(loop);
    const auto events = EventsOf(loop);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].action, hooks::SoundAction::Stop);
  }
  const auto end = EventsOf(SOUND_END);
  // Only the last two events are fixed, a single Play and then a Stop; earlier ones may exist.
  ASSERT_GE(end.size(), 2u);
  EXPECT_EQ(end[end.size() - 2].action, hooks::SoundAction::Play);
  EXPECT_FALSE(end[end.size() - 2].looping);
  EXPECT_EQ(end.back().action, hooks::SoundAction::Stop);
  for (int record = 0; record < 2; ++record) {
    EXPECT_EQ(g_pictureSlots[record].surface, nullptr);
    EXPECT_EQ(g_pictureSlots[record].pixels, nullptr);
  }
  EXPECT_TRUE(game_test::Boxes().empty());
}

TEST_F(GameOverTest, WaitsForInputAndTouchesNoSoundWhenSoundIsOff) {
  g_soundOff = 1;
  for (int f = 0; f < 200; ++f) RunGameOverScene();
  EXPECT_EQ(g_gameOverStep, 2) << "still waiting";
  EXPECT_NE(g_pictureSlots[0].pixels, nullptr);
  hooks::SetKeyHeld(kKeyX, true);
  // That is 64 fewer than the 175 of a run with the key down from the start, because the part
  // before the wait is already over.
  EXPECT_EQ(RunToTitle(), 111);
  EXPECT_TRUE(hooks::SoundLog().empty());
}

// A failure road: the scene asks to quit with exit code 1.
TEST_F(GameOverTest, UnreadablePictureAsksToQuit) {
  std::filesystem::remove("Bmp/title/gameover.bmp");
  EXPECT_EQ(UpdateGameOver(), 0);
  // The step does not advance on failure, so the next frame tries the picture again.
  EXPECT_EQ(g_gameOverStep, 0);
  ASSERT_FALSE(game_test::Boxes().empty());
  EXPECT_EQ(game_test::Boxes().back().text, "Failed to ReadBmp");
  EXPECT_TRUE(hooks::SoundLog().empty());
  RunGameOverScene();
  MSG msg{};
  bool quit = false;
  // Empties the queue; WM_QUIT carries the exit code in wParam.
  while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
    if (msg.message == WM_QUIT) quit = msg.wParam == 1;
  EXPECT_TRUE(quit);
}

}  // namespace
