#include "player_model.h"

#include <cmath>

#include "content.h"

namespace contentgen {

namespace {

// The figure faces -z, so its right side is -x and its left +x. It stands
// 1.22 high: the camera looks at a point 1.2 over the feet, the top of the
// head, and the guard ring (up to 1.24) and the charge aura close round it.
constexpr Vec3 kLeftShoulder{0.31f, 0.8f, 0.0f};
constexpr Vec3 kRightShoulder{-0.31f, 0.8f, 0.0f};
constexpr Vec3 kHip{0.0f, 0.45f, 0.0f};
constexpr Vec3 kNeck{0.0f, 0.92f, 0.0f};
constexpr float kPi = 3.14159265f;

bool In(int t, int lo, int hi) { return t >= lo && t <= hi; }

// Each hand is turned about y so that its tip offset, mirrored across the
// figure, points ahead and inwards: both blades meet in front of the body.
float Heading(Vec3 v) { return std::atan2(v.x, v.z); }  // from +z toward +x
Vec3 Mirrored(Vec3 v) { return {-v.x, v.y, v.z}; }
Quaternion HandTurn(Vec3 tipOffset) {
  return AxisAngle({0, 1, 0}, Heading(Mirrored(tipOffset)) - Heading(tipOffset));
}

// Cuts, dash slashes and charged attacks: the hands are out in front and the
// blades swing across, tip to tip a unit ahead of the body at half height.
bool Attacking(int t) { return In(t, 41, 50) || In(t, 70, 141) || In(t, 145, 266); }

// Where each hand is, in the model's axes (front is -z, right is +x).
void HandsAt(int t, Vec3* right, Vec3* left) {
  if (Attacking(t)) {
    const float sweep = (t % 2 == 0) ? 0.35f : -0.35f;
    const Vec3 rightTip{sweep, 0.6f, -1.0f};
    const Vec3 leftTip{-sweep, 0.6f, -1.0f};
    *right = rightTip - Mirrored(kRightTipOffset);
    *left = leftTip - Mirrored(kLeftTipOffset);
    return;
  }
  Vec3 r{-0.38f, 0.55f, -0.1f}, l{0.38f, 0.55f, -0.1f};
  if (In(t, 0, 5) || In(t, 10, 16)) {  // walk and run: arms swing
    const float s = std::sin(float(t) * kPi * 0.5f) * (t >= 10 ? 0.2f : 0.12f);
    r.z += s;
    l.z -= s;
  } else if (In(t, 7, 9)) {  // flinch: hands up before the face
    r = {-0.2f, 0.85f, -0.25f};
    l = {0.2f, 0.85f, -0.25f};
  } else if (In(t, 23, 26) || In(t, 30, 40)) {  // falling, knocked down: arms thrown out
    r = {-0.55f, 0.75f, 0.1f};
    l = {0.55f, 0.75f, 0.1f};
  } else if (In(t, 267, kPlayerLastKey)) {  // collapse
    r = {-0.3f, 0.25f, -0.3f};
    l = {0.3f, 0.25f, -0.3f};
  }
  *right = r;
  *left = l;
}

float HipSwing(int t) {
  if (In(t, 1, 5)) return std::sin(float(t) * kPi * 0.5f) * 0.3f;
  if (In(t, 10, 16)) return std::sin(float(t) * kPi * 0.5f) * 0.5f;
  return 0.0f;
}

// The whole figure sinks when knocked down and at the collapse.
float RootDrop(int t) {
  if (In(t, 32, 37)) return -0.35f;
  if (In(t, 268, kPlayerLastKey)) return -0.3f;
  return 0.0f;
}

void AddBlade(Mesh& m, Vec3 tip, Colour steel) {
  const int blade = m.AddMaterial(steel);
  const int hilt = m.AddMaterial({0.55f, 0.35f, 0.1f, 1});
  AddBox(m, {-0.05f, -0.05f, -0.05f}, {0.05f, 0.05f, 0.05f}, hilt);
  AddSpike(m, tip * 0.12f, tip, 0.035f, blade);
  AddSpike(m, tip * 0.12f, tip * -0.05f, 0.035f, blade);
}

Mesh NamedBox(const char* name, Vec3 lo, Vec3 hi, Colour c) {
  Mesh m;
  m.name = name;
  AddBox(m, lo, hi, m.AddMaterial(c));
  return m;
}

}  // namespace

Mesh RightBlade() {
  Mesh m;
  m.name = "RightBlade";
  AddBlade(m, kRightTipOffset, {0.85f, 0.9f, 1.0f, 1});
  return m;
}

Mesh LeftBlade() {
  Mesh m;
  m.name = "LeftBlade";
  AddBlade(m, kLeftTipOffset, {1.0f, 0.9f, 0.7f, 1});
  return m;
}

std::vector<Frame> PlayerFrames() {
  const Colour tunic{0.15f, 0.35f, 0.85f, 1}, skin{0.95f, 0.75f, 0.6f, 1}, trousers{0.25f, 0.2f, 0.15f, 1};

  Frame root;
  root.name = "Root";
  {
    Mesh body = NamedBox("Body", {-0.23f, 0.45f, -0.14f}, {0.23f, 0.87f, 0.14f}, tunic);
    AddBox(body, {-0.25f, 0.45f, -0.15f}, {0.25f, 0.52f, 0.15f}, body.AddMaterial({0.9f, 0.8f, 0.2f, 1}));
    root.meshes.push_back(body);
  }

  Frame hip;
  hip.name = "Hip";
  hip.transform = Translation(kHip);
  {
    Mesh legs = NamedBox("Legs", {-0.22f, -0.45f, -0.1f}, {-0.04f, 0.0f, 0.1f}, trousers);
    AddBox(legs, {0.04f, -0.45f, -0.1f}, {0.22f, 0.0f, 0.1f}, 0);
    hip.meshes.push_back(legs);
  }

  Frame leftArm, leftHand, rightArm, rightHand, head;
  leftArm.name = "LArm";
  leftArm.transform = Translation(kLeftShoulder);
  leftArm.meshes.push_back(NamedBox("LShoulder", {-0.09f, -0.09f, -0.09f}, {0.09f, 0.09f, 0.09f}, tunic));
  leftHand.name = "LHand";
  {
    Mesh fist = LeftBlade();
    fist.Append(NamedBox("LFist", {-0.06f, -0.06f, -0.06f}, {0.06f, 0.06f, 0.06f}, skin));
    fist.name = "LHandMesh";
    leftHand.meshes.push_back(fist);
  }
  rightArm.name = "RArm";
  rightArm.transform = Translation(kRightShoulder);
  rightArm.meshes.push_back(NamedBox("RShoulder", {-0.09f, -0.09f, -0.09f}, {0.09f, 0.09f, 0.09f}, tunic));
  rightHand.name = "RHand";
  {
    Mesh fist = RightBlade();
    fist.Append(NamedBox("RFist", {-0.06f, -0.06f, -0.06f}, {0.06f, 0.06f, 0.06f}, skin));
    fist.name = "RHandMesh";
    rightHand.meshes.push_back(fist);
  }
  head.name = "Head";
  head.transform = Translation(kNeck);
  {
    Mesh h = NamedBox("HeadMesh", {-0.14f, 0.0f, -0.14f}, {0.14f, 0.26f, 0.14f}, skin);
    const int hair = h.AddMaterial({0.35f, 0.15f, 0.05f, 1});
    AddBox(h, {-0.15f, 0.19f, -0.15f}, {0.15f, 0.3f, 0.15f}, hair);
    const int eye = h.AddMaterial({0.05f, 0.05f, 0.1f, 1});
    AddBox(h, {-0.09f, 0.11f, -0.16f}, {-0.035f, 0.17f, -0.14f}, eye);  // the face is on -z
    AddBox(h, {0.035f, 0.11f, -0.16f}, {0.09f, 0.17f, -0.14f}, eye);
    head.meshes.push_back(h);
  }

  leftArm.children.push_back(leftHand);
  rightArm.children.push_back(rightHand);
  root.children = {hip, leftArm, head, rightArm};
  return {root};
}

AnimationSet PlayerAnimation() {
  AnimationSet set;
  set.name = "TavoMotion";
  Animation root, hip, head, left, right;
  root.frame = "Root";
  hip.frame = "Hip";
  head.frame = "Head";
  left.frame = "LHand";
  right.frame = "RHand";
  for (int t = 0; t <= kPlayerLastKey; ++t) {
    Vec3 r, l;
    HandsAt(t, &r, &l);
    right.position.push_back({t, r - kRightShoulder});
    left.position.push_back({t, l - kLeftShoulder});
    right.rotation.push_back({t, HandTurn(kRightTipOffset)});
    left.rotation.push_back({t, HandTurn(kLeftTipOffset)});
    hip.rotation.push_back({t, AxisAngle({1, 0, 0}, HipSwing(t))});
    hip.position.push_back({t, kHip});
    root.position.push_back({t, {0.0f, RootDrop(t), 0.0f}});
    // A slight squash as the figure lands from a fall.
    const float squash = (t == 25) ? 0.9f : 1.0f;
    root.scale.push_back({t, {1.0f, squash, 1.0f}});
    const float bob = (In(t, 1, 5) || In(t, 10, 16)) ? ((t % 2) ? 0.03f : 0.0f) : 0.0f;
    head.matrix.push_back({t, Translation(kNeck + Vec3{0, bob, 0})});
  }
  set.animations = {root, hip, left, head, right};
  return set;
}

bool AddPlayerModels(ContentTree& tree) {
  tree["X/Tavo.x"] = WriteAnimatedFile(PlayerFrames(), PlayerAnimation());
  tree["X/Ref_sword.x"] = WriteMeshFile(RightBlade());
  tree["X/Lef_sword.x"] = WriteMeshFile(LeftBlade());

  // Exit arrows: flat arrows 0.75 long, pointing +z, -x or +x. The game hangs
  // them 1 over the player's feet, inside the head; so each lies raised to
  // just over the head and set out from the middle along its way, where the
  // arrows shown together do not cover each other.
  const float shaft = 0.1f, headW = 0.25f, from = 0.3f, y0 = 0.3f;
  const std::vector<std::array<float, 2>> tipUp = {{-headW, from + 0.4f}, {0.0f, from + 0.75f}, {headW, from + 0.4f}};
  const std::vector<std::array<float, 2>> tailUp = {
      {-shaft, from}, {-shaft, from + 0.4f}, {shaft, from + 0.4f}, {shaft, from}};
  auto arrow = [&](const char* name, int turn) {
    // turn: 0 keeps +z, 1 turns to -x, 2 to +x
    auto rot = [turn](std::vector<std::array<float, 2>> o) {
      for (auto& p : o) {
        const float x = p[0], z = p[1];
        if (turn == 1) p = {-z, x};
        if (turn == 2) p = {z, -x};
      }
      return o;
    };
    Mesh m;
    m.name = name;
    const int mat = m.AddMaterial({1.0f, 0.85f, 0.3f, 1});
    AddPrism(m, rot(tipUp), y0, y0 + 0.08f, mat);
    AddPrism(m, rot(tailUp), y0, y0 + 0.08f, mat);
    return WriteMeshFile(m);
  };
  tree["X/up.x"] = arrow("ArrowUp", 0);
  tree["X/left.x"] = arrow("ArrowLeft", 1);
  tree["X/right.x"] = arrow("ArrowRight", 2);

  // Player 2's marker: a spinning point over the steered enemy's head,
  // its tip just above the frame it hangs from.
  Mesh marker;
  marker.name = "SecondPlayer";
  const int pink = marker.AddMaterial({1.0f, 0.3f, 0.6f, 1});
  AddPyramid(marker, {0, 0.3f, 0}, 0.12f, {0, 0.02f, 0}, pink);
  AddOctahedron(marker, {0, 0.38f, 0}, {0.06f, 0.06f, 0.06f}, marker.AddMaterial({1.0f, 1.0f, 1.0f, 1}));
  tree["X/2p.x"] = WriteMeshFile(marker);
  return true;
}

}  // namespace contentgen
