// Meshes, frame trees and animation sets, and their ".x" text form.
// Coordinates are left-handed (x right, y up, z ahead); a face is seen from
// the side where its corners run clockwise, and its normal points there.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace contentgen {

struct Vec3 {
  float x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
Vec3 Cross(Vec3 a, Vec3 b);
Vec3 Normalized(Vec3 v);

struct Colour {
  float r = 1, g = 1, b = 1, a = 1;
};

struct Material {
  Colour face;
  float power = 0.0f;
  Vec3 specular;
  Vec3 emissive;
};

// Triangles with one flat normal each (every corner of a face carries it).
struct Mesh {
  std::string name;
  std::vector<Vec3> vertices;  // three per face, in face order
  std::vector<Vec3> normals;   // one per face
  std::vector<int> faceMaterial;
  std::vector<Material> materials;

  size_t FaceCount() const { return normals.size(); }
  int AddMaterial(Colour c);  // the index of a material of that colour (shared)
  void AddTriangle(Vec3 a, Vec3 b, Vec3 c, int material);
  void AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, int material);  // a b c d clockwise
  void Append(const Mesh& other);  // faces and materials of another mesh
  void Transform(Vec3 scale, Vec3 offset);  // p * scale + offset (scale all positive)
};

// Solids, each face facing outwards.
void AddBox(Mesh& m, Vec3 lo, Vec3 hi, int material);
// A triangle turned so that its normal points away from `inside`.
void AddTriangleAway(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 inside, int material);
// A four-sided spike from a square around `base` (perpendicular to the axis) to `tip`.
void AddSpike(Mesh& m, Vec3 base, Vec3 tip, float halfWidth, int material);
// A flat upright prism: a convex outline on the xz plane (any order) between heights y0 and y1.
void AddPrism(Mesh& m, const std::vector<std::array<float, 2>>& outline, float y0, float y1, int material);
// Four-sided pyramid from a base square centred on `base` to `apex`.
void AddPyramid(Mesh& m, Vec3 base, float halfWidth, Vec3 apex, int material);
// A diamond of eight faces around `centre`.
void AddOctahedron(Mesh& m, Vec3 centre, Vec3 radii, int material);

struct Quaternion {
  float w = 1, x = 0, y = 0, z = 0;
};
Quaternion AxisAngle(Vec3 axis, float radians);

using Matrix = std::array<float, 16>;  // row vectors: translation in elements 12..14
Matrix Identity();
Matrix Translation(Vec3 t);

struct Frame {
  std::string name;
  Matrix transform = Identity();
  std::vector<Mesh> meshes;
  std::vector<Frame> children;
};

template <typename T>
struct Key {
  int time;
  T value;
};

struct Animation {
  std::string frame;  // the name of the frame it moves
  std::vector<Key<Quaternion>> rotation;
  std::vector<Key<Vec3>> scale;
  std::vector<Key<Vec3>> position;
  std::vector<Key<Matrix>> matrix;
};

struct AnimationSet {
  std::string name;
  std::vector<Animation> animations;
};

// A file holding a single mesh (what a mesh builder loads).
std::string WriteMeshFile(const Mesh& mesh);
// A file holding frame trees and an animation set that moves them.
std::string WriteAnimatedFile(const std::vector<Frame>& frames, const AnimationSet& set);

}  // namespace contentgen
