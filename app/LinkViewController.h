#pragma once

// A plain page showing `requestUrl` in a web view.

#include <memory>
#include <string>

#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

class LinkViewController : public ui::ViewController {
 public:
  const std::string& requestUrl() const { return requestUrl_; }
  void setRequestUrl(std::string url) { requestUrl_ = std::move(url); }
  const std::shared_ptr<ui::WebView>& linkWebView() const { return linkWebView_; }

  void viewDidLoad() override;
  // Drops the web view with the page's view.
  void viewDidUnload();

 protected:
  ui::ViewRef loadView() override;

 private:
  std::string requestUrl_;
  std::shared_ptr<ui::WebView> linkWebView_;
};
