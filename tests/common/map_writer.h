// Lays out map passports byte for byte from a description, for test
// fixtures: head, sheet records, the sheet-names record and the object code
// table at the offsets the passport layout gives. Independent of the
// library's own record structures.
#ifndef KST_TESTS_COMMON_MAP_WRITER_H
#define KST_TESTS_COMMON_MAP_WRITER_H

#include <cstdint>
#include <string>
#include <vector>

namespace kst::test {

struct PassportSheetLayout {
  std::string nomenclature, name;  // 8-bit texts as stored (ANSI or KOI-8)
  std::string registerFile;        // file name of the sheet register (offset 164 of the record)
  std::string headFile, metricFile, semanticsFile, graphicsFile;
  std::string date = "20260101";
  int32_t recordCount = 0;
  int32_t storedNumber = 0;        // written at 8 (the reader rewrites it)
  double frame[4] = {0, 0, 0, 0};
  double corners[8] = {0, 0, 0, 0, 0, 0, 0, 0};  // plane corners X1 Y1 .. X4 Y4
  uint8_t fileFlags = 0;
  // Register fields kept for the storage: flags (456, 460) and dates (468, 504).
  int32_t registerFlag1 = 0, registerFlag2 = 0;
  std::string registerDate1, registerDate2;
  // Names of the sheet in the names record (UTF-8 in, UTF-16 out).
  std::string wideNomenclature, wideName, wideFile;
};

struct PassportLayout {
  int32_t version = 0x700;
  uint32_t signature = 0x00505350;
  uint32_t mark = 0x414E;
  int32_t count = -1;              // -1: the number of sheets given
  int32_t mapState = 0;
  uint8_t scaleTable = 0, codePage = 0, precision = 0, precisionType = 0;
  double zeroX = 0, zeroY = 0;
  double mapFrame[4] = {0, 0, 0, 0};  // the map's frame in metres (head offset 48)
  std::string mapName, rscName;
  int32_t scale = 0, mapType = 0, placeKind = 0, deviceCapability = 0, epsg = 0, dataProjection = 0;
  int32_t ellipsoid = 0, heightSystem = 0, projection = 0, coordinateSystem = 0, frameKind = 0;
  double scaleFactor = 0;
  // Projection parameters of the register: axis meridian (radians), false
  // easting and northing (metres) and the zone number.
  double axisMeridian = 0, falseEasting = 0, falseNorthing = 0;
  int32_t zoneNumber = 0;
  int32_t rscState = 0;
  std::vector<PassportSheetLayout> sheets;
  bool namesRecord = true;         // write the sheet-names record
  std::string wideRscName, wideMapName;
  std::vector<uint8_t> codeTable;  // data behind the 48-byte header; empty: no table
  uint32_t codeTableOffset = 0;    // 0: right behind the names record
};

std::vector<unsigned char> BuildPassport(const PassportLayout& layout);
// Sets the register of a transverse Mercator system on WGS 84 (map type
// 15, scale factor 1, false easting 500000) with the axis in degrees.
void SetTransverseMercator(PassportLayout& layout, double axisDegrees);
// The same as a UTM zone (map type 11, scale factor 0.9996).
void SetUtm(PassportLayout& layout, double axisDegrees);
// UTM zone 35 (axis 27 E) with the data-projection flag 0, as the register
// of that map type keeps it.
void SetUtmZone35(PassportLayout& layout);
// Writes an empty one-sheet map "utm.sit" of UTM zone 35 at scale 10,000
// ("Utm", sheet "0101") and its classifier "map.rsc" of the bytes given
// into the folder: the passport's name.
std::string WriteUtm35Map(const std::string& folder, const std::vector<unsigned char>& rsc);

// One object of a sheet: its 48-byte head and the records it points to.
// The metric is a record of 32-bit integer 2D points (0x7FFE7FFE) of one
// contour; semantics and graphics are taken as whole records.
struct SheetObjectLayout {
  uint32_t key = 0;                  // 0: the object's number
  uint16_t local = 0;                // bits 0-3 localization, 8-15 layer
  uint16_t code = 1;
  std::vector<int32_t> points;       // X, Y pairs
  uint32_t metricPad = 0;            // zero bytes added to the metric record
  bool bigEndian = false;            // the metric record stored big-endian
  uint64_t metricAt = 0;             // 0: behind the previous record; else this position
  std::vector<unsigned char> semantics;  // a whole record, or none
  std::vector<unsigned char> graphics;   // a whole record, or none
  bool noMetric = false;                 // the head names no metric record
  uint16_t state = 0;                    // state word of the head (byte 34)
};

// The four files of a sheet and where each object's records went.
struct SheetFilesImage {
  std::vector<unsigned char> head, metric, semantics, graphics;
  std::vector<uint64_t> metricAt, semanticsAt, graphicsAt;  // per object, 0: none
};

// Lays out a sheet: the zero head ("HDR", count, first 1, last n, next key)
// and the objects in one draw-order chain; the metric file begins "DAT",
// the semantics file "SEM", the graphics file "DRW" (written only when an
// object has graphics or withGraphics is set).
SheetFilesImage BuildSheetFiles(const std::vector<SheetObjectLayout>& objects, bool withGraphics = false);
// A metric record as BuildSheetFiles writes it.
std::vector<unsigned char> MetricRecord(const SheetObjectLayout& object);
// A semantics record of the given total length (16-bit length, or the
// 32-bit form for 0xFFFF and longer), filled with a byte pattern.
std::vector<unsigned char> SemanticsRecord(uint32_t length, unsigned char fill = 0x5A);
// A graphic description of the given total length (at least 12).
std::vector<unsigned char> GraphicsRecord(uint32_t length, unsigned char fill = 0x3C);
// A graphic description of one element of a function with 32-bit
// parameters (a fill 135 with its colour, a line 128 with colour and
// thickness).
std::vector<unsigned char> OneElementGraphic(uint16_t function, std::vector<uint32_t> params);

// Writes a whole map into the folder: the passport under mapFile and, for
// each sheet of the layout, the four files named by its record (the
// sheet's object count is set from the objects). Returns the passport's
// full name.
std::string WriteSheetMap(const std::string& folder, const std::string& mapFile, PassportLayout layout,
                          const std::vector<std::vector<SheetObjectLayout>>& sheets, bool withGraphics = false);
// A sheet record of a map of sheets whose files are base.hdr, base.dat,
// base.sem and base.gra.
PassportSheetLayout SheetFilesLayout(const std::string& base);

// Little-endian field access into byte buffers.
void Put32(std::vector<unsigned char>& b, size_t at, uint32_t v);
uint32_t Get32(const std::vector<unsigned char>& b, size_t at);
void PutDouble(std::vector<unsigned char>& b, size_t at, double v);
void PutText(std::vector<unsigned char>& b, size_t at, const std::string& text);
void PutWide(std::vector<unsigned char>& b, size_t at, const std::string& utf8);

}  // namespace kst::test

#endif
