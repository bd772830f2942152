// The stop-key probe: where a block's stop key first stands whole, found from the words or by a search alike.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "HighlightUtil.h"
#include "editor/highlight/ExtHilitU.h"
#include "editor/highlight/Scan.h"
#include "editor/highlight/StopKeyProbe.h"

namespace qm {
namespace {

constexpr size_t kNone = scan::TStopKeyProbe::kNone;

struct ProbeFixture {
  std::unique_ptr<THighlighterChain> chain = test::MainChain();
  TPlusMemoU memo;
  scan::TStopKeyProbe probe;
  TCustomExtHighlighterU* head = nullptr;
  bool built = false;
  int endKey = -1;  // the place of the block's "END" in the answers

  ProbeFixture() {
    test::ConfigureScriptEditor(memo, *chain);
    head = chain->First()->AsExtHighlighter();
    built = probe.Build(memo);
    for (int e = 0; e < head->StartStopKeys.Count(); ++e)
      if (head->StartStopKeys.Entry(e).StopText() == u"END") endKey = probe.KeyOf(&head->StartStopKeys, e);
  }

  // The place of "END" in line, found by searching the text, and found from
  // its words split beforehand as the keyword lookup splits them.
  std::pair<uint32_t, uint32_t> Places(const std::u16string& line) const {
    scan::TStopKeyProbe::Places searched{};
    scan::TParagraphText fresh;
    fresh.Reset(line);
    probe.Find(fresh, searched);
    scan::TStopKeyProbe::Places fromWords{};
    scan::TParagraphText split;
    split.Reset(line);
    split.Words(head->SeparatorSet(), head->StartStopKeys.UpperCaseType(), false);
    probe.Find(split, fromWords);
    return {searched[static_cast<size_t>(endKey)], fromWords[static_cast<size_t>(endKey)]};
  }
};

TEST(StopKeyProbeTest, FindsTheFirstPlaceWhereABlocksStopKeyStandsWhole) {
  ProbeFixture f;
  ASSERT_TRUE(f.built);
  ASSERT_GE(f.endKey, 0) << "the block's stop key is probed";
  // Keys of spans that end with their line (comments, strings) are not taken.
  EXPECT_LT(f.probe.KeyOf(&f.head->StartStopKeys, 0), 0);
  struct Case {
    const char16_t* line;
    size_t place;
  };
  // Quotes and units outside ASCII are no separators of the chain; tabs are.
  const Case cases[] = {
      {u"end", 0},       {u"  End", 2},         {u"\tset x to 1\tend", 12}, {u"endif", kNone}, {u"weekend end", 8},
      {u"x;END;", 2},    {u"(end)", 1},         {u"\"end\"", kNone},        {u"ends end", 5},  {u"", kNone},
      {u"e n d", kNone}, {u"end\u00e9 end", 5},
  };
  for (const Case& c : cases) {
    const auto [searched, fromWords] = f.Places(c.line);
    EXPECT_EQ(searched, c.place) << WideToUtf8(c.line);
    EXPECT_EQ(fromWords, c.place) << WideToUtf8(c.line);
  }
}

// Random lines of the key's units in either case, separators, units that
// fold onto ASCII letters and others: the words give what the search gives.
TEST(StopKeyProbeTest, TheWordsGiveWhatTheSearchGives) {
  ProbeFixture f;
  ASSERT_TRUE(f.built);
  const std::u16string pieces[] = {u"end", u"END", u"eNd", u"e",  u"nd",     u"d",      u"x",      u" ",
                                   u";",   u"\t",  u"(",   u"\"", u"\u0131", u"\u00e9", u"\u212a", u"\u0130"};
  std::mt19937 random(17);
  int found = 0;
  for (int round = 0; round < 5000; ++round) {
    std::u16string line;
    for (int n = static_cast<int>(random() % 8); n > 0; --n) line += pieces[random() % std::size(pieces)];
    const auto [searched, fromWords] = f.Places(line);
    ASSERT_EQ(fromWords, searched) << WideToUtf8(line);
    if (searched != kNone) ++found;
  }
  EXPECT_GT(found, 100) << "the lines hold the key often enough to test the places";
}

TEST(StopKeyProbeTest, HandlersOrUserFoldingTurnItOff) {
  ProbeFixture f;
  f.head->OnStop = [](TComponent*, TPlusNavigatorU*, TPlusNavigatorU*, int, bool&) {};
  EXPECT_FALSE(f.probe.Build(f.memo));
  f.head->OnStop = nullptr;
  EXPECT_TRUE(f.probe.Build(f.memo));
  f.memo.StartStopKeys.AddStartStopKey(u"rem", u"mer", 0, 0, 0, 0, -1, -1, false);
  f.memo.StartStopKeys.SetUpperCaseType(pmuUserDefined);
  EXPECT_FALSE(f.probe.Build(f.memo));
}

}  // namespace
}  // namespace qm
