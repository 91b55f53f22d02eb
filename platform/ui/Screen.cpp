/*
 * Keeps one shared Screen, which reset refills in place with defaults.
 */
#include "platform/ui/Screen.h"

#include "platform/base/Singleton.h"

namespace ui {

Screen& Screen::main() {
  static base::Singleton<Screen> screen;
  return *screen;
}

void Screen::reset() { *this = Screen(); }

}  // namespace ui
