// Collections continued in place, feature counts of an export without a
// file, selections made for exports, and frames converted between EPSG
// geographic systems.
#include <cstring>

#include "formats/kst_gml_feature.h"
#include "geodesy/kst_translate.h"
#include "kstmap/datum.h"
#include "kstmap/epsg.h"
#include "kstmap/messages.h"
#include "kstmap/selectcontext.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"

namespace kst {

namespace {

constexpr char kGmlEnd[] = "</gml:FeatureCollection>";
constexpr char kWfsEnd[] = "</wfs:FeatureCollection>";
// Both closing tags have 24 characters, so one length serves the search, the comparison and the
// later rewrite.
constexpr size_t kTagLength = 24;
// The tail is eight bytes longer than a tag, so the tag is still found with up to eight bytes,
// such as line feeds, behind it.
constexpr size_t kTailBytes = 32;

// Frees a selection made for an export on every path.
struct ExportSelect {
  HSELECT select = 0;
  ~ExportSelect() {
    if (select) mapDeleteSelectContext(select);
  }
};

// The offset of the closing tag in the last bytes of the file, or -1.
int64_t FindClosingTag(HANDLE file, const char* tag) {
  const int64_t size = FileSize(file);
  if (size < int64_t(kTagLength)) return -1;
  const int64_t start = size > int64_t(kTailBytes) ? size - int64_t(kTailBytes) : 0;
  char tail[kTailBytes] = {};
  size_t done = 0;
  if (!ReadFileAt(file, uint64_t(start), tail, size_t(size - start), &done)) return -1;
  // Only the bytes really read are searched. In a file of 100 bytes the tail starts at 68, so a
  // tag at i = 8 gives the offset 76.
  for (size_t i = 0; i + kTagLength <= done; ++i) {
    if (SameNameNoCase(std::string_view(tail + i, kTagLength), std::string_view(tag, kTagLength)))
      return start + int64_t(i);
  }
  return -1;
}

// A geographic register with its datum and ellipsoid for an EPSG code.
bool DescribeGeographic(int code, MAPREGISTEREX& reg, DATUMPARAM& datum, ELLIPSOIDPARAM& ellipsoid) {
  reg = MAPREGISTEREX{};
  datum = DATUMPARAM{};
  ellipsoid = ELLIPSOIDPARAM{};
  const auto geographic = [&](int number) {
    reg.Length = int32_t(sizeof reg);
    reg.MapType = 16;
    reg.MaterialProjection = 33;
    reg.EllipsoideKind = number;
    reg.EPSGCode = code;
    mapGetEllipsoidParam(number, &ellipsoid);
  };
  // These codes are described directly by ellipsoid 9, without the EPSG lookup below, and their
  // datum stays zeroed.
  if (code == 4258 || code == 4326 || code == 4480 || code == 4490) {
    geographic(9);
    return true;
  }
  if (mapGetParametersForEPSG(code, &reg, &datum, &ellipsoid) != 0) {
    reg.Length = int32_t(sizeof reg);
    return true;
  }
  // Reached only when the lookup failed: two codes have a description of their own, built on
  // ellipsoid 10 and its default datum.
  if (code == 4740 || code == 4923) {
    geographic(10);
    mapGetDefaultDatumParam(10, 0, &datum);
    return true;
  }
  return false;
}

}  // namespace

// The caller owns the returned context and must delete it. On 0, result holds what SetSelect gave,
// or stays 0 when no context could be made, so callers can pass it on as their own result.
HSELECT MakeExportSelect(TBsdSchema* schema, HMAP document, const char* typeList, int epsg, const DFRAME* frame,
                         int& result) {
  result = 0;
  if (!schema || !document) return 0;
  HSELECT select = mapCreateMapSelectContext(document);
  if (!select) return 0;
  result = schema->SetSelect(document, select, epsg, typeList, frame);
  if (result < 1) {
    mapDeleteSelectContext(select);
    return 0;
  }
  return select;
}

int AppendFeaturies(TBsdSchema* schema, const char* typeList, int epsg, const DFRAME* frame, int form, int first,
                    int count, const char16_t* fileName) {
  if (!schema || !fileName) return 0;
  FileHandle file(OpenFile(fileName, kAccessReadWrite, kShareRead, kOpenExisting));
  if (!file) {
    mapErrorMessageUn(60006, fileName);
    return kGmlFileNotOpened;
  }
  const char* tag = form == kFormGml ? kGmlEnd : kWfsEnd;
  const int64_t tagAt = FindClosingTag(file.Get(), tag);

  ExportSelect own;
  if (typeList || frame) {
    int made = 0;
    // The selection is made before the file is cut, so a selection that fails or finds nothing
    // leaves the file as it was.
    own.select = MakeExportSelect(schema, schema->Document(), typeList, epsg, frame, made);
    if (!own.select) return made;
  }
  // The features start where the tag started; the tag is put back after
  // them whatever the run gives, so the file stays a finished collection.
  if (tagAt >= 0 && !SetFileSize(file.Get(), uint64_t(tagAt))) {
    mapErrorMessageUn(60006, fileName);
    return kGmlFileNotOpened;
  }
  // The writer gets the file by name, and this handle shares reading only, so it is released
  // before the run.
  file.Close();

  int result;
  {
    // The inner block ends the writer's life before the file is opened again below: its destructor
    // flushes the buffer and closes the file, and the tag then lands behind the last feature.
    TGmlFeature writer;
    try {
      result = writer.GetFeaturies(schema, 0, 0, own.select, first, count, epsg, frame, 0, form, fileName, nullptr, 0,
                                   0, 0, nullptr, 0, nullptr, 0);
    } catch (...) {
      result = kGmlException;
    }
  }
  // Where no tag was found nothing was cut, so nothing is put back either.
  if (tagAt >= 0) {
    FileHandle again(OpenFile(fileName, kAccessReadWrite, kShareRead, kOpenExisting));
    size_t done = 0;
    if (!again || !SeekFile(again.Get(), 0, kSeekEnd, nullptr) || !WriteFile(again.Get(), tag, kTagLength, &done) ||
        done != kTagLength) {
      mapErrorMessageUn(60006, fileName);
      return 0;
    }
  }
  return result;
}

int CountFeaturies(TBsdSchema* schema, const char* typeList, int epsg, const DFRAME* frame, int first, int count) {
  if (!schema) return 0;
  ExportSelect own;
  if (typeList || frame) {
    int made = 0;
    own.select = MakeExportSelect(schema, schema->Document(), typeList, epsg, frame, made);
    if (!own.select) return made;
  }
  try {
    TGmlFeature scratch;
    // No file name is given, so no export file is involved; the code passed on is 0, as the target
    // system matters only to the selection made above.
    return scratch.GetFeaturies(schema, 0, 0, own.select, first, count, 0, frame, 0, kFormGml, nullptr, nullptr, 0, 0,
                                0, nullptr, 0, nullptr, 0);
  } catch (...) {
    return 0;
  }
}

// Converts the two corners of the frame in place and returns 1, or returns 0 with the frame
// untouched. Codes outside 4258 to 4937 are refused.
int GeoToGeo(int source, int target, DFRAME* frame) {
  if (!frame || source < 4258 || source > 4937 || target < 4258 || target > 4937) return 0;
  // Two codes are folded onto others before the comparison, so 4937 to 4258 counts as the same
  // system and returns 1 without any conversion.
  const auto normal = [](int code) { return code == 4937 ? 4258 : code == 4893 ? 4269 : code; };
  source = normal(source);
  target = normal(target);
  if (source == target) return 1;
  MAPREGISTEREX reg[2];
  DATUMPARAM datum[2];
  ELLIPSOIDPARAM ellipsoid[2];
  if (!DescribeGeographic(source, reg[0], datum[0], ellipsoid[0]) ||
      !DescribeGeographic(target, reg[1], datum[1], ellipsoid[1]))
    return 0;
  TTranslate from, to;
  if (!from.SetProjection(&reg[0], &datum[0], &ellipsoid[0]) || !to.SetProjection(&reg[1], &datum[1], &ellipsoid[1]))
    return 0;
  from.BL2BL(frame->X1, frame->Y1, to);
  from.BL2BL(frame->X2, frame->Y2, to);
  return 1;
}

}  // namespace kst
