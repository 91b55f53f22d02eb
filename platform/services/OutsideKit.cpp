/*
 * Answers sign-ins and calls on the plain kit by telling the listener, within the same call, that
 * the service is not installed. A factory, when one is set, decides which kit make() builds
 * instead. One mutex guards both the factory and the table of shared kits.
 */
#include "platform/services/OutsideKit.h"

#include <mutex>

#include "platform/base/Singleton.h"

namespace services {

namespace {
std::mutex gMutex;
// Indexed by the Service value (Weibo 0, QQ 1, WeChat 2), so a further service needs a longer
// array.
std::shared_ptr<OutsideKit> gShared[3];
OutsideKit::Factory& factory() {
  static base::Singleton<OutsideKit::Factory> f;
  return *f;
}
}  // namespace

OutsideKit::OutsideKit(Service service, base::DictionaryRef settings)
    : service_(service), settings_(settings ? std::move(settings) : base::Dictionary::make()) {}

bool OutsideKit::handleOpenURL(const std::string&) { return false; }

bool OutsideKit::isLoggedIn() const { return authorization_ && !authorization_->accessToken.empty(); }

void OutsideKit::logIn(const std::vector<std::string>&) {
  if (auto l = listener()) l->kitDidNotLogIn(*this, Failure::NotInstalled);
}

void OutsideKit::logOut() {
  // Cleared first, so a listener that asks isLoggedIn() while being told already gets false.
  authorization_.reset();
  if (auto l = listener()) l->kitDidLogOut(*this);
}

void OutsideKit::call(const std::string& name, const base::DictionaryRef&) {
  if (auto l = listener()) l->kitCallFailed(*this, name, Failure::NotInstalled);
}

std::string OutsideKit::notInstalledMessage(Service service) {
  switch (service) {
    case Service::Weibo:
      return "未安装微博客户端";
    case Service::QQ:
      return "未安装QQ客户端";
    case Service::WeChat:
      return "未安装微信客户端";
  }
  return {};
}

std::shared_ptr<OutsideKit> OutsideKit::shared(Service service) {
  std::lock_guard lock(gMutex);
  return gShared[static_cast<int>(service)];
}

void OutsideKit::setShared(Service service, std::shared_ptr<OutsideKit> kit) {
  std::lock_guard lock(gMutex);
  gShared[static_cast<int>(service)] = std::move(kit);
}

std::shared_ptr<OutsideKit> OutsideKit::make(Service service, base::DictionaryRef settings) {
  Factory f;
  {
    // Copied under the lock but run outside it: gMutex is not recursive, so a factory that called
    // shared() or setShared() would otherwise deadlock.
    std::lock_guard lock(gMutex);
    f = factory();
  }
  if (f) return f(service, settings);
  return std::make_shared<OutsideKit>(service, std::move(settings));
}

void OutsideKit::setFactory(Factory f) {
  std::lock_guard lock(gMutex);
  factory() = std::move(f);
}

}  // namespace services
