// ".x" data objects to frames, meshes and animations, with every count and
// index checked.
#include <cmath>
#include <map>
#include <set>

#include "path_lookup.h"
#include "regular_file.h"
#include "xfile.h"


namespace platform {
namespace xfile {
namespace {

// Exporters differ in the case of template names ("TextureFileName").
bool Is(const Node& n, const char* type) {
  // The folding covers the letters A to Z alone, so the result does not depend on the process
  // locale.
  const std::string& t = n.type;
  size_t i = 0;
  for (; i < t.size() && type[i]; ++i) {
    const char a = (t[i] >= 'A' && t[i] <= 'Z') ? char(t[i] - 'A' + 'a') : t[i];
    const char b = (type[i] >= 'A' && type[i] <= 'Z') ? char(type[i] - 'A' + 'a') : type[i];
    if (a != b) return false;
  }
  // Both strings must end together, otherwise "Mesh" would match "MeshNormals".
  return i == t.size() && type[i] == 0;
}

// A forward cursor over one object's flat number list. A reader returns false at the end of the
// list or on a number it refuses, and a refused number is consumed too, so callers give up rather
// than retry.
class Numbers {
 public:
  explicit Numbers(const std::vector<double>& v) : v_(v) {}
  // Callers compare a count from the file with this before they resize, so a forged count cannot
  // cause an allocation far larger than the data behind it.
  size_t Left() const { return v_.size() - i_; }
  bool Count(uint32_t* out) {
    if (i_ >= v_.size()) return false;
    const double d = v_[i_++];
    // Written as a negated comparison so that NaN is refused along with negatives. 3.0 passes, 2.5
    // fails, and the upper bound keeps the cast within uint32_t.
    if (!(d >= 0) || d > 100000000.0 || d != std::floor(d)) return false;
    *out = static_cast<uint32_t>(d);
    return true;
  }
  bool Float(float* out) {
    if (i_ >= v_.size()) return false;
    const double d = v_[i_++];
    // The bound lies just under the largest float, about 3.4e38, so the narrowing below cannot
    // overflow.
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38) return false;
    *out = static_cast<float>(d);
    return true;
  }
  bool Floats(float* out, int n) {
    // Stops at the first bad number, with the values before it already written to out.
    for (int k = 0; k < n; ++k)
      if (!Float(out + k)) return false;
    return true;
  }

 private:
  // Held by reference: the node that owns the list must outlive the cursor.
  const std::vector<double>& v_;
  size_t i_ = 0;
};

struct Material {
  D3DCOLOR color = 0xFFFFFFFFu;
  float power = 0;
  D3DCOLORVALUE specular{0, 0, 0, 0};
  D3DCOLORVALUE emissive{0, 0, 0, 0};
  std::string texture;
};

// Works in two steps: the constructor indexes named objects, then Run walks the top-level ones and
// resolves references through that index. The index points into the document, which must stay
// alive and unchanged meanwhile.
class Builder {
 public:
  Builder(const Document& doc, const TextureLoader& textures, std::string* error)
      : doc_(doc), textures_(textures), error_(error) {
    for (const Node& n : doc.objects) CollectNames(n);
  }

  // A false return may leave the scene partly filled; Build empties it again.
  bool Run(Scene* scene) {
    bool animationSetTaken = false;
    // A top-level mesh that frames refer to is placed by them, not loose.
    for (const Node& n : doc_.objects)
      if (Is(n, "Frame")) CollectMeshReferences(n);
    // This needs the finished set of references, because a mesh may stand in the file before the
    // frame that refers to it.
    for (const Node& n : doc_.objects) {
      if (Is(n, "Frame")) {
        Frame f;
        if (!BuildFrame(n, &f)) return false;
        scene->frames.push_back(std::move(f));
      } else if (Is(n, "Mesh") && !(n.name.size() && referenced_.count(n.name))) {
        rm::MeshData m;
        if (!BuildMesh(n, &m)) return false;
        scene->looseMeshes.push_back(std::move(m));
      } else if (Is(n, "AnimationSet")) {
        // A file may hold several sets (one per take); the first is the one loaded.
        if (animationSetTaken) continue;
        animationSetTaken = true;
        for (const Node& a : n.children)
          if (!a.isReference && Is(a, "Animation") && !BuildAnimation(a, scene)) return false;
      } else if (Is(n, "Animation")) {
        // An animation outside a set is loaded as well, whether or not a set was taken.
        if (!BuildAnimation(n, scene)) return false;
      }
      // Header, Material, AnimTicksPerSecond and unknown objects: nothing to build.
    }
    return true;
  }

 private:
  // Returns false so that a caller can report and leave in one statement. The error pointer may be
  // null.
  bool Fail(const std::string& what) {
    if (error_) *error_ = what;
    return false;
  }

  // Every named object, at any depth, in file order. Exporters define
  // materials inside a mesh's material list and refer to them by name from
  // later meshes, and may give a frame and a material the same name.
  void CollectNames(const Node& n) {
    if (n.isReference) return;
    if (!n.name.empty()) named_[n.name].push_back(&n);
    for (const Node& c : n.children) CollectNames(c);
  }

  // Takes in the names of references of whatever kind; BuildFrame sorts out which of them are
  // meshes. Nested frames are searched too.
  void CollectMeshReferences(const Node& frame) {
    for (const Node& c : frame.children) {
      if (c.isReference)
        referenced_.insert(c.name);
      else if (Is(c, "Frame"))
        CollectMeshReferences(c);
    }
  }

  const Node* Resolve(const Node& n, const char* type) const {
    // An inline object comes back whatever its type, so the caller must still check the type.
    if (!n.isReference) return &n;
    // The first object of that name that is of the kind asked for.
    auto it = named_.find(n.name);
    if (it == named_.end()) return nullptr;
    for (const Node* candidate : it->second)
      if (Is(*candidate, type)) return candidate;
    return nullptr;
  }

  bool BuildFrame(const Node& n, Frame* f) {
    f->name = n.name;
    for (const Node& c : n.children) {
      if (c.isReference) {
        const Node* mesh = Resolve(c, "Mesh");
        if (!mesh) continue;  // references to other kinds of object draw nothing
        // The mesh is built anew for each reference, so two frames that name the same mesh get a
        // copy each, placed by their own transforms.
        rm::MeshData m;
        if (!BuildMesh(*mesh, &m)) return false;
        f->meshes.push_back(std::move(m));
      } else if (Is(c, "FrameTransformMatrix")) {
        // When a frame holds several matrices, the last one stays.
        if (!ReadMatrix(c.numbers, &f->transform)) return Fail("FrameTransformMatrix needs 16 numbers");
      } else if (Is(c, "Mesh")) {
        rm::MeshData m;
        if (!BuildMesh(c, &m)) return false;
        f->meshes.push_back(std::move(m));
      } else if (Is(c, "Frame")) {
        Frame child;
        if (!BuildFrame(c, &child)) return false;
        f->children.push_back(std::move(child));
      }
    }
    return true;
  }

  // Takes the first three columns of the four rows and drops the fourth. The numbers 1 0 0 0, 0 1
  // 0 0, 0 0 1 0, 5 6 7 1 give unit axes and the position (5, 6, 7).
  static bool ReadMatrix(const std::vector<double>& v, rm::Affine* out) {
    Numbers nums(v);
    float m[16];
    if (!nums.Floats(m, 16)) return false;
    // Rows are the frame's axes and its position, as in our row-vector matrices.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) out->rot[i][j] = m[i * 4 + j];
    for (int j = 0; j < 3; ++j) out->pos[j] = m[12 + j];
    return true;
  }

  // Reads "count; count x (n; n indices)" face lists; every index below limit.
  static bool ReadFaces(Numbers& nums, uint32_t limit, std::vector<std::vector<uint32_t>>* faces) {
    uint32_t count;
    // A face takes at least one number, so a valid count cannot exceed the numbers left.
    if (!nums.Count(&count) || count > nums.Left()) return false;
    faces->resize(count);
    for (auto& face : *faces) {
      uint32_t corners;
      // At least three corners are required because BuildMesh reads the first three for a flat
      // normal and cuts the face into triangles.
      if (!nums.Count(&corners) || corners < 3 || corners > nums.Left()) return false;
      face.resize(corners);
      for (uint32_t& idx : face)
        if (!nums.Count(&idx) || idx >= limit) return false;
    }
    return true;
  }

  bool BuildMaterial(const Node& n, Material* m) {
    Numbers nums(n.numbers);
    float c[11];
    // Eleven numbers: four for the colour, one for the power, three for specular and three for
    // emissive. The last two have no alpha in the file and get 1 below.
    if (!nums.Floats(c, 11)) return Fail("Material needs a colour, power, specular and emissive");
    m->color = rm::ColorFromRGBA(c[0], c[1], c[2], c[3]);
    m->power = c[4];
    m->specular = {c[5], c[6], c[7], 1};
    m->emissive = {c[8], c[9], c[10], 1};
    for (const Node& t : n.children)
      if (!t.isReference && Is(t, "TextureFilename") && !t.strings.empty()) m->texture = t.strings[0];
    return true;
  }

  // Reads vertices and polygons first, then the child objects that refer to them, and cuts the
  // polygons into triangles last, since normals and materials are given per polygon.
  bool BuildMesh(const Node& n, rm::MeshData* mesh) {
    Numbers nums(n.numbers);
    uint32_t nv;
    // Three numbers make a vertex: with 10 left, a count of 3 passes and 4 fails before anything
    // is allocated.
    if (!nums.Count(&nv) || nv > nums.Left() / 3) return Fail("Mesh: vertex count larger than its data");
    mesh->positions.resize(nv);
    for (D3DVECTOR& p : mesh->positions)
      if (!nums.Float(&p.x) || !nums.Float(&p.y) || !nums.Float(&p.z)) return Fail("Mesh: bad vertex");
    std::vector<std::vector<uint32_t>> faces;
    if (!ReadFaces(nums, nv, &faces)) return Fail("Mesh: bad face list (count or index)");

    std::vector<std::vector<uint32_t>> normalFaces;
    std::vector<uint32_t> faceMaterial;
    std::vector<Material> materials;
    for (const Node& c : n.children) {
      if (c.isReference) continue;
      if (Is(c, "MeshNormals")) {
        Numbers nn(c.numbers);
        uint32_t count;
        if (!nn.Count(&count) || count > nn.Left() / 3) return Fail("MeshNormals: count larger than its data");
        mesh->normals.resize(count);
        for (D3DVECTOR& v : mesh->normals)
          if (!nn.Float(&v.x) || !nn.Float(&v.y) || !nn.Float(&v.z)) return Fail("MeshNormals: bad normal");
        // Normal faces must mirror the mesh faces in number and corner counts, because the
        // triangle loop reads both lists with the same face and corner positions.
        if (!ReadFaces(nn, count, &normalFaces) || normalFaces.size() != faces.size())
          return Fail("MeshNormals: bad face list");
        for (size_t i = 0; i < faces.size(); ++i)
          if (normalFaces[i].size() != faces[i].size()) return Fail("MeshNormals: corner counts differ");
      } else if (Is(c, "MeshTextureCoords")) {
        Numbers nt(c.numbers);
        uint32_t count;
        // Coordinates are looked up by vertex position, two floats per vertex, so the count must
        // equal the vertex count.
        if (!nt.Count(&count) || count != nv || count > nt.Left() / 2)
          return Fail("MeshTextureCoords: count does not match the vertices");
        mesh->uv.resize(size_t(count) * 2);
        if (!nt.Floats(mesh->uv.data(), static_cast<int>(mesh->uv.size())))
          return Fail("MeshTextureCoords: bad value");
      } else if (Is(c, "MeshMaterialList")) {
        Numbers nm(c.numbers);
        uint32_t nMat, nIdx;
        if (!nm.Count(&nMat) || !nm.Count(&nIdx) || nIdx > nm.Left())
          return Fail("MeshMaterialList: count larger than its data");
        faceMaterial.resize(nIdx);
        // The indices are checked against the declared number of materials. Fewer may actually be
        // read below, hence the second check where they are used.
        for (uint32_t& m : faceMaterial)
          if (!nm.Count(&m) || m >= nMat) return Fail("MeshMaterialList: index past the materials");
        for (const Node& mc : c.children) {
          const Node* mn = Resolve(mc, "Material");
          if (!mn || !Is(*mn, "Material")) continue;
          Material mat;
          if (!BuildMaterial(*mn, &mat)) return false;
          materials.push_back(std::move(mat));
        }
      }
    }

    // Textures, one entry per distinct file name.
    std::vector<int> materialTexture(materials.size(), -1);
    // Materials naming a.bmp, b.bmp, a.bmp give two textures and the indices 0, 1, 0. A material
    // without a texture keeps -1.
    for (size_t i = 0; i < materials.size(); ++i) {
      if (materials[i].texture.empty()) continue;
      int found = -1;
      for (size_t t = 0; t < mesh->textures.size(); ++t)
        if (mesh->textures[t].fileName == materials[i].texture) found = static_cast<int>(t);
      if (found < 0) {
        rm::MeshTexture tex;
        tex.fileName = materials[i].texture;
        // Calling an empty std::function would throw. Without a loader the entry keeps its file
        // name and has no image.
        if (textures_) tex.image = textures_(tex.fileName);
        mesh->textures.push_back(std::move(tex));
        found = static_cast<int>(mesh->textures.size() - 1);
      }
      materialTexture[i] = found;
    }

    // Flat normals when the file gives none: one per face.
    const bool generated = mesh->normals.empty();
    for (size_t f = 0; f < faces.size(); ++f) {
      const std::vector<uint32_t>& face = faces[f];
      uint32_t flat = 0;
      if (generated) {
        const D3DVECTOR& a = mesh->positions[face[0]];
        const D3DVECTOR& b = mesh->positions[face[1]];
        const D3DVECTOR& c = mesh->positions[face[2]];
        // The edges are widened to double before subtracting, to lose less precision. Corners
        // (0,0,0), (0,1,0), (1,0,0) give the normal (0, 0, -1), so the winding decides which side
        // it points to.
        const double e1[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
        const double e2[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
        double nx = e1[1] * e2[2] - e1[2] * e2[1], ny = e1[2] * e2[0] - e1[0] * e2[2],
               nz = e1[0] * e2[1] - e1[1] * e2[0];
        const double l = std::sqrt(nx * nx + ny * ny + nz * nz);
        // A face without area has a zero cross product; its normal stays zero instead of becoming
        // NaN.
        if (l > 0) nx /= l, ny /= l, nz /= l;
        flat = static_cast<uint32_t>(mesh->normals.size());
        mesh->normals.push_back({float(nx), float(ny), float(nz)});
      }
      rm::MeshFace tri;
      if (!faceMaterial.empty()) {
        // A list shorter than the faces repeats its last index: a single entry covers the whole
        // mesh.
        const uint32_t m = faceMaterial[std::min<size_t>(f, faceMaterial.size() - 1)];
        if (m < materials.size()) {
          tri.color = materials[m].color;
          tri.power = materials[m].power;
          tri.specular = materials[m].specular;
          tri.emissive = materials[m].emissive;
          tri.texture = materialTexture[m];
        }
      }
      // More than three corners: a fan around the first.
      for (size_t k = 1; k + 1 < face.size(); ++k) {
        // Corners 0 1 2 3 become the triangles 0 1 2 and 0 2 3, which keep the winding. A face of
        // n corners gives n - 2 triangles.
        const size_t corner[3] = {0, k, k + 1};
        for (int j = 0; j < 3; ++j) {
          tri.vertex[j] = face[corner[j]];
          tri.normal[j] = generated ? flat : normalFaces[f][corner[j]];
        }
        mesh->faces.push_back(tri);
      }
    }
    return true;
  }

  bool BuildAnimation(const Node& n, Scene* scene) {
    Animation anim;
    for (const Node& c : n.children) {
      if (c.isReference) {
        // The first name found wins, whether it comes from a reference or from an inline frame.
        if (anim.frameName.empty()) anim.frameName = c.name;
        continue;
      }
      if (Is(c, "Frame") && anim.frameName.empty()) {
        anim.frameName = c.name;
      } else if (Is(c, "AnimationKey")) {
        Numbers k(c.numbers);
        uint32_t type, count;
        // A key holds at least its time and its value count, hence the division by two.
        if (!k.Count(&type) || !k.Count(&count) || count > k.Left() / 2)
          return Fail("AnimationKey: count larger than its data");
        uint32_t want;
        // The key type fixes how many values a key must carry: four for a rotation, three for
        // scale or position, sixteen for a matrix.
        switch (type) {
          case 0: want = 4; break;
          case 1:
          case 2: want = 3; break;
          case 3:
          case 4: want = 16; break;
          default: return Fail("AnimationKey: unknown key type");
        }
        for (uint32_t i = 0; i < count; ++i) {
          float time;
          uint32_t values;
          float v[16];
          // The value count must match exactly, which also keeps the read within the sixteen
          // floats of v.
          if (!k.Float(&time) || !k.Count(&values) || values != want || !k.Floats(v, static_cast<int>(want)))
            return Fail("AnimationKey: bad key");
          if (type == 0) {
            anim.rotation.push_back({time, v[0], v[1], v[2], v[3]});
          } else if (type == 1) {
            anim.scale.push_back({time, {v[0], v[1], v[2]}});
          } else if (type == 2) {
            anim.position.push_back({time, {v[0], v[1], v[2]}});
          } else {
            MatrixKey mk{time, {}};
            // Widened back to double so that matrix keys go through the same layout code as frame
            // matrices.
            std::vector<double> d(v, v + 16);
            ReadMatrix(d, &mk.m);
            anim.matrix.push_back(mk);
          }
        }
      }
      // AnimationOptions: keys are always clamped and interpolated linearly.
    }
    // Keys without a frame to drive are dropped, but a bad key among them has already failed the
    // build.
    if (!anim.frameName.empty()) scene->animations.push_back(std::move(anim));
    return true;
  }

  const Document& doc_;
  const TextureLoader& textures_;
  std::string* error_;
  std::map<std::string, std::vector<const Node*>> named_;
  std::set<std::string> referenced_;
};

void FlattenFrame(const Frame& f, const rm::Affine& parent, rm::MeshData* out) {
  // Combines the frame's own transform with its ancestors', so meshes go straight into the scene's
  // space and children receive the result as their parent.
  const rm::Affine world = rm::Compose(f.transform, parent);
  for (const rm::MeshData& m : f.meshes) out->Append(m, world);
  for (const Frame& c : f.children) FlattenFrame(c, world, out);
}

}  // namespace

bool Build(const Document& doc, const TextureLoader& textures, Scene* scene, std::string* error) {
  *scene = Scene();
  Builder b(doc, textures, error);
  // Callers get a complete scene or an empty one.
  if (!b.Run(scene)) {
    *scene = Scene();
    return false;
  }
  return true;
}

// Loose meshes come first, unmoved, then the frames depth first with their own meshes before their
// children's. Face indices in the merged mesh follow this order.
rm::MeshData Flatten(const Scene& scene) {
  rm::MeshData out;
  for (const rm::MeshData& m : scene.looseMeshes) out.Append(m, rm::Affine());
  for (const Frame& f : scene.frames) FlattenFrame(f, rm::Affine(), &out);
  return out;
}

bool LoadFile(const std::string& path, const TextureLoader& textures, Scene* scene, std::string* error) {
  std::string data;
  if (!ReadRegularFile(ResolvePathNoCase(path), &data)) {
    // MeshBuilder::Load looks for the prefix "cannot open" to tell a missing file from a bad one,
    // so the wording must stay in step with it.
    if (error) *error = "cannot open " + path;
    return false;
  }
  Document doc;
  if (!Parse(data.data(), data.size(), &doc, error)) return false;
  return Build(doc, textures, scene, error);
}

TextureLoader BmpTextureLoader() {
  // The cache is shared, so copies of the returned function use the same one, and it lives as long
  // as the last copy.
  auto cache = std::make_shared<std::map<std::string, std::shared_ptr<rm::TextureImage>>>();
  return [cache](const std::string& name) -> std::shared_ptr<rm::TextureImage> {
    auto it = cache->find(name);
    if (it != cache->end()) return it->second;
    auto image = std::make_shared<rm::TextureImage>();
    // A failed decode is remembered as null, so a bad file is not tried again by this loader. The
    // key is the name as given, so spellings that differ in case are decoded separately.
    if (!platform::bmp::DecodeFile(ResolvePathNoCase(name), *image, nullptr)) image.reset();
    (*cache)[name] = image;
    return image;
  };
}

}  // namespace xfile
}  // namespace platform
