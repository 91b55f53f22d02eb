#pragma once

// Links the client hands to the system (a web page, an upgrade's download page)
// open in the desktop's default handler through GIO. Only absolute http and https
// addresses leave: a file:, javascript:, data: or any other application's scheme
// is refused, since here it would run a local program or open a local file, not
// another phone application.

#include <string>
#include <string_view>

namespace services {

class SystemLinks {
 public:
  // Whether the link may be handed to the system.
  static bool isOpenable(std::string_view url);
  // Opens an openable link with the default handler; false when the link is
  // refused or no handler could be started.
  static bool open(const std::string& url);
  // Makes open() the handler of ui::Application::openURL (start-up of the program
  // installs it; tests keep the recording one).
  static void install();
};

}  // namespace services
