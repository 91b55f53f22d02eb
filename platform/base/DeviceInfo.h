#pragma once

// Facts about the machine the client runs on.

#include <optional>
#include <string>
#include <vector>

namespace base {

class DeviceInfo {
 public:
  // Hardware address of the first non-loopback network interface (by interface
  // index), as six bytes; nothing when there is none.
  static std::optional<std::vector<unsigned char>> hardwareAddress();
  // MD5 (32 lower-case hexadecimal characters) of the hardware address written
  // "%02X:%02X:%02X:%02X:%02X:%02X"; nothing when the address cannot be read.
  static std::optional<std::string> deviceIdentifier();
  // The text form the identifier is computed from.
  static std::string hardwareAddressText(const std::vector<unsigned char>& mac);
  // Name of the interface hardwareAddress() reads ("" when none).
  static std::string primaryInterface();
  // Dotted IPv4 addresses of an interface, in the system's order.
  static std::vector<std::string> ipv4Addresses(const std::string& interfaceName);
  // The kernel's machine name (uname), e.g. "x86_64".
  static std::string machine();
  // The kernel release, e.g. "6.1.0".
  static std::string systemVersion();
};

}  // namespace base
