/*
 * Turns plain text or a JSON segment list into a flat list of instructions (text, face, icon,
 * style push and pop, group start and end, paragraph) and has a Typesetting engine lay them out as
 * elements. The append methods add to the same list, so it may hold more than the source it began
 * with; setting a new source rebuilds it. Style pushes and group starts need their partners later
 * in the list. richString() and jsonDesciption() read the list back into text and segments, each
 * keeping only part of it.
 */
#include "layout/RichText.h"

#include <cmath>

#include "core/ZEJson.h"
#include "layout/Typesetting.h"
#include "layout/ZEFace.h"

namespace {

using base::Dictionary;
using base::DictionaryRef;
using base::Value;

using Instruction = RichText::Instruction;
using Instructions = RichText::Instructions;

// Instruction fields are our own values: numbers as numbers, text as text.
std::int64_t readInt64(const Value& v) {
  // Infinity and NaN have no integer value, so they are answered with 0 before any conversion; so
  // is anything that is no number.
  if (v.isDouble() && !std::isfinite(v.doubleValue())) return 0;
  return v.isNumber() ? v.intValue() : 0;
}

// A value without a dictionary answers a shared empty one, so callers can look up keys without a
// null test. The reference is good only as long as `v` keeps its dictionary.
const Dictionary& readObject(const Value& v) {
  if (v.isDictionary() && v.dictionaryValue()) return *v.dictionaryValue();
  return *Dictionary::emptyPlaceholder();
}

Instruction instruction(int type, Value info = {}) {
  Instruction i;
  i.type = type;
  i.info = std::move(info);
  return i;
}

Instruction textInstruction(std::string_view text) {
  Instruction i;
  i.text = Value(text);
  return i;
}

Instruction iconInstruction(const std::string& name) { return instruction(RichText::kIcon, Value(name)); }

Instruction styleInstruction(RichStyleRef style) {
  // The style goes into info before the move on the next line empties it. A null style is pushed
  // too, so a later pop still has its partner.
  Instruction i = instruction(RichText::kPushStyle, style ? Value(style) : Value());
  i.style = std::move(style);
  return i;
}

base::ArrayRef dictionaryForm(const Instructions& instructions) {
  auto out = base::Array::create();
  out->reserve(instructions.size());
  for (const Instruction& i : instructions) out->push(i.toValue());
  return out;
}

RichStyleRef clickableStyle() {
  auto style = rich_style::make();
  style->setTextColor(RichText::kClickableColor);
  return style;
}

// group start, clickable style, the name, pop, group end.
void appendClickable(Instructions& infos, DictionaryRef touch, std::string_view text) {
  // richString() writes a group from its tap info and drops everything up to the next group end,
  // so a start must have its end and groups cannot nest.
  infos.push_back(instruction(RichText::kGroupStart, Value(std::move(touch))));
  infos.push_back(styleInstruction(clickableStyle()));
  infos.push_back(textInstruction(text));
  infos.push_back(instruction(RichText::kPopStyle));
  infos.push_back(instruction(RichText::kGroupEnd));
}

// Keys of tap infos, longer than a value holds inline: made once and shared.
using base::String;
const String kTouchType = String::literal("touch_type"), kTouchInfo = String::literal("touch_info"),
             kUnivewText = String::literal("uniview_text"), kUserUid = String::literal("UNIVIEW_USER_UID"),
             kUserType = String::literal("UNIVIEW_USER_TYPE"),
             kUserLogo = String::literal("UNIVIEW_USER_LOGO"),
             kUserName = String::literal("UNIVIEW_USER_NAME"),
             kTopicTitle = String::literal("UINVIEW_TOPIC_TITLE");

// A dictionary of entries whose keys are known apart.
DictionaryRef entries(std::initializer_list<std::pair<const base::String*, Value>> items) {
  auto d = Dictionary::withCapacity(items.size());
  for (const auto& [key, value] : items) d->appendUnchecked(*key, value);
  return d;
}

// The types made in this code are 1 for a user, 2 for a link, 3 for a video, 4 for a topic and 31
// for a group.
DictionaryRef touch(int type, Value info, bool fromText) {
  auto t = Dictionary::withCapacity(3);
  t->appendUnchecked(kTouchType, type);
  t->appendUnchecked(kTouchInfo, std::move(info));
  if (fromText) t->appendUnchecked(kUnivewText, "yes");
  return t;
}

}  // namespace

RichText::RichText(const Value& json) : json_(json), face_(true), instructions_(instructionsOf(json)) {}

// The list is built from text_ because `text` has been moved from by then, which needs text_ to be
// declared before instructions_.
RichText::RichText(std::string text, bool face)
    : text_(std::move(text)), face_(face), instructions_(instructionsOf(*text_, face)) {}

// The same text again changes nothing, not even instructions appended since. Another text rebuilds
// the whole list and drops them.
void RichText::setText(const std::string& text) {
  if (text_ && *text_ == text) return;
  text_ = text;
  instructions_ = instructionsOf(text, face_);
}

// Arrays are compared by identity, so one that was altered in place and is passed again is not
// read anew. A value that is no array counts as different and leaves an empty list.
void RichText::setJson(const Value& json) {
  // A replacement only when it is another object.
  bool same = json.isArray() && json_.isArray() ? json.arrayValue() == json_.arrayValue() : false;
  if (same) return;
  json_ = json;
  instructions_ = instructionsOf(json);
}

base::ArrayRef RichText::infos() const { return dictionaryForm(instructions_); }

base::ArrayRef RichText::generateInfos(const Value& json) { return dictionaryForm(instructionsOf(json)); }

base::ArrayRef RichText::generateInfos(std::string_view text, bool face) {
  return dictionaryForm(instructionsOf(text, face));
}

RichText::Instructions RichText::instructionsOf(const Value& json) {
  Instructions infos;
  if (!json.isArray() || !json.arrayValue()) return infos;
  // Segments are read leniently: numbers may come as text and text as numbers.
  const ZEJson segments = ZEJson::jsonWithObject(json);
  // Collects face codes without a picture, so that neighbours become one text instruction. A case
  // that adds an instruction of its own calls emit() first, or the collected text would land
  // behind it.
  std::string buffer;
  auto emit = [&] {
    if (buffer.empty()) return;
    infos.push_back(textInstruction(buffer));
    buffer.clear();
  };
  const auto count = static_cast<std::int32_t>(std::min<std::size_t>(segments.count(), INT32_MAX));
  infos.reserve(static_cast<std::size_t>(count));
  for (std::int32_t n = 0; n < count; ++n) {
    const ZEJson& seg = segments.getJsonForIndex(n);
    // Segment types are 1 text, 2 user, 3 link, 4 video, 6 face, 8 topic and 9 group; others are
    // passed over.
    switch (seg.getIntForKey("t")) {
      case 1: {
        emit();
        // Text shares the segment's string; a number is read as its text.
        const Value& c = seg.getObjectForKey("c");
        if (c.isString()) {
          Instruction text;
          text.text = c;
          infos.push_back(std::move(text));
        } else {
          infos.push_back(textInstruction(seg.getStringForKey("c")));
        }
        break;
      }
      case 2: {
        emit();
        const ZEJson& user = seg.getJsonForKey("c");
        std::string name = user.getStringForKey("name");
        std::int32_t type = user.getIntForKey("type");
        auto info = entries({{&kUserUid, static_cast<long long>(user.getLongLongForKey("uid"))},
                             {&kUserType, type},
                             {&kUserLogo, user.getStringForKey("logo")},
                             {&kUserName, name}});
        appendClickable(infos, touch(1, info, true), name);
        if (type != 0) infos.push_back(iconInstruction("global_icon_public_home@2x.png"));
        break;
      }
      case 3:
      case 4: {
        emit();
        bool link = seg.getIntForKey("t") == 3;
        std::string title = seg.getJsonForKey("c").getStringForKey("title");
        if (title.empty()) title = link ? "附链接" : "看视频";
        infos.push_back(
            iconInstruction(link ? "global_icon_external_links@2x.png" : "global_icon_video@2x.png"));
        // The tap info is the "c" object exactly as received.
        const Value& c = seg.getObjectForKey("c");
        Value info = c.isDictionary() ? c : Value(Dictionary::make());
        appendClickable(infos, touch(link ? 2 : 3, info, false), title);
        break;
      }
      case 6: {
        std::string code = seg.getStringForKey("c");
        if (code.empty()) break;
        std::uint32_t index = ZEFace::indexForFace(code);
        // A code that is not in the face table stays visible as text.
        if (index == ZEFace::kNotFound) {
          buffer += code;
        } else {
          emit();
          infos.push_back(instruction(kFace, Value(static_cast<long long>(index))));
        }
        break;
      }
      case 8: {
        emit();
        std::string title = seg.getStringForKey("c");
        appendClickable(infos, touch(4, entries({{&kTopicTitle, title}}), true), title);
        break;
      }
      case 9: {
        emit();
        const ZEJson& group = seg.getJsonForKey("c");
        std::string name = group.getStringForKey("name");
        // The gid goes under the user id key, so richString() can write users and groups alike.
        auto info = entries(
            {{&kUserUid, static_cast<long long>(group.getLongLongForKey("gid"))}, {&kUserName, name}});
        appendClickable(infos, touch(31, info, true), name);
        break;
      }
      default:
        break;
    }
  }
  emit();
  return infos;
}

// Splits text at face codes: "hi(#ok)x" gives the text "hi", the face and the text "x" when "ok"
// is in the table. There i is 2, nameStart is 4 and the next p is 7, just behind the bracket.
RichText::Instructions RichText::instructionsOf(std::string_view text, bool face) {
  Instructions infos;
  if (text.empty()) return infos;
  if (!face) {
    infos.push_back(textInstruction(text));
    return infos;
  }
  const std::vector<std::string>& names = ZEFace::sharedInstance().faces();
  std::size_t p = 0;
  while (p < text.size()) {
    std::size_t i = text.find("(#", p);
    if (i == std::string_view::npos) {
      infos.push_back(textInstruction(text.substr(p)));
      break;
    }
    std::size_t nameStart = i + 2;
    const std::string* match = nullptr;
    std::size_t index = 0;
    for (std::size_t k = 0; k < names.size(); ++k) {
      const std::string& n = names[k];
      // An empty entry would match everywhere; it is passed over but still counts, as k is the
      // face's number.
      if (n.empty()) continue;
      // Strictly greater, so a character is left behind the name and the test for the closing
      // bracket below stays inside the text.
      if (text.size() > nameStart + n.size() && text.compare(nameStart, n.size(), n) == 0) {
        match = &n;
        index = k;
        break;
      }
    }
    // The scan ends at the first "(#" that opens no face; everything from p on becomes one text.
    if (!match || text[nameStart + match->size()] != ')') {
      infos.push_back(textInstruction(text.substr(p)));
      break;
    }
    if (i > p) infos.push_back(textInstruction(text.substr(p, i - p)));
    Instruction f = instruction(kFace, Value(static_cast<long long>(index)));
    // jsonDesciption() writes a face only when its name is kept here.
    f.text = Value(*match);
    infos.push_back(std::move(f));
    p = nameStart + match->size() + 1;
  }
  return infos;
}

void RichText::appendText(std::string_view text, bool face) { addInstructions(instructionsOf(text, face)); }

void RichText::appendIcon(const std::string& name) { instructions_.push_back(iconInstruction(name)); }

void RichText::insertIcon(const std::string& name) {
  instructions_.insert(instructions_.begin(), iconInstruction(name));
}

// With a null user the group is still added, but its tap info lacks "touch_info", a key
// richString() checks for. The keys read here are those of a tap info, not the "name" and "type"
// of a JSON segment.
void RichText::appendUserInfo(const DictionaryRef& user) {
  ZEJson u = ZEJson::jsonWithObject(user ? Value(user) : Value());
  auto t = Dictionary::make({{"touch_type", 1}});
  if (user) t->set("touch_info", user);
  t->set("uniview_text", "yes");
  appendClickable(instructions_, t, u.getStringForKey("UNIVIEW_USER_NAME"));
  if (u.getLongLongForKey("UNIVIEW_USER_TYPE") != 0) appendIcon("global_icon_public_home@2x.png");
}

void RichText::appendTeamInfo(const DictionaryRef& team) {
  ZEJson g = ZEJson::jsonWithObject(team ? Value(team) : Value());
  auto t = Dictionary::make({{"touch_type", 31}});
  if (team) t->set("touch_info", team);
  t->set("uniview_text", "yes");
  appendClickable(instructions_, t, g.getStringForKey("UNIVIEW_USER_NAME"));
}

void RichText::appendNewParagraph(long long gap) {
  instructions_.push_back(instruction(kParagraph, Value(gap)));
}

void RichText::beginStyle(const RichStyleRef& style) { instructions_.push_back(styleInstruction(style)); }

void RichText::commitStyle() { instructions_.push_back(instruction(kPopStyle)); }

void RichText::inStyle(const RichStyleRef& style, const std::function<void()>& block) {
  beginStyle(style);
  if (block) block();
  commitStyle();
}

void RichText::addDictionary(Value instruction) {
  instructions_.push_back(Instruction::fromValue(instruction));
}

// The list passed must not be instructions_ itself, since inserting may move the storage its
// iterators point into.
void RichText::addInstructions(const Instructions& instructions) {
  instructions_.insert(instructions_.end(), instructions.begin(), instructions.end());
}

// Writes a face as "(#name)" and a group with uid 12 and name Bo as "12(#Bo#)"; icons, styles and
// paragraphs give nothing.
std::string RichText::richString() const {
  std::string out;
  bool skipping = false;
  for (const Instruction& ins : instructions_) {
    // Tested before the group state, so a skipped group start does not begin a dropped stretch,
    // nor does a skipped end close one.
    if (ins.skipped) continue;
    const std::int64_t type = ins.type;
    if (skipping) {
      if (type == kGroupEnd) skipping = false;
      continue;
    }
    switch (type) {
      case kText:
        if (ins.text.isString()) out += ins.text.stringValue();
        break;
      case kFace:
        if (const std::string* name =
                ZEFace::faceStringForIndex(static_cast<std::uint64_t>(readInt64(ins.info))))
          out += "(#" + *name + ")";
        break;
      case kGroupStart: {
        const Dictionary& t = readObject(ins.info);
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

// Only texts and named faces are written, as segment types 1 and 6. The name inside a user, link
// or topic group comes out as plain text, so reading the result back loses the tap.
base::ArrayRef RichText::jsonDesciption() const {
  auto out = base::Array::create();
  for (const Instruction& ins : instructions_) {
    if (ins.skipped) continue;
    if (ins.type == kText)
      out->push(Dictionary::make({{"c", ins.text.isString() ? ins.text : Value("")}, {"t", 1}}));
    else if (ins.type == kFace && ins.text.isString())
      out->push(Dictionary::make({{"c", ins.text}, {"t", 6}}));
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

// smartPoint is both input and output: layout begins there, not at rect.origin, and leaves it
// where the engine stopped, so calls can be chained. The rect still gives the left edge and the
// width.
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
  // top_style_ lives only for the length of this call. test() takes it as the base style, so it
  // must be complete before that call and is dropped afterwards.
  top_style_ = rich_style::make();
  top_style_->setFont(layout.font);
  top_style_->setTextColor(layout.textColor);
  top_style_->setShadowColor(layout.shadowColor);
  top_style_->setShadowOffset(layout.shadowOffset);
  top_style_->setHighLightedColor(layout.highLightedColor);
  top_style_->setLineSpacing(layout.lineSpacing);
  auto array = base::Array::create();
  // The rect's height is not handed on, so it does not limit the layout.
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
  // The engine gets the list by pointer, so instructions_ must stay unchanged until typesetting()
  // returns.
  engine.setInstructions(&instructions_);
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
  // Written back last, which is what lets generateElementsSmart() hand its caller the end point.
  point = engine.point();
}
