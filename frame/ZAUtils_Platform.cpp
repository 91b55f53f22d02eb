/*
 * Answers questions about the device and system from the screen and hardware helpers, through one
 * shared instance that is made on first use. Only the screen type is remembered; the other answers
 * are worked out at each call.
 */
#include "frame/ZAUtils_Platform.h"

#include <cstdlib>
#include <memory>
#include <mutex>

#include "core/UIDeviceHardware.h"
#include "platform/base/Singleton.h"
#include "platform/ui/Screen.h"

namespace {
base::SharedSlot<ZAUtils_Platform>& instance() {
  static base::Singleton<base::SharedSlot<ZAUtils_Platform>> p;
  return *p;
}
}  // namespace

ZAUtils_Platform& ZAUtils_Platform::sharedInstance() {
  return *instance().get([] { return std::make_shared<ZAUtils_Platform>(); });
}

void ZAUtils_Platform::purgeSharedInstance() { instance().take(); }

std::string ZAUtils_Platform::systemVersionName() const { return ui::Screen::main().systemVersion(); }

// Parsing stops at the second dot, and a text that doesn't start with a number gives 0.
float ZAUtils_Platform::systemVersion() const { return std::strtof(systemVersionName().c_str(), nullptr); }

std::string ZAUtils_Platform::systemModel() const { return "iPhone"; }

std::string ZAUtils_Platform::hardwarePlatform() const { return UIDeviceHardware::platform(); }

int ZAUtils_Platform::screenType() {
  // -1 means both "not worked out yet" and "unknown height", so only 0 and 1 are kept.
  if (screenType_ != -1) return screenType_;
  double height = ui::Screen::main().bounds().size.height;
  // A height of 568 falls in this range and 480 in the next; exactly 481, or 569 and more, gives
  // -1.
  if (height > 481 && height < 569) {
    screenType_ = 1;
  } else if (height < 481) {
    screenType_ = 0;
  } else {
    screenType_ = -1;
  }
  return screenType_;
}

bool ZAUtils_Platform::isCurrentOSMoreThan7() const { return systemVersion() >= 7.0f; }
