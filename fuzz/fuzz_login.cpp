// libFuzzer target: the sign-in answer, the one place where the client receives a
// session: form-encoded text or JSON, as the server or anything in between sends it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "account/LoginRequest.h"
#include "platform/base/Utf16.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string body(reinterpret_cast<const char*>(data), size);
  auto answer = LoginRequest::parseAnswer(body);
  using Kind = LoginRequest::Answer::Kind;
  if (answer.kind == Kind::Captcha && !answer.object) __builtin_trap();
  if (answer.kind == Kind::Session) {
    // Session parts are decoded text, stored as they are.
    for (const std::string* part : {&answer.token, &answer.secret, &answer.uid})
      if (!base::isValidUtf8(*part)) __builtin_trap();
  }
  return 0;
}
