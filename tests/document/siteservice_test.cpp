// Service objects of a user map (lines, frames with their border fill,
// titles cut to their text) and the marginal representation read from a
// template: the objects stored as the directives describe, GEOS judging
// the border fill and PROJ's cs2cs the graticule labels on a frame in UTM.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/cs2cs.h"
#include "common/oracle.h"
#include "doc_fixture.h"
#include "document/kst_siteservice.h"
#include "kstmap.h"

#ifdef KST_HAVE_GEOS
#include <geos_c.h>
#endif

namespace kst {
namespace {

constexpr int kLine = 62131000, kArea = 71111110, kTitle = 91000000, kPoint = 31410000;
constexpr double kDegree = 3.14159265358979323846 / 180.0;

struct Stored {
  int code = 0, local = 0;
  std::vector<std::vector<DOUBLEPOINT>> contours;
  std::string text;
  int horizontal = -1, vertical = -1;
};

class SiteService : public test::DocumentTest {
 protected:
  void TearDown() override {
    if (doc_) mapCloseData(doc_);
    DocumentTest::TearDown();
  }
  // A UTM document (frame 5000000..5010000 by 400000..410000) and a new
  // user map of the same scale.
  void Open(int scale) {
    const std::string map = Map("valley.map", scale);
    // The label kind with letters 2 mm high in the classifier's first font.
    test::RscFileLayout rsc = test::SmallClassifier();
    rsc.kinds[18].params = {0, 0xFFFFFFFFu, 0xFFFFFFFFu, 2000, 400, 0, 0, 0};
    test::WriteBytes(dir_.file("map.rsc"), rsc.Build());
    doc_ = mapOpenDataUn(U(map).c_str(), 0);
    ASSERT_NE(doc_, 0);
    SITEPARM parm{};
    parm.Length = sizeof parm;
    std::strcpy(parm.Name, "Margin");
    parm.Scale = scale;
    site_ = mapCreateAndAppendSite(doc_, dir_.file("margin.sit").c_str(), dir_.file("map.rsc").c_str(), &parm);
    ASSERT_NE(site_, 0);
    ASSERT_EQ(mapGetSiteScale(doc_, site_), scale);
  }
  int Count() { return mapGetSiteRealObjectCount(doc_, site_); }
  std::vector<Stored> Objects() {
    std::vector<Stored> out;
    HOBJ h = mapCreateSiteObject(doc_, site_, 0x7FFC7FFC, 0);
    for (int n = 1; n <= mapGetSiteObjectCount(doc_, site_); ++n) {
      if (!mapReadObjectByNumber(doc_, site_, h, 1, n)) continue;
      Stored s;
      s.code = mapObjectExcode(h);
      s.local = mapObjectLocal(h);
      for (int sub = 0; sub < mapPolyCount(h); ++sub) {
        std::vector<DOUBLEPOINT> c;
        for (int i = 1; i <= mapPointCount(h, sub); ++i) c.push_back({mapXPlane(h, i, sub), mapYPlane(h, i, sub)});
        s.contours.push_back(c);
      }
      char text[300] = {};
      if (s.local == 3 && mapGetText(h, text, sizeof text, 0)) {
        s.text = text;
        s.horizontal = mapGetTextHorizontalAlign(h, 0);
        s.vertical = mapGetTextVerticalAlign(h, 0);
      }
      out.push_back(s);
    }
    mapFreeObject(h);
    return out;
  }
  std::string Template(const std::string& text) {
    const std::string path = dir_.file("margin.txt");
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  HMAP doc_ = 0;
  HSITE site_ = 0;
  DFRAME frame_{5001000, 401000, 5009000, 409000};
};

void ExpectPoints(const std::vector<DOUBLEPOINT>& got, const std::vector<DOUBLEPOINT>& want, double tol = 1e-6) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].X, want[i].X, tol) << i;
    EXPECT_NEAR(got[i].Y, want[i].Y, tol) << i;
  }
}

std::vector<DOUBLEPOINT> Rectangle(const DFRAME& f) {
  return {{f.X1, f.Y1}, {f.X2, f.Y1}, {f.X2, f.Y2}, {f.X1, f.Y2}, {f.X1, f.Y1}};
}

#ifdef KST_HAVE_GEOS
double GeosArea(GEOSContextHandle_t g, const std::vector<std::vector<DOUBLEPOINT>>& rings, bool difference) {
  std::vector<GEOSGeometry*> polys;
  for (const auto& ring : rings) {
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(g, unsigned(ring.size()), 2);
    for (unsigned i = 0; i < ring.size(); ++i) GEOSCoordSeq_setXY_r(g, s, i, ring[i].Y, ring[i].X);
    polys.push_back(GEOSGeom_createPolygon_r(g, GEOSGeom_createLinearRing_r(g, s), nullptr, 0));
  }
  GEOSGeometry* d = difference ? GEOSDifference_r(g, polys[0], polys[1]) : nullptr;
  double area = 0;
  GEOSArea_r(g, d ? d : polys[0], &area);
  if (d) GEOSGeom_destroy_r(g, d);
  for (GEOSGeometry* p : polys) GEOSGeom_destroy_r(g, p);
  return area;
}
#endif

// At 1:50000 an offset of 100 m puts the fill's outer contour 200 m
// outside the frame (100 + 2 mm of the printed map), with the frame as its
// hole; the two lines run along the frame and the widened frame.
TEST_F(SiteService, FrameFillAtFiftyThousand) {
  Open(50000);
  ASSERT_EQ(mapCreateFrameFillSite(doc_, site_, kLine, kArea, kLine, 100, &frame_, 0, nullptr), 1);
  const std::vector<Stored> s = Objects();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].local, 0);
  ExpectPoints(s[0].contours.at(0), Rectangle(frame_));
  ExpectPoints(s[1].contours.at(0), Rectangle({frame_.X1 - 100, frame_.Y1 - 100, frame_.X2 + 100, frame_.Y2 + 100}));
  ASSERT_EQ(s[2].local, 1);
  ASSERT_EQ(s[2].contours.size(), 2u);
  const DFRAME outer{frame_.X1 - 200, frame_.Y1 - 200, frame_.X2 + 200, frame_.Y2 + 200};
  ExpectPoints(s[2].contours[0], Rectangle(outer));
  ExpectPoints(s[2].contours[1], Rectangle(frame_));
#ifdef KST_HAVE_GEOS
  GEOSContextHandle_t g = GEOS_init_r();
  const double want = (outer.X2 - outer.X1) * (outer.Y2 - outer.Y1) - (frame_.X2 - frame_.X1) * (frame_.Y2 - frame_.Y1);
  EXPECT_NEAR(GeosArea(g, s[2].contours, true), want, want * 1e-9);
  EXPECT_NEAR(GeosArea(g, {s[2].contours[1]}, false), 8000.0 * 8000.0, 64e6 * 1e-9);
  GEOS_finish_r(g);
#endif
  // All three codes 0: nothing made, success; missing arguments fail.
  EXPECT_EQ(mapCreateFrameFillSite(doc_, site_, 0, 0, 0, 100, &frame_, 0, nullptr), 1);
  EXPECT_EQ(mapCreateFrameFillSite(doc_, site_, kLine, 0, 0, 100, nullptr, 0, nullptr), 0);
  EXPECT_EQ(mapCreateFrameFillSite(doc_, 0, kLine, 0, 0, 100, &frame_, 0, nullptr), 0);
  EXPECT_EQ(Count(), 3);
}

// A title is cut to its text's printed length at the document's scale:
// beginning at P1, ending at P2 or centred, with its alignment; equal
// points stay where they are.
TEST_F(SiteService, TitlesTakeTheLengthOfTheirText) {
  Open(10000);
  ASSERT_EQ(mapCreateTitleSite(doc_, site_, kTitle, "Valley", 0, 0, 0, 1, 0, 0, 0, nullptr), 1);
  ASSERT_EQ(mapCreateTitleSite(doc_, site_, kTitle, "Valley", 0, 0, 0, 1000, 2, 1, 0, nullptr), 1);
  ASSERT_EQ(mapCreateTitleSite(doc_, site_, kTitle, "Valley", 0, 0, 0, 1000, 1, 0, 0, nullptr), 1);
  ASSERT_EQ(mapCreateTitleSite(doc_, site_, kTitle, "Valley", 5, 5, 5, 5, 0, 0, 0, nullptr), 1);
  ASSERT_EQ(mapCreateTitleSiteUn(doc_, site_, kTitle, u"Долина", 0, 0, 10, 0, 0, 0, 0, nullptr), 1);
  const std::vector<Stored> s = Objects();
  ASSERT_EQ(s.size(), 5u);
  HOBJ h = mapCreateSiteObject(doc_, site_, 0x7FFC7FFC, 0);
  ASSERT_TRUE(mapReadObjectByNumber(doc_, site_, h, 1, 1));
  const double mkm = mapGetTextLengthMkm(h, 0);
  mapFreeObject(h);
  ASSERT_GT(mkm, 0);
  // len = S x (T / 1000) / 1000: a text 10 mm long at 1:10000 ends 100 m on.
  const double len = 10000 * (mkm / 1000.0) / 1000.0;
  EXPECT_EQ(s[0].text, "Valley");
  ExpectPoints(s[0].contours[0], {{0, 0}, {0, len}});
  EXPECT_EQ(s[0].horizontal, 0);
  ExpectPoints(s[1].contours[0], {{0, 1000 - len}, {0, 1000}});
  EXPECT_EQ(s[1].horizontal, 2);
  EXPECT_EQ(s[1].vertical, 0);
  ExpectPoints(s[2].contours[0], {{0, 500 - len}, {0, 500 + len}});
  EXPECT_EQ(s[2].horizontal, 6);
  ExpectPoints(s[3].contours[0], {{5, 5}, {5, 5}});
  EXPECT_EQ(s[4].text, "\xC4\xEE\xEB\xE8\xED\xE0");
  EXPECT_NEAR(s[4].contours[0][0].X, 0, 1e-9);
  EXPECT_NEAR(s[4].contours[0][1].Y, 0, 1e-9);
  EXPECT_EQ(mapCreateTitleSite(doc_, site_, kTitle, nullptr, 0, 0, 0, 1, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(mapCreateTitleSiteUn(doc_, site_, kTitle, nullptr, 0, 0, 0, 1, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(Count(), 5);
}

// A line is reported as made only when the map stored it: a user map
// whose editing is switched off registers the object but refuses the
// commit, and the call answers 0. hSite 0 is refused; hSite equal to the
// document names the main map.
TEST_F(SiteService, LinesAreReportedOnlyWhenStored) {
  Open(100000);
  DOUBLEPOINT centre{5000000, 400000};
  EXPECT_EQ(mapCreateLineSite(doc_, site_, kLine, 5000000, 400000, 5001000, 400000, 0.5, &centre), 1);
  EXPECT_EQ(mapCreateLineSite(doc_, 0, kLine, 5000000, 400000, 5001000, 400000, 0, nullptr), 0);
  EXPECT_EQ(mapCreateLineSite(0, site_, kLine, 5000000, 400000, 5001000, 400000, 0, nullptr), 0);
  std::vector<Stored> s = Objects();
  ASSERT_EQ(s.size(), 1u);
  // Turned as the object interface turns: a positive angle from north
  // towards west.
  ExpectPoints(s[0].contours[0], {{5000000, 400000}, {5000000 + 1000 * std::cos(0.5), 400000 - 1000 * std::sin(0.5)}},
               1e-3);
  mapSetSiteEditFlag(doc_, site_, 0);
  ASSERT_EQ(mapGetSiteEditFlag(doc_, site_), 0);
  EXPECT_EQ(mapCreateLineSite(doc_, site_, kLine, 5000000, 400000, 5001000, 400000, 0, nullptr), 0);
  EXPECT_EQ(mapCreateTitleSite(doc_, site_, kTitle, "A", 5000000, 400000, 5001000, 400000, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(mapCreateFrameFillSite(doc_, site_, kLine, 0, 0, 0, &frame_, 0, nullptr), 0);
  EXPECT_EQ(Count(), 1);
}

TEST(SiteServiceText, SubstitutesTheByteFFAndBack) {
  struct Case {
    const char* in;
    int length, substitute;
    bool post;
    const char* out;
  } cases[] = {
      {"a\xFF" "b\xFF", 10, 0, false, "a^b^"},
      {"a\xFF" "b\xFF", 2, 0, false, "a^b\xFF"},
      {"a\xFF" "b", 10, 0x125, false, "a%b"},
      {"^a^", 10, 0, true, "\xFF" "a\xFF"},
      {"%a^", 10, '%', true, "\xFF" "a^"},
  };
  for (const Case& c : cases) {
    char buffer[16] = {};
    std::strcpy(buffer, c.in);
    EXPECT_EQ((c.post ? mapPostSscanf : mapPreSscanf)(buffer, c.length, c.substitute), 1) << c.in;
    EXPECT_STREQ(buffer, c.out) << c.in;
  }
  char one[2] = "x";
  EXPECT_EQ(mapPreSscanf(nullptr, 4, 0), 0);
  EXPECT_EQ(mapPreSscanf(one, 0, 0), 0);
  EXPECT_EQ(mapPostSscanf(nullptr, 4, 0), 0);
}

// Labels by the table of degrees and minutes; the minutes carry into the
// degrees (no "60'"), and angles just below zero keep their minus sign.
TEST(SiteServiceText, GraticuleLabelsFollowTheTable) {
  struct Case {
    double degrees;
    const char* label;
  } cases[] = {
      {0, "0\xB0"},           {5.0 / 60, "05'"},           {30.0 / 60, "30'"},
      {5, "05\xB0"},          {5 + 5.0 / 60, "05\xB0" "05'"}, {5.5, "05\xB0" "30'"},
      {45, "45\xB0"},         {45 + 5.0 / 60, "45\xB0" "05'"}, {45.5, "45\xB0" "30'"},
      {-5, "-05\xB0"},        {-5 - 5.0 / 60, "-05\xB0" "05'"}, {-5.5, "-5\xB0" "30'"},
      {-45, "-45\xB0"},       {-45 - 5.0 / 60, "-45\xB0" "05'"}, {-45.5, "-45\xB0" "30'"},
      {10 + 59.75 / 60, "11\xB0"}, {-0.5, "-30'"},          {-5.0 / 60, "-05'"},
  };
  for (const Case& c : cases) EXPECT_EQ(GraticuleLabel(c.degrees * kDegree), c.label) << c.degrees;
}

// The directives of a template at 1:100000 (k = 100 m a millimetre): a
// line northwards from the south-west corner, a title with a line break
// and the byte 0xFF, a frame, and a direction of a line-only code that is
// not rotated while the rest is.
TEST_F(SiteService, TemplateDirectivesMakeTheirObjects) {
  Open(100000);
  EXPECT_EQ(mapAddMarginalRepresentationSite(doc_, site_, Template("FRAME\n").c_str(), &frame_), 1);
  EXPECT_EQ(Count(), 0);
  const std::string path = Template(
      "FRAME of sheet\n"
      "/ comments and other words are skipped\n"
      "\n"
      "WORD 1 2 3\n"
      ".RSCLINE 62131000 0 0 10 0\n"
      ".RSCTEXTS 91000000 3 1 0 2 0 0 North~xSide \xFF end\n"
      ".RSCFRAME 0 1 0 62131000\n"
      ".DIRECTION 62131000 5 10 -5 -5\n");
  ASSERT_EQ(mapAddMarginalRepresentationSite(doc_, site_, path.c_str(), &frame_), 1);
  std::vector<Stored> s = Objects();
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0].code, kLine);
  ExpectPoints(s[0].contours[0], {{frame_.X1, frame_.Y1}, {frame_.X1 + 1000, frame_.Y1}});
  EXPECT_EQ(s[1].local, 3);
  EXPECT_EQ(s[1].text, "North\r\nSide \xFF end");
  EXPECT_NEAR(s[1].contours[0][0].X, frame_.X2 + 100, 1e-6);
  EXPECT_NEAR(s[1].contours[0][0].Y, frame_.Y1, 1e-6);
  ExpectPoints(s[2].contours[0], Rectangle(frame_));
  EXPECT_EQ(s[3].local, 0);
  ExpectPoints(s[3].contours[0], {{frame_.X2 - 500, frame_.Y2 - 500}, {frame_.X2 + 500, frame_.Y2 - 500}});

  // With a turn about the south-west corner the line turns, the direction
  // does not.
  const std::string turned = Template("FRAME\n.RSCLINE 62131000 0 0 10 0\n.DIRECTION 62131000 1 10 0 0\n");
  DOUBLEPOINT centre{frame_.X1, frame_.Y1};
  ASSERT_EQ(mapAddMarginalRepresentationSiteEx(doc_, site_, turned.c_str(), &frame_, 0.5, &centre), 1);
  s = Objects();
  ASSERT_EQ(s.size(), 6u);
  ExpectPoints(s[4].contours[0],
               {{frame_.X1, frame_.Y1}, {frame_.X1 + 1000 * std::cos(0.5), frame_.Y1 - 1000 * std::sin(0.5)}}, 1e-3);
  ExpectPoints(s[5].contours[0], {{frame_.X1, frame_.Y1}, {frame_.X1 + 1000, frame_.Y1}}, 1e-3);
}

// Templates that are refused, and directives that fail alone: truncated
// fields, NaN, unknown codes, long lines read in pieces, huge values; the
// template still answers 1 and nothing else is made.
TEST_F(SiteService, BadTemplatesAndDirectives) {
  Open(100000);
  EXPECT_EQ(mapAddMarginalRepresentationSite(doc_, site_, Template("FRAM\n.RSCLINE 62131000 0 0 10 0\n").c_str(),
                                             &frame_),
            0);
  EXPECT_EQ(mapAddMarginalRepresentationSite(doc_, site_, Template("").c_str(), &frame_), 0);
  EXPECT_EQ(mapAddMarginalRepresentationSite(doc_, site_, dir_.file("missing.txt").c_str(), &frame_), 0);
  EXPECT_EQ(mapAddMarginalRepresentationSite(doc_, site_, dir_.path().c_str(), &frame_), 0);
  EXPECT_EQ(mapAddMarginalRepresentationSite(doc_, 0, Template("FRAME\n").c_str(), &frame_), 0);
  EXPECT_EQ(mapAddMarginalRepresentationSite(doc_, site_, nullptr, &frame_), 0);
  EXPECT_EQ(mapAddMarginalRepresentationSite(doc_, site_, Template("FRAME\n").c_str(), nullptr), 0);
  EXPECT_EQ(mapAddMarginalRepresentationSiteUn(doc_, site_, nullptr, &frame_, 0, nullptr), 0);
  const std::string longText(600, 'x');
  const std::string path = Template(
      "FRAME\n"
      ".RSCLINE 62131000 0 0\n"
      ".RSCLINE 62131000 nan 0 10 0\n"
      ".RSCLINE 62131000 0 0 inf 0\n"
      ".RSCLINE 99999999999 0 0 1e308 0\n"
      ".RSCLINE 62131000 0 0 1e15 0\n"
      ".RSCFRAME 0 nan 0 62131000\n"
      ".RSCTEXT 91000000 1 0 0 1 0\n"
      ".RSCTEXT 91000000 1 0 0 nan 0 0 text\n"
      ".RSCTEXT 91000000 1 0 0 1 0 0 " + longText + "\n"
      ".DIRECTION 12345 1 10 0 0\n"
      ".DIRECTION 62131000 1 nan 0 0\n"
      ".GEOTEXT 91000000 nan\n"
      ".GEOTEXT 91000000 0.0011 nan\n" +
      longText + "\n");
  EXPECT_EQ(mapAddMarginalRepresentationSiteUn(doc_, site_, U(path).c_str(), &frame_, 0, nullptr), 1);
  // The huge but finite line is stored; of the long title only the first
  // piece (259 bytes in all) makes an object.
  const std::vector<Stored> s = Objects();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_NEAR(s[0].contours.at(0).at(1).X, frame_.X1 + 1e17, 1e3);
  EXPECT_EQ(s[1].text, std::string(259 - std::strlen(".RSCTEXT 91000000 1 0 0 1 0 0 "), 'x'));
}

// Graticule labels on a UTM frame sit where cs2cs puts the parallels and
// meridians on the frame's edges (within 1 m), with the table's texts; a
// step of 0 counts as one degree.
TEST_F(SiteService, GraticuleLabelsSitOnTheFrameWherePROJPutsThem) {
  KST_NEED(test::HaveCs2cs(), "proj-bin (cs2cs)");
  Open(100000);
  // About 45.1 to 45.3 degrees north, 37.7 to 37.9 east (west of the axis
  // meridian 39, so parallels and meridians run slanted across the frame).
  DFRAME frame{5000000, 400000, 5020000, 415000};
  ASSERT_EQ(mapIsGeoSupported(doc_), 1);
  const std::string path = Template("FRAME\n.GEOTEXT 91000000 0.05 2\n");
  ASSERT_EQ(mapAddMarginalRepresentationSite(doc_, site_, path.c_str(), &frame), 1);
  const std::vector<Stored> s = Objects();
  ASSERT_GT(s.size(), 4u);
  const std::string utm = "+proj=utm +zone=37 +datum=WGS84 +units=m +no_defs";
  int parallels = 0, meridians = 0;
  for (const Stored& t : s) {
    ASSERT_EQ(t.local, 3);
    const std::vector<DOUBLEPOINT>& c = t.contours.at(0);
    double lat = 0, lon = 0;
    if (t.horizontal == 2 || t.horizontal == 0) {
      // A parallel: on the west edge the title ends 200 m (h = 2 mm) west
      // of the crossing, on the east edge it starts 200 m east of it.
      const bool west = t.horizontal == 2;
      ASSERT_TRUE(test::Cs2cs(utm, c[0].X, west ? frame.Y1 : frame.Y2, &lat, &lon));
      EXPECT_NEAR(west ? c[1].Y : c[0].Y, west ? frame.Y1 - 200 : frame.Y2 + 200, 1e-6);
      const double minutes = std::round(lat * 60);
      EXPECT_NEAR(lat * 60, minutes, 1.0 / 1852) << t.text;  // one metre of latitude in arc minutes
      EXPECT_EQ(t.text, GraticuleLabel(minutes / 60 * kDegree));
      ++parallels;
    } else {
      // A meridian: a centred title 200 m outside the south or north edge.
      ASSERT_EQ(t.horizontal, 6);
      const bool south = c[0].X < frame.X1;
      EXPECT_NEAR(c[0].X, south ? frame.X1 - 200 : frame.X2 + 200, 1e-6);
      const double y = (c[0].Y + c[1].Y) / 2;
      ASSERT_TRUE(test::Cs2cs(utm, south ? frame.X1 : frame.X2, y, &lat, &lon));
      const double minutes = std::round(lon * 60);
      EXPECT_NEAR(lon * 60, minutes, 1.0 / 1300) << t.text;  // about a metre of longitude here
      EXPECT_EQ(t.text, GraticuleLabel(minutes / 60 * kDegree));
      EXPECT_EQ(t.vertical, south ? 0 : 24) << t.text;
      ++meridians;
    }
  }
  EXPECT_GE(parallels, 4);
  EXPECT_GE(meridians, 4);
  // Step 0: one degree; the frame lies between 45 and 46 degrees north and
  // 37 and 38 east, so no line of whole degrees crosses it.
  const int before = Count();
  ASSERT_EQ(mapAddMarginalRepresentationSite(doc_, site_, Template("FRAME\n.GEOTEXT 91000000 0 2\n").c_str(), &frame),
            1);
  EXPECT_EQ(Count(), before);
}

}  // namespace
}  // namespace kst
