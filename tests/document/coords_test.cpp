// Conversions through an opened map's document, judged by PROJ's cs2cs for
// the map's register (UTM zone 37 on WGS 84), the named datums, and the
// point formats whose texts must read back as the point they show.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "common/oracle.h"
#include "document/doc_fixture.h"
#include "document/kst_doccoords.h"
#include "document/kst_doclist.h"
#include "kstmap.h"

namespace kst {
namespace {

using test::DocumentTest;

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

// Each test gets its own freshly opened document. The language and the height units are set
// without a document handle, so they outlive it: SetUp chooses language 1 and TearDown puts the
// units format back to 0, even after a test that stopped while feet were on.
class Coords : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    mapSetKestrumLanguage(1);
    doc_ = mapOpenDataUn(U(Map()).c_str(), 0);
    ASSERT_NE(doc_, 0);
  }
  void TearDown() override {
    mapCloseData(doc_);
    mapSetCurrentUnitsFormat(0);
    DocumentTest::TearDown();
  }
  HMAP doc_ = 0;
};

// cs2cs: UTM zone 37 easting, northing to longitude, latitude in degrees.
bool Cs2cs(double easting, double northing, double& lon, double& lat) {
  char command[256];
  // cs2cs takes the easting first and answers longitude first, the reverse of the X = north, Y =
  // east order of the map's points. Four decimals of a metre round by at most 0.00005 m, about
  // 5e-10 degrees, well under the 1e-8 the caller allows. Output without two numbers makes the
  // function return false.
  std::snprintf(command, sizeof command,
                "echo '%.4f %.4f' | cs2cs -f %%.12f +proj=utm +zone=37 +datum=WGS84 +to +proj=longlat +datum=WGS84",
                easting, northing);
  std::istringstream in(test::CommandOutput(command));
  return static_cast<bool>(in >> lon >> lat);
}

TEST_F(Coords, PlaneAndGeodeticAgreeWithProj) {
  KST_NEED(test::HasProgram("cs2cs"), "proj-bin (cs2cs)");
  const DOUBLEPOINT points[] = {{5000000, 400000}, {5005000, 405000}, {5010000, 410000}, {4000000, 700000}};
  for (const DOUBLEPOINT& p : points) {
    double lon = 0, lat = 0;
    ASSERT_TRUE(Cs2cs(p.Y, p.X, lon, lat));
    // The conversions work in place: b and l go in as northing and easting in metres and come back
    // as latitude and longitude in radians.
    double b = p.X, l = p.Y;
    ASSERT_EQ(mapPlaneToGeo(doc_, &b, &l), 1);
    EXPECT_NEAR(b / kDeg, lat, 1e-8);
    EXPECT_NEAR(l / kDeg, lon, 1e-8);
    // The document is already on WGS 84, so the explicit WGS 84 call has to give the same angles
    // as the plain one.
    double wb = p.X, wl = p.Y;
    EXPECT_EQ(mapPlaneToGeoWGS84(doc_, &wb, &wl), 1);
    EXPECT_NEAR(wb / kDeg, lat, 1e-8);
    EXPECT_NEAR(wl / kDeg, lon, 1e-8);
    // Starts from the radians that mapPlaneToGeo left in b and l, so this closes a round trip to
    // the original metres.
    ASSERT_EQ(mapGeoToPlane(doc_, &b, &l), 1);
    EXPECT_NEAR(b, p.X, 1e-3);
    EXPECT_NEAR(l, p.Y, 1e-3);
    // Geocentric and back.
    double gb = lat * kDeg, gl = lon * kDeg, gh = 150;
    ASSERT_EQ(mapGeoToXYZ(doc_, &gb, &gl, &gh), 1);
    // The three variables now hold geocentric metres. Their norm is the distance from the earth's
    // centre, about 6,367 to 6,371 km at these latitudes, whichever variable holds which axis.
    EXPECT_NEAR(std::hypot(std::hypot(gb, gl), gh), 6.36e6, 0.03e6);
    ASSERT_EQ(mapXYZToGeo(doc_, &gb, &gl, &gh), 1);
    EXPECT_NEAR(gb / kDeg, lat, 1e-9);
    EXPECT_NEAR(gh, 150, 1e-3);
  }
}

TEST_F(Coords, PointsWithoutAnImageAreRefused) {
  // A point the projection cannot convert answers 0 and stays as it was.
  const double nan = std::nan("");
  // The checks look at the other coordinate of the pair, because a NaN does not compare equal even
  // to itself.
  double b = nan, l = 400000;
  EXPECT_EQ(mapPlaneToGeo(doc_, &b, &l), 0);
  EXPECT_EQ(l, 400000);
  b = 0.9, l = nan;
  EXPECT_EQ(mapGeoToPlane(doc_, &b, &l), 0);
  EXPECT_EQ(b, 0.9);
  // An ordinary point, about 51.6 degrees north and 40.1 east, shows that the refusals came from
  // the NaN.
  b = 0.9, l = 0.7;
  EXPECT_EQ(mapGeoToPlane(doc_, &b, &l), 1);
  EXPECT_TRUE(std::isfinite(b) && std::isfinite(l));
}

TEST_F(Coords, KindsConvertInBatchesAndBack) {
  DOUBLEPOINT in[3] = {{5001000, 401000}, {5004000, 409000}, {5009000, 402000}};
  DOUBLEPOINT geo[3], back[3], pixels[3];
  // The arguments are source, source kind, target, target kind and count. The kinds are 1 map
  // units, 2 picture, 3 plane metres and 4 geodetic radians. The batch must equal the single calls
  // to the last few bits, hence EXPECT_DOUBLE_EQ below.
  mapTransformPoints(doc_, in, 3, geo, 4, 3);
  for (int i = 0; i < 3; ++i) {
    double b = in[i].X, l = in[i].Y;
    mapPlaneToGeo(doc_, &b, &l);
    EXPECT_DOUBLE_EQ(geo[i].X, b);
    EXPECT_DOUBLE_EQ(geo[i].Y, l);
  }
  mapTransformPoints(doc_, geo, 4, back, 3, 3);
  mapTransformPoints(doc_, in, 3, pixels, 2, 3);
  // Source and target are the same array here, so the batch has to work in place as well.
  mapTransformPoints(doc_, pixels, 2, pixels, 1, 3);  // map units are metres here
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(back[i].X, in[i].X, 1e-3);
    EXPECT_NEAR(pixels[i].Y, in[i].Y, 1e-6);
  }
  DOUBLEPOINT same[1] = {{1, 2}}, copy[1] = {{0, 0}};
  mapTransformPoints(doc_, same, 2, copy, 2, 1);
  EXPECT_EQ(copy[0].X, 1);
  mapTransformPoints(doc_, same, 3, copy, 9, 1);  // unknown kind: copied only
  EXPECT_EQ(copy[0].Y, 2);

  DFRAME frame{};
  ASSERT_EQ(mapGetTotalBorder(doc_, &frame, 3), 1);
  // The region reaches 1000 m beyond the sheet's frame at 1:100,000, ten times the 100 m at
  // 1:10,000 in the next test.
  EXPECT_NEAR(frame.X1, 5000000 - 1000, 1e-3);
  ASSERT_EQ(mapGetTotalBorder(doc_, &frame, 2), 1);
  EXPECT_EQ(frame.X1, 0);
  EXPECT_GT(frame.X2, 0);
  ASSERT_EQ(mapGetTotalBorder(doc_, &frame, 4), 1);
  EXPECT_NEAR(frame.X1 / kDeg, 45.1, 0.1);
  EXPECT_EQ(mapGetTotalBorder(doc_, &frame, 5), 0);
  DFRAME plane{}, geoFrame{};
  EXPECT_EQ(mapGetTotalBorderByEPSG(doc_, &plane, &geoFrame, 4326), 2);
  // EPSG 4326 is geodetic WGS 84, the document's own datum, so this frame must match the one of
  // kind 4, in radians too.
  EXPECT_NEAR(geoFrame.X1, frame.X1, 1e-9);
  EXPECT_EQ(mapGetTotalBorderByEPSG(doc_, nullptr, nullptr, 4326), 0);

  // A document without geodetic support converts nothing geodetic.
  TKestrum empty;
  EXPECT_EQ(empty.IsGeoSupported(), 0);
  DFRAME f{};
  EXPECT_EQ(kst::GetTotalBorder(empty, f, 4), 0);
  // Map units need no projection, so kind 1 still succeeds on a document where kind 4 is refused.
  EXPECT_EQ(kst::GetTotalBorder(empty, f, 1), 1);
}

TEST_F(Coords, TotalBorderHoldsEverySheetFrame) {
  // Sheets of ±1000 m at 1:10000 (unit 1 m): the passport's map frame takes
  // them with a 50 m margin and the region adds 100 m on every side.
  HMAP metre = mapOpenDataUn(U(MetreMap("metre.map", {"a", "b"}, {{}, {}})).c_str(), 0);
  ASSERT_NE(metre, 0);
  DFRAME total{}, map{};
  ASSERT_EQ(mapGetTotalBorder(metre, &total, 3), 1);
  // 1000 + 50 + 100 = 1150 to the south, west and north. The fixture's map frame has no 50 m
  // margin to the east, so Y2 is 1000 + 100 = 1100.
  EXPECT_EQ(total.X1, -1150);
  EXPECT_EQ(total.Y1, -1150);
  EXPECT_EQ(total.X2, 1150);
  EXPECT_EQ(total.Y2, 1100);
  ASSERT_EQ(mapGetTotalBorder(metre, &map, 1), 1);
  EXPECT_EQ(map.X1, total.X1);  // one metre to the unit
  // Sheets count from 1. Their frames are the bare ±1000 m without either margin, and both sheets
  // have the same one because MetreMap gives every sheet the frame it was passed.
  for (int sheet : {1, 2}) {
    DFRAME list{}, site{};
    ASSERT_EQ(mapGetListFrame(metre, sheet, &list), 1);
    ASSERT_EQ(mapGetSiteListFrame(metre, 0, sheet, &site), 1);
    EXPECT_EQ(list.X1, -1000);
    EXPECT_EQ(list.Y2, 1000);
    EXPECT_EQ(site.X1, list.X1);
    EXPECT_EQ(site.Y2, list.Y2);
    EXPECT_TRUE(total.X1 <= list.X1 && list.X2 <= total.X2 && total.Y1 <= list.Y1 && list.Y2 <= total.Y2);
  }
  mapCloseData(metre);
}

TEST_F(Coords, NamedDatumsThroughTheDocument) {
  // WGS 84 document: SK-42 and back lands on the same plane point.
  double x = 5005000, y = 405000, h = 100;
  ASSERT_EQ(mapPlaneToGeo423D(doc_, &x, &y, &h), 1);
  // Reads the SK-42 radians that the call before wrote over x and y. Since each pair of calls
  // overwrites them, they are set again before the next datum.
  EXPECT_EQ(mapGeo42ToPlane3D(doc_, &x, &y, &h), 1);
  EXPECT_NEAR(x, 5005000, 0.05);
  EXPECT_NEAR(y, 405000, 0.05);
  x = 5005000, y = 405000;
  // The height is optional: a null pointer converts latitude and longitude alone.
  ASSERT_EQ(mapPlaneToGeoEP903D(doc_, &x, &y, nullptr), 1);
  ASSERT_EQ(mapGeoEP90ToPlane3D(doc_, &x, &y, nullptr), 1);
  EXPECT_NEAR(x, 5005000, 1.0);  // through SK-42: metres of datum rounding
  x = 5005000, y = 405000;
  ASSERT_EQ(mapPlaneToGeo953D(doc_, &x, &y, nullptr), 1);
  ASSERT_EQ(mapGeo95ToPlane3D(doc_, &x, &y, nullptr), 1);
  EXPECT_NEAR(x, 5005000, 0.05);
  double b = 1.58, l = 0.7;
  // 1.58 exceeds pi/2 + 0.001 = 1.5718, so the latitude is refused and b keeps its value.
  EXPECT_EQ(mapGeo42ToPlane3D(doc_, &b, &l, nullptr), 0);  // beyond pi/2 + 0.001
  EXPECT_EQ(b, 1.58);
  EXPECT_EQ(mapGeo42ToPlane3D(0, &b, &l, nullptr), 0);
  EXPECT_EQ(mapGeoToGeoWGS843D(doc_, nullptr, &l, nullptr), 0);
}

TEST_F(Coords, InverseProblemMeasuresTheGreatCircleOnTheDocument) {
  // Between two points of the map's zone the document's measure agrees with
  // the ellipsoidal distance to well within a thousandth.
  const double b1 = 45.1 * kDeg, l1 = 37.5 * kDeg, b2 = 45.3 * kDeg, l2 = 38.2 * kDeg;
  double withDoc = 0, without = 0, azDoc = -1, az = -1;
  withDoc = mapInversePositionComputation(doc_, b1, l1, b2, l2, &azDoc);
  without = mapInversePositionComputation(0, b1, l1, b2, l2, &az);
  // The points lie about 22 km apart in latitude and 55 km in longitude, some 59 km in all.
  // Without this floor two zero distances would pass the next check, whose tolerance is itself a
  // fraction of the distance.
  ASSERT_GT(without, 50000);
  EXPECT_NEAR(withDoc, without, without * 1e-3);
  EXPECT_NEAR(azDoc, az, 0.01);
}

// ---- point formats ----

// The numbers a coordinate text shows, in order: a blank between two digits
// (a digit group) is dropped; degrees followed by minutes and seconds
// ("12° 34' 56.78") are read as one angle in degrees.
std::vector<double> Numbers(const std::string& raw) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::string text;
  // "1 234 567.89" becomes "1234567.89". Two values parted by a single blank would be joined as
  // well, so this relies on the texts having more than that between their coordinates.
  for (size_t i = 0; i < raw.size(); ++i)
    if (!(raw[i] == ' ' && i > 0 && i + 1 < raw.size() && digit(raw[i - 1]) && digit(raw[i + 1]))) text += raw[i];
  std::vector<double> out;
  const char* p = text.c_str();
  while (*p) {
    // A minus counts only directly before a digit. Digits inside labels are returned too, 84 from
    // "(WGS84)" for one, so callers use just the leading values.
    if (!(digit(*p) || (*p == '-' && digit(p[1])))) {
      ++p;
      continue;
    }
    char* end = nullptr;
    double value = std::strtod(p, &end);
    p = end;
    double minutes = 0, seconds = 0;
    int used = 0;
    // %n stores the length consumed and is not counted in the result, so 2 means that both minutes
    // and seconds were read. After plain decimal degrees the scan fails and the value stays as it
    // is.
    if (*p == '\xB0' && std::sscanf(p + 1, " %lf' %lf%n", &minutes, &seconds, &used) == 2) {
      // strtod reads "-00" as negative zero, which a test for less than zero would miss. With
      // signbit, -00° 30' 00.00" gives -(0 + 30/60) = -0.5.
      value = (std::fabs(value) + minutes / 60 + seconds / 3600) * (std::signbit(value) ? -1 : 1);
      // Steps over the degree sign and the scanned part; otherwise the minutes and seconds would
      // be returned again as numbers of their own.
      p += 1 + used;
    }
    out.push_back(value);
  }
  return out;
}

TEST_F(Coords, PointTextsReadBackAsThePointTheyShow) {
  // The work system: UTM zone 38 on WGS 84.
  MAPREGISTEREX work = Doc(doc_)->mainMap.Register();
  // Moving the axis from 39 to 45 degrees makes the work system differ from the document's, so a
  // format that used the wrong one would show other numbers.
  work.AxisMeridian = 45 * kDeg;
  ASSERT_EQ(mapSetWorkSystemParameters(doc_, &work), 1);
  const double px = 5005000, py = 405000;
  for (int format = 1; format <= 18; ++format) {
    ASSERT_EQ(mapSetCurrentPointFormat(doc_, format), format);
    double x = px, y = py;
    // Supplies the expected numbers for most formats; the branches below replace them where the
    // text shows something else.
    ASSERT_EQ(mapPlaneToPointFormat(doc_, &x, &y, nullptr), 1);
    if (format == 4 || format == 5 || format == 6) {  // a map type other than 1 shows SK-95
      x = px, y = py;
      mapPlaneToGeo953D(doc_, &x, &y, nullptr);
      if (format != 4) x /= kDeg, y /= kDeg;
    }
    if (format == 18 || format <= 2) x = px, y = py;
    if (format == 3) {
      x = px, y = py;
      mapPlaneToPicture(doc_, &x, &y);
      // Format 3 shows whole picture coordinates, cut off rather than rounded.
      x = std::trunc(x), y = std::trunc(y);
    }
    char text[256];
    ASSERT_EQ(mapPlaneToPointFormatString(doc_, const_cast<double*>(&px), const_cast<double*>(&py), nullptr, text,
                                          sizeof text),
              1);
    std::vector<double> shown = Numbers(text);
    ASSERT_GE(shown.size(), 2u) << format << ": " << text;
    // The last condition takes in format 18 although it shows plane metres, which is why the
    // tolerance below tests for 18 first.
    const bool angular = (format >= 4 && format <= 9) || (format >= 11 && format <= 13) || format >= 15;
    const bool dms = format == 6 || format == 9 || format == 13 || format == 17;
    // Each tolerance is a little over half of the last digit shown: 0.005 for two decimals of a
    // metre, 0.005/3600 = 1.4e-6 degrees for two decimals of a second, and 5e-9 for eight
    // decimals.
    const double tolerance = format == 18 || !angular ? 0.006 : dms ? 2e-6 : 1e-8;
    EXPECT_NEAR(shown[0], x, tolerance) << format << ": " << text;
    EXPECT_NEAR(shown[1], y, tolerance) << format << ": " << text;
  }
  char16_t wide[128];
  double x = px, y = py;
  // The wide form takes its size in bytes, and on success answers more than 10 here where the
  // narrow form answers 1.
  EXPECT_GT(mapPlaneToPointFormatStringUn(doc_, &x, &y, nullptr, wide, sizeof wide), 10);
  char small[32];
  EXPECT_EQ(mapPlaneToPointFormatString(doc_, &x, &y, nullptr, small, sizeof small), 0);
  EXPECT_EQ(mapSetCurrentPointFormat(doc_, 0), 0);
  EXPECT_EQ(mapSetCurrentPointFormat(doc_, 19), 0);
  // The loop ended on format 18, and the refused 0 and 19 must leave it selected.
  EXPECT_EQ(mapGetCurrentPointFormat(doc_), 18);
}

// A text is written whenever 1 is answered: a buffer too small for the
// format's text, or a work-system format without a work system, answers 0
// and leaves the buffer as it was.
TEST_F(Coords, PointTextsAnswerOneOnlyWhenWritten) {
  const double px = 6000700.5, py = 500700.5;
  struct Case {
    // Format 1 fixes the limit exactly, refused at 80 bytes and written at 81, while format 3
    // makes do with 33. Formats 15 to 17 have 128 bytes and fail because no work system is set
    // yet.
    int format, size, result;
  } cases[] = {
      {1, 33, 0},  {1, 80, 0},  {1, 81, 1},  {2, 64, 0},  {5, 80, 0},   {8, 81, 1},
      {14, 50, 0}, {3, 33, 1},  {15, 128, 0}, {16, 128, 0}, {17, 128, 0}, {18, 40, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "format " << c.format << ", size " << c.size);
    ASSERT_EQ(mapSetCurrentPointFormat(doc_, c.format), c.format);
    // Filling the buffer with '#' reveals even a single byte written before a refusal.
    std::string buffer(static_cast<size_t>(c.size), '#');
    double x = px, y = py;
    EXPECT_EQ(mapPlaneToPointFormatString(doc_, &x, &y, nullptr, buffer.data(), c.size), c.result);
    if (c.result) {
      EXPECT_GT(std::strlen(buffer.c_str()), 10u) << buffer;
    } else {
      EXPECT_EQ(buffer, std::string(static_cast<size_t>(c.size), '#'));
    }
    char16_t wide[128] = u"unchanged";
    // The rows of size 128 are those that lack a work system, so the wide form must refuse them
    // too, however large its buffer.
    if (c.size == 128) {
      EXPECT_EQ(mapPlaneToPointFormatStringUn(doc_, &x, &y, nullptr, wide, sizeof wide), 0);
      EXPECT_EQ(std::u16string(wide), u"unchanged");
    }
  }
  // With the work system set, format 15 shows its geodetic radians.
  MAPREGISTEREX work = Doc(doc_)->mainMap.Register();
  // This has to come after the loop, since a work system set earlier would let formats 15 to 17
  // succeed there.
  ASSERT_EQ(mapSetWorkSystemParameters(doc_, &work), 1);
  ASSERT_EQ(mapSetCurrentPointFormat(doc_, 15), 15);
  char text[128];
  double x = px, y = py;
  ASSERT_EQ(mapPlaneToPointFormatString(doc_, &x, &y, nullptr, text, sizeof text), 1);
  std::vector<double> shown = Numbers(text);
  ASSERT_GE(shown.size(), 2u) << text;
  // Plane metres, here in the hundred thousands and millions, would break these bounds, so passing
  // them shows that angles were written.
  EXPECT_LT(std::fabs(shown[0]), kPi / 2) << text;
  EXPECT_LT(std::fabs(shown[1]), kPi) << text;
}

TEST_F(Coords, AnglesHeightsAndLabels) {
  struct Case {
    double degrees;
    // A 1 pads the degrees to three digits and takes off full turns: 370.5 becomes 010° 30'. In
    // the carry row 0.999999 degrees is 59' 59.9964", which rounds to 60.00 and so moves up to 11°
    // 00' 00.00".
    int longitude;
    const char* text;
  } cases[] = {
      {-0.5, 0, "-00\xB0 30' 00.00\""},
      {10.999999, 0, "11\xB0 00' 00.00\""},  // seconds carry into minutes, minutes into degrees
      {10.5, 1, "010\xB0 30' 00.00\""},
      {-12.25, 0, "-12\xB0 15' 00.00\""},
      {370.5, 1, "010\xB0 30' 00.00\""},
  };
  for (const Case& c : cases) {
    char text[32];
    mapGeoToGradString(c.degrees * kDeg, text, sizeof text, c.longitude);
    EXPECT_STREQ(text, c.text) << c.degrees;
  }
  // One radian is some 57 degrees, whose text of 14 characters and a null would just fit 15 bytes.
  // It is refused all the same, so the limit does not follow the text at hand; a minus sign would
  // need one byte more.
  char tiny[15] = "unchanged";
  mapGeoToGradString(1, tiny, sizeof tiny, 0);
  EXPECT_STREQ(tiny, "unchanged");

  char text[128];
  double b = 0.5, l = 0.75, h = -25000;
  mapGeoToString(&b, &l, &h, text, sizeof text, 1, 11, 9);
  EXPECT_NEAR(b, 0.5 / kDeg, 1e-12);  // left in degrees
  // At -25000 the geodetic text leaves the height out, whereas the plane text below prints the
  // same value.
  EXPECT_EQ(std::string(text).find("H="), std::string::npos);
  EXPECT_NE(std::string(text).find("(WGS84)"), std::string::npos);
  double x = 2e9, y = 1234567.891;
  mapPlaneToString(&x, &y, &h, text, sizeof text, 1);
  EXPECT_STREQ(text, "N=          ??? m  E= 1 234 567.89 m  H= -25 000.00 m  (Kr.42)");
  EXPECT_EQ(mapSetCurrentUnitsFormat(1), 1);
  h = 100;
  mapPlaneToString(&y, &y, &h, text, sizeof text, 11);
  // 100 m / 0.3048 = 328.08 ft.
  EXPECT_NE(std::string(text).find("328.08 ft  (UTM/WGS84)"), std::string::npos) << text;
  EXPECT_EQ(mapSetCurrentUnitsFormat(2), 0);
  // 0 is the answer both to a refused format and to a successful switch to format 0, so only the
  // getter tells the two apart.
  EXPECT_EQ(mapGetCurrentUnitsFormat(), 1);
  EXPECT_EQ(mapSetCurrentUnitsFormat(0), 0);
  EXPECT_EQ(mapGetCurrentUnitsFormat(), 0);
  EXPECT_EQ(mapLongToString(-1234567, text, 16), 1);
  EXPECT_STREQ(text, "-1 234 567");
  // The limit is a fixed 16 bytes, even for a number of one digit.
  EXPECT_EQ(mapLongToString(1, text, 15), 0);
  struct Geo {
    // Style 0 writes radians, 1 decimal degrees and 2 degrees, minutes and seconds; the unknown
    // style 7 leaves an empty text. For style 2, 0.5 radians is 28.64788976 degrees, and
    // 0.64788976 * 60 = 38.8734 gives 38' 52.40".
    int style, mapType, ellipsoid;
    double height;
    const char16_t* text;
  } geo[] = {
      {0, 1, 1, 0, u"Lat= 0.50000000    Lon= 0.75000000 (radians)  (Kr.42)"},
      {0, 11, 9, 12.5, u"Lat= 0.50000000   Lon= 0.75000000  H=  12.50 m  (WGS84)"},
      {1, 14, 1, 0, u"Lat= 28.64788976°    Lon= 42.97183463°  (Kr.42/95)"},
      {2, 1, 10, 0, u"Lat= 28° 38' 52.40\"    Lon= 042° 58' 18.60\"  (SGS85)"},
      {7, 2, 3, 0, u""},
  };
  for (const Geo& g : geo) {
    // Fresh copies for each row, because the call can leave its angles converted to degrees.
    double gb = 0.5, gl = 0.75, gh = g.height;
    mapGeoToString(&gb, &gl, &gh, text, sizeof text, g.style, g.mapType, g.ellipsoid);
    // The text is in a single-byte code page and the expected strings are UTF-16, so it is
    // converted before comparing.
    EXPECT_EQ(AnsiToUtf16(text), g.text) << g.style;
  }
  mapSetKestrumLanguage(2);
  double rb = 0.5, rl = 0.75;
  mapGeoToString(&rb, &rl, nullptr, text, sizeof text, 0, 13, 1);
  EXPECT_EQ(AnsiToUtf16(text), u"Широта= 0.50000000    Долгота= 0.75000000 (радиан)  (СК42)");
  mapPlaneToString(&y, &y, nullptr, text, sizeof text, 14);
  EXPECT_EQ(AnsiToUtf16(text), u"X= 1 234 567.89 m      Y= 1 234 567.89 m  (СК95)");
  // TearDown does not reset the language, so it is put back here for whatever runs next in the
  // same process.
  mapSetKestrumLanguage(1);
}

}  // namespace
}  // namespace kst
