// Objects behind the drawing handles, shared by the files of the drawing
// layer (contexts, text, metafile writer, antialiased graphics).
#ifndef KST_PLATFORM_GDI_INTERNAL_H
#define KST_PLATFORM_GDI_INTERNAL_H

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kst_gdi.h"
#include "platform/kst_raster.h"

namespace kst {

enum class GdiKind { Dc, Bitmap, Pen, Brush, Font, Palette };

struct GdiObject {
  explicit GdiObject(GdiKind k) : kind(k) {}
  virtual ~GdiObject() = default;
  GdiKind kind;
  bool stock = false;
  int selected = 0;  // contexts holding it
};

struct BitmapObject : GdiObject {
  BitmapObject() : GdiObject(GdiKind::Bitmap) {}
  ~BitmapObject() override;
  BITMAPINFOHEADER header{};
  uint8_t* bits = nullptr;
  int rowBytes = 0;
  std::vector<RGBQUAD> colours;  // the colour table of 1- and 8-bit sections
  Surface Surf() const;  // valid for 32-bit bitmaps only
};

struct PenObject : GdiObject {
  PenObject() : GdiObject(GdiKind::Pen) {}
  uint32_t style = kPsSolid;
  int width = 1;
  COLORREF color = 0;
  std::vector<uint32_t> user;  // user style entries
  bool Geometric() const { return (style & kPsGeometric) != 0 || width > 1; }
  bool Null() const { return (style & kPsStyleMask) == kPsNull; }
};

struct BrushObject : GdiObject {
  BrushObject() : GdiObject(GdiKind::Brush) {}
  uint32_t style = kBsSolid;
  COLORREF color = 0;
};

struct FontFace;  // FreeType face of a font (kst_gdi_text.cpp)
struct FontObject : GdiObject {
  FontObject() : GdiObject(GdiKind::Font) {}
  ~FontObject() override;
  LOGFONTW log{};
  FontFace* face = nullptr;  // opened when first used
};

struct PaletteObject : GdiObject {
  PaletteObject() : GdiObject(GdiKind::Palette) {}
  std::vector<RGBQUAD> colours;
};

class EmfWriter;

struct DcState {
  int rop = kR2CopyPen;
  int fillMode = kAlternate;
  int bkMode = kOpaque;
  COLORREF bkColor = 0xFFFFFF, textColor = 0;
  uint32_t textAlign = 0;
  POINT viewport{0, 0};
  int graphicsMode = kGmCompatible;
  XFORM world{1, 0, 0, 1, 0, 0};
  bool hasClip = false;
  RECT clip{0, 0, 0, 0};               // device pixels
  std::shared_ptr<std::vector<uint8_t>> clipMask;  // from a clip path
  POINT pos{0, 0};
  HGDIOBJ pen = 0, brush = 0, font = 0;
};

struct DcObject : GdiObject {
  DcObject() : GdiObject(GdiKind::Dc) {}
  ~DcObject() override;
  int technology = kDtRasDisplay;
  int dpiX = 96, dpiY = 96;
  bool info = false;               // information context: measures, draws nothing
  HBITMAP bitmap = 0;              // memory context's selected DIB
  bool ownsBitmap = false;         // the DIB goes with the context
  Surface own;                     // host buffer or own page
  std::vector<uint32_t> page;      // printer or metafile page
  int pageWidth = 0, pageHeight = 0;
  HPALETTE palette = 0;
  DcState st;
  std::vector<DcState> saved;
  // Path being built or finished, in device coordinates.
  bool pathOpen = false, pathDone = false;
  std::vector<PointD> pathPoints;
  std::vector<int> pathCounts;
  std::vector<bool> pathClosed;
  std::unique_ptr<EmfWriter> emf;
  std::string emfPath;

  Surface Surf() const;
  // Logical to device coordinates.
  PointD Map(double x, double y) const;
  bool Identity() const;
  PenObject* Pen() const;
  BrushObject* Brush() const;
  FontObject* Font() const;
  // A painter for the given colour, clipped to the picture and the clip.
  bool MakePainter(COLORREF color, Painter* p) const;
};

// Live object table.
std::recursive_mutex& GdiLock();
GdiObject* FindObject(intptr_t handle, GdiKind kind);
DcObject* FindDc(HDC dc);
intptr_t Register(GdiObject* object);
void Unregister(GdiObject* object);

// Text drawing (kst_gdi_text.cpp): lays out and draws a run of UTF-16 text
// at a device point with the font's rotation; measures it.
bool DrawTextRun(DcObject& dc, int x, int y, uint32_t options, const RECT* rect, const char16_t* text, int count,
                 const int* advances);
bool MeasureTextRun(DcObject& dc, const char16_t* text, int count, SIZE* size);
bool FontMetrics(DcObject& dc, TEXTMETRICW* tm);
bool CharWidths(DcObject& dc, unsigned first, unsigned last, int* widths);
// Appends the outlines of a text run (device coordinates, flattened) as
// closed figures.
bool TextRunOutline(DcObject& dc, int x, int y, const char16_t* text, int count, const int* advances,
                    std::vector<PointD>& pts, std::vector<int>& counts);

// Metafile records (kst_emf.cpp).
class EmfWriter {
 public:
  EmfWriter(int width, int height, int dpi);
  void Record(uint32_t type, const void* body, size_t bytes);
  void Record0(uint32_t type) { Record(type, nullptr, 0); }
  void Record1(uint32_t type, uint32_t v) { Record(type, &v, 4); }
  void Bound(double x, double y);
  uint32_t NewHandle() { return nextHandle_++; }
  void SelectPen(const PenObject* pen, HGDIOBJ handle);
  void SelectBrush(const BrushObject* brush, HGDIOBJ handle);
  void SelectFont(const FontObject* font);
  void Points(uint32_t type, const POINT* pts, int count);
  void PolyPolygon(const POINT* pts, const int* counts, int parts);
  void Box(uint32_t type, int l, int t, int r, int b);
  void ArcRecord(uint32_t type, int l, int t, int r, int b, int xs, int ys, int xe, int ye);
  void Text(int x, int y, uint32_t options, const RECT* rect, const char16_t* text, int count, const int* dx);
  void Dib(int x, int y, int width, int height, const uint32_t* topRow, ptrdiff_t stepPixels);
  bool Finish(const std::string& path);

 private:
  void PutBounds(std::vector<uint8_t>& b, const POINT* pts, size_t count);
  std::vector<uint8_t> bytes_;
  uint32_t records_ = 0;
  uint32_t nextHandle_ = 1;
  uint32_t pen_ = 0, brush_ = 0, font_ = 0;
  int width_, height_, dpi_;
  int32_t bl_ = INT32_MAX, bt_ = INT32_MAX, br_ = INT32_MIN, bb_ = INT32_MIN;
};

// EMF record types used.
enum : uint32_t {
  kEmrHeader = 1, kEmrPolygon = 3, kEmrPolyline = 4, kEmrPolyPolygon = 8, kEmrSetViewportOrgEx = 12,
  kEmrEof = 14, kEmrSetPixelV = 15, kEmrSetBkMode = 18, kEmrSetPolyFillMode = 19, kEmrSetRop2 = 20,
  kEmrSetTextAlign = 22, kEmrSetTextColor = 24, kEmrSetBkColor = 25, kEmrMoveToEx = 27,
  kEmrIntersectClipRect = 30, kEmrSaveDc = 33, kEmrRestoreDc = 34, kEmrSetWorldTransform = 35,
  kEmrModifyWorldTransform = 36, kEmrSelectObject = 37, kEmrCreatePen = 38, kEmrCreateBrushIndirect = 39,
  kEmrDeleteObject = 40, kEmrEllipse = 42, kEmrRectangle = 43, kEmrArc = 45, kEmrPie = 47, kEmrLineTo = 54,
  kEmrBeginPath = 59, kEmrEndPath = 60, kEmrFillPath = 62, kEmrStrokeAndFillPath = 63, kEmrStrokePath = 64,
  kEmrSelectClipPath = 67, kEmrAbortPath = 68, kEmrExtSelectClipRgn = 75, kEmrSetDiBitsToDevice = 80, kEmrStretchDiBits = 81,
  kEmrExtCreateFontIndirectW = 82, kEmrExtTextOutW = 84, kEmrSetIcmMode = 98, kEmrExtCreatePen = 95,
  kEmrSetGraphicsMode = 0,  // not a record: the mode travels with the transform
};

}  // namespace kst

#endif
