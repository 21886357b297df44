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
// The suitable sign functions of a localization (147 suits every one); 1 or 0.
int rscGetImageSuitable(int local, int function);
int rscAppendObject(TMapRsc* rsc, const RSCOBJ* object, int check);
int rscAppendObjectDefaultView(TMapRsc* rsc, const RSCOBJECT* object);
int rscCreateDefaultView(TMapRsc* rsc, int incode);
int rscCopyObject(TMapRsc* rsc, int incode);
int rscCopyObjectIncode(TMapRsc* rsc, int target, int source);
int rscUpdateObject(TMapRsc* rsc, int incode, RSCOBJECT* object);
int rscDeleteObject(TMapRsc* rsc, int incode);
uint32_t rscSetObjExcode(TMapRsc* rsc, int incode, uint32_t code);
int rscUpdateObjExcode(TMapRsc* rsc, int incode, uint32_t code);
int rscSetObjLocal(TMapRsc* rsc, int incode, int local);
int rscUpdateObjLocal(TMapRsc* rsc, int incode, int local);
int rscSetObjSegment(TMapRsc* rsc, int incode, int layer);
int rscSetObjDirect(TMapRsc* rsc, int incode, int direct);
int rscSetObjScale(TMapRsc* rsc, int incode, int value);
int rscSetObjPress(TMapRsc* rsc, int incode, int value);
int rscSetObjPressLimit(TMapRsc* rsc, int incode, int value);
int rscSetObjScaleLimit(TMapRsc* rsc, int incode, int value);
int rscSetObjTop(TMapRsc* rsc, int incode, int index);
int rscSetObjBot(TMapRsc* rsc, int incode, int index);
int rscSetObjBotTopInclude(TMapRsc* rsc, int incode, int first, int second);
// Visibility bounds from two scale denominators; needs no edit test; 60202
// for a bad kind.
int rscSetObjectScaleBorder(TMapRsc* rsc, int incode, uint32_t lower, uint32_t upper);
// Hides the point-like kinds beyond the scale; the number of kinds changed.
int rscSetObjectView(TMapRsc* rsc, uint32_t scale);
const char* rscSetObjKey(TMapRsc* rsc, int incode, const char* key);
const char* rscSetObjName(TMapRsc* rsc, int incode, const char* name);
// Full names of kinds: the byte length of the text + 2, or 0.
int rscSetObjectFullNameUn(TMapRsc* rsc, int incode, const char16_t* text);
int rscSetObjNameUnicode(TMapRsc* rsc, int incode, const char16_t* name);
int rscGetObjectFullNameSizeUn(TMapRsc* rsc, int incode);
void rscDeleteObjectFullNameUn(TMapRsc* rsc, int incode);
// Removes every label relation of every kind that refers to the label kind
// with that identifier; the number removed.
int rscDeleteObjectRelationText(TMapRsc* rsc, uint32_t ident);
// Removes the kind's label relations for a semantic; the number removed.
int rscDeleteObjectRelate(TMapRsc* rsc, int incode, uint32_t code);

// ---- Semantics ------------------------------------------------------------------
char* rscAppendSemantic(TMapRsc* rsc, const RSCSEM* semantic);
int rscAppendRscSemantic(TMapRsc* rsc, const RSCSEMANTICEX* semantic);
int rscUpdateSemantic(TMapRsc* rsc, uint32_t code, RSCSEMANTICEX* semantic, int clear);
int rscDeleteSemantic(TMapRsc* rsc, int code);
int rscCheckSemanticCode(TMapRsc* rsc, uint32_t code);
int rscSetSemDecimal(TMapRsc* rsc, uint32_t code, int size, int decimal);
int rscSetSemComposite(TMapRsc* rsc, uint32_t code, int flag);

// ---- Possible and obligatory semantics of kinds -----------------------------------
char* rscAppendPos(TMapRsc* rsc, int incode, int series);
int rscAppendPosSemantic(TMapRsc* rsc, int incode, uint32_t code, int series);
int rscAppendObjectSemantic(TMapRsc* rsc, int incode, uint32_t code, int use, int series);
int rscDeletePosSemantic(TMapRsc* rsc, int incode, uint32_t code, int series);
int rscSetTypeMustSemantic(TMapRsc* rsc, int incode, uint32_t code, int series);
int rscSetTypePosSemantic(TMapRsc* rsc, int incode, uint32_t code, int series);
int rscSetObjSemanticOrder(TMapRsc* rsc, int incode, int count, const uint32_t* codes);
int rscGetObjSemOrderNumber(TMapRsc* rsc, int incode, uint32_t code);
int rscIsObjSemOrdered(TMapRsc* rsc, int incode);
int rscSortObjSemantic(TMapRsc* rsc, int incode, int count, const uint32_t* codes, int32_t* out);

// ---- Defaults ----------------------------------------------------------------------
char* rscAppendDef(TMapRsc* rsc, int incode, uint32_t code, float minimum, float value, float maximum);
char* rscUpdateDef(TMapRsc* rsc, int incode, uint32_t code, float minimum, float value, float maximum);
char* rscDeleteDef(TMapRsc* rsc, int incode, uint32_t code);
int rscDeleteDefObject(TMapRsc* rsc, int incode);

// ---- Value lists ---------------------------------------------------------------------
int rscCheckClassificatorCode(TMapRsc* rsc, uint32_t code, uint32_t value);
int rscUpdateClassificatorName(TMapRsc* rsc, uint32_t code, int position, const char* name);

// ---- Semantic lists of layers -----------------------------------------------------------
int rscAppendSegSemCode(TMapRsc* rsc, int layer, uint32_t code);
int rscDeleteSegSemCode(TMapRsc* rsc, int layer, uint32_t code);
char* rscBuildSegmentSemantic(TMapRsc* rsc, int layer, int obligatory);
int rscGetSegSemCount(TMapRsc* rsc, int layer);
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
