// Raster documents and raster creation of the raster interface.
#include "document/kst_rstdoc.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "document/kst_doclist.h"
#include "foundation/kst_library.h"
#include "kstmap/document.h"
#include "document/kst_rstplace.h"
#include "platform/kst_text.h"
#include "raster/kst_rmf_cache.h"
#include "raster/kst_rst.h"

namespace kst {

namespace {

// CreateAndAppendRst passes a register on only when its Length field holds exactly this value.
constexpr int32_t kRegisterLength = 208;
constexpr uint32_t kWriteBit = 0x40000000u;

// Element sizes the file keeps (metres per element of at least 1e-6): a
// raster made of element sizes alone is refused otherwise, rather than
// made with a size nobody asked for.
bool ElementSizesKept(const RstCreation& p) {
  // The other two forms pass a scale and precision to Create, so only kElements depends on these
  // sizes. The isfinite tests turn away infinities and NaN.
  if (p.form != RstCreation::kElements) return true;
  return std::isfinite(p.metersX) && std::isfinite(p.metersY) && p.metersX >= 1e-6 && p.metersY >= 1e-6;
}

// Creates the raster file in the way its form asks for. The result is still open and belongs to
// the caller, who must close it before the file is opened again by name; null means refused or
// failed.
TRst* CreateFile(const char16_t* name, const RstCreation& p, const COLORREF* palette) {
  if (!ElementSizesKept(p)) return nullptr;
  auto rst = std::make_unique<TRst>();
  int made = 0;
  switch (p.form) {
    case RstCreation::kScale:
      made = rst->Create(name, p.width, p.height, p.bits, palette, p.scale, p.precision);
      break;
    case RstCreation::kGeo:
      made = rst->Create(name, p.width, p.height, p.bits, palette, p.scale, p.precision, p.metersX, p.metersY,
                         p.location);
      break;
    case RstCreation::kElements:
      made = rst->CreateEx(name, p.width, p.height, p.bits, palette, p.metersX, p.metersY, p.location);
      break;
  }
  if (!made) {
    rst->Close();
    return nullptr;
  }
  return rst.release();
}

}  // namespace

bool RstAnsiName(const char* name, std::u16string& wide) {
  if (!name) return false;
  // At most 4096 bytes are read, so an unterminated name cannot run on without limit. The length
  // test below counts UTF-16 units after the conversion.
  wide = AnsiToUtf16(std::string_view(name, strnlen(name, 4096)));
  return !wide.empty() && wide.size() <= 1023;
}

RMFCHAIN* RstItem(HMAP document, int n) {
  TKestrum* doc = Doc(document);
  return doc ? doc->GetRmfChain(&doc->rstChain, n) : nullptr;
}
TRmf* RstFile(HMAP document, int n) {
  RMFCHAIN* item = RstItem(document, n);
  return item ? item->GetRmf() : nullptr;
}
TRst* RstLayer(HMAP document, int n) {
  RMFCHAIN* item = RstItem(document, n);
  return item ? item->GetRst() : nullptr;
}

TKestrum* OpenRstDocument(const char16_t* name, int mode) {
  if (!name || !*name) return nullptr;
  std::unique_ptr<TKestrum> document(new (std::nothrow) TKestrum);
  if (!document) return nullptr;
  int number = 0;
  // The fitting of -1 turns on the map type check in OpenRstExcept, so a raster that fails it
  // yields no document.
  if (!document->OpenRst(name, mode, -1, number)) return nullptr;
  document->SetRegion();
  // Until the list accepts the document, the unique_ptr owns it and destroys it on each early
  // return. After release the caller gets a plain pointer to a listed document.
  if (!DocumentList().Append(document.get(), nullptr)) return nullptr;
  return document.release();
}

TKestrum* OpenRstDocumentAnsi(const char* name, int mode) {
  std::u16string wide;
  return RstAnsiName(name, wide) ? OpenRstDocument(wide.c_str(), mode) : nullptr;
}

TKestrum* CreateRstDocument(const char16_t* name, const RstCreation& p) {
  if (!name || !*name || p.width < 1 || p.height < 1 || p.bits < 1) return nullptr;
  // The palette is dropped only when both limits are passed: 24 bits with 300 colours passes null,
  // 8 bits keeps the caller's palette.
  const COLORREF* palette = (p.bits > 8 && p.colorCount > 256) ? nullptr : p.palette;
  std::unique_ptr<TRst> rst(CreateFile(name, p, palette));
  if (!rst) return nullptr;
  // The register is written while the new file is still open. Datum and ellipsoid go with it for
  // kElements only; kGeo passes null for both.
  if (p.reg && p.form != RstCreation::kScale)
    rst->SetRegister(p.reg, p.form == RstCreation::kElements ? p.datum : nullptr,
                     p.form == RstCreation::kElements ? p.ellipsoid : nullptr, 0, nullptr);
  // The creating object must let the file go before OpenRstDocument opens it by name.
  rst->Close();
  rst.reset();
  return OpenRstDocument(name, 0);
}

TKestrum* CreateRstDocumentAnsi(const char* name, const RstCreation& p) {
  std::u16string wide;
  return RstAnsiName(name, wide) ? CreateRstDocument(wide.c_str(), p) : nullptr;
}

int CreateAndAppendRst(HMAP handle, const char16_t* name, const RstCreation& p) {
  TKestrum* document = Doc(handle);
  if (!document || !name || !*name) return 0;
  // The rule differs from CreateRstDocument: here a colour count of 0 alone drops the palette.
  const COLORREF* palette = p.colorCount == 0 ? nullptr : p.palette;
  std::unique_ptr<TRst> rst(CreateFile(name, p, palette));
  if (!rst) return 0;
  rst->Close();
  rst.reset();
  int number = 0;
  if (!document->OpenRst(name, 0, -1, number) || number < 1) return 0;
  switch (p.form) {
    // Create takes no location for this form, so it is applied once the raster has its number in
    // the document.
    case RstCreation::kScale: SetRstLocation(handle, number, p.location); break;
    case RstCreation::kGeo:
    case RstCreation::kElements: {
      if (p.reg && p.reg->Length == kRegisterLength)
        document->SetRstProjectionData(number, p.reg, nullptr, nullptr, 0, nullptr);
      TRmf* rmf = RstFile(handle, number);
      if (p.form == RstCreation::kElements && rmf) {
        // The projection call above passes null for both parameter sets, so they are written to
        // the file here, each only if given, and even when the register was absent.
        if (p.ellipsoid) rmf->EllipsoidParam(p.ellipsoid);
        if (p.datum) rmf->DatumParam(p.datum);
      }
      break;
    }
  }
  return number;
}

int CreateAndAppendRstAnsi(HMAP document, const char* name, const RstCreation& p) {
  std::u16string wide;
  return RstAnsiName(name, wide) ? CreateAndAppendRst(document, wide.c_str(), p) : 0;
}

void CloseDocumentRst(TKestrum& document, int n) {
  document.CloseRst(n);
  // CloseChain recomputes the region for a single raster but not when it empties the chain, so
  // number 0 needs it here.
  if (n == 0) document.SetRegion();
}

int DeleteDocumentRst(TKestrum& document, int n) {
  const int result = document.DeleteRst(n);
  // As in closing, removing all rasters leaves the region to this function.
  if (n == 0) document.SetRegion();
  return result;
}

const char* RstNameAnsi(HMAP handle, int n) {
  // One buffer serves all calls: the next call overwrites the name, and threads share it, so a
  // caller that keeps the name must copy it.
  static char buffer[1024];
  TKestrum* document = Doc(handle);
  const char16_t* name = document && n != 0 ? document->GetRstName(n) : nullptr;
  if (!name) return "";
  CopyToBuffer(buffer, sizeof buffer, Utf16ToAnsi(std::u16string_view(name)));
  return buffer;
}

int RstNumberByNameAnsi(TKestrum& document, const char* name) {
  std::u16string wide;
  return RstAnsiName(name, wide) ? document.GetRstNumberByName(wide.c_str()) : 0;
}

double RstFileLengthCalculation(int width, int height, int bits) {
  if (width < 1 || height < 1 || bits < 1) return 0.0;
  // A temporary object does the calculation; no file is opened or created.
  TRst rst;
  return rst.CalculationFileLength(width, height, bits);
}

int ClearRstCache(TKestrum& document, int n) {
  auto clear = [&](int i) {
    TRmf* rmf = document.GetRmfChain(&document.rstChain, i) ? document.GetRmfChain(&document.rstChain, i)->GetRmf()
                                                            : nullptr;
    if (!rmf) return 0;
    // A raster without a cache still counts as cleared and answers 1; only a missing raster or
    // file answers 0.
    if (TRmfCache* cache = rmf->GetCache()) cache->Clear();
    return 1;
  };
  if (n > 0) return clear(n);
  const int count = document.GetRstCount();
  for (int i = 1; i <= count; ++i) clear(i);
  return count;
}

int RstEdit(HMAP document, int n) {
  TRmf* rmf = RstFile(document, n);
  // The answer is the bit itself, 0x40000000 when set, so callers should test for nonzero and not
  // for 1.
  return rmf ? int(rmf->AccessMode() & kWriteBit) : 0;
}

int SetRstUserLabel(HMAP document, int n, int label) {
  TRmf* rmf = RstFile(document, n);
  if (!rmf) return 0;
  // InitRstChainUnit reads this label, so the new value can decide where view and mask type come
  // from the next time the item is initialised.
  rmf->UserLabel(uint32_t(label));
  return 1;
}

int OptimizeRstByName(const char16_t* name, HMESSAGE handle) {
  using Entry = int32_t (*)(HMESSAGE, HMAP, const char16_t*, const char16_t*, int32_t, int32_t, int32_t, int32_t,
                            int32_t, int32_t);
  if (!name || !*name) return 0;
  HMAP document = mapOpenDataUn(name, 0);
  if (!document) return 0;
  TRmf* rmf = RstFile(document, 1);
  if (!rmf) {
    mapCloseData(document);
    return 0;
  }
  // These values are read now because the file object goes away when the document is closed.
  const int bits = rmf->ElementSize();
  const int compress = rmf->CompressNumber();
  const int state = rmf->GetProcessingState();
  // For these two pairs of state and compression the function reports success at once and never
  // loads the library.
  if ((state == 1 && compress == 2) || (state == 2 && compress == 1)) {
    mapCloseData(document);
    return 1;
  }
  // The document lets the file go before the library rewrites it, so its
  // closing cannot write the header it read over the rewritten file.
  mapCloseData(document);
  HINSTANCE library = 0;
  auto entry = reinterpret_cast<Entry>(
      LoadMapLibrary(u"PESTRIL64.DLL", library, u"LoadRstOptimizationWithSurveyImageUn", 0));
  // The same name is passed as both file arguments. A missing entry point gives 0, and the library
  // is released afterwards whether or not the entry was found.
  const int result = entry ? entry(handle, 0, name, name, bits == 24 ? 2 : 1, 0, 0, 1, 1, 0) : 0;
  if (library) xwFreeLibrary(library);
  return result;
}

int OptimizeRstByNameAnsi(const char* name, HMESSAGE handle) {
  std::u16string wide;
  if (!name) return OptimizeRstByName(u"", handle);
  return RstAnsiName(name, wide) ? OptimizeRstByName(wide.c_str(), handle) : 0;
}

}  // namespace kst
