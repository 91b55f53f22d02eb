#pragma once

// The frame of a check-in detail screen: it shows only the sample list ("demo"
// over "TemplateData"). Reached only by pushing its registry id.

#include <cstdint>
#include <limits>
#include <memory>

#include "core/ZEDataObserver.h"
#include "frame/ObjectListModelController.h"
#include "frame/ZEBaseViewController.h"

class ZACheckInFinalController : public ZEBaseViewController, public ZEDataObserver {
 public:
  static constexpr std::int64_t kUnsaved = std::numeric_limits<std::int32_t>::max();

  ~ZACheckInFinalController() override;
  bool widgetWillShow(bool animated) override;
  void widgetWillAppear() override;
  void widgetDidDisAppear() override;
  void widgetDidPop() override;

  std::int64_t savedOffset() const { return offset_; }
  const std::shared_ptr<ObjectListModelController>& list() const { return list_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

 protected:
  ui::ViewRef loadView() override;

 private:
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ObjectListModelController> list_;
  std::int64_t offset_ = kUnsaved;
};
