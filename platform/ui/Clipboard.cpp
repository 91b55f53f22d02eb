/*
 * Passes text to and from the backend, using a string in the process for whichever of its two
 * functions is empty.
 */
#include "platform/ui/Clipboard.h"

#include "platform/base/Utf16.h"

namespace ui {

namespace {
// Not updated while a backend takes the writes, so its earlier text shows again once the backend
// is emptied.
std::string held;
Clipboard::Backend backend;
}  // namespace

std::string Clipboard::text() {
  // Another program may put anything there.
  return base::sanitizeUtf8(backend.text ? backend.text() : held);
}

void Clipboard::setText(const std::string& text) {
  if (backend.setText)
    backend.setText(text);
  else
    held = text;
}

void Clipboard::setBackend(Backend b) { backend = std::move(b); }

}  // namespace ui
