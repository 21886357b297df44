// What a document tells about its main map and about map files that are
// not open: names, folder, type, extent, sheets and their registers,
// nomenclatures, layers, object counts, sheet frames and frame objects,
// storage limits. Functions over a document answer 0, 0.0, null or an
// empty text while the main map's storage is closed, as each says.
#ifndef KST_DOCUMENT_DOCINFO_H
#define KST_DOCUMENT_DOCINFO_H

#include "document/kst_kestrum.h"
#include "kstmap/mapinfo.h"

namespace kst {

class TObjectInfo;

namespace docinfo {

// ---- texts into callers' buffers (sizes in bytes) ----
// Copies an 8-bit text into a buffer, always terminated (the buffer is
// emptied first): 1, or 0 for a null text or buffer or a size below 1.
int CopyAnsi(const char* text, char* buffer, int size);
// Converts an 8-bit text into at most size / 2 characters and terminates
// the last one: the characters written, 0 for a null text or a size below 2.
int CopyAnsiToWide(const char* text, char16_t* buffer, int size);
// The text, or the library's empty text for null.
inline const char* OrEmpty(const char* text) { return text ? text : ""; }
// As CopyAnsiToWide, 0 also for an empty text.
int CopyAnsiToWideNotEmpty(const char* text, char16_t* buffer, int size);

// ---- the main map ----
// The main map of a document whose storage is open, else null.
TDocMap* OpenMainMap(TKestrum* doc);
int MapScale(TKestrum& doc);
const char* MapName(TKestrum* doc);
// The name into a buffer: 1, or 0 (the buffer emptied) while closed.
int MapNameEx(TKestrum* doc, char* buffer, int size);
const char* MapPath(TKestrum* doc);
int MapPathUn(TKestrum& doc, char16_t* buffer, int size);
int MapType(TKestrum& doc);
// Corner 0 X1, 1 Y1, 2 X2, 3 Y2 of the main map's extent in the
// document's plane.
double MapExtent(TKestrum& doc, int corner);
int ListCount(TKestrum& doc);
// The zero head's count (deleted objects included); 0 without storage.
int ObjectCount(TKestrum& doc, int sheet);
// Objects of the sheet not marked deleted.
int RealObjectCount(TKestrum& doc, int sheet);

// ---- registers ----
// The sheet's registers: its object count, -1 for an empty sheet, 0 when
// the map is closed or has no such sheet.
int MapInfoEx(TKestrum& doc, int sheet, MAPREGISTEREX* reg, LISTREGISTER* list);
// The same into the 128-byte form: 1 when answered, else 0.
int MapInfo(TKestrum& doc, int sheet, MAPREGISTER* reg, LISTREGISTER* list);
int MapInfoByNameEx(const char16_t* name, int sheet, MAPREGISTEREX* reg, LISTREGISTER* list);
int MapInfoByName(const char16_t* name, int sheet, MAPREGISTER* reg, LISTREGISTER* list);
int MapInfoByNameAnsi(const char* name, int sheet, MAPREGISTER* reg, LISTREGISTER* list);
int MapInfoByNameExAnsi(const char* name, int sheet, MAPREGISTEREX* reg, LISTREGISTER* list);
int RscByNameUn(const char16_t* name, char16_t* buffer, int size);
int RscByName(const char* name, char* buffer, int size);

// ---- nomenclatures ----
int CheckNomenclatureUn(const char16_t* name, int mapType, int32_t scale);
int FileNameFromNomenclatureUn(char16_t* buffer, int size, const char16_t* name);
double AxisMeridianFromNomenclature(const char* name);
// The sheet register of the nomenclature in sheet->Nomenclature computed in
// the system of the document's main map (sheet 1) or, without document, of
// reg: 1, or 0.
int CalcTopographicSheet(TKestrum* doc, MAPREGISTER* reg, LISTREGISTER* sheet);
int CalcTopographicSheetEx(TKestrum* doc, MAPREGISTEREX* reg, LISTREGISTER* sheet);

// ---- layers and sheets ----
int LayerNameEx(TKestrum& doc, int layer, char* buffer, int size);
int LayerNameUn(TKestrum& doc, int layer, char16_t* buffer, int size);
// The nomenclature of a sheet of the main map; null below 1.
const char* ListName(TKestrum* doc, int sheet);
const char* SheetName(TKestrum* doc, int sheet);
// The sheet name through UTF-16 into the caller's buffer: bytes written.
int SheetNameEx(TKestrum& doc, int sheet, char* buffer, int size);
int ListNumberByName(TKestrum& doc, const char16_t* name);
int ListNumberByNameAnsi(TKestrum& doc, const char* name);
// mapWhatListLayoutIs: 0 for a null name, -1 for a null document.
int WhatListLayoutIsAnsi(TKestrum* doc, const char* name);

// ---- frames and limits ----
int ListFrame(TKestrum& doc, int sheet, DFRAME& frame);
// Loads the sheet's frame object into the handle, or builds it there for
// topographic maps in sheet units; the map is not written.
int ListFrameObject(TKestrum& doc, int sheet, TObjectInfo& info);
// As ListFrameObject, building for any map and writing the built object
// to a map in sheet units.
int CreateListFrameObject(TKestrum& doc, int sheet, TObjectInfo& info);
int SetActiveListCountLimit(TKestrum& doc, int limit);
int SetMemoryLimit(TKestrum& doc, int kilobytes);

}  // namespace docinfo

// The nomenclature of a sheet of the document's main map; null for a null
// document or a number below 1.
KST_EXPORT const char* kstWhatListNameByNumber(TKestrum* doc, int sheet);
// The number of the document's map holding a sheet of that name, -1 when
// none or for a null document or name.
KST_EXPORT int kstWhatListLayoutIs(TKestrum* doc, const char16_t* name);

}  // namespace kst

#endif
