// The exported layer-matrix functions: a matrix created from the short
// record, filled, saved, reopened and described in both forms; names into
// small buffers; view order, scale range and bottom level settings; layer
// descriptors by index; the register setters giving the container's
// result; a creation refused without projection; the builder library
// missing; the border exchanged with objects, its nearest vertex and the
// shown frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "document/doc_fixture.h"
#include "kstmap/document.h"
#include "kstmap/mtl.h"
#include "kstmap/objects.h"
#include "kstmap/objmetric.h"
#include "matrix/kst_mtl.h"
#include "matrix/kst_mtlchain.h"
#include "platform/kst_text.h"

namespace kst::test {
namespace {

class MtlApiTest : public DocumentTest {
 protected:
  // The short creation record: 200 x 200 m from (1000, 2000), 10 m
  // elements, two layers of 2-byte thicknesses in cm, 2-byte heights.
  static BUILDMTL Short() {
    BUILDMTL b{};
    b.X1 = 1000;
    b.Y1 = 2000;
    b.X2 = 1200;
    b.Y2 = 2200;
    b.ElementInPlane = 10;
    b.LayerCount = 2;
    b.HeightSizeBytes = 2;
    b.LayerSizeBytes = 2;
    b.LayerMeasure = 2;
    b.UserLabel = 77;
    b.Scale = 10000;
    b.BlockSide = 5;  // not part of the short record: 64 is used
    return b;
  }
};

TEST_F(MtlApiTest, CreatesFillsSavesReopensAndDescribes) {
  const std::string name = dir_.file("layers.mtl");
  const BUILDMTL parm = Short();
  HMAP doc = mapCreateMtl(name.c_str(), &parm);
  ASSERT_NE(doc, 0);
  EXPECT_EQ(mapGetMtlCount(doc), 1);
  EXPECT_EQ(mapGetMtlBlockSide(doc, 1), 20);  // 20 rows, below the side of 64
  EXPECT_EQ(mapGetMtlElementRow(doc, 1), 20);
  EXPECT_EQ(mapGetMtlWidthInElement(doc, 1), 20);
  EXPECT_EQ(mapGetMtlBlockRow(doc, 1), 1);
  EXPECT_EQ(mapGetMtlBlockSize(doc, 1), 20 * 20 * 6);
  EXPECT_EQ(mapGetMtlScale(doc, 1), 10000);
  EXPECT_EQ(mapGetMtlAccuracy(doc, 1), 10);
  EXPECT_EQ(mapGetLayerCountOfMtl(doc, 1), 2);
  EXPECT_EQ(mapGetMtlFlagLocationChanged(doc, 1), 0);
  uint64_t size = 0;
  EXPECT_EQ(mapGetMtlFileSize(doc, 1, &size), 1);
  EXPECT_EQ(size, std::filesystem::file_size(name));

  EXPECT_EQ(mapPutElementHeight(doc, 1, 1105, 2105, 42), 1);
  EXPECT_EQ(mapPutElementPower(doc, 1, 1105, 2105, 1.25, 2), 1);
  EXPECT_EQ(mapSetLayerColor(doc, 1, 2, 0x123456u), 0x123456u);
  EXPECT_STREQ(mapSetLayerShortName(doc, 1, 1, "sand"), "sand");
  EXPECT_EQ(mapSetMtlBotLevel(doc, 1, -3.5), 1);
  EXPECT_NE(mapSaveMtl(doc, 1), 0);
  mapCloseData(doc);

  doc = mapOpenMtl(name.c_str(), 0);
  ASSERT_NE(doc, 0);
  EXPECT_DOUBLE_EQ(mapGetElementHeight(doc, 1105, 2105), 42);
  EXPECT_DOUBLE_EQ(mapGetElementHeightOfMtl(doc, 1, 1105, 2105), 42);
  EXPECT_DOUBLE_EQ(mapGetElementPowerOfMtl(doc, 1, 1105, 2105, 2), 1.25);
  EXPECT_EQ(mapGetElementHeightOfMtl(doc, 2, 1105, 2105), -111111.0);
  EXPECT_EQ(mapGetLayerColor(doc, 1, 2), 0x123456u);
  EXPECT_STREQ(mapGetLayerShortName(doc, 1, 1), "sand");

  MTLDESCRIBE narrow{};
  ASSERT_EQ(mapGetMtlDescribe(doc, 1, &narrow), 1);
  MTLDESCRIBEUN wide{};
  std::memset(&wide, 0x5A, sizeof wide);
  ASSERT_EQ(mapGetMtlDescribeUn(doc, 1, &wide), 1);
  EXPECT_EQ(Utf16ToAnsi(wide.Name), std::string(narrow.Name));
  EXPECT_NE(std::string(narrow.Name).find("layers.mtl"), std::string::npos);
  EXPECT_EQ(wide.Name[1023], 0);
  EXPECT_EQ(wide.MaterialFileName[0], 0);
  EXPECT_EQ(wide.X1, narrow.X1);
  EXPECT_EQ(wide.Y2, narrow.Y2);
  EXPECT_EQ(wide.ElementInPlane, 10.0);
  EXPECT_EQ(wide.MaxHeightValue, narrow.MaxHeightValue);
  EXPECT_EQ(wide.BotLevelHeight, -3.5);
  EXPECT_EQ(wide.Reserve, 0.0);
  EXPECT_EQ(wide.LayerCount, 2);
  EXPECT_EQ(wide.UserLabel, 77u);
  EXPECT_EQ(wide.UserType, 77u);
  EXPECT_EQ(wide.View, narrow.View);
  EXPECT_EQ(wide.HeightExist, 1u);
  EXPECT_EQ(mapGetMtlDescribeUn(doc, 2, &wide), 0);
  EXPECT_EQ(mapGetMtlDescribeUn(0, 1, &wide), 0);

  DOUBLEPOINT first{1105, 2005}, last{1105, 2195};
  double heights[2] = {0, 0};
  EXPECT_EQ(mapGetHeightArrayFromMtl(doc, heights, 2, &first, &last), 1);
  mapCloseData(doc);
}

// All layers at once give each layer what its own interpolation gives: an
// empty thickness of a neighbour never enters, and an element whose first
// layer is empty still lends its other layers. Elements of 10 m by their
// place: both layers, the first only, the second only (empty as a whole
// element), both again, or none; near the origin and at millions of
// metres.
TEST_F(MtlApiTest, AllLayersAtOnceAgreeWithEachLayerBesideEmptyOnes) {
  for (const auto& origin : {std::pair{1000.0, 2000.0}, std::pair{5812000.0, 6347000.0}}) {
    SCOPED_TRACE(testing::Message() << std::fixed << origin.first << ", " << origin.second);
    BUILDMTL parm = Short();
    parm.X1 = origin.first;
    parm.Y1 = origin.second;
    parm.X2 = origin.first + 200;
    parm.Y2 = origin.second + 200;
    const HMAP doc = mapCreateMtl(dir_.file("empty" + std::to_string(int(origin.first)) + ".mtl").c_str(), &parm);
    ASSERT_NE(doc, 0);
    const auto X = [&](double row) { return parm.X2 - row * 10; };
    const auto Y = [&](double column) { return parm.Y1 + column * 10; };
    const auto kind = [](int r, int c) { return (r * 7 + c * 3 + 2) % 5; };
    for (int r = 0; r < 20; ++r)
      for (int c = 0; c < 20; ++c) {
        const int k = kind(r, c);
        if (k == 0 || k == 1 || k == 3) {
          ASSERT_EQ(mapPutElementPower(doc, 1, X(r + 0.5), Y(c + 0.5), 1 + (r * 13 + c * 7) % 40 + 0.25, 1), 1);
        }
        if (k == 0 || k == 2 || k == 3) {
          ASSERT_EQ(mapPutElementPower(doc, 1, X(r + 0.5), Y(c + 0.5), 5 + (r * 5 + c * 11) % 30 + 0.5, 2), 1);
        }
      }
    // Element (2, 4) holds both layers; its eastern neighbour (2, 5) the
    // first only. A point in the upper-right quarter of (2, 4) takes that
    // neighbour for the first layer and not for the second.
    ASSERT_EQ(kind(2, 4), 3);
    ASSERT_EQ(kind(2, 5), 1);
    std::vector<std::pair<double, double>> points = {{X(2.3), Y(4.8)}, {X(2.45), Y(4.6)}};
    // A sweep of the matrix, corners and edges of elements among them.
    for (double r = 0; r < 20; r += 0.37)
      for (double c = 0; c < 20; c += 0.41) points.emplace_back(X(r), Y(c));
    for (int r = 1; r < 20; r += 3)
      for (int c = 1; c < 20; c += 4) points.emplace_back(X(r), Y(c));
    int compared = 0;
    for (const auto& [x, y] : points) {
      SCOPED_TRACE(testing::Message() << std::fixed << x << ", " << y);
      const int r = std::min(19, int((parm.X2 - x) / 10)), c = std::min(19, int((y - parm.Y1) / 10));
      double all[2] = {0, 0};
      const int got = mapGetElementPowersTriangleOfMtl(doc, 1, x, y, all, 2);
      // An element whose first layer is empty is empty as a whole.
      ASSERT_EQ(got, kind(r, c) == 2 || kind(r, c) == 4 ? 0 : 1);
      if (!got) continue;
      for (int layer = 1; layer <= 2; ++layer)
        EXPECT_NEAR(all[layer - 1], mapGetElementPowerTriangleOfMtl(doc, 1, x, y, layer), 1e-9) << layer;
      ++compared;
    }
    EXPECT_GT(compared, 1000);
    // The point: the second layer stays within the thicknesses
    // around it (the empty code is 655.35 m).
    double all[2];
    ASSERT_EQ(mapGetElementPowersTriangleOfMtl(doc, 1, X(2.3), Y(4.8), all, 2), 1);
    EXPECT_LT(all[1], 40);
    EXPECT_GT(all[1], 0);
    // A layer empty at the centre answers as empty, as for one layer.
    ASSERT_EQ(mapGetElementPowersTriangleOfMtl(doc, 1, X(2.5), Y(5.5), all, 2), 1);
    EXPECT_EQ(all[1], -1111111.0);
    EXPECT_EQ(mapGetElementPowerTriangleOfMtl(doc, 1, X(2.5), Y(5.5), 2), -1111111.0);
    mapCloseData(doc);
  }
}

// A value that would be stored as the empty code reads back as none: the
// write is refused and the element keeps what it held, as a value out of
// range is; the values just inside are stored.
TEST_F(MtlApiTest, WritesThatWouldStoreTheEmptyCodeAreRefused) {
  struct Case {
    const char* what;
    uint32_t layerBytes, layerMeasure, heightMeasure;
    bool height;
    double value;
    int stored;
  } cases[] = {
      {"255 m in 1-byte metres", 1, 0, 0, false, 255, 0},
      {"254.6 m rounds to 255", 1, 0, 0, false, 254.6, 0},
      {"254.4 m rounds to 254", 1, 0, 0, false, 254.4, 1},
      {"655.35 m in 2-byte centimetres", 2, 2, 0, false, 655.35, 0},
      {"655.34 m in 2-byte centimetres", 2, 2, 0, false, 655.34, 1},
      {"-3276.7 m in 2-byte decimetre heights", 2, 2, 1, true, -3276.7, 0},
      {"-3276.6 m in 2-byte decimetre heights", 2, 2, 1, true, -3276.6, 1},
  };
  int n = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    BUILDMTL parm = Short();
    parm.LayerSizeBytes = k.layerBytes;
    parm.LayerMeasure = k.layerMeasure;
    parm.HeightMeasure = k.heightMeasure;
    const HMAP doc = mapCreateMtl(dir_.file("code" + std::to_string(n++) + ".mtl").c_str(), &parm);
    ASSERT_NE(doc, 0);
    const double x = 1105, y = 2105;
    // What the element held before: 12.3 m (in decimetres for heights).
    const double before = 12.3;
    const auto put = [&](double v) {
      return k.height ? mapPutElementHeight(doc, 1, x, y, v) : mapPutElementPower(doc, 1, x, y, v, 2);
    };
    const auto read = [&] {
      return k.height ? mapGetElementHeightOfMtl(doc, 1, x, y) : mapGetElementPowerOfMtl(doc, 1, x, y, 2);
    };
    ASSERT_EQ(put(before), 1);
    const double held = read();
    EXPECT_NEAR(held, k.height || k.layerMeasure ? 12.3 : 12, 1e-9);
    EXPECT_EQ(put(k.value), k.stored);
    const double after = read();
    EXPECT_NEAR(after, !k.stored ? held : k.height || k.layerMeasure ? k.value : std::round(k.value), 1e-9);
    mapCloseData(doc);
  }
}

TEST_F(MtlApiTest, NamesSettingsAndLayerIndexes) {
  const std::string name = dir_.file("names.mtl");
  const BUILDMTL parm = Short();
  const HMAP doc = mapCreateMtl(name.c_str(), &parm);
  ASSERT_NE(doc, 0);

  // Name buffers: 2 bytes give an empty name, 1 byte nothing.
  WCHAR small[4] = {u'x', u'x', u'x', u'x'};
  EXPECT_EQ(mapGetMtlNameUn(doc, 1, small, 2), 1);
  EXPECT_EQ(small[0], 0);
  small[0] = u'x';
  EXPECT_EQ(mapGetMtlNameUn(doc, 1, small, 1), 0);
  EXPECT_EQ(small[0], u'x');
  WCHAR six[3];
  EXPECT_EQ(mapGetMtlNameUn(doc, 1, six, 6), 1);
  EXPECT_EQ(six[0], u'/');
  EXPECT_EQ(six[2], 0);
  ASSERT_NE(mapGetMtlName(doc, 1), nullptr);
  EXPECT_EQ(std::string(mapGetMtlName(doc, 1)), name);
  EXPECT_EQ(mapGetMtlName(doc, 2), nullptr);

  // View order: any non-zero order stores 1; absent items.
  EXPECT_EQ(mapSetMtlViewOrder(doc, 1, 7), 1);
  EXPECT_EQ(mapGetMtlViewOrder(doc, 1), 1);
  EXPECT_EQ(mapSetMtlViewOrder(doc, 1, 0), 0);
  EXPECT_EQ(mapGetMtlViewOrder(doc, 3), 0);
  EXPECT_EQ(mapSetMtlViewOrder(doc, 3, 1), -1);

  // Scale range: refused unless 0 < bottom <= top, nothing changed then.
  int bottom = 0, top = 0;
  ASSERT_EQ(mapGetMtlRangeScaleVisible(doc, 1, &bottom, &top), 1);
  const int oldBottom = bottom, oldTop = top;
  for (const auto& [b, t] : {std::pair{5000, 1000}, {0, 1000}, {1000, 0}, {-5, 100}})
    EXPECT_EQ(mapSetMtlRangeScaleVisible(doc, 1, b, t), 0) << b << " " << t;
  ASSERT_EQ(mapGetMtlRangeScaleVisible(doc, 1, &bottom, &top), 1);
  EXPECT_EQ(bottom, oldBottom);
  EXPECT_EQ(top, oldTop);
  EXPECT_EQ(mapSetMtlRangeScaleVisible(doc, 1, 1000, 5000), 1);
  ASSERT_EQ(mapGetMtlRangeScaleVisible(doc, 1, &bottom, &top), 1);
  EXPECT_EQ(bottom, 1000);
  EXPECT_EQ(top, 5000);

  // Layer descriptors: 1..LayerCount, a bad index stores 60005.
  TMtl* mtl = MtlChainGetMtl(*Doc(doc)->GetMtlChain(1));
  for (const int layer : {0, 3, -1}) {
    mtl->Error(0);
    EXPECT_EQ(mapGetLayerColor(doc, 1, layer), 0u) << layer;
    EXPECT_EQ(mtl->Error(), 60005) << layer;
    EXPECT_EQ(mapSetLayerLongName(doc, 1, layer, "x"), nullptr) << layer;
  }
  mtl->Error(0);
  EXPECT_EQ(mapSetLayerLongName(doc, 1, 1, nullptr), nullptr);
  EXPECT_EQ(mtl->Error(), 60040);
  const char* forty = "0123456789012345678901234567890123456789";
  const char* stored = mapSetLayerLongName(doc, 1, 2, forty);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(std::memcmp(stored, forty, 32), 0);
  EXPECT_EQ(mapSetMaxLayerHeight(doc, 1, 2, 900), 900);
  EXPECT_EQ(mapGetMaxLayerHeight(doc, 1, 2), 900);
  EXPECT_EQ(mapSetMtlMaxSummaryPower(doc, 1, 12.5), 1);
  EXPECT_DOUBLE_EQ(mtl->MaxSummaryPowerMeter(), 12.5);

  // The shown range goes into the header as given.
  EXPECT_EQ(mapSetMtlShowRange(doc, 1, -5, 250), 1);
  EXPECT_EQ(mtl->Minimum(), -5.0);
  EXPECT_EQ(mtl->Maximum(), 250.0);

  // Writing, active number, view, absent numbers and a null document.
  EXPECT_EQ(mapGetMtlEdit(doc, 1), 0x40000000);
  EXPECT_EQ(mapSetActiveMtl(doc, 9), 1);
  EXPECT_EQ(mapGetActiveMtl(doc), 9);
  EXPECT_EQ(mapSetMtlView(doc, 1, 0), 0);
  EXPECT_EQ(mapGetMtlView(doc, 1), 0);
  EXPECT_EQ(mapGetMtlBlockSide(doc, 2), 0);
  EXPECT_EQ(mapGetMtlBlockAddress(doc, 2, 0, 0), nullptr);
  EXPECT_EQ(mapPutElementHeight(doc, 1, 1195, 2005, 8), 1);
  EXPECT_NE(mapGetMtlBlockAddress(doc, 1, 0, 0), nullptr);
  EXPECT_EQ(mapCheckShowMtlByBorder(doc, 2), -1);
  EXPECT_EQ(mapCheckShowMtlByBorder(0, 1), -1);
  EXPECT_EQ(mapCheckExistenceMtlBorder(doc, 1), 0);
  EXPECT_EQ(mapGetMaxSummaryPower(0), -1111111.0);
  EXPECT_EQ(mapGetMinBotLevelHeight(0), 0.0);
  EXPECT_EQ(mapGetElementHeight(0, 1105, 2105), -111111.0);
  EXPECT_EQ(mapGetElementPower(0, 1105, 2105, 1), -1111111.0);
  double x = 0, y = 0;
  EXPECT_EQ(mapWhereSouthWestMtlPlane(doc, 1, &x, &y), 1);
  EXPECT_EQ(mapCloseMtlForMap(doc, 1), 1);
  EXPECT_EQ(mapGetMtlCount(doc), 0);
  mapCloseData(doc);
}

TEST_F(MtlApiTest, RegisterSettersGiveTheContainersResult) {
  const std::string name = dir_.file("reg.mtl");
  const BUILDMTL parm = Short();
  const HMAP doc = mapCreateMtl(name.c_str(), &parm);
  ASSERT_NE(doc, 0);
  MAPREGISTEREX none{};
  none.Length = sizeof none;
  EXPECT_EQ(mapSetMtlProjectionData(doc, 1, &none), 0);  // no coordinate system: not geodetic
  EXPECT_EQ(mapIsMtlGeoSupported(doc, 1), 0);
  EXPECT_EQ(mapSetMtlProjectionDataPro(doc, 1, &none, nullptr, nullptr, 0, nullptr), 0);
  EXPECT_EQ(mapSetMtlProjectionData(doc, 2, &none), 0);
  EXPECT_EQ(mapSetMtlProjectionData(doc, 1, nullptr), 0);
  MAPREGISTEREX back{};
  EXPECT_EQ(mapGetMtlProjectionDataEx(doc, 1, &back), 1);
  EXPECT_EQ(mapGetMtlProjectionDataEx(doc, 2, &back), 0);
  DATUMPARAM datum{};
  datum.DX = 25;
  EXPECT_EQ(mapSetMtlDatumParam(doc, 1, &datum), 1);
  DATUMPARAM read{};
  EXPECT_EQ(mapGetMtlDatumParam(doc, 1, &read), 1);
  EXPECT_EQ(read.DX, 25.0);
  EXPECT_EQ(mapGetMtlDatumParam(doc, 2, &read), 0);
  mapCloseData(doc);
}

TEST_F(MtlApiTest, CreationAndBuildingRefusals) {
  const std::string name = dir_.file("refused.mtl");
  const BUILDMTL parm = Short();
  const std::string mapName = Map();
  const HMAP doc = mapOpenData(mapName.c_str(), 0);
  ASSERT_NE(doc, 0);
  EXPECT_EQ(mapCreateAndAppendMtl(doc, name.c_str(), &parm, nullptr), 0);
  EXPECT_FALSE(std::filesystem::exists(name));
  EXPECT_EQ(mapCreateMtl(nullptr, &parm), 0);
  EXPECT_EQ(mapCreateMtl(name.c_str(), nullptr), 0);
  MTRPROJECTIONDATA projection{};
  projection.Length = 128;
  projection.MapType = -1;
  EXPECT_EQ(mapCreateAndAppendMtl(doc, name.c_str(), &parm, &projection), 1);
  EXPECT_EQ(mapGetMtlCount(doc), 1);
  // The builder library is not present here: 0 after the loader's message.
  EXPECT_EQ(mapBuildMtl(doc, dir_.file("built.mtl").c_str(), 0, &parm, 0, nullptr), 0);
  EXPECT_EQ(mapBuildMtl(doc, nullptr, 0, &parm, 0, nullptr), 0);
  EXPECT_FALSE(std::filesystem::exists(dir_.file("built.mtl")));
  mapCloseData(doc);
  EXPECT_EQ(mapOpenMtl(dir_.file("absent.mtl").c_str(), 0), 0);
}

// Plane points appended to subobject n of an object.
void Contour(HOBJ object, int n, std::initializer_list<DOUBLEPOINT> points) {
  for (const DOUBLEPOINT& p : points) ASSERT_NE(mapAppendPointPlane(object, p.X, p.Y, n), 0);
}

// The matrix spans X 1000..1200, Y 2000..2200 in 10 m elements (20 x 20):
// a border point (X, Y) is stored as column (Y - 2000) / 10 and row
// 20 - (X - 1000) / 10.
TEST_F(MtlApiTest, BorderFromAndToObjectsNearestVertexAndShownFrame) {
  const std::string name = dir_.file("border.mtl");
  const BUILDMTL parm = Short();
  HMAP doc = mapCreateMtl(name.c_str(), &parm);
  ASSERT_NE(doc, 0);
  const HOBJ open = mapCreateObject(doc, 1, 0x7FFC7FFC, 0);
  const HOBJ holed = mapCreateObject(doc, 1, 0x7FFC7FFC, 0);
  const HOBJ back = mapCreateObject(doc, 1, 0x7FFC7FFC, 0);
  ASSERT_TRUE(open && holed && back);
  Contour(open, 0, {{1030, 2020}, {1170, 2020}, {1170, 2150}});
  const std::initializer_list<DOUBLEPOINT> outer = {
      {1030, 2020}, {1170, 2020}, {1170, 2150}, {1030, 2150}, {1030, 2020}};
  const std::initializer_list<DOUBLEPOINT> hole = {{1080, 2080}, {1120, 2080}, {1120, 2100}, {1080, 2080}};
  Contour(holed, 0, outer);
  ASSERT_EQ(mapCreateSubject(holed), 1);
  Contour(holed, 1, hole);

  // Refusals: an open first contour, absent matrices, null pointers.
  EXPECT_EQ(mapSetMtlBorder(doc, 1, open), 0);
  EXPECT_EQ(mapCheckExistenceMtlBorder(doc, 1), 0);
  EXPECT_EQ(mapSetMtlBorder(doc, 2, holed), 0);
  EXPECT_EQ(mapSetMtlBorder(doc, 0, holed), 0);
  EXPECT_EQ(mapSetMtlBorder(doc, 1, 0), 0);
  EXPECT_EQ(mapSetMtlBorder(0, 1, holed), 0);
  EXPECT_EQ(mapGetMtlBorder(doc, 1, back), 0);
  const DOUBLEPOINT probe{1190, 2240};
  DOUBLEPOINT nearest{-1, -1};
  EXPECT_EQ(mapGetImmediatePointOfMtlBorder(doc, 1, &probe, &nearest), 0);

  // Both contours are stored and saved with the file.
  ASSERT_EQ(mapSetMtlBorder(doc, 1, holed), 1);
  mapCloseData(doc);
  doc = mapOpenMtl(name.c_str(), 0);
  ASSERT_NE(doc, 0);
  EXPECT_EQ(mapCheckExistenceMtlBorder(doc, 1), 1);
  const HOBJ read = mapCreateObject(doc, 1, 0x7FFC7FFC, 0);
  ASSERT_NE(read, 0);
  mapAppendPointPlane(read, 1, 1, 0);  // replaced by the border
  ASSERT_EQ(mapGetMtlBorder(doc, 1, read), 1);
  ASSERT_EQ(mapPolyCount(read), 2);
  int contour = 0;
  for (const auto& points : {outer, hole}) {
    ASSERT_EQ(mapPointCount(read, contour), int(points.size())) << contour;
    int k = 1;
    for (const DOUBLEPOINT& p : points) {
      EXPECT_DOUBLE_EQ(mapXPlane(read, k, contour), p.X) << contour << " " << k;
      EXPECT_DOUBLE_EQ(mapYPlane(read, k, contour), p.Y) << contour << " " << k;
      ++k;
    }
    ++contour;
  }

  // The shown frame: the whole frame while not shown by border, then the
  // elements the border touches (one element south and east of each
  // vertex); a hidden matrix gives 0.
  ASSERT_EQ(mapShowMtlByBorder(doc, 1, 0), 1);
  ASSERT_EQ(mapCheckShowMtlByBorder(doc, 1), 0);
  DFRAME frame{};
  ASSERT_EQ(mapGetActualMtlFrame(doc, &frame, 1), 1);
  EXPECT_EQ(frame.X1, 1000);
  EXPECT_EQ(frame.Y1, 2000);
  EXPECT_EQ(frame.X2, 1200);
  EXPECT_EQ(frame.Y2, 2200);
  ASSERT_EQ(mapShowMtlByBorder(doc, 1, 1), 1);
  ASSERT_EQ(mapGetActualMtlFrame(doc, &frame, 1), 1);
  EXPECT_EQ(frame.X1, 1020);
  EXPECT_EQ(frame.Y1, 2020);
  EXPECT_EQ(frame.X2, 1170);
  EXPECT_EQ(frame.Y2, 2160);
  EXPECT_EQ(mapGetActualMtlFrame(doc, nullptr, 1), 0);
  EXPECT_EQ(mapGetActualMtlFrame(doc, &frame, 2), 0);
  mapSetMtlView(doc, 1, 0);
  EXPECT_EQ(mapGetActualMtlFrame(doc, &frame, 1), 0);
  mapSetMtlView(doc, 1, 1);

  // A vertex on row 0 beyond the last column: the frame's north edge and
  // its east edge, never past it; as a vertex it lies outside the frame and
  // the nearest one is found after it in the same contour.
  const HOBJ corner = mapCreateObject(doc, 1, 0x7FFC7FFC, 0);
  ASSERT_NE(corner, 0);
  Contour(corner, 0, {{1200, 2250}, {1100, 2100}, {1050, 2050}, {1200, 2250}});
  ASSERT_EQ(mapSetMtlBorder(doc, 1, corner), 1);
  ASSERT_EQ(mapGetActualMtlFrame(doc, &frame, 1), 1);
  EXPECT_EQ(frame.X1, 1040);
  EXPECT_EQ(frame.Y1, 2050);
  EXPECT_EQ(frame.X2, 1200);
  EXPECT_EQ(frame.Y2, 2200);
  ASSERT_EQ(mapGetImmediatePointOfMtlBorder(doc, 1, &probe, &nearest), 1);
  EXPECT_EQ(nearest.X, 1100);
  EXPECT_EQ(nearest.Y, 2100);
  EXPECT_EQ(mapGetImmediatePointOfMtlBorder(doc, 1, nullptr, &nearest), 0);
  EXPECT_EQ(mapGetImmediatePointOfMtlBorder(doc, 1, &probe, nullptr), 0);

  // Deleted, the border gives nothing and the frame is whole again.
  EXPECT_EQ(mapDeleteMtlBorder(doc, 1), 1);
  EXPECT_EQ(mapGetImmediatePointOfMtlBorder(doc, 1, &probe, &nearest), 0);
  ASSERT_EQ(mapGetActualMtlFrame(doc, &frame, 1), 1);
  EXPECT_EQ(frame.X1, 1000);
  EXPECT_EQ(frame.Y2, 2200);
  for (HOBJ h : {open, holed, back, read, corner}) mapFreeObject(h);
  mapCloseData(doc);
}

}  // namespace
}  // namespace kst::test
