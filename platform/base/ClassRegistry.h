#pragma once

// Objects created by name: data categories, screens, cells, model-to-layout classes.
// A class registers itself with one line in its own .cpp file:
//   TAVELO_REGISTER_CLASS(ZAMyFriendListData)
// and a class whose name stands for its one shared instance with
//   TAVELO_REGISTER_SHARED_CLASS(ZAGuideData, sharedInstance)
// An unknown name creates nothing.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/base/Object.h"

namespace base {

class ClassRegistry {
 public:
  using Factory = std::function<ObjectRef()>;

  static bool add(std::string name, std::type_index type, Factory factory);
  template <class T>
  static bool add(std::string name) {
    return add(std::move(name), std::type_index(typeid(T)), [] { return std::make_shared<T>(); });
  }

  static ObjectRef create(std::string_view name);
  template <class T>
  static std::shared_ptr<T> createAs(std::string_view name) {
    return std::dynamic_pointer_cast<T>(create(name));
  }
  static bool has(std::string_view name);
  // The registered name of a dynamic type, or empty.
  static std::string nameOf(std::type_index type);
  static std::vector<std::string> names();
};

}  // namespace base

#define TAVELO_REGISTER_CLASS_NAMED(Cls, Name) \
  [[maybe_unused]] static const bool tavelo_registered_##Cls = ::base::ClassRegistry::add<Cls>(Name)
#define TAVELO_REGISTER_CLASS(Cls) TAVELO_REGISTER_CLASS_NAMED(Cls, #Cls)
// The name creates nothing new: it answers the class's shared instance.
#define TAVELO_REGISTER_SHARED_CLASS(Cls, accessor)                                        \
  [[maybe_unused]] static const bool tavelo_registered_##Cls = ::base::ClassRegistry::add( \
      #Cls, std::type_index(typeid(Cls)), [] { return ::base::ObjectRef(Cls::accessor()); })
