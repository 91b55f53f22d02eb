/*
 * Checks the shared application object: the notices it posts on state changes, its window list and
 * key window, the URLs it records and its status settings. The memory-pressure watch and the
 * shared screen are covered as well. Application and screen outlive each test, so the fixture
 * resets them around it.
 */
#include <gtest/gtest.h>

#include "platform/base/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/MemoryPressureMonitor.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace ui {
namespace {

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override { Application::shared().reset(); }
  void TearDown() override {
    Application::shared().reset();
    Screen::main().reset();
  }
};

TEST_F(ApplicationTest, StateChangesPassThroughTheInBetweenStates) {
  Application& app = Application::shared();
  // Its address also serves as the observer key, so one removeObserver() call ends all six
  // registrations.
  std::vector<std::string> seen;
  auto& centre = base::NotificationCenter::defaultCenter();
  for (const char* name :
       {Application::kWillResignActive, Application::kDidEnterBackground, Application::kWillEnterForeground,
        Application::kDidBecomeActive, Application::kWillTerminate, Application::kDidReceiveMemoryWarning})
    centre.addObserver(&seen, name, [&](const base::Notification& n) { seen.push_back(n.name); });
  app.enterBackground();
  app.enterBackground();  // already there: nothing more
  app.becomeActive();
  app.receiveMemoryWarning();
  // The default centre is shared and the callbacks write to this local list, so they have to be
  // removed before the list goes. It also comes before terminate(), which is why kWillTerminate is
  // observed but not expected.
  centre.removeObserver(&seen);
  app.terminate();
  EXPECT_EQ(seen, (std::vector<std::string>{Application::kWillResignActive, Application::kDidEnterBackground,
                                            Application::kWillEnterForeground, Application::kDidBecomeActive,
                                            Application::kDidReceiveMemoryWarning}));
  // terminate() leaves the state that becomeActive() had set.
  EXPECT_EQ(app.state(), Application::State::Active);
}

// Where the kernel has no memory-pressure file nothing is watched; where it has
// one, the watch starts and stops without a notice.
TEST_F(ApplicationTest, MemoryPressureIsWatchedOnlyWhereTheKernelOffersIt) {
  MemoryPressureMonitor none;
  EXPECT_FALSE(none.start("/nonexistent/pressure/memory"));
  EXPECT_FALSE(none.isWatching());
  MemoryPressureMonitor real;
  // Whether this succeeds depends on the machine; where it returns false, the checks inside are
  // skipped.
  if (real.start()) {
    EXPECT_TRUE(real.isWatching());
    real.stop();
    EXPECT_FALSE(real.isWatching());
  }
}

TEST_F(ApplicationTest, KeyWindowUrlsAndChrome) {
  Application& app = Application::shared();
  auto first = View::make<Window>(Screen::main().bounds());
  EXPECT_TRUE(first->isHidden());
  first->makeKeyAndVisible();
  EXPECT_FALSE(first->isHidden());
  {
    auto second = View::make<Window>(Screen::main().bounds());
    second->makeKeyWindow();
    EXPECT_EQ(app.keyWindow(), second.get());
    EXPECT_FALSE(first->isKeyWindow());
    // The second window counts although it was never made visible.
    EXPECT_EQ(app.windows().size(), 2u);
  }
  // A key window that goes away leaves no dangling key window.
  EXPECT_EQ(app.keyWindow(), nullptr);
  // The list does not keep windows alive: the second left it when its last owner went out of
  // scope.
  EXPECT_EQ(app.windows().size(), 1u);

  EXPECT_TRUE(app.openURL("extern://profile"));
  // An empty URL is refused and not recorded, so only the first one is in the list below.
  EXPECT_FALSE(app.openURL(""));
  EXPECT_EQ(app.openedURLs(), std::vector<std::string>{"extern://profile"});
  app.setIconBadgeNumber(12);
  app.setStatusBarHidden(true, true);
  app.setStatusBarStyle(Application::StatusBarStyle::LightContent);
  app.setNetworkActivityIndicatorVisible(true);
  EXPECT_EQ(app.iconBadgeNumber(), 12);
  EXPECT_TRUE(app.isStatusBarHidden());
  EXPECT_TRUE(app.isNetworkActivityIndicatorVisible());

  // Size and version stay changed in the shared screen until TearDown() resets it.
  Screen::main().setSize(Screen::kSize568);
  Screen::main().setSystemVersion("7.0.4");
  EXPECT_EQ(Screen::main().bounds(), gfx::Rect(0, 0, 320, 568));
  EXPECT_EQ(Screen::main().scale(), 2);
  EXPECT_EQ(Screen::main().systemVersion(), "7.0.4");
}

}  // namespace
}  // namespace ui
