/*
 * Loads one web page under a loading overlay and decides for each link whether the web view may
 * follow it. The overlay goes up when the widget is about to show and comes down when the load
 * finishes or fails, when the widget disappears, or in the destructor. Links are classified by
 * ZAWebViewController::readLink; those for applications, the App Store and videos are handled here
 * and cancelled in the web view.
 */
#include "square/ZASquareWebViewController.h"

#include "core/ZANavigationButtonHelper.h"
#include "core/ZEJson.h"
#include "frame/Model2UICommonAction.h"
#include "frame/ScreenImages.h"
#include "frame/ZALumapaneHelper.h"
#include "frame/ZEFrameShell.h"
#include "frame/ZENavigationController.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/RunLoop.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "square/ZAWebViewController.h"

TAVELO_REGISTER_CLASS(ZASquareWebViewController);

ZASquareWebViewController::~ZASquareWebViewController() { hideLoading(false); }

bool ZASquareWebViewController::widgetWillShow(bool animated) {
  ZEBaseViewController::widgetWillShow(animated);
  // An overlay left from an earlier showing is taken down first; otherwise its pointer would be
  // overwritten and it could no longer be hidden from here.
  hideLoading(false);
  loadingView_ = ZALumapaneHelper::buildLumapaneWithLoadingLabel("正在加载");
  // It lies in the key window and not in this page's view, so it does not go away with the page
  // and has to be hidden explicitly.
  if (loadingView_) loadingView_->showInKeyWindow();
  return true;
}

ui::ViewRef ZASquareWebViewController::loadView() {
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, ui::Screen::main().bounds().size.height - 64));
  squareWebView_ = std::make_shared<ui::WebView>(root->bounds());
  squareWebView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  root->addSubview(squareWebView_);
  return root;
}

void ZASquareWebViewController::viewDidLoad() {
  ZEBaseViewController::viewDidLoad();
  screen_images::tileBackground(*view(), "bg@2x.png");
  ZEJson args = ZEJson::jsonWithObject(data());
  navigationItem()->setTitle(args.getStringForKey("SQUARE_WEB_VIEW_DISPLAY_TITLE"));
  // The delegate is set before the first request, so that shouldStartLoad and the end of that
  // load, which hides the overlay, reach this page.
  webDelegation_ = base::delegation(squareWebView_, this);
  squareWebView_->loadRequest({args.getStringForKey("SQUARE_WEB_VIEW_URL")});
  navigationItem()->setRightBarViewItem(ZANavigationButtonHelper::createNavView(
      screen_images::image("globle_refresh_btn_top@2x.png"), {}, 2, this,
      base::weakly(this, &ZASquareWebViewController::refreshButtonPressed)));
}

void ZASquareWebViewController::viewDidUnload() {
  // The delegation ends before this page gives up its reference to the web view.
  webDelegation_.reset();
  squareWebView_.reset();
  ZEBaseViewController::viewDidUnload();
}

void ZASquareWebViewController::refreshButtonPressed() {
  if (squareWebView_) squareWebView_->reload();
}

void ZASquareWebViewController::widgetWillDisAppear() {
  ZEBaseViewController::widgetWillDisAppear();
  hideLoading(false);
}

void ZASquareWebViewController::widgetDidPop() {
  ZEBaseViewController::widgetDidPop();
  // Replaces the page's content once popped, so that it does not go on running while something
  // still holds this controller.
  if (squareWebView_) squareWebView_->loadHTMLString("");
}

void ZASquareWebViewController::hideLoading(bool animated) {
  if (loadingView_) loadingView_->hide(animated);
  loadingView_.reset();
}

bool ZASquareWebViewController::shouldStartLoad(ui::WebView& web, const ui::WebRequest& request,
                                                ui::WebNavigationType) {
  using Kind = ZAWebViewController::LinkKind;
  // The trust given to a link depends on the page now in the web view, not on the link's own
  // address.
  auto link =
      ZAWebViewController::readLink(request.url, ZAWebViewController::isServicePage(web.requestURL()));
  switch (link.kind) {
    case Kind::OpenApplication:
    case Kind::AppStore:
      // Put off until this callback has returned, because popping the page may destroy the web
      // view that is still asking. The page closes just when the address was opened.
      base::RunLoop::main().callLater(this, 0,
                                      base::weakly(this, [url = link.value](ZASquareWebViewController& me) {
                                        if (ZAWebViewController::openOutside(url) && me.context())
                                          me.context()->popWidget(&me, true);
                                      }));
      return false;
    case Kind::Video:
      if (auto video = base::ClassRegistry::createAs<ZAWebVideoPresenting>("ZAWebVideoViewController"))
        video->presentFromController(ZEFrameShell::shared().containerControllr(),
                                     base::Dictionary::make({{"kWebVideo_Param_Str_Link", link.value}}));
      return false;
    case Kind::Load:
      return !request.url.starts_with("extern://");
    default:
      return false;
  }
}
