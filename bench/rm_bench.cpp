// The scene-graph work of one battle tick: about 200 frame calls relative to
// various frames, five SetTime on 15-frame models and one Move over a tree of
// about 400 frames.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/d3drm.h"

namespace {

// A 15-frame model: a body with four limbs of three frames and a head, each
// limb frame turned and moved by keys over the game's 0..271 time range.
std::string WriteModel() {
  const std::string path = "rm_bench_model.x";
  std::ofstream out(path);
  out << "xof 0302txt 0032\nFrame Body {\n";
  for (int limb = 0; limb < 4; ++limb) {
    for (int seg = 0; seg < 3; ++seg)
      out << "Frame L" << limb << "S" << seg << " { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0.3,0.2,0,1;; }\n";
    for (int seg = 0; seg < 3; ++seg) out << "}\n";
  }
  out << "Frame Head {} Frame Tail {}\n}\nAnimationSet {\n";
  const char* names[] = {"L0S0", "L0S1", "L0S2", "L1S0", "L1S1", "L1S2", "L2S0", "L2S1",
                         "L2S2", "L3S0", "L3S1", "L3S2", "Head", "Tail"};
  for (const char* n : names) {
    out << "Animation { {" << n << "}\n AnimationKey { 0; 28;\n";
    for (int k = 0; k < 28; ++k)
      out << "  " << k * 10 << ";4;" << (k % 2 ? "0.9238795,0.3826834,0,0" : "1,0,0,0") << ";;" << (k < 27 ? "," : ";")
          << "\n";
    out << " }\n AnimationKey { 2; 28;\n";
    for (int k = 0; k < 28; ++k)
      out << "  " << k * 10 << ";3;0.3," << 0.2 + 0.01 * (k % 3) << ",0;;" << (k < 27 ? "," : ";") << "\n";
    out << " }\n}\n";
  }
  out << "}\n";
  return path;
}

struct Battle {
  IDirect3DRM2* rm = nullptr;
  IDirect3DRMFrame* scene = nullptr;
  IDirect3DRMFrame* world = nullptr;
  IDirect3DRMFrame* player = nullptr;
  IDirect3DRMFrame* camera = nullptr;
  std::vector<IDirect3DRMFrame*> models;   // the model frames carrying the sets
  std::vector<IDirect3DRMAnimationSet*> sets;
  std::vector<IDirect3DRMFrame*> parts;     // effect parts and other leaves
  std::vector<IDirect3DRMFrame*> frames;    // every frame we hold

  IDirect3DRMFrame* Frame(IDirect3DRMFrame* parent) {
    IDirect3DRMFrame* f = nullptr;
    rm->CreateFrame(parent, &f);
    frames.push_back(f);
    return f;
  }

  Battle() {
    IDirect3DRM* rm1 = nullptr;
    Direct3DRMCreate(&rm1);
    rm1->QueryInterface(IID_IDirect3DRM2, reinterpret_cast<void**>(&rm));
    rm1->Release();
    scene = Frame(nullptr);
    world = Frame(scene);
    player = Frame(world);
    IDirect3DRMFrame* rig = Frame(scene);
    camera = Frame(rig);
    camera->SetPosition(scene, 0, 2, -6);
    const std::string model = WriteModel();
    for (int i = 0; i < 5; ++i) {
      IDirect3DRMFrame* holder = i == 0 ? player : Frame(world);
      IDirect3DRMFrame* m = Frame(holder);
      IDirect3DRMAnimationSet* set = nullptr;
      rm->CreateAnimationSet(&set);
      if (set->Load(const_cast<char*>(model.c_str()), nullptr, D3DRMLOAD_FROMFILE, nullptr, nullptr, m) != 0)
        std::fprintf(stderr, "model did not load\n");
      models.push_back(m);
      sets.push_back(set);
    }
    std::remove(model.c_str());
    // Effect records: 40 roots of 8 parts, some spinning.
    for (int e = 0; e < 40; ++e) {
      IDirect3DRMFrame* root = Frame(scene);
      if (e % 3 == 0) root->SetRotation(root, 0, 1, 0, 0.05f);
      for (int p = 0; p < 8; ++p) parts.push_back(Frame(root));
    }
  }
  ~Battle() {
    for (auto* s : sets) s->Release();
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) (*it)->Release();
    rm->Release();
  }

  void Tick(float t) {
    D3DVECTOR v{};
    for (int i = 0; i < 70; ++i) {
      IDirect3DRMFrame* part = parts[(i * 7) % parts.size()];
      IDirect3DRMFrame* model = models[i % models.size()];
      part->SetPosition(player, 0.01f * i, 0.5f, -0.3f);
      model->GetPosition(scene, &v);
      part->SetOrientation(scene, v.x - 1, 0, v.z + 1, 0, 1, 0);
    }
    for (size_t i = 0; i < sets.size(); ++i) sets[i]->SetTime(t + 3.0f * i);
    scene->Move(1);
  }
};

void BM_BattleTickSceneGraph(benchmark::State& state) {
  Battle battle;
  float t = 0;
  for (auto _ : state) {
    battle.Tick(t);
    t = t > 270 ? 0 : t + 1;
  }
  state.counters["frames"] = static_cast<double>(battle.frames.size() + 5 * 15);
}
BENCHMARK(BM_BattleTickSceneGraph)->Unit(benchmark::kMicrosecond);

}  // namespace
