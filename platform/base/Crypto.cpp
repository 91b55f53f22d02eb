#include "platform/base/Crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cstring>
#include <stdexcept>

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

// SHA-1 over the concatenation of two parts.
bool sha1Of(std::string_view a, std::string_view b, unsigned char* out) {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  unsigned int size = 0;
  bool ok = ctx && EVP_DigestInit_ex(ctx, sha1Algorithm(), nullptr) == 1 &&
            EVP_DigestUpdate(ctx, a.data(), a.size()) == 1 &&
            EVP_DigestUpdate(ctx, b.data(), b.size()) == 1 && EVP_DigestFinal_ex(ctx, out, &size) == 1;
  EVP_MD_CTX_free(ctx);
  return ok;
}

const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Index(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool isBase64Space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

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

// HMAC (RFC 2104) over the cached SHA-1.
std::vector<std::uint8_t> hmacSha1(std::string_view key, std::string_view data) {
  constexpr std::size_t kBlock = 64, kSize = 20;
  std::array<unsigned char, kBlock> padded{};
  if (key.size() > kBlock) {
    if (!sha1Of(key, {}, padded.data())) return {};
  } else {
    std::memcpy(padded.data(), key.data(), key.size());
  }
  std::array<char, kBlock> inner, outer;
  for (std::size_t i = 0; i < kBlock; ++i) {
    inner[i] = static_cast<char>(padded[i] ^ 0x36);
    outer[i] = static_cast<char>(padded[i] ^ 0x5c);
  }
  std::vector<std::uint8_t> out(kSize);
  unsigned char innerHash[kSize];
  if (!sha1Of({inner.data(), kBlock}, data, innerHash) ||
      !sha1Of({outer.data(), kBlock}, {reinterpret_cast<const char*>(innerHash), kSize}, out.data()))
    return {};
  return out;
}

std::string base64Encode(std::string_view data) {
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  std::size_t i = 0;
  auto byte = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(data[k])); };
  for (; i + 3 <= data.size(); i += 3) {
    std::uint32_t v = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
    out.push_back(kBase64Alphabet[(v >> 18) & 63]);
    out.push_back(kBase64Alphabet[(v >> 12) & 63]);
    out.push_back(kBase64Alphabet[(v >> 6) & 63]);
    out.push_back(kBase64Alphabet[v & 63]);
  }
  std::size_t rest = data.size() - i;
  if (rest == 1) {
    std::uint32_t v = byte(i) << 16;
    out.push_back(kBase64Alphabet[(v >> 18) & 63]);
    out.push_back(kBase64Alphabet[(v >> 12) & 63]);
    out += "==";
  } else if (rest == 2) {
    std::uint32_t v = (byte(i) << 16) | (byte(i + 1) << 8);
    out.push_back(kBase64Alphabet[(v >> 18) & 63]);
    out.push_back(kBase64Alphabet[(v >> 12) & 63]);
    out.push_back(kBase64Alphabet[(v >> 6) & 63]);
    out.push_back('=');
  }
  return out;
}

std::string base64Encode(const std::vector<std::uint8_t>& data) {
  return base64Encode(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

std::vector<std::uint8_t> base64Decode(std::string_view text, bool* ok) {
  auto fail = [&]() {
    if (ok) *ok = false;
    return std::vector<std::uint8_t>{};
  };
  // Line breaks and blanks (as in wrapped MIME text) are ignored; anything else
  // outside the alphabet makes the whole text invalid.
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    if (!isBase64Space(c)) clean.push_back(c);
  }
  std::size_t padding = 0;
  while (!clean.empty() && clean.back() == '=' && padding < 2) {
    clean.pop_back();
    ++padding;
  }
  if (padding > 0 && (clean.size() + padding) % 4 != 0) return fail();
  if (clean.size() % 4 == 1) return fail();
  std::vector<std::uint8_t> out;
  out.reserve(clean.size() * 3 / 4);
  std::uint32_t acc = 0;
  int bits = 0;
  for (char c : clean) {
    int v = base64Index(static_cast<unsigned char>(c));
    if (v < 0) return fail();
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
    }
  }
  if (ok) *ok = true;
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
