#pragma once

// What an element-tree view and the real views it places speak to each other.
// A pooled or tappable view of a row (avatars, pictures, buttons) derives from
// ui::View and from the interfaces it adopts; the element-tree view finds them
// by dynamic_cast, which is what "answers the operation" means here.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <typeinfo>
#include <vector>

#include "platform/base/Value.h"

namespace ui {
class View;
}
class Uniview;

// Told of taps, long presses and double taps on the elements and views of an
// element-tree view. Every operation is optional (empty by default).
class UniviewDelegate {
 public:
  virtual ~UniviewDelegate() = default;
  virtual void touchUpUniview(Uniview& /*view*/, const base::Value& /*elementInfo*/,
                              const base::Value& /*subGroupId*/) {}
  virtual void longPressedUniview(Uniview& /*view*/, const base::Value& /*elementInfo*/,
                                  const base::Value& /*subGroupId*/) {}
  virtual void doubleTapUniview(Uniview& /*view*/, const base::Value& /*elementInfo*/,
                                const base::Value& /*subGroupId*/) {}
};

// A view that reports its own taps and carries the tap info to report.
class UniviewParamClickable {
 public:
  // Called with the tapped view; an empty handler clears the registration.
  using TouchHandler = std::function<void(ui::View& sender)>;

  virtual ~UniviewParamClickable() = default;
  virtual void setTouchDelegate(TouchHandler handler) = 0;
  // Views that also know double taps override this; the others ignore it.
  virtual void setTouchDelegateWithDoubleTap(TouchHandler /*handler*/, TouchHandler /*doubleTapHandler*/) {}
  // The tap info (a touch dictionary) reported for this view.
  virtual const base::Value& param() const = 0;
};

// A view that resets its content before it goes into the reuse pool.
class UnivewViewRevoke {
 public:
  virtual ~UnivewViewRevoke() = default;
  virtual void viewRevoked() = 0;
};

// A pooled view that several element-tree views may show at once; it is kept
// under a tag while shown and decides itself when to go back to the pool.
class UniviewTagDelegate {
 public:
  virtual ~UniviewTagDelegate() = default;
  // Performed 1.0 s after the last element-tree view let it go.
  virtual void delayRevoke() = 0;
  virtual std::int64_t univiewTag() const = 0;
  virtual void setUniviewTag(std::int64_t tag) = 0;
  // How many element-tree views show it now.
  virtual int univiewRetain() const = 0;
  virtual void setUniviewRetain(int retain) = 0;
};

// A view that may refuse to be pooled.
class UniviewCacheable {
 public:
  virtual ~UniviewCacheable() = default;
  virtual bool canCache() const = 0;
};

// dynamic_cast between the view classes and these interfaces, answered from what
// an earlier cast of an object of the same class found: the answer depends on the
// class alone, and the cast itself walks the class tree comparing type names. The
// answers sit in a small table by class, each place holding the last class that
// landed there, so a lookup costs the same however many classes were cast before.
template <class To, class From>
To* univiewCast(From* from) {
  if (!from) return nullptr;
  struct Known {
    const char* type = nullptr;
    std::ptrdiff_t top = 0;     // from the object to its complete object
    std::ptrdiff_t offset = 0;  // from the object to the interface
    bool has = false;
  };
  thread_local std::array<Known, 64> known{};
  const char* type = typeid(*from).name();
  auto* bytes = reinterpret_cast<char*>(from);
  const std::ptrdiff_t top = static_cast<char*>(dynamic_cast<void*>(from)) - bytes;
  const std::uint64_t mixed =
      (reinterpret_cast<std::uintptr_t>(type) + static_cast<std::uint64_t>(top)) * 0x9E3779B97F4A7C15u;
  Known& k = known[static_cast<std::size_t>(mixed >> 58)];
  if (k.type == type && k.top == top) return k.has ? reinterpret_cast<To*>(bytes + k.offset) : nullptr;
  To* cast = dynamic_cast<To*>(from);
  k = Known{type, top, cast ? reinterpret_cast<char*>(cast) - bytes : 0, cast != nullptr};
  return cast;
}
