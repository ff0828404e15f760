// Strict readers for the files the game opens, written the way the game reads
// them, so a test fails when a generated file would not load or would load wrong.
#pragma once

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "content.h"

namespace content_test {

using contentgen::ContentTree;

// Builds the complete content once per process in memory and decodes its bitmaps, waves and mesh
// texts into plain structs that tests can measure. Each Read function returns an empty string on
// success and otherwise the first problem it met, in which case the output may be partly filled.
// Mesh text takes two steps: XReader turns it into a generic XNode tree, then ReadMesh gives the
// numbers their meaning and checks every index. The ground functions at the end index without
// checks and rely on that. ReadWave and ReadMesh append to their output, so pass them a fresh
// struct.
inline const ContentTree& Tree() {
  static const ContentTree tree = [] {
    ContentTree t;
    // A failed build is emptied rather than kept half done, so lookups fail plainly instead of
    // tests passing on partial content.
    if (!contentgen::BuildContent(t)) t.clear();
    return t;
  }();
  return tree;
}

// A folder of this test process's own under the build's test output: ctest
// runs the cases of one suite as separate processes at the same time, and
// they must not write the same files under each other's feet.
// The folder is removed again when the test is done with it.
struct ScratchFolder {
  // Only composes the path; the folder itself is not created here. For the name "a" in process 42
  // it ends in tests/output/a-42.
  explicit ScratchFolder(const std::string& name)
      : path(std::string(VDV_BINARY_DIR) + "/tests/output/" + name + "-" + std::to_string(getpid())) {}
  ~ScratchFolder() {
    // With an error_code, remove_all reports problems there instead of throwing, which would end
    // the process if it escaped a destructor. A folder that was never created is no error.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  // A copy would delete the folder while the other object still uses it.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string path;
};

// Reads four bytes, lowest first: 36 00 00 00 in hex gives 54. Each goes through uint8_t because a
// plain char may be signed, and 0xFF would then spread ones over the upper bytes. The caller must
// have checked that at + 4 is within the string.
inline uint32_t U32(const std::string& s, size_t at) {
  return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
         uint32_t(uint8_t(s[at + 3])) << 24;
}
inline uint16_t U16(const std::string& s, size_t at) { return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8); }

// ---- BMP: file header, info block with palette, unpadded bottom-up rows ----
struct Bitmap {
  int width = 0, height = 0, bits = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB, top row first
  uint32_t At(int x, int y) const { return rgb[size_t(y) * size_t(width) + size_t(x)]; }
};

// Empty string when the game's loader would take the file; else what is wrong.
inline std::string ReadBitmap(const std::string& b, Bitmap* out) {
  if (b.size() < 14 + 40) return "shorter than the headers";
  if (b[0] != 'B' || b[1] != 'M') return "no BM";
  const uint32_t size = U32(b, 2), off = U32(b, 10);
  if (size != b.size()) return "bfSize is not the file size";
  if (off < 54 || off > size) return "bfOffBits out of range";
  const uint32_t headerSize = U32(b, 14);
  const int32_t w = int32_t(U32(b, 18)), h = int32_t(U32(b, 22));
  const int bits = U16(b, 28);
  if (headerSize != 40) return "info header is not 40 bytes";
  if (h <= 0) return "not bottom-up";
  // BMP rows are padded to four bytes. With a width divisible by 4, both w and 3 * w bytes need no
  // padding, so the pixel offsets below can leave it out.
  if (w <= 0 || w % 4 != 0) return "width not a positive multiple of 4";
  if (bits != 8 && bits != 24) return "neither 8 nor 24 bits";
  if (U32(b, 30) != 0) return "compressed";
  const size_t pixels = size_t(w) * size_t(h) * size_t(bits / 8);
  if (size - off != pixels) return "pixel block is not width x height x depth";
  // Everything between the 54 header bytes and the pixels counts as palette, four bytes an entry:
  // an offset of 1078 gives 256 entries. An offset of 54 gives none, so every 8-bit pixel would be
  // refused.
  const size_t palette = (off - 54) / 4;
  out->width = w;
  out->height = h;
  out->bits = bits;
  out->rgb.assign(size_t(w) * size_t(h), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The file stores the bottom row first. At height 480, output row 0 comes from stored row
      // 479.
      const size_t row = size_t(h - 1 - y);
      size_t at;
      if (bits == 24) {
        at = off + (row * size_t(w) + size_t(x)) * 3;
      } else {
        const size_t index = uint8_t(b[off + row * size_t(w) + size_t(x)]);
        if (index >= palette) return "pixel refers past the palette";
        at = 54 + index * 4;
      }
      // Palette entries and 24-bit pixels both begin with blue, green, red, so one expression
      // serves both once at points to the colour.
      out->rgb[size_t(y) * size_t(w) + size_t(x)] =
          uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 1])) << 8 | uint8_t(b[at]);
    }
  return "";
}

// The display's 5-6-5 value of a pixel.
inline uint16_t To565(uint32_t rgb) {
  // Keeps the top 5, 6 and 5 bits of red, green and blue: 0xFF8040 gives 31, 32 and 8, packed as
  // 0xFC08.
  return uint16_t(((rgb >> 19) & 0x1F) << 11 | ((rgb >> 10) & 0x3F) << 5 | ((rgb >> 3) & 0x1F));
}
inline uint16_t To555(uint32_t rgb) {
  return uint16_t(((rgb >> 19) & 0x1F) << 10 | ((rgb >> 11) & 0x1F) << 5 | ((rgb >> 3) & 0x1F));
}

// ---- RIFF WAVE ----
struct Wave {
  uint32_t fmtSize = 0;
  uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
  uint32_t rate = 0, byteRate = 0;
  std::vector<int16_t> samples;
};

inline std::string ReadWave(const std::string& b, Wave* out) {
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return "no RIFF WAVE";
  if (U32(b, 4) != b.size() - 8) return "RIFF size is not the file size";
  size_t at = 12;
  bool haveFmt = false, haveData = false;
  while (at + 8 <= b.size()) {
    const std::string id = b.substr(at, 4);
    const uint32_t size = U32(b, at + 4);
    // The loop condition guarantees at + 8 <= size, so this subtraction cannot wrap, whereas
    // adding a huge chunk size to at might.
    if (size > b.size() - at - 8) return "chunk " + id + " runs past the file";
    if (id == "fmt ") {
      if (size != 16 && size != 18) return "fmt chunk is neither 16 nor 18 bytes";
      out->fmtSize = size;
      out->format = U16(b, at + 8);
      out->channels = U16(b, at + 10);
      out->rate = U32(b, at + 12);
      out->byteRate = U32(b, at + 16);
      out->blockAlign = U16(b, at + 20);
      out->bits = U16(b, at + 22);
      if (size == 18 && U16(b, at + 24) != 0) return "cbSize of a PCM format is not 0";
      haveFmt = true;
    } else if (id == "data") {
      if (!haveFmt) return "data before fmt";
      if (size % 2) return "odd data size";
      // Data is always taken as signed 16-bit samples, channels interleaved as stored. The format
      // fields are handed over as read, so checking bits and channels is up to the caller.
      for (size_t i = 0; i < size; i += 2) out->samples.push_back(int16_t(U16(b, at + 8 + i)));
      haveData = true;
    }
    // RIFF chunks start on even offsets: a 5-byte chunk advances by 8 + 5 + 1 = 14. Chunks with
    // other ids are stepped over the same way.
    at += 8 + size + (size & 1);
  }
  // Catches both a remainder too short for a chunk header and a missing pad byte, which leaves at
  // one past the end.
  if (at != b.size()) return "trailing bytes";
  if (!haveFmt || !haveData) return "fmt or data missing";
  return "";
}

// ---- ".x" text: a generic template tree, then meshes, frames, animations ----
struct XNode {
  // The body is sorted by kind, so the order between a number and a child template is not kept.
  std::string type, name;
  std::vector<double> numbers;      // every number of the body, in order
  std::vector<std::string> strings;  // quoted strings
  std::vector<std::string> refs;     // {Name} references
  std::vector<std::unique_ptr<XNode>> children;
  const XNode* Child(const std::string& t) const {
    for (const auto& c : children)
      if (c->type == t) return c.get();
    return nullptr;
  }
};

class XReader {
 public:
  // The reader keeps a reference, not a copy, so the text must outlive it.
  explicit XReader(const std::string& text) : s_(text) {}
  // The top-level templates, or an error.
  std::string Read(std::vector<std::unique_ptr<XNode>>* out) {
    if (s_.compare(0, 16, "xof 0302txt 0032") != 0) return "bad header";
    pos_ = 16;
    while (true) {
      Skip();
      if (pos_ >= s_.size()) return "";
      auto node = std::make_unique<XNode>();
      const std::string e = Template(node.get());
      if (!e.empty()) return e;
      out->push_back(std::move(node));
    }
  }

 private:
  // Semicolons and commas are skipped like spaces, so "3;0,1,2;," yields just 3, 0, 1, 2.
  // Structure therefore comes from the counts in the data, not from punctuation.
  void Skip() {
    while (pos_ < s_.size() && (std::isspace(uint8_t(s_[pos_])) || s_[pos_] == ';' || s_[pos_] == ',')) ++pos_;
  }
  std::string Ident() {
    Skip();
    const size_t start = pos_;
    while (pos_ < s_.size() && (std::isalnum(uint8_t(s_[pos_])) || s_[pos_] == '_')) ++pos_;
    return s_.substr(start, pos_ - start);
  }
  std::string Template(XNode* n) {
    n->type = Ident();
    if (n->type.empty()) return "expected a template at " + std::to_string(pos_);
    Skip();
    // The instance name is optional: both "Mesh {" and "Mesh ground {" are accepted.
    if (pos_ < s_.size() && s_[pos_] != '{') n->name = Ident();
    Skip();
    if (pos_ >= s_.size() || s_[pos_] != '{') return "expected { after " + n->type;
    ++pos_;
    while (true) {
      Skip();
      if (pos_ >= s_.size()) return "unclosed " + n->type;
      const char c = s_[pos_];
      if (c == '}') {
        ++pos_;
        return "";
      }
      // A brace without a type in front is a reference to a named template. Only the name is
      // stored; nothing is looked up.
      if (c == '{') {
        ++pos_;
        n->refs.push_back(Ident());
        Skip();
        if (pos_ >= s_.size() || s_[pos_] != '}') return "bad reference";
        ++pos_;
      } else if (c == '"') {
        const size_t end = s_.find('"', pos_ + 1);
        if (end == std::string::npos) return "unclosed string";
        n->strings.push_back(s_.substr(pos_ + 1, end - pos_ - 1));
        pos_ = end + 1;
      } else if (c == '-' || c == '.' || std::isdigit(uint8_t(c))) {
        char* end = nullptr;
        n->numbers.push_back(std::strtod(s_.c_str() + pos_, &end));
        pos_ = size_t(end - s_.c_str());
      } else if (std::isalpha(uint8_t(c))) {
        auto child = std::make_unique<XNode>();
        const std::string e = Template(child.get());
        if (!e.empty()) return e;
        n->children.push_back(std::move(child));
      } else {
        return std::string("unexpected character ") + c;
      }
    }
  }
  const std::string& s_;
  size_t pos_ = 0;
};

struct V3 {
  double x = 0, y = 0, z = 0;
};

// faces, faceNormals and faceMaterial run in parallel: entry f of each belongs to the same
// triangle. ReadMesh refuses a mesh whose lists differ in length.
struct XMesh {
  std::vector<V3> vertices;
  std::vector<std::vector<int>> faces;
  std::vector<V3> normals;
  std::vector<std::vector<int>> faceNormals;
  std::vector<int> faceMaterial;
  std::vector<std::array<double, 4>> materials;  // face colours
  // The corner k of face f and the normal given with it.
  V3 Corner(size_t f, int k) const { return vertices[size_t(faces[f][size_t(k)])]; }
  V3 CornerNormal(size_t f, int k) const { return normals[size_t(faceNormals[f][size_t(k)])]; }
};

// Reads a Mesh node, checking every count and index; empty string when sound.
inline std::string ReadMesh(const XNode& n, XMesh* m) {
  const auto& v = n.numbers;
  size_t i = 0;
  // Hands out the numbers one by one and returns false at the end, so a count larger than the data
  // ends in an error rather than a read past the vector.
  auto take = [&](double* d) {
    if (i >= v.size()) return false;
    *d = v[i++];
    return true;
  };
  double count = 0;
  if (!take(&count)) return "no vertex count";
  for (int k = 0; k < int(count); ++k) {
    V3 p;
    if (!take(&p.x) || !take(&p.y) || !take(&p.z)) return "short vertex list";
    m->vertices.push_back(p);
  }
  double faces = 0;
  if (!take(&faces)) return "no face count";
  for (int f = 0; f < int(faces); ++f) {
    double corners = 0;
    if (!take(&corners) || corners != 3) return "face not a triangle";
    std::vector<int> idx(3);
    for (int& c : idx) {
      double d;
      if (!take(&d) || d < 0 || d >= double(m->vertices.size())) return "face index out of range";
      c = int(d);
    }
    m->faces.push_back(idx);
  }
  // Numbers left over mean that the stated counts and the lists disagree.
  if (i != v.size()) return "extra numbers in the mesh";
  const XNode* normals = n.Child("MeshNormals");
  if (!normals) return "no MeshNormals";
  {
    const auto& w = normals->numbers;
    size_t j = 0;
    if (w.empty()) return "empty MeshNormals";
    const int nn = int(w[j++]);
    for (int k = 0; k < nn; ++k) {
      if (j + 3 > w.size()) return "short normal list";
      m->normals.push_back({w[j], w[j + 1], w[j + 2]});
      j += 3;
    }
    if (j >= w.size() || int(w[j++]) != int(m->faces.size())) return "normal faces do not match faces";
    for (size_t f = 0; f < m->faces.size(); ++f) {
      if (j + 4 > w.size() || w[j] != 3) return "bad normal face";
      std::vector<int> idx{int(w[j + 1]), int(w[j + 2]), int(w[j + 3])};
      for (int c : idx)
        if (c < 0 || c >= nn) return "normal index out of range";
      m->faceNormals.push_back(idx);
      j += 4;
    }
  }
  const XNode* list = n.Child("MeshMaterialList");
  if (!list) return "no MeshMaterialList";
  {
    const auto& w = list->numbers;
    if (w.size() < 2) return "short material list";
    const int mats = int(w[0]), idx = int(w[1]);
    // The list holds the material count, the index count and then one index per face, so its
    // length must be exactly 2 + idx.
    if (idx != int(m->faces.size()) || w.size() != size_t(2 + idx)) return "material indices do not match faces";
    for (int f = 0; f < idx; ++f) {
      if (w[size_t(2 + f)] < 0 || w[size_t(2 + f)] >= mats) return "material index out of range";
      m->faceMaterial.push_back(int(w[size_t(2 + f)]));
    }
    for (const auto& c : list->children) {
      // A Material has 11 numbers: four of face colour, one power, three specular and three
      // emissive. Only the face colour is kept.
      if (c->type != "Material" || c->numbers.size() != 11) return "bad Material";
      m->materials.push_back({c->numbers[0], c->numbers[1], c->numbers[2], c->numbers[3]});
    }
    if (int(m->materials.size()) != mats) return "material count does not match";
  }
  return "";
}

inline std::string ReadMeshFile(const std::string& text, XMesh* m) {
  std::vector<std::unique_ptr<XNode>> top;
  std::string e = XReader(text).Read(&top);
  if (!e.empty()) return e;
  if (top.size() != 1 || top[0]->type != "Mesh") return "not a single mesh";
  return ReadMesh(*top[0], m);
}

// The game's own ground test: the first face holding (x, z) decides.
inline bool PointInTriangleXZ(double x1, double z1, double x2, double z2, double x3, double z3, double px, double pz) {
  const double kx[3] = {x1, x2, x3}, kz[3] = {z1, z2, z3};
  for (int o = 0; o < 3; ++o) {
    const double ox = kx[o], oz = kz[o];
    const double e1x = kx[(o + 1) % 3] - ox, e1z = kz[(o + 1) % 3] - oz;
    const double e2x = kx[(o + 2) % 3] - ox, e2z = kz[(o + 2) % 3] - oz;
    const double d = e1z * e2x - e1x * e2z;
    // The solution divides by d and e2x, so a corner where either is zero is passed over and the
    // next tried as origin. A triangle with no area has d zero at each corner and holds no point.
    if (d == 0 || e2x == 0) continue;
    const double qx = px - ox, qz = pz - oz;
    // Solves point = corner + u * e1 + v * e2. For (0,0), (4,0), (0,4) and the point (1,1), the
    // first corner has e2x = 0; from the second, u = 0.25 and v = 0.5. Their sum 0.75 is at most
    // 1, so the point is inside. Points on an edge count as inside.
    const double u = (qz * e2x - qx * e2z) / d;
    const double v = (qx - u * e1x) / e2x;
    return u >= 0 && v >= 0 && u + v <= 1;
  }
  return false;
}

struct GroundHit {
  bool found = false;
  size_t face = 0;
  bool red = false;
  double height = 0;
};
inline GroundHit GroundAt(const XMesh& m, double x, double z) {
  GroundHit hit;
  for (size_t f = 0; f < m.faces.size(); ++f) {
    const V3 a = m.Corner(f, 0), b = m.Corner(f, 1), c = m.Corner(f, 2);
    if (!PointInTriangleXZ(a.x, a.z, b.x, b.z, c.x, c.z, x, z)) continue;
    const auto& col = m.materials[size_t(m.faceMaterial[f])];
    const V3 n = m.CornerNormal(f, 2);
    hit.found = true;
    hit.face = f;
    hit.red = col[0] == 1 && col[1] == 0 && col[2] == 0 && col[3] == 1;
    // Solves the plane through corner a for y, using the normal given with the third corner; n.y
    // must not be zero. With a at the origin and normal (-1, 1, 0), x = 2 gives height 2.
    hit.height = a.y + ((a.x - x) * n.x + (a.z - z) * n.z) / n.y;
    return hit;
  }
  return hit;
}

// Unlike GroundAt it does not stop at the first hit, so overlapping faces show as a count above 1.
// A point on a shared edge also counts for both faces.
inline int FacesHolding(const XMesh& m, double x, double z) {
  int count = 0;
  for (size_t f = 0; f < m.faces.size(); ++f) {
    const V3 a = m.Corner(f, 0), b = m.Corner(f, 1), c = m.Corner(f, 2);
    if (PointInTriangleXZ(a.x, a.z, b.x, b.z, c.x, c.z, x, z)) ++count;
  }
  return count;
}

}  // namespace content_test
