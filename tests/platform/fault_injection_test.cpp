/*
 * Checks the planning of faults: ShouldFail counts a call of the named operation and tells whether
 * a plan hits it. A plan counts from the moment it is made, the reported call count from the last
 * reset.
 */
#include <gtest/gtest.h>

#include "fault_injection.h"
#include "platform/test_hooks.h"

namespace {

using platform::fault::ShouldFail;
namespace hooks = platform::hooks;

TEST(FaultInjection, FailsExactlyThePlannedCallsCountedFromThePlan) {
  hooks::ResetAll();
  EXPECT_FALSE(ShouldFail("CreateSurface"));  // call 1, before the plan
  hooks::FailCall("CreateSurface", 3);          // the third call from now: call 4
  EXPECT_FALSE(ShouldFail("CreateSurface"));
  EXPECT_FALSE(ShouldFail("CreateSurface"));
  EXPECT_TRUE(ShouldFail("CreateSurface"));
  EXPECT_FALSE(ShouldFail("CreateSurface"));
  EXPECT_FALSE(ShouldFail("Lock"));  // other operations are counted apart
  EXPECT_EQ(hooks::CallCount("CreateSurface"), 5);
}

TEST(FaultInjection, FailFromKeepsFailingUntilReset) {
  hooks::ResetAll();
  hooks::FailCallsFrom("Lock", 2);
  EXPECT_FALSE(ShouldFail("Lock"));
  EXPECT_TRUE(ShouldFail("Lock"));
  EXPECT_TRUE(ShouldFail("Lock"));
  // Clears the count as well as the plan, so the call below is number 1 again.
  hooks::ResetFaults();
  EXPECT_FALSE(ShouldFail("Lock"));
  EXPECT_EQ(hooks::CallCount("Lock"), 1);
}

}  // namespace
