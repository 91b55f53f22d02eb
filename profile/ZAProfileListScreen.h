#pragma once

// What the profile's list screens share: a table over the whole screen on a
// texture background, and a list controller that lives while the screen is on
// screen. The controller is made each time the screen comes on top and dropped
// when it goes off; the table's vertical offset is kept in whole points between
// the two, so that coming back shows the held rows where they were without a
// request. The first appearance after a push refreshes; a pop forgets the offset.

#include <cstdint>
#include <memory>
#include <string>

#include "core/ZEBaseData.h"
#include "core/ZEDataObserver.h"
#include "frame/ObjectListModelController.h"
#include "frame/ZEBaseViewController.h"
#include "platform/base/ScopedObservation.h"

class ZAProfileListScreen : public ZEBaseViewController,
                            public ZEDataObserver,
                            public ObjectListModelControllerDelegate {
 public:
  static constexpr std::int64_t kNoOffset = ObjectListCore::kNeverShown;

  ~ZAProfileListScreen() override;

  bool widgetWillShow(bool animated) override;
  void widgetWillAppear() override;
  void widgetDidDisAppear() override;
  void widgetDidPop() override;

  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ObjectListCore>& listController() const { return list_; }
  std::int64_t savedOffset() const { return savedOffset_; }

 protected:
  struct Binding {
    std::string category;
    std::int64_t dataId = 0;
    std::string listId;
    bool grouped = false;  // several items to a row
  };
  virtual Binding binding() const = 0;
  // Reads the entry data; called by widgetWillShow.
  virtual void readEntry(const base::Value& /*data*/) {}
  // The categories whose results the screen handles itself.
  virtual std::vector<std::string> observedCategories() const { return {}; }
  ui::ViewRef loadView() override;
  void setTitle(const std::string& title);

 private:
  template <class Controller>
  std::shared_ptr<ObjectListCore> openList();

  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ObjectListCore> list_;
  base::ScopedObservation listDelegation_;
  std::int64_t savedOffset_ = kNoOffset;
};
