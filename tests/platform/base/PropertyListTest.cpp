/*
 * Tests reading and writing of property lists in the XML and binary forms. Fixtures from another
 * encoder and round trips through files check that types, values and key order survive. Hand-built
 * binary lists then probe the reader: one builder makes chains of arrays that are deep, cyclic or
 * shared, another wraps a single object in the smallest complete file. Input that cannot be read
 * must give an absent value or an empty reference, and a value that cannot be written must leave
 * an existing file as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/FileUtil.h"
#include "platform/base/PropertyList.h"
#include "support/TempDir.h"

using base::Array;
using base::Dictionary;
using base::PropertyList;
using base::Value;
namespace fs = std::filesystem;

namespace {

// A binary plist of one-element arrays: object i holds `refs` references to object i + 1
// (or, with `cycle`, the last object points back at the first).
std::string chainedBinaryPlist(std::uint32_t objects, int refs, bool cycle = false) {
  // The format stores its numbers with the highest byte first, so 0x01020304 goes out as 01 02 03
  // 04.
  auto be32 = [](std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
  };
  std::string out = "bplist00";
  std::vector<std::uint32_t> offsets;
  for (std::uint32_t i = 0; i < objects; ++i) {
    // The offset table needs the position of each object from the start of the file, so it is
    // noted before the object is written.
    offsets.push_back(static_cast<std::uint32_t>(out.size()));
    bool last = i + 1 == objects;
    if (last && !cycle) {
      // An array marker with a count of 0 ends the chain.
      out += '\xa0';
      continue;
    }
    // The high half of the marker gives the type and the low half the count, so two references
    // give 0xa2. A low half of 15 would mean that a length follows, so refs must stay below that.
    out += static_cast<char>(0xa0 | refs);
    // References are four bytes wide, which must agree with the reference size in the trailer.
    // With cycle set, the last object names object 0.
    for (int r = 0; r < refs; ++r) be32(out, last ? 0 : i + 1);
  }
  std::uint32_t table = static_cast<std::uint32_t>(out.size());
  for (auto o : offsets) be32(out, o);
  // The trailer has 32 bytes: six that are zero here, the width of an offset, the width of a
  // reference, then three eight-byte numbers for the object count, the top object and the position
  // of the offset table.
  out += std::string(6, '\0');
  out += '\x04';
  out += '\x04';
  for (std::uint64_t v : {std::uint64_t(objects), std::uint64_t(0), std::uint64_t(table)}) {
    be32(out, static_cast<std::uint32_t>(v >> 32));
    be32(out, static_cast<std::uint32_t>(v));
  }
  return out;
}

// What tests/fixtures/plist/sample.* hold (written by an independent encoder).
void expectSample(const base::DictionaryRef& d) {
  ASSERT_TRUE(d);
  // Containers that come from a file can be changed by the caller, unlike those a preference store
  // hands out.
  EXPECT_TRUE(d->isMutable());
  std::vector<std::string> keys = {"dataCategory", "dataRequestType",
                                   "dataID",       "argDict",
                                   "count",        "big",
                                   "ratio",        "flag",
                                   "off",          "when",
                                   "blob",         "list"};
  EXPECT_EQ(d->keys(), keys);  // file order kept
  EXPECT_EQ(d->get("dataRequestType"), Value("-1"));
  EXPECT_EQ(d->get("argDict").dictionaryValue()->get("content"), Value("今天天气不错 & <ok>"));
  // The type is asked for as well, because a number read as text or as a double could still
  // convert to the right value.
  EXPECT_TRUE(d->get("count").isInt());
  EXPECT_EQ(d->get("count").intValue(), -42);
  EXPECT_EQ(d->get("big").intValue(), 4294967296LL);
  EXPECT_TRUE(d->get("ratio").isDouble());
  EXPECT_TRUE(d->get("flag").isBool());
  EXPECT_EQ(d->get("flag"), Value(true));
  EXPECT_EQ(d->get("off"), Value(false));
  // Both encodings of a date come back as seconds since 1970.
  EXPECT_DOUBLE_EQ(d->get("when").doubleValue(), 1367397000.0);  // 2013-05-01T08:30:00Z
  EXPECT_EQ(d->get("blob"), Value(base::Bytes{0, 1, 0xfe, 0xff}));
  const auto& list = d->get("list").arrayValue();
  ASSERT_EQ(list->count(), 4u);
  EXPECT_EQ(list->at(2).arrayValue()->at(0), Value(3.25));
  EXPECT_TRUE(list->at(3).isDictionary());
}

}  // namespace

TEST(PropertyList, ReadsXmlAndBinaryFromAnotherEncoder) {
  expectSample(PropertyList::readDictionary(testing_support::fixturePath("plist/sample.xml")));
  expectSample(PropertyList::readDictionary(testing_support::fixturePath("plist/sample.bplist")));
  auto index = PropertyList::readArray(testing_support::fixturePath("plist/top-array.xml"));
  ASSERT_TRUE(index);
  EXPECT_EQ(index->count(), 4u);
  EXPECT_FALSE(PropertyList::readDictionary(testing_support::fixturePath("plist/top-array.xml")));
}

TEST(PropertyList, RoundTripsBothFormats) {
  auto inner = Dictionary::make({{"uploadID", "0001"}, {"", "empty key"}});
  // The values sit at edges: -9007199254740993 is one beyond 2^53 and would change if it passed
  // through a double, while 3.140625 is exact in binary and can be compared directly. The empty
  // key, empty bytes and empty array must survive too.
  auto original = Dictionary::make({{"z", 1},
                                    {"a", -9007199254740993LL},
                                    {"pi", 3.140625},
                                    {"yes", true},
                                    {"text", "中文 <&> \"q\""},
                                    {"bytes", Value(base::Bytes{})},
                                    {"nested", Value(Array::make({Value(inner), Value(Array::make())}))}});
  testing_support::TempDir tmp;
  for (auto format : {PropertyList::Format::Xml, PropertyList::Format::Binary}) {
    fs::path f = tmp / "out.plist";
    ASSERT_TRUE(PropertyList::writeFile(f, Value(original), format));
    auto back = PropertyList::readDictionary(f);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, *original);
    EXPECT_EQ(back->keys(), original->keys());
    EXPECT_TRUE(back->get("a").isInt());
    EXPECT_TRUE(back->get("yes").isBool());
  }
  auto xml = PropertyList::serialize(Value(original));
  ASSERT_TRUE(xml);
  // A search from position 0 backwards can match only at the start, so 0 means the text opens with
  // the XML declaration, the default format.
  EXPECT_EQ(xml->rfind("<?xml", 0), 0u);
}

TEST(PropertyList, ValuesWithoutPlistFormFailTheWholeWrite) {
  testing_support::TempDir tmp;
  fs::path f = tmp / "item.dat";
  // A good file goes in first, so that the last check can show that none of the failed writes
  // touched it.
  ASSERT_TRUE(PropertyList::writeFile(f, Value(Dictionary::make({{"keep", 1}}))));
  // Apart from the absent value at the end, each bad part sits inside a container: one member
  // without a form in the file must fail the whole value, not be left out.
  for (Value bad :
       {Value(Dictionary::make({{"n", Value::null()}})),
        Value(Array::make({Value(1), Value(std::make_shared<base::Object>())})),
        Value(Dictionary::make({{"nan", std::nan("")}})),
        Value(Dictionary::make({{"cut", std::string("a\0b", 3)}})),
        Value(Dictionary::make({{std::string("k\0", 2), 1}})), Value(Array::make({"\xff\xfe"})), Value()}) {
    EXPECT_FALSE(PropertyList::serialize(bad)) << bad.description();
    EXPECT_FALSE(PropertyList::writeFile(f, bad));
  }
  EXPECT_EQ(PropertyList::readDictionary(f)->get("keep"), Value(1));
}

TEST(PropertyList, HostileShapesAreRefusedBeforeParsing) {
  EXPECT_TRUE(PropertyList::parse(chainedBinaryPlist(10, 1)).isArray());  // the builder itself is sound
  EXPECT_FALSE(PropertyList::parse(chainedBinaryPlist(200000, 1)));       // too deep
  EXPECT_FALSE(PropertyList::parse(chainedBinaryPlist(10, 1, true)));     // a cycle
  // The whole list is only 552 bytes, but each array names the next one twice, so a reader that
  // expands shared objects doubles its work at each level.
  EXPECT_FALSE(PropertyList::parse(chainedBinaryPlist(40, 2)));           // 2^40 nodes once expanded
}

TEST(PropertyList, BadInputGivesNothing) {
  std::string deep;
  for (int i = 0; i < 300000; ++i) deep += "<array>";  // enough to overflow a recursive parser
  for (int i = 0; i < 300000; ++i) deep += "</array>";
  auto sample = base::FileUtil::readFile(testing_support::fixturePath("plist/sample.bplist"));
  ASSERT_TRUE(sample);
  std::string truncatedBinary = sample->substr(0, sample->size() / 2);
  std::string corruptTrailer = *sample;
  // The last 26 bytes are the two widths and the three numbers of the trailer, so all of them
  // become impossible values while the objects stay intact.
  for (std::size_t i = corruptTrailer.size() - 26; i < corruptTrailer.size(); ++i) corruptTrailer[i] = '\xff';
  for (const std::string& bytes :
       {std::string(), std::string("bplist00"), std::string("{\"json\": true}"), std::string("<plist><dict>"),
        std::string("<plist><array><string>x</array></plist>"),
        std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x08", 9), "<plist version=\"1.0\">" + deep + "</plist>",
        truncatedBinary, corruptTrailer}) {
    Value v = PropertyList::parse(bytes);
    // The sample holds a dictionary, so its cut and altered forms would show here if they were
    // still accepted.
    EXPECT_FALSE(v.isDictionary()) << bytes.substr(0, 40);
  }
  testing_support::TempDir tmp;
  EXPECT_FALSE(PropertyList::readDictionary(tmp / "missing"));
  // A folder can't be read as a file and must end like a missing one.
  EXPECT_FALSE(PropertyList::readDictionary(tmp.path()));
}

// Binary lists that the library asserted or quietly misread on, and the forms it
// read correctly that our reader must still read the same.
TEST(PropertyList, BinaryListsAreReadWithoutTheLibrary) {
  // A dictionary key of UTF-16 text holding U+0000: an assertion inside the library.
  EXPECT_FALSE(PropertyList::readDictionary(testing_support::fixturePath("plist/nul-key.bplist")));

  auto object = [](std::initializer_list<int> bytes) {
    std::string out = "bplist00";
    for (int b : bytes) out += static_cast<char>(b);
    return out;
  };
  // One-object lists: the object at offset 8, a one-byte offset table after it.
  auto single = [&](std::initializer_list<int> bytes) {
    std::string out = object(bytes);
    // The table follows the object directly, so its position is 8 plus the object's length: 10 for
    // the two bytes 10 ff. It is written as one byte, so the objects must stay short.
    char table = static_cast<char>(out.size());
    out += '\x08';
    out += std::string(6, '\0') + "\x01\x01";
    // One object, top object 0, then the table's position, each as an eight-byte number.
    out += std::string(7, '\0') + "\x01" + std::string(8, '\0') + std::string(7, '\0') + table;
    return out;
  };
  // For integers the low half n of the marker means 2^n bytes. A one-byte integer is unsigned, so
  // 10 ff is 255, while an eight-byte one is signed, so 13 with seven ff and fe is -2. The real 22
  // 40 50 00 00 is a four-byte float, 3.25.
  struct Case {
    std::string bytes;
    Value expected;  // absent: refused
  } cases[] = {
      {single({0x10, 0xff}), Value(255)},
      {single({0x13, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xfe}), Value(-2)},
      {single({0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}), Value(-1)},
      {single({0x22, 0x40, 0x50, 0, 0}), Value(3.25)},
      {single({0x33, 0, 0, 0, 0, 0, 0, 0, 0}), Value(PropertyList::kDateEpochOffset)},
      {single({0x52, 'h', 0xe9}), Value("h\u00e9")},              // ASCII bytes above 0x7F as Latin-1
      {single({0x62, 0xd8, 0x00, 0x00, 'x'}), Value("\uFFFDx")},  // an unpaired surrogate
      {single({0x63, 0x4e, 0x2d, 0x00, 0x00, 0x00, 'x'}), Value(std::string("\u4e2d\0x", 5))},
      {single({0x80, 0x07}), Value(7)},  // a keyed-archive UID
      {single({0x00}), Value()},         // null has no value of ours
      {single({0x17, 1}), Value()},      // an integer wider than 16 bytes
      {single({0x5f, 0x13, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}), Value()},  // length past the end
      {single({0x71, 'x'}), Value()},  // UTF-8 text of a later format version
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    Value v = PropertyList::parse(cases[i].bytes);
    // Absence is compared first, because a refused list has no value to compare.
    EXPECT_EQ(v.isAbsent(), cases[i].expected.isAbsent()) << "case " << i;
    if (!cases[i].expected.isAbsent()) {
      EXPECT_EQ(v, cases[i].expected) << "case " << i;
    }
  }
}
