/*
 * Feeds .x model text and files through two layers and checks what comes out: the reader in
 * platform::xfile, and the Direct3D retained-mode mesh builders whose Load takes the same format.
 * The reader tests go from text to a Document, then to a Scene, and sometimes on to one flattened
 * mesh, so references and frame transforms can be judged by final positions and colours. The
 * builder tests share a fixture that keeps the created builders and releases them at tear-down.
 * Both halves hold failures to the same rule: an error is reported and nothing half-loaded
 * remains.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>

#include <filesystem>
#include <fstream>
#include <string>

#include "bmp_file.h"
#include "rm_test_util.h"
#include "xfile.h"

namespace {

using rmtest::Near;
namespace xfile = platform::xfile;

std::string DataFile(const char* name) { return std::string(VDV_TEST_DATA_DIR) + "/x/" + name; }

// Runs both stages, so a case may be refused either by the grammar in Parse or by the meaning in
// Build. The caller sees one false and one error text for both.
bool ParseText(const std::string& text, xfile::Scene* scene, std::string* error) {
  xfile::Document doc;
  if (!xfile::Parse(text.data(), text.size(), &doc, error)) return false;
  return xfile::Build(doc, xfile::TextureLoader(), scene, error);
}

TEST(XFileReader, RefusesBrokenFilesCleanly) {
  struct Case {
    const char* what;
    std::string text;
  };
  // Seventy frames are opened and all seventy closed, so the text is balanced and only its depth
  // can be the ground for refusal. Together with the sixty levels accepted at the end of this
  // test, this places the bound somewhere between the two.
  std::string deep = "xof 0302txt 0032\n";
  for (int i = 0; i < 70; ++i) deep += "Frame {\n";
  for (int i = 0; i < 70; ++i) deep += "}\n";
  const std::string head = "xof 0302txt 0032\n";
  // From the nesting case on, the header is valid, so a refusal must come from the body. Several
  // bodies are well formed but contradict themselves: "face count past the data" announces 5 faces
  // and gives one, and "texture coordinates short" announces 3 pairs and gives two.
  const Case cases[] = {
      {"empty", ""},
      {"short header", "xof 0302"},
      {"binary", "xof 0302bin 0032xxxx"},
      {"other major version", "xof 0202txt 0032\n"},
      {"nesting deeper than the bound", deep},
      {"unclosed object", head + "Frame A { Frame B { }"},
      {"unclosed template", head + "template Mesh { <3D82AB44-62DA-11cf-AB39-0020AF71E433> DWORD n;"},
      {"unterminated string", head + "Material M { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"a.bmp; } }"},
      {"stray character", head + "Mesh { 3; @ }"},
      {"bad number", head + "Mesh { 3-; }"},
      {"face with two corners", head + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 2;0,1;; }"},
      {"negative count", head + "Mesh { -1; }"},
      {"fractional count", head + "Mesh { 1.5; 0;0;0;; 0;; }"},
      {"huge vertex count", head + "Mesh { 4000000000; 0;0;0;; }"},
      {"face count past the data", head + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 5; 3;0,1,2;; }"},
      {"material index past the materials",
       head + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshMaterialList { 1; 1; 1;; } }"},
      {"normals face count differs",
       head + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshNormals { 1; 0;1;0;; 0;; } }"},
      {"texture coordinates short",
       head + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshTextureCoords { 3; 0;0;, 1;1;; } }"},
      {"animation key with the wrong value count",
       head + "Frame F {} AnimationSet { Animation { {F} AnimationKey { 0; 1; 0;3;1,0,0;;; } } }"},
      {"unknown key type", head + "Frame F {} Animation { {F} AnimationKey { 7; 1; 0;1;1;;; } }"},
      {"reference not closed", head + "Animation { { F AnimationKey { 2; 0; } }"},
  };
  for (const Case& c : cases) {
    xfile::Scene scene;
    std::string error;
    EXPECT_FALSE(ParseText(c.text, &scene, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    // A refused file must not leave the frames or meshes read before the error in the scene.
    EXPECT_TRUE(scene.frames.empty() && scene.looseMeshes.empty()) << c.what;
  }
  // The bound itself is fine.
  std::string ok = head;
  for (int i = 0; i < 60; ++i) ok += "Frame {";
  for (int i = 0; i < 60; ++i) ok += "}";
  xfile::Scene scene;
  std::string error;
  EXPECT_TRUE(ParseText(ok, &scene, &error)) << error;
}

TEST(XFileReader, HandWrittenFilesOnDisk) {
  struct Case {
    const char* file;
    bool loads;
  };
  const Case cases[] = {
      {"ground.x", true},          {"placed.x", true},         {"arm.x", true},
      {"bad_index.x", false},      {"bad_count.x", false},     {"truncated.x", false},
      {"binary.x", false},         {"bad_normal_index.x", false}, {"short_matrix.x", false},
      {"no_such_file.x", false},
  };
  for (const Case& c : cases) {
    xfile::Scene scene;
    std::string error;
    // The error text is printed only on a mismatch, which tells why a file expected to load was
    // refused.
    EXPECT_EQ(xfile::LoadFile(DataFile(c.file), xfile::TextureLoader(), &scene, &error), c.loads)
        << c.file << ": " << error;
  }
}

TEST(XFileReader, FramesReferencesCommentsAndUnnamedObjects) {
  const std::string text =
      "xof 0303txt 0032\n"
      "# comment\n"
      "Header { 1; 0; 1; }\n"
      "Mesh Shared { 3; 0;0;0;, 1;0;0;, 0;0;1;; 1; 3;0,1,2;; }  // named, used by reference\n"
      "Frame Root {\n"
      "  FrameTransformMatrix { 2,0,0,0, 0,2,0,0, 0,0,2,0, 1,2,3,1;; }\n"
      "  Frame { { Shared } }\n"
      "  Frame Second { }\n"
      "}\n"
      "AnimTicksPerSecond { 30; }\n";
  xfile::Scene scene;
  std::string error;
  ASSERT_TRUE(ParseText(text, &scene, &error)) << error;
  // Shared stands at the top level too, but it is a mesh and so does not count among the frames.
  ASSERT_EQ(scene.frames.size(), 1u);
  const xfile::Frame& root = scene.frames[0];
  EXPECT_EQ(root.name, "Root");
  // The matrix is written in rows with the translation in the last one, so 2 is the x scale and
  // the closing 1,2,3 becomes pos.
  EXPECT_EQ(root.transform.rot[0][0], 2);
  EXPECT_EQ(root.transform.pos[2], 3);
  ASSERT_EQ(root.children.size(), 2u);
  EXPECT_EQ(root.children[0].name, "");
  EXPECT_EQ(root.children[1].name, "Second");
  ASSERT_EQ(root.children[0].meshes.size(), 1u);
  // Merged, the referenced mesh is placed by its frames.
  const platform::rm::MeshData flat = xfile::Flatten(scene);
  ASSERT_EQ(flat.positions.size(), 3u);
  // Corner 1 of Shared is (1,0,0). The unnamed frame has no matrix and changes nothing; Root
  // doubles the corner to (2,0,0) and moves it by (1,2,3), giving (3,2,3).
  EXPECT_TRUE(Near(flat.positions[1], {3, 2, 3}));
  // The referenced top-level mesh is not drawn a second time unplaced.
  EXPECT_TRUE(scene.looseMeshes.empty());
}

// A reference finds the object of the kind it asks for, whatever else bears
// the name and wherever it stands (a ladder model names its frame and its
// material alike).
TEST(XFileReader, ReferencesFindTheirKindAmongObjectsOfTheSameName) {
  const std::string red = "Material %s { 1.0;0.0;0.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }\n";
  const std::string triangle = "3; 0;0;0;, 1;0;0;, 0;0;1;; 1; 3;0,1,2;;";
  // Works on a copy of the pattern, so each call still finds its "%s" to replace.
  const auto material = [&red](const char* name) {
    std::string m = red;
    return m.replace(m.find("%s"), 2, name);
  };
  const std::string ladderFrame =
      "Frame Ladder { Mesh { " + triangle + " MeshMaterialList { 1; 1; 0;; { Ladder } } } }\n";
  // The first two cases put the material before and after the frame, so neither "first match" nor
  // "last match" by name alone would pass both. In the third, the same name must give the material
  // inside the list and the mesh inside the frame.
  const struct {
    const char* name;
    std::string body;
  } cases[] = {
      {"material, then a frame of its name", material("Ladder") + ladderFrame},
      {"frame, then a material of its name", ladderFrame + material("Ladder")},
      {"a mesh named as a material before it",
       material("Rung") + "Mesh Rung { " + triangle + " MeshMaterialList { 1; 1; 0;; { Rung } } }\n" +
           "Frame Ladder { { Rung } }\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    xfile::Scene scene;
    std::string error;
    ASSERT_TRUE(ParseText("xof 0302txt 0032\n" + c.body, &scene, &error)) << error;
    const platform::rm::MeshData flat = xfile::Flatten(scene);
    ASSERT_EQ(flat.faces.size(), 1u);
    // Full red with alpha 1.0, packed as alpha, red, green, blue. A face that got no material, or
    // the wrong object, would not show this colour.
    EXPECT_EQ(flat.faces[0].color, 0xFFFF0000u);
  }
}

// --- Mesh builders ------------------------------------------------------------------

class MeshBuilders : public rmtest::RmTest {
 protected:
  // The fixture owns the reference, so tests must not release the builder themselves. The check is
  // an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
  IDirect3DRMMeshBuilder2* NewMesh() {
    IDirect3DRMMeshBuilder2* m = nullptr;
    EXPECT_EQ(rm->CreateMeshBuilder(&m), 0);
    meshes.push_back(m);
    return m;
  }
  // The builders go first, while what the base fixture set up still stands.
  void TearDown() override {
    for (auto* m : meshes) m->Release();
    meshes.clear();
    RmTest::TearDown();
  }
  // The interface takes an untyped, non-const source pointer; D3DRMLOAD_FROMFILE makes it a file
  // name. No texture callback is given.
  static HRESULT Load(IDirect3DRMMeshBuilder2* m, const std::string& path) {
    return m->Load(const_cast<char*>(path.c_str()), nullptr, D3DRMLOAD_FROMFILE, nullptr, nullptr);
  }
  std::vector<IDirect3DRMMeshBuilder2*> meshes;
};

TEST_F(MeshBuilders, FacesInFileOrderWithCornersNormalsAndColours) {
  IDirect3DRMMeshBuilder2* m = NewMesh();
  ASSERT_EQ(Load(m, DataFile("ground.x")), 0);
  EXPECT_EQ(m->GetVertexCount(), 8);
  ASSERT_EQ(m->GetFaceCount(), 4);  // the quad wall is split in two
  IDirect3DRMFaceArray* faces = nullptr;
  ASSERT_EQ(m->GetFaces(&faces), 0);
  ASSERT_EQ(faces->GetSize(), 4u);
  struct Want {
    D3DVECTOR v[3];
    D3DVECTOR n2;
    D3DCOLOR color;
  };
  // The last two rows are the wall, fanned from its first corner: corners 0,1,2 and then 0,2,3,
  // which is why both start at (0,0,6) and share (4,2,6).
  const Want want[] = {
      {{{0, 0, 0}, {0, 0, 4}, {4, 0, 0}}, {0, 1, 0}, 0xFF339933u},
      {{{4, 0, 0}, {0, 0, 4}, {4, 1, 4}}, {-0.25f, 0.970f, 0}, 0xFF339933u},
      {{{0, 0, 6}, {0, 2, 6}, {4, 2, 6}}, {0, 0, -1}, 0xFFFF0000u},  // material (1, 0, 0, 1)
      {{{0, 0, 6}, {4, 2, 6}, {4, 0, 6}}, {0, 0, -1}, 0xFFFF0000u},
  };
  for (DWORD i = 0; i < 4; ++i) {
    IDirect3DRMFace* f = nullptr;
    ASSERT_EQ(faces->GetElement(i, &f), 0);
    ASSERT_EQ(f->GetVertexCount(), 3);
    for (DWORD k = 0; k < 3; ++k) {
      D3DVECTOR p{}, n{};
      ASSERT_EQ(f->GetVertex(k, &p, &n), 0);
      EXPECT_TRUE(Near(p, want[i].v[k])) << "face " << i << " corner " << k;
      // Compared exactly, not with Near: (-0.25, 0.970, 0) is slightly longer than 1, so a loader
      // that normalised it would change the values and fail here.
      if (k == 2) {
        EXPECT_EQ(n.x, want[i].n2.x) << "face " << i;  // the file's normal, untouched
        EXPECT_EQ(n.y, want[i].n2.y) << "face " << i;
      }
    }
    D3DVECTOR p{}, n{};
    // Corners run from 0 to 2, so index 3 must be refused.
    EXPECT_NE(f->GetVertex(3, &p, &n), 0);
    EXPECT_EQ(f->GetColor(), want[i].color) << "face " << i;
    f->Release();
  }
  IDirect3DRMFace* first = nullptr;
  faces->GetElement(0, &first);
  D3DVECTOR normal{};
  ASSERT_EQ(first->GetNormal(&normal), 0);
  // The winding agrees with this: edges (0,0,4) and (4,0,0) have the cross product (0,16,0), which
  // points straight up.
  EXPECT_TRUE(Near(normal, {0, 1, 0}));
  first->Release();
  faces->Release();
  D3DRMBOX box{};
  ASSERT_EQ(m->GetBox(&box), 0);
  EXPECT_TRUE(Near(box.min, {0, 0, 0}));
  EXPECT_TRUE(Near(box.max, {4, 2, 6}));
}

// What exporters write: a material named again after its definition inside
// an earlier mesh, and "-1.#IND00", "1.#INF00" and "-1.#QNAN0" in a normal.
TEST_F(MeshBuilders, ExportedMaterialsByNameAndUndefinedNormalsLoad) {
  IDirect3DRMMeshBuilder2* m = NewMesh();
  ASSERT_EQ(Load(m, DataFile("exporter.x")), 0);
  ASSERT_EQ(m->GetFaceCount(), 2);
  IDirect3DRMFaceArray* faces = nullptr;
  ASSERT_EQ(m->GetFaces(&faces), 0);
  for (DWORD i = 0; i < 2; ++i) {
    IDirect3DRMFace* f = nullptr;
    ASSERT_EQ(faces->GetElement(i, &f), 0);
    EXPECT_EQ(f->GetColor(), 0xFFFF0000u) << "face " << i;
    for (DWORD k = 0; k < 3; ++k) {
      D3DVECTOR p{}, n{};
      ASSERT_EQ(f->GetVertex(k, &p, &n), 0);
      // Finite, and small enough that no lighting sum overflows.
      EXPECT_LE(std::fabs(n.x) + std::fabs(n.y) + std::fabs(n.z), 1.0f) << "face " << i << " corner " << k;
    }
    f->Release();
  }
  faces->Release();
}

TEST_F(MeshBuilders, ColoursReplaceEveryFaceAndKeepAlpha) {
  IDirect3DRMMeshBuilder2* m = NewMesh();
  ASSERT_EQ(Load(m, DataFile("ground.x")), 0);
  ASSERT_EQ(m->SetColor(0x7F3333FFu), 0);
  // The reference is taken once and read after each colour change, so the test relies on Mesh()
  // exposing the builder's live data.
  const auto& faces = static_cast<platform::rm::MeshBuilder*>(static_cast<IDirect3DRMMeshBuilder*>(m))->Mesh().faces;
  for (const auto& f : faces) EXPECT_EQ(f.color, 0x7F3333FFu);
  // SetColorRGB carries no alpha, so the 0x7F set before must give way to 0xFF.
  ASSERT_EQ(m->SetColorRGB(1, 0, 0), 0);
  for (const auto& f : faces) EXPECT_EQ(f.color, 0xFFFF0000u);
  // 0.6 - 0.1875 is 0.4125; times 255 that is 105.19, cut to 105, or 0x69 in each channel.
  const int g = static_cast<int>((0.6 - 0.0625 * 3) * 255);
  ASSERT_EQ(m->SetColor(RGBA_MAKE(g, g, g, 0xFF)), 0);
  for (const auto& f : faces) EXPECT_EQ(f.color, 0xFF696969u);
}

TEST_F(MeshBuilders, FailedLoadLeavesAnEmptyUsableBuilder) {
  IDirect3DRMMeshBuilder2* m = NewMesh();
  // Loading a good file first means the counts of 0 below prove that a failed load drops the
  // earlier mesh.
  ASSERT_EQ(Load(m, DataFile("ground.x")), 0);
  const char* bad[] = {"bad_index.x", "truncated.x", "no_such_file.x", "binary.x"};
  for (const char* b : bad) {
    EXPECT_NE(Load(m, DataFile(b)), 0) << b;
    EXPECT_EQ(m->GetFaceCount(), 0) << b;
    EXPECT_EQ(m->GetVertexCount(), 0) << b;
    IDirect3DRMFaceArray* faces = nullptr;
    // An empty builder still answers with a valid array of size 0, which has to be released like
    // any other.
    ASSERT_EQ(m->GetFaces(&faces), 0);
    EXPECT_EQ(faces->GetSize(), 0u);
    faces->Release();
    EXPECT_EQ(m->SetColor(0xFF00FF00u), 0);
  }
  // Planned failures fail the load the same way.
  platform::hooks::FailCall("Load", 1);
  EXPECT_NE(Load(m, DataFile("ground.x")), 0);
  EXPECT_EQ(m->GetFaceCount(), 0);
  // The planned failure is used up by the call before, so the same builder now loads normally.
  EXPECT_EQ(Load(m, DataFile("ground.x")), 0);
  EXPECT_EQ(m->GetFaceCount(), 4);
}

TEST_F(MeshBuilders, PlacedMeshWithTextureFoundRegardlessOfCase) {
  // The texture is looked up relative to the working directory.
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path dir = fs::path(VDV_BINARY_DIR) / ("rm_texture_test_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "Tex");
  platform::bmp::Image img;
  img.width = 4;
  img.height = 2;
  // Three bytes per pixel, so 24 bytes, all black before the first pixel is changed.
  img.rgb.assign(4 * 2 * 3, 0);
  img.rgb[0] = 255;  // top-left red
  ASSERT_TRUE(platform::bmp::WriteFile((dir / "Tex" / "checker.BMP").string(), img));
  const fs::path before = fs::current_path();
  fs::current_path(dir);
  IDirect3DRMMeshBuilder2* m = NewMesh();
  const HRESULT hr = Load(m, DataFile("placed.x"));
  // The working directory belongs to the whole process, so it is restored before the result is
  // checked: a failing ASSERT returns at once and would leave later tests in this folder.
  fs::current_path(before);
  ASSERT_EQ(hr, 0);
  const auto& mesh = static_cast<platform::rm::MeshBuilder*>(static_cast<IDirect3DRMMeshBuilder*>(m))->Mesh();
  ASSERT_EQ(mesh.faces.size(), 1u);
  EXPECT_TRUE(Near(mesh.positions[1], {11, 0, -2}));  // moved by its frame
  EXPECT_EQ(mesh.faces[0].color, 0x80FFFFFFu);         // alpha 0.5 kept
  ASSERT_EQ(mesh.faces[0].texture, 0);
  ASSERT_EQ(mesh.textures.size(), 1u);
  // The name stays as the model file spells it, though the folder and file on disk differ from it
  // in case.
  EXPECT_EQ(mesh.textures[0].fileName, "tex/Checker.bmp");
  ASSERT_TRUE(mesh.textures[0].image);
  EXPECT_EQ(mesh.textures[0].image->width, 4);
  EXPECT_EQ(mesh.textures[0].image->rgb[0], 255);
  // Two values for each of the three corners, so uv[1] is the second coordinate of the first
  // corner.
  ASSERT_EQ(mesh.uv.size(), 6u);
  EXPECT_EQ(mesh.uv[1], 1.0f);
  fs::remove_all(dir);
}

}  // namespace
