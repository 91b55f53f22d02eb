#pragma once

// The kits of the outside services the client signs in and shares through
// (Weibo, QQ connect, WeChat). Their apps and servers do not exist here: a kit
// object keeps the settings and the authorisation it is given, and answers a link
// handed back by another app with false, as a kit does with a link that is not
// its own. The application makes its kit objects through make(); tests replace
// the factory to see what the application asks of them.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/Value.h"

namespace services {

class OutsideKit {
 public:
  enum class Service { Weibo, QQ, WeChat };
  struct Authorization {
    std::string accessToken;
    std::string expirationDate;
    std::string userId;  // QQ's open id, Weibo's user id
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

  // A link another app sent back; true when the kit took it.
  virtual bool handleOpenURL(const std::string& url);
  // The same, telling the delegate what the link carried.
  virtual bool handleOpenURL(const std::string& url, Delegate& /*delegate*/) { return handleOpenURL(url); }
  virtual void applicationDidBecomeActive() {}

  static std::shared_ptr<OutsideKit> make(Service service, base::DictionaryRef settings);
  // An empty factory goes back to the plain kits.
  static void setFactory(Factory factory);

 private:
  Service service_;
  base::DictionaryRef settings_;
  std::optional<Authorization> authorization_;
};

}  // namespace services
