// Answers of web services made for the tests of the web-service clients
// and for the seeds of their fuzz target: capabilities, pictures and
// GeoTIFF coverages, whole or declaring more than they hold.
// Header-only, so that programs linking the shared library use it.
#ifndef KST_TESTS_PLATFORM_MOLVAR_WEB_ANSWERS_H
#define KST_TESTS_PLATFORM_MOLVAR_WEB_ANSWERS_H

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace kst::test::web {

inline uint32_t Crc(const std::string& data) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : data) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

inline std::string Be32(uint32_t v) {
  return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

inline std::string Chunk(const std::string& type, const std::string& data) {
  return Be32(uint32_t(data.size())) + type + data + Be32(Crc(type + data));
}

// A PNG header of an 8-bit RGBA image of the size given, with the bytes of
// one stored deflate block for its data: far less than the size declares.
inline std::string PngHeader(uint32_t width, uint32_t height) {
  const std::string ihdr = Be32(width) + Be32(height) + std::string("\x08\x06\x00\x00\x00", 5);
  const std::string idat("\x78\x01\x01\x01\x00\xFE\xFF\x00\x00\x00\x02\x00\x01", 13);
  return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) + Chunk("IDAT", idat) + Chunk("IEND", "");
}

inline std::string Le16(uint16_t v) { return {char(v), char(v >> 8)}; }
inline std::string Le32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
inline std::string Entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
  const std::string place = type == 3 && count == 1 ? Le16(uint16_t(value)) + Le16(0) : Le32(value);
  return Le16(tag) + Le16(type) + Le32(count) + place;
}

// A GeoTIFF of 150 bytes that declares 16384 x 16384 32-bit floats in one
// strip of 16 bytes, georeferenced in EPSG:32637.
inline std::string HugeTiff() {
  std::string ifd;
  const uint16_t entries = 10;
  const uint32_t data = 8 + 2 + entries * 12 + 4;  // the strip follows the directory
  ifd += Entry(256, 4, 1, 16384);
  ifd += Entry(257, 4, 1, 16384);
  ifd += Entry(258, 3, 1, 32);
  ifd += Entry(259, 3, 1, 1);
  ifd += Entry(273, 4, 1, data);
  ifd += Entry(277, 3, 1, 1);
  ifd += Entry(278, 4, 1, 16384);
  ifd += Entry(279, 4, 1, 16);
  ifd += Entry(339, 3, 1, 3);
  ifd += Entry(34735, 3, 4, data);  // keys in the strip bytes: read only if the size passes
  std::string tiff = "II" + Le16(42) + Le32(8) + Le16(entries) + ifd + Le32(0) + std::string(16, '\0');
  return tiff;
}

inline std::string Le64(double d) {
  uint64_t v;
  std::memcpy(&v, &d, 8);
  return Le32(uint32_t(v)) + Le32(uint32_t(v >> 32));
}

// A whole GeoTIFF of 4 x 3 32-bit floats (values 0 to 11) in Gauss-Kruger
// zone 6, 500 m cells: the tags' long values and the strip follow the
// directory.
inline std::string SmallTiff() {
  const uint16_t entries = 13;
  const uint32_t extra = 8 + 2 + entries * 12 + 4;
  const std::string scale = Le64(500) + Le64(500) + Le64(0);
  const std::string tie = Le64(0) + Le64(0) + Le64(0) + Le64(6300000) + Le64(5600000) + Le64(0);
  std::string keys;
  for (uint16_t k : {1, 1, 0, 2, 1024, 0, 1, 1, 3072, 0, 1, 28406}) keys += Le16(k);
  std::string strip;
  for (int i = 0; i < 12; ++i) {
    const float f = float(i);
    uint32_t v;
    std::memcpy(&v, &f, 4);
    strip += Le32(v);
  }
  const uint32_t atScale = extra, atTie = atScale + 24, atKeys = atTie + 48, atStrip = atKeys + uint32_t(keys.size());
  std::string ifd = Entry(256, 4, 1, 4) + Entry(257, 4, 1, 3) + Entry(258, 3, 1, 32) + Entry(259, 3, 1, 1) +
                    Entry(262, 3, 1, 1) + Entry(273, 4, 1, atStrip) + Entry(277, 3, 1, 1) + Entry(278, 4, 1, 3) +
                    Entry(279, 4, 1, 48) + Entry(339, 3, 1, 3) + Entry(33550, 12, 3, atScale) +
                    Entry(33922, 12, 6, atTie);
  ifd += Entry(34735, 3, uint32_t(keys.size() / 2), atKeys);
  const std::string head = "II" + Le16(42) + Le32(8) + Le16(entries);
  return head + ifd + Le32(0) + scale + tie + keys + strip;
}

// The WMS capabilities of one layer "grid" over 30..32 E, 50..51.5 N.
inline std::string WmsCapabilities() {
  return "<?xml version=\"1.0\"?><WMS_Capabilities version=\"1.3.0\" xmlns=\"http://www.opengis.net/wms\">"
         "<Capability><Layer><Title>root</Title><Layer><Name>grid</Name><Title>grid</Title>"
         "<EX_GeographicBoundingBox><westBoundLongitude>30</westBoundLongitude><eastBoundLongitude>32"
         "</eastBoundLongitude><southBoundLatitude>50</southBoundLatitude><northBoundLatitude>51.5"
         "</northBoundLatitude></EX_GeographicBoundingBox></Layer></Layer></Capability></WMS_Capabilities>";
}

// WMTS capabilities of a layer in one web-Mercator matrix of 4096-pixel
// tiles, each tile spanning 2.5 km.
inline std::string WmtsCapabilities() {
  const double res = 2500.0 / 4096, scale = res / 0.00028;
  char matrix[600];
  std::snprintf(matrix, sizeof matrix,
                "<TileMatrix><ows:Identifier>0</ows:Identifier><ScaleDenominator>%.10f</ScaleDenominator>"
                "<TopLeftCorner>-20037508.342789244 20037508.342789244</TopLeftCorner><TileWidth>4096</TileWidth>"
                "<TileHeight>4096</TileHeight><MatrixWidth>16030</MatrixWidth><MatrixHeight>16030</MatrixHeight>"
                "</TileMatrix>",
                scale);
  return std::string("<?xml version=\"1.0\"?><Capabilities xmlns=\"http://www.opengis.net/wmts/1.0\" "
                     "xmlns:ows=\"http://www.opengis.net/ows/1.1\" version=\"1.0.0\"><Contents>"
                     "<Layer><ows:WGS84BoundingBox><ows:LowerCorner>30 50</ows:LowerCorner>"
                     "<ows:UpperCorner>32 51.5</ows:UpperCorner></ows:WGS84BoundingBox>"
                     "<ows:Identifier>grid</ows:Identifier><TileMatrixSetLink><TileMatrixSet>m</TileMatrixSet>"
                     "</TileMatrixSetLink></Layer><TileMatrixSet><ows:Identifier>m</ows:Identifier>"
                     "<ows:SupportedCRS>urn:ogc:def:crs:EPSG::3857</ows:SupportedCRS>") +
         matrix + "</TileMatrixSet></Contents></Capabilities>";
}

}  // namespace kst::test::web

#endif
