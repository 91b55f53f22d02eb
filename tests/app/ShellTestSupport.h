#pragma once

// The whole client started as the application starts it, on the manual clock, in a
// data folder of its own: the services of subsystems that are not built, the
// outside kits and the screens are test doubles that write what is asked of them
// into one journal.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ZEAppDelegate.h"
#include "app/ZEAppStartup.h"
#include "core/MyUserInfo.h"
#include "core/ZAConfigs.h"
#include "core/ZALogService.h"
#include "core/ZENamedService.h"
#include "frame/ZEBaseViewController.h"
#include "frame/ZENavigationController.h"
#include "frame/ZEUGCMenu.h"
#include "platform/base/Paths.h"
#include "platform/base/Preferences.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UsageReport.h"
#include "platform/services/OutsideKit.h"
#include "platform/ui/Application.h"
#include "platform/ui/StatusBarOverlay.h"
#include "support/ScopedManualClock.h"
#include "support/TempDir.h"

namespace shell_test {

std::vector<std::string>& journal();

// The ids of the screens that the shell opens, all one recording screen.
inline const char* const kScreens[] = {
    "DynamicViewController",        "ZAMessageCenterViewController", "ZADetailViewController",
    "ZATeamHomePageViewController", "ZATeamDetailViewController",    "ZATeamRepasteViewController",
    "ZEFortuneController",          "ZAAppListViewController",       "ZAMenuScreen",
};

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Stores a session for user 10001 (a half-made account when asked), as a
  // previous run would have left it.
  void storeSession(bool halfMade = false);
  std::shared_ptr<ZEAppDelegate> launch(const ZEAppDelegate::LaunchOptions& options = {});
  void advance(double seconds) {
    for (double left = seconds; left > 1e-9; left -= 0.05) {
      clock_->advance(std::min(0.05, left));
      base::RunLoop::main().runUntilIdle();
    }
  }
  // The uuids of a stack, bottom to top.
  static std::vector<std::string> uuids(const ZENavigationController& stack);
  // The usage log's entries of one type, as "action" or "action=value".
  static std::vector<std::string> logged(int type, bool withValue = false);

  testing_support::ScopedManualClock clock_{1700000000.0};
  testing_support::TempDir home_;
  std::shared_ptr<ZEAppDelegate> shell_;
};

}  // namespace shell_test
