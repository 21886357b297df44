// Lays out a classifier file (".rsc") byte for byte from a description, for
// test fixtures: little-endian ANSI files as this system writes them, the
// KOI8 form, and the big-endian form with exactly the fields a reader turns.
#ifndef KST_TESTS_COMMON_RSC_WRITER_H
#define KST_TESTS_COMMON_RSC_WRITER_H

#include <cstdint>
#include <string>
#include <vector>

namespace kst::test {

// Texts are given in UTF-8 and written in the file's 8-bit code page (fields
// the reader converts from KOI8 are written in KOI8 in a KOI8 file) or, for
// wide fields, in UTF-16.

struct RscRelation {
  uint32_t labelIdent = 0;
  uint32_t semanticCode = 0;
  uint32_t word = 0;
  uint16_t half = 0;
  uint8_t limit = 0;
};

struct RscKindLayout {
  uint32_t code = 0;           // external code; 0 writes a deleted kind
  uint32_t ident = 0;          // 0: internal code + 1000
  std::string key, name;
  uint8_t local = 0;           // 0 line, 1 area, 2 point, 3 label, 4 vector, 5 template
  uint8_t layer = 0;
  uint8_t scaleFlag = 0;
  uint8_t lowBound = 0;        // index 0..15
  uint8_t highBound = 15;      // index 0..15, stored as 15 - index
  uint8_t extLocal = 0, direction = 0, semanticDepend = 0;
  uint16_t seriesNumber = 0;
  uint8_t pressFlag = 0, scaleLimit = 0, pressLimit = 0, boundInclusion = 0;
  std::vector<RscRelation> relations;
  uint16_t function = 0;                 // screen sign (PAR); 0: none
  std::vector<uint32_t> params;          // sign parameters as 32-bit words
  uint16_t printFunction = 0;            // print sign (PRN); 0: none
  std::vector<uint32_t> printParams;
  std::string fullName;                  // FNM section 1
  uint32_t classIdent = 0;               // DSJ per-kind entry
};

struct RscValueLayout {
  uint32_t code = 0;
  std::string name;
  std::string key;        // value-key text; empty: the code in decimal
  std::string fullName;   // wide full name in the value-key record
};

struct RscLimitLayout {
  uint32_t kind = 0;  // internal code, 0: every kind
  double minimum = 0, byDefault = 0, maximum = 0;
};

struct RscSemanticLayout {
  uint32_t code = 0;
  uint16_t type = 0;  // 0 string, 1 numeric, ...
  uint8_t repeat = 0, service = 0;
  std::string name, key, unit;
  uint16_t size = 0;
  uint8_t decimals = 0, flags = 0;
  std::vector<RscValueLayout> values;
  std::vector<RscLimitLayout> limits;
  std::string fullName;  // FNM section 2
  std::string wideKey;   // FNM section 6
};

struct RscPosLayout {
  uint32_t code = 0;
  uint8_t local = 0;
  std::vector<uint32_t> obligatory, possible;
  std::vector<uint32_t> order;  // display order, one per code, or empty
};

struct RscLayerLayout {
  std::string name, key;
  uint8_t number = 0, order = 0;
  std::vector<uint32_t> semantics;
  std::string fullName;                 // FNM section 3
  std::vector<uint32_t> seekSemantics;  // up to four, layer-extension block
};

struct RscSeriesLayout {
  uint32_t code = 0;
  uint8_t local = 0;
  uint32_t semantic1 = 0;
  uint16_t default1 = 0;
  std::vector<double> gates1;
  uint32_t semantic2 = 0;
  uint16_t default2 = 0;
  std::vector<double> gates2;
  std::vector<uint8_t> table;  // A x B (A when B is 0) member numbers
};

struct RscPaletteLayout {
  std::vector<uint32_t> colors;  // 0x00BBGGRR, up to 256
  std::string name;
};

struct RscFontLayout {
  std::string face, name;
  uint32_t code = 0;
  uint8_t attribute = 0, charset = 0;
};

struct RscLibraryLayout {
  std::string file, name;
  uint32_t code = 0;
};

struct RscGrsItem {
  uint32_t word = 0;
  uint32_t function = 0;
  std::vector<uint32_t> params;
};

struct RscGrsLayout {
  uint32_t group = 1;
  uint32_t semantic = 0;
  uint32_t keyValue = 0;
  std::vector<RscGrsItem> items;
};

struct RscClassLayout {
  std::string key;
  uint32_t ident = 256, level = 1, parent = 0;
  std::string fullName;  // FNM section 5
};

struct RscFormulaLayout {
  uint32_t code = 0;
  std::vector<uint8_t> body;
};

// A 3D sign library of the L3D table and a 3D reference of the P3D table.
struct Rsc3DLibraryLayout {
  std::string fileName, name;
  int32_t code = 0;
};
struct Rsc3DReferLayout {
  uint16_t object = 0;
  int32_t code = 0, level = 0;
  uint32_t key = 0;
  int32_t distance = 0;
};

struct RscFileLayout {
  // Header.
  uint32_t style = 0, mode = 0, language = 1, maxKey = 0;
  std::string date = "20261221";
  std::string type = "TEST", name = "Test classifier", code = "TST";
  uint32_t scale = 100000, scaleTable = 0;
  uint8_t objectCodeType = 0, colourStyle = 0;
  uint32_t exampleScale = 100, colourCount = 16;
  uint32_t version = 0x0702;

  // HDR block.
  bool withHdr = true;
  std::string description = "Classifier for tests", wideType = "TEST", computer = "testhost";
  std::string saveDate = "20261221";

  // TAB and its extension tables.
  bool withTab = true;
  bool withCmy = true;
  bool withFnm = true;

  std::vector<RscKindLayout> kinds;  // internal codes 1, 2, ... in order
  std::vector<RscSemanticLayout> semantics;
  std::vector<RscPosLayout> pos;
  std::vector<RscLayerLayout> layers;
  std::vector<RscSeriesLayout> series;
  std::vector<RscPaletteLayout> palettes;
  std::vector<RscFontLayout> fonts;
  std::vector<RscLibraryLayout> libraries;
  std::vector<RscGrsLayout> grs;
  std::vector<RscClassLayout> classes;
  std::vector<RscFormulaLayout> formulas;
  std::vector<Rsc3DLibraryLayout> libraries3d;
  std::vector<Rsc3DReferLayout> refers3d;

  bool koi8 = false;        // encoding word 125 and KOI8 texts
  bool bigEndian = false;   // mark 19256 and turned fields
  bool valueKeys = true;    // false: an older CLS without value-key records

  std::vector<uint8_t> Build() const;
};

// Offsets of the directory entries in the header, for tests that corrupt them.
enum RscDirectory : uint32_t {
  kRscObj = 120, kRscSem = 132, kRscCls = 144, kRscDef = 156, kRscPos = 168,
  kRscSeg = 180, kRscLim = 192, kRscPar = 204, kRscPrn = 216, kRscPal = 228,
  kRscTxt = 240, kRscIml = 252, kRscGrs = 264, kRscTab = 276,
};

// A small classifier with a point, a line, an area and a text kind, two
// semantics (one with a value list and limits), two layers, a palette and
// a font.
// A kind or a semantic with the fields every fixture sets, the rest default.
RscKindLayout KindLayout(uint32_t code, const std::string& key, const std::string& name, uint8_t local, uint8_t layer);
RscSemanticLayout SemanticLayout(uint32_t code, uint16_t type, const std::string& name, const std::string& key,
                                 uint16_t size);

RscFileLayout SmallClassifier();

uint32_t ReadU32(const std::vector<uint8_t>& bytes, size_t offset);
void WriteU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value);

}  // namespace kst::test

#endif
