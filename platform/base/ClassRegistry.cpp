#include "platform/base/ClassRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/base/Singleton.h"

namespace base {
namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, ClassRegistry::Factory, std::less<>> factories;
  std::unordered_map<std::type_index, std::string> names;
  // Registrations not yet in `names`, in their order, naming keys of `factories`
  // (whose nodes never move). Most registrations run before main, and hashing a type
  // reads its mangled name, scattered over the program's read-only pages; a process
  // that never asks for a class's name should not fault those pages in at start-up.
  std::vector<std::pair<std::type_index, const std::string*>> unnamed;

  void nameAll() {
    for (auto& [type, name] : unnamed) names.emplace(type, *name);
    unnamed.clear();
  }
};

Registry& registry() {
  static Singleton<Registry> r;
  return *r;
}

}  // namespace

bool ClassRegistry::add(std::string name, std::type_index type, Factory factory) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  auto [it, _] = r.factories.insert_or_assign(std::move(name), std::move(factory));
  r.unnamed.emplace_back(type, &it->first);
  return true;
}

ObjectRef ClassRegistry::create(std::string_view name) {
  Factory factory;
  {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.factories.find(name);
    if (it == r.factories.end()) return nullptr;
    factory = it->second;
  }
  return factory();
}

bool ClassRegistry::has(std::string_view name) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  return r.factories.find(name) != r.factories.end();
}

std::string ClassRegistry::nameOf(std::type_index type) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.nameAll();
  auto it = r.names.find(type);
  return it == r.names.end() ? std::string() : it->second;
}

std::vector<std::string> ClassRegistry::names() {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  std::vector<std::string> out;
  for (auto& [name, _] : r.factories) out.push_back(name);
  return out;
}

std::string Object::className() const {
  std::string name = ClassRegistry::nameOf(std::type_index(typeid(*this)));
  if (!name.empty()) return name;
  int status = 0;
  char* demangled = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
  if (status == 0 && demangled) name = demangled;
  std::free(demangled);
  return name;
}

std::string Object::description() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%p", static_cast<const void*>(this));
  return "<" + className() + ": " + buf + ">";
}

}  // namespace base
