#pragma once

// The app lists that open apps in the in-app browser, on a pull-to-refresh table
// of ZAAppListTableViewCell rows:
//   ZAAppListViewController       "游戏与工具", the service's games and tools in titled
//                                 sections (menu button in the title bar); opened with
//                                 {"toGame": an app id} it opens that game once the list
//                                 has loaded, once
//   ZARecommendAppViewController  "精品推荐", recommended apps in one section
// A tapped app opens its web page signed for the user when it has one ("wapurl"),
// else its download or, failing that, its detail address. The lists come from
// their categories' stored answers, so a reopened screen shows the last list at
// once; popping a screen cancels its requests.

#include <memory>
#include <string>

#include "core/ZEJson.h"
#include "frame/ZEListScreen.h"

class AppListScreen : public ZEListScreen {
 public:
  AppListScreen();

  bool widgetWillShow(bool animated) override;
  void viewDidLoad() override;

  void refreshList();
  void tableViewNeedRefresh(ZEPullRefreshTableView&) override { refreshList(); }

  int numberOfRows(ui::TableView&, int section) override;
  ui::TableViewCellRef cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
  double heightForRow(ui::TableView&, ui::IndexPath) override;
  void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;

  // Opens the app in the in-app browser.
  void jumpToWebViewWithJson(const ZEJson& app);
  // The address an app opens: its signed web page, else its download address,
  // else its detail address.
  static std::string addressOf(const ZEJson& app);

  ZEPullRefreshTableView& tableView() { return *listTable(); }
  // "data" of the stored answer for the signed-in user.
  ZEJson listJson() const;
  ZEJson appAt(ui::IndexPath indexPath) const;

 protected:
  virtual const char* category() const = 0;
  virtual const char* screenTitle() const = 0;
  virtual ZEJson appsOfSection(int section) const = 0;
  virtual void logTap(const ZEJson& app, int row) = 0;
  // The browser's data for an app; the game list adds its share keys.
  virtual base::DictionaryRef browserData(const ZEJson& app);
  virtual void listLoaded() {}
  // Whether a refresh opens the table's pull header first.
  virtual bool refreshShowsHeader() const { return false; }

  std::vector<std::string> listCategories() const override { return {category()}; }
  void listAnswered(std::size_t list, const std::shared_ptr<ZETask>& task) override;
};

class ZAAppListViewController : public AppListScreen {
 public:
  static constexpr double kHeaderHeight = 27;

  void widgetWillAppear() override;
  int numberOfSections(ui::TableView&) override;
  double heightForHeader(ui::TableView&, int) override { return kHeaderHeight; }
  ui::ViewRef viewForHeader(ui::TableView&, int section) override;

 protected:
  const char* category() const override;
  const char* screenTitle() const override { return "游戏与工具"; }
  ZEJson appsOfSection(int section) const override;
  void logTap(const ZEJson& app, int row) override;
  base::DictionaryRef browserData(const ZEJson& app) override;
  // Opens the game that "toGame" names, then forgets it.
  void listLoaded() override;
};

class ZARecommendAppViewController : public AppListScreen {
 protected:
  bool refreshShowsHeader() const override { return true; }
  const char* category() const override;
  const char* screenTitle() const override { return "精品推荐"; }
  ZEJson appsOfSection(int) const override { return listJson(); }
  void logTap(const ZEJson& app, int row) override;
};
