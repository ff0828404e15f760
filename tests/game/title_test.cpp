// The title scene run frame by frame, headless, on generated pictures and
// sounds, with the virtual clock and scripted keys: picture loading, the
// intro, the menu, the options and the hand-over.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "battle/startup_content.h"
#include "game/program_resets.h"
#include "content.h"
#include "game_run.h"
#include "game/main_window.h"
#include "media/canvas_effects.h"
#include "media/graphics.h"
#include "media/line_fades.h"
#include "media/scene_setup.h"
#include "media/sound.h"
#include "platform/ddraw.h"
#include "platform/test_hooks.h"
#include "platform/test_hooks_core.h"
#include "platform/test_hooks_ddraw.h"
#include "platform/test_hooks_sound.h"
#include "platform/windows.h"
#include "screens/title.h"
#include "screens/title_intro.h"
#include "screens/title_menu.h"
#include "shared/battle_state.h"
#include "shared/graphics_slots.h"
#include "shared/input_state.h"
#include "shared/options.h"
#include "shared/pictures.h"
#include "shared/scene.h"

namespace {

namespace fs = std::filesystem;
namespace hooks = platform::hooks;
using hooks::MessageBoxRecord;

const int kFrameLimit = 2000;

// The title's own state back to its start-of-program values through the
// start-up's first step, plus the canvas effects and pictures the title
// tests drive directly.
void ResetTitle() {
  ResetScenesAndInput();
  ResetWaveDistortion();
  CancelCrossFade();
  CancelLineFades();
  for (PictureSlot& slot : g_pictureSlots) slot.loaded = 0;
}

// A 320x240 picture of one colour, with black pixels at `black`.
contentgen::Image Mask(std::initializer_list<std::pair<int, int>> black) {
  contentgen::Image img(320, 240, contentgen::Rgb{128, 128, 128});
  for (const auto& p : black) img.Set(p.first, p.second, contentgen::kBlack);
  return img;
}

class TitleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hooks::ResetAll();
    home_ = fs::current_path();
    // The process's own folder: two test processes at once must not remove
    // each other's pictures.
    dir_ = fs::path(VDV_BINARY_DIR) / "title_test" /
           (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(getpid()));
    ResetContent();
  }

  void TearDown() override {
    Stop();
    fs::current_path(home_);
    fs::remove_all(dir_);
    hooks::ResetAll();
  }

  void ResetContent() {
    tree_.clear();
    ASSERT_TRUE(contentgen::AddTitlePictures(tree_));
    ASSERT_TRUE(contentgen::AddSounds(tree_));
  }

  // Writes the content, starts DirectDraw (and sound) as the start-up does,
  // and leaves the title at its first state.
  void Start(bool sound = true) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::string error;
    ASSERT_TRUE(contentgen::WriteContent(tree_, dir_.string(), &error)) << error;
    fs::current_path(dir_);
    ClearGraphicsGlobals();
    ResetTitle();
    RegisterMainWindowClass(MainWindowProc, "TR", nullptr);
    g_hwnd = CreateWindowExA(0, "TR", "Vuro Dava Vazu!", WS_POPUP, 0, 0, 640, 480, NULL, NULL, NULL, NULL);
    ASSERT_NE(g_hwnd, nullptr);
    ASSERT_EQ(StartDirectDraw(g_hwnd), 1);
    if (sound) {
      ASSERT_EQ(InitSound(g_hwnd), 1);
      ASSERT_EQ(LoadSoundEffects(), 1);
    } else {
      g_soundUnavailable = 1;
      g_soundOff = 1;
    }
    for (int id = 0; id < SOUND_COUNT; ++id) soundOfBuffer_[hooks::SoundBufferId(g_soundBuffers[id])] = id;
    hooks::ClearMessageBoxes();
    hooks::ClearSoundLog();
    started_ = true;
  }

  void Stop() {
    if (!started_) return;
    ReleaseGraphics();
    if (g_hwnd) DestroyWindow(g_hwnd);
    g_hwnd = nullptr;
    ResetTitle();
    ClearGraphicsGlobals();
    started_ = false;
  }

  void Put(const std::string& path, const contentgen::Image& img) {
    ASSERT_TRUE(contentgen::PutBmp24(tree_, path, img));
  }

  static void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) RunTitleScene();
  }

  // Frames run until `done` holds after one, or kFrameLimit + 1 when it never does.
  static int FramesUntil(const std::function<bool()>& done) {
    for (int n = 1; n <= kFrameLimit; ++n) {
      RunTitleScene();
      if (done()) return n;
    }
    return kFrameLimit + 1;
  }

  // Keys held from now on (every other player-1 key released).
  static void Hold(std::initializer_list<int> keys) {
    for (int k : {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, int('X'), int('Z')}) hooks::SetKeyHeld(k, false);
    for (int k : keys) hooks::SetKeyHeld(k, true);
  }

  // The sounds started since the last call, by SoundId.
  std::vector<int> Played() {
    std::vector<int> ids;
    for (const hooks::SoundEvent& e : hooks::SoundLog())
      if (e.action == hooks::SoundAction::Play) ids.push_back(soundOfBuffer_.at(e.buffer));
    hooks::ClearSoundLog();
    return ids;
  }

  static bool QuitPosted() {
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
      if (msg.message == WM_QUIT) return true;
    return false;
  }

  // Loads the pictures and enters `state` directly.
  void StartIn(int state) {
    Start();
    Frame();
    ASSERT_EQ(g_titleState, TITLE_INTRO);
    g_titleState = state;
  }

  fs::path home_;
  fs::path dir_;
  contentgen::ContentTree tree_;
  std::map<int, int> soundOfBuffer_;
  bool started_ = false;
};

// --- Picture loading ---------------------------------------------------------

uint16_t SurfacePixel(IDirectDrawSurface* surface, int x, int y) {
  DDSURFACEDESC desc{};
  desc.dwSize = DDSURFACEDESC_GAME_SIZE;
  EXPECT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), 0);
  const uint16_t p = reinterpret_cast<const uint16_t*>(static_cast<const unsigned char*>(desc.lpSurface) +
                                                       y * desc.lPitch)[x];
  surface->Unlock(nullptr);
  return p;
}

TEST_F(TitleTest, LoadsEveryPictureWithItsRectanglesAndCopy) {
  Start();
  Frame();
  EXPECT_EQ(g_titleState, TITLE_INTRO);
  EXPECT_TRUE(hooks::MessageBoxes().empty());
  for (int i = 0; i <= PICTURE_SHINE; ++i) {
    SCOPED_TRACE(i);
    const PictureSlot& slot = g_pictureSlots[i];
    EXPECT_EQ(slot.loaded, 1);
    ASSERT_NE(slot.surface, nullptr);
    EXPECT_EQ(slot.pixels == nullptr, i == PICTURE_OPTION);
    if (i == PICTURE_OPTION || i == PICTURE_OPTION_DARK || i == PICTURE_SHINE) continue;
    for (int r : {0, 4}) EXPECT_TRUE(slot.rects[r].right == 320 && slot.rects[r].bottom == 240);
    for (int r : {1, 5}) EXPECT_TRUE(slot.rects[r].right == 640 && slot.rects[r].bottom == 480);
  }
  EXPECT_EQ(g_pictureSlots[14].surface, nullptr);

  // The copies are the surfaces' pixels, packed: corners and a middle pixel.
  for (int i : {PICTURE_TITLE, PICTURE_ACTION_MASK}) {
    const PictureSlot& slot = g_pictureSlots[i];
    for (auto [x, y] : {std::pair{0, 0}, {319, 0}, {160, 120}, {0, 239}, {319, 239}})
      EXPECT_EQ(slot.pixels[y * 320 + x], SurfacePixel(slot.surface, x, y)) << i << " " << x << "," << y;
  }
  const PictureSlot& shine = g_pictureSlots[PICTURE_SHINE];
  EXPECT_EQ(shine.pixels[3 * 8 + 3], SurfacePixel(shine.surface, 3, 3));
  EXPECT_EQ(shine.pixels[7 * 8 + 7], SurfacePixel(shine.surface, 7, 7));
}

struct HalvingCase {
  hooks::DisplayFormat format;
  contentgen::Rgb colour;
  uint16_t bright;  // record 4
  uint16_t dark;    // record 5, every channel halved
};

TEST_F(TitleTest, DarkOptionLabelsHaveEveryChannelHalved) {
  const HalvingCase cases[] = {
      {hooks::DisplayFormat::RGB565, {255, 255, 255}, 0xFFFF, (15 << 11) | (31 << 5) | 15},
      {hooks::DisplayFormat::RGB565, {255, 128, 64}, (31 << 11) | (32 << 5) | 8, (15 << 11) | (16 << 5) | 4},
      {hooks::DisplayFormat::RGB555, {255, 255, 255}, 0x7FFF, (15 << 10) | (15 << 5) | 15},
      {hooks::DisplayFormat::RGB555, {255, 128, 64}, (31 << 10) | (16 << 5) | 8, (15 << 10) | (8 << 5) | 4},
  };
  for (const HalvingCase& c : cases) {
    SCOPED_TRACE(c.bright);
    contentgen::Image option(240, 180, contentgen::kBlack);
    option.FillRect(10, 10, 50, 50, c.colour);
    Put("Bmp/title/option.bmp", option);
    hooks::SetDisplayFormat(c.format);
    Start();
    Frame();
    ASSERT_EQ(g_titleState, TITLE_INTRO);
    EXPECT_EQ(SurfacePixel(g_pictureSlots[PICTURE_OPTION].surface, 20, 20), c.bright);
    EXPECT_EQ(SurfacePixel(g_pictureSlots[PICTURE_OPTION_DARK].surface, 20, 20), c.dark);
    EXPECT_EQ(g_pictureSlots[PICTURE_OPTION_DARK].pixels[20 * 240 + 20], c.dark);
    EXPECT_EQ(g_pictureSlots[PICTURE_OPTION_DARK].pixels[179 * 240 + 239], 0);
    Stop();
  }
}

TEST_F(TitleTest, LoadedPicturesAreNotReadAgain) {
  Start();
  Frame();
  const int opened = hooks::CallCount("CreateFileA");
  g_titleState = TITLE_LOAD;
  Frame();
  EXPECT_EQ(g_titleState, TITLE_INTRO);
  EXPECT_EQ(hooks::CallCount("CreateFileA"), opened);
}

struct BadPictureCase {
  const char* file;
  int width;  // 0: the file is missing
  int height;
  int record;  // the first record refused
  std::vector<std::string> boxes;
};

// A picture of any other size than its record's copy would be copied past its
// surface: it is refused on the title's own failure road, and the program ends.
TEST_F(TitleTest, PictureOfAnotherSizeOrMissingEndsTheProgram) {
  const BadPictureCase cases[] = {
      {"Bmp/title/title2.bmp", 320, 200, PICTURE_TITLE2, {"Failed to ReadBmp"}},
      {"Bmp/title/title2.bmp", 324, 240, PICTURE_TITLE2, {"Failed to ReadBmp"}},
      {"Bmp/title/_sword.bmp", 640, 480, PICTURE_SWORD_MASK, {"Failed to ReadBmp"}},
      {"Bmp/title/option.bmp", 240, 160, PICTURE_OPTION, {"Failed to ReadBmp"}},
      {"Bmp/title/option.bmp", 320, 240, PICTURE_OPTION, {"Failed to ReadBmp"}},
      {"Bmp/title/shine.bmp", 16, 16, PICTURE_SHINE, {"Failed to ReadBmp"}},
      {"Bmp/title/shine.bmp", 8, 4, PICTURE_SHINE, {"Failed to ReadBmp"}},
      {"Bmp/title/shine.bmp", 0, 0, PICTURE_SHINE, {"a", "Failed to ReadBmp"}},
  };
  for (const BadPictureCase& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
    ResetContent();
    if (c.width == 0)
      tree_.erase(c.file);
    else
      Put(c.file, contentgen::Image(c.width, c.height, contentgen::Rgb{200, 100, 50}));
    Start();
    Frame();
    std::vector<std::string> texts;
    for (const MessageBoxRecord& box : hooks::MessageBoxes()) {
      texts.push_back(box.text);
      EXPECT_EQ(box.caption, "");
      EXPECT_EQ(box.flags, MB_TOPMOST);
    }
    EXPECT_EQ(texts, c.boxes);
    EXPECT_TRUE(QuitPosted());
    EXPECT_EQ(g_titleState, TITLE_LOAD);
    const PictureSlot& refused = g_pictureSlots[c.record];
    EXPECT_EQ(refused.loaded, 0);
    EXPECT_EQ(refused.surface, nullptr);
    EXPECT_EQ(refused.pixels, nullptr);
    // Records are loaded in this order; those before the refused one stay.
    const int order[] = {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 4, 5, 13};
    for (int i : order) {
      if (i == c.record) break;
      EXPECT_EQ(g_pictureSlots[i].loaded, 1) << i;
    }
    Stop();
  }
}

// The lock's result is not tested on the way: a picture whose surface cannot
// be locked keeps a zeroed copy and loading goes on.
TEST_F(TitleTest, UnlockableSurfaceKeepsAZeroedCopy) {
  Start();
  Frame();
  PictureSlot& canvas = g_pictureSlots[PICTURE_CANVAS];
  auto unload = [&] {  // not [&canvas]: clang finds capturing a reference to a global needless
    canvas.surface->Release();
    canvas.surface = nullptr;
    GlobalFree(canvas.pixels);
    canvas.pixels = nullptr;
    canvas.loaded = 0;
    g_titleState = TITLE_LOAD;
  };
  // Loading the canvas alone: its last lock is the one for the copy.
  unload();
  const int locksBefore = hooks::CallCount("Lock");
  Frame();
  const int locks = hooks::CallCount("Lock") - locksBefore;
  ASSERT_GE(locks, 1);
  unload();
  hooks::FailCall("Lock", locks);
  Frame();
  ASSERT_EQ(g_titleState, TITLE_INTRO);
  ASSERT_NE(canvas.pixels, nullptr);
  EXPECT_EQ(std::count(canvas.pixels, canvas.pixels + 76800, 0), 76800);
  EXPECT_TRUE(hooks::MessageBoxes().empty());
}

// --- Intro -------------------------------------------------------------------

TEST_F(TitleTest, IntroWatchedWholeReachesTheMenu) {
  Start();
  Frame();
  const uint32_t begin = hooks::Clock();
  // 51 + 33 + 3 x 101 + 3 x 9 + 33 frames, less the five on which a step that
  // ended let the next one start: the ends of the logo fade and of the
  // cross-fades into the title, presents, action and title2 pictures.
  EXPECT_EQ(FramesUntil([] { return g_titleState == TITLE_MENU; }), 442);
  EXPECT_EQ(g_introStep, INTRO_FADE_IN_LOGO);
  EXPECT_EQ(Played(), std::vector<int>{SOUND_STYLIST});
  EXPECT_GE(hooks::Clock() - begin, 4000u + 438u * 17u);  // with the four pauses
}

TEST_F(TitleTest, SparklesFlyFromRandomPlacesOntoTheMaskWords) {
  Start();
  Frame();
  ASSERT_LE(FramesUntil([] { return g_introStep == INTRO_FLIGHT_TO_PRESENTS; }), kFrameLimit);
  for (int i = 0; i < 400; ++i) {
    ASSERT_TRUE(g_shineStartX[i] >= 20 && g_shineStartX[i] <= 299) << i;
    ASSERT_TRUE(g_shineStartY[i] >= 20 && g_shineStartY[i] <= 219) << i;
    ASSERT_TRUE(g_shineCtrl2X[i] >= 20 && g_shineCtrl2X[i] <= 299) << i;
    const int k = (g_shineTargetY[i] + 4) * 320 + g_shineTargetX[i] + 4;
    ASSERT_EQ(g_pictureSlots[PICTURE_PRESENTS_MASK].pixels[k], 0) << i;
  }
  // Distinct targets in scan order while the word has 400 black pixels.
  EXPECT_LT(g_shineTargetY[0] * 320 + g_shineTargetX[0], g_shineTargetY[399] * 320 + g_shineTargetX[399]);

  // 100 drawn frames, then the final one moves on without the canvas blit:
  // it makes one blit fewer than the drawn frame before it.
  int flight = 1;
  int blits = 0, lastBlits = 0;
  while (g_introStep == INTRO_FLIGHT_TO_PRESENTS && flight < kFrameLimit) {
    lastBlits = blits;
    const int before = hooks::CallCount("Blt");
    Frame();
    blits = hooks::CallCount("Blt") - before;
    ++flight;
  }
  EXPECT_EQ(flight, 101);
  EXPECT_EQ(blits, lastBlits - 1);
  for (int i = 0; i < 400; ++i) {
    ASSERT_LE(std::abs(g_shineX[i] - g_shineTargetX[i]), 1) << i;
    ASSERT_LE(std::abs(g_shineY[i] - g_shineTargetY[i]), 1) << i;
  }

  // The next flight starts where this one ended.
  int lastX[400];
  std::copy(g_shineTargetX, g_shineTargetX + 400, lastX);
  ASSERT_LE(FramesUntil([] { return g_introStep == INTRO_FLIGHT_TO_ACTION; }), kFrameLimit);
  EXPECT_TRUE(std::equal(lastX, lastX + 400, g_shineStartX));
}

struct MaskCase {
  const char* name;
  contentgen::Image mask;
  std::vector<std::pair<int, int>> targets;  // handed out in turn; empty: back to the start
};

TEST_F(TitleTest, MaskTargetsWrapAndAMaskWithoutBlackDoesNotHang) {
  const MaskCase cases[] = {
      {"three pixels, two on the edges", Mask({{0, 0}, {319, 0}, {5, 239}}), {{-4, -4}, {315, -4}, {1, 235}}},
      {"no black pixel", Mask({}), {}},
  };
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetContent();
    Put("Bmp/title/_presents.bmp", c.mask);
    Start();
    Frame();
    ASSERT_LE(FramesUntil([] { return g_introStep == INTRO_FLIGHT_TO_PRESENTS; }), kFrameLimit);
    for (int i = 0; i < 400; ++i) {
      const std::pair<int, int> expected =
          c.targets.empty() ? std::pair{g_shineStartX[i], g_shineStartY[i]} : c.targets[i % c.targets.size()];
      ASSERT_EQ(g_shineTargetX[i], expected.first) << i;
      ASSERT_EQ(g_shineTargetY[i], expected.second) << i;
    }
    EXPECT_LE(FramesUntil([] { return g_introStep == INTRO_TO_PRESENTS; }), 101);
    Stop();
  }
}

TEST_F(TitleTest, HeldKeySkipsOnceTheLogoHasFadedIn) {
  Start();
  Frame();
  Hold({VK_LEFT});
  Frame(50);
  EXPECT_EQ(g_introStep, INTRO_FADE_IN_LOGO);
  EXPECT_TRUE(Played().empty());
  Frame();
  EXPECT_EQ(g_introStep, INTRO_SKIPPED);
  EXPECT_EQ(Played(), std::vector<int>{SOUND_STYLIST});
  // The fade from white runs on whatever is held.
  EXPECT_EQ(FramesUntil([] { return g_titleState == TITLE_MENU; }), 63);
  EXPECT_EQ(g_introStep, INTRO_FADE_IN_LOGO);
  EXPECT_TRUE(Played().empty());
}

TEST_F(TitleTest, SkippedCrossFadeDoesNotCarryIntoTheNextIntro) {
  Start();
  Frame();
  // Skip on the frame on which the logo-to-title cross-fade opens.
  Hold({VK_LEFT});
  ASSERT_LE(FramesUntil([] { return g_introStep == INTRO_SKIPPED; }), kFrameLimit);
  Hold({});
  ASSERT_LE(FramesUntil([] { return g_titleState == TITLE_MENU; }), kFrameLimit);

  // The next intro (the pictures are still loaded): its cross-fade runs whole.
  g_titleState = TITLE_LOAD;
  ASSERT_LE(FramesUntil([] { return g_introStep == INTRO_LOGO_TO_TITLE; }), kFrameLimit);
  EXPECT_EQ(1 + FramesUntil([] { return g_introStep != INTRO_LOGO_TO_TITLE; }), 33);
}

// --- Menu --------------------------------------------------------------------

struct MoveStep {
  std::vector<int> keys;
  int cursor;
  bool click;
};

void RunMoves(const std::vector<MoveStep>& steps, int& cursor, const std::function<std::vector<int>()>& played,
              int clickSound) {
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    for (int k : {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT}) hooks::SetKeyHeld(k, false);
    for (int k : steps[i].keys) hooks::SetKeyHeld(k, true);
    RunTitleScene();
    EXPECT_EQ(cursor, steps[i].cursor);
    EXPECT_EQ(played(), steps[i].click ? std::vector<int>{clickSound} : std::vector<int>{});
  }
}

TEST_F(TitleTest, MenuCursorMovesOnAFreshUpOrDownOnly) {
  StartIn(TITLE_MENU);
  const std::vector<MoveStep> steps = {
      {{}, 0, false},
      {{VK_UP}, 0, false},  // already at the top: no sound
      {{}, 0, false},
      {{VK_DOWN}, 1, true},
      {{VK_DOWN}, 1, false},  // still held
      {{}, 1, false},
      {{VK_DOWN}, 2, true},
      {{}, 2, false},
      {{VK_DOWN}, 3, true},
      {{}, 3, false},
      {{VK_DOWN}, 3, false},  // already at the bottom
      {{}, 3, false},
      {{VK_UP, VK_LEFT}, 3, false},  // not exactly up
      {{VK_UP}, 3, false},           // up alone, but the previous nibble was not 0
      {{}, 3, false},
      {{VK_UP}, 2, true},
  };
  RunMoves(steps, g_menuCursor, [this] { return Played(); }, SOUND_CURSOR);
  EXPECT_EQ(g_menuState, MENU_CHOOSE);
}

struct ChoiceCase {
  int item;
  int twoPlayerBefore;
  int practice;
  int twoPlayer;
  int nextState;
};

TEST_F(TitleTest, MenuChoicesSetTheModeAndLeave) {
  const ChoiceCase cases[] = {
      {MENU_ONE_PLAYER, 1, 0, 0, TITLE_LOADING},
      {MENU_TWO_PLAYERS, 0, 0, 1, TITLE_LOADING},
      {MENU_PRACTICE, 1, 1, 1, TITLE_LOADING},  // player 2 stays from the last game
      {MENU_PRACTICE, 0, 1, 0, TITLE_LOADING},
      {MENU_OPTIONS, 0, 0, 0, TITLE_OPTIONS},
  };
  StartIn(TITLE_MENU);
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.item);
    g_titleState = TITLE_MENU;
    g_twoPlayer = c.twoPlayerBefore;
    g_p2EnemySlot = 2;
    g_practiceMode = 0;
    Hold({});
    Frame();
    for (int i = 0; i < c.item; ++i) {
      Hold({VK_DOWN});
      Frame();
      Hold({});
      Frame();
    }
    Played();
    // Held, not pressed: the button may have been down for a while already.
    Hold({'X'});
    Frame();
    EXPECT_EQ(Played(), std::vector<int>{SOUND_SELECT});
    Hold({});
    EXPECT_LE(FramesUntil([] { return g_titleState != TITLE_MENU; }), kFrameLimit);
    EXPECT_EQ(g_titleState, c.nextState);
    EXPECT_EQ(g_menuState, MENU_SET_LABELS);
    EXPECT_EQ(g_menuCursor, 0);
    if (c.nextState == TITLE_LOADING) {
      EXPECT_EQ(g_practiceMode, c.practice);
      EXPECT_EQ(g_twoPlayer, c.twoPlayer);
      EXPECT_EQ(g_p2EnemySlot, c.item == MENU_PRACTICE ? 2 : 0);
    }
  }
}

TEST_F(TitleTest, ActionHeldAsTheMenuOpensChoosesAtOnce) {
  StartIn(TITLE_MENU);
  Hold({'Z'});
  Frame();
  EXPECT_EQ(g_menuState, MENU_FADE_OUT_FOR_GAME);
  EXPECT_EQ(Played(), std::vector<int>{SOUND_SELECT});
}

// StartGame cannot succeed yet: the hand-over releases everything, says so and
// ends the program without presenting.
// This content has no player model, so the game cannot start.
TEST_F(TitleTest, ChoosingAGameTakesTheFailureRoad) {
  StartIn(TITLE_MENU);
  ASSERT_EQ(StartDirect3D(), 1);
  ASSERT_EQ(CreateScene(), 1);
  Hold({'X'});
  Frame();
  Hold({});
  ASSERT_LE(FramesUntil([] { return g_titleState == TITLE_LOADING; }), kFrameLimit);
  EXPECT_FALSE(QuitPosted());
  hooks::ClearMessageBoxes();
  Frame();
  // A failure road: released without the box that says the game ended normally.
  const std::vector<MessageBoxRecord>& boxes = hooks::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "シーンの作成に失敗しました。");
  EXPECT_EQ(boxes[0].caption, "警告");
  EXPECT_EQ(boxes[0].flags, MB_TOPMOST);
  EXPECT_TRUE(QuitPosted());
  EXPECT_EQ(g_ddraw, nullptr);
  EXPECT_EQ(g_pictureSlots[PICTURE_CANVAS].surface, nullptr);
  EXPECT_EQ(g_sceneIndex, SCENE_TITLE);
}

// The road after a game has started: the loading picture fades out over 77
// frames, then the title lets go of every picture and hands over to the
// battle with a fresh tick clock.
TEST_F(TitleTest, HandOverAfterAStartedGameSwitchesToTheBattle) {
  StartIn(TITLE_LOADING);
  g_loadingStarted = 1;  // as StartGame would have left it
  g_tickClock = 0.0;
  EXPECT_EQ(FramesUntil([] { return g_sceneIndex == SCENE_BATTLE; }), 77);
  EXPECT_EQ(g_titleState, TITLE_LOAD);
  EXPECT_EQ(g_loadingStarted, 0);
  EXPECT_GE(g_tickClock, static_cast<double>(g_titleFrameTime));
  EXPECT_LE(g_tickClock, static_cast<double>(hooks::Clock()));
  for (const PictureSlot& slot : g_pictureSlots) {
    EXPECT_EQ(slot.surface, nullptr);
    EXPECT_EQ(slot.pixels, nullptr);
    EXPECT_EQ(slot.loaded, 0);
  }
  EXPECT_FALSE(QuitPosted());
  EXPECT_TRUE(hooks::MessageBoxes().empty());
}

struct Label {
  RECT source;  // in option.bmp
  RECT dest;    // on the canvas
};

// The record a label on the canvas was drawn from: PICTURE_OPTION (bright),
// PICTURE_OPTION_DARK, or -1 when the canvas shows neither there. Key-coloured
// source pixels are not drawn and not compared.
int LabelDrawnFrom(const Label& l) {
  IDirectDrawSurface* bright = g_pictureSlots[PICTURE_OPTION].surface;
  IDirectDrawSurface* dark = g_pictureSlots[PICTURE_OPTION_DARK].surface;
  IDirectDrawSurface* canvas = g_pictureSlots[PICTURE_CANVAS].surface;
  const uint16_t key = SurfacePixel(bright, 0, 0);
  int fromBright = 0, fromDark = 0, neither = 0;
  for (int y = l.source.top; y < l.source.bottom; ++y) {
    for (int x = l.source.left; x < l.source.right; ++x) {
      const uint16_t b = SurfacePixel(bright, x, y);
      const uint16_t d = SurfacePixel(dark, x, y);
      if (b == key || b == d) continue;
      const uint16_t c = SurfacePixel(canvas, l.dest.left + x - l.source.left, l.dest.top + y - l.source.top);
      if (c == b) ++fromBright;
      else if (c == d) ++fromDark;
      else ++neither;
    }
  }
  if (neither == 0 && fromDark == 0 && fromBright > 0) return PICTURE_OPTION;
  if (neither == 0 && fromBright == 0 && fromDark > 0) return PICTURE_OPTION_DARK;
  return -1;
}

TEST_F(TitleTest, LabelsShowTheCursorAndTheValuesBright) {
  const Label onePlayer = {{53, 120, 158, 150}, {160, 130, 265, 160}};
  const Label practice = {{0, 150, 136, 180}, {154, 180, 290, 210}};
  const Label options = {{158, 120, 240, 150}, {160, 205, 242, 235}};
  StartIn(TITLE_MENU);
  Frame();
  EXPECT_EQ(LabelDrawnFrom(onePlayer), PICTURE_OPTION);
  EXPECT_EQ(LabelDrawnFrom(practice), PICTURE_OPTION_DARK);
  EXPECT_EQ(LabelDrawnFrom(options), PICTURE_OPTION_DARK);
  for (int i = 0; i < 2; ++i) {
    Hold({VK_DOWN});
    Frame();
    Hold({});
    Frame();
  }
  EXPECT_EQ(LabelDrawnFrom(onePlayer), PICTURE_OPTION_DARK);
  EXPECT_EQ(LabelDrawnFrom(practice), PICTURE_OPTION);

  const Label difficultyRow = {{0, 0, 160, 30}, {40, 40, 200, 70}};
  const Label effectsRow = {{0, 30, 160, 60}, {40, 70, 200, 100}};
  const Label difficulty0 = {{165, 0, 185, 30}, {220, 40, 240, 70}};
  const Label difficulty1 = {{185, 0, 205, 30}, {240, 40, 260, 70}};
  const Label soundOn = {{160, 90, 195, 120}, {215, 130, 250, 160}};
  const Label soundOff = {{195, 90, 230, 120}, {250, 130, 285, 160}};
  g_titleState = TITLE_OPTIONS;
  g_difficulty = 1;
  g_soundOff = 0;
  Frame();
  EXPECT_EQ(LabelDrawnFrom(difficultyRow), PICTURE_OPTION);
  EXPECT_EQ(LabelDrawnFrom(effectsRow), PICTURE_OPTION_DARK);
  EXPECT_EQ(LabelDrawnFrom(difficulty0), PICTURE_OPTION_DARK);
  EXPECT_EQ(LabelDrawnFrom(difficulty1), PICTURE_OPTION);
  EXPECT_EQ(LabelDrawnFrom(soundOn), PICTURE_OPTION);
  EXPECT_EQ(LabelDrawnFrom(soundOff), PICTURE_OPTION_DARK);
}

// --- Options -----------------------------------------------------------------

TEST_F(TitleTest, OptionsCursorMovesWhenTheDirectionChanges) {
  StartIn(TITLE_OPTIONS);
  const std::vector<MoveStep> steps = {
      {{}, 0, false},
      {{VK_UP}, 0, false},  // already at the top
      {{VK_DOWN}, 1, true},
      {{VK_DOWN}, 1, false},
      {{}, 1, false},
      {{VK_DOWN}, 2, true},
      {{VK_DOWN, VK_LEFT}, 2, false},
      {{VK_DOWN}, 3, true},  // down again after another nibble
      {{}, 3, false},
      {{VK_DOWN}, 4, true},
      {{}, 4, false},
      {{VK_DOWN}, 4, false},  // already at the bottom
      {{VK_UP}, 3, true},
  };
  RunMoves(steps, g_optionsCursor, [this] { return Played(); }, SOUND_CURSOR);
}

struct OptionCase {
  const char* name;
  int row;
  int key;
  int* value;
  int before;
  int after;
  bool click;
};

TEST_F(TitleTest, OptionRowsChangeTheirValues) {
  const OptionCase cases[] = {
      {"difficulty down", OPTION_DIFFICULTY, VK_LEFT, &g_difficulty, 2, 1, true},
      {"difficulty up at the top", OPTION_DIFFICULTY, VK_RIGHT, &g_difficulty, 2, 2, false},
      {"difficulty down at the bottom", OPTION_DIFFICULTY, VK_LEFT, &g_difficulty, 0, 0, false},
      {"effects up", OPTION_EFFECTS, VK_RIGHT, &g_effectDetail, 1, 2, true},
      {"effects down", OPTION_EFFECTS, VK_LEFT, &g_effectDetail, 1, 0, true},
      {"effects up at the top", OPTION_EFFECTS, VK_RIGHT, &g_effectDetail, 2, 2, false},
      {"filter linear", OPTION_FILTER, VK_LEFT, &g_nearestTextures, 1, 0, true},
      {"filter linear again", OPTION_FILTER, VK_LEFT, &g_nearestTextures, 0, 0, false},
      {"filter nearest", OPTION_FILTER, VK_RIGHT, &g_nearestTextures, 0, 1, true},
      {"sound off", OPTION_SOUND, VK_RIGHT, &g_soundOff, 0, 1, true},
      {"sound on, silently", OPTION_SOUND, VK_LEFT, &g_soundOff, 1, 0, false},
      {"sound on while on", OPTION_SOUND, VK_LEFT, &g_soundOff, 0, 0, false},
      {"left on the exit row", OPTION_EXIT, VK_LEFT, &g_difficulty, 1, 1, false},
  };
  StartIn(TITLE_OPTIONS);
  Frame();
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.name);
    g_optionsCursor = c.row;
    *c.value = c.before;
    Hold({});
    Frame();
    Played();
    Hold({c.key});
    Frame();
    EXPECT_EQ(*c.value, c.after);
    EXPECT_EQ(Played(), c.click ? std::vector<int>{SOUND_CURSOR2} : std::vector<int>{});
    Frame();  // held: no second step
    EXPECT_EQ(*c.value, c.after);
  }
  EXPECT_EQ(g_optionsState, OPTIONS_CHOOSE);
}

// Without a sound device the sound row stays locked on off.
TEST_F(TitleTest, SoundCannotBeSwitchedOnWithoutADevice) {
  Start(false);
  Frame();
  g_titleState = TITLE_OPTIONS;
  Frame();
  g_optionsCursor = OPTION_SOUND;
  for (int key : {VK_LEFT, VK_RIGHT, VK_LEFT}) {
    Hold({});
    Frame();
    Hold({key});
    Frame();
    EXPECT_EQ(g_soundOff, 1);
  }
}

TEST_F(TitleTest, ExitRowFadesBackToTheMenuWithAFlatWave) {
  StartIn(TITLE_OPTIONS);
  Frame(30);
  EXPECT_EQ(g_waveAmplitude, 30);
  g_optionsCursor = OPTION_EXIT;
  Played();
  Hold({'X'});
  Frame();
  EXPECT_EQ(g_optionsState, OPTIONS_FADE_OUT);
  EXPECT_EQ(Played(), std::vector<int>{SOUND_SELECT});
  Hold({});
  uint32_t before = 0;
  ASSERT_LE(FramesUntil([&] {
              if (g_titleState == TITLE_OPTIONS) before = hooks::Clock();
              return g_titleState == TITLE_MENU;
            }),
            kFrameLimit);
  EXPECT_GE(hooks::Clock() - before, 1000u);  // the one-second pause
  EXPECT_EQ(Played(), std::vector<int>{SOUND_STYLIST});
  EXPECT_EQ(g_waveAmplitude, 0);
  EXPECT_EQ(g_optionsState, OPTIONS_SET_LABELS);
  EXPECT_EQ(g_optionsCursor, 0);
}

// Each way out of the menu and of the options fades out in a band for 161
// calls and the next picture in for 133. The choice's frame makes the
// fade-out's first call, and the fade-in's first call shares a frame with the
// fade-out's last.
struct BandFadeCase {
  const char* use;
  int screen;  // TitleState
  int cursor;   // the item or row chosen
  int fadeOut;  // the screen's steps of the two fades
  int fadeIn;
  int next;    // TitleState after the fade-in
};

TEST_F(TitleTest, EveryWayOutRunsItsBandFades) {
  const BandFadeCase cases[] = {
      {"menu to options", TITLE_MENU, MENU_OPTIONS, MENU_FADE_OUT_FOR_OPTIONS, MENU_FADE_IN_FOR_OPTIONS,
       TITLE_OPTIONS},
      {"menu to game", TITLE_MENU, MENU_ONE_PLAYER, MENU_FADE_OUT_FOR_GAME, MENU_FADE_IN_FOR_GAME, TITLE_LOADING},
      {"options to menu", TITLE_OPTIONS, OPTION_EXIT, OPTIONS_FADE_OUT, OPTIONS_FADE_IN_MENU, TITLE_MENU},
  };
  StartIn(TITLE_MENU);
  for (const BandFadeCase& c : cases) {
    SCOPED_TRACE(c.use);
    const bool menu = c.screen == TITLE_MENU;
    int& step = menu ? g_menuState : g_optionsState;
    g_titleState = c.screen;
    Hold({});
    Frame();
    (menu ? g_menuCursor : g_optionsCursor) = c.cursor;
    Hold({'X'});
    Frame();
    Hold({});
    ASSERT_EQ(step, c.fadeOut);
    EXPECT_EQ(1 + FramesUntil([&] { return step == c.fadeIn; }), 161);
    EXPECT_EQ(1 + FramesUntil([&] { return g_titleState == c.next; }), 133);
  }
}

// --- Whole runs from WinMain -------------------------------------------------

const std::string& Content() { return gamerun::ContentFolder(VDV_BINARY_DIR); }

std::vector<MessageBoxRecord> Boxes() { return hooks::MessageBoxes(); }

// A content file replaced for one test and put back afterwards.
class ReplacedFile {
 public:
  ReplacedFile(const std::string& path, const contentgen::Image& img) : path_(path) {
    std::ifstream in(path, std::ios::binary);
    original_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::string bytes;
    ok_ = !original_.empty() && contentgen::EncodeBmp24(img, &bytes) && Write(bytes);
  }
  ~ReplacedFile() { Write(original_); }
  bool ok() const { return ok_; }

 private:
  bool Write(const std::string& bytes) {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
  }
  std::string path_;
  std::string original_;
  bool ok_ = false;
};

// A button held from the start skips the intro as soon as it can and chooses
// the one-player game as the menu opens; without the player model the game
// cannot start, so everything is released before the hand-over's box, and the
// program ends.
TEST(TitleWholeRun, ChoosingAGameEndsOnTheFailureRoad) {
  gamerun::Run run(Content());
  ASSERT_TRUE(run.ok());
  ResetTitle();
  gamerun::HiddenFile model("X/Tavo.x");
  ASSERT_TRUE(model.ok());
  hooks::SetKeyHeld('X', true);
  EXPECT_EQ(run.RunWinMain(), 1);
  EXPECT_EQ(g_titleState, TITLE_LOADING);
  EXPECT_EQ(g_practiceMode, 0);
  EXPECT_EQ(g_twoPlayer, 0);
  EXPECT_EQ(g_ddraw, nullptr);
  const std::vector<MessageBoxRecord> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "シーンの作成に失敗しました。");
  EXPECT_EQ(boxes[0].caption, "警告");
  EXPECT_EQ(boxes[0].flags, static_cast<unsigned>(MB_TOPMOST));
  ResetTitle();
}

// The refused picture ends the program through its quit message alone:
// nothing is released on the way.
TEST(TitleWholeRun, PictureOfAnotherSizeEndsWithoutARelease) {
  gamerun::Run run(Content());
  ASSERT_TRUE(run.ok());
  ResetTitle();
  ReplacedFile title3("Bmp/title/title3.bmp", contentgen::Image(320, 200, contentgen::kWhite));
  ASSERT_TRUE(title3.ok());
  EXPECT_EQ(run.RunWinMain(), 1);
  const std::vector<MessageBoxRecord> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Failed to ReadBmp");
  EXPECT_EQ(boxes[0].caption, "");
  EXPECT_EQ(g_titleState, TITLE_LOAD);
  EXPECT_NE(g_ddraw, nullptr);
  EXPECT_EQ(g_pictureSlots[PICTURE_TITLE2].loaded, 1);
  EXPECT_EQ(g_pictureSlots[PICTURE_TITLE3].surface, nullptr);
  ReleaseGraphics();
  ResetTitle();
}

}  // namespace
