#include "platform/base/Crypto.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace base {

namespace {

// Algorithms are looked up once: an implicit lookup on every call costs more than
// hashing a request's worth of text.
const EVP_MD* md5Algorithm() {
  static EVP_MD* md = EVP_MD_fetch(nullptr, "MD5", nullptr);
  return md;
}
const EVP_MD* sha1Algorithm() {
  static EVP_MD* md = EVP_MD_fetch(nullptr, "SHA1", nullptr);
  return md;
}

std::vector<std::uint8_t> digest(const EVP_MD* md, std::string_view data) {
  if (!md) return {};
  std::vector<std::uint8_t> out(EVP_MAX_MD_SIZE);
  unsigned int size = 0;
  if (EVP_Digest(data.data(), data.size(), out.data(), &size, md, nullptr) != 1) return {};
  out.resize(size);
  return out;
}

// HMAC with SHA-1, set up once; each signature works on a copy of this context, so
// the algorithms are not looked up again for every request.
const EVP_MAC_CTX* hmacSha1Prototype() {
  static EVP_MAC_CTX* proto = [] {
    EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    EVP_MAC_CTX* ctx = mac ? EVP_MAC_CTX_new(mac) : nullptr;
    EVP_MAC_free(mac);  // the context keeps its own reference
    char digestName[] = "SHA1";
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digestName, 0),
                           OSSL_PARAM_construct_end()};
    if (ctx && EVP_MAC_CTX_set_params(ctx, params) != 1) {
      EVP_MAC_CTX_free(ctx);
      ctx = nullptr;
    }
    return ctx;
  }();
  return proto;
}

bool isBase64Space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

bool isBase64Digit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::vector<std::uint8_t> md5(std::string_view data) { return digest(md5Algorithm(), data); }

std::string hexEncode(const std::vector<std::uint8_t>& bytes, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out(bytes.size() * 2, '\0');
  char* p = out.data();
  for (std::uint8_t b : bytes) {
    *p++ = digits[b >> 4];
    *p++ = digits[b & 0xF];
  }
  return out;
}

std::string md5Hex(std::string_view data) { return hexEncode(md5(data)); }

std::vector<std::uint8_t> sha1(std::string_view data) { return digest(sha1Algorithm(), data); }

std::vector<std::uint8_t> hmacSha1(std::string_view key, std::string_view data) {
  const EVP_MAC_CTX* proto = hmacSha1Prototype();
  EVP_MAC_CTX* ctx = proto ? EVP_MAC_CTX_dup(proto) : nullptr;
  std::vector<std::uint8_t> out(EVP_MAX_MD_SIZE);
  std::size_t size = 0;
  // OpenSSL refuses an empty key pointer; HMAC itself allows an empty key.
  static const unsigned char kNoKey = 0;
  const auto* keyBytes = key.empty() ? &kNoKey : reinterpret_cast<const unsigned char*>(key.data());
  bool ok = ctx && EVP_MAC_init(ctx, keyBytes, key.size(), nullptr) == 1 &&
            EVP_MAC_update(ctx, reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1 &&
            EVP_MAC_final(ctx, out.data(), &size, out.size()) == 1;
  EVP_MAC_CTX_free(ctx);
  if (!ok) return {};
  out.resize(size);
  return out;
}

std::string base64Encode(std::string_view data) {
  std::string out;
  // EVP_EncodeBlock takes an int length: long input goes in pieces of whole 3-byte groups.
  constexpr std::size_t kPiece = std::size_t(3) << 20;
  for (std::size_t at = 0; at < data.size(); at += kPiece) {
    std::size_t n = std::min(kPiece, data.size() - at);
    std::size_t start = out.size();
    out.resize(start + (n + 2) / 3 * 4 + 1);  // and the NUL it writes
    int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + start),
                        reinterpret_cast<const unsigned char*>(data.data() + at), static_cast<int>(n));
    out.resize(start + static_cast<std::size_t>(written));
  }
  return out;
}

std::string base64Encode(const std::vector<std::uint8_t>& data) {
  return base64Encode(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text) {
  // Line breaks and blanks (as in wrapped MIME text) are ignored, '=' may only pad
  // the end, and anything else outside the alphabet makes the whole text invalid.
  // OpenSSL's block decoder takes '=' anywhere, so the text is checked here first.
  std::string clean;
  clean.reserve(text.size() + 3);
  for (char c : text) {
    if (!isBase64Space(c)) clean.push_back(c);
  }
  std::size_t padding = 0;
  while (!clean.empty() && clean.back() == '=' && padding < 2) {
    clean.pop_back();
    ++padding;
  }
  if (!std::all_of(clean.begin(), clean.end(), isBase64Digit)) return std::nullopt;
  if (clean.size() % 4 == 1) return std::nullopt;
  if (padding > 0 && (clean.size() + padding) % 4 != 0) return std::nullopt;
  if (clean.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) - 3) return std::nullopt;
  // An unpadded end is read as if padded.
  std::size_t missing = (4 - clean.size() % 4) % 4;
  clean.append(missing, '=');
  std::vector<std::uint8_t> out(clean.size() / 4 * 3);
  if (clean.empty()) return out;
  int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(clean.data()),
                          static_cast<int>(clean.size()));
  if (n < 0) return std::nullopt;
  out.resize(static_cast<std::size_t>(n) - missing);
  return out;
}

std::vector<std::uint8_t> randomBytes(std::size_t count) {
  std::vector<std::uint8_t> out(count);
  if (count == 0) return out;
  if (RAND_bytes(out.data(), static_cast<int>(count)) != 1) {
    // Without a working random source nothing secret can be made; stopping is
    // safer than handing out predictable bytes.
    std::abort();
  }
  return out;
}

std::uint32_t randomUInt32() {
  auto bytes = randomBytes(sizeof(std::uint32_t));
  std::uint32_t v = 0;
  std::memcpy(&v, bytes.data(), sizeof v);
  return v;
}

}  // namespace base
