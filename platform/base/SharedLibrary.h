#pragma once

// A shared library opened when it is first needed instead of linked. The large
// ones that the client uses only now and then (SDL for the window and sound, the
// web engine, desktop notifications, camera capture) bring well over a hundred
// libraries between them, which every start would otherwise map and relocate,
// a command that opens no window included.
//
// An opened library stays loaded to the end of the process: these keep threads
// and exit handlers that unloading would leave dangling.

#include <string>

#include "platform/base/Result.h"

// A table of a library's functions, named as the library names them:
//
//   #define NOTIFY_FUNCTIONS(X) X(notify_init) X(notify_notification_show)
//   struct Notify {
//     NOTIFY_FUNCTIONS(TAVELO_LIBRARY_FUNCTION)
//   };
//   auto notify = base::SharedLibrary::functions<Notify>("libnotify.so.4",
//       [](const base::SharedLibrary& library, Notify& table) { return true
//       NOTIFY_FUNCTIONS(TAVELO_LIBRARY_BIND); });
//   if (notify) (*notify)->notify_init("Tavelo");
#define TAVELO_LIBRARY_FUNCTION(name) decltype(&::name) name = nullptr;
#define TAVELO_LIBRARY_BIND(name) &&library.bind(table.name, #name)

namespace base {

class SharedLibrary {
 public:
  static constexpr const char* kErrorDomain = "base.library";
  enum ErrorCode { kNotLoaded = 1, kFunctionMissing = 2 };

  // Opens `name`, a file name looked up as the dynamic loader does or a path; an
  // error with the loader's reason when it cannot be loaded.
  static Result<SharedLibrary> open(const std::string& name);

  // The address of the symbol, or nullptr.
  void* find(const char* symbol) const;

  // Points `function` at the library's function of that name; false when there is none.
  template <class F>
  bool bind(F*& function, const char* symbol) const {
    function = reinterpret_cast<F*>(find(symbol));
    return function != nullptr;
  }

  // The table of `file`'s functions, opened and bound by `bind` on the first call
  // (thread-safe) and kept; an error when the library or one of the functions is
  // missing (logged once as a warning).
  template <class Table, class Bind>
  static Result<const Table*> functions(const char* file, Bind bind) {
    static const Result<const Table*>* loaded = [&]() -> Result<const Table*>* {
      auto library = open(file);
      if (!library) {
        warn(library.error().message);
        return new Result<const Table*>(library.error());
      }
      auto* table = new Table;
      if (bind(*library, *table)) return new Result<const Table*>(table);
      delete table;
      Error missing{
          kErrorDomain, kFunctionMissing, std::string(file) + " lacks a function the client calls", {}};
      warn(missing.message);
      return new Result<const Table*>(std::move(missing));
    }();
    return *loaded;
  }

 private:
  explicit SharedLibrary(void* handle) : handle_(handle) {}
  static void warn(const std::string& problem);
  void* handle_;
};

}  // namespace base
