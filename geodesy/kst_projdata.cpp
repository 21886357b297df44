/*
 * Answers questions about ellipsoids, map types, projections and height systems by code or by
 * position in a display list. A by-position call turns the position into a code through a constant
 * order table and then uses the by-code call, so names and fallback texts come from one place.
 * Names are fetched in the current message language on each call, and no state is kept. The free
 * functions fetch into a local buffer and touch the caller's name buffer only when the lookup
 * succeeds.
 */
#include "geodesy/kst_projdata.h"

#include <string>

#include "foundation/kst_catalogue.h"
#include "kstmap/reftables.h"
#include "geodesy/kst_tables.h"
#include "platform/kst_text.h"

namespace kst {

// Codes 1 to 47 and the user ellipsoid's 1000, each once: position 1 is code 9 and position 8 is
// 1000. The length 48 is repeated as the bound in GetEllipsoidByNumber and must change with it.
const int SpheroidOrder[48] = {9,  11, 10, 47, 46, 1,  12, 1000, 41, 2,  43, 40, 13, 3,  4,  27,
                               28, 5,  6,  29, 30, 31, 32, 20,   7,  24, 25, 26, 8,  23, 21, 15,
                               14, 16, 17, 18, 19, 34, 35, 22,   33, 36, 37, 38, 39, 42, 44, 45};
const int ActiveMapTypeList[15] = {19, 16, 17, 2, 20, 15, 21, 11, 14, 1, 22, 23, 13, 18, 5};
// The codes of the Russian list without 13 and 18, in another order: position 4 is 20 here and 2
// there. A stored position therefore depends on the language, while a stored code keeps its
// meaning.
const int ActiveMapTypeListEn[13] = {19, 16, 17, 20, 2, 11, 15, 22, 23, 5, 21, 14, 1};
const int ActiveProjectionKindList[25] = {33, 35, 36, 34, 27, 28, 18, 19, 25, 26, 6,  23, 30,
                                          37, 38, 5,  39, 15, 22, 20, 21, 29, 17, 1,  40};
// Code 1 has a text and can be named by code but has no position here, hence 28 entries for codes
// 1 to 29.
const int ActiveHeightSystemKindList[28] = {25, 27, 28, 29, 2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                            12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 26};

namespace {
constexpr int kUndefinedText = 10;

bool Russian() { return GetKestrumLanguage() == 2; }

// Message numbers are the code plus a fixed offset: map type 19 is text 29, projection 33 is text
// 84, height system 27 is text 237. A code out of range falls to the text just before its block:
// 10, 51 or 210.
int MapTypeText(int code) { return code >= 1 && code <= 23 ? code + 10 : 10; }
int ProjectionText(int code) { return code >= 1 && code <= 40 ? code + 51 : 51; }
int HeightSystemText(int code) { return code >= 1 && code <= 29 ? code + 210 : 210; }

// The 8-bit text widened into a wide buffer of size bytes: the characters
// written with the terminator.
int Widen(const char* text, WCHAR* name, int size) {
  return static_cast<int>(CopyToWideBuffer(name, static_cast<size_t>(size), AnsiToUtf16(text)) + 1);
}
}  // namespace

int TProjectionData::EllipsoidCount() const { return SpheroidsCount; }
int TProjectionData::MapTypeCount() const { return Russian() ? 15 : 13; }
int TProjectionData::ProjectionCount() const { return 25; }
int TProjectionData::HeightSystemCount() const { return 28; }

int TProjectionData::EllipsoidNameByCode(int code, char* name, int size) const {
  if (!name || size < 1) return 0;
  if (code >= 1 && code < SpheroidsCount)
    return GetEllipsoidNameByNumber(Russian() ? 2 : 1, code, name, size) ? code : 0;
  if (code == kUserEllipsoid) {
    CopyToBuffer(name, static_cast<size_t>(size), Utf16ToAnsi(Russian() ? u"Пользовательский" : u"User defined"));
    return kUserEllipsoid;
  }
  CopyToBuffer(name, static_cast<size_t>(size), Utf16ToAnsi(_alltext2(kUndefinedText)));
  // A result of -1 still counts as an answer: EllipsoidNameByCodeUn tests only for 0, so it widens
  // this text and returns its length with the terminator.
  return -1;
}

int TProjectionData::EllipsoidNameByCodeUn(int code, WCHAR* name, int size) const {
  if (!name || size < 2) return 0;
  char answer[256];
  if (!EllipsoidNameByCode(code, answer, sizeof answer)) {
    _alltext2(kUndefinedText, name, size);
    return 0;
  }
  return Widen(answer, name, size);
}

int TProjectionData::MapTypeByCode(int code, char* name, int size) const {
  return name && size >= 1 ? _alltext2(MapTypeText(code), name, size) : 0;
}
int TProjectionData::MapTypeByCodeUn(int code, WCHAR* name, int size) const {
  return _alltext2(MapTypeText(code), name, size);
}
int TProjectionData::ProjectionNameByCode(int code, char* name, int size) const {
  return name && size >= 1 ? _alltext2(ProjectionText(code), name, size) : 0;
}
int TProjectionData::ProjectionNameByCodeUn(int code, WCHAR* name, int size) const {
  return _alltext2(ProjectionText(code), name, size);
}
int TProjectionData::HeightSystemNameByCode(int code, char* name, int size) const {
  return name && size >= 1 ? _alltext2(HeightSystemText(code), name, size) : 0;
}
int TProjectionData::HeightSystemNameByCodeUn(int code, WCHAR* name, int size) const {
  return _alltext2(HeightSystemText(code), name, size);
}

// The result is that of the by-code call, so position 1 returns 9 and position 8 returns 1000. The
// code is stored before the name is fetched and stays set when the name fails; a position outside
// 1 to 48 leaves both outputs alone.
int TProjectionData::GetEllipsoidByNumber(int number, LONG& code, char* name, int size) const {
  if (number < 1 || number > 48) return 0;
  code = SpheroidOrder[number - 1];
  return EllipsoidNameByCode(code, name, size);
}

int TProjectionData::GetMapTypeByNumber(int number, LONG& code, char* name, int size) const {
  if (!name || size <= 0 || number == 0) return 0;
  bool russian = Russian();
  int count = russian ? 15 : 13;
  if (number < 1 || number > count) {
    code = 0;
    _alltext2(kUndefinedText, name, size);
    return 0;
  }
  int type = russian ? ActiveMapTypeList[number - 1] : ActiveMapTypeListEn[number - 1];
  code = type >= 24 ? 0 : type;
  return MapTypeByCode(type, name, size);
}

namespace {
// Shared by the 8-bit and wide lookups of projections and height systems; byCode supplies the name
// and the result. count must be the length of list, as nothing else bounds the index. A null code
// only skips storing it.
template <class Char, class Name>
int ByPosition(const int* list, int count, int number, LONG* code, Char* name, int size, Name byCode) {
  if (!name || size <= 0 || number == 0) return 0;
  if (number < 1 || number > count) {
    name[0] = 0;
    if (code) *code = 0;
    return 0;
  }
  if (code) *code = list[number - 1];
  return byCode(list[number - 1], name, size);
}
}  // namespace

int TProjectionData::GetProjectionByNumber(int number, LONG* code, char* name, int size) const {
  return ByPosition(ActiveProjectionKindList, 25, number, code, name, size,
                    [this](int c, char* n, int s) { return ProjectionNameByCode(c, n, s); });
}
int TProjectionData::GetProjectionByNumberUn(int number, LONG* code, WCHAR* name, int size) const {
  return ByPosition(ActiveProjectionKindList, 25, number, code, name, size,
                    [this](int c, WCHAR* n, int s) { return ProjectionNameByCodeUn(c, n, s); });
}
int TProjectionData::GetHeightSystemByNumber(int number, LONG* code, char* name, int size) const {
  return ByPosition(ActiveHeightSystemKindList, 28, number, code, name, size,
                    [this](int c, char* n, int s) { return HeightSystemNameByCode(c, n, s); });
}
int TProjectionData::GetHeightSystemByNumberUn(int number, LONG* code, WCHAR* name, int size) const {
  return ByPosition(ActiveHeightSystemKindList, 28, number, code, name, size,
                    [this](int c, WCHAR* n, int s) { return HeightSystemNameByCodeUn(c, n, s); });
}

namespace {
// The exported 8-bit by-position forms fetch the name into a buffer of their
// own and copy it into the caller's only when the lookup gave a result, cut
// at the caller's last byte.
int CopyOut(int result, const char* answer, char* name, int size) {
  if (result) CopyToBuffer(name, static_cast<size_t>(size), answer);
  return result;
}
// Returns the characters written with the terminator, not the lookup's result: given room, a
// four-letter ellipsoid name answers 5 here, where the 8-bit form answers the ellipsoid code.
int CopyOutWide(int result, const char* answer, WCHAR* name, int size) {
  return result ? Widen(answer, name, size) : 0;
}
int CopyOutNarrow(int result, const WCHAR* answer, char* name, int size) {
  if (result) CopyToBuffer(name, static_cast<size_t>(size), Utf16ToAnsi(answer));
  return result;
}
}  // namespace

int EllipsoidByNumber(int number, LONG* code, char* name, int size) {
  char answer[1024];
  return CopyOut(TProjectionData().GetEllipsoidByNumber(number, *code, answer, sizeof answer), answer, name, size);
}

int EllipsoidByNumber(int number, LONG* code, WCHAR* name, int size) {
  char answer[1024];
  return CopyOutWide(TProjectionData().GetEllipsoidByNumber(number, *code, answer, sizeof answer), answer, name,
                     size);
}

int MapTypeByNumber(int number, LONG* code, char* name, int size) {
  char answer[1024];
  return CopyOut(TProjectionData().GetMapTypeByNumber(number, *code, answer, sizeof answer), answer, name, size);
}

int MapTypeByNumber(int number, LONG* code, WCHAR* name, int size) {
  char answer[1024];
  return CopyOutWide(TProjectionData().GetMapTypeByNumber(number, *code, answer, sizeof answer), answer, name, size);
}

// The result is that of the wide lookup into the local buffer, so it does not depend on the
// caller's size, even when the name is cut. sizeof answer is in bytes, the unit the lookup
// expects, not in characters.
int ProjectionByNumber(int number, LONG* code, char* name, int size) {
  WCHAR answer[1024];
  return CopyOutNarrow(TProjectionData().GetProjectionByNumberUn(number, code, answer, sizeof answer), answer, name,
                       size);
}

int HeightSystemByNumber(int number, LONG* code, char* name, int size) {
  WCHAR answer[1024];
  return CopyOutNarrow(TProjectionData().GetHeightSystemByNumberUn(number, code, answer, sizeof answer), answer,
                       name, size);
}

// The table is indexed by the kind itself, not by kind - 1, so the range test is what bounds the
// index.
int ProjectionParameters(int kind) { return kind >= 1 && kind <= 40 ? ProjectionParametersFlags[kind] : 0; }

}  // namespace kst
