#pragma once

// The process-wide application object: its windows and key window, the state
// it is in (active, inactive, background) and the small pieces of system chrome
// it sets (icon badge, status bar, network activity indicator). URLs it is asked
// to open go to the installed handler (the program installs the system's; tests
// keep none, so every URL is only recorded). State changes are posted on the
// default notification centre under the names below.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class Window;

class Application {
 public:
  enum class State { Active, Inactive, Background };
  enum class StatusBarStyle { Default, LightContent, BlackTranslucent, BlackOpaque };

  // Notifications posted when the state changes (the application as no object).
  static constexpr const char* kWillResignActive = "ApplicationWillResignActive";
  static constexpr const char* kDidEnterBackground = "ApplicationDidEnterBackground";
  static constexpr const char* kWillEnterForeground = "ApplicationWillEnterForeground";
  static constexpr const char* kDidBecomeActive = "ApplicationDidBecomeActive";
  static constexpr const char* kWillTerminate = "ApplicationWillTerminate";
  static constexpr const char* kDidReceiveMemoryWarning = "ApplicationDidReceiveMemoryWarning";
  // Posted when the status bar is hidden or shown.
  static constexpr const char* kStatusBarHiddenDidChange = "ApplicationStatusBarHiddenDidChange";

  static Application& shared();

  // --- Windows ---
  Window* keyWindow() const;
  std::shared_ptr<Window> keyWindowRef() const { return keyWindow_.lock(); }
  // Windows that made themselves key at some point and still live, oldest first.
  std::vector<std::shared_ptr<Window>> windows() const;
  void setKeyWindow(const std::shared_ptr<Window>& ref, Window* window);
  void forgetWindow(const Window* window);

  // --- Other applications ---
  // Answers whether the URL was taken: NO for an empty one, else the handler's
  // answer (YES without a handler). Every URL taken is recorded.
  bool openURL(const std::string& url);
  const std::vector<std::string>& openedURLs() const { return openedURLs_; }
  using URLHandler = std::function<bool(const std::string& url)>;
  // An empty handler (the default, also after reset()) records only.
  void setURLHandler(URLHandler handler) { urlHandler_ = std::move(handler); }

  // --- Remote notifications ---
  // No push service runs here: the request (badge 1, sound 2, alert 4) is kept and
  // never answered, as on a phone where the service cannot be reached.
  void registerForRemoteNotifications(int types) { remoteNotificationTypes_ = types; }
  int remoteNotificationTypes() const { return remoteNotificationTypes_; }

  // --- System chrome ---
  long iconBadgeNumber() const { return iconBadgeNumber_; }
  void setIconBadgeNumber(long number) { iconBadgeNumber_ = number; }
  bool isStatusBarHidden() const { return statusBarHidden_; }
  void setStatusBarHidden(bool hidden, bool animated = false);
  StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
  void setStatusBarStyle(StatusBarStyle style, bool animated = false);
  bool isNetworkActivityIndicatorVisible() const { return networkActivity_; }
  void setNetworkActivityIndicatorVisible(bool visible) { networkActivity_ = visible; }

  // --- State ---
  State state() const { return state_; }
  // Each step posts what the phone would: going to the background passes
  // through inactive, coming back through the foreground.
  void resignActive();
  void enterBackground();
  void enterForeground();
  void becomeActive();
  void terminate();
  void receiveMemoryWarning();

  // Tests: forget windows, URLs and chrome; back to active.
  void reset();

 private:
  void post(const char* name);

  std::weak_ptr<Window> keyWindow_;
  Window* keyWindowRaw_ = nullptr;
  std::vector<std::pair<Window*, std::weak_ptr<Window>>> windows_;
  std::vector<std::string> openedURLs_;
  URLHandler urlHandler_;
  long iconBadgeNumber_ = 0;
  bool statusBarHidden_ = false;
  StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
  bool networkActivity_ = false;
  int remoteNotificationTypes_ = 0;
  State state_ = State::Active;
};

}  // namespace ui
