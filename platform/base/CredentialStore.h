#pragma once

// The platform's keychain: generic-password items by service and account,
// kept in one file of the data folder encrypted with AES-256-GCM. The key is a
// random 32-byte file readable by the owner only (mode 0600). Secrets are never
// logged; buffers that held them are wiped.

#include <filesystem>
#include <optional>
#include <string>

namespace base {

class CredentialStore {
 public:
  // A store in `folder` ("credentials.key" and "credentials.db" inside it).
  explicit CredentialStore(std::filesystem::path folder);
  // The store of the current data folder.
  static CredentialStore standard();

  // Adds the item or replaces its secret. False when the store cannot be written.
  [[nodiscard]] bool setPassword(const std::string& service, const std::string& account,
                                 const std::string& secret);
  [[nodiscard]] std::optional<std::string> password(const std::string& service,
                                                    const std::string& account) const;
  // True when an item was removed.
  bool removePassword(const std::string& service, const std::string& account);

 private:
  std::filesystem::path folder_;
};

}  // namespace base
