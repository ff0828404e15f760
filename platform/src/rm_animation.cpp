// Animation sets: a ".x" file's frame hierarchy built under a parent, and the
// file's animations posing those frames by time.
#include <algorithm>
#include <cmath>
#include <map>

#include "fault_injection.h"
#include "rm_internal.h"
#include "xfile.h"

namespace platform {
namespace rm {
namespace {

// Rotation matrix (rows, for row vectors) of a unit quaternion in the file's
// order w, x, y, z. Exporters write a key in the sense that makes a frame's
// first key reproduce its FrameTransformMatrix: the matrix is the transpose
// of the textbook row-vector form.
void QuaternionRows(double w, double x, double y, double z, float rot[3][3]) {
  const double l = std::sqrt(w * w + x * x + y * y + z * z);
  if (!(l > 0) || !std::isfinite(l)) {
    w = 1, x = y = z = 0;
  } else {
    w /= l, x /= l, y /= l, z /= l;
  }
  const double r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                          {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                          {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) rot[i][j] = static_cast<float>(r[i][j]);
}

// Index of the key at or before t, and the fraction toward the next one;
// clamped to the first and last keys.
template <class Key>
void Bracket(const std::vector<Key>& keys, float t, size_t* i0, size_t* i1, double* f) {
  if (t <= keys.front().time) {
    *i0 = *i1 = 0;
    *f = 0;
    return;
  }
  if (t >= keys.back().time) {
    *i0 = *i1 = keys.size() - 1;
    *f = 0;
    return;
  }
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
  *i1 = static_cast<size_t>(it - keys.begin());
  *i0 = *i1 - 1;
  const double span = double(keys[*i1].time) - keys[*i0].time;
  *f = span > 0 ? (double(t) - keys[*i0].time) / span : 0;
}

struct Track {
  Frame* frame;  // held: the set drives it for as long as the set lives
  Affine base;   // the frame's transform from the file, for the parts no key drives
  xfile::Animation keys;
};

class AnimationSet final : public Object<IDirect3DRMAnimationSet> {
 public:
  HRESULT Load(LPVOID source, LPVOID objectName, D3DRMLOADOPTIONS options, D3DRMLOADTEXTURECALLBACK cb, LPVOID arg,
               IDirect3DRMFrame* parentInterface) override {
    if (platform::fault::ShouldFail("Load")) return D3DRMERR_FILENOTFOUND;
    if (!source || options != D3DRMLOAD_FROMFILE) return D3DRMERR_BADVALUE;
    Frame* parent = AsFrame(parentInterface);
    if (!parent) return D3DRMERR_BADOBJECT;
    xfile::Scene scene;
    std::string error;
    if (!xfile::LoadFile(static_cast<const char*>(source), xfile::BmpTextureLoader(), &scene, &error))
      return error.rfind("cannot open", 0) == 0 ? D3DRMERR_FILENOTFOUND : D3DRMERR_BADFILE;

    // The whole file is read: now build. Animations bind to the frames of
    // this load by the names the file gives, once and for all.
    std::map<std::string, std::pair<Frame*, Affine>> byName;
    for (const xfile::Frame& f : scene.frames) BuildFrame(f, parent, &byName);
    for (const MeshData& m : scene.looseMeshes) AddMesh(parent, m);
    ClearTracks();
    for (xfile::Animation& a : scene.animations) {
      auto it = byName.find(a.frameName);
      if (it == byName.end()) continue;  // drives no frame of this file
      Track t{it->second.first, it->second.second, std::move(a)};
      auto byTime = [](const auto& l, const auto& r) { return l.time < r.time; };
      std::stable_sort(t.keys.rotation.begin(), t.keys.rotation.end(), byTime);
      std::stable_sort(t.keys.scale.begin(), t.keys.scale.end(), byTime);
      std::stable_sort(t.keys.position.begin(), t.keys.position.end(), byTime);
      std::stable_sort(t.keys.matrix.begin(), t.keys.matrix.end(), byTime);
      t.frame->AddRef();
      tracks_.push_back(std::move(t));
    }
    return S_OK;
  }

  HRESULT SetTime(D3DVALUE time) override {
    if (!std::isfinite(time)) return D3DRMERR_BADVALUE;
    for (const Track& t : tracks_) t.frame->SetLocal(Pose(t, time));
    return S_OK;
  }

 protected:
  ~AnimationSet() override { ClearTracks(); }
  bool Answers(REFIID iid) const override { return iid == IID_IDirect3DRMAnimationSet; }

 private:
  void ClearTracks() {
    for (Track& t : tracks_) t.frame->Release();
    tracks_.clear();
  }

  static void AddMesh(Frame* frame, const MeshData& m) {
    MeshBuilder* b = new MeshBuilder();
    b->SetMesh(m);
    frame->AddVisual(b);
    b->Release();
  }

  static void BuildFrame(const xfile::Frame& src, Frame* parent, std::map<std::string, std::pair<Frame*, Affine>>* byName) {
    Frame* f = new Frame();
    f->SetLocal(src.transform);
    if (!src.name.empty()) {
      f->SetName(src.name.c_str());
      byName->emplace(src.name, std::make_pair(f, src.transform));
    }
    parent->AttachNew(f);
    f->Release();  // the parent holds it
    for (const MeshData& m : src.meshes) AddMesh(f, m);
    for (const xfile::Frame& c : src.children) BuildFrame(c, f, byName);
  }

  static Affine Pose(const Track& t, float time) {
    const xfile::Animation& k = t.keys;
    size_t i0, i1;
    double f;
    if (!k.matrix.empty()) {
      Bracket(k.matrix, time, &i0, &i1, &f);
      const Affine& a = k.matrix[i0].m;
      const Affine& b = k.matrix[i1].m;
      Affine out;
      for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) out.rot[i][j] = static_cast<float>(a.rot[i][j] + (b.rot[i][j] - a.rot[i][j]) * f);
        out.pos[i] = static_cast<float>(a.pos[i] + (b.pos[i] - a.pos[i]) * f);
      }
      return out;
    }
    Affine out = t.base;
    double scale[3];
    for (int i = 0; i < 3; ++i)
      scale[i] = std::sqrt(double(out.rot[i][0]) * out.rot[i][0] + double(out.rot[i][1]) * out.rot[i][1] +
                           double(out.rot[i][2]) * out.rot[i][2]);
    if (!k.rotation.empty()) {
      Bracket(k.rotation, time, &i0, &i1, &f);
      const xfile::RotationKey& a = k.rotation[i0];
      const xfile::RotationKey& b = k.rotation[i1];
      double qa[4] = {a.w, a.x, a.y, a.z}, qb[4] = {b.w, b.x, b.y, b.z};
      double dot = qa[0] * qb[0] + qa[1] * qb[1] + qa[2] * qb[2] + qa[3] * qb[3];
      if (dot < 0) {  // the short way round
        for (double& v : qb) v = -v;
        dot = -dot;
      }
      double wa = 1 - f, wb = f;
      if (dot < 0.9995) {
        const double theta = std::acos(std::min(1.0, dot));
        const double s = std::sin(theta);
        wa = std::sin((1 - f) * theta) / s;
        wb = std::sin(f * theta) / s;
      }
      QuaternionRows(wa * qa[0] + wb * qb[0], wa * qa[1] + wb * qb[1], wa * qa[2] + wb * qb[2],
                     wa * qa[3] + wb * qb[3], out.rot);
    } else {
      for (int i = 0; i < 3; ++i)
        if (scale[i] > 0)
          for (int j = 0; j < 3; ++j) out.rot[i][j] = static_cast<float>(out.rot[i][j] / scale[i]);
    }
    if (!k.scale.empty()) {
      Bracket(k.scale, time, &i0, &i1, &f);
      for (int i = 0; i < 3; ++i) scale[i] = k.scale[i0].v[i] + (double(k.scale[i1].v[i]) - k.scale[i0].v[i]) * f;
    }
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) out.rot[i][j] = static_cast<float>(out.rot[i][j] * scale[i]);
    if (!k.position.empty()) {
      Bracket(k.position, time, &i0, &i1, &f);
      for (int i = 0; i < 3; ++i)
        out.pos[i] =
            static_cast<float>(k.position[i0].v[i] + (double(k.position[i1].v[i]) - k.position[i0].v[i]) * f);
    }
    return out;
  }

  std::vector<Track> tracks_;
};

}  // namespace

HRESULT CreateAnimationSetObject(IDirect3DRMAnimationSet** out) {
  *out = new AnimationSet();
  return S_OK;
}

}  // namespace rm
}  // namespace platform
