// Services that the foundation's exported functions take from later
// subsystems: the map document, the object comparison of texts, the block
// coders of raster data and the map server client. Each is a table of
// function pointers that the owning subsystem installs (for example from the
// constructor of its first object, once) before any of its handles can
// reach the foundation. A member left null, or a table never installed,
// keeps the foundation's own behaviour: the exported function that needs
// the service gives its failure result, or, for server names, the name
// rules alone apply. Installing again replaces the whole table; installing
// an empty table restores the defaults.
//
// ---- Every seam of the library ---------------------------------------------
// A lower layer reaches a higher one only through these. Until the installer
// is built, each function behind a seam answers the result named here, and
// its declaration says so.
//
// foundation/kst_seams.h, ObjectAccess (installed by objects/):
//   mapCompareString                           0
// foundation/kst_seams.h, BlockCoderAccess (installed by raster/):
//   mapCompressLZW, mapDecompressLZW, mapCompressJPEG, mapDecompressJPEG  0
// foundation/kst_seams.h, ServerNameAccess (installed by server/):
//   mapBuildIniName, mapIsNormalPath(Un), mapAliasToNormalName(Un): the
//   "HOST#"/"ALIAS#" prefix rule tells server names; web layers ("WFS#",
//   "WCS#") keep their settings in the data folder.
// classifier/kst_maprsc.h, InstallRscServerAccess (installed by server/):
//   TMapRsc on a server classifier ("HOST#"/"ALIAS#" name): reads 0 bytes,
//   writes nothing, reads no further file, so opening it fails.
// classifier/kst_maprsc.h, InstallRscRewrite: the classifier's own writer
//   (classifier/kst_rsc_rewrite.h) is installed from the start; installing
//   null leaves none, and TMapRsc::Save, TMapRsc::SaveAs and CloseRsc's
//   save of a changed classifier then fail with 60004 (reported).
// classifier/kst_rsc_interface.h, InstallRscSchemaWriter (installed by
//   formats/): mapRscSaveToXSD, mapRscSaveToXSDEx, mapRscSaveToXSDPro   0
// classifier/kst_rsc_files3d.h, InstallRsc3DLibraryAccess (installed by the
//   3D sign libraries' shared table): rscGethFiles3D (the save of edited
//   3D libraries)                              1, nothing written
// foundation/kst_seams.h, ObjectAccess also serves mapGetRscSeekObjectCode
//   (classifier/kst_rscobjects_api.cpp)       0
// classifier/kst_rsc_sign_size.h, TSignSizeServices (installed by render/
//   for vector signs, by the image-library plug-in host for library signs):
//   rscGetImageSize (and the kind queries over it) for signs of functions
//   149 and 250                                0
//   rscGetImageFrame (mapGetRscMarkFrame) for signs of functions 149 and
//   250 (LibraryFrame, installed by render/)   0
// vectormap/kst_select_list_seam.h, MapSelectListAccess (installed by
//   select/ where its files are linked): TMap::GetSelectList   null.
// objects/kst_rsc_drawlist.h, ObjectDrawAccess (installed by the object
//   editor of objects/): mapAppendVectorToDraw                      0
// classifier/kst_rsc_imagelib.h, RscImageLibraryAccess (installed by render/,
//   the plug-in table): TMapRsc::AppendLibrary and SetUserObjectRefer load
//   nothing (loaded number 0); GetImageName, GetImageList null;
//   GetUserObjectSemanticFlag 0.
// classifier/kst_rsc_seams.h, SemanticRecordAccess (installed by objects/,
//   the reader of stored semantics records): rscGetObjIncodeSemantic with a
//   non-null record                            0
// classifier/kst_rsc_edit.h, InstallRscServerCheck (installed by server/):
//   TMapRsc::AdjustData of a server classifier                 0
//   (the server's copy is never seen to change).
// Hooks of TMapRsc (classifier/kst_rsc_services.cpp) that stand for the
//   formula and 3D subsystems until those are built:
//   OpenFormulaLibraries, Init3D  0 (nothing opened); CloseFormulaLibraries,
//   Free3D do nothing.
// vectormap/kst_server_seam.h, ServerLinkAccess (installed by server/):
//   TMapStorage::OpenPasp on a "HOST#" or "WFS#" name   0 (not opened);
//   ReadServer, WriteServer, ReadRsc, GetListMode      0; BuildCacheKey 0;
//   CheckServerState of a server map                    0 (the map sleeps).
//   The local cache of server sheets (TMapCache) is not reached yet: a link
//   working from its cache only opens no passport.
//   Its members openList and createList: TMapStorage::OpenList and
//   OpenLockList of a server map's sheet   0 (60003); CreateList 0.
//   The link carries no object writes yet: on a server map
//   TMapStorage::AppendObjectData, UpdateObjectData, DeleteObject,
//   UnDeleteObject, UpdateObjectUp/Down/Normal   0 (60004); the back-copy
//   operations 0 (OpenBackFiles 1, GetBackObjectCount 0).
// vectormap/kst_mapstorage.h, InstallRmfCount (installed by raster/):
//   GetTotalRmfCount                           0 (no container files count
//   toward the open-data limit of metric caches).
// objects/kst_objborder.h, SignBorderAccess (installed by sign drawing for
//   prepareBorder, imgPrepareBorderEx, and by the line smoothing for
//   buildSpline): object frames (BuildObjectBorder, TMap's border of
//   heads) are their points with the pixel margin; smoothed metrics are
//   bounded unsmoothed.
// objects/kst_objwrite.h, ObjectWriteAccess: the vector map's write path,
//   the sheet frame objects and the sheet frame test are in place
//   (objects/kst_objcommit.cpp); still missing, with these results:
//   lockMap/unlockMap none; documentMapCount, documentMap (by document/):
//   placement into a document's other maps is not tried.
// objects/kst_objwrite.h, ObjectCutAccess (installed by the overlay's cut):
//   the library's own cut by a convex sheet border serves CommitNewObject.
// objects/kst_objwrite.h, FormulaAccess (installed by the classifier
//   formulas): GetSemanticValueByFormula 0, so formula semantics are
//   appended with the value 0 and UpdateSemanticByFormula changes nothing.
// objects/kst_objgeom_seams.h, ObjectZoneAccess (installed by the zone and
//   spline builders): mapZoneObject(Ex), mapInsideZoneObject(Ex),
//   mapHalfZoneObject, mapZoneLineObject, mapOffsetLine, mapSmoothObject(Ex),
//   mapCashionSpline(Subject), mapBendSpline(Subject),
//   mapSmoothingSpline1..3, mapSmoothingSplineSubject/Object (subobjects of
//   more than 3 points)                       0, the metric unchanged.
// objects/kst_objgeom_seams.h, ObjectReliefAccess (installed by the height
//   matrices): mapLengthWithHeight and mapSquareWithHeight(Ex) give the plain
//   length and area; mapVisibilityZone(Un, Ex), mapVisibilityFromPoint 0.
// objects/kst_objgeom_seams.h, ObjectVoidAccess (installed by the overlay):
//   mapCreateObjectVoid                        0.
// vectormap/kst_translog_access.h, MapLogAccess: document/ installs the
//   map lookup (the main map; user maps join with their subsystem) and
//   undo and redo.
// vectormap/kst_map_seek.h, MapSelectAccess.updateCountByObject (installed
//   by select/ with the counts of selected objects): appends, journalled
//   changes, deletes and restores of a map leave its selection contexts'
//   cached counts as they were.
// vectormap/kst_map_seek.h, MapPointSeekAccess: installed by objects/
//   (InstallVectorMapServices); without it TMap::SeekPointObjectByDistance
//   and ...AndName find nothing (0).
// vectormap/kst_mapsort_seam.h, MapSortAccess: installed by objects/
//   (InstallVectorMapServices); without it TMap::MapSorting and MapSortingEx
//   answer 0.
// vectormap/kst_sheet_copy_seam.h, MapSheetCopyAccess: installed by objects/
//   (InstallVectorMapServices); without it TMap::AppendList,
//   AppendListAndChange and GetAccordingProjection (on sheet maps) give 0.
// vectormap/kst_server_seam.h, ServerLinkAccess.updatedObjects and
//   sheetFilesLength (installed by server/): TMapStorage::UpdateListObjects
//   of a server sheet 0 (nothing refreshed; TMap::AdjustData then reloads
//   the sheet), GetSheetFilesLength of a server map 0.
// vectormap/kst_server_seam.h, ServerLinkAccess document members
//   (readDocument, saveDocument, deleteDocument, readDocumentInfo,
//   checkHostName, hostName; installed by server/): TMapStorage::
//   ReadDocument, SaveDocument, DeleteDocument, ReadDocumentInfo and
//   GetDocumentName of a server map   0 (60004).
// vectormap/kst_structure_seam.h, StructureControlAccess (installed by
//   select/, kst_mapcntrl.cpp): until installed MapStructureControl and
//   the control at open do nothing (0).
// vectormap/kst_mapstorage.h, the transaction log of a map on the server
//   (routed to the server link): every log operation of a "HOST#" storage
//   answers 0 until ServerLinkAccess carries the link's log calls.
// render/kst_paint_seams.h, PaintSignAccess (installed by sign drawing):
//   deviceThickLine,
//   deviceThickenLine, deviceMiddleThickenLine draw nothing (device lines
//   wider than 1.5 pixels stay empty); semanticColour              0.
// render/kst_paint_seams.h, MapMetricAccess.buildSpline (installed by the
//   line smoothing of geometry/): null (the stored metric is drawn
//   unsmoothed).
// render/kst_render_seams.h, WebScaleAccess (installed by document/ with
//   its web layers):
//   mapScaleToRoundScaleEx, mapScaleToRoundScaleReal round every document's
//   scale to the standard scales, as for a document without web layers.
// render/kst_layer_paint.h, RasterPaintAccess (installed by raster/),
//   MatrixPaintAccess (by matrix/: height, quality, layer and point
//   matrices and TIN models) and WebLayerPaintAccess (by server/, the web
//   layers): the document's raster, matrix, surface and web layers draw
//   nothing (0) in the layer order and in TMapPaint::PaintRst, PaintMtr,
//   PaintMtq, PaintTin, PaintMtl, PaintMtd and PaintWMS.
// render/kst_paint_text.h, PaintTextAccess (installed by the label drawing
//   of sign drawing): mapGetPaintTextBorder, mapGetTextContour   0.
// Not a seam: GDAL (foundation/kst_gdal.h) is bound at run time; while it cannot
//   be loaded its functions (the WKT texts of geodesy/kst_geotiff.h, the
//   raster reading) fail with their error codes.
#ifndef KST_FOUNDATION_SEAMS_H
#define KST_FOUNDATION_SEAMS_H

#include "kstdefs.h"

namespace kst {

// The map document (TKestrum). Every member takes a non-null handle, which
// may still be a value that is no document: the member then fails.
struct DocumentAccess {
  // The document's settings-file name, 8-bit and wide, built from the
  // document's name on first use; null when the handle is not a document.
  const char* (*getIniName)(HMAP document) = nullptr;
  const char16_t* (*getIniNameUn)(HMAP document) = nullptr;
  // Stores a settings-file name (at most 1023 characters) with its 8-bit
  // copy: 1, or 0.
  int (*setIniName)(HMAP document, const char16_t* name) = nullptr;
  // Stores the event window and event mask (after each paint the document
  // posts 0x591 to the window when bit 1 of the mask is set): 1, or 0.
  int (*setEventWindow)(HMAP document, HWND window, int events) = nullptr;
  // The event window, 0 when none was set.
  HWND (*getEventWindow)(HMAP document) = nullptr;
  // Finds the map as mapGetMap does (0 or the document handle itself: the
  // main map; else a user map of the document) and saves it with
  // TMap::Save(0), ignoring Save's result. 1, or 0 when there is no such map.
  int (*saveMap)(HMAP document, HSITE site) = nullptr;
  // The map type (TMapStorage::MapType) of the main map when that map has a
  // passport; 0 when it has none.
  int (*mainMapTypeWithPassport)(HMAP document) = nullptr;
  // Stores the axis meridian (radians) in the main map's passport and saves
  // the map (TMap::Save(0)): 1, or 0.
  int (*setMainMapAxisMeridian)(HMAP document, double radians) = nullptr;
  // The node-view mode (TMapControl::GetNodeView / SetNodeView).
  int (*getNodeView)(HMAP document) = nullptr;
  void (*setNodeView)(HMAP document, int mode) = nullptr;
};
void InstallDocumentAccess(const DocumentAccess& access);
const DocumentAccess& Documents();

// The object subsystem's comparison of an 8-bit text with a template, as
// mapCompareString gives it: 2 match; 1, 4 or 5 mismatch. Arguments are
// non-null.
struct ObjectAccess {
  int (*compareTemplateString)(const char* text, const char* pattern) = nullptr;
};
void InstallObjectAccess(const ObjectAccess& access);
const ObjectAccess& Objects();

// The raster subsystem's block compressor (TCompress, used on a temporary
// object). Each gives the output length, 0 on failure; buffers are non-null.
struct BlockCoderAccess {
  int (*compressLzw)(const char* source, int length, char* target, int size) = nullptr;
  int (*decompressLzw)(const char* source, int length, char* target, int size) = nullptr;
  int (*compressJpeg)(const char* source, int width, int height, int bits, int quality, char* target,
                      int size) = nullptr;
  int (*decompressJpeg)(const char* source, int width, int height, int bits, int quality, char* target,
                        int size) = nullptr;
};
void InstallBlockCoderAccess(const BlockCoderAccess& access);
const BlockCoderAccess& BlockCoders();

// Names of data on the map server and of web-service layers.
struct ServerNameAccess {
  // Non-zero for a server name: it begins with "HOST#" or "ALIAS#".
  int (*isAliasName)(const char16_t* name) = nullptr;
  // The local file that stands for a "WFS#" or "WCS#" layer, written into
  // buffer (size in bytes); 0 when the client library cannot be loaded.
  int (*realWfsName)(const char16_t* name, char16_t* buffer, int size) = nullptr;
  int (*realWcsName)(const char16_t* name, char16_t* buffer, int size) = nullptr;
};
void InstallServerNameAccess(const ServerNameAccess& access);
// Installed functions, or the defaults: the prefix test (any letter case)
// and no web-service client. Every member is set.
const ServerNameAccess& ServerNames();

}  // namespace kst

#endif
