/*
 * Answers by asking the bus daemon itself with blocking calls: first whether the name has an
 * owner, then whether the daemon could start it. The second question is skipped once the first
 * says yes.
 */
#include "platform/services/DBusNames.h"

#include <gio/gio.h>

#include <string>

namespace services {

bool busHasName(Bus bus, std::string_view wanted) {
  GError* error = nullptr;
  GDBusConnection* connection =
      g_bus_get_sync(bus == Bus::System ? G_BUS_TYPE_SYSTEM : G_BUS_TYPE_SESSION, nullptr, &error);
  if (!connection) {
    g_clear_error(&error);
    return false;
  }
  const std::string name(wanted);
  bool found = false;
  // A failed or timed-out call only clears its error, so the other question is still asked.
  for (bool owner : {true, false}) {
    GVariant* answer = g_dbus_connection_call_sync(
        connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        owner ? "NameHasOwner" : "ListActivatableNames", owner ? g_variant_new("(s)", name.c_str()) : nullptr,
        owner ? G_VARIANT_TYPE("(b)") : G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, 1000, nullptr,
        &error);
    if (!answer) {
      g_clear_error(&error);
      continue;
    }
    if (owner) {
      gboolean has = FALSE;
      g_variant_get(answer, "(b)", &has);
      found = has;
    } else {
      // The "&s" format borrows each string from the answer, so stopping at the first match leaves
      // none to free.
      GVariantIter* names = nullptr;
      const char* each = nullptr;
      g_variant_get(answer, "(as)", &names);
      while (!found && g_variant_iter_loop(names, "&s", &each)) found = name == each;
      g_variant_iter_free(names);
    }
    g_variant_unref(answer);
    if (found) break;
  }
  g_object_unref(connection);
  return found;
}

}  // namespace services
