// The run buffer of the passes: random inserts, erases and rewrites against a plain list, stored back whole.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "TestUtil.h"
#include "editor/highlight/RunBuffer.h"
#include "editor/store/StoreCheck.h"
#include "platform/Exceptions.h"

namespace qm {
namespace {

// A paragraph with a style of its own to point runs at.
struct Fixture {
  // Paragraph 1 is the one edited at random; its 500 units set the upper bound of the offsets. The
  // four styles differ in Foreground alone, so a run left with another run's attribute shows as a
  // mismatch.
  Fixture() {
    test::LoadText(memo, u"first line\r\n" + std::u16string(500, u'x') + u"\r\nlast");
    TDynInfo style;
    style.Kind = dkKeyStyle;
    style.ContextNum = 7;
    for (int i = 0; i < 4; ++i) {
      style.Foreground = i;
      attrs.push_back(memo.Paragraphs().Styles.Intern(style));
    }
  }
  TPlusMemoU memo;
  std::vector<uint32_t> attrs;
};

bool SameRuns(const scan::TRunBuffer& runs, const std::vector<TRunRec>& model) {
  if (runs.Count() != static_cast<int>(model.size())) return false;
  for (int k = 0; k < runs.Count(); ++k)
    if (runs.Offset(k) != model[size_t(k)].Offset || runs.Attr(k) != model[size_t(k)].Attr) return false;
  return true;
}

TEST(RunBufferTest, RandomEditsAgreeWithAPlainListAndStoreBackWhole) {
  for (uint32_t seed = 1; seed <= 50; ++seed) {
    Fixture f;
    TParagraphsList& list = f.memo.Paragraphs();
    std::mt19937 rng(seed);
    scan::TRunBuffer runs;
    runs.Load(list, 1);
    std::vector<TRunRec> model;
    for (int step = 0; step < 400; ++step) {
      const int count = static_cast<int>(model.size());
      // Kinds 0 to 5 insert, 6 to 8 erase and 9 rewrites, so the list tends to grow. An empty
      // model forces an insert, since the other branches take a remainder by count, which would be
      // zero.
      const uint32_t kind = rng() % 10;
      if (kind < 6 || count == 0) {
        // Offsets stay ordered: a new run lands between its neighbours.
        const int k = static_cast<int>(rng() % static_cast<uint32_t>(count + 1));
        // With runs at 10 and 20 and k = 1, the new offset falls in 10..20, both ends included, so
        // runs that share an offset do occur.
        const int32_t lo = k > 0 ? model[size_t(k - 1)].Offset : 0;
        const int32_t hi = k < count ? model[size_t(k)].Offset : 500;
        const int32_t offset = lo + static_cast<int32_t>(rng() % static_cast<uint32_t>(hi - lo + 1));
        const uint32_t attr = f.attrs[rng() % f.attrs.size()];
        runs.Insert(k, offset, attr);
        model.insert(model.begin() + k, TRunRec{offset, attr});
      } else if (kind < 9) {
        const int k = static_cast<int>(rng() % static_cast<uint32_t>(count));
        const int n = 1 + static_cast<int>(rng() % static_cast<uint32_t>(std::min(count - k, 5)));
        runs.Erase(k, n);
        model.erase(model.begin() + k, model.begin() + k + n);
      } else {
        const int k = static_cast<int>(rng() % static_cast<uint32_t>(count));
        TDynInfo run = list.Styles.Get(f.attrs[0]);
        // Set takes the offset along with the style, while the model changes its attribute alone,
        // so the run's present offset is copied in first.
        run.Offset = model[size_t(k)].Offset;
        runs.Set(k, run);
        model[size_t(k)].Attr = f.attrs[0];
      }
      ASSERT_TRUE(SameRuns(runs, model)) << "seed " << seed << " step " << step;
      // The search over the gap buffer finds what a scan of the list finds,
      // at any position and at a run's own offset (the last run's among them).
      const int32_t any = static_cast<int32_t>(rng() % 502);
      const int32_t onRun = model.empty() ? 0 : model[rng() % 2 ? model.size() - 1 : rng() % model.size()].Offset;
      for (const int32_t x : {any, onRun}) {
        // With runs at 5, 5 and 9 and x = 5, the upper bound is index 2, expected from FirstRun
        // with true, and the lower bound is index 0, expected with false.
        const auto after =
            std::upper_bound(model.begin(), model.end(), x, [](int32_t v, const TRunRec& r) { return v < r.Offset; });
        const auto from =
            std::lower_bound(model.begin(), model.end(), x, [](const TRunRec& r, int32_t v) { return r.Offset < v; });
        ASSERT_EQ(runs.FirstRun(x, true), after - model.begin()) << "seed " << seed << " past " << x;
        ASSERT_EQ(runs.FirstRun(x, false), from - model.begin()) << "seed " << seed << " at " << x;
      }
    }
    runs.Store();
    VerifyStore(list, "stored");
    ASSERT_EQ(list.RunCount(1), static_cast<int>(model.size()));
    for (int k = 0; k < list.RunCount(1); ++k) EXPECT_EQ(list.Run(1, k).Offset, model[size_t(k)].Offset);
    // The loop above compares offsets alone; a fresh buffer loaded from the store checks the
    // attributes as well.
    scan::TRunBuffer again;
    again.Load(list, 1);
    EXPECT_TRUE(SameRuns(again, model)) << "seed " << seed;
  }
}

// Paragraph 0 has no runs, so index 1 is already past the end for an insert, and index 0 names no
// run to erase or read. The refused edits must leave nothing behind for Store to write.
TEST(RunBufferTest, IndicesOutsideTheRunsRaiseAndAnUnchangedBufferStoresNothing) {
  Fixture f;
  scan::TRunBuffer runs;
  runs.Load(f.memo.Paragraphs(), 0);
  EXPECT_THROW(runs.Insert(1, 0, f.attrs[0]), ERangeError);
  EXPECT_THROW(runs.Erase(0, 1), ERangeError);
  EXPECT_THROW(runs.Run(0), ERangeError);
  runs.Store();
  EXPECT_EQ(f.memo.Paragraphs().RunCount(0), 0);
  EXPECT_EQ(f.memo.Paragraphs().Extra(0), nullptr) << "storing nothing keeps the compact record";
}

TEST(RunBufferTest, ALeaseInsideAnotherGetsABufferOfItsOwn) {
  scan::TRunBufferLease outer;
  scan::TRunBufferLease inner;
  EXPECT_NE(&*outer, &*inner);
}

}  // namespace
}  // namespace qm
