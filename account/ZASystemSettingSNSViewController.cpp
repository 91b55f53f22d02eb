/*
 * Shows the two bindings in a table and turns taps into kit logins and logouts. Nothing is updated
 * at the tap itself: the kit reports the outcome to KitListener, which passes it to kitDidLogIn or
 * kitDidLogOut, and these change the stored tokens and reload the table. The rows take their state
 * from the kits, not from the tokens. Each kit is reached through kit(), which attaches the
 * listener, so viewDidLoad must have created it first.
 */
#include "account/ZASystemSettingSNSViewController.h"

#include "account/SettingsViews.h"
#include "account/ZAKitTokens.h"
#include "platform/base/ClassRegistry.h"
#include "platform/base/DeviceInfo.h"
#include "platform/ui/Screen.h"

TAVELO_REGISTER_CLASS(ZASystemSettingSNSViewController);

namespace {

using Kit = services::OutsideKit;

// Holds the screen weakly because the screen owns the listener through listener_; a strong pointer
// would form a cycle and neither would be freed. Once the screen is gone, reports are dropped;
// while one is handled, the locked pointer keeps the screen alive.
class KitListener : public Kit::Listener {
 public:
  explicit KitListener(std::weak_ptr<ZASystemSettingSNSViewController> screen) : screen_(std::move(screen)) {}
  void kitDidLogIn(Kit& kit) override {
    if (auto s = screen_.lock()) s->kitDidLogIn(kit);
  }
  void kitDidLogOut(Kit& kit) override {
    if (auto s = screen_.lock()) s->kitDidLogOut(kit);
  }

 private:
  std::weak_ptr<ZASystemSettingSNSViewController> screen_;
};

// atoi stops at the first character that is not a digit, so "6.1.3" gives 6 and "10.2" gives 10.
// Comparing numbers keeps 10 above 7, which comparing text would not.
bool systemSevenOrLater() { return std::atoi(base::DeviceInfo::systemVersion().c_str()) >= 7; }

}  // namespace

ZASNSSettingTableViewCell::ZASNSSettingTableViewCell(std::string reuseIdentifier)
    : ZATableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  // Moves the icon from x 4 to 24 and the title from 39 to 59 on system 7 and later; the state
  // label stays at 231.
  const double shift = systemSevenOrLater() ? 20 : 0;
  iconImageView_ = std::make_shared<ui::ImageView>();
  iconImageView_->setFrame({4 + shift, 5, 31, 31});
  titleLabel_ = std::make_shared<ui::Label>(gfx::Rect(39 + shift, 4, 150, 30));
  titleLabel_->setFont(gfx::Font::boldSystemFont(15));
  titleLabel_->setBackgroundColor(gfx::Color::clear());
  stateLabel_ = std::make_shared<ui::Label>(gfx::Rect(231, 5, 100, 30));
  stateLabel_->setFont(gfx::Font::systemFont(14));
  stateLabel_->setBackgroundColor(gfx::Color::clear());
  for (auto v : {static_cast<ui::ViewRef>(iconImageView_), static_cast<ui::ViewRef>(titleLabel_),
                 static_cast<ui::ViewRef>(stateLabel_)})
    contentView().addSubview(v);
}

void ZASNSSettingTableViewCell::setIcon(const gfx::Image& icon, const std::string& title, bool isConfiged) {
  iconImageView_->setImage(icon);
  titleLabel_->setText(title);
  stateLabel_->setText(isConfiged ? "已绑定" : "未绑定");
  stateLabel_->setTextColor(gfx::Color::hex(isConfiged ? 0xC1BEBA : 0x397CBF));
}

const std::vector<std::string>& ZASystemSettingSNSViewController::qqPermissions() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid.
  static const std::vector<std::string> kPermissions = {"add_share", "get_simple_userinfo", "add_topic",
                                                        "upload_pic"};
  return kPermissions;
}

// Attaches the listener on every access, so a kit reports to this screen from its first use here.
// The result may be null, and callers check it.
std::shared_ptr<services::OutsideKit> ZASystemSettingSNSViewController::kit(Kit::Service service) {
  auto kit = Kit::shared(service);
  if (kit) kit->setListener(listener_);
  return kit;
}

ui::ViewRef ZASystemSettingSNSViewController::loadView() {
  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, ui::Screen::main().bounds().size.height - 64));
  // The grouped rows set themselves 10 points in from either side, as on the phone.
  tableView_ = std::make_shared<ui::TableView>(gfx::Rect(0, 0, 320, root->bounds().height()),
                                               ui::TableViewStyle::Grouped);
  tableView_->setBackgroundColor(gfx::Color::clear());
  tableView_->setRowHeight(44);
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  root->addSubview(tableView_);
  return root;
}

void ZASystemSettingSNSViewController::viewDidLoad() {
  settings_views::tileBackground(*view());
  navigationItem()->setTitle("平台账号绑定");
  listener_ = std::make_shared<KitListener>(base::sharedFrom<ZASystemSettingSNSViewController>(this));
}

ui::TableViewCellRef ZASystemSettingSNSViewController::cellForRow(ui::TableView& table,
                                                                  ui::IndexPath indexPath) {
  auto cell = table.dequeueReusableCell<ZASNSSettingTableViewCell>("ZASNSSettingTableViewCell");
  if (!cell) cell = std::make_shared<ZASNSSettingTableViewCell>("ZASNSSettingTableViewCell");
  // The 2 has to match the row count that numberOfRows gives for section 0.
  cell->setPosition(settings_views::cellType(indexPath.row, 2));
  // Row 0 is QQ and row 1 Weibo; didSelectRow relies on the same order. A kit that is not
  // available shows as not bound.
  if (indexPath.row == 0) {
    auto qq = kit(Kit::Service::QQ);
    cell->setIcon(settings_views::image("class_btn_qq@2x.png"), "QQ", qq && qq->isLoggedIn());
  } else {
    auto weibo = kit(Kit::Service::Weibo);
    cell->setIcon(settings_views::image("class_btn_weibo@2x.png"), "新浪微博", weibo && weibo->isLoggedIn());
  }
  return cell;
}

void ZASystemSettingSNSViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  if (indexPath.section != 0) return;
  // The alert is kept in alert_ so that it outlives this method. Its tag is the only record of
  // which service the question was about.
  auto ask = [&](const std::string& message, int tag) {
    alert_ = std::make_shared<ui::AlertView>("", message, this, "保留", std::vector<std::string>{"解除绑定"});
    alert_->setTag(tag);
    alert_->show();
  };
  if (indexPath.row == 1) {
    auto weibo = kit(Kit::Service::Weibo);
    if (!weibo) return;
    if (weibo->isLoggedIn())
      ask("绑定新浪微博可以方便地将你在桔瓦的消息告诉新浪微博上的好友，你确定要解除绑定吗？", kWeiboAlertTag);
    else
      weibo->logIn({});
  } else if (indexPath.row == 0) {
    auto qq = kit(Kit::Service::QQ);
    if (!qq) return;
    if (qq->isLoggedIn())
      ask("绑定QQ可以方便地将你在桔瓦的消息告诉QQ上的好友，你确定要解除绑定吗？", kQQAlertTag);
    else
      qq->logIn(qqPermissions());
  }
}

void ZASystemSettingSNSViewController::clickedButtonAtIndex(ui::AlertView& alert, int index) {
  // Index 1 is the unbind button; the cancel button, which keeps the binding, falls out here.
  if (index != 1) return;
  if (alert.tag() == kWeiboAlertTag) {
    // Only asks the kit to log out. The tokens are removed in kitDidLogOut, so a logout from
    // elsewhere that the kit reports here is cleaned up too.
    if (auto weibo = kit(Kit::Service::Weibo)) weibo->logOut();
  } else if (alert.tag() == kQQAlertTag) {
    if (auto qq = kit(Kit::Service::QQ)) qq->logOut();
  }
}

void ZASystemSettingSNSViewController::kitDidLogIn(Kit& kit) {
  const auto& authorization = kit.authorization();
  if (kit.service() == Kit::Service::Weibo) {
    tableView_->reloadData();
    // A login may come without an authorisation; then nothing is stored, but the row is still
    // refreshed. Storing before or after the reload makes no difference to the rows, since
    // cellForRow asks the kit.
    if (authorization) kit_tokens::storeWeibo(*authorization);
  } else if (kit.service() == Kit::Service::QQ) {
    if (authorization) kit_tokens::storeQQ(*authorization);
    tableView_->reloadData();
  }
}

void ZASystemSettingSNSViewController::kitDidLogOut(Kit& kit) {
  if (kit.service() == Kit::Service::Weibo) {
    tableView_->reloadData();
    kit_tokens::removeWeibo();
  } else if (kit.service() == Kit::Service::QQ) {
    kit_tokens::removeQQ();
    tableView_->reloadData();
  }
}
