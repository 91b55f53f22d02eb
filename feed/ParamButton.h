#pragma once

// A button that draws itself (background, icon, title), carries a `param` (the tap
// info it reports) and tells its target of taps. A finger counts as on the button
// within 80 points of it; after a reported tap the button ignores touches for 0.1 s.

#include <string>

#include "layout/UniviewProtocols.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Image.h"
#include "platform/ui/View.h"

class ParamButton : public ui::View, public UniviewParamClickable {
 public:
  static constexpr double kNear = 80;
  static constexpr double kPressLock = 0.1;

  ParamButton();
  explicit ParamButton(const gfx::Rect& frame);
  ~ParamButton() override;

  const gfx::Image& backgroundImage() const { return backgroundImage_; }
  void setBackgroundImage(gfx::Image image);
  const gfx::Image& touchBackgroundImage() const { return touchBackgroundImage_; }
  void setTouchBackgroundImage(gfx::Image image) { touchBackgroundImage_ = std::move(image); }
  const gfx::Image& image() const { return image_; }
  void setImage(gfx::Image image);
  const std::string& title() const { return title_; }
  void setTitle(const std::string& title);
  int fontSize() const { return fontSize_; }
  // The regular system font of that size.
  void setFontSize(int size);
  const gfx::Font& font() const { return font_; }
  void setFont(gfx::Font font) { font_ = font; }
  gfx::Color fontColor() const { return fontColor_; }
  void setFont_color(gfx::Color color) { fontColor_ = color; }
  const gfx::Rect& imageRect() const { return imageRect_; }
  void setImageRect(const gfx::Rect& r) { imageRect_ = r; }
  bool touchEnable() const { return touchEnable_; }
  void setTouchEnable(bool on) { touchEnable_ = on; }
  void setParam(base::Value param) { param_ = std::move(param); }

  // UniviewParamClickable
  void setTouchDelegate(TouchHandler handler) override { handler_ = std::move(handler); }
  const base::Value& param() const override { return param_; }

  // Looks pressed: the finger is on it, a tap was just reported, or touches are off.
  bool looksPressed() const { return bPressed_ || bUnderPressed_ || !touchEnable_; }
  // How many times the view was asked to draw again (tests read it).
  int redraws() const { return redraws_; }

  void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;

 protected:
  void redraw();
  bool isNear(const ui::TouchSet& touches) const;
  // The icon and title, drawn by the rules of this button; icon and title sizes given.
  virtual void drawContent(gfx::Canvas& canvas, const gfx::Image& icon);
  void drawIconAndTitle(gfx::Canvas& canvas, const gfx::Image& icon, bool besideIcon);
  virtual bool drawsBackground() const { return true; }

 private:
  void pressedSuccessfull();

  gfx::Image backgroundImage_, touchBackgroundImage_, image_;
  std::string title_;
  gfx::Font font_ = gfx::Font::boldSystemFont(14);
  gfx::Color fontColor_ = gfx::Color::black();
  base::Value param_;
  TouchHandler handler_;
  bool touchEnable_ = true;
  bool bPressed_ = false;
  bool bUnderPressed_ = false;
  int fontSize_ = 14;
  gfx::Rect imageRect_;
  int redraws_ = 0;
};
