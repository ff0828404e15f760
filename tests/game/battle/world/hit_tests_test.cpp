// The player's blows on the enemies (every hit kind on a standing and on a
// downed enemy, damage, combos, who cannot be hit) and an enemy's blow on the
// player (reach, guard, flinch or knock-down, HP).
#include "battle/world/hit_tests.h"

#include <cstring>

#include "media/sound.h"
#include "platform/dsound.h"
#include "platform/mmreg.h"
#include "platform/test_hooks_sound.h"
#include "shared/battle_state.h"
#include "shared/effects.h"
#include "shared/options.h"
#include "world_test_support.h"

namespace {

// Strikes blows through PlayerAttackHits and EnemyAttackHitsPlayer in a small staged scene and
// reads the outcome back from the shared globals: HP, states, animation times, combo, freeze,
// jolt, facing and sounds. SetUp puts the player at the origin and opens the sound device; a test
// then fills an enemy slot with PlaceEnemy, moves the attack point with PointAt and strikes. The
// globals outlive a blow, so a table of cases must reset whatever the next case reads. PlaceEnemy
// does that for the enemy's slot and row, SoundsPlayed for the sound log.
class HitTest : public world_test::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    g_soundOff = 0;
    // The sound device must exist before MakeBuffer can create buffers on it, so a failure here
    // ends the set-up at once.
    ASSERT_EQ(InitSound(battle_test::kSoundWindow), 1);
    for (int id : {SOUND_ATTACK, SOUND_LEFT_ATTACK, SOUND_RIGHT_ATTACK}) g_soundBuffers[id] = MakeBuffer();
    // Emptied last, so that the first SoundsPlayed of a test reports nothing from the set-up.
    platform::hooks::ClearSoundLog();
    g_practiceMode = 0;
    g_comboHits = g_comboDamage = 0;
    g_hitImpact = g_playerHitStop = g_attackConnected = 0;
    g_playerHp = 100;
    g_playerDefence = 5;
    g_playerGuardTicks = 0;
    g_playerState = PLAYER_WALK;
    g_playerAnimTime = 2.0f;
    g_playerFrame->SetPosition(g_sceneFrame, 0.0f, 0.0f, 0.0f);
    // The player starts out facing +x while most enemies are placed along +z, so a turn toward the
    // enemy shows up as a changed direction.
    g_playerModelFrame->SetOrientation(g_sceneFrame, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
    g_characterRows[0].position = D3DVECTOR{0.0f, 0.0f, 0.0f};
  }
  // The buffers go before the device that created them, and the base fixture is torn down last,
  // mirroring SetUp.
  void TearDown() override {
    for (IDirectSoundBuffer*& buffer : g_soundBuffers) Drop(buffer);
    Drop(g_primarySoundBuffer);
    Drop(g_directSound);
    g_practiceMode = 0;
    WorldFixture::TearDown();
  }

  // A short silent-purpose buffer is enough, because the tests look only at which buffer was
  // played, never at its contents.
  static IDirectSoundBuffer* MakeBuffer() {
    WAVEFORMATEX format;
    std::memset(&format, 0, sizeof(format));
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = 22050;
    format.wBitsPerSample = 8;
    // One channel of 8 bits is 1 byte a frame, so the bytes per second equal the 22050 samples per
    // second.
    format.nBlockAlign = 1;
    format.nAvgBytesPerSec = 22050;
    DSBUFFERDESC desc;
    std::memset(&desc, 0, sizeof(desc));
    // The structure holds a pointer, so sizeof would vary with the pointer width; the constant
    // does not.
    desc.dwSize = VDV_DSBUFFERDESC_SIZE_32BIT;
    desc.dwFlags = DSBCAPS_STATIC;
    desc.dwBufferBytes = 64;
    desc.lpwfxFormat = &format;
    IDirectSoundBuffer* buffer = nullptr;
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(g_directSound->CreateSoundBuffer(&desc, &buffer, nullptr), 0);
    return buffer;
  }

  // The sounds started since the last look, by SoundId.
  static std::vector<int> SoundsPlayed() {
    std::vector<int> played;
    for (const auto& event : platform::hooks::SoundLog()) {
      // Other logged actions on a buffer are skipped; a sound played twice is listed twice, in the
      // order of the log.
      if (event.action != platform::hooks::SoundAction::Play) continue;
      for (int id = 0; id < SOUND_COUNT; ++id)
        if (g_soundBuffers[id] && platform::hooks::SoundBufferId(g_soundBuffers[id]) == event.buffer)
          played.push_back(id);
    }
    // Clearing here makes each call report only what came after the previous one, which the loops
    // over cases rely on.
    platform::hooks::ClearSoundLog();
    return played;
  }

  // A fresh active zonbi (defence 3, attack 12, 100 HP) walking at (x, 0, z).
  static EnemySlot& PlaceEnemy(int slot, float x, float z, int kind = ENEMY_KIND_ZONBI) {
    EnemySlot& enemy = g_enemySlots[slot];
    // The frame belongs to the scene, so it is kept across the reset that clears every other
    // field, such as the hit lock and freeze of an earlier case. Its orientation is not reset: a
    // test that needs a known facing sets it.
    IDirect3DRMFrame2* frame = enemy.frame;
    enemy = EnemySlot{};
    enemy.frame = frame;
    enemy.active = 1;
    enemy.kind = kind;
    enemy.defence = 3;
    enemy.attack = 12;
    enemy.hp = 100;
    enemy.state = ENEMY_WALK;
    enemy.animTime = 3.0f;
    enemy.frame->SetPosition(g_sceneFrame, x, 0.0f, z);
    // Row 0 is the player's, so enemy slot n uses row n + 1. The hit flash effects are numbered
    // the same way.
    g_characterRows[1 + slot].position = D3DVECTOR{x, 0.0f, z};
    g_characterRows[1 + slot].radius = 0.5f;
    return enemy;
  }

  // `point` (a spell's by default) placed at (x, 0.5, z): the height of the body centres.
  IDirect3DRMFrame* PointAt(float x, float z, IDirect3DRMFrame* point = nullptr) {
    if (!point) point = spellPoint_;
    point->SetPosition(g_sceneFrame, x, 0.5f, z);
    return point;
  }

  // A y near 0 also checks that turning toward an opponent leaves the frame level.
  static void ExpectDirection(IDirect3DRMFrame* frame, float x, float z) {
    const D3DVECTOR dir = DirectionOf(frame);
    EXPECT_NEAR(dir.x, x, 1e-5f);
    EXPECT_NEAR(dir.y, 0.0f, 1e-5f);
    EXPECT_NEAR(dir.z, z, 1e-5f);
  }
};

// On a downed enemy the kinds change: 5 gives the values of kind 0 instead of a stagger, and 3
// freezes for 8 instead of 6. The hurt animation then starts at 22.2 instead of 21.0. Kind 4
// leaves no lock, so it can hit the same enemy again.
TEST_F(HitTest, EveryHitKindOnAStandingAndOnADownedEnemy) {
  const struct {
    int hitKind;
    bool down;
    int state;
    float animTime;
    int jolt, freeze, lock;
    int hitReaction, strongHit, knockedDown, staggerRestart;
  } cases[] = {
      {0, false, ENEMY_HURT, 21.0f, 1, 4, 1, 0, 0, 0, 0},
      {1, false, ENEMY_HURT, 21.0f, 2, 6, 1, 1, 0, 0, 0},
      {2, false, ENEMY_HURT, 21.0f, 3, 10, 1, 1, 1, 0, 0},
      {3, false, ENEMY_HURT, 21.0f, 2, 6, 1, 1, 0, 1, 0},
      {4, false, ENEMY_HURT, 21.0f, 0, 0, 0, 1, 0, 0, 0},
      {5, false, ENEMY_STAGGER, 15.0f, 2, 8, 1, 0, 0, 0, 1},
      {0, true, ENEMY_HURT, 22.2f, 1, 4, 1, 0, 0, 1, 0},
      {1, true, ENEMY_HURT, 22.2f, 2, 6, 1, 1, 0, 1, 0},
      {2, true, ENEMY_HURT, 22.2f, 3, 10, 1, 1, 1, 1, 0},
      {3, true, ENEMY_HURT, 22.2f, 2, 8, 1, 1, 0, 1, 0},
      {4, true, ENEMY_HURT, 22.2f, 0, 0, 0, 1, 0, 1, 0},
      {5, true, ENEMY_HURT, 22.2f, 1, 4, 1, 0, 0, 1, 0},
  };
  // The jolt and freeze are not reset between cases. After kind 3 they stand at 2 and 6, so the
  // zeros expected of kind 4 prove that the blow writes them rather than leaving them alone.
  for (const auto& c : cases) {
    for (int practice : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << "hit kind " << c.hitKind << (c.down ? ", down" : ", standing")
                                        << (practice ? ", practice" : ""));
      g_practiceMode = practice;
      // The enemy is walking again for each blow, so each one starts a new combo and the count
      // stays at 1.
      EnemySlot& enemy = PlaceEnemy(1, 0.0f, 2.0f);
      enemy.knockedDown = c.down;
      enemy.recovering = 1;
      g_effects[FX_HIT_FLASH + 2].state = 0;
      g_attackConnected = 0;

      EXPECT_EQ(PlayerAttackHits(PointAt(0.0f, 1.8f), 0.5f, 20.0f, c.hitKind), 1);
      EXPECT_EQ(g_attackConnected, 1);
      // Practice mode spares the HP only; the combo still counts the full 17 damage below.
      EXPECT_EQ(enemy.hp, practice ? 100 : 83);  // 20 - defence 3
      EXPECT_EQ(g_comboHits, 1);
      EXPECT_EQ(g_comboDamage, 17);
      EXPECT_EQ(enemy.state, c.state);
      EXPECT_FLOAT_EQ(enemy.animTime, c.animTime);
      EXPECT_EQ(g_hitImpact, c.jolt);
      EXPECT_EQ(g_playerHitStop, c.freeze);
      EXPECT_EQ(enemy.hitStop, c.freeze);
      EXPECT_EQ(enemy.hitLock, c.lock);
      EXPECT_EQ(enemy.hitReaction, c.hitReaction);
      EXPECT_EQ(enemy.strongHit, c.strongHit);
      EXPECT_EQ(enemy.knockedDown, c.knockedDown);
      EXPECT_EQ(enemy.staggerRestart, c.staggerRestart);
      EXPECT_EQ(enemy.recovering, 0);
      EXPECT_EQ(g_effects[FX_HIT_FLASH + 2].state, FX_STATE_START);  // the row of slot 1
      EXPECT_EQ(SoundsPlayed(), std::vector<int>{SOUND_ATTACK});
      // The two face each other: the player's model front (-z) toward the enemy, the enemy's toward the player.
      ExpectDirection(g_playerModelFrame, 0.0f, -1.0f);
      ExpectDirection(enemy.frame, 0.0f, 1.0f);
    }
  }
}

// The demon and the satan take the hurt state in place of the stagger, yet keep its freeze of 8
// and its restart mark. An enemy already staggering gets the reaction of hit kind 1 instead, with
// a freeze of 6 and no restart mark.
TEST_F(HitTest, StaggerBlowsOnBossesAndOnAStaggeringEnemy) {
  const struct {
    const char* what;
    int kind;
    int stateBefore;
    int state;
    float animTime;
    int jolt, freeze, hitReaction, staggerRestart;
  } cases[] = {
      {"demon: hurt instead", ENEMY_KIND_DEMON, ENEMY_WALK, ENEMY_HURT, 21.0f, 2, 8, 0, 1},
      {"satan: hurt instead", ENEMY_KIND_SATAN, ENEMY_WALK, ENEMY_HURT, 21.0f, 2, 8, 0, 1},
      {"devil: staggers", ENEMY_KIND_DEVIL, ENEMY_ATTACK1, ENEMY_STAGGER, 15.0f, 2, 8, 0, 1},
      {"already staggering: a plain hurt", ENEMY_KIND_DEATH, ENEMY_STAGGER, ENEMY_HURT, 21.0f, 2, 6, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EnemySlot& enemy = PlaceEnemy(0, 0.0f, 2.0f, c.kind);
    enemy.state = c.stateBefore;
    PlayerAttackHits(PointAt(0.0f, 1.8f), 0.5f, 20.0f, 5);
    EXPECT_EQ(enemy.state, c.state);
    EXPECT_FLOAT_EQ(enemy.animTime, c.animTime);
    EXPECT_EQ(g_hitImpact, c.jolt);
    EXPECT_EQ(g_playerHitStop, c.freeze);
    EXPECT_EQ(enemy.hitStop, c.freeze);
    EXPECT_EQ(enemy.hitReaction, c.hitReaction);
    EXPECT_EQ(enemy.staggerRestart, c.staggerRestart);
    EXPECT_EQ(enemy.hitLock, 1);
  }
}

TEST_F(HitTest, DamageIsAtLeastOneAndRunsTheComboOnWhileTheEnemyIsHurt) {
  const struct {
    const char* what;
    float power;
    int dealt;
  } cases[] = {
      {"above the defence, truncated", 10.99f, 7},
      {"just above the defence", 3.9f, 1},
      {"equal to the defence", 3.0f, 1},
      {"below the defence", 2.5f, 1},
      {"nothing", 0.0f, 1},
  };
  EnemySlot& enemy = PlaceEnemy(0, 0.0f, 2.0f);
  // Already hurt, so the first blow adds to the running 4 hits and 30 damage; each blow leaves the
  // enemy hurt and so the next one carries on.
  enemy.state = ENEMY_HURT;
  g_comboHits = 4;
  g_comboDamage = 30;
  int hp = enemy.hp, hits = 4, damage = 30;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Hit kind 0 locks the enemy, so without this the second blow would miss.
    enemy.hitLock = 0;
    PlayerAttackHits(PointAt(0.0f, 1.8f), 0.5f, c.power, 0);
    hp -= c.dealt;
    damage += c.dealt;
    EXPECT_EQ(enemy.hp, hp);
    EXPECT_EQ(g_comboHits, ++hits);
    EXPECT_EQ(g_comboDamage, damage);
  }
  // A blow that leaves exactly 0 HP, and one past it, bring the ordinary reaction:
  // being beaten (below 0) is the enemy's own business.
  for (int expected : {0, -1}) {
    SCOPED_TRACE(expected);
    enemy.hitLock = 0;
    // Power 2.0 is below the defence and deals the minimum of 1, taking 1 HP to 0 and then 0 to
    // -1.
    enemy.hp = expected + 1;
    PlayerAttackHits(PointAt(0.0f, 1.8f), 0.5f, 2.0f, 0);
    EXPECT_EQ(enemy.hp, expected);
    EXPECT_EQ(enemy.state, ENEMY_HURT);
    EXPECT_FLOAT_EQ(enemy.animTime, 21.0f);
    EXPECT_EQ(enemy.knockedDown, 0);
  }
}

// The state stays at walking and the knocked-down flag at 0 in every row, so the lying cases are
// decided by the animation time alone, with 24.0 and 30.0 both inside the range.
TEST_F(HitTest, EnemiesOutOfReachGuardedLockedOrLyingAreNotTouched) {
  const struct {
    const char* what;
    float reach;
    int guardTicks, hitLock;
    float animTime;
    bool hit;
  } cases[] = {
      {"reach exactly meets the body", 0.5f, 0, 0, 3.0f, true},
      {"just short", 0.49f, 0, 0, 3.0f, false},
      {"guarded", 5.0f, 12, 0, 3.0f, false},
      {"already hit by this swing", 5.0f, 0, 1, 3.0f, false},
      {"lying from 24.0", 5.0f, 0, 0, 24.0f, false},
      {"lying", 5.0f, 0, 0, 27.0f, false},
      {"lying up to 30.0", 5.0f, 0, 0, 30.0f, false},
      {"just before lying", 5.0f, 0, 0, 23.99f, true},
      {"just after lying", 5.0f, 0, 0, 30.01f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both frames face +x before each blow, across the line between the two, so a miss that still
    // turned one of them would be noticed.
    g_playerModelFrame->SetOrientation(g_sceneFrame, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
    EnemySlot& enemy = PlaceEnemy(2, 0.0f, 2.0f);
    enemy.frame->SetOrientation(g_sceneFrame, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
    enemy.guardTicks = c.guardTicks;
    enemy.hitLock = c.hitLock;
    enemy.animTime = c.animTime;
    // A walking enemy starts a new combo, so a hit turns the 7 into 1 and a miss leaves it.
    g_comboHits = 7;
    g_attackConnected = 0;
    g_hitImpact = 0;
    // The body centre is 1.0 away: reach plus the radius 0.5 must reach it.
    EXPECT_EQ(PlayerAttackHits(PointAt(0.0f, 1.0f), c.reach, 20.0f, 1), 1);
    // The flag and the return value tell that the blow was tested, not that it landed; a caller
    // cannot learn from them whether anyone was hit.
    EXPECT_EQ(g_attackConnected, 1);  // hit or miss
    EXPECT_EQ(enemy.hp, c.hit ? 83 : 100);
    EXPECT_EQ(g_comboHits, c.hit ? 1 : 7);
    EXPECT_EQ(g_hitImpact, c.hit ? 2 : 0);
    EXPECT_EQ(SoundsPlayed().size(), c.hit ? 1u : 0u);
    ExpectDirection(g_playerModelFrame, c.hit ? 0.0f : 1.0f, c.hit ? -1.0f : 0.0f);
    if (!c.hit) ExpectDirection(enemy.frame, 1.0f, 0.0f);
  }
}

// Slot order matters because the player's freeze, jolt and facing are single values that each hit
// overwrites, while the freeze of each enemy is its own.
TEST_F(HitTest, ASwingHitsEveryEnemyInReachInSlotOrder) {
  EnemySlot& first = PlaceEnemy(0, 1.0f, 0.0f, ENEMY_KIND_DEMON);
  EnemySlot& second = PlaceEnemy(1, 0.0f, 1.0f);
  EnemySlot& far = PlaceEnemy(2, 0.0f, 8.0f);
  first.state = ENEMY_HURT;  // the running combo goes on
  second.state = ENEMY_HURT;
  second.knockedDown = 1;
  g_comboHits = 2;
  g_comboDamage = 10;
  // Both near body centres are about 0.71 from the point, within reach 1.0 plus radius 0.5; the
  // far one is more than 7 away.
  PlayerAttackHits(PointAt(0.5f, 0.5f), 1.0f, 13.0f, 5);
  EXPECT_EQ(first.hp, 90);  // 13 - defence 3
  EXPECT_EQ(second.hp, 90);
  EXPECT_EQ(far.hp, 100);
  // The combo goes from 2 to 4, one hit for each enemy struck by the same swing.
  EXPECT_EQ(g_comboHits, 4);
  // Freeze and jolt of the last enemy hit (a downed one: as hit kind 0) remain.
  EXPECT_EQ(first.hitStop, 8);
  EXPECT_EQ(second.hitStop, 4);
  EXPECT_EQ(g_playerHitStop, 4);
  EXPECT_EQ(g_hitImpact, 1);
  EXPECT_EQ(g_effects[FX_HIT_FLASH + 1].state, FX_STATE_START);
  EXPECT_EQ(g_effects[FX_HIT_FLASH + 2].state, FX_STATE_START);
  EXPECT_EQ(g_effects[FX_HIT_FLASH + 3].state, 0);
  ExpectDirection(g_playerModelFrame, 0.0f, -1.0f);  // facing the last one

  // A blow on an enemy that is not hurt starts a new combo.
  second.hitLock = 0;
  second.state = ENEMY_WALK;
  // Keeps the first enemy out of this blow; it is also about 1.28 from the point, beyond the 1.0
  // allowed.
  first.hitLock = 1;
  PlayerAttackHits(PointAt(0.0f, 0.8f), 0.5f, 13.0f, 0);
  EXPECT_EQ(g_comboHits, 1);
  EXPECT_EQ(g_comboDamage, 10);
}

// The sound depends on which frame is passed as the point, not on where it stands: all three are
// put in the same place.
TEST_F(HitTest, TheSoundFollowsTheAttackPoint) {
  const struct {
    const char* what;
    IDirect3DRMFrame* point;
    int sound;
  } cases[] = {
      {"left sword", g_leftSwordTip, SOUND_LEFT_ATTACK},
      {"right sword", g_rightSwordTip, SOUND_RIGHT_ATTACK},
      {"a spell", spellPoint_, SOUND_ATTACK},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlaceEnemy(0, 0.0f, 2.0f);
    PlayerAttackHits(PointAt(0.0f, 1.8f, c.point), 0.5f, 20.0f, 0);
    EXPECT_EQ(SoundsPlayed(), std::vector<int>{c.sound});
  }
}

// With no horizontal distance there is no direction to turn to, so the player's heading stands and
// the enemy is set opposite to it. The same holds for blows in either direction.
TEST_F(HitTest, OnTheSameSpotThePlayerKeepsItsFacing) {
  // The enemy stands right on the player (its centre raised by its radius).
  EnemySlot& enemy = PlaceEnemy(0, 0.0f, 0.0f);
  PlayerAttackHits(PointAt(0.0f, 0.0f), 0.5f, 20.0f, 0);
  EXPECT_EQ(enemy.state, ENEMY_HURT);
  ExpectDirection(g_playerModelFrame, 1.0f, 0.0f);
  ExpectDirection(enemy.frame, -1.0f, 0.0f);
  EXPECT_TRUE(Finite(DirectionOf(g_playerModelFrame)));

  // A new heading, different from the one left by the first blow, shows that the player's present
  // facing is kept and not a fixed default.
  g_playerModelFrame->SetOrientation(g_sceneFrame, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
  enemy.state = ENEMY_WALK;
  EnemyAttackHitsPlayer(PointAt(0.0f, 0.0f), 0.5f, 0);
  EXPECT_EQ(g_playerState, PLAYER_FLINCH);
  ExpectDirection(g_playerModelFrame, 0.0f, 1.0f);
  ExpectDirection(enemy.frame, 0.0f, -1.0f);
}

// Only the guard, a flinch and a knock-down shield the player; an attack of its own does not. The
// enemy is walking, so every hit here brings a flinch and never a knock-down.
TEST_F(HitTest, AnEnemyBlowMissesOutOfReachOrAPlayerWhoCannotBeHit) {
  const struct {
    const char* what;
    float reach;
    int guardTicks;
    int state;
    bool hit;
  } cases[] = {
      {"reach plus 0.4 meets the player", 0.6f, 0, PLAYER_WALK, true},
      {"just short", 0.59f, 0, PLAYER_WALK, false},
      {"guarded", 5.0f, 3, PLAYER_WALK, false},
      {"flinching", 5.0f, 0, PLAYER_FLINCH, false},
      {"knocked down", 5.0f, 0, PLAYER_KNOCKDOWN, false},
      {"attacking", 5.0f, 0, PLAYER_SLASH_A1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EnemySlot& enemy = PlaceEnemy(1, 0.0f, 3.0f);
    g_playerHp = 100;
    g_playerGuardTicks = c.guardTicks;
    g_playerState = c.state;
    g_playerAnimTime = 2.0f;
    g_hitImpact = 0;
    g_effects[FX_HIT_FLASH].state = 0;
    // The point is 1.0 from the player frame's origin (the player's radius plays no part).
    g_playerFrame->SetPosition(g_sceneFrame, 0.0f, -0.5f, 0.0f);
    // A stale position far from the blow: a test that measured from it would miss, so the hits
    // prove that the distance is taken from the frame.
    g_characterRows[0].position = D3DVECTOR{9.0f, 9.0f, 9.0f};
    EXPECT_EQ(EnemyAttackHitsPlayer(PointAt(0.0f, 0.0f), c.reach, 1), 1);
    EXPECT_FLOAT_EQ(g_characterRows[0].position.y, -0.5f);  // refreshed from the frames
    EXPECT_FLOAT_EQ(g_characterRows[2].position.z, 3.0f);
    // Attack 12 less defence 5 costs 7 HP.
    EXPECT_EQ(g_playerHp, c.hit ? 93 : 100);
    EXPECT_EQ(g_playerState, c.hit ? PLAYER_FLINCH : c.state);
    EXPECT_FLOAT_EQ(g_playerAnimTime, c.hit ? 7.0f : 2.0f);
    EXPECT_EQ(g_hitImpact, c.hit ? 1 : 0);
    EXPECT_EQ(g_playerHitStop, c.hit ? 6 : 0);
    EXPECT_EQ(enemy.hitStop, c.hit ? 6 : 0);
    EXPECT_EQ(g_effects[FX_HIT_FLASH].state, c.hit ? FX_STATE_START : 0);
    EXPECT_EQ(SoundsPlayed(), c.hit ? std::vector<int>{SOUND_ATTACK} : std::vector<int>{});
    if (c.hit) ExpectDirection(g_playerModelFrame, 0.0f, -1.0f);
    // A miss does not touch the freeze, so the 6 of a hit would otherwise be read as the result of
    // the next case.
    g_playerHitStop = 0;
  }
}

// A knock-down comes from the second or third attack, or from HP falling below 1. The satan
// differs: its third attack only flinches, and its first knocks down when the animation time is
// above 36.6 and at most 37.5. In practice no HP is lost, so 7 HP against 7 damage flinches, but
// the second attack still knocks down.
TEST_F(HitTest, AnEnemyBlowFlinchesOrKnocksThePlayerDown) {
  const struct {
    const char* what;
    int kind, state;
    float animTime;
    int attack, hpBefore, practice;
    int hpAfter;
    bool knockDown;
  } cases[] = {
      {"first attack", ENEMY_KIND_ZONBI, ENEMY_ATTACK1, 35.7f, 12, 100, 0, 93, false},
      {"second attack", ENEMY_KIND_ZONBI, ENEMY_ATTACK2, 45.7f, 12, 100, 0, 93, true},
      {"third attack", ENEMY_KIND_DEVIL, ENEMY_ATTACK3, 55.7f, 12, 100, 0, 93, true},
      {"the satan's third attack", ENEMY_KIND_SATAN, ENEMY_ATTACK3, 55.7f, 12, 100, 0, 93, false},
      {"the satan's last window starts after 36.6", ENEMY_KIND_SATAN, ENEMY_ATTACK1, 36.6f, 12, 100, 0, 93, false},
      {"inside the satan's last window", ENEMY_KIND_SATAN, ENEMY_ATTACK1, 36.61f, 12, 100, 0, 93, true},
      {"the satan's last window ends at 37.5", ENEMY_KIND_SATAN, ENEMY_ATTACK1, 37.5f, 12, 100, 0, 93, true},
      {"after the satan's last window", ENEMY_KIND_SATAN, ENEMY_ATTACK1, 37.51f, 12, 100, 0, 93, false},
      {"attack equal to the defence", ENEMY_KIND_ZONBI, ENEMY_ATTACK1, 35.7f, 5, 100, 0, 99, false},
      {"attack below the defence", ENEMY_KIND_ZONBI, ENEMY_ATTACK1, 35.7f, 2, 100, 0, 99, false},
      {"left with 1 HP", ENEMY_KIND_ZONBI, ENEMY_ATTACK1, 35.7f, 12, 8, 0, 1, false},
      {"brought below 1 HP", ENEMY_KIND_ZONBI, ENEMY_ATTACK1, 35.7f, 12, 7, 0, 0, true},
      {"practice: no HP lost", ENEMY_KIND_ZONBI, ENEMY_ATTACK1, 35.7f, 12, 7, 1, 7, false},
      {"practice: second attack", ENEMY_KIND_ZONBI, ENEMY_ATTACK2, 45.7f, 12, 7, 1, 7, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EnemySlot& enemy = PlaceEnemy(2, 1.0f, 0.0f, c.kind);
    enemy.state = c.state;
    enemy.animTime = c.animTime;
    enemy.attack = c.attack;
    g_practiceMode = c.practice;
    g_playerHp = c.hpBefore;
    // Reset for each case, because a player left flinching or knocked down by the previous one
    // could not be hit.
    g_playerState = PLAYER_RUN;
    // The point is about 0.71 from the player, within reach 0.5 plus 0.4, so every case is a hit.
    EnemyAttackHitsPlayer(PointAt(0.5f, 0.0f), 0.5f, 2);
    EXPECT_EQ(g_playerHp, c.hpAfter);
    EXPECT_EQ(g_playerState, c.knockDown ? PLAYER_KNOCKDOWN : PLAYER_FLINCH);
    EXPECT_FLOAT_EQ(g_playerAnimTime, c.knockDown ? 30.0f : 7.0f);
    EXPECT_EQ(g_hitImpact, c.knockDown ? 3 : 1);
    EXPECT_EQ(g_playerHitStop, c.knockDown ? 10 : 6);
    EXPECT_EQ(enemy.hitStop, c.knockDown ? 10 : 6);
    EXPECT_EQ(SoundsPlayed(), std::vector<int>{SOUND_ATTACK});
    ExpectDirection(g_playerModelFrame, -1.0f, 0.0f);
    ExpectDirection(enemy.frame, 1.0f, 0.0f);
  }
}

}  // namespace
