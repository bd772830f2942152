// The text-only work of a long catch-up, done for the paragraphs ahead of it on a second thread.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <thread>
#include <vector>

#include "editor/highlight/ChainKeywordIndex.h"
#include "editor/highlight/NumberWords.h"
#include "editor/highlight/StopKeyProbe.h"

namespace qm::scan {

class TStartKeyFilter;

// What the look-ahead found in one paragraph's text. Each part is the
// answer of the object named beside it, or nothing when that is null.
struct TLookAheadResult {
  const TStartKeyFilter* FilteredBy = nullptr;
  size_t FirstStart = 0;  // TStartKeyFilter::FirstStart of the text
  const TChainKeywordIndex* MatchedBy = nullptr;
  std::array<std::span<const TKeywordMatch>, TChainKeywordIndex::kMaxMembers> Matches;  // TChainKeywordIndex::Find
  const TStopKeyProbe* ProbedBy = nullptr;
  TStopKeyProbe::Places Stops{};  // TStopKeyProbe::Find
  const TCharSet* NumbersSeparatedBy = nullptr;
  std::span<const TNumberWord> Numbers;  // FindNumberWords over the whole text with those separators
};

// Four parts of the passes read nothing but a paragraph's text: the
// start-key filter's first position, the chain's shared keyword lookup, the
// search for a block's stop key and the number pass's search for the words
// that are numbers, together about half of a catch-up. A
// second thread does them for the paragraphs ahead of the catch-up while it
// works on the rest, which then only takes the answers up.
//
// The work goes back and forth in batches of paragraphs, the answers of a
// batch laid out one after another, so that the two processors pass few
// cache lines between them. The catch-up hands batches on (their text is
// read on its own thread, since the passes write the paragraph records) and
// never waits for the thread beyond the paragraph it is at: a batch the
// thread has not begun the catch-up does itself, and one it is in the middle
// of it closes, taking the answers given so far and doing the rest. Either
// side may thus be the faster one, as the text and the processors make it,
// and the work is shared out paragraph by paragraph; the runs come out the
// same whatever the timing. The thread only reads the filter, the index and
// the probe, which nothing changes during a catch-up that has a chain plan.
class TTextLookAhead {
 public:
  // Starts the thread for paragraphs first … last of list; false, with no
  // thread, when the process may use only one processor or none can start.
  // The number words are found with numberSeparators where it is not null.
  bool Start(const TParagraphsList& list, int first, int last, const TStartKeyFilter* filter,
             const TChainKeywordIndex* index, const TStopKeyProbe* probe = nullptr,
             const TCharSet* numberSeparators = nullptr);
  ~TTextLookAhead();

  // The answers for par, or null where the passes must find them; pars are
  // claimed in increasing order, and the thread works only ahead of the
  // claims. The answer stays valid up to the next claim.
  const TLookAheadResult* Claim(const TParagraphsList& list, int par);

 private:
  static constexpr int kBatch = 64;    // paragraphs handed on at a time
  static constexpr int kBatches = 64;  // batches handed on ahead of the catch-up

  // A batch's state word: the batch number shifted up, the state below.
  enum State : uint64_t { kFree = 0, kFed = 1, kWorking = 2, kDone = 3, kLocked = 4 };
  static uint64_t Tag(int batch, State state) { return (static_cast<uint64_t>(batch) << 3) | state; }

  struct alignas(64) Batch {
    std::atomic<uint64_t> State{kFree};
    int First = 0;  // its first paragraph
    int Count = 0;
    int Answered = 0;  // paragraphs the thread answered, read once the batch is done
    // Set by the catch-up once it reaches the batch while the thread is in it.
    std::atomic<bool> Closed{false};
    std::array<const char16_t*, kBatch> Text{};
    std::array<int32_t, kBatch> Length{};
    std::array<size_t, kBatch> FirstStart{};
    std::array<TStopKeyProbe::Places, kBatch> Stops{};
    // Where each paragraph's matches of each member end in Matches.
    std::vector<uint32_t> Ends;
    std::vector<TKeywordMatch> Matches;
    // Where each paragraph's number words end in Numbers.
    std::vector<uint32_t> NumberEnds;
    std::vector<TNumberWord> Numbers;
  };

  void Feed(const TParagraphsList& list, int batch);
  // The number of paragraphs of batch the thread answered.
  int Take(int batch);
  void Run();
  void Work(Batch& batch);
  bool WaitForFeed(int batch);

  const TStartKeyFilter* filter_ = nullptr;
  const TChainKeywordIndex* index_ = nullptr;
  const TStopKeyProbe* probe_ = nullptr;
  bool numbers_ = false;
  TCharTable numberSeparators_;
  int members_ = 0;
  int first_ = 0;
  int last_ = -1;
  int batchCount_ = 0;
  int fed_ = 0;              // the next batch to hand on (the catch-up's own)
  int current_ = -1;         // the batch the catch-up claims from
  int currentAnswered_ = 0;  // paragraphs of the current batch the thread answered
  // The answers of the current batch, taken over from the thread.
  std::vector<size_t> firstStarts_;
  std::vector<TStopKeyProbe::Places> stops_;
  std::vector<uint32_t> ends_;
  std::vector<TKeywordMatch> matches_;
  std::vector<uint32_t> numberEnds_;
  std::vector<TNumberWord> numberWords_;
  TLookAheadResult result_;
  std::unique_ptr<Batch[]> batches_;
  // The thread's own.
  TParagraphText text_;
  std::array<std::vector<TKeywordMatch>, TChainKeywordIndex::kMaxMembers> found_;
  std::vector<TNumberWord> foundNumbers_;
  // Shared.
  alignas(64) std::atomic<int> fedUpTo_{0};  // batches below it are handed on
  std::atomic<int> claimedAt_{0};            // the batch the catch-up is at
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace qm::scan
