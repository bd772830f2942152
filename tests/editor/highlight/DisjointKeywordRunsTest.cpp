// Keyword runs laid down at once in a long catch-up: the same runs as the passes member by member.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "HighlightUtil.h"

namespace qm {
namespace {

// The main window's chain with "Enable" in two categories, so that one word
// is two lists' match.
std::unique_ptr<THighlighterChain> ChainWithSharedWord() {
  auto chain = LoadHighlighterChain(test::ChainPath());
  std::array<std::vector<std::u16string>, 5> items;
  items[0] = {u"Activate", u"AddItem", u"GetStage", u"SetStage", u"MessageBox", u"Enable"};
  items[1] = {u"short", u"long", u"float", u"ref"};
  items[2] = {u"set", u"to", u"if", u"endif", u"return"};
  items[3] = {u"GameMode", u"MenuMode", u"OnLoad"};
  items[4] = {u"player", u"Gold001", u"Enable"};
  LoadVocabulary(*chain, items, nullptr);
  return chain;
}

// The chain of its templates alone, with five variable types in the first
// highlighter, "endif" of scope level 3 in the second and a second kind of
// block there, OPEN … CLOSE, of scope level 3: it shields the first
// highlighter's words, which BEGIN … END does not, and its own "endif", which
// its highlighter finds by counting keywords from the chain's start.
std::unique_ptr<THighlighterChain> ChainWithTwoBlocks() {
  std::ifstream in(test::ChainPath(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string config = text.str();
  auto replace = [&config](const std::string& from, const std::string& to) {
    const size_t at = config.find(from);
    if (at == std::string::npos) return false;
    config.replace(at, from.size(), to);
    return true;
  };
  const std::string types = " 130 1 2 0 -1 8421440 0 2 0";
  const std::string endif = "'endif' 130 1 1 0 -1 -1 0 ";
  if (!replace("'short'" + types + ")", "'short'" + types + " 'long'" + types + " 'float'" + types + " 'ref'" + types +
                                            " 'int'" + types + ")") ||
      !replace(endif + "1 0)\n",
               endif + "3 0)\n  StartStopKeys.Keys = (\n    'OPEN' 'CLOSE' 130 0 77 0 -1 -1 False 0 3 0)\n"))
    return nullptr;
  return BuildHighlighterChain(ParseStoredConfig(config));
}

std::string CaughtUp(THighlighterChain& chain, const std::u16string& text, const scan::TSpeedLayers& layers) {
  TPlusMemoU memo;
  test::ConfigureScriptEditor(memo, chain);
  test::LoadText(memo, text);
  scan::HighlightAll(memo, layers);
  return test::DumpAllWithFlags(memo.Paragraphs());
}

// Lines of vocabulary words and others, inside blocks of two kinds and
// outside them, where the scope levels let a word be coloured in some and not
// in others; now and then a comment, a string, a number, a word of two lists,
// words at both ends of a line and a line of one word.
std::u16string Script(uint32_t seed, int lines, bool endsInKeyword) {
  std::mt19937 rng(seed);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  const char16_t* words[] = {u"short",  u"ref",      u"float", u"set",   u"to",      u"GetStage", u"Enable",
                             u"player", u"x",        u"timer", u"12",    u"\"a b\"", u";c",       u"if",
                             u"endif",  u"MenuMode", u"(ref)", u"ref.x", u"Gold001"};
  std::u16string text;
  const char16_t* block = nullptr;  // the block's end while in one
  for (int line = 0; line < lines; ++line) {
    if (pick(12) == 0) {
      const bool open = pick(2) == 0;
      text += block != nullptr ? block : open ? u"open" : u"begin GameMode";
      text += u"\r\n";
      block = block != nullptr ? nullptr : open ? u"close" : u"end";
    }
    text.append(static_cast<size_t>(pick(3)), u'\t');
    for (int n = 1 + pick(6); n > 0; --n) {
      text += words[pick(static_cast<int>(std::size(words)))];
      if (n > 1) text += pick(5) == 0 ? u"\t" : u" ";
    }
    text += u"\r\n";
  }
  text += endsInKeyword ? u"short" : u"x";
  return text;
}

TEST(DisjointKeywordRuns, TheRunsAreThoseOfThePassesMemberByMember) {
  for (const auto& chain : {test::MainChain(), ChainWithSharedWord(), ChainWithTwoBlocks()}) {
    ASSERT_NE(chain, nullptr);
    for (uint32_t seed = 1; seed <= 3; ++seed) {
      const std::u16string text = Script(seed, 5000, seed != 2);
      scan::TSpeedLayers noTable;
      noTable.RepeatedLines = false;
      scan::TSpeedLayers oneByOne = noTable;
      oneByOne.DisjointKeywords = false;
      const std::string plain = CaughtUp(*chain, text, scan::TSpeedLayers::AllOff());
      EXPECT_TRUE(CaughtUp(*chain, text, oneByOne) == plain) << "seed " << seed;
      EXPECT_TRUE(CaughtUp(*chain, text, noTable) == plain) << "seed " << seed;
      EXPECT_TRUE(CaughtUp(*chain, text, scan::TSpeedLayers{}) == plain) << "seed " << seed;
    }
  }
}

}  // namespace
}  // namespace qm
