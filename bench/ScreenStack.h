#pragma once

// A window holding a screen stack whose root is an empty screen, for the benchmarks that
// open one screen over it as a tap on another screen would.

#include <cstdlib>
#include <memory>

#include "frame/ZEBaseViewController.h"
#include "frame/ZENavigationController.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Value.h"
#include "platform/ui/Window.h"

namespace bench_support {

class BenchRootScreen : public ZEBaseViewController {};

struct ScreenStack {
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<ZENavigationController> stack;
  WidgetRef root;
};

// The stack opens the screen of class `className` by the name `uuid`.
inline ScreenStack screenStack(const char* uuid, const char* className) {
  static const bool registered = base::ClassRegistry::add<BenchRootScreen>("BenchRootScreen");
  (void)registered;
  ScreenStack s;
  s.window = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
  s.window->makeKeyAndVisible();
  s.stack = std::make_shared<ZENavigationController>(gfx::Rect(0, 20, 320, 460));
  s.window->addSubview(s.stack);
  ZENavigationController::setRegistryRows(
      base::Array::make({base::Dictionary::make({{"uuid", "Root"}, {"class", "BenchRootScreen"}}),
                         base::Dictionary::make({{"uuid", uuid}, {"class", className}})}));
  if (!s.stack->pushWidget(nullptr, "Root", {}, false)) std::abort();
  s.root = s.stack->currentWidget();
  return s;
}

}  // namespace bench_support
