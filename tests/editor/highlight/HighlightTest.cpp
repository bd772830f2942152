// Highlighting on the main window's chain: comments, strings, blocks, headers, menu mode, words, numbers, nesting, priorities.
#include <gtest/gtest.h>

#include <random>

#include "HighlightUtil.h"
#include "editor/store/StoreCheck.h"

namespace qm {
namespace {

using test::Contexts;

class Highlight : public ::testing::Test {
 protected:
  void SetUp() override {
    chain = test::MainChain();
    test::ConfigureScriptEditor(memo, *chain);
  }
  void Load(std::u16string_view text) {
    test::LoadText(memo, text);
    scan::HighlightAll(memo);
  }
  // Context after each character of paragraph par, as a string of digits
  // per character: 0 plain, c comment or string or command (1), v variable (2),
  // b block type (3), f function (4), p parameter (5), B block (99), S header (88),
  // M menu mode (11), n number (3000), ? anything else.
  std::string Map(int par) {
    std::string out;
    for (int32_t c : Contexts(memo, par)) {
      switch (c) {
        case 0: out += '0'; break;
        case 1: out += 'c'; break;
        case 2: out += 'v'; break;
        case 3: out += 'b'; break;
        case 4: out += 'f'; break;
        case 5: out += 'p'; break;
        case 99: out += 'B'; break;
        case 88: out += 'S'; break;
        case 11: out += 'M'; break;
        case 3000: out += 'n'; break;
        default: out += '?';
      }
    }
    return out;
  }
  std::unique_ptr<THighlighterChain> chain;
  TPlusMemoU memo;
};

TEST_F(Highlight, CommentRunsToTheParagraphEndOnly) {
  Load(u"x = 1 ; note\r\nshort y");
  EXPECT_EQ(Map(0), "0000n0cccccc");
  EXPECT_EQ(Map(1), "vvvvv00");
  EXPECT_EQ(memo.Paragraphs().StartStyle(1).Kind, 0) << "the comment does not carry over";
}

TEST_F(Highlight, ClosingQuoteOpensNothing) {
  Load(u"MessageBox \"a\" x \"b\"");
  EXPECT_EQ(Map(0), "ffffffffff0ccc000ccc");
}

TEST_F(Highlight, CommentsAndStringsShieldTheirTextFromEveryOtherKey) {
  struct Case {
    std::u16string text;
    std::string before;  // contexts of paragraph 0 up to the comment or string
  };
  const Case cases[] = {
      {u"; variable to stop script from running in GameMode", ""},
      {u"set x to 5 ; set GameMode menumode 12 \"q\" SCN begin", "ccc000cc0n0"},
      {u"MessageBox \"Hello, menumode {player} ; begin\" x", "ffffffffff0"},
      {u"x \"GetStage 12 ScriptName\" y", "00"},
  };
  for (const Case& c : cases) {
    const std::string name = WideToUtf8(c.text);
    // The span opens where the contexts given end; a string closes at its second quote.
    const size_t at = c.before.size();
    const size_t end = c.text[at] == u';' ? c.text.size() : c.text.find(u'"', at + 1) + 1;
    Load(c.text + u"\r\nif x\r\nelseif y");
    const TParagraphsList& list = memo.Paragraphs();
    const std::string map = Map(0);
    EXPECT_EQ(map.substr(0, end), c.before + std::string(end - at, 'c')) << name;
    // One run opens the span and nothing inside it starts another.
    const int k = scan::FirstRun(list, 0, static_cast<int32_t>(at), false);
    ASSERT_LT(k, list.RunCount(0)) << name;
    EXPECT_EQ(list.Run(0, k).Offset, static_cast<int32_t>(at)) << name;
    EXPECT_TRUE(k + 1 == list.RunCount(0) || list.Run(0, k + 1).Offset >= static_cast<int32_t>(end))
        << name << "\n"
        << test::DumpRuns(list, 0);
    // Nothing inside it opened a span that goes on.
    EXPECT_EQ(list.StartStyle(1).Kind, 0) << name;
    EXPECT_EQ(Map(2), "cccccc00") << name;
  }
}

TEST_F(Highlight, BlocksStillHoldTheOtherListsWordsAndKeys) {
  Load(u"begin MenuMode 1012\r\n  set x to GetStage ; end player\r\n  MessageBox \"end\"\r\nend\r\nq");
  EXPECT_EQ(Map(0), "cccccBMMMMMMMMMMMMM");
  EXPECT_EQ(Map(1), "BBcccBBBccBffffffffBcccccccccccc");
  EXPECT_EQ(Map(2), "BBffffffffffBccccc");
  EXPECT_EQ(Map(4), "0") << "only the last end closes the block";
}

TEST_F(Highlight, BlocksSpanParagraphsAndTypingBeginHandsOnLazily) {
  Load(u"set a\r\nx\r\nEND\r\nw");
  EXPECT_EQ(Map(1), "0");
  memo.ReplaceRange(0, 0, u"BEGIN ");
  const TParagraphsList& list = memo.Paragraphs();
  EXPECT_FALSE(list.Flags(1) & pfSpansParsed) << "the next paragraph is marked, not parsed at once";
  EXPECT_EQ(list.StartStyle(1).ContextNum, 99);
  scan::HighlightAll(memo);
  EXPECT_EQ(Map(1), "B");
  EXPECT_EQ(Map(2), "ccc");  // END is also a command word, nested inside the block
  EXPECT_EQ(Map(3), "0");
  VerifyStore(list, "memo");
}

TEST_F(Highlight, HeaderSpansToTheEndOfTheText) {
  Load(u"scn Foo\r\nx\r\nbegin GameMode\r\nend\r\nq");
  EXPECT_EQ(Map(1), "S");
  EXPECT_EQ(Map(4), "S");
  EXPECT_EQ(memo.Paragraphs().StartStyle(4).KeyLevel(), 0);
  Load(u"ScriptName Bar\r\nq");
  EXPECT_EQ(Map(1), "S");
  Load(u"scnFoo\r\nq");
  EXPECT_EQ(Map(1), "0") << "not a whole word";
}

TEST_F(Highlight, MenuModeKeyAndBlockType) {
  Load(u"begin MenuMode 1012\r\nend\r\nmenumode x\r\nbegin GameMode");
  EXPECT_EQ(Map(0), "cccccBMMMMMMMMMMMMM");
  EXPECT_EQ(Map(2), "MMMMMMMMMM") << "the key opens at top level in any case; the block type needs its case";
  EXPECT_EQ(Map(3), "cccccBbbbbbbbb");
}

TEST_F(Highlight, WholeWordsAndSeparators) {
  Load(u"settle set(x) Activate.y MessageBoxes");
  EXPECT_EQ(Map(0), "0000000ccc0000ffffffff000000000000000");
}

TEST_F(Highlight, NumbersAndTheirSeparators) {
  Load(u"0x1F -5 12a 7 $FF 3.25");
  EXPECT_EQ(Map(0), "n00000n00000n00000n0nn");
  // More numbers than the pass collects at once, among keywords and before a string.
  std::u16string many;
  std::string expected;
  for (int i = 0; i < 20; ++i) {
    many += u"set 12 ";
    expected += "ccc0nn0";
  }
  Load(many + u"\"x 2\" 3");
  EXPECT_EQ(Map(0), expected + "ccccc0n");
  Load(u"; 12\r\n\" 34 \"");
  EXPECT_EQ(Map(0), "cccc") << "no numbers inside highlighted text by default";
  chain->Numbers->Priority = 1;
  scan::ResetHighlighting(memo);
  scan::HighlightAll(memo);
  EXPECT_EQ(Map(0), "ccnn");
  EXPECT_EQ(Map(1), "ccnncc");
  // A paragraph that begins inside a block colours the numbers after it ends.
  chain->Numbers->Priority = 0;
  Load(u"begin GameMode\r\n5 end 7\r\n6");
  EXPECT_EQ(Map(1), "BBccc0n");
  EXPECT_EQ(Map(2), "n");
}

// The number pass from the words that may be numbers gives what the walk over
// every region gives, also where a region ends at a word start: after a span
// closed by a separator, or a keyword ending in one. The walk goes from the
// first word of a region that allows no numbers to the region's end and past
// the word there, unseen.
class NumberWords : public ::testing::Test {
 protected:
  void SetUp() override {
    spans.SetSeparators(u" ().");
    spans.StartStopKeys.AddExtStartStopKey(u"(", u")", 0, 0, 7, 0, 32767, 0, -1, -1, false);
    spans.Keywords.AddExtKeyword(u"k.", 0, 0, 1, 0, 32767, 0, -1, -1);
    spans.Keywords.AddExtKeyword(u"kw", kwoWholeWord, 0, 1, 0, 32767, 0, -1, -1);
    numbers.SetSeparators(u" ().");
    spans.SetSubHighlighter(&numbers);
  }
  // Runs of the whole text by the walk (every speed layer off) and from the words.
  std::pair<std::string, std::string> Both(std::u16string_view text) {
    scan::TSpeedLayers fromWords = scan::TSpeedLayers::AllOff();
    fromWords.NumberWords = true;
    std::pair<std::string, std::string> out;
    for (auto [layers, signature] :
         {std::pair{scan::TSpeedLayers::AllOff(), &out.first}, std::pair{fromWords, &out.second}}) {
      TPlusMemoU memo;
      memo.SetHighlighter(&spans);
      test::LoadText(memo, text);
      scan::ResetHighlighting(memo);
      scan::HighlightAll(memo, layers);
      *signature = test::RunSignature(memo.Paragraphs());
    }
    return out;
  }
  // Whether the unit at `at` of the first paragraph is coloured as a number, both ways alike.
  bool NumberAt(std::u16string_view text, int32_t at) {
    const auto [walk, words] = Both(text);
    EXPECT_EQ(walk, words) << WideToUtf8(text);
    TPlusMemoU memo;
    memo.SetHighlighter(&spans);
    test::LoadText(memo, text);
    scan::HighlightAll(memo);
    return test::Contexts(memo, 0)[static_cast<size_t>(at)] == numbers.ContextNum;
  }
  TExtHighlighterU spans;
  TNumberHighlighterU numbers;
};

TEST_F(NumberWords, AWordAtTheEndOfARegionJumpedOutOfStaysUncoloured) {
  EXPECT_FALSE(NumberAt(u"(ab)12", 4)) << "the walk jumps from ab to 12 and passes over it";
  EXPECT_TRUE(NumberAt(u"()12", 2)) << "no word in the span: the walk comes to 12 unit by unit";
  EXPECT_TRUE(NumberAt(u"(ab) 12", 5));
  EXPECT_TRUE(NumberAt(u"(ab)k.12", 6)) << "the jump passes over k., so the keyword's region is not jumped out of";
  EXPECT_FALSE(NumberAt(u"(ab)k. k.12", 9));
  EXPECT_TRUE(NumberAt(u"12 (ab)", 0));
  // Behind a chain of regions that each hold one word at their start, the
  // answer turns with every region, also along a chain of sixty thousand.
  for (int keywords : {1, 2, 3, 60001, 60002}) {
    std::u16string text = u"(ab)";
    for (int k = 0; k < keywords; ++k) text += u"k.";
    text += u"12";
    EXPECT_EQ(NumberAt(text, static_cast<int32_t>(text.size()) - 2), keywords % 2 == 1) << keywords;
  }
}

TEST_F(NumberWords, RandomTextsUnderEveryScopeAndPriority) {
  const char16_t* const tokens[] = {u"(", u")", u"ab", u"k.", u"kw", u"12",  u"$1f",
                                    u"$", u".", u" ",  u"7a", u"3",  u"(7)", u"\r\n"};
  std::mt19937 rng(23);
  for (int round = 0; round < 1500; ++round) {
    numbers.Priority = round % 2;
    numbers.Scope = round % 3 == 0 ? 0 : (round % 3 == 1 ? 1 : 7);
    std::u16string text;
    const int count = 1 + static_cast<int>(rng() % 24);
    for (int t = 0; t < count; ++t) text += tokens[rng() % std::size(tokens)];
    const auto [walk, words] = Both(text);
    ASSERT_EQ(walk, words) << "round " << round << ": " << WideToUtf8(text);
  }
}

TEST(HighlightNesting, SixteenKeysOpenTheSeventeenthDoesNot) {
  TExtHighlighterU h;
  h.SetSeparators(u" ");
  h.StartStopKeys.AddExtStartStopKey(u"(", u")", 0, 0, 7, 0, 32767, 0, -1, -1, false);
  TPlusMemoU memo;
  memo.SetHighlighter(&h);
  test::LoadText(memo, std::u16string(17, u'('));
  scan::HighlightAll(memo);
  const TParagraphsList& list = memo.Paragraphs();
  ASSERT_EQ(list.RunCount(0), 16);
  EXPECT_EQ(list.Run(0, 15).Level, 15);
  EXPECT_EQ(list.Run(0, 15).Offset, 15);
  EXPECT_EQ(scan::StyleAt(list, 0, 16, true).Level, 15) << "the seventeenth stays inside the sixteenth";
}

TEST_F(Highlight, OwnKeysBeatTheChainAndTheFirstHighlighterWins) {
  memo.StartStopKeys.AddStartStopKey(u"#", u"", 0, 0, 42, 0, -1, -1, true);
  Load(u"a ; b # c");
  EXPECT_EQ(Map(0), "000000???") << "the editor's own key wins though the chain's lies further left";
  Load(u"x MENUMODE ; y");
  EXPECT_EQ(Map(0), "00MMMMMMMM0ccc")
      << "a key of the first highlighter beats an earlier one of the third: MENUMODE is only a keyword here";
}

TEST_F(Highlight, EventsCanRefuseMatches) {
  int parses = 0;
  memo.OnParse = [&](TComponent*, int32_t a, int32_t b) {
    ++parses;
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 5);
  };
  Load(u"x = 1");
  EXPECT_EQ(parses, 1) << "a load parses the whole text";
  parses = 0;
  memo.OnParse = [&](TComponent*, int32_t a, int32_t b) {
    ++parses;
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 5);
  };
  memo.ReplaceRange(2, 3, u"abc");
  EXPECT_EQ(parses, 1);
  memo.OnParse = nullptr;

  chain->U(2).OnKeyword = [](TComponent*, TPlusNavigatorU*, TPlusNavigatorU*, int, bool& accept) { accept = false; };
  chain->U(1).OnStart = [](TComponent*, TPlusNavigatorU* start, TPlusNavigatorU*, int index, bool& accept) {
    accept = !(index == 0 && start->Pos() == 3);  // refuse the first comment key only
  };
  Load(u"if ; a ; b");
  EXPECT_EQ(Map(0), "0000000ccc");
}

TEST_F(Highlight, QueryHilitDecidesPerRegion) {
  chain->Numbers->OnQueryHilit = [](TComponent*, int16_t scope, bool& doHilit) { doHilit = scope == 1; };
  Load(u"12 ; 34");
  EXPECT_EQ(Map(0), "000ccnn");
}

TEST(HighlightChain, DestroyedComponentsAreForgotten) {
  auto first = std::make_unique<TExtHighlighterU>();
  auto sub = std::make_unique<TExtHighlighterU>();
  first->SetSubHighlighter(sub.get());
  TPlusMemoU memo;
  memo.SetHighlighter(first.get());
  sub.reset();
  EXPECT_EQ(first->SubHighlighter(), nullptr);
  first.reset();
  EXPECT_EQ(memo.Highlighter(), nullptr);
  test::LoadText(memo, u"still ; works");
  scan::HighlightAll(memo);
  EXPECT_EQ(memo.Paragraphs().RunCount(0), 0);
}

TEST_F(Highlight, LongKeysDoNotOverflowTheLengthFields) {
  TExtHighlighterU h;
  h.SetSeparators(u" ");
  const std::u16string key(300, u'k');
  h.Keywords.AddExtKeyword(key, 2, 1, 9, 0, 32767, 0, -1, -1);
  TPlusMemoU memo2;
  memo2.SetHighlighter(&h);
  test::LoadText(memo2, u"a " + key + u" b");
  scan::HighlightAll(memo2);
  const TParagraphsList& list = memo2.Paragraphs();
  ASSERT_EQ(list.RunCount(0), 2);
  EXPECT_EQ(list.Run(0, 0).Offset, 2);
  EXPECT_EQ(list.Run(0, 0).OpenKeyLength, 255) << "the 8-bit length saturates";
  EXPECT_EQ(list.Run(0, 1).Offset, 302) << "the run still ends after the whole key";
}

// One chain may serve two editors, and its lists may change between
// highlights: whatever the passes keep from one highlight to the next must
// follow the lists and belong to the editor being highlighted.
TEST(HighlightKeywordRuns, FollowTheListAndTheEditorTheyAreMadeFor) {
  const std::u16string script =
      u"begin GameMode\r\n  set x to GetStage\r\n  if GetStage ; GetStage\r\n  MessageBox \"a\" GetDistance 5\r\n"
      u"end\r\nGetStage Activate set\r\n";
  // Comments and strings first give the other editor's styles other numbers.
  const std::u16string other = u"; x\r\n\"s\" 1\r\n" + script;
  auto fresh = [](const std::u16string& text, auto&& change) {
    auto chain = test::MainChain();
    change(*chain);
    TPlusMemoU memo;
    test::ConfigureScriptEditor(memo, *chain);
    test::LoadText(memo, text);
    scan::HighlightAll(memo);
    return test::RunSignature(memo.Paragraphs());
  };
  auto unchanged = [](THighlighterChain&) {};
  auto chain = test::MainChain();
  TPlusMemoU a;
  TPlusMemoU b;
  test::ConfigureScriptEditor(a, *chain);
  test::ConfigureScriptEditor(b, *chain);
  auto highlight = [](TPlusMemoU& memo, const std::u16string& text) {
    test::LoadText(memo, text);
    scan::HighlightAll(memo);
    return test::RunSignature(memo.Paragraphs());
  };
  EXPECT_EQ(highlight(a, script), fresh(script, unchanged));
  EXPECT_EQ(highlight(b, other), fresh(other, unchanged)) << "one chain, two editors";
  EXPECT_EQ(highlight(a, script), fresh(script, unchanged));

  // Each keyword list and each list of spans gets other colours (the spans
  // another cursor as well), and GetStage a scope it does not meet.
  auto recolour = [](THighlighterChain& c) {
    for (int n = 1; n <= 5; ++n) {
      TExtStartStopList& spans = c.U(n).StartStopKeys;
      std::vector<std::pair<std::u16string, std::u16string>> texts;
      std::vector<StartStopEntry> kept;
      for (int i = 0; i < spans.Count(); ++i) {
        texts.emplace_back(spans.Entry(i).StartText(), spans.Entry(i).StopText());
        kept.push_back(spans.Entry(i));
      }
      spans.Clear();
      for (size_t i = 0; i < kept.size(); ++i) {
        const StartStopEntry& e = kept[i];
        spans.AddExtStartStopKey(texts[i].first, texts[i].second, e.Options, e.Style,
                                 static_cast<int16_t>(e.ContextNum), static_cast<int16_t>(e.ScopeContext),
                                 static_cast<int16_t>(e.ScopeLevel), static_cast<int16_t>(e.Cursor + 1),
                                 e.Background + 2, e.Foreground + 3, e.StopAtParEnd);
      }
      TExtKeywordList& list = c.U(n).Keywords;
      std::vector<KeywordEntry> entries;
      for (int i = 0; i < list.Count(); ++i) entries.push_back(list.Entry(i));
      list.Clear();
      for (const KeywordEntry& e : entries) {
        const int i =
            list.AddKeyword(e.Keyword, e.Options, e.Style, e.ContextNum, e.Cursor, e.Foreground, e.Background + 1);
        list.SetKeywordScopeContext(i, e.Keyword == u"GetStage" ? 77 : e.ScopeContext);
        list.SetKeywordScopeLevel(i, e.ScopeLevel);
      }
    }
  };
  recolour(*chain);
  const std::string recoloured = fresh(script, recolour);
  EXPECT_NE(recoloured, fresh(script, unchanged));
  a.HighlightingChanged();
  scan::HighlightAll(a);
  EXPECT_EQ(test::RunSignature(a.Paragraphs()), recoloured) << "the text and its styles kept, the lists changed";
  EXPECT_EQ(highlight(a, script), recoloured);
  EXPECT_EQ(highlight(b, other), fresh(other, recolour));
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// Spans of two kinds that nest across paragraphs: closing an inner one looks
// back, past the lines it spanned, for the style of the span around it. A
// long catch-up answers that from the levels it noted; the answer must be the
// one the plain look-back reads.
TEST(HighlightNesting, TheStyleOutsideANestedSpanIsFoundAsByReadingBack) {
  std::mt19937 rng(1212);
  const char16_t* const tokens[] = {u"(", u")", u"[", u"]", u"x", u" ", u"\r\n", u"\r\n\r\n"};
  std::u16string text;
  for (int i = 0; i < 9000; ++i) text += tokens[std::uniform_int_distribution<size_t>(0, std::size(tokens) - 1)(rng)];
  auto outcome = [&](const scan::TSpeedLayers& layers) {
    TExtHighlighterU h;
    h.SetSeparators(u" ");
    h.StartStopKeys.AddExtStartStopKey(u"(", u")", 0, 0, 7, 0, 32767, 0, -1, -1, false);
    h.StartStopKeys.AddExtStartStopKey(u"[", u"]", 0, 0, 8, 0, 255, 0, -1, -1, false);
    TPlusMemoU memo;
    memo.SetHighlighter(&h);
    test::LoadText(memo, text);
    scan::HighlightAll(memo, layers);
    return test::DumpAll(memo.Paragraphs());
  };
  scan::TSpeedLayers withoutIndex;
  withoutIndex.LevelIndex = false;
  const std::string plain = outcome(scan::TSpeedLayers::AllOff());
  EXPECT_EQ(outcome(scan::TSpeedLayers{}), plain);
  EXPECT_EQ(outcome(withoutIndex), plain);
}

// The runs of text highlighted with the layers given by a chain of two
// members split at spaces, set up by setUp(first, second); and the context of
// each character of its first line.
template <typename SetUp>
std::pair<std::string, std::vector<int32_t>> ChainOutcome(const std::u16string& text, const scan::TSpeedLayers& layers,
                                                          SetUp&& setUp) {
  TExtHighlighterU first;
  TExtHighlighterU second;
  for (TExtHighlighterU* h : {&first, &second}) h->SetSeparators(u" ");
  first.SetSubHighlighter(&second);
  setUp(first, second);
  TPlusMemoU memo;
  memo.SetHighlighter(&first);
  test::LoadText(memo, text);
  scan::HighlightAll(memo, layers);
  return {test::DumpAll(memo.Paragraphs()), test::Contexts(memo, 0)};
}

// A span shields its own highlighter's keywords of its scope level but not
// another highlighter's: two members of one chain read the same style with
// different scope rules. What a long catch-up remembers of a style must tell
// them apart, as the plain passes do.
TEST(HighlightNesting, MembersOfAChainReadASpanByTheirOwnScopeRules) {
  std::u16string text;
  for (int i = 0; i < 3000; ++i) text += i % 3 == 0 ? u"( own other )\r\n" : u"own other\r\n";
  auto setUp = [](TExtHighlighterU& first, TExtHighlighterU& second) {
    first.StartStopKeys.AddExtStartStopKey(u"(", u")", 0, 0, 7, 0, 5, 0, -1, -1, false);
    first.Keywords.AddExtKeyword(u"own", 0, 0, 11, 0, 5, 0, -1, -1);
    second.Keywords.AddExtKeyword(u"other", 0, 0, 12, 0, 5, 0, -1, -1);
  };
  const auto plain = ChainOutcome(text, scan::TSpeedLayers::AllOff(), setUp);
  // "( own other )": the span's own keyword stays span text, the other member's is coloured.
  EXPECT_EQ(plain.second, (std::vector<int32_t>{7, 7, 7, 7, 7, 7, 12, 12, 12, 12, 12, 7, 7}));
  EXPECT_EQ(ChainOutcome(text, scan::TSpeedLayers{}, setUp).first, plain.first);
}

// The same for start keys: whether a member's key may open inside another
// list's span.
TEST(HighlightNesting, MembersOfAChainOpenKeysInASpanByTheirOwnScopeRules) {
  std::u16string text;
  for (int i = 0; i < 3000; ++i) text += i % 3 == 0 ? u"( < [ x ] > )\r\n" : u"x\r\n";
  auto setUp = [](TExtHighlighterU& first, TExtHighlighterU& second) {
    // Both inner keys ask for a scope level below 2. The span's own list sees
    // its scope level, 2; the next member sees one less.
    first.StartStopKeys.AddExtStartStopKey(u"(", u")", 0, 0, 7, 0, 2, 0, -1, -1, false);
    first.StartStopKeys.AddExtStartStopKey(u"<", u">", 0, 0, 8, 0, 2, 0, -1, -1, false);
    second.StartStopKeys.AddExtStartStopKey(u"[", u"]", 0, 0, 9, 0, 2, 0, -1, -1, false);
  };
  const auto plain = ChainOutcome(text, scan::TSpeedLayers::AllOff(), setUp);
  // "( < [ x ] > )": the first member's key stays span text, the second member's opens.
  EXPECT_EQ(plain.second, (std::vector<int32_t>{7, 7, 7, 7, 9, 9, 9, 9, 9, 7, 7, 7, 7}));
  EXPECT_EQ(ChainOutcome(text, scan::TSpeedLayers{}, setUp).first, plain.first);
}

}  // namespace
}  // namespace qm
