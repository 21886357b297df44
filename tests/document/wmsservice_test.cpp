// The web-service clients against a real service: MapServer's CGI program
// behind a loopback HTTP server (web_server.py) serving a GeoTIFF written
// here as WMS and WCS, and points as WFS. GDAL judges: its WMS driver
// fetches the same layer, box and size that the document's picture shows,
// and ogrinfo and gdalinfo read the local WFS and WCS files against GDAL's
// own WFS and WCS drivers on the same server. Server failures (HTTP 404 and
// 500, an exception report, a PNG cut short) open or draw nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/loopback_server.h"
#include "common/oracle.h"
#include "common/paint_picture.h"
#include "document/web_fixture.h"
#include "kstmap.h"
#include "matrix/kst_mtr.h"
#include "platform/kst_image_decode.h"

extern char** environ;

namespace kst::test {
namespace {

constexpr COLORREF kBack = 0x00FF00FF;  // magenta: no grey of the grid
// The scale denominators of zoom 0 of the two WMTS tile matrix sets: 256
// pixels of 0.28 mm over the equator's length, and over half of it.
constexpr double kMercatorScale0 = 559082264.0287178, kGeographicScale0 = kMercatorScale0 / 2;

bool OnPath(const std::string& tool) {
  return std::system(("command -v " + tool + " > /dev/null 2>&1").c_str()) == 0;
}

std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The value of a key of a query string.
std::string QueryValue(const std::string& query, const std::string& key) {
  std::stringstream s(query);
  std::string pair;
  while (std::getline(s, pair, '&')) {
    const size_t eq = pair.find('=');
    if (eq != std::string::npos && pair.substr(0, eq) == key) {
      std::string v = pair.substr(eq + 1), out;
      for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '%' && i + 2 < v.size()) {
          out += char(std::stoi(v.substr(i + 1, 2), nullptr, 16));
          i += 2;
        } else {
          out += v[i];
        }
      }
      return out;
    }
  }
  return "";
}

class WmsServiceTest : public WebClientTest {
 protected:
  static void SetUpTestSuite() {
    for (const auto& [tool, package] :
         {std::pair{"mapserv", "mapserver-bin (mapserv)"}, {"python3", "python3"}, {"gdal_translate", "gdal-bin (gdal_translate)"},
          {"gdalinfo", "gdal-bin (gdalinfo)"}, {"ogrinfo", "gdal-bin (ogrinfo)"}})
      if (!OnPath(tool)) {
        missing_ = package;
        return;
      }
    dir_ = new ScratchDir("wmsservice");
    const std::string d = dir_->path();
    // A 40 x 30 grid of bytes over 30..32 E, 50..51.5 N.
    {
      std::ofstream grid(d + "/grid.asc");
      grid << "ncols 40\nnrows 30\nxllcorner 30.0\nyllcorner 50.0\ncellsize 0.05\n";
      for (int r = 0; r < 30; ++r) {
        for (int c = 0; c < 40; ++c) grid << (r * 7 + c * 3) % 256 << (c < 39 ? " " : "\n");
      }
    }
    Shell("gdal_translate -q -a_srs EPSG:4326 -ot Byte " + d + "/grid.asc " + d + "/grid.tif");
    // The same values as a coverage in Gauss-Kruger zone 6 (500 m cells).
    Shell("gdal_translate -q -a_srs EPSG:28406 -a_ullr 6300000 5600000 6320000 5585000 -ot Byte " + d +
          "/grid.asc " + d + "/gk.tif");
    // And as a coverage in Gauss-Kruger zone 7.
    Shell("gdal_translate -q -a_srs EPSG:28407 -a_ullr 7500000 5600000 7520000 5585000 -ot Byte " + d +
          "/grid.asc " + d + "/gk7.tif");
    {
      std::ofstream points(d + "/points.geojson");
      points << R"({"type":"FeatureCollection","features":[)"
             << R"({"type":"Feature","properties":{"name":"a","value":1},"geometry":{"type":"Point","coordinates":[30.5,50.5]}},)"
             << R"({"type":"Feature","properties":{"name":"b","value":2},"geometry":{"type":"Point","coordinates":[31.5,51.0]}},)"
             << R"({"type":"Feature","properties":{"name":"c","value":3},"geometry":{"type":"Point","coordinates":[31.0,50.2]}}]})";
    }
    {
      std::ofstream map(d + "/service.map");
      map << "MAP\n NAME \"test\"\n EXTENT 30 50 32 51.5\n SIZE 400 300\n PROJECTION \"init=epsg:4326\" END\n"
          << " OUTPUTFORMAT NAME \"GTiff\" DRIVER \"GDAL/GTiff\" MIMETYPE \"image/tiff\" IMAGEMODE BYTE EXTENSION"
          << " \"tif\" END\n"
          << " WEB METADATA \"ows_enable_request\" \"*\" \"ows_srs\" \"EPSG:4326 EPSG:3857\" \"ows_title\" \"test\"\n"
          << "  \"ows_onlineresource\" \"http://127.0.0.1/wms?\" END END\n"
          << " LAYER NAME \"grid\" TYPE RASTER STATUS ON DATA \"" << d << "/grid.tif\"\n"
          << "  PROJECTION \"init=epsg:4326\" END PROCESSING \"RESAMPLE=NEAREST\"\n"
          << "  METADATA \"ows_title\" \"grid\" \"ows_extent\" \"30 50 32 51.5\" \"wcs_label\" \"grid\"\n"
          << "   \"wcs_rangeset_name\" \"values\" \"wcs_bandcount\" \"1\" \"wcs_imagemode\" \"BYTE\" END\n END\n"
          << " LAYER NAME \"gk\" TYPE RASTER STATUS ON DATA \"" << d << "/gk.tif\"\n"
          << "  PROJECTION \"init=epsg:28406\" END\n"
          << "  METADATA \"ows_title\" \"gk\" \"ows_srs\" \"EPSG:28406\" \"ows_extent\" \"6300000 5585000 6320000 5600000\"\n"
          << "   \"wcs_label\" \"gk\" \"wcs_rangeset_name\" \"values\" \"wcs_bandcount\" \"1\" \"wcs_imagemode\" \"BYTE\"\n"
          << "  END\n END\n"
          << " LAYER NAME \"gk7\" TYPE RASTER STATUS ON DATA \"" << d << "/gk7.tif\"\n"
          << "  PROJECTION \"init=epsg:28407\" END\n"
          << "  METADATA \"ows_title\" \"gk7\" \"ows_srs\" \"EPSG:28407\" \"ows_extent\" \"7500000 5585000 7520000 5600000\"\n"
          << "   \"wcs_label\" \"gk7\" \"wcs_rangeset_name\" \"values\" \"wcs_bandcount\" \"1\" \"wcs_imagemode\" \"BYTE\"\n"
          << "  END\n END\n"
          << " LAYER NAME \"points\" TYPE POINT STATUS ON CONNECTIONTYPE OGR CONNECTION \"" << d
          << "/points.geojson\"\n  PROJECTION \"init=epsg:4326\" END\n"
          << "  METADATA \"ows_title\" \"points\" \"gml_include_items\" \"all\" \"gml_featureid\" \"name\" END\n"
          << "  CLASS STYLE COLOR 255 0 0 SIZE 4 END END\n END\nEND\n";
    }
    {
      std::ofstream config(d + "/ms.conf");
      config << "CONFIG\n ENV\n  \"MS_MAPFILE\" \"" << d << "/service.map\"\n END\nEND\n";
    }
    port_ = server_.Start("web_server.py", {d + "/ms.conf", d + "/port", d + "/log"}, d + "/port");
    if (port_.empty()) missing_ = "the loopback web server (document/web_server.py did not start)";
    WriteWmtsCapabilities(d + "/wmts.xml");
  }
  // WMTS capabilities of the grid in a web-Mercator tile grid of zooms 0 to
  // 16 (tile matrix "z": 2^z by 2^z tiles of 256 pixels), and in a
  // geographic one ("geographic", EPSG:4326, zooms 0 to 12: 2^(z+1) by 2^z
  // tiles from 180 W, 90 N).
  static void WriteWmtsCapabilities(const std::string& path) {
    std::ofstream xml(path);
    const std::string url = "http://127.0.0.1:" + port_ + "/wms?";
    auto operation = [&](const char* name) {
      return std::string("<ows:Operation name=\"") + name + "\"><ows:DCP><ows:HTTP><ows:Get xlink:href=\"" + url +
             "\"><ows:Constraint name=\"GetEncoding\"><ows:AllowedValues><ows:Value>KVP</ows:Value>"
             "</ows:AllowedValues></ows:Constraint></ows:Get></ows:HTTP></ows:DCP></ows:Operation>";
    };
    xml << "<?xml version=\"1.0\"?>\n<Capabilities xmlns=\"http://www.opengis.net/wmts/1.0\" "
           "xmlns:ows=\"http://www.opengis.net/ows/1.1\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "version=\"1.0.0\">\n<ows:OperationsMetadata>"
        << operation("GetCapabilities") << operation("GetTile") << "</ows:OperationsMetadata>\n<Contents>\n"
        << "<Layer><ows:Title>grid</ows:Title><ows:WGS84BoundingBox><ows:LowerCorner>30 50</ows:LowerCorner>"
           "<ows:UpperCorner>32 51.5</ows:UpperCorner></ows:WGS84BoundingBox><ows:Identifier>grid</ows:Identifier>"
           "<Style isDefault=\"true\"><ows:Identifier>default</ows:Identifier></Style><Format>image/png</Format>"
           "<TileMatrixSetLink><TileMatrixSet>mercator</TileMatrixSet></TileMatrixSetLink>"
           "<TileMatrixSetLink><TileMatrixSet>geographic</TileMatrixSet></TileMatrixSetLink></Layer>\n";
    // One tile matrix set: zoom z has (columns << z) by 2^z tiles of 256
    // pixels at scale0 / 2^z.
    auto set = [&](const char* id, const char* crs, const char* topLeft, double scale0, int zooms, int columns) {
      xml << "<TileMatrixSet><ows:Identifier>" << id << "</ows:Identifier><ows:SupportedCRS>" << crs
          << "</ows:SupportedCRS>\n";
      for (int z = 0; z < zooms; ++z) {
        char matrix[512];
        std::snprintf(matrix, sizeof matrix,
                      "<TileMatrix><ows:Identifier>%d</ows:Identifier><ScaleDenominator>%.10f</ScaleDenominator>"
                      "<TopLeftCorner>%s</TopLeftCorner><TileWidth>256</TileWidth><TileHeight>256</TileHeight>"
                      "<MatrixWidth>%d</MatrixWidth><MatrixHeight>%d</MatrixHeight></TileMatrix>\n",
                      z, scale0 / double(1 << z), topLeft, columns << z, 1 << z);
        xml << matrix;
      }
      xml << "</TileMatrixSet>\n";
    };
    set("mercator", "urn:ogc:def:crs:EPSG::3857", "-20037508.342789244 20037508.342789244", kMercatorScale0, 17, 1);
    set("geographic", "urn:ogc:def:crs:EPSG::4326", "90 -180", kGeographicScale0, 13, 2);
    xml << "</Contents>\n</Capabilities>\n";
  }
  static void TearDownTestSuite() {
    server_.Stop();
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    WebClientTest::SetUp();
    KST_NEED(missing_.empty(), missing_);
  }
  static std::string Url(const std::string& path = "/wms") { return "http://127.0.0.1:" + port_ + path; }
  static std::u16string Wms(const std::string& path = "/wms", const std::string& more = "") {
    return Utf8ToUtf16("WMS#url=" + Url(path) + "&layers=grid&crs=EPSG:4326" + more);
  }
  // The last GetMap query the server saw.
  static std::string LastGetMap() {
    std::stringstream s(ReadText(dir_->file("log")));
    std::string line, last;
    while (std::getline(s, line))
      if (line.find("GetMap") != std::string::npos) last = line.substr(line.find('?') + 1);
    return last;
  }
  // Paints layer 1 of the document into an 80 x 60 canvas at the middle of
  // its picture, where the layer covers it whole.
  static void PaintMiddle(HMAP doc, Canvas& canvas) {
    int32_t w = 0, h = 0;
    mapGetPictureSize(doc, &w, &h);
    RECT rect{w / 2 - 40, h / 2 - 30, w / 2 + 40, h / 2 + 30};
    DFRAME frame{};
    EXPECT_EQ(mapPaintWMS(doc, 1, canvas.dc, 1, &rect, &frame), 1);
  }
  // Fetches with GDAL's WMS driver what the last GetMap asked (the same
  // layer, box and size, in the request's version) and expects the canvas to
  // show it pixel for pixel, covered whole by the grid.
  static void ExpectGdalsPicture(const Canvas& canvas, const std::string& path) {
    const std::string query = LastGetMap();
    ASSERT_FALSE(query.empty());
    const int width = std::stoi(QueryValue(query, "WIDTH")), height = std::stoi(QueryValue(query, "HEIGHT"));
    double box[4];
    ASSERT_EQ(std::sscanf(QueryValue(query, "BBOX").c_str(), "%lf,%lf,%lf,%lf", &box[0], &box[1], &box[2], &box[3]), 4);
    // 1.3.0 orders EPSG:4326 latitude first, 1.1.1 longitude first.
    const bool v13 = QueryValue(query, "VERSION") == "1.3.0";
    const double west = v13 ? box[1] : box[0], south = v13 ? box[0] : box[1];
    const double east = v13 ? box[3] : box[2], north = v13 ? box[2] : box[3];
    const std::string service = v13 ? "<Version>1.3.0</Version><CRS>EPSG:4326</CRS><BBoxOrder>yxYX</BBoxOrder>"
                                    : "<Version>1.1.1</Version><SRS>EPSG:4326</SRS>";
    const std::string xml = dir_->file("grid_wms.xml"), png = dir_->file("gdal.png");
    {
      std::ofstream description(xml);
      char window[512];
      std::snprintf(window, sizeof window,
                    "<DataWindow><UpperLeftX>%.12f</UpperLeftX><UpperLeftY>%.12f</UpperLeftY>"
                    "<LowerRightX>%.12f</LowerRightX><LowerRightY>%.12f</LowerRightY><SizeX>%d</SizeX>"
                    "<SizeY>%d</SizeY></DataWindow>",
                    west, north, east, south, width, height);
      description << "<GDAL_WMS><Service name=\"WMS\">" << service << "<ServerUrl>" << Url(path)
                  << "?</ServerUrl><ImageFormat>image/png</ImageFormat><Layers>grid</Layers>"
                  << "<Transparent>TRUE</Transparent></Service>" << window << "<BandsCount>4</BandsCount><BlockSizeX>"
                  << width << "</BlockSizeX><BlockSizeY>" << height << "</BlockSizeY></GDAL_WMS>\n";
    }
    std::remove(png.c_str());
    Shell("GDAL_HTTP_TIMEOUT=10 gdal_translate -q -of PNG " + xml + " " + png);
    const std::string bytes = ReadText(png);
    std::vector<uint32_t> gdal;
    int gw = 0, gh = 0;
    ASSERT_TRUE(DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &gdal, &gw, &gh));
    ASSERT_EQ(gw, width);
    ASSERT_EQ(gh, height);
    ASSERT_EQ(width, canvas.width) << "the layer covers the whole picture";
    ASSERT_EQ(height, canvas.height);
    int grey = 0;
    for (int y = 0; y < gh; ++y)
      for (int x = 0; x < gw; ++x) {
        const uint32_t p = gdal[size_t(y) * gw + x];  // 0xAARRGGBB
        const COLORREF expected =
            (p >> 24) == 255 ? COLORREF(((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16)) : kBack;
        ASSERT_EQ(canvas.At(x, y), expected) << x << ", " << y;
        grey += expected != kBack;
      }
    EXPECT_EQ(grey, width * height) << "the grid covers the picture";
  }
  static inline ScratchDir* dir_ = nullptr;
  static inline LoopbackServer server_;
  static inline std::string port_, missing_;
};

TEST_F(WmsServiceTest, TheDirectPathShowsWhatGdalsWmsDriverFetches) {
  const HMAP doc = mapOpenWMSUn(Wms().c_str());
  ASSERT_NE(doc, 0);
  mapSetBackColor(doc, kBack);
  Canvas canvas(80, 60);
  PaintMiddle(doc, canvas);
  ExpectGdalsPicture(canvas, "/wms");
  mapCloseData(doc);
}

TEST_F(WmsServiceTest, AService111IsAskedInItsOwnVersion) {
  // The service at "/wms111" speaks WMS 1.1.1 only: it refuses GetMap in
  // 1.3.0 and with CRS, and reads the box longitude first.
  const HMAP doc = mapOpenWMSUn(Wms("/wms111").c_str());
  ASSERT_NE(doc, 0);
  mapSetBackColor(doc, kBack);
  char version[64] = {};
  ASSERT_EQ(mapGetPortalVersion(doc, 1, version), 1);
  EXPECT_STREQ(version, "1.1.1") << "the version the capabilities name";
  Canvas canvas(80, 60);
  PaintMiddle(doc, canvas);
  const std::string query = LastGetMap();
  EXPECT_EQ(QueryValue(query, "VERSION"), "1.1.1");
  EXPECT_EQ(QueryValue(query, "SRS"), "EPSG:4326");
  EXPECT_EQ(QueryValue(query, "CRS"), "");
  double box[4];
  ASSERT_EQ(std::sscanf(QueryValue(query, "BBOX").c_str(), "%lf,%lf,%lf,%lf", &box[0], &box[1], &box[2], &box[3]), 4);
  EXPECT_TRUE(box[0] > 29 && box[2] < 33 && box[1] > 49 && box[3] < 52.5) << "x (longitude) first: " << query;
  ExpectGdalsPicture(canvas, "/wms111");
  mapCloseData(doc);
  // A 1.3.0 service is still asked in 1.3.0.
  const HMAP current = mapOpenWMSUn(Wms().c_str());
  ASSERT_NE(current, 0);
  ASSERT_EQ(mapGetPortalVersion(current, 1, version), 1);
  EXPECT_STREQ(version, "1.3.0");
  mapCloseData(current);
}

TEST_F(WmsServiceTest, ALayerInAnotherSystemAgreesWithGdalwarpWithinOnePixel) {
  // Layer 1 sets the document's system (geographic); layer 2 serves the same
  // grid in web Mercator and is drawn by mapping every picture pixel.
  const HMAP doc = mapOpenWMSUn(Wms().c_str());
  ASSERT_NE(doc, 0);
  mapSetBackColor(doc, kBack);
  ASSERT_EQ(mapOpenWMSForMapUn(doc, Utf8ToUtf16("WMS#url=" + Url() + "&layers=grid&crs=EPSG:3857").c_str()), 2);
  Canvas first(80, 60), second(80, 60);
  PaintMiddle(doc, first);
  const std::string direct = LastGetMap();  // the picture's own extent, 80 x 60
  ASSERT_EQ(QueryValue(direct, "WIDTH"), "80");
  double g[4];
  ASSERT_EQ(std::sscanf(QueryValue(direct, "BBOX").c_str(), "%lf,%lf,%lf,%lf", &g[0], &g[1], &g[2], &g[3]), 4);
  int32_t w = 0, h = 0;
  mapGetPictureSize(doc, &w, &h);
  RECT rect{w / 2 - 40, h / 2 - 30, w / 2 + 40, h / 2 + 30};
  DFRAME frame{};
  ASSERT_EQ(mapPaintWMS(doc, 2, second.dc, 1, &rect, &frame), 1);
  const std::string mapped = LastGetMap();
  ASSERT_NE(QueryValue(mapped, "CRS"), "EPSG:4326");
  const int iw = std::stoi(QueryValue(mapped, "WIDTH")), ih = std::stoi(QueryValue(mapped, "HEIGHT"));
  double m[4];
  ASSERT_EQ(std::sscanf(QueryValue(mapped, "BBOX").c_str(), "%lf,%lf,%lf,%lf", &m[0], &m[1], &m[2], &m[3]), 4);
  // The served Mercator image, warped by GDAL onto the picture's grid.
  const std::string xml = dir_->file("mercator.xml"), warped = dir_->file("warped.tif"), png = dir_->file("warped.png");
  {
    std::ofstream description(xml);
    description << "<GDAL_WMS><Service name=\"WMS\"><Version>1.3.0</Version><ServerUrl>" << Url()
                << "?</ServerUrl><CRS>EPSG:3857</CRS><ImageFormat>image/png</ImageFormat><Layers>grid</Layers>"
                << "<Transparent>TRUE</Transparent></Service><DataWindow><UpperLeftX>" << std::to_string(m[0])
                << "</UpperLeftX><UpperLeftY>" << std::to_string(m[3]) << "</UpperLeftY><LowerRightX>"
                << std::to_string(m[2]) << "</LowerRightX><LowerRightY>" << std::to_string(m[1])
                << "</LowerRightY><SizeX>" << iw << "</SizeX><SizeY>" << ih << "</SizeY></DataWindow>"
                << "<BandsCount>4</BandsCount><BlockSizeX>" << iw << "</BlockSizeX><BlockSizeY>" << ih
                << "</BlockSizeY></GDAL_WMS>\n";
  }
  char extent[200];
  std::snprintf(extent, sizeof extent, "%.12f %.12f %.12f %.12f", g[1], g[0], g[3], g[2]);
  Shell("GDAL_HTTP_TIMEOUT=10 gdalwarp -q -overwrite -r near -t_srs EPSG:4326 -te " + std::string(extent) +
        " -ts 80 60 " + xml + " " + warped + " 2>/dev/null");
  Shell("gdal_translate -q -of PNG " + warped + " " + png + " 2>/dev/null");
  const std::string bytes = ReadText(png);
  std::vector<uint32_t> gdal;
  int gw = 0, gh = 0;
  ASSERT_TRUE(DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &gdal, &gw, &gh));
  ASSERT_EQ(gw, 80);
  ASSERT_EQ(gh, 60);
  // Every drawn pixel has its value among GDAL's within one pixel.
  int matched = 0, drawn = 0;
  for (int y = 1; y < 59; ++y)
    for (int x = 1; x < 79; ++x) {
      const COLORREF ours = second.At(x, y);
      if (ours == kBack) continue;
      ++drawn;
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx) {
          const uint32_t p = gdal[size_t(y + dy) * gw + x + dx];
          found = ((p >> 16) & 0xFF) == (ours & 0xFF);
        }
      matched += found;
    }
  EXPECT_GT(drawn, 78 * 58 * 9 / 10) << "the grid covers the picture";
  EXPECT_EQ(matched, drawn);
  mapCloseData(doc);
}

TEST_F(WmsServiceTest, ATiledLayerComposesTheTilesGdalsWmtsDriverReads) {
  // Layer 1 (WMS, geographic) sets the document's system and the picture;
  // layer 2 is the same grid as WMTS tiles in web Mercator.
  const HMAP doc = mapOpenWMSUn(Wms().c_str());
  ASSERT_NE(doc, 0);
  mapSetBackColor(doc, kBack);
  const std::string wmts = "WMTS#url=" + Url() + "&layer=grid";
  ASSERT_EQ(mapOpenWMSForMapUn(doc, Utf8ToUtf16(wmts).c_str()), 2);
  EXPECT_EQ(Doc(doc)->GetWMSType(2), 1) << "a tiled layer";
  Canvas first(80, 60), second(80, 60);
  PaintMiddle(doc, first);
  const std::string direct = LastGetMap();
  double g[4];
  ASSERT_EQ(std::sscanf(QueryValue(direct, "BBOX").c_str(), "%lf,%lf,%lf,%lf", &g[0], &g[1], &g[2], &g[3]), 4);
  int32_t w = 0, h = 0;
  mapGetPictureSize(doc, &w, &h);
  RECT rect{w / 2 - 40, h / 2 - 30, w / 2 + 40, h / 2 + 30};
  DFRAME frame{};
  ASSERT_EQ(mapPaintWMS(doc, 2, second.dc, 1, &rect, &frame), 1);
  // The zoom the client read its tiles from.
  std::string zoom;
  {
    std::stringstream s(ReadText(dir_->file("log")));
    std::string line;
    while (std::getline(s, line))
      if (line.find("GetTile") != std::string::npos) zoom = QueryValue(line.substr(line.find('?') + 1), "TILEMATRIX");
  }
  ASSERT_FALSE(zoom.empty()) << "no tile was fetched";
  // GDAL's WMTS driver reads the same zoom; gdalwarp puts it on the grid of
  // the picture (geographic, 80 x 60).
  const std::string warped = dir_->file("wmts_warped.tif"), png = dir_->file("wmts_warped.png");
  char extent[200];
  std::snprintf(extent, sizeof extent, "%.12f %.12f %.12f %.12f", g[1], g[0], g[3], g[2]);
  Shell("GDAL_HTTP_TIMEOUT=10 gdalwarp -q -overwrite -r near -t_srs EPSG:4326 -te " + std::string(extent) +
        " -ts 80 60 \"WMTS:" + Url() + "?SERVICE=WMTS&REQUEST=GetCapabilities,layer=grid,tilematrixset=mercator,tilematrix=" + zoom +
        "\" " + warped + " 2>/dev/null");
  Shell("gdal_translate -q -of PNG " + warped + " " + png + " 2>/dev/null");
  const std::string bytes = ReadText(png);
  std::vector<uint32_t> gdal;
  int gw = 0, gh = 0;
  ASSERT_TRUE(DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &gdal, &gw, &gh));
  ASSERT_EQ(gw, 80);
  ASSERT_EQ(gh, 60);
  int matched = 0, drawn = 0;
  for (int y = 1; y < 59; ++y)
    for (int x = 1; x < 79; ++x) {
      const COLORREF ours = second.At(x, y);
      if (ours == kBack) continue;
      ++drawn;
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx) {
          const uint32_t p = gdal[size_t(y + dy) * gw + x + dx];
          found = (p >> 24) == 255 && ((p >> 16) & 0xFF) == (ours & 0xFF);
        }
      matched += found;
    }
  EXPECT_GT(drawn, 78 * 58 * 9 / 10) << "the tiles cover the picture";
  EXPECT_EQ(matched, drawn);
  // A layer the capabilities lack does not open; a tiled layer whose tiles
  // fail (HTTP 500) opens but draws nothing.
  EXPECT_EQ(mapOpenWMSForMapUn(doc, Utf8ToUtf16("WMTS#url=" + Url() + "&layer=nothing").c_str()), 0);
  ASSERT_EQ(mapOpenWMSForMapUn(doc, Utf8ToUtf16("WMTS#url=" + Url("/tilefail") + "&layer=grid").c_str()), 3);
  Canvas failed(80, 60);
  mapPaintWMS(doc, 3, failed.dc, 1, &rect, &frame);
  for (int y = 0; y < 60; y += 5)
    for (int x = 0; x < 80; x += 5) ASSERT_EQ(failed.At(x, y), kBack) << x << ", " << y;
  TKestrum* d = Doc(doc);
  EXPECT_EQ(d->ShowWMS(3, nullptr, d->GetPaintControl()), 0);
  mapCloseData(doc);
  // A tiled layer opened as a document sets its system and region: the
  // middle of its picture shows the grid's tiles.
  const HMAP tiled = mapOpenWMSUn(Utf8ToUtf16(wmts).c_str());
  ASSERT_NE(tiled, 0);
  mapSetBackColor(tiled, kBack);
  Canvas own(80, 60);
  PaintMiddle(tiled, own);
  int shown = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 80; ++x) shown += own.At(x, y) != kBack;
  EXPECT_GT(shown, 80 * 60 * 9 / 10);
  mapCloseData(tiled);
}

// The grid's colour (0x00RRGGBB grey) at a point in degrees as a layer
// without a key colour draws it: the background outside the grid and for
// value 1 (0x010101 stands for no key colour and is never drawn).
uint32_t GridColour(double latitude, double longitude) {
  if (!(latitude >= 50 && latitude < 51.5 && longitude >= 30 && longitude < 32)) return kBack & 0xFFFFFF;
  const int r = int((51.5 - latitude) / 0.05), c = int((longitude - 30) / 0.05);
  const uint32_t v = uint32_t((r * 7 + c * 3) % 256);
  return v == 1 ? kBack & 0xFFFFFF : v << 16 | v << 8 | v;
}

// The picture point (x right, y down) of a geographic point in degrees.
void GeoToPicture(HMAP doc, double latitude, double longitude, double& x, double& y) {
  double b = latitude * M_PI / 180, l = longitude * M_PI / 180;
  mapGeoToPlane(doc, &b, &l);
  mapPlaneToPicture(doc, &b, &l);
  x = b;
  y = l;
}

// Paints the picture rectangle and counts its pixels that show neither the
// grid's colour at their centre nor at any point within slack pixels of it.
int MisplacedPixels(HMAP doc, RECT rect, double slack) {
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  // Bottom-up rows: the top row is the last in memory.
  std::vector<uint32_t> rows(size_t(w) * h, 0);
  EXPECT_EQ(mapPaintToDib32(doc, reinterpret_cast<char*>(rows.data() + size_t(h - 1) * w), 4 * w, h, &rect), 1);
  int misplaced = 0;
  for (int j = 0; j < h; ++j)
    for (int k = 0; k < w; ++k) {
      const uint32_t ours = rows[size_t(h - 1 - j) * w + k] & 0xFFFFFF;
      bool found = false;
      const int steps = int(std::ceil(slack / 0.25));
      for (int a = 0; a <= 2 * steps && !found; ++a)
        for (int b = 0; b <= 2 * steps && !found; ++b) {
          // The centre first, then points out to the slack.
          const double dy = (a % 2 ? -1 : 1) * std::min(slack, (a + 1) / 2 * 0.25);
          const double dx = (b % 2 ? -1 : 1) * std::min(slack, (b + 1) / 2 * 0.25);
          double x = rect.left + k + 0.5 + dx, y = rect.top + j + 0.5 + dy;
          mapPictureToPlane(doc, &x, &y);
          mapPlaneToGeo(doc, &x, &y);
          found = GridColour(x * 180 / M_PI, y * 180 / M_PI) == ours;
        }
      misplaced += !found;
    }
  return misplaced;
}

TEST_F(WmsServiceTest, ALayerClippedOnAnySideLandsWithinHalfAPixel) {
  // Views over the grid's north-west and south-east corners, so each side
  // of the layer cuts the picture, at scales where the layer's edges fall
  // inside picture pixels: every painted pixel shows what the grid holds
  // within half a pixel of it, and for tiles also within half a tile pixel
  // (the zoom nearest the picture's resolution: at most 0.71 pixel).
  struct Case {
    std::string name;
    double scale, slack;
  };
  const std::string wmts = "WMTS#url=" + Url() + "&layer=grid&tilematrixset=";
  const Case cases[] = {
      {Utf16ToUtf8(Wms()), 700000, 0.5},
      {Utf16ToUtf8(Wms()), 130000, 0.5},
      {"WMS#url=" + Url() + "&layers=grid&crs=EPSG:3857", 700000, 0.5},
      {"WMS#url=" + Url() + "&layers=grid&crs=EPSG:3857", 130000, 0.5},
      {Utf16ToUtf8(Wms("/wms111")), 700000, 0.5},
      {Utf16ToUtf8(Wms("/wms111")), 130000, 0.5},
      {wmts + "mercator", 140000, 1.21},
      {wmts + "geographic", 2950000, 1.21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " at 1:" + std::to_string(int(c.scale)));
    const HMAP doc = mapOpenWMSUn(Utf8ToUtf16(c.name).c_str());
    ASSERT_NE(doc, 0);
    mapSetBackColor(doc, kBack);
    mapSetRealShowScale(doc, c.scale);
    int32_t w = 0, h = 0;
    mapGetPictureSize(doc, &w, &h);
    double x, y;
    GeoToPicture(doc, 51.5, 30, x, y);
    RECT north_west{std::max(0, int(x) - 37), std::max(0, int(y) - 13), 0, 0};
    north_west.right = north_west.left + 160;
    north_west.bottom = north_west.top + 120;
    GeoToPicture(doc, 50, 32, x, y);
    RECT south_east{0, 0, std::min(w, int(x) + 37), std::min(h, int(y) + 13)};
    south_east.left = south_east.right - 160;
    south_east.top = south_east.bottom - 120;
    EXPECT_EQ(MisplacedPixels(doc, north_west, c.slack), 0) << "north-west at " << north_west.left << ", "
                                                           << north_west.top;
    EXPECT_EQ(MisplacedPixels(doc, south_east, c.slack), 0) << "south-east at " << south_east.left << ", "
                                                           << south_east.top;
    mapCloseData(doc);
  }
}

TEST_F(WmsServiceTest, SettingTheViewScaleSnapsToATiledLayersOwnScale) {
  // The scale of each tile matrix set's zoom nearest (by ratio) to each
  // scale asked; the display scale set directly stays as asked.
  struct Set {
    const char* name;
    double scale0;
    int zooms;
  };
  for (const Set& set : {Set{"mercator", kMercatorScale0, 17}, Set{"geographic", kGeographicScale0, 13}}) {
    SCOPED_TRACE(set.name);
    const HMAP doc = mapOpenWMSUn(Utf8ToUtf16("WMTS#url=" + Url() + "&layer=grid&tilematrixset=" + set.name).c_str());
    ASSERT_NE(doc, 0);
    for (const double asked : {700000.0, 3000000.0, 140000.0}) {
      double nearest = set.scale0;
      for (int z = 0; z < set.zooms; ++z) {
        const double s = set.scale0 / double(1 << z);
        if (std::fabs(std::log(s / asked)) < std::fabs(std::log(nearest / asked))) nearest = s;
      }
      int32_t x = 100, y = 80;
      ASSERT_EQ(mapSetViewScale(doc, &x, &y, float(asked)), 1) << asked;
      EXPECT_NEAR(mapGetRealShowScale(doc), nearest, nearest * 1e-9) << asked;
      EXPECT_NEAR(mapSetRealShowScale(doc, asked), asked, asked * 1e-9);
    }
    mapCloseData(doc);
  }
}

TEST_F(WmsServiceTest, WfsAndWcsNamesResolveToLocalFilesThatGdalReadsAsTheService) {
  char16_t name[1024] = {};
  // The WFS layer's local file is a map of its features; the fetched GML
  // lies beside it.
  WriteBytes(dir_->file("map.rsc"), SmallClassifier().Build());
  const std::u16string wfs =
      Utf8ToUtf16("WFS#url=" + Url() + "&typenames=points&version=1.1.0&rsc=" + dir_->file("map.rsc"));
  ASSERT_EQ(mapGetRealWFSName(wfs.c_str(), name, sizeof name), 1);
  const std::string map = Utf16ToUtf8(name);
  ASSERT_EQ(map.substr(map.size() - 5), ".sitx");
  const std::string gml = map.substr(0, map.size() - 5) + ".gml";
  const std::string local = Shell("ogrinfo -ro -al -so " + gml + " 2>/dev/null");
  const std::string remote = Shell("ogrinfo -ro -al -so WFS:" + Url() + "?VERSION=1.1.0 points 2>/dev/null");
  auto count = [](const std::string& info) {
    const size_t at = info.find("Feature Count: ");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 15);
  };
  EXPECT_EQ(count(local), 3) << local;
  EXPECT_EQ(count(remote), 3) << remote;
  const HMAP features = mapOpenDataUn(name, 0);
  ASSERT_NE(features, 0);
  EXPECT_EQ(mapGetSiteObjectCount(features, 0), 3) << "the map holds every feature";
  mapCloseData(features);

  // The WCS layer's local file is a height matrix of the coverage; the
  // fetched GeoTIFF lies beside it. A geographic coverage makes none.
  EXPECT_EQ(mapGetRealWCSName(Utf8ToUtf16("WCS#url=" + Url() + "&coverage=grid").c_str(), name, sizeof name), 0);
  const std::u16string wcs = Utf8ToUtf16("WCS#url=" + Url() + "&coverage=gk&crs=EPSG:28406");
  ASSERT_EQ(mapGetRealWCSName(wcs.c_str(), name, sizeof name), 1);
  const std::string mtw = Utf16ToUtf8(name);
  ASSERT_EQ(mtw.substr(mtw.size() - 4), ".mtw");
  const std::string tif = mtw.substr(0, mtw.size() - 4) + ".tif";
  auto checksum = [](const std::string& info) {
    const size_t at = info.find("Checksum=");
    return at == std::string::npos ? std::string() : info.substr(at + 9, info.find('\n', at) - at - 9);
  };
  const std::string ours = checksum(Shell("gdalinfo -checksum " + tif + " 2>/dev/null"));
  const std::string fetched = dir_->file("gdal_wcs.tif");
  Shell("GDAL_HTTP_TIMEOUT=10 gdal_translate -q \"WCS:" + Url() + "?version=2.0.1&coverage=gk\" " + fetched +
      " 2>/dev/null");
  const std::string theirs = checksum(Shell("gdalinfo -checksum " + fetched + " 2>/dev/null"));
  EXPECT_FALSE(ours.empty());
  EXPECT_EQ(ours, theirs);
  EXPECT_EQ(ours, checksum(Shell("gdalinfo -checksum " + dir_->file("gk.tif"))));
  // The block container opens the layer's name as that matrix: every
  // element is the served value, and a plane point in a cell reads it.
  TMtr matrix;
  ASSERT_EQ(matrix.Open(wcs.c_str(), 0), 1);
  EXPECT_EQ(matrix.Width(), 40);
  EXPECT_EQ(matrix.Height(), 30);
  for (int r = 0; r < 30; ++r)
    for (int c = 0; c < 40; ++c) {
      double height = 0;
      ASSERT_EQ(matrix.GetPoint(height, r, c, nullptr), 1) << r << ", " << c;
      ASSERT_NEAR(height, (r * 7 + c * 3) % 256, 1e-9) << r << ", " << c;
    }
  double height = 0;
  ASSERT_EQ(matrix.GetInterpValue(1, 5600000 - 10 * 500 - 250, 6300000 + 7 * 500 + 250, height, nullptr), 1);
  EXPECT_NEAR(height, (10 * 7 + 7 * 3) % 256, 1e-9);
  matrix.Close();
  EXPECT_EQ(mapGetRealWCSName(u"WCS#url=http://127.0.0.1:1/none&coverage=grid", name, sizeof name), 0);
  // A coverage cut short makes no matrix.
  EXPECT_EQ(mapGetRealWCSName(Utf8ToUtf16("WCS#url=" + Url("/cut") + "&coverage=gk").c_str(), name, sizeof name), 0);
}

TEST_F(WmsServiceTest, ACoverageIsFetchedOnceAndGivesItsOwnSystem) {
  const std::u16string wcs = Utf8ToUtf16("WCS#url=" + Url() + "&coverage=gk7");
  auto requests = [] {
    std::stringstream s(ReadText(dir_->file("log")));
    std::string line;
    int n = 0;
    while (std::getline(s, line)) n += line.find("GetCoverage") != std::string::npos &&
                                       line.find("COVERAGEID=gk7") != std::string::npos;
    return n;
  };
  const int before = requests();
  const HMAP doc = mapOpenDataUn(wcs.c_str(), 0);
  ASSERT_NE(doc, 0) << "the coverage opens as a document";
  EXPECT_EQ(requests(), before + 1) << "one GetCoverage for the open";
  char16_t name[1024] = {};
  ASSERT_EQ(mapGetRealWCSName(wcs.c_str(), name, sizeof name), 1);
  struct stat held {};
  ASSERT_EQ(stat(Utf16ToUtf8(name).c_str(), &held), 0);
  const int64_t layer = MapWCS().Open(wcs.c_str());
  ASSERT_NE(layer, 0);
  EXPECT_EQ(MapWCS().GetEPSGCode(layer), 28407) << "the coverage's own system";
  ASSERT_EQ(mapGetRealWCSName(wcs.c_str(), name, sizeof name), 1);
  struct stat again {};
  ASSERT_EQ(stat(Utf16ToUtf8(name).c_str(), &again), 0);
  EXPECT_EQ(again.st_ino, held.st_ino) << "the matrix the document holds stays the same file";
  EXPECT_EQ(requests(), before + 1) << "no coverage fetched again while it is open";
  // The document reads the served values from the file it holds.
  EXPECT_NEAR(mapGetHeightValue(doc, 5600000 - 10 * 500 - 250, 7500000 + 7 * 500 + 250), (10 * 7 + 7 * 3) % 256, 1e-6);
  MapWCS().Close(layer);
  mapCloseData(doc);
}

TEST_F(WmsServiceTest, BirDescriptorsOpenTheLayerTheyName) {
  const HMAP doc = mapOpenDataUn(U(Map()).c_str(), 0);
  ASSERT_NE(doc, 0);
  const std::string name = Utf16ToUtf8(Wms());
  const std::string whole = dir_->file("grid.bir"), cut = dir_->file("cut.bir"), empty = dir_->file("empty.bir");
  std::ofstream(whole) << "\n" << name << "\r\n";
  std::ofstream(cut) << name.substr(0, name.find("layers=") + 9);  // "layers=gr"
  std::ofstream(empty) << "\n\n";
  TKestrum* d = Doc(doc);
  EXPECT_EQ(d->OpenBir(U(whole).c_str()), 1);
  EXPECT_STREQ(mapGetWMSName(doc, 1), name.c_str());
  EXPECT_EQ(d->OpenBir(U(cut).c_str()), 0) << "a name cut short names no layer of the service";
  BoxHost host({1});
  EXPECT_EQ(d->OpenBir(U(empty).c_str()), 0);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_TRUE(Has(host.boxes[0].text, "empty.bir"));
  EXPECT_EQ(mapGetWMSCount(doc), 1);
  mapCloseData(doc);
}

TEST_F(WmsServiceTest, ServerFailuresOpenOrDrawNothing) {
  const HMAP doc = mapOpenWMSUn(Wms().c_str());
  ASSERT_NE(doc, 0);
  mapSetBackColor(doc, kBack);
  // Layers that cannot open: HTTP errors, a layer the service lacks, a
  // scheme other than HTTP.
  for (const std::u16string& name :
       {Wms("/status/404"), Wms("/status/500"), Utf8ToUtf16("WMS#url=" + Url() + "&layers=nothing"),
        Utf8ToUtf16("WMS#url=file:///etc/passwd&layers=grid"), std::u16string(u"WMS#garbage")}) {
    SCOPED_TRACE(Utf16ToUtf8(name));
    EXPECT_EQ(mapOpenWMSForMapUn(doc, name.c_str()), 0);
  }
  EXPECT_EQ(mapGetWMSCount(doc), 1);
  // Layers that open but whose images fail: an exception report for an
  // unknown style, and a PNG cut short.
  mapCloseWMS(doc, 0);
  for (const std::u16string& name : {Wms("/wms", "&styles=unknown"), Wms("/cut")}) {
    SCOPED_TRACE(Utf16ToUtf8(name));
    mapCloseWMS(doc, 0);
    ASSERT_EQ(mapOpenWMSForMapUn(doc, name.c_str()), 1);
    Canvas canvas(80, 60);
    PaintMiddle(doc, canvas);
    for (int y = 0; y < 60; y += 5)
      for (int x = 0; x < 80; x += 5) ASSERT_EQ(canvas.At(x, y), kBack) << x << ", " << y;
    TKestrum* d = Doc(doc);
    EXPECT_EQ(d->ShowWMS(1, nullptr, d->GetPaintControl()), 0);
  }
  mapCloseData(doc);
}

}  // namespace
}  // namespace kst::test
