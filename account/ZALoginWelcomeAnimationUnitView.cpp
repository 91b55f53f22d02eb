/*
 * Lays out three layers (background, picture, text) and animates the change from one page to the
 * next. During a change, temporary image copies do the moving and fading while the view's own
 * layers are hidden. Only when the last animation completes do the own layers take over the new
 * images and become visible again.
 */
#include "account/ZALoginWelcomeAnimationUnitView.h"

#include "platform/ui/Animation.h"

ZALoginWelcomeAnimationUnitView::ZALoginWelcomeAnimationUnitView(const gfx::Rect& frame) : ui::View(frame) {
  const double h = frame.height();
  setUserInteractionEnabled(false);
  setClipsToBounds(true);
  bgImageView_ = std::make_shared<ui::ImageView>(bounds());
  bgImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  bgImageView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  addSubview(bgImageView_);
  picMiddleScrollView_ = std::make_shared<ui::ScrollView>(bounds());
  picMiddleScrollView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  picMiddleScrollView_->setContentSize({400, h});
  // On a 320 wide frame the offset centres the 400 wide content: (400 - 320) / 2 = 40.
  picMiddleScrollView_->setContentOffset({40, 0});
  picMiddleScrollView_->setUserInteractionEnabled(false);
  picMiddleImageView_ = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, 400, h));
  picMiddleImageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
  picMiddleScrollView_->addSubview(picMiddleImageView_);
  addSubview(picMiddleScrollView_);
  textTopScrollView_ = std::make_shared<ui::ScrollView>(bounds());
  textTopScrollView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  textTopScrollView_->setBackgroundColor(gfx::Color::clear());
  textTopScrollView_->setContentSize({560, h});
  // The same centring for the text: (560 - 320) / 2 = 120, which is also the x of the text image,
  // so at rest the image starts at the view's left edge.
  textTopScrollView_->setContentOffset({120, 0});
  textTopImageView_ = std::make_shared<ui::ImageView>(gfx::Rect(120, 0, 320, h));
  textTopImageView_->setContentMode(ui::ContentMode::Top);
  textTopScrollView_->addSubview(textTopImageView_);
  addSubview(textTopScrollView_);
}

void ZALoginWelcomeAnimationUnitView::setUIWithBgImg(const gfx::Image& bg, const gfx::Image& pic,
                                                     const gfx::Image& txt) {
  bgImageView_->setImage(bg);
  picMiddleImageView_->setImage(pic);
  textTopImageView_->setImage(txt);
}

// Image views sit inside scroll views that get the same alpha, and nested alphas multiply. The
// values used here, 0 and 1, come out unchanged; 0.5 would show as 0.25 for the picture and the
// text.
void ZALoginWelcomeAnimationUnitView::setOwnAlpha(double alpha) {
  for (ui::View* v : std::initializer_list<ui::View*>{bgImageView_.get(), picMiddleScrollView_.get(),
                                                      picMiddleImageView_.get(), textTopScrollView_.get(),
                                                      textTopImageView_.get()})
    v->setAlpha(alpha);
}

void ZALoginWelcomeAnimationUnitView::resetUI(bool animated) {
  textTopScrollView_->setContentOffset({120, 0}, animated);
}

void ZALoginWelcomeAnimationUnitView::showChangeAnimationWithBgImg(const gfx::Image& bg,
                                                                   const gfx::Image& pic,
                                                                   const gfx::Image& txt, bool next) {
  // Each copy is added on top of everything added before it, so the order of the calls is the
  // stacking order.
  auto copy = [this](const gfx::Image& image, const gfx::Rect& frame, ui::ContentMode mode) {
    auto view = std::make_shared<ui::ImageView>(frame);
    view->setImage(image);
    view->setContentMode(mode);
    addSubview(view);
    return view;
  };
  // The picture lives in scrolled content, while its copy is a direct child of this view, so the
  // frame has to be converted. At rest its x is 0 - 40 = -40.
  const gfx::Rect picFrame = picMiddleImageView_->convertRectTo(picMiddleImageView_->bounds(), this);
  const double w = picFrame.width();
  auto oldBg = copy(bgImageView_->image(), bgImageView_->frame(), bgImageView_->contentMode());
  auto oldPic = copy(picMiddleImageView_->image(), picFrame, picMiddleImageView_->contentMode());
  auto oldTxt = copy(textTopImageView_->image(), {{0, 0}, textTopImageView_->frame().size},
                     textTopImageView_->contentMode());
  // The next page pushes the old one out to the left, the previous page to the right.
  const double out = next ? -w : w;
  ui::Animation::animate(
      1.0,
      [&] {
        oldPic->setFrame({out, 0, picFrame.width(), picFrame.height()});
      },
      [oldBg, oldPic](bool) {
        oldBg->removeFromSuperview();
        oldPic->removeFromSuperview();
      });
  // Fades the old copies within a third of a second, so the picture is already invisible while its
  // one second slide goes on. That is why the slide's completion, not this one, removes the
  // picture.
  ui::Animation::animate(
      1.0 / 3,
      [&] {
        oldBg->setAlpha(0);
        oldPic->setAlpha(0);
        gfx::Rect f = oldTxt->frame();
        oldTxt->setFrame({out, 0, f.width(), f.height()});
        oldTxt->setAlpha(0);
      },
      [oldTxt](bool) { oldTxt->removeFromSuperview(); });
  setOwnAlpha(0);
  auto newBg = copy(bg, bgImageView_->frame(), bgImageView_->contentMode());
  // Placed at -40, where the view's own picture rests, so that nothing jumps when the copy is
  // swapped for it.
  auto newPic = copy(pic, {-40, 0, picFrame.width(), picFrame.height()}, picMiddleImageView_->contentMode());
  auto newTxt = copy(txt, {{0, 0}, textTopImageView_->frame().size}, textTopImageView_->contentMode());
  for (auto* v : {newBg.get(), newPic.get(), newTxt.get()}) v->setAlpha(0);
  ui::AnimationOptions linear;
  linear.curve = ui::AnimationCurve::Linear;
  // Holding a shared reference keeps the view alive until the completion has run. The images are
  // captured by value there because the reference parameters end with this call.
  auto self = std::static_pointer_cast<ZALoginWelcomeAnimationUnitView>(ref());
  ui::Animation::animate(
      1.0, 0.3, linear,
      [&] {
        newBg->setAlpha(1);
        newPic->setAlpha(1);
        newTxt->setAlpha(1);
      },
      [self, newBg, newPic, newTxt, bg, pic, txt](bool) {
        newBg->removeFromSuperview();
        newPic->removeFromSuperview();
        newTxt->removeFromSuperview();
        self->setOwnAlpha(1);
        self->setUIWithBgImg(bg, pic, txt);
        self->resetUI(false);
      });
}
