// Counts of the platform's COM-style objects while they are alive, kept per
// interface an object was made as, for tests that look for lost references.
// Private to platform/src; hooks::LiveObjectCount reads them.
#pragma once

#include <atomic>
#include <typeinfo>

namespace platform {

// The live count of one kind of object. Kinds link themselves into one list
// on first use and stay for the life of the process.
class LiveKind {
 public:
  explicit LiveKind(const std::type_info& type);
  void Add(long delta) { count_.fetch_add(delta, std::memory_order_relaxed); }
  long Count() const { return count_.load(std::memory_order_relaxed); }
  const std::type_info& Type() const { return type_; }
  const LiveKind* Next() const { return next_; }

  static const LiveKind* First();

 private:
  const std::type_info& type_;
  std::atomic<long> count_{0};
  const LiveKind* next_ = nullptr;
};

// A member that counts its owner as one live object of kind Interface.
template <class Interface>
class LiveMark {
 public:
  LiveMark() { Kind().Add(1); }
  LiveMark(const LiveMark&) = delete;
  LiveMark& operator=(const LiveMark&) = delete;
  ~LiveMark() { Kind().Add(-1); }

 private:
  static LiveKind& Kind() {
    static LiveKind kind(typeid(Interface));
    return kind;
  }
};

}  // namespace platform
