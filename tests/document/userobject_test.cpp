// Caller geometries turned into picture polygons over a document's view:
// the coordinate kinds, the rectangle's corner and the offset, the frame of
// all parts, text chains that end the parts, refused geometries, and the
// picture rectangle a window shows at a point.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "document/doc_fixture.h"
#include "document/kst_doccoords.h"
#include "document/kst_doclist.h"
#include "document/kst_userobject.h"
#include "objects/kst_objhandles.h"
#include "platform/kst_gdi.h"
#include "kstmap.h"

namespace kst {
namespace {

class UserObject : public test::OpenedDocumentTest {
 protected:
  PAINTPARM line_{128, 13, nullptr};
};

TEST_F(UserObject, PicturePointsOfTwoPartsAndTheirFrame) {
  DOUBLEPOINT points[7] = {{150.4, 120.6}, {160, 130}, {170, 110}, {90, 300}, {95, 310}, {400, 305}, {120, 99.4}};
  int32_t counts[2] = {3, 4};
  PLACEDATA place{points, counts, 2, 0, nullptr};
  const RECT rect{100, 100, 600, 500};
  POLYDATAEX* data = BuildUserObject(*doc_, rect, line_, place, kKindPicture, nullptr);
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->Count, 2);
  EXPECT_EQ(data->PolyCounts[0], 3);
  EXPECT_EQ(data->PolyCounts[1], 4);
  EXPECT_EQ(data->Points[0].X, 50);
  EXPECT_EQ(data->Points[0].Y, 21);
  EXPECT_EQ(data->Texts, nullptr);
  // The frame encloses both parts.
  EXPECT_EQ(data->Border.X1, -10);
  EXPECT_EQ(data->Border.Y1, -1);
  EXPECT_EQ(data->Border.X2, 300);
  EXPECT_EQ(data->Border.Y2, 210);

  // The offset moves every point.
  const POINT offset{5, -7};
  data = BuildUserObject(*doc_, rect, line_, place, kKindPicture, &offset);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->Points[0].X, 55);
  EXPECT_EQ(data->Points[6].Y, -8);
}

TEST_F(UserObject, KindsMeetOnThePicture) {
  const DOUBLEPOINT plane{5004000.3, 404000.7};
  DOUBLEPOINT geo = plane;
  ASSERT_EQ(PlaneToGeo(*doc_, geo.X, geo.Y), 1);
  DOUBLEPOINT map = plane;
  PlaneToMap(*doc_, map.X, map.Y);
  POINT expected{};
  doc_->GetPaintControl().Plane2Picture(plane, expected);
  const RECT rect{10, 20, 30, 40};
  int32_t one = 1;
  for (int kind : {int(kKindPlane), int(kKindGeo), int(kKindMap), 7}) {
    DOUBLEPOINT p = kind == kKindGeo ? geo : kind == kKindPlane ? plane : map;
    PLACEDATA place{&p, &one, 1, 0, nullptr};
    POLYDATAEX* data = BuildUserObject(*doc_, rect, line_, place, kind, nullptr);
    ASSERT_NE(data, nullptr) << kind;
    EXPECT_NEAR(data->Points[0].X, expected.x - 10, 1) << kind;
    EXPECT_NEAR(data->Points[0].Y, expected.y - 20, 1) << kind;
  }
  // A geodetic first point the translator cannot take refuses the geometry.
  DOUBLEPOINT bad{std::numeric_limits<double>::quiet_NaN(), 0.6};
  PLACEDATA place{&bad, &one, 1, 0, nullptr};
  EXPECT_EQ(BuildUserObject(*doc_, rect, line_, place, kKindGeo, nullptr), nullptr);
}

TEST_F(UserObject, TextChainsAndRefusals) {
  // Three parts, two text records, then a record of length 0: two parts.
  std::vector<char> chain(64, 0);
  const char* words[2] = {"Ab", "Cde"};
  size_t at = 0;
  for (const char* w : words) {
    const int32_t length = static_cast<int32_t>(4 + std::strlen(w) + 1);
    std::memcpy(&chain[at], &length, 4);
    std::memcpy(&chain[at + 4], w, std::strlen(w) + 1);
    at += static_cast<size_t>(length);
  }
  DOUBLEPOINT points[3] = {{1, 1}, {2, 2}, {3, 3}};
  int32_t counts[3] = {1, 1, 1};
  PLACEDATA place{points, counts, 3, 0, chain.data()};
  PAINTPARM text{142, 13, nullptr};
  const RECT rect{0, 0, 100, 100};
  POLYDATAEX* data = BuildUserObject(*doc_, rect, text, place, kKindPicture, nullptr);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->Count, 2);
  EXPECT_STREQ(data->Texts[0], "Ab");
  EXPECT_STREQ(data->Texts[1], "Cde");

  place.Texts = nullptr;  // a text sign needs its texts
  EXPECT_EQ(BuildUserObject(*doc_, rect, text, place, kKindPicture, nullptr), nullptr);
  std::vector<char> empty(8, 0);
  place.Texts = empty.data();
  EXPECT_EQ(BuildUserObject(*doc_, rect, text, place, kKindPicture, nullptr), nullptr);

  // No parts, no points, and more parts than the part counts can hold.
  PLACEDATA none{points, counts, 0, 0, nullptr};
  EXPECT_EQ(BuildUserObject(*doc_, rect, line_, none, kKindPicture, nullptr), nullptr);
  PLACEDATA noPoints{nullptr, counts, 1, 0, nullptr};
  EXPECT_EQ(BuildUserObject(*doc_, rect, line_, noPoints, kKindPicture, nullptr), nullptr);
  std::vector<int32_t> many(70000, 0);
  many[0] = 1;
  PLACEDATA tooMany{points, many.data(), 70000, 0, nullptr};
  EXPECT_EQ(BuildUserObject(*doc_, rect, line_, tooMany, kKindPicture, nullptr), nullptr);
  // Negative counts take no points.
  int32_t negative[2] = {-5, 2};
  PLACEDATA odd{points, negative, 2, 0, nullptr};
  data = BuildUserObject(*doc_, rect, line_, odd, kKindPicture, nullptr);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->PolyCounts[0], 0);
  EXPECT_EQ(data->Points[0].X, 1);
}

TEST_F(UserObject, OffsetsAndWindowRectangles) {
  EXPECT_EQ(MapObjectOffset(*doc_, DOUBLEPOINT{3.7, -2.2}, kKindPicture).x, 3);
  EXPECT_EQ(MapObjectOffset(*doc_, DOUBLEPOINT{3.7, -2.2}, kKindPicture).y, -2);
  // A plane vector of 1000 m north moves up by 1000 m in pixels.
  const double metres = mapGetPixelHeight(handle_);
  const POINT north = MapObjectOffset(*doc_, DOUBLEPOINT{1000, 0}, kKindPlane);
  EXPECT_EQ(north.x, 0);
  EXPECT_NEAR(north.y, -1000 / metres, 1);
  const POINT units = MapObjectOffset(*doc_, DOUBLEPOINT{1000, 0}, kKindMap);  // a metre a unit
  EXPECT_EQ(units.y, north.y);

  const RECT rect{40, 30, 400, 300};
  const POINT shift = UserObjectOffset(*doc_, rect, DOUBLEPOINT{0, 1000}, kKindPlane);
  EXPECT_NEAR(shift.x, 1000 / mapGetPixelWidth(handle_) - 40, 1);
  EXPECT_EQ(shift.y, -30);

  POINT at{};
  ASSERT_TRUE(ViewPoint(*doc_, DOUBLEPOINT{300.4, 200.6}, kKindPicture, at));
  const RECT shown = ViewRect(RECT{0, 0, 640, 480}, at);
  EXPECT_EQ(shown.left, 300);
  EXPECT_EQ(shown.top, 201);
  EXPECT_EQ(shown.right, 940);
  EXPECT_EQ(shown.bottom, 681);
  // A plane point lands at the window's corner.
  const DOUBLEPOINT plane{5006000, 406000};
  ASSERT_TRUE(ViewPoint(*doc_, plane, kKindPlane, at));
  POINT expected{};
  doc_->GetPaintControl().Plane2Picture(plane, expected);
  EXPECT_EQ(at.x, expected.x);
  EXPECT_FALSE(ViewPoint(*doc_, DOUBLEPOINT{std::numeric_limits<double>::quiet_NaN(), 0}, kKindGeo, at));
}

TEST_F(UserObject, AWindowPointTheTranslatorCannotTakeStillShowsACallerGeometry) {
  ASSERT_TRUE(doc_->IsGeoSupported());
  HDC dc = CreateDibDC(64, 48, nullptr);
  ASSERT_NE(dc, 0);
  const HWND window = 0x5252;
  ASSERT_EQ(kstSetWindowDC(window, dc), 1);
  DOUBLEPOINT geo[2] = {{5004000.3, 404000.7}, {5004100.3, 404100.7}};
  for (DOUBLEPOINT& p : geo) ASSERT_EQ(PlaneToGeo(*doc_, p.X, p.Y), 1);
  int32_t two = 2;
  PLACEDATA place{geo, &two, 1, 0, nullptr};
  IMGLINE line{0x00FFFF, 250};
  PAINTPARM parm{128, 13, reinterpret_cast<char*>(&line)};
  DOUBLEPOINT bad{std::numeric_limits<double>::quiet_NaN(), 0.6}, offset{0, 0};
  // The object paintings give 0; the caller geometries are painted with
  // the picture's origin at the window's corner.
  HOBJ info = mapCreateObject(handle_, 1, 0, 0);
  EXPECT_EQ(doc_->ViewMapObject(window, &bad, nullptr, ObjectOf(info), kKindGeo), 0);
  EXPECT_EQ(doc_->ViewObject(window, &bad, ObjectOf(info), kKindGeo), 0);
  mapFreeObject(info);
  EXPECT_EQ(doc_->ViewUserObject(window, &bad, &parm, &place, kKindGeo, nullptr), 1);
  EXPECT_EQ(doc_->ViewOffsetUserObject(window, &bad, &parm, &place, offset, kKindGeo, nullptr), 1);
  EXPECT_EQ(mapViewUserObject(handle_, window, &bad, &parm, &place, kKindGeo), 1);
  // A later point the translator cannot take repeats the one before.
  DOUBLEPOINT three[3] = {geo[0], {std::numeric_limits<double>::quiet_NaN(), 0}, geo[1]};
  int32_t counts[1] = {3};
  PLACEDATA broken{three, counts, 1, 0, nullptr};
  const RECT rect{0, 0, 64, 48};
  POLYDATAEX* data = BuildUserObject(*doc_, rect, parm, broken, kKindGeo, nullptr);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->Points[1].X, data->Points[0].X);
  EXPECT_EQ(data->Points[1].Y, data->Points[0].Y);
  // A geodetic offset the translator cannot take moves nothing.
  EXPECT_EQ(MapObjectOffset(*doc_, bad, kKindGeo).x, 0);
  EXPECT_EQ(UserObjectOffset(*doc_, rect, bad, kKindGeo).y, 0);
  ASSERT_EQ(kstSetWindowDC(window, 0), 1);
  DeleteDC(dc);
}

}  // namespace
}  // namespace kst
