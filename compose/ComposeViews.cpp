/*
 * Builds the small views that the camera and the composers share, and switches two of them between
 * their empty and filled looks. The factories return views without a parent, which the caller has
 * to add to its own. PlaceBar and PictureHolder are bundles of shared pointers: copies refer to
 * the same views, and their const methods still change what is on screen. Both start in the empty
 * state; showPlace and show fill them, clear and hide take them back.
 */
#include "compose/ComposeViews.h"

#include "platform/ui/Animation.h"

namespace compose_views {

std::shared_ptr<ui::Button> takePhotoBarButton(const std::string& title, double x) {
  gfx::Image bg = stretchable("btn_takephoto_action.png", 20, 0);
  // The height follows the background picture, with 34 points when it is missing, so the button
  // keeps a touchable area.
  auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                        gfx::Rect(x, 15, 70, bg.isNull() ? 34 : bg.size().height));
  b->setBackgroundImage(bg, ui::kStateNormal);
  b->setBackgroundImage(stretchable("btn_takephoto_action_pressed.png", 20, 0), ui::kStateHighlighted);
  b->setFont(gfx::Font::boldSystemFont(14));
  // Titles and colours are set for each state, so a pressed or selected button looks the same
  // apart from its background.
  for (unsigned state : {ui::kStateNormal, ui::kStateHighlighted, ui::kStateSelected}) {
    b->setTitle(title, state);
    b->setTitleColor(gfx::Color::rgba(0.2, 0.2, 0.2), state);
    b->setTitleShadowColor(gfx::Color::rgba(1, 1, 1, 0.5), state);
  }
  b->titleLabel().setShadowOffset({0, 1});
  return b;
}

std::shared_ptr<ui::View> darkBar(const std::shared_ptr<ui::Label>& title) {
  auto bar = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 44));
  bar->setBackgroundColor(gfx::Color::hex(0x2B2F33));
  // The middle of 320 x 44. Only the centre is set, so the label must already have its size.
  title->setCenter({160, 22});
  bar->addSubview(title);
  return bar;
}

std::shared_ptr<ui::Button> darkBarButton(const std::string& title, double x) {
  // Seven points above and below the 30-point button centre it in the 44-point bar.
  auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(x, 7, 56, 30));
  b->setBackgroundImage(stretchable("Record_btn_location@2x.png", 5, 5), ui::kStateNormal);
  b->setBackgroundImage(stretchable("Record_btn_location_pressed@2x.png", 5, 5), ui::kStateHighlighted);
  b->setTitle(title);
  b->setFont(gfx::Font::boldSystemFont(14));
  b->setTitleColor(gfx::Color::hex(0x444444));
  b->setTitleColor(gfx::Color::hex(0xAAAAAA), ui::kStateDisabled);
  return b;
}

std::shared_ptr<ui::Button> toolButton(const std::string& imageName, const gfx::Rect& frame) {
  auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  b->setImage(image(imageName), ui::kStateNormal);
  b->imageView().setContentMode(ui::ContentMode::ScaleAspectFit);
  return b;
}

namespace {

// Changes one dimension and leaves the origin alone, so the view grows or shrinks at its bottom
// edge; setWidth does the same at the right edge.
void setHeight(ui::View& view, double height) {
  auto f = view.frame();
  view.setFrame({f.origin.x, f.origin.y, f.size.width, height});
}

void setWidth(ui::View& view, double width) {
  auto f = view.frame();
  view.setFrame({f.origin.x, f.origin.y, width, f.size.height});
}

}  // namespace

// The ground starts at y = 38, below the closed bar's 33 points, and stays hidden until a place is
// shown.
PlaceBar placeBar(double x, double y, double groundHeight) {
  PlaceBar bar;
  bar.button = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(x, y, 304, PlaceBar::kHeight));
  bar.button->setBackgroundImage(stretchable("Record_btn_location@2x.png", 5, 5), ui::kStateNormal);
  bar.button->setBackgroundImage(stretchable("Record_btn_location_pressed@2x.png", 5, 5),
                                 ui::kStateHighlighted);
  bar.icon = std::make_shared<ui::ImageView>(image("Record_icon_location@2x.png"));
  bar.icon->setFrame({10, 8, 14, 17});
  bar.button->addSubview(bar.icon);
  bar.label = std::make_shared<ui::Label>(gfx::Rect(30, 6, 260, 21));
  bar.label->setBackgroundColor(gfx::Color::clear());
  bar.label->setFont(gfx::Font::systemFont(14));
  bar.label->setTextColor(gfx::Color::hex(0x666666));
  bar.label->setText("位于...");
  bar.button->addSubview(bar.label);
  bar.ground = std::make_shared<ui::ImageView>(stretchable("Record_bg_photo@2x.png", 8, 8));
  bar.ground->setFrame({5, 38, 294, groundHeight});
  bar.ground->setHidden(true);
  bar.button->addSubview(bar.ground);
  return bar;
}

void PlaceBar::showPlace(const std::string& name, double height) const {
  label->setText("位于 " + name);
  ground->setHidden(false);
  // The caller chooses the height. To enclose the ground it must be at least 38 plus groundHeight,
  // for example 138 for a ground of 100.
  setHeight(*button, height);
}

// The map belongs to the composer and is only hidden, not removed; null is accepted for a bar
// without one.
void PlaceBar::clear(ui::View* map) const {
  label->setText("位于...");
  if (map) map->setHidden(true);
  ground->setHidden(true);
  setHeight(*button, kHeight);
}

PictureHolder pictureHolder(double y) {
  PictureHolder p;
  p.holder = std::make_shared<ui::ImageView>(stretchable("Record_bg_photo@2x.png", 8, 8));
  p.holder->setFrame({254, y, 54, 54});
  p.holder->setUserInteractionEnabled(true);
  // shown() reads this flag, so the holder's visibility is itself the record of whether there is a
  // picture.
  p.holder->setHidden(true);
  p.button = std::make_shared<ui::Button>(ui::ButtonType::Custom, gfx::Rect(5, 5, 44, 44));
  p.button->imageView().setContentMode(ui::ContentMode::ScaleAspectFill);
  p.button->setClipsToBounds(true);
  p.holder->addSubview(p.button);
  return p;
}

void PictureHolder::show(const gfx::Image& picture, ui::View& text) const {
  // The text is narrowed at once, outside the animation, so it is out of the way before the
  // picture lands.
  setWidth(text, PictureHolder::kTextWidthBesidePicture);
  const double w = holder->frame().size.width, h = holder->frame().size.height;
  button->setImage(picture, ui::kStateNormal);
  button->setImage(picture, ui::kStateHighlighted);
  button->setAlpha(0);
  button->setHidden(false);
  // From a 54-point holder the button starts 81 points square, left of the holder and transparent,
  // and ends at 44 x 44 with a 5-point border. Resetting alpha and frame here lets a second
  // picture fly in the same way.
  button->setFrame({-100, 30, 1.5 * w, 1.5 * h});
  holder->setHidden(false);
  // The animation keeps its own reference to the button, so it does not depend on this struct
  // staying alive.
  auto flying = button;
  ui::Animation::animate(0.7, [flying, w, h] {
    flying->setAlpha(1);
    flying->setFrame({5, 5, w - 10, h - 10});
  });
}

// The button keeps its old picture while hidden; the next show() replaces it.
void PictureHolder::hide(ui::View& text) const {
  holder->setHidden(true);
  setWidth(text, PictureHolder::kTextWidth);
}

}  // namespace compose_views
