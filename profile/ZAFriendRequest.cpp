/*
 * Sends friend-request tasks and follows each to its end, with a captcha in between when the
 * answer asks for one. The set of sent tasks is the record: send adds to it, an ending removes
 * from it, and answers for tasks outside it are ignored. A captcha refusal leaves its task in the
 * set while the captcha screen holds it, and the typed code sends that same task again.
 */
#include "profile/ZAFriendRequest.h"

#include "core/ZAUtils_Common.h"
#include "core/ZEDataRequest.h"
#include "core/ZEEngine.h"
#include "core/ZEJson.h"
#include "frame/ZEFrameShell.h"
#include "platform/base/Check.h"
#include "platform/ui/ViewController.h"
#include "profile/ZAAddFriendData.h"

std::shared_ptr<ZAFriendRequest> ZAFriendRequest::create(Outcome outcome, Cancelled cancelled) {
  std::shared_ptr<ZAFriendRequest> request(new ZAFriendRequest());
  request->outcome_ = std::move(outcome);
  request->cancelled_ = std::move(cancelled);
  return request;
}

ZAFriendRequest::~ZAFriendRequest() = default;

namespace {

// Compares task addresses, so an equal but separate task does not count.
bool inFlight(const ZETask& task) {
  for (const auto& request : ZEEngine::sharedInstance().getAllRequest())
    if (request->task().get() == &task) return true;
  return false;
}

}  // namespace

std::shared_ptr<ZETask> ZAFriendRequest::addFriend(base::Id uid, base::ObjectRef sender) {
  auto task = ZAAddFriendData::taskFor(uid, std::move(sender));
  if (!send(task)) return nullptr;
  return task;
}

bool ZAFriendRequest::send(const std::shared_ptr<ZETask>& task) {
  if (!task) return false;
  // Needs an owning shared pointer to exist already, which create provides.
  auto self = base::sharedFrom<ZAFriendRequest>(this);
  // Observing comes before queuing, so an answer cannot arrive unheard. On a resend the task is
  // already in the set and stays there even if the engine refuses it, which lets endCaptcha still
  // finish it.
  ZEEngine::sharedInstance().addDataObserver(self, task->dataCategory().text());
  if (!ZEEngine::sharedInstance().addTask(task)) return false;
  sent_.insert(task);
  return true;
}

void ZAFriendRequest::requestSuccessForTask(const std::shared_ptr<ZETask>& task) {
  TAVELO_CHECK_MAIN_THREAD();
  // Erased before endCaptcha runs, or that would take the finished task for an unanswered one and
  // report it as cancelled.
  if (!sent_.erase(task)) return;
  if (captcha_ && ZACaptchaViewController::captchaViewControllerIsPresented()) {
    captcha_->validatingSuccess(true);
    endCaptcha(true);
  }
  if (outcome_.succeeded) outcome_.succeeded(task);
}

void ZAFriendRequest::requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) {
  TAVELO_CHECK_MAIN_THREAD();
  if (!sent_.count(task)) return;
  (void)ZAUtils_Common::sharedInstance().promptedNetworkError();
  if (runCaptchaSteps(task, error)) return;
  sent_.erase(task);
  // The resent request failed otherwise: its captcha has nothing left to ask.
  if (captcha_ && captcha_->eagerTask() == task) endCaptcha(true);
  if (outcome_.failed) outcome_.failed(task, error);
}

bool ZAFriendRequest::runCaptchaSteps(const std::shared_ptr<ZETask>& task, const base::Error& error) {
  const base::Value& answer = error.userInfo ? error.userInfo->get("errorJson") : base::Value();
  ZEJson json = ZEJson::jsonWithObject(answer);
  const base::Value& captcha =
      json.json().isDictionary() ? json.json().dictionaryValue()->get("captcha") : base::Value();
  // An error without user info, or an answer without a whole-number "captcha", ends as a plain
  // failure.
  if (!captcha.isInt()) return false;
  bool shown = ZACaptchaViewController::captchaViewControllerIsPresented();
  bool asking = shown && captcha_ && captcha_->eagerTask() == task;
  switch (captcha.intValue()) {
    case kCaptchaNeeded: {
      if (shown) return asking;  // one captcha at a time, client-wide: another request stays refused
      auto container = ZEFrameShell::shared().containerControllr();
      if (!container) return false;
      captchaDelegation_.reset();
      captcha_ = ZACaptchaViewController::presentFromController(
          *container, std::string(json.getStringForKey("captcha_url")),
          std::string(json.getStringForKey("rcode")), this);
      captchaDelegation_ = base::delegation(captcha_, this);
      captcha_->setEagerTask(task);
      refusal_ = error;
      return true;
    }
    case kCaptchaWrong:
      if (shown && captcha_) captcha_->validatingSuccess(false);
      // True just for the task the open screen is asking about; any other goes on to fail.
      return asking;
    default:
      return false;
  }
}

bool ZAFriendRequest::captchaViewControllerShouldValidateCode(ZACaptchaViewController& screen,
                                                              const std::string& code,
                                                              const std::string& rcode) {
  auto task = screen.eagerTask();
  if (!task) return false;
  task->argDict()->set("code", code);
  task->argDict()->set("rcode", rcode);
  return send(task);
}

void ZAFriendRequest::captchaViewControllerWillDisAppear(ZACaptchaViewController& screen) {
  // A screen already let go no longer matches, so its closing changes nothing.
  if (captcha_.get() == &screen) endCaptcha(false);
}

void ZAFriendRequest::endCaptcha(bool dismiss) {
  auto screen = captcha_;
  // The members are emptied before the screen is dismissed, so a disappear callback during
  // dismissal finds no captcha and cannot end the request twice. The refusal is kept locally
  // because the failure callback below still needs it.
  base::Error refusal = std::move(refusal_);
  captchaDelegation_.reset();
  captcha_.reset();
  refusal_ = {};
  if (!screen) return;
  if (dismiss) screen->dismissViewController(true);
  // The request it asked for ends unanswered, unless its resend is still out: that
  // one ends with its own answer.
  auto task = screen->eagerTask();
  if (!task || !sent_.count(task) || inFlight(*task)) return;
  sent_.erase(task);
  if (cancelled_)
    cancelled_(task);
  else if (outcome_.failed)
    outcome_.failed(task, refusal);
}
