// The keyword passes of a chain's shared lookup over a paragraph without runs, done at once where their matches do not touch.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "editor/highlight/KeywordPass.h"
#include "editor/store/DynInfo.h"

namespace qm {

class TCustomExtHighlighterU;

namespace scan {

class TScanPar;
struct TChainKeywordPlan;

// Applying keyword matches member by member, each member's left to right,
// inserts a keyword run at each match and the style it interrupted after it,
// and each match looks at the runs made so far. In a paragraph that had no
// runs, whose start style resumes unchanged after a keyword (its open key is
// gone) and whose matches neither overlap nor touch, every match stands
// under the start style and no run lies inside another match: each match in
// scope is accepted, and the runs come out as the matches' keyword runs in
// text order, each followed by the start style. This writes them so, at
// once, for the members of a long catch-up's chain plan, whose lists stay as
// they are meanwhile.
class TDisjointKeywordRuns {
 public:
  static constexpr int kMaxMembers = 8;

  // The passes of members (matches[m] those of members[m], found over the
  // whole paragraph of ps) at once; false, with nothing done, where the
  // paragraph or its matches are not as above.
  bool Apply(TScanPar& ps, TChainKeywordPlan& plan, std::span<TCustomExtHighlighterU* const> members,
             std::span<const std::span<const TKeywordMatch>> matches, int keywordBase);

 private:
  // A match, in the order the passes one by one take them.
  struct Placed {
    int32_t Offset;
    int32_t End;
    int Entry;
    uint32_t Member;
  };
  // What the passes read of an entry, and the run it made under the last two
  // styles asked for (the first the latest).
  struct Known {
    int32_t ScopeLevel = 0;
    int32_t ScopeContext = 0;
    std::array<uint64_t, 2> Runs{UINT64_MAX, UINT64_MAX};  // style number above, run's below
  };

  // The scope level around the start style, as member m's pass reads it.
  int Enclosing(TScanPar& ps, TChainKeywordPlan& plan, uint32_t m, const TCustomExtHighlighterU& member,
                uint32_t startId, const TDynInfo& start, int base);
  Known& KnownOf(uint32_t m, int entry, const TCustomExtHighlighterU& member);
  // KeywordRunId of the entry under style number styleId.
  static uint32_t RunId(Known& known, const TCustomExtHighlighterU& member, int entry, uint32_t styleId,
                        TStyleTable& styles);

  std::vector<Placed> placed_;
  std::vector<uint64_t> order_;  // offset above, index into placed_ below
  std::vector<uint32_t> ids_;    // per placed match: its run, or UINT32_MAX out of scope
  std::array<std::vector<Known>, kMaxMembers> known_;
  // The enclosing level of each member around the last start style asked
  // for, with the first member's keyword base.
  uint32_t enclosingStart_ = UINT32_MAX;
  int enclosingBase_ = 0;
  std::array<int, kMaxMembers> enclosing_{};
  uint32_t enclosingKnown_ = 0;  // a bit per member
};

}  // namespace scan
}  // namespace qm
