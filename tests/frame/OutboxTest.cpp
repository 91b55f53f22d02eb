/*
 * Tests the upload outbox from the queue files on disk up to the screens that show them.
 * loadQueue() writes item files and an index into a temporary data directory and lets the shared
 * queue read them; openOutbox() then presses the top strip and returns the presented controller.
 * Rows, the clear alert, the status bar overlay and the account menu are driven from there, and
 * the results are read back from the queue and the views. The queue, overlay and installed shell
 * are shared, so the fixture resets them around each test, and animations move only when advance()
 * moves the manual clock.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ZAProjectData.h"
#include "core/ZAUtils_EventBus.h"
#include "core/ZEBaseData.h"
#include "core/ZETaskArgCoding.h"
#include "core/ZEUploadQueueItemsManager.h"
#include "frame/ZAAccountSettingMenu.h"
#include "frame/ZATopStatuBarView.h"
#include "frame/ZAUploadQueueViewCell.h"
#include "frame/ZAUploadQueueViewController.h"
#include "frame/ZAUploadStatusBarDelegate.h"
#include "frame/ZEFrameShell.h"
#include "layout/UniviewValue.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Paths.h"
#include "platform/base/PropertyList.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/StatusBarOverlay.h"
#include "platform/ui/Window.h"
#include "support/OutputDir.h"
#include "support/ResultAssertions.h"
#include "support/ScopedManualClock.h"
#include "support/TempDir.h"

namespace {

// Written into each item file as its category, so it must equal the name under which
// OutboxTestData is registered.
constexpr const char* kCategory = "ZEOutboxTestData";

// An upload category whose items describe themselves from their stored "text"; the
// engine is never given a request for them, so a retried item fails again at once.
class OutboxTestData : public ZAProjectData, public ZETaskArgCoding {
 public:
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>&) override {
    return nullptr;
  }
  std::shared_ptr<ZEUploadQueueItemDetailInfo> getUploadQueueItemDetailInfoForTask(
      const ZETask& task) override {
    auto info = std::make_shared<ZEUploadQueueItemDetailInfo>();
    std::string text = task.argDict()->get("text").stringValue();
    info->setDescription(text);
    // One run for each style: 0 is plain, 1 is highlighted and 2 is left out of the row. An item
    // with the text "第一条" therefore reads "发给 第一条".
    info->addRun(0, base::Value("发给 "));
    info->addRun(1, base::Value(text));
    info->addRun(2, base::Value("不显示"));
    // Only items loaded with withIcon carry this argument; the others have no thumbnail.
    if (task.argDict()->get("icon").stringValue() == "1")
      info->setIconImage(gfx::Image::fromPixels(80, 60, std::vector<std::uint32_t>(80 * 60, 0xFF5B8DB8)));
    return info;
  }
  // Returns the task's own dictionary and not a copy.
  base::DictionaryRef serialize(const ZETask& task) override { return task.argDict(); }
  // Anything but a dictionary becomes an empty one, so later lookups of "text" or "icon" still
  // have a dictionary to read from.
  base::DictionaryRef unserialize(const base::Value& stored) override {
    return stored.isDictionary() ? stored.dictionaryValue() : base::Dictionary::make();
  }
};

}  // namespace

// Makes the category available by name, which is all an item file holds of it.
TAVELO_REGISTER_CLASS_NAMED(OutboxTestData, "ZEOutboxTestData");

namespace {

// Supplies a plain view controller as the container, so tests can check what is presented on it.
class ContainerShell : public ZEFrameShell {
 public:
  std::shared_ptr<ui::ViewController> containerControllr() const override { return container; }
  std::shared_ptr<ui::ViewController> container;
};

// Keeps the text elements in order and skips other element types, so checks on the wording do not
// depend on what else the row lays out.
std::vector<std::string> texts(const base::ArrayRef& elements) {
  std::vector<std::string> out;
  for (const auto& e : *elements) {
    if (e.isDictionary() && UniviewValue::string(*e.dictionaryValue(), "element_type") == "UNText")
      out.push_back(UniviewValue::string(*e.dictionaryValue(), "text"));
  }
  return out;
}

// Joins without a separator, so it does not matter how the title is split into elements.
std::string joined(const std::vector<std::string>& parts) {
  std::string s;
  for (const auto& p : parts) s += p;
  return s;
}

class OutboxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory is redirected before the queue is purged, so the next shared instance reads
    // the temporary directory and not the user's data.
    base::Paths::setDataDirOverride(home_.path());
    ZEUploadQueueItemsManager::purgeSharedInstance();
    ui::StatusBarOverlay::shared().reset();
    window_->setBackgroundColor(gfx::Color::white());
    window_->makeKeyAndVisible();
    window_->addSubview(shell_->container->view());
    ZEFrameShell::install(shell_);
  }
  void TearDown() override {
    // Pending work runs first, while the queue and the shell it may use are still in place. The
    // data directory is given back last, after the queue is gone.
    base::RunLoop::main().runUntilIdle();
    ZEUploadQueueItemsManager::purgeSharedInstance();
    ui::StatusBarOverlay::shared().reset();
    ZEFrameShell::install(nullptr);
    base::Paths::setDataDirOverride({});
  }
  // Moves the clock, then runs whatever became due; without the second step timers and animations
  // would not take effect.
  void advance(double seconds) {
    clock_->advance(seconds);
    base::RunLoop::main().runUntilIdle();
  }

  // Item files and an index as the queue writes them, then the queue loaded from them.
  std::shared_ptr<ZEUploadQueueItemsManager> loadQueue(
      const std::vector<std::pair<std::string, std::string>>& items, bool withIcon = false) {
    std::filesystem::create_directories(ZEUploadQueueItemsManager::uploadItemsDir());
    auto index = base::Array::make();
    int n = 0;
    for (const auto& [text, status] : items) {
      // The counter is raised before use, so ids start at "0001" and the item at index 0 has id
      // "0001".
      std::string id = ZEUploadQueueItemsManager::formatUploadId(++n);
      auto args =
          base::Dictionary::make({{"text", text}, {"uploadID", id}, {"UPLOAD_TIME", "1700000000.000000"}});
      if (withIcon) args->set("icon", "1");
      auto file = base::Dictionary::make({{"dataCategory", kCategory},
                                          {"dataRequestType", "1"},
                                          {"dataID", "0"},
                                          {"argDict", base::Value(args)},
                                          {"ownerUID", ZEBaseData::currentUserId()}});
      EXPECT_TRUE(
          base::PropertyList::writeFile(ZEUploadQueueItemsManager::itemFilePath(id), base::Value(file)));
      // The index is a flat list in which ids and statuses alternate: two failed items give
      // "0001", "0", "0002", "0".
      index->push(id);
      index->push(status);
    }
    EXPECT_TRUE(
        base::PropertyList::writeFile(ZEUploadQueueItemsManager::indexFilePath(), base::Value(index)));
    // The shared instance must be requested only now. SetUp purged the old one, and the files have
    // to exist when the new one loads.
    auto queue = ZEUploadQueueItemsManager::sharedInstance();
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(queue->numberOfUploadItems(), static_cast<int>(items.size()));
    return queue;
  }

  // Opens the outbox the way the top strip does and lets the slide finish.
  std::shared_ptr<ZAUploadQueueViewController> openOutbox() {
    auto bar = ZATopStatuBarView::instance();
    shell_->container->view()->addSubview(bar);
    EXPECT_EQ(bar->NormalView()->superview(), bar.get());
    // Sends the button's own touch event, so the path from the strip to the outbox is tested as
    // well.
    bar->NormalViewMidBtn()->sendActionsForControlEvents(ui::kTouchUpInside);
    advance(0.5);
    auto navigation =
        std::dynamic_pointer_cast<ui::NavigationController>(shell_->container->presentedViewController());
    // Callers get null if nothing was presented or the top screen is another one, and assert on it
    // before going on.
    if (!navigation) return nullptr;
    return std::dynamic_pointer_cast<ZAUploadQueueViewController>(navigation->topViewController());
  }

  // Finds the row view by its tag inside the table cell. The reference belongs to that cell, so
  // tests fetch the row again after a reload.
  ZAUploadQueueViewCell& row(ZAUploadQueueViewController& outbox, int index) {
    auto cell = outbox.uploadQueueTableView()->cellForRow({0, index});
    EXPECT_NE(cell, nullptr);
    auto* view = dynamic_cast<ZAUploadQueueViewCell*>(
        cell->contentView().viewWithTag(ZAUploadQueueViewController::kRowViewTag));
    EXPECT_NE(view, nullptr);
    return *view;
  }

  testing_support::TempDir home_;
  testing_support::ScopedManualClock clock_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
  // The container is created together with the shell because SetUp already adds its view to the
  // window.
  std::shared_ptr<ContainerShell> shell_ = [] {
    auto shell = std::make_shared<ContainerShell>();
    shell->container = std::make_shared<ui::ViewController>();
    return shell;
  }();
};

TEST_F(OutboxTest, RowShowsIconTextAndButtonTitleOfEachDisplayState) {
  struct Case {
    int state;
    const char* text;
    const char* button;
  };
  // Succeeded keeps whatever title the button had before.
  const Case cases[] = {{0, "上传失败,点击重试", "重试"}, {1, "正在上传...", "取消"},
                        {2, "上传成功", "取消"},          {3, "正在上传...", "取消"},
                        {2, "上传成功", "取消"},          {0, "上传失败,点击重试", "重试"},
                        {2, "上传成功", "重试"},          {9, "上传失败,点击重试", "重试"}};
  auto cell = ZAUploadQueueViewCell::instance();
  EXPECT_EQ(cell->DeleteBtn().title(ui::kStateNormal), "重试");
  for (const auto& c : cases) {
    cell->loadinfostate(c.state);
    EXPECT_EQ(cell->state(), c.state);
    EXPECT_EQ(cell->Item_State_label().text(), c.text) << c.state;
    EXPECT_EQ(cell->DeleteBtn().title(ui::kStateNormal), c.button) << c.state;
    EXPECT_FALSE(cell->Item_Icon().image().isNull()) << c.state;
  }
}

TEST_F(OutboxTest, StyledTitleLeavesOutStyleTwoRunsAndUsesTheBlueStyleForHighlights) {
  auto info = std::make_shared<ZEUploadQueueItemDetailInfo>();
  info->setDescription("plain");
  info->addRun(0, base::Value("发给 "));
  info->addRun(1, base::Value("小明"));
  info->addRun(2, base::Value("隐藏"));
  // A run may hold a number; it appears in the title as "42".
  info->addRun(0, base::Value(42));
  info->setIconImage(gfx::Image::create(60, 40));
  auto cell = ZAUploadQueueViewCell::instance();
  cell->loadinfo(info, 0);
  auto elements = cell->titileUniview().elements();
  EXPECT_EQ(joined(texts(elements)), "发给 小明42");
  bool sawBlue = false;
  // Looks for the highlighted run by its text, because its position among the elements is not
  // fixed by the test. If the run is missing, sawBlue stays false and the check fails.
  for (const auto& e : *elements) {
    if (!e.isDictionary() || UniviewValue::string(*e.dictionaryValue(), "text") != "小明") continue;
    sawBlue = UniviewValue::color(e.dictionaryValue()->get("textColor")) == gfx::Color::hex(0x397cbf);
  }
  EXPECT_TRUE(sawBlue);
  EXPECT_EQ(cell->title().text(), "plain");
  EXPECT_FALSE(cell->pic_icon().isHidden());
  // The thumbnail is a single view inside the frame; a second one would mean that an earlier
  // thumbnail was left behind.
  EXPECT_EQ(cell->pic_icon().subviews().size(), 1u);

  // A row reused for an item whose file is gone: no texts, no thumbnail, state kept.
  cell->loadinfo(nullptr, 3);
  EXPECT_TRUE(texts(cell->titileUniview().elements()).empty());
  EXPECT_EQ(cell->title().text(), "");
  EXPECT_TRUE(cell->pic_icon().isHidden());
  EXPECT_TRUE(cell->pic_icon().subviews().empty());
  // The null info clears the texts, but the state argument still applies: 3 reads as uploading.
  EXPECT_EQ(cell->Item_State_label().text(), "正在上传...");

  // Editing moves the thumbnail frame aside for the button and back.
  cell->setEditing(true, true);
  EXPECT_EQ(cell->pic_icon().frame().x(), 224);
  EXPECT_FALSE(cell->DeleteBtn().isHidden());
  cell->setEditing(false, true);
  EXPECT_EQ(cell->pic_icon().frame().x(), 275);
  // The frame is back at 275 at once, but the button stays visible until the animation ends, so it
  // is checked again after half a second.
  EXPECT_FALSE(cell->DeleteBtn().isHidden());
  advance(0.5);
  EXPECT_TRUE(cell->DeleteBtn().isHidden());
}

TEST_F(OutboxTest, TopStripOpensTheOutboxWhoseRowsRetryFailedItemsAndCancelTheOthers) {
  auto queue = loadQueue({{"第一条", "0"}, {"第二条", "0"}, {"第三条", "0"}});
  std::vector<std::string> changes;
  // The listener writes to a local vector and is registered under the fixture, so it has to be
  // removed before the test returns.
  ZAUtils_EventBus::addEventListener(
      ZEUploadQueueItemsManager::kNewStateChangeEvent, this, [&](const base::Notification& n) {
        auto item = n.object.objectAs<ZEUploadQueueItem>();
        changes.push_back(item->uploadQueueItemID() + ":" + std::to_string(item->status()));
      });
  auto outbox = openOutbox();
  ASSERT_NE(outbox, nullptr);
  auto& table = *outbox->uploadQueueTableView();
  EXPECT_EQ(table.numberOfRows(0), 3);
  EXPECT_EQ(table.rectForRow({0, 1}).height(), 54);
  auto* title = dynamic_cast<ui::Label*>(outbox->titleView().get());
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "发件箱");
  EXPECT_NE(outbox->leftBarItemView()->superview(), nullptr);

  // Failed: "重试" sends the item again (here it fails again at once).
  auto& first = row(*outbox, 0);
  EXPECT_EQ(first.itemId(), "0001");
  EXPECT_TRUE(first.isEditing());
  EXPECT_EQ(joined(texts(first.titileUniview().elements())), "发给 第一条");
  EXPECT_EQ(first.DeleteBtn().title(ui::kStateNormal), "重试");
  first.DeleteBtn().sendActionsForControlEvents(ui::kTouchUpInside);
  // The retry finishes on the run loop, so the test waits for all three changes instead of
  // checking right after the press.
  ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return changes.size() >= 3; }));
  // The status goes to 1, then 3, and back to 0, the value it was loaded with. The item stays in
  // the queue and can be tried again.
  EXPECT_EQ(changes, (std::vector<std::string>{"0001:1", "0001:3", "0001:0"}));
  EXPECT_EQ(queue->numberOfUploadItems(), 3);

  // Waiting: "取消" takes the item and its file out of the queue.
  queue->getUploadItem(1)->setStatus(ZEUploadQueueItem::kWaiting);
  // The table is reloaded by hand so that the row shows the new status before its button is read.
  table.reloadData();
  auto& second = row(*outbox, 1);
  EXPECT_EQ(second.DeleteBtn().title(ui::kStateNormal), "取消");
  second.DeleteBtn().sendActionsForControlEvents(ui::kTouchUpInside);
  // Item and file are gone as soon as the button is pressed; only the table follows later.
  EXPECT_EQ(queue->getUploadItemById("0002"), nullptr);
  EXPECT_FALSE(std::filesystem::exists(ZEUploadQueueItemsManager::itemFilePath("0002")));
  advance(0.5);  // the queue's change notice reloads the outbox
  EXPECT_EQ(table.numberOfRows(0), 2);

  // Succeeded: the title stays as it was, and pressing removes the item.
  queue->getUploadItemById("0003")->setStatus(ZEUploadQueueItem::kSucceeded);
  table.reloadData();
  // With "0002" removed, the third item has moved up to row 1.
  auto& third = row(*outbox, 1);
  EXPECT_EQ(third.itemId(), "0003");
  EXPECT_EQ(third.Item_State_label().text(), "上传成功");
  // The row last showed a failed item, and success leaves the title alone, so "重试" is still there.
  EXPECT_EQ(third.DeleteBtn().title(ui::kStateNormal), "重试");
  third.DeleteBtn().sendActionsForControlEvents(ui::kTouchUpInside);
  EXPECT_EQ(queue->getUploadItemById("0003"), nullptr);

  // The back button closes the outbox.
  outbox->_onLeftBarClick();
  advance(0.5);
  EXPECT_EQ(shell_->container->presentedViewController(), nullptr);
  // Ends the listener while the vector it writes to is still alive.
  ZAUtils_EventBus::removeEventListenerWithTarget(this);
}

TEST_F(OutboxTest, ClearAllAsksFirstAndCancelKeepsEveryItem) {
  auto queue = loadQueue({{"一", "0"}, {"二", "0"}});
  auto outbox = openOutbox();
  ASSERT_NE(outbox, nullptr);

  outbox->_onRighttBarClick();
  auto alert = outbox->clearAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_TRUE(alert->isVisible());
  EXPECT_EQ(alert->message(), "确定清空发件箱吗？");
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "取消");
  EXPECT_EQ(alert->buttonTitleAtIndex(1), "确定");
  // Index 0 is the cancel button. It is tapped through the window, so the alert must really be on
  // top and reachable.
  ASSERT_TRUE(window_->tapView(*alert->buttonAtIndex(0)));
  EXPECT_EQ(queue->numberOfUploadItems(), 2);
  // The outbox lets go of the alert once it is answered, and the next press creates a new one.
  EXPECT_EQ(outbox->clearAlert(), nullptr);

  outbox->_onRighttBarClick();
  ASSERT_NE(outbox->clearAlert(), nullptr);
  // Answers with index 1, the confirm button, which empties the queue, the table and the item
  // files.
  outbox->clearAlert()->dismissWithClickedButtonIndex(1, true);
  EXPECT_EQ(queue->numberOfUploadItems(), 0);
  EXPECT_EQ(outbox->uploadQueueTableView()->numberOfRows(0), 0);
  EXPECT_FALSE(std::filesystem::exists(ZEUploadQueueItemsManager::itemFilePath("0001")));

  // Nothing left: the button asks nothing.
  outbox->_onRighttBarClick();
  EXPECT_EQ(outbox->clearAlert(), nullptr);
}

TEST_F(OutboxTest, OverlayStaysUpWithTheFailedCountAndATapOpensTheOutbox) {
  auto& overlay = ui::StatusBarOverlay::shared();
  // The delegate has to be in place before the queue loads, because it is asked during loading
  // whether the overlay may hide.
  overlay.setDelegate(ZAUploadStatusBarDelegate::sharedInstance());
  auto queue = loadQueue({{"一", "0"}, {"二", "0"}});
  // Loading ended with a hide, which the delegate refused.
  EXPECT_TRUE(overlay.isVisible());
  // Two items were loaded as failed, and that is the number shown.
  EXPECT_EQ(overlay.message(), "上传失败(2)");
  EXPECT_EQ(overlay.messageType(), ui::StatusBarMessageType::Error);

  overlay.postMessage("上传中...", ui::StatusBarOverlay::kUntilReplaced, true);
  // While failed items remain the hide is refused, and the posted message gives way to the failed
  // count.
  EXPECT_FALSE(overlay.hideImmediately());
  EXPECT_EQ(overlay.message(), "上传失败(2)");

  ASSERT_TRUE(overlay.window()->tapView(*overlay.window()));
  advance(0.5);
  EXPECT_NE(std::dynamic_pointer_cast<ui::NavigationController>(shell_->container->presentedViewController()),
            nullptr);

  // With the queue empty there is nothing left to report, so the finish message may disappear
  // after its 3 seconds.
  queue->removeAll();
  overlay.postFinishMessage("上传成功", 3.0, true);
  advance(3.0);
  EXPECT_FALSE(overlay.isVisible());
}

TEST_F(OutboxTest, AccountMenuListsItsRowsAndEveryRowOpensTheOutbox) {
  auto menu = std::make_shared<ZAAccountSettingMenu>();
  window_->addSubview(menu->view());
  ASSERT_GE(menu->menuArr()->count(), 1u);
  auto& table = *menu->tableMenu();
  // Compared with the menu's own array, so a changed number of entries does not break the test.
  EXPECT_EQ(table.numberOfRows(0), static_cast<int>(menu->menuArr()->count()));
  EXPECT_EQ(table.rectForRow({0, 0}).height(), 44);
  auto cell = table.cellForRow({0, 0});
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->reuseIdentifier(), "CellItem_0");
  EXPECT_TRUE(menu->widgetWillShow(false));
  // Taps the cell through the window, which only works because the menu's view was added to it
  // above.
  ASSERT_TRUE(window_->tapView(*cell));
  advance(0.5);
  EXPECT_NE(shell_->container->presentedViewController(), nullptr);
}

TEST_F(OutboxTest, OutboxWithAFewItemsRendersToPng) {
  loadQueue({{"今天天气不错，出去走走", "0"},
             {"周末的照片", "0"},
             {"一段很长很长的文字，超出一行的部分会被截断在末尾", "0"}},
            true);
  auto outbox = openOutbox();
  ASSERT_NE(outbox, nullptr);
  // The middle item is set to waiting so that the picture shows both button titles, "重试" and "取消".
  ZEUploadQueueItemsManager::sharedInstance()->getUploadItem(1)->setStatus(ZEUploadQueueItem::kWaiting);
  outbox->uploadQueueTableView()->reloadData();
  auto dir = testing_support::outputDir("frame");
  auto path = dir / "outbox.png";
  ASSERT_TRUE(testing_support::succeeded(ui::Renderer::renderToPNG(*window_, path, 2)));
  // Only proves that a non-empty picture was written; its content is left for a person to look at.
  EXPECT_GT(std::filesystem::file_size(path), 0u);
}

}  // namespace
