// The profile card against the sandbox: each tab's rows from the answers, the
// personal edits and the updates they send (in order, none cancelled), the star sign
// that follows the birthday wheel and comes back on cancel, the rankings with and
// without a gap, and the level activities screen.

#include <gtest/gtest.h>

#include "ProfileSupport.h"
#include "core/MyUserInfo.h"
#include "core/Utils.h"
#include "core/ZAConfigs.h"
#include "platform/gfx/ImageObject.h"
#include "platform/ui/ImageCache.h"
#include "profile/ZAActivityViewController.h"
#include "profile/ZAProfileCardCells.h"
#include "profile/ZAProfileCardController.h"
#include "profile/ZAProfileCardData.h"
#include "profile/ZAProfileUploadLogoData.h"
#include "sandbox/ProfileCardRoutes.h"

namespace profile_test {
namespace {

using Card = ZAProfileCardController;

// Fixture for the card tests. It decides which class each screen name opens, and its helpers wait
// for the card's answer, count running requests by category and read one row's text. The tests
// call the card's own table, picker and button methods directly, then let the engine go idle
// before reading the result.
class ProfileCardTest : public ProfileScreenTest {
 protected:
  void SetUp() override {
    ProfileScreenTest::SetUp();
    // The two screens under test are registered under their own class names. Root and
    // ZAProfileViewController both map to DetailOpenedScreen, so a test that opens a user's page
    // needs only the name and data of the top screen, not a real profile page.
    auto rows =
        base::Array::make({base::Dictionary::make({{"uuid", "Root"}, {"class", "DetailOpenedScreen"}})});
    for (const char* id : {"ZAProfileCardController", "ZAActivityViewController"})
      rows->push(base::Dictionary::make({{"uuid", id}, {"class", id}}));
    rows->push(
        base::Dictionary::make({{"uuid", "ZAProfileViewController"}, {"class", "DetailOpenedScreen"}}));
    ZENavigationController::setRegistryRows(rows);
    server_->database().setKeyedAnswer(kDemoUid, "profile-infos", "{}");
  }
  std::shared_ptr<Card> openCard(base::Value entry) {
    // The checks here are EXPECT and not ASSERT, because a gtest ASSERT can only be used in a
    // function returning void. That is why a null card has to be returned explicitly before the
    // waiting below uses it.
    auto card = open<Card>("ZAProfileCardController", entry);
    EXPECT_TRUE(card);
    if (!card) return card;
    // An idle engine alone is not enough: it is also idle when a request has failed. The count
    // shows that the information has really arrived.
    EXPECT_TRUE(waitUi([&] { return engineIdle() && card->userInformation().count() > 0; }));
    card->profileTableView().layoutIfNeeded();
    return card;
  }
  std::shared_ptr<Card> openMyCard() {
    return openCard(base::Dictionary::make({{"UNIVIEW_USER_UID", std::to_string(kDemoUid)}}));
  }
  // Counts the engine's running requests whose task belongs to the category. Requests without a
  // task are skipped. The tests read it right after an action, before the run loop can finish the
  // request.
  static std::size_t inFlight(const char* category) {
    std::size_t n = 0;
    for (const auto& r : ZEEngine::sharedInstance().getAllRequest())
      if (r->task() && r->task()->dataCategory().text() == category) ++n;
    return n;
  }
  static std::string fieldText(Card& card, int row) {
    auto cell = card.fieldCell(row);
    // A row without a cell gives a marker text instead of a null dereference, so it shows up as an
    // ordinary mismatch in the caller's comparison.
    return cell ? cell->textFiled().text() : "<no cell>";
  }
  // Asks the server again and waits for the answer.
  void reloadInformation(Card& card) {
    card.widgetDidAppear();
    // This ASSERT leaves only the helper. The calling test goes on with its next line, although it
    // is already marked as failed.
    ASSERT_TRUE(waitUi([] { return engineIdle(); }));
    card.profileTableView().layoutIfNeeded();
  }
};

TEST_F(ProfileCardTest, TextsOfEducationWorkAndStarSigns) {
  auto json = [](const char* text) { return ZEJson::jsonWithJsonString(text); };
  EXPECT_EQ(Card::educationText(json(R"([{"school":"一中"}])")), "一中");
  // The parts of one school are joined by spaces and absent parts leave no gap; the year gets 入学
  // behind it. Schools are separated by a line break, which is what makes the education row grow
  // with their number.
  EXPECT_EQ(
      Card::educationText(json(R"([{"school":"一中","class":"三班","year":"2001"},{"school":"大学"}])")),
      "一中 三班 2001入学\n大学");
  EXPECT_EQ(Card::educationText(json("[]")), "");
  // With neither an end year nor an end month the job runs 至今, until now. Year and month are
  // joined by a dot.
  EXPECT_EQ(Card::workText(json(R"([{"beginyear":"2008","beginmonth":"9","company":"桔瓦"}])")),
            "2008.9-至今 桔瓦");
  EXPECT_EQ(Card::workText(json(R"([{"beginyear":"2008","beginmonth":"9","endyear":"2010","endmonth":"7",)"
                                R"("company":"桔瓦","dept":"产品"}])")),
            "2008.9-2010.7 桔瓦（部门：产品）");
  // Incomplete jobs: an end month without an end year prints neither the month nor 至今, so the
  // first line stops after the dash. The space before the company stays even when there is no
  // company, hence the trailing blanks in the expected text.
  EXPECT_EQ(
      Card::workText(json(R"([{"beginyear":"2008","endmonth":"3"},{"beginyear":"2009","endyear":"2010"}])")),
      "2008- \n2009-2010 ");

  struct Star {
    int month, day;
    const char* sign;
  };
  // The pairs stand on both sides of a change of sign: 20 January still belongs to the sign that
  // began on 22 December, the 21st to the next one. Months outside 1 to 12 give 金牛座, so callers
  // get a sign for them as well.
  for (auto s : {Star{1, 20, "摩羯座"}, Star{1, 21, "水瓶座"}, Star{8, 23, "狮子座"}, Star{8, 24, "处女座"},
                 Star{12, 21, "射手座"}, Star{12, 22, "摩羯座"}, Star{0, 5, "金牛座"}, Star{13, 5, "金牛座"}})
    EXPECT_EQ(Card::getStarWithMonth(s.month, s.day), s.sign) << s.month << "/" << s.day;

  // The separators come from the caller: two between the parts and one text that must follow the
  // day. Leading zeros are optional, and 29 February passes in 1992 because that is a leap year.
  EXPECT_TRUE(Card::parseDay("1990-3-5", "-", "-", ""));
  EXPECT_TRUE(Card::parseDay("1990-03-05", "-", "-", ""));
  EXPECT_TRUE(Card::parseDay("1992年02月29日", "年", "月", "日"));
  // The whole text must match and name a real day. Missing or extra parts, trailing letters, month
  // 13 and 29 February 1991 are all refused rather than corrected.
  for (const char* bad : {"", "1990-3", "1990-3-5x", "1991-2-29", "1990-13-1", "abc", "1990-3-5-1"})
    EXPECT_FALSE(Card::parseDay(bad, "-", "-", "")) << bad;
}

TEST_F(ProfileCardTest, RankingShapeKeepsTheFirstTenAndClampsShortListsWithAGap) {
  auto ranks = [](std::initializer_list<int> list) {
    auto array = base::Array::make();
    for (int r : list) array->push(base::Dictionary::make({{"rank", r}}));
    return ZEJson::jsonWithObject(base::Value(array));
  };
  struct Case {
    ZEJson entries;
    Card::TopShape shape;
  };
  // The row count of the first section includes the title row, so ten entries give 11 rows. With
  // 57, 58 and 59 behind the gap, those three form a second section without a title row: {2, 11,
  // 3}. An empty list has no section at all, not even the title row.
  const Case cases[] = {
      {ranks({}), {0, 0, 0}},
      {ranks({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), {1, 11, 0}},
      {ranks({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 57, 58, 59}), {2, 11, 3}},
      {ranks({1, 2, 3, 7}), {1, 5, 0}},  // a gap among few entries: one section, no negative count
      {ranks({2, 3}), {1, 3, 0}},
  };
  for (const auto& c : cases) {
    Card::TopShape got = Card::topShapeOf(c.entries);
    EXPECT_EQ(got.sections, c.shape.sections) << c.entries.toJsonString();
    EXPECT_EQ(got.firstRows, c.shape.firstRows) << c.entries.toJsonString();
    EXPECT_EQ(got.secondRows, c.shape.secondRows) << c.entries.toJsonString();
  }
}

TEST_F(ProfileCardTest, LeftMenuTaskEntryShowsThePersonalTabThenTheTasks) {
  auto card = open<Card>(
      "ZAProfileCardController",
      base::Dictionary::make({{"UNIVIEW_USER_UID", std::to_string(kDemoUid)}, {"tabChange", "0"}}));
  ASSERT_TRUE(card);
  EXPECT_TRUE(card->isMyCard());
  EXPECT_EQ(card->tabView().frame().size, (gfx::Size{200, 29}));
  EXPECT_EQ(card->tabView().tabTitle(2).text(), "排行");
  EXPECT_EQ(stack_->currentWidget()->navigationItem()->titleView(), card->tabView().shared_from_this());
  // open() let 0.35 s pass: the switch came 0.1 s after loading.
  EXPECT_EQ(card->listState(), Card::kTasks);
  EXPECT_FALSE(card->tasksView().isHidden());
  EXPECT_TRUE(card->profileView().isHidden());
  ASSERT_TRUE(waitUi([&] { return engineIdle() && card->hasDaily(); }));

  // Tasks first, then the level description.
  auto& tasks = card->tasksTableView();
  tasks.reloadData();
  tasks.layoutIfNeeded();
  // Both sections begin with a heading row, so index 0 holds the column titles and index 2 is the
  // second task or the second level.
  ASSERT_EQ(card->numberOfSections(tasks), 2);
  EXPECT_EQ(card->numberOfRows(tasks, 0), 5);
  EXPECT_EQ(card->numberOfRows(tasks, 1), 5);
  auto header = [&](int s) {
    return std::dynamic_pointer_cast<ui::Label>(card->viewForHeader(tasks, s))->text();
  };
  EXPECT_EQ(header(0), "每日任务");
  EXPECT_EQ(header(1), "升职说明");
  // Asks the card for the cell directly, as the table would, so the rows can be checked whether or
  // not they are scrolled into view.
  auto taskRow = [&](int section, int row) {
    return std::dynamic_pointer_cast<ZAProfileTaskCell>(
        card->cellForRow(tasks, ui::IndexPath::forRow(row, section)));
  };
  auto title = taskRow(0, 0);
  EXPECT_EQ(title->conditionLabel().text(), "条件");
  EXPECT_EQ(title->describeLabel().text(), "说明");
  EXPECT_TRUE(title->describeImageView().isHidden());
  auto second = taskRow(0, 2);  // 3 days, 10 experience, done
  EXPECT_EQ(second->conditionLabel().text(), "连续登陆3天");
  EXPECT_EQ(second->experienceLabel().text(), "+10");
  // The picture stands for a finished task. An unfinished one shows the words 未完成 in the label
  // instead, and the heading row shows its column title there with the picture hidden.
  EXPECT_FALSE(second->describeImageView().isHidden());
  auto open = taskRow(0, 3);
  EXPECT_EQ(open->describeLabel().text(), "未完成");
  EXPECT_TRUE(open->describeImageView().isHidden());
  auto level = taskRow(1, 2);
  // Level rows use the same cell class as the tasks; the cell type decides which labels show. Here
  // position and level are filled and the condition label is hidden.
  EXPECT_EQ(level->cellType(), ZAProfileTaskCell::kLevelDescription);
  EXPECT_EQ(level->positionLabel().text(), "桔瓦达人");
  EXPECT_EQ(level->levelLabel().text(), "5");
  EXPECT_TRUE(level->conditionLabel().isHidden());

  // Choosing the tab shown sends nothing; the personal tab asks nothing either.
  card->tabView().changeTabTo(Card::kTasks);
  EXPECT_EQ(inFlight(ZAProfileDailyTaskInfoData::kCategory), 0u);
  card->tabView().changeTabTo(Card::kPersonal);
  EXPECT_TRUE(engineIdle());
  EXPECT_FALSE(card->profileView().isHidden());
  // The help button goes back to the tasks, asking them again.
  card->helpButton().sendActionsForControlEvents(ui::kTouchUpInside);
  EXPECT_EQ(card->listState(), Card::kTasks);
  EXPECT_EQ(inFlight(ZAProfileDailyTaskInfoData::kCategory), 1u);
}

TEST_F(ProfileCardTest, AnotherUsersCardShowsTheDescriptionOnlyAndAShortRanking) {
  auto card = openCard(user(kPeerUid, "peer"));
  EXPECT_FALSE(card->isMyCard());
  EXPECT_EQ(card->listState(), Card::kPersonal);
  // Plain values, none editable; the birthday as the server wrote it.
  auto& table = card->profileTableView();
  ASSERT_EQ(card->numberOfSections(table), 2);
  for (int row = 0; row < 6; ++row) {
    auto cell = card->fieldCell(row);
    ASSERT_TRUE(cell) << row;
    EXPECT_TRUE(cell->editImageIcon().isHidden()) << row;
    // The field itself refuses to become first responder, which also keeps the editing panels
    // away: after the loop has tried every field, the birthday panel is still not in any view.
    EXPECT_FALSE(cell->textFiled().becomeFirstResponder()) << row;
  }
  EXPECT_EQ(fieldText(*card, 1), std::string(card->userInformation().getStringForKey("birthday")));
  EXPECT_FALSE(card->changeBirthdayPanel().superview());
  // No education: a 40-point row with an empty value.
  EXPECT_EQ(card->heightForRow(table, ui::IndexPath::forRow(0, 1)), 40);

  card->tabView().changeTabTo(Card::kTasks);
  ASSERT_TRUE(waitUi([&] { return engineIdle() && card->hasDesc(); }));
  // Daily tasks are not loaded for somebody else's card, so the level description moves up from
  // section 1 to section 0. Code that addresses these sections by number has to take this into
  // account.
  EXPECT_FALSE(card->hasDaily());
  ASSERT_EQ(card->numberOfSections(card->tasksTableView()), 1);
  EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(card->viewForHeader(card->tasksTableView(), 0))->text(),
            "升值说明");

  card->tabView().changeTabTo(Card::kRanking);
  ASSERT_TRUE(waitUi([&] { return engineIdle() && card->getGradeTopData().count() > 0; }));
  EXPECT_EQ(card->topTableViewSectionCount(), 1);
  // Five rows in a single section are the title row and four entries, by the same count as in
  // topShapeOf.
  EXPECT_EQ(card->numberOfRows(card->topTableView(), 0), 5);
  // The table is reloaded and laid out before it is asked itself, so its own row count is compared
  // with the one the card gives as data source.
  card->topTableView().reloadData();
  card->topTableView().layoutIfNeeded();
  EXPECT_EQ(card->topTableView().numberOfRows(0), 5);
}

TEST_F(ProfileCardTest, OwnCardRowsHeaderAndRankingWithAGap) {
  auto card = openMyCard();
  ZEJson me = card->userInformation();
  // The header: name, level texts and the help button 10 points right of the title.
  EXPECT_EQ(card->profileTableView().tableHeaderView(), card->headerView().shared_from_this());
  EXPECT_EQ(card->nickNameLabel().text(), std::string(me.getStringForKey("fname")));
  const ZEJson& upgrade = me.getJsonForKey("upgrade_info");
  EXPECT_EQ(card->gradeLevelLabel().text(), "LV." + std::string(upgrade.getStringForKey("level")));
  EXPECT_EQ(card->gradeExperienceLabel().text(), "经验值：" + std::string(upgrade.getStringForKey("exp")));
  gfx::Rect title = card->gradeTitleLabel().frame();
  EXPECT_DOUBLE_EQ(card->helpButton().center().x, title.x() + title.width() + 10);

  // The demo user: a man born 1990-03-07, with two schools and two jobs.
  EXPECT_EQ(fieldText(*card, 0), "男");
  EXPECT_EQ(fieldText(*card, 1), "1990年03月07日");
  EXPECT_EQ(fieldText(*card, 2), "双鱼座");
  EXPECT_EQ(fieldText(*card, 4), std::string(me.getStringForKey("city")));
  EXPECT_EQ(fieldText(*card, 5), "13800138000");
  EXPECT_FALSE(card->fieldCell(0)->editImageIcon().isHidden());
  EXPECT_TRUE(card->fieldCell(2)->editImageIcon().isHidden());
  auto& table = card->profileTableView();
  // Two schools make two lines of text. A row with an empty value is 40 points high, so more than
  // 50 shows that the second line was counted; the exact height is the measured text plus 26.
  double twoLines = card->heightForRow(table, ui::IndexPath::forRow(0, 1));
  EXPECT_GT(twoLines, 40 + 10);
  EXPECT_EQ(
      twoLines,
      ZAProfileCardCell::univiewHeightOfString(Card::educationText(me.getJsonForKey("education"))) + 26);

  card->tabView().changeTabTo(Card::kRanking);
  ASSERT_TRUE(waitUi([&] { return engineIdle() && card->getGradeTopData().count() > 0; }));
  auto& ranking = card->topTableView();
  ranking.reloadData();
  // The user's own rank lies beyond the first ten, so the list splits. Section 0 is the title row
  // plus ten entries; section 1 holds three entries and has no title row, so its row 1 is the
  // middle one, the user. The 20-point header makes the visible gap.
  ASSERT_EQ(card->topTableViewSectionCount(), 2);
  EXPECT_EQ(card->numberOfRows(ranking, 0), 11);
  EXPECT_EQ(card->numberOfRows(ranking, 1), 3);
  EXPECT_EQ(card->heightForHeader(ranking, 1), 20);
  EXPECT_TRUE(card->viewForHeader(ranking, 1));
  auto row = [&](int section, int r) {
    return std::dynamic_pointer_cast<ZAProfileTopCell>(
        card->cellForRow(ranking, ui::IndexPath::forRow(r, section)));
  };
  EXPECT_FALSE(row(0, 0)->rankInfoLabel().isHidden());
  EXPECT_EQ(row(0, 0)->nameInfoLabel().text(), "姓名");
  for (int rank = 1; rank <= 4; ++rank) {
    auto cell = row(0, rank);
    EXPECT_EQ(cell->rankTitleLabel().text(), std::to_string(rank));
    EXPECT_EQ(!cell->rankImageView().isHidden(), rank <= 3) << rank;
  }
  // A cell that showed a medal shows none for rank 4.
  auto reused = row(0, 1);
  reused->setData(card->getGradeTopData().getJsonForIndex(3));
  EXPECT_TRUE(reused->rankImageView().isHidden());
  EXPECT_EQ(row(1, 1)->rankTitleLabel().text(), std::to_string(sandbox::ProfileCardRoutes::kDemoRank));
  EXPECT_EQ(row(1, 1)->gradeTitleLabel().text().rfind("LV.", 0), 0u);

  // The title row opens nothing; the row of rank 58 opens that user's page.
  card->didSelectRow(ranking, ui::IndexPath::forRow(0, 0));
  EXPECT_EQ(top(), "ZAProfileCardController");
  card->didSelectRow(ranking, ui::IndexPath::forRow(1, 1));
  EXPECT_EQ(top(), "ZAProfileViewController");
  ZEJson opened = ZEJson::jsonWithObject(topData());
  EXPECT_EQ(std::string(opened.getStringForKey("UNIVIEW_USER_UID")), std::to_string(kDemoUid));
  EXPECT_TRUE(opened.getObjectForKey("UNIVIEW_USER_UID").isString());
}

TEST_F(ProfileCardTest, SexAndCityEditsSendOnlyWhatChanged) {
  auto card = openMyCard();
  auto sex = card->fieldCell(0);
  ASSERT_TRUE(sex);
  sex->editIconTapped();  // the icon starts the row's editing
  ASSERT_TRUE(card->sexPickerView().superview());
  // The table gets a bottom inset as high as the panel, so that its last rows can still be
  // scrolled into view above it. Closing the panel must take the inset back to 0.
  EXPECT_EQ(card->profileTableView().contentInset().bottom, Card::kPanelHeight);
  card->sexPicker().pickRow(0, 0);  // "男", as stored
  card->completeSexPicker();
  EXPECT_FALSE(card->sexPickerView().superview());
  EXPECT_EQ(card->profileTableView().contentInset().bottom, 0);
  // Choosing the stored value sends nothing. The engine is checked without waiting, since a
  // request would be out immediately after done.
  EXPECT_TRUE(engineIdle());
  sex->textFiled().becomeFirstResponder();
  card->sexPicker().pickRow(1, 0);
  card->completeSexPicker();
  ASSERT_TRUE(waitUi([] { return engineIdle(); }));
  EXPECT_EQ(card->userInformation().getIntForKey("gender"), 1);
  EXPECT_EQ(fieldText(*card, 0), "女");

  // One part, or three: the wheels stay where they were.
  auto city = card->fieldCell(4);
  for (const char* text : {"北京", "浙江 杭州 西湖区", "火星 一号"}) {
    card->residentPicker().selectRow(1, 0, false);
    // The city wheel lists the cities of the chosen province, so it has to be reloaded before row
    // 2 is selected; otherwise the row would be picked from the previous province's list.
    card->residentPicker().reloadAllComponents();
    card->residentPicker().selectRow(2, 1, false);
    // The panel reads the field's text when editing begins. The last text has two parts like a
    // valid one, but its province is not on the wheel, so it must leave both wheels at 1 and 2 as
    // well.
    city->textFiled().setText(text);
    city->textFiled().becomeFirstResponder();
    EXPECT_EQ(card->residentPicker().selectedRow(0), 1) << text;
    EXPECT_EQ(card->residentPicker().selectedRow(1), 2) << text;
    card->hideResidentPicker();
  }
  // A known city turns both wheels to it.
  city->textFiled().setText("广东 深圳");
  city->textFiled().becomeFirstResponder();
  EXPECT_EQ(card->titleForRow(card->residentPicker(), card->residentPicker().selectedRow(0), 0), "广东");
  EXPECT_EQ(card->titleForRow(card->residentPicker(), card->residentPicker().selectedRow(1), 1), "深圳");
  // Turning the province wheel from code leaves the city wheel past the new list (Shanghai
  // has three): done sends that province's last city, never a row beyond it.
  card->residentPicker().selectRow(3, 1, false);
  card->residentPicker().selectRow(1, 0, false);
  ASSERT_EQ(card->residentPicker().selectedRow(1), 3);
  auto request = std::shared_ptr<ZEDataRequest>();
  card->completeResidentPicker();
  // The request is taken from the engine while it is still running, because its parameters are to
  // be read before the answer is processed.
  for (const auto& r : ZEEngine::sharedInstance().getAllRequest())
    if (r->task()->dataCategory().text() == ZAProfileSetUserInfoData::kCategory) request = r;
  ASSERT_TRUE(request);
  std::string rurl(request->requestParams()->get("rurl").stringValue());
  EXPECT_NE(rurl.find("account.updateInfos&uid=" + std::to_string(kDemoUid) +
                      "&city=" + Utils::urlEncodeString(std::string_view("上海 浦东新区"))),
            std::string::npos)
      << rurl;
  // The sex was changed earlier in this test, yet it does not travel along: an update carries only
  // the field just edited.
  EXPECT_EQ(rurl.find("&gender"), std::string::npos);
  ASSERT_TRUE(waitUi([] { return engineIdle(); }));
  EXPECT_EQ(fieldText(*card, 4), "上海 浦东新区");
  // Asking again shows that the server kept the city, and not only that the row was updated on the
  // screen.
  reloadInformation(*card);
  EXPECT_EQ(fieldText(*card, 4), "上海 浦东新区");
  EXPECT_EQ(fieldText(*card, 0), "女");
}

TEST_F(ProfileCardTest, BirthdayWheelMovesTheStarSignAndCancelPutsItBack) {
  auto card = openMyCard();
  auto birthday = card->fieldCell(1);
  birthday->textFiled().becomeFirstResponder();
  ASSERT_TRUE(card->changeBirthdayPanel().superview());
  // The picker starts on the shown birthday.
  base::DateComponents shown = card->birthdayPicker().components();
  EXPECT_EQ(shown.year, 1990);
  EXPECT_EQ(shown.month, 3);
  EXPECT_EQ(shown.day, 7);
  auto& wheels = card->birthdayPicker().wheels();
  wheels.pickRow(7, ui::DatePicker::kMonth);  // August
  wheels.pickRow(22, ui::DatePicker::kDay);   // the 23rd
  // The sign in row 2 follows the wheel at once, with the same limits as getStarWithMonth: 23
  // August is 狮子座, the 24th is 处女座. Only the shown text changes; the stored information keeps its
  // sign until done.
  EXPECT_EQ(fieldText(*card, 2), "狮子座");
  wheels.pickRow(23, ui::DatePicker::kDay);
  EXPECT_EQ(fieldText(*card, 2), "处女座");
  EXPECT_TRUE(engineIdle());  // nothing sent while the wheel moves
  // Hiding the panel without completing it is the cancel path, so both the row and the stored sign
  // must be as before.
  card->hideBirthdayPicker();
  EXPECT_EQ(fieldText(*card, 2), "双鱼座");
  EXPECT_EQ(std::string(card->userInformation().getStringForKey("astro")), "双鱼座");

  // Dragging the table closes the panel and restores the sign too.
  birthday->textFiled().becomeFirstResponder();
  wheels.pickRow(7, ui::DatePicker::kMonth);
  card->scrollViewWillBeginDragging(card->profileTableView());
  EXPECT_FALSE(card->changeBirthdayPanel().superview());
  EXPECT_EQ(fieldText(*card, 2), "双鱼座");

  // Done sends year, month and day; the stored date has no leading zeros, the row keeps its form.
  birthday->textFiled().becomeFirstResponder();
  wheels.pickRow(2, ui::DatePicker::kMonth);
  wheels.pickRow(4, ui::DatePicker::kDay);
  card->completeBirthdayPicker();
  ASSERT_EQ(inFlight(ZAProfileSetUserInfoData::kCategory), 1u);
  std::string rurl(
      ZEEngine::sharedInstance().getAllRequest().front()->requestParams()->get("rurl").stringValue());
  EXPECT_NE(rurl.find("&year=1990&month=3&day=5"), std::string::npos) << rurl;
  ASSERT_TRUE(waitUi([] { return engineIdle(); }));
  EXPECT_EQ(std::string(card->userInformation().getStringForKey("birthdaynew")), "1990-3-5");
  EXPECT_EQ(fieldText(*card, 1), "1990年03月05日");
  EXPECT_EQ(fieldText(*card, 2), "双鱼座");
}

TEST_F(ProfileCardTest, ChangesGoOutOneAtATimeInOrderAndNoneIsCancelled) {
  auto card = openMyCard();
  auto data = ZAProfileSetUserInfoData::shared();
  // Three changes are committed without waiting. The first goes out and the other two queue in the
  // shared data object, hence one in flight and two waiting below. The two cities prove the order:
  // sent the other way round, 浙江 杭州 would be left at the end.
  card->commiteBirthdayYear(1988, 8, 24);
  card->commiteResident("浙江 杭州");
  card->commiteResident("北京 朝阳区");
  // The card cancelling its own requests (as leaving would) stops none of them.
  ZEEngine::sharedInstance().cancelAllTaskBySender(card.get());
  EXPECT_EQ(inFlight(ZAProfileSetUserInfoData::kCategory), 1u);
  EXPECT_EQ(data->waitingCount(), 2u);
  // Both conditions are needed: the engine may be idle for a moment between two changes while
  // others still wait in the queue.
  ASSERT_TRUE(waitUi([&] { return engineIdle() && data->waitingCount() == 0; }));
  reloadInformation(*card);
  EXPECT_EQ(fieldText(*card, 1), "1988年08月24日");
  EXPECT_EQ(fieldText(*card, 2), "处女座");
  EXPECT_EQ(fieldText(*card, 4), "北京 朝阳区");

  // A refused change lets the next one go.
  card->commiteBirthdayYear(1988, 2, 30);
  card->commiteMobileNumber("13900000000");
  ASSERT_TRUE(waitUi([&] { return engineIdle() && data->waitingCount() == 0; }));
  reloadInformation(*card);
  EXPECT_EQ(fieldText(*card, 1), "1988年08月24日");
  EXPECT_EQ(fieldText(*card, 5), "13900000000");
}

TEST_F(ProfileCardTest, MobileFieldTakesFourteenCharactersAndDoneAlwaysSends) {
  auto card = openMyCard();
  auto mobile = card->fieldCell(5);
  auto& field = mobile->textFiled();
  ASSERT_TRUE(field.becomeFirstResponder());
  // The mobile field is typed on the keyboard, so the inset is the keyboard's height and not that
  // of the picker panels.
  EXPECT_EQ(card->profileTableView().contentInset().bottom, Card::kKeyboardHeight);
  field.setText("1380013800");
  field.setSelectedRange({10, 0});
  EXPECT_TRUE(field.insertText("1234"));
  EXPECT_EQ(field.text(), "13800138001234");
  EXPECT_FALSE(field.insertText("5"));
  // The limit applies to the length after the edit. Two characters replaced by two give 14 - 2 + 2
  // = 14, which is accepted although the field was already full.
  field.setSelectedRange({0, 2});
  EXPECT_TRUE(field.insertText("99"));    // a replacement that keeps 14
  EXPECT_FALSE(field.insertText("999"));  // a paste to 15 is refused whole
  EXPECT_EQ(field.text(), "99800138001234");
  // The blank in front is gone in the request, where the digits follow the equals sign directly.
  // The number equals the one stored for this user, and it is sent all the same, unlike an
  // unchanged sex.
  field.setText(" 13800138000\n");
  field.pressReturn();
  EXPECT_FALSE(field.isFirstResponder());
  EXPECT_EQ(card->profileTableView().contentInset().bottom, 0);
  ASSERT_EQ(inFlight(ZAProfileSetUserInfoData::kCategory), 1u);
  std::string rurl(
      ZEEngine::sharedInstance().getAllRequest().front()->requestParams()->get("rurl").stringValue());
  EXPECT_NE(rurl.find("&mobile=13800138000"), std::string::npos) << rurl;
  ASSERT_TRUE(waitUi([] { return engineIdle(); }));
}

TEST_F(ProfileCardTest, AvatarUploadPointsTheRecordAtTheNewPictureAndCachesItUnderTheOldAddresses) {
  auto record = ZAConfigs::sharedInstance().myUserInfo();
  ASSERT_TRUE(record);
  // The two sizes get different addresses, so that the checks at the end can tell whether the
  // picture was cached under each of them.
  record->setLogoUrl(std::string("http://old.test/a90.png"));
  record->setLogoWidth120Url(std::string("http://old.test/a120.png"));
  auto data = category<ZAProfileUploadLogoData>(ZAProfileUploadLogoData::kCategory);
  ASSERT_TRUE(data);
  auto sender = std::make_shared<base::Object>();
  // An answer about somebody else counts as done and changes nothing.
  auto other =
      ZETask::createWithSender(sender, std::string_view(ZAProfileUploadLogoData::kCategory), 0, kDemoUid);
  EXPECT_TRUE(data->processJson(
      detail_page_test::json(R"({"ret":1,"uid":99,"iconsrc":"http://x.test/n.png"})"), other));
  EXPECT_EQ(record->logoUrl().value_or(""), "http://old.test/a90.png");

  gfx::Image picture = gfx::Image::create(40, 40);
  auto task =
      ZETask::createWithSender(sender, std::string_view(ZAProfileUploadLogoData::kCategory), 0, kDemoUid);
  // The picture travels in the task's arguments under kPicture. Building a request from the task
  // by hand shows how it becomes a POST with the image under upload_img; the actual upload starts
  // with addTask.
  task->argDict()->set(ZAProfileUploadLogoData::kPicture, base::Value(gfx::ImageObject::make(picture)));
  auto request = data->getDataRequestForTask(task);
  EXPECT_EQ(request->httpMethod(), ZEDataRequest::kHttpPost);
  EXPECT_TRUE(request->imageParams()->contains("upload_img"));
  ASSERT_TRUE(ZEEngine::sharedInstance().addTask(task));
  ASSERT_TRUE(waitUi([] { return engineIdle(); }));
  std::string url = record->logoUrl().value_or("");
  EXPECT_EQ(url.rfind(server_->baseUrl() + "/upload/photo/", 0), 0u) << url;
  // One uploaded picture serves both sizes: the two addresses in the record become the same new
  // one.
  EXPECT_EQ(record->logoWidth120Url().value_or(""), url);
  for (const char* old : {"http://old.test/a90.png", "http://old.test/a120.png"}) {
    // Looking up an old address in memory now finds the new picture, recognised by its 40-pixel
    // width, so views that still use that address can show it without loading anything.
    auto cached = ui::ImageCache::shared().imageFromMemory(old);
    ASSERT_TRUE(cached) << old;
    EXPECT_EQ(cached->pixelWidth(), 40) << old;
  }
}

TEST_F(ProfileCardTest, LevelActivitiesShowTheListAndKeepItForTheNextOpening) {
  auto screen = open<ZAActivityViewController>("ZAActivityViewController", {});
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->navigationItem()->title(), "经验积分活动");
  ASSERT_TRUE(waitUi([&] { return engineIdle() && screen->activities().count() > 0; }));
  // The list is copied here because the screen is popped later, and the next opening is compared
  // with it.
  ZEJson list = screen->activities();
  ASSERT_EQ(list.count(), static_cast<std::size_t>(sandbox::ProfileCardRoutes::kActivities));
  EXPECT_EQ(screen->detailTableView().numberOfRows(0), sandbox::ProfileCardRoutes::kActivities);
  EXPECT_EQ(ZAActivityCell::timeText(list.getJsonForIndex(0)), "时间：2013-05-01 ~ 2013-05-31");

  ZAActivityCell cell;
  for (int i = 0; i < 4; ++i) {
    ZEJson activity = list.getJsonForIndex(i);
    cell.setInfo(activity);
    // The card ends 8 points above the row's end.
    gfx::Rect bg = cell.bgImageView().frame();
    EXPECT_EQ(bg.y() + bg.height() + 8, ZAActivityCell::height(activity)) << i;
    EXPECT_LE(cell.introLabel().frame().width(), ZAActivityCell::kTextWidth);
  }
  // The long description wraps and makes the row taller; no name leaves a 30-point title part.
  EXPECT_GT(ZAActivityCell::height(list.getJsonForIndex(1)), ZAActivityCell::height(list.getJsonForIndex(0)));
  cell.setInfo(list.getJsonForIndex(3));
  EXPECT_EQ(cell.timeLabel().frame().y(), 30);
  double time = cell.timeLabel().frame().height(), intro = cell.introLabel().frame().height();
  // The height is rounded down twice, so the expected value has to round at the same places. With
  // 14.6 for both texts, floor(44.6) + 10 + 14.6 gives 68 and then 86; rounding only once would
  // give 87.
  EXPECT_EQ(ZAActivityCell::height(list.getJsonForIndex(3)),
            std::floor(std::floor(30 + time) + 10 + intro) + 18);

  // Leaving while the request runs cancels it; the next opening shows the kept list at once.
  stack_->popWidget(screen.get(), false);
  advance(0.4);
  // The sandbox holds the calls, so the new request is still out when the screen goes.
  server_->holdCalls();
  auto again = open<ZAActivityViewController>("ZAActivityViewController", {});
  // The server is holding its calls, so these entries can only come from the list kept by the
  // first opening. The new request is still sent to refresh it.
  EXPECT_EQ(again->activities().count(), list.count());
  EXPECT_EQ(inFlight(ZAActivityData::kCategory), 1u);
  stack_->popWidget(again.get(), false);
  advance(0.4);
  EXPECT_EQ(inFlight(ZAActivityData::kCategory), 0u);
  server_->releaseCalls();
}

}  // namespace
}  // namespace profile_test
