/*
 * Turns a task's arguments into one POST. The profile fields become an inner URL that travels
 * whole in the "rurl" parameter, while the photo goes separately among the image parameters.
 * Missing fields are still sent, as empty text or 0.
 */
#include "account/ZAUpdateUserInfoData.h"

#include "core/Utils.h"
#include "core/ZAUtils_URL.h"
#include "core/ZEDataRequest.h"
#include "core/ZETask.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/Singleton.h"
#include "platform/gfx/ImageObject.h"

TAVELO_REGISTER_SHARED_CLASS(ZAUpdateUserInfoData, sharedInstance);

namespace {

// Anything that is not a number becomes "0". Month and day go through here as well, so they must
// be passed as numbers although their keys say Str.
std::string number(const base::Value& v) { return std::to_string(v.isNumber() ? v.intValue() : 0); }
std::string text(const base::Value& v) { return v.isString() ? std::string(v.stringValue()) : std::string(); }
}  // namespace

TAVELO_SHARED_INSTANCE(ZAUpdateUserInfoData, sharedInstance)

std::string ZAUpdateUserInfoData::innerPath(const base::DictionaryRef& args) {
  // The views given to urlEncodeString point into temporary strings, which live until the whole
  // return expression has been evaluated.
  auto arg = [&](const char* key) -> const base::Value& { return args->get(key); };
  // Every value is escaped: the name and the residence are the user's text, and
  // none may add arguments of its own to the call.
  return "/capi/rest.php?&method=account.fillUserInfo&uid=&real_name=" +
         Utils::urlEncodeString(std::string_view(text(arg(kRealname)))) +
         "&gender=" + Utils::urlEncodeString(std::string_view(number(arg(kGender)))) +
         "&hometown=" + Utils::urlEncodeString(std::string_view(text(arg(kHometown)))) +
         "&year=" + Utils::urlEncodeString(std::string_view(number(arg(kYear)))) +
         "&month=" + Utils::urlEncodeString(std::string_view(number(arg(kMonth)))) +
         "&day=" + Utils::urlEncodeString(std::string_view(number(arg(kDay))));
}

std::shared_ptr<ZEDataRequest> ZAUpdateUserInfoData::getDataRequestForTask(
    const std::shared_ptr<ZETask>& task) {
  auto request = ZAProjectData::getDataRequestForTask(task);
  // Other request types keep the request just as the base class built it.
  if (task->dataRequestType() != 0 && task->dataRequestType() != 1) return request;
  request->setHttpMethod(ZEDataRequest::kHttpPost);
  request->setRequestApi("/mobile/agent3.json");
  request->setTask(task);
  request->requestParams()->set("rurl",
                                ZAUtils_URL::sharedInstance().convertTo20URL(innerPath(task->argDict()), 1));
  // Without a photo, or with an object of another type, the cast yields null and the upload has no
  // image part.
  if (auto logo = task->argDict()->get(kLogo).objectAs<gfx::ImageObject>())
    request->imageParams()->set("upload_img",
                                base::Value(gfx::ImageObject::make(logo->image().orientedUp())));
  return request;
}

bool ZAUpdateUserInfoData::processJson(const ZEJson&, const std::shared_ptr<ZETask>& task) {
  // The reply's content is not looked at; only the request type decides the result, true for 0 and
  // false for 1.
  return task->dataRequestType() == 0;
}
