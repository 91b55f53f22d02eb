#pragma once

// The sign dial: a wheel of the twelve signs that one finger turns. When the
// finger lifts the wheel snaps to the nearest sign and only that sector's
// highlight shows; a hidden highlight holds no picture (each is a full-size
// picture of the dial), the shown one is read when it comes into sight. Angles are radians, clockwise
// positive on screen; sector i (sign index i) lies at i × 30° and the pointer marks the sector the turn has
// brought to angle 0.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ImageView.h"
#include "platform/ui/OneFingerRotationGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"

class ZERoundButtonDelegate {
 public:
  virtual ~ZERoundButtonDelegate() = default;
  virtual void rotateBegin() {}
  virtual void rotateEnded() {}
};

class ZERoundButton : public ui::View {
 public:
  static constexpr int kSectors = 12;
  static constexpr double kSnapSeconds = 0.3;

  // The dial with the horoscope's pictures.
  explicit ZERoundButton(const gfx::Rect& frame);
  ZERoundButton(const std::string& mainImage, const std::string& centerImage,
                const std::vector<std::string>& partImages, const gfx::Rect& frame);
  ~ZERoundButton() override;

  // The sector under the pointer at an angle, and the remainder past its lower
  // edge: k sectors (0..12) and r in [0, 30°).
  struct Position {
    int index = 0;
    int k = 0;
    double r = 0;
  };
  static Position positionOf(double angle);

  // Turns the wheel at once so that sector i is selected (and only it
  // highlighted).
  void rotateToIndex(int index);
  int resultIndex() const { return positionOf(currentRotation_).index; }
  double currentRotation() const { return currentRotation_; }
  void setCurrentRotation(double angle) { currentRotation_ = angle; }
  int currentIndex() const { return currentIndex_; }
  ZERoundButtonDelegate* bDelegate() const { return bDelegate_; }
  void setBDelegate(ZERoundButtonDelegate* delegate) { bDelegate_ = delegate; }

  // The recogniser's report (each move, and the end of the turn).
  void rotateButton(ui::GestureState state, double delta);
  void tapped();

  const std::shared_ptr<ui::ImageView>& bgView() const { return bgView_; }
  const std::array<std::shared_ptr<ui::ImageView>, kSectors>& fgView() const { return fgView_; }
  // The index of the one highlight shown, -1 when none or several are.
  int highlighted() const;

 private:
  void build(const std::string& mainImage, const std::string& centerImage,
             const std::vector<std::string>& partImages);
  void turnBy(double delta);
  void showOnly(int index);
  void showSector(int index, bool shown);

  std::shared_ptr<ui::ImageView> bgView_;
  std::array<std::shared_ptr<ui::ImageView>, kSectors> fgView_;
  std::array<std::string, kSectors> partImages_;
  std::shared_ptr<ui::OneFingerRotationGestureRecognizer> rotationGestureRecognizer_;
  std::shared_ptr<ui::TapGestureRecognizer> tapGestureRecognizer_;
  double currentRotation_ = 0;
  int currentIndex_ = 0;
  ZERoundButtonDelegate* bDelegate_ = nullptr;
};
