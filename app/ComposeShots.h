#pragma once

// The walk's steps through the create menu and the composers: the menu opened by
// touches, the camera (with no camera to show), a record written with a picture
// from the pictures folder through the camera's album button and sent
// (then the feed with it), the photo upload composer with its album chooser, the
// crop screen and the diary composer.

#include <memory>
#include <vector>

#include "app/ShotsWalk.h"

namespace ui {
class ViewController;
}

std::vector<ShotStep> composeShotSteps();
// The screen on top of what the centre presents (inside its navigation controller).
std::shared_ptr<ui::ViewController> presentedOverCentre();
// The same as a `Screen`: none when nothing is presented or it is another screen.
template <class Screen>
std::shared_ptr<Screen> presentedOverCentre() {
  return std::dynamic_pointer_cast<Screen>(presentedOverCentre());
}
