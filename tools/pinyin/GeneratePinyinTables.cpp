// Writes the pinyin tables (platform/base/PinyinTables.inc) from ICU's Han-Latin
// transliteration:
//   - the first letter of every code point from U+4E00 to U+9FA5;
//   - the syllable of every GB2312 level-1 character (rows 16 to 55), as ranges;
//   - the syllable of every GB2312 level-2 character (rows 56 to 87) that has one.
//
// Level 1 is arranged in pinyin order, so each character's syllable is the block it
// stands in: a character with several readings (长 among the CHANG, 曾 among the ZENG)
// gets the one of its place, found as the non-decreasing run of syllables that
// disagrees least with ICU's readings. Level 2 takes ICU's reading where it is one
// of the 400 syllables; the bare radicals 丨 丿 丶 have none.
//
// Run by scripts/generate-pinyin, which then runs the check (the pinyin tests) on
// the new tables. The output is committed; the client never needs ICU's data for this.
//
//   generate_pinyin_tables OUTPUT

#include <unicode/translit.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kSyllables =
    "A AI AN ANG AO BA BAI BAN BANG BAO BEI BEN BENG BI BIAN BIAO BIE BIN BING BO BU CA CAI CAN CANG CAO CE "
    "CEN CENG CHA CHAI CHAN CHANG CHAO CHE CHEN CHENG CHI CHONG CHOU CHU CHUAI CHUAN CHUANG CHUI CHUN CHUO "
    "CI "
    "CONG COU CU CUAN CUI CUN CUO DA DAI DAN DANG DAO DE DENG DI DIA DIAN DIAO DIE DING DIU DONG DOU DU DUAN "
    "DUI DUN DUO E EN ER FA FAN FANG FEI FEN FENG FO FOU FU GA GAI GAN GANG GAO GE GEI GEN GENG GONG GOU GU "
    "GUA GUAI GUAN GUANG GUI GUN GUO HA HAI HAN HANG HAO HE HEI HEN HENG HONG HOU HU HUA HUAI HUAN HUANG HUI "
    "HUN HUO JI JIA JIAN JIANG JIAO JIE JIN JING JIONG JIU JU JUAN JUE JUN KA KAI KAN KANG KAO KE KEN KENG "
    "KONG KOU KU KUA KUAI KUAN KUANG KUI KUN KUO LA LAI LAN LANG LAO LE LEI LENG LI LIA LIAN LIANG LIAO LIE "
    "LIN LING LIU LONG LOU LU LUAN LUE LUN LUO M MA MAI MAN MANG MAO ME MEI MEN MENG MI MIAN MIAO MIE MIN "
    "MING "
    "MIU MO MOU MU N NA NAI NAN NANG NAO NE NEI NEN NENG NI NIAN NIANG NIAO NIE NIN NING NIU NONG NOU NU "
    "NUAN "
    "NUE NUO O OU PA PAI PAN PANG PAO PEI PEN PENG PI PIAN PIAO PIE PIN PING PO POU PU QI QIA QIAN QIANG "
    "QIAO "
    "QIE QIN QING QIONG QIU QU QUAN QUE QUN RAN RANG RAO RE REN RENG RI RONG ROU RU RUAN RUI RUN RUO SA SAI "
    "SAN SANG SAO SE SEN SENG SHA SHAI SHAN SHANG SHAO SHE SHEN SHENG SHI SHOU SHU SHUA SHUAI SHUAN SHUANG "
    "SHUI SHUN SHUO SI SONG SOU SU SUAN SUI SUN SUO TA TAI TAN TANG TAO TE TENG TI TIAN TIAO TIE TING TONG "
    "TOU TU TUAN TUI TUN TUO WA WAI WAN WANG WEI WEN WENG WO WU XI XIA XIAN XIANG XIAO XIE XIN XING XIONG "
    "XIU "
    "XU XUAN XUE XUN YA YAN YANG YAO YE YI YIN YING YO YONG YOU YU YUAN YUE YUN ZA ZAI ZAN ZANG ZAO ZE ZEI "
    "ZEN "
    "ZENG ZHA ZHAI ZHAN ZHANG ZHAO ZHE ZHEN ZHENG ZHI ZHONG ZHOU ZHU ZHUA ZHUAI ZHUAN ZHUANG ZHUI ZHUN ZHUO "
    "ZI "
    "ZONG ZOU ZU ZUAN ZUI ZUN ZUO";

// Bare radicals of level 2 that are no characters of their own.
const char32_t kNoReading[] = {0x4E28, 0x4E3F, 0x4E36};

// First letters of the code points that ICU leaves without a reading: unit ligatures,
// read by their first syllable (兙 shike, 兡 baike, 嗧 jialun, 瓧 shiwa, 瓰 fenwa, 瓱 maowa,
// 瓼 baiwa, 甅 liwa), and two characters without a Mandarin reading of their own,
// filed under the reading of their sound part (桛 under 世, 烪 under 丞).
const std::map<char32_t, char> kGivenLetters = {
    {0x5159, 's'}, {0x5161, 'b'}, {0x55E7, 'j'}, {0x685B, 's'}, {0x70EA, 'c'},
    {0x74E7, 's'}, {0x74F0, 'f'}, {0x74F1, 'm'}, {0x74FC, 'b'}, {0x7505, 'l'},
};

class Reader {
 public:
  Reader() {
    UErrorCode status = U_ZERO_ERROR;
    t_.reset(icu::Transliterator::createInstance("Han-Latin; Latin-ASCII; Upper", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) throw std::runtime_error("no Han-Latin transliterator");
  }
  // The upper-case toneless reading, or "" when ICU has none (it leaves the character).
  std::string operator()(char32_t c) const {
    icu::UnicodeString u(static_cast<UChar32>(c));
    t_->transliterate(u);
    std::string out;
    u.toUTF8String(out);
    for (char ch : out)
      if (ch < 'A' || ch > 'Z') return "";
    return out;
  }

 private:
  std::unique_ptr<icu::Transliterator> t_;
};

char32_t gb2312(int row, int cell, UConverter* cnv) {
  char bytes[2] = {static_cast<char>(row + 0xA0), static_cast<char>(cell + 0xA0)};
  UChar out[4];
  UErrorCode status = U_ZERO_ERROR;
  int n = ucnv_toUChars(cnv, out, 4, bytes, 2, &status);
  // Unassigned cells decode to substitutes or private-use code points: no character.
  if (U_FAILURE(status) || n != 1 || out[0] < 0x4E00 || out[0] > 0x9FFF) return 0;
  return out[0];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: generate_pinyin_tables OUTPUT\n");
    return 2;
  }
  std::vector<std::string> syllables;
  {
    std::istringstream in(kSyllables);
    for (std::string s; in >> s;) syllables.push_back(s);
  }
  std::map<std::string, int> indexOf;
  for (std::size_t i = 0; i < syllables.size(); ++i) indexOf[syllables[i]] = static_cast<int>(i);
  Reader read;

  // First letters.
  std::string letters;
  int missing = 0;
  for (char32_t c = 0x4E00; c <= 0x9FA5; ++c) {
    std::string r = read(c);
    if (!r.empty()) {
      letters.push_back(static_cast<char>(r[0] - 'A' + 'a'));
    } else if (auto given = kGivenLetters.find(c); given != kGivenLetters.end()) {
      letters.push_back(given->second);
    } else {
      ++missing;
      letters.push_back('?');  // refused below
    }
  }

  UErrorCode status = U_ZERO_ERROR;
  UConverter* cnv = ucnv_open("GB2312", &status);
  if (U_FAILURE(status)) {
    std::fprintf(stderr, "no GB2312 converter\n");
    return 1;
  }

  // Level 1: the readings in code order, then the least-disagreeing non-decreasing run.
  std::vector<int> codes;
  std::vector<int> wanted;  // -1: any
  for (int row = 16; row <= 55; ++row)
    for (int cell = 1; cell <= 94; ++cell) {
      char32_t c = gb2312(row, cell, cnv);
      if (!c) continue;
      codes.push_back(row * 100 + cell);
      auto found = indexOf.find(read(c));
      wanted.push_back(found == indexOf.end() ? -1 : found->second);
    }
  const int n = static_cast<int>(codes.size()), k = static_cast<int>(syllables.size());
  // cost[i][s]: least disagreements of characters 0..i with character i given syllable s.
  std::vector<std::vector<int>> cost(n, std::vector<int>(k));
  std::vector<std::vector<int>> from(n, std::vector<int>(k));
  for (int i = 0; i < n; ++i) {
    int best = 0, bestAt = 0;
    for (int s = 0; s < k; ++s) {
      int own = wanted[i] < 0 || wanted[i] == s ? 0 : 1;
      if (i == 0) {
        cost[i][s] = own;
        continue;
      }
      // The previous character's best over syllables up to s; ties keep the earlier
      // syllable, so a disputed character stays in the block before it.
      if (s == 0 || cost[i - 1][s] < best) {
        best = cost[i - 1][s];
        bestAt = s;
      }
      cost[i][s] = best + own;
      from[i][s] = bestAt;
    }
  }
  std::vector<int> chosen(n);
  chosen[n - 1] =
      static_cast<int>(std::min_element(cost[n - 1].begin(), cost[n - 1].end()) - cost[n - 1].begin());
  for (int i = n - 1; i > 0; --i) chosen[i - 1] = from[i][chosen[i]];
  int disagreements = cost[n - 1][chosen[n - 1]];

  struct Range {
    int first, last, syllable;
  };
  std::vector<Range> ranges;
  for (int i = 0; i < n; ++i) {
    if (!ranges.empty() && ranges.back().syllable == chosen[i] && ranges.back().last + 1 == codes[i] &&
        codes[i] % 100 != 1)
      ranges.back().last = codes[i];
    else if (!ranges.empty() && ranges.back().syllable == chosen[i] && codes[i] % 100 == 1 &&
             ranges.back().last % 100 == 94 && ranges.back().last / 100 + 1 == codes[i] / 100)
      ranges.back().last = codes[i];  // a block that goes on in the next row
    else
      ranges.push_back({codes[i], codes[i], chosen[i]});
  }

  // Level 2.
  std::vector<std::pair<int, int>> level2;
  for (int row = 56; row <= 87; ++row)
    for (int cell = 1; cell <= 94; ++cell) {
      char32_t c = gb2312(row, cell, cnv);
      if (!c || std::find(std::begin(kNoReading), std::end(kNoReading), c) != std::end(kNoReading)) continue;
      auto found = indexOf.find(read(c));
      if (found != indexOf.end()) level2.emplace_back(row * 100 + cell, found->second);
    }
  ucnv_close(cnv);

  std::ofstream out(argv[1]);
  out << "// Made by tools/pinyin/GeneratePinyinTables.cpp from ICU's Han-Latin transliteration "
         "(scripts/generate-pinyin).\n// Do not edit by hand.\n\n";
  out << "constexpr const char* kSyllables[" << k << "] = {";
  for (int s = 0; s < k; ++s) out << (s % 12 ? " " : "\n    ") << '"' << syllables[s] << "\",";
  out << "\n};\n\n";
  out << "// One lower-case letter per code point from U+4E00 to U+9FA5.\n";
  out << "constexpr const char kFirstLetters[] =";
  for (std::size_t i = 0; i < letters.size(); i += 100) out << "\n    \"" << letters.substr(i, 100) << '"';
  out << ";\n\n";
  out << "// GB2312 level 1: first number, last number, syllable.\n";
  out << "constexpr SyllableRange kLevel1[" << ranges.size() << "] = {";
  for (std::size_t i = 0; i < ranges.size(); ++i)
    out << (i % 6 ? " " : "\n    ") << '{' << ranges[i].first << ", " << ranges[i].last << ", "
        << ranges[i].syllable << "},";
  out << "\n};\n\n";
  out << "// GB2312 level 2: number, syllable.\n";
  out << "constexpr SyllableEntry kLevel2[" << level2.size() << "] = {";
  for (std::size_t i = 0; i < level2.size(); ++i)
    out << (i % 8 ? " " : "\n    ") << '{' << level2[i].first << ", " << level2[i].second << "},";
  out << "\n};\n";
  if (!out) {
    std::fprintf(stderr, "could not write %s\n", argv[1]);
    return 1;
  }
  std::fprintf(stderr,
               "%zu first letters (%d without a reading), %zu level-1 ranges (%d readings overruled by "
               "their place), %zu level-2 syllables\n",
               letters.size(), missing, ranges.size(), disagreements, level2.size());
  return missing ? 1 : 0;
}
