/*
 * Checks how a rectangle of the picture and a map sheet are placed, so that stored coordinates
 * reach picture pixels with one factor and one offset per axis. SetDrawPlace turns a picture
 * rectangle into a plane frame; SetListPosition then derives the sheet's factors, offsets and draw
 * border from that frame and from the map getters. The map is replaced by FakeMap, which the tests
 * reach through getters that MapSeam installs for the whole process. The remaining tests cover the
 * point, text and part areas of TMapMetricMemory and the copying of a raster frame into them.
 */
#include "render/kst_map_place.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "render/kst_render_seams.h"

namespace {

using namespace kst;

constexpr double kPi = 3.14159265358979323846;

// A stand-in for the vector map behind the map getters.
struct FakeMap {
  bool hasSheet = true;
  double originX = 0, originY = 0;  // sheet origin, stored units
  // Metres per stored unit: plane = (stored + sheet origin) x metInDis + map origin.
  double metInDis = 1;
  double mapX = 0, mapY = 0;
  bool hasStorage = true;
  bool needTranslate = false;
  TTranslate translate;
};

// The getters receive the disguised FakeMap and cast it back here. It has no real TMap contents,
// so access has to go through the getters.
FakeMap& Fake(TMap& map) { return *reinterpret_cast<FakeMap*>(&map); }
TMap& AsMap(FakeMap& fake) { return *reinterpret_cast<TMap*>(&fake); }

// Installs the map getters for the life of the object. Declare it before the first placement in a
// test; its destructor installs an empty set, so the fake does not reach later tests.
class MapSeam {
 public:
  MapSeam() {
    MapViewAccess access;
    // The lambdas capture nothing and read their data from the map reference, so one installed set
    // serves any FakeMap.
    access.getListOrigin = [](TMap& m, int sheet, double& x, double& y) {
      // Sheets count from 1; a result of 0 tells the caller that the sheet has no origin of its
      // own.
      if (!Fake(m).hasSheet || sheet < 1) return 0;
      x = Fake(m).originX, y = Fake(m).originY;
      return 1;
    };
    access.getMetInDis = [](TMap& m) { return Fake(m).metInDis; };
    access.getMapOrigin = [](TMap& m, double& x, double& y) { x = Fake(m).mapX, y = Fake(m).mapY; };
    access.getStorageZero = [](TMap& m, double& x, double& y) {
      if (!Fake(m).hasStorage) return 0;
      x = Fake(m).mapX, y = Fake(m).mapY;
      return 1;
    };
    access.needTranslate = [](TMap& m, TMapPlace&) { return Fake(m).needTranslate ? 1 : 0; };
    access.getTranslate = [](TMap& m) { return &Fake(m).translate; };
    InstallMapViewAccess(access);
  }
  ~MapSeam() { InstallMapViewAccess(MapViewAccess{}); }
};

class TestPlace : public TMapPlace {
 public:
  using TMapMetric::SetGeoSupported;
};

TEST(MapPlace, EmptyRectanglesAreWidened) {
  TMapPlace place;
  RECT r{10, 30, 10, 20};
  place.SetDrawPlace(r);
  // The caller's rectangle is changed too. Right equals left and bottom lies above top, so both
  // are set 4 pixels past the near side: 10 + 4 and 30 + 4.
  EXPECT_EQ(r.right, 14);
  EXPECT_EQ(r.bottom, 34);
  EXPECT_EQ(place.GetDrawSize()[0], 4);
  EXPECT_EQ(place.GetDrawSize()[1], 4);

  // Rectangles at the ends of the integer range stay inside it.
  RECT edge{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  place.SetDrawPlace(edge);
  // INT32_MAX + 4 does not fit, so the rectangle has to move back to keep its width of 4.
  EXPECT_EQ(edge.right - edge.left, 4);
  EXPECT_EQ(edge.bottom - edge.top, 4);
  RECT huge{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  place.SetDrawPlace(huge);
  // The true width is 2^32 - 1, more than an int holds, so it is cut to INT32_MAX.
  EXPECT_EQ(place.GetDrawSize()[0], INT32_MAX);
  EXPECT_LE(place.GetDrawPlaceLeft(), 2147483392);
  EXPECT_GE(place.GetDrawPlaceLeft(), -2147483392);
}

TEST(MapPlace, DrawPlaceFramesAndResult) {
  TMapPlace place;
  DFRAME region{1000, 2000, 1100, 2200};  // 300000 x 600000 pixels at 1/3000 m
  place.InitRegion(&region, 3000);        // one metre per pixel
  // Picture 100 rows by 200 columns.
  RECT r{20, 10, 70, 40};
  EXPECT_EQ(place.SetDrawPlace(r), 1);
  // Left is the region's west side plus 20 columns, 2000 + 20. Top is its north side less 10 rows,
  // 1100 - 10.
  EXPECT_EQ(place.GetDrawLeft(), 2020);
  EXPECT_EQ(place.GetDrawTop(), 1090);
  EXPECT_EQ(place.GetDrawPlaceLeft(), 2020);
  EXPECT_EQ(place.GetDrawPlaceTop(), 1090);
  EXPECT_EQ(place.GetDrawPlaceRight(), 2070);
  EXPECT_EQ(place.GetDrawPlaceBottom(), 1060);
  const DFRAME* f = place.GetDrawFrame();
  // Rows grow southward while plane X grows northward, so the rectangle's bottom row gives X1:
  // 1100 - 40 = 1060.
  EXPECT_DOUBLE_EQ(f->X1, 1060);
  EXPECT_DOUBLE_EQ(f->Y1, 2020);
  EXPECT_DOUBLE_EQ(f->X2, 1090);
  EXPECT_DOUBLE_EQ(f->Y2, 2070);

  // The result tells whether the rectangle meets the picture, with a margin of one pixel past its
  // far edges: left 201 still meets a width of 200, 202 does not. On the near side, right = 0
  // meets it and -1 does not.
  struct Case {
    RECT r;
    int result;
  } cases[] = {
      {{201, 0, 250, 50}, 1},    // left at width + 1
      {{202, 0, 250, 50}, 0},    // right of the picture
      {{0, 102, 50, 150}, 0},    // below the picture
      {{-50, -50, -1, 10}, 0},   // left of the picture
      {{-50, -50, 0, 0}, 1},     // touching the corner
  };
  for (Case& c : cases) EXPECT_EQ(place.SetDrawPlace(c.r), c.result) << c.r.left << "," << c.r.top;
  EXPECT_EQ(place.GetDrawSize()[0], 50);  // the place is set either way
}

TEST(MapPlace, TurnedDrawFrameCoversTheRectangle) {
  TMapPlace place;
  DFRAME region{0, 0, 1000, 1000};
  place.InitRegion(&region, 3000);
  place.SetDrawScale(1, 2);  // pixels of unequal size
  place.SetTurnAngle(0.6, 0);
  place.UpdatePlace();
  RECT r{100, 50, 300, 200};
  place.SetDrawPlace(r);
  const DFRAME f = *place.GetDrawFrame();
  // Every picture point of the rectangle lies in the frame.
  for (int x = r.left; x <= r.right; x += 25)
    for (int y = r.top; y <= r.bottom; y += 25) {
      // The steps of 25 land exactly on the rectangle's corners, where a turned frame has its
      // extremes.
      double px = x, py = y;
      place.Picture2Plane(px, py);
      EXPECT_GE(px, f.X1 - 1e-9);
      EXPECT_LE(px, f.X2 + 1e-9);
      EXPECT_GE(py, f.Y1 - 1e-9);
      EXPECT_LE(py, f.Y2 + 1e-9);
    }
}

TEST(MapPlace, ListBorderAndElementFactors) {
  TMapPlace place;
  FRAME* border = place.GetListDrawBorder();
  *border = FRAME{0, 0, 10, 10};
  place.EnlargeListDrawBorder(3);
  EXPECT_EQ(border->X1, -3);
  EXPECT_EQ(border->Y1, -3);
  EXPECT_EQ(border->X2, 13);
  EXPECT_EQ(border->Y2, 13);
  *border = FRAME{INT32_MIN, 0, INT32_MAX, 0};
  // Both X sides are already at the integer limits; a wrapped sum would swap their signs.
  place.EnlargeListDrawBorder(10);  // no overflow
  EXPECT_LT(border->X1, 0);
  EXPECT_GT(border->X2, 0);

  DFRAME region{0, 0, 100, 100};
  place.InitRegion(&region, 3000);  // one metre per pixel
  // Without an element size the division has no divisor, and the result is 0.
  EXPECT_EQ(place.HorPix2Elem(10), 0);  // no element size yet
  place.SetMeterInElement(2, 0.5);
  // The first size, 2, is along plane X and so vertical; the second, 0.5, is horizontal. At one
  // metre per pixel an element is 0.5 pixels wide and 2 high.
  EXPECT_DOUBLE_EQ(place.HorElem2Pix(1), 0.5);
  EXPECT_DOUBLE_EQ(place.VerElem2Pix(1), 2);
  EXPECT_DOUBLE_EQ(place.HorPix2Elem(1), 2);
  EXPECT_DOUBLE_EQ(place.VerPix2Elem(1), 0.5);
  EXPECT_EQ(place.HorElem2PixL(-3), -2);  // -1.5 pixels
  EXPECT_EQ(place.HorElem2PixL(3), 2);
  // 5 pixels / 2 = 2.5 elements, and the half rounds away from zero to 3.
  EXPECT_EQ(place.VerPix2ElemL(5), 3);
  EXPECT_EQ(place.HorElem2PixL(1e30), 2147483392);
  for (double bad : {0.0, -1.0, std::nan(""), double(INFINITY)}) {
    // One bad value rejects the pair. If the good 1 were stored alone, one of the sizes below
    // would change.
    place.SetMeterInElement(bad, 1);
    place.SetMeterInElement(1, bad);
    EXPECT_EQ(place.GetMeterInElementX(), 2);
    EXPECT_EQ(place.GetMeterInElementY(), 0.5);
  }
}

TEST(MapMetricMemory, AllocationSizesAndLimits) {
  TMapPlace place;
  // The first call allocates the block with its default limits; later calls return the same
  // buffer.
  TMapMetricMemory* buffer = place.GetBuffer();
  EXPECT_EQ(buffer->GetGlobalPointLimit(), 1048576);
  EXPECT_EQ(buffer->GetGlobalPolyLimit(), 64000);
  EXPECT_EQ(buffer->GetGlobalTextLimit(), 32000);
  // The areas follow each other in one block: points, texts, part counts.
  EXPECT_EQ(reinterpret_cast<char*>(buffer->GetGlobalTextArea()),
            reinterpret_cast<char*>(buffer->GetGlobalPointArea()) + 1048576 * 8);
  EXPECT_EQ(reinterpret_cast<char*>(buffer->GetGlobalPolyArea()),
            reinterpret_cast<char*>(buffer->GetGlobalTextArea()) + 32000 * 8);
  // The part area has room past its stated limit, and index 64255 lies in that extra room.
  buffer->GetGlobalPolyArea()[64000 + 255] = 1;  // the multipolygon room is there
  EXPECT_EQ(place.GetBuffer(), buffer);

  POLYDATAEX* data = buffer->GetPolyData(1000, 5);  // fits: the block stays
  EXPECT_EQ(buffer->GetGlobalPointLimit(), 1048576);
  EXPECT_EQ(data->Points, buffer->GetGlobalPointArea());
  EXPECT_EQ(data->PolyCounts, buffer->GetGlobalPolyArea());
  EXPECT_EQ(data->Texts, buffer->GetGlobalTextArea());

  // The request outgrows the block, so it is replaced. Points are cut from 5000000 to 4194304,
  // while part and text limits drop from their defaults to the 10 asked for.
  data = buffer->GetPolyData(5000000, 10);
  EXPECT_EQ(buffer->GetGlobalPointLimit(), 4194304);
  EXPECT_EQ(buffer->GetGlobalPolyLimit(), 10);
  EXPECT_EQ(buffer->GetGlobalTextLimit(), 10);
  EXPECT_EQ(data->Points, buffer->GetGlobalPointArea());
  // Writes the last point the new limit promises. Pointers taken before a reallocation must be
  // fetched again, as data was.
  data->Points[4194303] = DRAWPOINT{1, 2};

  // A request that already fits succeeds and changes nothing, so the block does not shrink.
  EXPECT_EQ(buffer->ReAllocBuffPoint(100, 0), 1);
  EXPECT_EQ(buffer->GetGlobalPointLimit(), 4194304);

  buffer->FreeBuffPoint();
  EXPECT_EQ(buffer->GetGlobalPointArea(), nullptr);
  EXPECT_EQ(buffer->GetGlobalPointLimit(), 0);
  EXPECT_EQ(buffer->GetGlobalPolyLimit(), 10);  // part and text limits stay
  // GetPolyDataPoint does not allocate, so after a release its point area is null.
  EXPECT_EQ(buffer->GetPolyDataPoint()->Points, nullptr);

  // Part requests beyond the largest point count are held at it.
  TMapMetricMemory other;
  // Asking for 0 points still gives the default 1048576, as the later check shows.
  EXPECT_EQ(other.AllocBuffPoint(0, INT_MAX), 1);
  EXPECT_EQ(other.GetGlobalPolyLimit(), 4194304);
  // Succeeds without touching the limits, because this call allocates only when there is no block.
  // ReAllocBuffPoint below does replace it, since 2000000 exceeds 1048576.
  EXPECT_EQ(other.AllocBuffPoint(10, 10), 1);  // a block exists
  EXPECT_EQ(other.GetGlobalPointLimit(), 1048576);
  EXPECT_EQ(other.ReAllocBuffPoint(2000000, 7), 1);
  EXPECT_EQ(other.GetGlobalPointLimit(), 2000000);
  EXPECT_EQ(other.GetGlobalPolyLimit(), 7);
}

TEST(MapMetricMemory, ClearAndCopies) {
  TMapMetricMemory buffer;
  EXPECT_EQ(buffer.GetGlobalPointArea(), nullptr);  // nothing until first use
  POLYDATAEX* data = buffer.GetPolyDataPoint();
  data->IsMetric = 1;
  data->Flags = 0x44;
  data->Reserve = 9;
  // Any non-null pointer will do here, as the test checks only that it is reset.
  data->MapRsc = data;
  data->Height = 5;
  data->DX = 1;
  data->DY = 2;
  data->Count = 3;
  data->ShowScale = 250;
  // Unlike GetPolyDataPoint, this call allocates the areas if needed. It resets the per-object
  // fields but leaves Count and ShowScale, so a converter has to set Count itself.
  EXPECT_EQ(buffer.GetPolyDataAndClear(), data);
  EXPECT_NE(data->Points, nullptr);
  EXPECT_EQ(data->IsMetric, 0);
  EXPECT_EQ(data->Flags, 0);
  EXPECT_EQ(data->Reserve, 0);
  EXPECT_EQ(data->MapRsc, nullptr);
  EXPECT_EQ(data->Height, 0);
  EXPECT_EQ(data->DY, 0);
  EXPECT_EQ(data->Count, 3);  // left for the converter
  EXPECT_EQ(data->ShowScale, 250);

  // A copy takes no block from its source and allocates its own on first use, so neither can
  // release the other's memory.
  TMapMetricMemory copy(buffer);
  EXPECT_EQ(copy.GetGlobalPointArea(), nullptr);
  copy = buffer;
  EXPECT_EQ(copy.GetGlobalPointArea(), nullptr);
  TMapPlace place;
  place.GetBuffer();
  TMapPlace placeCopy(place);
  EXPECT_EQ(placeCopy.GetBuffer()->GetGlobalPointLimit(), 1048576);
  EXPECT_NE(placeCopy.GetBuffer()->GetGlobalPointArea(), place.GetBuffer()->GetGlobalPointArea());
}

TEST(MapPlace, SheetPositionWithoutMapGettersIsEmpty) {
  InstallMapViewAccess(MapViewAccess{});
  TMapPlace place;
  FakeMap fake;
  DFRAME frame{0, 0, 10, 10};
  place.SetPosition(AsMap(fake), 1, frame);
  const FRAME* b = place.GetListDrawBorder();
  // A border with its left side beyond its right contains no point, which marks the sheet as
  // having nothing to draw.
  EXPECT_GT(b->X1, b->X2);
  EXPECT_EQ(place.GetHorPixInUnit(), 0);
}

TEST(MapPlace, StoredPointsLandOnTheirPicturePoints) {
  MapSeam seam;
  FakeMap fake;
  fake.originX = 100, fake.originY = -40;
  fake.metInDis = 0.5;
  fake.mapX = 6000000, fake.mapY = 500000;
  TMapPlace place;
  DFRAME region{6000000, 500000, 6002000, 503000};
  place.InitRegion(&region, 10000);
  place.SetDrawScale(2, 2);
  RECT r{300, 200, 900, 700};
  place.SetDrawPlace(r);
  place.SetListPosition(AsMap(fake), 1);
  EXPECT_EQ(place.IsReprojection(), 0);
  // A pixel is 10000 / (3000 x 2) = 1.667 metres, so a stored unit of 0.5 metres is 0.3 pixels.
  EXPECT_DOUBLE_EQ(place.GetHorPixInUnit(), 0.5 / place.GetHorMetInPix());

  const DOUBLEPOINT stored[] = {{0, 0}, {1500, 2700}, {-20, 333}};
  for (const DOUBLEPOINT& s : stored) {
    // Stored (1500, 2700) is plane (6000800, 501330), picture (798, 720), and (498, 520) inside
    // the rectangle at (300, 200). The factors and offsets below must reach the same place
    // directly.
    DOUBLEPOINT plane{(s.X + fake.originX) * fake.metInDis + fake.mapX,
                      (s.Y + fake.originY) * fake.metInDis + fake.mapY};
    double px = plane.X, py = plane.Y;
    place.Plane2Picture(px, py);
    const double x = s.Y * place.GetHorPixInUnit() - place.GetListHorOffset();
    const double y = place.GetListVerOffset() - s.X * place.GetVerPixInUnit();
    EXPECT_NEAR(x, px - r.left, 1e-6);
    EXPECT_NEAR(y, py - r.top, 1e-6);
  }

  // The list draw border is the draw frame in stored units, one unit wider.
  const DFRAME* f = place.GetDrawFrame();
  const FRAME* b = place.GetListDrawBorder();
  // The bottom row 700 gives X1 = 6000833.33; then 833.33 / 0.5 - 100 - 1 = 1565.67, cut to 1565.
  EXPECT_EQ(b->X1, int((f->X1 - fake.mapX) / 0.5 - 100 - 1));
  // The sheet's Y origin is -40, so taking it off adds 40.
  EXPECT_EQ(b->Y2, int((f->Y2 - fake.mapY) / 0.5 + 40 + 1));

  // A sheet without descriptor takes the map's own origin.
  place.SetListPosition(AsMap(fake), 0);
  // The pointer still shows the place's own border, now recomputed without the sheet's 100 units.
  EXPECT_EQ(b->X1, int((f->X1 - fake.mapX) / 0.5 - 1));

  // A map whose metres per unit make no sense is placed as empty.
  fake.metInDis = 0;
  place.SetListPosition(AsMap(fake), 1);
  EXPECT_GT(b->X1, b->X2);
}

TEST(MapPlace, TurnedSheetOffsetsAndSeekPosition) {
  MapSeam seam;
  FakeMap fake;
  fake.originX = 10, fake.originY = 20;
  TMapPlace place;
  DFRAME region{0, 0, 1000, 1000};
  place.InitRegion(&region, 3000);
  place.SetTurnAngle(kPi / 2, 0);
  place.UpdatePlace();
  RECT r{0, 0, 100, 100};
  place.SetDrawPlace(r);
  place.SetListPosition(AsMap(fake), 1);
  // P = (origin X, origin Y) in pixels turned by a quarter: (-20, 10).
  EXPECT_NEAR(place.GetListVerOffset(), place.GetDrawTop() + 20, 1e-6);
  EXPECT_NEAR(place.GetListHorOffset(), place.GetDrawLeft() - 10, 1e-6);
  DFRAME frame{0, 0, 50, 50};
  // Seeking works on the unturned plane frame, whose X2 = 50 and Y1 = 0 act as top and left. The
  // origin (10, 20) then comes off unturned.
  place.SetListPositionForSeek(AsMap(fake), 1, frame);
  EXPECT_EQ(place.TurnIsActive(), 1);  // restored
  EXPECT_NEAR(place.GetListVerOffset(), 50 - 10, 1e-6);
  EXPECT_NEAR(place.GetListHorOffset(), 0 - 20, 1e-6);
}

TEST(MapPlace, ReprojectedSheetUsesTheMapsPlane) {
  MapSeam seam;
  FakeMap fake;
  TMapRegister utm(9);
  utm.AxisMeridian = 27 * kPi / 180;
  ASSERT_EQ(fake.translate.SetProjection(&utm), 1);
  fake.needTranslate = true;
  TestPlace place;
  // Must come before SetDocProjection, which refuses a register without geodetic support.
  place.SetGeoSupported(1);
  TMapRegister merc(9);
  merc.AxisMeridian = 33 * kPi / 180;
  ASSERT_EQ(place.SetDocProjection(&merc, nullptr, nullptr, 0, nullptr), 1);
  // Longitude 30 degrees lies midway between the two axis meridians, 27 and 33, so the same spot
  // has clearly different plane coordinates in each projection.
  double b = 0.95, l = 30 * kPi / 180, x, y;
  place.GetTranslate()->BL2XY(b, l, x, y);
  DFRAME region{x - 5000, y - 5000, x + 5000, y + 5000};
  place.InitRegion(&region, 10000);
  RECT r{0, 0, 500, 500};
  place.SetDrawPlace(r);
  place.SetListPosition(AsMap(fake), 1);
  EXPECT_EQ(place.IsReprojection(), 1);
  EXPECT_DOUBLE_EQ(place.GetHorPixInUnit(), 1 / place.GetHorMetInPix());
  DFRAME expected = *place.GetDrawFrame();
  // Converts the frame in place from the document's plane to the map's, where the border is
  // expected.
  place.TranslateFrameToMap(expected, fake.translate);
  const FRAME* border = place.GetListDrawBorder();
  // The fake's origins are 0 and its unit is a metre, so only the one-unit margin remains to be
  // added.
  EXPECT_EQ(border->X1, int(expected.X1 - 1));
  EXPECT_EQ(border->Y2, int(expected.Y2 + 1));
}

}  // namespace

namespace {

// The metric editor's readers as the frame copy uses them.
class FakeMetric {
 public:
  std::vector<std::vector<DRAWPOINT>> parts;
  int PointLimit() const {
    int n = 0;
    for (auto& p : parts) n += int(p.size());
    return n;
  }
  int PolyCount() const { return int(parts.size()); }
  int SubjectPointCount(int n) const { return n < PolyCount() ? int(parts[n].size()) : 0; }
  // Parts count from 0 but points from 1. A successful call selects the point that X() and Y()
  // then return; a failed one leaves the selection as it was.
  int GoPointSubject(int k, int n) {
    if (n >= PolyCount() || k < 1 || k > int(parts[n].size())) return 0;
    current_ = parts[n][k - 1];
    return 1;
  }
  int X() const { return current_.X; }
  int Y() const { return current_.Y; }

 private:
  DRAWPOINT current_{};
};

TEST(MapPlace, RasterFrameMetricIsCopiedShifted) {
  TMapPlace place;
  FakeMetric metric;
  metric.parts = {{{10, 20}, {30, 40}, {50, 60}}, {}, {{-5, 7}}};
  TMapMetricMemory buffer;
  // The shift is subtracted: 10 - 4 = 6 and 20 - (-2) = 22.
  ASSERT_EQ(place.BuildRmfMetric(metric, 4, -2, buffer), 1);
  POLYDATAEX* data = buffer.GetPolyDataPoint();
  ASSERT_EQ(data->Count, 3);
  EXPECT_EQ(data->PolyCounts[0], 3);
  // An empty part keeps its place in the counts but adds no points, so the third part starts at
  // Points[3].
  EXPECT_EQ(data->PolyCounts[1], 0);
  EXPECT_EQ(data->PolyCounts[2], 1);
  EXPECT_EQ(data->Points[0].X, 6);
  EXPECT_EQ(data->Points[0].Y, 22);
  EXPECT_EQ(data->Points[2].X, 46);
  EXPECT_EQ(data->Points[3].X, -9);
  EXPECT_EQ(data->Points[3].Y, 9);
  // Extreme shifts stay within the picture limits.
  metric.parts = {{{INT32_MAX, INT32_MIN}}};
  // INT32_MAX + 10 and INT32_MIN - 10 would both overflow, so the results are held at the picture
  // limits.
  ASSERT_EQ(place.BuildRmfMetric(metric, -10, 10, buffer), 1);
  EXPECT_EQ(data->Points[0].X, 2147483392);
  EXPECT_EQ(data->Points[0].Y, -2147483392);
  metric.parts.clear();
  // A metric without parts is a success with a Count of 0, not a failure.
  ASSERT_EQ(place.BuildRmfMetric(metric, 0, 0, buffer), 1);
  EXPECT_EQ(data->Count, 0);
}

}  // namespace
