#pragma once

// The group screens on a widget stack in a window, signed in as the demo user
// against the in-process sandbox, with the manual clock. Screens they open that
// this folder does not build are stand-ins that keep their entry data.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "../detail/DetailPageFixture.h"
#include "core/ZEDataManager.h"
#include "core/ZETask.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LabelText.h"
#include "platform/ui/ProgressHUD.h"
#include "sandbox/DemoWorld.h"
#include "sandbox/GroupRoutes.h"

namespace group_screen_test {

using engine_test::kDemoUid;
using sandbox::GroupRoutes;

class GroupScreenTest : public detail_page_test::DetailPageTest {
 protected:
  void SetUp() override {
    DetailPageTest::SetUp();
    auto rows =
        base::Array::make({base::Dictionary::make({{"uuid", "Root"}, {"class", "DetailOpenedScreen"}})});
    for (const char* id :
         {"ZATeamHomePageViewController", "ZATeamListViewController", "ZATeamAddGroupViewController",
          "ZATeamFriendListViewController", "ZATeamDetailInfoViewController", "ZATeamFindViewController",
          "ZATeamSearchViewController"})
      rows->push(base::Dictionary::make({{"uuid", id}, {"class", id}}));
    for (const char* id : {"ZATeamDetailViewController", "ZAProfileViewController",
                           "ZATeamMyFaveViewController", "ZATeamShakeViewController"})
      rows->push(base::Dictionary::make({{"uuid", id}, {"class", "DetailOpenedScreen"}}));
    ZENavigationController::setRegistryRows(rows);
  }
  void TearDown() override {
    for (const auto& v : std::vector<ui::ViewRef>(window_->subviews()))
      if (std::dynamic_pointer_cast<ui::ButtonPanel>(v) || std::dynamic_pointer_cast<ui::ProgressHUD>(v))
        v->removeFromSuperview();
    DetailPageTest::TearDown();
  }
  // The root and the screen `uuid` by its own class; the screens it opens are stand-ins.
  static void registerScreen(const char* uuid, std::initializer_list<const char*> opened) {
    auto rows =
        base::Array::make({base::Dictionary::make({{"uuid", "Root"}, {"class", "DetailOpenedScreen"}}),
                           base::Dictionary::make({{"uuid", uuid}, {"class", uuid}})});
    for (const char* id : opened)
      rows->push(base::Dictionary::make({{"uuid", id}, {"class", "DetailOpenedScreen"}}));
    ZENavigationController::setRegistryRows(rows);
  }
  // What goes to the upload queue is kept in queued_ instead.
  void keepQueuedUploads() {
    ZETask::setUploadQueueHandler([this](const ZETask::TaskRef& task, ZETask::UploadQueueCompletion) {
      queued_.push_back(task);
      return true;
    });
  }
  // Waits until the engine has nothing out, then lets the screens settle.
  void settle() {
    waitUi(engineIdle);
    advance(0.5);
    waitUi(engineIdle);
  }
  // Scrolls a table to its foot and lays it out, as a flick comes to rest there: the
  // rows measured on the way in (topic rows start at an estimate) move the foot, so
  // it goes again until the foot stays put.
  static void restAtFoot(ui::TableView& table) {
    for (int pass = 0; pass < 20; ++pass) {
      double foot = std::max(0.0, table.contentSize().height - table.bounds().height());
      if (pass > 0 && table.contentOffset().y == foot) return;
      table.setContentOffset({0, foot});
      table.layoutIfNeeded();
    }
  }
  template <class Screen>
  std::shared_ptr<Screen> openScreen(const std::string& uuid, const base::Value& data) {
    auto screen = open<Screen>(uuid, data);
    settle();
    return screen;
  }
  // The texts of the overlays now in the key window, oldest first.
  std::vector<std::string> overlays() const { return testing_support::overlayTexts(*window_); }
  bool overlayShows(const std::string& text) const {
    auto all = overlays();
    return std::find(all.begin(), all.end(), text) != all.end();
  }
  template <class Panel>
  std::shared_ptr<Panel> panel() const {
    for (const auto& v : window_->subviews())
      if (auto p = std::dynamic_pointer_cast<Panel>(v); p && !p->isHidden()) return p;
    return nullptr;
  }
  static ZEJson held(const char* category, std::int64_t id) {
    return ZEDataManager::sharedInstance().getZEDataForCategory(category)->getZEJsonObjectForID(id);
  }

  std::vector<ZETask::TaskRef> queued_;
};

}  // namespace group_screen_test
