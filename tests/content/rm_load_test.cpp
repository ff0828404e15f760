// The meshes and animation sets loaded with the platform's Retained-Mode
// reader, the way the game loads them: mesh builders for stages, items,
// arrows and blades; animation sets for the player and the enemies.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content_readers.h"
#include "platform/d3drm.h"
#include "platform/test_hooks.h"

namespace content_test {
namespace {

// Writes the whole generated content tree to a scratch folder once for the suite, then loads its
// files through a fresh Retained-Mode object and scene for each test. The load helpers put what
// they create or look up into one list that the teardown releases, so tests release only what they
// fetch themselves. Static meshes are checked against the tests' own reading of the same text.
// Animated models are posed by setting the time on their animation set and then measuring frames
// relative to the model frame.
class RetainedModeLoads : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new ScratchFolder("content_for_rm");
    // Points into folder_, so it is valid only while that object lives; the suite's teardown
    // clears both together.
    root_ = &folder_->path;
    std::string error;
    ASSERT_TRUE(contentgen::WriteContent(Tree(), *root_, &error)) << error;
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
    root_ = nullptr;
  }
  void SetUp() override {
    platform::hooks::ResetAll();
    IDirect3DRM* rm1 = nullptr;
    ASSERT_EQ(Direct3DRMCreate(&rm1), 0);
    // QueryInterface hands out a reference of its own, so rm1 can be released at once while rm
    // stays usable.
    ASSERT_EQ(rm1->QueryInterface(IID_IDirect3DRM2, reinterpret_cast<void**>(&rm)), 0);
    rm1->Release();
    ASSERT_EQ(rm->CreateFrame(nullptr, &scene), 0);
  }
  void TearDown() override {
    // Newest first, so a frame created under another one goes before its parent; the scene and the
    // interface that made everything go last.
    for (auto it = held.rbegin(); it != held.rend(); ++it) (*it)->Release();
    if (scene) scene->Release();
    if (rm) rm->Release();
  }
  std::string Path(const std::string& name) const { return *root_ + "/" + name; }
  // The returned builder belongs to held, so callers must not release it. The checks here are
  // EXPECT because ASSERT cannot be used in a function that returns a value.
  IDirect3DRMMeshBuilder2* LoadMesh(const std::string& name) {
    IDirect3DRMMeshBuilder2* m = nullptr;
    EXPECT_EQ(rm->CreateMeshBuilder(&m), 0);
    if (!m) return nullptr;
    held.push_back(m);
    // Load takes a non-const pointer, hence a local string whose buffer can be passed.
    std::string path = Path(name);
    EXPECT_EQ(m->Load(&path[0], nullptr, D3DRMLOAD_FROMFILE, nullptr, nullptr), 0) << name;
    return m;
  }
  // The model's frames under a frame of their own, named as the game names
  // them: depth first, children before their parent, counting from `next`.
  IDirect3DRMFrame* LoadAnimated(const std::string& name, IDirect3DRMAnimationSet** set, int* next) {
    IDirect3DRMFrame* model = nullptr;
    EXPECT_EQ(rm->CreateFrame(scene, &model), 0);
    held.push_back(model);
    EXPECT_EQ(rm->CreateAnimationSet(set), 0);
    held.push_back(*set);
    std::string path = Path(name);
    EXPECT_EQ((*set)->Load(&path[0], nullptr, D3DRMLOAD_FROMFILE, nullptr, nullptr, model), 0) << name;
    NameFrames(model, next);
    return model;
  }
  // Numbers a frame only after its whole subtree: starting from 0, a frame with two leaf children
  // gives them 0 and 1 and takes 2 itself. The model frame therefore gets the last number of its
  // file.
  void NameFrames(IDirect3DRMFrame* frame, int* next) {
    IDirect3DRMFrameArray* children = nullptr;
    ASSERT_EQ(frame->GetChildren(&children), 0);
    for (DWORD i = 0; i < children->GetSize(); ++i) {
      IDirect3DRMFrame* child = nullptr;
      ASSERT_EQ(children->GetElement(i, &child), 0);
      NameFrames(child, next);
      // GetElement added a reference, which is dropped here; the parent keeps the child alive.
      child->Release();
    }
    children->Release();
    frame->SetName(("AnimationFrame " + std::to_string((*next)++)).c_str());
  }
  // The cast is unchecked, so ask only for names that belong to frames.
  IDirect3DRMFrame* Named(const std::string& name) {
    IDirect3DRMObject* o = nullptr;
    EXPECT_EQ(rm->GetNamedObject(name.c_str(), &o), 0) << name;
    if (o) held.push_back(o);
    return static_cast<IDirect3DRMFrame*>(o);
  }

  static ScratchFolder* folder_;
  static const std::string* root_;
  IDirect3DRM2* rm = nullptr;
  IDirect3DRMFrame* scene = nullptr;
  std::vector<IUnknown*> held;
};
ScratchFolder* RetainedModeLoads::folder_ = nullptr;
const std::string* RetainedModeLoads::root_ = nullptr;

TEST_F(RetainedModeLoads, EveryMeshFileLoadsWithTheFacesWritten) {
  for (const auto& [path, text] : Tree()) {
    if (path.back() != 'x' && path.back() != 'X') continue;
    // The player and enemy files hold animated models, which the other tests load through an
    // animation set. The prefix "X/enemy/" is 8 characters long.
    if (path == "X/Tavo.x" || path.compare(0, 8, "X/enemy/") == 0) continue;
    IDirect3DRMMeshBuilder2* m = LoadMesh(path);
    ASSERT_NE(m, nullptr);
    XMesh mine;
    ASSERT_EQ(ReadMeshFile(text, &mine), "") << path;
    EXPECT_EQ(m->GetFaceCount(), int(mine.faces.size())) << path;
  }
}

TEST_F(RetainedModeLoads, GroundFacesCarryTheirRedAndTheirNormalsIntoTheGame) {
  for (const char* name : {"X/map/J2.X", "X/map/J21.X", "X/map/J22.X"}) {
    IDirect3DRMMeshBuilder2* m = LoadMesh(name);
    ASSERT_NE(m, nullptr);
    XMesh mine;
    ASSERT_EQ(ReadMeshFile(Tree().at(name), &mine), "");
    IDirect3DRMFaceArray* faces = nullptr;
    ASSERT_EQ(m->GetFaces(&faces), 0);
    ASSERT_EQ(faces->GetSize(), DWORD(mine.faces.size()));
    for (DWORD f = 0; f < faces->GetSize(); ++f) {
      IDirect3DRMFace* face = nullptr;
      ASSERT_EQ(faces->GetElement(f, &face), 0);
      const auto& c = mine.materials[size_t(mine.faceMaterial[f])];
      const bool red = c[0] == 1 && c[1] == 0 && c[2] == 0 && c[3] == 1;
      // Comparing the two truth values checks both directions: a face written as opaque red must
      // load as 0xFFFF0000, and no other face may.
      EXPECT_EQ(face->GetColor() == 0xFFFF0000u, red) << name << " face " << f;
      D3DVECTOR p{}, n{};
      ASSERT_EQ(face->GetVertex(2, &p, &n), 0);
      EXPECT_GT(n.y, 0.0f) << name;
      // Matching the same corner's height in both readings ties face f of the loaded mesh to face
      // f of the text.
      EXPECT_NEAR(p.y, mine.Corner(f, 2).y, 1e-5) << name;
      face->Release();
    }
    faces->Release();
  }
}

TEST_F(RetainedModeLoads, PlayerHandsAreAnimationFramesOneAndFourAndCutAhead) {
  IDirect3DRMAnimationSet* set = nullptr;
  // Counting must start at 0 here, as the hands are looked up by their fixed numbers 4 and 1.
  int next = 0;
  IDirect3DRMFrame* model = LoadAnimated("X/Tavo.x", &set, &next);
  IDirect3DRMFrame* right = Named("AnimationFrame 4");
  IDirect3DRMFrame* left = Named("AnimationFrame 1");
  ASSERT_NE(right, nullptr);
  ASSERT_NE(left, nullptr);
  IDirect3DRMFrame *rightTip = nullptr, *leftTip = nullptr;
  ASSERT_EQ(rm->CreateFrame(right, &rightTip), 0);
  held.push_back(rightTip);
  ASSERT_EQ(rm->CreateFrame(left, &leftTip), 0);
  held.push_back(leftTip);
  // The offset is in the hand's own axes, so the tip swings with the hand as the animation turns
  // it.
  ASSERT_EQ(rightTip->SetPosition(right, -0.3f, 0.3f, -0.6f), 0);
  ASSERT_EQ(leftTip->SetPosition(left, 0.3f, 0.3f, -0.8f), 0);
  // Mid-window of a right cut, a left cut and a both-blade charge.
  for (const auto& [t, tip] : {std::pair<float, IDirect3DRMFrame*>{71.75f, rightTip}, {86.9f, leftTip},
                               {146.75f, rightTip}, {213.9f, leftTip}, {263.2f, rightTip}}) {
    ASSERT_EQ(set->SetTime(t), 0);
    D3DVECTOR p{};
    ASSERT_EQ(tip->GetPosition(model, &p), 0);
    // Distance from (0, 0.5, -1), a point ahead of the figure, which faces -z. A tip at (0.3, 0.5,
    // -1.4) is sqrt(0.09 + 0.16) = 0.5 away and passes.
    const double d = std::sqrt(p.x * p.x + (p.y - 0.5) * (p.y - 0.5) + (p.z + 1.0) * (p.z + 1.0));
    EXPECT_LT(d, 0.6) << "t " << t << ": (" << p.x << ", " << p.y << ", " << p.z << ")";
  }
  // Standing, the right hand is on the figure's right (-x, as it faces -z), the left on its left.
  ASSERT_EQ(set->SetTime(5.0f), 0);
  D3DVECTOR r{}, l{};
  ASSERT_EQ(right->GetPosition(model, &r), 0);
  ASSERT_EQ(left->GetPosition(model, &l), 0);
  EXPECT_LT(r.x, -0.1f);
  EXPECT_GT(l.x, 0.1f);
}

TEST_F(RetainedModeLoads, EnemiesLoadAndLieDownAtTheEndOfTheirFall) {
  // Shared by all five models, which stay loaded until teardown, so no frame number is used twice.
  int next = 100;
  for (const char* name : {"X/enemy/zonbi.x", "X/enemy/death.x", "X/enemy/devil.x", "X/enemy/demon.x", "X/enemy/satan.x"}) {
    IDirect3DRMAnimationSet* set = nullptr;
    IDirect3DRMFrame* model = LoadAnimated(name, &set, &next);
    IDirect3DRMFrameArray* kids = nullptr;
    ASSERT_EQ(model->GetChildren(&kids), 0);
    ASSERT_GE(kids->GetSize(), 1u) << name;
    IDirect3DRMFrame* body = nullptr;
    ASSERT_EQ(kids->GetElement(0, &body), 0);
    kids->Release();
    // The head rides on the body: standing it is high above the feet (the
    // neck of the smallest kinds, 1.1 high, is at 0.86), lying (t 27) it is low.
    IDirect3DRMFrameArray* parts = nullptr;
    ASSERT_EQ(body->GetChildren(&parts), 0);
    IDirect3DRMFrame* head = nullptr;
    // The head is taken to be the body's last child, so this relies on the order of the frames in
    // the file.
    ASSERT_EQ(parts->GetElement(parts->GetSize() - 1, &head), 0);
    parts->Release();
    D3DVECTOR standing{}, lying{};
    ASSERT_EQ(set->SetTime(5.0f), 0);
    ASSERT_EQ(head->GetPosition(model, &standing), 0);
    ASSERT_EQ(set->SetTime(27.0f), 0);
    ASSERT_EQ(head->GetPosition(model, &lying), 0);
    EXPECT_GT(standing.y, 0.75f) << name;
    // The limit scales with the enemy's size: a head at 0.86 standing must lie below 0.43.
    EXPECT_LT(lying.y, standing.y * 0.5f) << name;
    head->Release();
    body->Release();
  }
}

}  // namespace
}  // namespace content_test
