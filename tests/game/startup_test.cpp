// The whole start-up of the program on generated content: every failing step
// gives exactly its boxes in order, never the box that says the game ended
// normally, and a non-zero exit code; Esc ends a started game with the
// shut-down box and exit code 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_run.h"
#include "game/main_window.h"
#include "media/graphics.h"
#include "message_box_list.h"
#include "platform/test_hooks_ddraw.h"
#include "platform/test_hooks_sound.h"
#include "shared/options.h"
#include "shared/scene.h"

namespace {

namespace hooks = platform::hooks;

using game_test::Box;
using game_test::Boxes;

const std::string& Content() { return gamerun::ContentFolder(VDV_BINARY_DIR); }

const unsigned TOP = MB_TOPMOST;
// Box lists are compared whole, so leaving this one out of a case's list is what checks that it
// was not shown.
const Box SHUTDOWN{"正常に終了しました。", "", TOP};
const Box DDRAW_ERROR{"DirectDrawの初期化に失敗しました。", "error", TOP};
const Box D3D_ERROR{"Direct3Dの初期化に失敗しました。", "error", TOP};
// Has the same text as D3D_ERROR and differs only in its caption, so the caption is what tells the
// two apart. It follows either DDRAW_ERROR or D3D_ERROR: the inner step reports first, then the
// start-up.
const Box GRAPHICS_FAILED{"Direct3Dの初期化に失敗しました。", "警告", TOP};
const Box SCENE_FAILED{"基礎データの作成に失敗しました。", "警告", TOP};
const Box TEXTURES_FAILED{"Textureの読みこみに失敗しました。ビデオメモリの不足が原因だと思われます。", "警告", TOP};
const Box IMAGES_FAILED{"BMPの読みこみに失敗しました。", "警告", TOP};
const Box WAVES_FAILED{"WAVEの読みこみに失敗しました。", "警告", TOP};
// Unlike the failures above, this and the low-memory box are warnings: start-up goes on, and the
// shut-down box still comes at the end.
const Box NO_SOUND{"DirectSoundの初期化に失敗しました。サウンドオフでゲームを始めます。", "警告", TOP};
const Box LOW_VIDEO_MEMORY{"ビデオメモリが不足している可能性があります。", "警告", TOP};

// Each row sets either failCall or hideFile and leaves the other null. nth counts from 1 and is 0,
// unused, in rows that hide a file. boxes holds the complete list in the order shown.
struct StartupCase {
  const char* name;
  const char* failCall;  // a platform call made to fail...
  int nth;               // ...at its nth call
  const char* hideFile;  // or a content file taken away
  std::vector<Box> boxes;
};

const std::vector<StartupCase>& StartupCases() {
  // A call made several times reaches different steps through nth: the first CreateFrame is the
  // scene root, the third the player's frame and the eighth the light's. Adding or reordering such
  // calls in the scene set-up shifts these numbers. Hiding Bmp/go.bmp takes the file from images
  // 11 and 12, but only "11" is shown because loading stops there.
  static const std::vector<StartupCase> cases = {
      {"class registration", "RegisterClassA", 1, nullptr,
       {{"ウインドウクラスの登録に失敗しました。", "警告", TOP}}},
      {"window creation", "CreateWindowExA", 1, nullptr, {{"ウインドウの作成に失敗しました。", "警告", TOP}}},

      {"DirectDraw object", "DirectDrawCreate", 1, nullptr, {DDRAW_ERROR, GRAPHICS_FAILED}},
      {"exclusive mode", "SetCooperativeLevel", 1, nullptr, {DDRAW_ERROR, GRAPHICS_FAILED}},
      {"display mode", "SetDisplayMode", 1, nullptr, {DDRAW_ERROR, GRAPHICS_FAILED}},
      {"primary surface", "CreateSurface", 1, nullptr, {DDRAW_ERROR, GRAPHICS_FAILED}},
      {"back buffer", "GetAttachedSurface", 1, nullptr, {DDRAW_ERROR, GRAPHICS_FAILED}},
      {"pixel format", "GetSurfaceDesc", 1, nullptr, {DDRAW_ERROR, GRAPHICS_FAILED}},

      {"Retained Mode", "Direct3DRMCreate", 1, nullptr, {D3D_ERROR, GRAPHICS_FAILED}},
      {"3D device", "CreateDevice", 1, nullptr, {D3D_ERROR, GRAPHICS_FAILED}},
      {"Retained-Mode device", "CreateDeviceFromD3D", 1, nullptr,
       {D3D_ERROR, GRAPHICS_FAILED}},

      {"scene root", "CreateFrame", 1, nullptr, {SCENE_FAILED}},
      {"player frame, placed right after", "CreateFrame", 3, nullptr, {SCENE_FAILED}},
      {"light frame", "CreateFrame", 8, nullptr, {SCENE_FAILED}},
      {"ambient light", "CreateLightRGB", 1, nullptr, {SCENE_FAILED}},
      {"directional light", "CreateLightRGB", 2, nullptr, {SCENE_FAILED}},
      {"viewport", "CreateViewport", 1, nullptr, {SCENE_FAILED}},

      // The texture loader shows nothing of its own for a missing file.
      {"first effect texture", nullptr, 0, "bmp/effect/impact.bmp", {TEXTURES_FAILED}},
      {"last effect texture", nullptr, 0, "bmp/effect/satan.bmp", {TEXTURES_FAILED}},
      {"battle image 0", nullptr, 0, "Bmp/Battle/森.bmp", {{"a", "", TOP}, {"0", "", TOP}, IMAGES_FAILED}},
      {"battle image 9", nullptr, 0, "Bmp/Battle/word.bmp", {{"a", "", TOP}, {"9", "", TOP}, IMAGES_FAILED}},
      {"battle images 11 and 12", nullptr, 0, "Bmp/go.bmp",
       {{"a", "", TOP}, {"11", "", TOP}, IMAGES_FAILED}},

      {"wave file", nullptr, 0, "Wave/swing.wav", {{"ファイルオープンに失敗", "", TOP}, WAVES_FAILED}},
      // The first sound buffer made is DirectSound's primary one.
      {"wave buffer", "IDirectSound::CreateSoundBuffer", 2, nullptr,
       {{"DSOFFBUFFERの作成に失敗しました", "", TOP}, WAVES_FAILED}},
      {"wave buffer lock", "IDirectSoundBuffer::Lock", 1, nullptr,
       {{"DSOFFBUFFERのロックに失敗しました", "", TOP}, WAVES_FAILED}},
  };
  return cases;
}

// Every case goes through the real WinMain with a single fault in place, then checks the exit
// code, the boxes, that no message was pumped and that DirectDraw is gone.
TEST(Startup, EachFailingStepShowsExactlyItsBoxesAndExitsNonZero) {
  for (const StartupCase& c : StartupCases()) {
    SCOPED_TRACE(c.name);
    gamerun::Run run(Content());
    ASSERT_TRUE(run.ok());
    // Declared after run, so it is destroyed before it at the end of each case. It stays null for
    // cases that fail a call.
    std::unique_ptr<gamerun::HiddenFile> hidden;
    if (c.hideFile) {
      hidden = std::make_unique<gamerun::HiddenFile>(c.hideFile);
      ASSERT_TRUE(hidden->ok()) << c.hideFile;
    }
    // Armed after the run is set up, so that the failure is there for the start-up's own calls.
    if (c.failCall) hooks::FailCall(c.failCall, c.nth);
    run.EscAtPump(0);  // ends the game should start-up get through after all

    EXPECT_EQ(run.RunWinMain(), 1);
    EXPECT_EQ(Boxes(), c.boxes);
    EXPECT_EQ(run.backend().pumps, 0) << "the message loop ran";
    // Holds for late failures too: a wave that cannot be loaded comes after DirectDraw has
    // started, and the start-up must still release it.
    EXPECT_EQ(g_ddraw, nullptr);
  }
}

TEST(Startup, EscAtOnceShowsOnlyTheShutdownBox) {
  gamerun::Run run(Content());
  ASSERT_TRUE(run.ok());
  run.EscAtPump(0);
  EXPECT_EQ(run.RunWinMain(), 0);
  // The exact list also rules out any warning, so this content with no fault starts without
  // complaint.
  EXPECT_EQ(Boxes(), std::vector<Box>{SHUTDOWN});
  EXPECT_EQ(g_ddraw, nullptr);
  EXPECT_EQ(g_sceneFrame, nullptr);
  EXPECT_FALSE(run.backend().WindowVisible());
  // Sound is on by default when a device is found; the test without a device expects 1 here.
  EXPECT_EQ(g_soundOff, 0);
}

TEST(Startup, SecondCopyOnlyShowsItsBox) {
  gamerun::Run run(Content());
  ASSERT_TRUE(run.ok());
  // The class and window made by hand stand in for a first copy that is already running.
  ASSERT_EQ(RegisterMainWindowClass(MainWindowProc, "TR", NULL), 1);
  ASSERT_NE(CreateWindowExA(0, "TR", "first", WS_POPUP, 0, 0, 640, 480, NULL, NULL, NULL, NULL), nullptr);
  // The registration and window above went through the same counted calls. Without this reset the
  // zero counts below would fail even though WinMain stopped in time.
  hooks::ResetFaults();  // call counts from here
  EXPECT_EQ(run.RunWinMain(), 1);
  // This box uses MB_OK, not the MB_TOPMOST that the boxes defined at the top share.
  EXPECT_EQ(Boxes(), (std::vector<Box>{{"多重起動はできません。（^^;）", "Vuraver_AV", MB_OK}}));
  EXPECT_EQ(hooks::CallCount("RegisterClassA"), 0);
  EXPECT_EQ(hooks::CallCount("CreateWindowExA"), 0);
  EXPECT_EQ(hooks::CallCount("DirectDrawCreate"), 0);
}

TEST(Startup, NoSoundDeviceStartsWithSoundOff) {
  gamerun::Run run(Content());
  ASSERT_TRUE(run.ok());
  hooks::SetSoundDeviceMissing(true);
  run.EscAtPump(0);
  EXPECT_EQ(run.RunWinMain(), 0);
  EXPECT_EQ(Boxes(), (std::vector<Box>{NO_SOUND, SHUTDOWN}));
  EXPECT_EQ(g_soundOff, 1);
  // Two separate flags: g_soundOff is also the player's option, while this one records that there
  // is no device, so that the option cannot be switched back on.
  EXPECT_EQ(g_soundUnavailable, 1);
}

// The two sizes lie on either side of the limit: 3 MB gives the warning and exactly 4 MB does not.
// Both runs start and end normally with exit code 0.
TEST(Startup, LowVideoMemoryIsOnlyAWarning) {
  const struct {
    uint32_t bytes;
    std::vector<Box> boxes;
  } cases[] = {
      {3u * 1024u * 1024u, {LOW_VIDEO_MEMORY, SHUTDOWN}},
      {4u * 1024u * 1024u, {SHUTDOWN}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    gamerun::Run run(Content());
    ASSERT_TRUE(run.ok());
    hooks::SetTotalVideoMemory(c.bytes);
    run.EscAtPump(0);
    EXPECT_EQ(run.RunWinMain(), 0);
    EXPECT_EQ(Boxes(), c.boxes);
  }
}

TEST(Startup, OtherKeysDoNothingAndClosingTheWindowQuitsWithoutRelease) {
  gamerun::Run run(Content());
  ASSERT_TRUE(run.ok());
  // The script is called with the pump's number. The keys go in at pump 0 and the close only at
  // pump 3, which leaves the loop time to react to them.
  run.backend().script = [](gamerun::ScriptedBackend& b, int pump) {
    if (pump == 0) {
      b.QueueKeyEvent('X', true);
      b.QueueKeyEvent(VK_RETURN, true);
      b.QueueKeyEvent('X', false);
    }
    if (pump == 3) b.RequestClose();
  };
  EXPECT_EQ(run.RunWinMain(), 0);
  // The shut-down box belongs to the Esc road; closing the window exits with 0 but shows nothing.
  EXPECT_TRUE(Boxes().empty());
  EXPECT_NE(g_ddraw, nullptr);  // a destroyed window quits without a release
  // WinMain left the graphics alive, so the test releases them itself rather than pass them on to
  // the next one.
  ReleaseGraphics();
}

TEST(Startup, SceneIndexOutsideTheTableEndsTheRunInsteadOfJumping) {
  // Just above the table, below it and far above it; a check of the upper bound alone would let -1
  // through.
  for (int index : {4, -1, 100}) {
    SCOPED_TRACE(index);
    gamerun::Run run(Content());
    ASSERT_TRUE(run.ok());
    run.backend().script = [index](gamerun::ScriptedBackend&, int pump) {
      // Set from inside the loop, once start-up is over, so that start-up cannot overwrite it.
      if (pump == 0) g_sceneIndex = index;
    };
    EXPECT_EQ(run.RunWinMain(), 1);
    EXPECT_TRUE(Boxes().empty());
    // The index is a global and would still be out of range when the next case starts.
    g_sceneIndex = SCENE_TITLE;
    ReleaseGraphics();
  }
}

// A quit that cannot be posted still ends the program, with the exit code
// of the road that asked for it, and no scene runs after it. Should the quit
// never come, closing the window at pump 100 stops the run all the same.
TEST(Startup, QuitThatCannotBePostedStillEndsTheRun) {
  // The two roads differ in exit code and boxes, so a run that ended by the wrong road would show:
  // Esc gives 0 with the shut-down box, a bad scene index gives 1 with none.
  const struct {
    const char* name;
    int sceneIndex;  // set at pump 0; the title when in the table
    bool esc;
    int exitCode;
    std::vector<Box> boxes;
  } cases[] = {
      {"Esc", SCENE_TITLE, true, 0, {SHUTDOWN}},
      {"failing scene", 4, false, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gamerun::Run run(Content());
    ASSERT_TRUE(run.ok());
    hooks::FailCallsFrom("PostMessageA");
    // Capturing the case by reference is enough because the script runs only inside RunWinMain,
    // within the same pass of the loop.
    run.backend().script = [&c](gamerun::ScriptedBackend& b, int pump) {
      if (pump == 0) {
        g_sceneIndex = c.sceneIndex;
        if (c.esc) b.QueueKeyEvent(VK_ESCAPE, true);
      }
      if (pump == 100) b.RequestClose();
    };
    EXPECT_EQ(run.RunWinMain(), c.exitCode);
    EXPECT_EQ(Boxes(), c.boxes);
    // Separates a prompt end from the close at pump 100, which would also stop the loop but far
    // too late.
    EXPECT_LT(run.backend().pumps, 5) << "the loop went on after the quit";
    g_sceneIndex = SCENE_TITLE;
    // Needed after the failing scene, which releases nothing; after Esc the graphics are already
    // gone, so it must also cope with having nothing to release.
    ReleaseGraphics();
  }
}

}  // namespace
