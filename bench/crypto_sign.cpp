// What request signing costs: HMAC-SHA1 and Base64 through OpenSSL (what the client
// uses), a hand-written HMAC over OpenSSL's SHA-1 for comparison, and the whole
// signing of a friend-list request (OAuth fields, sorting, percent-encoding,
// signature). A request through the engine takes about 770 µs, so a difference
// below a microsecond in the HMAC does not matter.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "core/UtilsOauth.h"
#include "platform/base/Crypto.h"

namespace {

// The key is two 32-character halves joined by an ampersand, 65 bytes in all. That is one more
// than SHA-1's 64-byte block, so the hand-written version has to hash the key first.
const std::string kKey = "f6a634db7cf7d6a04898f6adb1f38a1f&0123456789abcdef0123456789abcdef";
const std::string kBaseString =
    "GET&http%3A%2F%2Fapi.tavelo.test%2Fmobile%2Fagent3.json&ctype%3Diphone%26deviceid%3D0123456789abcdef"
    "%26oauth_consumer_key%3Dabcdef0123456789%26oauth_nonce%3D1700000000123456789%26oauth_signature_method"
    "%3DHMAC-SHA1%26oauth_timestamp%3D1700000000%26oauth_token%3D0123456789abcdef0123456789abcdef"
    "%26oauth_version%3D1.0%26rurl%3D%252Fuser%252Fgetfriendlist.php%253Fuid%253D10001";

// RFC 2104 by hand over OpenSSL's SHA-1, the way the client signed before.
std::vector<std::uint8_t> handHmacSha1(std::string_view key, std::string_view data) {
  // Fetched once and kept across calls, so the timed loop doesn't pay for the algorithm lookup
  // each time.
  static const EVP_MD* sha1 = EVP_MD_fetch(nullptr, "SHA1", nullptr);
  // Digests a followed by b as one message without joining them in a buffer; out needs room for 20
  // bytes.
  auto hash = [](std::string_view a, std::string_view b, unsigned char* out) {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    unsigned int size = 0;
    bool ok = ctx && EVP_DigestInit_ex(ctx, sha1, nullptr) == 1 &&
              EVP_DigestUpdate(ctx, a.data(), a.size()) == 1 &&
              EVP_DigestUpdate(ctx, b.data(), b.size()) == 1 && EVP_DigestFinal_ex(ctx, out, &size) == 1;
    // Freeing a null context does nothing, so this also covers a failed allocation.
    EVP_MD_CTX_free(ctx);
    return ok;
  };
  constexpr std::size_t kBlock = 64, kSize = 20;
  std::array<unsigned char, kBlock> padded{};
  // A key longer than a block is replaced by its 20-byte digest, and the remaining 44 bytes stay
  // zero; a key of up to 64 bytes is copied as it is. With kKey's 65 bytes each call therefore
  // runs three digests, not two.
  if (key.size() > kBlock) {
    if (!hash(key, {}, padded.data())) return {};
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
  // The order matters: the outer digest reads innerHash, which the first call fills. If either
  // fails, the result is an empty vector.
  if (!hash({inner.data(), kBlock}, data, innerHash) ||
      !hash({outer.data(), kBlock}, {reinterpret_cast<const char*>(innerHash), kSize}, out.data()))
    return {};
  return out;
}

void BM_HmacSha1OpenSsl(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(base::hmacSha1(kKey, kBaseString));
}
BENCHMARK(BM_HmacSha1OpenSsl);

void BM_HmacSha1ByHand(benchmark::State& state) {
  // Compared once before timing; a mismatch marks the run as an error and the loop below doesn't
  // execute.
  if (handHmacSha1(kKey, kBaseString) != base::hmacSha1(kKey, kBaseString)) state.SkipWithError("differs");
  for (auto _ : state) benchmark::DoNotOptimize(handHmacSha1(kKey, kBaseString));
}
BENCHMARK(BM_HmacSha1ByHand);

void BM_Base64OfSignature(benchmark::State& state) {
  // Computed outside the loop, so only the encoding of the 20 bytes into 28 characters is timed.
  auto mac = base::hmacSha1(kKey, kBaseString);
  for (auto _ : state) benchmark::DoNotOptimize(base::base64Encode(mac));
}
BENCHMARK(BM_Base64OfSignature);

void BM_SignFriendListRequest(benchmark::State& state) {
  UtilsOauth::Context context;
  context.consumerKey = "abcdef0123456789";
  // This secret and the token secret below are the two halves of kKey.
  context.consumerSecret = "f6a634db7cf7d6a04898f6adb1f38a1f";
  context.accessToken = "0123456789abcdef0123456789abcdef";
  context.tokenSecret = "0123456789abcdef0123456789abcdef";
  context.deviceId = "0123456789abcdef";
  context.ctype = "iphone";
  context.signedIn = true;
  // Time and random value are fixed, so every iteration signs the same input.
  context.now = 1700000000.123;
  context.random = 42;
  for (auto _ : state) {
    // Built anew each time, so no iteration starts with fields from the previous one; the timing
    // includes this construction.
    auto params = base::Dictionary::make({{"rurl", "/user/getfriendlist.php?uid=10001"}});
    UtilsOauth::appendPublicArgs(params, "http://api.tavelo.test/mobile/agent3.json", false, "3.0", context);
    benchmark::DoNotOptimize(params);
  }
}
BENCHMARK(BM_SignFriendListRequest);

}  // namespace

BENCHMARK_MAIN();
