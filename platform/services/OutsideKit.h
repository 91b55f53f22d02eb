#pragma once

// The kits of the outside services the client signs in and shares through
// (Weibo, QQ connect, WeChat): sign-in, the session check, sign-out and the
// calls made on the user's behalf (Weibo API calls, Qzone shares, WeChat
// messages). Their apps and servers do not exist here, so the plain kit is "not
// installed": it keeps the settings and the authorisation it is given, answers a
// link handed back by another app with false, and ends every sign-in and call
// with NotInstalled, for the screens to say so where the phone would say the app
// is missing. The application makes its kit objects through make() and shares
// them with setShared(); tests replace the factory with doubles.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Value.h"

namespace services {

class OutsideKit {
 public:
  enum class Service { Weibo, QQ, WeChat };
  struct Authorization {
    std::string accessToken;
    std::string expirationDate;  // "yyyy-MM-dd HH:mm:ss" in the device's zone
    std::string userId;          // QQ's open id, Weibo's user id
    std::string refreshToken;    // Weibo only
  };
  using Factory = std::function<std::shared_ptr<OutsideKit>(Service, const base::DictionaryRef& settings)>;

  OutsideKit(Service service, base::DictionaryRef settings);
  virtual ~OutsideKit() = default;

  Service service() const { return service_; }
  // What the kit was made with (app key or id, redirect address, ...).
  const base::DictionaryRef& settings() const { return settings_; }

  virtual void setAuthorization(const Authorization& authorization) { authorization_ = authorization; }
  const std::optional<Authorization>& authorization() const { return authorization_; }
  // What a kit's app carries back besides sign-ins (WeChat's form): a request from
  // that app, or the response to what the client sent it.
  class Delegate {
   public:
    virtual ~Delegate() = default;
    virtual void kitRequest(OutsideKit&, const base::Value& /*request*/) {}
    virtual void kitResponse(OutsideKit&, const base::Value& /*response*/) {}
  };

  // Why a sign-in or a call did not happen.
  enum class Failure { Cancelled, NoNetwork, NotInstalled, Failed };

  // Hears how sign-ins, sign-outs and calls end (on the main thread). A screen
  // makes itself the listener each time it takes the kit; it is not retained.
  class Listener {
   public:
    virtual ~Listener() = default;
    virtual void kitDidLogIn(OutsideKit&) {}
    virtual void kitDidNotLogIn(OutsideKit&, Failure) {}
    virtual void kitDidLogOut(OutsideKit&) {}
    // The answer of call() ("users/show.json": the profile dictionary).
    virtual void kitCallFinished(OutsideKit&, const std::string& /*call*/, const base::Value& /*answer*/) {}
    virtual void kitCallFailed(OutsideKit&, const std::string& /*call*/, Failure) {}
  };
  void setListener(std::weak_ptr<Listener> listener) { listener_ = std::move(listener); }
  std::shared_ptr<Listener> listener() const { return listener_.lock(); }

  // Whether the service's app and kit are on this device; false in the product.
  virtual bool isInstalled() const { return false; }
  // The session check: an authorisation with a token is held.
  virtual bool isLoggedIn() const;
  // Starts a sign-in (QQ: the permissions asked for; Weibo and WeChat: none).
  // The listener hears kitDidLogIn or kitDidNotLogIn.
  virtual void logIn(const std::vector<std::string>& permissions);
  // Forgets the authorisation; the listener hears kitDidLogOut.
  virtual void logOut();
  // A call on the user's behalf: a Weibo API path ("statuses/upload.json",
  // "users/show.json") with "method", a QQ call ("add_share", "add_topic",
  // "upload_pic") or a WeChat message ("sendReq"). Pictures travel as
  // gfx::ImageObject values. Ends with kitCallFinished or kitCallFailed.
  virtual void call(const std::string& call, const base::DictionaryRef& params);
  // What to tell the user when the service's app is missing ("未安装QQ客户端").
  std::string notInstalledMessage() const { return notInstalledMessage(service_); }
  static std::string notInstalledMessage(Service service);

  // A link another app sent back; true when the kit took it.
  virtual bool handleOpenURL(const std::string& url);
  // The same, telling the delegate what the link carried.
  virtual bool handleOpenURL(const std::string& url, Delegate& /*delegate*/) { return handleOpenURL(url); }
  virtual void applicationDidBecomeActive() {}

  static std::shared_ptr<OutsideKit> make(Service service, base::DictionaryRef settings);
  // An empty factory goes back to the plain kits.
  static void setFactory(Factory factory);

  // The application's own kit of a service (set at launch; null before).
  static std::shared_ptr<OutsideKit> shared(Service service);
  static void setShared(Service service, std::shared_ptr<OutsideKit> kit);

 protected:
  void clearAuthorization() { authorization_.reset(); }

 private:
  Service service_;
  base::DictionaryRef settings_;
  std::optional<Authorization> authorization_;
  std::weak_ptr<Listener> listener_;
};

}  // namespace services
