/*
 * Builds the enemy figures from boxes, spikes and other simple solids and stores each as an
 * animated model file in the content tree. AddEnemyModels walks the kinds: EnemyFrames makes a
 * body frame with legs, arms and head as its children, and EnemyAnimation makes the keys that move
 * those frames. The two halves are tied together only by frame names, which both form with Name
 * from the kind's prefix. One kind number picks the file, the look and the shape, so the tables
 * and the branches on kind must keep the same order.
 */
#include "enemy_models.h"

#include <algorithm>
#include <cmath>

#include "content.h"

namespace contentgen {

// Indexed by kind, from 0 for the zonbi to 4 for the satan; reordering it means reordering kLooks
// and the kind tests in the mesh functions too.
const char* const kEnemyFiles[kEnemyKinds] = {"X/enemy/zonbi.x", "X/enemy/death.x", "X/enemy/devil.x",
                                              "X/enemy/demon.x", "X/enemy/satan.x"};

namespace {

constexpr float kPi = 3.14159265f;

// kLooks fills this by position, so a field added or moved here shifts the values in that table.
struct Look {
  const char* prefix;
  float size;  // overall scale of the figure
  Colour skin, cloth, accent;
};

// Sizes keep every pose below player 2's marker, which floats 0.2 + 2 x the
// body radius over the enemy (0.5; the demon 0.9, the satan 0.6): the lesser
// kinds stand about 1.1 high, the satan 1.3, the demon 1.9.
const Look kLooks[kEnemyKinds] = {
    {"Zonbi", 0.8f, {0.45f, 0.75f, 0.35f, 1}, {0.45f, 0.3f, 0.15f, 1}, {0.9f, 0.9f, 0.2f, 1}},
    {"Death", 0.77f, {0.92f, 0.92f, 0.85f, 1}, {0.3f, 0.1f, 0.4f, 1}, {0.7f, 0.75f, 0.8f, 1}},
    {"Devil", 0.77f, {0.85f, 0.1f, 0.1f, 1}, {0.2f, 0.05f, 0.05f, 1}, {1.0f, 0.9f, 0.1f, 1}},
    {"Demon", 1.3f, {0.85f, 0.5f, 0.15f, 1}, {0.35f, 0.2f, 0.1f, 1}, {0.95f, 0.95f, 0.9f, 1}},
    {"Satan", 0.9f, {0.2f, 0.15f, 0.25f, 1}, {0.05f, 0.02f, 0.08f, 1}, {1.0f, 0.8f, 0.1f, 1}},
};

// Shapes are written in unscaled units and pass through here once. Plain floats such as radii and
// heights miss this step and must be multiplied by k.size where they are used.
Vec3 S(const Look& k, Vec3 v) { return v * k.size; }
// Both ends count: In(t, 11, 14) holds for four ticks.
bool In(int t, int lo, int hi) { return t >= lo && t <= hi; }
std::string Name(const Look& k, const char* part) { return std::string(k.prefix) + part; }

// Figures face -z: their right side is -x.
Vec3 ShoulderL(const Look& k) { return S(k, {0.32f, 1.0f, 0.0f}); }
Vec3 ShoulderR(const Look& k) { return S(k, {-0.32f, 1.0f, 0.0f}); }
Vec3 HipAt(const Look& k) { return S(k, {0.0f, 0.5f, 0.0f}); }
Vec3 NeckAt(const Look& k) { return S(k, {0.0f, 1.12f, 0.0f}); }

// Coordinates start at the ground, because the Body frame has no offset of its own. The head, arm
// and leg meshes are instead drawn around their joints.
Mesh Torso(int kind, const Look& k) {
  Mesh m;
  m.name = Name(k, "Torso");
  const int cloth = m.AddMaterial(k.cloth), skin = m.AddMaterial(k.skin), accent = m.AddMaterial(k.accent);
  switch (kind) {
    case 0:  // zonbi: a hunched box with a ragged belt
      AddBox(m, S(k, {-0.26f, 0.5f, -0.12f}), S(k, {0.26f, 1.1f, 0.18f}), cloth);
      // The belt stands 0.01 outside the body at the sides, front and back, so that their faces do
      // not lie in the same plane and flicker.
      AddBox(m, S(k, {-0.27f, 0.55f, -0.13f}), S(k, {0.27f, 0.62f, 0.19f}), accent);
      break;
    case 1:  // death: a long cloak to the ground
      AddPyramid(m, {0, 0, 0}, 0.42f * k.size, S(k, {0, 1.25f, 0}), cloth);
      AddBox(m, S(k, {-0.03f, 0.9f, -0.3f}), S(k, {0.03f, 0.95f, -0.24f}), accent);
      break;
    case 2:  // devil: a slim body with wings and a tail
      AddBox(m, S(k, {-0.2f, 0.5f, -0.1f}), S(k, {0.2f, 1.1f, 0.1f}), skin);
      AddPrism(m, {{-0.15f * k.size, 0.12f * k.size}, {-0.8f * k.size, 0.35f * k.size}, {-0.7f * k.size, 0.15f * k.size}},
               0.6f * k.size, 1.3f * k.size, cloth);
      AddPrism(m, {{0.15f * k.size, 0.12f * k.size}, {0.8f * k.size, 0.35f * k.size}, {0.7f * k.size, 0.15f * k.size}},
               0.6f * k.size, 1.3f * k.size, cloth);
      AddSpike(m, S(k, {0, 0.55f, 0.1f}), S(k, {0, 0.2f, 0.6f}), 0.04f * k.size, cloth);
      break;
    case 3:  // demon: broad and heavy
      AddBox(m, S(k, {-0.42f, 0.45f, -0.22f}), S(k, {0.42f, 1.1f, 0.24f}), skin);
      AddBox(m, S(k, {-0.43f, 0.45f, -0.23f}), S(k, {0.43f, 0.6f, 0.25f}), cloth);
      break;
    default:  // satan: a dark diamond body in a cape, gold collar
      AddOctahedron(m, S(k, {0, 0.8f, 0}), S(k, {0.32f, 0.4f, 0.22f}), cloth);
      AddBox(m, S(k, {-0.4f, 0.1f, 0.15f}), S(k, {0.4f, 1.1f, 0.2f}), m.AddMaterial({0.55f, 0.0f, 0.05f, 1}));
      AddBox(m, S(k, {-0.25f, 1.05f, -0.15f}), S(k, {0.25f, 1.12f, 0.15f}), accent);
      break;
  }
  return m;
}

// The origin is the neck, so the head's height adds to NeckAt when checking clearance under the
// marker. The satan's crown tips reach (1.12 + 0.36) x 0.9 = 1.33, or 1.37 with the walk's bob,
// against a marker at 1.4.
Mesh HeadMesh(int kind, const Look& k) {
  Mesh m;
  m.name = Name(k, "HeadMesh");
  const int skin = m.AddMaterial(k.skin), accent = m.AddMaterial(k.accent);
  const int eye = m.AddMaterial(kind == 1 ? Colour{0.1f, 0.0f, 0.2f, 1} : Colour{1.0f, 0.1f, 0.05f, 1});
  if (kind == 1)
    AddOctahedron(m, S(k, {0, 0.15f, 0}), S(k, {0.15f, 0.17f, 0.15f}), skin);
  else
    AddBox(m, S(k, {-0.14f, 0.0f, -0.14f}), S(k, {0.14f, 0.28f, 0.14f}), skin);
  // On the box heads, whose front is at z = -0.14, the eyes stand out by 0.03 and sink in by 0.01.
  AddBox(m, S(k, {-0.09f, 0.14f, -0.17f}), S(k, {-0.03f, 0.19f, -0.13f}), eye);
  AddBox(m, S(k, {0.03f, 0.14f, -0.17f}), S(k, {0.09f, 0.19f, -0.13f}), eye);
  if (kind == 2 || kind == 3) {  // horns, swept out sideways so they keep under the marker
    const float reach = kind == 3 ? 0.36f : 0.28f;
    AddSpike(m, S(k, {-0.12f, 0.22f, 0}), S(k, {-reach, 0.3f, -0.05f}), 0.04f * k.size, accent);
    AddSpike(m, S(k, {0.12f, 0.22f, 0}), S(k, {reach, 0.3f, -0.05f}), 0.04f * k.size, accent);
  }
  if (kind == 4) {  // crown
    for (int i = 0; i < 5; ++i) {
      const float x = -0.12f + 0.06f * float(i);
      // The five spikes stand at x = -0.12, -0.06, 0, 0.06 and 0.12, their bases sunk 0.01 into
      // the head's top at 0.28.
      AddSpike(m, S(k, {x, 0.27f, 0}), S(k, {x, 0.36f, 0}), 0.025f * k.size, accent);
    }
  }
  return m;
}

// The origin is the shoulder, about which the arm hangs or reaches. The side changes only the
// mesh's name and, for death, whether it carries the scythe.
Mesh ArmMesh(int kind, const Look& k, bool right) {
  Mesh m;
  m.name = Name(k, right ? "ArmRMesh" : "ArmLMesh");
  const int skin = m.AddMaterial(kind == 1 ? k.cloth : k.skin);
  if (kind == 0)  // reaching forward
    AddBox(m, S(k, {-0.07f, -0.1f, -0.55f}), S(k, {0.07f, 0.05f, 0.0f}), skin);
  else
    AddBox(m, S(k, {-0.07f, -0.5f, -0.07f}), S(k, {0.07f, 0.05f, 0.07f}), skin);
  if (kind == 1 && right) {  // scythe, its head at the hood's height
    const int steel = m.AddMaterial(k.accent);
    AddBox(m, S(k, {-0.02f, -0.9f, -0.02f}), S(k, {0.02f, 0.28f, 0.02f}), m.AddMaterial({0.4f, 0.25f, 0.1f, 1}));
    AddSpike(m, S(k, {0, 0.24f, 0}), S(k, {0, 0.12f, -0.7f}), 0.05f * k.size, steel);
  }
  if (kind == 3) AddBox(m, S(k, {-0.1f, -0.6f, -0.1f}), S(k, {0.1f, -0.45f, 0.1f}), m.AddMaterial(k.accent));
  return m;
}

// Hangs 0.5 down from the hip, which HipAt puts 0.5 up, so the feet meet the ground; change both
// together. Both legs share one mesh and so swing as one.
Mesh LegsMesh(const Look& k) {
  Mesh m;
  m.name = Name(k, "LegsMesh");
  const int cloth = m.AddMaterial(k.cloth);
  AddBox(m, S(k, {-0.22f, -0.5f, -0.09f}), S(k, {-0.04f, 0.0f, 0.09f}), cloth);
  AddBox(m, S(k, {0.04f, -0.5f, -0.09f}), S(k, {0.22f, 0.0f, 0.09f}), cloth);
  return m;
}

}  // namespace

// The kind is not range-checked and must be below kEnemyKinds. Child transforms are relative to
// the body, so tilting or shrinking it carries the whole figure along.
std::vector<Frame> EnemyFrames(int kind) {
  const Look& k = kLooks[kind];
  Frame body, legs, armL, armR, head;
  body.name = Name(k, "Body");
  body.meshes.push_back(Torso(kind, k));
  legs.name = Name(k, "Legs");
  legs.transform = Translation(HipAt(k));
  // The Legs frame stays even when empty, since EnemyAnimation writes a Legs track for death as
  // well.
  if (kind != 1) legs.meshes.push_back(LegsMesh(k));  // death floats in its cloak
  armL.name = Name(k, "ArmL");
  armL.transform = Translation(ShoulderL(k));
  armL.meshes.push_back(ArmMesh(kind, k, false));
  armR.name = Name(k, "ArmR");
  armR.transform = Translation(ShoulderR(k));
  armR.meshes.push_back(ArmMesh(kind, k, true));
  head.name = Name(k, "Head");
  head.transform = Translation(NeckAt(k));
  head.meshes.push_back(HeadMesh(kind, k));
  body.children = {legs, armL, armR, head};
  return {body};
}

// Position keys hold the full joint offset plus the movement, not the movement alone, so they must
// use the same joint functions as EnemyFrames.
AnimationSet EnemyAnimation(int kind) {
  const Look& k = kLooks[kind];
  AnimationSet set;
  set.name = Name(k, "Motion");
  Animation body, legs, armL, armR, head;
  body.frame = Name(k, "Body");
  legs.frame = Name(k, "Legs");
  armL.frame = Name(k, "ArmL");
  armR.frame = Name(k, "ArmR");
  head.frame = Name(k, "Head");
  // Each track gets a key at every tick, the last included. A tick outside the ranges below gets
  // the rest pose, which ends a movement at once: the body is back to full size at 15.
  for (int t = 0; t <= kEnemyLastKey; ++t) {
    // Body: tilt (x: back, z: sideways), lunge, shrink on vanishing.
    float back = 0.0f, side = 0.0f, lunge = 0.0f, scale = 1.0f, bob = 0.0f;
    if (In(t, 1, 5)) bob = (t % 2) ? 0.0f : 0.04f;
    // Gives 1, 0.67, 0.34 and 0.02 at ticks 11 to 14. The floor replaces the last 0.01 and keeps
    // the scale from reaching zero, which would flatten the figure to a point.
    if (In(t, 11, 14)) scale = std::max(0.02f, 1.0f - 0.33f * float(t - 11));
    if (In(t, 16, 18)) side = (t % 2) ? -0.25f : 0.25f;
    if (t == 21) back = 0.25f;
    if (t == 22) back = 0.4f;
    if (t == 23) back = 0.8f;
    if (t == 24) back = 1.2f;
    if (In(t, 25, 27)) back = 1.5f;  // lying at 27
    if (t == 28) back = 1.0f;
    if (t == 29) back = 0.4f;
    if (In(t, 54, 56)) lunge = -0.25f;
    // The stagger sways sideways, the hurt states tip backwards; never both at once.
    body.rotation.push_back({t, side != 0.0f ? AxisAngle({0, 0, 1}, side) : AxisAngle({1, 0, 0}, back)});
    // The tilt turns about the feet, so a body lying down would sink partly into the ground; the
    // lift counters that at ticks 24 to 27. Tick 28 tilts by exactly 1.0 and gets none. Bob and
    // lunge are not scaled by k.size.
    body.position.push_back({t, {0.0f, bob + (back > 1.0f ? 0.12f * k.size : 0.0f), lunge}});
    body.scale.push_back({t, {scale, scale, scale}});

    float swing = 0.0f;
    // A quarter turn per tick: 0.35, 0, -0.35, 0, 0.35 at ticks 1 to 5. The legs are upright at
    // the even ticks, when the bob is up.
    if (In(t, 1, 5)) swing = std::sin(float(t) * kPi * 0.5f) * 0.35f;
    legs.rotation.push_back({t, AxisAngle({1, 0, 0}, swing)});
    legs.position.push_back({t, HipAt(k)});

    // Arms: thrust forward in the attacks, up in the second one.
    Vec3 l{0, 0, 0}, r{0, 0, 0};
    if (In(t, 1, 5)) {
      // The arms swing against each other: at tick 1 the left moves 0.105 back and the right 0.105
      // forward, before scaling.
      l.z = swing * 0.3f;
      r.z = -swing * 0.3f;
    }
    if (In(t, 33, 36)) r = {0.05f, 0.05f, -0.5f};
    if (In(t, 43, 46)) l = r = {0.0f, 0.15f, kind == 1 ? -0.8f : -0.45f};  // the scythe sweeps far ahead
    // The arms spread one tick before the body's lunge at 54 to 56 and stay out one tick after it.
    if (In(t, 53, 57)) {
      l = {0.3f, 0.2f, -0.3f};
      r = {-0.3f, 0.2f, -0.3f};
    }
    armL.position.push_back({t, ShoulderL(k) + l * k.size});
    armR.position.push_back({t, ShoulderR(k) + r * k.size});

    const float nod = (In(t, 31, 59) && (t % 3 == 0)) ? 0.04f : 0.0f;
    // The head is keyed by whole matrices, unlike the other parts, so the neck offset goes into
    // each one. The nod dips it at multiples of three from 33 to 57.
    head.matrix.push_back({t, Translation(NeckAt(k) + Vec3{0, -nod * k.size, 0})});
  }
  set.animations = {body, legs, armL, armR, head};
  return set;
}

// Replaces an entry already stored under the same path. No step here reports failure, so the
// result is always true.
bool AddEnemyModels(ContentTree& tree) {
  for (int kind = 0; kind < kEnemyKinds; ++kind)
    tree[kEnemyFiles[kind]] = WriteAnimatedFile(EnemyFrames(kind), EnemyAnimation(kind));
  return true;
}

}  // namespace contentgen
