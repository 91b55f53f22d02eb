/*
 * Builds and joins element lists, using a trailing "UNGroup" element to hold the group tables.
 * Single elements go through addUnviewElement, which steps in front of that group. Whole lists go
 * through combineRichTextElementGroupInfo, which takes both trailing groups off, merges their
 * tables and puts one back last. A group's "element_info" and "group_info" run in parallel, and a
 * member's "group" number is its index in them, so a merge has to renumber one side.
 */
#include "layout/UniviewArray.h"

#include "layout/UniviewValue.h"

namespace UniviewArray {

bool isGroupElement(const base::Value& element) {
  if (!element.isDictionary()) return false;
  const base::Value& type = element.dictionaryValue()->get("element_type");
  return type.isString() && type.stringValue() == "UNGroup";
}

void addUnviewElement(base::Array& list, base::Value element) {
  // Inserting at count() - 1 moves the group back by one: [A, G] plus B gives [A, B, G]. The empty
  // test comes first because an empty list has no last index.
  if (!list.empty() && isGroupElement(list.at(list.count() - 1)))
    list.insert(list.count() - 1, std::move(element));
  else
    list.push(std::move(element));
}

void addElementFromUnivewObject(base::Array& list, const UniviewObject& object) {
  addUnviewElement(list, object.convert2Dictionary());
}

void addUnviewObject(base::Array& list, const UniviewObject& object) {
  // Views mark themselves opaque through their own property when they have one;
  // the element itself carries nothing for it.
  addElementFromUnivewObject(list, object);
}

namespace {

// The group table's arrays, made mutable when they are not (a table from elsewhere).
base::ArrayRef mutableArrayAt(base::Dictionary& group, const char* key) {
  const base::Value& v = group.get(key);
  base::ArrayRef a = v.isArray() ? v.arrayValue() : nullptr;
  if (!a || !a->isMutable()) {
    a = base::Array::create(a ? a->items() : std::vector<base::Value>{});
    // Stored back, since inserts into an array the group does not hold would be lost.
    group.set(key, a);
  }
  return a;
}

}  // namespace

base::Array& combineRichTextElementGroupInfo(base::Array& list, const base::ArrayRef& otherIn) {
  if (!otherIn) return list;
  base::ArrayRef other = otherIn->isMutable() ? otherIn : base::Array::create(otherIn->items());

  base::DictionaryRef groupA, groupB;
  if (!list.empty() && isGroupElement(list.at(list.count() - 1))) {
    // This reference keeps the group's table alive once its element leaves the list.
    groupA = list.at(list.count() - 1).dictionaryValue();
    list.removeAt(list.count() - 1);
  }
  if (!other->empty() && isGroupElement(other->at(other->count() - 1))) {
    groupB = other->at(other->count() - 1).dictionaryValue();
    other->removeAt(other->count() - 1);
  }
  if (groupA && groupB) {
    // A shared group table may be immutable; merge into a copy then.
    if (!groupB->isMutable()) groupB = base::Dictionary::create(*groupB), groupB->setMutable(true);
    base::ArrayRef membersB = mutableArrayAt(*groupB, "element_info");
    base::ArrayRef infosB = mutableArrayAt(*groupB, "group_info");
    // Taken before the first insert: with 2 groups in other and 3 here, ours change from 0, 1, 2
    // to 2, 3, 4.
    std::size_t m = membersB->count();
    const base::Value& membersA = groupA->get("element_info");
    const base::Value& infosA = groupA->get("group_info");
    std::size_t countA = membersA.isArray() ? membersA.arrayValue()->count() : 0;
    for (std::size_t k = 0; k < countA; ++k) {
      const base::Value& members = membersA.arrayValue()->at(k);
      if (members.isArray()) {
        for (const base::Value& e : *members.arrayValue()) {
          // The member dictionaries are changed in place, so other holders of them see the new
          // number too.
          if (e.isDictionary()) e.dictionaryValue()->set("group", static_cast<long long>(m + k));
        }
      }
      membersB->insert(m + k, members);
      base::Value info = infosA.isArray() ? infosA.arrayValue()->at(k) : base::Value();
      // A missing info goes in as null, so both arrays get an entry for the same group.
      infosB->insert(m + k, info ? info : base::Value::null());
    }
  }
  // Room for all at once: a list that ends up held (a laid-out item's) keeps no
  // doubling slack.
  list.reserve(list.count() + other->count() + 1);
  for (const base::Value& e : *other) list.push(e);
  // After a merge groupB holds everything; a group that came alone keeps its numbers.
  if (groupB)
    list.push(groupB);
  else if (groupA)
    list.push(groupA);
  return list;
}

void addUniViewSubGrop(base::Array& list, const base::Dictionary& source, gfx::Point offset) {
  const base::Value& elements = source.get("elements");
  if (!elements) return;
  auto sub = base::Dictionary::make();
  sub->set("elements", elements);
  // Written even when zero, unlike the offset in convert2Dictionary.
  UniviewValue::setPoint(*sub, "offset", offset);
  sub->set("element_type", "UNSub");
  sub->set("element_info", source.get("element_info"));
  list.push(sub);
}

}  // namespace UniviewArray
