// Loading and saving the paragraph store: breaks, NUL bytes, long paragraphs, load blocks, trailing blanks.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>

#include "TestUtil.h"
#include "editor/store/StoreCheck.h"
#include "platform/Exceptions.h"

namespace qm {
namespace {

using test::LoadText;
using test::SavedText;

// Loads texts into a memo, compares the resulting paragraphs with expected ones, and saves them
// again under different options. Breaks of one or two units become paragraph borders counted as
// two positions, so a text's length can differ from that of its source. ParagraphsOf copies the
// paragraphs out without their breaks for these comparisons, and VerifyStore checks the store's
// own bookkeeping after many of the loads. Options, null replacement and length limit are set
// before the load they are meant to affect.
std::vector<std::u16string> ParagraphsOf(const TPlusMemoU& memo) {
  std::vector<std::u16string> out;
  for (int i = 0; i < memo.ParagraphCount(); ++i) out.push_back(memo.ParagraphText(i));
  return out;
}

TEST(Load, EmptyStreamIsOneEmptyParagraph) {
  TPlusMemoU memo;
  LoadText(memo, u"");
  EXPECT_EQ(memo.ParagraphCount(), 1);
  EXPECT_EQ(memo.TextLength(), 0);
  EXPECT_EQ(memo.LineCount(), 1);
  VerifyStore(memo.Paragraphs(), "memo");
}

TEST(Load, EveryBreakKindCountsTwoPositions) {
  struct Case {
    std::u16string text;
    std::vector<std::u16string> paragraphs;
    TPlusLineBreak detected;
  };
  // CR LF and LF CR pair up as one break, while two equal units are two breaks. In "a\r\r\nb" the
  // first CR stands alone and the second pairs with the LF, which leaves an empty paragraph
  // between.
  const Case cases[] = {
      {u"a\r\nb", {u"a", u"b"}, pbCRLF},      {u"a\n\rb", {u"a", u"b"}, pbLFCR},        {u"a\rb", {u"a", u"b"}, pbCR},
      {u"a\nb", {u"a", u"b"}, pbLF},          {u"a\r\r\nb", {u"a", u"", u"b"}, pbCRLF}, {u"a\r\n", {u"a", u""}, pbCRLF},
      {u"\r\n\r\n", {u"", u"", u""}, pbCRLF}, {u"a\r\nb\nc", {u"a", u"b", u"c"}, pbLF},  // the last break wins
      {u"a\n\nb", {u"a", u"", u"b"}, pbLF},
  };
  for (const Case& c : cases) {
    TPlusMemoU memo;
    // With this option the load sets LineBreak to the kind it found.
    memo.Options.Include(pmoAutoLineBreak);
    LoadText(memo, c.text);
    EXPECT_EQ(ParagraphsOf(memo), c.paragraphs) << test::S(c.text);
    int32_t expected = 0;
    for (const auto& p : c.paragraphs) expected += static_cast<int32_t>(p.size()) + 2;
    // The sum adds a break to the last paragraph too, which has none: "a\r\nb" gives 3 + 3 - 2 =
    // 4.
    EXPECT_EQ(memo.TextLength(), expected - 2);
    EXPECT_EQ(memo.LineBreak, c.detected) << test::S(c.text);
    VerifyStore(memo.Paragraphs(), "memo");
  }
}

TEST(Load, NulEndsTextOrIsReplaced) {
  // The length is given because a string built from the bare literal would end at the NUL.
  const std::u16string text(u"ab\0cd\r\nef", 9);
  {
    TPlusMemoU memo;
    TMemoryStream stream = test::StreamOf(text);
    memo.LoadFromStream(stream);
    EXPECT_EQ(memo.Text(), u"ab");
    // The position is in bytes: two units of two bytes each, with the NUL itself not taken.
    EXPECT_EQ(stream.Position(), 4) << "positioned after the last character taken";
    EXPECT_EQ(memo.Paragraphs().ReplacedNulls, 0);
  }
  {
    TPlusMemoU memo;
    memo.NullReplacement = u'?';
    LoadText(memo, text);
    EXPECT_EQ(memo.Text(), u"ab?cd\r\nef");
    EXPECT_EQ(memo.Paragraphs().ReplacedNulls, 1);
    // Counted per load.
    LoadText(memo, std::u16string(u"\0\0x\0", 4));
    EXPECT_EQ(memo.Paragraphs().ReplacedNulls, 3);
    LoadText(memo, u"none");
    EXPECT_EQ(memo.Paragraphs().ReplacedNulls, 0);
  }
}

TEST(Load, LongParagraphsSpanBlocksAndKeepTheirLength) {
  // One paragraph over the compact limit, then text spanning several load
  // blocks with breaks falling on block boundaries.
  std::u16string text(200000, u'x');
  text += u"\r\n";
  for (int i = 0; i < 30000; ++i) text += (i % 3 == 0) ? u"line\r\n" : u"a somewhat longer line\r\n";
  text += std::u16string(65534, u'y') + u"\r" + std::u16string(65535, u'z');
  TPlusMemoU memo;
  LoadText(memo, text);
  EXPECT_EQ(memo.Paragraphs().Length(0), 200000);
  // 200000 units need the extended record, while 65534, checked below, still fit the compact one.
  EXPECT_NE(memo.Paragraphs().Extra(0), nullptr) << "long paragraphs use the extended record";
  const int last = memo.ParagraphCount() - 1;
  EXPECT_EQ(memo.Paragraphs().Length(last), 65535);
  EXPECT_EQ(memo.Paragraphs().Length(last - 1), 65534);
  EXPECT_EQ(memo.Paragraphs().Extra(last - 1), nullptr);
  // The text comes back with CR LF for each break, so the expected text turns a lone CR into a
  // pair. The first 200002 units, the long paragraph and its break, are already in that form.
  EXPECT_EQ(
      memo.Text(), text.substr(0, 200002) + [&] {
        std::u16string rest = text.substr(200002);
        std::u16string out;
        for (size_t i = 0; i < rest.size(); ++i) {
          if (rest[i] == u'\r' && (i + 1 >= rest.size() || rest[i + 1] != u'\n'))
            out += u"\r\n";
          else
            out += rest[i];
        }
        return out;
      }());
  VerifyStore(memo.Paragraphs(), "memo");
  // The long paragraph, 30000 lines and the two closing paragraphs.
  EXPECT_EQ(memo.ParagraphCount(), 30003);
}

TEST(Load, TextPastTheLengthLimitRaisesWithOrWithoutAFinalBreak) {
  struct Case {
    std::u16string text;
    bool tooLong;
  };
  const std::u16string over(120, u'a');
  const Case cases[] = {
      {over, true},                       // the last paragraph alone passes the limit
      {over + u"\r\n", true},             // the same closed by a break
      {u"abc\r\n" + over, true},          // a last paragraph after others
      {std::u16string(50, u'a'), false},  // within the limit both ways
      {std::u16string(50, u'a') + u"\r\n", false},
  };
  for (const Case& c : cases) {
    TPlusMemoU memo;
    memo.Paragraphs().LengthLimit = 100;
    if (c.tooLong) {
      try {
        LoadText(memo, c.text);
        // This records the failure without leaving the test, so the state of the memo is still
        // checked.
        ADD_FAILURE() << "expected Text too long for " << c.text.size() << " characters";
      } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Text too long");
      }
      // The paragraphs read so far stay, and the control goes on firing its events.
      EXPECT_LE(memo.TextLength(), 100);
      bool changed = false;
      memo.OnChange = [&](TComponent*) { changed = true; };
      // An edit after the failed load shows that the exception did not leave change events
      // switched off.
      memo.SetSelText(u"x");
      EXPECT_TRUE(changed);
    } else {
      LoadText(memo, c.text);
      // These texts have no break but CR LF, so units and positions agree: 50, or 52 with the
      // break.
      EXPECT_EQ(memo.TextLength(), static_cast<int32_t>(c.text.size()));
    }
    VerifyStore(memo.Paragraphs(), "memo");
  }
}

// Random text of every kind of unit the load tells apart, in runs of
// letters short and long, crossing load blocks: the paragraphs, their
// format-code states at the start and the replaced NULs are those of a
// plain split of the text.
TEST(Load, RandomTextSplitsAsAPlainModelSays) {
  std::mt19937 rng(20261212);
  const char16_t kinds[] = {u' ', u'\t', u'\r', u'\n', 0, 1, 2, 3, 4, 5, 21, 25, 26, 0x7F, 0x410, 0x8000, 0xFFFF};
  for (const size_t size : {size_t{40}, size_t{300}, size_t{3000}, size_t{150000}, size_t{150000}}) {
    std::u16string text;
    while (text.size() < size) {
      // Runs can be empty, so special units also come side by side and form pairs or double
      // breaks.
      text.append(rng() % (rng() % 4 == 0 ? 200 : 12), static_cast<char16_t>(u'a' + rng() % 26));
      text.push_back(kinds[rng() % std::size(kinds)]);
    }
    std::vector<std::u16string> paragraphs(1);
    // One entry for each paragraph: the format-code state in force where it starts, 0 for the
    // first.
    std::vector<uint8_t> states(1, 0);
    uint8_t state = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      const char16_t c = text[i];
      if (c == u'\r' || c == u'\n') {
        // The opposite break unit right behind belongs to the same break; an equal one starts
        // another.
        if (i + 1 < text.size() && text[i + 1] == (c == u'\r' ? u'\n' : u'\r')) ++i;
        paragraphs.emplace_back();
        states.push_back(state);
        continue;
      }
      // A repeated code switches its style off again, hence the XOR. The state is not cleared at a
      // break but handed to the next paragraph.
      state ^= FormatCodeMask(c);
      paragraphs.back().push_back(c == 0 ? u'?' : c);
    }
    TPlusMemoU memo;
    // Without a replacement the first NUL would end the text, and the model keeps reading behind
    // it.
    memo.NullReplacement = u'?';
    memo.SetStaticFormat(true);
    LoadText(memo, text);
    ASSERT_EQ(ParagraphsOf(memo), paragraphs) << size;
    EXPECT_EQ(memo.Paragraphs().ReplacedNulls, std::count(text.begin(), text.end(), u'\0')) << size;
    for (int i = 0; i < memo.ParagraphCount(); ++i) {
      const ParExtraInfo* e = memo.Paragraphs().Extra(i);
      // A paragraph without an extra record starts with no style on, so a null pointer is compared
      // as 0.
      ASSERT_EQ(e != nullptr ? e->StaticStyle : 0, states[static_cast<size_t>(i)]) << size << " paragraph " << i;
    }
    VerifyStore(memo.Paragraphs(), "memo");
  }
}

TEST(Load, BreakSplitAcrossTwoReads) {
  // The CR is the last character of the first block's read, its LF the first of the next.
  std::u16string text(65499, u'a');
  text += u"\r\nb";
  TPlusMemoU memo;
  LoadText(memo, text);
  // If the two halves were taken for two breaks, an empty paragraph would stand between and the
  // count would be 3.
  ASSERT_EQ(memo.ParagraphCount(), 2);
  EXPECT_EQ(memo.ParagraphText(1), u"b");
  EXPECT_EQ(memo.TextLength(), 65499 + 2 + 1);
}

TEST(Load, DiscardTrailingSpacesOnLoadAndSave) {
  TPlusMemoU memo;
  memo.Options.Include(pmoDiscardTrailingSpaces);
  LoadText(memo, u"a  \t\r\n  \r\nb ");
  EXPECT_EQ(ParagraphsOf(memo), (std::vector<std::u16string>{u"a", u"", u"b"}));
  // The option is off while a blank is put behind "a" and on again for the save, so the saved text
  // shows what saving itself drops.
  memo.Options.Exclude(pmoDiscardTrailingSpaces);
  memo.ReplaceRange(1, 1, u" ");
  memo.Options.Include(pmoDiscardTrailingSpaces);
  EXPECT_EQ(SavedText(memo), u"a\r\n\r\nb");
}

TEST(Save, LineBreakBetweenParagraphsOnly) {
  TPlusMemoU memo;
  LoadText(memo, u"one\r\ntwo\r\n");
  // The final break comes from the empty third paragraph: breaks are written between paragraphs,
  // and none follows the last.
  const std::pair<TPlusLineBreak, std::u16string> cases[] = {
      {pbCRLF, u"one\r\ntwo\r\n"}, {pbLF, u"one\ntwo\n"}, {pbCR, u"one\rtwo\r"}, {pbLFCR, u"one\n\rtwo\n\r"}};
  for (const auto& [lb, expected] : cases) {
    memo.LineBreak = lb;
    EXPECT_EQ(SavedText(memo), expected);
  }
}

TEST(Save, EmptyFormatCodePairsAreRemovedOnlyWithStaticFormat) {
  const std::u16string text = u"a\2\2b\1\2\1c\2x\2";
  TPlusMemoU memo;
  LoadText(memo, text);
  EXPECT_EQ(SavedText(memo), text);
  memo.SetStaticFormat(true);
  // Codes with no text between them cancel in pairs even when another code stands between: \1\2\1
  // leaves \2. Codes separated by text stay, as does the single one at the end.
  EXPECT_EQ(SavedText(memo), u"ab\2c\2x\2");
  EXPECT_EQ(memo.Text(), text) << "saving does not change the text";
}

TEST(Load, ProgressIsReportedAtTheEnd) {
  TPlusMemoU memo;
  int calls = 0;
  memo.OnProgress = [&](TComponent*) { ++calls; };
  LoadText(memo, u"a\r\nb");
  // Even a text this short must report once; how many more calls come is left open.
  EXPECT_GE(calls, 1);
}

}  // namespace
}  // namespace qm
