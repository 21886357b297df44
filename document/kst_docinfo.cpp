/*
 * Answers questions about a document's main map (names, extent, registers, sheets, layers, frame
 * objects) and reads the registers of map files by name. Many of the functions start at
 * OpenMainMap, so a closed map ends them early with their empty answer. Entries for 8-bit names or
 * the short register convert their arguments and hand over to a UTF-16 or full-register
 * counterpart. Coordinates pass between the map's own plane and the document's plane only where
 * NeedTranslate finds that the projections differ. Texts returned as pointers may live in one
 * per-thread copy shared through FieldText, so a caller must use or copy one before asking for the
 * next.
 */
#include "document/kst_docinfo.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "document/kst_doccoords.h"
#include "document/kst_docwalk.h"
#include "geodesy/kst_nomenclature.h"
#include "geodesy/kst_register.h"
#include "objects/kst_mapframe.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_text.h"

namespace kst {
namespace {

// Conversions through UTF-16 use buffers of these sizes (characters).
constexpr size_t kNameRoom = 1024;
constexpr size_t kLongNameRoom = 4096;

// The room counts the terminator, so 1024 leaves at most 1023 characters; longer names are cut,
// not refused.
std::u16string WideName(const char* name, size_t room) { return CutText(AnsiToUtf16(name), room - 1); }
std::string AnsiName(const char16_t* name, size_t room) { return CutText(Utf16ToAnsi(name), room - 1); }

// A fixed text field as a terminated text: the field itself when it holds a
// terminator, else a copy kept per thread.
const char* FieldText(const char* field, size_t size) {
  // A field filled to its last byte has no terminator and would be read past its end as a C
  // string. Only then is the copy used, and the next such field on the same thread overwrites it.
  if (std::memchr(field, 0, size)) return field;
  thread_local std::string copy;
  copy.assign(field, size);
  return copy.c_str();
}

// The map's projection differs from the document's.
bool NeedTranslate(TKestrum& doc, TDocMap& map) {
  // Both sides must have geodetic support before projections are compared; otherwise coordinates
  // are used as they stand.
  return map.IsGeo() && doc.IsGeoSupported() && map.GetTranslate().CompareProjection(*doc.GetTranslate());
}

bool IsTopographicType(int type, std::initializer_list<int> types) {
  return std::find(types.begin(), types.end(), type) != types.end();
}

// Copies the sheet part a topographic sheet computes: corners and grid
// convergence.
void CopySheetCorners(const LISTREGISTER& from, LISTREGISTER& to) {
  // Relies on LISTREGISTER holding 16 consecutive doubles from X1 on; adding or moving a field
  // among them would break this copy.
  std::memcpy(&to.X1, &from.X1, 16 * sizeof(double));
  to.GridConvergence = from.GridConvergence;
}

// The short register: the first 128 bytes with 128 in the length field.
void ToShortRegister(const MAPREGISTEREX& full, MAPREGISTER& out) {
  std::memcpy(&out, &full, sizeof out);
  // The copied length field describes the full record, so it is set again to the size of the short
  // one.
  out.Length = sizeof out;
}

}  // namespace

namespace docinfo {

// ---- texts ----

int CopyAnsi(const char* text, char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  buffer[0] = 0;
  if (!text) return 0;
  // strncpy writes no terminator when the text fills the buffer, so the last byte is zeroed
  // afterwards: "ABCDE" into size 4 becomes "ABC".
  std::strncpy(buffer, text, static_cast<size_t>(size));
  buffer[size - 1] = 0;
  return 1;
}

int CopyAnsiToWide(const char* text, char16_t* buffer, int size) {
  if (!buffer || size < 2) return 0;
  size_t room = static_cast<size_t>(size) / 2;
  buffer[0] = 0;
  if (!text) return 0;
  std::u16string wide = AnsiToUtf16(text);
  // The count includes the terminator. With size 8 the room is 4: "AB" gives 3, while "ABCDE"
  // copies four characters, has the last replaced by zero and gives 4.
  size_t n = std::min(wide.size() + 1, room);
  std::memcpy(buffer, wide.c_str(), n * sizeof(char16_t));
  buffer[room - 1] = 0;
  return static_cast<int>(n);
}

// CopyAnsiToWide would answer 1 for an empty text, counting its terminator; here an empty text
// gives 0 with the buffer emptied, so a caller can test for a real name.
int CopyAnsiToWideNotEmpty(const char* text, char16_t* buffer, int size) {
  if (!text || !*text) {
    if (buffer && size >= 2) buffer[0] = 0;
    return 0;
  }
  return CopyAnsiToWide(text, buffer, size);
}

// ---- the main map ----

TDocMap* OpenMainMap(TKestrum* doc) { return doc && doc->mainMap.IsOpen() ? &doc->mainMap : nullptr; }

int MapScale(TKestrum& doc) { return OpenMainMap(&doc) ? doc.GetMapScale() : 0; }

const char* MapName(TKestrum* doc) {
  TDocMap* map = OpenMainMap(doc);
  if (!map) return "";
  const char* name = map->GetStorage()->Name();
  return FieldText(name, sizeof(MAPREGISTEREX::Name));
}

int MapNameEx(TKestrum* doc, char* buffer, int size) {
  return CopyAnsi(OpenMainMap(doc) ? MapName(doc) : nullptr, buffer, size);
}

const char* MapPath(TKestrum* doc) {
  TDocMap* map = OpenMainMap(doc);
  return map ? map->Map().GetMapPathA() : "";
}

int MapPathUn(TKestrum& doc, char16_t* buffer, int size) {
  TDocMap* map = OpenMainMap(&doc);
  if (!map || !buffer || size < 2) return 0;
  // One character is kept back for the terminator: size 2 leaves room 0 and yields an empty text,
  // still with result 1.
  size_t room = static_cast<size_t>(size) / 2 - 1;
  std::u16string_view path = map->Map().GetMapPath();
  size_t n = std::min(path.size(), room);
  std::memcpy(buffer, path.data(), n * sizeof(char16_t));
  buffer[n] = 0;
  return 1;
}

int MapType(TKestrum& doc) {
  TDocMap* map = OpenMainMap(&doc);
  return map ? map->GetStorage()->MapType() : 0;
}

// Corners 0 and 1 take the first point, 2 and 3 the second; an even number returns x and an odd
// one y. Both coordinates are always fetched because a change of projection needs the whole point,
// even though one value is returned.
double MapExtent(TKestrum& doc, int corner) {
  TDocMap* map = OpenMainMap(&doc);
  if (!map) return 0.0;
  DFRAME f = map->MetreFrame();
  double x = corner < 2 ? f.X1 : f.X2;
  double y = corner < 2 ? f.Y1 : f.Y2;
  if (NeedTranslate(doc, *map)) doc.GetPaintControl().TranslatePointFromMap(x, y, map->GetTranslate());
  return corner % 2 == 0 ? x : y;
}

int ListCount(TKestrum& doc) { return doc.mainMap.SheetCount(); }

int ObjectCount(TKestrum& doc, int sheet) {
  return doc.mainMap.GetStorage() ? doc.mainMap.Map().GetObjectCount(sheet) : 0;
}

// Reads the head of every object from 1 to the stored count, so the cost grows with the sheet.
// Objects whose head cannot be read are left out, as are the deleted ones.
int RealObjectCount(TKestrum& doc, int sheet) {
  if (!doc.mainMap.GetStorage()) return 0;
  TMap& map = doc.mainMap.Map();
  int count = map.GetObjectCount(sheet);
  if (count < 1) return 0;
  int live = 0;
  for (int n = 1; n <= count; ++n) {
    FVSPR head;
    if (ReadHead(map, sheet, n, head) && !(head.State & kStateCancel)) ++live;
  }
  return live;
}

// ---- registers ----

int MapInfoEx(TKestrum& doc, int sheet, MAPREGISTEREX* reg, LISTREGISTER* list) {
  TDocMap* map = OpenMainMap(&doc);
  if (!map || !reg) return 0;
  if (!map->Map().ListToRegister(reg, list, nullptr, sheet)) return 0;
  int count = map->Map().GetObjectCount(sheet);
  // 0 already means failure, so a sheet without objects has to answer -1.
  return count > 0 ? count : -1;
}

// Any non-zero answer of MapInfoEx counts as success, so an empty sheet (-1) also gives 1 here.
int MapInfo(TKestrum& doc, int sheet, MAPREGISTER* reg, LISTREGISTER* list) {
  if (!reg) return 0;
  MAPREGISTEREX full{};
  if (!MapInfoEx(doc, sheet, &full, list)) return 0;
  ToShortRegister(full, *reg);
  return 1;
}

// Reads through a local TMap, so no document is involved. A sheet below 1 is taken as sheet 1, and
// both output records stay untouched when the read fails.
int MapInfoByNameEx(const char16_t* name, int sheet, MAPREGISTEREX* reg, LISTREGISTER* list) {
  if (!name || !reg) return 0;
  TMap map;
  TMapRegister read;
  int result = map.GetMapInfoByName(name, sheet < 1 ? 1 : sheet, &read);
  if (!result) return 0;
  *reg = static_cast<const MAPREGISTEREX&>(read);
  if (list) {
    *list = static_cast<const LISTREGISTER&>(read.List);
    list->Length = sizeof(LISTREGISTER);
  }
  return result;
}

int MapInfoByName(const char16_t* name, int sheet, MAPREGISTER* reg, LISTREGISTER* list) {
  if (!reg) return 0;
  MAPREGISTEREX full{};
  int result = MapInfoByNameEx(name, sheet, &full, list);
  if (result) ToShortRegister(full, *reg);
  return result;
}

int MapInfoByNameAnsi(const char* name, int sheet, MAPREGISTER* reg, LISTREGISTER* list) {
  if (!name) return 0;
  return MapInfoByName(WideName(name, kNameRoom).c_str(), sheet, reg, list);
}

int MapInfoByNameExAnsi(const char* name, int sheet, MAPREGISTEREX* reg, LISTREGISTER* list) {
  if (!name) return 0;
  return MapInfoByNameEx(WideName(name, kLongNameRoom).c_str(), sheet, reg, list);
}

int RscByNameUn(const char16_t* name, char16_t* buffer, int size) {
  if (!name || !buffer || size < 2) return 0;
  TMap map;
  return map.GetRscNameByName(name, buffer, size);
}

// The buffer is emptied before the search, so a failure leaves an empty text. The result counts
// bytes without the terminator, unlike CopyAnsiToWide.
int RscByName(const char* name, char* buffer, int size) {
  if (!name || !buffer || size < 1) return 0;
  buffer[0] = 0;
  char16_t wide[kNameRoom];
  if (!RscByNameUn(WideName(name, kNameRoom).c_str(), wide, sizeof wide)) return 0;
  std::string ansi = Utf16ToAnsi(wide);
  size_t n = std::min(ansi.size(), static_cast<size_t>(size) - 1);
  std::memcpy(buffer, ansi.data(), n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

// ---- nomenclatures ----

int CheckNomenclatureUn(const char16_t* name, int mapType, int32_t scale) {
  if (!name) return 0;
  std::string ansi = AnsiName(name, kNameRoom);
  return kst::CheckNomenclature(ansi.c_str(), mapType, scale);
}

int FileNameFromNomenclatureUn(char16_t* buffer, int size, const char16_t* name) {
  if (!name || !buffer || size < 2) return 0;
  buffer[0] = 0;
  std::string ansi = AnsiName(name, kNameRoom);
  char file[kNameRoom] = {};
  if (!NameFileFromNomenclature(file, sizeof file, ansi.c_str())) return 0;
  return CopyAnsiToWide(file, buffer, size);
}

double AxisMeridianFromNomenclature(const char* name) { return name ? kst::CalcAxisMeridian(name) : 0.0; }

namespace {

// The work register of a topographic sheet: sheet 1 of the document's main
// map, or the caller's register; the nomenclature taken from the sheet.
TMapRegister WorkRegister(TKestrum* doc, const MAPREGISTEREX& given, size_t givenSize, const LISTREGISTER& sheet) {
  // With a document the caller's register is ignored here. Without one, givenSize bytes are copied
  // into the base part, and the length is set to that of the full record.
  TMapRegister work;
  if (doc) {
    doc->mainMap.Map().ListToRegister(&work, &work.List, nullptr, 1);
  } else {
    std::memcpy(static_cast<MAPREGISTEREX*>(&work), &given, givenSize);
    work.Length = sizeof(MAPREGISTEREX);
  }
  // Must follow the register fill, which for a document also loads sheet 1's own nomenclature into
  // List; the requested one replaces it. Copies 31 characters and terminates the 32nd.
  std::memcpy(work.List.Nomenclature, sheet.Nomenclature, 31);
  work.List.Nomenclature[31] = 0;
  return work;
}

}  // namespace

// The map type is checked in the caller's register even when the document supplies the working
// one. Without a document the axis meridian is derived from the nomenclature and written back
// before the sheet is computed, so it changes even if the result is 0.
int CalcTopographicSheet(TKestrum* doc, MAPREGISTER* reg, LISTREGISTER* sheet) {
  if (!reg || !sheet || !IsTopographicType(reg->MapType, {1, 10, 11, 14})) return 0;
  MAPREGISTEREX given{};
  std::memcpy(&given, reg, sizeof *reg);
  TMapRegister work = WorkRegister(doc, given, sizeof *reg, *sheet);
  if (!doc) reg->AxisMeridian = work.AxisMeridian = kst::CalcAxisMeridian(work.List.Nomenclature);
  if (!work.TopographicChartSheet(work.List.Nomenclature, work.Scale)) return 0;
  CopySheetCorners(work.List, *sheet);
  return 1;
}

int CalcTopographicSheetEx(TKestrum* doc, MAPREGISTEREX* reg, LISTREGISTER* sheet) {
  if (!reg || !sheet) return 0;
  TMapRegister work = WorkRegister(doc, *reg, sizeof *reg, *sheet);
  int type = reg->MapType;
  // With a document its own meridian stays in use. Type 15 is excepted too: the meridian in the
  // caller's register is kept as given.
  if (!doc && type != 15) reg->AxisMeridian = work.AxisMeridian = CalcAxisMeridianEx(work.List.Nomenclature, type);
  int built = 0;
  if (IsTopographicType(type, {1, 14, 15, 21})) {
    built = work.TopographicChartSheet(work.List.Nomenclature, work.Scale);
  } else {
    built = type == 22 || type == 23 ? work.TopographicChartSheetVN2000(work.List.Nomenclature, work.Scale)
                                     : work.TopographicChartSheetUTM(work.List.Nomenclature, work.Scale);
    // These two computations work on the meridian in the work register, so its final value goes
    // back to the caller, with or without a document and before success is checked.
    reg->AxisMeridian = work.AxisMeridian;
  }
  if (!built) return 0;
  CopySheetCorners(work.List, *sheet);
  return 1;
}

// ---- layers and sheets ----

int LayerNameEx(TKestrum& doc, int layer, char* buffer, int size) {
  return CopyAnsi(doc.GetLayerName(layer), buffer, size);
}

int LayerNameUn(TKestrum& doc, int layer, char16_t* buffer, int size) {
  return CopyAnsiToWideNotEmpty(doc.GetLayerName(layer), buffer, size);
}

// The pointer leads into the map's data or to the per-thread copy; it is not the caller's to free.
const char* ListName(TKestrum* doc, int sheet) {
  if (!doc || sheet < 1) return nullptr;
  return FieldText(doc->mainMap.Map().Nomenclature(sheet), sizeof(LISTREGISTER::Nomenclature));
}

const char* SheetName(TKestrum* doc, int sheet) {
  if (!doc) return "";
  return FieldText(doc->mainMap.Map().SheetName(sheet), sizeof(LISTREGISTER::ListName));
}

int SheetNameEx(TKestrum& doc, int sheet, char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  buffer[0] = 0;
  std::string ansi = Utf16ToAnsi(WideName(SheetName(&doc, sheet), kNameRoom));
  size_t n = std::min(ansi.size(), static_cast<size_t>(size) - 1);
  std::memcpy(buffer, ansi.data(), n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

int ListNumberByName(TKestrum& doc, const char16_t* name) {
  if (!name) return 0;
  // The name goes to 8-bit and back first, so the search uses only text that the 8-bit code page
  // can hold.
  return doc.mainMap.Map().SeekListByName(AnsiToUtf16(AnsiName(name, kNameRoom)).c_str());
}

int ListNumberByNameAnsi(TKestrum& doc, const char* name) {
  if (!name) return 0;
  return doc.mainMap.Map().SeekListByName(WideName(name, kNameRoom).c_str());
}

int WhatListLayoutIsAnsi(TKestrum* doc, const char* name) {
  if (!name) return 0;
  if (!doc) return -1;
  return doc->WhatListLayoutIs(WideName(name, kNameRoom).c_str());
}

// ---- frames and limits ----

int ListFrame(TKestrum& doc, int sheet, DFRAME& frame) {
  TDocMap* map = OpenMainMap(&doc);
  if (!map || sheet < 1) return 0;
  TMap& m = map->Map();
  // A stored frame object takes precedence over the sheet's limits. If it exists but cannot be
  // loaded the answer is 0, with no fall back to the limits.
  if (int number = m.GetListFrameNumber(sheet, nullptr)) {
    TObjectInfo info;
    if (!info.Object(&m, sheet, number)) return 0;
    return info.ObjectFramePlane(&frame) ? 1 : 0;
  }
  // Checks that the sheet exists before its limits are read.
  if (!m.GetListDesc(sheet)) return 0;
  DFRAME f{m.XL1m(sheet), m.YL1m(sheet), m.XL2m(sheet), m.YL2m(sheet)};
  if (NeedTranslate(doc, *map)) doc.GetPaintControl().TranslateFrameFromMap(f, map->GetTranslate());
  frame = f;
  return 1;
}

namespace {

// Builds the sheet's frame object (the classifier's frame code) into the
// handle: 1, or 0.
int BuildFrameObject(TMap& map, int sheet, TObjectInfo& info) {
  TMapRsc* rsc = map.GetResource();
  // The frame code comes from the classifier, so nothing can be built without an active one.
  if (!rsc || !rsc->IsActive()) return 0;
  TMapFrame frame;
  return frame.CreateFrameMap(&map, sheet, rsc->GetFrameCodeEx(), &info) ? 1 : 0;
}

// The stored frame object loaded into the handle: 1 loaded, 0 not loaded,
// -1 the sheet has none.
int LoadFrameObject(TMap& map, int sheet, TObjectInfo& info) {
  int number = map.GetListFrameNumber(sheet, nullptr);
  if (!number) return -1;
  return info.Object(&map, sheet, number) ? 1 : 0;
}

}  // namespace

int ListFrameObject(TKestrum& doc, int sheet, TObjectInfo& info) {
  TDocMap* map = OpenMainMap(&doc);
  if (!map || sheet < 1) return 0;
  TMap& m = map->Map();
  int loaded = LoadFrameObject(m, sheet, info);
  // Only -1, no stored frame, goes on to building; a stored frame that fails to load is answered
  // as 0.
  if (loaded >= 0) return loaded;
  if (!IsTopographicType(m.MapType(), {1, 14, 11, 10, 15}) || m.IsRealPlace()) return 0;
  return BuildFrameObject(m, sheet, info);
}

int CreateListFrameObject(TKestrum& doc, int sheet, TObjectInfo& info) {
  TDocMap* map = OpenMainMap(&doc);
  if (!map || sheet < 1) return 0;
  TMap& m = map->Map();
  int loaded = LoadFrameObject(m, sheet, info);
  // Unlike ListFrameObject, a failed load (0) is treated like a missing frame (-1), and both go on
  // to building.
  if (loaded > 0) return 1;
  if (!BuildFrameObject(m, sheet, info)) return 0;
  // For such a map the object stays in the handle alone and is not committed; for others the
  // result is that of the commit.
  if (m.IsRealPlace()) return 1;
  return info.Commit(1);
}

int SetActiveListCountLimit(TKestrum& doc, int limit) {
  TDocMap* map = OpenMainMap(&doc);
  if (!map) return 0;
  // Zero is passed on unclamped and answered with -1. Other values are brought into 2 to 64: 1
  // becomes 2, 100 becomes 64, and a negative limit becomes 2.
  if (limit == 0) {
    map->GetStorage()->SetOpenListLimit(0);
    return -1;
  }
  return map->GetStorage()->SetOpenListLimit(std::clamp(limit, 2, 64));
}

int SetMemoryLimit(TKestrum& doc, int kilobytes) {
  TMapStorage* storage = doc.mainMap.GetStorage();
  return storage ? storage->SetLimitMemory(kilobytes) : 0;
}

}  // namespace docinfo

// ---- document members ----

int TKestrum::GetLayerCount() {
  TMapRsc* rsc = mainMap.IsOpen() ? mainMap.GetResource() : nullptr;
  return rsc && rsc->IsActive() ? rsc->GetSegCount() : 0;
}

const char* TKestrum::GetLayerName(int layer) {
  TMapRsc* rsc = mainMap.IsOpen() ? mainMap.GetResource() : nullptr;
  return rsc && rsc->IsActive() ? rsc->GetSegName(layer) : nullptr;
}

int TKestrum::WhatListCount() { return mainMap.GetStorage() ? mainMap.GetStorage()->Count() : 0; }

// Finds the n-th sheet, in sheet order, whose limits contain the point, n below 2 meaning the
// first. The point is first brought from its kind of coordinates to the document's plane; an
// unknown kind or a failed geodetic conversion gives 0.
int TKestrum::WhatListNumber(double x, double y, int n, int kind) {
  int count = mainMap.SheetCount();
  if (count < 1) return 0;
  switch (kind) {
    case kKindMap: MapToPlane(*this, x, y); break;
    case kKindPicture: PictureToPlane(*this, x, y); break;
    case kKindPlane: break;
    case kKindGeo:
      if (!GeoToPlane(*this, x, y)) return 0;
      break;
    default: return 0;
  }
  // The point in the main map's own plane, where its sheet frames lie.
  if (NeedTranslate(*this, mainMap)) GetPaintControl().TranslatePointToMap(x, y, mainMap.GetTranslate());
  TMap& map = mainMap.Map();
  int wanted = n < 2 ? 1 : n;
  for (int sheet = 1; sheet <= count; ++sheet) {
    if (!map.GetListDesc(sheet)) return 0;
    // The comparisons are strict, so a point exactly on a sheet's edge is not inside it. The
    // counter drops only after all four hold: with n = 2 the first containing sheet takes it to 1
    // and the second to 0, which is the answer.
    if (x > map.XL1m(sheet) && x < map.XL2m(sheet) && y > map.YL1m(sheet) && y < map.YL2m(sheet) && --wanted == 0)
      return sheet;
  }
  return 0;
}

const char* TKestrum::WhatListName(double x, double y, int n, int kind) {
  int sheet = WhatListNumber(x, y, n, kind);
  return sheet ? docinfo::ListName(this, sheet) : nullptr;
}

int TKestrum::WhatListLayoutIs(const char16_t* name) {
  if (!name) return -1;
  std::u16string_view wanted(name);
  while (!wanted.empty() && wanted.back() == u' ') wanted.remove_suffix(1);
  // A name of spaces alone is refused here, since an empty text would equal the nomenclature of
  // any sheet that has none.
  if (wanted.empty()) return -1;
  // Number 0 is the main map and user maps follow up to GetSiteCount() inclusive. The lowest
  // matching number wins, and closed maps are passed over.
  for (int number = 0; number <= GetSiteCount(); ++number) {
    TDocMap* map = GetMap(number);
    if (!map || !map->IsOpen()) continue;
    TMap& m = map->Map();
    for (int sheet = 1; sheet <= map->SheetCount(); ++sheet) {
      // Converted at once into an own string, because FieldText may reuse its copy for the next
      // sheet.
      std::u16string nomenclature = AnsiToUtf16(FieldText(m.Nomenclature(sheet), sizeof(LISTREGISTER::Nomenclature)));
      if (nomenclature.size() == wanted.size() && EqualNoCase(nomenclature, wanted)) return number;
    }
    // A user map is also found by its own name, compared only at the start and only after none of
    // its sheets matched. The main map is matched by its sheets alone.
    if (number > 0 && StartsWithNoCase(AnsiToUtf16(FieldText(m.GetStorage()->Name(), sizeof(MAPREGISTEREX::Name))), wanted)) return number;
  }
  return -1;
}

const char* kstWhatListNameByNumber(TKestrum* doc, int sheet) { return docinfo::ListName(doc, sheet); }

// The null check belongs here because a member function is called; kstWhatListNameByNumber leaves
// it to ListName, which accepts null.
int kstWhatListLayoutIs(TKestrum* doc, const char16_t* name) { return doc ? doc->WhatListLayoutIs(name) : -1; }

}  // namespace kst
