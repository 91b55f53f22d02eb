#include "square/ZERoundButton.h"

#include <cmath>
#include <numbers>

#include "frame/ScreenImages.h"
#include "platform/ui/Animation.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kSector = kPi / 6;

std::vector<std::string> sectorImages() {
  std::vector<std::string> names;
  for (int i = 1; i <= ZERoundButton::kSectors; ++i)
    names.push_back("inquire_" + std::to_string(i) + "@2x.png");
  return names;
}

double reduced(double a) {
  while (a < 0) a += 2 * kPi;
  while (a > 2 * kPi) a -= 2 * kPi;
  return a;
}

}  // namespace

ZERoundButton::ZERoundButton(const gfx::Rect& frame)
    : ZERoundButton("inquire_00@2x.png", "inquire_pointer@2x.png", sectorImages(), frame) {}

ZERoundButton::ZERoundButton(const std::string& mainImage, const std::string& centerImage,
                             const std::vector<std::string>& partImages, const gfx::Rect& frame)
    : ui::View(frame) {
  build(mainImage, centerImage, partImages);
}

ZERoundButton::~ZERoundButton() { bDelegate_ = nullptr; }

void ZERoundButton::build(const std::string& mainImage, const std::string& centerImage,
                          const std::vector<std::string>& partImages) {
  bgView_ = std::make_shared<ui::ImageView>(bounds());
  bgView_->setImage(screen_images::ownImage(mainImage));
  addSubview(bgView_);
  for (int i = 0; i < kSectors; ++i) {
    auto part = std::make_shared<ui::ImageView>(bounds());
    part->setBackgroundColor(gfx::Color::clear());
    if (static_cast<std::size_t>(i) < partImages.size())
      partImages_[static_cast<std::size_t>(i)] = partImages[static_cast<std::size_t>(i)];
    part->setTransform(gfx::AffineTransform::makeRotation(i * kSector));
    addSubview(part);
    fgView_[static_cast<std::size_t>(i)] = part;
    showSector(i, i == 0);
  }
  auto center = std::make_shared<ui::ImageView>(bounds());
  center->setImage(screen_images::ownImage(centerImage));
  addSubview(center);

  rotationGestureRecognizer_ = std::make_shared<ui::OneFingerRotationGestureRecognizer>();
  rotationGestureRecognizer_->addTarget(this, [this](ui::GestureRecognizer& g) {
    rotateButton(g.state(), static_cast<ui::OneFingerRotationGestureRecognizer&>(g).rotation());
  });
  addGestureRecognizer(rotationGestureRecognizer_);
  tapGestureRecognizer_ = std::make_shared<ui::TapGestureRecognizer>();
  tapGestureRecognizer_->addTarget(this, [this](ui::GestureRecognizer&) { tapped(); });
  addGestureRecognizer(tapGestureRecognizer_);
}

ZERoundButton::Position ZERoundButton::positionOf(double angle) {
  double a = reduced(angle);
  Position p;
  p.k = static_cast<int>(a / kSector);
  p.r = a - p.k * kSector;
  int k = p.r > kSector / 2 ? p.k + 1 : p.k;
  p.index = k == 0 || k == 12 ? 0 : 12 - k;
  return p;
}

void ZERoundButton::turnBy(double delta) {
  bgView_->setTransform(bgView_->transform().rotated(delta));
  for (auto& part : fgView_) part->setTransform(part->transform().rotated(delta));
}

void ZERoundButton::showSector(int index, bool shown) {
  auto& part = *fgView_[static_cast<std::size_t>(index)];
  part.setHidden(!shown);
  const std::string& name = partImages_[static_cast<std::size_t>(index)];
  if (!shown)
    part.setImage(gfx::Image());
  else if (part.image().isNull() && !name.empty())
    part.setImage(screen_images::ownImage(name));
}

void ZERoundButton::showOnly(int index) {
  for (int i = 0; i < kSectors; ++i) showSector(i, i == index);
}

int ZERoundButton::highlighted() const {
  int shown = -1;
  for (int i = 0; i < kSectors; ++i) {
    if (fgView_[static_cast<std::size_t>(i)]->isHidden()) continue;
    if (shown >= 0) return -1;
    shown = i;
  }
  return shown;
}

void ZERoundButton::rotateButton(ui::GestureState state, double delta) {
  if (bDelegate_) bDelegate_->rotateBegin();
  if (state == ui::GestureState::Began || state == ui::GestureState::Changed) {
    turnBy(delta);
    currentRotation_ += delta;
    return;
  }
  // A cancelled turn snaps too, so that the turn always comes to an end.
  if (state != ui::GestureState::Ended && state != ui::GestureState::Cancelled) return;
  Position p = positionOf(currentRotation_);
  currentIndex_ = p.index;
  double snap = p.r > kSector / 2 ? kSector - p.r : -p.r;
  ui::AnimationOptions options;
  options.allowUserInteraction = true;
  options.beginFromCurrentState = true;
  std::weak_ptr<ZERoundButton> weak = base::sharedFrom<ZERoundButton>(this);
  ui::Animation::animate(
      kSnapSeconds, 0, options, [this, snap] { turnBy(snap); },
      [weak](bool) {
        auto me = weak.lock();
        if (!me) return;
        me->showOnly(me->currentIndex_);
        if (me->bDelegate_) me->bDelegate_->rotateEnded();
      });
  currentRotation_ += snap;
}

void ZERoundButton::rotateToIndex(int index) {
  double b = reduced(currentRotation_);
  double target = index == 0 ? 2 * kPi : (12 - index) * kSector + 2 * kPi;
  double d = target - b;
  turnBy(d);
  showOnly(index);
  currentRotation_ += d;
}

void ZERoundButton::tapped() { setTransform(gfx::AffineTransform::identity()); }
