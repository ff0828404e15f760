// A player for the attack-state tests: the frames a cut moves, an animation
// set that records the poses it is given, and sound buffers whose plays the
// platform's sound log tells apart. The handlers run one call per tick.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "battle/player/attack_input.h"
#include "battle/player/attack_state.h"
#include "game/scene_frames_support.h"
#include "media/sound.h"
#include "platform/d3drm.h"
#include "platform/dsound.h"
#include "platform/mmreg.h"
#include "platform/test_hooks.h"
#include "platform/test_hooks_sound.h"
#include "shared/effects.h"
#include "shared/graphics_slots.h"
#include "shared/player.h"

namespace attack_test {

// Keeps every SetTime it is given; nothing else of an animation set is used.
class RecordingAnimationSet : public IDirect3DRMAnimationSet {
 public:
  std::vector<float> times;
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT AddDestroyCallback(D3DRMOBJECTCALLBACK, void*) override { return 0; }
  HRESULT DeleteDestroyCallback(D3DRMOBJECTCALLBACK, void*) override { return 0; }
  HRESULT SetAppData(DWORD) override { return 0; }
  DWORD GetAppData() override { return 0; }
  HRESULT SetName(LPCSTR) override { return 0; }
  HRESULT GetName(LPDWORD, LPSTR) override { return 0; }
  HRESULT Load(LPVOID, LPVOID, D3DRMLOADOPTIONS, D3DRMLOADTEXTURECALLBACK, LPVOID, IDirect3DRMFrame*) override {
    return 0;
  }
  HRESULT SetTime(D3DVALUE time) override {
    times.push_back(time);
    return 0;
  }
};

// "11-13,20": the call numbers, runs of consecutive calls joined.
inline std::string Runs(const std::vector<int>& calls) {
  std::string out;
  for (size_t i = 0; i < calls.size(); ++i) {
    size_t j = i;
    while (j + 1 < calls.size() && calls[j + 1] == calls[j] + 1) ++j;
    if (!out.empty()) out += ",";
    out += std::to_string(calls[i]);
    if (j > i) out += "-" + std::to_string(calls[j]);
    i = j;
  }
  return out;
}

// What one state did, call by call, until it left its state or 400 calls.
struct StateRun {
  int calls = 0;                 // the call on which the state was left
  std::vector<float> timeAfter;  // t after each call
  std::vector<int> playsOf[SOUND_COUNT];  // calls that started each sound
  std::vector<int> effectStarts;          // calls that wrote the watched record
  int lastEffectValue = 0;
  D3DVECTOR moved{0, 0, 0};  // the player frame's travel in scene coordinates
};

class AttackStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::hooks::ResetAll();
    ASSERT_TRUE(game_test::CreateRetainedMode());
    ASSERT_TRUE(game_test::BuildSceneFrames());
    ASSERT_EQ(g_d3drm->CreateFrame(g_playerFrame, &g_playerModelFrame), 0);
    ASSERT_EQ(g_d3drm->CreateFrame(g_playerModelFrame, &g_rightSwordTip), 0);
    ASSERT_EQ(g_d3drm->CreateFrame(g_playerModelFrame, &g_leftSwordTip), 0);
    g_playerAnimSet = &animSet_;

    g_soundOff = 0;
    ASSERT_EQ(InitSound(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000))), 1);
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
    for (int id = 0; id < SOUND_COUNT; ++id) {
      DSBUFFERDESC desc{};
      desc.dwSize = sizeof(desc);
      desc.dwBufferBytes = 64;
      desc.lpwfxFormat = &format;
      ASSERT_EQ(g_directSound->CreateSoundBuffer(&desc, &g_soundBuffers[id], nullptr), 0);
    }

    for (EffectRecord& record : g_effects) record.state = FX_STATE_IDLE;
    ResetAttackInput();
    g_playerAttack = 10;
    g_playerSpeed = 0.1f;
    g_spellKind = SPELL_FIRE;
    g_spellStock = 3;
  }

  void TearDown() override {
    for (IDirectSoundBuffer*& buffer : g_soundBuffers) Drop(buffer);
    Drop(g_primarySoundBuffer);
    Drop(g_directSound);
    g_playerAnimSet = nullptr;
    Drop(g_leftSwordTip);
    Drop(g_rightSwordTip);
    Drop(g_playerModelFrame);
    game_test::ReleaseSceneFrames();
    Drop(g_d3drm);
    platform::hooks::ResetAll();
  }

  template <class T>
  static void Drop(T*& slot) {
    if (slot) slot->Release();
    slot = nullptr;
  }

  // Enters `state` at `start` and calls `handler` once per tick. A watched
  // record is set back to idle after each call, so every start shows.
  StateRun Run(int (*handler)(), int state, float start, int watchedRecord = -1) {
    StateRun run;
    g_playerState = state;
    g_playerAnimTime = start;
    D3DVECTOR from{};
    g_playerFrame->GetPosition(g_sceneFrame, &from);
    platform::hooks::ClearSoundLog();
    while (g_playerState == state && run.calls < 400) {
      ++run.calls;
      handler();
      run.timeAfter.push_back(g_playerAnimTime);
      for (const platform::hooks::SoundEvent& e : platform::hooks::SoundLog()) {
        if (e.action != platform::hooks::SoundAction::Play) continue;
        for (int id = 0; id < SOUND_COUNT; ++id)
          if (platform::hooks::SoundBufferId(g_soundBuffers[id]) == e.buffer) run.playsOf[id].push_back(run.calls);
      }
      platform::hooks::ClearSoundLog();
      if (watchedRecord >= 0 && g_effects[watchedRecord].state != FX_STATE_IDLE) {
        run.effectStarts.push_back(run.calls);
        run.lastEffectValue = g_effects[watchedRecord].state;
        g_effects[watchedRecord].state = FX_STATE_IDLE;
      }
    }
    D3DVECTOR to{};
    g_playerFrame->GetPosition(g_sceneFrame, &to);
    run.moved = {to.x - from.x, to.y - from.y, to.z - from.z};
    return run;
  }

  // One state run to its end: the call it ends on, the calls inside a hit
  // window, the calls that swing, the lunges' travel, and the first blow.
  struct Timeline {
    const char* name;
    int (*handler)();
    int state;
    float start;
    int endCall;
    const char* hitCalls;
    const char* swingCalls;
    float forward;  // along the model's facing; the dash slashes count walking steps
    float rise;
    BlowTip tip;
    float power;  // at attack 10
    int hitKind;
    int watchedRecord;  // -1: none
    const char* effectCalls;
    int effectValue;
  };

  void CheckTimeline(const Timeline& c, const AttackTables& tables, int chargeBefore, int chargeAfter) {
    SCOPED_TRACE(c.name);
    g_chargeCommand = chargeBefore;
    g_commandQueue[0] = COMMAND_USED;
    g_commandQueue[2] = COMMAND_A;
    const StateRun run = Run(c.handler, c.state, c.start, c.watchedRecord);

    EXPECT_EQ(run.calls, c.endCall);
    EXPECT_EQ(g_playerState, PLAYER_STAND);
    EXPECT_EQ(g_playerAnimTime, 5.0f);
    for (int slot : g_commandQueue) EXPECT_EQ(slot, COMMAND_NONE);
    EXPECT_EQ(g_chargeCommand, chargeAfter);

    std::vector<int> hits;
    const AttackBlow* first = nullptr;
    for (int call = 1; call <= run.calls; ++call) {
      const AttackBlow* blow = AttackBlowAt(tables, c.state, run.timeAfter[call - 1]);
      if (!blow) continue;
      hits.push_back(call);
      if (!first) first = blow;
    }
    EXPECT_EQ(Runs(hits), c.hitCalls);
    EXPECT_EQ(Runs(run.playsOf[SOUND_SWING]), c.swingCalls);
    EXPECT_TRUE(run.playsOf[SOUND_FIRE].empty());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->tip, c.tip);
    EXPECT_EQ(AttackBlowPower(*first), c.power);
    EXPECT_EQ(first->hitKind, c.hitKind);

    const AttackTiming* timing = AttackTimingOf(tables, c.state);
    ASSERT_NE(timing, nullptr);
    const bool dash = c.state == PLAYER_DASH_SLASH_A || c.state == PLAYER_DASH_SLASH_B;
    EXPECT_NEAR(-run.moved.z, dash ? c.forward * g_playerSpeed : c.forward, 1e-3f);
    EXPECT_NEAR(run.moved.y, c.rise, 1e-3f);
    EXPECT_NEAR(run.moved.x, 0.0f, 1e-4f);
    if (c.watchedRecord >= 0) {
      EXPECT_EQ(Runs(run.effectStarts), c.effectCalls);
      EXPECT_EQ(run.lastEffectValue, c.effectValue);
    }

    // A skip lands on its target and never shows a time it jumps over.
    const AttackSkip& skip = timing->skip;
    if (skip.target != 0.0f) {
      bool landed = false;
      for (float t : run.timeAfter) {
        if (t == skip.target) landed = true;
        else EXPECT_FALSE(t >= skip.from && t <= skip.to) << t;
      }
      EXPECT_TRUE(landed);
    }
  }

  RecordingAnimationSet animSet_;
};

}  // namespace attack_test
