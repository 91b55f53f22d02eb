#pragma once

// The demo's own list, for the driver: a category on the sandbox's demo list pages
// ("Demo.getList": list 1 has five pages, list 2 none, list 3 one short page), and
// a layout of one row per item: the author in the link colour, the text with its
// faces, and the item's picture at the right.

#include "layout/TemplateData.h"
#include "layout/ZEModel2UI.h"

class DemoListData : public TemplateData {
 public:
  static constexpr const char* kCategory = "DemoListData";
  std::shared_ptr<ZEDataRequest> getDataRequestForTask(const std::shared_ptr<ZETask>& task) override;
};

class DemoListModel2UI : public ZEModel2UI {
 public:
  static constexpr const char* kListId = "demo_list";
  base::DictionaryRef itemData(const base::Value& item, ui::IndexPath indexPath, int width,
                               bool onlyComputeHeight) override;
};
