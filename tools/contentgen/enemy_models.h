// The five enemy models "X/enemy/*.x": animated figures of distinct shapes and colours.
#pragma once

#include <vector>

#include "xfile_writer.h"

namespace contentgen {

constexpr int kEnemyKinds = 5;
constexpr int kEnemyLastKey = 60;
extern const char* const kEnemyFiles[kEnemyKinds];  // zonbi, death, devil, demon, satan

std::vector<Frame> EnemyFrames(int kind);
AnimationSet EnemyAnimation(int kind);

}  // namespace contentgen
