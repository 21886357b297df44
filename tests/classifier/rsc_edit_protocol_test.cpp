// The protocol of classifier editing: the edit gate, the check against
// changes of the file made by someone else, and the compaction of deleted
// kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "classifier/kst_rsc_bytes.h"
#include "classifier/kst_rsc_edit.h"
#include "classifier/kst_rsc_list.h"
#include "classifier/kst_rsc_query.h"
#include "classifier/rsc_query_fixture.h"
#include "platform/kst_text.h"
#include "platform/kst_time.h"

namespace kst::test {
namespace {

using rsc::Get32;

// A settable clock for the 500 ms rule.
uint32_t g_now = 100000;
// Time moves only when a test changes g_now, so the interval can be tested to the millisecond
// without waiting.
uint32_t Now() { return g_now; }

// Puts the settable clock in place for one test and restores the earlier source on leaving. g_now
// itself is not reset, so tests add to it rather than rely on a starting value.
class Clock {
 public:
  Clock() { previous_ = SetTickSource(Now); }
  ~Clock() { SetTickSource(previous_); }

 private:
  TickSource previous_;
};

int g_rewrites = 0;
// Stands in for saving: it counts the call and reports success through the comma operator, but
// writes no file.
int CountingRewrite(TMapRsc*, const char16_t*, HANDLE) { return ++g_rewrites, 1; }

class Rewrites {
 public:
  // The counter starts at zero for each use, so an expected count does not depend on earlier
  // tests.
  Rewrites() {
    g_rewrites = 0;
    InstallRscRewrite(CountingRewrite);
  }
  ~Rewrites() { InstallRscRewrite(nullptr); }
};

// Replaces the whole file behind the back of an open classifier, which is how the tests play the
// other process.
void Write(const std::string& path, const RscFileLayout& layout) {
  std::vector<uint8_t> bytes = layout.Build();
  WriteBytes(path, std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

TEST(RscEditGate, ReadOnlyClassifierRefusesEveryEditAndKeepsItsErrorCode) {
  OpenedRsc rsc(QueryClassifier(), kRscReadOnly, "gate");
  ASSERT_TRUE(rsc.ok());
  TMapRsc* r = rsc.get();
  RSCOBJ obj = {};
  obj.Code = 777;
  RSCOBJECT object = {};
  object.Length = sizeof object;
  object.Code = 778;
  RSCSEM sem = {};
  sem.Code = 500;
  RSCSEMANTICEX ex = {};
  ex.Code = 501;
  ex.Type = 1;
  uint32_t codes[] = {9, 4};
  char shortName[] = "NEW";
  // The returns are brought to intptr_t so that null pointers and zero numbers meet the same
  // check. The lambdas capture by reference, so the structures above must outlive the loop.
  std::vector<std::pair<const char*, std::function<intptr_t()>>> edits = {
      {"AppendObject", [&] { return rscAppendObject(r, &obj, 0); }},
      {"AppendObjectDefaultView", [&] { return rscAppendObjectDefaultView(r, &object); }},
      {"CopyObject", [&] { return rscCopyObject(r, kLine); }},
      {"CopyObjectIncode", [&] { return rscCopyObjectIncode(r, kLine, kArea); }},
      {"UpdateObject", [&] { return rscUpdateObject(r, kLine, &object); }},
      {"DeleteObject", [&] { return rscDeleteObject(r, kLine); }},
      {"SetObjExcode", [&] { return intptr_t(rscSetObjExcode(r, kLine, 5)); }},
      {"SetObjLocal", [&] { return rscSetObjLocal(r, kLine, 1); }},
      {"SetObjSegment", [&] { return rscSetObjSegment(r, kLine, 3); }},
      {"SetObjDirect", [&] { return rscSetObjDirect(r, kLine, 1); }},
      {"SetObjKey", [&] { return intptr_t(rscSetObjKey(r, kLine, "K")); }},
      {"SetObjPressLimit", [&] { return rscSetObjPressLimit(r, kLine, 20); }},
      {"AppendSemantic", [&] { return intptr_t(rscAppendSemantic(r, &sem)); }},
      {"AppendRscSemantic", [&] { return rscAppendRscSemantic(r, &ex); }},
      {"UpdateSemantic", [&] { return rscUpdateSemantic(r, 7, &ex, 0); }},
      {"DeleteSemantic", [&] { return rscDeleteSemantic(r, 7); }},
      {"SetSemDecimal", [&] { return rscSetSemDecimal(r, 7, 10, 2); }},
      {"AppendPosSemantic", [&] { return rscAppendPosSemantic(r, kLine, 9, 0); }},
      {"DeletePosSemantic", [&] { return rscDeletePosSemantic(r, kLine, 20, 0); }},
      {"SetTypeMustSemantic", [&] { return rscSetTypeMustSemantic(r, kLine, 20, 0); }},
      {"SetObjSemanticOrder", [&] { return rscSetObjSemanticOrder(r, kLine, 2, codes); }},
      {"AppendDef", [&] { return intptr_t(rscAppendDef(r, kLine, 7, 1, 2, 3)); }},
      {"DeleteDef", [&] { return intptr_t(rscDeleteDef(r, 0, 7)); }},
      {"AppendCls", [&] { return intptr_t(r->AppendCls(4, 9, "Nine")); }},
      {"UpdateClassificatorName", [&] { return rscUpdateClassificatorName(r, 4, 1, "X"); }},
      {"AppendSegSemCode", [&] { return rscAppendSegSemCode(r, 1, 4); }},
      {"BuildSegmentSemantic", [&] { return intptr_t(rscBuildSegmentSemantic(r, 1, 0)); }},
      {"SetSegShortName", [&] { return rscSetSegShortName(r, 1, shortName); }},
      {"SetSemShortName", [&] { return r->SetSemShortName(7, "W2", 0); }},
  };
  int objects = r->GetObjCount(), semantics = r->GetSemCount();
  for (auto& [name, edit] : edits) {
    // A marker code is set before each edit. A successful edit clears the code and a failed one
    // may set its own, so finding 12345 afterwards shows that the gate refused before either could
    // happen.
    r->Error(12345);
    EXPECT_EQ(edit(), 0) << name;
    EXPECT_EQ(r->Error(), 12345) << name;
  }
  EXPECT_EQ(r->GetObjCount(), objects);
  EXPECT_EQ(r->GetSemCount(), semantics);
  EXPECT_EQ(r->IsModify(), 0);
  EXPECT_STREQ(r->GetObjKey(kLine), "L1");
}

TEST(RscEditGate, SuccessfulEditsCountOnceAndClearTheErrorCode) {
  OpenedRsc rsc(QueryClassifier(), 0, "count");
  ASSERT_TRUE(rsc.ok());
  int style = rsc->Style();
  // A stale code is planted to show that success resets it to 0.
  rsc->Error(777);
  EXPECT_EQ(rscSetObjPressLimit(rsc.get(), kLine, 40), 1);
  EXPECT_EQ(rsc->Error(), 0);
  EXPECT_EQ(rsc->IsModify(), 1);
  // A change of the press limit counts as an edit but leaves the style counter alone.
  EXPECT_EQ(rsc->Style(), style);
  EXPECT_EQ(rscSetObjLocal(rsc.get(), kLine, 1), 1);  // the identity of a kind: style too
  EXPECT_EQ(rsc->IsModify(), 2);
  EXPECT_EQ(rsc->Style(), style + 1);
}

TEST(RscAdjust, NoticesChangesOfTheFileAtMostEveryHalfSecond) {
  Clock clock;
  ScratchDir dir("adjust");
  std::string path = dir.file("a.rsc");
  RscFileLayout layout = QueryClassifier();
  // Mode and style are the header counters varied below; the first rewrite changes mode alone, the
  // later ones style alone.
  layout.mode = 3;
  layout.style = 5;
  Write(path, layout);
  TMapRsc rsc;
  ASSERT_EQ(rsc.OpenRsc(Utf8ToUtf16(path).c_str(), 0), 1);
  EXPECT_EQ(rscAdjustData(nullptr), 0);
  // Goes past the interval so that the header is really read and the half second is counted from
  // here.
  g_now += 1000;
  // The answers used in this test are 1 for data that is current, -1 for data that was reloaded
  // and 0 for a null or closed classifier.
  EXPECT_EQ(rsc.AdjustData(), 1);  // unchanged header
  // Another process rewrites the file: within 500 ms nothing is read.
  layout.mode = 4;
  layout.kinds[kLine - 1].name = "Motorway";
  Write(path, layout);
  g_now += 499;
  EXPECT_EQ(rsc.AdjustData(), 1);
  EXPECT_STREQ(rsc.GetObjName(kLine), "Road");
  // 499 + 1 reaches exactly 500, which is enough for a check. The refused look at 499 did not
  // restart the interval; otherwise just 1 ms would have passed here.
  g_now += 1;
  EXPECT_EQ(rsc.AdjustData(), -1);
  EXPECT_STREQ(rsc.GetObjName(kLine), "Motorway");
  EXPECT_EQ(rsc.Mode(), 4);
  // A smaller style counter in the file is no change; a larger one is.
  layout.style = 4;
  Write(path, layout);
  g_now += 600;
  // The file has style 4 against 5 in memory, and mode is 4 on both sides, so style alone decides.
  // The later 6 is larger than 5 and causes the reload.
  EXPECT_EQ(rsc.AdjustData(), 1);
  layout.style = 6;
  Write(path, layout);
  g_now += 600;
  EXPECT_EQ(rsc.AdjustData(), -1);
  EXPECT_EQ(rsc.Style(), 6);
  // Pending edits are saved, not thrown away; the clock may wrap.
  {
    Rewrites rewrites;
    EXPECT_EQ(rscSetObjPressLimit(&rsc, kLine, 40), 1);
    g_now = 0xFFFFFF00u;
    // With an edit pending the answer is 1 and not -1: the rewrite hook runs once and the edit
    // count returns to 0, so the data in memory stays.
    EXPECT_EQ(rsc.AdjustData(), 1);
    EXPECT_EQ(g_rewrites, 1);
    EXPECT_EQ(rsc.IsModify(), 0);
  }
  rsc.CloseRsc();
  EXPECT_EQ(rsc.AdjustData(), 0);
}

int g_serverAnswer = 0;
int ServerCheck(TMapRsc*, HANDLE, uint32_t, uint32_t) { return g_serverAnswer; }

// The server's copy of a classifier file.
std::vector<uint8_t> g_served;
// Copies what is left and returns the number of bytes: at offset 90 of 100 bytes, a request for 20
// gives 10.
int ServerRead(TMapRsc*, uint32_t offset, void* buffer, uint32_t count) {
  // Must come before the subtraction, which is unsigned and would wrap for an offset past the end.
  if (offset >= g_served.size()) return 0;
  count = std::min<uint32_t>(count, uint32_t(g_served.size() - offset));
  std::memcpy(buffer, g_served.data() + offset, count);
  return int(count);
}

TEST(RscAdjust, ServerClassifierHeldTwiceOnlyClearsItsCache) {
  Clock clock;
  ScratchDir dir("adjust_server");
  std::string path = dir.file("s.rsc");
  Write(path, QueryClassifier());
  std::u16string name = Utf8ToUtf16(path);
  // Opened through the shared list, because the number of its users matters for the answers below.
  int index = RscList().Open(name.c_str(), nullptr);
  ASSERT_NE(index, 0);
  TMapRsc* rsc = RscList().Item(index);
  g_served = QueryClassifier().Build();
  RscServerAccess access;
  access.read = ServerRead;
  // The reader has to be in place before OpenAliasRsc turns this classifier into a server one.
  InstallRscServerAccess(access);
  ASSERT_EQ(rsc->OpenAliasRsc(name.c_str(), 17, 1, 1, "", 0), 1);
  g_now += 1000;
  EXPECT_EQ(rsc->AdjustData(), 0);  // no link installed
  InstallRscServerCheck(ServerCheck);
  g_serverAnswer = 0;
  g_now += 1000;
  EXPECT_EQ(rsc->AdjustData(), 0);
  g_serverAnswer = 1;
  // The list returns the same index and counts another user. The server now reports a change, but
  // with two users the answer stays 0 and the data is not reloaded.
  EXPECT_EQ(RscList().Open(name.c_str(), nullptr), index);  // a second user
  g_now += 1000;
  EXPECT_EQ(rsc->AdjustData(), 0);
  RscList().Close(index);
  g_now += 1000;
  // With one user left, the same server answer of 1 now leads to a reload.
  EXPECT_EQ(rsc->AdjustData(), -1);
  EXPECT_TRUE(rsc->IsActive());
  // The hooks are global, so each is taken out again for later tests; the last use of the
  // classifier is closed while the reader is still installed.
  InstallRscServerCheck(nullptr);
  RscList().Close(index);
  InstallRscServerAccess(RscServerAccess{});
}

// A classifier of 30 kinds: service kinds 1..15, then lines with codes 1016..1030.
RscFileLayout ThirtyKinds() {
  RscFileLayout s = QueryClassifier();
  s.kinds.resize(15);
  s.pos.clear();
  s.series.clear();
  for (uint32_t i = 16; i <= 30; ++i) {
    RscKindLayout k = KindLayout(1000 + i, "K" + std::to_string(i), "Kind " + std::to_string(i), 0, 1);
    k.function = 128;
    // The first parameter repeats the original number of the kind, so a block can be recognised
    // after renumbering.
    k.params = {i, 250};
    k.fullName = "Full " + std::to_string(i);
    s.kinds.push_back(k);
  }
  for (RscSemanticLayout& sem : s.semantics)
    if (sem.code == 7) sem.limits = {{0, 0, 7.5, 100}, {20, 1, 2, 3}, {21, 4, 5, 6}, {30, 7, 8, 9}};
  // No semantic 77 is meant to exist; it sits in the list of kind 30 so that its removal by Press
  // can be seen.
  s.pos = {{1020, 0, {}, {7}, {}}, {1021, 0, {}, {7}, {}}, {1030, 0, {}, {7, 77}, {}}};
  return s;
}

TEST(RscPress, RemovesDeletedKindsAndRenumbersTheRest) {
  OpenedRsc rsc(ThirtyKinds(), 0, "press");
  ASSERT_TRUE(rsc.ok());
  ASSERT_EQ(rsc->GetObjCount(), 30);
  TMapRsc* r = rsc.get();
  // Nothing deleted: nothing moves, the style stays.
  int style = r->Style();
  EXPECT_EQ(r->Press(), 1);
  EXPECT_EQ(r->GetObjCount(), 30);
  EXPECT_EQ(r->Style(), style);

  ASSERT_EQ(rscDeleteObject(r, 20), 20);
  EXPECT_DOUBLE_EQ(rscGetDefDef(r, 20, 7), 7.5);  // deleting drops its own defaults
  style = r->Style();
  // Both lengths must be read before Press: the deleted record is still in its slot now, while
  // afterwards slot 20 holds the former kind 21.
  uint32_t length = r->GetRscId()->Obj.Length, deleted = Get32(r->GetTabRsc(20)->Obj);
  int modified = r->IsModify();
  EXPECT_EQ(rscPress(r), 1);
  EXPECT_EQ(r->GetObjCount(), 29);
  EXPECT_EQ(r->Style(), style + 1);
  // Press raises the style but does not add to the count of edits.
  EXPECT_EQ(r->IsModify(), modified);
  EXPECT_EQ(r->GetRscId()->Obj.Length, length - deleted);
  // Slots 20 to 29 now hold the former kinds 21 to 30, so slot 20 has code 1021. The number inside
  // the object, parameter and full-name blocks must be rewritten to match, while the first
  // parameter still shows the old number, n + 1.
  for (int n = 20; n <= 29; ++n) {
    SCOPED_TRACE(n);
    RSCOBJINDEX* e = r->GetTabRsc(n);
    EXPECT_EQ(e->Code, uint32_t(1001 + n));
    EXPECT_EQ(Get32(e->Obj + 8), uint32_t(n));
    EXPECT_EQ(rsc::Get16(e->Par + 4), n);
    EXPECT_EQ(Get32(e->FullName + 4), uint32_t(n));
    EXPECT_EQ(rsc::Get32(e->Par + 8), uint32_t(n + 1));
  }
  EXPECT_EQ(r->GetTabRsc(30)->Obj, nullptr);
  EXPECT_EQ(rscGetObjIncode(r, 1030, 0), 29);
  // The defaults entries followed their kinds (21 -> 20, 30 -> 29).
  EXPECT_DOUBLE_EQ(rscGetDefDef(r, 20, 7), 5.0);
  EXPECT_DOUBLE_EQ(rscGetDefDef(r, 29, 7), 8.0);
  EXPECT_DOUBLE_EQ(rscGetDefDef(r, 21, 7), 7.5);  // the common entry
  // A code whose semantic is gone leaves the POS lists.
  EXPECT_EQ(rscGetObjCanSem(r, 29, 77), 0);
  // Old kind 30 listed 7 and 77, and 7 alone remains.
  EXPECT_EQ(rscGetObjOnlyPosSemCount(r, 29), 1);

  // Fewer than 16 kinds never move.
  RscFileLayout small = QueryClassifier();
  small.kinds.resize(15);
  small.pos.clear();
  small.series.clear();
  OpenedRsc few(small, 0, "press_few");
  ASSERT_TRUE(few.ok());
  style = few->Style();
  EXPECT_EQ(few->Press(), 1);
  EXPECT_EQ(few->GetObjCount(), 15);
  EXPECT_EQ(few->Style(), style);
}

}  // namespace
}  // namespace kst::test
