// The whole program from start-up into the title, steered by scripted keys:
// the title runs after start-up, and Esc ends it from the intro, the menu and
// the options with the shut-down box and exit code 0, with no frame after it.
#include <gtest/gtest.h>

#include <string>

#include "game_run.h"
#include "media/graphics.h"
#include "shared/graphics_slots.h"

namespace {

namespace hooks = platform::hooks;

const std::string& Content() { return gamerun::ContentFolder(VDV_BINARY_DIR); }

const int PUMP_LIMIT = 200000;  // far more idle passes than the intro needs

TEST(WholeGame, StartupReachesTheTitleIntro) {
  gamerun::Run run(Content());
  ASSERT_TRUE(run.ok());
  int introFrames = 0;
  bool escaped = false;
  run.backend().script = [&](gamerun::ScriptedBackend& b, int pump) {
    if (escaped) return;
    if (g_titleState == TITLE_INTRO) ++introFrames;
    if (introFrames == 30 || pump == PUMP_LIMIT) {
      b.QueueKeyEvent(VK_ESCAPE, true);
      escaped = true;
    }
  };
  EXPECT_EQ(run.RunWinMain(), 0);
  EXPECT_EQ(introFrames, 30);
  EXPECT_EQ(g_sceneIndex, SCENE_TITLE);
  EXPECT_GT(run.backend().PresentCount(), 0);
  ASSERT_EQ(hooks::MessageBoxes().size(), 1u);
  EXPECT_EQ(hooks::MessageBoxes()[0].text, "正常に終了しました。");
}

struct EscCase {
  const char* name;
  int titleState;
  bool toOptions;
};

const EscCase ESC_CASES[] = {
    {"intro", TITLE_INTRO, false},
    {"menu", TITLE_MENU, false},
    {"options", TITLE_OPTIONS, true},
};

TEST(WholeGame, EscEndsTheTitleFromEachScreen) {
  for (const EscCase& c : ESC_CASES) {
    SCOPED_TRACE(c.name);
    gamerun::Run run(Content());
    ASSERT_TRUE(run.ok());
      gamerun::TitleDriver driver(c.toOptions);
    int framesThere = 0;
    int presentsAtEsc = -1;
    uint32_t frameTimeAtEsc = 0;
    run.backend().script = [&](gamerun::ScriptedBackend& b, int pump) {
      if (presentsAtEsc >= 0) return;
      if (g_titleState == c.titleState) ++framesThere;
      if (framesThere == 10 || pump == PUMP_LIMIT) {
        b.QueueKeyEvent(VK_ESCAPE, true);
        presentsAtEsc = b.PresentCount();
        frameTimeAtEsc = g_titleFrameTime;
        return;
      }
      driver.Step();
    };
    EXPECT_EQ(run.RunWinMain(), 0);
    EXPECT_EQ(framesThere, 10);
    EXPECT_EQ(g_titleState, c.titleState);
    // No title frame ran after the Esc.
    EXPECT_EQ(run.backend().PresentCount(), presentsAtEsc);
    EXPECT_EQ(g_titleFrameTime, frameTimeAtEsc);
    EXPECT_FALSE(run.backend().WindowVisible());
    EXPECT_EQ(g_ddraw, nullptr);
    ASSERT_EQ(hooks::MessageBoxes().size(), 1u);
    EXPECT_EQ(hooks::MessageBoxes()[0].text, "正常に終了しました。");
    EXPECT_EQ(hooks::MessageBoxes()[0].caption, "");
    EXPECT_EQ(hooks::MessageBoxes()[0].flags, static_cast<unsigned>(MB_TOPMOST));
  }
}

}  // namespace
