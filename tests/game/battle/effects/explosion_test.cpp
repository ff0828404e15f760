// The explosion spell: its strikes, its particles and rings over their lives,
// where it stands, and how it ends or is stopped.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "battle/effects/explosion.h"
#include "battle/effects/vertex_tables.h"
#include "game/battle/effects/effect_run_support.h"

namespace {

using effect_test::ExpectColour;
using effect_test::Near;

// Runs the explosion one update at a time and checks its globals and frames after the calls. A
// start state in the FX_EXPLOSION record begins the run; g_explosionTicks then counts the calls
// and times the strikes, while g_explosionPartTimers carries the particles and rings through lives
// of their own. Paths and ring tilts come from std::rand, so tests seed it before starting, and
// the order of the draws within a call matters. Position checks rely on the spot being taken from
// the player at the start and on parking being relative to the player frame.
class ExplosionTest : public effect_test::EffectRunFixture {
 protected:
  // The start is itself the first update, call 0: the counter stands at 1 when this returns. It
  // may also be used while the effect runs, which starts it over.
  void Start() {
    g_effects[FX_EXPLOSION].state = FX_STATE_START;
    UpdateExplosionEffect();
  }
  // Parts 0 to 4 are particles, 5 to 9 rings of group A and 10 to 14 rings of group B. A timer of
  // 0 means the part is free to be taken.
  static float Timer(int k) { return g_explosionPartTimers[k]; }
};

TEST_F(ExplosionTest, StrikesEveryTenthCallWiderInTheMiddleAndEndsOnCall181) {
  std::srand(1);
  std::vector<int> calls;
  std::vector<float> reaches;
  g_effects[FX_EXPLOSION].state = FX_STATE_START;
  int call = 0;
  for (; g_effects[FX_EXPLOSION].state != FX_STATE_IDLE && call < 300; ++call) {
    // The strike takes the counter as it stands at the top of the call.
    const int ticks = g_effects[FX_EXPLOSION].state == FX_STATE_START ? 0 : g_explosionTicks;
    const float reach = ExplosionStrikeReach(ticks);
    if (g_explosionTicks <= 180 && reach > 0) {
      calls.push_back(call);
      reaches.push_back(reach);
    }
    UpdateExplosionEffect();
  }
  // Calls are numbered from 0 and match the counter, so the last strike falls on call 180 and the
  // next call ends the effect. The loop has stepped once past that call, hence the - 1.
  EXPECT_EQ(call - 1, 181) << "the call that ends it";
  ASSERT_EQ(calls.size(), 19u);
  for (size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE("strike " + std::to_string(i));
    EXPECT_EQ(calls[i], static_cast<int>(10 * i));
    // Strikes 2 to 9, on calls 20 to 90, reach 3.0; the two before and the nine after reach 1.5.
    EXPECT_EQ(reaches[i], calls[i] >= 20 && calls[i] <= 90 ? 3.0f : 1.5f);
  }
  EXPECT_EQ(g_explosionTicks, 0);
  EXPECT_TRUE(RootParkedOver(FX_EXPLOSION, g_playerFrame));
  // Between the tenth ticks there is no strike.
  for (int ticks : {1, 9, 11, 55, 99, 101, 179}) EXPECT_EQ(ExplosionStrikeReach(ticks), 0.0f) << ticks;
}

TEST_F(ExplosionTest, StaysWhereThePlayerStoodAndARestartTakesTheNewSpot) {
  std::srand(2);
  Start();
  EXPECT_TRUE(Near(PositionIn(Root(FX_EXPLOSION), g_sceneFrame), {3, 0, -2}));
  for (int i = 0; i < 30; ++i) UpdateExplosionEffect();
  ASSERT_EQ(g_playerFrame->SetPosition(g_sceneFrame, -1.0f, 0.0f, 4.0f), 0);
  for (int i = 0; i < 5; ++i) UpdateExplosionEffect();
  EXPECT_TRUE(Near(PositionIn(Root(FX_EXPLOSION), g_sceneFrame), {3, 0, -2}));

  // A new cast while it runs starts it over from the player's present spot.
  Start();
  EXPECT_TRUE(Near(PositionIn(Root(FX_EXPLOSION), g_sceneFrame), {-1, 0, 4}));
  EXPECT_EQ(g_explosionTicks, 1);
  EXPECT_EQ(g_effects[FX_EXPLOSION].state, 2);
  EXPECT_FLOAT_EQ(Timer(0), 0.04f) << "the first particle is taken afresh";
  // A call takes one free particle, so the other four wait at 0, cleared of what the earlier cast
  // had left.
  for (int k = 1; k < 5; ++k) EXPECT_EQ(Timer(k), 0.0f) << k;
  EXPECT_FLOAT_EQ(Timer(5), 0.02f);
  EXPECT_FLOAT_EQ(Timer(10), 0.02f);
}

TEST_F(ExplosionTest, AParticleIsTakenThreeTimesThenFliesItsPathFor9UpdatesAndIsCleared) {
  std::srand(3);
  Start();  // call 0
  // The steps are 0.04, but the third call adds two of them: the last take brings the timer to
  // 0.12 and the first flight step, in the same call, to 0.16.
  const float expectedTimers[] = {0.04f, 0.08f, 0.16f};
  for (int call = 0; call < 3; ++call) {
    SCOPED_TRACE("call " + std::to_string(call));
    if (call > 0) UpdateExplosionEffect();
    EXPECT_NEAR(Timer(0), expectedTimers[call], 1e-6f);
    EXPECT_EQ(PartParked(FX_EXPLOSION, 0), call < 2) << "not placed while it is being taken";
  }
  // Still taken on the third call: particle 1 is free only afterwards.
  EXPECT_EQ(Timer(1), 0.0f);

  float t = Timer(0);
  int drawn = 1;  // call 2 drew it at t = 0.16
  for (int call = 3; call < 20 && Timer(0) != 0.0f; ++call) {
    // Points 0 to 3 are the control points of the curve; point 4 holds the particle's present
    // position.
    const D3DVECTOR* path = g_explosionPaths[0];
    UpdateExplosionEffect();
    if (Timer(0) == 0.0f) break;
    ++drawn;
    t = t + 0.04f;
    // Exact equality works because t started from the game's own float and grows by the same
    // addition. Nine drawn updates run from 0.16 to 0.48.
    ASSERT_EQ(Timer(0), t);
    EXPECT_TRUE(Near(PartPlace(FX_EXPLOSION, 0), effect_test::Bezier(path, t)));
    EXPECT_TRUE(Near(g_explosionPaths[0][4], effect_test::Bezier(path, t)));
    if (drawn == 5) ExpectColour(Colour(FX_EXPLOSION, 0), 2.0f - 2.0f * t, 1.2f - 1.5f * t, 0.6f - t);
  }
  EXPECT_EQ(drawn, 9);
  EXPECT_NEAR(t, 0.48f, 1e-6f);
  EXPECT_EQ(Timer(0), 0.0f);
  EXPECT_TRUE(PartParked(FX_EXPLOSION, 0));
}

TEST_F(ExplosionTest, ParticlePathsClimbAndSpreadOutwardTheSameWayOnEveryRun) {
  auto run = [] {
    // Clearing the paths makes a start height of 0 mean "not drawn yet", as a drawn start is at
    // least 0.2 high. It also keeps the first run's leftovers out of the second run's record.
    for (auto& path : g_explosionPaths)
      for (D3DVECTOR& v : path) v = {0, 0, 0};
    std::srand(11);
    g_effects[FX_EXPLOSION].state = FX_STATE_START;
    std::vector<float> seen;
    for (int call = 0; call < 120; ++call) {
      UpdateExplosionEffect();
      for (int k = 0; k < 5; ++k) {
        const D3DVECTOR* p = g_explosionPaths[k];
        for (int j = 0; j < 5; ++j) seen.insert(seen.end(), {p[j].x, p[j].y, p[j].z});
        // The start lies in its box; every later point climbs and spreads to
        // the side of the start.
        if (p[0].y == 0.0f) continue;  // not drawn yet
        EXPECT_GE(p[0].x, -0.2001f);
        EXPECT_LE(p[0].x, 0.1001f);
        EXPECT_GE(p[0].y, 0.1999f);
        EXPECT_LE(p[0].y, 0.6001f);
        for (int j = 1; j < 4; ++j) {
          EXPECT_GE(p[j].y, p[j - 1].y);
          // The sign of the start turns "outward" into "not negative": from x = -0.1 to -0.3 the
          // step is -0.2, and times -1 it gives 0.2.
          EXPECT_GE((p[j].x - p[j - 1].x) * (p[0].x < 0 ? -1.0f : 1.0f), 0.0f);
          EXPECT_GE((p[j].z - p[j - 1].z) * (p[0].z < 0 ? -1.0f : 1.0f), 0.0f);
        }
      }
    }
    return seen;
  };
  const std::vector<float> first = run();
  const std::vector<float> second = run();
  EXPECT_EQ(first, second);
}

TEST_F(ExplosionTest, ARingIsRetakenOn11CallsThenWidensAndFadesFor39UpdatesAndIsCleared) {
  struct Group {
    const char* name;
    int part;
    float growth;
  };
  for (const Group& group : {Group{"group A", 5, 1.05f}, Group{"group B", 10, 1.03f}}) {
    SCOPED_TRACE(group.name);
    std::srand(4);
    Start();
    const int k = group.part;
    int retaken = 1, grown = 0, calls = 0;
    float last = Timer(k);
    float size = 2.0f * g_floorQuad04Pos[0].x;
    EXPECT_FLOAT_EQ(Vertices(FX_EXPLOSION, k)[0].x, size);
    while (Timer(k) != 0.0f && ++calls < 300) {
      UpdateExplosionEffect();
      const float now = Timer(k);
      if (now == last) continue;  // a call cut short before the rings
      last = now;
      if (now == 0.0f) break;
      D3DVERTEX* v = Vertices(FX_EXPLOSION, k);
      // The last retake (to 0.22) is grown in the same call.
      if (grown == 0) ++retaken;
      // Retakes show as 0.02 up to 0.20. The eleventh goes to 0.22 and is grown at once to 0.24,
      // so it skips this branch and counts as both a retake and the first growth.
      if (now <= 0.22f + 1e-6f) {
        EXPECT_FLOAT_EQ(v[0].x, 2.0f * g_floorQuad04Pos[0].x);
        EXPECT_FLOAT_EQ(v[1].z, 2.0f * g_floorQuad04Pos[1].z);
        EXPECT_TRUE(Near(PartPlace(FX_EXPLOSION, k), {0, 0.5f, 0}));
        continue;
      }
      ++grown;
      if (grown == 1) size = 2.0f * g_floorQuad04Pos[0].x;
      // Growth compounds: over 39 updates the quad widens about 6.7 times at 1.05 and about 3.2
      // times at 1.03, while its height stays that of the table.
      size = size * group.growth;
      EXPECT_FLOAT_EQ(v[0].x, size);
      EXPECT_FLOAT_EQ(v[3].z, -size);
      EXPECT_EQ(v[0].y, g_floorQuad04Pos[0].y);
      if (grown == 1 || grown == 20) ExpectColour(Colour(FX_EXPLOSION, k), 2.0f - 2.0f * now, 1.4f - 1.5f * now, 0.6f - now);
    }
    EXPECT_EQ(retaken, 11);
    EXPECT_EQ(grown, 39);
    EXPECT_TRUE(PartParked(FX_EXPLOSION, k));
    // Clearing puts back the table's own corners, without the doubling, so no growth carries over
    // to the part's next use.
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(Vertices(FX_EXPLOSION, k)[i].x, g_floorQuad04Pos[i].x);
      EXPECT_EQ(Vertices(FX_EXPLOSION, k)[i].z, g_floorQuad04Pos[i].z);
    }
  }
}

// The draws of one even ring's tilt, and whether its direction falls along its up.
struct Tilt {
  int a, b, c, d;
  // Both vectors have x = 0, so the x component of their cross product is enough. Draws 0, 10, 10,
  // 0 give dir (0, -1, 1) and up (0, 1, -1), which are opposite and so count as degenerate too.
  bool Degenerate() const {
    const D3DVECTOR dir = {0, 0.1f * d - 1, 2 - 0.1f * c};
    const D3DVECTOR up = {0, 2 - 0.1f * b, 0.1f * a - 1};
    return std::fabs(dir.y * up.z - dir.z * up.y) < 1e-5f;
  }
};

// The first seed whose first four draws make a tilt of the wanted kind.
unsigned SeedFor(bool degenerate) {
  // The seed is searched for because rand() sequences differ between C libraries. The draws must
  // follow the effect's order a, b, c, d, and the caller has to seed again, as four values are
  // already used.
  for (unsigned seed = 1;; ++seed) {
    std::srand(seed);
    Tilt tilt;
    tilt.a = std::rand() % 20;
    tilt.b = std::rand() % 20;
    tilt.c = std::rand() % 20;
    tilt.d = std::rand() % 20;
    if (tilt.Degenerate() == degenerate) return seed;
  }
}

TEST_F(ExplosionTest, AnEvenRingWhoseTiltPointsAlongItsUpKeepsItsTurn) {
  struct Case {
    const char* name;
    bool degenerate;
  };
  for (const Case& c : {Case{"tilt along its up", true}, Case{"ordinary tilt", false}}) {
    SCOPED_TRACE(c.name);
    std::srand(5);
    Start();
    // No particle is free and ring 6 is the first free one of group A, so the
    // call's first draws are ring 6's.
    for (int k = 0; k < 5; ++k) g_explosionPartTimers[k] = 0.2f;
    // Past 0.22, so ring 5 grows instead of being retaken and makes no draws ahead of ring 6.
    g_explosionPartTimers[5] = 0.5f;
    g_explosionPartTimers[6] = 0.0f;
    IDirect3DRMFrame* ring = PartFrame(FX_EXPLOSION, 6);
    // Facing +x is a turn that no even tilt can produce, since their directions have x = 0, so
    // finding it afterwards proves that the old turn was kept.
    ASSERT_EQ(ring->SetOrientation(g_playerFrame, 1, 0, 0, 0, 1, 0), 0);
    std::srand(SeedFor(c.degenerate));
    UpdateExplosionEffect();
    ASSERT_FLOAT_EQ(Timer(6), 0.02f);
    D3DVECTOR dir{}, up{};
    ASSERT_EQ(ring->GetOrientation(g_playerFrame, &dir, &up), 0);
    // Parallel vectors have a zero cross product, and normalising that would leave values that are
    // not finite in the frame.
    EXPECT_TRUE(std::isfinite(dir.x) && std::isfinite(dir.y) && std::isfinite(dir.z));
    EXPECT_TRUE(std::isfinite(up.x) && std::isfinite(up.y) && std::isfinite(up.z));
    EXPECT_EQ(Near(dir, {1, 0, 0}), c.degenerate) << "the turn it had";
    EXPECT_EQ(dir.x == 0.0f, !c.degenerate) << "an ordinary tilt leans forward or back";
  }
}

TEST_F(ExplosionTest, OddRingsLeanSidewaysRelativeToThePlayer) {
  std::srand(6);
  Start();
  UpdateExplosionEffect();  // ring 5 is retaken and tilted afresh
  D3DVECTOR dir{}, up{};
  ASSERT_EQ(PartFrame(FX_EXPLOSION, 5)->GetOrientation(g_playerFrame, &dir, &up), 0);
  EXPECT_TRUE(Near(dir, {0, 0, 1}));
  // With the direction kept along the player's z, the lean lies wholly in the x-y plane of the up
  // vector.
  EXPECT_EQ(up.z, 0.0f);
  EXPECT_GT(up.y, 0.0f);
}

// The stop takes effect on the next update, which clears the counter and parks the root but leaves
// the part timers as they stood; it is a start that clears those.
TEST_F(ExplosionTest, AStopParksItAtOnceAndKeepsThePartTimersForTheNextStart) {
  std::srand(7);
  Start();
  for (int i = 0; i < 40; ++i) UpdateExplosionEffect();
  float timers[15];
  std::copy(std::begin(g_explosionPartTimers), std::end(g_explosionPartTimers), timers);
  g_effects[FX_EXPLOSION].state = FX_STATE_STOP;
  UpdateExplosionEffect();
  EXPECT_EQ(g_effects[FX_EXPLOSION].state, FX_STATE_IDLE);
  EXPECT_EQ(g_explosionTicks, 0);
  EXPECT_TRUE(RootParkedOver(FX_EXPLOSION, g_playerFrame));
  for (int k = 0; k < 15; ++k) EXPECT_EQ(g_explosionPartTimers[k], timers[k]) << k;

  // Idle, nothing moves.
  UpdateExplosionEffect();
  EXPECT_TRUE(RootParkedOver(FX_EXPLOSION, g_playerFrame));
  EXPECT_EQ(g_explosionTicks, 0);
}

}  // namespace
