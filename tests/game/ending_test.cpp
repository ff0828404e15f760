// The ending run frame by frame: the finale's panels, the fades' lengths,
// "se.dat" after timed and untimed games and after failed writes, a second
// ending of the same run, and the mirrored screen capture.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "battle/effects/effect_builders.h"
#include "battle/game_start.h"
#include "media/frame_names.h"
#include "hud_fixture.h"
#include "message_box_list.h"
#include "platform/d3d.h"
#include "screens/ending.h"
#include "shared/textures.h"

namespace {

namespace hooks = platform::hooks;
using hud_test::LabelColour;
using hud_test::LittleEndian;
using hud_test::ReadFileBytes;

// The virtual-key code of a letter is its capital's ASCII code, here 'X'.
constexpr int kKeyX = 0x58;
const char* const kWriteFailed = "ファイルの書き込みに失敗しました。";

struct EndingRun {
  int frames = 0;
  // One frame can pass through several steps and then adds one to each of them. Index 9 stands for
  // having left the scene.
  int stepRuns[10] = {};       // frames in which each step ran
  std::vector<int> litFrames;  // finale frames on which a panel was lit
  bool recordSign = false;     // on the first frame of the times
  std::string fileAtTimes;     // "se.dat" then
};

class EndingTest : public hud_test::HudFixture {
 protected:
  // The finale runs the player's and the enemies' own states: the ending
  // follows a started game, with the player and a stage loaded.
  void AdjustContent(contentgen::ContentTree& tree) override {
    ASSERT_TRUE(contentgen::AddPlayerModels(tree) && contentgen::AddEnemyModels(tree) &&
                contentgen::AddItemModels(tree) && contentgen::AddStages(tree));
  }
  // The effects and a started game have to exist before the ending can run. The logs are cleared
  // after that, so what start-up reported is not counted against the ending.
  void SetUp() override {
    HudFixture::SetUp();
    ASSERT_EQ(CreateEffects(), 1);
    ASSERT_EQ(StartGame(), 1);
    ResetHud();
    g_fadeState = 0;
    platform::hooks::ClearMessageBoxes();
    platform::hooks::ClearSoundLog();
    g_endingStep = 0;
    g_endingFrameTime = 0;
    g_playerState = PLAYER_STAND;
  }
  void TearDown() override {
    hooks::SetKeyHeld(kKeyX, false);
    HudFixture::TearDown();
  }

  // One whole ending; the key goes down at the first frame of the times, or
  // is held from the start.
  EndingRun RunEnding(bool keyFromStart = false) {
    EndingRun run;
    hooks::SetKeyHeld(kKeyX, keyFromStart);
    bool keyDown = keyFromStart;
    g_sceneIndex = SCENE_ENDING;
    // The limit ends the loop if the ending never leaves its scene; the checks on the result then
    // fail.
    while (g_sceneIndex == SCENE_ENDING && run.frames < 2000) {
      const int before = g_endingStep;
      RunEndingScene();
      ++run.frames;
      // On its last frame the ending has already set the step back to 1, so the step cannot be
      // used as the upper bound; 9 makes the loop below still count the step that just ran.
      const int after = g_sceneIndex == SCENE_ENDING ? g_endingStep : 9;
      for (int s = before; s <= after; ++s) ++run.stepRuns[s];
      // A panel counts as lit on the frame its level is exactly 0.1. Two panels lit together would
      // enter the frame number twice, so the list also shows that they light one at a time.
      if (before <= 2) {
        for (float level : g_endingPanelLevels)
          if (level == 0.1f) run.litFrames.push_back(run.frames);
      }
      // Sign and file are read while the times are still on screen, before the key that ends the
      // wait. With the key held from the start this block is skipped and both keep their defaults.
      if (after == 7 && !keyDown) {
        run.recordSign = Shows(255, 306, LabelColour(5));
        run.fileAtTimes = ReadFileBytes("se.dat");
        hooks::SetKeyHeld(kKeyX, true);
        keyDown = true;
      }
    }
    hooks::SetKeyHeld(kKeyX, false);
    return run;
  }
  static void WriteSeDat(const std::string& bytes) {
    std::FILE* f = std::fopen("se.dat", "wb");
    ASSERT_NE(f, nullptr);
    // The length comes from size() because the bytes contain zeros: 83456 is 00 46 01 00 and would
    // look empty as a C string.
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  static int BoxCount(const std::string& text) {
    int n = 0;
    for (const auto& b : game_test::Boxes()) n += b.text == text;
    return n;
  }
};

TEST_F(EndingTest, FinalePanelsFadesAndReturnToTheTitle) {
  const EndingRun run = RunEnding(true);
  EXPECT_EQ(run.stepRuns[2], 98) << "the finale";
  // A panel lights on each of the first 92 frames, none on frames 93 to 97, and one more on the
  // last.
  std::vector<int> lit;
  for (int f = 1; f <= 92; ++f) lit.push_back(f);
  lit.push_back(98);
  EXPECT_EQ(run.litFrames, lit);
  EXPECT_EQ(run.stepRuns[4], 81) << "the last 3D frame to black";
  EXPECT_EQ(run.stepRuns[5], 83) << "the picture in";
  EXPECT_EQ(run.stepRuns[7], 1) << "a held key ends the wait at once";
  EXPECT_EQ(run.stepRuns[8], 111) << "the picture out";

  EXPECT_EQ(g_sceneIndex, SCENE_TITLE);
  EXPECT_EQ(g_endingStep, 1);
  EXPECT_FLOAT_EQ(g_viewport->GetBack(), 500.0f) << "nothing sets the back plane back";
  for (int record = 0; record < 2; ++record) {
    EXPECT_EQ(g_pictureSlots[record].surface, nullptr);
    EXPECT_EQ(g_pictureSlots[record].pixels, nullptr);
  }
  ASSERT_NE(g_effects[FX_ENDING_PANELS].frame, nullptr);
  D3DVECTOR root{};
  g_effects[FX_ENDING_PANELS].frame->GetPosition(g_sceneFrame, &root);
  EXPECT_FLOAT_EQ(root.y, 100.0f) << "the panels are parked";
  EXPECT_NE(g_effectTextures[TEX_SCREEN_CAPTURE].texture, nullptr);
}

TEST_F(EndingTest, LitPanelFlashesAtNineTenthsAndFades) {
  // A single call gets from step 0 into step 2, so exactly one panel has been lit when the
  // materials are read.
  ASSERT_EQ(UpdateEnding(), 1);  // build, start and the first finale frame
  ASSERT_EQ(g_endingStep, 2);
  D3DMATERIAL material{};
  material.dwSize = sizeof(material);
  g_effects[FX_ENDING_PANELS].parts[0].material->GetMaterial(&material);
  EXPECT_FLOAT_EQ(material.emissive.r, 0.9f);
  EXPECT_FLOAT_EQ(material.diffuse.r, 0.0f);
  g_effects[FX_ENDING_PANELS].parts[1].material->GetMaterial(&material);
  EXPECT_FLOAT_EQ(material.emissive.g, 0.0f) << "not lit yet";
}

TEST_F(EndingTest, BestTimeFileAfterEachKindOfGame) {
  struct Case {
    const char* name;
    int twoPlayer, difficulty;
    const char* failing;  // file call made to fail from its first call on
    bool blocked;         // a folder stands where the new file would be made
    uint32_t bestAfter;
    std::string fileAfter;
    bool sign;
  };
  // The game below lasts 83456 ms against a best of 100000, so it sets a record, but only with one
  // player at difficulty 2.
  const std::string old = LittleEndian(100000);
  const Case cases[] = {
      {"timed game with a new best", 0, 2, nullptr, false, 83456, LittleEndian(83456), true},
      {"write fails", 0, 2, "WriteFile", false, 83456, old, true},
      {"file cannot be made", 0, 2, nullptr, true, 83456, old, true},
      {"rename fails", 0, 2, "MoveFileExA", false, 83456, old, true},
      {"two players rewrite the unchanged value", 1, 2, nullptr, false, 100000, LittleEndian(100000), false},
      {"difficulty 1", 0, 1, nullptr, false, 100000, LittleEndian(100000), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The ten-byte file proves that an unchanged best is really written again; starting from the
    // old value, a skipped write would look the same. The record cases start from the old value to
    // show that it survives a failed write.
    WriteSeDat(c.twoPlayer || c.difficulty != 2 ? "0123456789" : old);  // longer files are cut to 4 bytes
    hooks::ResetFaults();
    hooks::ClearMessageBoxes();
    if (c.failing) hooks::FailCallsFrom(c.failing);
    // The new file is written under this name and then moved over "se.dat". A folder of that name
    // makes the first of these steps fail.
    if (c.blocked) std::filesystem::create_directory("se.dat.new");
    g_twoPlayer = c.twoPlayer;
    g_difficulty = c.difficulty;
    g_bestTime = 100000;
    g_playStartTime = 1000;
    g_playNowTime = 1000 + 83456;
    const EndingRun run = RunEnding();
    hooks::ResetFaults();
    // The folder has to go before the check below that no "se.dat.new" is left behind.
    if (c.blocked) std::filesystem::remove("se.dat.new");
    // The best time in memory takes the new value even when it could not be saved.
    EXPECT_EQ(g_bestTime, c.bestAfter);
    EXPECT_EQ(ReadFileBytes("se.dat"), c.fileAfter);
    EXPECT_EQ(run.recordSign, c.sign);
    EXPECT_FALSE(std::filesystem::exists("se.dat.new"));
    if (c.failing || c.blocked) {
      EXPECT_EQ(BoxCount(kWriteFailed), 2) << "at the picture, and again for the new record";
    } else {
      EXPECT_EQ(BoxCount(kWriteFailed), 0);
      EXPECT_EQ(run.fileAtTimes, c.fileAfter) << "on disk while the ending shows it";
    }
  }
}

TEST_F(EndingTest, SecondEndingReusesThePanelsAndReplacesTheCapture) {
  RunEnding(true);
  IDirect3DRMFrame* panels = g_effects[FX_ENDING_PANELS].frame;
  EffectPart* parts = g_effects[FX_ENDING_PANELS].parts;
  IDirect3DTexture2* first = g_effectTextures[TEX_SCREEN_CAPTURE].texture;
  ASSERT_NE(first, nullptr);
  // The extra reference keeps the first texture alive, so its address cannot be reused for the new
  // capture and spoil the comparison. It also makes the Release at the end return 0 only if the
  // ending dropped its own reference.
  first->AddRef();

  RunEnding(true);
  EXPECT_EQ(g_effects[FX_ENDING_PANELS].frame, panels);
  EXPECT_EQ(g_effects[FX_ENDING_PANELS].parts, parts);
  EXPECT_NE(g_effectTextures[TEX_SCREEN_CAPTURE].texture, first);
  EXPECT_EQ(first->Release(), 0u) << "the ending let go of the first capture";
}

TEST_F(EndingTest, CaptureIsMirroredAndAFailedOneKeepsTheOldTexture) {
  // The battle frame: red on its left half, blue on its right.
  DDBLTFX fx{};
  fx.dwSize = sizeof(fx);
  RECT left{0, 0, 320, 480}, right{320, 0, 640, 480};
  fx.dwFillColor = hud_test::To565(hud_test::kRed);
  g_backBuffer->Blt(&left, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
  fx.dwFillColor = hud_test::To565(hud_test::kBlue);
  g_backBuffer->Blt(&right, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
  ASSERT_EQ(CaptureScreenTexture(), 1);
  // A copy, so that the texture and handle can be compared after the failed capture further down.
  TextureSlot slot = g_effectTextures[TEX_SCREEN_CAPTURE];
  ASSERT_NE(slot.texture, nullptr);
  ASSERT_NE(slot.handle, 0u);

  // Draw the texture over the whole screen and look at its two edges.
  ClearBackBuffer();
  D3DTLVERTEX quad[4] = {};
  // Corners in strip order: top left, top right, bottom left, bottom right. u runs from 0 at the
  // left to 1 at the right, so the quad itself does not mirror anything.
  const float xs[4] = {0, 640, 0, 640}, ys[4] = {0, 0, 480, 480}, us[4] = {0, 1, 0, 1}, vs[4] = {0, 0, 1, 1};
  for (int v = 0; v < 4; ++v) quad[v] = D3DTLVERTEX{xs[v], ys[v], 0.5f, 1.0f, 0xFFFFFFFFu, 0, us[v], vs[v]};
  g_d3dDevice->BeginScene();
  g_d3dDevice->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
  g_d3dDevice->SetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, slot.handle);
  g_d3dDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DVT_TLVERTEX, quad, 4, D3DDP_WAIT);
  g_d3dDevice->SetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, 0);
  g_d3dDevice->EndScene();
  EXPECT_TRUE(Shows(20, 240, hud_test::kBlue)) << "the frame's right edge on the left";
  EXPECT_TRUE(Shows(620, 240, hud_test::kRed));

  hooks::ClearMessageBoxes();
  // The second capture fails on the way to its texture. It has to report 0 and leave the slot from
  // the first capture in place.
  hooks::FailCall("IDirectDrawSurface::QueryInterface");
  EXPECT_EQ(CaptureScreenTexture(), 0);
  EXPECT_EQ(g_effectTextures[TEX_SCREEN_CAPTURE].texture, slot.texture);
  EXPECT_EQ(g_effectTextures[TEX_SCREEN_CAPTURE].handle, slot.handle);
  EXPECT_EQ(BoxCount("テクスチャの作成に失敗しました。"), 1);
}

}  // namespace
