/*
 * Passes web links to the desktop's default handler through a GIO function looked up at run time.
 * Once install() has registered open() with the application, a link is checked by isOpenable(),
 * and only then is the library asked for. A refused link, a missing library and a failed launch
 * give the caller the same result, false.
 */
#include "platform/services/SystemLinks.h"

#include <gio/gio.h>

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/base/SharedLibrary.h"
#include "platform/base/Url.h"
#include "platform/ui/Application.h"

namespace services {

namespace {

// GIO, opened for the first link: it brings libraries that nothing else here needs.
struct Gio {
  TAVELO_LIBRARY_FUNCTION(g_app_info_launch_default_for_uri)

  static const Gio* get() {
    // Yields null when the functions cannot be had, which open() reports as false, so the program
    // itself runs without GIO.
    return base::SharedLibrary::functions<Gio>("libgio-2.0.so.0",
                                               [](const base::SharedLibrary& library, Gio& table) {
                                                 return library.bind(table.g_app_info_launch_default_for_uri,
                                                                     "g_app_info_launch_default_for_uri");
                                               })
        .value_or(nullptr);
  }
};

}  // namespace

bool SystemLinks::isOpenable(std::string_view url) { return base::isHttpUrl(url); }

bool SystemLinks::open(const std::string& url) {
  if (!isOpenable(url)) {
    // The scheme only: links of other applications can carry tokens.
    std::string_view scheme = std::string_view(url).substr(0, std::min<std::size_t>(url.find(':'), 16));
    base::Log::warning("links: a \"" + std::string(scheme) + "\" link is not handed to the system");
    return false;
  }
  const Gio* gio = Gio::get();
  if (!gio) return false;
  GError* error = nullptr;
  // On failure GLib may set error, which this function then owns: the message is copied into the
  // log text first, then the error is freed.
  if (gio->g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) return true;
  base::Log::warning(std::string("links: the system could not open a link: ") +
                     (error && error->message ? error->message : "no handler"));
  if (error) g_error_free(error);
  return false;
}

void SystemLinks::install() { ui::Application::shared().setURLHandler(&SystemLinks::open); }

}  // namespace services
