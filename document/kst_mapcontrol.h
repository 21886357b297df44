// The core of a map document: its main vector map, its selections, the
// list of user maps, the heads of its raster, matrix, surface and web-layer
// chains, its insets, its paint context and a mutex, with the document-wide
// switches of the exported interface. Maps are addressed by number: 0 the
// main map, 1..n the user maps in list order.
//
// A document is not copied: a copy would share files, buffers and locks
// with the object it was made from, and both would release them.
#ifndef KST_DOCUMENT_MAPCONTROL_H
#define KST_DOCUMENT_MAPCONTROL_H

#include <cstdint>
#include <memory>
#include <string>

#include "document/kst_docmap.h"
#include "foundation/kst_lists.h"
#include "kstmap/insets.h"
#include "kstmap/parms.h"
#include "kstmap/mtl.h"
#include "kstmap/mtr.h"
#include "kstmap/rmf.h"
#include "kstmap/tin.h"
#include "kstmap/wms.h"
#include "platform/kst_sync.h"
#include "raster/kst_rmfchain.h"
#include "render/kst_paint_control.h"

namespace kst {

struct MAPOBJDESC;
using ::MTLDESCRIBE;

// The parameters of absolute-height queries as far as the point-matrix
// query reads them: the count of points that may be dropped as outliers
// on one side (0: no filter) and the search radius in metres (0 or less:
// from the point density).
struct CALC_ABSOLUTE_HEIGHT {
  uint8_t Modes[4];
  int8_t Outliers;
  uint8_t Reserve[51];
  double Radius;
};
static_assert(sizeof(CALC_ABSOLUTE_HEIGHT) == 64);
class TMapSelect;

// Layer records of the chains: rasters and matrices (RMFCHAIN, CHAININFO,
// MTLCHAIN) are defined by the raster subsystem; the others belong to the
// matrix and web-layer subsystems.
struct TINCHAIN;
struct WMSCHAIN;
class TDataEdit;
struct SITCHAIN;

// The user maps of a document (SITCHAIN records), in painting order.
class KST_EXPORT TSiteList : public THandleListKst {
 public:
  TSiteList() : THandleListKst(256) {}
  // The handle when it is listed, else 0 (0 for null).
  HSITE ItemByIdent(HSITE site) { return site && Check(reinterpret_cast<void*>(site)) ? site : 0; }
  // The 1-based place of the handle, 0 when absent or null.
  int ItemNumber(HSITE site) { return site ? Check(reinterpret_cast<void*>(site)) : 0; }
  // The place of the record whose map it is, 0 when absent.
  int ItemNumber(const TMap* map);
  SITCHAIN* Chain(int n) { return static_cast<SITCHAIN*>(Item(n)); }
  // Moves the record at from to to: 1 when they are equal, 0 when there is
  // no record at from, else the count (0 when it cannot be re-inserted).
  int ChangeOrder(int from, int to);
  // Takes the record at n out of the list, closes its map and frees it.
  void Close(int number);
};

// Records of the document's insets, 2424 bytes each: the INSETITEM, the
// inset's own document (opened on first use) and its open error
// (kst_inset.cpp).
class KST_EXPORT TInsetList : public TSimpleListKst {
 public:
  enum : uint32_t { kRecordSize = 2424 };
  TInsetList() : TSimpleListKst(kRecordSize, 256) {}
  // Closes the insets' documents.
  ~TInsetList();
  // Appends a copy (an equal inset: same file without regard to case and
  // both corners agreeing in X or in Y within 1e-6, is not appended) and
  // gives it the next ident, written into the record: the new count, the
  // count for an equal inset, 0 on failure.
  int Append(INSETITEM& item);
  // Closes inset n's document and removes it; nothing out of range.
  void Delete(int number);
  // Deletes every inset, the last first.
  void DeleteAll();
  // Copies inset n: false out of range.
  bool Get(int number, INSETITEM& item) const;
  // Replaces inset n's record; an open document of another file is closed.
  bool Update(int number, const INSETITEM& item);
  // The record of inset n in place, null out of range.
  INSETITEM* Record(int number) const;
  // Inset n's document, opened for reading now when needed (tried once):
  // null when it cannot be.
  intptr_t Document(int number);
  int32_t nextIdent = 1;
};

using ChangeCall = int32_t (*)(void* parm, void* data);
using BeforePaintCall = int32_t (*)(void* parm, HDC dc, RECT* rect);

class KST_EXPORT TMapControl {
 public:
  enum : int { kAdjustNone = 0, kAdjustChanged = 1, kAdjustLost = 2 };

  TMapControl();
  ~TMapControl();
  TMapControl(const TMapControl&) = delete;
  TMapControl& operator=(const TMapControl&) = delete;

  // ---- main map, maps by number ----
  // Opens the name as the main map: 1, or 0 with the map's error code. A
  // warning code left by a successful open stays the map's code. With
  // keep, the present main map stays open when the new one cannot be.
  int OpenMap(const char16_t* name, int mode, const char16_t* password, int passwordLength, bool keep = false);
  // Closes the main map and recomputes the region.
  void CloseMap();
  // Closes everything: surfaces, layer matrices, point matrices, quality
  // matrices, web layers, height matrices, rasters, user maps (last first),
  // then the main map. The region is not recomputed meanwhile.
  void Close();
  // 1 when the document holds any data.
  int IsActive();
  // Map n: the main map for 0, user map n for 1..count; else null.
  TDocMap* GetMap(int number);
  // 0 for the main map, the user map's number, -1 for a map not in the
  // document.
  int GetMapNumber(const TDocMap* map);
  int GetMapNumber(const TMap* map);
  TDocMap* ActiveMap() { return GetMap(ActiveMapNumber()); }
  // A usable active map number: the stored one when that map is open with
  // a sheet; else 0 when the main map is; else 1 when there are user maps.
  int ActiveMapNumber();
  // Sets the active number when 0 <= n <= the user-map count: n; else 0.
  int ActiveMapNumber(int n);
  int GetSiteCount() const { return siteList.Count(); }
  int SiteCount() const { return GetSiteCount(); }
  int IsSiteActive() const { return GetSiteCount() > 0; }
  HSITE GetSiteChainByIdent(HSITE site) { return siteList.ItemByIdent(site); }
  int GetSiteChainNumber(HSITE site) { return siteList.ItemNumber(site); }
  SITCHAIN* GetSiteChainByNumber(int number) { return siteList.Chain(number); }
  // Opens a user map (an empty name: a new temporary map with the named
  // classifier, or the main map's, or the first user map's). The same file
  // opened again gives its record back. transform: 1 rewrites a map whose
  // coordinate system differs into the main map's, -1 asks the user, 0
  // only reprojects on the fly; skipSystem leaves the coordinate systems
  // alone. The record, or null (the main map's own file gives null too).
  SITCHAIN* OpenSite(const char16_t* name, int mode, const char16_t* rscName, int transform,
                     const char16_t* password, int passwordLength, int skipSystem);
  // Closes user map n (0: all, from the last); the count left, which also
  // becomes the active number.
  int CloseSite(int number);
  // Per-map settings by number (kst_site.cpp); -1 (1 for IsUserMapEdit)
  // when the map does not exist.
  TMapSelect* GetRealSelect(int number);
  // The active selection of map n (the document's own for the main map,
  // the user map's record's otherwise); null when the map is absent.
  TMapSelect* GetActiveSelect(int number);
  int IsUserMapEdit(int number);
  int MapEdit(int number, int value);
  // 1 when map n can be edited now.
  int MapEdit(int number);
  int MapVisible(int number, int value);
  int MapViewOrder(int number, int value);
  int MapInquiry(int number, int value);
  std::u16string MapFileName(int number);
  std::string MapFileNameA(int number);
  std::string MapSheetName(int number);
  TMapRsc* GetResource(int number);
  int GetViewObjectCount(int number);

  // ---- adjusting to outside changes ----
  // Stores the mode (non-zero: AdjustData does nothing); the previous one.
  int SetAdjustMode(int mode);
  // Brings the document in line with changes to its files by others: 0
  // nothing changed, 1 something changed, 2 the main map can no longer be
  // used. Gives up (0) after 10 ms when another adjustment runs.
  int AdjustData();
  // 1 while a user map held on the map server is flagged as changed.
  int CheckMapStateFlag();
  // Refreshes maps backed by a web feature service: 1 when one was.
  int ClearSitCache();
  int ClearMtrCache() { return 0; }

  // ---- object search over the document's maps (kst_docseek.cpp) ----
  // The seek and view selections of map n; null when the map is absent.
  TMapSelect* GetSeekSelect(int number);
  TMapSelect* GetViewSelect(int number);
  // Walks the maps (all, or with 0x20 only the descriptor's map, else the
  // selection's), their sheets and objects: first (no 2, 4, 8), last (0x2),
  // next after the descriptor (0x4), previous before it (0x8); 0x10 lets
  // deleted objects count; 0x40 takes only objects of shown maps that pass
  // their map's view selection too. Objects pass the given selection, or
  // their map's seek selection when none is given; count skips that many
  // matches. The object number with the descriptor set to it, 0 when none.
  int SeekObject(MAPOBJDESC& desc, TMapSelect* select, int flags, int count);
  // The same within map n alone (displayed objects only for the second).
  int SeekObjectInMap(MAPOBJDESC& desc, TMapSelect* select, int flags, int number);
  int SeekViewObjectInMap(MAPOBJDESC& desc, TMapSelect* select, int flags, int number);
  // The number of the object with the key in the sheet, 0 when none; 0x10
  // lets deleted objects count.
  int SeekObjectInList(TMap* map, int sheet, uint32_t key, int flags);
  // The displayed object (maps shown and within their scale range for the
  // paint context) whose contour meets the plane frame, sought in the
  // order of the flags. A selection must be bound to the searched map (a
  // map of another is passed over) and the objects pass it as well as
  // their view selection; without one, the view selection alone, or with
  // 0x80 no selection at all. Non-zero with the descriptor set to the
  // object; 0 at once while the paint context's paint lock is held (the
  // view is being painted).
  int WhatObject(MAPOBJDESC& desc, const DFRAME& frame, int flags, TMapSelect* select, TPaintControl& paint);
  // The same in map n alone, without the visibility, scale-range and lock
  // tests.
  int WhatObjectInMap(MAPOBJDESC& desc, const DFRAME& frame, int flags, int number, TMapSelect* select,
                      TPaintControl& paint);
  // Objects of the map that pass the selection (and the other one when
  // given), deleted objects left out.
  int CountSelected(TDocMap& map, TMapSelect* select, TMapSelect* other = nullptr);

  // ---- region and painting ----
  // Recomputes the display projection (unless the host fixed it) and the
  // region of the given paint context, under its paint lock.
  void SetRegion(TPaintControl& paint);
  // Paints the layer pass below, the user maps below, the main map, the
  // user maps above and the layer pass above: 1, or -1 when stopped.
  int ShowData(TPaintControl& paint);
  // True when ShowData can paint nothing but rasters: no matrix, surface,
  // web layer or user map is listed and the main map is closed or hidden.
  bool ShowsRastersOnly() const;
  // Paints the user maps of one place (0 below, 1 above the main map): 1
  // when one painted something, 0 when none did, -1 when stopped.
  int ShowSituationPlace(int place, TPaintControl& paint);
  // Recomputes the height range and the layer-matrix extremes.
  void SetDiapasonRelief();
  // The view scale (TMapControl::SetViewScale of the view scale module):
  // corrects and sets both draw factors and recomputes the region.
  int SetViewScale(double& horizontal, double& vertical, TPaintControl& paint);
  // k below 1e-5 counts as 1: both draw factors become the current one x k.
  int ChangeViewScale(double k, TPaintControl& paint);
  int SetViewScale(double f, TPaintControl& paint);

  // ---- one vector map into the current picture ----
  // Paints the map's sheets in draw order with the given selection (null:
  // every object): 1 painted, 0 nothing to paint, -1 stopped.
  int ShowMap(TDocMap& map, TMapSelect* select, int number, TPaintControl& paint);
  // The same for one sheet of the map alone (sheet 0: every sheet).
  int ShowMap(TDocMap& map, TMapSelect* select, int number, TPaintControl& paint, int onlySheet);
  // Paints the user maps below, the main map and the user maps above into
  // the paint control's DIB at the rectangle: 1, or 0 when the DIB is
  // smaller than the rectangle.
  int ShowSitesToDib(const RECT& rect, TPaintControl& paint);
  // Burns the user maps and the main map into 1-bit raster n (1-based)
  // over the area (plane metres), block by block at one picture pixel per
  // element: a white pixel sets the element (clears it when the raster is
  // negative), any other drawn colour clears it, pixels nothing was drawn
  // on leave it. Progress 0x590 goes to the notice window before each
  // block after the first is written; a reply of 0x590 stops (the window
  // then receives -2). The final save's result, or 0 when nothing could be
  // done, a block write failed or the host stopped.
  int ShowMapToRst(int n, const DFRAME& area, TPaintControl& paint);

  // ---- selection highlight and single layers, for the painter ----
  // Layer kinds of ShowLayerNumber.
  enum : int { kLayerMtr = 0, kLayerTin, kLayerMtl, kLayerMtd, kLayerWms, kLayerRst, kLayerMtq };
  // Highlights the selected objects of map `number` (negative: every map)
  // in the colour (0xFFFFFFFF: inverted own signs); without a selection
  // each map's seek selection. Stops at the first sheet stopped by the host.
  void ShowSelectData(int number, uint32_t colour, TMapSelect* select, TPaintControl& paint);
  // Highlights the selected objects of one sheet inside the plane frame (in
  // the map's projection): 1 done, 0 nothing, -1 stopped.
  int ShowSelectList(int number, int sheet, const DFRAME& frame, TMapSelect* select, uint32_t colour,
                     TPaintControl& paint);
  // Paints layer `number` of a kind (below 1: every visible one) at a place
  // (0 under, 1 over the maps, -1 any): 1, 0 nothing, -1 stopped.
  int ShowLayerNumber(int kind, int number, int place, TPaintControl& paint);
  // The raster and matrix layers of one place in the order of the band and
  // window roads: 1 when one painted something, else 0; -1 when one was
  // stopped and stopOnBreak is set.
  int ShowLayerPass(int place, bool stopOnBreak, TPaintControl& paint);
  // The seek selection of map n (null when none is set or for no map) and
  // its view selection (null for no map).
  TMapSelect* GetPaintSeekSelect(int number);
  TMapSelect* GetPaintViewSelect(int number);

  // ---- layer openers ----
  int OpenMtr(const char16_t* name, int mode, int place, int fitting);
  int OpenMtq(const char16_t* name, int mode);
  int OpenMtl(const char16_t* name, int mode);
  int OpenMtd(const char16_t* name, int mode);
  int OpenTin(const char16_t* name, int mode);
  RMFCHAIN* OpenRst(const char16_t* name, int mode, int fitting, int& number);
  int OpenWMS(const char16_t* name);
  int OpenBir(const char16_t* name);
  // The height matrix (".mtw") beside a tile store ".BIR", and making it
  // from the store's parameters when it is not there yet: 1 when it exists.
  static std::u16string TileStoreMatrixName(const char16_t* path);
  int TileStoreMatrix(const char16_t* path);
  // The layers of each kind close from the last (0: all); nothing while a
  // chain is empty.
  void CloseMtr(int number);
  void CloseMtq(int number);
  void CloseMtl(int number);
  void CloseMtd(int number);
  void CloseTin(int number);
  void CloseRst(int number);
  void CloseWMS(int number) { CloseWMS(number, 0); }

  // ---- the raster chain (kst_rstchain.cpp) ----
  // Item n of a chain (null outside 1..count).
  RMFCHAIN* GetRmfChain(CHAININFO* chain, int n) { return cntGetRmfChain(chain, n); }
  // Opens a raster into the raster chain: the same file already shown
  // (name key and name without case) gives its item back with its view and
  // drawing pass kept; otherwise a new item after the last, with the
  // coordinate-system check when fitting is -1. The item and its position
  // in number, or null (60001 memory, 60006 no file, reported; a refused
  // check reports through its own boxes).
  RMFCHAIN* OpenRstExcept(const char16_t* name, int mode, int fitting, int& number);
  // Derives the item's scale, precision, element sizes and frame from its
  // file and the document; keepColours 0 also reloads the display palette
  // with its corrections kept.
  void InitRstChainUnit(RMFCHAIN* item, int keepColours);
  // Re-opens the item when its file changed: 0 nothing changed or the
  // re-open failed (the item then has no file), 2 as the file reports, 1
  // re-opened.
  int AdjustRst(RMFCHAIN* item);
  // Switches the item to another raster file: 1, or 0 (the item keeps no file).
  int ChangeRst(RMFCHAIN* item, const char16_t* name, int mode);
  // Deletes raster n (0: all) with its companion files; files that another
  // document still holds stay. -1, 0 for an empty chain.
  int DeleteRst(int number);
  // Closes item n of a chain (0: all, without recomputing the region).
  void CloseChain(CHAININFO* chain, int number);
  // Closes item n (0: all) and deletes its file and companions (".01",
  // ".ini", ".~~w", ".~rw", ".~rt", ".tof") unless the shared list still
  // holds the file for another document: -1, or 0 for a null or empty chain.
  int CloseChainAndDelete(CHAININFO* chain, int number);
  // Moves raster from to position to: 1, or 0.
  int ChangeOrderRmfShow(CHAININFO* chain, int from, int to) { return kst::ChangeOrderRmfShow(chain, from, to); }
  int ChangeOrderRstShow(int from, int to) { return ChangeOrderRmfShow(&rstChain, from, to); }
  // The document's base scale: the main map's, else the one the first
  // raster set (1 or less while unset).
  int GetBaseScale() const { return mainMap.IsOpen() ? mainMap.Scale() : baseScale; }

  // Per-raster operations; an absent item or file answers as each says.
  int CheckRstView(int n) { return cntCheckRmfView(&rstChain, n); }           // -1
  int SetRstView(int n, int view);                                            // 0
  int GetRstTransparent(int n) { return cntGetRmfTransparent(&rstChain, n); }  // -1
  int SetRstTransparent(int n, int percent) { return cntSetRmfTransparent(&rstChain, n, percent); }
  int GetRstMaskType(int n) { return cntGetRmfMaskType(&rstChain, n); }
  int SetRstMaskType(int n, int type) { return cntSetRmfMaskType(&rstChain, n, type); }
  int RstViewOrder(int n, int flag) { return cntRmfViewOrder(&rstChain, n, flag); }
  int CheckRstPaletteView(int n, int index) { return cntCheckRmfPaletteView(&rstChain, n, index); }
  int SetRstPaletteView(int n, int index, int value) { return cntSetRmfPaletteView(&rstChain, n, index, value); }
  // Palette colour count of the item (0).
  int GetRstColorCount(int n);
  // Visibility byte for 16 or 256 colours and index <= 255, else -1; 0 absent.
  int CheckVisibilityColor(int n, int index);
  // The byte set to 1 or 0: 1, or 0 (also unless 16 or 256 colours).
  int SetVisibilityColor(int n, int index, int flag);
  // As SetVisibilityColor, then the 256 bytes written to the file.
  int SetVisibilityColorInRstFile(int n, int index, int flag);
  // Position of the first raster whose file name equals name without case
  // (the walk stops at an item without file); 0.
  int GetRstNumberByName(const char16_t* name);
  const char16_t* GetRstName(int n);
  // At most size/2 - 1 characters; 0 for size < 2 or no file.
  int GetRstNameUn(int n, char16_t* buffer, int size);
  int SetRstPrecision(int n, double precision);
  DFRAME* GetRstFrame(int n) { return cntGetRmfFrame(&rstChain, n); }
  DFRAME* GetRstFrameMeters(int n) { return cntGetRmfFrameMeters(&rstChain, n); }
  TBaseColors* GetRstPalette(int n) { return cntGetRmfPalette(&rstChain, n); }
  int GetRstBright(int n) { return cntGetRmfBright(&rstChain, n); }
  int SetRstBright(int n, int value);
  int GetRstContrast(int n);
  int SetRstContrast(int n, int value);
  // TBaseColors::SetColor for index 0..255 (else 0): 1, or 0.
  int SetRstColor(int n, COLORREF colour, int index);
  // Reloads the display palette from the file's: 1, or 0.
  int RestoreRstPalette(int n);
  // The file's negative byte, -1 absent.
  int CheckInversionRst(int n);
  // Records the negative state; 3..256 colours: every base colour of the
  // display palette and of the file's palette inverted (24 bits) and the
  // file saved. 1, or 0.
  int InvertRst(int n, int flag);
  int GetRstProjectionData(int n, MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid, int* type,
                           LOCALTRANSFORM* local);
  int SetRstProjectionData(int n, const MAPREGISTEREX* reg, const DATUMPARAM* datum, const ELLIPSOIDPARAM* ellipsoid,
                           int type, const LOCALTRANSFORM* local);
  // Copies the projection parameters of the register into the file and
  // sets its coordinate system from the register alone: 1 when that holds
  // with a map type above 0; else 0 with the file not georeferenced.
  int SetRstMapRegisterEx(int n, const MAPREGISTEREX* reg);
  // A border given in plane metres (X north, Y east), stored in elements
  // (column, row) unrounded, and the file saved: the border's result, 0.
  int SetRstBorderPlane(int n, TDataEdit* metric);
  TDataEdit* GetRstBorderPlane(int n);
  // A mask given in element coordinates (X row, Y column), stored as 32-bit
  // (column, row), and the file saved: rstSetMask's result, 0.
  int SetRstMask(int n, TDataEdit* metric);
  int ShowRstByBorder(int n, int flag);
  int CheckShowRstByBorder(int n);
  int SetShowRstByMask(int n, int flag);
  int GetShowRstByMask(int n);
  TDataEdit* GetRstMask(int n);

  // ---- the layer and point matrix chains (kst_mtlchain_doc.cpp) ----
  // Item n of a chain, null outside 1..count.
  MTLCHAIN* GetMtlChain(int n);
  MTLCHAIN* GetMtdChain(int n);
  // Fills an item from its open matrix (heights, thickness, layer count,
  // view and mask from the file, element sizes, frame) and recomputes the
  // region and the relief range.
  void InitMtlChainUnit(MTLCHAIN* item);
  // View codes as the raster chain's; -1 when absent.
  int CheckMtlView(int n);
  int CheckMtdView(int n);
  int SetMtlView(int n, int view);
  int SetMtdView(int n, int view);
  // Transparency (the setter clamps to 0..100); -1 when absent.
  int GetMtlTransparent(int n);
  int SetMtlTransparent(int n, int value);
  int GetMtdTransparent(int n);
  int SetMtdTransparent(int n, int value);
  // order < 0 reads the view-order flag, else stores it; -1 when absent.
  int MtlViewOrder(int n, int order);
  // The matrix file name, null when absent.
  const char16_t* GetMtlName(int n);
  const char16_t* GetMtdName(int n);
  // Moves item from to position to: 1, or 0.
  int ChangeOrderMtlShow(int from, int to);
  // The k-th layer-matrix item whose frame holds the point, 0 when none.
  int GetMtlNumberInPoint(double x, double y, int k);
  // The number of the last layer-matrix item shown (view not 0), 0 when
  // none; the layer count of item n's matrix (0 when absent) and the item's
  // largest total thickness in metres (-1111111 when absent).
  int GetMtlNumberLastVisible();
  int GetLayerCountOfMtl(int n);
  double GetMaxSummaryPowerOfMtl(int n);
  // The point-matrix twins of the order members.
  int MtdViewOrder(int n, int order);
  int ChangeOrderMtdShow(int from, int to);
  // Mask type of item n (the setter returns it); 0 when absent.
  int GetMtlMaskType(int n);
  int SetMtlMaskType(int n, int type);
  int GetMtdMaskType(int n);
  int SetMtdMaskType(int n, int type);
  // The description: the item's element size along X, frame, height range,
  // bottom level and view with the matrix's names, counts and label. 1, or
  // 0 for a null record or an absent item.
  int GetMtlDescribe(int n, MTLDESCRIBE* describe);
  int GetMtdDescribe(int n, MTLDESCRIBE* describe);
  // The map and projection types and the four projection parameters of
  // layer matrix n into the record (its other fields untouched): 1, or 0.
  int GetMtlProjectionData(int n, MTRPROJECTIONDATA* data);
  // TRmf::GetRegister of item n, 0 when absent.
  int GetMtlProjectionDataEx(int n, MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid, int* kind,
                             LOCALTRANSFORM* local);
  int GetMtdProjectionData(int n, MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid, int* kind,
                           LOCALTRANSFORM* local);
  // TRmf::SetRegister of item n: the matrix saved when it succeeded, the
  // region recomputed while the item exists. Its result, 0 when absent.
  int SetMtlProjectionDataEx(int n, const MAPREGISTEREX* reg, const DATUMPARAM* datum,
                             const ELLIPSOIDPARAM* ellipsoid, int kind, const LOCALTRANSFORM* local);
  // The border of layer matrix n from a metric in plane metres (converted
  // to element columns and rows, stored and saved): the container's result,
  // 0 for number 0, an absent item or a metric without a first point or
  // with a subobject without points.
  int SetMtlBorderPlane(int n, TDataEdit* metric);
  // The border metric when it has a point, else null.
  TDataEdit* GetMtlBorderPlane(int n);
  // Display inside the border (needs one; saved): 1, or 0.
  int ShowMtlByBorder(int n, int flag);
  // TRmf::GetShowByBorder of item n, -1 when absent.
  int CheckShowMtlByBorder(int n);

  // ---- the height and quality matrix chains (kst_mtrchain_doc.cpp) ----
  // n is a 1-based position in a chain; each member answers with the
  // absent value named at it for an n outside 1..count.
  // Opens a matrix into the height chain (type 0) or the quality chain (any
  // other type word); fitting -1 runs the coordinate-system check. The same
  // file already in the chain gives its number back, its view and drawing
  // pass kept. The number of the matrix in its chain, or 0 (60006 no file
  // unless the name is a server alias, 60001 memory; a refused check or
  // matrix kind reports through its own boxes).
  int OpenMtrExcept(const char16_t* name, int mode, int type, int fitting);
  // Fills the item from its file: matrix kind, view (MaskStep, 0 as 1),
  // mask type (0 as 7), element sizes, precision, scale, frame and the
  // colour table; recomputes the region (and the relief range of a height
  // matrix) unless layers are being appended.
  void InitMtrChainUnit(RMFCHAIN* item);
  // Re-opens the item when its file changed: 0 or 2 as the file reports
  // (0 also without a file), 1 re-opened (the item without a file when
  // that failed).
  int AdjustMtr(RMFCHAIN* item);
  // Switches the item to another matrix file: 1, or 0 (no file left).
  int ChangeMtr(RMFCHAIN* item, const char16_t* name, int mode);
  // The matrix object of a reduced-copy level, null without a matrix.
  TMtr* GetMtrClass(RMFCHAIN* item, int level);
  RMFCHAIN* GetMtrChain(int n) { return cntGetRmfChain(&mtrChain, n); }
  RMFCHAIN* GetMtqChain(int n) { return cntGetRmfChain(&mtqChain, n); }
  int CheckMtrView(int n) { return cntCheckRmfView(&mtrChain, n); }  // -1
  int CheckMtqView(int n) { return cntCheckRmfView(&mtqChain, n); }  // -1
  int SetMtrView(int n, int view);                                   // 0
  int SetMtqView(int n, int view) { return cntSetRmfView(&mtqChain, n, view); }  // -1
  int GetMtrTransparent(int n) { return cntGetRmfTransparent(&mtrChain, n); }    // -1
  int SetMtrTransparent(int n, int percent) { return cntSetRmfTransparent(&mtrChain, n, percent); }
  int GetMtrMaskType(int n) { return cntGetRmfMaskType(&mtrChain, n); }  // -1
  int SetMtrMaskType(int n, int type) { return cntSetRmfMaskType(&mtrChain, n, type); }
  // order < 0 reads the view-order flag, else stores it; -1.
  int MtrViewOrder(int n, int order) { return cntRmfViewOrder(&mtrChain, n, order); }
  // The file name; an empty string when absent.
  const char16_t* GetMtrName(int n);
  // At most size/2 - 1 characters (size in bytes): 1, or 0 when absent,
  // without buffer or without room for one character (size below 4).
  int GetMtrNameUn(int n, char16_t* buffer, int size);
  // Stores the show-by-border flag and saves the file: 1, or 0 when the
  // matrix is absent or has no border.
  int ShowMtrByBorder(int n, int flag) { return ShowMatrixByBorder(&mtrChain, n, flag); }
  int ShowMtqByBorder(int n, int flag) { return ShowMatrixByBorder(&mtqChain, n, flag); }
  // The file's show-by-border flag; -1 for n 0 or absent.
  int CheckShowMtrByBorder(int n) { return CheckShowMatrixByBorder(&mtrChain, n); }
  int CheckShowMtqByBorder(int n) { return CheckShowMatrixByBorder(&mtqChain, n); }
  // Shadow of a quality matrix, 0..16 (any other value stores 4): the
  // value stored; 0 when absent.
  int SetMtqShadow(int n, int shadow);
  int GetMtqShadow(int n);
  // A border given in plane metres (X north, Y east), stored in whole
  // element columns and rows, and the file saved: TMtr::SetBorder's result;
  // 0 for n 0, no metric or first point, an absent item or a file that is
  // not a matrix.
  int SetMtrBorderPlane(CHAININFO* chain, int n, TDataEdit* metric);
  // The file's border when it has a point, else null (also for n 0).
  TDataEdit* GetRmfBorderPlane(CHAININFO* chain, int n);
  int SetMtrBorderPlane(int n, TDataEdit* metric) { return SetMtrBorderPlane(&mtrChain, n, metric); }
  TDataEdit* GetMtrBorderPlane(int n) { return GetRmfBorderPlane(&mtrChain, n); }
  int SetMtqBorderPlane(int n, TDataEdit* metric) { return SetMtrBorderPlane(&mtqChain, n, metric); }
  TDataEdit* GetMtqBorderPlane(int n) { return GetRmfBorderPlane(&mtqChain, n); }
  // TRmf::GetRegister / SetRegister of quality matrix n; the setter saves
  // the file when it succeeded and recomputes the region. 0 when absent.
  int GetMtqProjectionData(int n, MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid, int* kind,
                           LOCALTRANSFORM* local);
  int SetMtqProjectionData(int n, const MAPREGISTEREX* reg, const DATUMPARAM* datum, const ELLIPSOIDPARAM* ellipsoid,
                           int kind, const LOCALTRANSFORM* local);
  // The same of height matrix n (kst_heightquery_mtr.cpp).
  int GetMtrProjectionDataEx(int n, MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid, int* kind,
                             LOCALTRANSFORM* local);
  int SetMtrProjectionDataEx(int n, const MAPREGISTEREX* reg, const DATUMPARAM* datum,
                             const ELLIPSOIDPARAM* ellipsoid, int kind, const LOCALTRANSFORM* local);
  // Moves item from to place to in the height or quality chain: 1/0.
  int ChangeOrderMtrShow(int from, int to) { return ChangeOrderRmfShow(&mtrChain, from, to); }
  int ChangeOrderMtqShow(int from, int to) { return ChangeOrderRmfShow(&mtqChain, from, to); }
  // The open height and quality matrices ordered by element size along Y,
  // finest first (k from 1), and the smallest and largest element size.
  int GetMtrListCount() const { return mtrChainList.Count(); }
  RMFCHAIN* GetMtrListItem(int k) { return static_cast<RMFCHAIN*>(mtrChainList.Item(k)); }
  double GetElementMin() const { return elementMin; }
  double GetElementMax() const { return elementMax; }

  // ---- the surface chain (kst_tinchain_doc.cpp) ----
  // Model n (from 1), null when absent.
  TINCHAIN* GetTinChain(int n);
  // Empties the head without closing anything.
  void InitTinChain() {
    tinChain = nullptr;
    tinCount = 0;
  }
  // Copies the header values and frame of the item's model, clears its
  // state word, view 1 and view order 0, and recomputes the region and the
  // relief range.
  void InitTinChainUnit(TINCHAIN* item);
  // The view and mask type, the value stored; 0 when absent.
  int CheckTinView(int n);
  int SetTinView(int n, int view);
  int GetTinMaskType(int n);
  int SetTinMaskType(int n, int type);
  // The model's file name, null when absent.
  const char16_t* GetTinName(int n);
  // order < 0 reads the view-order flag, else stores it; -1 when absent.
  int TinViewOrder(int n, int order);
  // Fills the description: 1, or 0 when absent or the record is null.
  int GetTinDescribe(int n, TINDESCRIBE* describe);
  // Records and flags of model n (numbers from 0): 0 when model n is
  // absent, else the result of the model's operation of the same name.
  int PutTinVertex(int n, const TINVERTEX* v, int number);
  int GetTinVertex(int n, TINVERTEX* v, int number);
  int GetTinVertexFlags(int n, int number, TINVERTEXFLAG* f);
  int SetTinVertexFlags(int n, int number, const TINVERTEXFLAG* f);
  int PutTinTriangle(int n, const TINTRIANGLE* t, int number);
  int GetTinTriangle(int n, TINTRIANGLE* t, int number);
  int GetTinTriangleFlags(int n, int number, TINTRIANGLEFLAG* f);
  int SetTinTriangleFlags(int n, int number, const TINTRIANGLEFLAG* f);
  // Moves model from to place to, the others keeping their order: 1, or 0
  // when they are equal or either is absent.
  int ChangeOrderTinShow(int from, int to);

  // ---- heights and thicknesses over the layer and point matrix chains
  // (kst_mtlheight_doc.cpp): metres; -111111 no height, -1111111 no
  // thickness. Items whose frame does not hold the point are skipped, an
  // item without matrix ends a walk, empty elements pass to the next. ----
  // From the first matrix that has a value at the point.
  double GetElementHeight(double x, double y);
  double GetElementPower(double x, double y, int layer);
  // From the matrix with the finest elements that has a value (the first
  // of equally fine ones).
  double GetPrecisionElementHeight(double x, double y);
  double GetPrecisionElementPower(double x, double y, int layer);
  // From layer matrix n.
  double GetElementHeight(int n, double x, double y);
  double GetElementPower(int n, double x, double y, int layer);
  double GetElementPowerTriangle(int n, double x, double y, int layer);
  int GetElementPowersTriangle(int n, double x, double y, double* out, int count);
  int PutElementHeight(int n, double x, double y, double height);
  int PutElementPower(int n, double x, double y, double thickness, int layer);
  // Point matrices: the first that gives a height, or matrix n.
  double GetMtdElementHeight(double x, double y);
  double GetMtdElementHeight(int n, double x, double y);
  int PutMtdElementHeight(int n, double x, double y, double height);
  int PutMtdElementCode(int n, double x, double y, int code);
  int GetMtdElementCode(int n, double x, double y);
  // The height from the points of every point matrix around the point:
  // the nearest point of each of eight sectors within R, 4R and 16R (R the
  // parameters' radius, else from the smallest density), outliers dropped
  // as the parameters allow, the inverse-distance mean.
  double GetMtdHeight(double x, double y, const CALC_ABSOLUTE_HEIGHT& parameters);
  // count heights (finest layer matrix) at equal steps from first to last,
  // both included: 1, or 0 for null arguments or count below 2.
  int GetHeightArrayFromMtl(double* out, int count, const DOUBLEPOINT* first, const DOUBLEPOINT* last);

  // ---- height queries over every height source (kst_heightquery_doc.cpp):
  // metres, -111111 for none; frames and points in plane metres. ----
  // From the first source with a height: point matrices, height matrices,
  // layer matrices, then surfaces.
  double GetHeightValue(double x, double y);
  // From the covering source with the smallest element (a height matrix's
  // value only inside its Minimum..Maximum). paint: null the document's.
  double GetPrecisionHeightValue(double x, double y, TPaintControl* paint);
  // Triangle height: the finest height matrix, else layer matrices, point
  // matrices, surfaces.
  double GetPrecisionHeightTriangle(double x, double y, TPaintControl* paint);
  // a x n cells (row 0 along the north edge) of heights x 10^decimals
  // (decimals 0..3, more counts as 3), -111111 where none; smallest and
  // largest cell written. 1, minus the cells without height, or 0.
  int GetPrecisionHeightFrame(int32_t* cells, int a, int n, int decimals, const DFRAME& frame, int& smallest,
                              int& largest, TPaintControl* paint);
  // count most precise heights at equal steps from first to last: 1, or 0
  // (null arguments, count below 2).
  int GetHeightArray(double* heights, int count, const DOUBLEPOINT* first, const DOUBLEPOINT* last);
  // 1 when a height, layer, point matrix or surface covers the frame (null:
  // the main map's frame).
  int HeightValuePresence(const DFRAME* frame);
  // The finest surface model's height at the point; from model n.
  double GetSurfaceHeight(double x, double y);
  double GetTinSurfaceHeight(int n, double x, double y);
  // Height matrix n: the element holding the point; interpolated
  // (TMtr::GetInterpValue); written (TRmf::PutPlanePointHeight).
  double GetHeightValue(int n, double x, double y, TPaintControl* paint);
  int GetMtrInterpHeight(int n, int method, double x, double y, double& height);
  int GetMtqInterpValue(int n, int method, double x, double y, double& value, TPaintControl* paint);
  int PutHeightValue(int n, double x, double y, double height);
  int PutMtqValue(int n, double x, double y, double value);
  // The number of the k-th height matrix whose frame holds the point, 0.
  int GetMtrNumberInPoint(double x, double y, int k);
  // Bands of palette colour i: relief palette over height matrix n's
  // range, or quality matrix n's own palette and diapason. 1/0.
  int GetMtrColorDesc(int n, int i, MTRCOLORDESCEX* record);
  int GetMtqColorDesc(int n, int i, MTRCOLORDESCEX* record);
  // Colour i of the relief palette (with height matrix n present) or of
  // quality matrix n's palette: the colour set, 0.
  COLORREF SetMtrColor(int n, COLORREF colour, int i);
  COLORREF SetMtqColor(int n, COLORREF colour, int i);
  // The description of height matrix n: 1, or 0 (also for a null record).
  int GetMtrDescribe(int n, MTRDESCRIBE* describe) { return describe ? GetRmfDescribe(&mtrChain, n, *describe) : 0; }
  // The height range set by the host (the user flag set, the second flag
  // stored); cleared, the range follows the matrices again.
  void SetUserHeightRange(double lowest, double highest, int flag);
  void ResetUserHeightRange();

  // ---- the coordinate-system check of an added layer (kst_rmfcheck.cpp) ----
  // 0 do not add, 1 add as it is, 2 a WCS matrix added as it is, -1 the
  // item now holds the transformed file. Asks the user only while messages
  // are enabled; transforms through the raster import library (rasters)
  // or the matrix transformation library (matrices).
  int CheckMapTypeRmf(RMFCHAIN* item);

  // ---- small settings and accessors ----
  int SetCalculationConventional(int value) {
    int previous = calculationConventional;
    calculationConventional = value;
    return previous;
  }
  int GetCalculationConventional() const { return calculationConventional; }
  void GetCommitObjectParm(COMMITOBJECTPARM* parm) const {
    if (parm) *parm = commitParm;
  }
  void SetCommitObjectParm(const COMMITOBJECTPARM* parm);
  int IsChangeCall() const { return changeCall ? 1 : 0; }
  int SetChangeCall(ChangeCall call, void* parm);
  int GetMapScale() const { return paintControl.GetMapScale(); }
  int SetObjectsDataAndUserFlag(int flag) { return objectsDataAndUserFlag = flag; }
  int GetObjectsDataAndUserFlag() const { return objectsDataAndUserFlag; }
  int SetLiteSelect(int flag) { return liteSelect = flag; }
  int GetLiteSelect() const { return liteSelect; }
  int SetAppendDataMode(int mode);
  int GetAppendDataMode() const { return appendDataMode; }
  void SetBeforePaintCallAndParm(BeforePaintCall call, void* parm) {
    beforePaintCall = call;
    beforePaintParm = parm;
  }

  int GetRstCount() const { return rstChain.Count; }
  int RstCount() const { return rstChain.Count; }
  int IsRstActive() const { return rstChain.Count > 0; }
  int GetRstCurrentNumber() const { return rstChain.Current; }
  int SetRstCurrentNumber(int n) { return rstChain.Current = n; }
  int GetMtrCount() const { return mtrChain.Count; }
  int MtrCount() const { return mtrChain.Count; }
  int IsMtrActive() const { return mtrChain.Count > 0; }
  int SetMtrCount(int n) { return mtrChain.Count = n; }
  RMFCHAIN* GetMtrChainBegin() const { return mtrChain.Chain; }
  RMFCHAIN* SetMtrChainBegin(RMFCHAIN* chain) { return mtrChain.Chain = chain; }
  int GetMtrCurrentNumber() const { return mtrChain.Current; }
  int SetMtrCurrentNumber(int n) { return mtrChain.Current = n; }
  int GetMtqCount() const { return mtqChain.Count; }
  int MtqCount() const { return mtqChain.Count; }
  int GetMtlCount() const { return mtlCount; }
  int MtlCount() const { return mtlCount; }
  int IsMtlActive() const { return mtlCount > 0; }
  int SetMtlCount(int n) { return mtlCount = n; }
  MTLCHAIN* GetMtlChainBegin() const { return mtlChain; }
  MTLCHAIN* SetMtlChainBegin(MTLCHAIN* chain) { return mtlChain = chain; }
  int GetMtlCurrentNumber() const { return mtlCurrent; }
  int SetMtlCurrentNumber(int n) { return mtlCurrent = n; }
  int GetMtdCount() const { return mtdCount; }
  int MtdCount() const { return mtdCount; }
  int IsMtdActive() const { return mtdCount > 0; }
  int SetMtdCount(int n) { return mtdCount = n; }
  MTLCHAIN* GetMtdChainBegin() const { return mtdChain; }
  MTLCHAIN* SetMtdChainBegin(MTLCHAIN* chain) { return mtdChain = chain; }
  int GetMtdCurrentNumber() const { return mtdCurrent; }
  int SetMtdCurrentNumber(int n) { return mtdCurrent = n; }
  int GetTinCount() const { return tinCount; }
  int TinCount() const { return tinCount; }
  int IsTinActive() const { return tinCount > 0; }
  int SetTinCount(int n) { return tinCount = n; }
  TINCHAIN* GetTinChainBegin() const { return tinChain; }
  TINCHAIN* SetTinChainBegin(TINCHAIN* chain) { return tinChain = chain; }
  int GetTinCurrentNumber() const { return tinCurrent; }
  int SetTinCurrentNumber(int n) { return tinCurrent = n; }
  int GetWMSCount() const { return wmsCount; }
  int WMSCount() const { return wmsCount; }
  int IsWMSActive() const { return wmsCount > 0; }

  // ---- the WMS and WMTS layers (kst_wmschain_doc.cpp) ----
  // n is a layer number, 1 the first; a bad n (outside 1..count) gives
  // each operation's failure value. Colours are the record's 0xFFBBGGRR,
  // 0x01010101 for none.
  // Opens the layer (a name already open, in any case, gives its number):
  // its number, 0 on failure. The first layer of a document without a
  // translating layer sets the document projection.
  int OpenWMSExcept(const char16_t* name);
  // Closes layer n, every layer for 0; the document projection is switched
  // off when none is left, and the region recomputed.
  void CloseWMS(int number, int ignored);
  WMSCHAIN* GetWMSChain(int n);
  // The stored name, "" for a bad n.
  const char16_t* GetWMSName(int n);
  // size/2 - 1 characters: 1, or 0 (a bad n leaves "" in the buffer).
  int GetWMSName(int n, char16_t* buffer, int size);
  int GetWmsNumberByName(const char16_t* name);
  int ChangeOrderWmsShow(int from, int to);
  int GetWMSView(int n);
  int SetWMSView(int n, int view);
  int GetWMSTransparent(int n);
  int SetWMSTransparent(int n, int level);
  int GetWMSBright(int n);
  int SetWMSBright(int n, int value);
  int GetWMSContrast(int n);
  int SetWMSContrast(int n, int value);
  int GetWMSViewOrder(int n);
  int SetWMSViewOrder(int n, int order);
  uint32_t SetWMSTransparentColor(int n, uint32_t colour);
  uint32_t GetWMSTransparentColor(int n, int refresh);
  int GetWMSRangeScaleVisible(int n, int* lower, int* upper);
  int SetWMSRangeScaleVisible(int n, int lower, int upper);
  int SetWMSBorderPlane(int n, TDataEdit* metric);
  TDataEdit* GetWMSBorderPlane(int n);
  int SetShowWMSByBorder(int n, int flag);
  int GetShowWMSByBorder(int n);
  // The layer's extent in the document's plane metres: 1, or 0 (the frame
  // then holds the stored geodetic border) when the client gives none.
  int GetWMSPlaneFrame(WMSCHAIN* layer, DFRAME& frame, TPaintControl& paint);
  int GetWMSGeoFrame(int n, DFRAME& frame, TPaintControl& paint);
  int GetWMSFrameFromMapFrame(WMSCHAIN* layer, DFRAME& frame, TPaintControl& paint);
  int GetWMSProjectionData(int n, MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid);
  int GetWMSEPSG(int n);
  int GetWMSType(int n);
  int GetWMSScale(int n, double& scale);
  int IsTranslateWMS();
  int ChangeWMS(int n, const char16_t* name);
  int ClearWmsCache();
  int SetGeoportalDateTime(int n, double date);
  int GetGeoportalDateTime(int n, double* date);
  int SetPortalVersion(int n, const char16_t* text);
  int GetPortalVersion(int n, char16_t* buffer, int size);

  // ---- drawing the WMS layers (kst_wmspaint_doc.cpp) ----
  // The layers of one pass (0 below, 1 above the maps) into the target
  // (null: the paint control's picture): 1 drawn, 0 none or a layer
  // failed, -1 stopped.
  int ShowWMSPlace(int pass, DIBCONTEXT* target, TPaintControl& paint);
  // Layer n: 1 drawn (also on a turned view, where nothing is drawn), 0,
  // -1 stopped.
  int ShowWMS(int n, DIBCONTEXT* target, TPaintControl& paint);
  // Composes a supplied image for layer n: 1 (also when the target cannot
  // take it), 0 for a bad n, no WMS buffer or no image, -1 stopped.
  int PaintWMSPart(int n, DIBCONTEXT* target, const char* image, TPaintControl& paint);
  // -1 when the paint is asked to stop, else 0.
  int CheckBreakWCS() { return paintControl.CheckPaintAndBreak() ? -1 : 0; }

  double GetHeightMin() const { return heightMin; }
  double GetHeightMax() const { return heightMax; }
  int SetMtrChainUserDiapason(int flag) { return userDiapason = flag; }
  int GetMtrChainUserDiapason() const { return userDiapason; }
  int SetMtrChainViewOutUserDiapason(int flag) { return viewOutUserDiapason = flag; }
  int GetMtrChainViewOutUserDiapason() const { return viewOutUserDiapason; }
  double GetMinBotLevelHeight() const { return minBotLevelHeight; }
  double GetMaxSummaryPower() const { return maxSummaryPower; }
  int GetMaxLayerCount() const { return maxLayerCount; }

  // Node view, forwarded to the paint context.
  void SetNodeView(int mode) { paintControl.SetNodeView(mode); }
  int GetNodeView() const { return paintControl.GetNodeView(); }
  int InitNodeImage() { return paintControl.InitNodeImage(); }
  int SetNodeFirstColor(COLORREF c) { return paintControl.SetNodeFirstColor(c); }
  int SetNodeCenterColor(COLORREF c) { return paintControl.SetNodeCenterColor(c); }
  int SetNodeBorderColor(COLORREF c) { return paintControl.SetNodeBorderColor(c); }
  int SetNodeType(int type) { return paintControl.SetNodeType(type); }
  COLORREF GetNodeFirstColor() const { return paintControl.GetNodeFirstColor(); }
  COLORREF GetNodeCenterColor() const { return paintControl.GetNodeCenterColor(); }
  COLORREF GetNodeBorderColor() const { return paintControl.GetNodeBorderColor(); }
  int GetNodeType() const { return paintControl.GetNodeType(); }

  // Coordinates through the view (in place).
  int IsSetUserTranslate() const { return paintControl.IsSetUserTranslate(); }
  int IsGeoSupported() const { return paintControl.IsGeoSupported(); }
  TTranslate* GetTranslate() { return paintControl.GetTranslate(); }
  void TranslateFrameFromMap(DFRAME& frame, TTranslate& other) { paintControl.TranslateFrameFromMap(frame, other); }
  void TranslateFrameToMap(DFRAME& frame, TTranslate& other) { paintControl.TranslateFrameToMap(frame, other); }
  void TranslatePointToMapGeo(double& x, double& y, TTranslate& other) {
    paintControl.TranslatePointToMapGeo(x, y, other);
  }
  void TranslatePointToMap(double& x, double& y, TTranslate& other) { paintControl.TranslatePointToMap(x, y, other); }
  void TranslatePointFromMap(double& x, double& y, TTranslate& other) {
    paintControl.TranslatePointFromMap(x, y, other);
  }
  void TranslatePointFromMapGeo(double& b, double& l, TTranslate& other) {
    paintControl.TranslatePointFromMapGeo(b, l, other);
  }
  void XY2BL(double& x, double& y) { paintControl.XY2BL(x, y); }
  void BL2XY(double& b, double& l) { paintControl.BL2XY(b, l); }

  TPaintControl& GetPaintControl() { return paintControl; }

  // ---- view selection of the main map (paint and view interface) ----
  // The context that decides which objects of the main map are painted and
  // found as displayed (the main map's own view selection), bound to it.
  TMapSelect* GetViewSelect();
  // The view selection takes the conditions of the source and stays bound
  // to the main map.
  void SetViewSelect(const TMapSelect& source);

  // ---- members, in this order ----
  int32_t calculationConventional = 0;
  COMMITOBJECTPARM commitParm;
  TDocMap mainMap;
  // The view, seek and real selections of the main map join here with the
  // selection class.
  // The main map's further selection (active objects, legends): bound to
  // no map until the main map opens, and to the main map from then on.
  std::unique_ptr<TMapSelect> activeSelect;
  int32_t totalSeekViewRule = 0;
  int32_t closing = 0;
  int32_t printing = 0;
  int32_t objectsDataAndUserFlag = 0;
  TSiteList siteList;
  int32_t activeMapNumber = 0;
  int32_t liteSelect = 0;
  WMSCHAIN* wmsChain = nullptr;
  int32_t wmsCount = 0;
  int32_t wmsPainting = 0;
  CHAININFO rstChain;
  CHAININFO mtqChain;
  CHAININFO mtrChain;
  double heightMin = 2e9;
  double heightMax = 0;
  double elementMin = 2e9;
  double elementMax = 0;
  int32_t userDiapason = 0;
  int32_t viewOutUserDiapason = 0;
  THandleListKst mtrChainList{256};
  double maxSummaryPower = 0;
  double minBotLevelHeight = 0;
  int32_t maxLayerCount = 0;
  int32_t mtlCount = 0;
  MTLCHAIN* mtlChain = nullptr;
  int32_t mtlCurrent = 0;
  MTLCHAIN* mtdChain = nullptr;
  int32_t mtdCount = 0;
  int32_t mtdCurrent = 0;
  TINCHAIN* tinChain = nullptr;
  int32_t tinCount = 0;
  int32_t tinCurrent = 0;
  TInsetList insetList;
  ChangeCall changeCall = nullptr;
  void* changeParm = nullptr;
  BeforePaintCall beforePaintCall = nullptr;
  void* beforePaintParm = nullptr;
  RobustMutex* mutex = nullptr;
  int32_t adjustMode = 0;
  int32_t structureCheckFlag = 0;
  int32_t textPlace = 1;
  int32_t appendDataMode = 0;
  // The base scale the first raster set while no main map is open.
  int32_t baseScale = 0;
  int32_t totalSeekMapRule = -2;
  int32_t totalSelectFlag = 0;
  TPaintControl paintControl{this};

 private:
  enum class Layer { kMtr, kTin, kMtl, kMtd, kWms, kRst, kMtq };
  // Paints the layers of one kind at one place: 1 painted, 0 nothing, -1
  // stopped. Each kind paints nothing while its chain is empty.
  int ShowLayer(Layer kind, int place, TPaintControl& paint);
  // Paints one vector map of the document with its view selection: 1, 0
  // or -1 as ShowLayer.
  int ShowMap(TDocMap& map, int number, TPaintControl& paint);
  // Item n of the matrix chain: its file shown inside its border or not.
  int ShowMatrixByBorder(CHAININFO* chain, int n, int flag);
  int CheckShowMatrixByBorder(CHAININFO* chain, int n);
  // Takes the items of a chain (all for n 0) out of the ordered matrix
  // list and recomputes the smallest and largest element size.
  void RemoveFromMtrList(CHAININFO* chain, int n);
  // The region's first source: its frame and scale; false for none.
  bool RegionSource(TPaintControl& paint, DFRAME& frame, int& scale);
  void WidenRegionByLayers(TPaintControl& paint);
  // Without an open main map: the coordinate system of the first height
  // matrix, else raster, else quality matrix becomes the main map's and,
  // unless the host fixed it, the display projection.
  void TakeLayerProjection(TPaintControl& paint);

 public:
  // ---- Structure control: 1 once a check at open was declined ----
  int structureDeclined = 0;
};

}  // namespace kst

#endif
