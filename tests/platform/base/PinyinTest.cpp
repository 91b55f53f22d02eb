// The check of the generated pinyin tables (tools/pinyin, scripts/generate-pinyin):
// the telling rows, bounds and syllable forms they must keep, and the conversions
// on top of them.

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "platform/base/Pinyin.h"
#include "platform/base/Utf16.h"

using base::Pinyin;

namespace {

char32_t cp(std::string_view utf8) {
  std::size_t i = 0;
  return base::decodeUtf8(utf8, i);
}

}  // namespace

TEST(PinyinTest, FirstLettersKeepTheTellingRowsAndPolyphonicSurnames) {
  struct Row {
    const char* character;
    char letter;
  };
  // One letter a character, not always its surname reading: 单 d (not shan), 仇 c
  // (not qiu), 区 q (not ou), 查 c (not zha), 乐 l (not yue), 覃 t (not qin), 解 j
  // (not xie), 曾 c, 长 z, 重 z.
  const Row rows[] = {{"一", 'y'}, {"丁", 'd'}, {"丂", 'k'}, {"七", 'q'}, {"丄", 's'},
                      {"丅", 'x'}, {"万", 'w'}, {"丈", 'z'}, {"三", 's'}, {"上", 's'},
                      {"长", 'z'}, {"重", 'z'}, {"行", 'x'}, {"曾", 'c'}, {"单", 'd'},
                      {"解", 'j'}, {"仇", 'c'}, {"区", 'q'}, {"查", 'c'}, {"乐", 'l'},
                      {"覃", 't'}, {"尉", 'w'}, {"沈", 's'}, {"朴", 'p'}, {"龥", 'y'}};
  for (const auto& row : rows) EXPECT_EQ(Pinyin::firstLetter(cp(row.character)), row.letter) << row.character;

  int count = 0;
  std::set<char> letters;
  for (char32_t c = 0x4E00; c <= 0x9FA5; ++c, ++count) letters.insert(Pinyin::firstLetter(c));
  EXPECT_EQ(count, 20902);
  EXPECT_EQ(letters, (std::set<char>{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'j', 'k', 'l', 'm',
                                     'n', 'o', 'p', 'q', 'r', 's', 't', 'w', 'x', 'y', 'z'}));
  EXPECT_EQ(Pinyin::firstLetter(0x4DFF), 0);
  EXPECT_EQ(Pinyin::firstLetter(0x9FA6), 0);
}

TEST(PinyinTest, SyllablesFollowTheGbArrangement) {
  struct Range {
    int first, last;
    const char* syllable;
  };
  const Range ranges[] = {{1601, 1602, "A"},   {1603, 1615, "AI"}, {1616, 1624, "AN"},   {1625, 1627, "ANG"},
                          {1628, 1636, "AO"},  {5566, 5573, "ZU"}, {5574, 5575, "ZUAN"}, {5576, 5579, "ZUI"},
                          {5580, 5581, "ZUN"}, {5582, 5589, "ZUO"}};
  for (const auto& r : ranges) {
    EXPECT_NE(Pinyin::syllable(r.first - 1), r.syllable) << r.first;
    for (int n = r.first; n <= r.last; ++n) EXPECT_EQ(Pinyin::syllable(n), r.syllable) << n;
    EXPECT_NE(Pinyin::syllable(r.last + 1), r.syllable) << r.last;
  }
  EXPECT_EQ(Pinyin::syllable(5601), "CHU");  // 亍, the first of level 2
  for (int none : {0, 1, 101, 1594, 1600, 5590, 5600, 8795, 8801, 9494})
    EXPECT_EQ(Pinyin::syllable(none), "") << none;

  // Every value is one of the 400 syllables.
  const char* all =
      "A AI AN ANG AO BA BAI BAN BANG BAO BEI BEN BENG BI BIAN BIAO BIE BIN BING BO BU CA CAI CAN CANG CAO "
      "CE CEN "
      "CENG CHA CHAI CHAN CHANG CHAO CHE CHEN CHENG CHI CHONG CHOU CHU CHUAI CHUAN CHUANG CHUI CHUN CHUO CI "
      "CONG COU "
      "CU CUAN CUI CUN CUO DA DAI DAN DANG DAO DE DENG DI DIA DIAN DIAO DIE DING DIU DONG DOU DU DUAN DUI "
      "DUN DUO E "
      "EN ER FA FAN FANG FEI FEN FENG FO FOU FU GA GAI GAN GANG GAO GE GEI GEN GENG GONG GOU GU GUA GUAI "
      "GUAN GUANG "
      "GUI GUN GUO HA HAI HAN HANG HAO HE HEI HEN HENG HONG HOU HU HUA HUAI HUAN HUANG HUI HUN HUO JI JIA "
      "JIAN JIANG "
      "JIAO JIE JIN JING JIONG JIU JU JUAN JUE JUN KA KAI KAN KANG KAO KE KEN KENG KONG KOU KU KUA KUAI KUAN "
      "KUANG KUI "
      "KUN KUO LA LAI LAN LANG LAO LE LEI LENG LI LIA LIAN LIANG LIAO LIE LIN LING LIU LONG LOU LU LUAN LUE "
      "LUN LUO M "
      "MA MAI MAN MANG MAO ME MEI MEN MENG MI MIAN MIAO MIE MIN MING MIU MO MOU MU N NA NAI NAN NANG NAO NE "
      "NEI NEN "
      "NENG NI NIAN NIANG NIAO NIE NIN NING NIU NONG NOU NU NUAN NUE NUO O OU PA PAI PAN PANG PAO PEI PEN "
      "PENG PI "
      "PIAN PIAO PIE PIN PING PO POU PU QI QIA QIAN QIANG QIAO QIE QIN QING QIONG QIU QU QUAN QUE QUN RAN "
      "RANG RAO RE "
      "REN RENG RI RONG ROU RU RUAN RUI RUN RUO SA SAI SAN SANG SAO SE SEN SENG SHA SHAI SHAN SHANG SHAO SHE "
      "SHEN "
      "SHENG SHI SHOU SHU SHUA SHUAI SHUAN SHUANG SHUI SHUN SHUO SI SONG SOU SU SUAN SUI SUN SUO TA TAI TAN "
      "TANG TAO "
      "TE TENG TI TIAN TIAO TIE TING TONG TOU TU TUAN TUI TUN TUO WA WAI WAN WANG WEI WEN WENG WO WU XI XIA "
      "XIAN "
      "XIANG XIAO XIE XIN XING XIONG XIU XU XUAN XUE XUN YA YAN YANG YAO YE YI YIN YING YO YONG YOU YU YUAN "
      "YUE YUN "
      "ZA ZAI ZAN ZANG ZAO ZE ZEI ZEN ZENG ZHA ZHAI ZHAN ZHANG ZHAO ZHE ZHEN ZHENG ZHI ZHONG ZHOU ZHU ZHUA "
      "ZHUAI "
      "ZHUAN ZHUANG ZHUI ZHUN ZHUO ZI ZONG ZOU ZU ZUAN ZUI ZUN ZUO";
  std::set<std::string> syllables;
  std::istringstream in(all);
  for (std::string s; in >> s;) syllables.insert(s);
  ASSERT_EQ(syllables.size(), 400u);
  int level1 = 0, level2 = 0;
  for (int row = 16; row <= 87; ++row)
    for (int cell = 1; cell <= 94; ++cell) {
      std::string s(Pinyin::syllable(row * 100 + cell));
      if (s.empty()) continue;
      EXPECT_TRUE(syllables.count(s)) << row * 100 + cell << " " << s;
      ++(row <= 55 ? level1 : level2);
    }
  EXPECT_EQ(level1, 3755);
  EXPECT_GT(level2, 2900);
  EXPECT_LT(level2, 3008);
}

TEST(PinyinTest, FullConversionOfNamesAndTheirOddities) {
  struct Case {
    const char* text;
    const char* full;
    const char* initials;
  };
  const Case cases[] = {
      {"张三", "ZHANGSAN", "ZS"},
      {"Li 明", "LI MING", "LI M"},
      {"长城", "CHANGCHENG", "CC"},
      // Polyphonic characters and surnames take their syllable of the GB arrangement.
      {"曾行重乐单区查解沈覃", "ZENGXINGZHONGLEDANQUCHAJIESHENTAN", "ZXZLDQCJST"},
      {"驴吕女略虐", "LULUNULUENUE", "LLNLN"},
      {"亍", "CHU", "C"},
      {"丨丿丶", "", ""},            // bare radicals have no syllable
      {"王Ａ五", "WANGWU", "WW"},    // a full-width letter (row 3) is dropped
      {"李😀四", "LISI", "LS"},       // so is an emoji, and what follows stays
      {"陈㐀东", "CHENDONG", "CD"},  // and a character outside GB2312
      {"a`{|}~\x7f", "A@[\\]^_", "A@[\\]^_"},
      {"", "", ""},
      {"\xff\xfe", "", ""},  // not UTF-8
  };
  for (const auto& c : cases) {
    auto out = Pinyin::convert(c.text);
    EXPECT_EQ(out.full, c.full) << c.text;
    EXPECT_EQ(out.initials, c.initials) << c.text;
  }
}

TEST(PinyinTest, QuickLetterLooksAtTheFirstUnitOnly) {
  struct Case {
    const char* text;
    char letter;
  };
  const Case cases[] = {{"张三", 'Z'}, {"zoe", 'Z'}, {"Zoe", 'Z'}, {"9号", '#'}, {"长城", 'Z'}, {"曾", 'C'},
                        {" 张", '#'},  {"鿦", '#'}, {"😀", '#'},   {"あ", '#'},  {"한", '#'},   {"㐀", '#'}};
  for (const auto& c : cases) EXPECT_EQ(Pinyin::quickLetter(c.text), c.letter) << c.text;
  EXPECT_EQ(Pinyin::quickLetter(""), std::nullopt);
}
