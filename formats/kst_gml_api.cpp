// Exported functions of the feature-type schemas (api/kstmap/gml.h): each a
// guard and one call of TBsdSchema, the opening ones also listing the
// schema in the process-wide handle list.
#include <algorithm>
#include <cstring>
#include <memory>

#include "classifier/kst_maprsc.h"
#include "formats/kst_bsd_schema.h"
#include "formats/kst_gml_feature.h"
#include "objects/kst_objhandles.h"
#include "kstmap/epsg.h"
#include "kstmap/gml.h"
#include "kstmap/objects.h"
#include "kstmap/selectcontext.h"
#include "kstmap/sites.h"
#include "platform/kst_guard.h"
#include "platform/kst_text.h"

using kst::TBsdSchema;
using kst::TGmlFeature;

namespace {

// A schema handle is the address of the TBsdSchema itself, and the cast checks nothing: it must
// come from one of the opening functions and not have been passed to gmlClose yet.
TBsdSchema* Schema(HANDLE h) { return reinterpret_cast<TBsdSchema*>(h); }
// Stands in for a type name when the schema handle is null, so that gmlFeatureTypeName still gives
// its caller a readable string. Being a literal, it needs no freeing.
const char* const kEmpty = "";
TGmlFeature* Writer(HANDLE h) { return reinterpret_cast<TGmlFeature*>(h); }

// A collection run on a writer; an exception leaving it gives -4.
int Run(TGmlFeature& writer, HANDLE schema, HMAP hMap, int sheet, HSELECT select, int first, int count, int epsg,
        const DFRAME* frame, int flags, int form, const WCHAR* name, const WCHAR* mapId, int fileMode, int allKinds,
        HWND window, const WCHAR* requestId, int memberNamespace, const DFRAME* frame2) {
  try {
    // The closing 0 is the scale, which these callers have no parameter for; FeaturiesList passes
    // the one from its record in the same place.
    return writer.GetFeaturies(Schema(schema), hMap, sheet, select, first, count, epsg, frame, uint32_t(flags), form,
                               name, mapId, fileMode, allKinds, window, requestId, memberNamespace, frame2, 0);
  } catch (...) {
    // Caught here and not left to the exported function's guard, so that a run that broke off (-4)
    // differs from a call refused for its arguments (0).
    return kst::kGmlException;
  }
}

// The writer is handed to the caller only when the run gives a positive result. With r = 12 the
// handle comes back and *result is 12; with r = 0 or -4 the writer is destroyed on return, the
// handle is 0 and *result alone tells why. The caller frees the handle with gmlFreeFeaturiesPoint.
HANDLE RunInMemory(HANDLE schema, HMAP hMap, int sheet, HSELECT select, int first, int count, int epsg,
                   const DFRAME* frame, int flags, int form, const WCHAR* mapId, int fileMode, int allKinds,
                   int* result, const WCHAR* requestId, int memberNamespace) {
  auto writer = std::make_unique<TGmlFeature>();
  // The null name is what keeps this run off the disk; the text is read afterwards from the writer
  // through gmlGetFeaturiesPoint.
  const int r = Run(*writer, schema, hMap, sheet, select, first, count, epsg, frame, flags, form, nullptr, mapId,
                    fileMode, allKinds, 0, requestId, memberNamespace, nullptr);
  if (result) *result = r;
  return r > 0 ? HANDLE(writer.release()) : 0;
}

// Serves a series of objects in one writer: the first call passes 0 and gets a handle, later calls
// pass that handle back. Ownership follows from who made the writer, which is why made and target
// are kept apart: made is set only for a writer created in this call.
HANDLE ObjectInMemory(HANDLE schema, HOBJ info, int epsg, int flags, int form, HANDLE writer, const WCHAR* mapId,
                      int fileMode, int* result, const WCHAR* requestId, int memberNamespace) {
  std::unique_ptr<TGmlFeature> made;
  TGmlFeature* target = Writer(writer);
  if (!target) {
    made = std::make_unique<TGmlFeature>();
    target = made.get();
  }
  int r;
  // The exception must not pass beyond this point: the lines below still have to store the result
  // and decide what becomes of the writer.
  try {
    r = target->GetObjectFeature(Schema(schema), kst::ObjectOf(info), epsg, uint32_t(flags), form, nullptr, mapId,
                                 fileMode, requestId, memberNamespace, 0);
  } catch (...) {
    r = kst::kGmlException;
  }
  if (result) *result = r;
  // A writer made here is given out on a positive result and destroyed otherwise. One that the
  // caller passed in is returned even after a failure, since it may hold earlier objects and still
  // belongs to the caller, so a failure then shows only in *result.
  if (made) return r > 0 ? HANDLE(made.release()) : 0;
  return writer;
}

const char* PointOf(HANDLE writer, int* length) {
  TGmlFeature* w = Writer(writer);
  // A writer that works on a file has no text to hand out; the caller gets null and *length keeps
  // its old value.
  if (w->WritesToFile()) return nullptr;
  *length = int(w->Pool().size());
  // The pointer leads into the writer's own pool and is not a copy: it must not be used after the
  // writer is freed, nor relied on once more is written to it.
  return w->Pool().c_str();
}

// A schema made and listed when the reading assigns a kind, else freed.
template <class Read>
HANDLE Listed(Read read) {
  // The unique_ptr keeps the schema until it is in the list, so a failed reading, or an exception
  // from the reading or the listing, frees it. Only then does release pass it to the caller, who
  // ends it with gmlClose.
  auto schema = std::make_unique<TBsdSchema>();
  if (read(*schema) <= 0) return 0;
  kst::AppendSchemaHandle(schema.get());
  return HANDLE(schema.release());
}

// Null turns into an empty string, so the pointer taken from the result is never null. A null
// location therefore reaches Open as an empty string from gmlOpenEx, but as null from gmlOpenUn.
std::u16string Wide(const char* text) { return text ? kst::AnsiToUtf16(text) : std::u16string(); }

HANDLE OpenForSite(HMAP hMap, HSITE hSite, const char16_t* schema, const char16_t* location) {
  // The schema is opened by the site's number in the document, not by its handle, so the number
  // has to be found first. gmlOpen, which has no site to ask about, passes -1 instead.
  const int number = mapGetSiteNumber(hMap, hSite);
  return Listed([&](TBsdSchema& s) { return s.Open(schema, hMap, number, location); });
}

HANDLE OpenWithFile(const char16_t* schema, const char16_t* classifier) {
  // This classifier lives only until the function returns, while the schema lives on in the list.
  // Open therefore has to take from it all that the schema needs later and must not keep the
  // pointer.
  kst::TMapRsc rsc;
  if (rsc.OpenRsc(classifier, kst::kRscReadOnly) != 1) return 0;
  return Listed([&](TBsdSchema& s) { return s.Open(schema, &rsc, nullptr); });
}

// The record as the function reads it: the caller's bytes up to its
// length, the rest 0.
GMLFEATUREPARM ReadParm(const GMLFEATUREPARM* parm) {
  GMLFEATUREPARM copy{};
  int32_t length = 0;
  // The record's first four bytes hold its length and are the least a caller must supply. They are
  // read alone first, because a caller's record may be shorter than the structure known here.
  std::memcpy(&length, parm, sizeof length);
  // A length of 8 copies 8 bytes and leaves the other fields 0; one greater than the structure is
  // cut to its size, so a longer record cannot overrun the copy. Zero or a negative length copies
  // nothing, which leaves even the length field 0.
  const size_t bytes = length <= 0 ? 0 : std::min<size_t>(size_t(length), sizeof copy);
  std::memcpy(&copy, parm, bytes);
  return copy;
}

int FeaturiesList(HANDLE schema, const WCHAR* name, const WCHAR* requestId, const WCHAR* mapId,
                  const GMLFEATUREPARM* parm) {
  const GMLFEATUREPARM p = ReadParm(parm);
  TGmlFeature writer;
  try {
    // Both frames are passed as addresses inside the copy and so are never null here, unlike in
    // the calls that take a frame pointer. A record too short to contain them gives frames of
    // zeros, not missing ones.
    return writer.GetFeaturies(Schema(schema), p.hMap, p.Sheet, p.hSelect, p.First, p.Count, p.Epsg, &p.Frame1,
                               uint32_t(p.Flags), p.Form, name, mapId, p.FileMode, p.AllKinds, p.hWnd, requestId,
                               p.MemberNamespace, &p.Frame2, p.Scale);
  } catch (...) {
    return kst::kGmlException;
  }
}

int ObjectList(HANDLE schema, const WCHAR* name, const WCHAR* requestId, const WCHAR* mapId,
               const GMLFEATUREPARM* parm) {
  const GMLFEATUREPARM p = ReadParm(parm);
  TGmlFeature writer;
  // Unlike in FeaturiesList, nothing is caught around this call, so an exception leaves the
  // function and is not turned into kGmlException.
  return writer.GetObjectFeature(Schema(schema), kst::ObjectOf(p.hObj), p.Epsg, uint32_t(p.Flags), p.Form, name,
                                 mapId, p.FileMode, requestId, p.MemberNamespace, p.Scale);
}

// The frame goes both ways: it is passed to the making of the selection and later receives the
// measured bounds. The document is the schema's own, and without one the answer is 0.
int Bounds(HANDLE schema, const char* typeList, int epsg, DFRAME* frame) {
  TBsdSchema* s = Schema(schema);
  HMAP doc = s->Document();
  if (!doc) return 0;
  int made = 0;
  HSELECT select = kst::MakeExportSelect(s, doc, typeList, epsg, frame, made);
  // With no selection, made carries the result that explains it, and it is returned unchanged with
  // the frame not measured.
  if (!select) return made;
  // The selection can go already: the measurement below is given 0 for map, site, sheet and
  // selection.
  mapDeleteSelectContext(select);
  // Code 0 makes no system, and the measurement then gets 0 in its place. A system made here
  // belongs to this function and must outlive the measurement, so it is deleted after it.
  HANDLE system = epsg ? mapCreateUserSystemParametersByEpsg(epsg) : 0;
  const int found = TGmlFeature::FeaturiesBounds(s, 0, 0, 0, 0, system, *frame);
  if (system) mapDeleteUserSystemParameters(system);
  return found;
}

// Map, site, sheet and selection all come from the caller, who keeps the selection; only the
// coordinate system made from the code is released here.
int BoundsPro(HANDLE schema, HMAP hMap, HSITE hSite, int sheet, HSELECT select, int epsg, DFRAME* frame) {
  HANDLE system = epsg ? mapCreateUserSystemParametersByEpsg(epsg) : 0;
  const int found = TGmlFeature::FeaturiesBounds(Schema(schema), hMap, hSite, sheet, select, system, *frame);
  if (system) mapDeleteUserSystemParameters(system);
  return found;
}

int DatasetPro(HANDLE schema, HMAP hMap, int sheet, HSELECT select, int epsg, const DFRAME* frame, int flags,
               int form, const WCHAR* name, const WCHAR* mapId, int allKinds, HWND window) {
  TGmlFeature writer;
  try {
    // This call has no range or file mode to pass on: first and count go as 0 and the mode is
    // always -1, where the other collection calls take them from their callers.
    return writer.GetFeaturies(Schema(schema), hMap, sheet, select, 0, 0, epsg, frame, uint32_t(flags), form, name,
                               mapId, -1, allKinds, window, nullptr, 0, nullptr, 0);
  } catch (...) {
    return kst::kGmlException;
  }
}

int DatasetUn(HMAP hMap, int sheet, HANDLE schema, const char* typeList, int epsg, const WCHAR* name, int allKinds,
              HWND window) {
  // A null type list leaves the selection 0 and the run goes on without one. A list that yields no
  // selection ends the call with the value left in made, before anything is written.
  HSELECT select = 0;
  if (typeList) {
    int made = 0;
    select = kst::MakeExportSelect(Schema(schema), hMap, typeList, epsg, nullptr, made);
    if (!select) return made;
  }
  // DatasetPro turns an exception from the collection into a result code, so control comes back
  // here and the selection made above is still deleted.
  const int result = DatasetPro(schema, hMap, sheet, select, epsg, nullptr, 0, kst::kFormGml, name, nullptr, allKinds,
                                window);
  if (select) mapDeleteSelectContext(select);
  return result;
}

// The object of a feature identifier in the document, written to the file.
int FeatureById(HANDLE schema, HMAP hMap, int epsg, const char* ident, int flags, int form, const WCHAR* name,
                const WCHAR* mapId, int fileMode) {
  // The caller's map comes first; the document of the schema is used only when that is 0, as in
  // gmlGetFeatureByIdUn and gmlGetFeatureById.
  HMAP doc = hMap ? hMap : Schema(schema)->Document();
  if (!doc) return 0;
  char sheet[256] = {};
  // The identifier is split into the sheet text, put into the buffer, and the object's key, which
  // is returned. Key 0 means there is nothing to look for, and the call ends before an object is
  // made.
  const uint32_t key = TBsdSchema::GetObjectIdent(ident, sheet, int(sizeof sheet));
  if (key == 0) return 0;
  // An object must exist before the search, because the searches are handed it to receive what
  // they find. From here on the function owns it, hence the single way out through mapFreeObject
  // below.
  HOBJ object = mapCreateObject(doc, 1, 0x7FFC7FFC, 0);
  if (!object) return 0;
  // The identifier names the sheet by its sheet name (as the writer made
  // it); a sheet's nomenclature is taken as well.
  HOBJ found = 0;
  if (sheet[0]) {
    int number = 0;
    // The search by sheet name takes UTF-16, so the text is converted for it; the search by
    // nomenclature below gets the original bytes.
    const std::u16string wide = kst::Utf8ToUtf16(sheet);
    if (HSITE site = mapGetSiteIdentBySheetNameUn(doc, wide.c_str(), &number))
      found = mapSeekObjectInList(doc, site, object, number, int(key));
    // Reached in two cases: no site has a sheet of that name, or the site was found but its sheet
    // has no object with this key.
    if (!found) found = mapSeekObject(doc, object, sheet, int(key));
  } else {
    // An identifier without a sheet part is looked up with site 0 and on sheet 1.
    found = mapSeekObjectInList(doc, 0, object, 1, int(key));
  }
  int result = 0;
  // The search result serves only as a yes or no. What is written is the object created above, and
  // an object not found gives 0 without a writer being made.
  if (found) {
    TGmlFeature writer;
    result = writer.GetObjectFeature(Schema(schema), kst::ObjectOf(object), epsg, uint32_t(flags), form, name, mapId,
                                     fileMode, nullptr, 0, 0);
  }
  mapFreeObject(object);
  return result;
}

}  // namespace

KST_API HANDLE gmlOpen(HMAP hMap, const char* schema) {
  // The converted name is a temporary that lasts until Open returns, so the pointer to it is good
  // for that call only.
  return KST_TRY(HANDLE(0), hMap && schema,
                 Listed([&](TBsdSchema& s) { return s.Open(Wide(schema).c_str(), hMap, -1, nullptr); }));
}
KST_API HANDLE gmlOpenUn(HMAP hMap, HSITE hSite, const WCHAR* schema, const WCHAR* location) {
  return KST_TRY(HANDLE(0), hMap && schema, OpenForSite(hMap, hSite, schema, location));
}
KST_API HANDLE gmlOpenEx(HMAP hMap, HSITE hSite, const char* schema, const char* location) {
  return KST_TRY(HANDLE(0), hMap && schema, OpenForSite(hMap, hSite, Wide(schema).c_str(), Wide(location).c_str()));
}
KST_API HANDLE gmlOpenPro(const WCHAR* schema, const WCHAR* classifier) {
  return KST_TRY(HANDLE(0), schema && classifier, OpenWithFile(schema, classifier));
}
KST_API HANDLE gmlOpenProEx(const WCHAR* schema, HRSC hRsc) {
  // The classifier here is one the caller has already opened. It is neither opened nor closed by
  // this call, unlike in gmlOpenPro, which reads its own from the file.
  return KST_TRY(HANDLE(0), schema && hRsc, Listed([&](TBsdSchema& s) {
                   return s.Open(schema, reinterpret_cast<kst::TMapRsc*>(hRsc), nullptr);
                 }));
}
// The schema leaves the process-wide list before it is deleted, so the list never holds a pointer
// to freed memory. This undoes what Listed did.
KST_API void gmlClose(HANDLE schema) {
  KST_TRY_VOID(schema, {
    kst::RemoveSchemaHandle(Schema(schema));
    delete Schema(schema);
  });
}
KST_API int gmlFeatureTypeCount(HANDLE schema) { return KST_TRY(0, schema, Schema(schema)->FeatureTypeCount()); }
KST_API const char* gmlFeatureTypeName(HANDLE schema, int number) {
  return KST_TRY(kEmpty, schema, Schema(schema)->GetFeatureTypeName(number));
}
KST_API int gmlFeatureTypeNameNumber(HANDLE schema, const char* name) {
  return KST_TRY(0, schema && name, Schema(schema)->Check(name));
}
KST_API int gmlSetSelectByFeaturieType(HANDLE schema, HSELECT select, const char* name) {
  return KST_TRY(0, schema && select && name, Schema(schema)->SetSelectForLayer(select, name));
}

// The unnamed handle and string are accepted but not used. The name is required because the writer
// ends with the call, and text kept in its memory would be lost.
KST_API int gmlGetFeaturiesPro(HANDLE schema, HMAP hMap, HANDLE, int sheet, HSELECT select, const char*, int first,
                               int count, int epsg, const DFRAME* frame, int flags, int form, const WCHAR* name,
                               const WCHAR* mapId, int fileMode, int allKinds, HWND window, const WCHAR* requestId,
                               int memberNamespace) {
  TGmlFeature writer;
  return KST_TRY(0, schema && name,
                 Run(writer, schema, hMap, sheet, select, first, count, epsg, frame, flags, form, name, mapId, fileMode,
                     allKinds, window, requestId, memberNamespace, nullptr));
}
KST_API int gmlGetFeaturiesProEx(HANDLE schema, HMAP hMap, HANDLE, int sheet, HSELECT select, const char*, int first,
                                 int count, int epsg, const DFRAME* frame, int flags, int form, const WCHAR* name,
                                 const WCHAR* mapId, int fileMode, int allKinds, HWND window, const WCHAR* requestId,
                                 int memberNamespace, const DFRAME* frame2) {
  TGmlFeature writer;
  return KST_TRY(0, schema && name,
                 Run(writer, schema, hMap, sheet, select, first, count, epsg, frame, flags, form, name, mapId, fileMode,
                     allKinds, window, requestId, memberNamespace, frame2));
}
KST_API HANDLE gmlGetFeaturiesProInMemory(HANDLE schema, HMAP hMap, HANDLE, int sheet, HSELECT select, const char*,
                                          int first, int count, int epsg, const DFRAME* frame, int flags, int form,
                                          const WCHAR* mapId, int fileMode, int allKinds, int* result,
                                          const WCHAR* requestId, int memberNamespace) {
  // No name is checked, as nothing goes to a file, and result may be null.
  return KST_TRY(HANDLE(0), schema,
                 RunInMemory(schema, hMap, sheet, select, first, count, epsg, frame, flags, form, mapId, fileMode,
                             allKinds, result, requestId, memberNamespace));
}
KST_API int gmlGetObjectFeaturePro(HANDLE schema, HOBJ info, int epsg, int flags, int form, const WCHAR* name,
                                   const WCHAR* mapId, int fileMode, const WCHAR* requestId, int memberNamespace) {
  TGmlFeature writer;
  return KST_TRY(0, name,
                 writer.GetObjectFeature(Schema(schema), kst::ObjectOf(info), epsg, uint32_t(flags), form, name, mapId,
                                         fileMode, requestId, memberNamespace, 0));
}
KST_API HANDLE gmlGetObjectFeatureProInMemory(HANDLE schema, HOBJ info, int epsg, int flags, int form, HANDLE writer,
                                              const WCHAR* mapId, int fileMode, int* result, const WCHAR* requestId,
                                              int memberNamespace) {
  // The condition is plainly true because a null writer is a valid request here: it asks for a new
  // one.
  return KST_TRY(HANDLE(0), true,
                 ObjectInMemory(schema, info, epsg, flags, form, writer, mapId, fileMode, result, requestId,
                                memberNamespace));
}
KST_API const char* gmlGetFeaturiesPoint(HANDLE writer, int* length) {
  return KST_TRY_PTR(writer && length, PointOf(writer, length));
}
// Ends the text in a writer that is still held, so form and name need not be given; gmlSaveFileEnd
// starts with a fresh writer and must be told both.
KST_API int gmlSaveFileEndInMemory(HANDLE writer, int matched, int returned) {
  return KST_TRY(0, writer, Writer(writer)->SaveFileEnd(uint32_t(matched), uint32_t(returned), nullptr, 0));
}
// Ends the life of the text obtained through gmlGetFeaturiesPoint along with the writer.
KST_API void gmlFreeFeaturiesPoint(HANDLE writer) { KST_TRY_VOID(writer, delete Writer(writer)); }
KST_API int gmlSaveFileEnd(int form, const WCHAR* name, int matched, int returned) {
  TGmlFeature writer;
  return KST_TRY(0, name, writer.SaveFileEnd(form, name, uint32_t(matched), uint32_t(returned), nullptr, 0));
}
KST_API int gmlSaveFileEndEx(int form, const WCHAR* name, int matched, int returned, const char* tail, int length) {
  TGmlFeature writer;
  return KST_TRY(0, name, writer.SaveFileEnd(form, name, uint32_t(matched), uint32_t(returned), tail, length));
}

KST_API int gmlFeaturiesBounds(HANDLE schema, const char* typeList, int epsg, DFRAME* frame) {
  return KST_TRY(0, schema && frame, Bounds(schema, typeList, epsg, frame));
}
KST_API int gmlFeaturiesBoundsPro(HANDLE schema, HMAP hMap, HSITE hSite, int sheet, HSELECT select, int epsg,
                                  DFRAME* frame) {
  return KST_TRY(0, schema && frame, BoundsPro(schema, hMap, hSite, sheet, select, epsg, frame));
}
KST_API int gmlGetFeaturiesList(HANDLE schema, HANDLE, const WCHAR* name, const WCHAR* requestId, const WCHAR* mapId,
                                const GMLFEATUREPARM* parm) {
  return KST_TRY(0, schema && name && parm, FeaturiesList(schema, name, requestId, mapId, parm));
}
KST_API int gmlGetFeaturiesDatasetPro(HANDLE schema, HMAP hMap, HANDLE, int sheet, HSELECT select, const char*,
                                      int epsg, const DFRAME* frame, int flags, int form, const WCHAR* name,
                                      const WCHAR* mapId, int allKinds, HWND window) {
  // A whole file is the point of the run: without a name nothing would be
  // written where the count says.
  return KST_TRY(0, name, DatasetPro(schema, hMap, sheet, select, epsg, frame, flags, form, name, mapId, allKinds,
                                     window));
}
KST_API int gmlGetFeaturiesDatasetUn(HMAP hMap, HANDLE, int sheet, HANDLE schema, const WCHAR*, const char* typeList,
                                     int epsg, const WCHAR* name, int allKinds, HWND window) {
  return KST_TRY(0, hMap && schema && name, DatasetUn(hMap, sheet, schema, typeList, epsg, name, allKinds, window));
}
KST_API int gmlGetFeaturiesDataset(HMAP hMap, HANDLE, int sheet, HANDLE schema, const char*, const char* typeList,
                                   int epsg, const char* name, int allKinds, HWND window) {
  // Only the name needs converting before the common path; the type list is narrow in both forms
  // and passes through as it is.
  return KST_TRY(0, hMap && schema && name,
                 DatasetUn(hMap, sheet, schema, typeList, epsg, Wide(name).c_str(), allKinds, window));
}
KST_API int gmlGetFeaturiesCount(HANDLE schema, const char* typeList, int epsg, const DFRAME* frame, int first,
                                 int count) {
  return KST_TRY(0, schema, kst::CountFeaturies(Schema(schema), typeList, epsg, frame, first, count));
}
KST_API int gmlGetFeaturiesRangeUn(HANDLE schema, const char* typeList, int epsg, const DFRAME* frame, int form,
                                   int first, int count, const WCHAR* name) {
  return KST_TRY(0, schema && name,
                 kst::AppendFeaturies(Schema(schema), typeList, epsg, frame, form, first, count, name));
}
KST_API int gmlGetFeaturiesUn(HANDLE schema, const char* typeList, int epsg, const DFRAME* frame, int form,
                              const WCHAR* name) {
  // Zero first and count stand for a call without a range. The arguments are checked by the range
  // function, so no guard is repeated here.
  return gmlGetFeaturiesRangeUn(schema, typeList, epsg, frame, form, 0, 0, name);
}
KST_API int gmlGetFeaturiesRange(HANDLE schema, const char* typeList, int epsg, const DFRAME* frame, int form,
                                 int first, int count, const char* name) {
  return KST_TRY(0, schema && name,
                 kst::AppendFeaturies(Schema(schema), typeList, epsg, frame, form, first, count, Wide(name).c_str()));
}
KST_API int gmlGetFeaturies(HANDLE schema, const char* typeList, int epsg, const DFRAME* frame, int form,
                            const char* name) {
  return gmlGetFeaturiesRange(schema, typeList, epsg, frame, form, 0, 0, name);
}
KST_API int gmlGetObjectFeatureList(HANDLE schema, HANDLE, const WCHAR* name, const WCHAR* requestId,
                                    const WCHAR* mapId, const GMLFEATUREPARM* parm) {
  return KST_TRY(0, schema && name && parm, ObjectList(schema, name, requestId, mapId, parm));
}
KST_API int gmlGetFeatureByIdUn(HANDLE schema, HANDLE, int epsg, const char* ident, int form, const WCHAR* name) {
  // Map 0 sends the search to the schema's own document; flags and file mode are 0 and there is no
  // map identifier.
  return KST_TRY(0, schema && name && ident, FeatureById(schema, 0, epsg, ident, 0, form, name, nullptr, 0));
}
KST_API int gmlGetFeatureById(HANDLE schema, HANDLE, int epsg, const char* ident, int form, const char* name) {
  return KST_TRY(0, schema && name && ident,
                 FeatureById(schema, 0, epsg, ident, 0, form, Wide(name).c_str(), nullptr, 0));
}
KST_API int gmlGetFeatureByIdPro(HANDLE schema, HMAP hMap, HANDLE, const char*, int epsg, const char* ident, int flags,
                                 int form, const WCHAR* name, const WCHAR* mapId, int fileMode) {
  // The map is left out of the check on purpose of the fallback in FeatureById: 0 is allowed and
  // means the schema's document.
  return KST_TRY(0, schema && name && ident,
                 FeatureById(schema, hMap, epsg, ident, flags, form, name, mapId, fileMode));
}
KST_API int gmlGeoToGeo(int source, int target, DFRAME* frame) {
  return KST_TRY(0, frame, kst::GeoToGeo(source, target, frame));
}
