// The graphics, scene, HUD images, effect textures and sounds that the battle
// frame and the end screens draw with, started as the program starts them, in
// a working folder of the test's own. Some pictures are replaced by coded
// ones, solid colours per glyph, label, strip and quarter, so that a pixel of
// the back buffer tells which glyph or part was drawn there.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "battle/enemies/enemy_spawning.h"
#include "battle/game_start.h"
#include "battle/hud/battle_frame.h"
#include "battle/hud/hud_counters.h"
#include "battle/player/attack_input.h"
#include "battle/hud/screen_quads.h"
#include "battle/startup_content.h"
#include "content.h"
#include "main_window_support.h"
#include "battle/stages/items.h"
#include "media/graphics.h"
#include "media/line_fades.h"
#include "media/scene_setup.h"
#include "media/sound.h"
#include "platform/d3drm.h"
#include "platform/ddraw.h"
#include "platform/test_hooks.h"
#include "platform/test_hooks_core.h"
#include "platform/test_hooks_sound.h"
#include "platform/windows.h"
#include "shared/battle_images.h"
#include "shared/battle_state.h"
#include "shared/effects.h"
#include "shared/enemies.h"
#include "shared/graphics_slots.h"
#include "shared/input_state.h"
#include "shared/options.h"
#include "shared/pictures.h"
#include "shared/player.h"
#include "shared/scene.h"
#include "shared/sounds.h"
#include "shared/stages.h"

namespace hud_test {

using contentgen::Rgb;
using contentgen::kKey;

// Colours that survive the 5-6-5 display unchanged in their top bits.
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kCyan{0, 255, 255};

inline uint16_t To565(Rgb c) {
  return static_cast<uint16_t>(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3));
}

// Glyph g (0..9, 10 the separator) of the coded figure strip.
inline Rgb GlyphColour(int g) { return Rgb{uint8_t(16 + 20 * g), uint8_t(240 - 16 * g), uint8_t(8 * g + 40)}; }
// Label n of the coded hit picture, sources 10..15.
inline Rgb LabelColour(int n) { return Rgb{uint8_t(200 - 30 * n), 64, uint8_t(30 + 30 * n)}; }
// Level l (0..2) of the coded power strips.
inline Rgb LevelColour(int l) { return l == 0 ? kBlue : l == 1 ? kYellow : kRed; }
constexpr Rgb kBarColour = kGreen;
// The four quarters of the coded spell and face sheets, and the boss's face.
constexpr Rgb kQuarterColours[4] = {kRed, kGreen, kBlue, kYellow};
constexpr Rgb kBossFace = kCyan;

// The digit strip: each glyph's left half in its colour (below a key-coloured
// top row), so the overlapping cells of a time each show one glyph.
inline contentgen::Image CodedFigures() {
  contentgen::Image img(352, 32, kKey);
  for (int g = 0; g < 11; ++g) img.FillRect(32 * g, 1, 32 * g + 16, 32, GlyphColour(g));
  return img;
}

inline contentgen::Image CodedLabels() {
  contentgen::Image img(192, 192, kKey);
  const int rows[6][3] = {{0, 128, 0}, {0, 128, 32}, {0, 128, 64}, {0, 192, 96}, {0, 192, 128}, {0, 192, 160}};
  for (int n = 0; n < 6; ++n) img.FillRect(rows[n][0], rows[n][2] + 1, rows[n][1], rows[n][2] + 32, LabelColour(n));
  return img;
}

inline contentgen::Image CodedPower() {
  contentgen::Image img(248, 190, kKey);
  for (int l = 0; l < 3; ++l) {
    img.FillRect(7, 2 + 64 * l, 120, 62 + 64 * l, LevelColour(l));
    img.FillRect(135, 2 + 64 * l, 248, 62 + 64 * l, LevelColour(l));
  }
  return img;
}

inline contentgen::Image CodedHpBar() {
  contentgen::Image img(216, 12, kKey);
  img.FillRect(20, 4, 216, 12, kBarColour);
  return img;
}

// A 2 x 2 sheet with a black corner texel (the quads' "nothing").
inline contentgen::Image CodedSheet() {
  contentgen::Image img(64, 64, contentgen::kBlack);
  for (int q = 0; q < 4; ++q) img.FillRect(32 * (q % 2), 32 * (q / 2), 32 * (q % 2) + 32, 32 * (q / 2) + 32, kQuarterColours[q]);
  img.Set(0, 0, contentgen::kBlack);
  return img;
}

// One colour but for the black corner texel.
inline contentgen::Image SolidImage(int w, int h, Rgb c) {
  contentgen::Image img(w, h, c);
  img.Set(0, 0, contentgen::kBlack);
  return img;
}

inline void Drop(IDirect3DRMFrame*& frame) {
  if (frame) frame->Release();
  frame = nullptr;
}

class HudFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    platform::hooks::ResetAll();
    home_ = fs::current_path();
    dir_ = fs::path(VDV_BINARY_DIR) / "hud_test" /
           (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(getpid()));
    contentgen::ContentTree tree;
    ASSERT_TRUE(contentgen::AddHudImages(tree) && contentgen::AddEffectTextures(tree) &&
                contentgen::AddTitlePictures(tree) && contentgen::AddSounds(tree));
    ASSERT_TRUE(contentgen::PutBmp24(tree, "Bmp/Battle/figure.bmp", CodedFigures()));
    ASSERT_TRUE(contentgen::PutBmp24(tree, "Bmp/Battle/Hit.bmp", CodedLabels()));
    ASSERT_TRUE(contentgen::PutBmp24(tree, "Bmp/Battle/Power.bmp", CodedPower()));
    ASSERT_TRUE(contentgen::PutBmp24(tree, "Bmp/Battle/HP_Bar.bmp", CodedHpBar()));
    ASSERT_TRUE(contentgen::PutBmp24(tree, "bmp/effect/magic.bmp", CodedSheet()));
    ASSERT_TRUE(contentgen::PutBmp24(tree, "bmp/effect/ene_face.bmp", CodedSheet()));
    ASSERT_TRUE(contentgen::PutBmp24(tree, "bmp/effect/satan.bmp", SolidImage(64, 64, kBossFace)));
    ASSERT_TRUE(contentgen::PutBmp24(tree, "bmp/effect/book.bmp", SolidImage(64, 64, kWhite)));
    AdjustContent(tree);
    fs::remove_all(dir_);
    std::string error;
    ASSERT_TRUE(contentgen::WriteContent(tree, dir_.string(), &error)) << error;
    fs::current_path(dir_);

    ClearGraphicsGlobals();
    ASSERT_NO_FATAL_FAILURE(game_test::OpenMainWindow());
    ASSERT_EQ(StartGraphics(g_hwnd), 1);
    started_ = true;
    ASSERT_EQ(CreateScene(), 1);
    ASSERT_EQ(LoadEffectTextures(), 1);
    ASSERT_EQ(LoadBattleImages(), 1);
    ASSERT_EQ(InitSound(g_hwnd), 1);
    ASSERT_EQ(LoadSoundEffects(), 1);
    ASSERT_EQ(SetupScreenQuads(), 1);
    ResetHud();
    CancelLineFades();  // a fade an earlier test left open would go on here
    platform::hooks::ClearMessageBoxes();
    platform::hooks::ClearSoundLog();
  }

  void TearDown() override {
    if (started_) ReleaseGraphics();
    if (g_hwnd) DestroyWindow(g_hwnd);
    g_hwnd = nullptr;
    ClearGraphicsGlobals();
    CancelLineFades();
    for (EffectRecord& record : g_effects) record = EffectRecord{};
    std::filesystem::current_path(home_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    platform::hooks::ResetAll();
  }

  // For a fixture that wants other files.
  virtual void AdjustContent(contentgen::ContentTree&) {}

  // A one-player game at difficulty 2 outside practice in the first stage,
  // the player's values as a game starts them but with no book, nobody on
  // the stage, every HUD timer at its program-start value.
  static void ResetHud() {
    g_practiceMode = 0;
    g_twoPlayer = 0;
    g_difficulty = 2;
    g_sceneIndex = SCENE_BATTLE;
    ResetPlayerValues();
    g_stageIndex = 0;
    g_spellStock = 0;
    g_playerGuardTicks = 0;
    ResetEnemySlots();
    g_hudEnemy = 0;
    g_hudEnemyTimer = 100;
    g_comboHits = g_comboDamage = 0;
    g_bestComboHits = g_bestComboDamage = 0;
    ResetHudCounters();
    ResetAttackInput();
    g_input = InputState{};
    g_playStartTime = g_playNowTime = 0;
    g_bestTime = 3600000;
  }

  static void ClearBackBuffer() {
    DDBLTFX fx;
    std::memset(&fx, 0, sizeof(fx));
    fx.dwSize = sizeof(fx);
    g_backBuffer->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
  }

  static uint16_t Pixel(IDirectDrawSurface* surface, int x, int y) {
    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    if (surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != 0) {
      ADD_FAILURE() << "no lock";
      return 0;
    }
    const uint16_t p =
        reinterpret_cast<const uint16_t*>(static_cast<const unsigned char*>(desc.lpSurface) + y * desc.lPitch)[x];
    surface->Unlock(nullptr);
    return p;
  }
  static uint16_t BackPixel(int x, int y) { return Pixel(g_backBuffer, x, y); }
  static bool Shows(int x, int y, Rgb c) { return BackPixel(x, y) == To565(c); }

  std::filesystem::path home_;
  std::filesystem::path dir_;
  bool started_ = false;
};

// Reads a whole file, empty when it is missing.
inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string LittleEndian(uint32_t v) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(v >> (8 * i));
  return out;
}

}  // namespace hud_test
