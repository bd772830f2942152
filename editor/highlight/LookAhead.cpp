// The look-ahead thread of a long catch-up and the hand-over of its answers.
#include "editor/highlight/LookAhead.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <system_error>

#if defined(__linux__)
#include <sched.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "editor/highlight/StartKeyFilter.h"

namespace qm::scan {
namespace {

// Whether this process may run on more than one processor: pinned to one,
// the thread would only take turns with the catch-up.
bool SeveralProcessors() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set) > 1;
#endif
  return std::thread::hardware_concurrency() > 1;
}

void Pause() {
#if defined(__SSE2__)
  _mm_pause();
#else
  std::this_thread::yield();
#endif
}

// Waits while busy() holds: the other side is in the middle of a batch, a
// matter of microseconds, unless it was taken off its processor.
template <typename Busy>
void WaitWhile(Busy&& busy) {
  for (int spins = 0; busy(); ++spins) {
    if (spins < 4096)
      Pause();
    else
      std::this_thread::yield();
  }
}

}  // namespace

bool TTextLookAhead::Start(const TParagraphsList& list, int first, int last, const TStartKeyFilter* filter,
                           const TChainKeywordIndex* index, const TStopKeyProbe* probe,
                           const TCharSet* numberSeparators) {
  if (thread_.joinable() || last < first ||
      (filter == nullptr && index == nullptr && probe == nullptr && numberSeparators == nullptr) ||
      !SeveralProcessors())
    return false;
  filter_ = filter;
  index_ = index;
  probe_ = probe;
  numbers_ = numberSeparators != nullptr;
  if (numbers_) numberSeparators_.Of(*numberSeparators);
  members_ = index != nullptr ? index->Members() : 0;
  first_ = first;
  last_ = last;
  batchCount_ = (last - first) / kBatch + 1;
  batches_ = std::make_unique<Batch[]>(kBatches);
  // The first batches are handed on before the thread starts.
  fed_ = 0;
  while (fed_ < std::min(kBatches, batchCount_)) Feed(list, fed_++);
  fedUpTo_.store(fed_, std::memory_order_release);
  claimedAt_.store(-1, std::memory_order_relaxed);
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

TTextLookAhead::~TTextLookAhead() {
  if (!thread_.joinable()) return;
  stop_.store(true, std::memory_order_relaxed);
  fedUpTo_.store(INT_MAX, std::memory_order_release);
  fedUpTo_.notify_one();
  thread_.join();
}

void TTextLookAhead::Feed(const TParagraphsList& list, int batch) {
  Batch& b = batches_[static_cast<size_t>(batch % kBatches)];
  // The slot last served a batch kBatches back; should the thread still be
  // at it, it is about to finish.
  uint64_t state = b.State.load(std::memory_order_acquire);
  WaitWhile([&] {
    if ((state & 7) != kWorking && b.State.compare_exchange_weak(state, kLocked, std::memory_order_acquire))
      return false;
    if ((state & 7) == kWorking) state = b.State.load(std::memory_order_acquire);
    return true;
  });
  b.First = first_ + batch * kBatch;
  b.Count = std::min(kBatch, last_ + 1 - b.First);
  b.Answered = 0;
  b.Closed.store(false, std::memory_order_relaxed);
  for (int i = 0; i < b.Count; ++i) {
    b.Text[static_cast<size_t>(i)] = list.Text(b.First + i);
    b.Length[static_cast<size_t>(i)] = list.Length(b.First + i);
  }
  b.State.store(Tag(batch, kFed), std::memory_order_release);
}

int TTextLookAhead::Take(int batch) {
  Batch& b = batches_[static_cast<size_t>(batch % kBatches)];
  uint64_t state = b.State.load(std::memory_order_acquire);
  int answered = 0;
  bool closed = false;
  WaitWhile([&] {
    if (state == Tag(batch, kDone)) {
      answered = b.Answered;
      return false;
    }
    if (state == Tag(batch, kWorking)) {
      // The thread stops after the paragraph it is at.
      if (!closed) b.Closed.store(true, std::memory_order_relaxed);
      closed = true;
      state = b.State.load(std::memory_order_acquire);
      return true;
    }
    // Not begun: the passes do it, and the thread passes it over.
    return state == Tag(batch, kFed) &&
           !b.State.compare_exchange_weak(state, Tag(batch, kFree), std::memory_order_acq_rel);
  });
  return answered;
}

const TLookAheadResult* TTextLookAhead::Claim(const TParagraphsList& list, int par) {
  if (!thread_.joinable() || par < first_ || par > last_) return nullptr;
  const int batch = (par - first_) / kBatch;
  if (batch != current_) {
    // The batches before it are done with: their slots take the next ones.
    current_ = batch;
    claimedAt_.store(batch, std::memory_order_relaxed);
    const int target = std::min(batch + kBatches, batchCount_);
    fed_ = std::max(fed_, batch);  // batches passed over unclaimed are not handed on
    if (fed_ < target) {
      while (fed_ < target) Feed(list, fed_++);
      fedUpTo_.store(fed_, std::memory_order_release);
      fedUpTo_.notify_one();
    }
    currentAnswered_ = Take(batch);
    if (currentAnswered_ > 0) {
      // Copied in one go: read answer by answer, each cache line would wait
      // on its own trip from the other processor.
      const Batch& b = batches_[static_cast<size_t>(batch % kBatches)];
      firstStarts_.assign(b.FirstStart.begin(), b.FirstStart.begin() + currentAnswered_);
      if (probe_ != nullptr) stops_.assign(b.Stops.begin(), b.Stops.begin() + currentAnswered_);
      ends_ = b.Ends;
      matches_ = b.Matches;
      numberEnds_ = b.NumberEnds;
      numberWords_ = b.Numbers;
    }
  }
  const int inBatch = par - first_ - batch * kBatch;
  if (inBatch >= currentAnswered_) return nullptr;
  const auto i = static_cast<size_t>(inBatch);
  result_.FilteredBy = filter_;
  result_.FirstStart = firstStarts_[i];
  result_.MatchedBy = index_;
  result_.ProbedBy = probe_;
  if (probe_ != nullptr) result_.Stops = stops_[i];
  for (size_t m = 0; m < static_cast<size_t>(members_); ++m) {
    const size_t at = i * static_cast<size_t>(members_) + m;
    const uint32_t from = at > 0 ? ends_[at - 1] : 0;
    result_.Matches[m] = std::span<const TKeywordMatch>(matches_.data() + from, ends_[at] - from);
  }
  result_.NumbersSeparatedBy = numbers_ ? &numberSeparators_.Set() : nullptr;
  if (numbers_) {
    const uint32_t from = i > 0 ? numberEnds_[i - 1] : 0;
    result_.Numbers = std::span<const TNumberWord>(numberWords_.data() + from, numberEnds_[i] - from);
  }
  return &result_;
}

bool TTextLookAhead::WaitForFeed(int batch) {
  // The catch-up hands a batch on every few tens of microseconds: spin a
  // while before sleeping, since waking the thread costs more.
  const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
  for (int spins = 0;; ++spins) {
    const int fed = fedUpTo_.load(std::memory_order_acquire);
    if (batch < fed) return true;
    if (stop_.load(std::memory_order_relaxed)) return false;
    if (spins % 256 == 255 && std::chrono::steady_clock::now() > until) {
      fedUpTo_.wait(fed, std::memory_order_acquire);
      continue;
    }
    Pause();
  }
}

void TTextLookAhead::Run() {
  for (int batch = 0; batch < batchCount_ && !stop_.load(std::memory_order_relaxed);) {
    // Batches the catch-up has reached are not worth beginning.
    batch = std::max(batch, claimedAt_.load(std::memory_order_relaxed) + 1);
    if (batch >= batchCount_ || !WaitForFeed(batch)) return;
    Batch& b = batches_[static_cast<size_t>(batch % kBatches)];
    uint64_t expected = Tag(batch, kFed);
    if (b.State.compare_exchange_strong(expected, Tag(batch, kWorking), std::memory_order_acquire)) {
      try {
        Work(b);
      } catch (...) {
        // Out of memory: the catch-up does the rest itself.
        b.State.store(Tag(batch, kFree), std::memory_order_release);
        return;
      }
      b.State.store(Tag(batch, kDone), std::memory_order_release);
    }
    ++batch;
  }
}

void TTextLookAhead::Work(Batch& b) {
  b.Ends.clear();
  b.Matches.clear();
  b.NumberEnds.clear();
  b.Numbers.clear();
  for (int i = 0; i < b.Count; ++i) {
    // The catch-up has come: it does the rest.
    if (b.Closed.load(std::memory_order_relaxed)) break;
    const auto at = static_cast<size_t>(i);
    text_.Reset(std::u16string_view(b.Text[at], static_cast<size_t>(b.Length[at])));
    if (filter_ != nullptr) b.FirstStart[at] = filter_->FirstStart(text_.Plain());
    if (index_ != nullptr) {
      index_->Find(text_, found_);
      for (size_t m = 0; m < static_cast<size_t>(members_); ++m) {
        // Most members find nothing in a paragraph.
        if (!found_[m].empty()) b.Matches.insert(b.Matches.end(), found_[m].begin(), found_[m].end());
        b.Ends.push_back(static_cast<uint32_t>(b.Matches.size()));
      }
    }
    // After the lookup, whose folded copy the keys are most often compared with.
    if (probe_ != nullptr) probe_->Find(text_, b.Stops[at]);
    if (numbers_) {
      const std::u16string_view plain = text_.Plain();
      FindNumberWords(plain, numberSeparators_, 0, static_cast<int32_t>(plain.size()), foundNumbers_);
      b.Numbers.insert(b.Numbers.end(), foundNumbers_.begin(), foundNumbers_.end());
      b.NumberEnds.push_back(static_cast<uint32_t>(b.Numbers.size()));
    }
    b.Answered = i + 1;
  }
}

}  // namespace qm::scan
