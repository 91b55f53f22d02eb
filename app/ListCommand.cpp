/*
 * Opens one list on a navigation stack in a 320 by 480 window and turns the run loop by hand until
 * requests and picture loads have stopped. The printed items come from the data store, not from
 * the table, so rows outside the visible part are listed too. The list controller lives only from
 * the screen's appearance to its disappearance, so it is used while the screen is on the stack.
 * The exit code is 0 on success, 1 when sign-in, opening, fetching or writing fails, and 2 for a
 * list id that is not handled.
 */
#include "app/ListCommand.h"

#include <cstdio>
#include <filesystem>

#include "app/DemoList.h"
#include "core/ZAConfigs.h"
#include "core/ZEBaseData.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "frame/ObjectListModelController.h"
#include "frame/ObjectListRegistry.h"
#include "frame/ZEBaseViewController.h"
#include "frame/ZENavigationController.h"
#include "frame/ZENavigationItem.h"
#include "layout/ZECell.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace {

constexpr const char* kScreenId = "DemoListScreen";

// A list screen as the features build theirs: a table under the title bar, bound
// to a list controller when it appears.
class DemoListScreen : public ZEBaseViewController, public ObjectListModelControllerDelegate {
 public:
  // The table has to exist before widgetWillAppear, which hands it to the list controller.
  ui::ViewRef loadView() override {
    auto view = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 416));
    view->setBackgroundColor(gfx::Color::hex(0xF4F1EC));
    table_ = std::make_shared<ui::TableView>(view->bounds());
    table_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
    table_->setBackgroundColor(gfx::Color::hex(0xF4F1EC));
    view->addSubview(table_);
    return view;
  }
  // Needs the screen's data to be a dictionary by now; makeListScreen sets one and listCommand
  // passes one with the push.
  void viewDidLoad() override {
    const base::Dictionary& d = *data().dictionaryValue();
    auto title = std::make_shared<ui::Label>(gfx::Rect(0, 0, 160, 30));
    title->setBackgroundColor(gfx::Color::clear());
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setFont(gfx::Font::boldSystemFont(18));
    title->setTextColor(gfx::Color::white());
    title->setText(d.get("title").stringValue().str());
    navigationItem()->setTitleView(title);
  }
  // Opens a new controller on each appearance, since widgetDidDisAppear drops the last one. The
  // keys read here must match those that makeListScreen and listCommand write.
  void widgetWillAppear() override {
    ZEBaseViewController::widgetWillAppear();
    const base::Dictionary& d = *data().dictionaryValue();
    list_ = ObjectListModelController::open({.table = table_,
                                             .category = std::string(d.get("category").stringValue()),
                                             .dataId = d.get("id").intValue(),
                                             .listId = std::string(d.get("list").stringValue()),
                                             .delegate = this,
                                             .context = context(),
                                             .currentController = this});
    list_->displayToOffset(ObjectListModelController::kNeverShown);
  }
  // The observer is taken off before the pointer is dropped, as others may still hold the
  // controller. Without a list, after a second call for instance, nothing happens.
  void widgetDidDisAppear() override {
    if (!list_) return;
    list_->removeDataObserver();
    list_.reset();
  }

  const std::shared_ptr<ObjectListModelController>& list() const { return list_; }
  const std::shared_ptr<ui::TableView>& table() const { return table_; }

 private:
  std::shared_ptr<ui::TableView> table_;
  std::shared_ptr<ObjectListModelController> list_;
};

// Both counts belong to shared objects, so work started by other code also keeps this false.
bool engineIdle() {
  return ZEEngine::sharedInstance().getAllRequest().empty() && ui::ImageDownloader::shared().loadCount() == 0;
}

// Until nothing is in flight any more (answers start picture loads, which may start more).
bool settle(double seconds) {
  // Each round waits for idle, runs the work already queued, then looks again, because that work
  // may have started new loads. The limit is per round: settle(30) may spend up to 20 x 30 = 600
  // seconds waiting. One round that times out ends it with false.
  auto& loop = base::RunLoop::current();
  for (int round = 0; round < 20; ++round) {
    if (!loop.runUntil(engineIdle, seconds)) return false;
    loop.runUntilIdle();
    if (engineIdle()) return true;
  }
  return false;
}

// The item's author and text on one line (feed items keep their text in segments).
std::string summary(const ZEJson& item) {
  // An item with an `fname` gives that name, a tab and its `ntype`; the text keys below are then
  // not read.
  std::string author = item.getStringForKey("fname");
  if (!author.empty()) return author + "\t" + std::to_string(item.getIntForKey("ntype"));
  // The order decides: an item with both a title and a content shows its title.
  for (const char* key : {"text", "title", "content", "name"}) {
    std::string s = item.getStringForKey(key);
    if (s.empty()) continue;
    // The output has one item per line with tabs between columns, so "a\nb" becomes "a b".
    for (char& c : s)
      if (c == '\n' || c == '\t') c = ' ';
    return s;
  }
  return "";
}

}  // namespace

// The name must equal kScreenId, which the registry row in listCommand gives as the class to
// create.
TAVELO_REGISTER_CLASS_NAMED(DemoListScreen, "DemoListScreen");

// Sets the data before handing the screen out, since its view and its list are built from it. The
// screen is not pushed here; that is left to the caller.
std::shared_ptr<Widget> makeListScreen(const std::string& title, const std::string& listId,
                                       const std::string& category, std::int64_t id) {
  auto screen = std::make_shared<DemoListScreen>();
  screen->initWithNibName(std::nullopt);
  screen->setData(base::Dictionary::make(
      {{"title", title}, {"category", category}, {"id", static_cast<long long>(id)}, {"list", listId}}));
  screen->setUuid(kScreenId);
  return screen;
}

int listCommand(const ListCommandOptions& options) {
  auto& configs = ZAConfigs::sharedInstance();
  auto uid = configs.uid();
  if (!configs.accessToken() || !uid) {
    std::fprintf(stderr, "tavelo: nobody is signed in (run tavelo login first)\n");
    return 1;
  }
  std::string category;
  // Without --id a list belongs to the signed-in user; the demo list below replaces this default
  // with 1.
  std::int64_t id = options.dataId.value_or(ZEBaseData::signedInUid());
  if (options.listId == DemoListModel2UI::kListId) {
    category = DemoListData::kCategory;
    id = options.dataId.value_or(1);
    // The demo list's row is put into the registry at run time, and has to be there before entry()
    // looks it up below.
    ObjectListRegistry::shared()->set(DemoListModel2UI::kListId,
                                      base::Dictionary::make({{"name", "示例列表"},
                                                              {"empty_data", "这里还没有内容"},
                                                              {"emptyCenter", "{160, 110}"},
                                                              {"model2UI", "DemoListModel2UI"},
                                                              {"class_cell", "ZECell"}}));
  } else if (options.listId == "dynamic_list") {
    category = "DynamicData";
  } else {
    std::fprintf(stderr, "tavelo: list %s cannot be opened here (dynamic_list, demo_list)\n",
                 options.listId.c_str());
    return 2;
  }
  auto entry = ObjectListRegistry::entry(ObjectListRegistry::shared(), options.listId);

  ui::Screen::main().setScale(2);
  auto window = std::make_shared<ui::Window>(gfx::Rect(0, 0, 320, 480));
  window->setHidden(false);
  // Leaves 20 points free at the top; 20 + 460 fills the window's 480.
  auto stack = std::make_shared<ZENavigationController>(gfx::Rect(0, 20, 320, 460));
  window->addSubview(stack);
  // The push finds the screen through this row, so it has to be set first.
  ZENavigationController::setRegistryRows(
      base::Array::make({base::Dictionary::make({{"uuid", kScreenId}, {"class", kScreenId}})}));
  auto data = base::Dictionary::make({{"title", entry->get("name")},
                                      {"category", category},
                                      {"id", static_cast<long long>(id)},
                                      {"list", options.listId}});
  if (!stack->pushWidget(nullptr, kScreenId, data, false)) {
    std::fprintf(stderr, "tavelo: the list screen did not open\n");
    return 1;
  }
  auto screen = std::static_pointer_cast<DemoListScreen>(stack->currentWidget());
  // Relies on the push having run widgetWillAppear, which creates the controller.
  auto& list = *screen->list();
  auto store = ZEDataManager::sharedInstance().getZEDataForCategory(category);
  bool answered = settle(30);
  // Counts from 1 because the screen's appearance already fetched the first page: --pages 3 asks
  // for more at most twice. It stops early when the store has no more or when a page does not
  // settle in time.
  for (int page = 1; answered && page < options.pages && store->canGetMoreForID(id); ++page) {
    list.getMoreData();
    answered = settle(30);
  }
  if (!answered) {
    std::fprintf(stderr, "tavelo: the list did not answer\n");
    return 1;
  }
  ZEJson items = store->objectListDataForID(id);
  int n = static_cast<int>(items.count());
  std::printf("%s: %d item%s%s\n", options.listId.c_str(), n, n == 1 ? "" : "s",
              store->canGetMoreForID(id) ? ", more to fetch" : "");
  for (int i = 0; i < n; ++i) std::printf("%d\t%s\n", i + 1, summary(items.getJsonForIndex(i)).c_str());
  // The tip is printed only while its label sits in a view, that is, when the screen really shows
  // it.
  if (n == 0 && list.emptyTipLabel() && list.emptyTipLabel()->superview())
    std::printf("(empty) %s\n", list.emptyTipLabel()->text().c_str());

  if (options.png) {
    // The first screen, with its pictures, once the header has closed and the
    // pictures have faded in.
    screen->table()->setContentOffset({0, 0});
    list.showImages();
    // The result is not looked at, so a slow picture does not fail the command.
    settle(30);
    // The condition is never true, so this lets the full 0.6 seconds pass for the animations.
    base::RunLoop::current().runUntil([] { return false; }, 0.6);
    window->layoutIfNeeded();
    if (auto written = ui::Renderer::renderToPNG(*window, *options.png, 2); !written) {
      std::fprintf(stderr, "tavelo: %s\n", written.error().message.c_str());
      return 1;
    }
    // Goes to stderr, so that stdout holds nothing but the list.
    std::fprintf(stderr, "tavelo: screen written to %s\n", options.png->c_str());
  }
  // `screen` still holds the object while it leaves the stack, so its disappearance code can work
  // on a live list.
  stack->popWidget(screen.get(), false);
  return 0;
}
