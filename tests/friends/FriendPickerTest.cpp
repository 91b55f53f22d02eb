/*
 * Presents the shared friend picker, drives it through rows, buttons, avatars and typing, and
 * checks both its own state and what its delegate hears. Friends are put in place first, then
 * present() passes the uids to leave out and the limit, attaches caller_ and lets the transition
 * run. A use ends either with selectButtonPressed(), which delivers the chosen records, or with
 * dismissModalViewController(), which reports a cancel. Because the picker is shared between uses,
 * several checks look at what one use leaves behind for the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FriendsTestSupport.h"
#include "friends/ZAFriendSelectTableViewCell.h"
#include "friends/ZAPinyinHelper.h"

// The shared friend picker against the demo user's friends from the sandbox.

namespace {

using friends_test::FriendsScreenTest;
using friends_test::oneLetterFriends;

// Records what the picker reports. Every confirmation adds one entry to results, an empty one
// included, so its size counts the answers, and cancels are counted apart from them. Names are
// copied out during the call, so they stay readable after the picker has cleared its selection.
class Caller : public ZAFriendSelectDelegate {
 public:
  void zaFriendSelectDidSelected(ui::ViewController&, const base::ArrayRef& result) override {
    std::vector<std::string> names;
    for (const auto& r : *result) names.push_back(FriendSections::nameOf(r));
    results.push_back(names);
  }
  void zaFriendSelectCancelSelecte(ui::ViewController&) override { ++cancels; }
  std::vector<std::vector<std::string>> results;
  int cancels = 0;
};

class FriendPickerTest : public FriendsScreenTest {
 protected:
  // The defaults leave nobody out and set no limit, which is what -1 stands for.
  std::shared_ptr<ZAFriendSelectViewController> present(std::vector<std::string> withOut = {}, int max = -1) {
    auto picker =
        ZAFriendSelectViewController::presentFromController(shell_->container, std::move(withOut), max);
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void. Hence the null check on the next line, and the callers' own ASSERT_TRUE.
    EXPECT_TRUE(picker);
    if (picker) picker->setDelegate(caller_);
    advance(0.5);
    return picker;
  }
  // The records of the first `n` rows, section by section.
  std::vector<ui::IndexPath> firstRows(ZAFriendSelectViewController& picker, std::size_t n) {
    std::vector<ui::IndexPath> rows;
    const auto& sections = picker.myFriendArray();
    // Both loops stop at n, so the paths may span sections: with sections of 3, 2 and 5 rows, n =
    // 8 takes all of the first two and three rows of the third. A shorter list gives fewer paths.
    for (std::size_t s = 0; s < sections.size() && rows.size() < n; ++s)
      for (std::size_t r = 0; r < sections[s].records.size() && rows.size() < n; ++r)
        rows.push_back(ui::IndexPath::forRow(static_cast<int>(r), static_cast<int>(s)));
    return rows;
  }
  // Works only while the picker holds its sections. Confirming empties them, so names needed
  // afterwards must be read beforehand.
  std::string nameAt(ZAFriendSelectViewController& picker, ui::IndexPath path) {
    return FriendSections::nameOf(FriendSections::recordAt(picker.myFriendArray(), path.section, path.row));
  }
  std::vector<std::string> chosen(ZAFriendSelectViewController& picker) {
    std::vector<std::string> names;
    for (const auto& r : picker.selectedArray()) names.push_back(FriendSections::nameOf(r));
    return names;
  }
  // Asks the picker for the cell on each call, so selectedState() is read from a row configured
  // for the current selection. The result is null if the cell has another type.
  std::shared_ptr<ZAFriendSelectTableViewCell> row(ZAFriendSelectViewController& picker, ui::IndexPath path) {
    return std::dynamic_pointer_cast<ZAFriendSelectTableViewCell>(
        picker.cellForRow(picker.friendTableView(), path));
  }

  // GoogleTest builds a new fixture for each test, so the counts start from zero even though the
  // picker is shared.
  std::shared_ptr<Caller> caller_ = std::make_shared<Caller>();
};

TEST_F(FriendPickerTest, ALimitStopsFurtherChoicesAndTheStripFollowsTheChosen) {
  loadFriends();
  auto picker = present({}, 1);
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->myFriendKeyArray(), FriendSections::keys(picker->myFriendArray()));
  EXPECT_EQ(picker->myFriendKeyArray().back(), "#");
  // These paths serve the second presentation too: it leaves out nobody either, so they lead to
  // the same friends.
  auto rows = firstRows(*picker, 8);
  picker->chooseFriendAt(rows[0]);
  picker->chooseFriendAt(rows[1]);  // over the limit: nothing
  EXPECT_EQ(chosen(*picker), (std::vector<std::string>{nameAt(*picker, rows[0])}));
  // A tap on a chosen row removes it, which frees the single place that rows[1] takes next.
  picker->didSelectRow(picker->friendTableView(), rows[0]);  // a row tap lets it go again
  picker->chooseFriendAt(rows[1]);
  EXPECT_EQ(chosen(*picker), (std::vector<std::string>{nameAt(*picker, rows[1])}));
  picker->dismissModalViewController();
  // The cancel is reported at once, before the closing transition has run.
  EXPECT_EQ(caller_->cancels, 1);
  EXPECT_TRUE(caller_->results.empty());
  advance(0.5);
  EXPECT_FALSE(shell_->container->presentedViewController());

  // No limit: eight chosen give a strip 405 wide, scrolled so that the empty slot shows.
  picker = present();
  // rows[1] was still chosen at the cancel; the next use must not inherit it.
  EXPECT_TRUE(picker->selectedArray().empty());
  for (const auto& path : rows) picker->chooseFriendAt(path);
  advance(0.5);
  auto& strip = picker->selectedScrollView();
  // Eight avatars 45 apart plus one empty slot: 8 * 45 + 45 = 405.
  EXPECT_EQ(strip.contentSize().width, 405);
  // The strip is scrolled to its right end, rounded down to a whole point: a frame 300.5 wide
  // would give 104, not 104.5.
  EXPECT_EQ(strip.contentOffset().x, std::floor(405 - strip.frame().width()));
  EXPECT_FALSE(picker->rightMaskImageView().isHidden());
  auto avatars = picker->stripAvatars();
  ASSERT_EQ(avatars.size(), 8u);
  EXPECT_EQ(avatars[3]->frame().x() - avatars[2]->frame().x(), 45);
  // Touching an avatar in the strip lets that friend go, and the matching row has to follow.
  picker->zaFriendLogoViewDidTouched(*avatars[2]);
  EXPECT_EQ(picker->selectedArray().size(), 7u);
  EXPECT_FALSE(row(*picker, rows[2])->selectedState());
  EXPECT_TRUE(row(*picker, rows[3])->selectedState());

  std::vector<std::string> expected;
  // Index 2 is missing because its avatar was touched. The names are collected before confirming,
  // which clears the sections nameAt() reads.
  for (std::size_t i : {0, 1, 3, 4, 5, 6, 7}) expected.push_back(nameAt(*picker, rows[i]));
  picker->selectButtonPressed();
  ASSERT_EQ(caller_->results.size(), 1u);
  EXPECT_EQ(caller_->results[0], expected);  // in the order chosen
  EXPECT_TRUE(picker->selectedArray().empty());
  EXPECT_TRUE(picker->myFriendArray().empty());

  advance(0.5);
  EXPECT_FALSE(shell_->container->presentedViewController());
  // Confirming with nothing chosen still answers, with nothing.
  picker = present();
  ASSERT_TRUE(picker);
  picker->selectButtonPressed();
  ASSERT_EQ(caller_->results.size(), 2u);
  EXPECT_TRUE(caller_->results[1].empty());
}

TEST_F(FriendPickerTest, LeftOutFriendsAreNowhereAndAChoiceInTheSearchStaysChosen) {
  loadFriends();
  auto picker = present({"10002", "10069"});  // 张伟 and 赵敏
  ASSERT_TRUE(picker);
  for (const auto& section : picker->myFriendArray())
    for (const auto& record : section.records) {
      EXPECT_NE(FriendSections::uidOf(record), "10002");
      EXPECT_NE(FriendSections::uidOf(record), "10069");
    }
  auto& field = picker->searchBar().inputTextFiled();
  field.becomeFirstResponder();
  // State 1 is the search and 0 the sectioned list; the field's focus switches between them.
  EXPECT_EQ(picker->currentState(), 1);
  field.insertText("张");
  std::vector<std::string> found;
  for (const auto& r : picker->searchTempArray()) found.push_back(FriendSections::nameOf(r));
  ASSERT_FALSE(found.empty());
  for (const auto& name : found) {
    EXPECT_NE(name, "张伟");
    EXPECT_NE(name, "赵敏");
    EXPECT_EQ(ZAPinyinHelper::quickConvert(name), "Z") << name;
  }
  EXPECT_TRUE(picker->sectionIndexTitles(picker->friendTableView()).empty());
  // During the search the same table shows the results, so row 0 of section 0 is found[0] and not
  // the first friend of the list.
  picker->didSelectRow(picker->friendTableView(), ui::IndexPath::forRow(0, 0));
  // An empty keyword keeps the last results.
  field.deleteBackward();
  EXPECT_EQ(picker->searchTempArray().size(), found.size());
  field.resignFirstResponder();
  EXPECT_EQ(picker->currentState(), 0);
  EXPECT_TRUE(picker->searchTempArray().empty());
  const auto& sections = picker->myFriendArray();
  // The friend's row in the results says nothing about its place in the sections, so it is looked
  // up by name and its own cell is asked.
  bool shownChosen = false;
  for (std::size_t s = 0; s < sections.size(); ++s)
    for (std::size_t r = 0; r < sections[s].records.size(); ++r)
      if (FriendSections::nameOf(sections[s].records[r]) == found[0])
        shownChosen =
            row(*picker, ui::IndexPath::forRow(static_cast<int>(r), static_cast<int>(s)))->selectedState();
  EXPECT_TRUE(shownChosen);
  picker->selectButtonPressed();
  EXPECT_EQ(caller_->results, (std::vector<std::vector<std::string>>{{found[0]}}));
}

// Rows are found by their index path, however many friends share a letter.
TEST_F(FriendPickerTest, RowsPastTwoHundredFiftyFiveUnderOneLetterAreChosenByTheirButtons) {
  storeFriends(oneLetterFriends(300));
  auto picker = present();
  ASSERT_EQ(picker->myFriendArray().size(), 1u);
  auto cell = row(*picker, ui::IndexPath::forRow(280, 0));
  // Goes through the cell's button instead of didSelectRow(), so the row must be worked out from
  // the button's cell and not from a path passed in.
  cell->selectButton().sendActionsForControlEvents(ui::kTouchUpInside);
  EXPECT_EQ(chosen(*picker), (std::vector<std::string>{"A280"}));
  cell = row(*picker, ui::IndexPath::forRow(24, 0));  // 280 mod 256
  EXPECT_FALSE(cell->selectedState());
}

// A memory warning leaves a picker in use alone; off screen it forgets the last
// caller's limit and friends left out.
TEST_F(FriendPickerTest, AMemoryWarningOffScreenForgetsTheLimitAndTheFriendsLeftOut) {
  storeFriends(oneLetterFriends(3));
  auto picker = present({"30001"}, 2);
  ASSERT_TRUE(picker);
  // The picker is still presented here, so the limit and the left-out friends must survive the
  // warning.
  ui::Application::shared().receiveMemoryWarning();
  EXPECT_EQ(picker->max(), 2);
  EXPECT_EQ(picker->blackFuidArray(), (std::vector<std::string>{"30001"}));
  picker->selectButtonPressed();
  advance(0.5);
  // The second warning only means something with the picker off screen, so the test stops if it is
  // still up.
  ASSERT_FALSE(shell_->container->presentedViewController());
  EXPECT_EQ(picker->max(), 2);  // the use ended, the limit stays until the next caller
  // Puts an entry in the list again, so that finding it empty below is the warning's doing and not
  // the confirmation's.
  picker->setBlackFuidArray({"30002"});
  ui::Application::shared().receiveMemoryWarning();
  EXPECT_EQ(picker->max(), -1);
  EXPECT_TRUE(picker->blackFuidArray().empty());
}

}  // namespace
