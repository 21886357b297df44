// Fixtures of the document tests: map passports written from their layout,
// with the register of a UTM zone 37 map on WGS 84 (axis meridian 39
// degrees), and a scratch folder with the messages switched off.
#ifndef KST_TESTS_DOCUMENT_DOC_FIXTURE_H
#define KST_TESTS_DOCUMENT_DOC_FIXTURE_H

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "document/kst_doclist.h"
#include "foundation/kst_messages.h"
#include "geodesy/kst_register.h"
#include "kstmap.h"
#include "common/map_writer.h"
#include "common/rsc_writer.h"
#include "platform/kst_text.h"
#include "common/test_paths.h"

namespace kst::test {

inline constexpr double kAxis39 = 39.0 * 3.14159265358979323846 / 180.0;

// Passport offsets of register fields the layout does not name.
inline constexpr size_t kPassportFrame = 48;       // X1m, Y1m, X2m, Y2m
inline constexpr size_t kPassportAxis = 80 + 112;  // axis meridian
inline constexpr size_t kPassportEasting = 80 + 144;

// A map of one sheet (its files not written) in UTM zone 37 on WGS 84, or with
// placeKind 1 a user map; frame in plane metres (all zero: an empty map).
inline std::vector<unsigned char> UtmPassport(int scale, const double frame[4], int placeKind = 0) {
  PassportLayout l;
  l.mapName = "Valley";
  l.rscName = "map.rsc";
  l.wideRscName = "map.rsc";
  l.wideMapName = "Valley";
  l.scale = scale;
  l.mapType = 11;
  l.ellipsoid = 9;
  l.heightSystem = 27;
  l.projection = 17;
  l.coordinateSystem = 2;
  l.frameKind = 2;
  l.scaleFactor = 0.9996;
  l.dataProjection = 1;
  l.placeKind = placeKind;
  PassportSheetLayout sheet;
  sheet.nomenclature = sheet.wideNomenclature = "N-37";
  sheet.name = sheet.wideName = "Valley";
  sheet.registerFile = sheet.wideFile = "valley";
  sheet.headFile = "valley.hdr";
  sheet.metricFile = "valley.dat";
  sheet.semanticsFile = "valley.sem";
  sheet.graphicsFile = "valley.gra";
  for (int k = 0; k < 4; ++k) sheet.frame[k] = frame[k];
  l.sheets = {sheet};
  std::vector<unsigned char> b = BuildPassport(l);
  for (int k = 0; k < 4; ++k) PutDouble(b, kPassportFrame + 8 * k, frame[k]);
  PutDouble(b, kPassportAxis, kAxis39);
  PutDouble(b, kPassportEasting, 500000.0);
  return b;
}

class DocumentTest : public ::testing::Test {
 protected:
  void SetUp() override { oldMessages_ = SetMessageEnable(0); }
  void TearDown() override { SetMessageEnable(oldMessages_); }
  std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) {
    WriteBytes(dir_.file(name), bytes);
    return dir_.file(name);
  }
  // A map passport with its classifier beside it.
  std::string Map(const std::string& name = "valley.map", int scale = 100000) {
    const double frame[4] = {5000000, 400000, 5010000, 410000};
    return MapOf(name, UtmPassport(scale, frame));
  }
  std::string MapOf(const std::string& name, const std::vector<unsigned char>& passport) {
    WriteBytes(dir_.file("map.rsc"), SmallClassifier().Build());
    return Write(name, passport);
  }
  // A map in metres (scale 1:10000) beside the small classifier, with one
  // sheet per base name (nomenclature "M-<base>", frame +-1000 m) holding
  // its objects; the passport's full name.
  std::string MetreMap(const std::string& mapFile, const std::vector<std::string>& bases,
                       const std::vector<std::vector<SheetObjectLayout>>& sheets) {
    return MetreMap(mapFile, bases, sheets, {-1000, -1000, 1000, 1000});
  }
  // The same with the sheets' frame (X1, Y1, X2, Y2 in metres).
  std::string MetreMap(const std::string& mapFile, const std::vector<std::string>& bases,
                       const std::vector<std::vector<SheetObjectLayout>>& sheets, const std::array<double, 4>& frame) {
    PassportLayout l;
    l.mapName = l.wideMapName = "Parcels";
    l.rscName = l.wideRscName = "map.rsc";
    l.scale = 10000;
    l.deviceCapability = 10000;
    for (const std::string& base : bases) {
      l.sheets.push_back(SheetFilesLayout(base));
      for (int k = 0; k < 4; ++k) l.sheets.back().frame[k] = frame[size_t(k)];
    }
    // The map's frame as a saved passport holds it: the sheets with the
    // margin of the scale (50 m at 1:10000) to the south, west and north.
    const double mapFrame[4] = {frame[0] - 50, frame[1] - 50, frame[2] + 50, frame[3]};
    for (int k = 0; k < 4; ++k) l.mapFrame[k] = mapFrame[k];
    WriteBytes(dir_.file("map.rsc"), SmallClassifier().Build());
    return WriteSheetMap(dir_.path(), mapFile, l, sheets);
  }
  // Objects whose metrics are the contours, in that order.
  static std::vector<SheetObjectLayout> Contours(const std::vector<std::vector<int32_t>>& contours) {
    std::vector<SheetObjectLayout> objects(contours.size());
    for (size_t i = 0; i < objects.size(); ++i) objects[i].points = contours[i];
    return objects;
  }
  // A Gauss-Krueger map of sheet N-37-001 ("Hills" at 1:100,000, about
  // 6,174 km north) beside the small classifier, storing what the device
  // capability selects (-1 plane metres, -7 geodetic radians); the new
  // document, 0 when it cannot be made.
  HMAP HillsMap(const std::string& name, int device) {
    WriteBytes(dir_.file("map.rsc"), SmallClassifier().Build());
    TMapRegister r(1);
    MAPREGISTEREX reg = r;
    reg.Length = sizeof reg;
    reg.Scale = 100000;
    reg.AxisMeridian = 0;
    reg.RealPlace = 0;
    reg.DeviceCapability = device;
    std::strcpy(reg.Name, "Hills");
    LISTREGISTER sheet{};
    sheet.Length = sizeof sheet;
    std::strcpy(sheet.Nomenclature, "N-37-001");
    std::strcpy(sheet.ListName, "Upper");
    return mapCreateMapPro(U(dir_.file(name)).c_str(), U(dir_.file("map.rsc")).c_str(), &reg, &sheet, nullptr,
                           nullptr, nullptr, 0);
  }
  static std::u16string U(const std::string& s) { return Utf8ToUtf16(s); }
  ScratchDir dir_{"document"};
  int oldMessages_ = 0;
};

// A document opened over the map of Map() for each test.
class OpenedDocumentTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    handle_ = mapOpenDataUn(U(Map()).c_str(), 0);
    ASSERT_NE(handle_, 0);
    doc_ = Doc(handle_);
  }
  void TearDown() override {
    if (handle_) mapCloseData(handle_);
    DocumentTest::TearDown();
  }
  HMAP handle_ = 0;
  TKestrum* doc_ = nullptr;
};

}  // namespace kst::test

#endif
