/*
 * Turns calls on classifier handles into steps on TMapRsc and the rsc functions, adding the range
 * checks, text conversion and buffer limits those steps need. Opening or creating yields an object
 * the caller owns, marked with an interface flag that closing demands before it deletes. Wide
 * texts are converted to 8-bit ones, cut to a fixed length and passed on; results go into caller
 * buffers or come back as pointers. Semantics and signs are also handled as raw byte records at
 * fixed offsets. The only state kept here is two process-wide tables of installed functions, which
 * stay null until another module fills them.
 */
#include "classifier/kst_rsc_interface.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "classifier/kst_rsc_access.h"
#include "classifier/kst_rsc_bytes.h"
#include "classifier/kst_rsc_create.h"
#include "classifier/kst_rsc_edit.h"
#include "classifier/kst_rsc_query.h"
#include "classifier/kst_rsc_signs.h"
#include "classifier/kst_rsc_rewrite.h"
#include "kstmap/messages.h"
#include "kstmap/numbers.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"

namespace kst {

namespace {
// Both tables start with null function pointers, so the wrappers below test the pointer before
// they call through it. Installing replaces the whole table by assignment.
RscDocumentAccess g_document;
RscSchemaWriter g_schema;
const char kNoTextBuffer[] = "";
}  // namespace

// One static address shared by the text functions here; callers may read it at any time and must
// not free it.
const char* const kRscNoText = kNoTextBuffer;

void InstallRscDocumentAccess(const RscDocumentAccess& access) { g_document = access; }
RscDocumentAccess CurrentRscDocumentAccess() { return g_document; }

// A classifier that the document returns but that is not active counts as none, so callers need
// only a null test.
TMapRsc* RscOfDocument(HMAP document, HSITE site) {
  if (!document || !g_document.classifierOf) return nullptr;
  TMapRsc* rsc = g_document.classifierOf(document, site);
  return rsc && rsc->IsActive() ? rsc : nullptr;
}

void InstallRscSchemaWriter(const RscSchemaWriter& writer) { g_schema = writer; }
RscSchemaWriter CurrentRscSchemaWriter() { return g_schema; }

// The schema name is required and the classifier must be active; the other texts are passed on
// unchecked, so the installed writer has to accept null for the optional ones. rsc itself must not
// be null.
int RscSaveToXsd(TMapRsc* rsc, const char16_t* schemaName, const char16_t* groupsName, const char16_t* annotation,
                 int groupsOnly, const char16_t* prefix) {
  if (!schemaName || !rsc->IsActive() || !g_schema.saveToXsd) return 0;
  return g_schema.saveToXsd(rsc, schemaName, groupsName, annotation, groupsOnly, prefix);
}

// The unique_ptr destroys the half-opened object on failure; only release() on success hands
// ownership to the caller, who ends it with RscApiClose.
TMapRsc* RscApiOpen(const char16_t* path) {
  if (!path) return nullptr;
  auto rsc = std::make_unique<TMapRsc>();
  if (rsc->OpenRsc(path, 0) != 1) {
    // Reported while the object still exists, because the code comes from it; 60006 stands in when
    // the classifier recorded no error of its own.
    mapErrorMessageUn(rsc->Error() ? rsc->Error() : 60006, path);
    return nullptr;
  }
  // Without this flag RscApiClose would refuse the object and it would never be deleted through
  // the interface.
  rscSetApiOpenFlag(rsc.get(), 1);
  return rsc.release();
}

TMapRsc* RscApiCreate(const char16_t* path, const RSCCREATE* create, const PALETTE256* palette, int key) {
  if (!path) return nullptr;
  auto rsc = std::make_unique<TMapRsc>();
  if (rscCreateRsc(rsc.get(), path, create, palette, 1) != 1) return nullptr;
  rscSetApiOpenFlag(rsc.get(), 1);
  // The code type has to be set before the commit below, so that it is among the changes written.
  if (key) rscSetRscObjectCodeType(rsc.get(), 1);
  RscApiCommit(rsc.get());
  return rsc.release();
}

RSCCREATE RscCreateFromWide(const char16_t* name, const char16_t* type, const char16_t* code, int32_t scale,
                            int32_t language) {
  RSCCREATE c = {};
  // Two limits apply: units bounds how far the wide text is read, so it need not be terminated
  // when it fills its field, and size bounds the 8-bit field written.
  auto put = [](char* field, size_t size, const char16_t* text, size_t units) {
    std::string ansi = Utf16ToAnsi(std::u16string_view(text, WideLength(text, units)));
    CopyToBuffer(field, size, ansi);
  };
  put(c.Name, 32, name, 32);
  put(c.Type, 32, type, 32);
  put(c.Code, 8, code, 8);
  c.Scale = scale;
  c.Language = language;
  return c;
}

// A local classifier, or one without changes, takes the plain commit. Only a changed one that is
// not local goes the longer way through a temporary file.
int RscApiCommit(TMapRsc* rsc) {
  if (!rsc) return 0;
  if (rsc->IsLocalPlace() || !rsc->IsModify()) return rscCommit(rsc);
  // A changed classifier of the map server: written whole into a temporary
  // file of a unique name, then reloaded from it, which sends the content
  // to the server.
  std::u16string temp = CreateTempFileName(TempFolderWide(), u"RSC", u"");
  if (temp.empty()) return 0;
  // Remembered before the reload and put back after it, whatever the result, so that RscApiClose
  // still accepts the object after a commit.
  int api = rsc->ApiOpenFlag();
  // The reload runs only when the save succeeded; otherwise the result is 0 and the content in
  // memory is not replaced.
  int result = rsc->SaveAs(temp.c_str()) ? rsc->LoadRscFrom(temp.c_str()) : 0;
  rsc->ApiOpenFlag(api);
  DeleteFile(temp);
  return result;
}

// With 0 the object is untouched and still usable; after 1 the pointer is dead and must not be
// used again.
int RscApiClose(TMapRsc* rsc) {
  if (!rsc || !rsc->ApiOpenFlag()) return 0;
  delete rsc;
  return 1;
}

// A text that is too long is cut and still counts as copied: size 4 and "abcdef" give "abc" and 1.
// When 0 is returned the buffer has not been written.
int RscCopyText(char* buffer, int size, const char* text, bool nonEmpty) {
  if (!buffer || size <= 0 || !text || (nonEmpty && !*text)) return 0;
  size_t n = strnlen(text, size_t(size) - 1);
  std::memcpy(buffer, text, n);
  buffer[n] = 0;
  // The last byte is written even for a short text, so size must never exceed the real buffer.
  // Bytes between the text's end and this one keep their old content.
  buffer[size - 1] = 0;
  return 1;
}

// The size is in bytes, so the last character index is size / 2 - 1: size 10 holds five
// characters, the fifth being the closing zero. An odd size loses its last byte.
int RscCopyWide(char16_t* buffer, int size, const char16_t* text, bool nonEmpty) {
  if (!buffer || size < 2 || !text || (nonEmpty && !*text)) return 0;
  CopyToWideBuffer(buffer, size_t(size), text);
  buffer[size / 2 - 1] = 0;
  return 1;
}

int RscFileNameAnsi(TMapRsc* rsc, char* buffer, int size) {
  if (!rsc || !buffer || size < 1) return 0;
  char16_t wide[260] = {};
  if (!rsc->GetRscName(wide, sizeof wide)) return 0;
  return RscCopyText(buffer, size, Utf16ToAnsi(std::u16string_view(wide, WideLength(wide, 260))).c_str());
}

// Number 1 becomes 0 and every other number becomes 1, so 0 selects the same table as 2.
int RscSetScaleTableNumber(TMapRsc* rsc, int number) {
  return rsc->IsActive() ? rsc->ScaleTableNumber(number - 1 ? 1 : 0) : 0;
}

// ---- Layers --------------------------------------------------------------------

int RscSetSegCheckedName(TMapRsc* rsc, int layer, char* name, int size) {
  if (!name || !rsc->IsActive() || layer < 0 || layer >= rsc->GetSegCount()) return 0;
  // At most 31 characters are read whatever size says, so name must be terminated or have that
  // many readable bytes.
  std::string base(name, strnlen(name, 31));
  std::string wanted = base;
  // The stem a suffix goes behind: at most 28 characters, without an
  // earlier suffix.
  std::string stem = base.substr(0, base.size() > 27 ? 28 : base.size());
  // An earlier suffix is dropped so that suffixes do not pile up: "Roads~05" has "~" third from
  // the end and gives the stem "Roads", then "Roads~00". With at most 28 characters in the stem, a
  // suffixed name stays within 31.
  if (stem.size() >= 3 && stem[stem.size() - 3] == '~') stem.resize(stem.size() - 3);
  int result = 1;
  for (int n = 0; n <= 100; ++n) {
    // The lookup gives 0 both for layer 0 and for no match, so the error code tells them apart: 0
    // without an error means layer 0 has the name. The layer's own name does not count as taken.
    int other = rscGetElementbyName(rsc, wanted.c_str(), 1);
    bool taken = other != layer && (other != 0 || rsc->Error() == 0);
    if (!taken) break;
    // This pass only tests the candidate "~99" made by the pass before; if that is taken too, the
    // layer keeps its old name.
    if (n == 100) return 0;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "~%02d", n);
    wanted = stem + suffix;
    result = 2;
  }
  // The lookup that found the name free may have left an error behind; it is cleared because here
  // it means success.
  rsc->Error(0);
  if (!rsc->SetSegName(layer, wanted.c_str())) return 0;
  if (size > 0) RscCopyText(name, size, wanted.c_str());
  return result;
}

int RscSetSegShortName(TMapRsc* rsc, int layer, const char* key) {
  // The zeroed copy means a null key sets an empty short name, since RscCopyText then writes
  // nothing.
  char copy[260] = {};
  RscCopyText(copy, sizeof copy, key);
  return rscSetSegShortName(rsc, layer, copy);
}

int RscSegShortNameUn(TMapRsc* rsc, int layer, char16_t* buffer, int size) {
  const char* text = rsc->GetSegShortName(layer);
  if (!buffer || size < 2 || !text || !*text) return 0;
  std::u16string wide = AnsiToUtf16(std::string_view(text, strnlen(text, 16)));
  // One position is kept for the closing zero, which the result does not count: size 8 gives at
  // most three characters and returns 3.
  size_t n = std::min(wide.size(), size_t(size / 2 - 1));
  std::copy_n(wide.data(), n, buffer);
  buffer[n] = 0;
  return int(n);
}

int RscSegmentByNameUn(TMapRsc* rsc, const char16_t* name) {
  // A null name is searched for as an empty text, while the short-name search below reports an
  // error for null. The second cut, after conversion, is needed because the 8-bit text can be
  // longer than the wide one.
  std::string text = name ? Utf16ToAnsi(std::u16string_view(name, WideLength(name, 1023))) : std::string();
  return rsc->GetSegmentByName(text.substr(0, 1023).c_str());
}

int RscSegmentByShortNameUn(TMapRsc* rsc, const char16_t* name) {
  if (!name) return rsc->Error(kRscErrBad), 0;
  std::string text = Utf16ToAnsi(std::u16string_view(name, WideLength(name, 259)));
  return rsc->GetSegmentByShortName(text.substr(0, 259).c_str());
}

namespace {

// The seek codes of a layer's extension item, or null.
char* SeekCodes(TMapRsc* rsc, int layer) {
  // Null covers an inactive classifier, an unknown layer and a layer without an extension item;
  // the readers below treat them all as an empty list. The pointer leads into the stored item, not
  // to a copy.
  if (!rsc->IsActive() || layer < 0 || layer >= rsc->GetSegCount()) return nullptr;
  RSCSEGADDR* e = rsc->TabSegItem(layer);
  return e && e->Ext ? e->Ext + offsetof(TABSEGEXT, Seek) : nullptr;
}

}  // namespace

// A zero slot is free, and free slots may lie between used ones, so all four are looked at.
int RscSegSeekCount(TMapRsc* rsc, int layer) {
  const char* codes = SeekCodes(rsc, layer);
  int n = 0;
  for (int i = 0; codes && i < 4; ++i) n += rsc::Get32(codes + 4 * i) != 0;
  return n;
}

// Numbers count used slots, not positions: with slots 0, 7, 0, 9 number 2 gives 9. A number below
// 1 matches nothing.
int RscSegSeekCode(TMapRsc* rsc, int layer, int number) {
  const char* codes = SeekCodes(rsc, layer);
  for (int i = 0, n = 0; codes && i < 4; ++i)
    if (uint32_t code = rsc::Get32(codes + 4 * i); code && ++n == number) return int(code);
  return 0;
}

// Code 0 is refused because it would match a free slot.
int RscSegSeekFlag(TMapRsc* rsc, int layer, uint32_t code) {
  const char* codes = SeekCodes(rsc, layer);
  for (int i = 0; codes && code && i < 4; ++i)
    if (rsc::Get32(codes + 4 * i) == code) return 1;
  return 0;
}

int RscSetSegSeekFlag(TMapRsc* rsc, int layer, uint32_t code, int flag) {
  // Layer 0 keeps no extension item (the loader binds none to it).
  if (!code || !rsc->IsActive() || layer <= 0 || layer >= rsc->GetSegCount()) return 0;
  const bool on = flag != 0;
  // Nothing to change counts as success and leaves the classifier unmodified; this includes
  // removing a code that is not listed.
  if (RscSegSeekFlag(rsc, layer, code) == (on ? 1 : 0)) return 1;
  RSCSEGADDR* e = rsc->TabSegItem(layer);
  if (!e->Ext) {
    if (!on) return 1;
    char* item = rsc->GetMemoryBlock(sizeof(TABSEGEXT));
    if (!item) return rsc->Error(kRscErrMemory), 0;
    // Zero marks a slot as free, so a new item has to start cleared.
    std::memset(item, 0, sizeof(TABSEGEXT));
    e->Ext = item;
  }
  char* codes = e->Ext + offsetof(TABSEGEXT, Seek);
  if (on) {
    // The first free slot is taken, so adding 9 to 5, 0, 8, 0 gives 5, 9, 8, 0. The test above has
    // already ruled out a duplicate.
    for (int i = 0; i < 4; ++i)
      if (rsc::Get32(codes + 4 * i) == 0) {
        rsc::Put32(codes + 4 * i, code);
        // A seek semantic is one of the layer's semantics too.
        if (!rsc->IsSemanticInSegment(layer, code)) rsc->AppendSegSemCode(layer, code);
        rsc->SetModify();
        return 1;
      }
    return 0;
  }
  bool any = false;
  // Slots are cleared in place without moving the others. Each is cleared before it is tested, so
  // the removed code does not count as remaining. The layer's general semantic list is not
  // touched.
  for (int i = 0; i < 4; ++i) {
    if (rsc::Get32(codes + 4 * i) == code) rsc::Put32(codes + 4 * i, 0);
    any = any || rsc::Get32(codes + 4 * i) != 0;
  }
  // With no seek code left the layer goes back to having no extension item; a later addition makes
  // a new cleared one.
  if (!any) e->Ext = nullptr;
  rsc->SetModify();
  return 1;
}

// ---- Object kinds ----------------------------------------------------------------

int RscKindsInLayer(TMapRsc* rsc, int layer) {
  int n = 0;
  // Codes without an object record are skipped. RscKindInLayer uses the same test, and the two
  // must stay alike so that numbers 1 to this count all find a kind.
  for (int i = 1; rsc && rsc->IsActive() && i <= rsc->GetObjCount(); ++i)
    n += rsc->GetTabRsc(i)->Obj && rsc->GetObjSegment(i) == layer;
  return n;
}

int RscKindInLayer(TMapRsc* rsc, int layer, int number) {
  if (!rsc || !rsc->IsActive() || number < 1) return 0;
  // Every call scans from code 1 and counts matches: if the layer's kinds are 4, 9 and 12, number
  // 2 gives 9.
  for (int i = 1, n = 0; i <= rsc->GetObjCount(); ++i)
    if (rsc->GetTabRsc(i)->Obj && rsc->GetObjSegment(i) == layer && ++n == number) return i;
  return 0;
}

TMapRsc* RscOfMainMap(HMAP document) { return RscOfDocument(document, 0); }

const char* RscKindNameInLayer(TMapRsc* rsc, int layer, int number) {
  int incode = RscKindInLayer(rsc, layer, number);
  const char* name = incode ? rsc->GetObjName(incode) : nullptr;
  return name ? name : kRscNoText;
}

int RscKindNameInLayerUn(TMapRsc* rsc, int layer, int number, char16_t* buffer, int size) {
  // An unusable buffer is treated like a missing kind, which also spares the search.
  int incode = buffer && size > 1 ? RscKindInLayer(rsc, layer, number) : 0;
  return incode ? rsc->GetObjNameUnicode(incode, buffer, size) : 0;
}

int RscKindNameInLayerAnsi(TMapRsc* rsc, int layer, int number, char* buffer, int size) {
  char16_t wide[1024] = {};
  if (!buffer || size < 1 || !RscKindNameInLayerUn(rsc, layer, number, wide, sizeof wide)) return 0;
  std::string text = Utf16ToAnsi(std::u16string_view(wide, WideLength(wide, 1024)));
  RscCopyText(buffer, size, text.c_str());
  // Measured in the buffer after the copy, so a cut name gives the length that fitted, not the
  // full one.
  return int(strnlen(buffer, size_t(size)));
}

int RscKindNameInLayerEx(TMapRsc* rsc, int layer, int number, char* buffer, int size) {
  if (size < 2) return 0;
  int incode = RscKindInLayer(rsc, layer, number);
  return incode ? RscCopyText(buffer, size, rsc->GetObjName(incode), true) : 0;
}

int RscKindByNumber(TMapRsc* rsc, uint32_t code, int local, int number) {
  if (!rsc->IsActive()) return 0;
  int members = rscGetObjNumber(rsc, code, local);
  // In a series of three, numbers 1 to 3 are valid and 4 gives 0. With one member or none only
  // number 1 is looked up, by the plain code.
  if (members > 1) return number >= 1 && number <= members ? rscGetObjExtendIncode(rsc, code, local, number) : 0;
  return number == 1 ? rscGetObjIncode(rsc, code, local) : 0;
}

int RscKindByKeyUn(TMapRsc* rsc, const char16_t* key) {
  std::string text = Utf16ToAnsi(std::u16string_view(key, WideLength(key, 259)));
  return rsc->GetObjKeyIncode(text.substr(0, 259).c_str());
}

int RscKindKeyUn(TMapRsc* rsc, int incode, char16_t* buffer, int size) {
  const char* key = rscGetObjKey(rsc, incode);
  if (!key || !*key) return 0;
  // The buffer is optional: a null one, or a size below 2, still gives 1, so the call can serve as
  // a test for a key.
  if (buffer && size >= 2) {
    std::u16string wide = AnsiToUtf16(std::string_view(key, strnlen(key, 32)));
    CopyToWideBuffer(buffer, size_t(size), wide);
    buffer[size / 2 - 1] = 0;
  }
  return 1;
}

const char* RscSetKindKey(TMapRsc* rsc, int incode, const char* key) {
  if (!rsc->IsActive() || !key) return kRscNoText;
  int owner = rscGetElementbyName(rsc, key, 5);
  // Setting the key the kind already has changes nothing and gives back the caller's own pointer.
  // The test for a non-zero owner keeps incode 0 from matching a lookup that found nothing.
  if (owner == incode && owner) return key;
  if (owner) return kRscNoText;
  // Finding no owner is the wanted outcome here, so an error from the lookup must not remain.
  rsc->Error(0);
  return rscSetObjKey(rsc, incode, key);
}

namespace {

// The stored relations of a kind: their first byte and count.
const char* Relations(TMapRsc* rsc, int incode, int* count) {
  *count = 0;
  // The count was set to 0 first, so callers that ignore the null pointer still see an empty list.
  if (!rsc || !rsc->IsActive() || incode <= kRscFrameIncode || incode > rsc->GetObjCount()) return nullptr;
  const char* obj = rsc->GetTabRsc(incode)->Obj;
  if (!obj) return nullptr;
  uint32_t length = rsc::Get32(obj);
  // The stored count is limited by the record's length, so no relation is read beyond the record:
  // with 40 bytes after the object record and a count of 5, only two 16-byte relations are given.
  int n = uint8_t(obj[offsetof(TABOBJ, RelationCount)]);
  *count = std::min<int>(n, length > sizeof(TABOBJ) ? int((length - sizeof(TABOBJ)) / sizeof(TABRELATE)) : 0);
  return obj + sizeof(TABOBJ);
}

uint32_t CopyRelation(TMapRsc* rsc, const char* stored, char* relation) {
  uint32_t ident = rsc::Get32(stored);
  // Only the caller's copy gets the internal code; the stored relation and the returned value keep
  // the identifier. A null relation just asks for the identifier.
  if (relation) {
    std::memcpy(relation, stored, sizeof(TABRELATE));
    rsc::Put32(relation, uint32_t(rscGetObjIdentIncode(rsc, ident)));
  }
  return ident;
}

}  // namespace

int rscGetObjectRelateCount(TMapRsc* rsc, int incode) {
  int count = 0;
  Relations(rsc, incode, &count);
  return count;
}

int rscGetObjectRelate(TMapRsc* rsc, int incode, uint32_t code, char* relation) {
  int count = 0;
  const char* r = Relations(rsc, incode, &count);
  // The first relation with the code wins; later ones with the same code are reached only by
  // position.
  for (int i = 0; i < count; ++i, r += sizeof(TABRELATE))
    if (rsc::Get32(r + offsetof(TABRELATE, Semantic)) == code) return int(CopyRelation(rsc, r, relation));
  return 0;
}

int rscGetObjectRelateOrder(TMapRsc* rsc, int incode, int position, char* relation) {
  int count = 0;
  const char* r = Relations(rsc, incode, &count);
  // Checked before the address is formed, because the pointer may be null when the count is 0.
  if (position < 1 || position > count) return 0;
  CopyRelation(rsc, r + sizeof(TABRELATE) * size_t(position - 1), relation);
  return 1;
}

int RscRelatedKind(TMapRsc* rsc, int incode, uint32_t code) {
  // Relations hold identifiers, so a second lookup is needed to get the internal code.
  int ident = rscGetObjectRelate(rsc, incode, code, nullptr);
  return ident ? rscGetObjIdentIncode(rsc, uint32_t(ident)) : 0;
}

int RscSeekKind(TMapRsc* rsc, int start, int kind, const char* pattern) {
  if (!rsc->IsActive() || !pattern || start < 0 || start > rsc->GetObjCount()) return 0;
  std::string wanted(pattern, strnlen(pattern, 255));
  // The added star turns the pattern into a prefix search. A code pattern of ten characters or
  // more stays as it is, since a 32-bit code has at most ten digits and can be matched whole.
  if (kind != 1 || wanted.size() <= 9) wanted += '*';
  // The search begins after start, so passing the last result back in continues to the next match,
  // and start 0 begins with the first kind.
  for (int i = start + 1; i <= rsc->GetObjCount(); ++i) {
    if (kind != 1 && kind != 2 && kind != 4) return i;
    std::string text;
    if (kind == 1) text = std::to_string(uint32_t(rsc->GetObjExcode(i)));
    const char* stored = kind == 2 ? rscGetObjKey(rsc, i) : kind == 4 ? rsc->GetObjName(i) : nullptr;
    if (stored) text.assign(stored, strnlen(stored, 32));
    if (mapCompareString(text.c_str(), wanted.c_str()) == 2) return i;
    // A name gets a second try with its Unicode form, as the 8-bit text compared above is limited
    // to 32 characters.
    if (kind == 4) {
      char16_t wide[1024] = {};
      rsc->GetObjNameUnicode(i, wide, sizeof wide);
      std::string name = Utf16ToAnsi(std::u16string_view(wide, WideLength(wide, 1024))).substr(0, 1023);
      if (mapCompareString(name.c_str(), wanted.c_str()) == 2) return i;
    }
  }
  return 0;
}

// Code 2 leaves out the bottom border, 1 the top one and 4 both; for any other code both borders
// belong to the range.
int RscBottomIncluded(TMapRsc* rsc, int incode) {
  int code = rsc->GetBoundInclude(incode);
  return code != 2 && code != 4 ? 1 : 0;
}

int RscTopIncluded(TMapRsc* rsc, int incode) {
  int code = rsc->GetBoundInclude(incode);
  return code != 1 && code != 4 ? 1 : 0;
}

// ---- Semantics ----------------------------------------------------------------------

namespace {

// Byte positions of the interface records.
constexpr size_t kShortName = 20, kShortReserve = 60, kShortDoubles = 64, kShortSize = 88;

// Several members are copied at one go, so this relies on RSCSEMANTICEX keeping code, type and
// reply adjacent, unit right after name, and the three doubles from Minimum together. Changing
// that order breaks the record. Bytes 60 to 63 are never written, nor bytes 12 to 15 without use.
void PutShort(char* out, const RSCSEMANTICEX& s, bool use) {
  std::memcpy(out, &s.Code, 12);  // code, type, reply
  if (use) std::memcpy(out + 12, &s.Enable, 4);
  std::memcpy(out + 16, &s.Service, 4);
  std::memcpy(out + kShortName, s.Name, 40);  // name and unit
  std::memcpy(out + kShortDoubles, &s.Minimum, 24);
}

RSCSEMANTICEX FromShort(const char* in) {
  // Members that the short record does not supply stay 0; its bytes 12 to 15 and 60 to 63 are not
  // read.
  RSCSEMANTICEX s = {};
  std::memcpy(&s.Code, in, 12);
  std::memcpy(&s.Service, in + 16, 4);
  std::memcpy(s.Name, in + kShortName, 40);
  std::memcpy(&s.Minimum, in + kShortDoubles, 24);
  return s;
}

}  // namespace

int RscDescribeShort(TMapRsc* rsc, char* record, uint32_t code) {
  RSCSEMANTICEX s = {};
  int result = rscSemanticDescribeEx(rsc, &s, code, 0);
  // The record is written only after a successful description and must have room for 88 bytes.
  if (result) PutShort(record, s, false);
  return result;
}

int RscDescribeInterface(TMapRsc* rsc, char* record, uint32_t code) {
  RSCSEMANTICEX s = {};
  int result = rscSemanticDescribeEx(rsc, &s, code, 0);
  if (!result) return 0;
  PutShort(record, s, true);
  // These 24 bytes follow the 88 of the short part and complete the 112-byte record; Size and the
  // members after it must stay adjacent.
  std::memcpy(record + kShortSize, &s.Size, 24);  // width, decimals, short name
  static_assert(kShortReserve + 4 == kShortDoubles);
  return result;
}

int RscAppendShortSemantic(TMapRsc* rsc, const char* record) {
  RSCSEMANTICEX s = FromShort(record);
  return rscAppendRscSemantic(rsc, &s);
}

int RscUpdateShortSemantic(TMapRsc* rsc, uint32_t code, const char* record, int flag) {
  RSCSEMANTICEX s = FromShort(record);
  return rscUpdateSemantic(rsc, code, &s, flag);
}

int RscApplySemantic(TMapRsc* rsc, uint32_t code, int32_t* possible, int32_t* obligatory, int32_t* series) {
  // Cleared first, so the outputs are defined even if the call fills nothing. They are written
  // whatever the result, each only when its pointer is given.
  APPLYSEMANTIC apply = {};
  int result = rscGetSemInfo(rsc, code, &apply);
  if (possible) *possible = int32_t(apply.Possible);
  if (obligatory) *obligatory = int32_t(apply.Obligatory);
  if (series) *series = int32_t(apply.Series);
  return result;
}

const char* RscDocumentSemanticName(HMAP document, uint32_t code) {
  TMapRsc* rsc = RscOfMainMap(document);
  return rsc ? rsc->GetSemName(code) : nullptr;
}

int RscKindSemanticCount(TMapRsc* rsc, int incode, int type) {
  switch (type) {
    case 1: return rscGetObjPosSemCount(rsc, incode);
    case 2: return rscGetObjMustSemCount(rsc, incode);
    case 3: return rscGetObjLimSemCount(rsc, incode);
    // Type 4 joins the possible and obligatory lists; RscKindSemanticCode reads it through
    // GetObjOrderSem rather than from either list.
    case 4: return rscGetObjPosSemCount(rsc, incode) + rscGetObjMustSemCount(rsc, incode);
    default: return 0;
  }
}

int RscKindSemanticCode(TMapRsc* rsc, int incode, int number, int type) {
  switch (type) {
    case 1: return rscGetObjPosSem(rsc, incode, number);
    case 2: return rscGetObjMustSem(rsc, incode, number);
    case 3: return rscGetObjLimSem(rsc, incode, number);
    case 4: return rsc->GetObjOrderSem(incode, number);
    default: return 0;
  }
}

int RscUpdateKindSemantic(TMapRsc* rsc, int incode, uint32_t code, int type) {
  // The present use decides the step: 0 means not listed, so the semantic is appended; 1 or 2
  // means it is listed and only its type is switched, to 1 or 2. Anything else is refused with 0.
  switch (rscGetObjCanSem(rsc, incode, code)) {
    case 0: return rscAppendObjectSemantic(rsc, incode, code, type, 0);
    case 1:
    case 2:
      return type == 2 ? rscSetTypeMustSemantic(rsc, incode, code, 0)
             : type == 1 ? rscSetTypePosSemantic(rsc, incode, code, 0)
                         : 0;
    default: return 0;
  }
}

int RscDeleteKindSemantic(TMapRsc* rsc, int incode, uint32_t code) {
  int use = rscGetObjCanSem(rsc, incode, code);
  // Only semantics with use 1 or 2 can be removed from the kind; for the others nothing is called.
  return use == 1 || use == 2 ? rscDeletePosSemantic(rsc, incode, code, 0) : 0;
}

const char* RscValueShortName(TMapRsc* rsc, uint32_t code, uint32_t value) {
  int entry = rsc->GetClassificatorValueNumber(code, value);
  return entry > 0 ? rsc->GetClassificatorName(code, entry) : nullptr;
}

int RscAppendValue(TMapRsc* rsc, uint32_t code, uint32_t value, const char* name) {
  // Success gives the length of the list after the addition, not the value or a plain 1.
  return rsc->AppendCls(code, value, name) ? rsc->GetClassificatorCount(code) : 0;
}

int RscAppendValueUn(TMapRsc* rsc, uint32_t code, uint32_t value, const char16_t* name) {
  char text[260] = {};
  // The converted temporary lives until the end of this statement, which is long enough for the
  // copy; names are cut to 259 bytes.
  RscCopyText(text, sizeof text, Utf16ToAnsi(std::u16string_view(name, WideLength(name, 259))).c_str());
  return RscAppendValue(rsc, code, value, text);
}

int RscRenameValueUn(TMapRsc* rsc, uint32_t code, int entry, const char16_t* name) {
  char text[260] = {};
  RscCopyText(text, sizeof text, Utf16ToAnsi(std::u16string_view(name, WideLength(name, 259))).c_str());
  return rscUpdateClassificatorName(rsc, code, entry, text);
}

namespace {
// The value of a list entry; entries without a value give none.
bool EntryValue(TMapRsc* rsc, uint32_t code, int entry, uint32_t* value) {
  // Keys and full names are addressed by value while callers count entries, so the entry is
  // translated here first. Success is returned apart from the value, because 0 may be a real
  // value.
  if (entry < 1 || entry > rsc->GetClassificatorCount(code)) return false;
  *value = uint32_t(rsc->GetClassificatorValue(code, entry));
  return true;
}
}  // namespace

const char* RscValueKey(TMapRsc* rsc, uint32_t code, int entry) {
  uint32_t value = 0;
  const char* key = EntryValue(rsc, code, entry, &value) ? rsc->GetAddrKeyCls(code, value) : nullptr;
  return key ? key : kRscNoText;
}

int RscSetValueKey(TMapRsc* rsc, uint32_t code, int entry, const char* key) {
  uint32_t value = 0;
  return EntryValue(rsc, code, entry, &value) ? int(rsc->SetAddrKeyCls(code, value, key)) : 0;
}

int RscValueFullName(TMapRsc* rsc, uint32_t code, int entry, char16_t* buffer, int size) {
  uint32_t value = 0;
  return EntryValue(rsc, code, entry, &value) ? rsc->GetClsFullNameUn(code, value, buffer, size) : 0;
}

int RscSetValueFullName(TMapRsc* rsc, uint32_t code, int entry, const char16_t* name) {
  uint32_t value = 0;
  return EntryValue(rsc, code, entry, &value) ? rsc->SetClsFullNameUn(code, value, name) : 0;
}

// ---- Signs ----------------------------------------------------------------------------

const char* RscDrawElement(const char* draw, size_t available, int number) {
  if (!draw || available < 12 || number < 1) return nullptr;
  // The length stored in the head is trusted only up to the bytes really available.
  size_t drawLength = std::min<size_t>(rsc::Get32(draw + 4), available);
  if (number > rsc::Get16(draw + 8)) return nullptr;
  size_t at = 12;
  // Elements differ in length, so they are walked from the first: with lengths 8 and 20, element 2
  // starts at 12 + 8 = 20 and needs 40 bytes in all. The length test ends the loop, as each step
  // moves at least 4 bytes on; a zero length would otherwise never advance.
  for (int n = 1;; ++n) {
    if (at + 4 > drawLength) return nullptr;
    uint16_t elementLength = rsc::Get16(draw + at);
    if (elementLength < 4 || at + elementLength > drawLength) return nullptr;
    if (n == number) return draw + at;
    at += elementLength;
  }
}

int RscDrawCount(const char* draw, size_t available) {
  // This is the count written in the head; the elements are not checked, so RscDrawElement can
  // still give null for a number within it.
  return draw && available >= 12 ? rsc::Get16(draw + 8) : 0;
}

const char* RscSignRecord(TMapRsc* rsc, int incode, int print) {
  const char* prn = print ? rscGetTabPrn(rsc, incode) : nullptr;
  return prn ? prn : rscGetTabPar(rsc, incode);
}

int RscPrintFunction(TMapRsc* rsc, int incode) {
  // Unlike RscSignRecord this does not fall back to the screen sign, so 0 shows that the kind has
  // no print sign.
  const char* prn = rscGetTabPrn(rsc, incode);
  return prn ? rsc::Get16(prn + offsetof(TABPAR, Number)) : 0;
}

namespace {

constexpr uint16_t kDrawList = 147;
constexpr size_t kDrawHead = 12;  // IMGDRAW: ident, length, count, flags

// The element of a draw-list record (1-based), within the record, or null.
const char* DrawElement(const char* record, int number) {
  uint32_t length = rsc::Get32(record);
  // This must come before the subtraction, which is unsigned and would wrap for a shorter record.
  if (length < sizeof(TABPAR) + kDrawHead) return nullptr;
  return RscDrawElement(record + sizeof(TABPAR), length - sizeof(TABPAR), number);
}

bool IsDrawList(const char* record) { return rsc::Get16(record + offsetof(TABPAR, Number)) == kDrawList; }

}  // namespace

int RscPrimitiveCount(TMapRsc* rsc, int incode, int print) {
  const char* r = RscSignRecord(rsc, incode, print);
  if (!r) return 0;
  if (!IsDrawList(r)) return 1;
  return rsc::Get32(r) >= sizeof(TABPAR) + kDrawHead ? rsc::Get16(r + sizeof(TABPAR) + 8) : 0;
}

int RscPrimitiveFunction(TMapRsc* rsc, int incode, int number, int print) {
  const char* r = RscSignRecord(rsc, incode, print);
  if (!r) return 0;
  // A simple sign is its own single primitive, and number is not checked for it.
  if (!IsDrawList(r)) return rsc::Get16(r + offsetof(TABPAR, Number));
  const char* e = DrawElement(r, number);
  return e ? rsc::Get16(e + 2) : 0;
}

// The pointer leads into the classifier's record, past the sign head of a simple sign or past the
// 4 bytes of length and function of a list element.
const char* RscPrimitiveParameters(TMapRsc* rsc, int incode, int number, int print) {
  const char* r = RscSignRecord(rsc, incode, print);
  if (!r) return nullptr;
  if (!IsDrawList(r)) return r + sizeof(TABPAR);
  const char* e = DrawElement(r, number);
  return e ? e + 4 : nullptr;
}

int RscPrimitiveLength(TMapRsc* rsc, int incode, int number, int print) {
  const char* r = RscSignRecord(rsc, incode, print);
  if (!r) return 0;
  // The length includes the head: the whole record for a simple sign, the 4 leading bytes for a
  // list element. The parameters are shorter by that much, so an element of length 20 has 16 bytes
  // of them.
  if (!IsDrawList(r)) return int(rsc::Get32(r));
  const char* e = DrawElement(r, number);
  return e ? rsc::Get16(e) : 0;
}

int RscImageSuitable(TMapRsc* rsc, int local, int incode) {
  return rscGetImageSuitable(local, rscGetObjFunction(rsc, incode));
}

int RscDeletePrintSign(TMapRsc* rsc, int incode) {
  rsc->DeleteTabPrn(incode);
  // The result is 1 whether or not the kind had a print sign.
  return 1;
}

}  // namespace kst
