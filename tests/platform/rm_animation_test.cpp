#include <cmath>
#include <fstream>
#include <string>

#include "rm_internal.h"
#include "rm_test_util.h"

namespace {

using rmtest::Near;

std::string DataFile(const char* name) { return std::string(VDV_TEST_DATA_DIR) + "/x/" + name; }

class AnimationSets : public rmtest::RmTest {
 protected:
  void SetUp() override {
    RmTest::SetUp();
    // The model's parent stands at (5, 0, 0) facing world +x.
    parent = NewFrame(scene);
    ASSERT_EQ(parent->SetPosition(scene, 5, 0, 0), 0);
    ASSERT_EQ(parent->SetOrientation(scene, 1, 0, 0, 0, 1, 0), 0);
    ASSERT_EQ(rm->CreateAnimationSet(&anim), 0);
  }
  void TearDown() override {
    if (anim) anim->Release();
    anim = nullptr;
    RmTest::TearDown();
  }
  HRESULT Load(const std::string& path) {
    return anim->Load(const_cast<char*>(path.c_str()), nullptr, D3DRMLOAD_FROMFILE, nullptr, nullptr, parent);
  }
  // The nth child of a frame (kept for the test).
  IDirect3DRMFrame* Child(IDirect3DRMFrame* f, DWORD n) {
    IDirect3DRMFrameArray* kids = nullptr;
    EXPECT_EQ(f->GetChildren(&kids), 0);
    IDirect3DRMFrame* c = nullptr;
    EXPECT_EQ(kids->GetElement(n, &c), 0);
    kids->Release();
    if (c) held.push_back(c);
    return c;
  }
  DWORD ChildCount(IDirect3DRMFrame* f) {
    IDirect3DRMFrameArray* kids = nullptr;
    f->GetChildren(&kids);
    const DWORD n = kids->GetSize();
    kids->Release();
    return n;
  }
  std::string NameOf(IDirect3DRMFrame* f) {
    char buf[64];
    DWORD size = sizeof buf;
    EXPECT_EQ(f->GetName(&size, buf), 0);
    return buf;
  }

  IDirect3DRMFrame* parent = nullptr;
  IDirect3DRMAnimationSet* anim = nullptr;
};

TEST_F(AnimationSets, LoadBuildsTheFileHierarchyUnderTheParent) {
  ASSERT_EQ(Load(DataFile("arm.x")), 0);
  ASSERT_EQ(ChildCount(parent), 1u);
  IDirect3DRMFrame* body = Child(parent, 0);
  IDirect3DRMFrame* arm = Child(body, 0);
  IDirect3DRMFrame* hand = Child(arm, 0);
  EXPECT_EQ(NameOf(body), "Body");
  EXPECT_EQ(NameOf(arm), "Arm");
  EXPECT_EQ(NameOf(hand), "Hand");
  const auto& visuals = platform::rm::AsFrame(arm)->Visuals();
  ASSERT_EQ(visuals.size(), 1u);
  EXPECT_EQ(platform::rm::KindOf(visuals[0]), platform::rm::VisualKind::MeshBuilder);
  // The file's transforms place the frames: the hand at (1, 0, 1) of the body.
  D3DVECTOR p{};
  ASSERT_EQ(hand->GetPosition(body, &p), 0);
  EXPECT_TRUE(Near(p, {1, 0, 1}));
}

TEST_F(AnimationSets, SetTimePosesTheBoundFramesAtAndBetweenKeys) {
  ASSERT_EQ(Load(DataFile("arm.x")), 0);
  IDirect3DRMFrame* body = Child(parent, 0);
  IDirect3DRMFrame* arm = Child(body, 0);
  IDirect3DRMFrame* hand = Child(arm, 0);
  // The game renames every frame; a stranger takes an animated frame's old name.
  hand->SetName("AnimationFrame 0");
  arm->SetName("AnimationFrame 1");
  body->SetName("AnimationFrame 2");
  IDirect3DRMFrame* stranger = NewFrame(scene);
  stranger->SetName("Arm");

  const float h = std::sqrt(0.5f);
  struct Case {
    float time;
    D3DVECTOR hand;  // in the body's axes
  };
  const Case cases[] = {
      {-5, {1, 0, 1}},         // before the first key: the first keys
      {0, {1, 0, 1}},          // the rotation's first key
      {5, {1 + h, 0, h}},      // half way: an eighth of a turn, +z toward +x
      {10, {2, 0, 0}},         // the quarter turn, and the first position key
      {15, {2, 1, 0}},         // rising between position keys
      {20, {2, 2, 0}},         // the last key
      {271, {2, 2, 0}},        // after the last key: held
  };
  for (const Case& c : cases) {
    ASSERT_EQ(anim->SetTime(c.time), 0);
    D3DVECTOR p{};
    ASSERT_EQ(hand->GetPosition(body, &p), 0);
    EXPECT_TRUE(Near(p, c.hand, 2e-5f)) << "time " << c.time;
  }
  // The animated frame is turned, and its children follow through the parent.
  D3DVECTOR dir{}, up{};
  ASSERT_EQ(arm->GetOrientation(body, &dir, &up), 0);
  EXPECT_TRUE(Near(dir, {1, 0, 0}));
  EXPECT_TRUE(Near(WorldPos(hand), {5, 2, -2}));  // the parent faces world +x
  // SetTime never moves the parent, nor the stranger.
  EXPECT_TRUE(Near(WorldPos(parent), {5, 0, 0}));
  ASSERT_EQ(parent->GetOrientation(scene, &dir, &up), 0);
  EXPECT_TRUE(Near(dir, {1, 0, 0}));
  EXPECT_TRUE(Near(WorldPos(stranger), {0, 0, 0}));
}

// A file as 3D tools export it stores the bind pose in the frame's matrix
// and again in its first keys; both must give the same pose, and a second
// take in the same file is not merged into the first.
TEST_F(AnimationSets, AnExportedBindPoseAgreesWithItsFirstKeysAndLaterTakesAreLeftAlone) {
  ASSERT_EQ(Load(DataFile("exporter.x")), 0);
  IDirect3DRMFrame* body = Child(parent, 0);
  IDirect3DRMFrame* arm = Child(body, 0);
  IDirect3DRMFrame* hand = Child(arm, 0);
  D3DVECTOR before{};
  ASSERT_EQ(hand->GetPosition(body, &before), 0);
  EXPECT_TRUE(Near(before, {2, 0, 0}));  // the matrix: +z of the arm points along +x
  ASSERT_EQ(anim->SetTime(0), 0);
  D3DVECTOR posed{}, dir{}, up{};
  ASSERT_EQ(hand->GetPosition(body, &posed), 0);
  EXPECT_TRUE(Near(posed, before, 1e-5f)) << posed.x << " " << posed.y << " " << posed.z;
  ASSERT_EQ(arm->GetOrientation(body, &dir, &up), 0);
  EXPECT_TRUE(Near(dir, {1, 0, 0}, 1e-5f));
  EXPECT_TRUE(Near(up, {0, 1, 0}, 1e-5f));
}

TEST_F(AnimationSets, ScaleAndMatrixKeysInterpolateLinearly) {
  const std::string path = std::string(VDV_BINARY_DIR) + "/rm_anim_keys.x";
  {
    std::ofstream out(path);
    out << "xof 0303txt 0032\n"
           "Frame Grow { }\n"
           "Frame Slide { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,7,0,1;; } }\n"
           "AnimationSet {\n"
           " Animation { { Grow } AnimationKey { 1; 2; 0;3;1,1,1;;, 2;3;3,5,1;;; } }\n"
           " Animation { { Slide } AnimationKey { 4; 2;\n"
           "   0;16;1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;;,\n"
           "   2;16;1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,4,1;;; } }\n"
           "}\n";
  }
  ASSERT_EQ(Load(path), 0);
  IDirect3DRMFrame* grow = Child(parent, 0);
  IDirect3DRMFrame* slide = Child(parent, 1);
  ASSERT_EQ(anim->SetTime(1), 0);
  const platform::rm::Affine& g = platform::rm::AsFrame(grow)->Local();
  EXPECT_FLOAT_EQ(g.rot[0][0], 2);
  EXPECT_FLOAT_EQ(g.rot[1][1], 3);
  EXPECT_FLOAT_EQ(g.rot[2][2], 1);
  D3DVECTOR p{};
  ASSERT_EQ(slide->GetPosition(parent, &p), 0);
  EXPECT_TRUE(Near(p, {0, 0, 2}));  // a matrix key replaces the file's transform
}

TEST_F(AnimationSets, FailedLoadsBuildNothing) {
  const char* bad[] = {"truncated.x", "bad_index.x", "no_such_file.x"};
  for (const char* b : bad) {
    EXPECT_NE(Load(DataFile(b)), 0) << b;
    EXPECT_EQ(ChildCount(parent), 0u) << b;
  }
  platform::hooks::FailCall("Load", 1);
  EXPECT_NE(Load(DataFile("arm.x")), 0);
  EXPECT_EQ(ChildCount(parent), 0u);
  EXPECT_EQ(anim->SetTime(3), 0);  // an empty set poses nothing
  EXPECT_NE(anim->Load(const_cast<char*>(DataFile("arm.x").c_str()), nullptr, D3DRMLOAD_FROMFILE, nullptr,
                       nullptr, nullptr),
            0);  // no parent
}

TEST_F(AnimationSets, FramesOutliveTheSetAndTheSetItsFrames) {
  ASSERT_EQ(Load(DataFile("arm.x")), 0);
  IDirect3DRMFrame* body = Child(parent, 0);
  ASSERT_EQ(parent->DeleteChild(body), 0);  // the set still drives the arm
  EXPECT_EQ(anim->SetTime(10), 0);
  anim->Release();
  anim = nullptr;
  IDirect3DRMFrame* arm = Child(body, 0);
  EXPECT_EQ(ChildCount(arm), 1u);
}

}  // namespace
