#pragma once

// Whether a D-Bus service is there to be asked: its name is owned on the bus, or the
// bus can start it. False when the bus itself cannot be reached. Waits at most about
// a second for the bus to answer.

#include <string_view>

namespace services {

enum class Bus { System, Session };

bool busHasName(Bus bus, std::string_view name);

}  // namespace services
