// The layer-matrix operations behind the exported layer-matrix functions.
#include "document/kst_mtlaccess.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "foundation/kst_library.h"
#include "kstmap/measure.h"
#include "matrix/kst_mtl.h"
#include "matrix/kst_mtlchain.h"
#include "objects/kst_dataedit.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_text.h"
#include "raster/kst_rmf_format.h"
#include "raster/kst_rmf_frames.h"

namespace kst::mtlaccess {
namespace {

using BuildEntry = int (*)(HMAP, const void*, HSELECT, BUILDMTL*, HMESSAGE, void*);

// Edit tests this bit in the access mode and also returns it as its answer.
constexpr int kWriteBit = 0x40000000;
constexpr int kPlaneKind = 0x7FFC7FFC;
// ActualFrame divides nothing by the element size, but below this limit it ignores the border and
// answers with the item's whole frame.
constexpr double kLeastElement = 0.000001;

MTLCHAIN* Item(TKestrum& document, int n) { return document.GetMtlChain(n); }

// Copies a UTF-16 text into a wide field of 1024 characters, the last one 0.
void CopyWide(const char16_t* text, char16_t* field) {
  // The limit of 1023 keeps the last of the 1024 characters for the closing zero, and a null text
  // gives an empty field.
  const size_t length = text ? std::min<size_t>(WideLength(text), 1023) : 0;
  std::copy(text, text + length, field);
  field[length] = 0;
}

// An 8-bit field (ANSI) into a wide field of 1024 characters.
void AnsiField(const char* text, size_t room, char16_t* field) {
  // strnlen stops at the field's own size, so a field filled to its last byte without a closing
  // zero is still read within bounds.
  const std::u16string wide = AnsiToUtf16(std::string_view(text, strnlen(text, room)));
  CopyWide(wide.c_str(), field);
}

// Lists a new document, destroying it when the list refuses it.
TKestrum* List(TKestrum* document) {
  // The list gets the document first. On refusal it is deleted here, so callers can return the
  // answer as it is and must not delete it again.
  if (DocumentList().Append(document, nullptr)) return document;
  delete document;
  return nullptr;
}

}  // namespace

BUILDMTL FullRecord(const BUILDMTL& shortRecord) {
  BUILDMTL full{};
  full.Length = sizeof(BUILDMTL);
  // The copy skips the first 8 bytes so that the caller's Length cannot replace the one just set.
  // It reads the source only up to byte 79, and everything after that stays zero in the full
  // record.
  std::memcpy(reinterpret_cast<char*>(&full) + 8, reinterpret_cast<const char*>(&shortRecord) + 8, 72);
  return full;
}

int Build(HMAP document, const void* target, bool wide, HSELECT select, BUILDMTL* parm, HMESSAGE handle,
          void* reserve) {
  HINSTANCE library = 0;
  // Both entries are called through one signature, so the flag must match what target points to:
  // it only picks the entry name, and target passes through untyped.
  void* entry = LoadMapLibrary("BRISKEL64.DLL", library, wide ? "mtlBuildMatrixUn" : "mtlBuildMatrix", 1);
  if (!entry) return 0;
  const int result = reinterpret_cast<BuildEntry>(entry)(document, target, select, parm, handle, reserve);
  // The library may go only after the entry has returned. The result is a plain number, so nothing
  // kept here points into the unloaded code.
  xwFreeLibrary(library);
  return result;
}

TKestrum* OpenDocument(const char16_t* name, int mode) {
  TKestrum* document = new (std::nothrow) TKestrum;
  if (!document) return nullptr;
  if (!document->OpenMtl(name ? name : u"", mode)) {
    delete document;
    return nullptr;
  }
  return List(document);
}

TKestrum* CreateDocument(const char16_t* name, BUILDMTL* parm) {
  {
    // The inner block closes and destroys the working matrix before OpenDocument opens the same
    // name, so two objects never hold the file at once.
    TMtl work;
    if (!work.Create(name, parm, nullptr)) return nullptr;
    work.Close();
  }
  return OpenDocument(name, 0);
}

int CreateAndAppend(TKestrum& document, const char16_t* name, BUILDMTL* parm, const MTRPROJECTIONDATA* projection) {
  {
    TMtl work;
    if (!work.Create(name, parm, projection)) return 0;
    work.Close();
  }
  return document.OpenMtl(name, 0);
}

TMtl* Matrix(TKestrum& document, int n) {
  MTLCHAIN* item = Item(document, n);
  // The chain item is checked first because MtlChainGetMtl takes a reference. Most functions below
  // rely on this null answer to detect an absent item.
  return item ? MtlChainGetMtl(*item) : nullptr;
}

void WidenDescribe(const MTLDESCRIBE& d, MTLDESCRIBEUN& wide) {
  // Clearing the record first leaves zero in any field that is not assigned below.
  std::memset(&wide, 0, sizeof wide);
  AnsiField(d.Name, sizeof d.Name, wide.Name);
  AnsiField(d.MaterialFileName, sizeof d.MaterialFileName, wide.MaterialFileName);
  wide.X1 = d.X1;
  wide.Y1 = d.Y1;
  wide.X2 = d.X2;
  wide.Y2 = d.Y2;
  wide.ElementInPlane = d.ElementInPlane;
  wide.MinHeightValue = d.MinHeightValue;
  wide.MaxHeightValue = d.MaxHeightValue;
  wide.BotLevelHeight = d.BotLevelHeight;
  wide.LayerCount = d.LayerCount;
  wide.MaterialCount = d.MaterialCount;
  wide.UserLabel = d.UserLabel;
  wide.View = d.View;
  wide.UserType = d.UserLabel;
  wide.HeightExist = d.HeightExist;
}

const char* AnsiName(const char16_t* name, char* buffer, size_t size) {
  if (!name || size == 0) return nullptr;
  const std::string ansi = Utf16ToAnsi(name);
  // The text is cut to size - 1 bytes so the closing zero always fits: a buffer of 1024 takes at
  // most 1023 bytes of text.
  const size_t length = std::min<size_t>(ansi.size(), size - 1);
  std::memcpy(buffer, ansi.data(), length);
  buffer[length] = 0;
  return buffer;
}

int CopyName(const char16_t* name, char16_t* buffer, int size) {
  if (size <= 1) return 0;
  // The size is in bytes and a character takes two, with one character kept for the closing zero.
  // A size of 10 gives room 4: up to four characters and the zero at index 4. A size of 2 gives
  // room 0, so only the zero is written.
  const size_t room = size_t(size) / 2 - 1;
  const size_t length = name ? std::min(WideLength(name), room) : 0;
  if (length) std::copy(name, name + length, buffer);
  buffer[length] = 0;
  // The last whole character is cleared too, even when the text ended earlier.
  buffer[room] = 0;
  return 1;
}

int DescribeUn(TKestrum& document, int n, MTLDESCRIBEUN& wide) {
  MTLDESCRIBE d{};
  // On failure the caller's wide record is left untouched, since it is filled only from a complete
  // description.
  if (!document.GetMtlDescribe(n, &d)) return 0;
  WidenDescribe(d, wide);
  return 1;
}

const char* NameAnsi(TKestrum& document, int n) {
  // One buffer serves every call, so the returned text lasts only until the next call and must be
  // copied if it is needed longer.
  static char buffer[1024];
  return AnsiName(document.GetMtlName(n), buffer, sizeof buffer);
}

int NameUn(TKestrum& document, int n, char16_t* buffer, int size) {
  return CopyName(document.GetMtlName(n), buffer, size);
}

int BlockSize(TKestrum& document, int n) {
  TMtl* mtl = Matrix(document, n);
  return mtl ? int(mtl->BlockSize()) : 0;
}

int Scale(TKestrum& document, int n) {
  TMtl* mtl = Matrix(document, n);
  return mtl ? int(mtl->Scale()) : 0;
}

int Edit(TKestrum& document, int n) {
  TMtl* mtl = Matrix(document, n);
  // The answer is the bit itself, not 1, so callers should test it for nonzero.
  return mtl && (mtl->AccessMode() & kWriteBit) ? kWriteBit : 0;
}

int FileSize(TKestrum& document, int n, uint64_t& size) {
  TMtl* mtl = Matrix(document, n);
  if (!mtl) return 0;
  const RMFHEADER* h = mtl->GetHeader();
  // With an offset factor the length is the sum of the header's two parts. The first is widened
  // before the addition, so the sum is formed in 64 bits.
  size = mtl->OffsetFactor() ? uint64_t(h->MainFileLength) + h->AddFileLength : uint64_t(mtl->FileLength());
  return 1;
}

int LocationChanged(TKestrum& document, int n) {
  TMtl* mtl = Matrix(document, n);
  return mtl ? mtl->GetHeader()->LocationChanged : 0;
}

int SetShowRange(TKestrum& document, int n, double minimum, double maximum) {
  TMtl* mtl = Matrix(document, n);
  if (!mtl) return 0;
  mtl->Minimum(minimum);
  mtl->Maximum(maximum);
  return 1;
}

int SetBotLevel(TKestrum& document, int n, double level) {
  TMtl* mtl = Matrix(document, n);
  if (!mtl || !mtl->LayerHeader()) {
    // The error can be recorded only when the matrix exists. An absent item gives 0 without one.
    if (mtl) mtl->Error(kMtlErrorMemory);
    return 0;
  }
  mtl->BotLevelMeter(level);
  return 1;
}

int SetMaxSummaryPower(TKestrum& document, int n, double value) {
  TMtl* mtl = Matrix(document, n);
  if (!mtl) return 0;
  mtl->MaxSummaryPowerMeter(value);
  return 1;
}

// The getter passes -1 where the setter passes 0 or 1, and a negative answer is raised to 0.
int GetViewOrder(TKestrum& document, int n) { return std::max(document.MtlViewOrder(n, -1), 0); }

// Any nonzero order becomes 1, so a caller's -1 can never reach MtlViewOrder as the getter's
// request.
int SetViewOrder(TKestrum& document, int n, int order) { return document.MtlViewOrder(n, order ? 1 : 0); }

int GetItemRangeScale(const MTLCHAIN* item, int& bottom, int& top) {
  if (!item) return 0;
  bottom = item->ScaleBottom;
  top = item->ScaleTop;
  return 1;
}

int SetItemRangeScale(MTLCHAIN* item, int bottom, int top) {
  // Equal bounds are accepted. A refused range changes neither bound: 1000 to 500000 is stored,
  // 500000 to 1000 is not.
  if (!item || bottom <= 0 || top <= 0 || bottom > top) return 0;
  item->ScaleBottom = bottom;
  item->ScaleTop = top;
  return 1;
}

int GetRangeScale(TKestrum& document, int n, int& bottom, int& top) {
  return GetItemRangeScale(Item(document, n), bottom, top);
}

int SetRangeScale(TKestrum& document, int n, int bottom, int top) {
  return SetItemRangeScale(Item(document, n), bottom, top);
}

int SetRegister(TKestrum& document, int n, const MAPREGISTEREX* reg, const DATUMPARAM* datum,
                const ELLIPSOIDPARAM* ellipsoid, int kind, const LOCALTRANSFORM* local) {
  TMtl* mtl = Matrix(document, n);
  return mtl ? mtl->SetRegister(reg, datum, ellipsoid, kind, local) ? 1 : 0 : 0;
}

int GetEllipsoid(TKestrum& document, int n, ELLIPSOIDPARAM& ellipsoid) {
  TMtl* mtl = Matrix(document, n);
  if (!mtl) return 0;
  ellipsoid = *mtl->EllipsoidParam();
  return 1;
}

int SetEllipsoid(TKestrum& document, int n, const ELLIPSOIDPARAM& ellipsoid) {
  TMtl* mtl = Matrix(document, n);
  if (!mtl) return 0;
  mtl->EllipsoidParam(&ellipsoid);
  return 1;
}

int GetDatum(TKestrum& document, int n, DATUMPARAM& datum) {
  TMtl* mtl = Matrix(document, n);
  if (!mtl) return 0;
  datum = *mtl->DatumParam();
  return 1;
}

int SetDatum(TKestrum& document, int n, const DATUMPARAM& datum) {
  TMtl* mtl = Matrix(document, n);
  if (!mtl) return 0;
  mtl->DatumParam(&datum);
  return 1;
}

int DeleteBorder(TKestrum& document, int n) {
  TMtl* mtl = Matrix(document, n);
  if (!mtl) return 0;
  mtl->DeleteBorder();
  mtl->Save(0);
  return 1;
}

int HasBorder(TKestrum& document, int n) { return Matrix(document, n) && document.GetMtlBorderPlane(n) ? 1 : 0; }

int ShowByBorder(TKestrum& document, int n, int flag) {
  TMtl* mtl = Matrix(document, n);
  if (!mtl) return 0;
  RmfPutShowByBorder(*mtl, flag);
  mtl->Save(0);
  return 1;
}

// ---- border exchange with objects ----

int SetBorder(TKestrum& document, int n, TObjectInfo& object) {
  TDataEdit& metric = object.Metric();
  // An object without points, or whose first contour fails this test, is refused before the
  // matrix's border is touched.
  if (!metric.FirstPoint() || !metric.GetExclusiveSubject(0)) return 0;
  TDataEdit plane;
  if (!plane.Create(kPlaneKind, 0)) return 0;
  const int subjects = metric.SubjectCount();
  // Contour 0 is not included in SubjectCount, hence the inclusive bound: a count of 2 means
  // contours 0, 1 and 2. Contour 0 exists once the metric is created, so only later ones need
  // CreateSubject.
  for (int i = 0; i <= subjects; ++i) {
    if (i > 0 && plane.CreateSubject() <= 0) return 0;
    const int count = metric.SubjectPointCount(i);
    for (int k = 1; k <= count; ++k) {
      DOUBLEPOINT p{};
      // The point is reset so that nothing a failed read left in it is used, and the contour keeps
      // its number of points.
      if (!object.GetPlanePoint(p, k, i)) p = DOUBLEPOINT{};
      plane.AppendPointSubject(i, p.X, p.Y);
    }
  }
  return document.SetMtlBorderPlane(n, &plane) ? 1 : 0;
}

int GetBorder(TKestrum& document, int n, TObjectInfo& object) {
  MTLCHAIN* item = Item(document, n);
  TMtl* mtl = Matrix(document, n);
  TDataEdit* border = document.GetMtlBorderPlane(n);
  if (!item || !mtl || !border || mtl->Height() == 0) return 0;
  // All checks come before this step, so a refusal above leaves the object as it was. A failure
  // below leaves it emptied or partly filled.
  object.Metric().DeleteSubject(-1);
  const double rows = mtl->Height();
  // A border copied only in part is a failure: the object would hold a
  // different contour.
  for (int i = 0; i <= border->SubjectCount(); ++i) {
    const int target = i == 0 ? 0 : object.CreateSubject();
    if (i > 0 && target <= 0) return 0;
    const int count = border->SubjectPointCount(i);
    for (int k = 1; k <= count; ++k) {
      double column = 0, row = 0;
      if (!border->PointXY(k, i, column, row)) return 0;
      // Rows count down from the north edge while X grows northward, hence the subtraction. With
      // 100 rows, an element of 10 m and X1 = 5000, row 0 gives 6000 and row 100 gives 5000.
      const double x = (rows - row) * item->ElementX + item->FrameMeters.X1;
      const double y = column * item->ElementY + item->FrameMeters.Y1;
      if (!object.AppendPointPlane(x, y, target)) return 0;
    }
  }
  return 1;
}

int NearestBorderPoint(TKestrum& document, int n, const DOUBLEPOINT& point, DOUBLEPOINT& result) {
  MTLCHAIN* item = Item(document, n);
  TMtl* mtl = Matrix(document, n);
  TDataEdit* border = document.GetMtlBorderPlane(n);
  if (!item || !mtl || !border) return 0;
  const DFRAME& f = item->FrameMeters;
  const DOUBLEPOINT corner1{f.X1, f.Y1}, corner2{f.X2, f.Y2};
  const double rows = mtl->Height();
  double best = 1e100;
  bool found = false;
  for (int i = 0; i <= border->SubjectCount(); ++i) {
    const int count = border->SubjectPointCount(i);
    for (int k = 1; k <= count; ++k) {
      double column = 0, row = 0;
      // An unreadable point ends only this contour and the search goes on with the next, whereas
      // GetBorder fails as a whole.
      if (!border->PointXY(k, i, column, row)) break;
      // Fractions are dropped before the conversion, so the result can differ from the point
      // GetBorder gives. With 100 rows, an element of 10 m and X1 = 5000, row 10.7 counts as 10
      // and gives 5900, not 5893.
      const DOUBLEPOINT p{(rows - std::trunc(row)) * item->ElementX + f.X1, std::trunc(column) * item->ElementY + f.Y1};
      if (!tmsInsidePointCut(&corner1, &corner2, &p, 0.001)) continue;
      const double d = tmsDistancePoint(&p, &point);
      // The strict comparison keeps the first of several equally near points. Without a match,
      // result is not written.
      if (d < best) {
        best = d;
        result = p;
        found = true;
      }
    }
  }
  return found ? 1 : 0;
}

int ActualFrame(TKestrum& document, int n, DFRAME& frame) {
  MTLCHAIN* item = Item(document, n);
  TMtl* mtl = Matrix(document, n);
  if (!item || !mtl || document.CheckMtlView(n) == 0) return 0;
  const DFRAME& f = item->FrameMeters;
  TDataEdit* border = document.GetMtlBorderPlane(n);
  const double ex = item->ElementX, ey = item->ElementY;
  // The whole frame is the answer when display by border is off, the border is missing or has no
  // first point, or an element size is too small.
  if (document.CheckShowMtlByBorder(n) == 0 || !border || !border->FirstPointSubject(0) || ex < kLeastElement ||
      ey < kLeastElement) {
    frame = f;
    return 1;
  }
  const double rows = mtl->Height(), columns = mtl->Width();
  // A border point (column c, row r) in plane metres, cut to the frame.
  auto planeX = [&](double r) { return r < 1 ? f.X2 : r >= rows ? f.X1 : f.X1 + (rows - r) * ex; };
  // Positions in the first element snap to the frame's edge and those at or past the last to the
  // opposite one. With Y1 = 3000 and ey = 10, column 0.5 gives 3000 and column 20 gives 3200.
  auto planeY = [&](double c) { return c < 1 ? f.Y1 : c >= columns ? f.Y2 : f.Y1 + c * ey; };
  double c0 = 0, r0 = 0;
  border->PointXY(1, 0, c0, r0);
  // The first point only seeds the bounds. The loop visits it again and adds its element's extent.
  double lowX = planeX(std::clamp(r0, 0.0, rows)), highX = lowX;
  double lowY = planeY(std::clamp(c0, 0.0, columns)), highY = lowY;
  for (int i = 0; i <= border->SubjectCount(); ++i) {
    const int count = border->SubjectPointCount(i);
    for (int k = 1; k <= count; ++k) {
      double column = 0, row = 0;
      if (!border->PointXY(k, i, column, row)) break;
      const double x = planeX(row), y = planeY(column);
      // The element a point touches counts whole: one element south of its
      // X and east of its Y, never past the matrix frame.
      highX = std::max(highX, x);
      lowY = std::min(lowY, y);
      // The exact comparison works because planeX returns f.X1 itself at the south edge. With 100
      // rows, X1 = 5000 and ex = 10, row 40 gives X 5600, so the bounds must reach from 5590 to
      // 5600.
      lowX = std::min(lowX, x == f.X1 ? x : x - ex);
      highY = std::max(highY, y == f.Y2 ? y : y + ey);
    }
  }
  frame = DFRAME{lowX, lowY, highX, highY};
  return 1;
}

}  // namespace kst::mtlaccess
