#include "classifier/kst_rsc_interface.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "classifier/kst_rsc_access.h"
#include "classifier/kst_rsc_create.h"
#include "classifier/kst_rsc_rewrite.h"
#include "kstmap/messages.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"

namespace kst {

namespace {
RscDocumentAccess g_document;
}  // namespace

void InstallRscDocumentAccess(const RscDocumentAccess& access) { g_document = access; }

TMapRsc* RscOfDocument(HMAP document, HSITE site) {
  if (!document || !g_document.classifierOf) return nullptr;
  TMapRsc* rsc = g_document.classifierOf(document, site);
  return rsc && rsc->IsActive() ? rsc : nullptr;
}

TMapRsc* RscApiOpen(const char16_t* path) {
  if (!path) return nullptr;
  auto rsc = std::make_unique<TMapRsc>();
  if (rsc->OpenRsc(path, 0) != 1) {
    mapErrorMessageUn(rsc->Error() ? rsc->Error() : 60006, path);
    return nullptr;
  }
  rscSetApiOpenFlag(rsc.get(), 1);
  return rsc.release();
}

TMapRsc* RscApiCreate(const char16_t* path, const RSCCREATE* create, const PALETTE256* palette, int key) {
  if (!path) return nullptr;
  auto rsc = std::make_unique<TMapRsc>();
  if (rscCreateRsc(rsc.get(), path, create, palette, 1) != 1) return nullptr;
  rscSetApiOpenFlag(rsc.get(), 1);
  if (key) rscSetRscObjectCodeType(rsc.get(), 1);
  RscApiCommit(rsc.get());
  return rsc.release();
}

RSCCREATE RscCreateFromWide(const char16_t* name, const char16_t* type, const char16_t* code, int32_t scale,
                            int32_t language) {
  RSCCREATE c = {};
  auto put = [](char* field, size_t size, const char16_t* text, size_t units) {
    std::string ansi = Utf16ToAnsi(std::u16string_view(text, WideLength(text, units)));
    CopyToBuffer(field, size, ansi);
  };
  put(c.Name, 32, name, 32);
  put(c.Type, 32, type, 32);
  put(c.Code, 8, code, 8);
  c.Scale = scale;
  c.Language = language;
  return c;
}

int RscApiCommit(TMapRsc* rsc) {
  if (!rsc) return 0;
  if (rsc->IsLocalPlace() || !rsc->IsModify()) return rscCommit(rsc);
  // A changed classifier of the map server: written whole into a temporary
  // file of a unique name, then reloaded from it, which sends the content
  // to the server.
  std::u16string temp = CreateTempFileName(TempFolderWide(), u"RSC", u"");
  if (temp.empty()) return 0;
  int api = rsc->ApiOpenFlag();
  int result = rsc->SaveAs(temp.c_str()) ? rsc->LoadRscFrom(temp.c_str()) : 0;
  rsc->ApiOpenFlag(api);
  DeleteFile(temp);
  return result;
}

int RscApiClose(TMapRsc* rsc) {
  if (!rsc || !rsc->ApiOpenFlag()) return 0;
  delete rsc;
  return 1;
}

int RscCopyText(char* buffer, int size, const char* text, bool nonEmpty) {
  if (!buffer || size <= 0 || !text || (nonEmpty && !*text)) return 0;
  size_t n = strnlen(text, size_t(size) - 1);
  std::memcpy(buffer, text, n);
  buffer[n] = 0;
  buffer[size - 1] = 0;
  return 1;
}

int RscCopyWide(char16_t* buffer, int size, const char16_t* text, bool nonEmpty) {
  if (!buffer || size < 2 || !text || (nonEmpty && !*text)) return 0;
  CopyToWideBuffer(buffer, size_t(size), text);
  buffer[size / 2 - 1] = 0;
  return 1;
}

int RscFileNameAnsi(TMapRsc* rsc, char* buffer, int size) {
  if (!rsc || !buffer || size < 1) return 0;
  char16_t wide[260] = {};
  if (!rsc->GetRscName(wide, sizeof wide)) return 0;
  return RscCopyText(buffer, size, Utf16ToAnsi(std::u16string_view(wide, WideLength(wide, 260))).c_str());
}

int RscSetScaleTableNumber(TMapRsc* rsc, int number) {
  return rsc->IsActive() ? rsc->ScaleTableNumber(number - 1 ? 1 : 0) : 0;
}

}  // namespace kst
