// Every test of the game starts as the program does: the graphics' content
// resets point at the whole-program resets before the first fixture runs.
#include <gtest/gtest.h>

#include "game/program_resets.h"

namespace {

class ProgramResetsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ConnectProgramResets(); }
};

const ::testing::Environment* const kProgramResets =
    ::testing::AddGlobalTestEnvironment(new ProgramResetsEnvironment);

}  // namespace
