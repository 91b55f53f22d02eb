#pragma once

// The view that shows one laid-out item: it draws an element list in a single
// pass ("UNText", "UNImage" and "UNSub" elements, in z order, nothing passing
// the trailing "UNGroup").

#include <memory>

#include "platform/base/Value.h"
#include "platform/ui/View.h"

class Uniview;

// Told of taps on the touch groups of an element list.
class UniviewDelegate {
 public:
  virtual ~UniviewDelegate() = default;
  virtual bool touchUpUniview(Uniview& /*view*/, const base::Value& /*elementInfo*/,
                              const base::Value& /*subGroupId*/) {
    return true;
  }
  virtual void longPressedUniview(Uniview& /*view*/, const base::Value& /*elementInfo*/,
                                  const base::Value& /*subGroupId*/) {}
  virtual void doubleTapUniview(Uniview& /*view*/, const base::Value& /*elementInfo*/,
                                const base::Value& /*subGroupId*/) {}
};

class Uniview : public ui::View {
 public:
  explicit Uniview(const gfx::Rect& frame = {});

  const base::ArrayRef& elements() const { return elements_; }
  // Redraws only when the list is another object than the one shown.
  void setElements(base::ArrayRef elements);
  bool highLigthed() const { return highLigthed_; }
  void setHighLigthed(bool on);
  const base::Value& univiewInfo() const { return univiewInfo_; }
  void setUniviewInfo(base::Value info) { univiewInfo_ = std::move(info); }
  bool supportLongPressed() const { return supportLongPressed_; }
  void setSupportLongPressed(bool on) { supportLongPressed_ = on; }
  // Not retained.
  void setDelegate(std::weak_ptr<UniviewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<UniviewDelegate> delegate() const { return delegate_.lock(); }

  void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

 private:
  void rebuild();
  void drawList(gfx::Canvas& canvas, const base::Array& list, gfx::Point offset) const;
  void drawText(gfx::Canvas& canvas, const base::Dictionary& e, gfx::Point offset) const;
  void drawImage(gfx::Canvas& canvas, const base::Dictionary& e, gfx::Point offset) const;

  base::ArrayRef elements_;
  std::vector<base::Value> drawList_;
  std::weak_ptr<UniviewDelegate> delegate_;
  base::Value univiewInfo_;
  bool supportLongPressed_ = false;
  bool highLigthed_ = false;
};
