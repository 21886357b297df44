// The library's own feature collections read back: maps in UTM zone 35,
// Gauss-Krueger zone 5, geographic degrees and a local plan, each holding
// a point, a line, a line of three parts, an area with two holes, a
// multipolygon of three polygons (two with holes) and a label, exported as
// GML, WFS and GeoJSON in the map's plane metres, WGS 84 and SK-42
// degrees, to a file and into memory, and imported into a fresh map of the
// same classifier and system. Every object comes back within 1 cm with its
// contours, multipolygon marks and area; OGR (python3's osgeo) reads every
// feature with its geometry type and coordinates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/epsg_tables.h"
#include "common/gml_schema.h"
#include "common/oracle.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "formats/kst_gml_feature.h"
#include "kstmap.h"
#include "platform/kst_text.h"

namespace kst::test {
namespace {

std::u16string U(const std::string& text) { return Utf8ToUtf16(text); }
constexpr double kDeg = 3.14159265358979323846 / 180;

struct MapCase {
  const char* name;
  int mapType;
  double axisDegrees;
  int ellipsoid;
  bool geodetic;  // the map has a geodetic system
};

const MapCase kMaps[] = {
    {"utm35", 11, 27, 9, true},  // UTM zone 35 on WGS 84
    {"gk5", 1, 27, 1, true},     // SK-42 Gauss-Krueger zone 5
    {"geo", 16, 0, 9, true},     // WGS 84 degrees
    {"plan", 5, 0, 0, false},    // a plan without a geodetic system
};

// An object as the comparison needs it: plane points of each contour.
struct Shape {
  int key = 0, code = 0, local = 0, multi = 0;
  std::vector<int> marks;  // multipolygon marks of the subobjects from 1
  std::vector<std::vector<DOUBLEPOINT>> contours;
  double square = 0, length = 0;
  std::u16string text;
};

Shape ShapeOf(HOBJ h) {
  Shape s;
  s.key = mapObjectKey(h);
  s.code = mapObjectExcode(h);
  s.local = mapObjectLocal(h);
  s.multi = mapIsMultiPolygon(h);
  for (int n = 1; s.multi && n < mapPolyCount(h); ++n) s.marks.push_back(mapGetSubjectMultiFlag(h, n));
  for (int n = 0; n < mapPolyCount(h); ++n) {
    std::vector<DOUBLEPOINT> points;
    for (int k = 1; k <= mapPointCount(h, n); ++k) points.push_back({mapXPlane(h, k, n), mapYPlane(h, k, n)});
    s.contours.push_back(points);
  }
  s.square = mapSquare(h);
  s.length = mapLength(h);
  WCHAR text[256] = {};
  if (s.local == 3 && mapGetTextUn(h, text, sizeof text, 0)) s.text = text;
  return s;
}

std::vector<Shape> Shapes(HMAP doc) {
  std::vector<Shape> out;
  HOBJ h = mapCreateObject(doc, 1, 0x7FFC7FFC, 0);
  for (int n = 1; n <= mapGetObjectCount(doc, 1); ++n)
    if (mapReadObjectByNumber(doc, 0, h, 1, n) == h) out.push_back(ShapeOf(h));
  mapFreeObject(h);
  return out;
}

// What OGR reads, one line per feature: the number after the last '.' of
// its identifier, the geometry name, the number of its parts and every
// coordinate pair of its rings and parts in order.
constexpr const char* kOgrScript =
    "import sys\n"
    "from osgeo import ogr\n"
    "ds = ogr.Open(sys.argv[1])\n"
    "if ds is None: sys.exit(0)\n"
    "def walk(g, out):\n"
    "  if g.GetGeometryCount() > 0:\n"
    "    for k in range(g.GetGeometryCount()): walk(g.GetGeometryRef(k), out)\n"
    "  else:\n"
    "    for p in range(g.GetPointCount()): out.extend((g.GetX(p), g.GetY(p)))\n"
    "for i in range(ds.GetLayerCount()):\n"
    "  for f in ds.GetLayer(i):\n"
    "    name = 'gml_id' if f.GetFieldIndex('gml_id') >= 0 else 'id'\n"
    "    ident = f.GetFieldAsString(name) if f.GetFieldIndex(name) >= 0 else ''\n"
    "    g = f.GetGeometryRef()\n"
    "    if g is None:\n"
    "      print(ident.split('.')[-1], 'NULL', 0); continue\n"
    "    out = []\n"
    "    walk(g, out)\n"
    "    name = g.GetGeometryName()\n"
    "    if name == 'GEOMETRYCOLLECTION':\n"
    "      name += ':' + ','.join(g.GetGeometryRef(k).GetGeometryName() for k in range(g.GetGeometryCount()))\n"
    "    print(ident.split('.')[-1], name, g.GetGeometryCount(), ' '.join('%.10f' % v for v in out))\n";

struct OgrFeature {
  std::string type;
  int parts = 0;
  std::vector<double> values;
};

class GmlRoundTripTest : public testing::Test {
 protected:
  void SetUp() override {
    const std::vector<uint8_t> rsc = SmallClassifier().Build();
    WriteBytes(dir_.file("map.rsc"), std::vector<unsigned char>(rsc.begin(), rsc.end()));
    WriteText(dir_.file("ogr.py"), kOgrScript);
  }

  HMAP Create(const MapCase& m, const std::string& file) {
    SITEPARMEXUN parm{};
    parm.Length = sizeof parm;
    std::memcpy(parm.Name, u"Round", 12);
    parm.MapType = m.mapType;
    parm.Scale = 10000;
    parm.AxisMeridian = m.axisDegrees * kDeg;
    parm.EllipsoideKind = m.ellipsoid;
    return mapCreateSiteUn(U(dir_.file(file)).c_str(), U(dir_.file("map.rsc")).c_str(), &parm);
  }

  // The source map of the case with its six objects, closed and opened
  // again; near X 6,095 km, Y 527 km where the map has such a plane.
  HMAP Source(const MapCase& m) {
    const std::string file = std::string("source_") + m.name + ".sit";
    HMAP doc = Create(m, file);
    EXPECT_NE(doc, 0) << m.name;
    if (!doc) return 0;
    double x0 = 6094876, y0 = 527506;
    if (m.geodetic) {
      double b = 55 * kDeg, l = 27.5 * kDeg, h = 0;
      EXPECT_EQ(mapGeoWGS84ToPlane3D(doc, &b, &l, &h), 1) << m.name;
      x0 = b;
      y0 = l;
    }
    auto add = [&](int code, int local, const std::vector<std::vector<std::pair<double, double>>>& contours,
                   const std::vector<int>& marks = {}, const char16_t* text = nullptr) {
      HOBJ h = mapCreateObject(doc, 1, 0x7FFC7FFC, 0);
      EXPECT_NE(mapRegisterObject(h, code, local), 0);
      for (size_t n = 0; n < contours.size(); ++n) {
        if (n > 0) mapCreateSubject(h);
        for (auto [x, y] : contours[n]) mapAppendPointPlane(h, x0 + x, y0 + y, int(n));
      }
      if (!marks.empty()) {
        mapSetMultiPolygon(h, 1);
        for (size_t n = 0; n < marks.size(); ++n) mapSetSubjectMultiFlag(h, int(n + 1), marks[n]);
      }
      if (text) mapPutTextUn(h, text, 0);
      const std::u16string name = u"Объект";
      mapAppendSemanticUnicode(h, 9, name.c_str(), int((name.size() + 1) * 2));
      EXPECT_GT(mapCommitObject(h), 0) << m.name << " " << code;
      mapFreeObject(h);
    };
    add(31410000, 2, {{{50.5, 60.25}}});
    add(62131000, 0, {{{100, 200}, {110, 210}, {125.5, 222.25}}});
    // Three parts that do not meet.
    add(62131000, 0,
        {{{300, 0}, {310, 5}, {320, 0}}, {{300, 40}, {330, 45}}, {{300, 80}, {305, 90}, {310, 80}, {320, 95}}});
    add(71111110, 1,
        {{{0, 400}, {0, 600}, {200, 600}, {200, 400}, {0, 400}},
         {{20, 420}, {20, 440}, {40, 440}, {40, 420}, {20, 420}},
         {{100, 500}, {100, 550}, {150, 550}, {100, 500}}});
    // Polygon 1 with a hole, polygon 2, polygon 3 (contour 3) with a hole.
    add(71111110, 1,
        {{{500, 0}, {500, 100}, {600, 100}, {600, 0}, {500, 0}},
         {{520, 20}, {520, 40}, {540, 40}, {520, 20}},
         {{700, 0}, {700, 50}, {750, 50}, {700, 0}},
         {{800, 0}, {800, 100}, {900, 100}, {900, 0}, {800, 0}},
         {{820, 20}, {820, 60}, {860, 60}, {860, 20}, {820, 20}}},
        {0, -1, -1, 3});
    add(91000000, 3, {{{0, 700}, {0, 800}}}, {}, u"Подпись");
    mapCloseData(doc);
    return mapOpenDataUn(U(dir_.file(file)).c_str(), 0);
  }

  // The objects an import stored in a fresh map of the case; the import's
  // count through count.
  std::vector<Shape> Import(const MapCase& m, const std::string& target, int form, const std::string& file,
                            const std::string* text, int& count) {
    count = -1;
    HMAP doc = Create(m, target);
    EXPECT_NE(doc, 0);
    if (!doc) return {};
    if (form == kFormJson) {
      count = gmlCreateObjectsFromJSON(doc, 0, U(dir_.file(file)).c_str());
    } else {
      HANDLE import = text ? gmlCreateObjectsFromXmlStream(doc, 0, text->data(), int(text->size()), 0, 0, 0, 0)
                           : gmlCreateObjectsFromXml(doc, 0, U(dir_.file(file)).c_str(), 0, 0, 0, 0);
      count = import ? gmlGetGmlCreateObjectsCount(import) : 0;
      gmlFreeGmlClassHandle(import);
    }
    std::vector<Shape> shapes = Shapes(doc);
    mapCloseData(doc);
    return shapes;
  }

  std::map<int, OgrFeature> Ogr(const std::string& file) {
    std::map<int, OgrFeature> out;
    std::istringstream lines(
        CommandOutput("/usr/bin/python3 '" + dir_.file("ogr.py") + "' '" + dir_.file(file) + "' 2>/dev/null"));
    for (std::string line; std::getline(lines, line);) {
      std::istringstream in(line);
      int key = 0;
      OgrFeature f;
      if (!(in >> key >> f.type >> f.parts)) continue;
      for (double v; in >> v;) f.values.push_back(v);
      out[key] = f;
    }
    return out;
  }

  ScratchDir dir_{"gmlroundtrip"};
  EpsgTablesWithUtm35 tables_{dir_};
};

void ExpectSame(const std::vector<Shape>& source, const std::vector<Shape>& back, const std::string& what) {
  ASSERT_EQ(back.size(), source.size()) << what;
  for (size_t i = 0; i < source.size(); ++i) {
    const Shape &a = source[i], &b = back[i];
    const std::string at = what + " object " + std::to_string(i + 1);
    EXPECT_EQ(b.code, a.code) << at;
    EXPECT_EQ(b.local, a.local) << at;
    EXPECT_EQ(b.text, a.text) << at;
    EXPECT_EQ(b.multi, a.multi) << at;
    EXPECT_EQ(b.marks, a.marks) << at;
    // Equal up to the rounding of the coordinates in the file: 1 mm along
    // the perimeter.
    EXPECT_NEAR(b.square, a.square, 1e-3 * a.length) << at;
    ASSERT_EQ(b.contours.size(), a.contours.size()) << at;
    double off = 0;  // the largest distance of a point from its source
    for (size_t n = 0; n < a.contours.size(); ++n) {
      ASSERT_EQ(b.contours[n].size(), a.contours[n].size()) << at << " contour " << n;
      for (size_t k = 0; k < a.contours[n].size(); ++k)
        off = std::max(off, std::hypot(b.contours[n][k].X - a.contours[n][k].X, b.contours[n][k].Y - a.contours[n][k].Y));
    }
    EXPECT_LE(off, 0.01) << at << ": " << b.contours[0][0].X << " " << b.contours[0][0].Y << " for "
                         << a.contours[0][0].X << " " << a.contours[0][0].Y;
  }
}

// The geometry name OGR gives an object of the source, with the types of
// the members of a collection (a gml:MultiGeometry is one).
std::string OgrType(const Shape& s, bool gml) {
  if (s.local == 2) return "POINT";
  if (s.local == 1 && !s.multi) return "POLYGON";
  if (s.local == 1) {
    if (!gml) return "MULTIPOLYGON";
    std::string type = "GEOMETRYCOLLECTION:POLYGON";
    for (int mark : s.marks)
      if (mark == -1) type += ",POLYGON";
    return type;
  }
  return s.contours.size() > 1 ? "MULTILINESTRING" : "LINESTRING";
}

// The number of parts OGR counts: rings of a polygon, polygons of a
// multipolygon, lines of a multi-line.
int OgrParts(const Shape& s) {
  if (s.local == 1 && s.multi) return 1 + int(std::count(s.marks.begin(), s.marks.end(), -1));
  if (s.local == 1 || s.contours.size() > 1) return int(s.contours.size());
  return 0;
}

// Exports of every map in every form and system, to a file and into
// memory, read back by the library and by OGR.
TEST_F(GmlRoundTripTest, OwnExportsImportIntoTheSamePlaces) {
  const bool ogr = Wanted(HavePython3Module("osgeo.ogr"), "python3-gdal");
  for (const MapCase& m : kMaps) {
    SCOPED_TRACE(m.name);
    HMAP doc = Source(m);
    ASSERT_NE(doc, 0);
    const std::vector<Shape> source = Shapes(doc);
    ASSERT_EQ(source.size(), 6u);
    ASSERT_EQ(source[4].marks, (std::vector<int>{0, -1, -1, 3}));
    const std::u16string xsd = U(dir_.file(std::string(m.name) + ".xsd"));
    ASSERT_EQ(mapRscSaveToXSD(mapGetRscIdent(doc, 0), xsd.c_str(), nullptr, nullptr), 1);
    HANDLE schema = gmlOpen(doc, Utf16ToUtf8(xsd).c_str());
    ASSERT_NE(schema, 0);
    HANDLE sk42 = mapCreateUserSystemParametersByEpsg(4284);
    ASSERT_NE(sk42, 0);
    for (int epsg : {0, 4326, 4284}) {
      // A plan has no degrees. A GeoJSON in plane metres names the plane's
      // system, which neither a geographic map nor a plan has (the first
      // refuses such an export, the second writes its metres as they are).
      if (!m.geodetic && epsg) continue;
      for (int form : {kFormGml, kFormWfs, kFormJson}) {
        if (form == kFormJson && epsg == 0 && (m.mapType == 16 || !m.geodetic)) continue;
        const std::string what = std::string(m.name) + " form " + std::to_string(form) + " epsg " + std::to_string(epsg);
        SCOPED_TRACE(what);
        const std::string base = std::string(m.name) + "_" + std::to_string(form) + "_" + std::to_string(epsg);
        const std::string file = base + (form == kFormJson ? ".json" : form == kFormWfs ? ".wfs.xml" : ".gml");
        ASSERT_EQ(gmlGetFeaturiesPro(schema, doc, 0, 0, 0, nullptr, 0, 0, epsg, nullptr, 3, form,
                                     U(dir_.file(file)).c_str(), nullptr, -1, 0, 0, nullptr, 0),
                  6);
        int result = 0;
        HANDLE writer = gmlGetFeaturiesProInMemory(schema, doc, 0, 0, 0, nullptr, 0, 0, epsg, nullptr, 3, form,
                                                   nullptr, -1, 0, &result, nullptr, 0);
        ASSERT_NE(writer, 0);
        EXPECT_EQ(result, 6);
        int length = 0;
        const char* pool = gmlGetFeaturiesPoint(writer, &length);
        const std::string memory(pool ? pool : "", pool ? size_t(length) : 0);
        gmlFreeFeaturiesPoint(writer);
        EXPECT_EQ(memory, ReadText(dir_.file(file)));
        if (form == kFormGml && Wanted(HaveGmlValidator(), "libxml2-utils (xmllint)")) {
          EXPECT_EQ(GmlSchemaErrors(Utf16ToUtf8(xsd), dir_.file(file)), "");
        }

        int count = 0;
        ExpectSame(source, Import(m, base + "_file.sit", form, file, nullptr, count), what + " file");
        EXPECT_EQ(count, 6);
        if (form != kFormJson) {
          ExpectSame(source, Import(m, base + "_memory.sit", form, file, &memory, count), what + " memory");
          EXPECT_EQ(count, 6);
        }

        if (!ogr) continue;
        const std::map<int, OgrFeature> read = Ogr(file);
        EXPECT_EQ(read.size(), source.size()) << ReadText(dir_.file(file));
        for (const Shape& s : source) {
          const auto found = read.find(s.key);
          if (found == read.end()) {
            ADD_FAILURE() << "OGR has no feature " << s.key;
            continue;
          }
          const OgrFeature& f = found->second;
          EXPECT_EQ(f.type, OgrType(s, form != kFormJson)) << "feature " << s.key;
          EXPECT_EQ(f.parts, OgrParts(s)) << "feature " << s.key;
          // GML in plane metres keeps X (north) first; degrees and GeoJSON
          // come east (longitude) first.
          std::vector<double> expected;
          for (const auto& contour : s.contours)
            for (DOUBLEPOINT p : contour) {
              double x = p.X, y = p.Y;
              if (epsg) {
                mapPlaneToGeoWGS84(doc, &x, &y);
                if (epsg == 4284) mapGeoWGS84ToUserGeo(sk42, &x, &y);
                x /= kDeg;
                y /= kDeg;
              }
              const bool xFirst = epsg == 0 && form != kFormJson;
              expected.push_back(xFirst ? x : y);
              expected.push_back(xFirst ? y : x);
            }
          ASSERT_EQ(f.values.size(), expected.size()) << "feature " << s.key;
          double off = 0;
          for (size_t i = 0; i < expected.size(); ++i) off = std::max(off, std::fabs(f.values[i] - expected[i]));
          EXPECT_LE(off, epsg ? 2e-8 : 1e-6) << "feature " << s.key << ": " << f.values[0] << " " << f.values[1]
                                             << " for " << expected[0] << " " << expected[1];
        }
      }
    }
    mapDeleteUserSystemParameters(sk42);
    gmlClose(schema);
    mapCloseData(doc);
  }
}

}  // namespace
}  // namespace kst::test
