#pragma once

// The general clipboard that text inputs copy to and paste from. Without a
// desktop it lives in the process; a desktop window hands it to the desktop's
// own clipboard while it is open, so text goes to and comes from other programs.

#include <functional>
#include <string>

namespace ui {

class Clipboard {
 public:
  // The text on the clipboard; empty when it holds none.
  static std::string text();
  static void setText(const std::string& text);

  // Where the text lives; an empty backend puts it back in the process.
  struct Backend {
    std::function<std::string()> text;
    std::function<void(const std::string&)> setText;
  };
  static void setBackend(Backend backend);
};

}  // namespace ui
