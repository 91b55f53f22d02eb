#pragma once

// The consumer pairs of the client's hosts table (the bundle's "ApiHosts.plist"), so
// that a sandbox signs for whatever pair the client reads from it.

#include <filesystem>
#include <optional>
#include <vector>

#include "sandbox/SandboxServer.h"

namespace sandbox {

// The pairs of the table's rows, as the client reads them; rows without a key or a
// secret are left out. Nothing when the file cannot be read.
std::optional<std::vector<ConsumerPair>> hostsTableConsumers(const std::filesystem::path& path);

}  // namespace sandbox
