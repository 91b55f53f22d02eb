#pragma once

// The one call that turns credentials into a session: an account and password
// (with a captcha when the server asks for one), a QQ token or a Weibo token, posted
// to "/oauth/access_token.json" on the selected API host through a queue of its own.
// The session goes to ZAConfigs, the half-made flag to the user record, and one
// result code to the owner (main thread).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/Date.h"
#include "platform/base/Error.h"
#include "platform/base/Object.h"
#include "platform/base/Value.h"

namespace base {
class HttpQueue;
class HttpRequest;
}  // namespace base

class LoginRequestDelegate {
 public:
  virtual ~LoginRequestDelegate() = default;
  // code: 1 signed in, -100 signed in with a half-made account, 8000/8010 captcha
  // demanded/wrong (params: the answer), the server's error code, 0 for an answer
  // that is neither (an incomplete session included), -1 when no whole answer came
  // (the server could not be reached, did not answer in time, or answered more than
  // a sign-in answer can be), -2 when the server gave a session that could not be
  // stored, 4001105 when the server demanded authentication (lastTransportError()
  // tells it from the server's own 4001105). ope: 3 for a captcha retry, else 0.
  // A refused login leaves the session held before it as it was.
  virtual void requestOver(int code, int ope, const base::DictionaryRef& params) = 0;
};

class LoginRequest : public base::Object {
 public:
  static constexpr int kCaptchaRetry = 3;
  static constexpr int kUnreachable = -1;
  static constexpr int kSessionNotStored = -2;
  static constexpr std::size_t kMaxAnswerBytes = 64 * 1024;
  static constexpr double kTotalSeconds = 60;

  // What an answer body says, read as the service writes it: form-encoded when it
  // holds "oauth_token" anywhere, else JSON.
  struct Answer {
    enum class Kind {
      Session,  // token, secret and uid (form-encoded)
      Captcha,  // captcha: 8000 demanded, 8010 wrong; object: the whole answer
      Refused,  // errorCode: the integer before the first ":" of "error", 0 when there is none
    };
    Kind kind = Kind::Refused;
    std::string token, secret, uid;
    bool semiAccount = false;
    int captcha = 0;
    base::DictionaryRef object;
    int errorCode = 0;
    // Whether the body was a form-encoded or JSON object at all.
    bool parsed = false;
  };
  static Answer parseAnswer(const std::string& body);

  // How the last answered or failed request ended, for owners that explain more
  // than the code: its HTTP status (0 when no answer came) and its transport error.
  int lastHttpStatus() const { return lastHttpStatus_; }
  const std::optional<base::Error>& lastTransportError() const { return lastTransportError_; }

  LoginRequest();
  // Cancels the requests still queued; the owner hears nothing more.
  ~LoginRequest() override;

  void doLogin(const std::string& account, const std::string& password);
  void doCaptchaLogin(const std::string& account, const std::string& password, const std::string& rcode,
                      const std::string& code);
  void doQQLoginToken(const std::string& token, const std::string& openid, const std::string& expire);
  // The refresh token is not sent.
  void doWeiboLoginToken(const std::string& token, const std::string& userId,
                         const base::Date& expirationDate, const std::string& refreshToken);

  LoginRequestDelegate* delegate() const { return delegate_; }
  void setDelegate(LoginRequestDelegate* delegate) { delegate_ = delegate; }

  // The platform's default text of a date: "2026-12-14 05:30:00 +0000".
  static std::string dateDescription(const base::Date& date);

 private:
  enum class Kind { Account, QQ, Weibo };
  void send(Kind kind);
  void clearCaptcha();
  void requestFinished(const std::shared_ptr<base::HttpRequest>& request);
  void requestFailed(const std::shared_ptr<base::HttpRequest>& request);
  void report(int code, int ope, const base::DictionaryRef& params);

  std::shared_ptr<base::HttpQueue> loginQueue_;
  base::DictionaryRef temp_;
  int lastHttpStatus_ = 0;
  std::optional<base::Error> lastTransportError_;
  LoginRequestDelegate* delegate_ = nullptr;
};
