/*
 * Holds the application's windows, URLs, chrome settings and run state, and announces changes of
 * state through the notification centre. A state method called when there is nothing to change
 * posts nothing, and longer moves go through the shorter ones, so observers see the steps in
 * order. The new state is stored before its notification is posted, so an observer that asks for
 * state() gets the new one.
 */
#include "platform/ui/Application.h"

#include <algorithm>

#include "platform/base/NotificationCenter.h"
#include "platform/base/Singleton.h"
#include "platform/ui/Window.h"

namespace ui {

Application& Application::shared() {
  static base::Singleton<Application> app;
  return *app;
}

Window* Application::keyWindow() const { return keyWindowRaw_; }

// Entries whose window has died are skipped here but stay in the list; forgetWindow() takes them
// out.
std::vector<std::shared_ptr<Window>> Application::windows() const {
  std::vector<std::shared_ptr<Window>> out;
  for (auto& [raw, weak] : windows_)
    if (auto w = weak.lock()) out.push_back(w);
  return out;
}

// A window that becomes key again keeps its first place in the list, so no window is listed twice.
void Application::setKeyWindow(const std::shared_ptr<Window>& ref, Window* window) {
  keyWindow_ = ref;
  keyWindowRaw_ = window;
  auto known = std::find_if(windows_.begin(), windows_.end(), [&](auto& e) { return e.first == window; });
  if (known == windows_.end()) windows_.emplace_back(window, ref);
}

// Compares addresses only, so a window already being destroyed can be passed.
void Application::forgetWindow(const Window* window) {
  if (keyWindowRaw_ == window) {
    keyWindowRaw_ = nullptr;
    keyWindow_.reset();
  }
  std::erase_if(windows_, [&](auto& e) { return e.first == window; });
}

bool Application::openURL(const std::string& url) {
  if (url.empty()) return false;
  if (urlHandler_ && !urlHandler_(url)) return false;
  openedURLs_.push_back(url);
  return true;
}

void Application::setStatusBarHidden(bool hidden, bool) {
  if (hidden == statusBarHidden_) return;
  statusBarHidden_ = hidden;
  post(kStatusBarHiddenDidChange);
}

void Application::setStatusBarStyle(StatusBarStyle style, bool) { statusBarStyle_ = style; }

void Application::resignActive() {
  if (state_ != State::Active) return;
  state_ = State::Inactive;
  post(kWillResignActive);
}

void Application::enterBackground() {
  if (state_ == State::Background) return;
  resignActive();
  state_ = State::Background;
  post(kDidEnterBackground);
}

void Application::enterForeground() {
  if (state_ != State::Background) return;
  state_ = State::Inactive;
  post(kWillEnterForeground);
}

void Application::becomeActive() {
  if (state_ == State::Active) return;
  if (state_ == State::Background) enterForeground();
  state_ = State::Active;
  post(kDidBecomeActive);
}

void Application::terminate() { post(kWillTerminate); }

void Application::receiveMemoryWarning() { post(kDidReceiveMemoryWarning); }

void Application::post(const char* name) { base::NotificationCenter::defaultCenter().post(name); }

// A fresh object also drops the URL handler, and nothing is posted, so observers do not hear of
// the return to active.
void Application::reset() { *this = Application(); }

}  // namespace ui
