/*
 * Declares a control that keeps its values in one map per property and hands those of the present
 * state to a label and an image view it owns. Inset and font changes ask only for a new layout,
 * while content changes also ask for drawing. The frames used by layout and those answered by the
 * rect queries come from the same computation, so they agree for the same bounds and content.
 */
#pragma once

// A push button: title, title colours, images and background images per control
// state. A state without its own value shows the normal state's value. The title
// label and image view are subviews the button lays out itself.

#include <map>
#include <string>

#include "platform/gfx/Image.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace ui {

// Custom starts with a white title at size 18, the others with a blue one at size 15. Only
// RoundedRect has a box drawn behind it.
enum class ButtonType { Custom, RoundedRect, DetailDisclosure, InfoLight, InfoDark, ContactAdd };

class Button : public Control {
 public:
  explicit Button(ButtonType type = ButtonType::Custom);
  Button(ButtonType type, const gfx::Rect& frame);
  static std::shared_ptr<Button> withType(ButtonType type) { return std::make_shared<Button>(type); }

  ButtonType buttonType() const { return type_; }

  // An empty title stored for a state is a value of its own: that state then shows no title
  // instead of the normal one. The same holds for null images.
  void setTitle(std::string title, unsigned state = kStateNormal);
  std::string title(unsigned state) const;
  void setTitleColor(gfx::Color color, unsigned state = kStateNormal);
  gfx::Color titleColor(unsigned state) const;
  void setTitleShadowColor(gfx::Color color, unsigned state = kStateNormal);
  gfx::Color titleShadowColor(unsigned state) const;
  void setImage(gfx::Image image, unsigned state = kStateNormal);
  gfx::Image image(unsigned state) const;
  void setBackgroundImage(gfx::Image image, unsigned state = kStateNormal);
  gfx::Image backgroundImage(unsigned state) const;

  std::string currentTitle() const { return title(state()); }
  gfx::Color currentTitleColor() const { return titleColor(state()); }
  gfx::Image currentImage() const { return image(state()); }
  gfx::Image currentBackgroundImage() const { return backgroundImage(state()); }

  // Text, text colour, shadow colour and the hidden flag set directly on the label last only until
  // the next content setter or state change, which writes them again from the maps.
  Label& titleLabel() { return *titleLabel_; }
  // The image and hidden flag of this view are overwritten in the same way, so images belong in
  // setImage().
  ImageView& imageView() { return *imageView_; }
  const gfx::Font& font() const { return titleLabel_->font(); }
  void setFont(const gfx::Font& font);

  gfx::EdgeInsets contentEdgeInsets() const { return contentInsets_; }
  void setContentEdgeInsets(gfx::EdgeInsets insets) {
    contentInsets_ = insets;
    setNeedsLayout();
  }
  gfx::EdgeInsets titleEdgeInsets() const { return titleInsets_; }
  void setTitleEdgeInsets(gfx::EdgeInsets insets) {
    titleInsets_ = insets;
    setNeedsLayout();
  }
  gfx::EdgeInsets imageEdgeInsets() const { return imageInsets_; }
  void setImageEdgeInsets(gfx::EdgeInsets insets) {
    imageInsets_ = insets;
    setNeedsLayout();
  }
  bool adjustsImageWhenHighlighted() const { return adjustsWhenHighlighted_; }
  void setAdjustsImageWhenHighlighted(bool on) { adjustsWhenHighlighted_ = on; }
  bool adjustsImageWhenDisabled() const { return adjustsWhenDisabled_; }
  void setAdjustsImageWhenDisabled(bool on) { adjustsWhenDisabled_ = on; }
  bool showsTouchWhenHighlighted() const { return showsTouch_; }
  void setShowsTouchWhenHighlighted(bool on) { showsTouch_ = on; }

  // Where the title and the image go inside the bounds.
  gfx::Rect titleRect() const;
  // Both rects are computed anew from the present bounds, so they are right even before a pending
  // layout has run.
  gfx::Rect imageRect() const;

  gfx::Size sizeThatFits(gfx::Size size) const override;
  void layoutSubviews() override;
  void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

 protected:
  // Lets Control handle the change first, then shows the new state's values.
  void stateChanged() override;

 private:
  // Defined in Button.cpp, so it can only be used there.
  template <class T>
  static T lookup(const std::map<unsigned, T>& values, unsigned state, T fallback);
  void refreshContent();
  void place(gfx::Rect& imageRect, gfx::Rect& titleRect) const;
  gfx::Size titleSize() const;

  ButtonType type_;
  std::map<unsigned, std::string> titles_;
  std::map<unsigned, gfx::Color> titleColors_;
  std::map<unsigned, gfx::Color> titleShadowColors_;
  std::map<unsigned, gfx::Image> images_;
  std::map<unsigned, gfx::Image> backgroundImages_;
  // Both subviews are made in the constructor and never replaced, so the accessors dereference
  // them without a check.
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<ImageView> imageView_;
  // The content insets shrink the bounds for both parts; the title and image insets then shrink
  // that part's box further.
  gfx::EdgeInsets contentInsets_, titleInsets_, imageInsets_;
  bool adjustsWhenHighlighted_ = true;
  bool adjustsWhenDisabled_ = true;
  bool showsTouch_ = false;
};

}  // namespace ui
