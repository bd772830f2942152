// Hooks of the extended highlighter: its spans, keywords and the hand-on along the chain.
#include "editor/highlight/ExtHilitU.h"

#include <algorithm>
#include <cstdint>
#include <typeinfo>

#include "editor/highlight/KeyOptions.h"
#include "editor/highlight/LookAhead.h"
#include "editor/highlight/Scan.h"
#include "editor/store/Navigator.h"

namespace qm {

// Connects a highlighter, and the sub-highlighters chained behind it, to the paragraph scan. The
// start, stop and keyword hooks serve their own list and hand on to sub_ with the list's size
// added to the base, so entries along the chain get numbers that do not collide. The keyword hook
// first tries a lookup shared with the highlighters behind it and otherwise searches alone.
// Matches go through ApplyKeywordMatches unless their runs can be laid down at once.
TCustomExtHighlighterU::TCustomExtHighlighterU() { SetSeparators(u"\t ,.;"); }

TCustomExtHighlighterU::~TCustomExtHighlighterU() { SetSubHighlighter(nullptr); }

void TCustomExtHighlighterU::SetSubHighlighter(TPlusHighlighterU* sub) {
  if (sub == sub_) return;
  if (sub_ != nullptr) sub_->RemoveReferrer(this);
  sub_ = sub;
  if (sub_ != nullptr) sub_->AddReferrer(this);
}

void TCustomExtHighlighterU::SubHighlighterDestroyed(TPlusHighlighterU* sub) {
  if (sub == sub_) sub_ = nullptr;
}

void TCustomExtHighlighterU::SetSeparators(std::u16string_view separators) {
  TCharSet set;
  // Codes 0 to 26 separate whatever the caller passes, and Separators leaves them out when reading
  // back: the default set of tab, space, comma, dot and semicolon comes back without the tab.
  for (char16_t c = 0; c <= 26; ++c) set.Add(c);
  set.Add(separators);
  if (set == separators_) return;
  separators_ = set;
  StartStopKeys.InvalidateSeparators();
}

std::u16string TCustomExtHighlighterU::Separators() const {
  std::u16string out;
  for (char16_t c = 27; c <= 255; ++c)
    if (separators_.Contains(c)) out.push_back(c);
  return out;
}

namespace {

// Navigators for the events, placed at two absolute positions.
struct EventNavigators {
  TPlusNavigatorU start;
  TPlusNavigatorU stop;
  explicit EventNavigators(TComponent& editor) : start(&editor), stop(&editor) {}
};

}  // namespace

bool TCustomExtHighlighterU::StopKeyHook(scan::TScanPar& ps, int32_t from, bool fromPastRuns, int32_t& end,
                                         int keyBase) {
  const TDynInfo& style = ps.List().Styles.Get(ps.Runs().StyleIdAt(from, fromPastRuns));
  const int level = style.KeyLevel();
  if (level < 0) return false;
  const int16_t top = style.KeyStack[level];
  // Turns the chain-wide number into a local one. With keyBase 0 and 5 own entries, stack index 7
  // is local 7, so the sub-highlighter is asked with base 5 and gets local 2. A negative result
  // lies before this highlighter's own numbers.
  const int local = StackIndex(top) - keyBase;
  if (local < 0) return false;
  if (!Active || top >= 0 || local >= StartStopKeys.Count())
    return sub_ != nullptr && sub_->StopKeyHook(ps, from, fromPastRuns, end, keyBase + StartStopKeys.Count());
  // SetSeparators only invalidates these, so they are computed here on first use, before the
  // search reads the list.
  if (!StartStopKeys.SeparatorsComputed()) StartStopKeys.ComputeSeparators(separators_);
  scan::TStopSearch search;
  search.List = &StartStopKeys;
  search.Entry = local;
  search.Separators = &separators_;
  search.Extended = true;
  search.Base = keyBase;
  if (OnStop) {
    TComponent& editor = ps.Host().EventSender();
    search.OnStop = [this, &editor](int32_t startKey, int32_t stopKey, int index) {
      EventNavigators navs(editor);
      navs.start.SetPos(startKey);
      navs.stop.SetPos(stopKey);
      bool accept = true;
      OnStop(this, &navs.start, &navs.stop, index, accept);
      return accept;
    };
  }
  return scan::SearchStop(ps, from, fromPastRuns, end, search);
}

bool TCustomExtHighlighterU::StartKeyHook(scan::TScanPar& ps, int32_t from, bool fromPastRuns, int32_t& end,
                                          int keyBase) {
  if (Active && StartStopKeys.Count() > 0) {
    if (!StartStopKeys.SeparatorsComputed()) StartStopKeys.ComputeSeparators(separators_);
    scan::TStartSearch search;
    search.List = &StartStopKeys;
    search.Separators = &separators_;
    search.Extended = true;
    search.Base = keyBase;
    if (OnStart) {
      TComponent& editor = ps.Host().EventSender();
      search.OnStart = [this, &editor](int32_t startKey, int index) {
        TPlusNavigatorU nav(&editor);
        nav.SetPos(startKey);
        bool accept = true;
        OnStart(this, &nav, nullptr, index, accept);
        return accept;
      };
    }
    if (scan::SearchStart(ps, from, fromPastRuns, end, search)) return true;
  }
  return sub_ != nullptr && sub_->StartKeyHook(ps, from, fromPastRuns, end, keyBase + StartStopKeys.Count());
}

void TCustomExtHighlighterU::KeywordHook(scan::TScanPar& ps, int32_t from, int32_t to, int fromPar, int toPar,
                                         int keywordBase) {
  // True means that the rest of the chain has been served too, so going on would run the keyword
  // passes twice.
  if (ps.Layers().SharedLookup && ps.Layers().KeywordIndex &&
      ChainKeywordHook(ps, from, to, fromPar, toPar, keywordBase))
    return;
  if (Active && Keywords.Count() > 0) {
    const TKeywordStretch stretch =
        KeywordStretch(ps.Start(), ps.Runs().Length(), ps.Par(), fromPar, toPar, from, to, Keywords.MaxKeyLength());
    if (UseKeywordIndex && ps.Layers().KeywordIndex) {
      index_.Prepare(Keywords, separators_);
      index_.Find(Keywords, separators_, ps.Text(), stretch, matches_);
    } else {
      matches_ = FindKeywordsLiteral(Keywords, separators_, ps.Text(), stretch);
    }
    if (!matches_.empty()) ApplyKeywordMatches(ps, matches_, keywordBase);
  }
  // The list's size is added even when this highlighter is inactive, so the numbers behind it do
  // not move. A sub-highlighter of this class may still start a shared lookup of its own from
  // there.
  if (sub_ != nullptr) sub_->KeywordHook(ps, from, to, fromPar, toPar, keywordBase + Keywords.Count());
}

bool TCustomExtHighlighterU::PlainClass() const {
  // typeid compares the exact class, so a derived one does not count as plain. The answer is kept,
  // so the first call must not come from a constructor, where typeid still names the class under
  // construction.
  if (plainClass_ < 0) {
    const std::type_info& type = typeid(*this);
    plainClass_ = type == typeid(TExtHighlighterU) || type == typeid(TCustomExtHighlighterU) ? 1 : 0;
  }
  return plainClass_ != 0;
}

// The members use one word split and one folded text, made with the head's settings, so separators
// and upper-casing must both be equal.
bool TCustomExtHighlighterU::SharesLookupWith(const TCustomExtHighlighterU& head) const {
  // Only the plain classes: a derived highlighter may run a pass of its own.
  // A keyword handler may change any list while the passes run, so its
  // highlighter keeps the pass that looks up its words after the ones before.
  return !OnKeyword && UseKeywordIndex && PlainClass() && (this == &head || separators_ == head.separators_) &&
         Keywords.UpperCaseType() == head.Keywords.UpperCaseType();
}

bool TCustomExtHighlighterU::ChainKeywordHook(scan::TScanPar& ps, int32_t from, int32_t to, int fromPar, int toPar,
                                              int keywordBase) {
  // Only a pass over the whole paragraph: then every highlighter's stretch is
  // the paragraph, whatever its longest key.
  const int32_t length = ps.Runs().Length();
  const TKeywordStretch stretch = KeywordStretch(ps.Start(), length, ps.Par(), fromPar, toPar, from, to, 0);
  if (stretch.Start != 0 || stretch.End != length || stretch.Cut != length || stretch.SearchFrom > 0) return false;
  // Filled up to count before they are read.
  std::array<TCustomExtHighlighterU*, TChainKeywordIndex::kMaxMembers> run;
  int count = 0;
  scan::TChainKeywordPlan* plan = ps.ChainPlan();
  // Only the plan's head may reuse Run; a second run further down the chain is walked again for
  // each paragraph.
  if (plan != nullptr && plan->Head == this) {
    run = plan->Run;
    count = plan->Count;
  } else {
    std::array<TChainKeywordIndex::Member, TChainKeywordIndex::kMaxMembers> members;
    // A chain that comes back to a highlighter recurses without end in every
    // hook; the cap on the members keeps this walk finite all the same.
    for (TPlusHighlighterU* h = this; h != nullptr && count < TChainKeywordIndex::kMaxMembers;) {
      TCustomExtHighlighterU* ext = h->AsExtHighlighter();
      if (ext == nullptr || !ext->SharesLookupWith(*this)) break;
      run[static_cast<size_t>(count)] = ext;
      // A member that is off or empty stays in the run: it finds nothing, but its list still
      // counts in the base and the members behind it can still share.
      members[static_cast<size_t>(count)] = {&ext->Keywords, ext->Active && ext->Keywords.Count() > 0};
      ++count;
      h = ext->sub_;
    }
    if (count >= 2) chainIndex_.Prepare(members.data(), count, separators_, Keywords.UpperCaseType());
    // The first asker claims the plan even with a run of one, so later paragraphs leave at the
    // count test without another walk.
    if (plan != nullptr && plan->Head == nullptr) {
      plan->Head = this;
      plan->Run = run;
      plan->Count = count;
      plan->Index = count >= 2 ? &chainIndex_ : nullptr;
    }
  }
  if (count < 2) return false;
  scan::TParagraphText& text = ps.Text();
  if (static_cast<int32_t>(text.Plain().size()) != length) return false;
  // The look-ahead thread may have found them in this text already.
  const scan::TLookAheadResult* ahead = ps.Ahead();
  // Results found ahead count only if this very index made them, since entry numbers from another
  // index would point into other lists.
  if (ahead != nullptr && ahead->MatchedBy != &chainIndex_) ahead = nullptr;
  if (ahead == nullptr) chainIndex_.Find(text, chainMatches_);
  const auto members = static_cast<size_t>(count);
  std::array<std::span<const TKeywordMatch>, TChainKeywordIndex::kMaxMembers> matches;
  size_t found = 0;
  for (size_t m = 0; m < members; ++m) {
    matches[m] = ahead != nullptr ? ahead->Matches[m] : std::span<const TKeywordMatch>(chainMatches_[m]);
    found += matches[m].size();
  }
  // Most lines of some scripts hold no keyword at all.
  const bool done = found == 0 || (ps.Layers().DisjointKeywords && plan != nullptr &&
                                   plan->Disjoint.Apply(ps, *plan, std::span(run.data(), members),
                                                        std::span(matches.data(), members), keywordBase));
  int base = keywordBase;
  for (size_t m = 0; m < members; ++m) {
    if (!done && !matches[m].empty()) run[m]->ApplyKeywordMatches(ps, matches[m], base);
    // Moves on even where the matches are already applied, as the next hook needs the total: from
    // 0, lists of 10, 4 and 6 give bases 0, 10 and 14 and hand on 20.
    base += run[m]->Keywords.Count();
  }
  if (TPlusHighlighterU* next = run[static_cast<size_t>(count - 1)]->sub_)
    next->KeywordHook(ps, from, to, fromPar, toPar, base);
  return true;
}

// Judges each match against the runs the earlier ones have made, so the order of the matches can
// decide which of two overlapping keywords stands.
void TCustomExtHighlighterU::ApplyKeywordMatches(scan::TScanPar& ps, std::span<const TKeywordMatch> matches,
                                                 int keywordBase) {
  TParagraphsList& list = ps.List();
  scan::TRunBuffer& runs = ps.Runs();
  // Most matches of a paragraph lie under one style: what the scope test
  // reads of it is found once.
  struct {
    uint32_t Id = UINT32_MAX;
    int Level = 0;
    int32_t Context = 0;
    int Enclosing = 0;
  } around;
  for (const TKeywordMatch& m : matches) {
    const KeywordEntry& entry = Keywords.Entry(m.Entry);
    const int32_t x = m.Offset;
    const int32_t y = x + m.Length;
    const int lo = runs.FirstRun(x, true);
    const uint32_t styleId = lo > 0 ? runs.Attr(lo - 1) : runs.StartStyleId();
    if (styleId != around.Id) {
      const TDynInfo& style = list.Styles.Get(styleId);
      // The values are copied out instead of keeping the reference, because KeywordRunId below may
      // grow the style table and move its styles.
      around.Id = styleId;
      around.Level = style.KeyLevel();
      around.Context = style.Context();
      // Spans are counted from the keyword base here, not from the key base.
      scan::TChainKeywordPlan* plan = ps.ChainPlan();
      around.Enclosing = plan != nullptr
                             ? plan->EnclosingLevelOf(styleId, style, keywordBase, &StartStopKeys, ps.Host())
                             : scan::EnclosingLevel(style, keywordBase, &StartStopKeys, ps.Host());
    }
    const int level = around.Level;
    if (level >= kMaxKeyLevel) continue;
    const int32_t context = around.Context;
    const int enclosing = around.Enclosing;
    // ScopeLevel 2 with ScopeContext 0 passes at enclosing level 0 or 1; a ScopeContext of 5
    // passes under context 5 whatever the level.
    const bool inScope = entry.ScopeLevel == kScopeEverywhere ||
                         (entry.ScopeContext == 0 && enclosing < entry.ScopeLevel) || entry.ScopeContext == context;
    if (!inScope) continue;
    // Refuse a match that would cut into a span or only partly cover another keyword.
    bool accept = true;
    bool open = false;
    // Walks the runs that begin inside the match; open means that a keyword has begun and not yet
    // ended. For match 0..6, a keyword 2..4 opens at 2 and the run at 4 closes it, so the match
    // stands. For match 0..5, a keyword 3..8 is still open after the loop, so the match is
    // refused.
    for (int k = lo; k < runs.Count() && runs.Offset(k) < y && accept; ++k) {
      const TDynInfo& run = runs.Style(k);
      if ((run.Kind & dkKeyStyle) != dkKeyStyle) {
        accept = open;
        open = false;
      } else if (run.Level < level || run.KeyStack[std::clamp<int>(run.Level, 0, kMaxKeyLevel)] < 0) {
        // A run below the surrounding level has left the span the match began in, and a negative
        // stack entry marks a span, not a keyword.
        accept = false;
      } else {
        open = true;
      }
    }
    if (open) accept = false;
    // The handler is called for refused matches as well and may turn accept either way; matches
    // out of scope never reach it.
    if (OnKeyword) {
      ps.Store();  // the handler may look at the runs
      TComponent& editor = ps.Host().EventSender();
      TPlusNavigatorU startKey(&editor);
      TPlusNavigatorU stopKey(&editor);
      const int32_t start = list.StartOffset(ps.Par());
      // Navigators take absolute positions: in a paragraph starting at 100, match 4..9 gives 104
      // and 109.
      startKey.SetPos(start + x);
      stopKey.SetPos(start + y);
      OnKeyword(this, &startKey, &stopKey, m.Entry, accept);
    }
    if (!accept) continue;
    const uint32_t run = scan::KeywordRunId(list.Styles, styleId, entry.Style, entry.Background, entry.Foreground,
                                            entry.ContextNum, entry.Cursor, m.Entry, m.Length);
    // A handler may have changed the runs since lo was found.
    scan::ApplyRunId(runs, x, y, run, OnKeyword ? -1 : lo);
  }
}

}  // namespace qm
