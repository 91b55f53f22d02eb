#pragma once

// The sandbox's side of the account screens: the captcha picture, the mobile
// registration page (which makes a half-made account and hands it to the client
// with the "registerAutoLogin" signal), the pages of the SMS registration and
// reset, "account.fillUserInfo" and "stat.statClientLogin".

namespace sandbox {

class SandboxServer;

class AccountRoutes {
 public:
  // The scheme of the registration page's signal to the client: the service's
  // domain written as a scheme, shared by the page and the client.
  static constexpr const char* kSignalScheme = "tavelo.com";
  static constexpr const char* kRegisterPage = "/reg/reg_client.php";
  // Makes a new half-made account and signals it (the page's "注册" button).
  static constexpr const char* kRegisterDone = "/reg/reg_done.php";
  // A name the service does not take as a real one ("errorno" 2).
  static constexpr const char* kFakeName = "某某某";

  static void install(SandboxServer& server);
};

}  // namespace sandbox
