/*
 * Keeps one shared instance per class name in a map guarded by a mutex. call() and ask() get
 * theirs from named() and use it after the lock is released. A name that yields no instance is not
 * stored, so the next request tries again.
 */
#include "core/ZENamedService.h"

#include <map>
#include <mutex>

#include "platform/base/ClassRegistry.h"
#include "platform/base/Singleton.h"

namespace {
std::mutex gMutex;
std::map<std::string, std::shared_ptr<ZENamedService>, std::less<>>& instances() {
  static base::Singleton<std::map<std::string, std::shared_ptr<ZENamedService>, std::less<>>> made;
  return *made;
}
}  // namespace

std::shared_ptr<ZENamedService> ZENamedService::named(const std::string& className) {
  {
    std::lock_guard lock(gMutex);
    if (auto it = instances().find(className); it != instances().end()) return it->second;
  }
  // Created outside the lock: a service may reach another one while it starts.
  auto made = base::ClassRegistry::createAs<ZENamedService>(className);
  if (!made) return nullptr;
  std::lock_guard lock(gMutex);
  // If two threads build the same name at once, the first one stored wins and both callers get it.
  return instances().try_emplace(className, made).first->second;
}

void ZENamedService::call(const std::string& className, std::string_view operation,
                          const base::Value& argument) {
  if (auto service = named(className)) service->perform(operation, argument);
}

base::Value ZENamedService::ask(const std::string& className, std::string_view query,
                                const base::Value& argument) {
  auto service = named(className);
  return service ? service->answer(query, argument) : base::Value();
}

void ZENamedService::purgeAll() {
  // Declared before the lock, so it is destroyed after the unlock and no service's destructor runs
  // with gMutex held.
  std::map<std::string, std::shared_ptr<ZENamedService>, std::less<>> gone;
  std::lock_guard lock(gMutex);
  gone.swap(instances());
}
