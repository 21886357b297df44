// The map document: the object behind every document handle. Over its
// painter and control levels it keeps the names of the document, of its
// settings file and of its project, its work coordinate system, the screen
// marker and the current point format, and it opens data of any kind.
#ifndef KST_DOCUMENT_KESTRUM_H
#define KST_DOCUMENT_KESTRUM_H

#include <cstdint>

#include "document/kst_mappaint.h"
#include "kstmap/imagefiles.h"
#include "kstmap/mtr3d.h"
#include "kstmap/paint.h"
#include "geodesy/kst_geodoc.h"
#include "kstmap/adjacent.h"

namespace kst {

class TKestrum;
class TMapSelect;
class TMtr3D;
class TObjectInfo;

// The document as the geodetic functions see it.
class TKestrumGeo final : public GeoDocument {
 public:
  explicit TKestrumGeo(TKestrum& document) : document_(document) {}
  bool IsGeoSupported() override;
  TTranslate& Translate() override;
  double RealDistance(const DOUBLEPOINT& point1, const DOUBLEPOINT& point2) override;
  bool CalculationConventional() override;
  bool MeasureOrthodrome(DOUBLEPOINT point1, DOUBLEPOINT point2, double& azimuth, double& length) override;
  GeoWorkSystem* WorkSystem() override;
  void PlaneToGeo(double& x, double& y) override;

 private:
  TKestrum& document_;
};

using MarkerCall = int32_t (*)(void* parm);

class KST_EXPORT TKestrum : public TMapPaint {
 public:
  enum : int {
    kDocNameSize = 4096,  // characters with the terminator
    kNameSize = 1024,
  };

  TKestrum();
  ~TKestrum() = default;
  TKestrum(const TKestrum&) = delete;
  TKestrum& operator=(const TKestrum&) = delete;

  static int GetKestrumVersion() { return 20170305; }

  // ---- names ----
  const char* GetMapDocName() const { return docNameA_; }
  const char16_t* GetMapDocNameUn() const { return docName_; }
  const char* GetMapProjectName() const { return projectNameA_; }
  const char16_t* GetMapProjectNameUn() const { return projectName_; }
  // The project name while the document was opened from a project, else
  // the document name.
  const char* GetMainName() const { return isProject ? projectNameA_ : docNameA_; }
  const char16_t* GetMainNameUn() const { return isProject ? projectName_ : docName_; }
  // The settings-file name, built from the document name on first use.
  const char* GetMapIniName();
  const char16_t* GetMapIniNameUn();
  // Stores the document name (4095 characters) and the project name (1023)
  // with their 8-bit forms: 1, or 0 for null.
  int SetMapDocName(const char16_t* name);
  int SetMapIniName(const char16_t* name);
  int SetMapProjectName(const char16_t* name);
  int SetMapProjectName(const char* name);

  // ---- marker ----
  // 0 for null or while no marker was set; else copies the position.
  int GetMarkerPosition(DOUBLEPOINT* point) const;
  void SetMarkerPositionCallAndParm(MarkerCall call, void* parm) {
    markerCall_ = call;
    markerParm_ = parm;
  }
  int SetMarkerPosition(const DOUBLEPOINT& point);
  // Document coordinates: with a point as above; null clears the marker
  // (the stored point stays).
  int SetMarkerPosition(const DOUBLEPOINT* point);

  // ---- point format ----
  int GetCurrentPointFormat() const { return pointFormat_; }
  // Stores a format of 1 to 18 and returns it; 0 otherwise.
  int SetCurrentPointFormat(int format);

  // ---- opening (the document names itself after the first data) ----
  // The kind of the name decides the opener: 1 for maps and projects, the
  // chain number for rasters and matrices, the opener's result otherwise;
  // 0 with the error in *error (may be null).
  int OpenData(const char16_t* name, int mode, int32_t* error, const char16_t* password, int passwordLength);
  // Opens a vector map as the main map; names the document on success.
  int OpenMap(const char16_t* name, int mode, const char16_t* password, int passwordLength, bool keep = false);
  int OpenMtr(const char16_t* name, int mode, int fitting);
  int OpenMtq(const char16_t* name, int mode);
  int OpenMtl(const char16_t* name, int mode);
  int OpenMtd(const char16_t* name, int mode);
  int OpenTin(const char16_t* name, int mode);
  RMFCHAIN* OpenRst(const char16_t* name, int mode, int fitting, int& number);
  int OpenWMS(const char16_t* name);
  int OpenBir(const char16_t* name);
  // 8-bit names (ANSI code page, at most 1023 characters; null is empty).
  int OpenMtr(const char* name, int mode, int fitting);
  int OpenMtq(const char* name, int mode);
  int OpenMtl(const char* name, int mode);
  int OpenMtd(const char* name, int mode);
  int OpenTin(const char* name, int mode);
  RMFCHAIN* OpenRst(const char* name, int mode, int fitting, int& number);
  // Projects open, append and save through TMapProject; 0 for a null name.
  int OpenMpt(const char16_t* name, const char16_t* password, int passwordLength, int mode);
  // Opens a user map (TMapControl::OpenSite), then recomputes the region
  // unless data are being appended, and names an empty document after it.
  SITCHAIN* OpenSite(const char16_t* name, int mode, const char16_t* rscName, int transform,
                     const char16_t* password, int passwordLength, int skipSystem);
  // Closes user maps (TMapControl::CloseSite), then recomputes the region,
  // which they widened: the number of user maps left.
  int CloseSite(int number);
  int AppendMpt(const char16_t* name, const char16_t* password, int passwordLength);
  int SaveMpt(const char16_t* name);
  // Copies a project's "LEGEND" section into the settings file once: 1 when
  // copied, 0 for null names, an empty project section or an ini file that
  // has one already.
  int SaveLegendFromMpt(const char16_t* iniName, const char16_t* projectName);

  // ---- map information of the main map (kst_docinfo.cpp) ----
  // Layers of the main map's classifier; 0 / null without one.
  int GetLayerCount();
  const char* GetLayerName(int layer);
  // Sheets of the main map, 0 while its storage is closed.
  int WhatListCount();
  // The n-th sheet (n below 2: the first) of the main map whose frame holds
  // the point strictly inside, the point given in a coordinate kind (1 map
  // units, 2 picture, 3 plane metres, 4 geodetic radians); 0 when none or
  // for another kind.
  int WhatListNumber(double x, double y, int n, int kind);
  // Its nomenclature; null when none.
  const char* WhatListName(double x, double y, int n, int kind);
  // The number of the map of the document holding a sheet of that name
  // (trailing blanks ignored; 0 the main map), -1 when none.
  int WhatListLayoutIs(const char16_t* name);

  // ---- document search (kst_docsearch.cpp) ----
  // Seek flags as TMapControl::SeekObject takes them. Found objects are
  // loaded into the caller's handle, which is returned; null when none.
  using TMapControl::SeekObject;
  using TMapControl::WhatObject;
  // The total-seek map rule: -2 no map, -1 every map with its own seek
  // selection, n map n only. A number past the last map is stored as 0,
  // one below -2 as -2.
  void SetTotalSeekMapRule(int rule);
  // -1 and -2 as stored; n while map n exists, else -2.
  int GetTotalSeekMapRule();
  // The rule becomes the map's number (0 for a map not in the document);
  // null sets -1.
  void SetTotalSeekMap(TMap* map);
  // The map of rule n (when map n is gone the rule becomes 0 and the main
  // map is returned); null for rules -1 and -2.
  TMap* GetTotalSeekMap();
  void SetTotalSeekViewRule(int rule) { totalSeekViewRule = rule; }
  int GetTotalSeekViewRule() const { return totalSeekViewRule; }
  void SetTotalSelectFlag(int flag) { totalSelectFlag = flag; }
  int GetTotalSelectFlag() const { return totalSelectFlag; }
  // Bit 1 of the total-seek flags of the main map's seek selection (map
  // 1's while the main map is closed); -1 without one.
  int GetSelectedSeekViewRule();
  // Over the maps' seek selections: 0 when none takes part in document-
  // wide search, -1 when all do, else the number of the first that does.
  int GetSelectedSeekMapRule();
  // 1 when the rule covers map n and an object of it is found.
  int IsTotalSeekMap(int number);
  // The search under the rules; the second form starts from the given
  // map, sheet and object.
  TObjectInfo* TotalSeekObject(TObjectInfo& info, int flags, int count);
  TObjectInfo* TotalSeekObject(TObjectInfo& info, int flags, int number, int sheet, int object);
  int TotalSeekObjectCount();
  // The frame of the found objects (plane metres): 1, or 0 when none.
  int GetTotalSeekBorder(DFRAME& frame);
  // The frame of the objects the selection (null: each map's seek
  // selection) finds in the map (null: every map), only shown ones with
  // view set; kind 2 picture, 4 geodetic (with the view's geodetic flag),
  // else plane metres. 1, or 0 when none is found.
  int GetSeekBorder(TMapSelect* select, DFRAME& frame, TMap* map, int view, int kind);
  TObjectInfo* SeekObject(TObjectInfo* info, TMapSelect* select, int flags, int number, int count);
  TObjectInfo* SeekObjectEx(TObjectInfo* info, TMapSelect* select, int flags, int count);
  TObjectInfo* SeekViewObject(TObjectInfo* info, TMapSelect* select, int flags, int number);
  // By key in sheet of map n, and by sheet name; deleted objects skipped.
  TObjectInfo* SeekObject(TObjectInfo* info, int sheet, uint32_t key, int number);
  TObjectInfo* SeekObject(TObjectInfo* info, const char* name, uint32_t key);
  // Without a handle only tests (deleted objects counted): the object
  // number; with one 1 when loaded. 0 when not found.
  int SeekObjectInSheet(TObjectInfo* info, int sheet, uint32_t key, int number);
  int SeekObjectBySheetName(TObjectInfo* info, const char* name, uint32_t key);
  // The displayed object under the frame: in map units, or in the kind's
  // units (1 map units, 2 picture, 3 plane, 4 geodetic with the view's
  // geodetic flag; else none). Paint context null: the document's own.
  TObjectInfo* WhatObject(TObjectInfo* info, const DFRAME* frame, int flags, TPaintControl* paint);
  TObjectInfo* WhatObject(TObjectInfo* info, const DFRAME* frame, int flags, int kind, TPaintControl* paint);
  TObjectInfo* WhatObjectFrame(TObjectInfo* info, const DFRAME* frame, int flags, int kind, TMapSelect* select,
                               TPaintControl* paint);
  // Objects passing the selection, or summed over every map's seek (view)
  // selection; with flags other than 0x20 counted by seeking them.
  int SeekSelectObjectCount(TMapSelect* select);
  int SeekSelectObjectCount(TMapSelect* select, int flags);
  int ViewSelectObjectCount(TMapSelect* select);
  // Samples: TSample::AppendSample's result (-1 already there, 0 failure),
  // 0 when the object is not found.
  int SelectViewSample(const char* name, uint32_t key);
  int SelectSeekSample(const char* name, uint32_t key);
  int SetSample(TMapSelect* select, const char* name, uint32_t key);
  int SetSample(TMapSelect* select, int sheet, uint32_t key);
  int SetSampleByNumber(TMapSelect* select, int sheet, int number);
  int DeleteSampleByNumber(TMapSelect* select, int sheet, int number);
  // Empties the selection's sample, or every map's seek-selection sample.
  void ClearSample(TMapSelect* select);
  // Gives the seek selection of map n (every map for -1) the area of the
  // object's closed main contour (filter, mode, build and subject as the
  // area condition takes them; the view selection joins with view set),
  // then the rule becomes n and the view rule view. 1, or 0 with the rules
  // unchanged.
  int SetSeekArea(TObjectInfo& object, double distance, int filter, int mode, int view, int build, int number,
                  int subject);
  // Freezes (forgets) the contents of the seek selections of the rule.
  int FreezeMapContents();
  int DefreezeMapContents();

  // ---- adjacent and nearest objects (kst_docadjacent.cpp) ----
  // The searches walk the objects the search context passes; seek flags:
  // 0x4 next, 0x10 deleted objects too, 0x20 map `mapNumber` only, 0x40
  // maps shown only. Distances in metres.
  // The next stretch of the target's contour along another object: the new
  // section Counter (stretch in the section, its subobject in *subject, the
  // object in neighbour), 0 when none is left or for null arguments.
  int SeekAdjacentObjectSubject(TObjectInfo* target, TObjectInfo* neighbour, MAPADJACENTSECTION* section,
                                int* subject, TMapSelect* select, double distance, int flags, int mapNumber);
  // The same on a copy of the target (its main contour only unless all).
  int SeekAdjacentObject(TObjectInfo& target, TObjectInfo& neighbour, MAPADJACENTSECTION* section,
                         TMapSelect* select, double distance, int flags, int mapNumber, int all);
  // The adjacency list of the target (at most room items, with the
  // subobject of each in subjects): the number of items.
  int SeekAdjacentListSubject(TObjectInfo* target, MAPADJACENTLISTEX* items, int* subjects, int room,
                              TMapSelect* select, double distance, int skipSingle, int mapNumber);
  int SeekAdjacentList(TObjectInfo& target, MAPADJACENTLISTEX* items, int room, TMapSelect* select,
                       double distance, int skipSingle, int mapNumber, int all);
  // The object whose main contour passes nearest to the point (plane
  // metres), loaded into the handle, with that contour's nearest point: 1,
  // or 0 when no object yields one. A null context searches every object.
  int SeekNearestObject(TObjectInfo* handle, DOUBLEPOINT* point, DOUBLEPOINT* nearest, TMapSelect* select,
                        int flags);

  // ---- painting the document and its view settings (kst_docpaint.cpp) ----
  using TMapPaint::Paint;
  using TMapPaint::PaintByFrame;
  using TMapPaint::PaintMtd;
  using TMapPaint::PaintMtl;
  using TMapPaint::PaintMtq;
  using TMapPaint::PaintMtr;
  using TMapPaint::PaintRst;
  using TMapPaint::PaintSite;
  using TMapPaint::PaintTin;
  using TMapPaint::PaintWMS;
  using TMapControl::ChangeViewScale;
  using TMapControl::SetRegion;
  using TMapControl::SetViewScale;
  // Paints with the viewport origin moved to the rectangle's corner:
  // non-zero when the origin was put back.
  int Paint(HDC dc, int erase, RECT& rect);
  // Paints (texts with alpha 255 when alpha is set) and posts 0x591 to the
  // event window when bit 0x1 of the event mask is set: the painter's result.
  int Paint95(HDC dc, int erase, RECT& rect, int alpha);
  // 0 for a width or height below 1; else the painter's result (the paint
  // control: the document's own when null).
  int PaintByFrame(HDC dc, int erase, DFRAME& frame, int width, int height, int alpha, TMapSelect* select,
                   XIMAGEDESC* image, TPaintControl* paint);
  // Paints and marks the selection, or with none and the total-select flag
  // the found objects by the total-seek map rule.
  int Paint95AndSelect(HDC dc, int erase, RECT& rect, TMapSelect* select, uint32_t colour, int alpha);
  // Paints onto a printer or metafile by the print record: its visual type,
  // colour model and scale for the time of the call. Nothing for a null
  // device context or record.
  void Print(HDC dc, RECT& rect, const PRINTPARM* print);
  void PaintSelect95(HDC dc, RECT& rect, TMapSelect* select, uint32_t colour);
  // 1 when the found objects were marked, 0 when the rule names no usable map.
  int TotalPaintSelect95(HDC dc, RECT& rect, uint32_t colour);
  void PaintWMS(int number, HDC dc, int erase, RECT& rect, DFRAME& frame) {
    TMapPaint::PaintWMS(number, dc, erase, rect, frame, paintControl);
  }
  void PaintRst(HDC dc, int erase, RECT& rect, int number, int flag) {
    TMapPaint::PaintRst(dc, erase, rect, number, flag, paintControl);
  }
  void PaintMtr(HDC dc, int erase, RECT& rect, int number) { TMapPaint::PaintMtr(dc, erase, rect, number, paintControl); }
  void PaintMtl(HDC dc, int erase, RECT& rect, int number) { TMapPaint::PaintMtl(dc, erase, rect, number, paintControl); }
  void PaintMtd(HDC dc, int erase, RECT& rect, int number) { TMapPaint::PaintMtd(dc, erase, rect, number, paintControl); }
  void PaintTin(HDC dc, int erase, RECT& rect, int number) { TMapPaint::PaintTin(dc, erase, rect, number, paintControl); }
  void PaintMtq(HDC dc, int erase, RECT& rect, int number) { TMapPaint::PaintMtq(dc, erase, rect, number, paintControl); }
  int PaintSite(HDC dc, int erase, RECT& rect, int number, int flag) {
    return TMapPaint::PaintSite(dc, erase, rect, number, flag, paintControl);
  }
  void SetRegion() { TMapControl::SetRegion(paintControl); }
  // Below 0 or exactly 1: 330; the previous step.
  int SetPaintStep(int step) { return paintControl.SetPaintStep(step); }
  int GetPaintStep() const { return paintControl.GetPaintStep(); }
  int SetVisualType(int type) { return paintControl.SetVisualType(type); }
  int GetVisualType() const { return paintControl.GetVisualType(); }
  int SetColorModel(int model) { return paintControl.SetColorModel(model); }
  int GetColorModel() const { return paintControl.GetColorModel(); }
  int SetFillIntensity(int percent) { return paintControl.SetFillIntensity(percent); }
  int GetFillIntensity() const { return paintControl.GetFillIntensity(); }
  int SetMtrShadow(int mode) { return paintControl.SetMtrShadow(mode); }
  int GetMtrShadow() const { return paintControl.GetMtrShadow(); }
  const DFRAME* GetRegionMet() const { return paintControl.GetRegion(); }
  DFRAME* GetRegionPix() { return paintControl.GetRegionPix(); }
  double GetHorMetInPix() const { return paintControl.GetHorMetInPix(); }
  double GetMetInPix() const { return paintControl.GetHorMetInPix(); }
  double GetVerMetInPix() const { return paintControl.GetVerMetInPix(); }
  double GetMetInPix(double v) const { return paintControl.GetMetInPix(v); }
  double* GetHorizontalPixel() { return paintControl.GetHorizontalPixel(); }
  double* GetVerticalPixel() { return paintControl.GetVerticalPixel(); }
  void SetPixel(double& horizontal, double& vertical) { paintControl.SetPixel(horizontal, vertical); }
  // k below 1e-5 counts as 1: both draw factors become the current one x k.
  int ChangeViewScale(double k) { return TMapControl::ChangeViewScale(k, paintControl); }
  // Both draw factors times k keeping the picture point (x, y) on its plane
  // point; the display scale s at that point: 1 done, 0 nothing changed.
  int ChangeViewScale(int32_t& x, int32_t& y, float k);
  int SetViewScale(int32_t& x, int32_t& y, double s);
  double GetRealShowScale() const;
  // Sets the display scale: the one in force afterwards.
  double SetRealShowScale(double s);
  int GetShowScale() const { return paintControl.GetShowScale(); }
  // Sets the display scale denominator: the previous one.
  int SetShowScale(int scale);

  // A 3D view of the document's relief with a picture of that size (the
  // caller frees it with CloseMtr3D; null without memory), its freeing
  // (nothing for null) and its painting into the context when all three
  // are given (kst_mtr3d.cpp).
  TMtr3D* OpenMtr3D(long width, long height);
  void CloseMtr3D(TMtr3D* view);
  void PaintMtr3D(TMtr3D* view, HDC hdc, MTR3DVIEW* parm);
  int GetBaseScale() const { return paintControl.GetBaseScale(); }
  double GetDrawScale() const { return paintControl.GetDrawScale(); }
  double GetZeroX() const { return 0.0; }
  double GetZeroY() const { return 0.0; }

  // ---- single objects and caller signs over the picture, and painting
  // into a host's window at a point (kst_kestrum_objpaint.cpp) ----
  // Results are the free functions' of document/kst_userobject.h and
  // document/kst_docview.h: 1 or the painter's result, 0 on failure.
  // Coordinate kinds: 2 picture pixels, 3 plane metres, 4 geodetic radians,
  // any other value map units of the main map.
  using TMapPaint::PaintObject;
  using TMapPaint::PaintUserObject;
  // One object with its own sign (erase 1 in the forms without it); with
  // alpha the texts use alpha 255 for the call. 0 for a null object or
  // device context, else 1.
  int PaintObject95(HDC dc, int erase, RECT& rect, TObjectInfo* object);
  int PaintObject95(HDC dc, int erase, RECT& rect, TObjectInfo* object, int alpha);
  int PaintObject95(HDC dc, RECT& rect, TObjectInfo* object);
  int PaintObject95(HDC dc, RECT& rect, TObjectInfo* object, int alpha);
  // With device flag 0 the viewport origin moves by the rectangle's corner
  // for the call; otherwise the flag reaches the painter's device road.
  int PaintObject(HDC dc, RECT& rect, TObjectInfo* object, int erase, int device);
  // A map object with a caller's sign (null: its own), shifted by a pixel
  // offset (may be null); a stored object lying more than 64 pixels outside
  // the rectangle is skipped with 0.
  int PaintMapObject(HDC dc, RECT& rect, TObjectInfo& object, PAINTPARM* parm, POINT* offset);
  int PaintMapObject95(HDC dc, RECT& rect, TObjectInfo& object, PAINTPARM* parm);
  int PaintMapObject95(HDC dc, RECT& rect, PAINTPARM* parm, TObjectInfo* object);
  // Shifted by an offset of a kind: 0 for a null offset (or object).
  int PaintOffsetMapObject(HDC dc, RECT& rect, TObjectInfo& object, PAINTPARM* parm, DOUBLEPOINT* offset,
                           int kind);
  int PaintOffsetMapObject95(HDC dc, RECT& rect, PAINTPARM* parm, TObjectInfo* object, DOUBLEPOINT* offset,
                             int kind);
  // A caller's geometry of a kind with a caller's sign; the map (null: the
  // main map) gives the classifier and palette of function 255 and the
  // sign scale. The form with an offset (pixels, may be null) and
  // PaintUserObject95 keep the viewport origin; the form without moves it
  // by the rectangle's corner for the call.
  int PaintUserObject(HDC dc, RECT& rect, PAINTPARM* parm, PLACEDATA* place, int kind, TMap* map, POINT* offset);
  int PaintUserObject(HDC dc, RECT& rect, PAINTPARM* parm, PLACEDATA* place, int kind, TMap* map);
  int PaintUserObject95(HDC dc, RECT& rect, PAINTPARM* parm, PLACEDATA* place, int kind, TMap* map);
  // Shifted by an offset of the kind: 0 for a null offset, sign, device
  // context or geometry.
  int PaintOffsetUserObject95(HDC dc, RECT& rect, PAINTPARM* parm, PLACEDATA* place, DOUBLEPOINT* offset, int kind,
                              TMap* map);
  // The window's client area painted with the point at its top-left
  // corner: the whole document (then the paint notice), the selection's
  // marks, one object, a map object or a caller geometry.
  void View(HWND window, DOUBLEPOINT* point, int erase, int kind);
  void ViewSelect(HWND window, DOUBLEPOINT* point, TMapSelect* select, uint32_t colour, int kind);
  int ViewObject(HWND window, DOUBLEPOINT* point, TObjectInfo* object, int kind);
  int ViewMapObject(HWND window, DOUBLEPOINT* point, PAINTPARM* parm, TObjectInfo* object, int kind);
  int ViewUserObject(HWND window, DOUBLEPOINT* point, PAINTPARM* parm, PLACEDATA* place, int kind, TMap* map);
  int ViewOffsetUserObject(HWND window, DOUBLEPOINT* point, PAINTPARM* parm, PLACEDATA* place, DOUBLEPOINT& offset,
                           int kind, TMap* map);
  int ViewOffsetMapObject(HWND window, DOUBLEPOINT* point, PAINTPARM* parm, TObjectInfo* object,
                          DOUBLEPOINT& offset, int kind);

  // ---- memory pictures, bitmaps and image files (kst_mempicture.cpp,
  // kst_picture_files.cpp) ----
  // The rectangle painted tile by tile (bands of the DIB's height, tiles
  // of its width), each tile under the view lock and copied into the image
  // at (x, y) plus the tile's place; with `marked` the selection is marked
  // in the colour. 1; 0 for a null image, no DIB, an empty rectangle, a
  // lock that cannot be taken or a tile the image does not take.
  int PaintToXImage(XIMAGEDESC* image, int x, int y, RECT& rect, bool marked, TMapSelect* select,
                    uint32_t colour);
  // One object over a caller's bottom-up 32-bit pixels of width x height,
  // the DIB's description pointed at them for the call. 1; 0 for null
  // pixels or object, a width below 32, a height of 0 or less, an empty
  // rectangle or no DIB.
  int PaintMapObjectToDib(char* bits, int width, int height, RECT& rect, PAINTPARM* parm, TObjectInfo* info);
  // The document into a 32-bit bitmap through a memory device context. 1;
  // 0 for a bitmap that is none.
  int PaintToBitmap(HBITMAP bitmap, int erase, RECT& rect);
  // A PNG file of the document (kind 0, with the object over it when both
  // the parameters and the object are given), of the document with the
  // selection (1), of the plane frame into width x height pixels (2), or
  // of the object alone (3). 1 saved; 0 on failure (60001 with the name
  // when the pictures cannot be made; the file removed when the encoder
  // fails); -1 without image encoders.
  int PaintToPng(const char16_t* name, int kind, int erase, const RECT* rect, const DFRAME* frame, int width,
                 int height, TMapSelect* select, uint32_t colour, int alpha, PAINTPARM* parm, TObjectInfo* info);
  // An enhanced metafile of the request (kstmap/imagefiles.h): 1 written,
  // 0 otherwise (no file for a scale below 1). The 8-bit forms convert the
  // name from the ANSI code page; the older request is turned into the
  // newer one.
  int PaintToEmfExUn(const char16_t* name, const METAFILEBUILDPARMEX* parm);
  int PaintToEmfEx(const char* name, const METAFILEBUILDPARMEX* parm);
  int PaintToEmfUn(const char16_t* name, const METAFILEBUILDPARM* parm);
  int PaintToEmf(const char* name, const METAFILEBUILDPARM* parm);

  // ---- forwards ----
  void CloseData() { Close(); }
  int AdjustData() { return TMapControl::AdjustData(); }

  TKestrumGeo& Geo() { return geo_; }
  GeoWorkSystem& WorkSystem() { return work_; }
  explicit operator long long() const { return static_cast<long long>(reinterpret_cast<intptr_t>(this)); }

  int32_t isProject = 0;

 private:
  // The seek selection of the total-seek rule (null for -1) and its flags;
  // false when the rule finds nothing.
  bool TotalSeekSelection(TMapSelect*& select, int& flags);
  // The view (seek) sample of the object with the key in the sheet named.
  int SampleBySheetName(const char* name, uint32_t key, bool seek);
  // The open map the selection belongs to (the main map when unbound).
  TDocMap* SelectionMap(TMapSelect& select);

  int32_t pointFormat_ = 1;
  DOUBLEPOINT marker_{0, 0};
  MarkerCall markerCall_ = nullptr;
  void* markerParm_ = nullptr;
  int32_t markerSet_ = 0;
  GeoWorkSystem work_;
  char16_t docName_[kDocNameSize] = {};
  char docNameA_[kDocNameSize] = {};
  char16_t iniName_[kNameSize] = {};
  char iniNameA_[kNameSize] = {};
  char16_t projectName_[kNameSize] = {};
  char projectNameA_[kNameSize] = {};
  TKestrumGeo geo_{*this};
};

// The stepwise adjacency search and the adjacency list of a document (0
// for a null document).
KST_EXPORT int kstSeekAdjacentObjectSubject(TKestrum* doc, TObjectInfo* target, TObjectInfo* neighbour,
                                            MAPADJACENTSECTION* section, int* subject, TMapSelect* select,
                                            double distance, int flags, int mapNumber);
KST_EXPORT int kstSeekAdjacentListSubject(TKestrum* doc, TObjectInfo* target, MAPADJACENTLISTEX* items,
                                          int* subjects, int room, TMapSelect* select, double distance,
                                          int skipSingle, int mapNumber);

}  // namespace kst

#endif
