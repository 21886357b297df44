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
#include "render/kst_mtrpalette.h"
#include "render/kst_paint_metric.h"
#include "kstmap/objtexts.h"
#include "kstmap/signrecords.h"
#include "render/kst_view_scale.h"

namespace kst {

class TMap;
class TMapRsc;
struct MAPOBJDESC;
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

// The size factor of a legend example: the classifier's example scale
// (percent) of the polygon, times the polygon's scale (percent) when that
// is positive, limited to 0.1..20; 1.0 without a classifier.
double ExampleSignScale(const POLYDATAEX& data);
// The example factor of a legend rectangle: 1.0 when its smaller side
// exceeds 99 pixels, else that side / 100.
double ExampleRectFactor(const RECT& rect);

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

  // Node markers drawn at the vertices of edited objects: node view 0
  // off, any other value draws markers after each object's sign, 1 also
  // draws the first segment of each part dotted.
  int GetNodeView() const { return nodeView_; }
  void SetNodeView(int mode) { nodeView_ = mode; }
  // Restores the defaults: view 0, type 2, first colour 0x2020F0, centre
  // colour white, border black. 1.
  int InitNodeImage();
  // The colours as COLORREF (read back by the getters), also kept as DIB
  // pixel values with red and blue swapped; each returns the colour.
  int SetNodeFirstColor(COLORREF c);
  int SetNodeCenterColor(COLORREF c);
  int SetNodeBorderColor(COLORREF c);
  // Stores the type clamped to 1..3 and returns it (the drawing does not
  // depend on it).
  int SetNodeType(int type);
  COLORREF GetNodeFirstColor() const { return nodeFirstColor_; }
  COLORREF GetNodeCenterColor() const { return nodeCenterColor_; }
  COLORREF GetNodeBorderColor() const { return nodeBorderColor_; }
  uint32_t GetNodeFirstPixel() const { return nodeFirstPixel_; }
  // The markers of one object's points (picture pixels, tenths when the
  // polygon says so) written straight into the drawing DIB: a 4 x 4 square
  // on each node (the closing point of a closed part left out) with a 2 x 2
  // centre, the pixels outside the picture not drawn.
  void ViewNode(const POLYDATAEX* data);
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
  // 0..100 kept, anything else stored as 50; the shadow tables are rebuilt.
  // The value stored.
  int SetMtrShadowIntensity(int v);
  int GetMtrShadowIntensity() const { return mtrShadowIntensity_; }
  // The relief palette of the document's height matrices.
  TMtrPalette& GetMtrPalette() { return mtrPalette_; }
  const TMtrPalette& GetMtrPalette() const { return mtrPalette_; }
  void SetMtrPaletteStyle(int style) { mtrPalette_.Style(style); }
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

  // ---- Relief shading, masks and hatch patterns ----
  enum : int { kSlopeEntries = 600 };
  // Slope table: entry i = (int)(atan((i - 300) / 128) * 128). Light
  // table: entry i = (int)(((sin((i - 128) / 128 + pi / 4) - 0.8) *
  // intensity / 101 + 1) * 256). Shade table [shade][channel]: (channel *
  // light[shade]) >> 8, at most 255, 128 stored as 127 (128 marks an
  // unshaded pixel of the shadow buffer).
  void InitShadowTables();
  const int32_t* GetSlopeTable() const { return slope_; }
  const int32_t* GetLightTable() const { return light_; }
  const uint8_t (*GetShadeTable() const)[256] { return shade_; }
  // The shadow buffer (one byte a pixel, rows one DIB row width apart) set
  // to 128 over the draw size, allocated first when missing (nothing when
  // that fails).
  void ClearShadowRect();
  // Blue, green and red of each pixel of the draw size replaced through the
  // shade table row of its shade; a shaded pixel (not 128) gets the
  // text-with-alpha value as its fourth byte. 0 without a picture, else 1.
  int ShowShadow();
  // The area filled and outlined (thickness 3) into a 1-bit mask of width x
  // height pixels whose rows are width / 8 bytes apart, row 0 first, the
  // bits of each row in 32-bit words from the most significant bit; the
  // buffer is not cleared outside the area's words. The paint control's
  // form draws into the first mask plane from its top row downward in
  // memory: null without the plane, when its rows are shorter than width /
  // 8 bytes or it has fewer than height rows. The caller's form draws from
  // the buffer's first byte up in memory (height rows of width / 8 bytes):
  // null for a null buffer. Both null for a negative size or a mask above
  // 256 MiB; the polygon's frame is set to (0, 0, width, height).
  uint8_t* BuildMask(POLYDATAEX& data, int width, int height);
  uint8_t* BuildMask(uint8_t* buffer, POLYDATAEX& data, int width, int height);
  // An 8 x 8 hatch pattern (byte i row i, bit j column j) of the kind at
  // the line step (above 5 as 5) into 8 bytes: its period; 0 with the
  // buffer left when the step is below 2.
  int BuildShadeMask(int kind, int step, uint8_t* buffer);
  // The display scale denominator: base scale over the horizontal draw
  // factor, 1.0 for a factor below 0.00001.
  double GetRealShowScale() const;

  // ---- Label boxes and outlines ----
  // The four picture corners of the object's label (its sign's text 142,
  // the first 142 of a compound sign, or of its own graphic description)
  // drawn into the rectangle on the device context (null: the DIB's), at
  // the screen precision and the sign's size factor. Non-zero with the box
  // filled; 0 for an object without map, metric or text, or while the text
  // primitives are not installed (PaintTextAccess). The device mapping and
  // pixel size are given back.
  int GetPaintTextBorder(HDC dc, const RECT& rect, TObjectInfo& info, DRAWBOX& box);
  // The outline of the label written into the target as its metric (the
  // draw place 0, 0 to 1000000, 1000000); non-zero when built, 0 as above
  // or without a device context.
  int GetTextContour(HDC dc, TObjectInfo& info, TObjectInfo& target);

  // ---- Legend examples ----
  // One sign example (function number, parameters of `length` bytes) over
  // the polygon, drawn into the DIB at 4500 pixels a metre and copied to
  // the device context at the rectangle's corner: the draw size is the
  // rectangle's, cut to the DIB; the DIB is first filled with the back
  // colour unless erase is -2. Vector signs (149, 156), alone or as the
  // vector of a compound sign of at most two elements, are fitted into the
  // rectangle when their size can be measured (the polygon's points are
  // then moved to the fitted place); compound signs draw through their
  // example drawing, image-library signs (250) through the plug-in's
  // example. 1 painted; 0 for missing parameters or points, no DIB, or an
  // empty draw size.
  int PaintExampleObjectDib(HDC dc, int erase, const RECT& rect, int number, const char* parameters, size_t length,
                            POLYDATAEX* data, COLORREF back);
  // The sign size of an example in a rectangle whose draw size is set, at
  // sign scale d and example factor e: a vector sign fitted (the
  // polygon's points moved), a compound sign of more than two elements or
  // with an image-library element or a decorated line without a vector e x
  // d; -1 when the example scale is to decide (other functions, a vector
  // that cannot be measured, a compound sign leading nowhere).
  double ExampleSize(int number, const char* parameters, size_t length, const RECT& rect, double d, double e,
                     POLYDATAEX& data);

  // ---- Object at a point ----
  // Seek flags: 0x02 backward (last sheet first, along the back links),
  // 0x04 after the descriptor's object, 0x08 before it, 0x80 frame test
  // only (no display ranges), 0x100 the two-phase backward walk of
  // WhatObjectInMap.
  enum : int { kSeekBack = 0x02, kSeekNext = 0x04, kSeekPrev = 0x08, kSeekFrames = 0x80, kSeekTwoPhase = 0x100 };
  // The first object of the map whose drawn sign meets the seek frame
  // (plane metres of the view; normalised in place), with the checks of
  // painting and the search context (null: none). 1 with the descriptor
  // set to the object, 0 when none; 0 for a map without storage, sheets or
  // inquiry.
  int WhatObjectInMapBase(MAPOBJDESC& desc, DFRAME& frame, int flags, TMap* map, TMapSelect* select);
  // The same with the priority of text objects (localizations 3 and 5)
  // when textPriority is set: a fresh search answers a text object under
  // the frame before the others, a next search from a text object goes on
  // with the other objects, one from another object ends after them.
  int WhatObjectInMap(MAPOBJDESC& desc, DFRAME& frame, int flags, TMap* map, TMapSelect* select, int textPriority);
  // Non-zero when the object's drawn sign meets the seek frame of the
  // sheet position set for seeking (SetListPositionForSeek) and the seek
  // sizes: areas by their inside, other objects by the hit test of their
  // sign, a point without metric by its header frame.
  int TestObject(TMap& map, int sheet, FVSPR& head);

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
  // The seek sizes of a plane frame (pixels + 2, and the same at most 512)
  // also made the hit-test window.
  void SetSeekSizes(const DFRAME& frame);
  // The frame test of a frames-only search: the header's frame against the
  // sheet's draw border widened by the margin.
  int CheckSeekFrame(const FVSPR& head, int64_t margin) const;
  // The object passes the display checks of the search (frames only with
  // 0x80, the fixed 48-unit margin when fixedMargin), the context and the
  // hit test.
  int SeekAccepts(TMap& map, int sheet, int number, FVSPR& head, int flags, TMapSelect* select, int scaleTable,
                  TMapRsc& rsc, bool fixedMargin);
  // The hit test of the first element of the object's own graphic
  // description; -1 when it has none with a number 1..254.
  int TestGraphic(FVSPR& head, TMap& map, int sheet, POLYDATAEX& data, float factor);
  // The size factor of the object's sign for the hit test.
  float SeekSignFactor(TMap& map, const FVSPR& head);
  // How far in stored units the hit test of a line's sign lies off its
  // points (a shifted line), 0 for the others: the frame tests of the
  // search widen the head's frame by it.
  int64_t SeekSignReach(TMap& map, const FVSPR& head);
  // Fills seekReach_ with that reach of the classifier's line kinds at
  // this view (left empty when none reaches) and gives the farthest, for
  // the candidates of the sheet's seek index.
  int64_t SeekReachOfKinds(TMap& map);
  // The text parameters of the object's sign and its size factor; null
  // when it has none.
  const IMGTEXT* TextOfObject(TMap& map, int sheet, FVSPR& head, float* factor);
  // The device mapping, screen precision, draw place and the object's
  // points (text tenths kept) for the label functions: 1 or 0.
  int TextPrepare(HDC& dc, const RECT& rect, TObjectInfo& info, POLYDATAEX*& data);
  double FitExampleVector(const uint8_t* vector, size_t length, const RECT& rect, double d, POLYDATAEX& data,
                          bool compound);
  int WhatObjectTwoPhase(MAPOBJDESC& desc, DFRAME& frame, int flags, TMap* map, TMapSelect* select);
  void RecalcListFrame(TMap& map, int sheet, const FRAME& frame, bool any);

  TMapSelect* paintSelect_ = nullptr;
  int32_t mtrShadow_ = 0;
  int32_t mtrShadowIntensity_ = 50;
  TMtrPalette mtrPalette_;
  int32_t currentObject_ = -1;
  int32_t baseScale_ = 0;
  std::vector<char> graphicCopy_;  // the graphic description being drawn
  std::vector<int> candidates_;    // the objects of a sheet a search tests
  std::vector<int64_t> seekReach_; // the search's reach off the points by internal code
  // The line kinds of a classifier (at its change stamp, for screen or
  // printer records) whose sign is a shifted line or a draw list.
  const TMapRsc* shiftKindsOf_ = nullptr;
  uint64_t shiftKindsStamp_ = 0;
  int shiftKindsScreen_ = -1;
  std::vector<int> shiftKinds_;

  void* owner_ = nullptr;
  TScaleBands bands_;
  int32_t nodeView_ = 0;
  int32_t nodeType_ = 2;
  COLORREF nodeFirstColor_ = 0x2020F0;
  COLORREF nodeCenterColor_ = 0xFFFFFF;
  COLORREF nodeBorderColor_ = 0;
  uint32_t nodeFirstPixel_ = 0xF02020;
  uint32_t nodeCenterPixel_ = 0xFFFFFF;
  uint32_t nodeBorderPixel_ = 0;
  void* currentSite_ = nullptr;
  int32_t sitePaintMark_ = -1;
  // The sheet being painted.
  int32_t currentList_ = -1;
  // Block buffers and web tile buffer (a copy starts without them).
  TPaintBuffers buffers_;
  double subElementY_ = 0;  // fractional part of the last raster frame's Y1
  double subElementX_ = 0;  // and of its X2
  // Tables of relief shading.
  int32_t slope_[kSlopeEntries] = {};
  int32_t light_[256] = {};
  uint8_t shade_[256][256] = {};
};

}  // namespace kst

#endif
