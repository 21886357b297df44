// Antialiased drawing over the pictures of our device contexts, in place of
// the platform's GDI+: float paths, ARGB brushes and pens with caps, joins
// and dashes, world transforms, clip paths, text paths with alpha, bitmaps
// from PNG streams and PNG saving. Coverage is exact area per pixel
// (platform/kst_coverage.h), pixel centres lie on integer coordinates, and
// strokes are their outlines filled by the non-zero rule.
#ifndef KST_PLATFORM_GDIPLUS_H
#define KST_PLATFORM_GDIPLUS_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kstdefs.h"
#include "platform/kst_coverage.h"
#include "platform/kst_gdi.h"
#include "platform/kst_raster.h"
#include "platform/kst_stream.h"

namespace kst::gdiplus {

typedef uint32_t ARGB;
inline ARGB MakeArgb(int a, COLORREF c) {
  return (static_cast<uint32_t>(a & 0xFF) << 24) | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

enum Status : int { Ok = 0, GenericError = 1, InvalidParameter = 2, OutOfMemory = 3, NotImplemented = 6 };
enum FillMode : int { FillModeAlternate = 0, FillModeWinding = 1 };
enum LineCap : int { LineCapFlat = 0, LineCapSquare = 1, LineCapRound = 2 };
enum LineJoin : int { LineJoinMiter = 0, LineJoinBevel = 1, LineJoinRound = 2 };
enum StringAlignment : int { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };
enum SmoothingMode : int { SmoothingModeNone = 3, SmoothingModeAntiAlias = 4 };
enum FontStyle : int { FontStyleRegular = 0, FontStyleBold = 1, FontStyleItalic = 2 };

// Affine matrix: x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
struct Matrix {
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
  PointD Apply(PointD p) const { return {p.x * m11 + p.y * m21 + dx, p.x * m12 + p.y * m22 + dy}; }
  bool IsIdentity() const { return m11 == 1 && m12 == 0 && m21 == 0 && m22 == 1 && dx == 0 && dy == 0; }
  // Appends (applies after) or prepends an operation.
  void Multiply(const Matrix& m, bool append);
  void Translate(double x, double y, bool append);
  void Scale(double sx, double sy, bool append);
  void Rotate(double degrees, bool append);
};

struct Pen {
  ARGB colour = 0xFF000000;
  double width = 1;
  LineCap startCap = LineCapFlat, endCap = LineCapFlat;
  LineJoin join = LineJoinMiter;
  std::vector<double> dashes;  // in multiples of the width; empty for solid
};

struct Font {
  std::u16string family;
  double size = 12;  // em size in pixels
  int style = FontStyleRegular;
};

// The font's cell ascent in pixels: how far below a string's layout origin
// its baseline lies; 0 when the face cannot be had.
double CellAscent(const Font& font);

struct StringFormat {
  StringAlignment align = StringAlignmentNear;
  StringAlignment lineAlign = StringAlignmentNear;
};

class Path {
 public:
  explicit Path(FillMode mode = FillModeAlternate) : mode_(mode) {}
  void StartFigure();
  void CloseFigure();
  void AddLine(double x1, double y1, double x2, double y2);
  void AddLines(const PointD* pts, int count);
  void AddLinesI(const POINT* pts, int count);
  void AddEllipse(double x, double y, double w, double h);
  // Angles in degrees, clockwise on the screen from the positive x axis.
  void AddArc(double x, double y, double w, double h, double start, double sweep);
  void AddPie(double x, double y, double w, double h, double start, double sweep);
  void AddPolygon(const PointD* pts, int count);
  // The outlines of a text with the font, its layout box starting at the origin.
  Status AddString(const char16_t* text, int length, const Font& font, PointD origin, const StringFormat& format);
  void Transform(const Matrix& m);
  FillMode Mode() const { return mode_; }
  void SetMode(FillMode m) { mode_ = m; }
  bool Empty() const { return figures_.empty(); }

  struct Figure {
    std::vector<PointD> points;
    bool closed = false;
  };
  const std::vector<Figure>& Figures() const { return figures_; }

 private:
  Figure& Current();
  FillMode mode_;
  std::vector<Figure> figures_;
  bool open_ = false;
};

// An image encoder of the list GDI+ offers.
struct ImageCodecInfo {
  std::u16string mimeType;
  std::u16string formatDescription;
};
// The image encoders: PNG (libpng).
std::vector<ImageCodecInfo> GetImageEncoders();

class Bitmap {
 public:
  Bitmap(int width, int height);  // transparent black
  // Decodes a PNG stream; null on malformed data.
  static std::unique_ptr<Bitmap> FromPng(const uint8_t* data, size_t size);
  // Decodes PNG, JPEG, GIF or an uncompressed bitmap (kst_image_decode.h);
  // null on malformed data.
  static std::unique_ptr<Bitmap> FromMemory(const uint8_t* data, size_t size);
  // Reads a picture stream from its current position to its end (at most
  // 256 MB) and decodes it as FromMemory does.
  static std::unique_ptr<Bitmap> FromStream(IStream* stream);
  // The image as Graphics::DrawImage samples it into a width x height
  // rectangle at whole pixels, through the attributes (null: none), not yet
  // blended: drawing the result at its natural size gives the same pixels.
  // Null for sizes of 0 or beyond kMaxImageSide.
  static std::unique_ptr<Bitmap> Resampled(const Bitmap& image, int width, int height, const struct ImageAttributes* a);
  int Width() const { return width_; }
  int Height() const { return height_; }
  uint32_t* Bits() { return pixels_.data(); }  // BGRA rows, top first
  const uint32_t* Bits() const { return pixels_.data(); }
  bool SavePng(const std::string& path) const;

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> pixels_;
};

// How an image is drawn: a colour key (pixels whose red, green and blue
// each lie between the bounds' are not drawn) and a 5 x 5 colour matrix
// over (red, green, blue, alpha, 1) in 0..1, applied as a row vector.
struct ImageAttributes {
  bool hasKey = false;
  ARGB keyLow = 0, keyHigh = 0;
  bool hasMatrix = false;
  float matrix[5][5] = {{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 1}};
  void SetColorKey(ARGB low, ARGB high) { hasKey = true, keyLow = low, keyHigh = high; }
  void SetColorMatrix(const float (&m)[5][5]);
  void ResetColorMatrix();
};

// Drawing over a device context's picture, or over a bitmap. Over a device
// context, device points move by its viewport origin after the world
// transform, as in the aliased drawing.
class Graphics {
 public:
  static std::unique_ptr<Graphics> FromHdc(HDC dc);
  // The same, made from `spent` (a graphics no longer drawn with) when it
  // is given: it starts as a new one would, keeping only the capacity of
  // its work buffers. Null, with `spent` released, when the context has no
  // pixels.
  static std::unique_ptr<Graphics> FromHdc(HDC dc, std::unique_ptr<Graphics> spent);
  // Bytes its work buffers hold on to.
  size_t BufferBytes() const {
    return raster_.BufferBytes() + clip_.capacity() + (strokePoints_.capacity() + points_.capacity()) * sizeof(PointD);
  }
  static std::unique_ptr<Graphics> FromBitmap(Bitmap& bitmap);
  HDC Hdc() const { return dc_; }
  void SetSmoothing(SmoothingMode m) { aa_ = m != SmoothingModeNone; }
  Matrix& Transform() { return world_; }
  void ResetTransform() { world_ = Matrix(); }
  void SetClip(const Path* path);  // null removes the clip
  Status FillPath(ARGB colour, const Path& path);
  Status DrawPath(const Pen& pen, const Path& path);
  Status DrawLines(const Pen& pen, const PointD* pts, int count);
  Status DrawLinesI(const Pen& pen, const POINT* pts, int count);
  // Fills the polygons of parts figures (counts[i] points each, a part of
  // no points skipped) by the fill mode and, given a pen, draws their closed
  // outlines with it: the picture of FillPath then DrawPath over the same
  // figures, drawn in one pass.
  Status FillPolygonsI(ARGB colour, const Pen* outline, const POINT* pts, const int32_t* counts, int parts,
                       FillMode mode);
  Status FillEllipse(ARGB colour, double x, double y, double w, double h);
  Status DrawEllipse(const Pen& pen, double x, double y, double w, double h);
  Status DrawArc(const Pen& pen, double x, double y, double w, double h, double start, double sweep);
  Status FillPie(ARGB colour, double x, double y, double w, double h, double start, double sweep);
  // Width and height of the text's layout box (with the padding of a sixth
  // of the em size on either side).
  Status MeasureString(const char16_t* text, int length, const Font& font, double* width, double* height);
  Status DrawString(const char16_t* text, int length, const Font& font, PointD origin, const StringFormat& format,
                    ARGB colour);
  Status DrawImage(const Bitmap& image, double x, double y, double w, double h);
  // The same through the attributes (null: none).
  Status DrawImage(const Bitmap& image, double x, double y, double w, double h, const ImageAttributes* attributes);

 private:
  Graphics() = default;
  // Renders figures (device coordinates) with a colour and fill rule.
  Status Render(const std::vector<Path::Figure>& figures, bool evenOdd, ARGB colour);
  // The style of a pen at the world transform's scale; false when the pen
  // draws nothing (its width is still checked first).
  bool PenStyle(const Pen& pen, StrokeStyle* style, Status* status) const;
  // Adds the outline of one figure (device coordinates) drawn with the pen
  // to the raster's current layer.
  void AddStroke(const Pen& pen, const StrokeStyle& style, const PointD* pts, int count, bool closed);
  // Strokes one figure of device points with the pen and blends it.
  Status StrokeFigure(const Pen& pen, const PointD* pts, int count);
  // Takes the device context's viewport origin as the device offset that
  // follows the world transform, as aliased drawing does (none over a bitmap).
  void Place();
  // Starts the coverage raster over the picture, within the device
  // context's clip rectangle.
  void BeginRaster();
  Surface surface_;
  HDC dc_ = 0;
  Matrix world_;
  PointD origin_{0, 0};  // device offset of the current drawing
  bool aa_ = true;
  std::vector<uint8_t> clip_;  // coverage per pixel; empty: no clip
  CoverageRaster raster_;
  std::vector<PointD> strokePoints_;  // the stroke outline being drawn
  std::vector<PointD> points_;        // a figure's points on their way in
};

}  // namespace kst::gdiplus

#endif
