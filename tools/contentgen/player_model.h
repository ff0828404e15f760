// The player figure "X/Tavo.x" and its companion meshes.
#pragma once

#include <vector>

#include "xfile_writer.h"

namespace contentgen {

// Where the game hangs its sword tips, in each hand frame's own axes.
constexpr Vec3 kRightTipOffset{-0.3f, 0.3f, -0.6f};
constexpr Vec3 kLeftTipOffset{0.3f, 0.3f, -0.8f};
// The last animation time the player's states use (the collapse).
constexpr int kPlayerLastKey = 272;

// The figure's frames: Root{Hip, LArm{LHand}, Head, RArm{RHand}}, so that
// numbering depth first, children before parents, gives LHand 1 and RHand 4.
std::vector<Frame> PlayerFrames();
AnimationSet PlayerAnimation();
// The blades as held: the right one in the right hand's axes, the left one in the left's.
Mesh RightBlade();
Mesh LeftBlade();

}  // namespace contentgen
