/*
 * Keeps secrets in a single encrypted file that is read and written as a whole. Each public call
 * takes the process-wide mutex, and readItems decrypts the file into a list of items; a change
 * then goes back through writeItems, which encrypts the entire list again. Both get the key from
 * loadKey, but only writing may create it. A missing file counts as an empty store, while one that
 * fails to open, authenticate or parse is an error that each caller handles in its own way.
 */
#include "platform/base/CredentialStore.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/base/Crypto.h"
#include "platform/base/FileUtil.h"
#include "platform/base/Paths.h"

namespace base {

namespace {

// Starts the file and is also authenticated as GCM associated data, so changing these bytes makes
// files written earlier unreadable.
constexpr char kMagic[5] = {'T', 'V', 'C', 'S', 1};
constexpr std::size_t kKeySize = 32, kNonceSize = 12, kTagSize = 16;

// Shared by all stores, not a member: standard() makes a new object on each call, and two objects
// on one folder could otherwise interleave their read and write and lose an item.
std::mutex& storeMutex() {
  static std::mutex m;
  return m;
}

// Zeroes its bytes when it goes away.
struct SecureBytes {
  std::vector<std::uint8_t> bytes;
  ~SecureBytes() {
    if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
  }
};

// The declared destructor leaves this type without implicit move operations, so std::move on an
// Item copies it, and the source still wipes its own secret when it is destroyed.
struct Item {
  std::string service, account, secret;
  ~Item() {
    if (!secret.empty()) OPENSSL_cleanse(secret.data(), secret.size());
  }
};

// The key, created when `create` and missing. Nothing when it cannot be had.
bool loadKey(const std::filesystem::path& folder, bool create, SecureBytes* key) {
  auto path = folder / "credentials.key";
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd >= 0) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return false;
    }
    // Any group or other permission bit is removed: 0644 & 077 is 044, so the mode becomes 0600.
    if ((st.st_mode & 077) != 0) fchmod(fd, 0600);
    key->bytes.resize(kKeySize);
    ssize_t n = ::read(fd, key->bytes.data(), kKeySize);
    ::close(fd);
    return n == static_cast<ssize_t>(kKeySize);
  }
  // Only a missing key may be made anew. After any other failure, such as a refused permission or
  // a symlink, a key may still exist, and the store depends on it.
  if (!create || errno != ENOENT) return false;
  if (!FileUtil::makeDirs(folder)) return false;
  key->bytes = randomBytes(kKeySize);
  if (key->bytes.size() != kKeySize) return false;
  // O_EXCL makes this fail if a key has appeared since the first open, instead of overwriting one
  // that may already be in use.
  fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  // The key is synced before the caller writes data encrypted with it, as that data could not be
  // read without it.
  bool ok = ::write(fd, key->bytes.data(), kKeySize) == static_cast<ssize_t>(kKeySize) && ::fsync(fd) == 0;
  ::close(fd);
  // A partly written key would be found by the next call and rejected for its length, so it is
  // removed to let that call start afresh.
  if (!ok) ::unlink(path.c_str());
  return ok;
}

// Writes a four-byte length, lowest byte first, and then the raw bytes: "ab" becomes 02 00 00 00
// 61 62. Fields may therefore contain any byte, including zero.
void putField(std::vector<std::uint8_t>& out, const std::string& s) {
  auto n = static_cast<std::uint32_t>(s.size());
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
  out.insert(out.end(), s.begin(), s.end());
}

bool getField(const std::vector<std::uint8_t>& in, std::size_t& pos, std::string& s) {
  if (pos + 4 > in.size()) return false;
  std::uint32_t n = 0;
  for (int i = 0; i < 4; ++i) n |= std::uint32_t(in[pos + i]) << (8 * i);
  pos += 4;
  // pos is at most in.size() here, so the subtraction cannot wrap, whereas pos + n could on a
  // narrow size_t.
  if (n > in.size() - pos) return false;
  s.assign(reinterpret_cast<const char*>(in.data() + pos), n);
  pos += n;
  return true;
}

// Reads every item; false when the file exists but cannot be opened with the key.
bool readItems(const std::filesystem::path& folder, std::vector<Item>* items) {
  auto file = FileUtil::readBytes(folder / "credentials.db", 16 << 20);
  if (!file) return !FileUtil::exists(folder / "credentials.db");
  const auto& f = *file;
  // The smallest valid file has 5 + 12 + 16 = 33 bytes, with an empty ciphertext. This check keeps
  // the pointers below inside the buffer and cipherLen from going negative.
  if (f.size() < sizeof kMagic + kNonceSize + kTagSize || std::memcmp(f.data(), kMagic, sizeof kMagic) != 0)
    return false;
  SecureBytes key;
  if (!loadKey(folder, false, &key)) return false;
  const std::uint8_t* nonce = f.data() + sizeof kMagic;
  const std::uint8_t* tag = nonce + kNonceSize;
  const std::uint8_t* cipher = tag + kTagSize;
  int cipherLen = static_cast<int>(f.size() - (cipher - f.data()));
  SecureBytes plain;
  plain.bytes.resize(cipherLen + 16);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int len = 0, total = 0;
  bool ok = ctx && EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
            EVP_DecryptInit_ex(ctx, nullptr, nullptr, key.bytes.data(), nonce) == 1 &&
            EVP_DecryptUpdate(ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(kMagic),
                              sizeof kMagic) == 1 &&
            EVP_DecryptUpdate(ctx, plain.bytes.data(), &len, cipher, cipherLen) == 1;
  total = len;
  // The expected tag must be set before the final step, which compares it. Until that succeeds the
  // decrypted bytes are unverified, so parsing starts only afterwards.
  ok = ok && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTagSize, const_cast<std::uint8_t*>(tag)) == 1 &&
       EVP_DecryptFinal_ex(ctx, plain.bytes.data() + total, &len) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) return false;
  plain.bytes.resize(total + len);
  std::size_t pos = 0;
  while (pos < plain.bytes.size()) {
    Item item;
    // A failure here can leave earlier items in the list; callers must not use it after false.
    if (!getField(plain.bytes, pos, item.service) || !getField(plain.bytes, pos, item.account) ||
        !getField(plain.bytes, pos, item.secret))
      return false;
    items->push_back(std::move(item));
  }
  return true;
}

bool writeItems(const std::filesystem::path& folder, const std::vector<Item>& items) {
  SecureBytes key;
  if (!loadKey(folder, true, &key)) return false;
  SecureBytes plain;
  for (const auto& item : items) {
    putField(plain.bytes, item.service);
    putField(plain.bytes, item.account);
    putField(plain.bytes, item.secret);
  }
  // Each write needs a fresh nonce, because GCM loses its protection when a nonce repeats under
  // the same key.
  auto nonce = randomBytes(kNonceSize);
  if (nonce.size() != kNonceSize) return false;
  // magic | nonce | tag | ciphertext
  std::size_t tagAt = sizeof kMagic + kNonceSize;
  // The tag sits at offset 17 and the ciphertext at 33. The 16 spare bytes are cut off again once
  // the encrypted length is known.
  std::vector<std::uint8_t> out(tagAt + kTagSize + plain.bytes.size() + 16);
  std::memcpy(out.data(), kMagic, sizeof kMagic);
  std::memcpy(out.data() + sizeof kMagic, nonce.data(), kNonceSize);
  std::uint8_t* cipher = out.data() + tagAt + kTagSize;
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int len = 0, total = 0;
  bool ok =
      ctx && EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
      EVP_EncryptInit_ex(ctx, nullptr, nullptr, key.bytes.data(), nonce.data()) == 1 &&
      EVP_EncryptUpdate(ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(kMagic), sizeof kMagic) ==
          1 &&
      EVP_EncryptUpdate(ctx, cipher, &len, plain.bytes.data(), static_cast<int>(plain.bytes.size())) == 1;
  total = len;
  ok = ok && EVP_EncryptFinal_ex(ctx, cipher + total, &len) == 1;
  total += len;
  // The tag exists only after the final step, so its place before the ciphertext is filled in
  // last.
  ok = ok && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTagSize, out.data() + tagAt) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) return false;
  out.resize(tagAt + kTagSize + total);
  return FileUtil::writeAtomically(folder / "credentials.db", out, 0600);
}

}  // namespace

CredentialStore::CredentialStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

CredentialStore CredentialStore::standard() { return CredentialStore(Paths::dataDir()); }

bool CredentialStore::setPassword(const std::string& service, const std::string& account,
                                  const std::string& secret) {
  std::lock_guard lock(storeMutex());
  std::vector<Item> items;
  if (!readItems(folder_, &items)) {
    // A store that cannot be opened (lost key, damage) is set aside, not overwritten.
    items.clear();
    std::error_code ec;
    std::filesystem::rename(folder_ / "credentials.db", folder_ / "credentials.db.unreadable", ec);
    if (ec) return false;
  }
  bool replaced = false;
  for (auto& item : items) {
    if (item.service == service && item.account == account) {
      item.secret = secret;
      replaced = true;
    }
  }
  // Appending only when nothing matched keeps one item for each service and account pair.
  if (!replaced) items.push_back({service, account, secret});
  return writeItems(folder_, items);
}

std::optional<std::string> CredentialStore::password(const std::string& service,
                                                     const std::string& account) const {
  std::lock_guard lock(storeMutex());
  std::vector<Item> items;
  // An unreadable store and an absent item both give nullopt, and reading leaves the files in
  // place.
  if (!readItems(folder_, &items)) return std::nullopt;
  for (const auto& item : items)
    if (item.service == service && item.account == account) return item.secret;
  return std::nullopt;
}

bool CredentialStore::removePassword(const std::string& service, const std::string& account) {
  std::lock_guard lock(storeMutex());
  std::vector<Item> items;
  if (!readItems(folder_, &items)) return false;
  std::vector<Item> kept;
  for (auto& item : items)
    if (item.service != service || item.account != account)
      kept.push_back({item.service, item.account, item.secret});
  // Equal sizes mean nothing matched, so the file is not rewritten and no key is created for an
  // empty store.
  if (kept.size() == items.size()) return false;
  return writeItems(folder_, kept);
}

}  // namespace base
