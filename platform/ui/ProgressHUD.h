#pragma once

// A centred progress overlay: a translucent black rounded box with an
// indicator or a custom view above an optional text. It is shown and hidden
// with a fade on the clock; the delegate hears when it has hidden.

#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace ui {

class ProgressHUD;

class ProgressHUDDelegate {
 public:
  virtual ~ProgressHUDDelegate() = default;
  virtual void hudWasHidden(ProgressHUD&) {}
};

class ProgressHUD : public View {
 public:
  enum class Mode { Indeterminate, CustomView, Text };

  // Covers the bounds of the view (or window) it is made for; not added to it yet.
  explicit ProgressHUD(const View& forView);

  Mode mode() const { return mode_; }
  void setMode(Mode mode) {
    mode_ = mode;
    setNeedsLayout();
  }
  double opacity() const { return opacity_; }
  void setOpacity(double opacity) {
    opacity_ = opacity;
    setNeedsDisplay();
  }
  gfx::Size minSize() const { return minSize_; }
  void setMinSize(gfx::Size size) {
    minSize_ = size;
    setNeedsLayout();
  }
  const std::string& labelText() const { return labelText_; }
  void setLabelText(std::string text) {
    labelText_ = std::move(text);
    setNeedsLayout();
  }
  const ViewRef& customView() const { return customView_; }
  void setCustomView(ViewRef view);
  bool removeFromSuperViewOnHide() const { return removeOnHide_; }
  void setRemoveFromSuperViewOnHide(bool on) { removeOnHide_ = on; }
  // Not owned.
  void setDelegate(ProgressHUDDelegate* delegate) { delegate_ = delegate; }
  ProgressHUDDelegate* delegate() const { return delegate_; }

  void show(bool animated);
  void hide(bool animated, double afterDelay = 0);
  bool isShowing() const { return showing_; }
  // Adds the overlay to the application's key window and shows it, animated.
  void showInKeyWindow();
  // The same, and hides it again, animated, `seconds` later: a passing message.
  void flashInKeyWindow(double seconds);

  // The box that the mode's content sits in, centred.
  gfx::Rect boxRect() const;
  void layoutSubviews() override;
  void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

 private:
  void done();

  Mode mode_ = Mode::Indeterminate;
  double opacity_ = 0.8;
  gfx::Size minSize_;
  std::string labelText_;
  ViewRef customView_;
  std::shared_ptr<Label> textLabel_;
  bool removeOnHide_ = false;
  bool showing_ = false;
  ProgressHUDDelegate* delegate_ = nullptr;
};

}  // namespace ui
