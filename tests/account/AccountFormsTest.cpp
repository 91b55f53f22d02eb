#include <gtest/gtest.h>

#include "AccountScreenTest.h"
#include "account/ComplementInfoViewController.h"
#include "account/DateExtension.h"
#include "account/LoginViewController.h"
#include "account/RegisterWebViewController.h"
#include "account/ResetPasswordByEmail.h"
#include "account/ResetPasswordByOthers.h"
#include "account/ZAInformation.h"
#include "account/ZAUpdateUserInfoData.h"
#include "core/MyUserInfo.h"
#include "core/ZAConfigs.h"
#include "core/ZEDataRequest.h"
#include "core/ZETask.h"
#include "platform/base/TimeZone.h"
#include "platform/base/UrlCoding.h"
#include "platform/services/OutsideKit.h"
#include "platform/ui/ImageView.h"
#include "sandbox/AccountRoutes.h"

namespace {

using account_test::AccountScreenTest;

// --- Registration ---

TEST(RegisterPageTest, PageAddressAndTrustedPages) {
  ZAConfigs::resetSharedInstance();
  ZAConfigs::sharedInstance().setApiHostStr("http://127.0.0.1:8111");
  std::string web = ZAConfigs::sharedInstance().webHostStr();
  EXPECT_EQ(RegisterWebViewController::registerPageUrl("03502vudodivodaza"),
            web + "/reg/reg_client.php?id=ze-03502");
  EXPECT_EQ(RegisterWebViewController::registerPageUrl("03502"), web + "/reg/reg_client.php?");
  struct Case {
    std::string page;
    bool trusted;
  } cases[] = {
      {web + "/reg/reg_done.php", true},
      {"http://localhost:8111/reg/reg_done.php", false},
      {"https://127.0.0.1:8111/reg/reg_done.php", false},  // another scheme is another site
      {"http://127.0.0.1:8112/reg/reg_done.php", false},
      {"http://127.0.0.1:8111@evil.test/reg/reg_done.php", false},
      {"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RegisterWebViewController::isTrustedPage(c.page), c.trusted) << c.page;
  ZAConfigs::resetSharedInstance();
}

class RegisterTest : public AccountScreenTest {
 protected:
  // The login screen over the login navigation, the registration page over it.
  void openRegistration() {
    ZAConfigs::sharedInstance().setupOAuthSuccesWithToken(std::nullopt, std::nullopt, std::nullopt);
    login_ = std::make_shared<LoginViewController>();
    root()->presentViewController(login_, false);
    page_ = std::make_shared<RegisterWebViewController>();
    page_->setDelegate(login_.get());
    login_->presentViewController(page_, false);
    ASSERT_TRUE(waitFor([&] { return page_->webView()->title() == "注册桔瓦网"; }));
  }
  bool signal(const std::string& query) {
    return page_->shouldStartLoad(
        *page_->webView(),
        {std::string(RegisterWebViewController::kSignalScheme) + "://registerAutoLogin?" + query},
        ui::WebNavigationType::LinkClicked);
  }
  std::shared_ptr<LoginViewController> login_;
  std::shared_ptr<RegisterWebViewController> page_;
};

// The sandbox's page makes an account and signals it: the client holds a half-made
// session and profile completion waits under the closing page.
TEST_F(RegisterTest, TheServicesPageSignsInAHalfMadeAccount) {
  openRegistration();
  page_->webView()->stringByEvaluatingJavaScriptFromString(
      "window.location.href = document.getElementById('register').href");
  ASSERT_TRUE(waitFor([] { return ZAConfigs::sharedInstance().uid().has_value(); }));
  EXPECT_TRUE(ZAConfigs::sharedInstance().myUserInfo()->isSemiAccount());
  EXPECT_FALSE(ZAConfigs::sharedInstance().logined()) << "half-made counts as signed out";
  EXPECT_EQ(navigation_->topViewController()->className(), "ComplementInfoViewController");
  EXPECT_EQ(login_->inputAccount().text().find("new"), 0u);
}

// Tokens in a navigation used to be taken from any page; now only from the web
// host's own pages, and only with the account's uid.
TEST_F(RegisterTest, SignalsFromOtherPagesOrWithoutUidAreRefused) {
  openRegistration();
  EXPECT_FALSE(signal("account=a&oauth_token=t&oauth_token_secret=s"));
  EXPECT_FALSE(ZAConfigs::sharedInstance().uid()) << "no uid: refused";
  // The same page from another host name.
  std::string elsewhere = server_->baseUrl();
  elsewhere.replace(elsewhere.find("127.0.0.1"), 9, "localhost");
  page_->webView()->loadRequest({elsewhere + sandbox::AccountRoutes::kRegisterPage, 10});
  ASSERT_TRUE(waitFor([&] {
    return page_->webView()->requestURL().find("localhost") != std::string::npos &&
           page_->webView()->title() == "注册桔瓦网";
  }));
  EXPECT_FALSE(signal("account=a&oauth_token=t&oauth_token_secret=s&uid=10001"));
  EXPECT_FALSE(ZAConfigs::sharedInstance().uid());
  // Other schemes and hosts load like any page.
  EXPECT_TRUE(page_->shouldStartLoad(*page_->webView(), {"extern://registerAutoLogin?uid=7"},
                                     ui::WebNavigationType::LinkClicked));
  EXPECT_TRUE(page_->shouldStartLoad(
      *page_->webView(), {std::string(RegisterWebViewController::kSignalScheme) + "://other?uid=7"},
      ui::WebNavigationType::LinkClicked));
}

// --- Password reset ---

TEST(ResetPasswordTest, EmailAddressesAreMatchedWhole) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {{"a@b.cn", true},          {"user.name+x@mail.example.com", true},
               {"a@localhost", false},    {"见 a@b.cn 吧", false},
               {"a@b.toolongtld", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(ResetPasswordByEmail::isEmailAddress(c.text), c.valid) << c.text;
}

// 10:00 to 17:59 in Beijing, whatever the device's zone, which stays as it was.
TEST(ResetPasswordTest, ServiceHoursAreBeijingTime) {
  auto device = base::TimeZone::device();
  base::TimeZone::setDevice(*base::TimeZone::byId("America/New_York"));
  auto beijing = *base::TimeZone::byId("Asia/Shanghai");
  struct Case {
    int hour, minute;
    bool open;
  } cases[] = {{9, 59, false}, {10, 0, true}, {17, 59, true}, {18, 0, false}, {3, 0, false}};
  for (const auto& c : cases) {
    auto at = base::Date::fromComponents(2026, 12, 14, c.hour, c.minute, 0, beijing);
    EXPECT_EQ(ResetPasswordByOthers::isServiceTime(*at), c.open) << c.hour << ":" << c.minute;
  }
  EXPECT_EQ(base::TimeZone::device().id(), "America/New_York");
  base::TimeZone::setDevice(device);
  EXPECT_EQ(ResetPasswordByOthers::hotlineTitle().size(), 12u);
}

class ResetByEmailTest : public AccountScreenTest {};

TEST_F(ResetByEmailTest, SendsTheTrimmedAddressAndExplainsFailures) {
  auto root = this->root();
  auto screen = std::make_shared<ResetPasswordByEmail>();
  root->presentViewController(screen, false);
  auto& field = screen->emailAddressTextField();
  EXPECT_FALSE(screen->btnOK().isEnabled());
  field.insertText("d");
  EXPECT_TRUE(screen->btnOK().isEnabled());

  field.setText("no address here");
  screen->actionOK();
  EXPECT_EQ(screen->lastTip(), "请正确输入邮箱");

  field.setText("nobody@tavelo.test");
  screen->actionOK();
  ASSERT_TRUE(waitFor([&] { return screen->lastTip() == "网络错误"; }));
  EXPECT_EQ(root->presentedViewController(), screen);

  field.setText("  demo@tavelo.test ");
  screen->actionOK();
  ASSERT_TRUE(waitFor([&] { return !root->presentedViewController(); }));
}

// --- Profile completion ---

class ComplementTest : public AccountScreenTest {
 protected:
  void SetUp() override {
    AccountScreenTest::SetUp();
    auto token = server_->database().issueToken(10100);
    auto& configs = ZAConfigs::sharedInstance();
    configs.setupOAuthSuccesWithToken(token.token, token.secret, std::string("10100"));
    configs.myUserInfo()->setIsSemiAccount(true);
    form_ = std::make_shared<ComplementInfoViewController>();
    root();
    navigation_->pushViewController(form_, false);
  }
  void fill(const std::string& name) {
    form_->nameInputField().setText(name);
    form_->femaleBtnClicked();
    form_->completeBirthdayPicker(1990, 3, 7);
    form_->completeResidentPicker(0, 3);
  }
  std::shared_ptr<ComplementInfoViewController> form_;
};

TEST_F(ComplementTest, ValidationStopsAtTheFirstFailure) {
  struct Case {
    std::string name;
    bool gender, birthday, residence;
    const char* tip;
  } cases[] = {
      {"  \n", true, true, true, "请输入真实姓名"},
      {"王小明abc", true, true, true, "请输入1-6位汉字"},
      {"欧阳小明明明", false, false, false, "请选择性别"},  // 6 characters pass
      {"欧阳小明明明明", true, true, true, "请输入1-6位汉字"},
      {"王小明", true, false, true, "请选择出生日期"},
      {"王小明", true, true, false, "请选择居住地"},
  };
  for (const auto& c : cases) {
    auto form = std::make_shared<ComplementInfoViewController>();
    form->view();
    form->nameInputField().setText(c.name);
    if (c.gender) form->maleBtnClicked();
    if (c.birthday) form->completeBirthdayPicker(1990, 3, 7);
    if (c.residence) form->completeResidentPicker(1, 0);
    EXPECT_FALSE(form->validateInputValue()) << c.name;
    EXPECT_EQ(form->lastTip(), c.tip) << c.name;
  }
  EXPECT_EQ(form_->birthdayInputField().text(), "");
  form_->completeBirthdayPicker(1990, 3, 7);
  EXPECT_EQ(form_->birthdayInputField().text(), "1990-3-7");
  EXPECT_FALSE(form_->textFieldShouldBeginEditing(form_->birthdayInputField()))
      << "no keyboard for the birthday";
  EXPECT_TRUE(form_->birthdayPanelShown());
}

// The birthday picker turns to a date (days follow the month and the leap year) and
// its confirm writes it; the place picker's cities follow the province.
TEST_F(ComplementTest, ThePickersFillTheirFields) {
  using Form = ComplementInfoViewController;
  auto& date = form_->birthdayPicker();
  ASSERT_EQ(date.selectedRow(0), 1990 - Form::kFirstBirthYear);
  EXPECT_EQ(form_->titleForRow(date, date.selectedRow(0), 0), "1990年");
  date.pickRow(30, 2);  // the 31st
  date.pickRow(1, 1);   // February of a common year
  EXPECT_EQ(date.selectedRow(2), 27);
  date.pickRow(2000 - Form::kFirstBirthYear, 0);
  date.pickRow(28, 2);
  EXPECT_EQ(form_->titleForRow(date, date.selectedRow(2), 2), "29日");
  EXPECT_FALSE(form_->textFieldShouldBeginEditing(form_->birthdayInputField()));
  ASSERT_TRUE(form_->birthdayPanelShown());
  form_->completeBirthdayPicker();
  EXPECT_EQ(form_->birthdayInputField().text(), "2000-2-29");
  base::RunLoop::main().runUntilIdle();
  EXPECT_FALSE(form_->birthdayPanelShown());

  auto& place = form_->residentPicker();
  place.pickRow(0, 0);
  place.pickRow(3, 1);  // the fourth city of the first province
  place.pickRow(1, 0);  // a province of three: the last city
  EXPECT_EQ(place.selectedRow(1), 2);
  EXPECT_EQ(form_->numberOfRows(place, 1),
            static_cast<int>(form_->places()->at(1).dictionaryValue()->get("cities").arrayValue()->count()));
  form_->completeResidentPicker();
  auto entry = form_->places()->at(1).dictionaryValue();
  EXPECT_EQ(form_->residentInputField().text(),
            std::string(entry->get("component").stringValue()) + " " +
                std::string(entry->get("cities").arrayValue()->at(2).stringValue()));
}

// The form's panels hold their buttons and the buttons name their panel: none of
// them may keep the form alive once it goes.
TEST_F(ComplementTest, TheFormIsFreedWhenItGoes) {
  std::weak_ptr<ComplementInfoViewController> weak = form_;
  std::weak_ptr<ui::View> picker = form_->birthdayPicker().ref();
  navigation_->popViewController(false);
  form_.reset();
  base::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(weak.expired());
  EXPECT_TRUE(picker.expired()) << "the panel outlived the form";
}

// A signed-in Weibo kit whose profile call answers at once with `profile`.
class ProfileKit : public services::OutsideKit {
 public:
  explicit ProfileKit(base::Value profile)
      : OutsideKit(Service::Weibo, nullptr), profile_(std::move(profile)) {
    setAuthorization({"weibo-token", "2027-01-01 08:00:00", "weibo-9", ""});
  }
  void call(const std::string& name, const base::DictionaryRef&) override {
    if (auto l = listener()) l->kitCallFinished(*this, name, profile_);
  }

 private:
  base::Value profile_;
};

// After a Weibo sign-in the form takes the gender (unless one is chosen) and shows
// the Weibo picture, which is never uploaded; a chosen gender's default picture
// replaces it.
TEST_F(ComplementTest, TheWeiboProfileFillsTheGenderAndShowsItsPicture) {
  const std::string picture = server_->baseUrl() + "/pic/photo/weibo-avatar.png";
  services::OutsideKit::setShared(services::OutsideKit::Service::Weibo,
                                  std::make_shared<ProfileKit>(base::Value(
                                      base::Dictionary::make({{"gender", "f"}, {"avatar_large", picture}}))));
  auto form = std::make_shared<ComplementInfoViewController>();
  navigation_->pushViewController(form, false);
  EXPECT_TRUE(form->btnFemaleGender().isSelected());
  EXPECT_FALSE(form->btnMaleGender().isSelected());
  const gfx::Image lady = form->headerIconView().image();
  ASSERT_TRUE(waitFor([&] { return form->headerIconView().image().size() != lady.size(); }));

  form->maleBtnClicked();
  EXPECT_EQ(form->headerIconView().image().size(), lady.size()) << "the male default picture";
  services::OutsideKit::setShared(services::OutsideKit::Service::Weibo, nullptr);
}

TEST(ComplementRequestTest, EveryValueIsEscapedInTheInnerUrl) {
  auto args = base::Dictionary::make({{ZAUpdateUserInfoData::kRealname, "王小明"},
                                      {ZAUpdateUserInfoData::kGender, 1},
                                      {ZAUpdateUserInfoData::kYear, 1990},
                                      {ZAUpdateUserInfoData::kMonth, 3},
                                      {ZAUpdateUserInfoData::kDay, 7},
                                      {ZAUpdateUserInfoData::kHometown, "北京 海淀区&uid=5"}});
  std::string path = ZAUpdateUserInfoData::innerPath(args);
  EXPECT_EQ(path, "/capi/rest.php?&method=account.fillUserInfo&uid=&real_name=" +
                      base::percentEncodeRfc3986("王小明") + "&gender=1&hometown=" +
                      base::percentEncodeRfc3986("北京 海淀区&uid=5") + "&year=1990&month=3&day=7");
}

// The form goes to the sandbox with its photo; success completes the account,
// announces the login and takes the login screens away.
TEST_F(ComplementTest, SubmitUploadsAndCompletesTheAccount) {
  fill("  王小红 ");
  form_->setUserSelectedHeaderImage(gfx::Image::create(40, 40));
  form_->onSubmitUserInfo();
  EXPECT_TRUE(form_->loadingView());
  ASSERT_TRUE(waitFor([&] { return !journal_.empty(); }));
  EXPECT_EQ(journal_, std::vector<std::string>{"login"});
  EXPECT_FALSE(form_->loadingView());
  EXPECT_FALSE(ZAConfigs::sharedInstance().myUserInfo()->isSemiAccount());
  EXPECT_TRUE(ZAConfigs::sharedInstance().logined());
  EXPECT_FALSE(navigation_->view()->superview());
  auto user = server_->database().userById(10100);
  EXPECT_EQ(user->name, "王小红");
  EXPECT_EQ(user->sex, 1);
  EXPECT_EQ(user->birthday, "1990-03-07");
}

TEST_F(ComplementTest, AFakeNameIsRefusedAndBackingOutEndsTheSession) {
  fill(sandbox::AccountRoutes::kFakeName);
  form_->onSubmitUserInfo();
  ASSERT_TRUE(waitFor([&] { return form_->lastTip() == "请使用真实姓名"; }));
  EXPECT_EQ(form_->nameInputField().text(), "");
  EXPECT_TRUE(ZAConfigs::sharedInstance().myUserInfo()->isSemiAccount());
  // A photo that could not be read is not sent silently.
  fill("王小红");
  form_->setUserSelectedHeaderImage(gfx::Image());
  form_->onSubmitUserInfo();
  EXPECT_FALSE(form_->loadingView());
  EXPECT_EQ(form_->lastTip(), "头像图片无法读取，请重新选择");

  form_->onBackClicked();
  EXPECT_FALSE(ZAConfigs::sharedInstance().uid());
  EXPECT_EQ(navigation_->viewControllers().size(), 1u);
}

// --- Client-login statistics and dates ---

TEST(ClientLoginStatisticsTest, TheUrlCarriesDeviceSystemAndTheLastFix) {
  auto& info = *ZAInformation::sharedInstance();
  info.didFail();
  std::string first = info.innerPath();
  EXPECT_EQ(first.find("/capi/rest.php?&method=stat.statClientLogin&language=中文&device="), 0u);
  EXPECT_NE(first.find("&ostype=" + ZAInformation::osInformation()), std::string::npos);
  EXPECT_NE(first.find("&lat=0.000000&lng=0.000000"), std::string::npos);
  info.didUpdate(31.25f, 121.5f);
  EXPECT_NE(info.innerPath().find("&lat=31.250000&lng=121.500000"), std::string::npos);
  info.didFail();
  EXPECT_NE(info.innerPath().find("&lat=0.000000&lng=0.000000"), std::string::npos);
  auto task = ZETask::createWithSender(nullptr, "ZAInformation", 0, 10001);
  auto request = info.getDataRequestForTask(task);
  EXPECT_EQ(request->requestApi(), "/mobile/agent3.json");
  EXPECT_EQ(request->httpMethod(), ZEDataRequest::kHttpGet);
  EXPECT_NE(request->requestParams()->get("rurl").stringValue().find("method=stat.statClientLogin"),
            std::string::npos);
}

TEST(DateExtensionTest, ComparesWithDatesWrittenAsText) {
  auto now = *date_extension::fromString("2013-12-31 12:00:00");
  EXPECT_TRUE(date_extension::after(now, "2013-12-30 10:00:00"));
  EXPECT_TRUE(date_extension::before(now, "2014-01-02 10:00:00"));
  EXPECT_FALSE(date_extension::after(now, "2014-01-02 10:00:00"));
  // Equal is neither; fractions of a second are dropped.
  auto equal = now.addingSeconds(0.4);
  EXPECT_FALSE(date_extension::after(equal, "2013-12-31 12:00:00"));
  EXPECT_FALSE(date_extension::before(equal, "2013-12-31 12:00:00"));
  EXPECT_FALSE(date_extension::after(now, "not a date"));
}

}  // namespace
