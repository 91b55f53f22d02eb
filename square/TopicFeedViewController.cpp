/*
 * Shows the records of one topic on top of the feed screen's base. The list is held by the data
 * manager per category and user, not per page, so pages of the same kind overwrite each other's
 * records. For that reason showsOtherTopic compares the stored topic with the page's own, both
 * before the page shows and at each appearance, and willLoadHttpDataWidthTask puts the topic into
 * each list request.
 */
#include "square/TopicFeedViewController.h"

#include "core/ZALogService.h"
#include "core/ZEBaseData.h"
#include "core/ZEDataManager.h"
#include "core/ZEEngine.h"
#include "frame/ZATextureBGView.h"
#include "frame/ZENavigationItem.h"
#include "platform/base/Check.h"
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

// Returns true even when there was nothing to clear, because the page still has to ask for its own
// topic. Without a feed object of the expected type it returns false.
bool TopicFeedViewController::showsOtherTopic() {
  auto feed = std::dynamic_pointer_cast<ZASearchTopicData>(
      ZEDataManager::sharedInstance().getZEDataForCategory(listCategory()));
  std::int64_t me = ZEBaseData::signedInUid();
  if (!feed || feed->storedTopic(me) == topicTitle()) return false;
  if (feed->dataDict()->contains(ZEBaseData::getIDFromLongLong(me))) feed->clearCacheForID(me);
  return true;
}

bool TopicFeedViewController::widgetWillShow(bool animated) {
  FeedItemsViewController::widgetWillShow(animated);
  ZALogService::sharedInstance().recordTopic("in");
  // Only the clearing matters here; widgetWillAppearInitData does its own check and acts on the
  // result.
  showsOtherTopic();
  return true;
}

void TopicFeedViewController::viewDidLoadInitUI() {
  if (tableView_) addBGTexture(tableView_)->setAutoresizingMask(ui::kFlexibleWidth);
}

void TopicFeedViewController::widgetWillAppearInitData() {
  // The list is shared by every page of its kind: a topic opened further down this
  // page's stack has replaced it meanwhile. Back on top, the page starts its own
  // topic over instead of showing the other one at the old place.
  if (showsOtherTopic()) offsetWhenDisappeared_ = kRefreshMarker;
  // Runs after the marker is set, so that the base already finds it in place.
  FeedItemsViewController::widgetWillAppearInitData();
  // Comes after the base call, so that a header set there does not stay.
  if (tableView_) tableView_->setTableHeaderView(nullptr);
}

void TopicFeedViewController::willLoadHttpDataWidthTask(const std::shared_ptr<ZETask>& task) {
  // Tasks of other categories also come through here and must not be given a topic.
  if (task && task->dataCategory().text() == listCategory())
    task->argDict()->set(ZASearchTopicData::kArgTopic, topicTitle());
}

void TopicFeedViewController::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  FeedItemsViewController::requestSuccessForTask(task);
}

void TopicFeedViewController::requestFailedForTask(const std::shared_ptr<ZETask>& task,
                                                   const base::Error& error) {
  TAVELO_CHECK_MAIN_THREAD();
  FeedItemsViewController::requestFailedForTask(task, error);
}

std::string ZAHotForwardRecordsViewController::listCategory() const {
  return ZAHotForwardRecordsData::kCategory;
}

void ZAHotForwardRecordsViewController::viewDidLoadInitUI() {
  TopicFeedViewController::viewDidLoadInitUI();
  navigationItem()->setTitle("热言热语");
}
