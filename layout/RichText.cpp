#include "layout/RichText.h"

#include <cmath>

#include "core/ZEJson.h"
#include "layout/Typesetting.h"
#include "layout/ZEFace.h"

namespace {

using base::Dictionary;
using base::DictionaryRef;
using base::Value;

// Instruction fields are our own values: numbers as numbers, text as text.
std::int64_t readInt64(const Value& v) {
  if (v.isDouble() && !std::isfinite(v.doubleValue())) return 0;
  return v.isNumber() ? v.intValue() : 0;
}

const Dictionary& readObject(const Value& v) {
  if (v.isDictionary() && v.dictionaryValue()) return *v.dictionaryValue();
  return *Dictionary::emptyPlaceholder();
}

DictionaryRef instruction(int type) { return Dictionary::make({{"type", type}}); }

DictionaryRef textInstruction(std::string text) {
  return Dictionary::make({{"type", 0}, {"text", std::move(text)}});
}

DictionaryRef iconInstruction(const std::string& name) {
  return Dictionary::make({{"type", 2}, {"info", name}});
}

RichStyleRef clickableStyle() {
  auto style = rich_style::make();
  style->setTextColor(RichText::kClickableColor);
  return style;
}

// group start, clickable style, the name, pop, group end.
void appendClickable(base::Array& infos, DictionaryRef touch, const std::string& text) {
  auto start = instruction(RichText::kGroupStart);
  start->set("info", std::move(touch));
  infos.push(start);
  infos.push(Dictionary::make({{"type", RichText::kPushStyle}, {"info", Value(clickableStyle())}}));
  infos.push(textInstruction(text));
  infos.push(instruction(RichText::kPopStyle));
  infos.push(instruction(RichText::kGroupEnd));
}

DictionaryRef touch(int type, Value info, bool fromText) {
  auto t = Dictionary::make({{"touch_type", type}, {"touch_info", std::move(info)}});
  if (fromText) t->set("uniview_text", "yes");
  return t;
}

}  // namespace

RichText::RichText(const Value& json) : json_(json), face_(true), infos_(generateInfos(json)) {}

RichText::RichText(std::string text, bool face)
    : text_(std::move(text)), face_(face), infos_(generateInfos(*text_, face)) {}

void RichText::setText(const std::string& text) {
  if (text_ && *text_ == text) return;
  text_ = text;
  infos_ = generateInfos(text, face_);
}

void RichText::setJson(const Value& json) {
  // A replacement only when it is another object.
  bool same = json.isArray() && json_.isArray() ? json.arrayValue() == json_.arrayValue() : false;
  if (same) return;
  json_ = json;
  infos_ = generateInfos(json);
}

base::ArrayRef RichText::generateInfos(const Value& json) {
  auto infos = base::Array::create();
  if (!json.isArray() || !json.arrayValue()) return infos;
  // Segments are read leniently: numbers may come as text and text as numbers.
  ZEJson segments = ZEJson::jsonWithObject(json);
  std::string buffer;
  auto emit = [&] {
    if (buffer.empty()) return;
    infos->push(textInstruction(buffer));
    buffer.clear();
  };
  const auto count = static_cast<std::int32_t>(std::min<std::size_t>(segments.count(), INT32_MAX));
  for (std::int32_t n = 0; n < count; ++n) {
    ZEJson seg = segments.getJsonForIndex(n);
    switch (seg.getIntForKey("t")) {
      case 1:
        emit();
        infos->push(textInstruction(seg.getStringForKey("c")));
        break;
      case 2: {
        emit();
        ZEJson user = seg.getJsonForKey("c");
        std::string name = user.getStringForKey("name");
        std::int32_t type = user.getIntForKey("type");
        auto info =
            Dictionary::make({{"UNIVIEW_USER_UID", static_cast<long long>(user.getLongLongForKey("uid"))},
                              {"UNIVIEW_USER_TYPE", type},
                              {"UNIVIEW_USER_LOGO", user.getStringForKey("logo")},
                              {"UNIVIEW_USER_NAME", name}});
        appendClickable(*infos, touch(1, info, true), name);
        if (type != 0) infos->push(iconInstruction("global_icon_public_home@2x.png"));
        break;
      }
      case 3:
      case 4: {
        emit();
        bool link = seg.getIntForKey("t") == 3;
        std::string title = seg.getJsonForKey("c").getStringForKey("title");
        if (title.empty()) title = link ? "附链接" : "看视频";
        infos->push(iconInstruction(link ? "global_icon_external_links@2x.png" : "global_icon_video@2x.png"));
        // The tap info is the "c" object exactly as received.
        Value c = seg.getObjectForKey("c");
        Value info = c.isDictionary() ? c : Value(Dictionary::make());
        appendClickable(*infos, touch(link ? 2 : 3, info, false), title);
        break;
      }
      case 6: {
        std::string code = seg.getStringForKey("c");
        if (code.empty()) break;
        std::uint32_t index = ZEFace::indexForFace(code);
        if (index == ZEFace::kNotFound) {
          buffer += code;
        } else {
          emit();
          infos->push(Dictionary::make({{"type", kFace}, {"info", static_cast<long long>(index)}}));
        }
        break;
      }
      case 8: {
        emit();
        std::string title = seg.getStringForKey("c");
        appendClickable(*infos, touch(4, Dictionary::make({{"UINVIEW_TOPIC_TITLE", title}}), true), title);
        break;
      }
      case 9: {
        emit();
        ZEJson group = seg.getJsonForKey("c");
        std::string name = group.getStringForKey("name");
        auto info =
            Dictionary::make({{"UNIVIEW_USER_UID", static_cast<long long>(group.getLongLongForKey("gid"))},
                              {"UNIVIEW_USER_NAME", name}});
        appendClickable(*infos, touch(31, info, true), name);
        break;
      }
      default:
        break;
    }
  }
  emit();
  return infos;
}

base::ArrayRef RichText::generateInfos(std::string_view text, bool face) {
  auto infos = base::Array::create();
  if (text.empty()) return infos;
  if (!face) {
    infos->push(textInstruction(std::string(text)));
    return infos;
  }
  const std::vector<std::string>& names = ZEFace::sharedInstance().faces();
  std::size_t p = 0;
  while (p < text.size()) {
    std::size_t i = text.find("(#", p);
    if (i == std::string_view::npos) {
      infos->push(textInstruction(std::string(text.substr(p))));
      break;
    }
    std::size_t nameStart = i + 2;
    const std::string* match = nullptr;
    std::size_t index = 0;
    for (std::size_t k = 0; k < names.size(); ++k) {
      const std::string& n = names[k];
      if (n.empty()) continue;
      if (text.size() > nameStart + n.size() && text.compare(nameStart, n.size(), n) == 0) {
        match = &n;
        index = k;
        break;
      }
    }
    if (!match || text[nameStart + match->size()] != ')') {
      infos->push(textInstruction(std::string(text.substr(p))));
      break;
    }
    if (i > p) infos->push(textInstruction(std::string(text.substr(p, i - p))));
    infos->push(
        Dictionary::make({{"type", kFace}, {"text", *match}, {"info", static_cast<long long>(index)}}));
    p = nameStart + match->size() + 1;
  }
  return infos;
}

void RichText::appendText(std::string_view text, bool face) {
  base::ArrayRef added = generateInfos(text, face);
  for (const Value& v : *added) infos_->push(v);
}

void RichText::appendIcon(const std::string& name) { infos_->push(iconInstruction(name)); }

void RichText::insertIcon(const std::string& name) { infos_->insert(0, iconInstruction(name)); }

void RichText::appendUserInfo(const DictionaryRef& user) {
  ZEJson u = ZEJson::jsonWithObject(user ? Value(user) : Value());
  auto t = Dictionary::make({{"touch_type", 1}});
  if (user) t->set("touch_info", user);
  t->set("uniview_text", "yes");
  appendClickable(*infos_, t, u.getStringForKey("UNIVIEW_USER_NAME"));
  if (u.getLongLongForKey("UNIVIEW_USER_TYPE") != 0) appendIcon("global_icon_public_home@2x.png");
}

void RichText::appendTeamInfo(const DictionaryRef& team) {
  ZEJson g = ZEJson::jsonWithObject(team ? Value(team) : Value());
  auto t = Dictionary::make({{"touch_type", 31}});
  if (team) t->set("touch_info", team);
  t->set("uniview_text", "yes");
  appendClickable(*infos_, t, g.getStringForKey("UNIVIEW_USER_NAME"));
}

void RichText::appendNewParagraph(long long gap) {
  infos_->push(Dictionary::make({{"type", kParagraph}, {"info", gap}}));
}

void RichText::beginStyle(const RichStyleRef& style) {
  auto i = instruction(kPushStyle);
  if (style) i->set("info", Value(style));
  infos_->push(i);
}

void RichText::commitStyle() { infos_->push(instruction(kPopStyle)); }

void RichText::inStyle(const RichStyleRef& style, const std::function<void()>& block) {
  beginStyle(style);
  if (block) block();
  commitStyle();
}

void RichText::addDictionary(Value instruction) { infos_->push(std::move(instruction)); }

std::string RichText::richString() const {
  std::string out;
  bool skipping = false;
  for (const Value& v : *infos_) {
    const Dictionary& ins = readObject(v);
    std::int64_t type = readInt64(ins.get("type"));
    if (skipping) {
      if (type == kGroupEnd) skipping = false;
      continue;
    }
    switch (type) {
      case kText:
        if (ins.get("text").isString()) out += ins.get("text").stringValue();
        break;
      case kFace:
        if (const std::string* name =
                ZEFace::faceStringForIndex(static_cast<std::uint64_t>(readInt64(ins.get("info")))))
          out += "(#" + *name + ")";
        break;
      case kGroupStart: {
        const Dictionary& t = readObject(ins.get("info"));
        if (t.contains("touch_info")) {
          ZEJson info = ZEJson::jsonWithObject(t.get("touch_info"));
          out += info.getStringForKey("UNIVIEW_USER_UID") + "(#" + info.getStringForKey("UNIVIEW_USER_NAME") +
                 "#)";
        }
        skipping = true;
        break;
      }
      default:
        break;
    }
  }
  return out;
}

base::ArrayRef RichText::jsonDesciption() const {
  auto out = base::Array::create();
  for (const Value& v : *infos_) {
    const Dictionary& ins = readObject(v);
    std::int64_t type = readInt64(ins.get("type"));
    if (type == kText)
      out->push(
          Dictionary::make({{"c", ins.get("text").isString() ? ins.get("text") : Value("")}, {"t", 1}}));
    else if (type == kFace && ins.get("text").isString())
      out->push(Dictionary::make({{"c", ins.get("text")}, {"t", 6}}));
  }
  return out;
}

base::ArrayRef RichText::generateElements(const gfx::Rect& rect, gfx::Point* cursorPoint,
                                          gfx::Rect* printFrame, const Layout& layout, unsigned* lines) {
  gfx::Point start = rect.origin;
  auto elements = layoutFrom(rect, start, printFrame, layout, lines);
  if (cursorPoint) *cursorPoint = start;
  return elements;
}

base::ArrayRef RichText::generateElementsSmart(const gfx::Rect& rect, gfx::Point& smartPoint,
                                               gfx::Rect* printFrame, const Layout& layout, unsigned* lines) {
  return layoutFrom(rect, smartPoint, printFrame, layout, lines);
}

base::ArrayRef RichText::generateElements(const gfx::Rect& rect, gfx::Rect* printFrame, const gfx::Font& font,
                                          std::optional<gfx::Color> textColor, unsigned maxLines,
                                          unsigned* lines, int lineBreakMode) {
  Layout layout;
  layout.font = font;
  layout.textColor = textColor;
  layout.maxLines = maxLines;
  layout.lineBreakMode = lineBreakMode;
  return generateElements(rect, nullptr, printFrame, layout, lines);
}

base::ArrayRef RichText::layoutFrom(const gfx::Rect& rect, gfx::Point& start, gfx::Rect* printFrame,
                                    const Layout& layout, unsigned* lines) {
  top_style_ = rich_style::make();
  top_style_->setFont(layout.font);
  top_style_->setTextColor(layout.textColor);
  top_style_->setShadowColor(layout.shadowColor);
  top_style_->setShadowOffset(layout.shadowOffset);
  top_style_->setHighLightedColor(layout.highLightedColor);
  top_style_->setLineSpacing(layout.lineSpacing);
  auto array = base::Array::create();
  test(rect.x(), start, rect.width(), layout.maxLineWidth, layout.maxLines, 0, printFrame, lines, array);
  top_style_.reset();
  return array;
}

void RichText::test(double left, gfx::Point& point, double width, double printWidth, unsigned maxLine,
                    int fadeoutType, gfx::Rect* printFrame, unsigned* lines, const base::ArrayRef& array) {
  Typesetting engine;
  engine.setLeft(left);
  engine.setPoint(point);
  engine.setWidth(width);
  engine.setPrintWidth(printWidth);
  engine.setMaxLine(maxLine);
  engine.setFadeoutType(fadeoutType);
  engine.setArray(array);
  engine.setInfos(infos_);
  RichStyleRef base = top_style_;
  if (!base) {
    // Outside the layout forms there is no base style: the element default, 16-point system font.
    base = rich_style::make();
    base->setFont(gfx::Font::systemFont(16));
  }
  engine.pushStyle(base);
  engine.typesetting();
  if (printFrame) *printFrame = engine.printFrame();
  if (lines) *lines = engine.lines();
  point = engine.point();
}
