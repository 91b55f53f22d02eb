/*
 * Groups friend records by the key of their name and searches them. Records are first reduced to
 * light entries that view the name and point at the record, so sorting moves only entries. build
 * spreads them over one bucket per key, then orders the keys and each bucket; the searches walk
 * the list once and use the same key to match a first letter. Entries are valid only while the
 * input list and the local store of written-out names exist.
 */
#include "friends/FriendSections.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <deque>

#include "core/ZEJson.h"
#include "platform/base/Pinyin.h"

namespace {

// The index key of a name: 'A'..'Z', '#', or 0 for an empty name.
char keyOf(std::string_view name) {
  auto letter = base::Pinyin::quickLetter(name);
  return letter ? *letter : 0;
}

// "#" sorts as "[", just after "Z".
char sortKey(char key) { return key == '#' ? '[' : key; }

// The early return spares building an id string for each record when nobody is left out. Otherwise
// the list is scanned once per record.
bool leftOutHas(const std::vector<std::string>& leftOut, const base::Value& record) {
  if (leftOut.empty()) return false;
  std::string uid = FriendSections::uidOf(record);
  return std::find(leftOut.begin(), leftOut.end(), uid) != leftOut.end();
}

struct Entry {
  std::string_view name;
  bool offline = false;
  const base::Value* record = nullptr;
};

// Compares bytes, which for UTF-8 text is code-point order, so "Z" comes before "a".
bool byName(const Entry& a, const Entry& b) { return a.name < b.name; }

// A record's field as text without a copy when it is text (the usual case); other
// values (numbers) are written out into `keep`, as ZEJson reads them.
std::string_view textOf(const base::Value& record, std::string_view key, std::deque<std::string>& keep) {
  const base::DictionaryRef& dict = record.dictionaryValue();
  if (!dict) return {};
  const base::Value& v = dict->get(key);
  if (v.isString()) return v.stringValue();
  if (v.isAbsent() || v.isNull()) return {};
  // Adding at the end of a deque leaves its existing elements in place, so views handed out
  // earlier stay valid. In a growing vector they would dangle.
  keep.push_back(ZEJson::jsonWithObject(record).getStringForKey(std::string(key)));
  return keep.back();
}

const base::ArrayRef& arrayOf(const base::Value& records) { return records.arrayValue(); }

}  // namespace

std::string FriendSections::nameOf(const base::Value& record) {
  return ZEJson::jsonWithObject(record).getStringForKey("fname");
}

std::string FriendSections::uidOf(const base::Value& record) {
  return ZEJson::jsonWithObject(record).getStringForKey("fuid");
}

namespace {
// A plain tally that guards no other data, so relaxed access is enough.
std::atomic<std::uint64_t> builds{0};
}  // namespace

std::uint64_t FriendSections::buildCount() { return builds.load(std::memory_order_relaxed); }

std::vector<FriendSection> FriendSections::build(const base::Value& records,
                                                 const std::vector<std::string>& leftOut) {
  // Counted before the array test, so a call that returns no sections adds one too.
  builds.fetch_add(1, std::memory_order_relaxed);
  const base::ArrayRef& list = arrayOf(records);
  if (!list) return {};
  // One bucket per key, in the order the keys first appear.
  std::array<std::vector<Entry>, 128> buckets;
  std::vector<char> order;
  std::deque<std::string> keep;
  for (const base::Value& record : *list) {
    // Only "0" means offline; a record without the field counts as online.
    Entry e{textOf(record, "fname", keep), textOf(record, "online", keep) == "0", &record};
    char key = keyOf(e.name);
    // Must come before the bucket is touched, so that a key whose records are all left out gets no
    // section.
    if (!key || leftOutHas(leftOut, record)) continue;
    // Keys are 'A' to 'Z' (65 to 90) or '#' (35), so they fit the 128 buckets.
    auto& bucket = buckets[static_cast<unsigned char>(key)];
    // An empty bucket means the key is new, so each key enters the order once.
    if (bucket.empty()) order.push_back(key);
    bucket.push_back(e);
  }
  // By plain character value '#' (35) would come ahead of 'A' (65).
  std::sort(order.begin(), order.end(), [](char a, char b) { return sortKey(a) < sortKey(b); });
  std::vector<FriendSection> sections;
  sections.reserve(order.size());
  for (char key : order) {
    auto& bucket = buckets[static_cast<unsigned char>(key)];
    // By name, then online before offline keeping that order.
    std::stable_sort(bucket.begin(), bucket.end(), byName);
    // The partition must be stable to keep the name order inside both groups: Ben (offline), Bill
    // and Bob (both online) become Bill, Bob, Ben.
    std::stable_partition(bucket.begin(), bucket.end(), [](const Entry& e) { return !e.offline; });
    FriendSection section{std::string(1, key), {}};
    section.records.reserve(bucket.size());
    for (const Entry& e : bucket) section.records.push_back(*e.record);
    sections.push_back(std::move(section));
  }
  return sections;
}

std::vector<std::string> FriendSections::keys(const std::vector<FriendSection>& sections) {
  std::vector<std::string> out;
  out.reserve(sections.size());
  for (const auto& s : sections) out.push_back(s.key);
  return out;
}

const base::Value& FriendSections::recordAt(const std::vector<FriendSection>& sections, int section,
                                            int row) {
  // Static, so that the returned reference outlives the call. A reference to a found record lasts
  // only as long as the caller's sections stay unchanged.
  static const base::Value kNone;
  if (section < 0 || section >= static_cast<int>(sections.size())) return kNone;
  const auto& records = sections[static_cast<std::size_t>(section)].records;
  if (row < 0 || row >= static_cast<int>(records.size())) return kNone;
  return records[static_cast<std::size_t>(row)];
}

std::vector<base::Value> FriendSections::searchByNameThenLetter(const base::Value& records,
                                                                std::string_view keyword) {
  std::vector<base::Value> out;
  const base::ArrayRef& list = arrayOf(records);
  if (keyword.empty() || !list) return out;
  // The keyword is not empty here, so its key is not 0 and records without a name, whose key is 0,
  // cannot match by letter.
  const char letter = keyOf(keyword);
  std::vector<Entry> sameLetter;
  std::deque<std::string> keep;
  for (const base::Value& record : *list) {
    std::string_view name = textOf(record, "fname", keep);
    // For "an" over Dan, Amy, Andy, Abe, only Dan contains the keyword, since case counts. The
    // other three share the letter A and follow by name: Dan, Abe, Amy, Andy.
    if (name.find(keyword) != std::string_view::npos) {
      out.push_back(record);
    } else if (keyOf(name) == letter) {
      sameLetter.push_back({name, false, &record});
    }
  }
  std::stable_sort(sameLetter.begin(), sameLetter.end(), byName);
  for (const Entry& e : sameLetter) out.push_back(*e.record);
  return out;
}

std::vector<base::Value> FriendSections::searchInListOrder(const base::Value& records,
                                                           std::string_view keyword,
                                                           const std::vector<std::string>& leftOut) {
  std::vector<base::Value> out;
  const base::ArrayRef& list = arrayOf(records);
  if (keyword.empty() || !list) return out;
  const char letter = keyOf(keyword);
  std::deque<std::string> keep;
  for (const base::Value& record : *list) {
    std::string_view name = textOf(record, "fname", keep);
    if (name.empty() || leftOutHas(leftOut, record)) continue;
    // Both kinds of match go into one list without sorting, so "an" over Dan, Amy, Andy, Abe gives
    // them back in just that order.
    if (name.find(keyword) != std::string_view::npos || keyOf(name) == letter) out.push_back(record);
  }
  return out;
}
