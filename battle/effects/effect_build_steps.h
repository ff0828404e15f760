// The steps every effect builder is made of: the record's part array and root,
// each part's material, frame and strip, and parking the root. Shared by the
// builders in battle/effects/effect_builders.cpp and the ending's panels.
#pragma once

#include "platform/d3dtypes.h"
#include "shared/effects.h"
#include "shared/platform_types.h"

namespace effect_build {

struct Colour {
  D3DVALUE r, g, b;
};
constexpr Colour kPaleBlue = {0.8f, 0.8f, 1.0f};
constexpr Colour kDimBlue = {0.7f, 0.7f, 1.0f};
constexpr Colour kWhite = {1.0f, 1.0f, 1.0f};
constexpr Colour kGrey = {0.4f, 0.4f, 0.4f};
constexpr Colour kBlastOrange = {1.0f, 0.8f, 0.5f};

constexpr int kDepthTest = 1;
constexpr int kNoDepthTest = 0;

struct Strip {
  const D3DVERTEX* vertices;
  int vertexCount;
  int texture;
};
template <int N>
constexpr Strip MakeStrip(const D3DVERTEX (&table)[N], int texture) {
  return {table, N, texture};
}


// The empty part array of `partCount` parts and its count, then the root
// under `parent`; false when the root cannot be made.
bool StartRecord(int index, int partCount, IDirect3DRMFrame* parent);
// Part k's material with only its emissive colour, then its frame under the
// root; false (and no frame) when either cannot be made.
bool MakePartFrame(int index, int k, Colour colour);
// Attaches part k's strip to its frame.
void AttachStrip(int index, int k, Strip strip, int zEnable);
// MakePartFrame, then AttachStrip.
bool MakePart(int index, int k, Strip strip, int zEnable, Colour colour);
IDirect3DRMFrame* PartFrame(int index, int k);
// Parks the root 100 units above the reference, with the reference's axes.
bool ParkRoot(int index, IDirect3DRMFrame* reference);
// The builder's result; a builder that stopped still parks the root it made.
int Finish(int built, int index, IDirect3DRMFrame* reference);

}  // namespace effect_build
