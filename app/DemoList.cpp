/*
 * Requests the pages of a demo list and lays out its rows. DemoListData turns a task into a REST
 * call with the list's id, start and count; DemoListModel2UI turns one item into a cell, measuring
 * it first and building its elements only when asked for more than the height.
 */
#include "app/DemoList.h"

#include <algorithm>

#include "core/ZEBaseData.h"
#include "core/ZEEngine.h"
#include "frame/ZACommonImageView.h"
#include "layout/RichText.h"
#include "layout/Uniview.h"
#include "layout/UniviewArray.h"
#include "layout/rich_style.h"
#include "platform/base/ClassRegistry.h"

TAVELO_REGISTER_CLASS(DemoListData);
TAVELO_REGISTER_CLASS(DemoListModel2UI);

namespace {
constexpr double kPicture = 64;
constexpr double kMargin = 10;
}  // namespace

std::shared_ptr<ZEDataRequest> DemoListData::getDataRequestForTask(const std::shared_ptr<ZETask>& task) {
  auto request = TemplateData::getDataRequestForTask(task);
  // Only task types 0 and 1 get the demo address; others keep the request of the base class, and a
  // null request is passed on as it is.
  if (!request || (task->dataRequestType() != 0 && task->dataRequestType() != 1)) return request;
  const auto& args = *task->argDict();
  std::string path = "/capi/rest.php?&method=Demo.getList&id=" + std::to_string(task->dataID()) +
                     "&start=" + std::to_string(args.get(ZEBaseData::kBaseData_Int32_Start).intValue()) +
                     "&num=" + std::to_string(args.get(ZEBaseData::kBaseData_Int32_Num).intValue());
  request->requestParams()->set("rurl", ZEEngine::completeInnerPath(path));
  return request;
}

base::DictionaryRef DemoListModel2UI::itemData(const base::Value& item, ui::IndexPath, int width,
                                               bool onlyComputeHeight) {
  // An item that is not a dictionary becomes a row of height 0 instead of an error.
  if (!item.isDictionary()) return cellInfo({static_cast<double>(width), 0});
  const base::Dictionary& d = *item.dictionaryValue();
  const base::Value& pic = d.get("pic");
  bool hasPicture = pic.isString();
  // At a width of 320 a row with a picture leaves 320 - 20 - 74 = 226 points for the text, one
  // without leaves 300.
  double textWidth = width - 2 * kMargin - (hasPicture ? kPicture + kMargin : 0);

  RichText text;
  auto name = std::make_shared<rich_style>();
  name->setFont(gfx::Font::boldSystemFont(14));
  name->setTextColor(RichText::kClickableColor);
  text.beginStyle(name);
  text.appendText(d.get("name").isString() ? d.get("name").stringValue() + "：" : "", false);
  text.commitStyle();
  text.appendText(d.get("text").stringValue().str(), true);
  gfx::Rect printed;
  auto elements = text.generateElements({kMargin, kMargin, textWidth, 1000}, &printed,
                                        gfx::Font::systemFont(15), gfx::Color::hex(0x333333), 0, nullptr);
  // The taller of text and picture decides. Text ending at 40 beside a picture ending at 74 gives
  // 84.
  double height = std::max(printed.y() + printed.height(), hasPicture ? kMargin + kPicture : 0.0) + kMargin;
  gfx::Size size{static_cast<double>(width), std::ceil(height)};
  // Both passes share the measuring above, so the height reported first matches the row built
  // later.
  if (onlyComputeHeight) return cellInfo(size);

  auto list = base::Array::make();
  UniviewArray::combineRichTextElementGroupInfo(*list, elements);
  std::vector<std::string> urls;
  if (hasPicture) {
    auto view = Uniview::getCachedUIView<ZACommonImageView>();
    view->setFrame({width - kMargin - kPicture, kMargin, kPicture, kPicture});
    view->setImageUrl(pic.stringValue(), {});
    auto e = UniviewObject::viewObj();
    e->view = base::Value(std::static_pointer_cast<ui::View>(view));
    UniviewArray::addUnviewObject(*list, *e);
    urls.push_back(pic.stringValue());
  }
  return cellInfo(size, list, item, urls);
}
