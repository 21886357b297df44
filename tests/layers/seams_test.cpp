// Every seam that a built folder serves is installed by the library's start
// and by nothing else. The program links the static archive alone and
// refers to nothing but the seam tables, the start and the document: an
// installer that the start does not call, or that hides in a static
// initialiser of an object file nothing refers to, is dropped from this
// program by the linker, and its seam shows up empty here.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_imagelib.h"
#include "classifier/kst_rsc_files3d.h"
#include "classifier/kst_rsc_interface.h"
#include "classifier/kst_rsc_seams.h"
#include "classifier/kst_rsc_sign_size.h"
#include "classifier/kst_rsc_signs.h"
#include "classifier/kst_rsc_tree.h"
#include "document/kst_heightsource.h"
#include "document/kst_kestrum.h"
#include "document/kst_library_install.h"
#include "foundation/kst_seams.h"
#include "geodesy/kst_geodoc.h"
#include "geometry/kst_geometry_install.h"
#include "objects/kst_objborder.h"
#include "objects/kst_objgeom_seams.h"
#include "objects/kst_objwrite.h"
#include "objects/kst_semvalue.h"
#include "raster/kst_rmf.h"
#include "raster/kst_rmflist.h"
#include "raster/kst_rmf_server.h"
#include "render/kst_paint_seams.h"
#include "render/kst_paint_text.h"
#include "render/kst_render_seams.h"
#include "vectormap/kst_map_doc.h"
#include "vectormap/kst_map_seek.h"
#include "vectormap/kst_mapstorage.h"
#include "vectormap/kst_mapexcode.h"
#include "vectormap/kst_mapsort_seam.h"
#include "vectormap/kst_select_list_seam.h"
#include "vectormap/kst_server_seam.h"
#include "vectormap/kst_sheet_copy_seam.h"
#include "vectormap/kst_structure_seam.h"
#include "vectormap/kst_translog_access.h"

namespace kst {
namespace {

using Words = std::vector<uintptr_t>;

// The members of a seam table, each a function pointer, as words (0: not
// set). Every member counts, so a member added later is checked too.
template <class Table>
Words Members(const Table& table) {
  static_assert(std::is_trivially_copyable_v<Table> && sizeof(Table) % sizeof(uintptr_t) == 0,
                "a seam table holds function pointers only");
  Words words(sizeof(Table) / sizeof(uintptr_t));
  std::memcpy(words.data(), &table, sizeof(Table));
  return words;
}

// The same without the members that wait for a subsystem not yet built
// (ARCHITECTURE.md lists them).
template <class Table, class... Member>
Words MembersExcept(const Table& table, Member Table::*... waiting) {
  Table marked{};
  ((marked.*waiting = reinterpret_cast<Member>(uintptr_t(1))), ...);
  const Words all = Members(table), marks = Members(marked);
  Words kept;
  for (size_t i = 0; i < all.size(); ++i)
    if (!marks[i]) kept.push_back(all[i]);
  return kept;
}

GeoDocumentLookup CurrentGeoDocumentLookup() {
  GeoDocumentLookup installed = SetGeoDocumentLookup(nullptr);
  SetGeoDocumentLookup(installed);
  return installed;
}

// Each seam that a built folder installs: the table's name, who installs it,
// and its members (as words).
struct Seam {
  const char* name;
  Words (*members)();
};

const Seam kSeams[] = {
    {"foundation DocumentAccess (document/)", [] { return Members(Documents()); }},
    {"foundation ObjectAccess (objects/)", [] { return Members(Objects()); }},
    {"foundation BlockCoderAccess (raster/)", [] { return Members(BlockCoders()); }},
    {"geodesy GeoDocumentLookup (document/)", [] { return Words{uintptr_t(CurrentGeoDocumentLookup())}; }},
    {"classifier RscDocumentAccess (document/)", [] { return Members(CurrentRscDocumentAccess()); }},
    {"classifier RscTreeSelectAccess (select/)", [] { return Members(CurrentRscTreeSelectAccess()); }},
    {"classifier RscImageLibraryAccess (render/)", [] { return Members(CurrentRscImageLibraryAccess()); }},
    {"classifier RscSchemaWriter (formats/)", [] { return Members(CurrentRscSchemaWriter()); }},
    {"classifier SemanticRecordAccess (objects/)", [] { return Members(SemanticRecords()); }},
    {"classifier RscObjectValueAccess (objects/)", [] { return Members(RscObjectValues()); }},
    {"objects FormulaAccess (objects/)", [] { return Members(CurrentFormulaAccess()); }},
    {"classifier TSignSizeServices (render/)",
     [] { return MembersExcept(SignSizeServices(), &TSignSizeServices::VectorSize); }},
    {"classifier TRscSignEditServices (classifier/)", [] { return Members(RscSignEditServices()); }},
    {"classifier Rsc3DLibraryAccess (classifier/)", [] { return Members(CurrentRsc3DLibraryAccess()); }},
    {"vectormap MapSelectListAccess (select/)", [] { return Members(CurrentMapSelectListAccess()); }},
    {"vectormap StructureControlAccess (select/)", [] { return Members(CurrentStructureControlAccess()); }},
    {"vectormap MapSelectAccess (select/)", [] { return Members(CurrentMapSelectAccess()); }},
    {"vectormap MapPointSeekAccess (objects/)", [] { return Members(CurrentMapPointSeekAccess()); }},
    {"vectormap MapSortAccess (objects/)", [] { return Members(GetMapSortAccess()); }},
    {"vectormap MapSheetCopyAccess (objects/)", [] { return Members(MapSheetCopy()); }},
    {"vectormap ObjectRelinkAccess (objects/)", [] { return Members(CurrentObjectRelinkAccess()); }},
    {"vectormap InstallRmfCount (raster/)", [] { return Words{uintptr_t(CurrentRmfCount())}; }},
    {"raster MatrixFileAccess (matrix/)", [] { return Members(MatrixFiles()); }},
    {"vectormap MapLogAccess (document/)", [] { return Members(MapLogs()); }},
    {"vectormap MapDocumentAccess (document/)", [] { return Members(CurrentMapDocumentAccess()); }},
    {"objects ObjectWriteAccess (document/)", [] { return Members(CurrentObjectWriteAccess()); }},
    {"objects ObjectZoneAccess (geometry/)", [] { return Members(ObjectZones()); }},
    {"objects ObjectUnionAccess (geometry/)", [] { return Members(ObjectUnions()); }},
    {"objects ObjectReliefAccess (document/)", [] { return Members(ObjectRelief()); }},
    {"document DocumentHeightAccess (document/)", [] { return Members(DocumentHeights()); }},
    // The spline members and the sign border. The table is read by
    // installing it back.
    {"objects SignBorderAccess (geometry/, render/)",
     [] {
       const SignBorderAccess a = InstallSignBorderAccess(SignBorderAccess{});
       InstallSignBorderAccess(a);
       return Members(a);
     }},
    {"objects ObjectCutAccess (geometry/)", [] { return Members(CurrentObjectCutAccess()); }},
    {"render MapViewAccess (render/)", [] { return Members(MapViews()); }},
    {"render MapMetricAccess (render/)", [] { return Members(MapMetrics()); }},
    {"render PaintSignAccess (render/)",
     [] { return MembersExcept(PaintSigns(), &PaintSignAccess::semanticColour); }},
    {"render PaintTextAccess (render/)", [] { return Members(GetPaintTextAccess()); }},
    // The link members, the data requests of maps and their sheets, the
    // documents, uploads and the WFS maps; the rest wait for the server's
    // requests.
    {"vectormap ServerLinkAccess (server/)",
     [] {
       const ServerLinkAccess& a = GetServerLinkAccess();
       return Words{uintptr_t(a.linkByAlias), uintptr_t(a.linkState),   uintptr_t(a.userName),
                    uintptr_t(a.getUserIdent), uintptr_t(a.linkByNumber), uintptr_t(a.openData),
                    uintptr_t(a.closeData),   uintptr_t(a.read),         uintptr_t(a.write),
                    uintptr_t(a.checkMode),   uintptr_t(a.getListMode),  uintptr_t(a.openList),
                    uintptr_t(a.createList),  uintptr_t(a.sheetFilesLength), uintptr_t(a.updatedObjects),
                    uintptr_t(a.readDocument), uintptr_t(a.saveDocument), uintptr_t(a.deleteDocument),
                    uintptr_t(a.readDocumentInfo), uintptr_t(a.checkHostName), uintptr_t(a.hostName),
                    uintptr_t(a.saveFile),    uintptr_t(a.openWfs),      uintptr_t(a.closeWfs),
                    uintptr_t(a.wfsTransaction), uintptr_t(a.usesCache), uintptr_t(a.newSheetCache)};
     }},
    // The map server's, the WCS layers' and the tile stores' members.
    {"raster RmfServerAccess (server/)",
     [] {
       const RmfServerAccess& a = RmfServer();
       return Words{uintptr_t(a.linkByAlias), uintptr_t(a.linkIsUp),   uintptr_t(a.openRmf),
                    uintptr_t(a.readRmf),     uintptr_t(a.readRmfEx),  uintptr_t(a.updateTime),
                    uintptr_t(a.tiffInfo),    uintptr_t(a.closeRmf),   uintptr_t(a.wcsOpen),
                    uintptr_t(a.wcsRealName), uintptr_t(a.wcsClose),   uintptr_t(a.sqliteConnect),
                    uintptr_t(a.sqliteDelete), uintptr_t(a.sqliteBlock), uintptr_t(a.sqliteZoom)};
     }},
    {"classifier RscServerAccess (server/)", [] { return Members(RscServer()); }},
    {"classifier InstallRscServerCheck (server/)", [] { return Words{uintptr_t(CurrentRscServerCheck())}; }},
    // The foundation's own prefix rule answers 1 for both prefixes until
    // the server's rule (2 for "HOST#") is installed.
    {"foundation ServerNameAccess (server/)",
     [] { return Words{uintptr_t(ServerNames().isAliasName(u"HOST#x") == 2)}; }},
};

// What the seams held when main began, before anything installed them.
std::vector<Words> gBeforeStart;

// The number of members set (not 0).
size_t SetCount(const Words& words) {
  size_t n = 0;
  for (uintptr_t w : words) n += w != 0;
  return n;
}

TEST(Seams, NoneIsInstalledBeforeTheStart) {
  ASSERT_EQ(gBeforeStart.size(), std::size(kSeams));
  for (size_t i = 0; i < gBeforeStart.size(); ++i)
    EXPECT_EQ(SetCount(gBeforeStart[i]), 0u) << kSeams[i].name << ": installed by a static initialiser";
}

TEST(Seams, TheStartInstallsEverySeamOfABuiltFolder) {
  InstallLibraryServices();
  for (const Seam& seam : kSeams) {
    const Words members = seam.members();
    ASSERT_FALSE(members.empty()) << seam.name;
    EXPECT_EQ(SetCount(members), members.size()) << seam.name << ": a member is not installed";
  }
  // The foundation's template comparison is the objects' own.
  EXPECT_EQ(Objects().compareTemplateString, &CompareTemplateString);
  // The object handle's crossing-point insertion runs on the geometry's
  // crossing engine (its default before the start is the objects' own).
  EXPECT_EQ(ObjectCrosses().insertPointCross, &GeometryInsertPointCross);
}

// The start runs once: a stand-in installed after it (a test's fake) stays
// when the start is reached again, here through a new document.
TEST(Seams, AStandInOutlivesALaterStart) {
  InstallLibraryServices();
  const MapSortAccess installed = GetMapSortAccess();
  MapSortAccess standIn;
  standIn.inPlace = [](TMap*, const MapSortRequest&) { return 7; };
  standIn.rebuild = [](TMap*, const MapSortRequest&) { return 8; };
  InstallMapSortAccess(standIn);
  InstallLibraryServices();
  { TKestrum document; }
  EXPECT_EQ(GetMapSortAccess().inPlace, standIn.inPlace);
  EXPECT_EQ(GetMapSortAccess().rebuild, standIn.rebuild);
  InstallMapSortAccess(installed);
}

}  // namespace
}  // namespace kst

int main(int argc, char** argv) {
  for (const kst::Seam& seam : kst::kSeams) kst::gBeforeStart.push_back(seam.members());
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
