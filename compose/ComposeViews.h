#pragma once

// Small view pieces the composers and pickers share: the white bold title of
// their bars, the camera bars' buttons, the composers' place bar and picture
// holder, besides the bundle pictures.

#include <memory>
#include <string>

#include "frame/BarTitle.h"
#include "frame/ScreenImages.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace compose_views {

using bar_title::titleLabel;
using screen_images::image;
using screen_images::stretchable;
using screen_images::tileBackground;

// A 70-point button of the camera's bottom bars at (x, 15): "btn_takephoto_action"
// backgrounds, bold 14-point dark title with a light shadow.
std::shared_ptr<ui::Button> takePhotoBarButton(const std::string& title, double x);

// The dark 44-point bar of the voice and group post composers with `title`
// centred on it, and the light buttons on that bar (56 x 30 at (x, 7), bold
// 14-point dark title, grey when disabled).
std::shared_ptr<ui::View> darkBar(const std::shared_ptr<ui::Label>& title);
std::shared_ptr<ui::Button> darkBarButton(const std::string& title, double x);
// A tool button under a composer's text: its picture aspect-fitted in `frame`.
std::shared_ptr<ui::Button> toolButton(const std::string& imageName, const gfx::Rect& frame);

// The place bar of the record, voice and check-in composers: a light button with
// the pin and "位于..."; with a place it reads "位于 <name>" and grows over the
// ground of the place's small map (the composer puts the map on it).
struct PlaceBar {
  static constexpr double kHeight = 33;

  std::shared_ptr<ui::Button> button;
  std::shared_ptr<ui::ImageView> icon, ground;
  std::shared_ptr<ui::Label> label;

  // "位于 <name>", the ground shown, the bar `height` high.
  void showPlace(const std::string& name, double height) const;
  // "位于...", the map (if any) and its ground hidden, the bar kHeight high.
  void clear(ui::View* map) const;
};
// The bar at (x, y), 304 wide, over a hidden map ground `groundHeight` high.
PlaceBar placeBar(double x, double y, double groundHeight);

// The framed square beside the text of the composers with one picture, holding
// the picture's button (aspect-filled, clipped). Hidden until a picture comes.
struct PictureHolder {
  // The width of the text beside the holder, and while it is hidden.
  static constexpr double kTextWidthBesidePicture = 238, kTextWidth = 287;

  std::shared_ptr<ui::ImageView> holder;
  std::shared_ptr<ui::Button> button;

  bool shown() const { return holder && !holder->isHidden(); }
  // The picture flies in from the left while the text narrows to make room.
  void show(const gfx::Image& picture, ui::View& text) const;
  // The holder goes and the text takes its width back.
  void hide(ui::View& text) const;
};
// The holder at (254, y), 54 square.
PictureHolder pictureHolder(double y);

}  // namespace compose_views
