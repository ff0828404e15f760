// The platform objects a whole program holds: two practice battles leave the
// title with the same live objects each time (what a battle loads once is
// kept for the next), and the program's end releases every one of them.
#include <gtest/gtest.h>

#include "battle_driver.h"
#include "game_run.h"
#include "platform/test_hooks_objects.h"
#include "shared/options.h"

namespace {

namespace hooks = platform::hooks;

TEST(WholeGameObjects, ReturnsToTheTitleKeepTheSameObjectsAndTheEndReleasesAll) {
  gamerun::Run run(gamerun::ContentFolder(VDV_BINARY_DIR));
  ASSERT_TRUE(run.ok());
  hooks::SetClockStepPerRead(50);
  const long before = hooks::LiveObjectCount();

  std::vector<long> onTitle;  // once the menu is up again after each practice
  int practices = 0;
  bool inBattle = false, escaped = false;
  gamerun::MenuChoice title(MENU_PRACTICE);
  run.backend().script = [&](gamerun::ScriptedBackend& b, int pass) {
    if (pass == 0) std::srand(1);
    const bool menu = g_sceneIndex == SCENE_TITLE && g_titleState == TITLE_MENU && g_menuState == MENU_CHOOSE;
    if (escaped) return;
    if (pass > 20000 || (menu && practices == 2 && onTitle.size() == 2)) {
      b.QueueKeyEvent(VK_ESCAPE, true);
      escaped = true;
      return;
    }
    if (menu && static_cast<int>(onTitle.size()) < practices) onTitle.push_back(hooks::LiveObjectCount());
    if (g_sceneIndex == SCENE_BATTLE && !inBattle) ++practices;
    inBattle = g_sceneIndex == SCENE_BATTLE;
    // Into practice, and straight out with the spell key once it has faded in.
    title.Step();
    hooks::SetKeyHeld('V', inBattle && g_fadeState == 0 && pass % 4 < 2);
  };
  EXPECT_EQ(run.RunWinMain(), 0);
  ASSERT_EQ(onTitle.size(), 2u);
  EXPECT_GT(onTitle[0], before);
  EXPECT_EQ(onTitle[1], onTitle[0]);
  EXPECT_EQ(hooks::LiveObjectCount(), before);
}

}  // namespace
