/*
 * Runs the life cycle shared by the profile's list screens. The list controller exists only
 * between widgetWillAppear and widgetDidDisAppear, while the registration as a data observer lasts
 * from widgetWillShow to widgetDidPop. The scroll offset is carried from one list controller to
 * the next in savedOffset_.
 */
#include "profile/ZAProfileListScreen.h"

#include <cmath>

#include "core/ZEEngine.h"
#include "frame/ObjectGroupListModelController.h"
#include "frame/ZATextureBGView.h"
#include "platform/ui/TableView.h"

ZAProfileListScreen::~ZAProfileListScreen() {
  // The delegation goes first, so the list cannot call back into a screen that is being destroyed.
  listDelegation_.reset();
  if (list_) list_->removeDataObserver();
}

ui::ViewRef ZAProfileListScreen::loadView() {
  auto root = ZEBaseViewController::loadView();
  tableView_ = std::make_shared<ui::TableView>(root->bounds());
  tableView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  root->addSubview(tableView_);
  auto texture = addBGTexture(tableView_);
  texture->setAutoresizingMask(ui::kFlexibleWidth);
  // Index 0 puts the texture behind the table.
  root->insertSubview(texture, 0);
  return root;
}

void ZAProfileListScreen::setTitle(const std::string& title) { navigationItem()->setTitle(title); }

bool ZAProfileListScreen::widgetWillShow(bool animated) {
  ZEBaseViewController::widgetWillShow(animated);
  // A newly shown screen starts without an offset; only a return to it restores one.
  savedOffset_ = kNoOffset;
  readEntry(data());
  auto self = base::sharedFrom<ZEDataObserver>(this);
  for (const auto& category : observedCategories())
    ZEEngine::sharedInstance().addDataObserver(self, category);
  return true;
}

template <class Controller>
std::shared_ptr<ObjectListCore> ZAProfileListScreen::openList() {
  Binding b = binding();
  auto list = Controller::open({.table = tableView_,
                                .category = b.category,
                                .dataId = b.dataId,
                                .listId = b.listId,
                                .delegate = this,
                                .context = context(),
                                .currentController = this});
  listDelegation_ = base::delegation(list, this);
  return list;
}

void ZAProfileListScreen::widgetWillAppear() {
  ZEBaseViewController::widgetWillAppear();
  // Called for its effect: it makes sure loadView has created the table that openList passes on.
  view();
  list_ =
      binding().grouped ? openList<ObjectGroupListModelController>() : openList<ObjectListModelController>();
  list_->displayToOffset(savedOffset_);
}

void ZAProfileListScreen::widgetDidDisAppear() {
  ZEBaseViewController::widgetDidDisAppear();
  // Fractions are cut off towards zero, so 120.7 is saved as 120. The offset is read before the
  // list is taken down.
  if (tableView_) savedOffset_ = static_cast<std::int64_t>(std::trunc(tableView_->contentOffset().y));
  listDelegation_.reset();
  if (list_) {
    list_->removeDataObserver();
    list_.reset();
  }
}

void ZAProfileListScreen::widgetDidPop() {
  ZEBaseViewController::widgetDidPop();
  savedOffset_ = kNoOffset;
  // Tasks may still answer while the screen is merely covered, so observing ends only with the
  // pop.
  ZEEngine::sharedInstance().removeDataObserver(base::sharedFrom<ZEDataObserver>(this));
}
