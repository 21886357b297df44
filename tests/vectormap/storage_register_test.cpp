// The registers of a map storage: storing a map register with its datum and
// ellipsoid, the field rules, precision, and the registers and names of the
// sheets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/map_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "geodesy/kst_tables.h"
#include "geodesy/kst_translate.h"
#include "platform/kst_text.h"
#include "vectormap/kst_mapstorage.h"

namespace kst {
namespace {

// Puts the same text into the 8-bit and the wide fields, so both agree unless a test changes one
// of them.
test::PassportSheetLayout Sheet(const std::string& base, const std::string& nomenclature, const std::string& name) {
  test::PassportSheetLayout s = test::SheetFilesLayout(base);
  s.nomenclature = s.wideNomenclature = nomenclature;
  s.name = s.wideName = name;
  return s;
}

class StorageRegisterTest : public ::testing::Test {
 protected:
  void SetUp() override { oldMessages_ = SetMessageEnable(0); }
  void TearDown() override { SetMessageEnable(oldMessages_); }
  // Writes the passport and opens it for writing. A failed ASSERT leaves only this helper, not the
  // test that called it.
  void Open(TMapStorage& s, test::PassportLayout layout, const std::string& file = "r.sit") {
    test::WriteBytes(dir_.file(file), test::BuildPassport(layout));
    ASSERT_EQ(s.OpenPasp(Utf8ToUtf16(dir_.file(file)).c_str(), 0), 1);
  }
  // Two sheets with different names and nomenclatures, so an answer taken from the wrong sheet is
  // noticed.
  test::PassportLayout TwoSheets() {
    test::PassportLayout l;
    l.mapName = "Registers";
    l.rscName = "map.rsc";
    l.sheets = {Sheet("one", "N-37-1", "first"), Sheet("two", "N-37-2", "second")};
    return l;
  }
  test::ScratchDir dir_{"storage-register"};
  int oldMessages_ = 0;
};

TEST_F(StorageRegisterTest, StoringARegisterFillsItsDatumAndEllipsoid) {
  TMapStorage s;
  Open(s, TwoSheets());
  // Two defaults are at work: an unset scale reads as 10000, while setting 0 stores 2000.
  EXPECT_EQ(s.Scale(), 10000) << "an unset scale";
  EXPECT_EQ(s.Scale(0), 2000);

  MAPREGISTEREX reg{};
  reg.Length = 208;
  std::strcpy(reg.Name, "Valley   ");
  reg.EllipsoideKind = kUserEllipsoid;
  reg.CoordinateSystem = 1;
  reg.EPSGCode = 3857;
  reg.MapType = 1;
  reg.AxisMeridian = 0.5;
  // A leftover value put straight into the header; the 0 read further down shows that storing a
  // register replaces it. The dirty mark is cleared after this edit, so the later 1 comes from
  // MapRegister.
  s.HeadForEdit().ZeroX = 77;
  s.IsDirty(0);
  // With no datum and no ellipsoid given, the storage fills in both itself. The ellipsoid must
  // match the built-in parameters byte for byte.
  ASSERT_EQ(s.MapRegister(&reg, nullptr, nullptr), 1);
  EXPECT_EQ(s.IsDirty(), 1);
  EXPECT_STREQ(s.Name(), "Valley");
  EXPECT_EQ(s.Scale(), 2000) << "a scale below 1 is stored as 2000";
  EXPECT_EQ(s.ZeroX(), 0);
  EXPECT_EQ(s.Head().EPSGCode, 3857);
  ELLIPSOIDPARAM builtIn{};
  GetEllipsoidParam(kUserEllipsoid, builtIn);
  EXPECT_EQ(std::memcmp(s.GetEllipsoidParameters(), &builtIn, sizeof builtIn), 0);

  // A datum is taken as given only when it is a real shift.
  struct Case {
    int count;
    double dx;
    bool kept;
  } cases[] = {{3, 10, true}, {7, 0, true}, {14, 5, true}, {14, 0, false}, {0, 9, false}, {1, 9, false}};
  // What the storage should fall back to, worked out from the same ellipsoid and coordinate system
  // as the register.
  DATUMPARAM defaults{};
  GetDefaultDatumParam(reg.EllipsoideKind, reg.CoordinateSystem, &defaults);
  // Counts 3 and 7 are kept, 7 even with DX 0. Count 14 is kept with DX 5 but dropped with DX 0,
  // although DY is 1.5. Counts 0 and 1 are dropped even with DX 9.
  for (const Case& c : cases) {
    DATUMPARAM datum{};
    datum.Count = c.count;
    datum.DX = c.dx;
    datum.DY = 1.5;
    ASSERT_EQ(s.MapRegister(&reg, &datum, nullptr), 1);
    const DATUMPARAM& want = c.kept ? datum : defaults;
    EXPECT_EQ(std::memcmp(s.GetMapDatum(), &want, sizeof want), 0) << c.count << " " << c.dx;
  }
  ELLIPSOIDPARAM own{};
  own.SemiMajorAxis = 6400000;
  ASSERT_EQ(s.MapRegister(&reg, nullptr, &own), 1);
  // An ellipsoid passed by the caller takes the place of the built-in one.
  EXPECT_EQ(s.GetEllipsoidParameters()->SemiMajorAxis, 6400000);
  EXPECT_EQ(s.MapRegister(nullptr, nullptr, nullptr), 0);

  // The data projection flag of a zone map follows its axis meridian.
  s.DataProjection(0);
  // The 0 just passed does not hold: the register stored above has an axis meridian of 0.5, so the
  // flag reads 1.
  EXPECT_EQ(s.DataProjection(), 1);
}

TEST_F(StorageRegisterTest, SheetRegistersAreRepairedAndNamesStored) {
  auto layout = TwoSheets();
  // Only the 8-bit texts of sheet two are emptied. The repair then has to take both from the
  // register file name.
  layout.sheets[1].nomenclature = "";
  layout.sheets[1].name = "";
  layout.sheets[1].registerFile = "a-file-name-longer-than-thirty-one-characters";
  layout.sheets[0].registerFlag1 = 3;
  TMapStorage s;
  Open(s, layout);
  s.IsDirty(0);
  MAPREGISTEREX reg{};
  LISTREGISTER sheet{};
  SHEETNAMES names{};
  ASSERT_EQ(s.ListToRegister(&reg, &sheet, &names, 1), 1);
  EXPECT_STREQ(reg.Name, "Registers");
  EXPECT_STREQ(sheet.Nomenclature, "N-37-1");
  EXPECT_EQ(sheet.Flag1, 3);
  EXPECT_EQ(std::u16string(names.Name1), u"N-37-1");
  // Sheet one needed no repair, so reading it leaves the passport unmarked. Sheet two is repaired
  // in place, which marks it.
  EXPECT_EQ(s.IsDirty(), 0);
  ASSERT_EQ(s.ListToRegister(nullptr, &sheet, nullptr, 2), 1);
  // The name is cut to 31 characters, which leaves room for the closing zero in a field of 32.
  EXPECT_STREQ(sheet.Nomenclature, "a-file-name-longer-than-thirty-");
  EXPECT_STREQ(sheet.ListName, "a-file-name-longer-than-thirty-");
  EXPECT_STREQ(s.GetListDesc(2)->Register.Nomenclature, sheet.Nomenclature) << "written back";
  EXPECT_EQ(s.IsDirty(), 1);
  // Cleared so that the name found afterwards must come from this call and not from the first one.
  std::memset(&reg, 0, sizeof reg);
  EXPECT_EQ(s.ListToRegister(&reg, &sheet, nullptr, 3), 0);
  EXPECT_STREQ(reg.Name, "Registers") << "the map register is filled all the same";

  // Only the fields given are stored.
  SHEETNAMES given{};
  std::u16string title = u"Лист второй";
  // Copies the closing zero too: 11 characters and the zero make 12 units of 2 bytes, 24 bytes in
  // all.
  std::memcpy(given.Name2, title.c_str(), (title.size() + 1) * 2);
  ASSERT_EQ(s.SheetNames(2, &given), 1);
  EXPECT_EQ(std::u16string(s.SheetNames(2)->Name2), title);
  EXPECT_EQ(s.SheetNames(3, &given), 0);
  EXPECT_EQ(s.SheetNames(0), nullptr);

  // The map's 8-bit and Unicode names follow each other.
  s.MainName(u"Долина");
  EXPECT_EQ(AnsiToUtf16(s.Name()), u"Долина");
  s.Name("Plain");
  EXPECT_EQ(std::u16string(s.MainName()), u"Plain");
  // Only the part after the last separator is kept, with its letter case unchanged.
  s.NameRSC(u"/some/folder/Topo.RSC");
  EXPECT_STREQ(s.NameRSC(), "Topo.RSC");

  char ident[40];
  s.SetDataIdent(0, "ID-0123456789-0123456789-0123456789");
  // The 35 characters given are stored as 32, which need 33 bytes with the closing zero. A buffer
  // of 32 is refused outright rather than filled with a shortened text.
  EXPECT_EQ(s.GetDataIdent(0, ident, 32), 0);
  ASSERT_EQ(s.GetDataIdent(0, ident, 33), 1);
  EXPECT_STREQ(ident, "ID-0123456789-0123456789-0123456");
  char crs[65];
  EXPECT_EQ(s.GetCRSIdent(crs, 63), 0);
  s.SetCRSIdent("urn:ogc:def:crs:EPSG::28407");
  ASSERT_EQ(s.GetCRSIdent(crs, 65), 1);
  EXPECT_STREQ(crs, "urn:ogc:def:crs:EPSG::28407");
}

// Precision and precision type are set apart but limit each other. Each call works on the state
// the one before it left, so the order of the lines matters.
TEST_F(StorageRegisterTest, PrecisionRules) {
  TMapStorage s;
  Open(s, TwoSheets());
  // A map of sheets (place kind 0).
  EXPECT_EQ(s.SetPrecision(-1), 0);
  EXPECT_EQ(s.IsPrecisionMini(), 1);
  EXPECT_EQ(s.GetPrecisionType(), 0);
  EXPECT_EQ(s.SetPrecisionType(2), 0) << "compact metrics have no precision type";
  EXPECT_EQ(s.SetPrecision(2), 2);
  EXPECT_EQ(s.SetPrecision(0), 2) << "real metrics stay real";
  // Going from compact to real metrics has moved the type from 0 to 1 without a call to set it.
  EXPECT_EQ(s.GetPrecisionType(), 1);
  EXPECT_EQ(s.SetPrecisionType(3), 3);
  EXPECT_EQ(s.GetPrecisionType(), 3);
  EXPECT_EQ(s.SetPrecisionType(9), 0);
  EXPECT_EQ(s.SetPrecision(4), 4);
  // With precision 4 the type stays at 1, whatever is asked for; the real-place map below behaves
  // the same.
  EXPECT_EQ(s.SetPrecisionType(3), 1);
  // A real-place map.
  s.HeadForEdit().Register.RealPlace = 1;
  // Reset in the header itself, because SetPrecision does not lead back from real metrics to 0.
  s.HeadForEdit().Precision = 0;
  // On a real-place map a request for 1 is raised to 2.
  EXPECT_EQ(s.SetPrecision(1), 2);
  EXPECT_EQ(s.SetPrecision(4), 4);
  EXPECT_EQ(s.SetPrecisionType(2), 1);
  s.IsDirty(0);
  EXPECT_EQ(s.SecurityCode(0), 0);
  EXPECT_EQ(s.IsDirty(), 0) << "an unchanged code";
  EXPECT_EQ(s.SecurityCode(3), 3);
  EXPECT_EQ(s.IsDirty(), 1);
}

}  // namespace
}  // namespace kst
