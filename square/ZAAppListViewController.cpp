/*
 * Shows the app lists as tables and opens a tapped app in the web view. AppListScreen does the
 * shared work: before the screen shows, refreshList sends a task for the signed-in user, and the
 * table methods read the stored answer back from the data manager through listJson, so the screen
 * holds no copy of its own. The derived screens choose the category and what a tap logs. The game
 * and tool list also has section headers and can open one game by itself once its list has
 * arrived.
 */
#include "square/ZAAppListViewController.h"

#include "core/ZALogService.h"
#include "core/ZEDataManager.h"
#include "core/ZETask.h"
#include "frame/ScreenImages.h"
#include "frame/ZENavigationController.h"
#include "platform/base/ClassRegistry.h"
#include "platform/ui/Label.h"
#include "square/SquareListData.h"
#include "square/ZAAppListTableViewCell.h"
#include "square/ZAWapAgent.h"

TAVELO_REGISTER_CLASS(ZAAppListViewController);
TAVELO_REGISTER_CLASS(ZARecommendAppViewController);

AppListScreen::AppListScreen() : ZEListScreen({.withdrawOnPop = true, .promptsFailures = true}) {}

// A "wapurl" goes through ZAWapAgent, a "downloadurl" is used as it stands, and "detailurl" is the
// last resort when the first choice came out empty.
std::string AppListScreen::addressOf(const ZEJson& app) {
  std::string wap = app.getStringForKey("wapurl");
  std::string address =
      wap.empty() ? std::string(app.getStringForKey("downloadurl")) : ZAWapAgent::wapagent(wap);
  if (address.empty()) address = app.getStringForKey("detailurl");
  return address;
}

// Gives an empty ZEJson when the category has no data object.
ZEJson AppListScreen::listJson() const {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(category());
  return data ? data->getZEJsonObjectForID(ZEBaseData::signedInUid()).getJsonForKey("data") : ZEJson();
}

ZEJson AppListScreen::appAt(ui::IndexPath path) const {
  return appsOfSection(path.section).getJsonForIndex(path.row);
}

bool AppListScreen::widgetWillShow(bool animated) {
  ZEBaseViewController::widgetWillShow(animated);
  refreshList();
  return true;
}

void AppListScreen::viewDidLoad() {
  ZEBaseViewController::viewDidLoad();
  screen_images::tileBackground(*view(), "bg@2x.png");
  navigationItem()->setTitle(screenTitle());
}

// Asks for the list under the signed-in user's id, the same id listJson reads with; the two must
// agree or the answer would not be found.
void AppListScreen::refreshList() {
  if (refreshShowsHeader() && listTable()) listTable()->startRefresh(true);
  auto task = ZETask::createWithSender(shared_from_this(), std::string_view(category()), 0,
                                       ZEBaseData::signedInUid());
  task->addToEngine();
  observeLists();
}

// The base handles the answer first, because listLoaded may push another screen.
void AppListScreen::listAnswered(std::size_t list, const std::shared_ptr<ZETask>& task) {
  ZEListScreen::listAnswered(list, task);
  listLoaded();
}

int AppListScreen::numberOfRows(ui::TableView&, int section) {
  return static_cast<int>(appsOfSection(section).count());
}

double AppListScreen::heightForRow(ui::TableView&, ui::IndexPath) { return ZAAppListTableViewCell::height(); }

ui::TableViewCellRef AppListScreen::cellForRow(ui::TableView& table, ui::IndexPath path) {
  auto cell = reusableCell<ZAAppListTableViewCell>(table, ZAAppListTableViewCell::kIdentifier);
  if (!cell) cell = std::make_shared<ZAAppListTableViewCell>();
  // The tag holds the row alone, so row 3 of two different sections carries the same tag.
  cell->setTag(path.row);
  cell->setInfo(appAt(path));
  return cell;
}

void AppListScreen::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
  ZEJson app = appAt(path);
  // An entry that is no dictionary is neither logged nor opened; the row is only deselected.
  if (!app.json().isDictionary()) return;
  logTap(app, path.row);
  jumpToWebViewWithJson(app);
}

base::DictionaryRef AppListScreen::browserData(const ZEJson& app) {
  return base::Dictionary::make({{"webTitle", std::string(app.getStringForKey("name"))},
                                 {"webUrl", addressOf(app)},
                                 {"zoom", false},
                                 {"autoTitle", false}});
}

void AppListScreen::jumpToWebViewWithJson(const ZEJson& app) {
  // Without a context there is nothing to push onto, and the tap has no further effect.
  if (context()) context()->pushWidget(this, "ZAWebViewController", base::Value(browserData(app)), true);
}

// ---- The game and tool list ----

const char* ZAAppListViewController::category() const { return ZATaveloAppListData::kCategory; }

void ZAAppListViewController::widgetWillAppear() {
  AppListScreen::widgetWillAppear();
  setupDesktopNavigationItem();
}

int ZAAppListViewController::numberOfSections(ui::TableView&) { return static_cast<int>(listJson().count()); }

// "data" occurs at two levels: the answer's "data" is the list of sections, and each section has
// its own "data" with the apps, as in {"data": [{"title": "A", "data": [app, app]}]}.
ZEJson ZAAppListViewController::appsOfSection(int section) const {
  return listJson().getJsonForIndex(section).getJsonForKey("data");
}

// Builds a new view on each call: a tiled background, the bar image over it, and in the bar the
// section's title between a light and a darker line, the same two lines the rows have.
ui::ViewRef ZAAppListViewController::viewForHeader(ui::TableView&, int section) {
  auto header = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, kHeaderHeight));
  screen_images::tileBackground(*header, "global_bg_tile@2x.png");
  auto bar = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, 320, kHeaderHeight));
  bar->setImage(screen_images::image("alphabet_bg@2x.png"));
  header->addSubview(bar);
  auto label = std::make_shared<ui::Label>(gfx::Rect(8, 0, 300, kHeaderHeight));
  label->setBackgroundColor(gfx::Color::clear());
  label->setFont(gfx::Font::systemFont(15));
  label->setTextColor(gfx::Color::hex(0x999999));
  label->setText(listJson().getJsonForIndex(section).getStringForKey("title"));
  bar->addSubview(label);
  auto top = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 1));
  top->setBackgroundColor(gfx::Color::rgba(1, 1, 1, 0.3));
  bar->addSubview(top);
  auto bottom = std::make_shared<ui::View>(gfx::Rect(0, kHeaderHeight - 1, 320, 1));
  bottom->setBackgroundColor(gfx::Color::hex(0xEDE8E3));
  bar->addSubview(bottom);
  return header;
}

void ZAAppListViewController::logTap(const ZEJson& app, int) {
  ZALogService::sharedInstance().addLog(106, std::string("toolapp"),
                                        std::string(app.getStringForKey("appid")));
}

// Adds two entries to the common dictionary: whether the app allows the share, from its "weixin",
// and its id.
base::DictionaryRef ZAAppListViewController::browserData(const ZEJson& app) {
  auto data = AppListScreen::browserData(app);
  data->set("shareWeixinFriendCircle", app.getBoolForKey("weixin"));
  data->set("WEB_VIEW_APP_ID", std::string(app.getStringForKey("appid")));
  return data;
}

// Opens the game named by "toGame" in the screen's data, if there is one. It runs after every list
// answer, so the order matters: the request is dropped only once there are sections to search, and
// before the search begins.
void ZAAppListViewController::listLoaded() {
  const base::Value& asked = data();
  if (!asked.isDictionary() || !asked.dictionaryValue()->contains("toGame")) return;
  std::string game = ZEJson::jsonWithObject(asked).getStringForKey("toGame");
  ZEJson sections = listJson();
  // Returns with "toGame" still in place, so that a later answer with sections can open the game.
  if (sections.count() == 0) return;
  // Used once: a later refresh of this screen must not open the game again.
  auto rest = base::Dictionary::make();
  for (const auto& key : asked.dictionaryValue()->keys())
    if (key != "toGame") rest->set(key, asked.dictionaryValue()->get(key));
  // Everything needed from asked has been copied by now; it must not be read below, as it may
  // refer to the data replaced here.
  setData(base::Value(rest));
  // The first app whose "appid" equals the text wins and ends the search across all sections. If
  // none matches, nothing opens, and later answers do not try again because "toGame" is gone.
  for (std::size_t s = 0; s < sections.count(); ++s) {
    ZEJson apps = sections.getJsonForIndex(s).getJsonForKey("data");
    for (std::size_t i = 0; i < apps.count(); ++i)
      if (ZEJson app = apps.getJsonForIndex(i); app.getStringForKey("appid") == game)
        return jumpToWebViewWithJson(app);
  }
}

// ---- The recommended apps ----

const char* ZARecommendAppViewController::category() const { return ZARecommendAppListData::kCategory; }

// Logs the row's position counted from 0, so the third app is logged as "2", where the game and
// tool list logs the app's id.
void ZARecommendAppViewController::logTap(const ZEJson&, int row) {
  ZALogService::sharedInstance().addLog(106, std::string("gameapp"), std::to_string(row));
}
