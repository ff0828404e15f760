// The program's entry: the single-instance check, the window, the start-up
// sequence in its fixed order, and the one message loop that drives the
// scene functions.
#include <cstdlib>
#include <ctime>

#include "platform/windows.h"
#include "platform/winmain.h"

#include "battle/battle_scene.h"
#include "battle/effects/effect_builders.h"
#include "battle/startup_content.h"
#include "game/main_window.h"
#include "game/program_resets.h"
#include "media/graphics.h"
#include "media/input.h"
#include "media/scene_setup.h"
#include "media/sound.h"
#include "screens/ending.h"
#include "screens/game_over.h"
#include "screens/title.h"
#include "shared/battle_state.h"
#include "shared/options.h"
#include "shared/scene.h"

namespace {

const char* const WINDOW_CLASS_NAME = "TR";
const char* const WINDOW_TITLE = "Vuro Dava Vazu!";
const char* const WARNING_CAPTION = "警告";

// Below this much display memory the textures will mostly end up in system
// memory and the 3D scene gets slow: worth a word to the player, not a stop.
const DWORD LOW_VIDEO_MEMORY_BYTES = 4u * 1024u * 1024u;

void ShowWarning(const char* text) { MessageBoxA(NULL, text, WARNING_CAPTION, MB_TOPMOST); }

// A fatal start-up failure once the devices exist: release first, then tell.
int FailStartup(const char* text) {
  ReleaseGraphicsAfterFailure();
  ShowWarning(text);
  return 0;
}

// The steps after the window exists; 0 after the box of the first fatal one.
int RunStartup(HWND window) {
  ResetScenesAndInput();
  if (!StartGraphics(window)) return FailStartup("Direct3Dの初期化に失敗しました。");
  if (!CreateScene()) return FailStartup("基礎データの作成に失敗しました。");

  // 0 means the query failed, which says nothing about the amount.
  const DWORD totalVideoMemory = GetTotalVideoMemory();
  if (totalVideoMemory != 0 && totalVideoMemory < LOW_VIDEO_MEMORY_BYTES)
    ShowWarning("ビデオメモリが不足している可能性があります。");

  if (!LoadEffectTextures())
    return FailStartup("Textureの読みこみに失敗しました。ビデオメモリの不足が原因だと思われます。");
  if (!LoadBattleImages()) return FailStartup("BMPの読みこみに失敗しました。");

  if (!InitSound(window)) {
    ShowWarning("DirectSoundの初期化に失敗しました。サウンドオフでゲームを始めます。");
    g_soundUnavailable = 1;
    g_soundOff = 1;
  } else if (!LoadSoundEffects()) {
    return FailStartup("WAVEの読みこみに失敗しました。");
  }

  CreateEffects();  // an effect that fails to build is simply not shown
  ProbeJoystick();
  g_tickClock = static_cast<double>(timeGetTime());
  return 1;
}

}  // namespace

void ResetScenesAndInput() {
  g_sceneIndex = SCENE_TITLE;
  ResetTitleScene();
  ResetInput();
}

SceneFunction const g_sceneTable[4] = {RunTitleScene, RunBattleScene, RunGameOverScene, RunEndingScene};

int RegisterMainWindowClass(WNDPROC procedure, const char* className, HINSTANCE instance) {
  WNDCLASSA windowClass;
  windowClass.style = CS_BYTEALIGNCLIENT;
  windowClass.lpfnWndProc = procedure;
  windowClass.cbClsExtra = 0;
  windowClass.cbWndExtra = 0;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(NULL, IDI_APPLICATION);
  windowClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszMenuName = NULL;
  windowClass.lpszClassName = className;
  return RegisterClassA(&windowClass) != 0 ? 1 : 0;
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_KEYDOWN:
      // Play reads the keyboard state itself; only Esc means something here,
      // and it can only arrive between two scene calls.
      if (wParam == VK_ESCAPE) {
        ShowWindow(g_hwnd, SW_HIDE);
        ReleaseGraphics();
        // With nothing left to take another Esc, the quit must come even
        // when it cannot be posted: the thread's own quit cannot fail.
        if (!PostMessageA(window, WM_QUIT, 0, 0)) PostQuitMessage(0);
      }
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand) {
  g_exitAfterFailure = 0;
  ConnectProgramResets();
  if (FindWindowA(WINDOW_CLASS_NAME, NULL) != NULL) {
    MessageBoxA(NULL, "多重起動はできません。（^^;）", "Vuraver_AV", MB_OK);
    return 1;
  }

  if (!RegisterMainWindowClass(MainWindowProc, WINDOW_CLASS_NAME, instance)) {
    ShowWarning("ウインドウクラスの登録に失敗しました。");
    return 1;
  }

  HWND window = CreateWindowExA(0, WINDOW_CLASS_NAME, WINDOW_TITLE, WS_POPUP, 0, 0, 640, 480, NULL,
                                NULL, instance, NULL);
  if (window == NULL) {
    ShowWarning("ウインドウの作成に失敗しました。");
    return 1;
  }

  WINNLSEnableIME(window, FALSE);
  g_hwnd = window;
  ShowWindow(window, showCommand);
  UpdateWindow(window);
  ShowCursor(FALSE);
  srand(static_cast<unsigned>(time(NULL)));

  if (!RunStartup(window)) return 1;

  MSG msg;
  for (;;) {
    if (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
      // Esc and the other normal ends quit with 0; a failure road with 1.
      if (msg.message == WM_QUIT) return msg.wParam != 0 ? static_cast<int>(msg.wParam) : g_exitAfterFailure;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
      continue;
    }
    // An index outside the table or an empty entry would jump
    // nowhere: end the run the way a failing scene does instead.
    const int scene = g_sceneIndex;
    if (scene < 0 || scene >= 4 || g_sceneTable[scene] == nullptr) {
      QuitAfterFailure();
      continue;
    }
    g_sceneTable[scene]();
  }
}
