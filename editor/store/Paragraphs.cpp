// Paragraph records, accessors, lazy offset shifts, and Clear; load, save and replace live in their own files.
#include "editor/store/Paragraphs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "platform/Exceptions.h"

namespace qm {
namespace {

// Text and View return this for a record whose Text is null, so an empty paragraph still reads as
// a terminated string.
const char16_t kEmptyText[1] = {0};

// Neither value is masked, so both must fit 16 bits or the length would spill into the width.
// Length 5 and width 100 give 100 * 65536 + 5 = 6553605.
constexpr uint32_t CompactInfo(int32_t length, int32_t width) {
  return static_cast<uint32_t>(length) | (static_cast<uint32_t>(width) << 16);
}

}  // namespace

// The capacity counts the units behind the two-unit prefix, terminator included. The returned
// pointer is not the start of the allocation: FreeText and TextCapacity step back two units and so
// need a pointer made here.
char16_t* AllocText(int32_t capacity) {
  // Two units in front hold the capacity.
  auto* block = new char16_t[static_cast<size_t>(capacity) + 2];
  std::memcpy(block, &capacity, sizeof capacity);
  return block + 2;
}

void FreeText(char16_t* text) {
  if (text != nullptr) delete[](text - 2);
}

int32_t TextCapacity(const char16_t* text) {
  int32_t capacity;
  std::memcpy(&capacity, text - 2, sizeof capacity);
  return capacity;
}

// The final 1 leaves room for the terminator even when n is 0, and the 64th part lets a text grow
// a little in place. 100 characters give 100 + 1 + 1 = 102.
int64_t SlackCapacity(int64_t n) { return n + n / 64 + 1; }

// A result of 0 also means that c is an ordinary character; RemoveEmptyCodePairs relies on this to
// find where a run of codes ends.
uint8_t FormatCodeMask(char16_t c) {
  switch (c) {
    case 2: return fsBold;
    case 1: return fsItalic;
    case 21: return fsUnderline;
    case 3: return fsHighlight;
    case 4: return fsAltFont;
    default: return 0;
  }
}

// Codes 2, 1, 2 followed by 'a' become 1, 'a': the second 2 finds the first at the start of the
// run and both vanish. In 2, 'a', 2 nothing is removed, because the 'a' moves runStart past the
// first 2.
void RemoveEmptyCodePairs(std::u16string& text) {
  std::u16string out;
  out.reserve(text.size());
  size_t runStart = 0;  // start in `out` of the current run of format codes
  for (char16_t c : text) {
    if (FormatCodeMask(c) == 0) {
      out.push_back(c);
      runStart = out.size();
      continue;
    }
    // An equal code earlier in the same run of codes cancels with this one.
    const auto at = out.find(c, runStart);
    if (at != std::u16string::npos)
      out.erase(at, 1);
    else
      out.push_back(c);
  }
  text.swap(out);
}

// Raises capacity to at least kStartStyleRuns and stores the result in RunCapacity. That number
// later decides whether the block goes back to the pool or to free, so it must keep matching the
// real allocation.
ParExtraInfo* TParagraphsList::AllocExtra(uint32_t capacity) {
  // Records with room for the runs of a script line come from the pool.
  capacity = std::max(capacity, kStartStyleRuns);
  void* block = capacity <= kPooledRuns ? pooledExtras_.Take(ExtraBytes(capacity)) : std::malloc(ExtraBytes(capacity));
  if (block == nullptr) throw std::bad_alloc();
  auto* e = new (block) ParExtraInfo;
  e->RunCapacity = capacity;
  return e;
}

void TParagraphsList::FreeExtra(ParExtraInfo* e) {
  if (e == nullptr) return;
  delete e->Rare;
  DropExtraBlock(e);
}

void TParagraphsList::DropExtraBlock(ParExtraInfo* e) {
  // Read before the destructor ends the record's life, since both the choice of allocator and the
  // size given back depend on it.
  const uint32_t capacity = e->RunCapacity;
  e->~ParExtraInfo();
  if (capacity <= kPooledRuns)
    pooledExtras_.Give(e, ExtraBytes(capacity));
  else
    std::free(e);
}

TParagraphsList::TParagraphsList() : TDynArray2(sizeof(TParagraphRec), sizeof(TParagraphRec)) {
  // A new store holds one empty paragraph, whereas Clear leaves none.
  AppendParagraph(nullptr, 0, 0);
  LineCount = 1;
}

TParagraphsList::~TParagraphsList() {
  // Shared texts are not released one by one, because the TextBlocks member frees them all.
  // FreeParagraph empties the extras_ slots it handles, so the loop below cannot free a record
  // twice.
  ForRange(0, Count, [this](uint8_t* p) { FreeParagraph(reinterpret_cast<TParagraphRec*>(p), false); });
  for (ParExtraInfo* e : extras_) FreeExtra(e);
}

// Leaves Flags at 0 and Text null, so a second call on the same record does nothing. Count and the
// start values of other paragraphs are left to the caller.
void TParagraphsList::FreeParagraph(TParagraphRec* r, bool releaseShared) {
  if (r->Flags & pfOwnText)
    FreeText(r->Text);
  else if (r->Text != nullptr && releaseShared)
    ReleaseSharedText(r->Text);
  if (r->Flags & pfExtraInfo) {
    const uint32_t index = r->Info;  // a packed field cannot bind to a reference
    FreeExtra(extras_[index]);
    // The slot stays in the vector so that the indexes held by other records remain valid; null
    // makes the loops over extras_ skip it until NewExtra hands it out again.
    extras_[index] = nullptr;
    freeExtras_.push_back(index);
  }
  r->Flags = 0;
  r->Text = nullptr;
}

// Records refer to their extra info by this index and not by address, so a block can move when its
// runs grow and only the slot has to change.
uint32_t TParagraphsList::NewExtra(ParExtraInfo* info) {
  if (!freeExtras_.empty()) {
    const uint32_t index = freeExtras_.back();
    freeExtras_.pop_back();
    extras_[index] = info;
    return index;
  }
  extras_.push_back(info);
  return static_cast<uint32_t>(extras_.size() - 1);
}

// The text is not copied, and without pfOwnText it counts as shared. The start values are written
// as they stand: Count is the right line number while each earlier paragraph has one line, and no
// shift may be pending at the new index. TextLength is left to the caller.
void TParagraphsList::AppendParagraph(char16_t* text, int32_t length, uint8_t staticStyle) {
  TParagraphRec r{text, TextLength, Count, 0, CompactInfo(length, 0)};
  const int i = Add(&r);
  // The compact form has no place for a static style, and lengths from kCompactLimit up go to the
  // extended record, where the full length is stored.
  if (length >= kCompactLimit || staticStyle != 0) {
    ParExtraInfo& e = MakeExtra(i);
    e.Length = length;
    e.StaticStyle = staticStyle;
  }
}

const char16_t* TParagraphsList::Text(int i) const {
  const TParagraphRec* r = Rec(i);
  return r->Text != nullptr ? r->Text : kEmptyText;
}

int32_t TParagraphsList::Length(int i) const {
  const TParagraphRec* r = Rec(i);
  if (r->Flags & pfExtraInfo) return extras_[r->Info]->Length;
  return static_cast<int32_t>(r->Info & 0xFFFF);
}

// With Par 3 and Delta 5, paragraph 2 reads its stored value and paragraph 3 reads its stored
// value plus 5. Code that reads StartOffset straight from a record misses the shift.
int32_t TParagraphsList::ShiftedOffset(int i, const TParagraphRec* r) const {
  return r->StartOffset + (i >= offsetShift_.Par ? offsetShift_.Delta : 0);
}

int32_t TParagraphsList::ShiftedLine(int i, const TParagraphRec* r) const {
  return r->StartLine + (i >= lineShift_.Par ? lineShift_.Delta : 0);
}

int32_t TParagraphsList::StartOffset(int i) const { return ShiftedOffset(i, Rec(i)); }

int32_t TParagraphsList::StartLine(int i) const { return ShiftedLine(i, Rec(i)); }

int32_t TParagraphsList::Width(int i) const {
  const TParagraphRec* r = Rec(i);
  // An extended paragraph may have a stored first line whose width takes precedence over the Width
  // field, and LayoutInfo makes that choice.
  if (r->Flags & pfExtraInfo) return LayoutInfo(i).LineWidth;
  return static_cast<int32_t>(r->Info >> 16);
}

// The pointer goes stale once a call moves the record to a larger block, as GrowRuns and
// SetRunRecs can, so fetch it again after adding runs.
ParExtraInfo* TParagraphsList::Extra(int i) const {
  const TParagraphRec* r = Rec(i);
  return (r->Flags & pfExtraInfo) ? extras_[r->Info] : nullptr;
}

TParagraphsList::TParView TParagraphsList::View(int i) const {
  const TParagraphRec* r = Rec(i);
  const bool extended = r->Flags & pfExtraInfo;
  ParExtraInfo* e = extended ? extras_[r->Info] : nullptr;
  return TParView{r->Text != nullptr ? r->Text : kEmptyText, ShiftedOffset(i, r),
                  extended ? e->Length : static_cast<int32_t>(r->Info & 0xFFFF), e};
}

ParExtraInfo& TParagraphsList::MakeExtra(int i, uint32_t runCapacity) { return MakeExtra(Rec(i), runCapacity); }

ParExtraInfo& TParagraphsList::MakeExtra(TParagraphRec* r, uint32_t runCapacity) {
  // An existing record is returned as it is and runCapacity is ignored; GrowRuns is the way to get
  // more room.
  if (r->Flags & pfExtraInfo) return *extras_[r->Info];
  ParExtraInfo* e = AllocExtra(runCapacity);
  // Length and width must be taken out of Info before the slot index overwrites them.
  e->Length = static_cast<int32_t>(r->Info & 0xFFFF);
  e->Width = static_cast<int32_t>(r->Info >> 16);
  r->Info = NewExtra(e);
  r->Flags |= pfExtraInfo;
  return *e;
}

ParExtraRare& TParagraphsList::MakeRare(int i) {
  ParExtraInfo& e = MakeExtra(i);
  if (e.Rare == nullptr) e.Rare = new ParExtraRare;
  return *e.Rare;
}

// Grows by half to keep repeated inserts cheap, with a floor of 4: from room for 2, a request for
// 3 gives 4; from 10, a request for 11 gives 15. Use the returned pointer, as earlier ones may
// point to the freed block.
ParExtraInfo* TParagraphsList::GrowRuns(int i, uint32_t capacity) {
  TParagraphRec* r = Rec(i);
  // Must come before Info is read, because Info is a slot index only in the extended form.
  MakeExtra(i);
  const uint32_t index = r->Info;
  ParExtraInfo* old = extras_[index];
  if (old->RunCapacity >= capacity) return old;
  capacity = std::max({capacity, old->RunCapacity + old->RunCapacity / 2, 4u});
  ParExtraInfo* grown = MoveExtra(old, capacity, old->RunCount);
  extras_[index] = grown;
  return grown;
}

ParExtraInfo* TParagraphsList::MoveExtra(ParExtraInfo* old, uint32_t capacity, uint32_t keep) {
  ParExtraInfo* grown = AllocExtra(capacity);
  // The header copy below also overwrites RunCapacity with the old block's value, so the new one
  // is saved here and put back afterwards. The caller must store the returned block in the extras_
  // slot.
  const uint32_t granted = grown->RunCapacity;
  std::memcpy(static_cast<void*>(grown), old, sizeof(ParExtraInfo));
  grown->RunCapacity = granted;
  std::memcpy(grown->Runs(), old->Runs(), keep * sizeof(TRunRec));
  DropExtraBlock(old);  // its Rare record now belongs to the grown block
  return grown;
}

// Changes this paragraph alone; TextLength and later start offsets are the caller's task. A
// compact paragraph keeps its width, and an extended one stays extended even when it becomes
// short.
void TParagraphsList::SetParLength(int i, int32_t length) {
  TParagraphRec* r = Rec(i);
  if (!(r->Flags & pfExtraInfo) && length < kCompactLimit) {
    r->Info = CompactInfo(length, static_cast<int32_t>(r->Info >> 16));
    return;
  }
  ParExtraInfo& e = MakeExtra(i);
  e.Length = length;
  // A single display line keeps covering the whole paragraph.
  if (e.Rare != nullptr && e.Rare->HasFirstLine && e.Rare->MoreLines.empty()) e.Rare->FirstLine.LineStop = length;
}

int TParagraphsList::LineCountOf(int i) const {
  const ParExtraInfo* e = Extra(i);
  return (e && e->Rare) ? 1 + static_cast<int>(e->Rare->MoreLines.size()) : 1;
}

int TParagraphsList::RunCount(int i) const {
  const ParExtraInfo* e = Extra(i);
  return e ? static_cast<int>(e->RunCount) : 0;
}

const TRunRec* TParagraphsList::RunRecs(int i) const {
  const ParExtraInfo* e = Extra(i);
  return (e && e->RunCount > 0) ? e->Runs() : nullptr;
}

TDynInfo TParagraphsList::Run(int i, int k) const {
  const ParExtraInfo* e = Extra(i);
  if (e == nullptr || k < 0 || k >= static_cast<int>(e->RunCount)) throw ERangeError();
  TDynInfo run = Styles.Get(e->Runs()[k].Attr);
  // The table entry supplies the attributes, while the position belongs to the run and comes from
  // its record.
  run.Offset = e->Runs()[k].Offset;
  return run;
}

// k may equal the run count, which appends. The order by offset is not checked, so the caller must
// pick a k that keeps it.
void TParagraphsList::InsertRun(int i, int k, const TDynInfo& run) {
  const uint32_t attr = Styles.Intern(run);
  ParExtraInfo* e = GrowRuns(i, RunCount(i) + 1);
  if (k < 0 || k > static_cast<int>(e->RunCount)) throw ERangeError();
  TRunRec* runs = e->Runs();
  // The ranges overlap, hence memmove. With 3 runs and k = 1, the 3 - 1 = 2 runs from index 1 move
  // up by one.
  std::memmove(runs + k + 1, runs + k, (e->RunCount - static_cast<uint32_t>(k)) * sizeof(TRunRec));
  runs[k] = TRunRec{run.Offset, attr};
  ++e->RunCount;
}

void TParagraphsList::SetRun(int i, int k, const TDynInfo& run) {
  ParExtraInfo* e = Extra(i);
  if (e == nullptr || k < 0 || k >= static_cast<int>(e->RunCount)) throw ERangeError();
  e->Runs()[k] = TRunRec{run.Offset, Styles.Intern(run)};
}

void TParagraphsList::EraseRuns(int i, int k, int count) {
  ParExtraInfo* e = Extra(i);
  if (count <= 0) return;
  if (e == nullptr || k < 0 || k + count > static_cast<int>(e->RunCount)) throw ERangeError();
  TRunRec* runs = e->Runs();
  // With 5 runs, k = 1 and count = 2, the last 5 - 3 = 2 runs move down to index 1. The capacity
  // is kept for later inserts.
  std::memmove(runs + k, runs + k + count, (e->RunCount - static_cast<uint32_t>(k + count)) * sizeof(TRunRec));
  e->RunCount -= static_cast<uint32_t>(count);
}

void TParagraphsList::SetRuns(int i, const std::vector<TDynInfo>& runs) {
  // Having no runs is already the state of a compact paragraph, so it is not extended for nothing.
  if (runs.empty() && Extra(i) == nullptr) return;
  ParExtraInfo* e = GrowRuns(i, static_cast<uint32_t>(runs.size()));
  for (size_t k = 0; k < runs.size(); ++k) e->Runs()[k] = TRunRec{runs[k].Offset, Styles.Intern(runs[k])};
  e->RunCount = static_cast<uint32_t>(runs.size());
}

// SetRunRecs moves the record with realloc.
static_assert(std::is_trivially_copyable_v<ParExtraInfo>);

void TParagraphsList::SetRunRecs(int i, const TRunRec* runs, uint32_t n, uint8_t clearFlags) {
  TParagraphRec* r = Rec(i);
  // Comes before the early return, so the flags are cleared even when a compact paragraph receives
  // no runs.
  ClearFlags(r, clearFlags);
  if (!(r->Flags & pfExtraInfo)) {
    if (n == 0) return;
    // One allocation, sized for the runs: most paragraphs are highlighted once and never grow.
    ParExtraInfo* e = AllocExtra(n);
    e->Length = static_cast<int32_t>(r->Info & 0xFFFF);
    e->Width = static_cast<int32_t>(r->Info >> 16);
    r->Info = NewExtra(e);
    r->Flags |= pfExtraInfo;
  }
  ParExtraInfo* e = extras_[r->Info];
  if (e->RunCapacity < n) {
    // Exactly sized: the record is usually new, made for its start style alone.
    if (e->RunCapacity <= kPooledRuns) {
      // A pool block cannot grow in place: the header moves to a block of its own.
      e = MoveExtra(e, n, 0);
    } else {
      // A capacity above kPooledRuns means the block came from malloc, so realloc may grow it, and
      // n is larger still, so it stays outside the pool. If realloc fails, the old block is still
      // valid and still in its slot.
      void* grown = std::realloc(static_cast<void*>(e), ExtraBytes(n));
      if (grown == nullptr) throw std::bad_alloc();
      e = static_cast<ParExtraInfo*>(grown);
      e->RunCapacity = n;
    }
    extras_[r->Info] = e;
  }
  if (n > 0) std::memcpy(e->Runs(), runs, n * sizeof(TRunRec));
  e->RunCount = n;
}

TDynInfo TParagraphsList::StartStyle(int i) const { return Styles.Get(StartStyleId(i)); }

uint32_t TParagraphsList::StartStyleId(int i) const {
  const ParExtraInfo* e = Extra(i);
  return e ? e->StartStyle : 0;
}

void TParagraphsList::SetStartStyleId(int i, uint32_t id, uint8_t clearFlags) {
  TParagraphRec* r = Rec(i);
  ClearFlags(r, clearFlags);
  // A compact paragraph already reads as start style 0, so there is nothing to store.
  if (id == 0 && !(r->Flags & pfExtraInfo)) return;
  // A paragraph given a start style by the scan is about to get its runs:
  // room for a few saves growing the record right after.
  MakeExtra(r, kStartStyleRuns).StartStyle = id;
}

void TParagraphsList::MakeOwnText(int i) {
  TParagraphRec* r = Rec(i);
  if (r->Flags & pfOwnText) return;
  const int32_t length = Length(i);
  char16_t* text = AllocText(static_cast<int32_t>(SlackCapacity(length)));
  if (length > 0) std::memcpy(text, r->Text, static_cast<size_t>(length) * 2);
  text[length] = 0;
  // Must follow the copy: the shared block may be freed here if this paragraph was its last user.
  if (r->Text != nullptr) ReleaseSharedText(r->Text);
  r->Text = text;
  r->Flags |= pfOwnText;
}

// A stored first line wins, except that its StartStyle is replaced by StaticStyle, the one place
// where that state is kept up to date. Otherwise the line is built to span the whole paragraph
// with the recorded width.
TLineInfo TParagraphsList::LayoutInfo(int i) const {
  const ParExtraInfo* e = Extra(i);
  if (e && e->Rare && e->Rare->HasFirstLine) {
    TLineInfo line = e->Rare->FirstLine;
    line.StartStyle = e->StaticStyle;
    return line;
  }
  TLineInfo line;
  line.LineStop = Length(i);
  line.MeasuredTo = line.LineStop;
  line.LineWidth = e ? e->Width : static_cast<int32_t>(Rec(i)->Info >> 16);
  line.StartStyle = e ? e->StaticStyle : 0;
  return line;
}

void TParagraphsList::SetLayoutInfo(int i, const TLineInfo& line) {
  TParagraphRec* r = Rec(i);
  const int32_t length = Length(i);
  // A single line over the whole paragraph needs only its width and start state.
  const bool plain = line.LineStart == 0 && line.LineStop == length && line.MeasuredTo >= length &&
                     line.StretchSpaces == 0 && line.StretchFrom == 0 && line.FirstRun == 0 && line.LineWidth >= 0;
  // Width 65536 would need a seventeenth bit, and a start style has no place in Info. Length 10
  // with width 80 is stored as 80 * 65536 + 10 = 5242890.
  if (!(r->Flags & pfExtraInfo) && plain && line.LineWidth < 65536 && line.StartStyle == 0) {
    r->Info = CompactInfo(length, line.LineWidth);
    return;
  }
  ParExtraInfo& e = MakeExtra(i);
  e.StaticStyle = line.StartStyle;
  e.Width = line.LineWidth;
  if (plain && (e.Rare == nullptr || e.Rare->MoreLines.empty())) {
    // Makes LayoutInfo derive the line again from Length and Width. A MeasuredTo beyond the length
    // then reads back as the length.
    if (e.Rare) e.Rare->HasFirstLine = false;
    return;
  }
  ParExtraRare& rare = MakeRare(i);
  rare.HasFirstLine = true;
  rare.FirstLine = line;
}

TLineInfo TParagraphsList::LineInfo(int i, int line) const {
  if (line == 0) return LayoutInfo(i);
  const ParExtraInfo* e = Extra(i);
  if (e == nullptr || e->Rare == nullptr || line < 0 || line > static_cast<int>(e->Rare->MoreLines.size()))
    throw ERangeError();
  return e->Rare->MoreLines[static_cast<size_t>(line - 1)];
}

void TParagraphsList::SetDisplayLines(int i, const std::vector<TLineInfo>& lines) {
  if (lines.empty()) throw ERangeError();
  // Has to be read before MoreLines changes, or the difference would be lost. Going from 1 line to
  // 3 gives a delta of 2, added to LineCount and to the StartLine of the paragraphs after i.
  const int before = LineCountOf(i);
  if (lines.size() > 1) {
    MakeRare(i).MoreLines.assign(lines.begin() + 1, lines.end());
  } else if (ParExtraInfo* e = Extra(i); e && e->Rare) {
    e->Rare->MoreLines.clear();
  }
  // Comes after MoreLines is updated, because SetLayoutInfo checks whether further lines exist
  // before it drops the stored first line.
  SetLayoutInfo(i, lines[0]);
  const int delta = static_cast<int>(lines.size()) - before;
  if (delta != 0) {
    AddToStartLines(i + 1, delta);
    LineCount += delta;
  }
}

void TParagraphsList::AppendRunRecs(int i, const std::vector<TRunRec>& runs) {
  if (runs.empty()) return;
  // The new runs go behind the existing ones unsorted, so their offsets must not lie before those
  // already there.
  ParExtraInfo* e = GrowRuns(i, RunCount(i) + static_cast<uint32_t>(runs.size()));
  std::memcpy(e->Runs() + e->RunCount, runs.data(), runs.size() * sizeof(TRunRec));
  e->RunCount += static_cast<uint32_t>(runs.size());
}

// LineCount and later StartLines are not adjusted, so a caller that drops display lines here must
// account for them itself.
void TParagraphsList::ResetLayout(int i, int32_t length) {
  // One display line over the whole paragraph until the wrapping pass runs again.
  SetParLength(i, length);
  if (ParExtraInfo* e = Extra(i)) {
    e->Width = 0;
    if (e->Rare) {
      e->Rare->HasFirstLine = false;
      e->Rare->MoreLines.clear();
    }
  } else {
    Rec(i)->Info = CompactInfo(length, 0);
  }
}

// Keeps the value read for each record unchanged while the shift's start moves. With Delta 5,
// moving Par from 3 to 7 adds 5 to the stored values of records 3 to 6, which the shift no longer
// covers; moving back subtracts it again. The work depends on the distance moved, so edits close
// together touch few records.
void TParagraphsList::MoveShift(PendingShift& shift, int target, bool lines) {
  target = std::clamp(target, 0, Count);
  if (shift.Delta != 0 && shift.Par != target) {
    const int32_t d = shift.Par < target ? shift.Delta : -shift.Delta;
    const int from = std::min(shift.Par, target);
    const int to = std::max(shift.Par, target);
    if (lines)
      ForRange(from, to, [d](uint8_t* p) { reinterpret_cast<TParagraphRec*>(p)->StartLine += d; });
    else
      ForRange(from, to, [d](uint8_t* p) { reinterpret_cast<TParagraphRec*>(p)->StartOffset += d; });
  }
  shift.Par = target;
}

void TParagraphsList::AddToStartOffsets(int from, int32_t delta) {
  // The old delta must be settled at the new start before more is added. With 5 pending from
  // paragraph 3, adding 2 from paragraph 6 stores 5 in records 3 to 5 and leaves 7 pending from 6.
  MoveShift(offsetShift_, from, false);
  offsetShift_.Delta += delta;
}

void TParagraphsList::AddToStartLines(int from, int32_t delta) {
  MoveShift(lineShift_, from, true);
  lineShift_.Delta += delta;
}

void TParagraphsList::AddToBoth(int from, int32_t offsetDelta, int32_t lineDelta) {
  AddToStartOffsets(from, offsetDelta);
  AddToStartLines(from, lineDelta);
}

int TParagraphsList::ParagraphOfPosition(int32_t pos) const {
  const int count = Count;
  // Also keeps the search from dividing by a TextLength of 0.
  if (TextLength <= 0 || count <= 1) return 0;
  // Passes ask for the same paragraph, or the next one, over and over.
  if (lastFound_ < count) {
    for (int i = lastFound_; i < std::min(count, lastFound_ + 2); ++i) {
      const int32_t start = StartOffset(i);
      // A paragraph at 0 with length 5 holds positions 0 to 6, where 5 and 6 belong to its
      // two-unit break, and the next one starts at 7. The last paragraph takes whatever lies
      // beyond.
      if (pos >= start && (pos <= start + Length(i) + 1 || i == count - 1)) {
        lastFound_ = i;
        return i;
      }
    }
  }
  lastFound_ = ParagraphOfPositionSearch(pos);
  return lastFound_;
}

namespace {

// The paragraph of `count` that holds `at`, where paragraph i holds first(i)
// … last(i) and the last paragraph also whatever lies beyond: a guess
// proportional to where `at` lies and a short walk find it in almost every
// real text; a binary search over the firsts bounds the rest.
template <typename First, typename Last>
int GuessThenBisect(int count, int guess, int32_t at, First first, Last last) {
  // The guess may be out of range, but `at` must not lie before first(0), since the walk down
  // relies on that to stop.
  int i = std::clamp(guess, 0, count - 1);
  for (int steps = 0; steps < 16; ++steps) {
    if (at < first(i)) {
      --i;
    } else if (last(i) < at && i < count - 1) {
      ++i;
    } else {
      return i;
    }
  }
  int lo = 0;
  int hi = count - 1;
  while (lo < hi) {
    // Rounded up so that lo = mid makes progress: with lo 3 and hi 4, mid is 4. Rounded down it
    // would stay 3 and the loop would not end.
    const int mid = lo + (hi - lo + 1) / 2;
    if (first(mid) <= at)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

}  // namespace

int TParagraphsList::ParagraphOfPositionSearch(int32_t pos) const {
  // A paragraph's positions run from its start to just before the LF of its break.
  const int guess = static_cast<int>(static_cast<int64_t>(pos) * (Count - 2) / TextLength);
  return GuessThenBisect(
      Count, guess, pos, [this](int i) { return StartOffset(i); },
      [this](int i) { return StartOffset(i) + Length(i) + 1; });
}

int TParagraphsList::ParagraphOfLine(int32_t line) const {
  if (Count <= 1 || LineCount <= 0) return 0;
  const int guess = static_cast<int>(static_cast<int64_t>(Count) * line / LineCount);
  return GuessThenBisect(
      Count, guess, line, [this](int i) { return StartLine(i); },
      [this](int i) { return StartLine(i) + LineCountOf(i) - 1; });
}

void TParagraphsList::Clear() {
  // Every block goes at once below.
  ForRange(0, Count, [this](uint8_t* p) { FreeParagraph(reinterpret_cast<TParagraphRec*>(p), false); });
  // Has to run before the pool is released, because the records and their Rare pointers are read
  // from its blocks.
  for (ParExtraInfo* e : extras_) FreeExtra(e);
  extras_.clear();
  pooledExtras_.Release();
  Styles.Clear();
  freeExtras_.clear();
  TextLength = 0;
  LineCount = 0;
  // No paragraph is left, so one must be added before the accessors can be used again.
  Count = 0;
  SetCapacity(1);
  TextBlocks.clear();
  FormatLast = -1;
  FormattedCount = 0;
  ScannedUpTo = -1;
  offsetShift_ = {};
  lineShift_ = {};
  Dirty = {};
}

// Old display lines and widths stay readable; dropping the flag marks them as out of date.
void TParagraphsList::InvalidateLayout() {
  ForRange(0, Count, [](uint8_t* p) { reinterpret_cast<TParagraphRec*>(p)->Flags &= ~pfLaidOut; });
  FormattedCount = 0;
  FormatLast = Count - 1;
}

size_t TParagraphsList::MemoryUsed() const {
  size_t bytes = AllocatedBytes();
  for (const TextBlock& b : TextBlocks) bytes += b.Size * sizeof(char16_t);
  bytes += extras_.capacity() * sizeof(ParExtraInfo*) + pooledExtras_.BytesHeld();
  for (const ParExtraInfo* e : extras_) {
    if (e == nullptr) continue;
    // Smaller records lie in the pool and are already in BytesHeld, so adding them here would
    // count them twice.
    if (e->RunCapacity > kPooledRuns) bytes += ExtraBytes(e->RunCapacity);
    if (e->Rare) bytes += sizeof(ParExtraRare) + e->Rare->MoreLines.capacity() * sizeof(TLineInfo);
  }
  bytes += Styles.Size() * sizeof(TDynInfo) * 2;  // the blocks and their index
  ForRange(0, Count, [&bytes](uint8_t* p) {
    const auto* r = reinterpret_cast<TParagraphRec*>(p);
    if (r->Flags & pfOwnText) bytes += (static_cast<size_t>(TextCapacity(r->Text)) + 2) * sizeof(char16_t);
  });
  return bytes;
}

void TParagraphsList::CheckLength(int64_t n) const {
  // The limit applies to the buffer with its slack and not to n alone. Under the default limit of
  // 2147483647, 2130000000 characters are refused, because they need 2163281251 units.
  if (SlackCapacity(n) > LengthLimit) throw Exception(kTextTooLong);
}

}  // namespace qm
