#pragma once

// A shared library opened when it is first needed instead of linked. The large
// ones that the client uses only now and then (SDL for the window and sound, the
// web engine, desktop notifications, camera capture) bring well over a hundred
// libraries between them, which every start would otherwise map and relocate,
// a command that opens no window included.
//
// An opened library stays loaded to the end of the process: these keep threads
// and exit handlers that unloading would leave dangling.

#include <optional>
#include <string>

// A table of a library's functions, named as the library names them:
//
//   #define NOTIFY_FUNCTIONS(X) X(notify_init) X(notify_notification_show)
//   struct Notify {
//     NOTIFY_FUNCTIONS(TAVELO_LIBRARY_FUNCTION)
//   };
//   const Notify* notify = base::SharedLibrary::functions<Notify>("libnotify.so.4",
//       [](const base::SharedLibrary& library, Notify& table) { return true
//       NOTIFY_FUNCTIONS(TAVELO_LIBRARY_BIND); });
//   notify->notify_init("Tavelo");
#define TAVELO_LIBRARY_FUNCTION(name) decltype(&::name) name = nullptr;
#define TAVELO_LIBRARY_BIND(name) &&library.bind(table.name, #name)

namespace base {

class SharedLibrary {
 public:
  // Opens `name`, a file name looked up as the dynamic loader does or a path;
  // nothing, with the loader's reason in `error`, when it cannot be loaded.
  static std::optional<SharedLibrary> open(const std::string& name, std::string* error = nullptr);

  // The address of the symbol, or nullptr.
  void* find(const char* symbol) const;

  // Points `function` at the library's function of that name; false when there is none.
  template <class F>
  bool bind(F*& function, const char* symbol) const {
    function = reinterpret_cast<F*>(find(symbol));
    return function != nullptr;
  }

  // The table of `file`'s functions, opened and bound by `bind` on the first call
  // (thread-safe) and kept; nullptr when the library or one of the functions is
  // missing, with the reason in `error` (logged once as a warning).
  template <class Table, class Bind>
  static const Table* functions(const char* file, Bind bind, std::string* error = nullptr) {
    struct Loaded {
      const Table* table = nullptr;
      std::string error;
    };
    static const Loaded* loaded = [&] {
      auto* l = new Loaded;
      auto library = open(file, &l->error);
      auto* table = new Table;
      if (library && bind(*library, *table)) {
        l->table = table;
      } else {
        delete table;
        if (library) l->error = std::string(file) + " lacks a function the client calls";
        warn(l->error);
      }
      return l;
    }();
    if (!loaded->table && error) *error = loaded->error;
    return loaded->table;
  }

 private:
  explicit SharedLibrary(void* handle) : handle_(handle) {}
  static void warn(const std::string& problem);
  void* handle_;
};

}  // namespace base
