// The unit search behind the stop-key search, and the words of a paragraph the keyword lookups read.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "TestUtil.h"
#include "editor/highlight/Scan.h"
#include "editor/highlight/TextUnits.h"
#include "editor/store/CaseFolding.h"

namespace qm {
namespace {

TEST(FindUnitsTest, AgreesWithTheStandardSearch) {
  struct Case {
    std::u16string_view hay;
    std::u16string_view key;
    size_t from;
  };
  const Case cases[] = {
      {u"", u"END", 0},
      {u"EN", u"END", 0},
      {u"END", u"END", 0},
      {u"  SET X TO 1 ; NOTE END", u"END", 0},  // past the eight-unit blocks
      {u"ENDENDENDENDENDEND", u"END", 4},       // a start inside a match
      {u"EEEEEEEEEEEEEEEEEEEEND", u"END", 0},   // many first units before the match
      {u"ABCDEFGH\u0415ND END", u"END", 0},     // a unit outside ASCII with the same low byte
      {u"\"quoted\"", u"\"", 1},
      {u"abc", u"", 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(scan::FindUnits(c.hay, c.key, c.from), c.hay.find(c.key, c.from))
        << test::S(c.hay) << " / " << test::S(c.key);

  std::mt19937 rng(1210);
  const std::u16string alphabet = u"ENDX \u0445";
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  for (int round = 0; round < 20000; ++round) {
    std::u16string hay;
    for (size_t n = pick(40); n > 0; --n) hay.push_back(alphabet[pick(alphabet.size())]);
    std::u16string key;
    for (size_t n = 1 + pick(3); n > 0; --n) key.push_back(alphabet[pick(alphabet.size())]);
    const size_t from = pick(hay.size() + 1);
    ASSERT_EQ(scan::FindUnits(hay, key, from), std::u16string_view(hay).find(key, from))
        << test::S(hay) << " / " << test::S(key) << " from " << from;
  }
}

// Units around the digits and "$", and outside ASCII with their low byte
// ("\u0130", "\u0124"), at every place of the eight-unit blocks.
TEST(FindDigitOrDollarTest, AgreesWithAUnitByUnitSearch) {
  std::mt19937 rng(1213);
  const std::u16string alphabet = u"09/:$#a \u0130\u0124\u0439";
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  for (int round = 0; round < 20000; ++round) {
    std::u16string hay;
    // Mostly units that begin no number, so that hits fall late in the blocks.
    for (size_t n = pick(40); n > 0; --n) hay.push_back(pick(4) == 0 ? alphabet[pick(alphabet.size())] : u'a');
    const size_t from = pick(hay.size() + 2);
    size_t expected = std::u16string_view::npos;
    for (size_t at = from; at < hay.size(); ++at)
      if ((hay[at] >= u'0' && hay[at] <= u'9') || hay[at] == u'$') {
        expected = at;
        break;
      }
    ASSERT_EQ(scan::FindDigitOrDollar(hay, from), expected) << test::S(hay) << " from " << from;
  }
}

// The units next to the ranges ("/", ":", "@", "[", "`", "{") and outside
// ASCII with an ASCII low byte or an ASCII letter once bit 5 is set, at every
// place of the eight-unit blocks.
TEST(SkipLettersAndDigitsTest, AgreesWithAUnitByUnitSearch) {
  std::mt19937 rng(1214);
  const std::u16string alphabet = u"09AZaz/:@[`{ \u0130\u0141\u0461\uff41";
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  auto inWord = [](char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
  };
  for (int round = 0; round < 20000; ++round) {
    std::u16string units;
    for (size_t n = pick(40); n > 0; --n) units.push_back(pick(5) == 0 ? alphabet[pick(alphabet.size())] : u'q');
    const size_t from = pick(units.size() + 1);
    size_t expected = from;
    while (expected < units.size() && inWord(units[expected])) ++expected;
    ASSERT_EQ(scan::SkipLettersAndDigits(units.data(), from, units.size()), expected)
        << test::S(units) << " from " << from;
  }
}

// Every length up to 13 units, equal or differing in one unit (in its low
// byte, its high byte or both) at every place.
TEST(SameUnitsTest, AgreesWithAUnitByUnitComparison) {
  for (size_t length = 0; length <= 13; ++length) {
    std::u16string a;
    for (size_t k = 0; k < length; ++k) a.push_back(static_cast<char16_t>(u'a' + k));
    EXPECT_TRUE(scan::SameUnits(a.data(), a.data() + 0, length)) << length;
    for (size_t at = 0; at < length; ++at)
      for (const char16_t flip : {char16_t{0x0001}, char16_t{0x0100}, char16_t{0x0101}}) {
        std::u16string b = a;
        b[at] = static_cast<char16_t>(b[at] ^ flip);
        EXPECT_FALSE(scan::SameUnits(a.data(), b.data(), length)) << length << " at " << at;
        EXPECT_FALSE(scan::SameUnits(b.data(), a.data(), length)) << length << " at " << at;
      }
  }
}

// The words are the maximal runs outside the separators, each with the hashes
// the lookups use: empty paragraphs, long words, paragraphs of separators only,
// units outside ASCII (the separator table reads those from 256 on as one).
TEST(ParagraphTextTest, WordsAreTheRunsBetweenSeparators) {
  // Odd rounds take separators among the letters, which the split may then
  // not step over unread.
  const TCharSet plainSeparators(u" ;(),\t");
  const TCharSet letterSeparators(u" ;(),\tb9");
  std::mt19937 rng(1211);
  const std::u16string alphabet = u"ab  ;Q(9z\u0436\u00ff\u0100";
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  scan::TParagraphText text;
  for (int round = 0; round < 3000; ++round) {
    std::u16string par;
    const size_t length = round < 200 ? static_cast<size_t>(round) : pick(300);
    // Some paragraphs are one long word, or nothing but separators.
    const std::u16string units = round % 7 == 0 ? u"x" : round % 11 == 0 ? u" ;" : alphabet;
    for (size_t n = length; n > 0; --n) par.push_back(units[pick(units.size())]);
    text.Reset(par);
    const TCharSet& separators = round % 4 < 2 ? plainSeparators : letterSeparators;
    const bool withPlain = round % 2 == 0;
    const auto& words = text.Words(separators, pmuAscii, withPlain);
    const std::u16string folded = FoldedCopy(par, pmuAscii);
    size_t w = 0;
    for (size_t i = 0; i < par.size();) {
      if (separators.Contains(par[i])) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < par.size() && !separators.Contains(par[j])) ++j;
      ASSERT_LT(w, words.size()) << test::S(par);
      EXPECT_EQ(words[w].Start, static_cast<int32_t>(i)) << test::S(par);
      EXPECT_EQ(words[w].Length, static_cast<int32_t>(j - i)) << test::S(par);
      EXPECT_EQ(words[w].FoldedHash, scan::HashUnits(folded.data() + i, j - i));
      EXPECT_EQ(words[w].PlainHash, withPlain ? scan::HashUnits(par.data() + i, j - i) : 0);
      ++w;
      i = j;
    }
    EXPECT_EQ(w, words.size()) << test::S(par);
  }
}

}  // namespace
}  // namespace qm
