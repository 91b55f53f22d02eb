#pragma once

// Sending friend requests and answering the captcha the service may ask for first:
// the one piece that every screen adding friends calls (the profile page, the
// add-friend and people-you-may-know screen, the friend search, the connections
// list). Each screen keeps one and hears how each of its requests ended.
//
// A request refused with "captcha" 8000 opens the shared captcha screen over the
// centre (unless one is up anywhere in the client: that request stays refused);
// the typed code goes out with the challenge id on the very task that was refused,
// so a later resend carries them again. A wrong code (8010) keeps the screen up with
// a new picture; a success closes it. Cancelling drops the request.
//
// A request refused for its captcha is not over: it waits for the code, and ends
// when the resent request is answered or the captcha screen goes away without a
// success. Each request is kept only until it ends.

#include <functional>
#include <memory>
#include <set>

#include "account/ZACaptchaViewController.h"
#include "core/ZEDataObserver.h"
#include "core/ZETask.h"
#include "platform/base/Error.h"
#include "platform/base/Id.h"
#include "platform/base/Object.h"
#include "platform/base/ScopedObservation.h"

class ZAFriendRequest : public base::Object, public ZEDataObserver, public ZACaptchaViewControllerDelegate {
 public:
  static constexpr int kCaptchaNeeded = 8000;
  static constexpr int kCaptchaWrong = 8010;

  struct Outcome {
    std::function<void(const std::shared_ptr<ZETask>&)> succeeded;
    // The request failed for good: refused without a captcha to answer (or while
    // another captcha is up), or its resent request failed otherwise.
    std::function<void(const std::shared_ptr<ZETask>&, const base::Error&)> failed;
  };
  using Cancelled = std::function<void(const std::shared_ptr<ZETask>&)>;

  // `cancelled` hears a request whose captcha screen went away unanswered; without
  // it, `failed` hears that with the refusal that opened the screen.
  static std::shared_ptr<ZAFriendRequest> create(Outcome outcome = {}, Cancelled cancelled = {});
  ~ZAFriendRequest() override;

  // A request to befriend one person ("ZAAddFriendData"), sent now; the sender is
  // the screen's own object (its tasks go when it cancels them).
  std::shared_ptr<ZETask> addFriend(base::Id uid, base::ObjectRef sender);
  // Sends any friend-request task (friend.addMoreFriend too) and hears its end.
  bool send(const std::shared_ptr<ZETask>& task);

  // The captcha screen this piece opened, while it is up.
  const std::shared_ptr<ZACaptchaViewController>& captchaViewController() const { return captcha_; }
  // Requests sent and not ended yet (waiting for an answer or for a code).
  std::size_t pendingCount() const { return sent_.size(); }

  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;
  void requestFailedForTask(const std::shared_ptr<ZETask>& task, const base::Error& error) override;
  bool captchaViewControllerShouldValidateCode(ZACaptchaViewController& screen, const std::string& code,
                                               const std::string& rcode) override;
  void captchaViewControllerWillDisAppear(ZACaptchaViewController& screen) override;

 private:
  ZAFriendRequest() = default;
  // True when the request now waits for the code the captcha screen asks for.
  bool runCaptchaSteps(const std::shared_ptr<ZETask>& task, const base::Error& error);
  // Lets go of the captcha screen (closing it when asked) and ends the request it
  // was asking for.
  void endCaptcha(bool dismiss);

  Outcome outcome_;
  Cancelled cancelled_;
  std::set<std::shared_ptr<ZETask>> sent_;
  std::shared_ptr<ZACaptchaViewController> captcha_;
  base::Error refusal_;  // the answer that opened the captcha screen
  base::ScopedObservation captchaDelegation_;
};
