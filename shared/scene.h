// The four scenes of the main loop and the index of the running one.
#pragma once

enum SceneId {
  SCENE_TITLE = 0,
  SCENE_BATTLE = 1,
  SCENE_GAME_OVER = 2,
  SCENE_ENDING = 3,
};

// The running scene (a SceneId). Zero storage starts the program on the title;
// a scene is left by writing this directly.
extern int g_sceneIndex;
