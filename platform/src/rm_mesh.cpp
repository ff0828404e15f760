// Mesh builders loaded from ".x" files, and their faces.
#include <cmath>

#include "com_object.h"
#include "fault_injection.h"
#include "rm_internal.h"
#include "xfile.h"

namespace platform {
namespace rm {

void MeshData::Append(const MeshData& other, const Affine& placement) {
  const uint32_t vBase = static_cast<uint32_t>(positions.size());
  const uint32_t nBase = static_cast<uint32_t>(normals.size());
  const int tBase = static_cast<int>(textures.size());
  // Texture coordinates stay per position: pad with zeros when only one side has them.
  if (!other.uv.empty() || !uv.empty()) {
    uv.resize(size_t(vBase) * 2, 0.0f);
    if (other.uv.empty())
      uv.resize(uv.size() + other.positions.size() * 2, 0.0f);
    else
      uv.insert(uv.end(), other.uv.begin(), other.uv.end());
  }
  for (const D3DVECTOR& p : other.positions) positions.push_back(TransformPoint(placement, p));
  // Normals turn with the placement's axes (the inverse transpose, for scaled frames).
  Affine inv, normalTurn;
  const bool invertible = Invert(placement, &inv);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) normalTurn.rot[i][j] = invertible ? inv.rot[j][i] : placement.rot[i][j];
  for (const D3DVECTOR& n : other.normals) {
    D3DVECTOR t = TransformVector(normalTurn, n);
    const float l = std::sqrt(t.x * t.x + t.y * t.y + t.z * t.z);
    if (l > 0 && std::isfinite(l) && !normalTurn.IsIdentity()) t = {t.x / l, t.y / l, t.z / l};
    normals.push_back(t);
  }
  textures.insert(textures.end(), other.textures.begin(), other.textures.end());
  for (MeshFace f : other.faces) {
    for (int j = 0; j < 3; ++j) {
      f.vertex[j] += vBase;
      f.normal[j] += nBase;
    }
    if (f.texture >= 0) f.texture += tBase;
    faces.push_back(f);
  }
}

class Face final : public Object<IDirect3DRMFace> {
 public:
  Face(MeshBuilder* owner, size_t index) : owner_(owner), index_(index) {}

  // A face lives as long as its mesh builder: its references are the builder's.
  ULONG AddRef() override { return owner_->AddRef(); }
  ULONG Release() override { return owner_->Release(); }

  int GetVertexCount() override { return Valid() ? 3 : 0; }
  HRESULT GetVertex(DWORD index, D3DVECTOR* position, D3DVECTOR* normal) override {
    if (!Valid() || index >= 3) return D3DRMERR_BADVALUE;
    const MeshData& m = owner_->mesh_;
    const MeshFace& f = m.faces[index_];
    if (position) *position = m.positions[f.vertex[index]];
    if (normal) *normal = f.normal[index] < m.normals.size() ? m.normals[f.normal[index]] : D3DVECTOR{0, 0, 0};
    return S_OK;
  }
  D3DCOLOR GetColor() override { return Valid() ? owner_->mesh_.faces[index_].color : 0; }
  HRESULT GetNormal(D3DVECTOR* normal) override {
    if (!normal) return D3DRMERR_BADVALUE;
    if (!Valid()) return D3DRMERR_BADOBJECT;
    const MeshData& m = owner_->mesh_;
    const MeshFace& f = m.faces[index_];
    const D3DVECTOR& a = m.positions[f.vertex[0]];
    const D3DVECTOR& b = m.positions[f.vertex[1]];
    const D3DVECTOR& c = m.positions[f.vertex[2]];
    const double e1[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
    const double e2[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
    double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (l > 0) n[0] /= l, n[1] /= l, n[2] /= l;
    *normal = {float(n[0]), float(n[1]), float(n[2])};
    return S_OK;
  }

  void Destroy() {
    RunDestroyCallbacks();
    delete this;
  }

 protected:
  bool Answers(REFIID iid) const override { return iid == IID_IDirect3DRMFace; }

 private:
  // A face taken before the builder was loaded again may point past its faces.
  bool Valid() const { return index_ < owner_->mesh_.faces.size(); }
  MeshBuilder* owner_;
  size_t index_;
};

namespace {

class FaceArray final : public ComObject<IDirect3DRMFaceArray> {
 public:
  // The first `count` faces of the owner, as many as it had when asked: the
  // owner's face objects only ever grow, so they are read in place (the
  // ground is walked this way several times per tick).
  FaceArray(MeshBuilder* owner, size_t count) : owner_(owner), count_(count) { owner_->AddRef(); }
  HRESULT QueryInterface(REFIID iid, void** out) override {
    return AnswerQuery(iid, out, {&IID_IDirect3DRMFaceArray});
  }
  DWORD GetSize() override { return static_cast<DWORD>(count_); }
  HRESULT GetElement(DWORD index, IDirect3DRMFace** face) override {
    if (!face) return D3DRMERR_BADVALUE;
    *face = nullptr;
    if (index >= count_) return D3DRMERR_BADVALUE;
    Face* element = owner_->FaceObject(index);
    element->AddRef();
    *face = element;
    return S_OK;
  }

 private:
  // The faces belong to the owner; the array only keeps the owner alive.
  ~FaceArray() override { owner_->Release(); }
  MeshBuilder* owner_;
  size_t count_;
};

}  // namespace

MeshBuilder::MeshBuilder() = default;

MeshBuilder::~MeshBuilder() {
  for (Face* f : faceObjects_) f->Destroy();
}

bool MeshBuilder::Answers(REFIID iid) const {
  return iid == IID_IDirect3DRMMeshBuilder || iid == IID_IDirect3DRMMeshBuilder2 || iid == IID_IDirect3DRMVisual;
}

HRESULT MeshBuilder::Load(LPVOID source, LPVOID objectName, D3DRMLOADOPTIONS options, D3DRMLOADTEXTURECALLBACK cb,
                          LPVOID arg) {
  // Whatever happens, the old contents are gone: a failed Load leaves it empty.
  mesh_.Clear();
  if (platform::fault::ShouldFail("Load")) return D3DRMERR_FILENOTFOUND;
  if (!source || options != D3DRMLOAD_FROMFILE) return D3DRMERR_BADVALUE;
  xfile::Scene scene;
  std::string error;
  const std::string path(static_cast<const char*>(source));
  if (!xfile::LoadFile(path, xfile::BmpTextureLoader(), &scene, &error)) {
    return error.rfind("cannot open", 0) == 0 ? D3DRMERR_FILENOTFOUND : D3DRMERR_BADFILE;
  }
  mesh_ = xfile::Flatten(scene);
  return S_OK;
}

HRESULT MeshBuilder::SetColor(D3DCOLOR argb) {
  for (MeshFace& f : mesh_.faces) f.color = argb;
  return S_OK;
}

HRESULT MeshBuilder::SetColorRGB(D3DVALUE r, D3DVALUE g, D3DVALUE b) { return SetColor(ColorFromRGBA(r, g, b, 1)); }

HRESULT MeshBuilder::SetPerspective(BOOL perspective) {
  perspective_ = perspective ? TRUE : FALSE;
  return S_OK;
}

HRESULT MeshBuilder::SetQuality(D3DRMRENDERQUALITY quality) {
  quality_ = quality;
  return S_OK;
}

HRESULT MeshBuilder::GetFaces(IDirect3DRMFaceArray** faces) {
  if (!faces) return D3DRMERR_BADVALUE;
  while (faceObjects_.size() < mesh_.faces.size()) faceObjects_.push_back(new Face(this, faceObjects_.size()));
  *faces = new FaceArray(this, mesh_.faces.size());
  return S_OK;
}

HRESULT MeshBuilder::GetBox(D3DRMBOX* box) {
  if (!box) return D3DRMERR_BADVALUE;
  if (mesh_.positions.empty()) {
    *box = {{0, 0, 0}, {0, 0, 0}};
    return S_OK;
  }
  box->min = box->max = mesh_.positions[0];
  for (const D3DVECTOR& p : mesh_.positions) {
    box->min.x = std::fmin(box->min.x, p.x), box->max.x = std::fmax(box->max.x, p.x);
    box->min.y = std::fmin(box->min.y, p.y), box->max.y = std::fmax(box->max.y, p.y);
    box->min.z = std::fmin(box->min.z, p.z), box->max.z = std::fmax(box->max.z, p.z);
  }
  return S_OK;
}

}  // namespace rm
}  // namespace platform
