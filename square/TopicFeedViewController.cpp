#include "square/TopicFeedViewController.h"

#include "core/ZALogService.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "frame/ZENavigationItem.h"
#include "platform/base/ClassRegistry.h"
#include "square/ZASearchTopicData.h"

TAVELO_REGISTER_CLASS(ZAHotForwardRecordsViewController);

std::string TopicFeedViewController::topicTitle() const {
  return ZEJson::jsonWithObject(data()).getStringForKey("UINVIEW_TOPIC_TITLE");
}

ZEJson TopicFeedViewController::getDynamicData(std::int64_t id) {
  auto data = ZEDataManager::sharedInstance().getZEDataForCategory(listCategory());
  return data ? data->objectListDataForID(id) : ZEJson();
}

bool TopicFeedViewController::widgetWillShow(bool animated) {
  FeedItemsViewController::widgetWillShow(animated);
  ZALogService::sharedInstance().recordTopic("in");
  auto feed = std::dynamic_pointer_cast<ZASearchTopicData>(
      ZEDataManager::sharedInstance().getZEDataForCategory(listCategory()));
  std::int64_t me = signedInUid();
  if (feed && feed->dataDict()->contains(ZEBaseData::getIDFromLongLong(me)) &&
      feed->storedTopic(me) != topicTitle())
    feed->clearCacheForID(me);
  return true;
}

void TopicFeedViewController::viewDidLoadInitUI() {
  tableView_->setBackgroundColor(gfx::Color::hex(0xF4F1EC));
}

void TopicFeedViewController::widgetWillAppearInitData() {
  FeedItemsViewController::widgetWillAppearInitData();
  if (tableView_) tableView_->setTableHeaderView(nullptr);
}

void TopicFeedViewController::willLoadHttpDataWidthTask(const std::shared_ptr<ZETask>& task) {
  if (task && task->dataCategory().text() == listCategory())
    task->argDict()->set(ZASearchTopicData::kArgTopic, topicTitle());
}

void TopicFeedViewController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  FeedItemsViewController::requestSuccessForTask(task);
}

void TopicFeedViewController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                   const base::Error& error) {
  FeedItemsViewController::requestFailedForTask(task, error);
}

std::string ZAHotForwardRecordsViewController::listCategory() const {
  return ZAHotForwardRecordsData::kCategory;
}

void ZAHotForwardRecordsViewController::viewDidLoadInitUI() {
  TopicFeedViewController::viewDidLoadInitUI();
  navigationItem()->setTitle("热言热语");
}
