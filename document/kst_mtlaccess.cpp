// The layer-matrix operations behind the exported layer-matrix functions.
#include "document/kst_mtlaccess.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "foundation/kst_library.h"
#include "matrix/kst_mtl.h"
#include "matrix/kst_mtlchain.h"
#include "platform/kst_text.h"
#include "raster/kst_rmf_format.h"
#include "raster/kst_rmf_frames.h"

namespace kst::mtlaccess {
namespace {

using BuildEntry = int (*)(HMAP, const void*, HSELECT, BUILDMTL*, HMESSAGE, void*);

constexpr int kWriteBit = 0x40000000;

MTLCHAIN* Item(TKestrum& document, int n) { return document.GetMtlChain(n); }

// Copies a UTF-16 text into a wide field of 1024 characters, the last one 0.
void CopyWide(const char16_t* text, char16_t* field) {
  const size_t length = text ? std::min<size_t>(WideLength(text), 1023) : 0;
  std::copy(text, text + length, field);
  field[length] = 0;
}

// An 8-bit field (ANSI) into a wide field of 1024 characters.
void AnsiField(const char* text, size_t room, char16_t* field) {
  const std::u16string wide = AnsiToUtf16(std::string_view(text, strnlen(text, room)));
  CopyWide(wide.c_str(), field);
}

// Lists a new document, destroying it when the list refuses it.
TKestrum* List(TKestrum* document) {
  if (DocumentList().Append(document, nullptr)) return document;
  delete document;
  return nullptr;
}

}  // namespace

BUILDMTL FullRecord(const BUILDMTL& shortRecord) {
  BUILDMTL full{};
  full.Length = sizeof(BUILDMTL);
  std::memcpy(reinterpret_cast<char*>(&full) + 8, reinterpret_cast<const char*>(&shortRecord) + 8, 72);
  return full;
}

int Build(HMAP document, const void* target, bool wide, HSELECT select, BUILDMTL* parm, HMESSAGE handle,
          void* reserve) {
  HINSTANCE library = 0;
  void* entry = LoadMapLibrary("BRISKEL64.DLL", library, wide ? "mtlBuildMatrixUn" : "mtlBuildMatrix", 1);
  if (!entry) return 0;
  const int result = reinterpret_cast<BuildEntry>(entry)(document, target, select, parm, handle, reserve);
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
  return item ? MtlChainGetMtl(*item) : nullptr;
}

void WidenDescribe(const MTLDESCRIBE& d, MTLDESCRIBEUN& wide) {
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
  const size_t length = std::min<size_t>(ansi.size(), size - 1);
  std::memcpy(buffer, ansi.data(), length);
  buffer[length] = 0;
  return buffer;
}

int CopyName(const char16_t* name, char16_t* buffer, int size) {
  if (size <= 1) return 0;
  const size_t room = size_t(size) / 2 - 1;
  const size_t length = name ? std::min(WideLength(name), room) : 0;
  if (length) std::copy(name, name + length, buffer);
  buffer[length] = 0;
  buffer[room] = 0;
  return 1;
}

int DescribeUn(TKestrum& document, int n, MTLDESCRIBEUN& wide) {
  MTLDESCRIBE d{};
  if (!document.GetMtlDescribe(n, &d)) return 0;
  WidenDescribe(d, wide);
  return 1;
}

const char* NameAnsi(TKestrum& document, int n) {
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
  return mtl && (mtl->AccessMode() & kWriteBit) ? kWriteBit : 0;
}

int FileSize(TKestrum& document, int n, uint64_t& size) {
  TMtl* mtl = Matrix(document, n);
  if (!mtl) return 0;
  const RMFHEADER* h = mtl->GetHeader();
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

int GetViewOrder(TKestrum& document, int n) { return std::max(document.MtlViewOrder(n, -1), 0); }

int SetViewOrder(TKestrum& document, int n, int order) { return document.MtlViewOrder(n, order ? 1 : 0); }

int GetRangeScale(TKestrum& document, int n, int& bottom, int& top) {
  MTLCHAIN* item = Item(document, n);
  if (!item) return 0;
  bottom = item->ScaleBottom;
  top = item->ScaleTop;
  return 1;
}

int SetRangeScale(TKestrum& document, int n, int bottom, int top) {
  MTLCHAIN* item = Item(document, n);
  if (!item || bottom <= 0 || top <= 0 || bottom > top) return 0;
  item->ScaleBottom = bottom;
  item->ScaleTop = top;
  return 1;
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

}  // namespace kst::mtlaccess
