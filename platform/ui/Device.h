#pragma once

// The device's physical orientation as the phone reports it: 1 portrait, 2 upside
// down, 3 landscape left, 4 landscape right, 5 face up, 6 face down, 0 unknown.
// A desktop stands upright; a driver or a test may say otherwise. Main thread.

namespace ui {

class Device {
 public:
  enum Orientation {
    kUnknown = 0,
    kPortrait = 1,
    kUpsideDown = 2,
    kLandscapeLeft = 3,
    kLandscapeRight = 4,
    kFaceUp = 5,
    kFaceDown = 6
  };
  static int orientation();
  static void setOrientation(int orientation);
};

}  // namespace ui
