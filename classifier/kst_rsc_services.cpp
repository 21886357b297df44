// Services of classifier editing, formulas, fonts and 3D signs that opening
// and closing a classifier call: the font number table over the shared font
// table, the repair of the sheet-frame kind, and the hooks through which the
// sign, formula and 3D subsystems attach themselves.
#include <algorithm>
#include <cstring>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_access.h"
#include "classifier/kst_rsc_bytes.h"
#include "foundation/kst_catalogue.h"
#include "kstmap/signrecords.h"
#include "foundation/kst_font_table.h"
#include "classifier/kst_rsc_sign_layout.h"

namespace kst {

using namespace rsc;

// ---- Fonts -----------------------------------------------------------------------

int rscFillFontTable(TMapRsc* rsc) {
  if (!rsc || !rsc->IsActive()) return 0;
  RSCHEAD& h = *rsc->GetRscId();
  char* txt = rsc->GetAddrTxt();
  if (!txt || h.Txt.Count == 0) return 0;
  for (uint32_t i = 0; i < h.Txt.Count; ++i) {
    char* r = txt + sizeof(TABTXT) * i;
    uint32_t code = KST_RSC_GET(r, TABTXT, Code);
    if (code == 0 || code > 256) {
      code = i;
      KST_RSC_PUT(r, TABTXT, Code, code);
    }
    char face[33] = {};
    std::memcpy(face, r + offsetof(TABTXT, Font), sizeof(TABTXT::Font));
    int number = AllocateFont(face, KST_RSC_GET(r, TABTXT, CharSet), KST_RSC_GET(r, TABTXT, Attribute));
    // A second record with the same code gives its font back first.
    if (int old = rsc->FontNumber(int(code))) FreeFont(old);
    rsc->SetFontNumber(int(code), number);
  }
  return 1;
}

void rscFreeFontTable(TMapRsc* rsc) {
  if (!rsc) return;
  for (int code = 0; code <= 256; ++code)
    if (int number = rsc->FontNumber(code)) {
      FreeFont(number);
      rsc->SetFontNumber(code, 0);
    }
}

// ---- Font references of text signs -------------------------------------------------

namespace {

// A text in a classifier font (142): its font code (IMGTEXT::Reserve2) is
// replaced when it is the old one, and its font number is taken anew from
// the classifier's font number table.
void ReferText(TMapRsc* rsc, uint8_t* block, size_t size, int oldCode, int newCode) {
  if (size < sizeof(IMGTEXT)) return;
  IMGTEXT text;
  std::memcpy(&text, block, sizeof text);
  if (oldCode && text.Reserve2 == oldCode) text.Reserve2 = uint8_t(newCode);
  if (int number = rsc->FontNumber(text.Reserve2)) text.FontIndex = uint16_t(number);
  std::memcpy(block, &text, sizeof text);
}

void ReferDrawList(TMapRsc* rsc, uint8_t* list, size_t size, int oldCode, int newCode) {
  TDrawList draw(list, size);
  if (!draw.IsCorrect()) return;
  draw.ForEach([&](const DrawElement& e) {
    if (e.Number == 142) ReferText(rsc, const_cast<uint8_t*>(e.Parameters), e.Length, oldCode, newCode);
    return true;
  });
}

void ReferSign(TMapRsc* rsc, char* record, int oldCode, int newCode) {
  if (!record) return;
  uint32_t length = KST_RSC_GET(record, TABPAR, Length);
  if (length <= sizeof(TABPAR)) return;
  auto* block = reinterpret_cast<uint8_t*>(record + sizeof(TABPAR));
  size_t size = length - sizeof(TABPAR);
  switch (KST_RSC_GET(record, TABPAR, Number)) {
    case 142: ReferText(rsc, block, size, oldCode, newCode); break;
    case 147: ReferDrawList(rsc, block, size, oldCode, newCode); break;
    case 221:
    case 250:  // a plug-in sign: its own draw list follows the head
      if (size > sizeof(IMGLIBRARY))
        ReferDrawList(rsc, block + sizeof(IMGLIBRARY), size - sizeof(IMGLIBRARY), oldCode, newCode);
      break;
    default: break;
  }
}

}  // namespace

void rscSetTextRefer(TMapRsc* rsc, int oldCode, int newCode) {
  if (!rsc || !rsc->IsActive()) return;
  for (uint32_t i = 1; i <= rsc->GetRscId()->Obj.Count; ++i) {
    RSCOBJINDEX* e = rsc->GetTabRsc(int(i));
    ReferSign(rsc, e->Par, oldCode, newCode);
    ReferSign(rsc, e->Prn, oldCode, newCode);
  }
}

// ---- Hooks of the formula and 3D subsystems -----------------------------------------
// Until those subsystems are present, the references they keep are not
// made: user sign libraries and formula libraries are not loaded and no 3D
// library is opened. Each hook reports that nothing was done.


int TMapRsc::SetUserObjectRefer() { return 0; }
void TMapRsc::BreakUserObjectRefer() {}
int TMapRsc::OpenFormulaLibraries() { return 0; }
void TMapRsc::CloseFormulaLibraries() {}
int TMapRsc::Init3D() { return 0; }
void TMapRsc::Free3D() {}

// ---- Sheet-frame kind ----------------------------------------------------------------

namespace {

bool IsFrameKind(const RSCOBJINDEX& e) {
  return e.Obj && e.Code == kRscFrameExcode && e.Local == 0 && !(e.Flags & kIndexSeries);
}

// Marks a kind deleted in memory: no external code, a blank key.
void DeleteKind(TMapRsc* rsc, int incode) {
  RSCOBJINDEX* e = rsc->GetTabRsc(incode);
  e->Flags |= kIndexDeleted;
  e->Code = 0;
  KST_RSC_PUT(e->Obj, TABOBJ, Code, 0u);
  std::memset(e->Obj + offsetof(TABOBJ, Key), 0, sizeof(TABOBJ::Key));
  e->Obj[offsetof(TABOBJ, Key)] = ' ';
  e->Pos = nullptr;
  e->Lim = nullptr;
}

}  // namespace

// Internal code 15 must hold the sheet-frame kind (external code 91000000,
// a line, no series member). Otherwise a frame kind found elsewhere is
// deleted (its whole series when it is a series member) and code 15 gets a
// new frame kind with the frame sign.
int rscCheckFrameCode(TMapRsc* rsc) {
  if (!rsc || !rsc->IsActive()) return 0;
  RSCHEAD& h = *rsc->GetRscId();
  int count = int(h.Obj.Count);
  if (count < kRscFrameIncode) return 0;
  RSCOBJINDEX& frame = *rsc->GetTabRsc(kRscFrameIncode);
  if (IsFrameKind(frame)) return 1;
  for (int i = 1; i <= count; ++i) {
    RSCOBJINDEX& e = *rsc->GetTabRsc(i);
    if (!e.Obj || e.Code != kRscFrameExcode || e.Local != 0) continue;
    if (e.Flags & kIndexSeries) {
      for (int k = 16; k <= count; ++k) {
        RSCOBJINDEX& m = *rsc->GetTabRsc(k);
        if (m.Obj && m.Code == kRscFrameExcode && m.Local == 0) DeleteKind(rsc, k);
      }
    } else if (i >= 16) {
      DeleteKind(rsc, i);
    }
    break;
  }
  char* obj = rsc->GetMemoryBlock(112);
  char* par = rsc->GetMemoryBlock(16);
  if (!obj || !par) {
    rsc->Error(kRscErrMemory);
    return 0;
  }
  std::memset(obj, 0, 112);
  TABOBJ kind{};
  kind.Length = 112;
  kind.Code = kRscFrameExcode;
  kind.Incode = kRscFrameIncode;
  kind.Ident = ++h.MaxKey;
  std::memcpy(kind.Key, "L91000000", 9);
  _alltext2(114, kind.Name, sizeof kind.Name);
  std::memcpy(obj, &kind, sizeof kind);
  // A line sign of function 128: colour and thickness follow the head.
  const TABPAR sign{16, kRscFrameIncode, 128};
  std::memcpy(par, &sign, sizeof sign);
  Put32(par + sizeof(TABPAR), 0xF0000000u);
  Put32(par + sizeof(TABPAR) + 4, 250);
  frame = RSCOBJINDEX{};
  frame.Obj = obj;
  frame.Par = par;
  frame.Code = kRscFrameExcode;
  frame.Function = 128;
  rsc->SetModify();
  rsc->SetStyle();
  return 1;
}

}  // namespace kst
