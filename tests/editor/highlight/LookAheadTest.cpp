// The look-ahead thread of a long catch-up: its answers are those of the passes, whatever the timing.
#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <string_view>
#include <thread>

#include "HighlightUtil.h"
#include "bench/ScriptGenerator.h"
#include "bench/VariedScriptGenerator.h"
#include "editor/highlight/LookAhead.h"
#include "editor/highlight/StartKeyFilter.h"
#include "platform/CodePage.h"

namespace qm {
namespace {

// The text after the catch-ups of ranges, in order, with the layers given.
std::string CaughtUp(THighlighterChain& chain, const std::u16string& text, const scan::TSpeedLayers& layers,
                     std::initializer_list<std::pair<int, int>> ranges) {
  TPlusMemoU memo;
  test::ConfigureScriptEditor(memo, chain);
  test::LoadText(memo, text);
  for (const auto& [a, b] : ranges) scan::ApplyKeywordsTo(memo, a, b, layers);
  return test::DumpAllWithFlags(memo.Paragraphs());
}

// The varied script reshaped as scripts from elsewhere come: line feeds
// alone, tabs for indentation, and of every 3,000 lines the last 2,500 joined
// into one line of well over 65,535 characters (a block's start and end,
// strings and comments in the middle of one line).
std::u16string Reshaped(const std::u16string& script) {
  std::u16string out;
  for (size_t at = 0, line = 0; at < script.size(); ++line) {
    size_t end = script.find(u"\r\n", at);
    if (end == std::u16string::npos) end = script.size();
    const std::u16string_view text(script.data() + at, end - at);
    size_t indent = 0;
    while (indent + 1 < text.size() && text.substr(indent, 2) == u"  ") indent += 2;
    out.append(indent / 2, u'\t');
    out += text.substr(indent);
    const size_t inCycle = line % 3000;
    out += inCycle >= 500 && inCycle < 2999 ? u' ' : u'\n';
    at = end + 2;
  }
  return out;
}

// Lines outside any block, where the number pass colours: numbers first,
// between words and last, hexadecimal ones, digits inside names, and now
// and then a block around a few lines, where it does not.
std::u16string NumberLines(int count) {
  std::mt19937 rng(1214);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  const char16_t* words[] = {u"set", u"to", u"GetAV", u"x12", u"(7)", u"$1F", u"$G0", u"0x10", u"3.25", u";"};
  std::u16string text;
  for (int line = 0; line < count; ++line) {
    if (line % 50 == 0) text += u"begin GameMode\r\n";
    if (line % 50 == 3) text += u"end\r\n";
    text.append(static_cast<size_t>(pick(3)), u'\t');
    for (int n = 1 + pick(8); n > 0; --n) {
      text += pick(3) == 0 ? std::u16string(words[pick(10)]) : AnsiToWide(std::to_string(pick(100000)));
      text += n > 1 ? u" " : u"";
    }
    text += u"\r\n";
  }
  return text;
}

TEST(LookAheadTest, TheRunsAreThoseOfThePasses) {
  auto chain = test::MainChain();
  const std::u16string varied = AnsiToWide(bench::GenerateVariedScript(9000, 300, 21));
  const std::u16string repeating = AnsiToWide(bench::GenerateScript(9000, 4));
  const std::u16string reshaped = Reshaped(AnsiToWide(bench::GenerateVariedScript(20000, 300, 22)));
  const std::u16string numbers = NumberLines(6000);
  size_t longest = 0;
  for (size_t at = 0, next = 0; at < reshaped.size(); at = next + 1) {
    next = std::min(reshaped.find(u'\n', at), reshaped.size());
    longest = std::max(longest, next - at);
  }
  ASSERT_GT(longest, 65535u);
  scan::TSpeedLayers noTable;
  noTable.RepeatedLines = false;
  scan::TSpeedLayers noLookAhead;
  noLookAhead.LookAhead = false;
  const int end = 1 << 20;  // past the last paragraph
  const std::pair<const char*, const std::u16string*> texts[] = {
      {"varied", &varied}, {"repeating", &repeating}, {"reshaped", &reshaped}, {"numbers", &numbers}};
  for (const auto& [name, text] : texts) {
    const std::string plain = CaughtUp(*chain, *text, scan::TSpeedLayers::AllOff(), {{0, end}});
    // Compared whole, without printing: a dump runs to megabytes.
    auto same = [&](const scan::TSpeedLayers& layers, std::initializer_list<std::pair<int, int>> ranges) {
      return CaughtUp(*chain, *text, layers, ranges) == plain;
    };
    // Run more than once: the thread's lead over the catch-up differs each time.
    for (int round = 0; round < 3; ++round) {
      EXPECT_TRUE(same(scan::TSpeedLayers{}, {{0, end}})) << name << ", round " << round;
      EXPECT_TRUE(same(noTable, {{0, end}})) << name << " without the table, round " << round;
    }
    EXPECT_TRUE(same(noLookAhead, {{0, end}})) << name << " without the look-ahead";
    // A window done first, as the editor paints one: the long catch-up then
    // only adds keywords before it, passes over it, and runs both passes after it.
    EXPECT_TRUE(same(noTable, {{4000, 4300}, {0, end}})) << name << " after a window, without the table";
    EXPECT_TRUE(same(scan::TSpeedLayers{}, {{4000, 4300}, {0, end}})) << name << " after a window";
  }
}

// Lines where a block's stop key stands where the search must still look:
// after the block's own start on one line, more than once, in other case,
// between tabs and other separators, inside words, strings and comments.
TEST(LookAheadTest, TheStopKeysOfBlocksEndThemAsThePassesDo) {
  auto chain = test::MainChain();
  const std::u16string lines[] = {
      u"begin GameMode",
      u"\tset x to 1 ; the end of it",
      u"\tMessageBox \"end\"",
      u"\tif x\tendif",
      u"end begin OnLoad end",
      u"begin MenuMode end weekend end",
      u"\tset y to 2",
      u"  End",
      u"begin GameMode",
      u"\tx;END;y",
      u"begin x endbegin",
      u"\tweekend (end) end",
      u"ends",
  };
  std::u16string text;
  for (int round = 0; round < 400; ++round)
    for (const std::u16string& line : lines) text += line + u"\r\n";
  const int end = 1 << 20;
  const std::string plain = CaughtUp(*chain, text, scan::TSpeedLayers::AllOff(), {{0, end}});
  scan::TSpeedLayers noTable;
  noTable.RepeatedLines = false;
  for (int round = 0; round < 3; ++round)
    EXPECT_TRUE(CaughtUp(*chain, text, noTable, {{0, end}}) == plain) << "round " << round;
}

// The thread with the start-key filter alone, claimed from directly: every
// answer given is the filter's for the claimed paragraph, whether the claims
// come slower than the thread (it is ahead), faster, with gaps, or stop for
// a long stretch (as while the repeated-lines table serves) and go on.
TEST(LookAheadTest, AnAnswerIsForTheClaimedParagraph) {
  auto chain = test::MainChain();
  TPlusMemoU memo;
  test::ConfigureScriptEditor(memo, *chain);
  test::LoadText(memo, AnsiToWide(bench::GenerateVariedScript(6000, 300, 8)));
  scan::TStartKeyFilter filter;
  ASSERT_TRUE(filter.Build(memo));
  const TParagraphsList& list = memo.Paragraphs();
  struct Pattern {
    const char* name;
    int step;       // claim every step-th paragraph
    int restEvery;  // after that many claims, give the thread a millisecond (0: never)
    int skipFrom = 0;
    int skipTo = 0;  // paragraphs skipFrom … skipTo - 1 are not claimed
  };
  for (const Pattern& pattern : {Pattern{"ahead", 1, 100}, Pattern{"pressed", 1, 0}, Pattern{"gaps", 7, 20},
                                 Pattern{"a long stretch unclaimed", 1, 100, 500, 3500}}) {
    scan::TTextLookAhead ahead;
    if (!ahead.Start(list, 10, list.Count - 10, &filter, nullptr)) GTEST_SKIP() << "one processor";
    int answered = 0;
    for (int p = 0, claims = 0; p < list.Count; p += pattern.step, ++claims) {
      if (p >= pattern.skipFrom && p < pattern.skipTo) continue;
      if (pattern.restEvery > 0 && claims % pattern.restEvery == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      const scan::TLookAheadResult* result = ahead.Claim(list, p);
      if (result == nullptr) continue;
      ++answered;
      ASSERT_TRUE(p >= 10 && p <= list.Count - 10) << pattern.name << ": " << p;
      EXPECT_EQ(result->FilteredBy, &filter);
      EXPECT_EQ(result->MatchedBy, nullptr);
      ASSERT_EQ(result->FirstStart, filter.FirstStart(list.TextView(p))) << pattern.name << ": paragraph " << p;
    }
    if (pattern.restEvery > 0) {
      EXPECT_GT(answered, 0) << pattern.name << ": the thread answered nothing";
    }
  }
}

// A catch-up that comes up with the thread in the middle of a batch waits
// only for the paragraph the thread is at, then does the rest itself: the
// thread answers no more of that batch. Paragraphs of a million units each
// keep the thread in the first batch for several milliseconds; should it not
// have begun yet when the catch-up comes (a loaded machine), the catch-up
// comes later in the next try.
TEST(LookAheadTest, ACatchUpThatComesUpWithTheThreadDoesTheRestOfTheBatch) {
  auto chain = test::MainChain();
  TPlusMemoU memo;
  test::ConfigureScriptEditor(memo, *chain);
  std::u16string text;
  for (int p = 0; p < 80; ++p) text += std::u16string(1000000, u'x') + u" begin\n";
  test::LoadText(memo, text);
  scan::TStartKeyFilter filter;
  ASSERT_TRUE(filter.Build(memo));
  const TParagraphsList& list = memo.Paragraphs();
  int answered = 0;
  for (int attempt = 0; attempt < 6 && (answered == 0 || answered == 64); ++attempt) {
    scan::TTextLookAhead ahead;
    if (!ahead.Start(list, 0, list.Count - 1, &filter, nullptr)) GTEST_SKIP() << "one processor";
    std::this_thread::sleep_for(std::chrono::microseconds(200 << attempt));
    answered = 0;
    for (int p = 0; p < 64; ++p) {
      const scan::TLookAheadResult* result = ahead.Claim(list, p);
      if (result == nullptr) continue;
      ++answered;
      ASSERT_EQ(p, answered - 1) << "the answers are the first paragraphs of the batch";
      ASSERT_EQ(result->FirstStart, filter.FirstStart(list.TextView(p))) << "paragraph " << p;
    }
  }
  EXPECT_GT(answered, 0) << "the thread never began the batch";
  EXPECT_LT(answered, 64) << "the catch-up waited for the thread to finish the batch";
}

TEST(LookAheadTest, NoThreadOnOneProcessor) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  auto chain = test::MainChain();
  TPlusMemoU memo;
  test::ConfigureScriptEditor(memo, *chain);
  test::LoadText(memo, AnsiToWide(bench::GenerateScript(3000, 1)));
  scan::TStartKeyFilter filter;
  const bool built = filter.Build(memo);
  scan::TTextLookAhead ahead;
  const bool started = ahead.Start(memo.Paragraphs(), 0, memo.Paragraphs().Count - 1, &filter, nullptr);
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  ASSERT_TRUE(built);
  EXPECT_FALSE(started);
  EXPECT_EQ(ahead.Claim(memo.Paragraphs(), 0), nullptr);
}

}  // namespace
}  // namespace qm
