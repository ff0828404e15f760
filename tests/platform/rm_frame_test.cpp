#include <cstring>
#include <functional>
#include <vector>

#include "rm_internal.h"
#include "rm_test_util.h"

namespace {

using rmtest::Finite;
using rmtest::Near;

constexpr float kPi = 3.14159265358979f;

// The values the game passes as plain numbers.
static_assert(D3DRMRENDER_GOURAUD == 137, "Gouraud, lit, solid");
static_assert((D3DRMRENDERMODE_BLENDEDTRANSPARENCY | D3DRMRENDERMODE_SORTEDTRANSPARENCY) == 3, "both modes");

// Root with three frames: A at (1, 2, 3) facing world +x (so its +x is world
// -z), B at (-4, 0, 0) unturned, and C a child of A two units ahead of it,
// at world (3, 2, 3).
class FrameTransforms : public rmtest::RmTest {
 protected:
  void SetUp() override {
    RmTest::SetUp();
    A = NewFrame(scene);
    B = NewFrame(scene);
    C = NewFrame(A);
    ASSERT_EQ(A->SetPosition(scene, 1, 2, 3), 0);
    ASSERT_EQ(A->SetOrientation(scene, 1, 0, 0, 0, 1, 0), 0);
    ASSERT_EQ(B->SetPosition(scene, -4, 0, 0), 0);
    ASSERT_EQ(C->SetPosition(A, 0, 0, 2), 0);
  }
  IDirect3DRMFrame* A = nullptr;
  IDirect3DRMFrame* B = nullptr;
  IDirect3DRMFrame* C = nullptr;
};

TEST_F(FrameTransforms, PositionsRelativeToFramesThatAreNotAncestors) {
  ASSERT_TRUE(Near(WorldPos(C), {3, 2, 3}));
  struct Case {
    const char* what;
    int frame, ref;  // 0 scene, 1 A, 2 B, 3 C
    D3DVECTOR set;
    D3DVECTOR world;  // where the frame then is
  };
  const Case cases[] = {
      {"child placed relative to a sibling of its parent", 3, 2, {1, 0, 0}, {-3, 0, 0}},
      {"frame placed relative to another tree's grandchild", 2, 3, {0, 0, 1}, {4, 2, 3}},
      {"frame moved in its own turned axes", 1, 1, {0, 0, 1}, {2, 2, 3}},
      {"frame placed on its own child", 1, 3, {0, 0, 0}, {3, 2, 3}},
      {"child placed relative to the scene root", 3, 0, {5, 5, 5}, {5, 5, 5}},
      {"sideways in a turned frame's axes", 3, 1, {1, 0, 0}, {1, 2, 2}},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    IDirect3DRMFrame* frames[] = {scene, A, B, C};
    ASSERT_EQ(frames[c.frame]->SetPosition(frames[c.ref], c.set.x, c.set.y, c.set.z), 0) << c.what;
    EXPECT_TRUE(Near(WorldPos(frames[c.frame]), c.world)) << c.what;
    // Reading back relative to the same reference gives what was set, unless the
    // frame moved its own reference.
    if (c.frame != c.ref && !(c.frame == 1 && c.ref == 3)) {
      D3DVECTOR back{};
      ASSERT_EQ(frames[c.frame]->GetPosition(frames[c.ref], &back), 0);
      EXPECT_TRUE(Near(back, c.set)) << c.what;
    }
  }
}

TEST_F(FrameTransforms, ChildrenFollowTheirParent) {
  ASSERT_EQ(A->SetPosition(A, 0, 0, 1), 0);  // one step along A's +z (world +x)
  EXPECT_TRUE(Near(WorldPos(A), {2, 2, 3}));
  EXPECT_TRUE(Near(WorldPos(C), {4, 2, 3}));
  D3DVECTOR cInB{};
  ASSERT_EQ(C->GetPosition(B, &cInB), 0);
  EXPECT_TRUE(Near(cInB, {8, 2, 3}));
}

TEST_F(FrameTransforms, OrientationRelativeToOtherFrames) {
  ASSERT_EQ(C->SetOrientation(B, 0, 0, 5, 0, 1, 0), 0);  // direction need not be unit
  D3DVECTOR dir{}, up{};
  ASSERT_EQ(C->GetOrientation(scene, &dir, &up), 0);
  EXPECT_TRUE(Near(dir, {0, 0, 1}));
  EXPECT_TRUE(Near(up, {0, 1, 0}));
  // Seen from A (whose +x is world -z), world +z is A's -x.
  ASSERT_EQ(C->GetOrientation(A, &dir, &up), 0);
  EXPECT_TRUE(Near(dir, {-1, 0, 0}));
  // The position is kept.
  EXPECT_TRUE(Near(WorldPos(C), {3, 2, 3}));
  // A skewed up is made perpendicular to the direction.
  ASSERT_EQ(C->SetOrientation(scene, 0, 0, 1, 0, 1, 1), 0);
  ASSERT_EQ(C->GetOrientation(scene, &dir, &up), 0);
  EXPECT_TRUE(Near(up, {0, 1, 0}));
}

TEST_F(FrameTransforms, HandednessModelFrontIsMinusZ) {
  IDirect3DRMFrame* model = NewFrame(scene);
  ASSERT_EQ(model->SetOrientation(scene, 1, 0, 0, 0, 1, 0), 0);  // +z toward world +x
  D3DVECTOR front{0, 0, -1}, right{1, 0, 0}, out{};
  ASSERT_EQ(model->Transform(&out, &front), 0);
  EXPECT_TRUE(Near(out, {-1, 0, 0}));  // the model now faces world -x
  ASSERT_EQ(model->Transform(&out, &right), 0);
  EXPECT_TRUE(Near(out, {0, 0, -1}));  // left-handed: facing +x, the right hand is at -z
  // Transform uses the whole chain: a point 1 ahead of C in its axes.
  D3DVECTOR ahead{0, 0, 1};
  ASSERT_EQ(C->Transform(&out, &ahead), 0);
  EXPECT_TRUE(Near(out, {4, 2, 3}));
}

TEST_F(FrameTransforms, LookAtTurnsPlusZTowardTheTargetWithoutRoll) {
  IDirect3DRMFrame* eye = NewFrame(scene);
  IDirect3DRMFrame* target = NewFrame(B);
  ASSERT_EQ(eye->SetPosition(scene, 0, 5, 0), 0);
  ASSERT_EQ(target->SetPosition(scene, 3, 1, 4), 0);
  ASSERT_EQ(eye->LookAt(target, scene, D3DRMCONSTRAIN_Z), 0);
  D3DVECTOR dir{}, up{};
  ASSERT_EQ(eye->GetOrientation(scene, &dir, &up), 0);
  const float l = std::sqrt(9.0f + 16 + 16);
  EXPECT_TRUE(Near(dir, {3 / l, -4 / l, 4 / l}));
  D3DVECTOR x{1, 0, 0}, xw{}, origin{0, 0, 0}, ow{};
  eye->Transform(&xw, &x);
  eye->Transform(&ow, &origin);
  EXPECT_NEAR(xw.y - ow.y, 0, 1e-5);  // the sideways axis stays level: no roll
  EXPECT_TRUE(Near(WorldPos(eye), {0, 5, 0}));
}

TEST_F(FrameTransforms, AddScaleReplaceResetsTheWholeTransform) {
  ASSERT_EQ(A->AddScale(D3DRMCOMBINE_REPLACE, 2, 0, 2), 0);  // a zero axis is allowed
  EXPECT_TRUE(Near(WorldPos(A), {0, 0, 0}));
  EXPECT_TRUE(Near(WorldPos(C), {0, 0, 4}));  // C at (0, 0, 2) in A's doubled, unturned axes
  D3DVECTOR p{1, 1, 1}, out{};
  ASSERT_EQ(A->Transform(&out, &p), 0);
  EXPECT_TRUE(Near(out, {2, 0, 2}));
  // A child placed relative to its flattened parent still lands where asked.
  ASSERT_EQ(C->SetPosition(A, 0.5f, 0, 1), 0);
  EXPECT_TRUE(Near(WorldPos(C), {1, 0, 2}));
  // A billboard turn keeps the scale.
  ASSERT_EQ(A->AddScale(D3DRMCOMBINE_REPLACE, 3, 3, 3), 0);
  ASSERT_EQ(A->SetOrientation(scene, 1, 0, 0, 0, 1, 0), 0);
  D3DVECTOR z{0, 0, 1};
  ASSERT_EQ(A->Transform(&out, &z), 0);
  EXPECT_TRUE(Near(out, {3, 0, 0}));
}

TEST_F(FrameTransforms, DegenerateInputsKeepThePreviousAxesAndStayFinite) {
  struct Case {
    const char* what;
    std::function<HRESULT()> call;
    bool mustFail;
  };
  const float nan = std::nanf("");
  const float inf = INFINITY;
  IDirect3DRMFrame* flat = nullptr;
  IDirect3DRMFrame* under = nullptr;
  const Case cases[] = {
      {"zero direction", [&] { return C->SetOrientation(scene, 0, 0, 0, 0, 1, 0); }, true},
      {"up along the direction", [&] { return C->SetOrientation(scene, 0, 2, 0, 0, 1, 0); }, true},
      {"up against the direction", [&] { return C->SetOrientation(scene, 0, -1, 0, 0, 1, 0); }, true},
      {"zero up", [&] { return C->SetOrientation(scene, 1, 0, 0, 0, 0, 0); }, true},
      {"tiny direction", [&] { return C->SetOrientation(scene, 1e-30f, 0, 0, 0, 1, 0); }, true},
      {"NaN direction", [&] { return C->SetOrientation(scene, nan, 0, 1, 0, 1, 0); }, true},
      {"infinite position", [&] { return C->SetPosition(scene, inf, 0, 0); }, true},
      {"look at a frame in the same place", [&] { return C->LookAt(C, scene, D3DRMCONSTRAIN_Z); }, true},
      {"look straight up", [&] {
         B->SetPosition(scene, 3, 10, 3);
         return C->LookAt(B, scene, D3DRMCONSTRAIN_Z);
       }, true},
      {"orientation relative to a flattened frame", [&] { return C->SetOrientation(under, 0, 0, 1, 0, 1, 0); }, false},
      {"zero spin axis", [&] { return C->SetRotation(scene, 0, 0, 0, 1); }, false},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    flat = NewFrame(scene);
    flat->AddScale(D3DRMCOMBINE_REPLACE, 0, 0, 0);
    under = NewFrame(flat);
    D3DVECTOR dir0{}, up0{};
    ASSERT_EQ(C->GetOrientation(scene, &dir0, &up0), 0);
    const HRESULT hr = c.call();
    if (c.mustFail) {
      EXPECT_NE(hr, 0) << c.what;
    }
    C->Move(1);
    D3DVECTOR dir{}, up{}, pos = WorldPos(C), p{1, 1, 1}, out{};
    C->GetOrientation(scene, &dir, &up);
    C->Transform(&out, &p);
    EXPECT_TRUE(Finite(dir) && Finite(up) && Finite(pos) && Finite(out)) << c.what;
    EXPECT_TRUE(Near(dir, dir0)) << c.what;
    EXPECT_TRUE(Near(up, up0)) << c.what;
    // Reading relative to a frame that cannot be inverted fails instead of giving garbage.
    D3DVECTOR rel{7, 7, 7};
    if (C->GetPosition(flat, &rel) == 0) {
      EXPECT_TRUE(Finite(rel)) << c.what;
    }
  }
}

TEST_F(FrameTransforms, LandingRoundTripIsBitExactUnderIdentityParents) {
  IDirect3DRMFrame* world = NewFrame(scene);
  IDirect3DRMFrame* player = NewFrame(world);
  IDirect3DRMFrame* model = NewFrame(player);
  ASSERT_EQ(model->SetOrientation(scene, 0.3f, 0, -0.7f, 0, 1, 0), 0);
  ASSERT_EQ(player->SetOrientation(scene, 0, 0, 1, 0, 1, 0), 0);
  const D3DVECTOR cases[] = {{8, 0, 8}, {0.1f, -0.3f, 7.77777f}, {-0.0f, 1e-7f, 15.999999f}, {123456.7f, -3e-5f, 0.5f}};
  for (const D3DVECTOR& v : cases) {
    // A lunge moves the player relative to its turned model, then it lands.
    ASSERT_EQ(player->SetPosition(model, 0, 0, -0.05f), 0);
    ASSERT_EQ(player->SetPosition(scene, v.x, v.y, v.z), 0);
    D3DVECTOR back{};
    ASSERT_EQ(player->GetPosition(scene, &back), 0);
    EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << v.x << " " << v.y << " " << v.z;
  }
}

TEST_F(FrameTransforms, MoveAppliesSpinsDownTheTree) {
  IDirect3DRMFrame* top = NewFrame(scene);
  IDirect3DRMFrame* arm = NewFrame(top);
  IDirect3DRMFrame* other = NewFrame(scene);
  ASSERT_EQ(arm->SetPosition(top, 0, 0, 2), 0);
  ASSERT_EQ(top->SetRotation(top, 0, 1, 0, kPi / 2), 0);  // a quarter turn per unit of time
  ASSERT_EQ(other->SetRotation(other, 0, 1, 0, kPi / 2), 0);
  ASSERT_EQ(top->Move(1), 0);
  D3DVECTOR dir{}, up{};
  top->GetOrientation(scene, &dir, &up);
  EXPECT_TRUE(Near(dir, {1, 0, 0}));  // +z turned toward +x
  EXPECT_TRUE(Near(WorldPos(arm), {2, 0, 0}));
  other->GetOrientation(scene, &dir, &up);
  EXPECT_TRUE(Near(dir, {0, 0, 1}));  // not under the moved root
  // Move scales the step by its time; a spin about another frame's axis.
  ASSERT_EQ(arm->SetRotation(scene, 0, 0, 1, kPi), 0);  // about world +z, read in top's axes now
  ASSERT_EQ(top->SetRotation(top, 0, 1, 0, 0), 0);      // stops the top
  ASSERT_EQ(scene->Move(0.5f), 0);
  arm->GetOrientation(scene, &dir, &up);
  EXPECT_TRUE(Near(dir, {0, 1, 0}));  // its +z (world +x) turned a quarter about world +z
  EXPECT_TRUE(Near(up, {-1, 0, 0}));
  EXPECT_TRUE(Near(WorldPos(arm), {2, 0, 0}));  // a spin turns in place
  // Many small steps keep the axes orthonormal.
  ASSERT_EQ(arm->SetRotation(arm, 0.3f, 1, 0.2f, 0.0349066f), 0);
  for (int i = 0; i < 5000; ++i) scene->Move(1);
  D3DVECTOR o{0, 0, 0}, ex{1, 0, 0}, ey{0, 1, 0}, ez{0, 0, 1}, w0, wx, wy, wz;
  arm->Transform(&w0, &o), arm->Transform(&wx, &ex), arm->Transform(&wy, &ey), arm->Transform(&wz, &ez);
  auto sub = [](D3DVECTOR a, D3DVECTOR b) { return D3DVECTOR{a.x - b.x, a.y - b.y, a.z - b.z}; };
  auto dot = [](D3DVECTOR a, D3DVECTOR b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
  const D3DVECTOR x = sub(wx, w0), y = sub(wy, w0), z = sub(wz, w0);
  EXPECT_NEAR(dot(x, x), 1, 1e-4);
  EXPECT_NEAR(dot(z, z), 1, 1e-4);
  EXPECT_NEAR(dot(x, y), 0, 1e-4);
  EXPECT_NEAR(dot(y, z), 0, 1e-4);
}

TEST_F(FrameTransforms, ReparentingKeepsThePlaceInTheWorld) {
  IDirect3DRMFrame* minimap = NewFrame(C);
  ASSERT_EQ(minimap->SetPosition(C, 0.35f, -0.3f, 1.3f), 0);
  ASSERT_EQ(minimap->SetOrientation(B, 0, 0, 1, 0, 1, 0), 0);
  const D3DVECTOR where = WorldPos(minimap);
  D3DVECTOR dir0{}, up0{};
  minimap->GetOrientation(scene, &dir0, &up0);
  auto same = [&](const char* when) {
    D3DVECTOR dir{}, up{};
    minimap->GetOrientation(scene, &dir, &up);
    EXPECT_TRUE(Near(WorldPos(minimap), where)) << when;
    EXPECT_TRUE(Near(dir, dir0)) << when;
    EXPECT_TRUE(Near(up, up0)) << when;
  };
  // Moved for a render: out from under the turned camera, to the root, and back.
  ASSERT_EQ(C->DeleteChild(minimap), 0);
  same("detached");
  ASSERT_EQ(scene->AddChild(minimap), 0);
  same("under the root");
  ASSERT_EQ(scene->DeleteChild(minimap), 0);
  ASSERT_EQ(C->AddChild(minimap), 0);
  same("back under C");
  ASSERT_EQ(B->AddChild(minimap), 0);  // straight from one parent to another
  same("under B");
  IDirect3DRMFrame* parent = nullptr;
  ASSERT_EQ(minimap->GetParent(&parent), 0);
  EXPECT_EQ(parent, B);
  parent->Release();
  EXPECT_NE(C->AddChild(A), 0);  // a frame cannot go under its own child
}

// --- Tree, references and names -------------------------------------------------------

int g_destroyed = 0;
IDirect3DRMObject* g_destroyedObject = nullptr;
void CountDestroy(IDirect3DRMObject* obj, void* arg) {
  ++g_destroyed;
  g_destroyedObject = obj;
  ++*static_cast<int*>(arg);
}

TEST_F(FrameTransforms, DestroyCallbacksRunOnceWhenTheFrameReallyDies) {
  g_destroyed = 0;
  int mine = 0;
  IDirect3DRMFrame* part = nullptr;
  IDirect3DRMFrame* grandchild = nullptr;
  ASSERT_EQ(rm->CreateFrame(B, &part), 0);
  ASSERT_EQ(rm->CreateFrame(part, &grandchild), 0);
  ASSERT_EQ(part->AddDestroyCallback(CountDestroy, &mine), 0);
  ASSERT_EQ(grandchild->AddDestroyCallback(CountDestroy, &mine), 0);
  ASSERT_EQ(grandchild->DeleteDestroyCallback(CountDestroy, &mine), 0);
  grandchild->Release();  // its parent keeps it
  part->Release();        // B keeps it
  EXPECT_EQ(g_destroyed, 0);
  IDirect3DRMFrameArray* kids = nullptr;
  ASSERT_EQ(B->GetChildren(&kids), 0);  // the array holds it too
  ASSERT_EQ(B->DeleteChild(part), 0);
  EXPECT_EQ(g_destroyed, 0);
  kids->Release();  // the last reference
  EXPECT_EQ(g_destroyed, 1);
  EXPECT_EQ(mine, 1);
  EXPECT_EQ(g_destroyedObject, static_cast<IDirect3DRMObject*>(part));
  // Frames die with their last holder, children first released by the parent.
  IDirect3DRMFrame* root = nullptr;
  ASSERT_EQ(rm->CreateFrame(nullptr, &root), 0);
  IDirect3DRMFrame* leaf = NewFrame(root);
  held.pop_back();
  leaf->AddDestroyCallback(CountDestroy, &mine);
  leaf->Release();
  EXPECT_EQ(g_destroyed, 1);
  root->Release();
  EXPECT_EQ(g_destroyed, 2);
}

TEST_F(FrameTransforms, NamedObjectsAreFoundByTheirCurrentNameOnly) {
  IDirect3DRMObject* found = nullptr;
  ASSERT_EQ(A->SetName("AnimationFrame 4"), 0);
  ASSERT_EQ(rm->GetNamedObject("AnimationFrame 4", &found), 0);
  EXPECT_EQ(found, static_cast<IDirect3DRMObject*>(A));
  found->Release();
  ASSERT_EQ(A->SetName("Hand"), 0);
  EXPECT_NE(rm->GetNamedObject("AnimationFrame 4", &found), 0);
  EXPECT_EQ(found, nullptr);
  ASSERT_EQ(rm->GetNamedObject("Hand", &found), 0);
  found->Release();
  char buf[8];
  DWORD size = 0;
  ASSERT_EQ(A->GetName(&size, nullptr), 0);
  EXPECT_EQ(size, 5u);
  size = 4;
  EXPECT_NE(A->GetName(&size, buf), 0);  // never written past the buffer
  size = sizeof buf;
  ASSERT_EQ(A->GetName(&size, buf), 0);
  EXPECT_STREQ(buf, "Hand");
  // The registry holds no reference: a dead object is not found.
  IDirect3DRMMeshBuilder* mesh = nullptr;
  ASSERT_EQ(rm->CreateMeshBuilder(&mesh), 0);
  mesh->SetName("Gone");
  EXPECT_EQ(mesh->Release(), 0u);
  EXPECT_NE(rm->GetNamedObject("Gone", &found), 0);
}

TEST_F(FrameTransforms, ChildrenInCreationOrderThenAddedOrder) {
  IDirect3DRMFrame* p = NewFrame(scene);
  IDirect3DRMFrame* k1 = NewFrame(p);
  IDirect3DRMFrame* k2 = NewFrame(p);
  IDirect3DRMFrame* k3 = NewFrame(p);
  ASSERT_EQ(p->AddChild(B), 0);
  ASSERT_EQ(p->DeleteChild(k2), 0);
  IDirect3DRMFrameArray* kids = nullptr;
  ASSERT_EQ(p->GetChildren(&kids), 0);
  ASSERT_EQ(kids->GetSize(), 3u);
  IDirect3DRMFrame* want[] = {k1, k3, B};
  for (DWORD i = 0; i < 3; ++i) {
    IDirect3DRMFrame* f = nullptr;
    ASSERT_EQ(kids->GetElement(i, &f), 0);
    EXPECT_EQ(f, want[i]);
    f->Release();
  }
  IDirect3DRMFrame* none = B;
  EXPECT_NE(kids->GetElement(3, &none), 0);
  EXPECT_EQ(none, nullptr);
  kids->Release();
  IDirect3DRMFrame* sceneOfK3 = nullptr;
  ASSERT_EQ(k3->GetScene(&sceneOfK3), 0);
  EXPECT_EQ(sceneOfK3, scene);
  sceneOfK3->Release();
}

TEST_F(FrameTransforms, VisualsAndLightsAreHeldAndBadOnesRefusedHarmlessly) {
  IDirect3DRMMeshBuilder2* mesh = nullptr;
  ASSERT_EQ(rm->CreateMeshBuilder(&mesh), 0);
  EXPECT_NE(A->AddVisual(nullptr), 0);
  EXPECT_NE(A->DeleteVisual(nullptr), 0);
  EXPECT_NE(A->DeleteVisual(mesh), 0);  // not attached
  ASSERT_EQ(A->AddVisual(mesh), 0);
  mesh->AddRef();
  EXPECT_EQ(mesh->Release(), 2u);  // the caller and the frame
  ASSERT_EQ(A->DeleteVisual(mesh), 0);
  EXPECT_NE(A->DeleteVisual(mesh), 0);
  ASSERT_EQ(A->AddVisual(mesh), 0);
  EXPECT_EQ(mesh->Release(), 1u);  // the frame's reference keeps it

  IDirect3DRMLight* light = nullptr;
  ASSERT_EQ(rm->CreateLightRGB(D3DRMLIGHT_DIRECTIONAL, 0.6f, 0.6f, 0.6f, &light), 0);
  EXPECT_EQ(light->GetType(), D3DRMLIGHT_DIRECTIONAL);
  ASSERT_EQ(light->SetColorRGB(1, 0.5f, 0), 0);
  EXPECT_EQ(light->GetColor(), 0xFFFF8000u);
  ASSERT_EQ(A->AddLight(light), 0);
  EXPECT_EQ(light->Release(), 1u);
  EXPECT_NE(A->AddLight(nullptr), 0);
}

TEST_F(FrameTransforms, FrameAnswersBothInterfacesAndRmBoth) {
  IDirect3DRMFrame2* f2 = nullptr;
  ASSERT_EQ(A->QueryInterface(IID_IDirect3DRMFrame2, reinterpret_cast<void**>(&f2)), 0);
  EXPECT_EQ(static_cast<IDirect3DRMFrame*>(f2), A);
  f2->Release();
  void* none = nullptr;
  EXPECT_NE(A->QueryInterface(IID_IDirect3DRMMeshBuilder, &none), 0);
  IDirect3DRM* rm1 = nullptr;
  ASSERT_EQ(rm->QueryInterface(IID_IDirect3DRM, reinterpret_cast<void**>(&rm1)), 0);
  rm1->Release();
  IDirect3DRMViewport* vp = nullptr;
  EXPECT_NE(rm->CreateViewport(nullptr, A, 0, 0, 640, 480, &vp), 0);  // no renderer installed
}

TEST_F(FrameTransforms, CreationCallsFailWhenPlanned) {
  const char* ops[] = {"CreateFrame", "CreateMeshBuilder", "CreateAnimationSet", "CreateLightRGB",
                       "CreateUserVisual"};
  for (const char* op : ops) {
    platform::hooks::FailCall(op, 1);
    void* out = reinterpret_cast<void*>(1);
    HRESULT hr = 0;
    const std::string name(op);
    if (name == "CreateFrame") hr = rm->CreateFrame(scene, reinterpret_cast<IDirect3DRMFrame**>(&out));
    if (name == "CreateMeshBuilder") hr = rm->CreateMeshBuilder(reinterpret_cast<IDirect3DRMMeshBuilder**>(&out));
    if (name == "CreateAnimationSet")
      hr = rm->CreateAnimationSet(reinterpret_cast<IDirect3DRMAnimationSet**>(&out));
    if (name == "CreateLightRGB")
      hr = rm->CreateLightRGB(D3DRMLIGHT_AMBIENT, 1, 1, 1, reinterpret_cast<IDirect3DRMLight**>(&out));
    if (name == "CreateUserVisual")
      hr = rm->CreateUserVisual([](IDirect3DRMUserVisual*, void*, D3DRMUSERVISUALREASON, IDirect3DRMDevice*,
                                   IDirect3DRMViewport*) { return 0; },
                                nullptr, reinterpret_cast<IDirect3DRMUserVisual**>(&out));
    EXPECT_NE(hr, 0) << op;
    EXPECT_EQ(out, nullptr) << op;
  }
  IDirect3DRMFrameArray* kids = nullptr;
  scene->GetChildren(&kids);
  EXPECT_EQ(kids->GetSize(), 2u);  // A and B only: the failed frame was never made
  kids->Release();
}

}  // namespace

namespace {

struct VisualCall {
  IDirect3DRMUserVisual* visual;
  void* arg;
  D3DRMUSERVISUALREASON reason;
};
std::vector<VisualCall> g_calls;
int RecordCall(IDirect3DRMUserVisual* v, void* arg, D3DRMUSERVISUALREASON reason, IDirect3DRMDevice*,
               IDirect3DRMViewport*) {
  g_calls.push_back({v, arg, reason});
  return reason == D3DRMUSERVISUAL_CANSEE ? 1 : 0;
}

TEST_F(FrameTransforms, RendererWalksTheTreeInChildOrderWithWorldMatrices) {
  namespace rm_ = platform::rm;
  int params = 0;
  IDirect3DRMUserVisual* strip = nullptr;
  ASSERT_EQ(rm->CreateUserVisual(RecordCall, &params, &strip), 0);
  IDirect3DRMMeshBuilder* mesh = nullptr;
  ASSERT_EQ(rm->CreateMeshBuilder(&mesh), 0);
  ASSERT_EQ(C->AddVisual(strip), 0);
  ASSERT_EQ(C->AddVisual(mesh), 0);
  ASSERT_EQ(C->AddVisual(B), 0);  // a frame used as a visual
  strip->Release();
  mesh->Release();
  std::vector<IDirect3DRMFrame*> order;
  std::vector<D3DMATRIX> worlds;
  rm_::WalkFrames(scene, [&](const rm_::FrameVisit& v) {
    order.push_back(v.frame);
    worlds.push_back(v.world);
  });
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order[0], scene);
  EXPECT_EQ(order[1], A);
  EXPECT_EQ(order[2], C);  // A's subtree before its sibling B
  EXPECT_EQ(order[3], B);
  // Row vectors: C's +z (world +x) in the third row, its place in the fourth.
  EXPECT_NEAR(worlds[2]._31, 1, 1e-6);
  EXPECT_NEAR(worlds[2]._41, 3, 1e-6);
  EXPECT_NEAR(worlds[2]._42, 2, 1e-6);
  EXPECT_NEAR(worlds[2]._43, 3, 1e-6);
  const auto& visuals = rm_::AsFrame(C)->Visuals();
  ASSERT_EQ(visuals.size(), 3u);
  EXPECT_EQ(rm_::KindOf(visuals[0]), rm_::VisualKind::UserVisual);
  EXPECT_EQ(rm_::KindOf(visuals[1]), rm_::VisualKind::MeshBuilder);
  EXPECT_EQ(rm_::KindOf(visuals[2]), rm_::VisualKind::Frame);
  g_calls.clear();
  rm_::UserVisual* uv = rm_::AsUserVisual(visuals[0]);
  ASSERT_NE(uv, nullptr);
  EXPECT_EQ(uv->Call(D3DRMUSERVISUAL_CANSEE, nullptr, nullptr), 1);
  EXPECT_EQ(uv->Call(D3DRMUSERVISUAL_RENDER, nullptr, nullptr), 0);
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[0].visual, static_cast<IDirect3DRMUserVisual*>(uv));
  EXPECT_EQ(g_calls[0].arg, &params);
  EXPECT_EQ(g_calls[1].reason, D3DRMUSERVISUAL_RENDER);
  EXPECT_EQ(scene->SetSceneBackgroundRGB(0, 0, 1), 0);
  EXPECT_EQ(rm_::AsFrame(scene)->Background(), 0xFF0000FFu);
}

}  // namespace
