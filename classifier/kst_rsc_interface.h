// The steps behind the exported classifier functions that are more than one
// call of the classifier: opening and creating classifiers of their own,
// committing, closing, and the text copies into caller buffers.
#ifndef KST_CLASSIFIER_RSC_INTERFACE_H
#define KST_CLASSIFIER_RSC_INTERFACE_H

#include <cstddef>
#include <cstdint>

#include "classifier/kst_maprsc.h"
#include "kstdefs.h"

namespace kst {

// The classifier behind a handle of the interface; whether it is open; the
// static empty text that text functions give on failure.
inline TMapRsc* RscOfHandle(HRSC handle) { return reinterpret_cast<TMapRsc*>(handle); }
inline bool RscHandleOpen(HRSC handle) { return handle && RscOfHandle(handle)->IsActive(); }
extern const char* const kRscNoText;

// The classifier of a document's map (user map 0: the main map); installed
// by the document. Until then mapGetRscIdent gives null.
struct RscDocumentAccess {
  TMapRsc* (*classifierOf)(HMAP document, HSITE site) = nullptr;
};
void InstallRscDocumentAccess(const RscDocumentAccess& access);
RscDocumentAccess CurrentRscDocumentAccess();
TMapRsc* RscOfDocument(HMAP document, HSITE site);

// The writer of a classifier as an XML schema of its feature types;
// installed by the exchange formats. Until then mapRscSaveToXSD and its
// twins give 0.
struct RscSchemaWriter {
  // Writes the schema file; groupsName names a file grouping layers into
  // feature types (may be null), annotation and prefix may be null. 1, or 0.
  int (*saveToXsd)(TMapRsc* rsc, const char16_t* schemaName, const char16_t* groupsName, const char16_t* annotation,
                   int groupsOnly, const char16_t* prefix) = nullptr;
};
void InstallRscSchemaWriter(const RscSchemaWriter& writer);
RscSchemaWriter CurrentRscSchemaWriter();
int RscSaveToXsd(TMapRsc* rsc, const char16_t* schemaName, const char16_t* groupsName, const char16_t* annotation,
                 int groupsOnly, const char16_t* prefix);

// A new classifier object opened read and write, flagged as opened through
// the interface; on failure the error message with the path, and null.
TMapRsc* RscApiOpen(const char16_t* path);
// A new classifier created with the standard semantics and committed; with
// key 1 its objects name their kind by key. Null on failure.
TMapRsc* RscApiCreate(const char16_t* path, const RSCCREATE* create, const PALETTE256* palette, int key);
// The wide creation record turned into the 8-bit one.
RSCCREATE RscCreateFromWide(const char16_t* name, const char16_t* type, const char16_t* code, int32_t scale,
                            int32_t language);
// Writes pending changes; a changed classifier of the map server goes
// through a temporary file that it is reloaded from.
int RscApiCommit(TMapRsc* rsc);
// Destroys a classifier opened through the interface; 0 for any other.
int RscApiClose(TMapRsc* rsc);

// Copies of texts into caller buffers: 8-bit ones of size characters, wide
// ones of size bytes; the last position is always 0. 1, or 0 for a missing
// buffer or size (wide: below 2) or, with nonEmpty, an empty text.
int RscCopyText(char* buffer, int size, const char* text, bool nonEmpty = false);
int RscCopyWide(char16_t* buffer, int size, const char16_t* text, bool nonEmpty = false);
// The full path as 8-bit text.
int RscFileNameAnsi(TMapRsc* rsc, char* buffer, int size);
int RscSetScaleTableNumber(TMapRsc* rsc, int number);

// ---- Layers --------------------------------------------------------------------
// The layer's name set, made unique among layer names with "~00".."~99"
// when another layer has it, and copied back into name when size > 0. 1
// when set as given, 2 with a suffix, 0 on failure.
int RscSetSegCheckedName(TMapRsc* rsc, int layer, char* name, int size);
// The short name set from a copy of the text (259 characters at most).
int RscSetSegShortName(TMapRsc* rsc, int layer, const char* key);
// The 8-bit short name in a wide buffer of size bytes: the characters
// written, 0 when the layer has none.
int RscSegShortNameUn(TMapRsc* rsc, int layer, char16_t* buffer, int size);
// Layer by wide name or short name; 0 when none (a null short name: 60005).
int RscSegmentByNameUn(TMapRsc* rsc, const char16_t* name);
int RscSegmentByShortNameUn(TMapRsc* rsc, const char16_t* name);
// The layer's seek semantics (up to four codes of its extension item).
int RscSegSeekCount(TMapRsc* rsc, int layer);
int RscSegSeekCode(TMapRsc* rsc, int layer, int number);
int RscSegSeekFlag(TMapRsc* rsc, int layer, uint32_t code);
// Adds (flag non-zero) or removes a seek semantic: 1, or 0 when the layer
// is unknown, layer 0, four are listed already or the code is not there.
int RscSetSegSeekFlag(TMapRsc* rsc, int layer, uint32_t code, int flag);

// ---- Object kinds ----------------------------------------------------------------
// Kinds of a layer in internal-code order: their number, and the internal
// code of the number-th (from 1), 0 when none.
int RscKindsInLayer(TMapRsc* rsc, int layer);
int RscKindInLayer(TMapRsc* rsc, int layer, int number);
// The same through a document's main map (0 until the document is built).
TMapRsc* RscOfMainMap(HMAP document);
// The 8-bit name of the layer's number-th kind, the static empty text when none.
const char* RscKindNameInLayer(TMapRsc* rsc, int layer, int number);
int RscKindNameInLayerUn(TMapRsc* rsc, int layer, int number, char16_t* buffer, int size);
// The wide name converted into an 8-bit buffer: the bytes written.
int RscKindNameInLayerAnsi(TMapRsc* rsc, int layer, int number, char* buffer, int size);
// The 8-bit name copied: 1, or 0 (size below 2, no kind, empty name).
int RscKindNameInLayerEx(TMapRsc* rsc, int layer, int number, char* buffer, int size);
// The member of a series by its number (1 for a kind outside a series).
int RscKindByNumber(TMapRsc* rsc, uint32_t code, int local, int number);
int RscKindByKeyUn(TMapRsc* rsc, const char16_t* key);
// The key in a wide buffer when one is given; 1 when the kind has a key.
int RscKindKeyUn(TMapRsc* rsc, int incode, char16_t* buffer, int size);
// Relations of a kind (16-byte records after its object record, kinds
// above 15 only): their number; the relation for a semantic code or at a
// 1-based position copied with its first word turned from the related
// kind's identifier into its internal code. The identifier of the related
// kind (rscGetObjectRelate), non-zero for a position found, or 0.
int rscGetObjectRelateCount(TMapRsc* rsc, int incode);
int rscGetObjectRelate(TMapRsc* rsc, int incode, uint32_t code, char* relation);
int rscGetObjectRelateOrder(TMapRsc* rsc, int incode, int position, char* relation);
// The internal code of the kind related through a semantic code, or 0.
int RscRelatedKind(TMapRsc* rsc, int incode, uint32_t code);
// The first kind above start whose text matches the pattern (kind 1 the
// external code, 2 the key, 4 the name; any other kind gives the first code
// above start), compared by mapCompareString; 0 when none.
int RscSeekKind(TMapRsc* rsc, int start, int kind, const char* pattern);
// Sets a key no other kind has; the key, or the static empty text.
const char* RscSetKindKey(TMapRsc* rsc, int incode, const char* key);
// Whether the bottom (top) display-scale border belongs to the visible range.
int RscBottomIncluded(TMapRsc* rsc, int incode);
int RscTopIncluded(TMapRsc* rsc, int incode);

// ---- Semantics ----------------------------------------------------------------------
// The short (88-byte) and interface (112-byte) records of a semantic are
// filled from its description; the short record's use field and the
// interface record's reserved field are left as they were. The describe
// call's result.
int RscDescribeShort(TMapRsc* rsc, char* record, uint32_t code);
int RscDescribeInterface(TMapRsc* rsc, char* record, uint32_t code);
// A description made from a short record (use, width, decimals and short
// name 0), appended or updated.
int RscAppendShortSemantic(TMapRsc* rsc, const char* record);
int RscUpdateShortSemantic(TMapRsc* rsc, uint32_t code, const char* record, int flag);
int RscApplySemantic(TMapRsc* rsc, uint32_t code, int32_t* possible, int32_t* obligatory, int32_t* series);
// The name of a semantic through a document: null when its classifier is not open.
const char* RscDocumentSemanticName(HMAP document, uint32_t code);
// Lists of semantics of an object kind by list type.
int RscKindSemanticCount(TMapRsc* rsc, int incode, int type);
int RscKindSemanticCode(TMapRsc* rsc, int incode, int number, int type);
int RscUpdateKindSemantic(TMapRsc* rsc, int incode, uint32_t code, int type);
int RscDeleteKindSemantic(TMapRsc* rsc, int incode, uint32_t code);
// Value lists by 1-based entry.
const char* RscValueShortName(TMapRsc* rsc, uint32_t code, uint32_t value);
int RscAppendValue(TMapRsc* rsc, uint32_t code, uint32_t value, const char* name);
int RscAppendValueUn(TMapRsc* rsc, uint32_t code, uint32_t value, const char16_t* name);
int RscRenameValueUn(TMapRsc* rsc, uint32_t code, int entry, const char16_t* name);
const char* RscValueKey(TMapRsc* rsc, uint32_t code, int entry);
int RscSetValueKey(TMapRsc* rsc, uint32_t code, int entry, const char* key);
int RscValueFullName(TMapRsc* rsc, uint32_t code, int entry, char16_t* buffer, int size);
int RscSetValueFullName(TMapRsc* rsc, uint32_t code, int entry, const char16_t* name);

// ---- Signs ----------------------------------------------------------------------------
// Element `number` (from 1) of a graphic description of `available` bytes
// (IMGDRAW head, then elements {u16 length, u16 function, parameters}): its
// address, or null when it does not lie wholly inside; the element count.
const char* RscDrawElement(const char* draw, size_t available, int number);
int RscDrawCount(const char* draw, size_t available);
// The print sign record with the print flag when the kind has one, else the
// effective screen record; null when none.
const char* RscSignRecord(TMapRsc* rsc, int incode, int print);
int RscPrintFunction(TMapRsc* rsc, int incode);
// Primitives of a sign: one for a simple sign, the elements of a draw list
// (147); numbers count from 1.
int RscPrimitiveCount(TMapRsc* rsc, int incode, int print);
int RscPrimitiveFunction(TMapRsc* rsc, int incode, int number, int print);
const char* RscPrimitiveParameters(TMapRsc* rsc, int incode, int number, int print);
int RscPrimitiveLength(TMapRsc* rsc, int incode, int number, int print);
int RscImageSuitable(TMapRsc* rsc, int local, int incode);
int RscDeletePrintSign(TMapRsc* rsc, int incode);

}  // namespace kst

#endif
