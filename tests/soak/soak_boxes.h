// The message boxes of the run, read and let go at every pass so that the
// platform's record of them does not grow for the whole hour (and into the
// heap the soak compares). Expected: the frame-rate meter's results (S let go
// in a battle) at any time, and the box of the normal end last of all.
#pragma once

#include <cstdio>
#include <string>

#include "platform/test_hooks_core.h"

namespace soak {

class BoxWatch {
 public:
  void Read() {
    for (const platform::hooks::MessageBoxRecord& box : platform::hooks::MessageBoxes()) {
      if (endedNormally_) ++unexpected_;  // a box after the end's own
      endedNormally_ = box.text == kNormalEnd;
      if (endedNormally_ || box.caption == "RESULT") continue;
      std::printf("message box: %s\n", box.text.c_str());
      ++unexpected_;
    }
    platform::hooks::ClearMessageBoxes();
  }

  bool EndedNormally() const { return endedNormally_ && unexpected_ == 0; }

 private:
  static constexpr const char* kNormalEnd = "正常に終了しました。";
  bool endedNormally_ = false;
  int unexpected_ = 0;
};

}  // namespace soak
