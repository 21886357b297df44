// Creating a classifier. The new file is laid out in memory as the writer
// lays out a saved one (header, HDR, TAB, then the tables), holding the
// service kinds, layer 0, palette 1 and the font; it replaces any file at
// the path through a renamed temporary file, is opened like any classifier,
// gets the signs of its service kinds and is saved at once.
#include "classifier/kst_rsc_create.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "classifier/kst_rsc_access.h"
#include "classifier/kst_rsc_edit.h"
#include "classifier/kst_rsc_image.h"
#include "classifier/kst_rsc_rewrite.h"
#include "classifier/kst_rsc_signs.h"
#include "foundation/kst_catalogue.h"
#include "platform/kst_file.h"
#include "platform/kst_time.h"

namespace kst {

using namespace rsc;

namespace {

// Both creation paths read this table, the file image and the appending of kinds to an open
// classifier, so a change here affects both.
struct ServiceKind {
  uint32_t code;
  // local indexes kLocalLetters and so must stay within 0..5.
  uint8_t local, scale, direct;
  int message;  // name: entry of message catalogue 2
};

// Internal codes 1..15 in order; 15 is the sheet frame.
constexpr ServiceKind kServiceKinds[15] = {
    {1000000001, 0, 0, 0, 115}, {1000000002, 1, 0, 0, 116}, {1000000003, 2, 1, 0, 117},
    {1000000004, 3, 0, 1, 118}, {1000000005, 4, 0, 0, 119}, {1000000006, 5, 1, 1, 120},
    {1000000007, 0, 0, 0, 121}, {1000000008, 0, 0, 0, 121}, {1000000009, 0, 0, 0, 121},
    {1000000010, 0, 0, 0, 121}, {1000000011, 0, 0, 0, 121}, {1000000012, 0, 0, 0, 121},
    {1000000013, 0, 0, 0, 121}, {1000000014, 0, 0, 0, 121}, {kRscFrameExcode, 0, 0, 0, 114},
};
constexpr char kLocalLetters[] = "LSPTVC";
constexpr uint32_t kFrameSign[2] = {0xF0000000u, 250};
constexpr uint32_t kMaxScale = 40000000;

// The signs of the service kinds: the default sign of the localization for
// 1..14, a thin line of palette colour 0 for the sheet frame.
int MakeServiceSigns(TMapRsc* rsc) {
  // Stops before the sheet frame, which gets its own sign below.
  for (int i = 1; i < kRscFrameIncode; ++i)
    if (!rscCreateDefaultView(rsc, i)) return 0;
  return rscSetTabPar(rsc, kRscFrameIncode, sizeof kFrameSign, 128, reinterpret_cast<const char*>(kFrameSign))
             ? 1
             : 0;
}

std::string Today() {
  SYSTEMTIME now = {};
  GetSystemTime(now);
  char date[16];
  // The remainders keep the text at eight digits, so it fits the buffer: 7 March 2024 gives
  // 20240307.
  std::snprintf(date, sizeof date, "%08u",
                unsigned(now.wYear % 10000) * 10000 + unsigned(now.wMonth % 100) * 100 + unsigned(now.wDay % 100));
  return date;
}

// The file of the new classifier.
std::string NewFile(const RSCCREATE* create, const PALETTE256* palette) {
  // The image grows by appending. Header and TAB are reserved as zeros first and copied in at the
  // end, because table offsets and the total length are known only then.
  std::string bytes;
  RscImage out(bytes);
  RSCHEAD h = {};
  TABTAB tab = {};
  h.Ident = kRscSignature;
  h.Version = kRscVersion;
  h.Mark = kRscMark;
  h.Encoding = kRscEncodingAnsi;
  h.HdrOffset = 332;
  std::memcpy(h.Date, Today().data(), sizeof h.Date);
  if (create) {
    // A scale of 0 becomes 1 and 50000000 becomes 40000000.
    uint32_t scale = uint32_t(std::clamp<int64_t>(create->Scale, 1, kMaxScale));
    h.Scale = scale;
    // 9999 still selects table 0, 10000 selects table 1.
    h.ScaleTable = scale > 9999 ? 1 : 0;
    // Copies at most 31 characters; the header was zeroed, so the bytes behind a shorter text stay
    // zero.
    std::memcpy(h.Type, create->Type, strnlen(create->Type, 31));
    std::memcpy(h.Name, create->Name, strnlen(create->Name, 31));
    std::memcpy(h.Code, create->Code, strnlen(create->Code, 7));
  }

  out.Zeros(kRscHeadSize);
  out.Word(RscTag("HDR"));
  out.Zeros(kRscHdrSize);
  out.Word(RscTag("TAB"));
  out.Zeros(sizeof(TABTAB));
  // 1360 must equal the size of everything written before the TAB block, since the finished block
  // is copied to that same offset below.
  h.Tab = RSCTABLE{1360, sizeof(TABTAB), 1};

  uint32_t at = out.Begin(RscTag("OBJ"));
  for (int i = 1; i <= 15; ++i) {
    const ServiceKind& k = kServiceKinds[i - 1];
    // The record is zeroed at its full 112 bytes, so whatever TABOBJ does not cover is written as
    // zeros.
    char record[112] = {};
    TABOBJ o = {};
    o.Length = sizeof record;
    o.Code = k.code;
    o.Incode = uint32_t(i);
    o.Ident = uint32_t(i);
    // Kind 3 has local 2 and gets the key P1000000003.
    std::snprintf(o.Key, sizeof o.Key, "%c%010u", kLocalLetters[k.local], unsigned(k.code));
    _alltext2(k.message, o.Name, sizeof o.Name);
    o.Local = k.local;
    o.Scale = k.scale;
    o.Direct = k.direct;
    std::memcpy(record, &o, sizeof o);
    out.Append(record, sizeof record);
  }
  h.Obj = RSCTABLE{at, 15 * 112, 15};
  // The highest identifier handed out in the loop above.
  h.MaxKey = 15;
  // An empty table still gets its tag and an offset, with length and count 0.
  h.Cls = RSCTABLE{out.Begin(RscTag("CLS")), 0, 0};
  h.Def = RSCTABLE{out.Begin(RscTag("DEF")), 0, 0};
  h.Sem = RSCTABLE{out.Begin(RscTag("SEM")), 0, 0};
  h.Pos = RSCTABLE{out.Begin(RscTag("POS")), 0, 0};

  // Layer 0, the system layer.
  at = out.Begin(RscTag("SEG"));
  {
    TABSEG s = {};
    // The length counts the four zero bytes appended after the structure.
    s.Length = 60;
    _alltext2(122, s.Name, sizeof s.Name);
    std::memcpy(s.Short, "SYSTEM", 6);
    s.Order = 255;
    out.Append(&s, sizeof s);
    out.Zeros(4);
  }
  h.Seg = RSCTABLE{at, 60, 1};

  at = out.Begin(RscTag("PAR"));
  for (int i = 1; i <= 15; ++i) {
    // A placeholder of length and internal code only; the real signs are set once the classifier
    // is open.
    char empty[12] = {};
    Put32(empty, 12);
    Put16(empty + 4, uint16_t(i));
    out.Append(empty, sizeof empty);
  }
  h.Par = RSCTABLE{at, 15 * 12, 15};
  h.Lim = RSCTABLE{out.Begin(RscTag("LIM")), 0, 0};

  // Palette 1.
  TABPAL pal = {};
  uint32_t colours = 16;
  // A null palette takes the built-in colours. One of 1..256 colours is copied with its own count,
  // which also tells the CMYK step how many to convert.
  if (!palette || palette->Count == 0) {
    std::copy(std::begin(RGB16), std::end(RGB16), pal.Colors);
    h.ColorCount = palette ? 0 : 16;
  } else if (palette->Count <= 256) {
    std::copy_n(palette->Colors, palette->Count, pal.Colors);
    colours = h.ColorCount = palette->Count;
  } else {
    h.ColorCount = 16;
  }
  _alltext2(113, pal.Name, sizeof pal.Name);
  at = out.Begin(RscTag("PAL"));
  out.Append(&pal, sizeof pal);
  h.Pal = RSCTABLE{at, sizeof pal, 1};

  TABTXT font = {};
  std::memcpy(font.Font, "Arial", 5);
  std::memcpy(font.Name, "Arial", 5);
  font.CharSet = 204;
  at = out.Begin(RscTag("TXT"));
  out.Append(&font, sizeof font);
  h.Txt = RSCTABLE{at, sizeof font, 1};
  h.Grs = RSCTABLE{out.Begin(RscTag("GRS")), 0, 0};

  at = out.Begin(RscTag("CMY"));
  out.Zeros(1024);
  // The address is taken after Zeros, because growing the string can move its buffer.
  RscFillCmyk(out.At(at), reinterpret_cast<const char*>(pal.Colors), colours);
  tab.Cmy = RSCTABLE{at, 1024, 1};
  at = out.Begin(RscTag("FNM"));
  out.Zeros(sizeof(TABFNMHEAD));
  tab.Fnm = RSCTABLE{at, sizeof(TABFNMHEAD), 1};

  std::memcpy(out.At(1360), &tab, sizeof tab);
  // Taken after the last table, so the header holds the final size.
  h.Length = out.Size();
  std::memcpy(out.At(0), &h, sizeof h);
  return bytes;
}

}  // namespace

int rscCreateRsc(TMapRsc* rsc, const char16_t* path, const RSCCREATE* create, const PALETTE256* palette,
                 int standard) {
  if (!rsc) return 0;
  rsc->Error(0);
  // A missing path is refused before CloseRsc, so the classifier that is open stays open.
  if (!path || !*path) return rsc->Error(kRscErrOpen), 0;
  rsc->CloseRsc();
  std::string file = NewFile(create, palette);
  // From here on a failure leaves the new file at the path, with the previous classifier already
  // closed.
  if (!RewriteFile(path, file.data(), file.size())) return rsc->Error(kRscErrOpen), 0;
  if (!rsc->OpenRsc(path, 0)) return 0;
  // Signs are set in memory on the open classifier, so they reach the disk only with the Save
  // below.
  if (!MakeServiceSigns(rsc)) return 0;
  if (standard == 1 && !rsc->AppendStandardSemantic()) return 0;
  return rsc->Save(1) ? 1 : 0;
}

int rscCreateServObjects(TMapRsc* rsc) {
  if (!rsc || !rsc->IsActive()) return 0;
  for (int i = 1; i <= 15; ++i) {
    const ServiceKind& k = kServiceKinds[i - 1];
    RSCOBJ o = {};
    o.Code = k.code;
    o.Local = k.local;
    o.Scale = k.scale;
    _alltext2(k.message, o.Name, sizeof o.Name);
    // The table relies on kind i having internal code i. With three kinds present the first append
    // returns 4 and the function stops; kinds appended before a failure are not removed.
    if (rscAppendObject(rsc, &o, 1) != i) return 0;
  }
  return MakeServiceSigns(rsc);
}

}  // namespace kst
