#include "live_objects.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <string>

#include "platform/test_hooks_objects.h"

namespace platform {
namespace {

// Objects may be made on the audio thread as well: the list is pushed to
// without a lock and never shrinks.
std::atomic<const LiveKind*> g_firstKind{nullptr};

std::string ReadableName(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string readable = status == 0 && name ? name : type.name();
  std::free(name);
  return readable;
}

}  // namespace

LiveKind::LiveKind(const std::type_info& type) : type_(type) {
  const LiveKind* first = g_firstKind.load();
  do {
    next_ = first;
  } while (!g_firstKind.compare_exchange_weak(first, this));
}

const LiveKind* LiveKind::First() { return g_firstKind.load(); }

namespace hooks {

long LiveObjectCount() {
  long total = 0;
  for (const LiveKind* kind = LiveKind::First(); kind; kind = kind->Next()) total += kind->Count();
  return total;
}

std::map<std::string, long> LiveObjectCounts() {
  std::map<std::string, long> counts;
  for (const LiveKind* kind = LiveKind::First(); kind; kind = kind->Next())
    if (kind->Count() != 0) counts[ReadableName(kind->Type())] += kind->Count();
  return counts;
}

}  // namespace hooks
}  // namespace platform
