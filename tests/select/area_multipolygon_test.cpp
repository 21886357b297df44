// Selection by area through the document's interface where the object or
// the area is a multipolygon (outer rings marked -1, holes marked with the
// contour of their outer ring) or a polygon with a hole, judged by shapely
// on the same polygons: mode 1 is `intersects`, mode 2 the area's
// `contains`, mode 4 not `intersects`. The map is one of UTM zone 35 with
// the objects near X 6,098 km, Y 528 km, or a plane map of whole metres with
// them near the origin.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "common/map_writer.h"
#include "common/oracle.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "kstmap.h"
#include "platform/kst_text.h"

namespace kst::test {
namespace {

using Ring = std::vector<DOUBLEPOINT>;

// X1..X2 x Y1..Y2, closed.
Ring Box(double x1, double x2, double y1, double y2) { return {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}, {x1, y1}}; }
// A 4 m square with its corner at (x, y).
Ring Square(double x, double y) { return Box(x, x + 4, y, y + 4); }

// An object: its local (0 line, 1 area, 2 point), contours and the marks
// of its contours from 1 (none: no multipolygon descriptor).
struct Shape {
  const char* name;
  int local;
  std::vector<Ring> contours;
  std::vector<int> marks;
};

const Shape kThree{"three", 1,
                   {Box(0, 200, 1000, 1200), Box(0, 200, 1400, 1600), Box(50, 150, 1050, 1150),
                    Box(50, 100, 1450, 1550), Box(400, 500, 1000, 1100)},
                   {-1, 0, 1, -1}};
const Shape kIsland{"island", 1,
                    {Box(1000, 1300, 0, 300), Box(1050, 1250, 50, 250), Box(1100, 1200, 100, 200)},
                    {0, -1}};
// One polygon with an L-shaped hole, no descriptor (as the import makes a
// polygon with holes).
const Shape kNotch{"notch", 1,
                   {Box(0, 300, 2000, 2300),
                    {{50, 2050}, {250, 2050}, {250, 2100}, {100, 2100}, {100, 2250}, {50, 2250}, {50, 2050}}},
                   {}};

struct Place {
  const char* name;
  bool utm;
  double x0, y0;
};

void PrintTo(const Place& place, std::ostream* out) { *out << place.name; }

class AreaMultipolygon : public ::testing::TestWithParam<Place> {
 protected:
  void SetUp() override {
    const Place& place = GetParam();
    if (place.utm) {
      const auto rsc = SmallClassifier().Build();
      const std::string name = WriteUtm35Map(dir_.path(), std::vector<unsigned char>(rsc.begin(), rsc.end()));
      doc_ = mapOpenDataUn(Utf8ToUtf16(name).c_str(), 0);
    } else {
      PassportLayout l;
      l.mapName = "Plane";
      l.rscName = "map.rsc";
      l.scale = 10000;
      l.deviceCapability = 10000;  // one metre per unit
      l.sheets = {SheetFilesLayout("0101")};
      WriteBytes(dir_.file("map.rsc"), SmallClassifier().Build());
      doc_ = mapOpenDataUn(Utf8ToUtf16(WriteSheetMap(dir_.path(), "plane.sit", l, {{}})).c_str(), 0);
    }
    ASSERT_NE(doc_, 0);
  }
  void TearDown() override {
    if (doc_) mapCloseData(doc_);
  }

  DOUBLEPOINT At(const DOUBLEPOINT& p) const { return DOUBLEPOINT{p.X + GetParam().x0, p.Y + GetParam().y0}; }

  // The object built on the map's sheet (not committed).
  HOBJ Make(const Shape& s) {
    static const int kCodes[] = {62131000, 71111110, 31410000};
    HOBJ h = mapCreateObject(doc_, 1, 0x7FFC7FFC, 0);
    EXPECT_NE(mapRegisterObject(h, kCodes[s.local], s.local), 0);
    for (size_t n = 0; n < s.contours.size(); ++n) {
      if (n > 0) mapCreateSubject(h);
      for (const DOUBLEPOINT& p : s.contours[n]) EXPECT_NE(mapAppendPointPlane(h, At(p).X, At(p).Y, int(n)), 0);
    }
    if (!s.marks.empty()) {
      EXPECT_EQ(mapSetMultiPolygonEx(h, 1, 0), 1);
      for (size_t n = 0; n < s.marks.size(); ++n) mapSetSubjectMultiFlag(h, int(n + 1), s.marks[n]);
    }
    return h;
  }
  // The object stored; its number.
  int Store(const Shape& s) {
    HOBJ h = Make(s);
    EXPECT_GT(mapCommitObject(h), 0);
    const int number = mapObjectNumber(h);
    EXPECT_EQ(mapIsMultiPolygon(h), s.marks.empty() ? 0 : 1) << s.name;
    mapFreeObject(h);
    return number;
  }
  // The numbers the area selects in the mode.
  std::vector<int> Selected(HOBJ area, int mode, int subject) {
    EXPECT_EQ(mapSelectAreaPro(doc_, area, 0, 0, mode, 0, 1, 0, subject), 1);
    std::vector<int> found;
    HOBJ h = mapCreateObject(doc_, 1, 0x7FFC7FFC, 0);
    for (int flags = 0; mapTotalSeekObject(doc_, h, flags); flags = 4) found.push_back(mapObjectNumber(h));
    mapFreeObject(h);
    mapUnselectArea(doc_);
    return found;
  }

  std::string Wkt(const Shape& s) const {
    std::ostringstream out;
    out.precision(17);
    auto ring = [&](const Ring& r) {
      out << '(';
      for (size_t k = 0; k < r.size(); ++k) out << (k ? ", " : "") << At(r[k]).X << ' ' << At(r[k]).Y;
      out << ')';
    };
    if (s.local == 2) {
      out << "POINT ";
      ring(s.contours[0]);
      return out.str();
    }
    if (s.local == 0) {
      out << "LINESTRING ";
      ring(s.contours[0]);
      return out.str();
    }
    // The polygons: each outer ring with the contours marked as its holes.
    std::vector<int> marks{-1};
    if (s.marks.empty())
      marks.resize(s.contours.size(), 0);
    else
      marks.insert(marks.end(), s.marks.begin(), s.marks.end());
    out << "MULTIPOLYGON (";
    bool first = true;
    for (size_t o = 0; o < s.contours.size(); ++o) {
      if (marks[o] >= 0) continue;
      out << (first ? "(" : ", (");
      first = false;
      ring(s.contours[o]);
      for (size_t h = 0; h < s.contours.size(); ++h)
        if (marks[h] == int(o)) out << ", ", ring(s.contours[h]);
      out << ')';
    }
    out << ')';
    return out.str();
  }
  // shapely's intersects and contains of each area with its object.
  struct Judgement {
    bool intersects, contains;
  };
  std::vector<Judgement> Shapely(const std::vector<std::pair<Shape, Shape>>& pairs) {
    std::string script = "from shapely import wkt\npairs = [\n";
    for (const auto& [area, object] : pairs) script += "  ('" + Wkt(area) + "', '" + Wkt(object) + "'),\n";
    script +=
        "]\nfor a, o in pairs:\n"
        "  a, o = wkt.loads(a), wkt.loads(o)\n"
        "  assert a.is_valid and o.is_valid\n"
        "  print(int(a.intersects(o)), int(a.contains(o)))\n";
    WriteText(dir_.file("judge.py"), script);
    std::istringstream in(CommandOutput("/usr/bin/python3 " + dir_.file("judge.py") + " 2>&1"));
    std::vector<Judgement> out;
    for (int i = 0, c = 0; in >> i >> c;) out.push_back(Judgement{i == 1, c == 1});
    EXPECT_EQ(out.size(), pairs.size()) << script;
    return out;
  }

  ScratchDir dir_{"select_area_multi"};
  HMAP doc_ = 0;
};

bool Has(const std::vector<int>& found, int number) {
  return std::find(found.begin(), found.end(), number) != found.end();
}

// A small area in any polygon of "three" (or of a polygon with a hole) away
// from its holes meets the object; one in a hole does not, and is outside
// it. An area whose corners lie in the L-shaped hole while a side cuts
// through the polygon meets it.
TEST_P(AreaMultipolygon, AnAreaMeetsAPolygonOfTheObjectOutsideItsHoles) {
  KST_NEED(HavePython3Module("shapely"), "python3-shapely");
  const int three = Store(kThree), notch = Store(kNotch);
  const struct {
    const char* what;
    Ring area;
    const Shape* object;
  } cases[] = {
      {"inside polygon 2", Square(20, 1420), &kThree},
      {"inside polygon 3", Square(450, 1050), &kThree},
      {"inside polygon 2 beside its hole", Square(150, 1500), &kThree},
      {"in the hole of polygon 1", Square(100, 1100), &kThree},
      {"inside polygon 1", Square(20, 1020), &kThree},
      {"across the side of polygon 1's hole", Square(148, 1100), &kThree},
      {"across the outer ring of polygon 2", Square(198, 1500), &kThree},
      {"between the polygons", Square(300, 1300), &kThree},
      {"in the hole of a polygon with a hole", Square(60, 2060), &kNotch},
      {"inside a polygon with a hole", Square(150, 2150), &kNotch},
      {"corners in the hole, a side through the polygon", {{240, 2060}, {60, 2240}, {60, 2060}, {240, 2060}}, &kNotch},
  };
  std::vector<std::pair<Shape, Shape>> pairs;
  for (const auto& c : cases) pairs.push_back({Shape{c.what, 1, {c.area}, {}}, *c.object});
  const std::vector<Judgement> judged = Shapely(pairs);
  ASSERT_EQ(judged.size(), pairs.size());
  for (size_t i = 0; i < pairs.size(); ++i) {
    const int number = cases[i].object == &kThree ? three : notch;
    HOBJ area = Make(pairs[i].first);
    EXPECT_EQ(Has(Selected(area, 1, 0), number), judged[i].intersects) << cases[i].what << ": mode 1";
    EXPECT_EQ(Has(Selected(area, 4, 0), number), !judged[i].intersects) << cases[i].what << ": mode 4";
    mapFreeObject(area);
  }
}

// With "island" as the area (every contour taking part), an object on the
// island in the lake lies inside the area; one in the lake lies outside,
// and one that crosses or covers the lake is not inside.
TEST_P(AreaMultipolygon, AnIslandInALakeHoldsItsObjects) {
  KST_NEED(HavePython3Module("shapely"), "python3-shapely");
  const int island = Store(kIsland);
  const std::vector<Shape> objects = {
      {"a point on the island", 2, {{{1150, 150}}}, {}},
      {"a point near the island's corner", 2, {{{1195, 196}}}, {}},
      {"a point in the lake", 2, {{{1070, 70}}}, {}},
      {"a point on the shore", 2, {{{1020, 20}}}, {}},
      {"a point beyond the shore", 2, {{{1275, 150}}}, {}},
      {"a point off the land", 2, {{{900, 150}}}, {}},
      {"an area on the island", 1, {Box(1140, 1160, 140, 160)}, {}},
      {"a line in the lake", 0, {{{1060, 60}, {1080, 60}}}, {}},
      {"a line across the island's shore", 0, {{{1150, 150}, {1150, 230}}}, {}},
      {"a line across the lake from shore to shore", 0, {{{1020, 150}, {1280, 150}}}, {}},
      {"an area around the lake", 1, {Box(1010, 1290, 10, 290)}, {}},
      {"an area around the lake with it as a hole", 1, {Box(1010, 1290, 10, 290), Box(1040, 1260, 40, 260)}, {}},
  };
  std::vector<int> numbers;
  std::vector<std::pair<Shape, Shape>> pairs;
  for (const Shape& s : objects) {
    numbers.push_back(Store(s));
    pairs.push_back({kIsland, s});
  }
  const std::vector<Judgement> judged = Shapely(pairs);
  ASSERT_EQ(judged.size(), pairs.size());
  HOBJ area = mapCreateObject(doc_, 1, 0x7FFC7FFC, 0);
  ASSERT_EQ(mapReadObjectByNumber(doc_, 0, area, 1, island), area);
  ASSERT_EQ(mapIsMultiPolygon(area), 1);
  const std::vector<int> touching = Selected(area, 1, 1), inside = Selected(area, 2, 1), outside = Selected(area, 4, 1);
  mapFreeObject(area);
  for (size_t i = 0; i < objects.size(); ++i) {
    EXPECT_EQ(Has(touching, numbers[i]), judged[i].intersects) << objects[i].name << ": mode 1";
    EXPECT_EQ(Has(inside, numbers[i]), judged[i].contains) << objects[i].name << ": mode 2";
    EXPECT_EQ(Has(outside, numbers[i]), !judged[i].intersects) << objects[i].name << ": mode 4";
  }
}

INSTANTIATE_TEST_SUITE_P(Maps, AreaMultipolygon,
                         ::testing::Values(Place{"Utm35", true, 6098000, 528000}, Place{"Origin", false, 0, 0}),
                         [](const ::testing::TestParamInfo<Place>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kst::test
