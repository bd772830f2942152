// The strings views: paragraph and line list operations, undo and events through them, 8-bit text, streams, files and the stored property.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "TestUtil.h"
#include "editor/control/StringsViews.h"
#include "platform/Exceptions.h"
#include "platform/FileStream.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using test::LoadText;
using test::S;
using test::U;

// "Привет" in Windows-1251.
const std::string kPrivet = "\xcf\xf0\xe8\xe2\xe5\xf2";

// The script editor's setting: word wrap off, so a display line is a paragraph.
struct Views {
  // Both constructors end with a counter that starts at zero: this one loads nothing, the other
  // resets it after loading.
  Views() {
    memo.WordWrap = false;
    // The handler captures this, so a Views object must stay where it was built; a copy or move
    // would leave the handler counting in the old object.
    memo.OnChange = [this](TComponent*) { ++changes; };
  }
  explicit Views(std::string_view utf8) : Views() {
    LoadText(memo, U(utf8));
    // Whatever the load itself announced is dropped here, so a test counts only the changes made
    // after its start text is in place.
    changes = 0;
  }

  // Reads the control directly and gives UTF-8, so it can be compared with plain literals. The
  // views' own Text and Get give Windows-1251 bytes instead, which differ for Cyrillic.
  std::string Text() const { return S(memo.Text()); }

  // Declared before the two views because they are built on it: members are constructed in this
  // order and destroyed in reverse, so the control outlives both views.
  TPlusMemoU memo;
  TPlusParaStrings paras{memo};
  TPlusLinesStrings lines{memo};
  int changes = 0;
};

// Called right after a save with no rewind, so it takes the stream's whole content and not what
// follows the current position.
std::string Bytes(const TMemoryStream& stream) { return std::string(stream.Bytes().begin(), stream.Bytes().end()); }

// Tests load from the result without setting a position first. A char pointer passed here becomes
// a string that ends at its first NUL, so data with NULs has to arrive as a std::string.
TMemoryStream StreamOfBytes(const std::string& bytes) {
  TMemoryStream stream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  return stream;
}

// --- counts and reading

TEST(StringsViews, CountLeavesOutAnEmptyLastParagraphOrLine) {
  struct Case {
    const char* text;
    int count;
  };
  // "a\r\n" holds two paragraphs, "a" and an empty one, and counts 1; "a\r\n\r\n" holds three and
  // counts 2. Only one empty paragraph at the end is left out: an empty first one, as in "\r\nb",
  // still counts.
  const Case cases[] = {{"", 0}, {"a", 1}, {"a\r\n", 1}, {"a\r\n\r\n", 2}, {"a\r\nb", 2}, {"\r\nb", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Views v(c.text);
    EXPECT_EQ(v.paras.Count(), c.count);
    EXPECT_EQ(v.lines.Count(), c.count);
  }
}

TEST(StringsViews, GetReadsParagraphsAndLines) {
  Views v("one\r\n\r\nthree\r\n");
  // Four entries although Count gives 3 for this text: the empty last paragraph is not counted but
  // can still be read by its index.
  const std::vector<std::string> expected = {"one", "", "three", ""};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(v.paras.Get(i), expected[static_cast<size_t>(i)]);
    EXPECT_EQ(v.lines.Get(i), expected[static_cast<size_t>(i)]);
  }
  // The two views differ outside the text: the paragraph view raises a range error, while the line
  // view quietly gives an empty string.
  EXPECT_THROW(v.paras.Get(4), ERangeError);
  EXPECT_THROW(v.paras.Get(-1), ERangeError);
  EXPECT_EQ(v.lines.Get(4), "");
  EXPECT_EQ(v.lines.Get(-1), "");
}

// --- TPlusParaStrings

TEST(StringsParagraphs, PutReplacesTheParagraphAndPlacesTheCaret) {
  struct Case {
    const char* name;
    // Set before the put, and compared with caretAfter and selLengthAfter once it is done. A
    // selection length may be negative; the second row shows that its sign survives the shift.
    int32_t caret, selLength;
    int index;
    const char* s;
    const char* text;
    int32_t caretAfter, selLengthAfter;
  };
  // Start text "ab\r\ncd\r\nef": paragraph 1 starts at 4, paragraph 2 at 8.
  const Case cases[] = {
      {"caret in the paragraph goes to its start", 5, 1, 1, "XYZ", "ab\r\nXYZ\r\nef", 4, 0},
      {"paragraph before the caret shifts it", 9, -2, 0, "a", "a\r\ncd\r\nef", 8, -2},
      {"paragraph after the caret keeps it", 1, 1, 2, "EFGH", "ab\r\ncd\r\nEFGH", 1, 1},
      {"new text with a break shifts by the change of positions", 9, 0, 0, "x\ry", "x\r\ny\r\ncd\r\nef", 11, 0},
      {"beyond the end appends empty paragraphs", 9, 0, 4, "z", "ab\r\ncd\r\nef\r\n\r\nz", 9, 0},
  };
  // Caret positions count CR and LF as two. In the fourth row "ab" (2 positions) becomes "x", CR
  // LF, "y" (4 positions), so a caret at 9 moves by 2 to 11. In the last row the text has
  // paragraphs 0 to 2, so a put at 4 first needs an empty paragraph 3, and the caret before it
  // stays at 9.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh control for each row keeps the change counter and the caret free of what earlier
    // rows did.
    Views v("ab\r\ncd\r\nef");
    v.memo.SetSelStart(c.caret);
    v.memo.SetSelLength(c.selLength);
    v.paras.Put(c.index, c.s);
    EXPECT_EQ(v.Text(), c.text);
    EXPECT_EQ(v.memo.SelStart(), c.caretAfter);
    EXPECT_EQ(v.memo.SelLength(), c.selLengthAfter);
    EXPECT_EQ(v.changes, 1);  // one update around the whole put
  }
  Views v("a");
  // An index past the end extends the text, but a negative one has no such meaning and raises an
  // error.
  EXPECT_THROW(v.paras.Put(-1, "x"), ERangeError);
}

TEST(StringsParagraphs, AddFillsAnEmptyLastParagraphOrAppendsANewOne) {
  struct Case {
    const char* text;
    const char* s;
    const char* result;
    // The expected return value is the index of the last paragraph after the call, which is not
    // always where the string went. Adding "b" to "a\r\n" fills paragraph 1 and then opens an
    // empty paragraph 2, so the result is 2.
    int index;
  };
  const Case cases[] = {
      {"a", "b", "a\r\nb", 1},
      {"a\r\n", "b", "a\r\nb\r\n", 2},
      {"", "b", "b\r\n", 1},
      {"a", "", "a\r\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Views v(c.text);
    EXPECT_EQ(v.paras.Add(c.s), c.index);
    EXPECT_EQ(v.Text(), c.result);
  }
}

TEST(StringsParagraphs, DeleteTakesTheParagraphWithItsBreak) {
  struct Case {
    const char* text;
    int index;
    const char* result;
  };
  // Deleting the last paragraph leaves the break before it, so "a\r\nb" becomes "a\r\n" and still
  // has two paragraphs, the second one empty.
  const Case cases[] = {
      {"a\r\nb\r\nc", 1, "a\r\nc"},
      {"a\r\nb\r\nc", 0, "b\r\nc"},
      {"a\r\nb", 1, "a\r\n"},           // the last paragraph: only its characters
      {"a\r\nb\r\n", 2, "a\r\nb\r\n"},  // the empty last paragraph has none
      {"a", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Views v(c.text);
    v.paras.Delete(c.index);
    EXPECT_EQ(v.Text(), c.result);
  }
  Views v("a\r\nb");
  // The limit is the real number of paragraphs, not Count: the table deletes at 2 in "a\r\nb\r\n",
  // whose Count is 2, without an error, while here paragraph 2 does not exist.
  EXPECT_THROW(v.paras.Delete(2), ERangeError);
  EXPECT_THROW(v.paras.Delete(-1), ERangeError);
  // A refused index leaves the text as it was.
  EXPECT_EQ(v.Text(), "a\r\nb");
}

TEST(StringsParagraphs, InsertGoesBeforeTheParagraphOrAtTheEnd) {
  struct Case {
    const char* text;
    int index;
    const char* result;
  };
  // Before an existing paragraph the new string brings its break after it; past the end the break
  // goes in front. Index 7 gives the same text as index 2, so no empty paragraphs fill the gap,
  // unlike a Put beyond the end.
  const Case cases[] = {
      {"a\r\nb", 0, "x\r\na\r\nb"},
      {"a\r\nb", 1, "a\r\nx\r\nb"},
      {"a\r\nb", 2, "a\r\nb\r\nx"},
      {"a\r\nb", 7, "a\r\nb\r\nx"},
      {"a\r\n", 1, "a\r\nx\r\n"},  // before the empty last paragraph
      {"", 0, "x\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " at " << c.index);
    Views v(c.text);
    v.paras.Insert(c.index, "x");
    EXPECT_EQ(v.Text(), c.result);
  }
  Views v("a");
  EXPECT_THROW(v.paras.Insert(-1, "x"), ERangeError);
}

// --- TPlusLinesStrings

TEST(StringsLines, PutReplacesAnExistingLineOnly) {
  struct Case {
    const char* text;
    int index;
    const char* result;
  };
  // The line view ignores an index outside the text, where the paragraph view would append for 2
  // and raise an error for -1.
  const Case cases[] = {
      {"a\r\nb", 1, "a\r\nx"},
      {"a\r\nb\r\n", 2, "a\r\nb\r\nx"},  // the empty last line exists
      {"a\r\nb", 2, "a\r\nb"},
      {"a\r\nb", -1, "a\r\nb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " at " << c.index);
    Views v(c.text);
    v.lines.Put(c.index, "x");
    EXPECT_EQ(v.Text(), c.result);
  }
}

TEST(StringsLines, AddAppendsAndPutsTheCaretAtTheTextEnd) {
  struct Case {
    const char* text;
    const char* s;
    const char* result;
    int index;
  };
  const Case cases[] = {
      {"a", "b", "a\r\nb", 1},
      {"a\r\n", "b", "a\r\nb\r\n", 2},
      // A block added as one string with lone CRs: three lines and a new empty last one.
      {"", "begin GameMode\r\rend", "begin GameMode\r\n\r\nend\r\n", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Views v(c.text);
    // Starting at the front makes the caret check below meaningful, since the caret has to be
    // moved by Add to reach the end.
    v.memo.SetSelStart(0);
    EXPECT_EQ(v.lines.Add(c.s), c.index);
    EXPECT_EQ(v.Text(), c.result);
    EXPECT_EQ(v.memo.SelStart(), v.memo.TextLength());
    EXPECT_EQ(v.memo.SelLength(), 0);
  }
}

TEST(StringsLines, DeleteTakesTheLineWithItsBreakWithinCount) {
  struct Case {
    const char* text;
    int index;
    const char* result;
  };
  // The line view's limit is Count, so the empty last line cannot be deleted and an index beyond
  // it does nothing, with no exception.
  const Case cases[] = {
      {"a\r\nb\r\nc", 1, "a\r\nc"}, {"a\r\nb", 1, "a\r\n"},
      {"a\r\nb\r\n", 1, "a\r\n"},   {"a\r\nb\r\n", 2, "a\r\nb\r\n"},  // at Count: ignored
      {"a\r\nb", 5, "a\r\nb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " at " << c.index);
    Views v(c.text);
    v.lines.Delete(c.index);
    EXPECT_EQ(v.Text(), c.result);
  }
}

TEST(StringsLines, InsertGoesBeforeTheLineAtTheEndForTheLineCountAndNowhereBeyond) {
  struct Case {
    const char* text;
    int index;
    const char* result;
  };
  // With "a\r\nb" index 2 names no line but equals the line count, so "x" is appended after a new
  // break. With "a\r\nb\r\n" index 2 is the empty last line, so "x" goes before it and the text
  // keeps its final break.
  const Case cases[] = {
      {"a\r\nb", 0, "x\r\na\r\nb"},
      {"a\r\nb", 1, "a\r\nx\r\nb"},
      {"a\r\nb", 2, "a\r\nb\r\nx"},  // equal to the line count: CR LF and s at the end
      {"a\r\nb", 3, "a\r\nb"},
      {"a\r\nb", -1, "a\r\nb"},
      {"a\r\nb\r\n", 2, "a\r\nb\r\nx\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " at " << c.index);
    Views v(c.text);
    v.lines.Insert(c.index, "x");
    EXPECT_EQ(v.Text(), c.result);
  }
}

// --- undo and events

TEST(StringsViews, EachEditThroughAViewIsOneUndoStepAndOneChange) {
  const std::string start = "one\r\ntwo\r\nthree";
  struct Case {
    const char* name;
    // Each row's edit has to change the start text, which has three non-empty paragraphs; an index
    // the view ignores would make the undo check below pass without testing anything.
    std::function<void(Views&)> edit;
  };
  const Case cases[] = {
      {"Paragraphs.Put", [](Views& v) { v.paras.Put(1, "TWO"); }},
      {"Paragraphs.Put beyond the end", [](Views& v) { v.paras.Put(5, "six"); }},
      {"Paragraphs.Add", [](Views& v) { v.paras.Add("four"); }},
      {"Paragraphs.Delete", [](Views& v) { v.paras.Delete(0); }},
      {"Paragraphs.Insert", [](Views& v) { v.paras.Insert(1, "new"); }},
      {"Lines.Put", [](Views& v) { v.lines.Put(2, "THREE"); }},
      {"Lines.Add", [](Views& v) { v.lines.Add("four"); }},
      {"Lines.Delete", [](Views& v) { v.lines.Delete(2); }},
      {"Lines.Insert", [](Views& v) { v.lines.Insert(3, "four"); }},
      {"SetText", [](Views& v) { v.paras.SetText("other"); }},
      {"Clear", [](Views& v) { v.lines.Clear(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Views v(start);
    c.edit(v);
    EXPECT_NE(v.Text(), start);
    EXPECT_EQ(v.changes, 1);
    // One undo must bring back the start text and leave nothing more to undo. That shows both that
    // the edit was a single step, even for a put that also adds empty paragraphs, and that loading
    // the start text recorded none.
    v.memo.Undo();
    EXPECT_EQ(v.Text(), start);
    EXPECT_FALSE(v.memo.CanUndo());
  }
}

TEST(StringsViews, AnUpdateOfTheViewAnnouncesSeveralEditsOnce) {
  Views v;
  v.lines.BeginUpdate();
  v.lines.Add("a");
  v.lines.Add("b");
  // Both adds are already in the text here, but the event is held back until the matching
  // EndUpdate.
  EXPECT_EQ(v.changes, 0);
  v.lines.EndUpdate();
  EXPECT_EQ(v.changes, 1);
  // The first add leaves "a" and an empty last line, which the second one fills, so no blank line
  // appears between them.
  EXPECT_EQ(v.Text(), "a\r\nb\r\n");
}

// --- text and 8-bit conversion

TEST(StringsViews, TextJoinsParagraphsWithCrLfWhateverTheLineBreak) {
  Views v("a\nb\rc");
  // Set after loading and left on for the rest of the test, so the CR LF seen in Text, in the
  // saved stream and in SetText's input cannot come from this setting.
  v.memo.LineBreak = pbLF;
  EXPECT_EQ(v.paras.Text(), "a\r\nb\r\nc");
  TMemoryStream out;
  v.paras.SaveToStream(out);
  EXPECT_EQ(Bytes(out), "a\r\nb\r\nc");
  v.lines.SetText("x\r\ny");
  EXPECT_EQ(v.paras.Count(), 2);
}

TEST(StringsViews, CyrillicPassesThroughWindows1251BothWays) {
  Views v;
  // An empty control still has paragraph 0, so this replaces it and adds no break.
  v.paras.Put(0, kPrivet);
  EXPECT_EQ(v.memo.ParagraphText(0), U("Привет"));
  EXPECT_EQ(v.paras.Get(0), kPrivet);
  EXPECT_EQ(v.lines.Get(0), kPrivet);
  TMemoryStream out;
  v.paras.SaveToStream(out);
  EXPECT_EQ(Bytes(out), kPrivet);

  Views loaded;
  TMemoryStream in = StreamOfBytes(kPrivet + "\r\n" + kPrivet);
  loaded.lines.LoadFromStream(in);
  EXPECT_EQ(loaded.memo.Text(), U("Привет\r\nПривет"));

  // A character the code page lacks reads as '?'.
  LoadText(v.memo, U("a日b"));
  // The character in the middle is a single UTF-16 unit and gives a single question mark, so the
  // neighbours keep their places.
  EXPECT_EQ(v.paras.Get(0), "a?b");
}

TEST(StringsViews, LoadingDetectsEveryBreakAndSavingWritesCrLf) {
  struct Case {
    const char* file;
    int count;
    const char* saved;
  };
  // LF CR is taken as one break, so "a\n\rb\n\r" has two counted lines. In "a\r\r\nb" the first CR
  // stands alone and the next one pairs with the LF: two breaks, three lines.
  const Case cases[] = {
      {"a\nb\nc", 3, "a\r\nb\r\nc"},   {"a\rb\rc", 3, "a\r\nb\r\nc"}, {"a\n\rb\n\r", 2, "a\r\nb\r\n"},
      {"a\r\nb\r\n", 2, "a\r\nb\r\n"}, {"a\r\r\nb", 3, "a\r\n\r\nb"}, {"", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.file)));
    Views v;
    TMemoryStream in = StreamOfBytes(c.file);
    v.lines.LoadFromStream(in);
    EXPECT_EQ(v.lines.Count(), c.count);
    // Loading starts a new history; it cannot be undone back to the earlier text.
    EXPECT_FALSE(v.memo.CanUndo());
    TMemoryStream out;
    v.lines.SaveToStream(out);
    EXPECT_EQ(Bytes(out), c.saved);
  }
}

TEST(StringsViews, LoadFromStreamReadsFromThePositionOn) {
  Views v("old");
  TMemoryStream in = StreamOfBytes("skip|kept\nline");
  // Offset 5 is just past "skip|", so those five bytes must not reach the text.
  in.SetPosition(5);
  v.paras.LoadFromStream(in);
  EXPECT_EQ(v.Text(), "kept\r\nline");
  EXPECT_EQ(v.changes, 1);
}

// --- assignment

TEST(StringsViews, AssignFromAViewCopiesTheOtherControlsText) {
  Views source("a\r\nПривет\r\n");
  source.memo.LineBreak = pbLF;
  Views target("old");
  target.memo.SetSelStart(1);
  // This edit gives the target something to undo, so that the later CanUndo check shows the
  // assignment discarded it.
  target.memo.SetSelText(u"x");
  target.paras.Assign(source.lines);
  EXPECT_EQ(target.memo.Text(), source.memo.Text());
  EXPECT_FALSE(target.memo.CanUndo());  // a load, not an edit
  target.paras.Assign(target.lines);    // onto itself: nothing changes
  EXPECT_EQ(target.memo.Text(), source.memo.Text());
}

TEST(StringsViews, AssignFromAStringListGivesItsStringsBack) {
  const std::vector<std::string> list = {"first", "", kPrivet};
  Views v("old");
  v.paras.Assign(list);
  // Each string of the list gets a break after it, the last one too. The resulting empty last
  // paragraph is not counted, so Count equals the list's size, and an empty string in the list
  // survives.
  EXPECT_EQ(v.Text(), "first\r\n\r\nПривет\r\n");
  ASSERT_EQ(v.paras.Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(v.paras.Get(i), list[static_cast<size_t>(i)]);
  v.paras.Assign(std::vector<std::string>{});
  EXPECT_EQ(v.Text(), "");
}

// --- the stored property "Strings"

TEST(StringsViews, StoredStringsAreWrittenAsWideParagraphsOnlyWhenThereIsText) {
  Views empty;
  EXPECT_FALSE(empty.paras.HasData());
  // HasData decides whether anything should be stored; WriteData called regardless still gives one
  // item for the single empty paragraph.
  EXPECT_EQ(empty.paras.WriteData(), TStoredItems{TStoredItem::WideString(u"")});

  Views v("a\r\n\r\nПривет\r\n");
  EXPECT_TRUE(v.paras.HasData());
  const TStoredItems items = v.paras.WriteData();
  // One item per paragraph, including the empty last one that Count leaves out. Without that
  // fourth item the final break would be lost when the items are read back.
  const TStoredItems expected = {TStoredItem::WideString(u"a"), TStoredItem::WideString(u""),
                                 TStoredItem::WideString(U("Привет")), TStoredItem::WideString(u"")};
  EXPECT_EQ(items, expected);
  Views copy("old");
  copy.lines.ReadData(items);
  EXPECT_EQ(copy.memo.Text(), v.memo.Text());
}

TEST(StringsViews, StoredEightBitStringsEndingInFiveContinueInTheNext) {
  using I = TStoredItem;
  struct Case {
    const char* name;
    TStoredItems items;
    const char* text;
  };
  // A final byte 5 is removed and the next item continues the same paragraph: "ab", "cd" and "ef"
  // make "abcdef", and "gh" starts a new one. The next item may be of the other string kind, and a
  // mark on the last item has nothing to join.
  const Case cases[] = {
      {"pieces of one paragraph",
       {I::String("ab\x05"), I::String("cd\x05"), I::String("ef"), I::String("gh")},
       "abcdef\r\ngh"},
      {"a last piece marked", {I::String("ab"), I::String("cd\x05")}, "ab\r\ncd"},
      {"8-bit and wide strings mixed",
       {I::String(kPrivet + "\x05"), I::WideString(u"!"), I::String("")},
       "Привет!\r\n"},
      {"a 5 inside a string is text", {I::String("a\x05z")}, "a\x05z"},
      {"nothing", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Views v("old");
    v.paras.ReadData(c.items);
    EXPECT_EQ(v.Text(), c.text);
  }
  Views v("old");
  // The first item is valid and the second is not a string. The text stays "old", so a failed read
  // must not leave the part it had already accepted.
  EXPECT_THROW(v.paras.ReadData({I::String("a"), I::Integer(3)}), EReadError);
  EXPECT_EQ(v.Text(), "old");
}

// --- files

class StringsFiles : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qm-strings-XXXXXX").string();
    // mkdtemp writes the unique name over the X characters in place, so it needs a modifiable
    // buffer, and dir_ is taken from it only afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir_, ignored);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // A file that cannot be opened gives an empty string and no error, so a test that depends on
  // content has to check for it.
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void WriteFile(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are written out on
    // return; for a pipe, the close is also what gives the reader its end of file.
    std::ofstream(path, std::ios::binary) << bytes;
  }

  fs::path dir_;
};

TEST_F(StringsFiles, LfAndCrFilesLoadAndSaveBackWithCrLf) {
  for (const char* file : {"one\ntwo\n"
                           "\xcf\xf0\xe8\xe2\xe5\xf2",
                           "one\rtwo\r"
                           "\xcf\xf0\xe8\xe2\xe5\xf2"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(file)));
    const std::string path = Path("script.txt");
    WriteFile(path, file);
    Views v;
    v.lines.LoadFromFile(path);
    // The file does not end in a break, so its third line has text and is counted.
    EXPECT_EQ(v.lines.Count(), 3);
    EXPECT_EQ(v.lines.Get(2), kPrivet);
    v.lines.SaveToFile(path);
    EXPECT_EQ(ReadFile(path), "one\r\ntwo\r\n" + kPrivet);
  }
}

// A file is converted as it is read, one that reports no size (a pipe, the
// system's own files) read to its end first: all give what loading the same
// bytes gives, over many read pieces, with CR LF and LF breaks, Cyrillic,
// and NULs.
TEST_F(StringsFiles, FilesWithAndWithoutASizeLoadAsTheirBytesDo) {
  std::string bytes;
  for (int line = 0; line < 20000; ++line)
    bytes += "set x" + std::to_string(line) + " to \xcf\xf0\xe8\xe2\xe5\xf2" + (line % 3 ? "\r\n" : "\n");
  bytes[100] = '\0';
  Views expected;
  expected.lines.LoadFromBytes(bytes);

  const std::string path = Path("script.txt");
  WriteFile(path, bytes);
  Views fromFile("old");
  fromFile.lines.LoadFromFile(path);
  EXPECT_EQ(fromFile.memo.Text(), expected.memo.Text());
  EXPECT_EQ(fromFile.lines.Count(), expected.lines.Count());

  const std::string sizeless = "/proc/self/cmdline";
  // Confirms the premise: the system reports size 0 for this file although it has content, so a
  // loader that trusted the size would read nothing.
  ASSERT_EQ(fs::file_size(sizeless), 0u);
  const std::string command = ReadFile(sizeless);
  ASSERT_FALSE(command.empty());
  Views commandExpected;
  commandExpected.lines.LoadFromBytes(command);
  Views fromSizeless("old");
  fromSizeless.lines.LoadFromFile(sizeless);
  EXPECT_EQ(fromSizeless.memo.Text(), commandExpected.memo.Text());
  EXPECT_NE(fromSizeless.Text(), "old");

  // A pipe tells neither its size nor its position.
  const std::string pipe = Path("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Opening a pipe for writing waits for a reader, and the data is larger than a pipe usually
  // buffers, so writing has to run beside the load and not before it.
  std::thread writer([&] { WriteFile(pipe, bytes); });
  Views fromPipe("old");
  // An exception that left the test here would destroy a thread not yet joined, which ends the
  // whole program; caught by the macro, it is only a failed check and the join still runs.
  EXPECT_NO_THROW(fromPipe.lines.LoadFromFile(pipe));
  writer.join();
  EXPECT_EQ(fromPipe.memo.Text(), expected.memo.Text());
}

TEST_F(StringsFiles, AnEmptyTextSavesAsAnEmptyFile) {
  const std::string path = Path("empty.txt");
  // Existing content shows that saving an empty text really replaces the file and does not skip
  // the write.
  WriteFile(path, "old content");
  Views v;
  v.lines.SaveToFile(path);
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(fs::file_size(path), 0u);
}

TEST_F(StringsFiles, AMissingFileRaisesOpenErrorAndKeepsTheText) {
  const std::string path = Path("missing.txt");
  Views v("kept");
  try {
    v.lines.LoadFromFile(path);
    ADD_FAILURE() << "loaded";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message, "Cannot open file \"" + path + "\". No such file or directory");
  }
  EXPECT_EQ(v.Text(), "kept");
}

TEST_F(StringsFiles, AnUnwritablePlaceRaisesCreateErrorAndWritesNothing) {
  Views v("new text");
  const std::string missingFolder = Path("no-such-folder/script.txt");
  EXPECT_THROW(v.lines.SaveToFile(missingFolder), EFCreateError);
  EXPECT_FALSE(fs::exists(fs::path(missingFolder).parent_path()));

  const std::string locked = Path("locked");
  fs::create_directory(locked);
  WriteFile(locked + "/script.txt", "old");
  // Only the folder loses its write right, so no entry can be created in it, while the file inside
  // can still be read for the checks below.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  // The superuser is not held back by permission bits, so the save would succeed and the expected
  // error would never come.
  if (::access(locked.c_str(), W_OK) == 0) GTEST_SKIP() << "this user may write into a read-only folder";
  try {
    v.lines.SaveToFile(locked + "/script.txt");
    ADD_FAILURE() << "saved";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message, "Cannot create file \"" + locked + "/script.txt\". Permission denied");
  }
  EXPECT_EQ(ReadFile(locked + "/script.txt"), "old");
  // The old file must be the only entry, so a failed save may not leave a partial or temporary
  // file beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(locked), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace qm
