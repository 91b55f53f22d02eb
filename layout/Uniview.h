#pragma once

// The view that shows one laid-out item. It draws an element list in one pass
// (in z order, nothing passing the trailing "UNGroup"), places the real views of
// "UNView" elements on top of itself (or behind it), making those the elements
// only describe (UniviewViewRecipe.h) while it shows them, follows the fingers on
// touch-enabled elements and touch groups, draws what is pressed, and reports
// taps and long presses to its delegate.
//
// Class-wide it keeps a pool of real views that layouts take their avatars,
// pictures and buttons from (at most 100, most recently returned first, exact
// class match), dropped on a memory warning; and tables of views by tag and of
// tags by key per context. All of it is main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "layout/UniviewProtocols.h"
#include "platform/base/Value.h"
#include "platform/ui/View.h"

class Uniview : public ui::View {
 public:
  // Touch-record states.
  enum TouchState { kMovedOut = 0, kPressed = 1, kLongPressed = 2 };
  static constexpr double kTapSlop = 50;
  static constexpr double kLongPressDelay = 1.0;
  static constexpr std::size_t kPoolLimit = 100;

  explicit Uniview(const gfx::Rect& frame = {});
  ~Uniview() override;

  const base::ArrayRef& elements() const { return elements_; }
  // Rebuilds only when the list is another object than the one shown.
  void setElements(base::ArrayRef elements);
  // A cell info's "elements", an array or a packed list (PackedElements.h); given
  // the packed list it shows already, it keeps what it shows.
  void setCellElements(const base::Value& elements);
  bool highLigthed() const { return highLigthed_; }
  // Draws the whole item as pressed (text in its "highlighted_color").
  void setHighLigthed(bool on);
  // The row's tap info, kept for the view's owners.
  const base::Value& univiewInfo() const { return univiewInfo_; }
  void setUniviewInfo(base::Value info) { univiewInfo_ = std::move(info); }
  bool supportLongPressed() const { return supportLongPressed_; }
  void setSupportLongPressed(bool on) { supportLongPressed_ = on; }
  // Not retained.
  void setDelegate(std::weak_ptr<UniviewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<UniviewDelegate> delegate() const { return delegate_.lock(); }
  // The "UNView" elements whose views are shown now.
  const std::vector<base::DictionaryRef>& viewElements() const { return shownViews_; }

  void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;

  // Whether an element of the item is drawn pressed now (a finger on it or on a
  // member of its group).
  bool isPressed(const base::DictionaryRef& element) const;

  // What a placed view calls when it is tapped (or double-tapped): its param goes
  // to the delegate.
  void touchDelegate(ui::View& sender);
  void doubleTouchDelegate(ui::View& sender);

  // --- Lookups ---
  // The first top-level element whose "key" is the text.
  base::DictionaryRef getUniviewInfoByKey(std::string_view key) const;
  base::Value getUniviewObjectByKey(std::string_view key) const;
  // The "text" of the elements in drawing order, through "UNSub" elements: of the
  // whole item for an absent id, else of the "UNSub" with that "element_info".
  std::optional<std::string> getRichString(const base::Value& subGroupId) const;
  // The bounding box of the same elements' frames; the zero rectangle when none.
  gfx::Rect getRichTextRect(const base::Value& subGroupId) const;

  // --- Reuse pool ---
  // A view of exactly class T: the most recently returned one, else a new one.
  template <class T>
  static std::shared_ptr<T> getCachedUIView() {
    return std::static_pointer_cast<T>(
        getCachedUIView(std::type_index(typeid(T)), [] { return std::make_shared<T>(); }));
  }
  static ui::ViewRef getCachedUIView(std::type_index type, const std::function<ui::ViewRef()>& make);
  // Puts a view back (nothing for null) and takes it out of its superview.
  static void revokeUIView(ui::ViewRef view);
  static std::size_t reusePoolCount();

  // --- Tags and contexts ---
  // Makes the context's key-to-tag table current; null does nothing.
  static void setContext(const void* context);
  static void setTag(std::int64_t tag, std::string_view key);
  // -1 when the key has no tag in the current table.
  static std::int64_t getTagByKey(std::string_view key);
  static ui::ViewRef viewForUniviewTag(std::int64_t tag);

 protected:
  // Element drawing by name ("draw_selector"): a subclass draws the element and
  // answers true when it has a drawing method of that name.
  virtual bool performDrawSelector(const std::string& /*name*/, gfx::Canvas& /*canvas*/,
                                   const base::Dictionary& /*element*/) {
    return false;
  }

 private:
  struct TouchRecord {
    base::DictionaryRef element;  // null: the finger hit no element (long-press mode)
    ui::TouchRef touch;
    int state = kPressed;
  };
  // Where an element lies: the list that holds it, that list's origin in this
  // view, and the id of the innermost "UNSub" around it (absent at the top).
  struct Location {
    const base::Array* list = nullptr;
    gfx::Point offset;
    base::Value subGroupId;
  };
  using Path = std::vector<const base::Dictionary*>;

  void rebuild(bool listChanged);
  void collectViews(const base::Array& list, gfx::Point offset, bool moveFrames);
  // Where the view of a "UNView" element comes from: the element itself, or its
  // recipe (kept from the last elements shown, or made now).
  enum class ViewSource { kCarried, kKept, kMade };
  ui::ViewRef viewFor(const base::Dictionary& element, ViewSource& source);
  void placeView(const base::Dictionary& element, const ui::ViewRef& view);
  void releaseShownView(const ui::ViewRef& view);
  // Back to the pool, at once or, for a tagged view no element-tree view shows
  // any more, through its own delayed revoke.
  static void internalRelease(ui::ViewRef view);
  static void rememberTagged(std::int64_t tag, const ui::ViewRef& view);

  void drawList(gfx::Canvas& canvas, base::ElementRange<base::Value> list, gfx::Point offset);
  void drawText(gfx::Canvas& canvas, const base::Dictionary& e, gfx::Point offset);
  void drawImage(gfx::Canvas& canvas, const base::Dictionary& e, gfx::Point offset);
  void drawEllipsis(gfx::Canvas& canvas, const base::Dictionary& e, gfx::Point offset);
  bool isPressed(const base::Dictionary& e, bool text) const;

  base::DictionaryRef hitTestElements(gfx::Point point) const;
  bool locate(const base::Dictionary& element, Location& out) const;
  bool insideTapArea(const TouchRecord& record, gfx::Point point) const;
  base::Value tapInfo(const base::Dictionary& element, const Location& where) const;

  TouchRecord* recordFor(const ui::Touch* touch);
  void scheduleLongPress(const ui::TouchRef& touch);
  void longPressFired(const ui::Touch* touch);
  void cancelLongPress(const ui::Touch* touch);

  base::ArrayRef elements_;
  // The packed list elements_ was made from, if any.
  base::ObjectRef packed_;
  std::vector<base::Value> drawList_;
  std::vector<base::DictionaryRef> shownViews_;
  std::vector<base::DictionaryRef> newViews_;
  // The view of each element above, in the same order.
  std::vector<ui::ViewRef> shownViewRefs_;
  std::vector<ui::ViewRef> newViewRefs_;
  std::vector<TouchRecord> records_;
  std::weak_ptr<UniviewDelegate> delegate_;
  base::Value univiewInfo_;
  bool supportLongPressed_ = false;
  bool highLigthed_ = false;
  // Where this view's placed views ask whether it is still there.
  std::uint32_t liveSlot_ = 0;
};
