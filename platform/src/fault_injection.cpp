#include "fault_injection.h"

#include <climits>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/test_hooks.h"

namespace platform {
namespace {

// Call counts are 64-bit: a long run of the game makes billions of calls.
// Every platform call counts itself here, so the tables are searched by the
// operation's name as it stands, without making a string of it each time.
struct FaultPlan {
  std::map<std::string, long long, std::less<>> calls;
  std::map<std::string, std::set<long long>, std::less<>> failAt;
  std::map<std::string, long long, std::less<>> failFrom;
};

// The audio thread never touches faults, but keep the table safe anyway.
std::mutex& PlanMutex() {
  static std::mutex m;
  return m;
}
FaultPlan& Plan() {
  static FaultPlan plan;
  return plan;
}
std::vector<std::function<void()>>& Resets() {
  static std::vector<std::function<void()>> resets;
  return resets;
}

}  // namespace

namespace fault {

bool ShouldFail(const char* operation) {
  std::lock_guard<std::mutex> lock(PlanMutex());
  FaultPlan& plan = Plan();
  const std::string_view name(operation);
  auto count = plan.calls.find(name);
  if (count == plan.calls.end()) count = plan.calls.emplace(std::string(name), 0).first;
  const long long n = ++count->second;
  if (plan.failAt.empty() && plan.failFrom.empty()) return false;
  auto at = plan.failAt.find(name);
  if (at != plan.failAt.end() && at->second.count(n)) return true;
  auto from = plan.failFrom.find(name);
  return from != plan.failFrom.end() && n >= from->second;
}

void RegisterReset(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

}  // namespace fault

namespace hooks {

void FailCall(const std::string& operation, int nth) {
  std::lock_guard<std::mutex> lock(PlanMutex());
  FaultPlan& plan = Plan();
  plan.failAt[operation].insert(plan.calls[operation] + nth);
}

void FailCallsFrom(const std::string& operation, int nth) {
  std::lock_guard<std::mutex> lock(PlanMutex());
  FaultPlan& plan = Plan();
  plan.failFrom[operation] = plan.calls[operation] + nth;
}

void ResetFaults() {
  std::lock_guard<std::mutex> lock(PlanMutex());
  Plan() = FaultPlan{};
}

int CallCount(const std::string& operation) {
  std::lock_guard<std::mutex> lock(PlanMutex());
  auto it = Plan().calls.find(operation);
  if (it == Plan().calls.end()) return 0;
  return it->second > INT_MAX ? INT_MAX : static_cast<int>(it->second);
}

void ResetAll() {
  ResetFaults();
  for (auto& reset : Resets()) reset();
}

}  // namespace hooks
}  // namespace platform
