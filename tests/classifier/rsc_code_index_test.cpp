// The hash lookups of kinds and semantics by code give what a walk of the
// index and of SEM gives, after every kind of edit made in any order.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "classifier/kst_rsc_access.h"
#include "classifier/kst_rsc_bytes.h"
#include "classifier/kst_rsc_query.h"
#include "classifier/rsc_query_fixture.h"
#include "platform/kst_text.h"

namespace kst::test {
namespace {

using namespace kst::rsc;

// External codes the edits hand out and the lookups ask for: codes of the
// fixture (several kinds share 500 and 600), deleted kinds' 0, new ones.
const uint32_t kKindCodes[] = {0, 500, 600, 31410000, 62131000, 71111110, 91000000, 91000001, 777, 778};
// Semantic codes the edits give: none is in the fixture, so no side entry
// of the value lists answers for them.
const uint32_t kFreshSemantics[] = {9001, 9002, 9003};

RscFileLayout WithRepeats() {
  RscFileLayout layout = QueryClassifier();
  for (int i = 0; i < 6; ++i) {
    RscKindLayout k = layout.kinds[size_t(kPoint - 1 + i % 3)];
    k.key = "R" + std::to_string(i);
    layout.kinds.push_back(k);
  }
  return layout;
}

void ExpectLookupsMatchWalks(TMapRsc* rsc, const std::string& step) {
  SCOPED_TRACE(step);
  std::vector<uint32_t> kinds(std::begin(kKindCodes), std::end(kKindCodes));
  for (uint32_t i = 1; i <= rsc->GetRscId()->Obj.Count; ++i) kinds.push_back(rsc->GetTabRsc(int(i))->Code);
  for (uint32_t code : kinds)
    for (int local = 0; local <= 5; ++local) {
      SCOPED_TRACE(std::to_string(code) + "/" + std::to_string(local));
      ASSERT_EQ(rscGetObjIncode(rsc, code, local), rscScanObjIncode(rsc, code, local));
      // Series members and the count of kinds, walked from the first kind.
      int count = 0, member[4] = {};
      for (uint32_t i = 1; i <= rsc->GetRscId()->Obj.Count; ++i) {
        const RSCOBJINDEX* e = rsc->GetTabRsc(int(i));
        if (!e->Obj || e->Code != code || e->Local != local) continue;
        ++count;
        if (e->Number < 4 && !member[e->Number]) member[e->Number] = int(i);
      }
      ASSERT_EQ(rscGetObjNumber(rsc, code, local), count);
      for (int number = 0; number < 4; ++number) ASSERT_EQ(rscGetObjExtendIncode(rsc, code, local, number), member[number]);
    }
  std::vector<uint32_t> semantics(std::begin(kFreshSemantics), std::end(kFreshSemantics));
  for (uint32_t s = 0; s < 12; ++s) semantics.push_back(s);
  for (uint32_t code : semantics) ASSERT_EQ(rscGetTabSem(rsc, code), rscScanSemRecord(rsc, code)) << code;
}

TEST(RscCodeIndex, AgreesWithTheWalksOverRandomEdits) {
  ScratchDir dir("codeindex");
  std::string other = dir.file("other.rsc");
  std::vector<uint8_t> bytes = QueryClassifier().Build();
  WriteBytes(other, std::vector<unsigned char>(bytes.begin(), bytes.end()));
  OpenedRsc rsc(WithRepeats());
  ASSERT_TRUE(rsc.ok());
  TMapRsc* r = rsc.get();
  ExpectLookupsMatchWalks(r, "opened");

  std::mt19937 random(7);
  auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
  uint32_t appended = 0;
  for (int step = 0; step < 400; ++step) {
    RSCHEAD& h = *r->GetRscId();
    int count = int(h.Obj.Count);
    int incode = pick(1, count);
    RSCOBJINDEX* e = r->GetTabRsc(incode);
    std::string what;
    switch (pick(0, 11)) {
      case 0:
        what = "delete kind";
        rscDeleteObject(r, pick(16, count));
        break;
      case 1:
        what = "delete series";
        rscDeleteSeria(r, e->Code, e->Local);
        break;
      case 2:  // what an editor of external codes does
        what = "change code";
        if (!e->Obj) break;
        e->Code = kKindCodes[pick(0, 9)];
        Put32(e->Obj + 4, e->Code);
        r->SetModify();
        break;
      case 3:
        what = "change localization";
        if (!e->Obj) break;
        e->Local = uint8_t(pick(0, 5));
        e->Obj[80] = char(e->Local);
        r->SetModify();
        break;
      case 4:
        what = "change layer";
        rscSetObjSegment(r, incode, pick(0, 4));
        break;
      case 5: {  // a kind appended into the spare room of the index
        what = "append kind";
        if (appended == 100) break;
        char* obj = r->GetMemoryBlock(96);
        ASSERT_NE(obj, nullptr);
        std::memset(obj, 0, 96);
        RSCOBJINDEX& n = *r->GetTabRsc(count + 1);
        n = RSCOBJINDEX{};
        n.Obj = obj;
        n.Code = kKindCodes[pick(1, 9)];
        n.Local = uint8_t(pick(0, 5));
        Put32(obj, 96);
        Put32(obj + 4, n.Code);
        Put32(obj + 8, uint32_t(count + 1));
        obj[80] = char(n.Local);
        ++h.Obj.Count;
        ++appended;
        break;
      }
      case 6: {
        what = "change semantic code";
        if (h.Sem.Count == 0) break;
        Put32(r->GetAddrSem() + 84 * pick(0, int(h.Sem.Count) - 1), kFreshSemantics[pick(0, 2)]);
        r->SetModify();
        break;
      }
      case 7:
        what = "drop last semantic";
        if (h.Sem.Count) --h.Sem.Count;
        break;
      case 8: {  // SEM copied into a longer table in the arena
        what = "append semantic";
        char* table = r->GetMemoryBlock(84 * (h.Sem.Count + 1));
        ASSERT_NE(table, nullptr);
        std::memcpy(table, r->GetAddrSem(), 84 * size_t(h.Sem.Count));
        std::memset(table + 84 * size_t(h.Sem.Count), 0, 84);
        Put32(table + 84 * size_t(h.Sem.Count), kFreshSemantics[pick(0, 2)]);
        r->SetAddrSem(table);
        ++h.Sem.Count;
        break;
      }
      case 9:
        what = "delete layer";
        rscDeleteSegment(r, pick(1, 4));
        break;
      case 10:
        if (pick(0, 3)) continue;
        what = "revert";
        appended = 0;
        ASSERT_EQ(r->Revert(), 1);
        break;
      case 11:
        if (pick(0, 3)) continue;
        what = "load another file";
        appended = 0;
        ASSERT_EQ(r->LoadRscFrom(Utf8ToUtf16(other).c_str()), 1);
        break;
    }
    ExpectLookupsMatchWalks(r, std::to_string(step) + " " + what);
  }
  // The edits above are not for the file.
  ASSERT_EQ(r->Revert(), 1);
  ExpectLookupsMatchWalks(r, "reverted");
}

TEST(RscCodeIndex, ClosedAndMissing) {
  OpenedRsc rsc(WithRepeats());
  ASSERT_TRUE(rsc.ok());
  rsc->Error(0);
  EXPECT_EQ(rscGetObjIncode(rsc.get(), 600, 2), kSeriesB1);  // first member of the series
  EXPECT_EQ(rscGetObjIncode(rsc.get(), 31410000, 2), kPoint);  // before its repeats
  EXPECT_EQ(rscGetObjIncode(rsc.get(), 31410000, 258), kPoint);  // localization is a byte
  EXPECT_EQ(rscGetObjIncode(rsc.get(), 31410000, 1), 0);
  EXPECT_EQ(rsc->Error(), kRscErrNotFound);
  rsc->CloseRsc();
  EXPECT_EQ(rscGetObjIncode(rsc.get(), 600, 2), 0);
  EXPECT_EQ(rscGetTabSem(rsc.get(), 7), nullptr);
}

// Opening links a possible-semantics record to every kind of its code and
// localization: series members and repeats share it.
TEST(RscCodeIndex, PossibleSemanticsReachEveryKindOfTheirCode) {
  OpenedRsc rsc(WithRepeats());
  ASSERT_TRUE(rsc.ok());
  const char* point = rsc->GetTabRsc(kPoint)->Pos;
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(Get32(point + 4), 31410000u);
  for (int i = kKindCount + 1; i <= rscGetObjCount(rsc.get()); ++i) {
    const RSCOBJINDEX* e = rsc->GetTabRsc(i);
    EXPECT_EQ(e->Pos, rsc->GetTabRsc(kPoint + (i - kKindCount - 1) % 3)->Pos) << i;
  }
  for (int i : {kSeriesB1, kSeriesB2, kSeriesB3, kSeriesB200}) EXPECT_EQ(rsc->GetTabRsc(i)->Pos, rsc->GetTabRsc(kSeriesB1)->Pos);
  ASSERT_NE(rsc->GetTabRsc(kSeriesB1)->Pos, nullptr);
  EXPECT_NE(rsc->GetTabRsc(kSeriesA1)->Pos, rsc->GetTabRsc(kSeriesB1)->Pos);
  EXPECT_EQ(rsc->GetTabRsc(kArea)->Pos, nullptr);
  EXPECT_EQ(rsc->GetTabRsc(kDeleted)->Pos, nullptr);
}

}  // namespace
}  // namespace kst::test
