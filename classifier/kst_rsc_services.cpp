// Services of classifier editing, formulas, fonts and 3D signs that opening
// and closing a classifier call: the font number table over the shared font
// table, the repair of the sheet-frame kind, and the hooks through which the
// sign, formula and 3D subsystems attach themselves.
#include <algorithm>
#include <cstring>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_access.h"
#include "classifier/kst_rsc_bytes.h"
#include "classifier/kst_rsc_formula_table.h"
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
    // Font codes are 1..255; a record outside takes its place as its code,
    // and a place beyond the table's codes gets no font number at all.
    if (code == 0 || code > 255) {
      if (i > 255) continue;
      code = i;
      KST_RSC_PUT(r, TABTXT, Code, code);
    }
    char face[33] = {};
    std::memcpy(face, r + offsetof(TABTXT, Font), sizeof(TABTXT::Font));
    int number = AllocateFont(face, KST_RSC_GET(r, TABTXT, CharSet), KST_RSC_GET(r, TABTXT, Attribute));
    // A second record with the same code gives its font back first.
    if (int old = rsc->FontNumber(int(code))) FreeFont(old);
    rsc->SetFontNumber(int(code), number ? number : 1);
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

struct TextRefer {
  TMapRsc* rsc;
  int oldCode, newCode;
};

void ReferSign(const TextRefer& t, int function, uint8_t* block, size_t size, int depth);

// A text in a classifier font (142, and the text of 160): its font code
// (IMGTEXT::Reserve2) is replaced when it is the old one, and its font number
// is taken anew from the classifier's font number table.
void ReferText(const TextRefer& t, uint8_t* block, size_t size) {
  if (size < sizeof(IMGTEXT)) return;
  IMGTEXT text;
  std::memcpy(&text, block, sizeof text);
  if (t.oldCode && text.Reserve2 == t.oldCode) text.Reserve2 = uint8_t(t.newCode);
  if (int number = t.rsc->FontNumber(text.Reserve2)) text.FontIndex = uint16_t(number);
  std::memcpy(block, &text, sizeof text);
}

void ReferDrawList(const TextRefer& t, uint8_t* list, size_t size, int depth) {
  TDrawList draw(list, size);
  if (!draw.IsCorrect()) return;
  draw.ForEach([&](const DrawElement& e) {
    ReferSign(t, e.Number, const_cast<uint8_t*>(e.Parameters), e.Length, depth + 1);
    return true;
  });
}

// The subjects of a vector sign whose image is 142 or 160, bounded by the
// record's own length and the room given.
void ReferVector(const TextRefer& t, uint8_t* v, size_t size) {
  if (size < sizeof(IMGVECTOREX)) return;
  size_t length = std::min<size_t>(size, rsc::Get32(reinterpret_cast<char*>(v)));
  int32_t count = int32_t(rsc::Get32(reinterpret_cast<char*>(v) + offsetof(IMGVECTOREX, Count)));
  size_t at = sizeof(IMGVECTOREX);
  for (int32_t i = 0; i < count && at + 4 <= length; ++i) {
    uint8_t image = v[at + 1];
    size_t parm = rsc::Get16(reinterpret_cast<char*>(v) + at + 2);
    if (at + 4 + parm + 4 > length) return;
    if (image == 142 || image == 160) ReferText(t, v + at + 4, parm);
    size_t points = rsc::Get32(reinterpret_cast<char*>(v) + at + 4 + parm);
    size_t next = at + 4 + parm + 4 + 8 * points;
    if (points > length || next > length) return;
    at = next;
  }
}

void ReferSign(const TextRefer& t, int function, uint8_t* block, size_t size, int depth) {
  if (!block || depth > 8) return;
  char* c = reinterpret_cast<char*>(block);
  switch (function) {
    case 142: ReferText(t, block, size); break;
    case 150:
      if (size > 72) ReferText(t, block + 72, size - 72);
      break;
    case 149:
    case 161: ReferVector(t, block, size); break;
    case 155:
      if (size > 20) ReferVector(t, block + 20, size - 20);
      break;
    case 157: {
      // Up to seven parts from offset 32, each an IMGDECOR head and its parameters.
      size_t at = 32;
      for (int part = 0; part < 7 && at + sizeof(IMGDECOR) <= size; ++part) {
        size_t length = rsc::Get16(c + at);
        if (length < sizeof(IMGDECOR) || at + length > size) break;
        if (rsc::Get16(c + at + 2) == 149) ReferVector(t, block + at + 4, length - 4);
        at += length;
      }
      break;
    }
    case 158: {
      // Elements behind the dash head, each beginning with its 32-bit length.
      size_t at = sizeof(IMGDASH);
      while (at + sizeof(IMGDASHELEMENT) <= size) {
        size_t length = rsc::Get32(c + at);
        if (length < sizeof(IMGDASHELEMENT) || at + length > size) break;
        if (rsc::Get32(c + at + 4) == 149) ReferVector(t, block + at + 12, length - 12);
        at += length;
      }
      break;
    }
    case 159:
      // The shifted sign: its IMGDECOR head at offset 8, its parameters at 12.
      if (size > 12) ReferSign(t, rsc::Get16(c + 10), block + 12, size - 12, depth + 1);
      break;
    case 147: ReferDrawList(t, block, size, depth); break;
    case 221:
    case 250:  // a plug-in sign: its own draw list follows the head
      if (size > sizeof(IMGLIBRARY)) ReferDrawList(t, block + sizeof(IMGLIBRARY), size - sizeof(IMGLIBRARY), depth);
      break;
    default: break;
  }
}

void ReferRecord(const TextRefer& t, char* record) {
  if (!record) return;
  uint32_t length = KST_RSC_GET(record, TABPAR, Length);
  if (length <= sizeof(TABPAR)) return;
  ReferSign(t, KST_RSC_GET(record, TABPAR, Number), reinterpret_cast<uint8_t*>(record + sizeof(TABPAR)),
            length - sizeof(TABPAR), 0);
}

bool FontExists(TMapRsc* rsc, int code) {
  const char* txt = rsc->GetAddrTxt();
  for (uint32_t i = 0; txt && i < rsc->GetRscId()->Txt.Count; ++i)
    if (KST_RSC_GET(txt + sizeof(TABTXT) * i, TABTXT, Code) == uint32_t(code)) return true;
  return false;
}

}  // namespace

void rscSetTextRefer(TMapRsc* rsc, int oldCode, int newCode) {
  if (!rsc || !rsc->IsActive()) return;
  if (oldCode && oldCode == newCode) return;
  if (oldCode && newCode && !FontExists(rsc, newCode)) return;
  if (oldCode && !newCode) newCode = 1;
  const TextRefer t{rsc, oldCode, newCode};
  uint32_t count = rsc->GetRscId()->Obj.Count;
  for (uint32_t i = 1; i <= count; ++i) ReferRecord(t, rsc->GetTabRsc(int(i))->Par);
  for (uint32_t i = 1; i <= count; ++i) ReferRecord(t, rsc->GetTabRsc(int(i))->Prn);
}

// ---- Hooks of the formula subsystem ---------------------------------------------------
// The plug-ins of the classifier's library formulas are opened with it and
// released when it closes (kst_rsc_formula_table.h). (Init3D and Free3D are
// the 3D sign libraries', kst_rsc_3dlib.cpp.)

int TMapRsc::OpenFormulaLibraries() { return RscOpenFormulaLibraries(this); }
void TMapRsc::CloseFormulaLibraries() { RscCloseFormulaLibraries(this); }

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
