// Reference counting and interface answers shared by the platform's COM-style
// objects. Private to platform/src.
#pragma once

#include <atomic>
#include <initializer_list>

#include "live_objects.h"
#include "platform/wintypes.h"

namespace platform {

// An object that starts with one reference and deletes itself on its last
// Release. Interface is the most derived interface the object implements; the
// object counts as a live one of that kind until it is deleted.
template <class Interface>
class ComObject : public Interface {
 public:
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  ~ComObject() override = default;

  // QueryInterface for objects whose interfaces form one single-inheritance
  // chain: IUnknown and every id in `ids` are answered with this object (one
  // more reference); anything else clears *out and gives E_NOINTERFACE.
  HRESULT AnswerQuery(REFIID iid, void** out, std::initializer_list<const GUID*> ids) {
    if (!out) return E_POINTER;
    *out = nullptr;
    bool known = iid == IID_IUnknown;
    for (const GUID* id : ids) known = known || iid == *id;
    if (!known) return E_NOINTERFACE;
    AddRef();
    *out = static_cast<Interface*>(this);
    return S_OK;
  }

 private:
  std::atomic<ULONG> refs_{1};
  LiveMark<Interface> live_;
};

}  // namespace platform
