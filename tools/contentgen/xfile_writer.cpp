/*
 * Builds flat-shaded triangle meshes in memory and turns them, with optional frame trees and
 * key-framed animation, into DirectX ".x" text. The shape builders all end in Mesh::AddTriangle,
 * which keeps vertices, normals and material indices in step; the writers rely on that and derive
 * face indices from position alone. A caller gets a material index from AddMaterial, passes it to
 * the builders, then hands the mesh or frames to one of the two file functions at the end. Those
 * append to a single string through nested writers that take an indent depth.
 */
#include "xfile_writer.h"

#include <cmath>
#include <cstdio>

namespace contentgen {

// For corners a, b, c running clockwise to the viewer, Cross(b - a, c - a) points at the viewer in
// these left-handed axes: (0,0,0), (0,1,0), (1,0,0) seen while looking along +z gives (0,0,-1).
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec3 Normalized(Vec3 v) {
  const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A zero vector has no direction, so it becomes +y instead of dividing by zero. Degenerate
  // triangles therefore still get a unit normal.
  return len > 0.0f ? v * (1.0f / len) : Vec3{0, 1, 0};
}

int Mesh::AddMaterial(Colour c) {
  for (size_t i = 0; i < materials.size(); ++i) {
    const Colour& o = materials[i].face;
    // Only the face colour is compared, and exactly. A material whose power, specular or emissive
    // was changed later is still returned for its colour.
    if (o.r == c.r && o.g == c.g && o.b == c.b && o.a == c.a) return int(i);
  }
  Material m;
  m.face = c;
  materials.push_back(m);
  return int(materials.size() - 1);
}

void Mesh::AddTriangle(Vec3 a, Vec3 b, Vec3 c, int material) {
  vertices.push_back(a);
  vertices.push_back(b);
  vertices.push_back(c);
  // One normal, one material index and three vertices per call: FaceCount and the writers depend
  // on this ratio.
  normals.push_back(Normalized(Cross(b - a, c - a)));
  faceMaterial.push_back(material);
}

void Mesh::AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, int material) {
  // Splits along the a-c diagonal. Both halves keep the clockwise order, but each computes its own
  // normal, so a quad that isn't flat shows a crease.
  AddTriangle(a, b, c, material);
  AddTriangle(a, c, d, material);
}

void Mesh::Append(const Mesh& o) {
  std::vector<int> remap;
  for (const Material& m : o.materials) {
    // Materials are copied without merging equal colours, since their other properties may differ.
    // With 2 materials already here, index 0 of the other mesh becomes 2.
    materials.push_back(m);
    remap.push_back(int(materials.size() - 1));
  }
  vertices.insert(vertices.end(), o.vertices.begin(), o.vertices.end());
  normals.insert(normals.end(), o.normals.begin(), o.normals.end());
  for (int fm : o.faceMaterial) faceMaterial.push_back(remap[size_t(fm)]);
}

void Mesh::Transform(Vec3 s, Vec3 t) {
  for (Vec3& v : vertices) v = Vec3{v.x * s.x + t.x, v.y * s.y + t.y, v.z * s.z + t.z};
  // Normals are divided by the scale so that they stay perpendicular to stretched faces. With
  // scale (2,1,1), (0.707,0.707,0) becomes (0.354,0.707,0), then (0.447,0.894,0) at unit length. A
  // zero scale would divide by zero, and a mirroring one would reverse the corner order.
  for (Vec3& n : normals) n = Normalized(Vec3{n.x / s.x, n.y / s.y, n.z / s.z});
}

void AddBox(Mesh& m, Vec3 lo, Vec3 hi, int mat) {
  const Vec3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                     {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  m.AddQuad(p[0], p[3], p[2], p[1], mat);  // -z
  m.AddQuad(p[5], p[6], p[7], p[4], mat);  // +z
  m.AddQuad(p[4], p[7], p[3], p[0], mat);  // -x
  m.AddQuad(p[1], p[2], p[6], p[5], mat);  // +x
  m.AddQuad(p[3], p[7], p[6], p[2], mat);  // +y
  m.AddQuad(p[4], p[0], p[1], p[5], mat);  // -y
}

void AddTriangleAway(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 inside, int mat) {
  const Vec3 n = Cross(b - a, c - a);
  const Vec3 centre = (a + b + c) * (1.0f / 3.0f);
  const Vec3 out = centre - inside;
  // A negative dot product means the normal points towards `inside`; swapping b and c reverses it.
  // This lets callers list corners in either order, provided `inside` really lies behind the face.
  if (n.x * out.x + n.y * out.y + n.z * out.z >= 0.0f)
    m.AddTriangle(a, b, c, mat);
  else
    m.AddTriangle(a, c, b, mat);
}

void AddSpike(Mesh& m, Vec3 base, Vec3 tip, float hw, int mat) {
  const Vec3 axis = Normalized(tip - base);
  // Crossing the axis with a nearly parallel vector would give almost zero length, so a steep axis
  // uses x as helper instead of y.
  const Vec3 helper = std::fabs(axis.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
  const Vec3 u = Normalized(Cross(axis, helper)) * hw;
  const Vec3 v = Normalized(Cross(axis, u)) * hw;
  // The corners lie hw from the base centre along u and v, so hw is half the diagonal of the
  // square, not half its side.
  const Vec3 c[4] = {base + u, base + v, base - u, base - v};
  // A point a quarter of the way to the tip is strictly inside the solid. The base centre itself
  // would not do: it lies in the plane of the cap and could not tell its two sides apart.
  const Vec3 inside = base + (tip - base) * 0.25f;
  for (int i = 0; i < 4; ++i) AddTriangleAway(m, c[i], c[(i + 1) % 4], tip, inside, mat);
  AddTriangleAway(m, c[0], c[1], c[2], inside, mat);
  AddTriangleAway(m, c[0], c[2], c[3], inside, mat);
}

void AddPrism(Mesh& m, const std::vector<std::array<float, 2>>& outline, float y0, float y1, int mat) {
  Vec3 inside{0, (y0 + y1) * 0.5f, 0};
  // Averages the corners at mid height, which for a convex outline is an interior point. An empty
  // outline skips every loop and adds nothing.
  for (const auto& p : outline) inside = inside + Vec3{p[0], 0, p[1]} * (1.0f / float(outline.size()));
  const size_t n = outline.size();
  for (size_t i = 0; i < n; ++i) {
    const auto& p = outline[i];
    const auto& q = outline[(i + 1) % n];
    const Vec3 a{p[0], y0, p[1]}, b{q[0], y0, q[1]}, c{q[0], y1, q[1]}, d{p[0], y1, p[1]};
    AddTriangleAway(m, a, b, c, inside, mat);
    AddTriangleAway(m, a, c, d, inside, mat);
  }
  // Both caps are fans from corner 0, which is why the outline must be convex. Five corners give 3
  // triangles per cap and 10 for the sides, 16 in all. Writing the test as i + 1 < n avoids
  // unsigned wrap-around when n is 0.
  for (size_t i = 1; i + 1 < n; ++i) {
    const auto& p0 = outline[0];
    const auto& p1 = outline[i];
    const auto& p2 = outline[i + 1];
    AddTriangleAway(m, {p0[0], y1, p0[1]}, {p1[0], y1, p1[1]}, {p2[0], y1, p2[1]}, inside, mat);
    AddTriangleAway(m, {p0[0], y0, p0[1]}, {p1[0], y0, p1[1]}, {p2[0], y0, p2[1]}, inside, mat);
  }
}

void AddPyramid(Mesh& m, Vec3 base, float hw, Vec3 apex, int mat) {
  // Here hw is half the side of the square, unlike in AddSpike. The corners run clockwise seen
  // from above, so the winding is chosen directly from whether the apex is above or below.
  const Vec3 c[4] = {base + Vec3{-hw, 0, -hw}, base + Vec3{-hw, 0, hw}, base + Vec3{hw, 0, hw},
                     base + Vec3{hw, 0, -hw}};
  // The base faces away from the apex; the sides face out.
  const bool apexUp = apex.y >= base.y;
  for (int i = 0; i < 4; ++i) {
    const Vec3 a = c[i], b = c[(i + 1) % 4];
    if (apexUp)
      m.AddTriangle(a, b, apex, mat);
    else
      m.AddTriangle(a, apex, b, mat);
  }
  if (apexUp)
    m.AddQuad(c[0], c[3], c[2], c[1], mat);
  else
    m.AddQuad(c[0], c[1], c[2], c[3], mat);
}

void AddOctahedron(Mesh& m, Vec3 o, Vec3 r, int mat) {
  const Vec3 top = o + Vec3{0, r.y, 0}, bottom = o - Vec3{0, r.y, 0};
  // This ring order makes (a, b, top) face outwards; the lower triangle swaps its last two corners
  // because it is seen from below. It holds for positive radii.
  const Vec3 ring[4] = {o + Vec3{-r.x, 0, 0}, o + Vec3{0, 0, r.z}, o + Vec3{r.x, 0, 0}, o + Vec3{0, 0, -r.z}};
  for (int i = 0; i < 4; ++i) {
    const Vec3 a = ring[i], b = ring[(i + 1) % 4];
    m.AddTriangle(a, b, top, mat);
    m.AddTriangle(a, bottom, b, mat);
  }
}

Quaternion AxisAngle(Vec3 axis, float radians) {
  const Vec3 n = Normalized(axis);
  // A unit quaternion stores half the angle: a quarter turn about y gives w = 0.7071 and y =
  // 0.7071. A zero axis turns about +y, through Normalized.
  const float s = std::sin(radians * 0.5f);
  return Quaternion{std::cos(radians * 0.5f), n.x * s, n.y * s, n.z * s};
}

Matrix Identity() { return Matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }
Matrix Translation(Vec3 t) {
  Matrix m = Identity();
  m[12] = t.x;
  m[13] = t.y;
  m[14] = t.z;
  return m;
}

namespace {

// Fixed notation for every number, so the same data always gives the same text.
std::string F(float v) {
  if (v == 0.0f) v = 0.0f;  // no "-0.000000"
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6f", double(v));
  // Catches small negatives that round to zero, such as -0.0000004, which the test above lets
  // through.
  if (std::string(buf) == "-0.000000") return "0.000000";
  return buf;
}

void Indent(std::string& o, int depth) { o.append(size_t(depth) * 2, ' '); }

void WriteMaterial(std::string& o, const Material& m, int d) {
  Indent(o, d);
  o += "Material {\n";
  Indent(o, d + 1);
  // Each number ends in ";" and the colour as a whole adds another, hence ";;". The order of
  // colour, power, specular, emissive is fixed by the format.
  o += F(m.face.r) + ";" + F(m.face.g) + ";" + F(m.face.b) + ";" + F(m.face.a) + ";;\n";
  Indent(o, d + 1);
  o += F(m.power) + ";\n";
  Indent(o, d + 1);
  o += F(m.specular.x) + ";" + F(m.specular.y) + ";" + F(m.specular.z) + ";;\n";
  Indent(o, d + 1);
  o += F(m.emissive.x) + ";" + F(m.emissive.y) + ";" + F(m.emissive.z) + ";;\n";
  Indent(o, d);
  o += "}\n";
}

void WriteVectorList(std::string& o, const std::vector<Vec3>& v, int d) {
  Indent(o, d);
  o += std::to_string(v.size()) + ";\n";
  for (size_t i = 0; i < v.size(); ++i) {
    Indent(o, d);
    // The third ";" closes the vector's last member; the next mark is "," between vectors and ";"
    // after the last one.
    o += F(v[i].x) + ";" + F(v[i].y) + ";" + F(v[i].z) + ";" + (i + 1 == v.size() ? ";" : ",") + "\n";
  }
}

void WriteMesh(std::string& o, const Mesh& m, int d) {
  Indent(o, d);
  o += "Mesh " + m.name + " {\n";
  WriteVectorList(o, m.vertices, d + 1);
  const size_t faces = m.FaceCount();
  Indent(o, d + 1);
  o += std::to_string(faces) + ";\n";
  for (size_t f = 0; f < faces; ++f) {
    Indent(o, d + 1);
    // Vertices are never shared, so face f uses 3f to 3f + 2: face 2 is written as 3;6,7,8;
    o += "3;" + std::to_string(f * 3) + "," + std::to_string(f * 3 + 1) + "," + std::to_string(f * 3 + 2) + ";" +
         (f + 1 == faces ? ";" : ",") + "\n";
  }
  Indent(o, d + 1);
  o += "MeshNormals {\n";
  WriteVectorList(o, m.normals, d + 2);
  Indent(o, d + 2);
  o += std::to_string(faces) + ";\n";
  for (size_t f = 0; f < faces; ++f) {
    Indent(o, d + 2);
    const std::string n = std::to_string(f);
    // All three corners name the same normal, which gives the flat shading.
    o += "3;" + n + "," + n + "," + n + ";" + (f + 1 == faces ? ";" : ",") + "\n";
  }
  Indent(o, d + 1);
  o += "}\n";
  Indent(o, d + 1);
  o += "MeshMaterialList {\n";
  Indent(o, d + 2);
  o += std::to_string(m.materials.size()) + ";\n";
  Indent(o, d + 2);
  o += std::to_string(faces) + ";\n";
  for (size_t f = 0; f < faces; ++f) {
    Indent(o, d + 2);
    // Needs an entry in faceMaterial for each normal. The indices refer to the order in which the
    // materials follow below.
    o += std::to_string(m.faceMaterial[f]) + (f + 1 == faces ? ";;" : ",") + "\n";
  }
  for (const Material& mat : m.materials) WriteMaterial(o, mat, d + 2);
  Indent(o, d + 1);
  o += "}\n";
  Indent(o, d);
  o += "}\n";
}

void WriteMatrix(std::string& o, const Matrix& m) {
  for (int i = 0; i < 16; ++i) o += F(m[size_t(i)]) + (i == 15 ? ";;" : ",");
}

void WriteFrame(std::string& o, const Frame& f, int d) {
  Indent(o, d);
  o += "Frame " + f.name + " {\n";
  Indent(o, d + 1);
  o += "FrameTransformMatrix {\n";
  Indent(o, d + 2);
  WriteMatrix(o, f.transform);
  o += "\n";
  Indent(o, d + 1);
  o += "}\n";
  for (const Mesh& m : f.meshes) WriteMesh(o, m, d + 1);
  // Children are nested inside their parent's block, so their matrices are relative to the parent.
  for (const Frame& c : f.children) WriteFrame(o, c, d + 1);
  Indent(o, d);
  o += "}\n";
}

template <typename T, typename Fn>
void WriteKeys(std::string& o, int type, const std::vector<Key<T>>& keys, int count, Fn values, int d) {
  if (keys.empty()) return;
  Indent(o, d);
  o += "AnimationKey {\n";
  Indent(o, d + 1);
  o += std::to_string(type) + ";\n";
  Indent(o, d + 1);
  o += std::to_string(keys.size()) + ";\n";
  for (size_t i = 0; i < keys.size(); ++i) {
    Indent(o, d + 1);
    o += std::to_string(keys[i].time) + ";" + std::to_string(count) + ";" + values(keys[i].value) + ";;" +
         (i + 1 == keys.size() ? ";" : ",") + "\n";
  }
  Indent(o, d);
  o += "}\n";
}

}  // namespace

std::string WriteMeshFile(const Mesh& mesh) {
  std::string o = "xof 0302txt 0032\n\n";
  WriteMesh(o, mesh, 0);
  return o;
}

std::string WriteAnimatedFile(const std::vector<Frame>& frames, const AnimationSet& set) {
  std::string o = "xof 0302txt 0032\n\n";
  // Frames come first so that the animations below can refer to them by name. The names in a.frame
  // are written unchecked and must match a frame.
  for (const Frame& f : frames) WriteFrame(o, f, 0);
  o += "\nAnimationSet " + set.name + " {\n";
  for (const Animation& a : set.animations) {
    o += "  Animation {\n";
    o += "    {" + a.frame + "}\n";
    // A quarter turn about y is written as 0.707107,0.000000,-0.707107,0.000000, with w first.
    WriteKeys(o, 0, a.rotation, 4,
              // Keys are written in the exporters' sense: the conjugate of
              // the turn, which the reader turns back into it.
              [](const Quaternion& q) { return F(q.w) + "," + F(-q.x) + "," + F(-q.y) + "," + F(-q.z); }, 2);
    WriteKeys(o, 1, a.scale, 3, [](const Vec3& v) { return F(v.x) + "," + F(v.y) + "," + F(v.z); }, 2);
    WriteKeys(o, 2, a.position, 3, [](const Vec3& v) { return F(v.x) + "," + F(v.y) + "," + F(v.z); }, 2);
    WriteKeys(o, 4, a.matrix, 16,
              [](const Matrix& m) {
                std::string s;
                // Leaves out the ending that WriteMatrix adds, because WriteKeys supplies its own.
                for (int i = 0; i < 16; ++i) s += F(m[size_t(i)]) + (i == 15 ? "" : ",");
                return s;
              },
              2);
    o += "  }\n";
  }
  o += "}\n";
  return o;
}

}  // namespace contentgen
