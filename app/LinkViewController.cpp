/*
 * Loads one URL into a web view that fills the page. The URL must be set before the view loads,
 * because only viewDidLoad requests it.
 */
#include "app/LinkViewController.h"

#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(LinkViewController);

ui::ViewRef LinkViewController::loadView() {
  auto root = ui::ViewController::loadView();
  linkWebView_ = std::make_shared<ui::WebView>(root->bounds());
  linkWebView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  root->addSubview(linkWebView_);
  return root;
}

void LinkViewController::viewDidLoad() { linkWebView_->loadRequest({requestUrl_}); }

void LinkViewController::viewDidUnload() { linkWebView_.reset(); }
