#include "account/LoginRequest.h"

#include <cstdio>

#include "core/MyUserInfo.h"
#include "core/Utils.h"
#include "core/UtilsOauth.h"
#include "core/ZAConfigs.h"
#include "core/ZEJson.h"
#include "platform/base/HttpQueue.h"
#include "platform/base/HttpRequest.h"
#include "platform/base/TimeZone.h"

namespace {

long long leadingInteger(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 100000000000000000LL; ++i)
    value = value * 10 + (text[i] - '0');
  return negative ? -value : value;
}

std::string text(const base::DictionaryRef& dict, const char* key) {
  return dict ? ZEJson::jsonWithObject(base::Value(dict)).getStringForKey(key) : std::string();
}

}  // namespace

LoginRequest::LoginRequest() : loginQueue_(base::HttpQueue::create(2)), temp_(base::Dictionary::create()) {
  temp_->reserve(10);
  loginQueue_->go();
}

LoginRequest::~LoginRequest() { loginQueue_->cancelAllOperationsWithoutCallback(); }

std::string LoginRequest::dateDescription(const base::Date& date) {
  auto c = date.components(base::TimeZone::utc());
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d +0000", c.year, c.month, c.day, c.hour,
                c.minute, c.second);
  return buffer;
}

void LoginRequest::clearCaptcha() {
  temp_->remove("code");
  temp_->remove("rcode");
}

void LoginRequest::doLogin(const std::string& account, const std::string& password) {
  // A plain login answers no challenge: an earlier retry's code must not ride along.
  clearCaptcha();
  temp_->set("username", account);
  temp_->set("password", password);
  send(Kind::Account);
}

void LoginRequest::doCaptchaLogin(const std::string& account, const std::string& password,
                                  const std::string& rcode, const std::string& code) {
  temp_->set("username", account);
  temp_->set("password", password);
  temp_->set("rcode", rcode);
  temp_->set("code", code);
  send(Kind::Account);
}

void LoginRequest::doQQLoginToken(const std::string& token, const std::string& openid,
                                  const std::string& expire) {
  clearCaptcha();
  temp_->set("tencent_token", token);
  temp_->set("openid", openid);
  temp_->set("expire", expire);
  send(Kind::QQ);
}

void LoginRequest::doWeiboLoginToken(const std::string& token, const std::string& userId,
                                     const base::Date& expirationDate, const std::string&) {
  clearCaptcha();
  temp_->set("weibo_token", token);
  temp_->set("expire", dateDescription(expirationDate));
  temp_->set("indentity_id", userId);
  send(Kind::Weibo);
}

void LoginRequest::send(Kind kind) {
  auto& configs = ZAConfigs::sharedInstance();
  const std::string url = configs.apiHostStr() + "/oauth/access_token.json";
  auto fields = base::Dictionary::make({{"x_auth_mode", "client_auth"}});
  auto copy = [&](const char* field, const char* key) {
    const base::Value& v = temp_->get(key);
    if (v.isString()) fields->set(field, v);
  };
  switch (kind) {
    case Kind::Account:
      copy("x_auth_username", "username");
      copy("x_auth_password", "password");
      break;
    case Kind::QQ:
      copy("tencent_token", "tencent_token");
      copy("openid", "openid");
      copy("expire", "expire");
      fields->set("version", configs.appVersionString());
      break;
    case Kind::Weibo:
      copy("weibo_token", "weibo_token");
      copy("indentity_id", "indentity_id");
      copy("expire", "expire");
      fields->set("version", configs.appVersionString());
      break;
  }
  fields->set("getsimi", "1");
  fields->set("scope", "basic create_records");
  copy("code", "code");
  copy("rcode", "rcode");
  bool captchaRetry = fields->contains("code") && fields->contains("rcode");
  UtilsOauth::utilityAppendPublicArgs(fields, url, true, "1.0");

  auto request = base::HttpRequest::formRequestWithURL(url);
  // A sign-in answer is a line of text: anything much larger is no answer at all.
  request->setMaxResponseBytes(kMaxAnswerBytes);
  request->setTotalTimeOutSeconds(kTotalSeconds);
  for (const auto& [key, value] : *fields)
    request->setPostValue(key, value.isString() ? value.stringValue() : value.description());
  request->setTag(captchaRetry ? kCaptchaRetry : 0);
  // The queue lives as long as this object and reports on the thread that made it.
  request->setCompletionBlock([this](const std::shared_ptr<base::HttpRequest>& r) { requestFinished(r); });
  request->setFailedBlock([this](const std::shared_ptr<base::HttpRequest>& r) { requestFailed(r); });
  loginQueue_->addOperation(request);
}

LoginRequest::Answer LoginRequest::parseAnswer(const std::string& body) {
  Answer a;
  base::DictionaryRef object;
  if (body.find("oauth_token") != std::string::npos) {
    object = Utils::parseURLKeyValues(body);
  } else {
    ZEJson json = ZEJson::jsonWithJsonString(body);
    object = json.json().dictionaryValue();
  }
  a.parsed = object != nullptr;
  if (object && object->contains("captcha")) {
    a.kind = Answer::Kind::Captcha;
    a.captcha = static_cast<int>(ZEJson::jsonWithObject(base::Value(object)).getIntForKey("captcha"));
    a.object = object;
    return a;
  }
  // Only a whole session is one: an empty token or secret, or a user id that is not
  // one (it names the user's folders), is a refused sign-in.
  if (object && ZAConfigs::isUsableSession(text(object, "oauth_token"), text(object, "oauth_token_secret"),
                                           text(object, "user_id"))) {
    a.kind = Answer::Kind::Session;
    a.token = text(object, "oauth_token");
    a.secret = text(object, "oauth_token_secret");
    a.uid = text(object, "user_id");
    a.semiAccount = ZEJson::jsonWithObject(base::Value(object)).getIntForKey("is_semi_account") == 1;
    return a;
  }
  std::string error = text(object, "error");
  a.errorCode = static_cast<int>(leadingInteger(error.substr(0, error.find(':'))));
  return a;
}

void LoginRequest::requestFinished(const std::shared_ptr<base::HttpRequest>& request) {
  lastHttpStatus_ = request->responseStatusCode();
  lastTransportError_.reset();
  const Answer answer = parseAnswer(request->responseString());
  const int ope = request->tag() == kCaptchaRetry ? kCaptchaRetry : 0;
  clearCaptcha();

  if (answer.kind == Answer::Kind::Captcha) {
    report(answer.captcha, ope, answer.object);
    return;
  }
  auto& configs = ZAConfigs::sharedInstance();
  if (answer.kind == Answer::Kind::Session) {
    // A session that is not on disk would be gone at the next start while the user
    // was told it worked.
    if (!configs.setupOAuthSuccesWithToken(answer.token, answer.secret, answer.uid)) {
      configs.setupOAuthSuccesWithToken(std::nullopt, std::nullopt, std::nullopt);
      report(kSessionNotStored, ope, nullptr);
      return;
    }
    if (auto record = configs.myUserInfo()) {
      record->setIsSemiAccount(answer.semiAccount);
      record->sychronizeToDisk();
    }
    report(answer.semiAccount ? -100 : 1, ope, nullptr);
    return;
  }
  // A refused attempt proves nothing about the session held before it (a half-made
  // account on its way to completion, a user trying another account): it stays.
  report(answer.errorCode, ope, nullptr);
}

void LoginRequest::requestFailed(const std::shared_ptr<base::HttpRequest>& request) {
  lastHttpStatus_ = request->responseStatusCode();
  lastTransportError_ = request->error();
  // A captcha retry is reported too, so that its screen can drop its overlay.
  const int ope = request->tag() == kCaptchaRetry ? kCaptchaRetry : 0;
  if (ope) clearCaptcha();
  const auto& error = request->error();
  // Only an answer that demands authentication says anything about the password. A
  // server that never answers, or answers too much or too slowly, is a network
  // failure: "wrong account or password" would send the user the wrong way.
  bool authentication = error && error->domain == base::HttpRequest::kErrorDomain &&
                        error->code == base::HttpRequest::kAuthentication;
  report(authentication ? 4001105 : kUnreachable, ope, nullptr);
}

void LoginRequest::report(int code, int ope, const base::DictionaryRef& params) {
  if (delegate_) delegate_->requestOver(code, ope, params);
}
