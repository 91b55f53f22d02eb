/*
 * Builds and takes down the surroundings of a compose test: a data folder of its own, fresh
 * settings, and a 320 by 480 window whose side panel and container reach the code through the
 * installed shell. SetUp has to run before the other helpers, which rely on the window and
 * settings it prepares. Tests then step the manual clock and run loop together, and read results
 * from the overlay text or from the captured tasks.
 */
#include "ComposeTestSupport.h"

#include "../core/EngineTestSupport.h"
#include "core/ZAConfigs.h"
#include "core/ZEEngine.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "frame/ZEUGCMenu.h"
#include "platform/base/Paths.h"
#include "platform/base/Preferences.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"

namespace compose_test {

// Members are destroyed after this body, so `home_` still exists while the writes settle.
ComposeTest::~ComposeTest() { engine_test::settleDataFolderWrites(); }

void ComposeTest::SetUp() {
  base::Paths::setDataDirOverride(home_.path());
  // The user's own pictures are never read: an empty library unless a test makes one.
  services::PhotoLibrary::setRootOverride(home_ / "Pictures");
  ZAConfigs::resetSharedInstance();
  // As at start-up: the upload items find the signed-in user's folders through these.
  ZEEngine::installSessionProviders();
  window_ = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
  window_->makeKeyAndVisible();
  shell_->container = std::make_shared<ui::ViewController>();
  shell_->panel = shell_->container->view();
  shell_->panel->setFrame({0, 0, 320, 480});
  window_->addSubview(shell_->panel);
  ZEFrameShell::install(shell_);
}

void ComposeTest::TearDown() {
  ZEUGCMenu::purgeSharedInstance();
  ZEFrameShell::install(nullptr);
  ZEUploadQueueItemsManager::installHandlers();
  base::RunLoop::current().runUntilIdle();
  ZAConfigs::resetSharedInstance();
  services::PhotoLibrary::setRootOverride(std::nullopt);
  window_.reset();
}

namespace {

// The overlay's own text, or the text of the label it was built with.
std::string textIn(const ui::View& view) {
  if (auto* label = dynamic_cast<const ui::Label*>(&view); label && !label->text().empty())
    return label->text();
  for (const auto& sub : view.subviews())
    if (auto text = textIn(*sub); !text.empty()) return text;
  return "";
}

}  // namespace

std::string ComposeTest::overlayText() const {
  std::string text;
  // There is no early exit, so the last visible HUD in subview order wins.
  for (const auto& v : window_->subviews())
    if (auto hud = std::dynamic_pointer_cast<ui::ProgressHUD>(v); hud && !hud->isHidden())
      text = hud->labelText().empty() ? textIn(*hud) : hud->labelText();
  return text;
}

void ComposeTest::advance(double seconds) {
  // The 1e-9 keeps rounding in the summed steps from adding a tiny extra one. For 0.05 s the steps
  // are 0.02, 0.02 and 0.01.
  for (double done = 0; done < seconds - 1e-9; done += 0.02) {
    clock_->advance(std::min(0.02, seconds - done));
    base::RunLoop::current().runUntilIdle();
  }
}

void ComposeTest::signIn(const std::string& uid) { ZAConfigs::sharedInstance().setUid(uid); }

void ComposeTest::captureUploads() {
  // The handler holds `this`, so it must not be called after the fixture is gone. The completion
  // is dropped uncalled.
  ZETask::setUploadQueueHandler([this](const ZETask::TaskRef& task, ZETask::UploadQueueCompletion) {
    queued_.push_back(task);
    return true;
  });
}

}  // namespace compose_test
