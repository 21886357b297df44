// The flat object record on a map written by the test writer: a title's
// label texts and a 3D object's heights survive the round trip through the
// record (its metric rebuilt in plane metres), the stored metric of a
// handle without map is copied as it is, and the record never outgrows the
// length announced for it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/edit_map.h"
#include "common/object_semantics.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "objects/fake_map.h"
#include "objects/kst_objhandles.h"
#include "objects/kst_objrecord.h"
#include "vectormap/kst_map.h"

namespace kst::test {
namespace {

// Exercises the conversion between a TObjectInfo and a flat byte record. The fixture writes a map
// with one object into a scratch directory and opens it, so a test can create further objects on
// it. Record turns an object into bytes, which a test then either feeds to PutObjectRecord to get
// a handle back or reads at fixed offsets: the total length at 4, the metric's offset at 16 and
// its length at 20.
class ObjectRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    oldMessages_ = SetMessageEnable(0);
    InstallVectorMapServices();
    UseObjectSemantics();
    std::vector<SheetObjectLayout> objects(1);
    objects[0].points = {100, 200, 300, 400};
    name_ = WriteEditMap(dir_.path(), "record.sit", "r1", objects);
    ASSERT_EQ(map_.OpenData(name_.c_str()), 1);
  }
  void TearDown() override {
    map_.CloseData();
    SetMessageEnable(oldMessages_);
  }
  // The buffer takes the announced length, which is an upper bound. The record's own length, read
  // from offset 4, must not exceed it, and the result is cut to that, so record.size() is the
  // written length.
  std::vector<char> Record(TObjectInfo& info) {
    std::vector<char> record(size_t(ObjectRecordLength(info)));
    EXPECT_EQ(GetObjectRecord(info, record.data(), int(record.size())), 1);
    int32_t length;
    std::memcpy(&length, record.data() + 4, 4);
    EXPECT_LE(size_t(length), record.size());
    record.resize(size_t(length));
    return record;
  }
  ScratchDir dir_{"objects_record"};
  std::u16string name_;
  TMap map_;
  int oldMessages_ = 0;
};

TEST_F(ObjectRecord, TitleTextsAndHeightsSurviveTheRoundTrip) {
  struct Case {
    int kind, local, text;
  } cases[] = {{kIdDouble2, kLocalTitle, 1}, {kIdDouble3, kLocalLine, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.local);
    TObjectInfo info;
    ASSERT_TRUE(info.CreateObject(&map_, 1, c.kind, c.text));
    info.Desc().Local(c.local);
    ASSERT_TRUE(info.AppendPointPlane3D(1000.0, 2000.0, 15.5, 0));
    ASSERT_TRUE(info.AppendPointPlane3D(1100.0, 2300.0, 16.5, 0));
    if (c.text) {
      ASSERT_TRUE(info.Metric().PutText("Label"));
    }
    const std::vector<char> record = Record(info);
    HOBJ h = PutObjectRecord(&map_, record.data(), int(record.size()), 4);
    ASSERT_NE(h, 0);
    // This reference points into the object behind the handle, so the handle is freed after the
    // last read through it.
    TObjectInfo& back = *ObjectOf(h);
    EXPECT_EQ(back.Local(), c.local);
    ASSERT_EQ(back.Metric().SubjectPointCount(0), 2);
    for (int k = 1; k <= 2; ++k) {
      DOUBLEPOINT a{}, b{};
      ASSERT_TRUE(info.GetPlanePoint(a, k, 0));
      ASSERT_TRUE(back.GetPlanePoint(b, k, 0));
      // Plane coordinates get a small tolerance because the metric is recomputed on the way; the
      // heights below are compared as doubles without it.
      EXPECT_NEAR(a.X, b.X, 1e-6);
      EXPECT_NEAR(a.Y, b.Y, 1e-6);
      if (c.kind == kIdDouble3) {
        back.Metric().GoPointSubject(k, 0);
        // Point 1 gives 15.5 and point 2 gives 16.5, the heights appended above.
        EXPECT_DOUBLE_EQ(back.Metric().HDouble(), 14.5 + k);
      }
    }
    if (c.text) {
      char text[32] = {};
      back.Metric().DescPointSubject(0);
      ASSERT_NE(back.Metric().GetText(text, sizeof text), nullptr);
      EXPECT_STREQ(text, "Label");
    }
    FreeObjectHandle(h);
  }
}

TEST_F(ObjectRecord, HandleWithoutMapKeepsItsStoredMetric) {
  TObjectInfo info;
  ASSERT_TRUE(info.CreateObject(nullptr, 1, kIdLong2, 0));
  ASSERT_TRUE(info.Metric().AppendPoint(5, 6));
  ASSERT_TRUE(info.Metric().AppendPoint(7, 8));
  const std::vector<char> record = Record(info);
  // Here the announced length is met exactly, while Record accepts a shorter result.
  ASSERT_EQ(int(record.size()), ObjectRecordLength(info));
  int32_t offset, length;
  std::memcpy(&offset, record.data() + 16, 4);
  std::memcpy(&length, record.data() + 20, 4);
  ASSERT_EQ(uint32_t(length), info.Metric().Length());
  EXPECT_EQ(std::memcmp(record.data() + offset, info.Metric().Metric(), size_t(length)), 0);
}

TEST_F(ObjectRecord, ObjectWithoutPointsWritesNoMetric) {
  TObjectInfo info;
  ASSERT_TRUE(info.CreateObject(&map_, 1, kIdDouble2, 0));
  const std::vector<char> record = Record(info);
  int32_t metricLength;
  std::memcpy(&metricLength, record.data() + 20, 4);
  // An object without points still gives a sound record, with a metric length of zero.
  EXPECT_EQ(metricLength, 0);
  EXPECT_TRUE(IsSoundObjectRecord(record.data(), int(record.size())));
}

}  // namespace
}  // namespace kst::test
