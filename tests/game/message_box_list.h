// The message boxes a run has shown, as values a test can compare and print.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/test_hooks_core.h"

namespace game_test {

struct Box {
  std::string text;
  std::string caption;
  unsigned flags;
};

inline bool operator==(const Box& a, const Box& b) {
  return a.text == b.text && a.caption == b.caption && a.flags == b.flags;
}

inline std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "\"" << b.text << "\" / \"" << b.caption << "\" / " << b.flags;
}

// Every box shown since the hooks were last cleared, oldest first.
inline std::vector<Box> Boxes() {
  std::vector<Box> boxes;
  for (const auto& b : platform::hooks::MessageBoxes()) boxes.push_back({b.text, b.caption, b.flags});
  return boxes;
}

}  // namespace game_test
