#pragma once

// The feeds the square opens on the home feed's base: the records of one topic
// ("UINVIEW_TOPIC_TITLE", sent as the list's "topic") laid out, tapped, liked,
// commented and forwarded exactly like the home feed, without its banners, over the
// textured page. A list kept for another topic is cleared before the page shows,
// and again when the page comes back on top after another topic's page has filled
// the list, so that a page never shows another topic's records.
//   ZAHotForwardRecordsViewController  "热言热语", the most forwarded records
//   ZATopicFinalViewController         the topic page (its own header and join button)

#include <string>

#include "core/ZEBaseData.h"
#include "feed/DynamicViewController.h"

class TopicFeedViewController : public DynamicViewController {
 public:
  std::string listCategory() const override = 0;
  ZEJson feedItems() override { return getDynamicData(ZEBaseData::signedInUid()); }
  ZEJson getDynamicData(std::int64_t id) override;

  // Forgets the position, observes the list and the likes, logs "in" and clears a
  // list of another topic (the home feed's banners and menu stay with it).
  bool widgetWillShow(bool animated) override;
  void viewDidLoadInitUI() override;
  // Every appearance: the list and the input manager, no header; a list of another
  // topic is cleared and the page's own topic asked for anew.
  void widgetWillAppearInitData() override;
  void willLoadHttpDataWidthTask(const std::shared_ptr<ZETask>& task) override;
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

  std::string topicTitle() const;

 private:
  // Clears a stored list of another topic (or of none): true when the list is not
  // this page's.
  bool showsOtherTopic();
};

class ZAHotForwardRecordsViewController : public TopicFeedViewController {
 public:
  std::string listCategory() const override;
  void viewDidLoadInitUI() override;
};
