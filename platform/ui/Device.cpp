/*
 * Holds one orientation for the whole process, portrait until set, and stores values unchecked.
 */
#include "platform/ui/Device.h"

namespace ui {

namespace {
int& current() {
  static int orientation = Device::kPortrait;
  return orientation;
}
}  // namespace

int Device::orientation() { return current(); }
void Device::setOrientation(int orientation) { current() = orientation; }

}  // namespace ui
