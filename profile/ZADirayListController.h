#pragma once

// A user's diaries ("我的日记" with a button that opens the diary composer, or
// "%@的日记"). A row opens the diary's page; another user's password diary first
// asks for its password, which travels to the page in its entry data only. A diary
// the user sends refreshes the list on screen.
//
// Entry data: the profile page's user dictionary ("UNIVIEW_USER_UID", "UNIVIEW_USER_NAME").

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/ZEJson.h"
#include "profile/ZAProfileListScreen.h"

class ZAPasswordPrompt;

class ZADirayListController : public ZAProfileListScreen {
 public:
  void viewDidLoad() override;
  std::optional<bool> selectRow(const base::Value& univiewInfo, ui::IndexPath indexPath) override;
  void requestSuccessForTask(const std::shared_ptr<ZETask>& task) override;

  bool ownList() const { return own_; }
  std::int64_t ownerId() const { return ownerId_; }
  const std::string& title() const { return title_; }
  const std::shared_ptr<ZAPasswordPrompt>& passwordPrompt() const { return prompt_; }
  void openDiary(const ZEJson& diary, const std::optional<std::string>& password);
  void writeDiary();

 protected:
  Binding binding() const override;
  void readEntry(const base::Value& data) override;
  std::vector<std::string> observedCategories() const override { return {"ZAUploadDataDiary"}; }

 private:
  std::int64_t ownerId_ = 0;
  bool own_ = false;
  std::string title_;
  ZEJson waitingDiary_;
  std::shared_ptr<ZAPasswordPrompt> prompt_;
};
