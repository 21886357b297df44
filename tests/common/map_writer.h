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
  std::string mapName, rscName;
  int32_t scale = 0, mapType = 0, placeKind = 0, deviceCapability = 0, epsg = 0, dataProjection = 0;
  int32_t ellipsoid = 0, heightSystem = 0, projection = 0, coordinateSystem = 0, frameKind = 0;
  double scaleFactor = 0;
  int32_t rscState = 0;
  std::vector<PassportSheetLayout> sheets;
  bool namesRecord = true;         // write the sheet-names record
  std::string wideRscName, wideMapName;
  std::vector<uint8_t> codeTable;  // data behind the 48-byte header; empty: no table
  uint32_t codeTableOffset = 0;    // 0: right behind the names record
};

std::vector<unsigned char> BuildPassport(const PassportLayout& layout);

// Little-endian field access into byte buffers.
void Put32(std::vector<unsigned char>& b, size_t at, uint32_t v);
uint32_t Get32(const std::vector<unsigned char>& b, size_t at);
void PutDouble(std::vector<unsigned char>& b, size_t at, double v);
void PutText(std::vector<unsigned char>& b, size_t at, const std::string& text);
void PutWide(std::vector<unsigned char>& b, size_t at, const std::string& utf8);

}  // namespace kst::test

#endif
