// The object handle over vector maps written by the test writer and opened
// through the vector map: reading, the centre point of a point without
// metric, moving to a map of another projection, registration with an
// unknown code, semantics by the map's classifier, and the geodetic forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/map_writer.h"
#include "common/object_semantics.h"
#include "common/oracle.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "objects/fake_map.h"
#include "objects/kst_mapplane.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_objmap.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_vectorfile.h"

namespace kst::test {
namespace {

std::vector<unsigned char> Bytes(const std::vector<char>& v) { return {v.begin(), v.end()}; }

class MapHandle : public ::testing::Test {
 protected:
  void SetUp() override {
    oldMessages_ = SetMessageEnable(0);
    InstallVectorMapServices();
    UseObjectSemantics();
  }
  void TearDown() override { SetMessageEnable(oldMessages_); }

  // A map of two sheets in a transverse Mercator zone (axis given in
  // degrees) with the handle classifier beside it.
  std::u16string Write(const std::string& file, int axisDegrees, const std::string& rsc = "handle.rsc") {
    PassportLayout l;
    l.mapName = "Handle";
    l.rscName = rsc;
    l.scale = 10000;
    l.deviceCapability = 20000;  // half a metre per unit
    l.zeroX = 6000000;
    l.zeroY = 400000;
    SetTransverseMercator(l, axisDegrees);
    l.sheets = {SheetFilesLayout(file + "1"), SheetFilesLayout(file + "2")};
    std::vector<SheetObjectLayout> first(3), second(1);
    first[0].local = kLocalLine | (1 << 8);
    first[0].code = kObjLine;
    first[0].points = {100, 200, 300, 400, 500, 200};
    TSemBlock scaled;
    scaled.Code(20);
    scaled.Value(int32_t(1234));
    scaled.GetData()->Scale(-2);
    first[0].semantics = Bytes(SemanticRecord({scaled}));
    first[1].local = kLocalPoint;
    first[1].code = kObjPoint;
    first[1].points = {1000, 2000, 1010, 2022};
    first[1].noMetric = true;
    first[2].points = {7, 7, 8, 8};
    second[0].points = {1, 1, 2, 2};
    auto name = WriteSheetMap(dir_.path(), file + ".sit", l, {first, second});
    WriteBytes(dir_.path() + "/" + rsc, HandleClassifier().Build());
    return Utf8ToUtf16(name);
  }

  ScratchDir dir_{"objects_map"};
  int oldMessages_ = 0;
};

TEST_F(MapHandle, ReadsTheFirstSheetForSheetZeroAndCentresAPointWithoutMetric) {
  TMap map;
  ASSERT_EQ(map.OpenData(Write("a", 39).c_str()), 1);
  TObjectInfo info;
  ASSERT_TRUE(info.Object(&map, 0, 1));
  EXPECT_EQ(info.ListNumber(), 1);
  EXPECT_EQ(info.Code(), kObjLine);
  EXPECT_EQ(info.Metric().SubjectPointCount(0), 3);
  char text[32];
  ASSERT_TRUE(info.SemanticValue(1, text, sizeof text));
  EXPECT_STREQ(text, "12.34");
  ASSERT_TRUE(info.Object(&map, 9, 2));
  EXPECT_EQ(info.ListNumber(), 1);
  ASSERT_EQ(info.Metric().SubjectPointCount(0), 1);
  info.Metric().GoPointSubject(1, 0);
  EXPECT_DOUBLE_EQ(info.Metric().XDouble(), 1005);
  EXPECT_DOUBLE_EQ(info.Metric().YDouble(), 2011);
  EXPECT_EQ(info.Object(&map, 1, 4), nullptr);
  EXPECT_EQ(info.Object(&map, 1, -3), nullptr);
  EXPECT_EQ(info.ObjectNumber(), 0);
  ASSERT_TRUE(info.Object(&map, 2, 1));
  EXPECT_EQ(info.ListNumber(), 2);
}

// A stored object's vector data comes from the sheet's vector file.
TEST_F(MapHandle, VectorDataOfAStoredObjectComesFromTheVectorFile) {
  TMap map;
  ASSERT_EQ(map.OpenData(Write("v", 39).c_str()), 1);
  TObjectInfo info;
  ASSERT_TRUE(info.Object(&map, 1, 1));
  VECDATA written{{1, 2, 3, 4, 5}};
  ASSERT_NE(TVectorFile(&map).Record(1, &written, 1, info.Desc().Key()), 0);
  info.Desc().IsVector3D(1);
  VECDATA read{};
  ASSERT_EQ(info.GetVector(&read), 1);
  EXPECT_EQ(std::memcmp(&read, &written, sizeof read), 0);
  ASSERT_TRUE(info.Object(&map, 1, 3));
  info.Desc().IsVector3D(1);
  EXPECT_EQ(info.GetVector(&read), 0);  // this object has no record
}

TEST_F(MapHandle, ChangeMapToAnotherProjectionAndUnknownCodes) {
  TMap map, other;
  ASSERT_EQ(map.OpenData(Write("a", 39).c_str()), 1);
  ASSERT_EQ(other.OpenData(Write("b", 40).c_str()), 1);
  TObjectInfo info;
  ASSERT_TRUE(info.Object(&map, 1, 1));
  DOUBLEPOINT before{};
  ASSERT_TRUE(info.GetGeoPoint(before, 2, 0));
  ASSERT_EQ(info.ChangeMap(&other, -1), 1);
  EXPECT_EQ(info.ObjectKey(), 0u);
  EXPECT_EQ(info.ObjectNumber(), 0);
  EXPECT_TRUE(info.IsDirty() & kDirtyMetric);
  DOUBLEPOINT after{};
  ASSERT_TRUE(info.GetGeoPoint(after, 2, 0));
  EXPECT_NEAR(after.X, before.X, 1e-8);
  EXPECT_NEAR(after.Y, before.Y, 1e-8);

  int service = map.GetResource()->GetServObjIncode(kLocalLine);
  EXPECT_EQ(info.RegisterObject(123456, kLocalLine), service);
  EXPECT_EQ(info.ObjectExcode(), 123456u);
}

TEST_F(MapHandle, TheOperatorClassifierTakesSpecialKeys) {
  TMap map;
  ASSERT_EQ(map.OpenData(Write("c", 39, "operator.rsc").c_str()), 1);
  TObjectInfo info;
  ASSERT_TRUE(info.Object(&map, 1, 3));
  int kind = map.GetResource()->GetObjKeyIncode("00999100200101");
  ASSERT_GT(kind, 0);
  EXPECT_EQ(info.RegisterObjectByKey("0099910020010312"), kind);
  EXPECT_EQ(info.SemanticCodeDoubleValue(1300, 1), 12.0);
  TMap plain;
  ASSERT_EQ(plain.OpenData(Write("d", 39).c_str()), 1);
  ASSERT_TRUE(info.Object(&plain, 1, 3));
  EXPECT_EQ(info.RegisterObjectByKey("0099910020010312"), map.GetResource()->GetServObjIncode(info.Local()));
}

TEST_F(MapHandle, GeodeticFormsAgreeWithCs2csForTheMapsRegister) {
  KST_NEED(HaveCs2cs(), "proj-bin (cs2cs)");
  TMap map;
  ASSERT_EQ(map.OpenData(Write("a", 39).c_str()), 1);
  TObjectInfo info;
  ASSERT_TRUE(info.Object(&map, 1, 1));
  const double deg = 180.0 / M_PI;
  for (int k = 1; k <= 3; ++k) {
    DOUBLEPOINT plane{}, geo{};
    ASSERT_TRUE(info.GetObjectPlanePoint(plane, k, 0));
    ASSERT_TRUE(info.GetGeoPointWGS84(geo, k, 0));
    double lat = 0, lon = 0;
    ASSERT_TRUE(Cs2cs(TmercSystem(39), plane.X, plane.Y, &lat, &lon));
    EXPECT_NEAR(geo.X * deg, lat, 5e-7) << k;
    EXPECT_NEAR(geo.Y * deg, lon, 5e-7) << k;
  }
}

TEST_F(MapHandle, NewObjectsReceiveTheirOwnGuidWhileTheMapAsksForThem) {
  auto name = Write("g", 39);
  TMap map;
  ASSERT_EQ(map.OpenData(name.c_str()), 1);
  ASSERT_EQ(map.IsWrite(), 1);
  TObjectInfo off;
  off.CreateObject(&map, 1, 0, 0);
  EXPECT_EQ(off.CheckOjectGUID(), 0);

  ASSERT_EQ(map.SetAutoObjectGUID(1), 1);
  EXPECT_EQ(map.GetAutoObjectGUID(), 1);
  TObjectInfo first, second;
  first.CreateObject(&map, 1, 0, 0);
  second.CreateObject(&map, 1, 0, 0);
  ASSERT_EQ(first.CheckOjectGUID(), 1);
  EXPECT_EQ(first.CheckOjectGUID(), 0);  // one GUID per object
  ASSERT_EQ(second.CheckOjectGUID(), 1);
  char a[40], b[40];
  ASSERT_GT(first.ObjectGUID(a, sizeof a), 0);
  ASSERT_GT(second.ObjectGUID(b, sizeof b), 0);
  EXPECT_EQ(std::string(a).size(), 32u);
  EXPECT_STRNE(a, b);

  // The flag is kept in the passport.
  EXPECT_EQ(map.Commit(), -1);
  map.CloseData();
  TMap again;
  ASSERT_EQ(again.OpenData(name.c_str()), 1);
  EXPECT_EQ(again.GetAutoObjectGUID(), 1);
}

// The map's object source answers from its storage and sheet caches, and
// with the failure results once the map is closed.
TEST_F(MapHandle, TheObjectSourceReadsTheStorageAndFailsWithoutIt) {
  TMap map;
  ASSERT_EQ(map.OpenData(Write("s", 39).c_str()), 1);
  EXPECT_EQ(objmap::SheetCount(&map), 2);
  EXPECT_EQ(objmap::HasStorage(&map), 1);
  EXPECT_EQ(objmap::Resource(&map), map.GetResource());
  EXPECT_EQ(objmap::IsOpenList(&map, 1), 1);
  EXPECT_EQ(objmap::ObjectCount(&map, 1), 3);
  EXPECT_EQ(objmap::ObjectCount(&map, 2), 1);
  const FVSPR* head = objmap::Head(&map, 1, 1);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->Key, 1u);  // the writer keys objects by number
  StoredRecord metric = objmap::Metric(&map, head, 1);
  ASSERT_NE(metric.Address, nullptr);
  EXPECT_EQ(metric.Available, 16u + 3 * 8);  // three 32-bit points behind the 16-byte head
  StoredRecord semantics = objmap::Semantics(&map, head, 1);
  ASSERT_NE(semantics.Address, nullptr);
  EXPECT_EQ(semantics.Available, SemanticRecordLength(semantics.Address));
  EXPECT_EQ(objmap::Semantics(&map, objmap::Head(&map, 1, 3), 1).Address, nullptr);  // none stored
  MetricMapPlane plane;
  ASSERT_EQ(GetMetricMapPlane(&map, 1, &plane), 1);
  EXPECT_DOUBLE_EQ(plane.Unit, 0.5);
  EXPECT_DOUBLE_EQ(plane.ZeroX, 6000000);
  EXPECT_DOUBLE_EQ(plane.ZeroY, 400000);
  EXPECT_EQ(plane.Translate, map.GetTranslate());

  map.CloseData();
  EXPECT_EQ(objmap::SheetCount(&map), 0);
  EXPECT_EQ(objmap::HasStorage(&map), 0);
  EXPECT_EQ(objmap::IsOpenList(&map, 1), 0);
  EXPECT_EQ(objmap::Head(&map, 1, 1), nullptr);
  EXPECT_EQ(objmap::Translate(&map), nullptr);
  EXPECT_STREQ(objmap::Nomenclature(&map, 1), "");
  EXPECT_EQ(GetMetricMapPlane(&map, 1, &plane), 0);
  TObjectInfo info;
  EXPECT_EQ(info.Object(&map, 1, 1), nullptr);
}

// A handle keeps the map's coordinate facts between reads and takes them
// again when the map's transformation, its zero point or its storage's
// change counter moves: each change below is followed by the same answers
// as a handle reading afresh.
TEST_F(MapHandle, KeptFactsFollowTheTransformationTheZeroPointAndEdits) {
  TMap map;
  ASSERT_EQ(map.OpenData(Write("k", 39).c_str()), 1);
  TObjectInfo kept;
  ASSERT_TRUE(kept.Object(&map, 1, 1));
  const double x = kept.XPlane(2, 0), y = kept.YPlane(2, 0);
  DOUBLEPOINT geo{};
  ASSERT_EQ(kept.GetObjectGeoPoint(geo, 2, 0), 1);

  // The map loses and regains its geodetic support.
  map.IsGeo(0);
  EXPECT_EQ(kept.GetObjectGeoPoint(geo, 2, 0), 0);
  map.IsGeo(1);
  EXPECT_EQ(kept.GetObjectGeoPoint(geo, 2, 0), 1);

  // A sheet added south-west moves the zero point and the stored origins
  // with it: the object read again stays where it was.
  const uint64_t before = map.FactsState();
  TMapRegister added;
  ASSERT_EQ(map.ListToRegister(&added, 1), 1);
  double* c = &added.List.X1;
  for (int i = 0; i < 8; ++i) c[i] -= 2000;
  std::strcpy(added.List.Nomenclature, "k3");
  std::strcpy(added.List.FileName, "k3");
  ASSERT_NE(map.CreateList(&added.List, &added.Names, 1), 0);
  ASSERT_LT(map.GetStorage()->ZeroX(), 6000000);
  EXPECT_NE(map.FactsState(), before);
  ASSERT_TRUE(kept.Object(&map, 1, 1));
  EXPECT_NEAR(kept.XPlane(2, 0), x, 1e-6);
  EXPECT_NEAR(kept.YPlane(2, 0), y, 1e-6);
  TObjectInfo fresh;
  ASSERT_TRUE(fresh.Object(&map, 2, 1));
  ASSERT_TRUE(kept.Object(&map, 2, 1));  // the other sheet, with its own origin
  EXPECT_EQ(kept.XPlane(1, 0), fresh.XPlane(1, 0));
  EXPECT_EQ(kept.YPlane(1, 0), fresh.YPlane(1, 0));

  // An object committed through another map of the same storage moves the
  // storage's change counter.
  TMap other;
  ASSERT_EQ(other.OpenData(map.GetMapName()), 1);
  ASSERT_EQ(other.GetStorage(), map.GetStorage());
  const uint64_t unchanged = map.FactsState();
  TObjectInfo edit;
  ASSERT_TRUE(edit.Object(&other, 1, 3));
  ASSERT_NE(edit.Commit(), 0);
  EXPECT_NE(map.FactsState(), unchanged);
  ASSERT_TRUE(kept.Object(&map, 1, 1));
  EXPECT_NEAR(kept.XPlane(2, 0), x, 1e-6);
}

// Between two point reads without a new read of the object, the kept
// facts follow the storage's change counter (as a refresh after another
// process's edit moves it) and the map's own revision: once a scale
// changed in the register and the counter moved, the next point read
// takes the new unit.
TEST_F(MapHandle, KeptFactsFollowTheCountersBetweenPointReads) {
  TMap map;
  ASSERT_EQ(map.OpenData(Write("c", 39).c_str()), 1);
  TObjectInfo kept;
  ASSERT_TRUE(kept.Object(&map, 1, 1));
  const double x = kept.XPlane(2, 0);
  TMapStorage* storage = map.GetStorage();
  MAPREGISTEREX reg = storage->GetRealMapRegister();
  reg.Scale *= 2;
  ASSERT_EQ(storage->MapRegister(&reg, nullptr, nullptr), 1);
  storage->MapState(storage->MapState() + 1);
  // The handle's copy keeps the sheet origin it was read with; the unit
  // and zero point are the map's now.
  MetricMapPlane now;
  ASSERT_EQ(GetMetricMapPlane(&map, 1, &now), 1);
  ASSERT_NE(kept.Metric().GoPointSubject(2, 0), nullptr);
  const double xs = kept.Metric().XDouble(), ys = kept.Metric().YDouble();
  EXPECT_EQ(kept.XPlane(2, 0), (xs + kept.OriginX()) * now.Unit + now.ZeroX);
  EXPECT_EQ(kept.YPlane(2, 0), (ys + kept.OriginY()) * now.Unit + now.ZeroY);
  EXPECT_NE(kept.XPlane(2, 0), x);
  // The map's revision: geodetic support dropped and given back.
  DOUBLEPOINT geo{};
  ASSERT_EQ(kept.GetObjectGeoPoint(geo, 2, 0), 1);
  map.IsGeo(0);
  EXPECT_EQ(kept.GetObjectGeoPoint(geo, 2, 0), 0);
  map.IsGeo(1);
  EXPECT_EQ(kept.GetObjectGeoPoint(geo, 2, 0), 1);
}

// 1 .. count, then 0 and count + 1.
std::vector<int> Numbers(int count) {
  std::vector<int> numbers;
  for (int k = 1; k <= count; ++k) numbers.push_back(k);
  numbers.push_back(0);
  numbers.push_back(count + 1);
  return numbers;
}

// The points a handle keeps between coordinate reads follow every way its
// metric changes: after the points were read (and so kept), each write
// below is followed by reads that agree with the general conversion of
// the record as it is now, point for point and for the count.
// What a handle read last must equal: a fresh handle's read of the same
// object, field by field, and the stored records themselves.
void ExpectSameRead(TMap& map, TObjectInfo& reused, int sheet, int number, const std::string& where) {
  SCOPED_TRACE(where + ", object " + std::to_string(sheet) + "/" + std::to_string(number));
  TObjectInfo fresh;
  const bool found = fresh.Object(&map, sheet, number) != nullptr;
  ASSERT_EQ(reused.Object(&map, sheet, number) != nullptr, found);
  if (!found) return;
  EXPECT_EQ(std::memcmp(reused.Head(), fresh.Head(), sizeof(FVSPR)), 0);
  EXPECT_EQ(reused.ObjectKey(), fresh.ObjectKey());
  EXPECT_EQ(reused.ListNumber(), sheet);
  EXPECT_EQ(reused.ObjectNumber(), number);
  ASSERT_EQ(reused.Metric().Metric() != nullptr, fresh.Metric().Metric() != nullptr);
  if (fresh.Metric().Metric()) {
    ASSERT_EQ(reused.Metric().Length(), fresh.Metric().Length());
    EXPECT_EQ(std::memcmp(reused.Metric().Metric(), fresh.Metric().Metric(), fresh.Metric().Length()), 0);
  }
  // An object without semantics leaves a handle that had some with an
  // empty record, a fresh one with none: the same to every reader.
  const bool none = fresh.Semantic().Length() <= 4;
  if (none) {
    EXPECT_LE(reused.Semantic().Length(), 4);
  } else {
    ASSERT_EQ(reused.Semantic().Length(), fresh.Semantic().Length());
    EXPECT_EQ(std::memcmp(reused.Semantic().Address(), fresh.Semantic().Address(), size_t(fresh.Semantic().Length())), 0);
  }
  ASSERT_EQ(reused.Draw().Address() != nullptr, fresh.Draw().Address() != nullptr);
  if (fresh.Draw().Address()) {
    ASSERT_EQ(reused.Draw().Length(), fresh.Draw().Length());
    EXPECT_EQ(std::memcmp(reused.Draw().Address(), fresh.Draw().Address(), fresh.Draw().Length()), 0);
  }
  DFRAME a{}, b{};
  EXPECT_EQ(reused.ObjectFrame(a, 0), fresh.ObjectFrame(b, 0));
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
  const int count = fresh.PointCount(0);
  ASSERT_EQ(reused.PointCount(0), count);
  for (int k = 1; k <= count; ++k) {
    EXPECT_EQ(reused.XPlane(k, 0), fresh.XPlane(k, 0));
    EXPECT_EQ(reused.YPlane(k, 0), fresh.YPlane(k, 0));
  }
  // The stored records, straight from the sheet's caches.
  const FVSPR* head = objmap::Head(&map, sheet, number);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(reused.ObjectKey(), head->Key);
  StoredRecord metric = objmap::Metric(&map, head, sheet);
  if (metric.Address && reused.Metric().Metric()) {
    ASSERT_EQ(reused.Metric().Length(), metric.Available);
    EXPECT_EQ(std::memcmp(reused.Metric().Metric(), metric.Address, metric.Available), 0);
  }
  StoredRecord semantics = objmap::Semantics(&map, head, sheet);
  if (semantics.Address) {
    ASSERT_EQ(uint32_t(reused.Semantic().Length()), semantics.Available);
    EXPECT_EQ(std::memcmp(reused.Semantic().Address(), semantics.Address, semantics.Available), 0);
  } else {
    EXPECT_LE(reused.Semantic().Length(), 4);
  }
}

// One handle walking the sheets, in order, backwards, across sheets and
// after edits made through other handles and another map on the same
// files, gives what a fresh handle reads each time.
TEST_F(MapHandle, AReusedHandleReadsWhatAFreshHandleReads) {
  const std::u16string name = Write("r", 39);
  TMap map;
  ASSERT_EQ(map.OpenData(name.c_str()), 1);
  TObjectInfo reused;
  auto walk = [&](const std::string& where) {
    for (int sheet = 1; sheet <= 2; ++sheet)
      for (int number = 0; number <= objmap::ObjectCount(&map, sheet) + 1; ++number)
        ExpectSameRead(map, reused, sheet, number, where + " forwards");
    for (int number = objmap::ObjectCount(&map, 1); number >= 1; --number) {
      ExpectSameRead(map, reused, 1, number, where + " backwards");
      ExpectSameRead(map, reused, 2, 1, where + " across sheets");
    }
  };
  walk("as written");

  // Another handle's commit of a moved point and of a new object.
  TObjectInfo edit;
  ASSERT_TRUE(edit.Object(&map, 1, 1));
  ASSERT_TRUE(reused.Object(&map, 1, 1));
  ASSERT_EQ(reused.PointCount(0), 3);
  ASSERT_NE(edit.UpdatePointPlane(6000123.5, 400456, 2, 0), 0);
  ASSERT_NE(edit.Commit(), 0);
  ExpectSameRead(map, reused, 1, 1, "after another handle's commit");
  EXPECT_EQ(reused.XPlane(2, 0), 6000123.5);
  ASSERT_NE(edit.AppendPointPlane(6000200, 400300, 0), 0);
  ASSERT_NE(edit.CommitAsNew(), 0);
  EXPECT_EQ(objmap::ObjectCount(&map, 1), 4);
  walk("after another handle's append");
  ASSERT_TRUE(reused.Object(&map, 1, 4));
  EXPECT_EQ(reused.PointCount(0), 4);

  // Another map on the same files (as another document or process) moves
  // a point of the second sheet; this map's reads see it once it looks.
  {
    TMap other;
    ASSERT_EQ(other.OpenData(name.c_str()), 1);
    TObjectInfo there;
    ASSERT_TRUE(there.Object(&other, 2, 1));
    ASSERT_NE(there.UpdatePointPlane(6000042, 400042, 1, 0), 0);
    ASSERT_NE(there.Commit(), 0);
  }
  map.AdjustData();
  walk("after another map's commit");
  ASSERT_TRUE(reused.Object(&map, 2, 1));
  EXPECT_EQ(reused.XPlane(1, 0), 6000042);
}

TEST_F(MapHandle, KeptPointsFollowEveryWriteOfTheMetric) {
  TMap map;
  ASSERT_EQ(map.OpenData(Write("w", 39).c_str()), 1);
  TObjectInfo other;
  ASSERT_TRUE(other.Object(&map, 1, 3));
  const DOUBLEPOINT centre{6000100, 400100};
  struct Case {
    const char* name;
    std::function<void(TObjectInfo&)> write;
    bool keepsValues = false;  // the same coordinates in another form
  };
  const Case cases[] = {
      {"the editor's point update", [](TObjectInfo& i) { i.Metric().GoPointSubject(2, 0), i.Metric().UpdatePoint(5, 9); }},
      {"the editor's X alone", [](TObjectInfo& i) { i.Metric().GoPointSubject(1, 0), i.Metric().XDouble(77); }},
      {"the editor's insert", [](TObjectInfo& i) { i.Metric().GoPointSubject(1, 0), i.Metric().InsertPoint(3, 4); }},
      {"the editor's delete", [](TObjectInfo& i) { i.Metric().GoPointSubject(1, 0), i.Metric().DeletePoint(); }},
      {"the editor's append", [](TObjectInfo& i) { i.Metric().AppendPointSubject(0, 600, 700); }},
      {"the editor's move", [](TObjectInfo& i) { i.Metric().RelocateObject(DOUBLEPOINT{5, 5}); }},
      {"the editor's reversal", [](TObjectInfo& i) { i.Metric().ChangeDirection(0); }},
      {"the editor's kind", [](TObjectInfo& i) { i.Metric().ChangeKind(int(kIdDouble2)); }, true},
      {"the editor's point count", [](TObjectInfo& i) { i.Metric().SetSubjectPointCount(0, 2); }},
      {"the editor's thinning", [](TObjectInfo& i) { i.Metric().Filtration(1000); }},
      {"the record's flags written in place", [](TObjectInfo& i) { i.Metric().Metric()->Flags |= kMetricHundredths; }},
      {"another record loaded", [&](TObjectInfo& i) { i.Metric().Load(other.Metric().Metric(), 0); }},
      {"a copy of another editor", [&](TObjectInfo& i) { i.Metric() = other.Metric(); }},
      {"the handle's point update", [](TObjectInfo& i) { i.UpdatePointPlane(6000010, 400020, 2, 0); }},
      {"the handle's insert", [](TObjectInfo& i) { i.InsertPointPlane(6000010, 400020, 1, 0); }},
      {"the handle's append", [](TObjectInfo& i) { i.AppendPointPlane(6000010, 400020, 0); }},
      {"the handle's delete", [](TObjectInfo& i) { i.DeletePoint(2, 0); }},
      {"the handle's move", [](TObjectInfo& i) { i.RelocateObject(DOUBLEPOINT{12.5, -7}); }},
      {"the handle's rotation", [&](TObjectInfo& i) { i.RotateObject(centre, 0.3); }},
      {"the handle's scaling", [&](TObjectInfo& i) { i.ScopeObject(DOUBLEPOINT{2, 3}, centre); }},
      {"another sheet", [](TObjectInfo& i) { i.ListNumber(2); }, true},
      {"another object read", [&](TObjectInfo& i) { i.Object(&map, 1, 3); }},
      {"another handle copied", [&](TObjectInfo& i) { i = other; }},
      {"the object stored anew and read again", [&](TObjectInfo& i) {
         TObjectInfo edit;
         ASSERT_TRUE(edit.Object(&map, 1, 1));
         edit.Metric().RelocateObject(DOUBLEPOINT{40, -30});
         edit.Metric().IsDirty(1);
         ASSERT_NE(edit.Commit(), 0);
         i.Object(&map, 1, 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TObjectInfo info;
    ASSERT_TRUE(info.Object(&map, 1, 1));
    ASSERT_GE(info.PointCount(0), 3);
    // Every point read once, so that the handle keeps them.
    std::vector<DOUBLEPOINT> before;
    for (int k = 1; k <= info.PointCount(0); ++k) before.push_back({info.XPlane(k, 0), info.YPlane(k, 0)});
    // The frame, the closure and the plane copy taken once, so that they
    // are kept too.
    DFRAME frameBefore{};
    TDataEdit copyBefore;
    ASSERT_EQ(info.ObjectFramePlane(&frameBefore), 1);
    info.MainContourClosed();
    ASSERT_EQ(info.PutDataPlane(copyBefore), 1);
    c.write(info);
    const int count = info.PointCount(0);
    bool changed = count != int(before.size());
    // The points first (a number out of range reads the record afresh),
    // then the numbers either side.
    for (int k : Numbers(count)) {
      DOUBLEPOINT want{};
      const bool there = info.GetObjectPlanePoint(want, k, 0) != 0;
      const double x = info.XPlane(k, 0), y = info.YPlane(k, 0);
      EXPECT_EQ(x, there ? want.X : 0.0) << "k " << k;
      EXPECT_EQ(y, there ? want.Y : 0.0) << "k " << k;
      if (there && k <= int(before.size()) && (before[size_t(k - 1)].X != x || before[size_t(k - 1)].Y != y))
        changed = true;
    }
    // Each other write changes what is read, so that a handle answering
    // from points kept before it could not pass.
    EXPECT_TRUE(changed || c.keepsValues);

    // The frame is that of every point of every subobject as read now, the
    // closure that of the main contour as it is, and the plane copy holds
    // the points as read now.
    DFRAME expected{1e300, 1e300, -1e300, -1e300};
    for (int n = 0; n <= info.Metric().SubjectCount(); ++n)
      for (int k = 1; k <= info.PointCount(n); ++k) {
        DOUBLEPOINT p{};
        ASSERT_EQ(info.GetObjectPlanePoint(p, k, n), 1);
        expected = {std::min(expected.X1, p.X), std::min(expected.Y1, p.Y), std::max(expected.X2, p.X),
                    std::max(expected.Y2, p.Y)};
      }
    DFRAME frame{};
    ASSERT_EQ(info.ObjectFramePlane(&frame), 1);
    EXPECT_NEAR(frame.X1, expected.X1, 1e-6);
    EXPECT_NEAR(frame.Y1, expected.Y1, 1e-6);
    EXPECT_NEAR(frame.X2, expected.X2, 1e-6);
    EXPECT_NEAR(frame.Y2, expected.Y2, 1e-6);
    EXPECT_EQ(info.MainContourClosed(), info.Metric().IsClosedSubject(0));
    TDataEdit copy;
    ASSERT_EQ(info.PutDataPlane(copy), 1);
    ASSERT_EQ(copy.SubjectCount(), info.Metric().SubjectCount());
    for (int n = 0; n <= copy.SubjectCount(); ++n) {
      ASSERT_EQ(copy.SubjectPointCount(n), info.PointCount(n)) << "n " << n;
      for (int k = 1; k <= info.PointCount(n); ++k) {
        DOUBLEPOINT want{};
        double x = 0, y = 0;
        ASSERT_EQ(info.GetObjectPlanePoint(want, k, n), 1);
        ASSERT_TRUE(copy.PointXY(k, n, x, y));
        EXPECT_EQ(x, want.X) << "k " << k << " n " << n;
        EXPECT_EQ(y, want.Y) << "k " << k << " n " << n;
      }
    }
  }
}

// The coordinate readers of the C interface answer as the general
// conversion does for every storage kind the handle's copy may take (the
// 32-bit and double forms have a reader of their own), with and without
// the hundredths flag, for every point, subobject and out-of-range number.
TEST_F(MapHandle, PlaneCoordinatesAgreeWithTheGeneralConversionForEveryKind) {
  TMap map;
  ASSERT_EQ(map.OpenData(Write("p", 39).c_str()), 1);
  const uint32_t kinds[] = {kIdLong2, kIdDouble2, kIdFloat2, kIdLong3, kIdDouble3};
  for (bool hundredths : {false, true}) {
    for (uint32_t kind : kinds) {
      SCOPED_TRACE(testing::Message() << std::hex << kind << std::dec << " hundredths " << hundredths);
      TObjectInfo info;
      ASSERT_TRUE(info.Object(&map, 1, 1));
      info.Metric().CreateSubject();
      info.Metric().AppendPointSubject(1, 150, 250);
      info.Metric().AppendPointSubject(1, 160, 260);
      if (kind != info.GetKind()) {
        ASSERT_NE(info.Metric().ChangeKind(int(kind)), 0);
      }
      if (hundredths) info.Metric().Metric()->Flags |= kMetricHundredths;
      for (int n = -1; n <= 2; ++n) {
        const int count = info.PointCount(n);
        // The points first (a number out of range reads the record afresh),
    // then the numbers either side.
    for (int k : Numbers(count)) {
          DOUBLEPOINT want{};
          const bool there = info.GetObjectPlanePoint(want, k, n) != 0;
          EXPECT_EQ(info.XPlane(k, n), there ? want.X : 0.0) << "k " << k << " n " << n;
          EXPECT_EQ(info.YPlane(k, n), there ? want.Y : 0.0) << "k " << k << " n " << n;
          DOUBLEPOINT plane{};
          EXPECT_EQ(info.GetPlanePoint(plane, k, n), there ? 1 : 0);
          if (there) {
            EXPECT_EQ(plane.X, want.X);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace kst::test
