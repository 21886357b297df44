// Editing of a classifier held in memory: the protocol every change follows
// (edit gate, counters, error codes, the check against changes made by
// someone else, compaction of object kinds), object kinds, semantics, the
// possible and obligatory semantics of kinds, defaults, value lists and the
// semantic lists of layers.
//
// Conventions: an editing function first tests that the classifier is open
// for editing (not null, object index present, write bit set). When it is
// not, the function returns 0 (or null) and leaves the error code as it was;
// otherwise it sets the error code to 0, and a failure inside stores one of
// the codes below. Each successful change adds 1 to the change counter;
// changes of the set or identity of kinds also raise the style counter.
// Kinds are numbered by internal code 1 .. number of kinds; kinds 1..15 are
// the service kinds. Everything an edit creates lives in the classifier's
// arena; an address obtained before an edit that grows a record may refer to
// the stale copy afterwards.
#ifndef KST_CLASSIFIER_RSC_EDIT_H
#define KST_CLASSIFIER_RSC_EDIT_H

#include <cstdint>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_access.h"

namespace kst {

// Error codes of classifier editing.
enum : int {
  kRscErrCodeUsed = 60200,        // external code and localization already used
  kRscErrNotAppended = 60201,     // an object kind could not be appended
  kRscErrBadKind = 60202,         // bad kind description or number, refused series change
  kRscErrSemCode = 60205,         // semantic code outside 1..65500
  kRscErrSemProtected = 60206,    // series gate, or a protected service semantic
  kRscErrSemExists = 60207,       // a semantic with that code exists
  kRscErrSemGateType = 60208,     // type change of a numeric series gate
  kRscErrSemGateRepeat = 60209,   // repeat-flag change of a series gate
  kRscErrDefRange = 60210,        // default outside minimum..maximum
};

#pragma pack(push, 1)
// The short kind description rscAppendObject takes.
struct RSCOBJ {
  uint32_t Code;     // external code
  uint16_t Local;    // localization (low byte)
  uint16_t Segment;  // layer (low byte in the OBJ record, 16 bits in the index)
  uint16_t Scale;    // scale flag (low byte)
  uint16_t Bot;      // lower visibility bound index (low byte)
  uint16_t Top;      // upper bound in stored form, 15 - index (low byte)
  char Name[32];     // 31 characters are copied
};
static_assert(sizeof(RSCOBJ) == 46);

// The short semantic description rscAppendSemantic takes.
struct RSCSEM {
  uint16_t Code;
  uint16_t Type;    // low byte
  uint16_t Repeat;  // low byte
  char Name[32];    // 31 characters copied
  char Unit[8];     // 7 characters copied
};
static_assert(sizeof(RSCSEM) == 46);
#pragma pack(pop)

// A full-name record {length, key, wide text} of `units` characters:
// `record` reused when it is long enough, else a new one from the arena;
// null with 60001 when there is no room.
char* rscStoreFullName(TMapRsc* rsc, char* record, uint32_t key, const char16_t* text, size_t units);

// True when the classifier is open for editing; the error code is then 0.
inline bool rscEditGate(TMapRsc* rsc) {
  if (!rsc || !rsc->IsWrite()) return false;
  rsc->Error(0);
  return true;
}

// Whether the map server's copy of a server classifier changed: > 0 when it
// did, 0 or less when not or when the link cannot tell. Installed by the
// server client; until then a server classifier's AdjustData answers 0.
using RscServerCheckFunction = int (*)(TMapRsc* rsc, HANDLE server, uint32_t mode, uint32_t style);
void InstallRscServerCheck(RscServerCheckFunction function);

// ---- Protocol ---------------------------------------------------------------
// Checks for changes of the classifier's source made by someone else, at most
// once per 500 ms: 1 nothing to do (or pending edits were just saved), 0 closed,
// failed, or only the cache of a shared server copy was cleared, -1 reloaded.
int rscAdjustData(TMapRsc* rsc);
// Removes the kinds marked deleted (from 16 on) and renumbers the rest; 1, or
// 0 when closed or when the classifier has no SEM table (after compacting).
int rscPress(TMapRsc* rsc);

// ---- Object kinds -------------------------------------------------------------
// 1 when the sign function suits the localization (0 line .. 5 template);
// 147, a compound sign, suits every one; a localization above 5 gives 0.
int rscGetImageSuitable(int local, int function);
// Appends a kind: internal code number of kinds + 1, identifier the largest
// + 1, key the localization's letter of "LSPTVC" and the code in ten digits
// (then 1, 2, ... while taken). With check, a used code and localization
// gives 60200. The new internal code, or 0 (60001 without memory).
int rscAppendObject(TMapRsc* rsc, const RSCOBJ* object, int check);
// Appends a kind from an application's description (length 64, else 60202;
// a used pair 60200; a failed append 60201) with its scale borders and the
// default sign of its localization (above 5: a line). Its code, or 0.
int rscAppendObjectDefaultView(TMapRsc* rsc, const RSCOBJECT* object);
// Gives the kind the default screen sign of its localization; 1, or 0 for a
// closed classifier or a bad kind. Needs no write access.
int rscCreateDefaultView(TMapRsc* rsc, int incode);
// Appends a copy of a kind under the code 1000000000 with its key, full
// name, signs, press flag and POS list; the copy's code, or 0.
int rscCopyObject(TMapRsc* rsc, int incode);
// Copies kind source onto kind target (not a series member); target, or 0.
int rscCopyObjectIncode(TMapRsc* rsc, int target, int source);
// Takes code, localization, layer, name, scale flag and borders from the
// description; a new localization gets suitable signs. n, or 0 (60200 for a
// used pair, 60202 for a bad kind or a refused change of a series member).
int rscUpdateObject(TMapRsc* rsc, int incode, RSCOBJECT* object);
// Marks a kind (16 and above, no series member) deleted: code 0, key " ", no
// defaults, no label relations pointing at it. n, or 0. Press removes it.
int rscDeleteObject(TMapRsc* rsc, int incode);
// Attribute setters: the stored value (as each says), or 0 on refusal.
uint32_t rscSetObjExcode(TMapRsc* rsc, int incode, uint32_t code);
int rscUpdateObjExcode(TMapRsc* rsc, int incode, uint32_t code);  // also the POS record; n
int rscSetObjLocal(TMapRsc* rsc, int incode, int local);          // 0..5
int rscUpdateObjLocal(TMapRsc* rsc, int incode, int local);       // also the POS record; n
// The layer; 1 without any change when the kind has it already.
int rscSetObjSegment(TMapRsc* rsc, int incode, int layer);
// Lines keep 0, 1, 3; areas 0, 2, 4 (else 2); points 0; labels and
// templates 1; vectors 0, 1. The stored direction.
int rscSetObjDirect(TMapRsc* rsc, int incode, int direct);
int rscSetObjScale(TMapRsc* rsc, int incode, int value);       // 0 or 1
int rscSetObjPress(TMapRsc* rsc, int incode, int value);       // 1
// Below 11 stores 0, above 250 stores 250; 1.
int rscSetObjPressLimit(TMapRsc* rsc, int incode, int value);
int rscSetObjScaleLimit(TMapRsc* rsc, int incode, int value);
int rscSetObjTop(TMapRsc* rsc, int incode, int index);  // stored 15 - index (0..15)
int rscSetObjBot(TMapRsc* rsc, int incode, int index);  // index 0..15
// Border flags from whether the lower (first) and upper (second) borders
// are exact: 0 both, 2 only the lower, 1 only the upper, 4 neither; 1.
int rscSetObjBotTopInclude(TMapRsc* rsc, int incode, int first, int second);
// Visibility bounds from two scale denominators (0 and 0 clear them without
// counting a change); needs no edit test; 60202 for a bad kind.
int rscSetObjectScaleBorder(TMapRsc* rsc, int incode, uint32_t lower, uint32_t upper);
// Hides point-like kinds (points, labels, templates) at scales smaller than
// the scale row's next value; the number of kinds changed.
int rscSetObjectView(TMapRsc* rsc, uint32_t scale);
// The stored key or name (31 characters), or null.
const char* rscSetObjKey(TMapRsc* rsc, int incode, const char* key);
const char* rscSetObjName(TMapRsc* rsc, int incode, const char* name);
// Full names of kinds (wide, up to 1024 characters): the byte length of the
// text + 2, or 0; needs no edit test. SetObjNameUnicode also fills an empty
// 8-bit name.
int rscSetObjectFullNameUn(TMapRsc* rsc, int incode, const char16_t* text);
int rscSetObjNameUnicode(TMapRsc* rsc, int incode, const char16_t* name);
int rscGetObjectFullNameSizeUn(TMapRsc* rsc, int incode);  // bytes with terminator, 0 none
void rscDeleteObjectFullNameUn(TMapRsc* rsc, int incode);
// Label relations (kinds from 16 on; 0 for others). Creates or updates the
// kind's relation for a semantic to the label or template kind with that
// identifier; a new one grows the OBJ record by 16 bytes (to 112 at least).
// The identifier, or 0 (60001 without memory).
int rscUpdateObjectRelate(TMapRsc* rsc, int incode, uint32_t code, uint32_t ident, const char* data, int number);
// Removes the kind's first relation for a semantic; its identifier, or 0.
int rscDeleteObjectRelate(TMapRsc* rsc, int incode, uint32_t code);
// Removes the kind's relations to an identifier (no change counted); the
// number removed.
int rscDeleteObjectRelateIdent(TMapRsc* rsc, int incode, uint32_t ident);
// Removes every label relation of every kind that refers to the label kind
// with that identifier; the number removed.
int rscDeleteObjectRelationText(TMapRsc* rsc, uint32_t ident);
// The first kind after start with a relation to the identifier, or 0.
int rscCheckRelation(TMapRsc* rsc, uint32_t ident, int start);

// ---- Semantics ------------------------------------------------------------------
// Appends a SEM record (short name "SEM<code>", width and decimals by type;
// type 16 is stored as 1); its address, or null (60207 for a present code
// or a classifier without SEM table, 60001 without memory).
char* rscAppendSemantic(TMapRsc* rsc, const RSCSEM* semantic);
// Appends from the full description: code 1..65500 (else 60205), service
// flag, short name, and for type 1 the common defaults. The code, or 0.
int rscAppendRscSemantic(TMapRsc* rsc, const RSCSEMANTICEX* semantic);
// Updates semantic code from the description (appends an unknown code);
// clear = 1 drops its value list and defaults. The (new) code, or 0:
// protected codes 32800..32810 are not renamed (no error code); 60206 series
// gate renamed, 60207 code taken, 60208/60209 type or repeat change of a
// series gate, 60210 default outside minimum..maximum. Trims semantic->Name.
int rscUpdateSemantic(TMapRsc* rsc, uint32_t code, RSCSEMANTICEX* semantic, int clear);
// Deletes a semantic and removes it from layer lists, POS lists and label
// relations; 1, or 0 (60206 for 32800..32810 and series gates).
int rscDeleteSemantic(TMapRsc* rsc, int code);
// 1 when no semantic has the code; needs only an open classifier.
int rscCheckSemanticCode(TMapRsc* rsc, uint32_t code);
// Field width and decimals (kept only for types 1, 16, 22); 1, or 0.
int rscSetSemDecimal(TMapRsc* rsc, uint32_t code, int size, int decimal);
// A composite text (type 0 only): repeatable and flagged; 1, or 0.
int rscSetSemComposite(TMapRsc* rsc, uint32_t code, int flag);

// ---- Possible and obligatory semantics of kinds -----------------------------------
// The series flag lets the lists of a series member change.
// The kind's POS record (a new empty one of 20 bytes when it had none).
char* rscAppendPos(TMapRsc* rsc, int incode, int series);
// Makes a semantic possible: its place among the codes when listed, else
// the new number of possible codes; codes of missing semantics are dropped.
int rscAppendPosSemantic(TMapRsc* rsc, int incode, uint32_t code, int series);
// As rscAppendPosSemantic; use 2 makes the semantic obligatory.
int rscAppendObjectSemantic(TMapRsc* rsc, int incode, uint32_t code, int use, int series);
// Removes a semantic (and its label relation) from the kind; n.
int rscDeletePosSemantic(TMapRsc* rsc, int incode, uint32_t code, int series);
// Possible to obligatory: the number of obligatory codes (or its place).
int rscSetTypeMustSemantic(TMapRsc* rsc, int incode, uint32_t code, int series);
// Obligatory to possible: the number of codes (or its place among the
// possible ones; 0 when not listed).
int rscSetTypePosSemantic(TMapRsc* rsc, int incode, uint32_t code, int series);
// Display order: the given codes first, the others after them; m + p.
int rscSetObjSemanticOrder(TMapRsc* rsc, int incode, int count, const uint32_t* codes);
int rscGetObjSemOrderNumber(TMapRsc* rsc, int incode, uint32_t code);
int rscIsObjSemOrdered(TMapRsc* rsc, int incode);
// out[j]: the 1-based position in codes of the j-th code in the kind's order.
int rscSortObjSemantic(TMapRsc* rsc, int incode, int count, const uint32_t* codes, int32_t* out);

// ---- Defaults ----------------------------------------------------------------------
// Kind 0 is common to all kinds. Minimum becomes the smaller of minimum and
// maximum, a default outside them the minimum. The SEM record, or null.
char* rscAppendDef(TMapRsc* rsc, int incode, uint32_t code, float minimum, float value, float maximum);
char* rscUpdateDef(TMapRsc* rsc, int incode, uint32_t code, float minimum, float value, float maximum);
char* rscDeleteDef(TMapRsc* rsc, int incode, uint32_t code);
int rscDeleteDefObject(TMapRsc* rsc, int incode);

// ---- Value lists ---------------------------------------------------------------------
// 1 when the numeric semantic has a value list without the value.
int rscCheckClassificatorCode(TMapRsc* rsc, uint32_t code, uint32_t value);
// Renames the value at position 1..count; the position, or 0.
int rscUpdateClassificatorName(TMapRsc* rsc, uint32_t code, int position, const char* name);

// ---- Semantic lists of layers -----------------------------------------------------------
int rscAppendSegSemCode(TMapRsc* rsc, int layer, uint32_t code);  // new count, 0 when listed
int rscDeleteSegSemCode(TMapRsc* rsc, int layer, uint32_t code);  // 1, 0 when not listed
// The layer's list from its kinds' obligatory (and, without the flag,
// possible) semantics; the SEG record, or null.
char* rscBuildSegmentSemantic(TMapRsc* rsc, int layer, int obligatory);
int rscGetSegSemCount(TMapRsc* rsc, int layer);
// Trims the name in place; refused when another layer has it. 1, or 0.
int rscSetSegShortName(TMapRsc* rsc, int layer, char* name);

namespace rscedit {
// Shared by the editing files.
inline constexpr uint32_t kObjRecordSize = 112;
inline constexpr uint32_t kCopyExcode = 1000000000u;
// A kind number that names an OBJ record.
bool ValidKind(TMapRsc* rsc, int incode);
// The SEM record of a code by a walk of the table, or null.
char* SemRecord(TMapRsc* rsc, uint32_t code);
// The scale row the header selects.
const uint32_t* ScaleRow(TMapRsc* rsc);
// Copies up to n characters of a text into a field of n + 1 bytes, cleared.
void CopyField(char* field, size_t size, const char* text, size_t n);
// The number of codes (obligatory and possible) of a POS record; 0 for none.
uint32_t PosCodeCount(const char* pos);
// Removes entry k (0-based) of a semantic's defaults list; counts a change.
void DeleteDefAt(TMapRsc* rsc, uint32_t code, uint32_t k);
}  // namespace rscedit

}  // namespace kst

#endif
