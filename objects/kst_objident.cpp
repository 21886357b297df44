// The object handle's identity: names, codes, layer, scales, GUID, vector
// record, and the registration of the object's kind in the classifier (by
// external code, internal code, classifier key or special key).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "classifier/kst_maprsc.h"
#include "foundation/kst_catalogue.h"
#include "kstmap/numbers.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_semantic_reader.h"
#include "platform/kst_text.h"

namespace kst {

// Special keys of the "operator" classifier: the kind to give and the
// semantics whose values the digit pairs after the key carry.
const COMMONCODE CommonCode[] = {
    {"009991001001", "009991001001", {1100, 1300, 1400, 1500, 2300, 3400, 3300, 3600, 5302, 5400}},
    {"009991001002", "009991001002", {1100}},
    {"009991002001", "00999100200101", {1100, 1300}},
    {"111015000309", "111015000309", {1100}},
    {"111015000401", "111015000401", {1100}},
    {"111015000402", "111015000402", {1100}},
    {"111015000406", "111015000406", {1100}},
    {"111015000520", "111015000520", {1100}},
    {"111025000104", "111025000104", {1100}},
    {"", "", {}},
};

// Maps a special key to a row of kRules in SetObjBySpecialKeyEx. Rule 0 means no rule, and the
// empty key ends the search, so new keys go before the last entry.
const COMMONCODEEX CommonCodeEx[] = {
    {"111015000309", 1}, {"111015000401", 2}, {"111015000402", 3}, {"111015000406", 4},
    {"111015000520", 5}, {"111025000104", 6}, {"", 0},
};

namespace {

// Accepts null, so callers can test the result of Resource() in one step.
bool Active(TMapRsc* rsc) { return rsc && rsc->IsActive(); }

// The process-wide buffers of the 8-bit names (the next call overwrites them).
char gNameBuffer[32];
char gLocalBuffer[16];
char gListBuffer[256];
// Returned where a name is absent, so that the 8-bit name functions give a readable text and not
// null.
const char kEmpty[] = "";

// The text number for an object that has neither a kind nor a name of its own, chosen by locality.
// Localities not named here share 188.
int DefaultNameNumber(int local) {
  switch (local) {
    case kLocalSquare: return 183;
    case kLocalPoint: return 184;
    case kLocalTitle: return 186;
    case kLocalVector: return 185;
    case kLocalMixed: return 187;
    default: return 188;
  }
}

}  // namespace

// The external code normally comes from the classifier through the internal code. An object with
// code 0 or with the service kind of its locality may instead carry the external code in its
// semantics, where RegisterObject puts a code the classifier did not know, and that one is
// returned first.
uint32_t TObjectInfo::ObjectExcode() {
  TMapRsc* rsc = Resource();
  if (!desc_.Ident() || !map_ || !rsc) return 0;
  int code = desc_.Code();
  if (code == 0 || code == rsc->GetServObjIncode(desc_.Local())) {
    if (semn_.Address()) {
      uint32_t kept = semn_.GetObjectExcode();
      if (kept) return kept;
    }
  }
  return code ? uint32_t(rsc->GetObjExcode(code)) : 0;
}

// The code is read before the semantic is removed, because the semantic may be its only source.
// The semantic stays when the classifier lists it for the object's layer.
uint32_t TObjectInfo::GetObjectExcodeAndDelete() {
  uint32_t code = ObjectExcode();
  TMapRsc* rsc = Resource();
  if (rsc && semn_.Address() && !rsc->IsSemanticInSegment(desc_.Segment(), kSemObjCode)) {
    if (RemoveCode(kSemObjCode)) semn_.Walker().IsDirty(1);
  }
  return code;
}

// Removes every occurrence of the code and returns how many went. A failed Delete also ends the
// loop, which would otherwise find the same semantic again and never finish.
int TObjectInfo::RemoveCode(int code) {
  int removed = 0;
  if (!semn_.Address()) return 0;
  while (semn_.FindCode(code) && semn_.Delete()) ++removed;
  return removed;
}

// The name comes from the kind, then from semantic 9, then from the default for the locality. An
// object with a code stops at the first step: if the classifier has no name for it, the answer is
// "".
const char* TObjectInfo::ObjectName() {
  TMapRsc* rsc = Resource();
  if (!desc_.Ident() || !Active(rsc)) return kEmpty;
  if (desc_.Code()) {
    const char* name = rsc->GetObjName(desc_.Code());
    return name ? name : kEmpty;
  }
  if (semn_.Address() && semn_.FindCode(9)) {
    TSemBase* v = semn_.Walker().Value(semn_.Walker().GoNumber());
    // Only an 8-bit value can be returned by pointer. Other types fall through to the default
    // name.
    if (v && v->Type() == kSemAnsi) return v->Data();
  }
  CopyToBuffer(gNameBuffer, sizeof gNameBuffer, Utf16ToAnsi(_alltext(DefaultNameNumber(desc_.Local()))));
  return gNameBuffer;
}

// Tries the same sources as ObjectName, but a kind whose name is missing or empty does not end the
// search: semantic 9 and then the default name follow. The size is in bytes.
int TObjectInfo::ObjectNameUn(char16_t* buffer, int size) {
  if (!buffer || size < 2) return 0;
  TMapRsc* rsc = Resource();
  if (map_ && Active(rsc) && desc_.Code()) {
    int r = rsc->GetObjNameUnicode(desc_.Code(), buffer, size);
    if (r && buffer[0]) return r;
  }
  if (semn_.Address() && semn_.FindCode(9)) {
    TSemBase* v = semn_.Walker().Value(semn_.Walker().GoNumber());
    if (v && v->StringUnicode(buffer, size) && buffer[0]) return int(WideLength(buffer));
  }
  return int(CopyToWideBuffer(buffer, size_t(size), _alltext(DefaultNameNumber(desc_.Local()))));
}

int TObjectInfo::ObjectComment(char16_t* buffer, int size) {
  if (!buffer || size < 128) return 0;
  // From here on lengths are in characters: 128 bytes give n = 64. One character is kept for the
  // terminator.
  int n = size / 2;
  char key[64];
  uint32_t k = desc_.Ident() ? desc_.Key() : 0;
  // Format 1 shows the key as two halves, the high one signed. Key 0x0002000A gives "2/10 - " in
  // this format and "131082 - " in the other.
  if (mapGetObjectKeyFormat() == 1)
    std::snprintf(key, sizeof key, "%i/%i - ", int(int16_t(k >> 16)), int(k & 0xFFFF));
  else
    std::snprintf(key, sizeof key, "%i - ", int(k));
  char16_t name[256];
  // The count of 4 takes in the terminator after the three characters.
  if (!ObjectNameUn(name, sizeof name) || !name[0]) std::char_traits<char16_t>::copy(name, u" ? ", 4);
  char16_t layer[256] = {};
  if (!desc_.Ident() || !map_ || !Active(Resource()) || !SegmentName(layer, sizeof layer) || !layer[0])
    std::char_traits<char16_t>::copy(layer, u" ? ", 4);
  std::u16string text = AnsiToUtf16(key).substr(0, size_t(n));
  // The name is cut to 64 characters so that a long one leaves room for the parts after it.
  text += std::u16string(name).substr(0, 64);
  text += u" - ";
  text += layer;
  if (text.size() > size_t(n - 1)) text.resize(size_t(n - 1));
  if (text.size() > size_t(n - 2)) text.resize(size_t(n - 2));
  uint32_t excode = ObjectExcode();
  int free = n - 1 - int(text.size());
  // The external code goes in only with 33 free characters. With a 256-byte buffer n is 128: a
  // text of 90 leaves 37 and gets the code, while a text of 100 leaves 27 and skips it but can
  // still take the sheet name.
  if (free >= 33 && excode) {
    char code[32];
    std::snprintf(code, sizeof code, " - %i", int(excode));
    text += AnsiToUtf16(code).substr(0, size_t(free));
    if (text.size() > size_t(n - 2)) text.resize(size_t(n - 2));
  }
  free = n - 1 - int(text.size());
  if (free >= 17) {
    text += u" - ";
    if (map_ && list_) {
      char16_t sheet[256] = {};
      // Room for the sheet name in bytes, less the separator and the terminator. With 17 free
      // characters this is 30 bytes, so 14 characters and a terminator. With the three of " - "
      // that fills the 17 exactly.
      int bytes = std::min<int>(2 * free - 4, int(sizeof sheet));
      if (objmap::SheetName(map_, list_, sheet, bytes)) text += std::u16string(sheet, WideLength(sheet, 255));
    }
  }
  if (text.size() > size_t(n - 1)) text.resize(size_t(n - 1));
  std::char_traits<char16_t>::copy(buffer, text.data(), text.size());
  buffer[text.size()] = 0;
  buffer[n - 1] = 0;
  return 1;
}

const char* TObjectInfo::SegmentName() {
  TMapRsc* rsc = Resource();
  if (!desc_.Ident() || !Active(rsc)) return kEmpty;
  const char* name = rsc->GetSegName(desc_.Segment());
  return name ? name : kEmpty;
}

int TObjectInfo::SegmentName(char16_t* buffer, int size) {
  TMapRsc* rsc = Resource();
  if (!desc_.Ident() || !Active(rsc) || !buffer || size < 2) return 0;
  return rsc->GetSegNameUnicode(desc_.Segment(), buffer, size);
}

// The text sits in a shared 16-byte buffer until the next call. The second parameter has no
// effect.
const char* TObjectInfo::LocalName(int local, int) {
  if (!desc_.Ident() || !Active(Resource())) return kEmpty;
  const char* name = TMapRsc::GetLocalName(local, 0);
  CopyToBuffer(gLocalBuffer, sizeof gLocalBuffer, name ? name : "");
  return gLocalBuffer;
}

// Returns 1 or 0, not the length written.
int TObjectInfo::LocalNameUn(int local, int language, char16_t* buffer, int size) {
  if (!buffer || size < 2) return 0;
  const char16_t* name = TMapRsc::GetLocalNameUn(local, language);
  if (!name || !name[0]) return 0;
  return CopyToWideBuffer(buffer, size_t(size), name) ? 1 : 0;
}

int TObjectInfo::ListName(char16_t* buffer, int size) {
  if (!map_ || list_ == 0) return 0;
  return objmap::SheetName(map_, list_, buffer, size);
}

// Prefers the sheet's nomenclature and falls back to the descriptor's name. The nomenclature
// counts as filled when its first or second character is above a blank, so " A" is taken and "  A"
// is not.
const char* TObjectInfo::ListName() {
  if (!map_ || list_ < 1 || list_ > objmap::SheetCount(map_)) return kEmpty;
  const char* nom = objmap::Nomenclature(map_, list_);
  // The casts to uint8_t let characters from 0x80 up count as text, which a signed char would make
  // negative. Testing nom[0] first keeps the second read from passing the end of an empty text.
  if (uint8_t(nom[0]) > ' ' || (nom[0] && uint8_t(nom[1]) > ' ')) return nom;
  const char* name = objmap::DescriptorName(map_, list_);
  if (!name) return kEmpty;
  CopyToBuffer(gListBuffer, sizeof gListBuffer, name);
  return gListBuffer;
}

// On success the result is the number of the semantic that holds the GUID, not 1. The buffer must
// have more than 32 bytes.
int TObjectInfo::ObjectGUID(char* buffer, int size) {
  if (!buffer || size <= 32 || !semn_.Address()) return 0;
  if (!semn_.FindCode(kSemObjectGuid)) return 0;
  int n = semn_.CurrentNumber();
  TSemBlock block;
  if (!BlockOf(n, block) || !SemanticBlockValue(&block, buffer, size)) return 0;
  return n;
}

// Gives the object a new GUID if the map asks for automatic ones and the object has none. The
// result is 1 only when one was added, so 0 also covers an object that already had its GUID.
int TObjectInfo::CheckOjectGUID() {
  if (!map_ || !objmap::AutoObjectGuid(map_)) return 0;
  if (!semn_.Address()) semn_.Allocate(4096);
  if (semn_.FindCode(kSemObjectGuid)) return 0;
  INTQUAD guid{};
  if (!CreateTheGUID(&guid)) return 0;
  char text[40];
  GUIDToString(&guid, text);
  TSemBlock block(kSemObjectGuid, kSemGuid, text, 0);
  return semn_.Append(block) ? 1 : 0;
}

// The flag can be set by hand only while the object has no kind. With a kind it follows the
// classifier, from which RedefineObject copies it.
int TObjectInfo::ObjectScale(int flag) {
  if (!desc_.Ident() || desc_.Code()) return 0;
  odScale(&head_, flag);
  return 1;
}

int TObjectInfo::ObjectPress(int flag) {
  if (!desc_.Ident() || desc_.Code()) return 0;
  odPress(&head_, flag);
  return 1;
}

// The header's own index is used when the object has own scales or no kind, otherwise the kind's.
// The index is then turned into a value of the classifier's scale row.
int TObjectInfo::TopScale() {
  TMapRsc* rsc = Resource();
  if (!map_ || !desc_.Ident() || !rsc) return 0;
  int index = !desc_.IsBotTop() && desc_.Code() ? rsc->GetObjTop(desc_.Code()) : desc_.Top();
  return rsc->GetScaleItem(index);
}

int TObjectInfo::BotScale() {
  TMapRsc* rsc = Resource();
  if (!map_ || !desc_.Ident() || !rsc) return 0;
  int index = !desc_.IsBotTop() && desc_.Code() ? rsc->GetObjBot(desc_.Code()) : desc_.Bot();
  return rsc->GetScaleItem(index);
}

namespace {

// The index of the first scale-row entry whose value plus half of it
// reaches the denominator.
int ScaleIndex(TMapRsc* rsc, int scale) {
  // The half is computed in double, so odd values lose nothing. With row values 1000 and 2000, a
  // scale of 1500 still gives the first (1000 + 500), while 1501 goes on to the second. A scale
  // beyond the whole row gets index 15.
  for (int i = 0; i < 16; ++i) {
    int v = rsc->GetScaleItem(i);
    if (double(v) + double(v) / 2 >= double(scale)) return i;
  }
  return 15;
}

}  // namespace

// Sets one of the object's own visibility scales (top or bottom), taking
// the other from the kind when the object had no own scales yet.
int TObjectInfo::SetOwnScale(int scale, bool top) {
  TMapRsc* rsc = Resource();
  if (!desc_.Ident() || !rsc) return 0;
  if (!desc_.IsBotTop()) {
    // The limit that is not being set must be filled before IsBotTop is raised, because from then
    // on TopScale and BotScale read both limits from the header. Without a kind the bounds are
    // index 0 at the bottom and 15 at the top.
    if (top) desc_.Bot(desc_.Code() ? rsc->GetObjBot(desc_.Code()) : 0);
    else desc_.Top(desc_.Code() ? rsc->GetObjTop(desc_.Code()) : 15);
    desc_.IsBotTop(1);
  }
  int i = ScaleIndex(rsc, scale);
  if (top) desc_.Top(i);
  else desc_.Bot(i);
  // The value of the row entry chosen, which can differ from the scale asked for.
  return rsc->GetScaleItem(i);
}

int TObjectInfo::TopScale(int scale) { return SetOwnScale(scale, true); }

int TObjectInfo::BotScale(int scale) { return SetOwnScale(scale, false); }

// Lowers the own-scales flag and also rewrites the header's indexes, so that no former own limits
// stay behind in it.
int TObjectInfo::ClearBotTop() {
  if (!desc_.Ident()) return 0;
  TMapRsc* rsc = Resource();
  desc_.IsBotTop(0);
  bool kind = Active(rsc) && desc_.Code();
  desc_.Bot(kind ? rsc->GetObjBot(desc_.Code()) : 0);
  desc_.Top(kind ? rsc->GetObjTop(desc_.Code()) : 15);
  return 1;
}

// Gives 0 when the frames are apart, 2 when o lies strictly inside s, and 1 otherwise. With s from
// 0 to 100 on both axes, o from 10 to 20 gives 2, and o from 0 to 20 gives 1 because it shares an
// edge. Frames that only touch also give 1.
int TObjectInfo::InsideObjectList(const DFRAME& o, const DFRAME& s) {
  if (o.X1 > s.X2 || o.Y1 > s.Y2 || s.X1 > o.X2 || s.Y1 > o.Y2) return 0;
  if (o.X1 > s.X1 && s.X2 > o.X2 && o.Y1 > s.Y1 && s.Y2 > o.Y2) return 2;
  return 1;
}

// The form type is a field of four bits in the metric's flags, compared as a whole: if both 0x0100
// and 0x0200 are set, the answer is 0.
int TObjectInfo::GetObjectFormType() {
  if (!metric_.Metric()) return 0;
  int bits = metric_.Flags() & 0x0F00;
  return bits == 0x0100 ? 1 : bits == 0x0200 ? 2 : 0;
}

int TObjectInfo::SetObjectFormType(int type) {
  LONGMETRIC* m = metric_.Metric();
  if (!m) return 0;
  // The whole field is cleared first, so the two types never mix and a type of 0 resets the
  // setting.
  m->Flags = uint16_t(m->Flags & ~0x0F00);
  if (type == 1) m->Flags |= 0x0100;
  else if (type == 2) m->Flags |= 0x0200;
  else return 0;
  return m->Flags;
}

int TObjectInfo::ShowObjectBySemantic() {
  if (!desc_.Ident()) return 0;
  return objmap::IsObjectImageWithSemantic(map_, &head_) ? 1 : 0;
}

// The first successful read from the map is kept in vector_ and answers later calls. If that read
// fails, the caller's record is left untouched.
int TObjectInfo::GetVector(VECDATA* record) {
  if (!record) return 0;
  if (vectorLoaded_) {
    *record = vector_;
    return 1;
  }
  if (!desc_.Ident() || !map_ || !desc_.IsVector3D()) return 0;
  // An object with number 0 has no record in the map yet, so it gets a zero one. This is not
  // marked as loaded, so a call after the object has received its number reads the map.
  if (number_ == 0) {
    *record = VECDATA{};
    return 1;
  }
  VECDATA read{};
  if (!objmap::VectorRecord(map_, list_, number_, &read)) return 0;
  vector_ = *record = read;
  vectorLoaded_ = 1;
  vectorChanged_ = 0;
  return 1;
}

namespace {

// Whether a text (142, 152) or vector (149) element stretches its sign
// along the metric: 1 or 0, -1 for elements that do not tell.
int StretchOf(int function, const char* parm, int length) {
  if (function == 142 || function == 152) {
    // Byte 31 is read below, so at least 32 bytes are needed. A height of 0 means stretched
    // whatever bit 0 of that byte says.
    if (length < 32) return -1;
    int32_t height;
    std::memcpy(&height, parm + 12, 4);
    return height == 0 ? 1 : parm[31] & 1;
  }
  // The byte is returned as it stands. A negative one counts as an element that does not tell.
  if (function == 149 && length >= 44) return int(static_cast<signed char>(parm[43]));
  return -1;
}

}  // namespace

// An object with a kind is judged by the kind's record in the classifier, one without by its own
// graphic description. Both a record of function 147 and an own description are lists of elements
// and share the loop at the end.
int TObjectInfo::IsObjectStretch() {
  if (!map_) return 0;
  TObjectDraw list;
  if (desc_.Code()) {
    TMapRsc* rsc = Resource();
    if (!Active(rsc)) return 0;
    const char* par = rsc->GetTabPar(desc_.Code());
    if (!par) return 0;
    uint32_t length;
    uint16_t function;
    // The record starts with its length in 4 bytes, the function number is at offset 6 and the
    // parameters start at 8. memcpy is used because the pointer need not be aligned.
    std::memcpy(&length, par, 4);
    std::memcpy(&function, par + 6, 2);
    // Must come before the subtractions: length is unsigned, and length - 8 would wrap to a huge
    // size.
    if (length < 8) return 0;
    if (function != 147) return std::max(0, StretchOf(function, par + 8, int(length - 8)));
    list = TObjectDraw(const_cast<char*>(par + 8), length - 8);
  } else {
    if (!draw_.Address()) return 0;
    list = TObjectDraw(draw_.Address(), draw_.Length());
  }
  // Runs from the last element to the first, and the first one met that tells decides. A list in
  // which none tells gives 0.
  for (int n = list.Count(); n >= 1; --n) {
    char* element = list.ElementAddress(n);
    if (!element) continue;
    int r = StretchOf(TObjectDraw::ElementIdent(element), element + 4, TObjectDraw::ElementLength(element) - 4);
    if (r >= 0) return r;
  }
  return 0;
}

// With the code set to 0 the functions here treat the object as having no kind: its name comes
// from semantic 9 or the default, and its scales come from the header.
int TObjectInfo::RegisterDrawObject(int layer, int local) {
  if (!desc_.Ident() || layer < 0 || local < 0) return 0;
  desc_.Local(local);
  desc_.Segment(layer);
  desc_.Code(0);
  return 1;
}

namespace {

// What a registration needs: an active map with at least one sheet, an object header and an active
// classifier.
bool Registrable(TMap* map, FVSPR* head, TMapRsc* rsc) {
  return map && head && objmap::IsActive(map) && objmap::SheetCount(map) > 0 && Active(rsc);
}

}  // namespace

// Finds the internal code for an external code and locality and hands over to DescribeObject,
// whose result it returns. When no kind is found, the external code is saved in the semantics and
// the service kind of the locality is used, so that ObjectExcode still reports the code asked for.
int TObjectInfo::RegisterObject(int excode, int local) {
  TMapRsc* rsc = Resource();
  if (!Registrable(map_, desc_.Ident(), rsc)) return 0;
  int code;
  if (excode == -1) {
    code = desc_.Code();
  } else {
    const char* record = semn_.Address() ? reinterpret_cast<const char*>(semn_.Address()) : nullptr;
    if (record) {
      // Gives the classifier access to the object's semantics, for a choice of kind that depends
      // on their values.
      ObjectSemanticsReader reader(record, uint32_t(semn_.Length()));
      code = rsc->GetObjIncode(uint32_t(excode), local, &reader);
    } else {
      code = rsc->GetObjIncode(uint32_t(excode), local);
    }
  }
  if (code) return DescribeObject(code, 0);
  if (excode != -1) {
    if (!semn_.Address()) semn_.Allocate(4096);
    semn_.PutObjectExcode(uint32_t(excode));
    // External code 0 is stored, but the object is not described again.
    if (excode == 0) return 0;
  }
  // Also reached with excode -1 when the object had no code.
  return DescribeObject(rsc->GetServObjIncode(local), 0);
}

// Gives the object the kind incode in a fixed order: semantics adapted to the new kind if asked,
// header registered, formula values computed, metric fitted to the locality. The adapting step
// needs the old code, so it must come before the header is registered. Returns incode, or 0.
int TObjectInfo::DescribeObject(int incode, int adapt) {
  TMapRsc* rsc = Resource();
  if (!Registrable(map_, desc_.Ident(), rsc) || incode == 0) return 0;
  int old = desc_.Code();
  if (adapt && semn_.Address()) {
    int oldCount = old ? rsc->GetObjLimSemCount(old) : 0;
    int newCount = rsc->GetObjLimSemCount(incode);
    auto isLim = [&](int kind, int count, int code) {
      // Whether code is among the semantics by which the classifier tells variants of this kind
      // apart.
      for (int i = 1; i <= count; ++i)
        if (rsc->GetObjLimSem(kind, i) == code) return true;
      return false;
    };
    char def[256];
    if (oldCount) {
      // Counts down because DeleteSemantic shifts the numbers after the deleted one.
      for (int n = SemanticAmount(); n >= 1; --n) {
        int code = SemanticCode(n);
        if (!isLim(old, oldCount, code)) continue;
        if (isLim(incode, newCount, code)) {
          // A semantic that limits both kinds takes the new kind's default. One that limits only
          // the old kind is deleted, provided the new kind has limiting semantics at all. The rest
          // stay as they are.
          if (rsc->GetDefValueSemantic(incode, uint32_t(code), def, sizeof def)) SetSemanticValue(n, def, 256);
        } else if (newCount) {
          DeleteSemantic(n);
        }
      }
    } else if (newCount) {
      for (int i = 1; i <= newCount; ++i) {
        int code = rsc->GetObjLimSem(incode, i);
        if (!rsc->GetDefValueSemantic(incode, uint32_t(code), def, sizeof def)) continue;
        // The old kind had no limiting semantics, so the object may lack this one: an existing
        // value is overwritten and a missing one appended.
        int n = SemanticCodeValue(code, nullptr, 0, 1);
        if (n) SetSemanticValue(n, def, 256);
        else AppendSemantic(code, def, 0);
      }
    }
  }
  int registered = odRegisterDescRsc(&head_, incode, rsc);
  headChanged_ = 1;
  int must = rsc->GetObjMustSemCount(incode);
  for (int i = 1; i <= must; ++i) {
    int code = rsc->GetObjMustSem(incode, i);
    int type = rsc->GetSemType(uint32_t(code));
    // Only required semantics of types 22 and 23 get a value from a formula here. Other required
    // semantics are not filled in by this loop.
    if (type != 22 && type != 23) continue;
    TSemBlock block;
    block.Code(code);
    if (GetSemanticValueByFormula(rsc, code, block, nullptr, 0)) {
      if (!semn_.Address()) semn_.Allocate(4096);
      // The old value goes unless the classifier allows the semantic to repeat. This happens after
      // the formula has run, so the formula still sees the old value, and a formula that gives
      // nothing leaves it in place.
      if (!rsc->GetSemReply(code)) RemoveCode(code);
      semn_.Append(block);
      head_.Flags |= 1;
    }
  }
  // Read after the registration, so that the metric is fitted to the locality in the registered
  // header.
  int local = desc_.Local();
  if (metric_.Metric()) {
    // Titles and mixed objects need a metric that carries text. The other localities must not have
    // one, so the format is changed in either direction.
    if (local == kLocalTitle || local == kLocalMixed) {
      if (!metric_.IsTextMetric()) metric_.ChangeTextFormat(1);
    } else {
      if (metric_.IsTextMetric()) metric_.ChangeTextFormat(0);
      if (incode == 15 && metric_.Kind() != kIdDouble2) {
        metric_.ChangeKind(int(kIdDouble2));
        metric_.IsDirty(1);
      }
    }
    // Keeps the header's data kind equal to the metric's, which may just have changed.
    if (metric_.Kind()) odDatKind(&head_, metric_.Kind());
  }
  if (!registered) return 0;
  // The stored external code matters only for a service kind. Once a real kind is given it would
  // be a stale second source, so it is removed unless the layer itself uses that semantic.
  if (incode != rsc->GetServObjIncode(local) && semn_.Address() &&
      !rsc->IsSemanticInSegment(desc_.Segment(), kSemObjCode))
    RemoveCode(kSemObjCode);
  return incode;
}

// On a map for which IsSiteArmy holds, special keys are tried first, and then the plain classifier
// key. An unknown key still registers the object, with the service kind of its locality.
int TObjectInfo::RegisterObjectByKey(const char* key) {
  if (!map_ || !key || !desc_.Ident()) return 0;
  TMapRsc* rsc = Resource();
  if (objmap::IsSiteArmy(map_)) {
    int kind = SetObjBySpecialKey(key);
    if (kind) {
      uint32_t excode = Active(rsc) ? uint32_t(rsc->GetObjExcode(kind)) : 0;
      // Goes through the external code so that RegisterObject can choose the kind again with the
      // semantics just set from the key. DescribeObject is called directly when the kind has no
      // external code.
      if (excode) return RegisterObject(int(excode), rsc->GetObjLocal(kind));
      return DescribeObject(kind, 1);
    }
  }
  if (!Active(rsc)) return 0;
  int kind = rsc->GetObjKeyIncode(key);
  if (!kind) {
    // Saves the key that was not found, since the service kind does not tell what was asked for.
    AppendSemantic(kSemObjectName, key, 32);
    kind = rsc->GetServObjIncode(desc_.Local());
  }
  return DescribeObject(kind, 1);
}

// The first 12 characters select an entry of CommonCode, and the digit pairs after them are values
// for its semantics in order. Key "0099910020010507" selects "009991002001", sets semantic 1100 to
// 5 and 1300 to 7, and gives the kind of "00999100200101". Returns the kind's internal code
// without registering it.
int TObjectInfo::SetObjBySpecialKey(const char* key) {
  TMapRsc* rsc = Resource();
  if (!map_ || !key || !desc_.Ident() || !Active(rsc)) return 0;
  std::string prefix(key, strnlen(key, 12));
  const COMMONCODE* entry = nullptr;
  for (int i = 0; i < kCommonCodeLimit && CommonCode[i].Key[0]; ++i) {
    if (prefix == CommonCode[i].Key) {
      entry = &CommonCode[i];
      break;
    }
  }
  if (!entry) return 0;
  // Looked up before the semantics are touched, so a classifier without this kind leaves the
  // object unchanged.
  int kind = rsc->GetObjKeyIncode(entry->RscKey);
  if (!kind) return 0;
  int m = SemanticAmount();
  size_t length = std::strlen(key);
  for (int j = 0; j < 10 && entry->Codes[j]; ++j) {
    size_t at = 12 + size_t(j) * 2;
    if (at >= length) break;
    int code = entry->Codes[j];
    // The pair for 5400 takes up its place in the key but changes nothing.
    if (code == 5400) continue;
    int value = 0;
    // Reading stops at the first character that is not a digit or at the end of the key: "07"
    // gives 7, a lone "5" gives 5, "x7" gives 0.
    for (size_t c = at; c < at + 2 && c < length && key[c] >= '0' && key[c] <= '9'; ++c) value = value * 10 + (key[c] - '0');
    bool earlier = false;
    for (int e = 0; e < j; ++e) earlier = earlier || entry->Codes[e] == code;
    // Former values are removed once, before the code's first pair, so a code listed twice in an
    // entry keeps both new values. Counting down keeps the remaining numbers valid after a
    // deletion.
    if (!earlier && m > 0)
      for (int n = m; n >= 1; --n)
        if (SemanticCode(n) == code && semn_.GoNumber(n) && semn_.Delete()) semn_.Walker().IsDirty(1);
    // A pair of zeros therefore clears the semantic and adds none.
    if (value) AppendSemanticLong(code, value);
  }
  // Must run last, because it chooses by the semantics just written. Its kind, if it finds one,
  // replaces the one from the table.
  int ex = SetObjBySpecialKeyEx(key);
  return ex ? ex : kind;
}

int TObjectInfo::SetObjBySpecialKeyEx(const char* key) {
  TMapRsc* rsc = Resource();
  if (!map_ || !key || !desc_.Ident() || !Active(rsc)) return 0;
  std::string prefix(key, strnlen(key, 12));
  int rule = 0;
  int limit = rsc->GetObjCount();
  for (int i = 0; i < limit && CommonCodeEx[i].Key[0]; ++i)
    if (prefix == CommonCodeEx[i].Key) {
      rule = CommonCodeEx[i].Rule;
      break;
    }
  if (!rule) return 0;
  // The first semantic that matches decides: (code, value test) -> key.
  struct Choice {
    int code;
    int value;  // 0: any non-zero value
    const char* key;
  };
  // Indexed by the rule from CommonCodeEx, and row 0 is never used. The first two columns are
  // tests, and the third holds the key taken when neither matches. Under rule 4 a 5253 of 1 gives
  // "11101500040602" and another non-zero value "111015000406", so the exact test must stand
  // first. Under rule 1 there is no third key, and the result is 0.
  static const Choice kRules[7][3] = {
      {},
      {{5253, 0, "111015000309"}, {5254, 0, "11101500030902"}, {0, 0, nullptr}},
      {{5253, 0, "111015000401"}, {5254, 0, "11101500040102"}, {0, 0, "11101500040101"}},
      {{5253, 0, "111015000402"}, {5254, 0, "11101500040202"}, {0, 0, "11101500040201"}},
      {{5253, 1, "11101500040602"}, {5253, 0, "111015000406"}, {0, 0, "1110150004061"}},
      {{1100, 2, "11101500052001"}, {0, 0, nullptr}, {0, 0, "111015000520"}},
      {{5254, 0, "111025000104001"}, {5255, 0, "111025000104"}, {0, 0, "111025000104001"}},
  };
  const Choice* r = kRules[rule];
  const char* chosen = r[2].key;
  int count = SemanticAmount();
  // Semantics are tried in their order in the object, so the lowest-numbered match wins. The order
  // of the columns matters only between tests on the same semantic.
  for (int n = 1; n <= count; ++n) {
    int code = SemanticCode(n);
    double value = SemanticLongValue(n);
    const Choice* hit = nullptr;
    for (int c = 0; c < 2 && !hit; ++c) {
      if (!r[c].key || r[c].code != code) continue;
      if (r[c].value ? value == double(r[c].value) : value != 0.0) hit = &r[c];
    }
    if (hit) {
      chosen = hit->key;
      break;
    }
  }
  return chosen ? rsc->GetObjKeyIncode(chosen) : 0;
}

// Looks up the kind again from the external code, the locality and the present semantics, for use
// after semantics have changed. If a new kind is found, the header takes its layer, scales and
// flags.
int TObjectInfo::RedefineObject() {
  TMapRsc* rsc = Resource();
  if (!map_ || !semn_.Address() || !desc_.Ident() || !Active(rsc)) return 0;
  int old = desc_.Code();
  // Must be read before RemoveCode, which may delete the only place where it is stored.
  uint32_t excode = ObjectExcode();
  if (!rsc->IsSemanticInSegment(desc_.Segment(), kSemObjCode)) RemoveCode(kSemObjCode);
  ObjectSemanticsReader reader(reinterpret_cast<const char*>(semn_.Address()), uint32_t(semn_.Length()));
  int code = rsc->GetObjIncode(excode, desc_.Local(), &reader);
  if (!code && excode) {
    // No kind fits, so the code just removed is put back and the object keeps its old kind.
    semn_.PutObjectExcode(excode);
    return 0;
  }
  if (code == old) return 0;
  desc_.Code(code);
  desc_.Segment(code ? rsc->GetObjSegment(code) : desc_.Segment());
  // Own visibility scales survive the change of kind, and only inherited ones are replaced.
  if (!desc_.IsBotTop() && code) {
    desc_.Bot(rsc->GetObjBot(code) & 0xF);
    desc_.Top(rsc->GetObjTop(code));
  }
  odScale(&head_, code ? rsc->GetObjScale(code) : 0);
  odPress(&head_, code ? rsc->GetObjPress(code) : 0);
  odExtLoc(&head_, code ? rsc->GetObjExtloc(code) : 0);
  // Comes after the new code is in the header, so that the defaults are those of the new kind.
  AppendDefaultSemantic();
  headChanged_ = 1;
  return 1;
}

}  // namespace kst
