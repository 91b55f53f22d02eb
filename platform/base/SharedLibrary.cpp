#include "platform/base/SharedLibrary.h"

#include <dlfcn.h>

#include "platform/base/Log.h"

namespace base {

Result<SharedLibrary> SharedLibrary::open(const std::string& name) {
  // Local: the library's symbols never stand in for the client's or another library's.
  void* handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    return Error{kErrorDomain, kNotLoaded, why ? why : "cannot load " + name, {}};
  }
  return SharedLibrary(handle);
}

void SharedLibrary::warn(const std::string& problem) { Log::warning(problem); }

void* SharedLibrary::find(const char* symbol) const { return ::dlsym(handle_, symbol); }

}  // namespace base
