/*
 * Turns a shake's begin and end into two notifications carrying this window; other motion subtypes
 * return early and post nothing.
 */
#include "app/ZAMotionWindow.h"

#include "platform/base/NotificationCenter.h"

void ZAMotionWindow::motionBegan(int subtype) {
  if (subtype != kMotionShake) return;
  base::NotificationCenter::defaultCenter().post(kShakeBegan, base::Value(shared_from_this()));
}

void ZAMotionWindow::motionEnded(int subtype) {
  if (subtype != kMotionShake) return;
  base::NotificationCenter::defaultCenter().post(kShake, base::Value(shared_from_this()));
}
