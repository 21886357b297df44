// Label relations of kinds, vector sign sizes, and copying kinds and
// semantics from another classifier with the log lines of each step.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_access.h"
#include "classifier/kst_rsc_bytes.h"
#include "classifier/kst_rsc_edit.h"
#include "classifier/kst_rsc_interface.h"
#include "classifier/kst_rsc_query.h"
#include "classifier/kst_rsc_sign_measures.h"
#include "classifier/rsc_query_fixture.h"
#include "common/opened_rsc.h"
#include "common/test_paths.h"
#include "foundation/kst_maperror.h"
#include "kstmap/rscsemantics.h"
#include "kstmap/rscsigns.h"

namespace kst::test {
namespace {

// The first four bytes of a kind's record hold its length.
uint32_t ObjLength(TMapRsc* r, int incode) { return rsc::Get32(r->GetTabRsc(incode)->Obj); }

TEST(RscRelations, RecordGrowsAndShrinksWithItsRelations) {
  OpenedRsc rsc(QueryClassifier(), 0, "relate");
  ASSERT_TRUE(rsc.ok());
  TMapRsc* r = rsc.get();
  // Relations are set up with the identifiers of the label kinds, while the kind that owns the
  // relation is given by its internal code.
  const uint32_t label = uint32_t(r->GetObjIdent(kLabel)), templ = uint32_t(r->GetObjIdent(kTemplate));
  const uint32_t point = uint32_t(r->GetObjIdent(kPoint));
  // The length of the whole table is kept, as it has to grow and shrink together with the records
  // in it.
  const uint32_t table = r->GetRscId()->Obj.Length;

  // Refusals: a point kind as the label, a service kind, a kind past the count,
  // a semantic the kind cannot carry.
  EXPECT_EQ(r->UpdateObjectRelate(kLine, 7, point, nullptr, 1), 0);
  EXPECT_EQ(r->UpdateObjectRelate(15, 7, label, nullptr, 1), 0);
  EXPECT_EQ(r->UpdateObjectRelate(r->GetObjCount() + 1, 7, label, nullptr, 1), 0);
  EXPECT_EQ(r->UpdateObjectRelate(kLine, 9, label, nullptr, 1), 0);
  EXPECT_EQ(rscGetObjectRelateCount(r, kLine), 0);

  const char data[6] = {1, 2, 3, 4, 5, 6};
  // The record of 112 bytes already has room for one relation, so the first one adds nothing. The
  // second adds its 16 bytes: the record goes to 128, and the table grows by 16 over both calls.
  ASSERT_EQ(r->UpdateObjectRelate(kLine, 7, label, data, 25), int(label));
  EXPECT_EQ(ObjLength(r, kLine), 112u);
  ASSERT_EQ(r->UpdateObjectRelate(kLine, 20, templ, nullptr, 3), int(templ));
  EXPECT_EQ(ObjLength(r, kLine), 128u);
  EXPECT_EQ(r->GetRscId()->Obj.Length, table + 16);
  EXPECT_EQ(rscGetObjectRelateCount(r, kLine), 2);

  char rel[16];
  // A relation is 16 bytes: the label in bytes 0 to 3, the semantic in 4 to 7, the caller's six
  // data bytes from 8 on and the number in the last byte. Orders run from 1, so 0 and 3 give
  // nothing when there are two.
  ASSERT_EQ(rscGetObjectRelateOrder(r, kLine, 1, rel), 1);
  EXPECT_EQ(rsc::Get32(rel), uint32_t(kLabel));  // handed out as the internal code
  EXPECT_EQ(rsc::Get32(rel + 4), 7u);
  EXPECT_EQ(std::memcmp(rel + 8, data, 6), 0);
  EXPECT_EQ(uint8_t(rel[15]), 10);  // a new relation's number is limited to 10
  EXPECT_EQ(rscGetObjectRelateOrder(r, kLine, 3, rel), 0);
  EXPECT_EQ(rscGetObjectRelateOrder(r, kLine, 0, rel), 0);

  // Updating keeps the record and takes the number unlimited.
  ASSERT_EQ(r->UpdateObjectRelate(kLine, 7, label, nullptr, 25), int(label));
  EXPECT_EQ(ObjLength(r, kLine), 128u);
  ASSERT_EQ(rscGetObjectRelateOrder(r, kLine, 1, rel), 1);
  EXPECT_EQ(uint8_t(rel[15]), 25);
  // Null data on an update clears the stored bytes, it does not keep the earlier 1 to 6.
  EXPECT_EQ(rsc::Get32(rel + 8), 0u);

  // The search starts after the kind given as the second argument, so passing each result back in
  // walks through the kinds that use the label, until 0 ends the walk.
  EXPECT_EQ(r->CheckRelation(templ, 0), kLine);
  EXPECT_EQ(r->CheckRelation(templ, kLine), 0);

  // Deleting the second relation takes its 16 bytes out of both record and table. Deleting the
  // last one leaves the record at 112, since the room for one relation stays.
  EXPECT_EQ(r->DeleteObjectRelate(kLine, 20), int(templ));
  EXPECT_EQ(ObjLength(r, kLine), 112u);
  EXPECT_EQ(r->GetRscId()->Obj.Length, table);
  EXPECT_EQ(r->DeleteObjectRelate(kLine, 20), 0);
  EXPECT_EQ(r->DeleteObjectRelate(kLine, 7), int(label));
  EXPECT_EQ(ObjLength(r, kLine), 112u);
  EXPECT_EQ(rscGetObjectRelateCount(r, kLine), 0);
  EXPECT_EQ(r->DeleteObjectRelate(14, 7), 0);
}

TEST(RscRelations, DeletingALabelKindRemovesEveryRelationToIt) {
  OpenedRsc rsc(QueryClassifier(), 0, "relate_delete");
  ASSERT_TRUE(rsc.ok());
  TMapRsc* r = rsc.get();
  const uint32_t label = uint32_t(r->GetObjIdent(kLabel)), templ = uint32_t(r->GetObjIdent(kTemplate));
  const uint32_t table = r->GetRscId()->Obj.Length;
  // The order of these calls matters: the relation to the template comes first in the line, so the
  // one to the label has to be found behind it. The point gets two relations to the same label,
  // and both must go.
  ASSERT_EQ(r->UpdateObjectRelate(kLine, 20, templ, nullptr, 1), int(templ));
  ASSERT_EQ(r->UpdateObjectRelate(kLine, 7, label, nullptr, 1), int(label));  // not the first
  ASSERT_EQ(r->UpdateObjectRelate(kPoint, 9, label, nullptr, 1), int(label));
  ASSERT_EQ(r->UpdateObjectRelate(kPoint, 4, label, nullptr, 1), int(label));
  EXPECT_EQ(r->CheckRelation(label, 0), kPoint);
  EXPECT_EQ(r->CheckRelation(label, kPoint), kLine);

  ASSERT_TRUE(r->DeleteObject(kLabel));
  EXPECT_EQ(rscGetObjectRelateCount(r, kPoint), 0);
  EXPECT_EQ(rscGetObjectRelateCount(r, kLine), 1);
  char rel[16];
  ASSERT_EQ(rscGetObjectRelateOrder(r, kLine, 1, rel), 1);
  // The relation that is left moves up to order 1 and is recognised by its semantic 20.
  EXPECT_EQ(rsc::Get32(rel + 4), 20u);
  EXPECT_EQ(ObjLength(r, kPoint), 112u);
  EXPECT_EQ(ObjLength(r, kLine), 112u);
  // Both records gave back their added 16 bytes. The table is as long as before the relations were
  // made, so the record of the deleted kind still counts in it.
  EXPECT_EQ(r->GetRscId()->Obj.Length, table);
  EXPECT_EQ(r->CheckRelation(label, 0), 0);
}

TEST(RscRelations, StoredCountsBeyondTheRecordAreNotRead) {
  OpenedRsc rsc(QueryClassifier(), 0, "relate_crafted");
  ASSERT_TRUE(rsc.ok());
  TMapRsc* r = rsc.get();
  const uint32_t label = uint32_t(r->GetObjIdent(kLabel));
  ASSERT_EQ(r->UpdateObjectRelate(kLine, 7, label, nullptr, 1), int(label));
  r->GetTabRsc(kLine)->Obj[offsetof(TABOBJ, RelationCount)] = char(200);  // claims far more than 112 bytes hold
  // The count is limited by the record length: 112 bytes have room for one relation, whatever the
  // count byte says. The search and the deletion below have to keep to the same limit.
  EXPECT_EQ(rscGetObjectRelateCount(r, kLine), 1);
  EXPECT_EQ(r->CheckRelation(label + 1000, 0), 0);
  // The result here is 1, not the identifier that DeleteObjectRelate returns.
  EXPECT_EQ(r->DeleteObjectRelateIdent(kLine, label), 1);
  EXPECT_EQ(ObjLength(r, kLine), 112u);
}

// ---- Vector sign sizes -----------------------------------------------------------------

class Values : public RscObjectSemantics {
 public:
  // A number held in memory that stands in for a value read from a semantic record.
  class Value : public RscSemanticValue {
   public:
    explicit Value(double v) : v_(v) {}
    int Kind() const override { return 8; }
    double DoubleValue() const override { return v_; }
    // The cast drops the fraction towards zero, so 12.9 gives 12.
    int32_t LongValue() const override { return int32_t(v_); }
    int StringValue(char* buffer, int size) const override {
      // snprintf returns the length of the full text even when the buffer cuts it, so a result of
      // size or more means that the text is incomplete.
      return std::snprintf(buffer, size_t(size), "%g", v_);
    }

   private:
    double v_;
  };
  // Value has no default constructor, so operator[] of the map cannot be used; insert_or_assign
  // also replaces a value set earlier for the code.
  void Set(uint32_t code, double v) { values_.insert_or_assign(code, Value(v)); }
  // The pointer leads into the map and stays valid while the entry exists, also when other codes
  // are added. An absent code gives null.
  const RscSemanticValue* FindCode(uint32_t code) const override {
    auto it = values_.find(code);
    return it == values_.end() ? nullptr : &it->second;
  }

 private:
  std::map<uint32_t, Value> values_;
};

// A vector sign of subjects {kind, image, parameters, points}.
struct VSubject {
  // Both lists are flat 32-bit words; the points are coordinate pairs, so four numbers make two
  // points.
  uint8_t kind, image;
  std::vector<int32_t> params, points;
};
std::vector<char> VectorSign(const std::vector<VSubject>& subjects, int32_t extent = 0) {
  // Room for the header is left at the front and filled in at the end, because the length and the
  // count of subjects go into it once the subjects are laid out.
  std::vector<char> v(sizeof(IMGVECTOREX), 0);
  auto put = [&](int32_t w) {
    char b[4];
    std::memcpy(b, &w, 4);
    v.insert(v.end(), b, b + 4);
  };
  for (const VSubject& s : subjects) {
    v.push_back(char(s.kind));
    v.push_back(char(s.image));
    // The parameter length is stored in bytes, the point count below in pairs: one parameter gives
    // 4, and four coordinates give 2.
    uint16_t parms = uint16_t(4 * s.params.size());
    v.insert(v.end(), reinterpret_cast<char*>(&parms), reinterpret_cast<char*>(&parms) + 2);
    for (int32_t p : s.params) put(p);
    put(int32_t(s.points.size() / 2));
    for (int32_t p : s.points) put(p);
  }
  IMGVECTOREX h{};
  h.Length = int32_t(v.size());
  h.Extent = extent;
  h.Count = int32_t(subjects.size());
  std::memcpy(v.data(), &h, sizeof h);
  return v;
}

TEST(RscVectorSize, ExtentsOfSubjectsAndTheImageScale) {
  // The line reaches from -200 to 1000 in the first coordinate and the circle on to 1800, which
  // makes the length 200 + 1800 = 2000. In the second coordinate the circle goes down to -300,
  // below the -100 of the line, hence the offset 300.
  std::vector<char> v = VectorSign({{0, 128, {0x0000FF}, {-200, -100, 1000, 500}},
                                    {6, 129, {0x00FF00}, {1500, 0, 100, 300}}},
                                   800);
  auto* sign = reinterpret_cast<const IMGVECTOREX*>(v.data());
  IMAGESIZE s;
  ASSERT_EQ(rscGetVectorSize(sign, &s, nullptr, nullptr), 1);
  EXPECT_EQ(s.Function, 0);
  EXPECT_EQ(s.Height, 800);
  EXPECT_EQ(s.OffsetA, 200);
  EXPECT_EQ(s.Length, 2000);  // the circle of radius 300 about 1500 ends at 1800
  EXPECT_EQ(s.OffsetB, 300);
  EXPECT_EQ(s.Extent, 800);
  EXPECT_EQ(s.Flags, 4);
  IMAGESIZE exported;
  // The exported call must fill the structure exactly as the internal one does, so the two are
  // compared byte for byte.
  ASSERT_EQ(mapGetVectorSizeEx(sign, &exported, 0, 0), 1);
  EXPECT_EQ(std::memcmp(&exported, &s, sizeof s), 0);
  EXPECT_EQ(mapGetVectorSizeEx(nullptr, &exported, 0, 0), 0);

  struct Case {
    double scale;
    // Semantic 31001 gives the scale in percent. The ends 5 and 2000 still count, while 4 and 3000
    // lie outside and leave the sign at 100. With 5 the offset 200 becomes 10; the height stays at
    // 800 in every case.
    int factor100;
  } cases[] = {{200, 200}, {3000, 100}, {4, 100}, {5, 5}, {2000, 2000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    Values e;
    e.Set(31001, c.scale);
    IMAGESIZE z;
    ASSERT_EQ(rscGetVectorSize(sign, &z, &e, nullptr), 1);
    EXPECT_EQ(z.OffsetA, 200 * c.factor100 / 100);
    EXPECT_EQ(z.Length, 2000 * c.factor100 / 100);
    EXPECT_EQ(z.OffsetB, 300 * c.factor100 / 100);
    EXPECT_EQ(z.Extent, 800 * c.factor100 / 100);
    EXPECT_EQ(z.Height, 800);
  }

  // Subjects are numbered from 1; 0 and a number past the count both give 0.
  EXPECT_EQ(rscGetVectorElementIdent(sign, 1), 128);
  EXPECT_EQ(rscGetVectorElementIdent(sign, 2), 129);
  EXPECT_EQ(rscGetVectorElementIdent(sign, 3), 0);
  EXPECT_EQ(rscGetVectorElementIdent(sign, 0), 0);
  // The pointer leads to the first parameter word itself, behind the four bytes with kind, image
  // and length.
  const char* p = rscGetVectorElementParam(sign, 2);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(rsc::Get32(p), 0x00FF00u);
}

TEST(RscVectorSize, CountsAndLengthsPastTheSignAreNotFollowed) {
  std::vector<char> v = VectorSign({{0, 128, {1}, {0, 0, 100, 100}}, {0, 128, {2}, {0, 0, 5000, 5000}}});
  // Second subject claims a million points; a short record has no header.
  std::vector<char> crafted = v;
  // The first subject takes 28 bytes: 4 for kind, image and parameter length, 4 for one parameter,
  // 4 for the point count and 16 for two points. Eight bytes into the second subject stands its
  // point count.
  const size_t second = sizeof(IMGVECTOREX) + 4 + 4 + 4 + 16;
  int32_t many = 1000000;
  std::memcpy(crafted.data() + second + 8, &many, 4);
  auto* sign = reinterpret_cast<const IMGVECTOREX*>(crafted.data());
  IMAGESIZE s;
  ASSERT_EQ(rscGetVectorSize(sign, &s, nullptr, nullptr), 1);
  // The size comes from the first subject alone; the 5000 of the second one must not show up.
  EXPECT_EQ(s.Length, 100);
  EXPECT_EQ(rscGetVectorElementIdent(sign, 2), 0);
  EXPECT_EQ(rscGetVectorElementParam(sign, 2), nullptr);
  // Now the count of subjects is too large as well, so asking for number 40 passes the check
  // against the count and the walk has to end at the sign's length.
  int32_t subjects = 50;
  std::memcpy(crafted.data() + offsetof(IMGVECTOREX, Count), &subjects, 4);
  EXPECT_EQ(rscGetVectorElementIdent(sign, 40), 0);

  // The buffer is shorter than the header structure. A stored length of 3 is refused, as it does
  // not even cover the length field, while 8 is accepted.
  std::vector<char> tiny(8, 0);
  int32_t length = 3;
  std::memcpy(tiny.data(), &length, 4);
  EXPECT_EQ(rscGetVectorSize(reinterpret_cast<const IMGVECTOREX*>(tiny.data()), &s, nullptr, nullptr), 0);
  length = 8;
  std::memcpy(tiny.data(), &length, 4);
  EXPECT_EQ(rscGetVectorSize(reinterpret_cast<const IMGVECTOREX*>(tiny.data()), &s, nullptr, nullptr), 1);
}

TEST(RscVectorSize, TurnPoint) {
  // Relative to the centre the point is (3, 4). The turn makes it (4, -3), and adding the centre
  // (10, 20) gives (14, 17).
  DOUBLEPOINT c{10, 20}, p{13, 24};
  ASSERT_EQ(TMapRsc::TurnPoint(&c, &p, 1, 0), 1);  // a quarter turn
  EXPECT_DOUBLE_EQ(p.X, 14);
  EXPECT_DOUBLE_EQ(p.Y, 17);
}

// ---- Copying between classifiers --------------------------------------------------------

// The texts of the log's entries after the opening line.
std::vector<std::string> LogLines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(ReadText(path));
  std::string line;
  bool opening = true;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    // Only the first line that is not empty counts as the opening one.
    if (opening) {
      opening = false;
      continue;
    }
    // The first 14 characters of an entry are dropped, so that the expected lines hold the text
    // alone. The length is checked first because substr throws when the start lies past the end of
    // the string.
    lines.push_back(line.size() > 14 ? line.substr(14) : std::string());
  }
  return lines;
}

// A target with the service kinds, two layers, the name semantic only.
RscFileLayout EmptyTarget() {
  RscFileLayout t = QueryClassifier();
  // Fifteen kinds remain, so a copied kind gets an internal code above 15, which is what the tests
  // below check for.
  t.kinds.resize(15);
  t.semantics.resize(1);
  t.pos.clear();
  t.series.clear();
  t.layers.resize(2);
  for (auto& layer : t.layers) layer.semantics.clear(), layer.seekSemantics.clear();
  return t;
}

class RscCopyBetween : public ::testing::Test {
 protected:
  // A fatal failure in here keeps the test body from running, so the tests can use both
  // classifiers and the log without checking them again.
  void SetUp() override {
    ASSERT_TRUE(source_.ok());
    ASSERT_TRUE(target_.ok());
    std::u16string path;
    // Widening character by character is right for ASCII paths only.
    for (char c : dir_.file("copy.log")) path += char16_t(c);
    ASSERT_TRUE(log_.Open(path.c_str(), 3));
  }
  std::vector<std::string> Lines() {
    // The log is closed before its file is read, so call this last in a test: what is logged
    // afterwards is not in the result.
    log_.Close(0);
    return LogLines(dir_.file("copy.log"));
  }
  OpenedRsc source_{QueryClassifier(), 0, "copy_source"};
  OpenedRsc target_{EmptyTarget(), 0, "copy_target"};
  ScratchDir dir_{"copy_log"};
  // Declared after the directory, so the log is destroyed before the directory that holds its
  // file.
  TMapError log_;
};

TEST_F(RscCopyBetween, AKindArrivesWithSignsSemanticsAndValueLists) {
  TMapRsc* s = source_.get();
  TMapRsc* t = target_.get();
  // The target has two layers. Layer 9 does not exist there, and the copy lands in layer 0 instead
  // of failing.
  const int k = t->CopyObject(s, kPoint, 9, &log_);
  ASSERT_GT(k, 15);
  EXPECT_EQ(t->GetObjExcode(k), s->GetObjExcode(kPoint));
  EXPECT_EQ(t->GetObjLocal(k), s->GetObjLocal(kPoint));
  EXPECT_EQ(t->GetObjSegment(k), 0);  // past the layers
  EXPECT_STREQ(t->GetObjName(k), s->GetObjName(kPoint));
  EXPECT_EQ(t->GetObjFunction(k), s->GetObjFunction(kPoint));
  ASSERT_EQ(t->GetParLength(k), s->GetParLength(kPoint));
  EXPECT_EQ(std::memcmp(t->GetPar(k), s->GetPar(kPoint), size_t(s->GetParLength(kPoint))), 0);
  EXPECT_EQ(t->GetObjMustSemCount(k), s->GetObjMustSemCount(kPoint));
  EXPECT_EQ(t->GetObjOnlyPosSemCount(k), s->GetObjOnlyPosSemCount(kPoint));
  EXPECT_NE(t->GetObjCanSem(k, 4), 0);
  ASSERT_EQ(t->GetClassificatorCount(4), s->GetClassificatorCount(4));
  for (int i = 1; i <= s->GetClassificatorCount(4); ++i) {
    EXPECT_EQ(t->GetClassificatorValue(4, i), s->GetClassificatorValue(4, i));
    EXPECT_STREQ(t->GetClassificatorName(4, i), s->GetClassificatorName(4, i));
  }

  // A second copy finds the kind and adds nothing.
  EXPECT_EQ(t->CopyObject(s, kPoint, 1, &log_), k);
  auto name = [&](uint32_t code) {
    RSCSEMANTICEX d{};
    s->SemanticDescribeEx(&d, code, 0);
    return std::string(d.Name);
  };
  const std::string kind = s->GetObjName(kPoint);
  // Semantic 9 is in the target already, so it has no "Append semantic" line of its own. The
  // others are added to the classifier first and then to the kind, the possible ones before the
  // important ones.
  const std::vector<std::string> expected = {
      "****** Object is moved: 31410000 - " + kind,
      "Append semantic: 7 " + name(7),
      "Append possible semantic: 7 " + name(7),
      "Append semantic: 8 " + name(8),
      "Append possible semantic: 8 " + name(8),
      "Append semantic: 20 " + name(20),
      "Append possible semantic: 20 " + name(20),
      "Append important semantic: 9 " + name(9),
      "Append semantic: 4 " + name(4),
      "Append important semantic: 4 " + name(4),
      "****** Object is exist: 31410000 - " + kind,
  };
  EXPECT_EQ(Lines(), expected);
}

TEST_F(RscCopyBetween, AKindWithAPrintSignKeepsBoth) {
  TMapRsc* s = source_.get();
  TMapRsc* t = target_.get();
  const uint32_t print[] = {0x00112233, 700};
  ASSERT_NE(s->SetTabPrn(kLine, int(sizeof print), 128, reinterpret_cast<const char*>(print)), nullptr);
  // The log is optional; null copies without writing lines.
  const int k = t->CopyObject(s, kLine, 1, nullptr);
  ASSERT_GT(k, 15);
  EXPECT_EQ(t->GetObjSegment(k), 1);
  ASSERT_NE(t->GetTabRsc(k)->Prn, nullptr);
  const char* a = t->GetTabRsc(k)->Prn;
  const char* b = s->GetTabRsc(kLine)->Prn;
  ASSERT_EQ(rsc::Get32(a), rsc::Get32(b));
  // The records match in length and from byte 6 on; bytes 4 and 5 are left out of the comparison.
  EXPECT_EQ(std::memcmp(a + 6, b + 6, rsc::Get32(b) - 6), 0);
  const char* pa = t->GetTabRsc(k)->Par;
  const char* pb = s->GetTabRsc(kLine)->Par;
  ASSERT_EQ(rsc::Get32(pa), rsc::Get32(pb));
  EXPECT_EQ(std::memcmp(pa + 6, pb + 6, rsc::Get32(pb) - 6), 0);
}

TEST_F(RscCopyBetween, ASeriesMemberBringsItsWholeSeries) {
  TMapRsc* s = source_.get();
  TMapRsc* t = target_.get();
  const int before = t->GetObjCount();
  const int k = t->CopyObject(s, kSeriesA2, 1, &log_);
  ASSERT_EQ(t->GetObjCount(), before + 3);
  // The three members are appended in series order, so the copy of the second one is the second
  // new kind, although it was the one asked for.
  EXPECT_EQ(k, before + 2);  // the copy of the member asked for
  for (int i = 1; i <= 3; ++i) {
    const RSCOBJINDEX& e = *t->GetTabRsc(before + i);
    EXPECT_EQ(e.Code, 500u);
    EXPECT_EQ(e.Number, s->GetTabRsc(kSeriesA1 + i - 1)->Number);
    EXPECT_NE(e.Lim, nullptr);
    // The members share one limits table and one positions table, so the pointers themselves must
    // be equal, not just what they point to.
    EXPECT_EQ(e.Lim, t->GetTabRsc(before + 1)->Lim);
    EXPECT_EQ(e.Pos, t->GetTabRsc(before + 1)->Pos);
  }
  EXPECT_NE(t->GetObjCanSem(k, 7), 0);
}

TEST_F(RscCopyBetween, ASeriesWhoseListDoesNotFitIsCopiedAlone) {
  TMapRsc* s = source_.get();
  TMapRsc* t = target_.get();
  // The target's list of the series semantic 7 ends below the source's.
  ASSERT_EQ(t->CopySemantic(s, 7), 1);
  ASSERT_NE(s->AppendCls(7, 50, "Fifty"), nullptr);
  const int before = t->GetObjCount();
  const int k = t->CopyObject(s, kSeriesA2, 1, &log_);
  ASSERT_EQ(k, before + 1);
  EXPECT_EQ(t->GetObjCount(), before + 1);
  // Number 0 shows that the copy stands outside a series, although its source is a member of one.
  EXPECT_EQ(t->GetTabRsc(k)->Number, 0);
  std::vector<std::string> lines = Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "****** Objects seria is not moved: 500  - Series A 2");
  EXPECT_EQ(lines[1], "****** Object is moved: 500 - Series A 2");
}

TEST_F(RscCopyBetween, CopySemanticKeepsWhatExistsAndMakesDefaultsFromTheList) {
  TMapRsc* s = source_.get();
  TMapRsc* t = target_.get();
  const int count = t->GetSemCount();
  // A semantic that is already there counts as success, so 1 does not tell whether something was
  // added.
  EXPECT_EQ(t->CopySemantic(s, 9), 1);  // present: nothing changes
  EXPECT_EQ(t->GetSemCount(), count);
  EXPECT_EQ(t->CopySemantic(s, 12345), 0);  // the source lacks it

  ASSERT_EQ(t->CopySemantic(s, 4), 1);
  EXPECT_EQ(t->GetClassificatorCount(4), 4);
  EXPECT_FLOAT_EQ(t->GetDefMax(0, 4), 100.0f);
  EXPECT_FLOAT_EQ(t->GetDefDef(0, 4), 1.0f);

  // A value list without defaults: from its smallest and largest values.
  s->DeleteDef(0, 4);
  ASSERT_EQ(s->GetTabDef(0, 4), nullptr);
  // A fresh target is needed: the first one has semantic 4 by now and would keep the defaults it
  // got above.
  OpenedRsc other(EmptyTarget(), 0, "copy_other");
  ASSERT_TRUE(other.ok());
  ASSERT_EQ(other->CopySemantic(s, 4), 1);
  // The list holds the values 1 to 4, so the minimum becomes 1 and the maximum 4; the default is
  // the smallest value.
  EXPECT_FLOAT_EQ(other->GetDefMin(0, 4), 1.0f);
  EXPECT_FLOAT_EQ(other->GetDefDef(0, 4), 1.0f);
  EXPECT_FLOAT_EQ(other->GetDefMax(0, 4), 4.0f);
}

}  // namespace
}  // namespace kst::test

namespace kst::test {
namespace {

TEST(RscCopyBetweenFiles, ACopiedKindReadsBackAfterSaveAndReopen) {
  OpenedRsc source(QueryClassifier(), 0, "copy_saved_source");
  ASSERT_TRUE(source.ok());
  ScratchDir dir("copy_saved");
  const std::string path = dir.file("target.rsc");
  const std::vector<uint8_t> bytes = EmptyTarget().Build();
  WriteBytes(path, std::vector<unsigned char>(bytes.begin(), bytes.end()));
  std::u16string wide;
  for (char c : path) wide += char16_t(c);
  int k = 0;
  {
    // The inner block ends the life of this object before the file is opened again, so the checks
    // below see what was saved and not what was in memory.
    TMapRsc target;
    ASSERT_TRUE(target.OpenRsc(wide.c_str(), 0));
    k = target.CopyObject(source.get(), kPoint, 1, nullptr);
    ASSERT_GT(k, 15);
    // Checked before saving too, so that a failure of the same check at the end points to saving
    // or reading and not to the copy.
    EXPECT_FLOAT_EQ(target.GetDefMax(0, 4), source->GetDefMax(0, 4));
    ASSERT_TRUE(target.Save(1));
  }
  TMapRsc reopened;
  ASSERT_TRUE(reopened.OpenRsc(wide.c_str(), kRscReadOnly));
  TMapRsc* s = source.get();
  // The internal code from before the save must still lead to the same kind after reopening.
  EXPECT_EQ(reopened.GetObjExcode(k), s->GetObjExcode(kPoint));
  EXPECT_EQ(reopened.GetObjLocal(k), s->GetObjLocal(kPoint));
  EXPECT_STREQ(reopened.GetObjName(k), s->GetObjName(kPoint));
  ASSERT_EQ(reopened.GetParLength(k), s->GetParLength(kPoint));
  EXPECT_EQ(std::memcmp(reopened.GetPar(k), s->GetPar(kPoint), size_t(s->GetParLength(kPoint))), 0);
  EXPECT_EQ(reopened.GetObjMustSemCount(k), s->GetObjMustSemCount(kPoint));
  EXPECT_EQ(reopened.GetObjOnlyPosSemCount(k), s->GetObjOnlyPosSemCount(kPoint));
  ASSERT_EQ(reopened.GetClassificatorCount(4), s->GetClassificatorCount(4));
  for (int i = 1; i <= s->GetClassificatorCount(4); ++i) {
    EXPECT_EQ(reopened.GetClassificatorValue(4, i), s->GetClassificatorValue(4, i));
    EXPECT_STREQ(reopened.GetClassificatorName(4, i), s->GetClassificatorName(4, i));
  }
  EXPECT_FLOAT_EQ(reopened.GetDefMax(0, 4), s->GetDefMax(0, 4));
}

}  // namespace
}  // namespace kst::test
