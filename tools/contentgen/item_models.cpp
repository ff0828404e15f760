// The four item models lying on the ground: book, two leaves and a medicine.
#include "content.h"

namespace contentgen {

// Builds each item as a small mesh of coloured solids resting on y = 0, and stores its file text
// in the tree under the item's path; nothing here can fail, so the result is true.
bool AddItemModels(ContentTree& tree) {
  {
    Mesh m;
    m.name = "Book";
    AddBox(m, {-0.18f, 0.0f, -0.13f}, {0.18f, 0.03f, 0.13f}, m.AddMaterial({0.7f, 0.1f, 0.15f, 1}));
    AddBox(m, {-0.17f, 0.03f, -0.12f}, {0.17f, 0.09f, 0.12f}, m.AddMaterial({0.95f, 0.92f, 0.8f, 1}));
    // Material 0 is the cover colour added first, so both covers match; a material added before it
    // would recolour this one.
    AddBox(m, {-0.18f, 0.09f, -0.13f}, {0.18f, 0.12f, 0.13f}, 0);
    AddBox(m, {-0.05f, 0.12f, -0.05f}, {0.05f, 0.13f, 0.05f}, m.AddMaterial({1.0f, 0.85f, 0.2f, 1}));
    tree["X/item/book.X"] = WriteMeshFile(m);
  }
  auto leaf = [](const char* name, Colour c, float size) {
    Mesh m;
    m.name = name;
    const int mat = m.AddMaterial(c);
    AddOctahedron(m, {0, 0.06f, 0}, {size * 0.35f, 0.05f, size}, mat);
    // The stalk scales with the leaf: size 0.22 puts it at z 0.176 to 0.264.
    AddBox(m, {-0.015f, 0.0f, size * 0.8f}, {0.015f, 0.03f, size * 1.2f}, m.AddMaterial({0.4f, 0.3f, 0.1f, 1}));
    return WriteMeshFile(m);
  };
  tree["X/item/leef.X"] = leaf("Leaf", {0.1f, 0.8f, 0.2f, 1}, 0.22f);
  tree["X/item/leef2.X"] = leaf("SmallLeaf", {0.7f, 0.9f, 0.2f, 1}, 0.16f);
  {
    Mesh m;
    m.name = "Medicine";
    AddBox(m, {-0.08f, 0.0f, -0.08f}, {0.08f, 0.25f, 0.08f}, m.AddMaterial({0.3f, 0.6f, 1.0f, 1}));
    AddBox(m, {-0.04f, 0.25f, -0.04f}, {0.04f, 0.33f, 0.04f}, m.AddMaterial({0.95f, 0.95f, 0.95f, 1}));
    // The band stands 0.005 out from the bottle on each side, so their faces don't coincide and
    // flicker.
    AddBox(m, {-0.085f, 0.08f, -0.085f}, {0.085f, 0.16f, 0.085f}, m.AddMaterial({0.9f, 0.1f, 0.1f, 1}));
    tree["X/item/medi.X"] = WriteMeshFile(m);
  }
  return true;
}

}  // namespace contentgen
