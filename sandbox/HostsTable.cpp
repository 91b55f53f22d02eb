/*
 * Turns a property list's "hosts" rows into key and secret pairs, in table order with duplicates
 * kept.
 */
#include "sandbox/HostsTable.h"

#include "platform/base/PropertyList.h"

namespace sandbox {

std::optional<std::vector<ConsumerPair>> hostsTableConsumers(const std::filesystem::path& path) {
  auto root = base::PropertyList::readDictionary(path);
  if (!root) return std::nullopt;
  std::vector<ConsumerPair> pairs;
  // A file that reads but has no "hosts" array gives an empty list, not nullopt.
  if (const auto& hosts = root->get("hosts").arrayValue()) {
    for (const auto& row : *hosts) {
      const auto& d = row.dictionaryValue();
      if (!d) continue;
      ConsumerPair pair{d->get("consumerKey").stringValue(), d->get("consumerSecret").stringValue()};
      if (!pair.key.empty() && !pair.secret.empty()) pairs.push_back(pair);
    }
  }
  return pairs;
}

}  // namespace sandbox
