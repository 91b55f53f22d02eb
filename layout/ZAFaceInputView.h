#pragma once

// The face keyboard: a panel of the system keyboard's size (320 x 216) that an
// input shows in place of the system keyboard. Every face of the face table is a
// 40 x 40 key on horizontally paged grids of 8 x 4 keys; styles 1 and 2 end
// every full page with a delete key (and, style 2, a return key before it). Page
// dots and a custom button ("完成") sit at its foot. The delegate hears the name
// of a tapped face, the delete key and the return key (or the custom button).
//
// The page count counts faces only (faces / 32 + 1): with function keys
// inserted, keys that fall past the last page are neither shown nor reachable.

#include <memory>
#include <string>
#include <vector>

#include "platform/base/ScopedObservation.h"
#include "platform/ui/Button.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

class ZAFaceInputView;

// One key: a face (its name) or a function key ("delete", "return").
class ZAFaceInputSubViewItem {
 public:
  enum ItemType { kFace = 0, kFunction = 1 };
  static std::shared_ptr<ZAFaceInputSubViewItem> itemWithcommand(std::string command, std::string imageName);

  std::string command;
  std::string imageName;
  int itemtype = kFace;
};

using ZAFaceInputSubViewItemRef = std::shared_ptr<ZAFaceInputSubViewItem>;

// All three are told on the main thread; a key item is null for the custom button.
class ZAFaceInputViewDelegate {
 public:
  virtual ~ZAFaceInputViewDelegate() = default;
  virtual void faceInputViewFaceSelect(ZAFaceInputView& keyboard, const std::string& faceName) = 0;
  virtual void faceInputViewBackWord(ZAFaceInputView& keyboard, const ZAFaceInputSubViewItem* key) = 0;
  virtual void faceInputViewReturnEntered(ZAFaceInputView& keyboard, const ZAFaceInputSubViewItem* key) = 0;
};

// The page dots of the keyboard, drawn with its own dot images.
class ZAUIPageControl : public ui::PageControl {
 public:
  explicit ZAUIPageControl(const gfx::Rect& frame = {});
  const gfx::Image& activeImage() const { return activeImage_; }
  void setActiveImage(gfx::Image image);
  const gfx::Image& inactiveImage() const { return inactiveImage_; }
  void setInactiveImage(gfx::Image image);

 protected:
  void updateDots() override;

 private:
  gfx::Image activeImage_;
  gfx::Image inactiveImage_;
};

// The key grid: every page side by side.
class ZAFaceInputSubView : public ui::View {
 public:
  static constexpr int kColumns = 8;
  static constexpr int kRows = 4;
  static constexpr int kKeysPerPage = kColumns * kRows;

  ZAFaceInputSubView(const gfx::Rect& frame, int inputStyle);

  // The number of pages: faces / 32 + 1, function keys not counted.
  int pages() const;
  double getInputViewWidth() const { return pages() * static_cast<double>(originFrameWidth_); }
  int faceRectWidth() const { return faceRectWidth_; }
  int faceRectHeight() const { return faceRectHeight_; }
  const std::vector<ZAFaceInputSubViewItemRef>& keys() const { return arrOfButtons_; }
  // The key a touch ending at this point of the grid executes, or -1.
  int keyIndexAt(gfx::Point point) const;

  ZAFaceInputView* faceInputView() const { return faceInputView_; }
  void setFaceInputView(ZAFaceInputView* keyboard) { faceInputView_ = keyboard; }
  std::shared_ptr<ZAFaceInputViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ZAFaceInputViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // Takes the page width from its superview and spans all pages.
  void reset();

  void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
  void touchesBegan(const ui::TouchSet&, const ui::Event&) override {}
  void touchesMoved(const ui::TouchSet&, const ui::Event&) override {}
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesCancelled(const ui::TouchSet&, const ui::Event&) override {}

 private:
  void buildStyle();
  void executeCommand(const ZAFaceInputSubViewItem& key);

  int originFrameWidth_ = 320;
  int faceRectHeight_ = 40;
  int faceRectWidth_ = 40;
  std::vector<ZAFaceInputSubViewItemRef> arrOfButtons_;
  int inputStyle_ = 0;
  std::size_t faceCount_ = 0;
  ZAFaceInputView* faceInputView_ = nullptr;
  std::weak_ptr<ZAFaceInputViewDelegate> delegate_;
};

class ZAFaceInputView : public ui::View, public ui::ScrollViewDelegate {
 public:
  static constexpr double kHeight = 216;

  // Styles: 0 faces only, 1 with a delete key per page, 2 with return and delete keys.
  ZAFaceInputView(const gfx::Rect& frame, std::weak_ptr<ZAFaceInputViewDelegate> delegate,
                  int inputStyle = 0);
  ~ZAFaceInputView() override;

  int inputStyle() const { return inputStyle_; }
  // Not retained; the key grid holds it.
  void setDelegate(std::weak_ptr<ZAFaceInputViewDelegate> delegate);
  std::shared_ptr<ZAFaceInputViewDelegate> delegate() const { return faceInputSubView_->delegate(); }
  void setCustomButtonTitle(const std::string& title);

  ui::ScrollView& scrollViewFace() { return *scrollViewFace_; }
  ZAUIPageControl& pageControl() { return *pageControl_; }
  ZAFaceInputSubView& faceInputSubView() { return *faceInputSubView_; }
  ui::Button& customButton() { return *customButton_; }

  // The custom button: the return report without a key.
  void onClickCustomButton();
  // A delete report without a key (no control of the keyboard sends it).
  void onClickCustomDeleteButton();
  // The grid, the scroll content and the page dots afresh; the scroll position stays.
  void reset();
  // Fits the keyboard and its scroll view to the superview, then resets.
  void needOritation();
  // The page dots' action: scrolls to the chosen page.
  void changePage();

  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool decelerate) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

 private:
  void updatePageFromOffset();

  std::shared_ptr<ui::ScrollView> scrollViewFace_;
  std::shared_ptr<ZAUIPageControl> pageControl_;
  std::shared_ptr<ZAFaceInputSubView> faceInputSubView_;
  int inputStyle_ = 0;
  std::shared_ptr<ui::Button> customButton_;
  base::ScopedObservation scrollDelegation_;
};
