/*
 * Turns a tap's dictionary into a step of navigation. The touch type picks the case; the touch
 * info either goes to the next screen as it is or is first reshaped by one of the helpers into the
 * keys that screen takes. Most cases end in a push on the caller's stack, while the video and
 * photo cases ask the class registry for a presenter. No state is kept between calls.
 */
#include "frame/Model2UICommonAction.h"

#include "core/DictionaryExtending.h"
#include "core/ZALogService.h"
#include "core/ZEJson.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationController.h"
#include "platform/base/ClassRegistry.h"

namespace {

using base::Dictionary;
using base::Value;

// The title joins the user's name and a fixed suffix, so the name "Li" gives "Li的转帖".
Value repasteData(const ZEJson& info) {
  ZEJson user = info.getJsonForKey("user");
  ZEJson repaste = info.getJsonForKey("repaste");
  auto data = Dictionary::make({{"fuid", user.getStringForKey("UNIVIEW_USER_UID")},
                                {"repasteId", repaste.getStringForKey("id")},
                                {"repasteTitle", user.getStringForKey("UNIVIEW_USER_NAME") + "的转帖"}});
  // Just the first picture is passed on; with no list or an empty one the "image" key stays
  // absent.
  const Value& images = repaste.getObjectForKey("imglist");
  if (images.isArray() && !images.arrayValue()->empty()) data->set("image", images.arrayValue()->at(0));
  return data;
}

// Takes both values from one naming scheme, chosen by whether "gid" is present: {"gid": 7, "name":
// "A"} gives gid 7 and title "A", while without "gid" both come from the UNIVIEW_USER_ keys.
Value groupData(const ZEJson& info) {
  bool byGid = info.json().isDictionary() && info.json().dictionaryValue()->contains("gid");
  return Dictionary::make({{"gid", info.getObjectForKey(byGid ? "gid" : "UNIVIEW_USER_UID")},
                           {"title", info.getObjectForKey(byGid ? "name" : "UNIVIEW_USER_NAME")}});
}

// Compares by class name; a null stack or one without a current widget counts as not being the
// topic page.
bool currentIsTopicPage(ZENavigationController* navigationController) {
  auto current = navigationController ? navigationController->currentWidget() : nullptr;
  return current && current->className() == "ZATopicFinalViewController";
}

}  // namespace

void Model2UICommonAction::handleCommonMessages(const Value& touch,
                                                ZENavigationController* navigationController,
                                                Widget* currentViewController) {
  if (!touch.isDictionary()) return;
  const Dictionary& t = *touch.dictionaryValue();
  const Value& data = t.get("touch_info");
  ZEJson info = ZEJson::jsonWithObject(data);
  // A null stack turns the pushing cases into no-ops, but cases 3 and 13 do not use it and still
  // work.
  auto push = [&](const char* uuid, const Value& with) {
    if (navigationController) navigationController->pushWidget(currentViewController, uuid, with);
  };
  switch (intValueForKey(t, "touch_type")) {
    case 1:
      push("ZAProfileViewController", data);
      break;
    case 2:
      push("ZAWebViewController",
           Dictionary::make({{"webUrl", info.getObjectForKey("link")}, {"zoom", true}, {"autoTitle", true}}));
      break;
    case 3:
      // Over the whole application, whichever screen is on top.
      if (auto video = base::ClassRegistry::createAs<ZAWebVideoPresenting>("ZAWebVideoViewController"))
        video->presentFromController(
            ZEFrameShell::shared().containerControllr(),
            Dictionary::make({{"kWebVideo_Param_Str_Link", info.getObjectForKey("link")},
                              {"kWebVideo_Param_Int_Type", info.getObjectForKey("type")}}));
      break;
    case 4:
      // Keeps a topic tapped inside a topic page from stacking a second one.
      if (!currentIsTopicPage(navigationController)) push("ZATopicFinalViewController", data);
      break;
    case 5:
      push("ZADetailViewController", repasteData(info));
      ZALogService::sharedInstance().recordRepasteFrom(std::string("news"));
      break;
    case 13:
      if (auto photo = base::ClassRegistry::createAs<ZAPhotoDetailShowing>("ZAPhotoDetailView"))
        photo->showPhoto(info.getStringForKey("thumbnail"));
      break;
    case 18:
      ZALogService::sharedInstance().recordGift(std::string("sysmsg"));
      push("ZASendGiftViewController", data);
      break;
    case 19:
      ZALogService::sharedInstance().recordGift(std::string("news"));
      push("ZASendGiftViewController", data);
      break;
    case 31:
      push("ZATeamDetailViewController", groupData(info));
      break;
    default:
      break;
  }
}
