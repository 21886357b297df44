// The point-matrix operations behind the exported point-matrix functions.
#include "document/kst_mtdaccess.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "document/kst_mtlaccess.h"
#include "matrix/kst_mtd.h"
#include "matrix/kst_mtlchain.h"
#include "platform/kst_text.h"

namespace kst::mtdaccess {
namespace {

// Looks up item n of a document's point-matrix chain, then reads or changes either the chain item
// or the matrix hung on it. Frame, height limits and range scales come from the item, while
// format, density and point blocks come from the matrix through Matrix(). SetScale writes to both.
// The two document makers instead return a heap document that has been entered in DocumentList().
// No state is kept between calls except the text buffer of NameAnsi.
constexpr uint32_t kWriteBit = 0x40000000u;

MTLCHAIN* Item(TKestrum& document, int n) { return document.GetMtdChain(n); }

// Only the letters A to Z are folded, so letters of other alphabets must match exactly in case.
// Neither pointer may be null.
bool SameName(const char16_t* a, const char16_t* b) {
  for (;; ++a, ++b) {
    const char16_t x = *a >= u'A' && *a <= u'Z' ? char16_t(*a + 32) : *a;
    const char16_t y = *b >= u'A' && *b <= u'Z' ? char16_t(*b + 32) : *b;
    // Testing for a difference before the end keeps both reads in bounds: "Map" against "MAPS"
    // stops at 0 versus 's'.
    if (x != y) return false;
    if (!x) return true;
  }
}

}  // namespace

TKestrum* OpenDocument(const char16_t* name, int mode) {
  TKestrum* document = new (std::nothrow) TKestrum;
  if (!document) return nullptr;
  if (!document->OpenMtd(name ? name : u"", mode)) {
    delete document;
    return nullptr;
  }
  // Until Append succeeds the document belongs to this function, so both failure paths delete it.
  if (DocumentList().Append(document, nullptr)) return document;
  delete document;
  return nullptr;
}

TKestrum* CreateDocument(const char16_t* name, BUILDMTL* parm, int points, const int* capacities,
                         const MTRPROJECTIONDATA* projection) {
  {
    TMtd work;
    // When capacities is given, points is ignored.
    const int made = capacities ? work.CreateByBlockPointCount(name, parm, capacities, projection)
                                : work.Create(name, parm, points, projection);
    if (!made) return nullptr;
    // The work matrix is closed, and destroyed with its scope, before OpenDocument opens the same
    // name through a second object.
    work.Close();
  }
  return OpenDocument(name, 0);
}

TMtd* Matrix(TKestrum& document, int n) {
  MTLCHAIN* item = Item(document, n);
  return item ? MtlChainGetMtd(*item) : nullptr;
}

int DescribeUn(TKestrum& document, int n, MTLDESCRIBEUN& wide) {
  MTLDESCRIBE d{};
  // On failure the caller's wide record is left untouched.
  if (!document.GetMtdDescribe(n, &d)) return 0;
  mtlaccess::WidenDescribe(d, wide);
  return 1;
}

const char* NameAnsi(TKestrum& document, int n) {
  // One buffer serves every document, so a name placed in it lasts only until the next call.
  static char buffer[1024];
  return mtlaccess::AnsiName(document.GetMtdName(n), buffer, sizeof buffer);
}

int NameUn(TKestrum& document, int n, char16_t* buffer, int size) {
  return mtlaccess::CopyName(document.GetMtdName(n), buffer, size);
}

// Numbers start at 1, leaving 0 free for "not found". With duplicate names the lowest number wins,
// and unnamed items are passed over.
int NumberByName(TKestrum& document, const char16_t* name) {
  for (int n = 1; n <= document.GetMtdCount(); ++n) {
    const char16_t* own = document.GetMtdName(n);
    if (own && SameName(own, name)) return n;
  }
  return 0;
}

double FileLength(TKestrum& document, int n) {
  TMtd* mtd = Matrix(document, n);
  return mtd ? double(mtd->LongFileLength()) : 0.0;
}

int Frame(TKestrum& document, int n, DFRAME& frame) {
  MTLCHAIN* item = Item(document, n);
  if (!item) return 0;
  frame = item->FrameMeters;
  return 1;
}

int HeightValue(TKestrum& document, int n, double& low, double& high) {
  MTLCHAIN* item = Item(document, n);
  if (!item) return 0;
  low = item->MinHeight;
  high = item->MaxHeight;
  return 1;
}

int IsEdit(TKestrum& document, int n) {
  TMtd* mtd = Matrix(document, n);
  // Success is the bit itself, 0x40000000, so callers must test for nonzero and not for 1. A
  // matrix with a server handle always answers 0.
  return mtd && !mtd->GetServerHandle() ? int(mtd->AccessMode() & kWriteBit) : 0;
}

int GetViewOrder(TKestrum& document, int n) { return std::max(document.MtdViewOrder(n, -1), 0); }

int GetRangeScale(TKestrum& document, int n, int& bottom, int& top) {
  return mtlaccess::GetItemRangeScale(Item(document, n), bottom, top);
}

int SetRangeScale(TKestrum& document, int n, int bottom, int top) {
  return mtlaccess::SetItemRangeScale(Item(document, n), bottom, top);
}

int SetShowRange(TKestrum& document, int n, double low, double high) {
  TMtd* mtd = Matrix(document, n);
  if (!mtd) return 0;
  mtd->Minimum(low);
  mtd->Maximum(high);
  return 1;
}

int Scale(TKestrum& document, int n) {
  TMtd* mtd = Matrix(document, n);
  return mtd ? int(mtd->Scale()) : 0;
}

int SetScale(TKestrum& document, int n, double scale) {
  MTLCHAIN* item = Item(document, n);
  TMtd* mtd = item ? MtlChainGetMtd(*item) : nullptr;
  if (!mtd) return 0;
  item->Scale = scale;
  // The item keeps the scale as given while the matrix gets at least 1: a scale of 0.5 leaves 0.5
  // in the item and 1.0 in the matrix.
  mtd->Scale(std::max(1.0, scale));
  mtd->Save(0);
  document.InitMtlChainUnit(item);
  return 1;
}

int SetDensity(TKestrum& document, int n, double density) {
  TMtd* mtd = Matrix(document, n);
  if (!mtd) return 0;
  // This value steers drawing: ShowChainMtd uses the grid above 1 / (16 * mx * mx), which is 0.25
  // at 0.5 metres per pixel, and point squares otherwise.
  mtd->ModelDensity(density);
  return 1;
}

double Density(TKestrum& document, int n) {
  TMtd* mtd = Matrix(document, n);
  return mtd ? mtd->ModelDensity() : -111111.0;
}

int GetRegister(TKestrum& document, int n, MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid,
                long* kind, LOCALTRANSFORM* local) {
  // The projection call fills an int, but the caller holds a long, whose size may differ, so the
  // value goes through a local and is stored only on success.
  int code = 0;
  const int result = document.GetMtdProjectionData(n, reg, datum, ellipsoid, kind ? &code : nullptr, local);
  if (result && kind) *kind = code;
  return result;
}

int SetRegister(TKestrum& document, int n, const MAPREGISTEREX* reg, const DATUMPARAM* datum,
                const ELLIPSOIDPARAM* ellipsoid, int kind, const LOCALTRANSFORM* local, bool full) {
  TMtd* mtd = Matrix(document, n);
  if (!mtd || !reg) return 0;
  if (full && (reg->Length != 208 || !datum || !ellipsoid)) return 0;
  mtd->SetRegister(reg, datum, ellipsoid, kind, local);
  return 1;
}

int BlockSize(TKestrum& document, int n) {
  TMtd* mtd = Matrix(document, n);
  return mtd ? int(mtd->BlockSize()) : 0;
}

char* PointBlock(TKestrum& document, int n, int row, int column, int format) {
  TMtd* mtd = Matrix(document, n);
  if (!mtd || !mtd->LayerHeader()) {
    if (mtd) mtd->Error(kMtlErrorMemory);
    return nullptr;
  }
  // A format mismatch gives null without setting an error, unlike the absent layer header above.
  return mtd->PointFormat() == format ? mtd->GetBlockMtdAddress(row, column) : nullptr;
}

int PointFormat(TKestrum& document, int n) {
  TMtd* mtd = Matrix(document, n);
  // Absence is -1 because 0 is a valid point format.
  return mtd ? mtd->PointFormat() : -1;
}

int PointCount(TKestrum& document, int n) {
  TMtd* mtd = Matrix(document, n);
  if (!mtd) return 0;
  int64_t sum = 0;
  for (int r = 0; r < mtd->BlockMtdStringCount(); ++r)
    for (int c = 0; c < mtd->BlockMtdColumnCount(); ++c) sum += mtd->MtdBlockPointCount(r, c);
  // The 64-bit sum is capped, not wrapped: three blocks of 1,000,000,000 points give
  // 2,147,483,647.
  return int(std::min<int64_t>(sum, INT32_MAX));
}

}  // namespace kst::mtdaccess
