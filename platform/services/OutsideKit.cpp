#include "platform/services/OutsideKit.h"

#include <mutex>

namespace services {

namespace {
std::mutex gMutex;
OutsideKit::Factory& factory() {
  static auto* f = new OutsideKit::Factory();
  return *f;
}
}  // namespace

OutsideKit::OutsideKit(Service service, base::DictionaryRef settings)
    : service_(service), settings_(settings ? std::move(settings) : base::Dictionary::make()) {}

bool OutsideKit::handleOpenURL(const std::string&) { return false; }

std::shared_ptr<OutsideKit> OutsideKit::make(Service service, base::DictionaryRef settings) {
  Factory f;
  {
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
