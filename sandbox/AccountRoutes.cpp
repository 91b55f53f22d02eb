/*
 * Registers the account screens' routes on the sandbox server: the captcha picture, the HTML pages
 * and two inner calls. The registration page's button leads to the done page, which adds a user,
 * issues a token and runs a script that navigates to a signal carrying the account, token and uid.
 * The profile call then checks the name and the other fields before it completes the caller's row.
 * The done page's handler holds the server by reference, so the server must outlive it.
 */
#include "sandbox/AccountRoutes.h"

#include <atomic>
#include <string>

#include "platform/base/UrlCoding.h"
#include "platform/base/Utf16.h"
#include "sandbox/Pictures.h"
#include "sandbox/SandboxDatabase.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

namespace {

std::string page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width\"><title>" +
         title +
         "</title><style>body{font:16px sans-serif;margin:0;padding:16px;background:#f6f3ee}"
         "h1{font-size:20px;color:#c33}a.big{display:block;margin-top:24px;height:48px;line-height:48px;"
         "text-align:center;font-size:20px;color:#fff;background:#d33;border-radius:6px;"
         "text-decoration:none}</style></head><body>" +
         body + "</body></html>";
}

WebAnswer html(const std::string& title, const std::string& body) {
  return WebAnswer{200, "text/html; charset=utf-8", page(title, body), {}};
}

// Walks the name three bytes at a time, since U+4E00 to U+9FFF all take three bytes in UTF-8. One
// letter, digit or space fails the whole name, and so does an empty one.
bool isChineseName(const std::string& name) {
  if (name.empty() || !base::isValidUtf8(name)) return false;
  for (std::size_t i = 0; i < name.size();) {
    auto c = static_cast<unsigned char>(name[i]);
    if (c < 0xE0 || c >= 0xF0 || i + 2 >= name.size()) return false;
    // The lead byte gives four bits and the others six each: E6 9D 8E becomes 0x6000 + 0x740 +
    // 0x0E = 0x674E, which is in range.
    std::uint32_t cp = ((c & 0x0F) << 12) | ((static_cast<unsigned char>(name[i + 1]) & 0x3F) << 6) |
                       (static_cast<unsigned char>(name[i + 2]) & 0x3F);
    if (cp < 0x4E00 || cp > 0x9FFF) return false;
    i += 3;
  }
  return true;
}

}  // namespace

void AccountRoutes::install(SandboxServer& server) {
  server.addBinaryPage("/interface/getcaptcha\\.php", [](const std::string&) -> std::optional<BinaryAnswer> {
    return BinaryAnswer{"image/png", Pictures::captchaPng(SandboxServer::kCaptchaCode)};
  });

  server.addWebPage(kRegisterPage, [] {
    return html("注册桔瓦网", std::string("<h1>注册桔瓦网</h1><p>沙盒里的注册页：按下按钮就有一个新帐号。</p>"
                                          "<a class=\"big\" id=\"register\" href=\"") +
                                  kRegisterDone + "\">注册</a>");
  });
  server.addWebPage(kRegisterDone, [&server] {
    // The counter starts again with each process while the database may still hold earlier
    // accounts, so the loop below steps on until a name is free.
    static std::atomic<int> made{0};
    UserRow user;
    user.account = "new" + std::to_string(++made) + "-" + std::to_string(server.port()) + "@tavelo.test";
    user.semi = true;
    while (server.database().userByAccount(user.account))
      user.account = "new" + std::to_string(++made) + "-" + std::to_string(server.port()) + "@tavelo.test";
    auto uid = server.database().addUser(user, "tavelo123");
    if (!uid) return html("注册失败", "<p>注册失败</p>");
    auto token = server.database().issueToken(*uid);
    // The account holds an "@" and the values sit in a query inside a quoted script string, so
    // they are percent-encoded to keep the fields apart and the string whole.
    std::string signal = std::string(kSignalScheme) +
                         "://registerAutoLogin?account=" + base::percentEncodeRfc3986(user.account) +
                         "&oauth_token=" + base::percentEncodeRfc3986(token.token) +
                         "&oauth_token_secret=" + base::percentEncodeRfc3986(token.secret) +
                         "&uid=" + std::to_string(*uid);
    return html("注册成功",
                "<p>注册成功，正在登录…</p><script>window.location.href = \"" + signal + "\";</script>");
  });
  server.addWebPage("/reg/client-reg.html", [] {
    return html("短信注册", "<h1>短信注册</h1><p>发送短信到桔瓦网的号码，帐号和密码会用短信发给你。</p>");
  });
  server.addWebPage("/reg/client-forget.html", [] {
    return html("找回密码",
                "<h1>找回密码</h1><p>用注册的手机发送短信到桔瓦网的号码，新密码会用短信发给你。</p>");
  });

  server.addInnerRoute("account.fillUserInfo", [](const InnerCall& call, SandboxDatabase& db) -> base::Value {
    auto user = db.userById(call.uid);
    if (!user) return SandboxServer::errorAnswer(40102, "令牌无效");
    std::string name = call.arg("real_name");
    // The refused name is itself made of characters in the accepted range, so it needs a test of
    // its own.
    if (name == kFakeName || !isChineseName(name))
      return base::Value(base::Dictionary::make(
          {{"ret", 0}, {"msg", base::Dictionary::make({{"errorno", 2}, {"error", "请使用真实姓名"}})}}));
    std::string year = call.arg("year"), month = call.arg("month"), day = call.arg("day");
    if (year.empty() || month.empty() || day.empty() || call.arg("hometown").empty())
      return SandboxServer::errorAnswer(1, "资料不全");
    // Month and day get two digits: 1990, 3 and 12 give "1990-03-12".
    auto pad = [](const std::string& v) { return v.size() < 2 ? "0" + v : v; };
    // Anything but "1" is stored as 0, a missing gender too.
    int sex = call.arg("gender") == "1" ? 1 : 0;
    if (!db.completeProfile(call.uid, name, sex, year + "-" + pad(month) + "-" + pad(day)))
      return SandboxServer::errorAnswer(1, "保存失败");
    bool withLogo = false;
    for (const auto& f : call.files) withLogo = withLogo || (f.name == "upload_img" && !f.content.empty());
    return base::Value(base::Dictionary::make({{"ret", 1}, {"logo", withLogo}}));
  });

  server.addInnerRoute("stat.statClientLogin", [](const InnerCall&, SandboxDatabase&) -> base::Value {
    return base::Value(base::Dictionary::make({{"ret", 1}}));
  });
}

}  // namespace sandbox
