// The ".x" text reader: a tokenizer and parser into a neutral tree of data
// objects, and a builder that turns the tree into frames, meshes and
// animations. Every count and index is checked against the data; a broken or
// truncated file gives an error, never a read past the buffer.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rm_internal.h"

namespace platform {
namespace xfile {

// Data objects deeper than this are refused.
constexpr int kMaxDepth = 64;

// One data object: "Type name { numbers strings children }". A reference
// "{ name }" is a child with isReference set and only its name.
struct Node {
  std::string type;
  std::string name;
  bool isReference = false;
  std::vector<double> numbers;       // in file order; separators carry no meaning
  std::vector<std::string> strings;  // quoted strings in file order
  std::vector<Node> children;
};

struct Document {
  std::vector<Node> objects;  // top-level data objects in file order (templates dropped)
};

bool Parse(const char* data, size_t size, Document* doc, std::string* error);

// --- What the builder makes -----------------------------------------------------
struct Frame {
  std::string name;
  rm::Affine transform;  // FrameTransformMatrix, identity when absent
  std::vector<rm::MeshData> meshes;
  std::vector<Frame> children;
};

// A rotation key's quaternion in the file's order w, x, y, z, with
// w = cos(a/2) and (x, y, z) = sin(a/2) * axis. Exporters write the
// conjugate of the turn: the key turns row vectors by the transpose of the
// textbook row-vector matrix, so a positive a about +y turns +x toward +z and
// +z toward -x; (0.7071068, 0, -0.7071068, 0) takes +z to +x.
struct RotationKey {
  float time;
  float w, x, y, z;
};
struct VectorKey {
  float time;
  float v[3];
};
struct MatrixKey {
  float time;
  rm::Affine m;
};

struct Animation {
  std::string frameName;  // the frame the animation drives
  std::vector<RotationKey> rotation;
  std::vector<VectorKey> scale;
  std::vector<VectorKey> position;
  std::vector<MatrixKey> matrix;
};

struct Scene {
  std::vector<Frame> frames;             // top-level frames in file order
  std::vector<rm::MeshData> looseMeshes;  // meshes outside any frame
  std::vector<Animation> animations;
};

// Loads a texture by the file name a material gives; may return null.
using TextureLoader = std::function<std::shared_ptr<rm::TextureImage>(const std::string& fileName)>;

bool Build(const Document& doc, const TextureLoader& textures, Scene* scene, std::string* error);

// Reads, parses and builds a file (its name looked up regardless of case).
// textures may be empty.
bool LoadFile(const std::string& path, const TextureLoader& textures, Scene* scene, std::string* error);

// Every mesh of the scene merged into one, placed by the frames' transforms.
rm::MeshData Flatten(const Scene& scene);

// The texture loader the mesh builders use: BMP files relative to the working
// directory, each file decoded once per loader.
TextureLoader BmpTextureLoader();

}  // namespace xfile
}  // namespace platform
