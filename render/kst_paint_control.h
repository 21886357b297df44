// The paint context of a document: the view, draw place and device paint
// context of its bases, plus what the document itself keeps on the view:
// its owner, the display projection chosen from the document's data, the
// scale bands, the node markers of edited objects and the user map being
// painted.
#ifndef KST_RENDER_PAINT_CONTROL_H
#define KST_RENDER_PAINT_CONTROL_H

#include <cstdint>
#include <vector>

#include "render/kst_paint_buffers.h"
#include "render/kst_paint_metric.h"
#include "render/kst_view_scale.h"

namespace kst {

class TMap;
class TMapRsc;
class TMapSelect;
class TObjectInfo;
struct VIEPAR;
class TPaintControl;

// The painting of one sheet as ShowList takes it. The break word: 0 polls
// the host's break callback after each object, -1 stops, any other value
// polls nothing and builds the points into this record's own buffer (for a
// caller drawing in a thread of its own); a null pointer counts as 0.
struct VISUALOBJECTPARM {
  TMapMetricMemory Memory;
  TPaintControl* Paint = nullptr;
  TMap* Map = nullptr;
  TMapSelect* Select = nullptr;
  int32_t* Break = nullptr;
  FVSPR* Head = nullptr;          // the object being drawn (written by ShowObject)
  POLYDATAEX* Data = nullptr;     // its picture polygon
  void* Reserve = nullptr;
  int32_t List = 0;               // sheet number
  int32_t RecalcFrame = 0;        // 1: recompute the sheet's frame from the objects
  float SignScale = 1.0f;         // map scale over view scale
  intptr_t Reserve2 = 0;
};

// The size factor of a sign at sign scale s, from the kind's press and
// scale flags and limits (0: none) and the process-wide scale method.
double SignSizeFactor(double s, int press, int pressLimit, int scale, int scaleLimit, int scaleMethod);

class KST_EXPORT TPaintControl : public TPaintMetric {
 public:
  // owner: the document this context paints (may be null).
  explicit TPaintControl(void* owner = nullptr);
  ~TPaintControl() = default;
  // A copy takes every setting; its point buffer, picture memory, work
  // buffer and lock are its own, so both can draw and be destroyed.
  TPaintControl(const TPaintControl&) = default;
  TPaintControl& operator=(const TPaintControl&) = default;

  void* GetOwner() const { return owner_; }

  // ---- the last object drawn by ShowList (read back by the document) ----
  TMap* lastViewMap = nullptr;
  int lastViewSheet = -1;
  int lastViewObject = -1;

  // The display projection taken from the document's data (not the one a
  // host fixes with SetDocProjection): the register and transformer of the
  // view become the given system and the geodetic-support flag the given
  // one. 1, or 0 when the transformer refuses the register (the view keeps
  // its previous system and flag).
  int InitDocProjection(MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid, int localKind,
                        LOCALTRANSFORM* local, int geoSupported);
  // The host fixed the display projection.
  int IsSetUserTranslate() const { return IsDocProjection(); }

  TScaleBands& Bands() { return bands_; }

  // Node markers drawn at the vertices of edited objects.
  int GetNodeView() const { return nodeView_; }
  void SetNodeView(int mode) { nodeView_ = mode; }
  // Restores the default marker: type 1, white first colour, red centre,
  // black border. 1.
  int InitNodeImage();
  int SetNodeFirstColor(COLORREF c) { return static_cast<int>(nodeFirstColor_ = c); }
  int SetNodeCenterColor(COLORREF c) { return static_cast<int>(nodeCenterColor_ = c); }
  int SetNodeBorderColor(COLORREF c) { return static_cast<int>(nodeBorderColor_ = c); }
  int SetNodeType(int type) { return nodeType_ = type; }
  COLORREF GetNodeFirstColor() const { return nodeFirstColor_; }
  COLORREF GetNodeCenterColor() const { return nodeCenterColor_; }
  COLORREF GetNodeBorderColor() const { return nodeBorderColor_; }
  int GetNodeType() const { return nodeType_; }

  // The user map being painted (null for the main map) and the mark set
  // while user maps are painted (-1 otherwise).
  void* GetCurrentSite() const { return currentSite_; }
  void SetCurrentSite(void* site) { currentSite_ = site; }
  // The sheet being painted for the sign primitives, -1 outside a sheet.
  int GetCurrentList() const { return currentList_; }
  void SetCurrentList(int sheet) { currentList_ = sheet; }
  int GetSitePaintMark() const { return sitePaintMark_; }
  void SetSitePaintMark(int mark) { sitePaintMark_ = mark; }

 // ---- Visual type, sheet visit and object drawing ----
  int SetMtrShadow(int mode) { return mtrShadow_ = mode >= 0 && mode <= 16 ? mode : 4; }
  int GetMtrShadow() const { return mtrShadow_; }
  int SetMtrShadowIntensity(int v) { return mtrShadowIntensity_ = v >= 0 && v <= 100 ? v : 50; }
  int GetMtrShadowIntensity() const { return mtrShadowIntensity_; }
  // The search context of the current paint request (null: every object).
  TMapSelect* GetPaintSelect() const { return paintSelect_; }
  void SetPaintSelect(TMapSelect* select) { paintSelect_ = select; }
  // Number of the object ShowList is drawing, -1 outside it.
  int GetCurrentObject() const { return currentObject_; }

  // Draws the objects of one sheet: the count drawn, -1 when painting was
  // broken off, 0 when nothing could be drawn.
  int ShowList(VISUALOBJECTPARM& parm);
  // One object: 1 drawn or skipped, 0 failure, -1 break.
  int ShowObject(VISUALOBJECTPARM* parm, FVSPR* head);
  // The classifier sign of a kind and the object's own graphic
  // description over the polygon; 1 also when nothing is drawn.
  int VisualObject(int incode, TMap& map, POLYDATAEX& data, float signScale);
  int VisualGraphic(FVSPR& head, TMap& map, int sheet, POLYDATAEX& data, float signScale);
  // 1 when the object lies in the sheet's draw border and its scale range
  // holds the show scale (scale table 0 or 1).
  int CheckViewObject(const FVSPR& head, int scaleTable, TMapRsc& rsc);

  // ---- Selection highlight and single-object drawing ----
  // The frame test alone: 1 when the object meets the sheet's draw border.
  int CheckViewSelectObject(const FVSPR& head);
  // The kind's sign (parameters: colour, internal code) in the caller's
  // colour and raster operation: 1 drawn, 0 not.
  int VisualIMGOBJECT(TMap& map, POLYDATAEX& data, PAINTPARM* parm);
  // The object's own graphic in the caller's colour; the stored
  // description is left as it is. 1.
  int GraphicIMGOBJECT(FVSPR& head, TMap& map, int sheet, POLYDATAEX& data, PAINTPARM* parm);
  // An object of a map drawn by the caller's parameters: 1, 0 on failure.
  int ShowSelectObject(TMap& map, int sheet, FVSPR& head, PAINTPARM* parm);
  // A handle highlighted in a colour (0xFFFFFFFF: inverted own sign), and
  // a handle drawn with its own signs: 1, 0 on failure.
  int ShowSelectInfo(TObjectInfo& info, uint32_t colour);
  int ShowInfo(TObjectInfo& info);

  // The map scale of the view (0: the map scale of the view transform).
  int GetBaseScale() const { return baseScale_ > 0 ? baseScale_ : GetMapScale(); }
  int SetBaseScale(int scale) { return baseScale_ = scale; }

  // ---- Paint contexts of the paint and view interface ----
  // Rebinds the context to another document (may be null).
  void SetOwner(void* owner) { owner_ = owner; }
  // Takes what a free-standing context of a document starts with from the
  // document's own context: the visual type, print back colour, relief
  // shading mode and intensity, base scale and the display projection with
  // its flags.
  void CopyOwnerSettings(TPaintControl& owner);
  // Width (Y2 - Y1) and height (X2 - X1) of the view region in pixels. The
  // integer form truncates each and gives 0x7FFFFFFF from 2147483647 up;
  // it returns the width, the real form the height.
  int GetPictureBorder(int32_t& width, int32_t& height) const;
  double GetPictureBorder(double& width, double& height) const;
  // The selection line thickness: 1..8000 kept, anything else stored as
  // 500; the previous thickness.
  int SetSelectLineThick(int thick);

  // ---- Shared raster block buffers and raster view checks (kst_paint_rmf.cpp) ----
  // The decoded block (block row, block column) of a file of blocks, from
  // the two-block cache or read into the half not used last; null on
  // failure (the cache is then forgotten).
  char* GetRmfCommonBlock(TBlockSource* file, int row, int column) { return buffers_.GetBlock(file, row, column); }
  // Raw halves and the decompression buffer (size in: wanted bytes, out:
  // bytes available; below 65536 raised and written back); a raw half
  // forgets the cache. Null when the buffer cannot be had.
  char* GetRmfCommonBlockAddrFirst(int& size) { return buffers_.GetFirstHalf(size); }
  char* GetRmfCommonBlockAddrSecond(int& size) { return buffers_.GetSecondHalf(size); }
  char* GetRmfCommonDecompressBlockAddr(int& size) { return buffers_.GetDecompressBuffer(size); }
  void ClearRmfCommonBlock() { buffers_.Forget(); }
  TPaintBuffers& Buffers() { return buffers_; }
  // Whether a raster's element frame (elements, X rows and Y columns as
  // fractional positions scaled by the draw place's element factors) shows
  // on the draw place: 1, or 0. Keeps the fractional parts of Y1 and X2 as
  // the sub-element offsets; fills out with the visible pixel frame unless
  // the view is turned. A raster whose blocks an active TIFF reader
  // supplies (null: none) always shows.
  int CheckViewRmf(const DFRAME& frame, FRAME& out, const TBlockSource* raster);
  // The same for a surface's frame, without offsets or turn: 1 when the
  // out frame is not empty.
  int CheckViewTin(const DFRAME& frame, FRAME& out);
  double GetSubElementOffsetY() const { return subElementY_; }
  double GetSubElementOffsetX() const { return subElementX_; }
  // The web-map tile buffer (null until made by the installed client): 1.
  int CreateWmsBuffer() { return buffers_.CreateWmsBuffer(); }
  void DeleteWmsBuffer() { buffers_.DeleteWmsBuffer(); }
  void* GetWmsBuffer() const { return buffers_.GetWmsBuffer(); }

 private:
  // The kind's sign record for the visual type: screen types the screen
  // record first, device types the printer record first.
  const VIEPAR* SignRecordOf(TMapRsc& rsc, int incode);
  // Sign scale of the view: draw factor x map scale / base scale.
  void SetSignScaleOfView();
  // The points of a highlighted object by the caller's description.
  int DrawSelectPoints(TMap& map, FVSPR& head, int sheet, POLYDATAEX& data, PAINTPARM* parm);
  double SizeFactorOfKind(TMapRsc& rsc, int incode, float signScale);
  // The object's own graphic through `table`; colour 0xFFFFFFFF keeps the
  // elements' colours.
  int DrawGraphic(FVSPR& head, TMap& map, int sheet, POLYDATAEX& data, float signScale, const SignTable& table,
                  uint32_t colour);
  int ShowHandle(TObjectInfo& info, int textFlag, POLYDATAEX*& data);
  void RecalcListFrame(TMap& map, int sheet, const FRAME& frame, bool any);

  TMapSelect* paintSelect_ = nullptr;
  int32_t mtrShadow_ = 0;
  int32_t mtrShadowIntensity_ = 50;
  int32_t currentObject_ = -1;
  int32_t baseScale_ = 0;
  std::vector<char> graphicCopy_;  // the graphic description being drawn

  void* owner_ = nullptr;
  TScaleBands bands_;
  int32_t nodeView_ = 0;
  int32_t nodeType_ = 1;
  COLORREF nodeFirstColor_ = 0xFFFFFF;
  COLORREF nodeCenterColor_ = 0x0000FF;
  COLORREF nodeBorderColor_ = 0;
  void* currentSite_ = nullptr;
  int32_t sitePaintMark_ = -1;
  // The sheet being painted.
  int32_t currentList_ = -1;
  // Block buffers and web tile buffer (a copy starts without them).
  TPaintBuffers buffers_;
  double subElementY_ = 0;  // fractional part of the last raster frame's Y1
  double subElementX_ = 0;  // and of its X2
};

}  // namespace kst

#endif
