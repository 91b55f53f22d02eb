/*
 * Keeps one Weibo and one QQ kit for the process behind a mutex; install() replaces both together,
 * so passing null for one removes it, and callers share ownership of what they get.
 */
#include "platform/services/SharingKits.h"

#include <mutex>

namespace services {

namespace {
std::mutex kitsMutex;
std::shared_ptr<WeiboSharingKit> weiboKit;
std::shared_ptr<QQSharingKit> qqKit;
}  // namespace

std::shared_ptr<WeiboSharingKit> SharingKits::weibo() {
  std::lock_guard lock(kitsMutex);
  return weiboKit;
}

std::shared_ptr<QQSharingKit> SharingKits::qq() {
  std::lock_guard lock(kitsMutex);
  return qqKit;
}

void SharingKits::install(std::shared_ptr<WeiboSharingKit> weibo, std::shared_ptr<QQSharingKit> qq) {
  std::lock_guard lock(kitsMutex);
  weiboKit = std::move(weibo);
  qqKit = std::move(qq);
}

}  // namespace services
