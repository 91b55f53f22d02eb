/*
 * Pins down what the JSON reader accepts, which error code it gives for the rest, and that the
 * writer's output reads back as the same value. Most tests go through four small helpers that
 * parse or write one text and turn the outcome into a plain value, so a test can be a table of
 * texts. The reader has a fast path and a slower one, taken once an integer is too wide for 64
 * bits, and the refusal tests aim at both. Other tests cover memory kept between large documents,
 * parsing on several threads, and how keys are told apart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Json.h"
#include "platform/base/ValueBlock.h"

using base::Array;
using base::Dictionary;
using base::Error;
using base::Json;
using base::Value;

namespace {

// A refused text is recorded as a failure with its message, and the caller gets an absent value
// instead of a stop.
Value parseOk(std::string_view text) {
  auto v = Json::parse(text);
  EXPECT_TRUE(v.ok()) << text << ": " << (v ? "" : v.error().message);
  return v.value_or({});
}

// Gives the code of the refusal, or 0 with a failure recorded if the text was accepted. Each
// refusal is also held to the JSON error domain and to a message that is not empty.
long long parseError(std::string_view text) {
  auto v = Json::parse(text);
  EXPECT_FALSE(v.ok()) << text;
  if (v) return 0;
  EXPECT_EQ(v.error().domain, Json::kErrorDomain);
  EXPECT_FALSE(v.error().message.empty());
  return v.error().code;
}

// nested(2, "1") gives "[[1]]"; the depth counts the brackets, not the scalar inside.
std::string nested(std::size_t depth, std::string_view inner = "") {
  return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}

// The fallback is not JSON itself, so a failed write cannot pass for an expected text or be read
// back.
std::string write(const Value& v) { return Json::write(v).value_or("<failed>"); }

}  // namespace

TEST(JsonRead, BuildsMutableContainersWithTypedScalarsInDocumentOrder) {
  Value v = parseOk(R"({"z":1,"a":[true,null,-2.5,"桔瓦网\n\"\u00e9\ud83d\ude00"],"m":{"k":{}},"e":[]})");
  const Dictionary& d = *v.dictionaryValue();
  EXPECT_TRUE(d.isMutable());
  EXPECT_EQ(d.keys(), (std::vector<std::string>{"z", "a", "m", "e"}));
  EXPECT_TRUE(d.get("z").isInt());
  const Array& a = *d.get("a").arrayValue();
  EXPECT_TRUE(a.isMutable());
  EXPECT_TRUE(a[0].isBool() && a[0].boolValue());
  EXPECT_TRUE(a[1].isNull());
  EXPECT_TRUE(a[2].isDouble());
  EXPECT_EQ(a[2].doubleValue(), -2.5);
  EXPECT_EQ(a[3].stringValue(), "桔瓦网\n\"\xC3\xA9\xF0\x9F\x98\x80");
  const auto& inner = d.get("m").dictionaryValue()->get("k").dictionaryValue();
  ASSERT_TRUE(inner);
  EXPECT_TRUE(inner->isMutable());
  // Nested containers must take changes as well, even when they were empty in the text.
  EXPECT_TRUE(inner->set("new", 1));
  EXPECT_TRUE(d.get("e").arrayValue()->push(1));
}

TEST(JsonRead, ScalarDocuments) {
  EXPECT_EQ(parseOk("42"), Value(42));
  EXPECT_TRUE(parseOk(" \"s\" ").isString());
  EXPECT_TRUE(parseOk("null").isNull());
  EXPECT_TRUE(parseOk("false").isBool());
}

TEST(JsonRead, NumbersKeepIntegersAndWidenWhatDoesNotFit) {
  // An integer stays one up to the 64-bit limits; 2^63, one past the top, becomes a double. 2^64 -
  // 1 has no exact double and rounds to 2^64, as the literal it is compared with does. 1e-400 is
  // too small and becomes 0 instead of an error, and 1E2 is a double because of its exponent,
  // though its value is whole.
  Value v = parseOk(
      "[9223372036854775807,-9223372036854775808,9223372036854775808,18446744073709551615,"
      "123456789012345678901234567890,-123456789012345678901234567890,1e-400,0.1,1E2]");
  const Array& a = *v.arrayValue();
  EXPECT_TRUE(a[0].isInt());
  EXPECT_EQ(a[0].intValue(), std::numeric_limits<std::int64_t>::max());
  EXPECT_TRUE(a[1].isInt());
  EXPECT_EQ(a[1].intValue(), std::numeric_limits<std::int64_t>::min());
  EXPECT_TRUE(a[2].isDouble());
  EXPECT_EQ(a[2].doubleValue(), 9223372036854775808.0);
  EXPECT_EQ(a[3].doubleValue(), 18446744073709551615.0);
  EXPECT_TRUE(a[4].isDouble());
  EXPECT_DOUBLE_EQ(a[4].doubleValue(), 1.2345678901234568e29);
  EXPECT_DOUBLE_EQ(a[5].doubleValue(), -1.2345678901234568e29);
  EXPECT_EQ(a[6].doubleValue(), 0.0);
  EXPECT_EQ(a[7].doubleValue(), 0.1);
  EXPECT_TRUE(a[8].isDouble());
  EXPECT_DOUBLE_EQ(parseOk("123456789012345678901234567890").doubleValue(), 1.2345678901234568e29);
}

TEST(JsonRead, RefusesNumbersBeyondTheDoubleRange) {
  // The largest double is about 1.8e308. Plain digits can pass it too, as the 400 nines do, and
  // the text with the 24-digit integer meets 1e400 on the slower reader.
  const std::vector<std::string> texts = {"[1e400]", "-1e400", "{\"a\":[1,2,1.5e999]}",
                                          "[123456789012345678901234, 1e400]",
                                          "[" + std::string(400, '9') + "]"};
  for (const std::string& text : texts) EXPECT_EQ(parseError(text), Json::kNumberOutOfRange) << text;
}

TEST(JsonRead, RefusesTextThatIsNotJson) {
  // Besides broken syntax, these cover text left over after a complete value, such as "{} {}", and
  // an escaped lone surrogate. The latter is kNotJson and not kInvalidUtf8, because its bytes are
  // plain ASCII.
  const char* cases[] = {
      "",
      "   ",
      "{",
      "[1,]",
      "{\"a\" 1}",
      "[1 2]",
      "{\"a\":1}}",
      "[1] x",
      "{} {}",
      "nul",
      "tru",
      "01",
      "[01]",
      "-",
      "1.",
      ".5",
      "\"abc",
      "{'a':1}",
      "{a:1}",
      "[1,2]]",
      "\"\\uD800\"",
      "\"a\x01b\"",
      "NaN",
      "[Infinity]",
      "\"\\x\"",
      "{\"a\":1,}",
      // Bad text after an integer that is too wide, which sends the text down the slower reader.
      "[123456789012345678901234, {\"a\" 1}]",
      "[123456789012345678901234] x",
      "123456789012345678901234 5",
      "[123456789012345678901234,01]",
  };
  for (const char* text : cases) EXPECT_EQ(parseError(text), Json::kNotJson) << text;
  // A default view has a null data pointer as well as no length, unlike the empty literal above.
  EXPECT_EQ(parseError(std::string_view()), Json::kNotJson);
}

TEST(JsonRead, RefusesInvalidUtf8) {
  // In turn: a byte UTF-8 never uses, a lead byte without its continuation, an overlong form, an
  // encoded surrogate, and a bad byte after a complete document. The last shows that the encoding
  // error wins over the one for trailing text.
  for (const char* text :
       {"\"\xff\"", "[\"\xc3\x28\"]", "{\"\xc0\xaf\":1}", "[\"\xed\xa0\x80\"]", "[\"ok\"]\xfe"})
    EXPECT_EQ(parseError(text), Json::kInvalidUtf8) << text;
}

TEST(JsonRead, LimitsNestingDepth) {
  EXPECT_FALSE(parseOk(nested(Json::kMaxDepth, "1")).isAbsent());
  EXPECT_EQ(parseError(nested(Json::kMaxDepth + 1)), Json::kTooDeep);
  EXPECT_EQ(parseError(nested(100000)), Json::kTooDeep);
  // A second brace cannot follow the first, since a key must come there, so this is a syntax error
  // long before the depth counts.
  EXPECT_EQ(parseError(std::string(100000, '{')), Json::kNotJson);
  // The same limit holds on the slower reader.
  EXPECT_EQ(parseError("[123456789012345678901234," + nested(Json::kMaxDepth) + "]"), Json::kTooDeep);
}

TEST(JsonRead, DuplicateKeysKeepTheLastValueAtTheFirstPosition) {
  Value small = parseOk(R"({"a":1,"b":2,"a":3})");
  EXPECT_EQ(small.dictionaryValue()->count(), 2u);
  EXPECT_EQ(small.dictionaryValue()->keys(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(small.dictionaryValue()->get("a"), Value(3));

  // The same rule with more keys: k0 to k39, then k7 again. The count stays 40, and k7 keeps index
  // 7 with its new text.
  std::string text = "{";
  for (int i = 0; i < 40; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  text += "\"k7\":\"again\"}";
  Value large = parseOk(text);
  EXPECT_EQ(large.dictionaryValue()->count(), 40u);
  EXPECT_EQ(large.dictionaryValue()->get("k7"), Value("again"));
  EXPECT_EQ(large.dictionaryValue()->entries()[7].first, "k7");
  EXPECT_EQ(large.dictionaryValue()->get("k39"), Value(39));
}

TEST(JsonRead, LargeDocumentsParseAndLeaveTheReaderUsable) {
  std::string text = "[";
  // The loop ends on size, not on a count: each element takes 37 bytes with its comma, so five
  // megabytes hold about 141,000 of them.
  for (int i = 0; text.size() < 5 * 1024 * 1024; ++i)
    text += (i ? "," : "") + std::string(R"({"k":"桔瓦网桔瓦网","n":12345})");
  text += "]";
  Value big = parseOk(text);
  EXPECT_GT(big.arrayValue()->count(), 100000u);
  // Whatever the reader keeps from the big document must not shift the depth limit for the next
  // ones.
  EXPECT_EQ(parseOk(nested(Json::kMaxDepth, "1")).type(), Value::Type::Array);
  EXPECT_EQ(parseError(nested(Json::kMaxDepth + 1)), Json::kTooDeep);
}

// Large documents are parsed with buffers kept from one to the next, and fill
// memory that earlier documents let go of: documents still held never lose theirs.
TEST(JsonRead, LargeDocumentsHeldTogetherStayIntactWhileLaterOnesReuseMemory) {
  // The index is part of each text, so an item overwritten by another document, or by its
  // neighbour, no longer matches.
  auto make = [](const std::string& word) {
    std::string text = "[";
    for (int i = 0; text.size() < 5 * 1024 * 1024; ++i)
      text += (i ? "," : "") + std::string(R"({"k":")") + word + std::to_string(i) + R"(","n":)" +
              std::to_string(i) + "}";
    return text + "]";
  };
  const std::string a = make("桔瓦网"), b = make("abc");
  auto check = [](const Value& v, const std::string& word) {
    const auto& items = *v.arrayValue();
    ASSERT_GT(items.count(), 100000u);
    // Looks at every 997th item, which spreads the checks over the whole array at little cost.
    for (std::size_t i = 0; i < items.count(); i += 997) {
      const auto& item = *items.at(i).dictionaryValue();
      ASSERT_EQ(item.get("k").stringValue(), word + std::to_string(i));
      ASSERT_EQ(item.get("n"), Value(static_cast<long long>(i)));
    }
  };
  Value first = parseOk(a);
  // Read where it lies, and copied first (no room after the view's text).
  Value second = parseOk(std::string_view(a));
  // Frees one large document while another is held, so the next parse can take over that memory;
  // second is checked only after both later parses.
  first = Value();
  Value third = parseOk(b);
  Value fourth = parseOk(std::string_view(b));
  check(second, "桔瓦网");
  check(third, "abc");
  check(fourth, "abc");
  second = third = fourth = Value();
  // With no document left alive, what is counted here is memory kept for the next large one.
  EXPECT_GT(base::ValueBlock::keptLargeChunkBytes(), 0u);
  check(parseOk(a), "桔瓦网");
  // Small documents after them: the large buffers go after a few.
  for (int i = 0; i < 20; ++i) parseOk("{\"small\":" + std::to_string(i) + "}");
  EXPECT_EQ(base::ValueBlock::keptLargeChunkBytes(), 0u);
}

TEST(JsonRead, ReadersOnSeveralThreadsDoNotInterfere) {
  std::vector<std::thread> threads;
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    // Each thread writes only its own element of failures, so no lock is needed, and the main
    // thread reads them after joining.
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < 300; ++i) {
        std::string text = "{\"t\":" + std::to_string(t) + ",\"i\":[" + std::to_string(i) + ",\"x\"]}";
        // Every seventh text is cut short, so each thread's good parses also follow failed ones.
        auto v = Json::parse(i % 7 == 0 ? "[1," : text);
        bool ok = i % 7 == 0 ? !v.ok()
                             : v && v->dictionaryValue()->get("t") == Value(t) &&
                                   v->dictionaryValue()->get("i").arrayValue()->at(0) == Value(i);
        if (!ok) ++failures[t];
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

TEST(JsonWrite, CompactInInsertionOrderWithEscapes) {
  auto d = Dictionary::make({{"b", 1},
                             {"a", Array::make({Value(true), Value::null(), Value(-7), Value(2.5)})},
                             {"s", "q\"\\/\n\r\t\b\f\x01\x1f 桔"},
                             {"e", Dictionary::make()}});
  EXPECT_EQ(write(Value(d)),
            R"({"b":1,"a":[true,null,-7,2.5],"s":"q\"\\/\n\r\t\b\f\u0001\u001f 桔","e":{}})");
  EXPECT_EQ(Json::write(Value(d), {.pretty = true}).value(),
            "{\n  \"b\": 1,\n  \"a\": [\n    true,\n    null,\n    -7,\n    2.5\n  ],\n"
            "  \"s\": \"q\\\"\\\\/\\n\\r\\t\\b\\f\\u0001\\u001f 桔\",\n  \"e\": {}\n}");
}

TEST(JsonWrite, EmbeddedNulAndControlCharactersSurviveARoundTrip) {
  Value v = parseOk(R"(["a\u0000b","\u001f\t"])");
  // The length is given because a plain C string would end at the NUL.
  EXPECT_EQ(v.arrayValue()->at(0).stringValue(), std::string("a\0b", 3));
  EXPECT_EQ(write(v), R"(["a\u0000b","\u001f\t"])");
}

TEST(JsonWrite, NumbersReadBackAsTheSameKindAndValue) {
  // Holds both integer limits and doubles that are hard to print: the smallest positive one,
  // 5e-324, and 1.0 / 3, which has no finite decimal form.
  std::vector<Value> values = {Value(0),         Value(-1),     Value(INT64_MAX), Value(INT64_MIN),
                               Value(3.0),       Value(-0.0),   Value(0.1),       Value(1e300),
                               Value(-2.5e-300), Value(5e-324), Value(1.0 / 3),   Value(123456789.125)};
  for (const Value& v : values) {
    Value back = Json::parse(write(v)).value_or({});
    EXPECT_EQ(back.type(), v.type()) << write(v);
    if (v.isDouble()) {
      EXPECT_EQ(back.doubleValue(), v.doubleValue()) << write(v);
    } else {
      EXPECT_EQ(back.intValue(), v.intValue()) << write(v);
    }
  }
  // Without the ".0" the text would read back as an integer.
  EXPECT_EQ(write(Value(3.0)), "3.0");
  EXPECT_EQ(write(Value(INT64_MIN)), "-9223372036854775808");
}

TEST(JsonWrite, DocumentsRoundTripAndWriteDeterministically) {
  const char* text =
      R"({"ret":1,"data":[{"uid":"100","n":100,"name":"张三","pics":[[1,2],[3.5]],"f":false,"x":null}],"t":"ok"})";
  Value v = parseOk(text);
  std::string once = write(v);
  // Byte equality works because the text is already compact and spelled as the writer spells it.
  // It also keeps "100" and 100 apart.
  EXPECT_EQ(once, text);
  EXPECT_EQ(Json::parse(once).value_or({}), v);
  EXPECT_EQ(write(v.deepCopy()), once);
}

TEST(JsonWrite, RefusesWhatJsonCannotCarry) {
  // Absent is not null: Value() is refused, inside an array too, while Value::null() is written as
  // null. NaN, infinity, raw bytes and plain objects have no JSON form. Bad UTF-8 has its own code
  // and is looked for in keys as well; "\xc3" is a lead byte with nothing after it.
  struct Case {
    Value value;
    long long code;
  } cases[] = {
      {Value(), Json::kNotWritable},
      {Value(Array::make({Value(std::nan(""))})), Json::kNotWritable},
      {Value(std::numeric_limits<double>::infinity()), Json::kNotWritable},
      {Value(base::Bytes{1, 2}), Json::kNotWritable},
      {Value(Array::make({Value()})), Json::kNotWritable},
      {Value(std::make_shared<base::Object>()), Json::kNotWritable},
      {Value("bad \xff byte"), Json::kInvalidUtf8},
      {Value(Dictionary::make({{"\xc3", 1}})), Json::kInvalidUtf8},
  };
  for (const auto& c : cases) {
    auto written = Json::write(c.value);
    ASSERT_FALSE(written.ok()) << c.value.description();
    EXPECT_EQ(written.error().code, c.code) << c.value.description();
  }
}

TEST(JsonWrite, StopsAtTheDepthLimitInsteadOfRecursingForever) {
  auto loop = Array::make();
  // The array now contains itself, so only the depth limit can end the writing.
  loop->push(Value(loop));
  auto written = Json::write(Value(loop));
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().code, Json::kTooDeep);
  loop->clear();  // break the cycle
}

TEST(JsonRead, TextReadInPlaceOrCopiedGivesTheSameValue) {
  const std::string text =
      R"({"a":[1,2.5,"a text well beyond the inline size",{"b":null}],"c":"\u00e9t\u00e9"})";
  // The calls below differ only in what lies behind the text: a bare view, a string with at least
  // 128 spare bytes, and a string as it was allocated. None of that may show in the result.
  std::string roomy = text;
  roomy.reserve(text.size() + 128);  // room for the parser to read past the end
  const Value expected = parseOk(std::string_view(text));
  EXPECT_EQ(Json::parse(roomy).value_or({}), expected);
  EXPECT_EQ(Json::parse(text).value_or({}), expected);
  EXPECT_EQ(expected.dictionaryValue()->get("c").stringValue(), "été");
  EXPECT_EQ(Json::parse(std::string("[1,")).error().code, Json::kNotJson);
}

TEST(JsonRead, KeysAndTextsOfEveryLengthStayApartUnlessRepeated) {
  // Keys around the inline size and the word sizes that differ in one byte only
  // (first, middle or last), each holding its own text; one long key repeated.
  std::vector<std::string> keys = {""};
  for (std::size_t n = 1; n <= 24; ++n) {
    const std::string same(n, 'k');
    keys.push_back(same);
    // For short lengths these positions coincide: with n = 2 they are 1, 1 and 0. The search below
    // drops the repeats, which leaves 94 keys, the empty one included.
    for (std::size_t at : {n - 1, n / 2, std::size_t(0)}) {
      std::string key = same;
      key[at] = 'x';
      if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    }
  }
  // This is the 24-byte key with its middle byte changed, so it is already in the list.
  const std::string repeated = std::string(12, 'k') + "x" + std::string(11, 'k');
  auto member = [](const std::string& key, const std::string& text) {
    return "\"" + key + "\":\"" + text + "\"";
  };
  // All keys in one object (signatures collide, large objects are indexed), and
  // the keys of each length in a small object of their own (searched in order).
  std::string all = "{", byLength = "{";
  // Keys of one length stand next to each other, so a change of length closes one group and opens
  // the next: {"n0":{"":"v"},"n1":{"k":"vk","x":"vx"},"n2":{ and so on.
  for (std::size_t i = 0; i < keys.size(); ++i) {
    all += (i ? "," : "") + member(keys[i], "v" + keys[i]);
    const bool firstOfLength = i == 0 || keys[i].size() != keys[i - 1].size();
    if (i && firstOfLength) byLength += "},";
    if (firstOfLength) byLength += "\"n" + std::to_string(keys[i].size()) + "\":{";
    byLength += (firstOfLength ? "" : ",") + member(keys[i], "v" + keys[i]);
  }
  // The repeat ends the last object of each (that of the longest keys).
  all += "," + member(repeated, "again") + "}";
  byLength += "," + member(repeated, "again") + "}}";

  const Value one = parseOk(all);
  const Dictionary& d = *one.dictionaryValue();
  // The repeated key adds no entry; it keeps its first position and takes the text "again".
  ASSERT_EQ(d.count(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(d.entries()[i].first, keys[i]);
    EXPECT_EQ(d.get(keys[i]), Value(keys[i] == repeated ? "again" : "v" + keys[i])) << keys[i];
  }
  EXPECT_EQ(d.get(std::string(25, 'k')), Value());

  const Value split = parseOk(byLength);
  std::size_t found = 0;
  for (const auto& [name, group] : *split.dictionaryValue()) {
    const Dictionary& g = *group.dictionaryValue();
    for (const auto& [key, text] : g) {
      EXPECT_EQ(name, "n" + std::to_string(key.size()));
      EXPECT_EQ(g.get(key), text);
      EXPECT_EQ(text, Value(key == repeated ? "again" : "v" + key.str()));
      // No key contains a 'y', so this near miss must not be found. The empty key is skipped
      // because it has no last byte to change.
      std::string near = key;
      if (!near.empty()) {
        near.back() = 'y';
        EXPECT_EQ(g.get(near), Value()) << near;
      }
      ++found;
    }
  }
  // Shows that the groups together hold all the keys, so the checks inside the loops did run.
  EXPECT_EQ(found, keys.size());
}
