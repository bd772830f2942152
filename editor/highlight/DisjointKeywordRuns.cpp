// The keyword runs of a paragraph without runs, laid down at once when its matches do not touch.
#include "editor/highlight/DisjointKeywordRuns.h"

#include <algorithm>

#include "editor/highlight/ChainKeywordIndex.h"
#include "editor/highlight/ExtHilitU.h"
#include "editor/highlight/Scan.h"

namespace qm::scan {

// Writes a paragraph's keyword runs in one go when its matches cannot influence each other. Apply
// checks the paragraph, sorts the matches by offset, gives up if two overlap or touch, settles
// scope and run in pass order, and writes the runs in text order. The run buffer is untouched
// until that last step, so after a false return the caller can still make the passes one by one.
// Entry scopes and run numbers are kept between paragraphs, which holds only while the members and
// their lists stay the same.
static_assert(TDisjointKeywordRuns::kMaxMembers == TChainKeywordIndex::kMaxMembers);

bool TDisjointKeywordRuns::Apply(TScanPar& ps, TChainKeywordPlan& plan,
                                 std::span<TCustomExtHighlighterU* const> members,
                                 std::span<const std::span<const TKeywordMatch>> matches, int keywordBase) {
  TRunBuffer& runs = ps.Runs();
  if (runs.Count() != 0) return false;
  TParagraphsList& list = ps.List();
  const uint32_t startId = runs.StartStyleId();
  // A copy: a run's style made below may grow the table and move its styles.
  const TDynInfo start = list.Styles.Get(startId);
  if (start.OpenKeyLength != 0 || start.KeyLevel() >= kMaxKeyLevel) return false;
  size_t total = 0;
  for (const std::span<const TKeywordMatch> some : matches) total += some.size();
  if (total == 0) return true;

  // The matches in the passes' order, and their order in the text (a sort:
  // the members' matches interleave, and a long line holds many).
  if (placed_.size() < total) {
    // The vectors only grow, so entries past total are left over from earlier paragraphs and must
    // not be read below.
    placed_.resize(total);
    order_.resize(total);
    ids_.resize(total);
  }
  size_t n = 0;
  for (uint32_t m = 0; m < matches.size(); ++m)
    for (const TKeywordMatch& match : matches[m]) {
      placed_[n] = Placed{match.Offset, match.Offset + match.Length, match.Entry, m};
      // Sorting the packed number sorts by offset, and the low half leads back to placed_: match 2
      // at offset 7 becomes (7 << 32) | 2, and the cast to 32 bits gives 2 again.
      order_[n] = (uint64_t{static_cast<uint32_t>(match.Offset)} << 32) | n;
      ++n;
    }
  std::sort(order_.begin(), order_.begin() + static_cast<std::ptrdiff_t>(total));
  // Matches 0..3 and 3..5 touch, since 3 <= 3, and are refused; 0..3 and 4..6 pass.
  for (size_t k = 1; k < total; ++k)
    if (placed_[static_cast<uint32_t>(order_[k])].Offset <= placed_[static_cast<uint32_t>(order_[k - 1])].End)
      return false;

  // Scope and run of each match, asked in the passes' order.
  if (startId != enclosingStart_ || keywordBase != enclosingBase_) {
    enclosingStart_ = startId;
    enclosingBase_ = keywordBase;
    enclosingKnown_ = 0;
  }
  const int32_t context = start.Context();
  size_t applied = 0;
  int base = keywordBase;
  uint32_t baseOf = 0;  // the member base belongs to
  for (size_t k = 0; k < total; ++k) {
    const Placed& p = placed_[k];
    // placed_ is in member order, so base only moves forward. With keywordBase 0 and lists of 10
    // and 4 entries, member 2 gets base 14, even when member 1 has no match.
    for (; baseOf < p.Member; ++baseOf) base += members[baseOf]->Keywords.Count();
    const TCustomExtHighlighterU& member = *members[p.Member];
    Known& known = KnownOf(p.Member, p.Entry, member);
    const bool inScope =
        known.ScopeLevel == kScopeEverywhere || known.ScopeContext == context ||
        (known.ScopeContext == 0 && Enclosing(ps, plan, p.Member, member, startId, start, base) < known.ScopeLevel);
    ids_[k] = inScope ? RunId(known, member, p.Entry, startId, list.Styles) : UINT32_MAX;
    applied += inScope ? 1 : 0;
  }
  if (applied == 0) return true;

  // Each keyword run with the start style after it, but for a last one that
  // ends the text.
  size_t lastApplied = total;
  while (ids_[static_cast<uint32_t>(order_[lastApplied - 1])] == UINT32_MAX) --lastApplied;
  const bool endsText = runs.IsLast() && placed_[static_cast<uint32_t>(order_[lastApplied - 1])].End >= runs.Length();
  // Two records per keyword, less the closing one where the last keyword ends the text: matches
  // 0..2 and 5..8 with length 8 then give 3 records, at 0, 2 and 5.
  TRunRec* out = runs.AppendRoom(2 * applied - (endsText ? 1 : 0));
  for (size_t k = 0; k < lastApplied; ++k) {
    const auto at = static_cast<uint32_t>(order_[k]);
    if (ids_[at] == UINT32_MAX) continue;
    *out++ = TRunRec{placed_[at].Offset, ids_[at]};
    if (k + 1 < lastApplied || !endsText) *out++ = TRunRec{placed_[at].End, startId};
  }
  runs.ClearLaidOut();
  return true;
}

int TDisjointKeywordRuns::Enclosing(TScanPar& ps, TChainKeywordPlan& plan, uint32_t m,
                                    const TCustomExtHighlighterU& member, uint32_t startId, const TDynInfo& start,
                                    int base) {
  if (!((enclosingKnown_ >> m) & 1)) {
    enclosing_[m] = plan.EnclosingLevelOf(startId, start, base, &member.StartStopKeys, ps.Host());
    enclosingKnown_ |= uint32_t{1} << m;
  }
  return enclosing_[m];
}

TDisjointKeywordRuns::Known& TDisjointKeywordRuns::KnownOf(uint32_t m, int entry,
                                                           const TCustomExtHighlighterU& member) {
  std::vector<Known>& known = known_[m];
  const auto at = static_cast<size_t>(entry);
  // Filled once for the member's whole list and not resized afterwards, so a returned reference
  // stays good while other entries are asked for.
  if (known.empty()) {
    known.resize(static_cast<size_t>(member.Keywords.Count()));
    for (size_t k = 0; k < known.size(); ++k) {
      const KeywordEntry& e = member.Keywords.Entry(static_cast<int>(k));
      known[k].ScopeLevel = e.ScopeLevel;
      known[k].ScopeContext = e.ScopeContext;
    }
  }
  return known[at];
}

uint32_t TDisjointKeywordRuns::RunId(Known& known, const TCustomExtHighlighterU& member, int entry, uint32_t styleId,
                                     TStyleTable& styles) {
  // Asked for styles 7, 9, 7 and 12, the third call finds 7 in the second place and swaps it
  // forward, so 12 then pushes out 9.
  if (known.Runs[0] >> 32 == styleId) return static_cast<uint32_t>(known.Runs[0]);
  if (known.Runs[1] >> 32 == styleId) {
    std::swap(known.Runs[0], known.Runs[1]);
    return static_cast<uint32_t>(known.Runs[0]);
  }
  const KeywordEntry& e = member.Keywords.Entry(entry);
  const uint32_t id =
      KeywordRunId(styles, styleId, e.Style, e.Background, e.Foreground, e.ContextNum, e.Cursor, entry, e.KeyLength);
  known.Runs[1] = known.Runs[0];
  known.Runs[0] = (uint64_t{styleId} << 32) | id;
  return id;
}

}  // namespace qm::scan
