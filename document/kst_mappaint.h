// The painting level of a document over its control: the window that
// receives the document's notices, the grid and the background colour.
// Its painting operations join with the painter of the view subsystem.
#ifndef KST_DOCUMENT_MAPPAINT_H
#define KST_DOCUMENT_MAPPAINT_H

#include <cstdint>

#include "document/kst_mapcontrol.h"
#include "kstmap/parms.h"
#include "kstmap/printparm.h"
#include "kstmap/script.h"

namespace kst {

class TObjectInfo;
class TPaletteMapper;

class KST_EXPORT TMapPaint : public TMapControl {
 public:
  TMapPaint() = default;
  // Closes all data of the document before the control is destroyed.
  ~TMapPaint() { Close(); }
  TMapPaint(const TMapPaint&) = delete;
  TMapPaint& operator=(const TMapPaint&) = delete;

  void SetBackColor(COLORREF colour) { backColor = colour; }
  COLORREF GetBackColor() const { return backColor; }
  int SetupPalette() { return 1; }
  GRIDPARMEX GetGridParm() const { return gridParm; }
  void SetGridParm(const GRIDPARMEX& parm) { gridParm = parm; }
  int IsGridActive() const { return gridActive; }
  double GetGridStep() const { return gridStep; }

  // ---- painting a document or one object (results: 1 done, 0 failed, -1
  // stopped by the host's stop callback) ----
  // Erase mode -2 paints over the target's current picture, any other value
  // fills the background first. Selection numbers: -2 none, -1 every map's,
  // 0 the main map's, n user map n's; colour 0xFFFFFFFF inverts. The public
  // operations catch every exception (0) and release the view lock; the
  // ...Except workers expect the caller to hold it. Every setting of the
  // paint control that an operation changes is given back before it returns.
  int Paint(HDC dc, int erase, RECT& rect, TPaintControl& paint, TMapSelect* select = nullptr);
  int PaintDib(HDC dc, int erase, RECT& rect, TObjectInfo* object, int selectNumber, uint32_t colour,
               TMapSelect* select, TPaintControl& paint);
  int PaintToDib(HDC dc, int erase, RECT& rect, TObjectInfo* object, int selectNumber, uint32_t colour,
                 TMapSelect* select, TPaintControl& paint);
  int PaintToDibExcept(HDC dc, int erase, RECT& rect, TObjectInfo* object, int selectNumber, uint32_t colour,
                       TMapSelect* select, TPaintControl& paint);
  int PaintDevice(HDC dc, int erase, RECT& rect, TObjectInfo* object, int noClip, const PRINTPARM* print,
                  TPaintControl& paint);
  int PaintToDevice(HDC dc, int erase, RECT& rect, TObjectInfo* object, int noClip, const PRINTPARM* print,
                    TPaintControl& paint);
  int PaintToDeviceExcept(HDC dc, int erase, RECT& rect, TObjectInfo* object, int noClip, const PRINTPARM* print,
                          TPaintControl& paint);
  // Device-type signs through the DIB onto a window; in bands when the DIB
  // is smaller than the rectangle.
  int ShowDataDibToWindow(HDC dc, int erase, RECT& rect, TPaintControl& paint);
  // The document in horizontal bands through a temporary DIB (16 MB at 32
  // bits, 4 MB at 24), each band sent to the device; no stop polling.
  int ShowDataDibToDevice(HDC dc, int erase, RECT& rect, int mirror, int bits24, TPaintControl& paint);
  // The height of the bands for a picture `width` pixels wide.
  static int BandHeight(int width, int height, int bits24);
  // Fits the plane frame into width x height pixels and paints it (into the
  // caller's image when one is given); the view scale is given back.
  // `direct` lets a painting of rasters alone draw straight into the image
  // (for a paint context whose DIB nobody reads back).
  int PaintByFrameLock(HDC dc, int erase, DFRAME& frame, int width, int height, int alpha, TMapSelect* select,
                       TPaintControl& paint, XIMAGEDESC* image, bool direct = false);
  int PaintByFrame(HDC dc, int erase, DFRAME& frame, int width, int height, int alpha, TMapSelect* select,
                   TPaintControl& paint, XIMAGEDESC* image, bool direct = false);
  // The caller's image into the DIB and back: 1, or 0 for a bad image.
  int CopyImageToDibFrame(const XIMAGEDESC* image, int width, int height, TPaintControl& paint);
  int CopyDibFrameToImage(XIMAGEDESC* image, int width, int height, TPaintControl& paint);
  // The document and then the selected objects; 0.
  int PaintAndSelect(HDC dc, int erase, RECT& rect, int selectNumber, TMapSelect* select, uint32_t colour,
                     TPaintControl& paint);
  // Only the selected objects, straight onto the device context.
  void PaintSelectObjects(HDC dc, RECT& rect, int selectNumber, uint32_t colour, TMapSelect* select,
                          TPaintControl& paint);
  void PaintSelectObjectsLoc(HDC dc, RECT& rect, int selectNumber, uint32_t colour, TMapSelect* select,
                             TPaintControl& paint);
  void PaintSelectObjectsExcept(HDC dc, RECT& rect, int selectNumber, uint32_t colour, TMapSelect* select,
                                TPaintControl& paint);
  // One object, when its frame meets the rectangle.
  void PaintObject(HDC dc, int erase, RECT& rect, TObjectInfo* object, int noClip, TPaintControl& paint);
  // One web layer into the DIB and onto the device context: 1, 0 without
  // DIB or lock.
  int PaintWMS(int number, HDC dc, int erase, RECT& rect, DFRAME& frame, TPaintControl& paint);
  // Paints into the DIB (no device context, erase 0) and copies it into a
  // caller's 32-bit rows, the next row `step` bytes below: 1, 0 when
  // painting failed.
  int PaintDibToDib32(char* rows, int step, int height, RECT& rect, TPaintControl& paint);

  // ---- pictures of 1, 8, 16, 24 and 32 bits (kst_mappaint_picture.cpp) ----
  // The rectangle (picture pixels; its width limited to biWidth, its height
  // biHeight) into a caller's bottom-up DIB whose rows are biSizeImage /
  // biHeight bytes apart: 16 bits 5-5-5, 24 bits blue, green, red, 32 bits
  // the painted pixels (biClrImportant 0xFFFFFFFF: text coverage in the
  // fourth byte); 8 bits go to PaintToDib256, 1 bit to PaintToDib_1. 1
  // painted; 0 for a null header or buffer, a width or height of 0 or
  // less, another depth, a biSizeImage below the rows' aligned size, a view
  // lock or DIB that cannot be had. The DIB's size is given back.
  int PaintToDib(BITMAPINFOHEADER* header, char* bits, RECT& rect, TPaintControl& paint);
  // 1 bit: pixels whose blue, green and red all exceed 251 are 1.
  int PaintToDib_1(BITMAPINFOHEADER* header, char* bits, RECT& rect, TPaintControl& paint);
  // 8 bits: the palette (BuildPalette256) into the 256 entries after the
  // header, every pixel its nearest entry.
  int PaintToDib256(BITMAPINFOHEADER* header, char* bits, RECT& rect, TPaintControl& paint);
  // 8 bits of grey i -> (i, i, i) (written after the header), painted band
  // by band; 60001 "HDC-DIB" or "Paint to DIB-TRUE" when the band picture
  // cannot be made.
  int PaintToDibGrayScale(BITMAPINFOHEADER* header, char* bits, RECT& rect, TPaintControl& paint);
  // A byte a pixel, rows top-down without filler of min(width, rect width)
  // bytes, min(height, rect height) rows, band by band; the palette into
  // the caller's 256 entries. 1, or 0 as above.
  int PaintToImage256(RGBQUAD* palette, char* bits, int width, int height, RECT& rect, TPaintControl& paint);
  // The document's 256-colour palette: entry 0 the background, then the
  // main map's colours (device types: the prepared and the shaded tables),
  // the matrix palette, a single raster's palette, a colour cube and greys.
  // The number of entries before the cube; 256 when the rasters' palettes
  // are all grey (the rest greys 0, 1, 2...); 0 for a null array.
  int BuildPalette256(RGBQUAD* palette, TPaintControl& paint);

  // ---- a caller's sign over a picture polygon (single objects) ----
  // Draws the polygon with the sign function of the description (255: the
  // classifier sign of an object kind in the map's colours, the map or else
  // the main map giving the classifier and palette) onto the device context
  // (null: the paint control's DIB), under the view lock: 1 drawn, 0 for a
  // missing description, parameters or points, no DIB, no map for 255 or a
  // function outside 1..255.
  int PaintUserObject(HDC dc, RECT& rect, PAINTPARM* parm, POLYDATAEX* data, TMap* map, TPaintControl& paint);

  // ---- legend samples ----
  // One sign (function number, parameters of `length` bytes) over the
  // polygon in the rectangle, the node markers off meanwhile: screen
  // visual types through the paint control's DIB onto the device context
  // (over the document's back colour unless erase is -2), the others
  // straight onto the device at its resolution (4500 pixels a metre for
  // displays and metafiles below 300 dots per inch). Nothing without a
  // device context, parameters or points. PaintExampleObject catches every
  // exception; PaintExampleObjectDib gives the paint control's result, 0
  // without DIB.
  void PaintExampleObject(HDC dc, RECT& rect, int erase, int number, const char* parameters, size_t length,
                          POLYDATAEX* data, TPaintControl& paint);
  void PaintExampleObjectExcept(HDC dc, RECT& rect, int erase, int number, const char* parameters, size_t length,
                                POLYDATAEX* data, TPaintControl& paint);
  int PaintExampleObjectDib(HDC dc, int erase, RECT& rect, int number, const char* parameters, size_t length,
                            POLYDATAEX* data, TPaintControl& paint);
  void PaintExampleObjectDevice(HDC dc, int erase, RECT& rect, int number, const char* parameters, size_t length,
                                POLYDATAEX* data, TPaintControl& paint);

  // ---- the coordinate grid ----
  // The grid of the parameters over the rectangle when it is active and of
  // a kind other than 0: lines of constant plane X and Y (or dots, kind 2,
  // or crosses, kind 3, at their nodes) from the origin at the step, thinned
  // so that 100 drawn steps span at least about 1200 pixels; the step drawn
  // is kept as the grid step. A step of 0 or less (or not a number) is
  // stored as 1000 m. Nothing is drawn when a direction would need more
  // than 2,001 lines. The DIB's device context with device flag 0 draws
  // through the screen table, anything else through the device table.
  void PaintGrid(HDC dc, const RECT& rect, int deviceFlag, TPaintControl& paint);

  // ---- painting into a host's drawing callbacks ----
  // The whole document at the resolutions (points per metre) through the
  // table's drawing slots: slot 0 gets the picture size, slot 1 the
  // progress (0 from it stops). Mode flag set: texts come to the host with
  // left-aligned start points. 1 painted (also when stopped), 0 without a
  // table, DIB or draw place. The view's settings are given back.
  int PaintToScriptPro(double horizontal, double vertical, const SCRIPTTABLEPRO* table, int modeFlag, void* parm,
                       TPaintControl& paint);
  // The same through the older six-slot table.
  int PaintToScript(double horizontal, double vertical, const SCRIPTTABLEEX* table, TPaintControl& paint);

  // ---- painting one layer alone into the DIB and onto the device ----
  // One map (0 the main map, n user map n); 0.
  int PaintSite(HDC dc, int unused, RECT& rect, int number, int screen, TPaintControl& paint);
  // One raster (below 1: every visible one) over the back colour OR'ed with
  // the background bits.
  void PaintRst(HDC dc, int unused, RECT& rect, int number, int background, TPaintControl& paint);
  void PaintMtr(HDC dc, int unused, RECT& rect, int number, TPaintControl& paint);
  void PaintMtq(HDC dc, int unused, RECT& rect, int number, TPaintControl& paint);
  void PaintTin(HDC dc, int unused, RECT& rect, int number, TPaintControl& paint);
  void PaintMtl(HDC dc, int unused, RECT& rect, int number, TPaintControl& paint);
  void PaintMtd(HDC dc, int unused, RECT& rect, int number, TPaintControl& paint);

 private:
  // Paints the rectangle in bands through a band-sized DIB section on a
  // memory device context (screen types with the DIB pointed at it), each
  // band's rows handed to the sink with the palette's mapper.
  int PaintBands(RECT& place, const RGBQUAD* palette, void* target,
                 void (*sink)(void*, int, const uint8_t*, int, TPaletteMapper&), TPaintControl& paint);
  // One layer kind alone (TMapControl::kLayer...) over the fill colour.
  void PaintOneLayer(HDC dc, RECT& rect, int kind, int number, COLORREF fill, bool mapDib, TPaintControl& paint);
  // The layers of the band road into the current draw place.
  void ShowBandLayers(TPaintControl& paint);

 public:
  // The event window and mask (bit 0x1: message 0x591 after each paint of
  // the whole document).
  HWND eventWindow = 0;
  int32_t eventMask = 0;
  double gridStep = 0;
  GRIDPARMEX gridParm;
  int32_t gridActive = 0;
  COLORREF backColor = 0xCECECE;
};

}  // namespace kst

#endif
