#pragma once

// The topic page: a header with the topic's title and description over the feed of
// the topic's records; the bar button lets the user join the topic with a text or a
// voice record that starts with the hashtag. After any record is sent the list
// refreshes and the special-word animation may play. Opened with
// {"UINVIEW_TOPIC_TITLE": "#word#", optional "topicFinalViewDisplayTitle"}.

#include <memory>

#include "feed/ZASpecialWordAnimate.h"
#include "platform/base/ScopedObservation.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ImageView.h"
#include "square/TopicFeedViewController.h"

class ZATopicFinalViewController : public TopicFeedViewController,
                                   public ui::ActionSheetDelegate,
                                   public ZASpecialWordAnimatedDelegate {
 public:
  ~ZATopicFinalViewController() override;

  std::string listCategory() const override;
  void viewDidLoadInitUI() override;
  void viewDidLoad() override;
  void widgetWillAppearInitData() override;
  void refreshTopicInfo();
  void refreshButtonPressed();
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
  void buildTableHeader(const ZEJson& topicInfo);
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;
  std::optional<gfx::Point> velmoraDisplayOriginPoint() override;

  // The text after a leading hashtag ("#a#b" → "b"); the text itself without one.
  static std::string textAfterTopic(const std::string& text);

  const std::shared_ptr<ui::View>& tableHeaderView() const { return tableHeaderView_; }
  const std::shared_ptr<ui::ActionSheet>& joinSheet() const { return joinSheet_; }

 private:
  std::shared_ptr<ui::View> tableHeaderView_;
  std::shared_ptr<ui::ImageView> tableHeaderBgImageView_;
  std::shared_ptr<ui::ActionSheet> joinSheet_;
  // The shared word animation tells this page while it plays the page's words.
  base::ScopedObservation animateDelegation_;
};
