// The paragraph run buffer of the highlighting passes and its pool.
#include "editor/highlight/RunBuffer.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/Exceptions.h"

namespace qm::scan {

// Copies one paragraph's runs into a gap buffer, lets the passes edit them there, and writes them
// back in one call. Load comes first, since it sets the list, the paragraph and the start style
// that the other methods read; a paragraph without extra info starts at style 0 with no runs.
// Edits move the gap to where they work and set changed_, without which Store writes nothing.
// Leases pass buffers through a shared pool, so storage grown for one paragraph serves later ones.
void TRunBuffer::Load(TParagraphsList& list, int par, const TParagraphsList::TParView& view) {
  list_ = &list;
  par_ = par;
  changed_ = false;
  clearLaidOut_ = false;
  lookBack_ = TLookBack{};
  levels_ = nullptr;
  closeLengthsSet_ = {};
  gapStart_ = 0;
  gapLength_ = capacity_;
  length_ = view.Length;
  last_ = par == list.Count - 1;
  const ParExtraInfo* e = view.Extra;
  if (e == nullptr) {
    startStyle_ = 0;
    return;
  }
  startStyle_ = e->StartStyle;
  const size_t n = e->RunCount;
  // The buffer is all gap here, so growing copies no runs of the previous paragraph.
  if (n > capacity_) Grow(n);
  if (n > 0) std::memcpy(runs_.get(), e->Runs(), n * sizeof(TRunRec));
  gapStart_ = n;
  gapLength_ = capacity_ - n;
}

void TRunBuffer::Grow(size_t capacity) {
  capacity = std::max({capacity, 2 * capacity_, size_t{16}});
  auto grown = std::make_unique_for_overwrite<TRunRec[]>(capacity);
  const size_t gapEnd = gapStart_ + gapLength_;
  const size_t after = capacity_ - gapEnd;
  if (gapStart_ > 0) std::memcpy(grown.get(), runs_.get(), gapStart_ * sizeof(TRunRec));
  // Runs behind the gap go to the end of the new block, so the gap widens in place: 16 full
  // records split at 5 and grown to 32 put the last 11 at 21 to 31.
  if (after > 0) std::memcpy(grown.get() + capacity - after, runs_.get() + gapEnd, after * sizeof(TRunRec));
  runs_ = std::move(grown);
  gapLength_ = capacity - gapStart_ - after;
  capacity_ = capacity;
}

void TRunBuffer::Store() {
  if (!changed_) return;
  changed_ = false;
  // SetRunRecs takes one unbroken array, so the gap must not stand among the runs.
  CloseGap();
  list_->SetRunRecs(par_, runs_.get(), static_cast<uint32_t>(Count()), clearLaidOut_ ? pfLaidOut : 0);
  clearLaidOut_ = false;
}

void TRunBuffer::CopyRuns(std::vector<TRunRec>& out) const {
  const TRunRec* runs = runs_.get();
  out.assign(runs, runs + gapStart_);
  out.insert(out.end(), runs + gapStart_ + gapLength_, runs + capacity_);
}

TDynInfo TRunBuffer::Run(int k) const {
  if (k < 0 || k >= Count()) throw ERangeError();
  TDynInfo run = Style(k);
  run.Offset = Offset(k);
  return run;
}

TDynInfo TRunBuffer::StyleAt(int32_t x, bool pastRuns) const {
  const int k = FirstRun(x, pastRuns);
  TDynInfo style = list_->Styles.Get(k > 0 ? Attr(k - 1) : startStyle_);
  style.Offset = k > 0 ? Offset(k - 1) : 0;
  return style;
}

void TRunBuffer::InsertMovingGap(int k, int32_t offset, uint32_t attr) {
  if (k < 0 || k > Count()) throw ERangeError();
  const auto at = static_cast<size_t>(k);
  // Must precede Grow, which keeps the gap's position; with no gap left this only sets the split
  // point.
  MoveGap(at);
  // The storage doubles when full, so that growing costs a constant per insertion.
  if (gapLength_ == 0) Grow(capacity_ + 1);
  runs_[gapStart_] = TRunRec{offset, attr};
  ++gapStart_;
  --gapLength_;
  changed_ = true;
}

TRunRec* TRunBuffer::AppendRoom(size_t n) {
  CloseGap();
  if (gapLength_ < n) Grow(capacity_ - gapLength_ + n);
  TRunRec* room = runs_.get() + gapStart_;
  gapStart_ += n;
  gapLength_ -= n;
  changed_ = true;
  return room;
}

// With 5 runs in 8 records and the gap at 2 to 4, moving to k = 4 shifts records 5 and 6 down to 2
// and 3. The ranges may overlap, hence memmove.
void TRunBuffer::MoveGap(size_t k) {
  TRunRec* data = runs_.get();
  if (gapLength_ != 0 && k < gapStart_) {
    std::memmove(data + k + gapLength_, data + k, (gapStart_ - k) * sizeof(TRunRec));
  } else if (gapLength_ != 0 && k > gapStart_) {
    std::memmove(data + gapStart_, data + gapStart_ + gapLength_, (k - gapStart_) * sizeof(TRunRec));
  }
  gapStart_ = k;
}

void TRunBuffer::Set(int k, const TDynInfo& run) {
  if (k < 0 || k >= Count()) throw ERangeError();
  At(k) = TRunRec{run.Offset, list_->Styles.Intern(run)};
  changed_ = true;
}

void TRunBuffer::SetAttr(int k, uint32_t attr) {
  if (k < 0 || k >= Count()) throw ERangeError();
  At(k).Attr = attr;
  changed_ = true;
}

void TRunBuffer::EraseSome(int k, int count) {
  if (k < 0 || k + count > Count()) throw ERangeError();
  MoveGap(static_cast<size_t>(k));
  // The erased runs stand right behind the gap, so widening it drops them without copying.
  gapLength_ += static_cast<size_t>(count);
  changed_ = true;
}

namespace {

std::vector<std::unique_ptr<TRunBuffer>>& Pool() {
  static std::vector<std::unique_ptr<TRunBuffer>> pool;
  return pool;
}

}  // namespace

TRunBufferLease::TRunBufferLease() {
  auto& pool = Pool();
  if (pool.empty()) {
    buffer_ = std::make_unique<TRunBuffer>();
  } else {
    // A reused buffer still holds its last paragraph's state until Load.
    buffer_ = std::move(pool.back());
    pool.pop_back();
  }
}

TRunBufferLease::~TRunBufferLease() { Pool().push_back(std::move(buffer_)); }

// The first look-back is kept; a differing level or style later only sets Mixed, which stays set
// until Load.
void TRunBuffer::NoteLookBack(int level, uint32_t style) const {
  if (lookBack_.Level < 0) {
    lookBack_.Level = level;
    lookBack_.Style = style;
  } else if (lookBack_.Level != level || lookBack_.Style != style) {
    lookBack_.Mixed = true;
  }
}

}  // namespace qm::scan
