/*
 * Reads network interfaces through getifaddrs and system names through uname, asking the system
 * again on each call. The hardware address, the interface name and the device identifier all rest
 * on one helper, which gathers the usable interfaces in a map sorted by index, so its first entry
 * has the lowest one. When a system call fails, the result is empty.
 */
#include "platform/base/DeviceInfo.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netpacket/packet.h>
#include <sys/utsname.h>

#include <cstdio>
#include <map>

#include "platform/base/Crypto.h"

namespace base {

namespace {

struct Interface {
  std::string name;
  std::vector<unsigned char> mac;
};

// Non-loopback interfaces with a 6-byte hardware address, by interface index.
std::map<unsigned, Interface> hardwareInterfaces() {
  std::map<unsigned, Interface> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    // ifa_addr may be null for an interface without an address. AF_PACKET entries are the ones
    // that carry a link-layer address.
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_PACKET || (a->ifa_flags & IFF_LOOPBACK)) continue;
    auto* ll = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
    if (ll->sll_halen != 6) continue;
    bool zero = true;
    for (int i = 0; i < 6; ++i) zero = zero && ll->sll_addr[i] == 0;
    if (zero) continue;
    out[if_nametoindex(a->ifa_name)] = {a->ifa_name,
                                        std::vector<unsigned char>(ll->sll_addr, ll->sll_addr + 6)};
  }
  // The map holds copies of the names and bytes, so nothing points into the list any more.
  freeifaddrs(list);
  return out;
}

}  // namespace

std::optional<std::vector<unsigned char>> DeviceInfo::hardwareAddress() {
  auto all = hardwareInterfaces();
  if (all.empty()) return std::nullopt;
  return all.begin()->second.mac;
}

std::string DeviceInfo::primaryInterface() {
  auto all = hardwareInterfaces();
  return all.empty() ? std::string() : all.begin()->second.name;
}

std::string DeviceInfo::hardwareAddressText(const std::vector<unsigned char>& m) {
  if (m.size() < 6) return {};
  // Six pairs of digits and five colons make 17 characters, plus the closing zero.
  char buf[18];
  std::snprintf(buf, sizeof buf, "%02X:%02X:%02X:%02X:%02X:%02X", m[0], m[1], m[2], m[3], m[4], m[5]);
  return buf;
}

std::optional<std::string> DeviceInfo::deviceIdentifier() {
  auto mac = hardwareAddress();
  if (!mac) return std::nullopt;
  // The hash covers the text, not the raw bytes: 02 00 5E 10 00 FF is hashed as
  // "02:00:5E:10:00:FF", so another letter case or separator would change the identifier.
  return md5Hex(hardwareAddressText(*mac));
}

std::vector<std::string> DeviceInfo::ipv4Addresses(const std::string& interfaceName) {
  std::vector<std::string> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  // The list has one entry per address, so an interface with two IPv4 addresses matches twice.
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || interfaceName != a->ifa_name) continue;
    char buf[INET_ADDRSTRLEN];
    if (inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr, buf, sizeof buf))
      out.emplace_back(buf);
  }
  freeifaddrs(list);
  return out;
}

std::string DeviceInfo::machine() {
  utsname u{};
  return uname(&u) == 0 ? u.machine : "";
}

std::string DeviceInfo::systemVersion() {
  utsname u{};
  if (uname(&u) != 0) return {};
  std::string r = u.release;
  // "6.1.0-18-amd64" -> "6.1.0"
  auto dash = r.find('-');
  return dash == std::string::npos ? r : r.substr(0, dash);
}

}  // namespace base
