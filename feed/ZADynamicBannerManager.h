#pragma once

// Keeps the banner items the feed shows (those inside their display window whose
// action the client knows), the closed-today marker, and carries out a tap on a
// banner: a web page, or one of sixteen places of the client.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/ZEDataObserver.h"
#include "core/ZEJson.h"
#include "platform/base/Object.h"

class ZENavigationController;
class Widget;

struct ZADynamicBannerParam {
  std::string imageUrl;
  int timeLength = 0;  // whole seconds
};

class ZADynamicBannerManager : public base::Object, public ZEDataObserver {
 public:
  static constexpr int kDefaultTimeLength = 5;
  // The most banners the strip takes; later ones in an answer are dropped.
  static constexpr int kMaxBanners = 10;
  static constexpr const char* kTopicCategory = "ZAPKIDInfoData";

  static ZADynamicBannerManager& sharedInstance();
  static std::shared_ptr<ZADynamicBannerManager> sharedRef();

  // Keeps the items of the answer's "bannerInfo" that show now, the first kMaxBanners
  // of them; none on a day the strip was closed.
  void setDataWithJson(const ZEJson& bannerInfo);
  int count() const { return static_cast<int>(bannerArray_.size()); }
  ZEJson getItemJsonAtIndex(int index) const;
  int getTimeLengthAtIndex(int index) const;
  std::string getImageUrlAtIndex(int index) const;
  std::string getActionLinkAtIndex(int index) const;
  std::vector<ZADynamicBannerParam> getParamArray() const;
  std::vector<std::string> getActionLinkArray() const;
  static bool supportType(const std::string& jumpName);

  // The closed-today marker "<Documents>/<yyyy-MM-dd>_banner_black.plist".
  static std::filesystem::path blackFilePath();
  bool loadCache() const;
  void setTodayClosedTagFile();

  // A tap on the banner at `index`, pushed on `context` from `controller`.
  void processViewJump(ZENavigationController* context, Widget* controller, int index);
  // Looks up the debate behind "#name#" and opens its page (or the topic page).
  void processTopicid(const std::string& title);
  void changeToChatView() {}

  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;

 private:
  void jumpLocal(const ZEJson& item);
  bool push(const std::string& uuid, const base::Value& data);
  void topicAnswered(const std::shared_ptr<ZETask>& task, bool succeeded);

  std::vector<ZEJson> bannerArray_;
  ZENavigationController* context_ = nullptr;
  std::weak_ptr<base::Object> controller_;
  Widget* controllerWidget_ = nullptr;
  // Only the lookups this manager sent are acted on: every observer of the
  // category hears the lookups of other screens as well.
  std::set<std::shared_ptr<ZETask>> lookups_;
};
