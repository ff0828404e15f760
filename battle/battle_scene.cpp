// The battle scene. No battle can start yet (StartGame still fails), so this
// scene is never reached.
#include "battle/battle_scene.h"

int RunBattleScene() { return 1; }
int BattleTick() { return 1; }
int StepLightFade(int fadeIn) { return 0; }
void TickCountdowns() {}
void SelectP2Enemy() {}
void PlayDemoInput() {}
