/*
 * Checks how RichText turns its input into a flat list of instructions, and how UniviewArray
 * merges lists of laid-out elements. The instruction tests feed it JSON segments, plain strings or
 * builder calls, flatten the result with describe() and compare short strings, so order and
 * nesting are checked along with content. The merging tests build small element lists by hand,
 * with a group table as the last entry, and look at the renumbered groups afterwards. Face indices
 * come from the order of the table that the LayoutTest fixture installs, where smile is 5 and ab
 * is 6.
 */
#include <gtest/gtest.h>

#include "LayoutTestSupport.h"
#include "layout/UniviewArray.h"

namespace layout_test {
namespace {

using base::Array;
using base::Dictionary;
using base::DictionaryRef;
using base::Value;

// Instructions in a compact form: "T:text", "F:index[:name]", "I:icon", "G+:touch type",
// "G-", "S+", "S-", "P:gap".
std::vector<std::string> describe(const base::ArrayRef& infos) {
  std::vector<std::string> out;
  // Each entry must be a dictionary, since the pointer is used unchecked. A type outside the cases
  // adds no string, so such an instruction would not show up in a comparison.
  for (const Value& v : *infos) {
    const Dictionary& i = *v.dictionaryValue();
    switch (i.get("type").intValue()) {
      case RichText::kText:
        out.push_back("T:" + i.get("text").stringValue());
        break;
      case RichText::kFace:
        // The name appears only when the instruction has a "text" entry. Faces from type 6
        // segments have none and print as "F:5"; faces found in a plain string keep it and print
        // as "F:5:smile".
        out.push_back("F:" + std::to_string(i.get("info").intValue()) +
                      (i.contains("text") ? ":" + i.get("text").stringValue() : ""));
        break;
      case RichText::kIcon:
        out.push_back("I:" + i.get("info").stringValue());
        break;
      case RichText::kGroupStart:
        // Only the touch type is printed; the rest of the touch data is checked in
        // SegmentTouchInfos.
        out.push_back("G+:" + std::to_string(i.get("info").dictionaryValue()->get("touch_type").intValue()));
        break;
      case RichText::kGroupEnd:
        out.push_back("G-");
        break;
      case RichText::kPushStyle:
        out.push_back("S+");
        break;
      case RichText::kPopStyle:
        out.push_back("S-");
        break;
      case RichText::kParagraph:
        out.push_back("P:" + std::to_string(i.get("info").intValue()));
        break;
    }
  }
  return out;
}

// Both parts are Values so that the tests can pass a kind as number, string or null, and content
// of the wrong type.
DictionaryRef seg(Value t, Value c) { return Dictionary::make({{"t", std::move(t)}, {"c", std::move(c)}}); }

using Strings = std::vector<std::string>;

class RichTextTest : public LayoutTest {};

// A clickable segment yields a style pair nested in a group pair, so the order is G+, S+, text,
// S-, G-. Icons stay outside the group: the link and video icons come before it, the user badge
// after it. The touch types are 1 for a user, 2 for a link, 3 for a video, 4 for a topic and 31
// for a group, which differ from the segment kinds 2, 3, 4, 8 and 9.
TEST_F(RichTextTest, SegmentsBecomeInstructions) {
  struct Case {
    const char* name;
    base::ArrayRef json;
    Strings expected;
  } cases[] = {
      {"text", Array::make({seg(1, "hi")}), {"T:hi"}},
      {"known face by code and by name", Array::make({seg(6, "(#smile)"), seg(6, "f1")}), {"F:5", "F:1"}},
      {"unknown face stays text in its place",
       Array::make({seg(6, "(#xyz)"), seg(1, "abc")}),
       {"T:(#xyz)", "T:abc"}},
      {"unknown faces in a row form one text", Array::make({seg(6, "(#a)"), seg(6, "(#b)")}), {"T:(#a)(#b)"}},
      {"empty face adds nothing", Array::make({seg(1, "x"), seg(6, ""), seg(1, "y")}), {"T:x", "T:y"}},
      {"user with a type gets the badge after its group",
       Array::make({seg(2, Dictionary::make({{"uid", 5}, {"name", "Ann"}, {"type", 2}}))}),
       {"G+:1", "S+", "T:Ann", "S-", "G-", "I:global_icon_public_home@2x.png"}},
      {"user of type 0 has no badge",
       Array::make({seg(2, Dictionary::make({{"name", "Ann"}, {"type", 0}}))}),
       {"G+:1", "S+", "T:Ann", "S-", "G-"}},
      {"link without title",
       Array::make({seg(3, Dictionary::make({{"link", "http://x"}}))}),
       {"I:global_icon_external_links@2x.png", "G+:2", "S+", "T:附链接", "S-", "G-"}},
      {"video without title",
       Array::make({seg(4, Dictionary::make())}),
       {"I:global_icon_video@2x.png", "G+:3", "S+", "T:看视频", "S-", "G-"}},
      {"topic", Array::make({seg(8, "#t#")}), {"G+:4", "S+", "T:#t#", "S-", "G-"}},
      {"group",
       Array::make({seg(9, Dictionary::make({{"gid", "12"}, {"name", "G"}}))}),
       {"G+:31", "S+", "T:G", "S-", "G-"}},
      {"kinds as strings, text as number, unknown kinds skipped",
       Array::make({seg("1", 42), seg(5, "x"), seg(Value(), "y"), Value("junk")}),
       {"T:42"}},
      {"object kinds with a non-object c", Array::make({seg(2, "oops")}), {"G+:1", "S+", "T:", "S-", "G-"}},
  };
  for (const Case& c : cases) {
    // Adds the row's name to a failure message, as all rows share one assertion.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(describe(RichText::generateInfos(Value(c.json))), c.expected);
  }
}

TEST_F(RichTextTest, SegmentTouchInfos) {
  auto link = Dictionary::make({{"title", "T"}, {"link", "http://x"}, {"extra", 1}});
  auto infos = RichText::generateInfos(Value(Array::make(
      {seg(2, Dictionary::make({{"uid", "123456789012"}, {"name", "Ann"}, {"logo", "L"}, {"type", "3"}})),
       seg(3, link), seg(8, "#t#"), seg(9, Dictionary::make({{"gid", 7}, {"name", "G"}}))})));
  // Takes the index of a group start. The user fills instructions 0 to 5 (five for the group, one
  // for the badge), the link 6 to 11 with its icon first, the topic 12 to 16, and the group starts
  // at 17. Any change in the number of instructions per segment shifts these indices.
  auto touchAt = [&](std::size_t i) { return infos->at(i).dictionaryValue()->get("info").dictionaryValue(); };

  auto user = touchAt(0);
  const Dictionary& u = *user->get("touch_info").dictionaryValue();
  // The uid arrives as a string and exceeds 32 bits, so reading it through a 32-bit integer would
  // lose digits.
  EXPECT_EQ(u.get("UNIVIEW_USER_UID").intValue(), 123456789012LL);
  EXPECT_EQ(u.get("UNIVIEW_USER_TYPE").intValue(), 3);
  EXPECT_EQ(u.get("UNIVIEW_USER_LOGO").stringValue(), "L");
  EXPECT_EQ(u.get("UNIVIEW_USER_NAME").stringValue(), "Ann");
  EXPECT_EQ(user->get("uniview_text").stringValue(), "yes");

  auto linkTouch = touchAt(7);                                      // after the badge icon and the link icon
  EXPECT_EQ(linkTouch->get("touch_info").dictionaryValue(), link);  // exactly as received
  EXPECT_FALSE(linkTouch->contains("uniview_text"));

  // The key starts with UINVIEW here, unlike the UNIVIEW keys of the user, and the lookup has to
  // spell it that way.
  EXPECT_EQ(touchAt(12)->get("touch_info").dictionaryValue()->get("UINVIEW_TOPIC_TITLE").stringValue(),
            "#t#");
  // A group's gid is stored under the same key as a user's uid.
  EXPECT_EQ(touchAt(17)->get("touch_info").dictionaryValue()->get("UNIVIEW_USER_UID").intValue(), 7);

  // Every group gets its own clickable style.
  auto style = infos->at(1).dictionaryValue()->get("info").objectAs<rich_style>();
  // Stops the test when the instruction holds no style, because the next lines dereference it.
  ASSERT_TRUE(style);
  EXPECT_EQ(style->textColor(), RichText::kClickableColor);
  EXPECT_FALSE(style->font());
  // Instruction 13 is the style push of the topic, right after its group start at 12.
  EXPECT_NE(style, infos->at(13).dictionaryValue()->get("info").objectAs<rich_style>());
}

// A code is "(#", a name from the face table and ")". In the row "(#nothing)(#smile)" the unknown
// name leaves the whole string as text, the known code after it included.
TEST_F(RichTextTest, PlainStringsWithFaceCodes) {
  struct Case {
    const char* text;
    Strings withFaces;
  } cases[] = {
      {"hi(#smile)there", {"T:hi", "F:5:smile", "T:there"}},
      {"x(#smile)", {"T:x", "F:5:smile"}},
      {"(#f1)(#f2)", {"F:1:f1", "F:2:f2"}},
      {"(#nothing)(#smile)", {"T:(#nothing)(#smile)"}},
      {"(#smile", {"T:(#smile"}},
      {"(#abc)", {"T:(#abc)"}},  // "ab" comes first in the table and is not followed by ")"
      {"(#ab)", {"F:6:ab"}},
      {"a(#", {"T:a(#"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(describe(RichText::generateInfos(c.text, true)), c.withFaces);
    // With faces off the string becomes one text instruction, codes and all; an empty string gives
    // no instruction rather than an empty text.
    EXPECT_EQ(describe(RichText::generateInfos(c.text, false)),
              *c.text ? Strings{std::string("T:") + c.text} : Strings{});
  }
}

TEST_F(RichTextTest, SetTextKeepsInstructionsForTheSameString) {
  RichText rt("(#smile)", false);
  EXPECT_EQ(describe(rt.infos()), Strings{"T:(#smile)"});
  // Switching faces on does not rebuild anything by itself, and setting an equal string keeps the
  // old instructions. Only the different string below is parsed with the new setting.
  rt.setFace(true);
  rt.setText("(#smile)");
  EXPECT_EQ(describe(rt.infos()), Strings{"T:(#smile)"});
  rt.setText("(#f1)");
  EXPECT_EQ(describe(rt.infos()), Strings{"F:1:f1"});
}

TEST_F(RichTextTest, BuildersAppendInstructions) {
  RichText rt;
  rt.appendText("a", false);
  // Goes to the front of the list, ahead of the "a" added earlier, whereas the append calls add at
  // the end.
  rt.insertIcon("first.png");
  rt.appendUserInfo(
      Dictionary::make({{"UNIVIEW_USER_UID", 9}, {"UNIVIEW_USER_NAME", "Bo"}, {"UNIVIEW_USER_TYPE", 1}}));
  rt.appendTeamInfo(Dictionary::make({{"UNIVIEW_USER_UID", 3}, {"UNIVIEW_USER_NAME", "Team"}}));
  rt.appendNewParagraph(6);
  // The style is pushed before the callback runs and popped after it, so what the callback appends
  // lies between S+ and S-.
  rt.inStyle(rich_style::make(), [&] { rt.appendText("b", false); });
  EXPECT_EQ(describe(rt.infos()), (Strings{"I:first.png", "T:a", "G+:1", "S+", "T:Bo", "S-", "G-",
                                           "I:global_icon_public_home@2x.png", "G+:31", "S+", "T:Team", "S-",
                                           "G-", "P:6", "S+", "T:b", "S-"}));
}

TEST_F(RichTextTest, RichStringAndJsonDescription) {
  RichText rt;
  rt.appendText("@", false);
  rt.appendUserInfo(Dictionary::make({{"UNIVIEW_USER_UID", 123}, {"UNIVIEW_USER_NAME", "Ann"}}));
  rt.appendText(" hi(#smile)", true);
  rt.addDictionary(Dictionary::make({{"type", RichText::kFace}, {"info", 99}}));  // beyond the table
  // The user is written as uid plus name, "123(#Ann#)", and the face as its code. Index 99 lies
  // beyond the eight faces and adds nothing.
  EXPECT_EQ(rt.richString(), "@123(#Ann#) hi(#smile)");
  auto json = rt.jsonDesciption();
  // Every text instruction is kept, the name inside the group too; groups are dropped.
  ASSERT_EQ(json->count(), 4u);
  EXPECT_EQ(json->at(1).dictionaryValue()->get("c").stringValue(), "Ann");
  EXPECT_EQ(json->at(2).dictionaryValue()->get("c").stringValue(), " hi");
  EXPECT_EQ(json->at(3).dictionaryValue()->get("c").stringValue(), "smile");
  EXPECT_EQ(json->at(3).dictionaryValue()->get("t").intValue(), 6);
  // The JSON form keeps the name but not the uid, so after the round trip "@123(#Ann#)" has become
  // "@Ann".
  RichText back{Value(json)};
  EXPECT_EQ(back.richString(), "@Ann hi(#smile)");
}

DictionaryRef text(const char* t) { return Dictionary::make({{"element_type", "UNText"}, {"text", t}}); }

// Builds a group table in which entry i of element_info lists the members of group i and entry i
// of group_info describes it, so both arrays have the same length. The members are shared with the
// caller, who can read a changed group number from its own element.
DictionaryRef groupTableOf(std::vector<std::vector<DictionaryRef>> groups) {
  auto members = Array::create();
  auto infos = Array::create();
  for (auto& g : groups) {
    auto list = Array::create();
    for (auto& e : g) list->push(e);
    members->push(list);
    infos->push(Dictionary::make({{"touch_type", 1}}));
  }
  return Dictionary::make({{"element_type", "UNGroup"}, {"element_info", members}, {"group_info", infos}});
}

// The groups of the added list go in front. Its single group keeps number 0, and groups 0 and 1 of
// the first list become 1 and 2. The elements themselves stay in order, first list before second,
// and the two tables become one: 3 + 2 entries give 4.
TEST_F(RichTextTest, MergingRenumbersGroups) {
  auto t0 = text("t0"), t1 = text("t1"), outer = text("outer");
  t0->set("group", 1);
  t1->set("group", 0);
  auto a = Array::make({outer, t0, groupTableOf({{outer, t0}, {t0}})});
  auto b = Array::make({t1, groupTableOf({{t1}})});
  UniviewArray::combineRichTextElementGroupInfo(*a, b);
  ASSERT_EQ(a->count(), 4u);
  EXPECT_EQ(a->at(1).dictionaryValue(), t0);
  EXPECT_EQ(a->at(2).dictionaryValue(), t1);
  const Dictionary& merged = *a->at(3).dictionaryValue();
  EXPECT_EQ(merged.get("element_info").arrayValue()->count(), 3u);
  EXPECT_EQ(merged.get("group_info").arrayValue()->count(), 3u);
  EXPECT_EQ(t1->get("group").intValue(), 0);
  EXPECT_EQ(t0->get("group").intValue(), 2);  // innermost group, shifted by one
  // This element had no group number before; the merge sets it from its place in the table.
  EXPECT_EQ(outer->get("group").intValue(), 1);
  EXPECT_EQ(merged.get("element_info").arrayValue()->at(0).arrayValue()->at(0).dictionaryValue(), t1);
}

TEST_F(RichTextTest, AddingElementsKeepsTheGroupTableLast) {
  auto list = Array::make({text("a"), groupTableOf({})});
  UniviewArray::combineRichTextElementGroupInfo(*list, Array::make({text("b")}));
  UniviewArray::addUnviewElement(*list, text("c"));
  auto builder = UniviewObject::textObj();
  builder->text = "d";
  UniviewArray::addElementFromUnivewObject(*list, *builder);
  EXPECT_EQ(texts(list), (Strings{"a", "b", "c", "d"}));
  // Needs its own check, since texts() leaves out the group table.
  EXPECT_TRUE(UniviewArray::isGroupElement(list->at(list->count() - 1)));

  // Without a group table an element is appended; an immutable other list is copied.
  auto plain = Array::make({text("x")});
  auto other = Array::make({text("y"), groupTableOf({{}})});
  // The merge may not change this list, so its count must still be 2 afterwards, while its table
  // ends up last in the target.
  other->setMutable(false);
  UniviewArray::combineRichTextElementGroupInfo(*plain, other);
  EXPECT_EQ(texts(plain), (Strings{"x", "y"}));
  EXPECT_EQ(other->count(), 2u);
  EXPECT_TRUE(UniviewArray::isGroupElement(plain->at(2)));
}

TEST_F(RichTextTest, SubGroupElement) {
  auto list = Array::make();
  // Without an "elements" entry the call adds nothing, even though element_info is there.
  UniviewArray::addUniViewSubGrop(*list, *Dictionary::make({{"element_info", 4}}), {1, 2});
  EXPECT_TRUE(list->empty());
  auto elements = Array::make({text("a")});
  UniviewArray::addUniViewSubGrop(*list, *Dictionary::make({{"elements", elements}, {"element_info", 4}}),
                                  {1, 2});
  ASSERT_EQ(list->count(), 1u);
  const Dictionary& sub = *list->at(0).dictionaryValue();
  EXPECT_EQ(sub.get("element_type").stringValue(), "UNSub");
  EXPECT_EQ(sub.get("elements").arrayValue(), elements);
  EXPECT_EQ(UniviewValue::point(sub, "offset"), (gfx::Point{1, 2}));
  EXPECT_EQ(sub.get("element_info").intValue(), 4);
}

}  // namespace
}  // namespace layout_test
