/*
 * Reads GML text and builds map objects from it, one per member element, with semantics taken from
 * the feature's children and points converted to WGS 84 where a system is known. A single object
 * handle is refilled for feature after feature: Begin binds it to a map, CreateObject resets the
 * per-feature state and walks the elements, and the caller then registers and commits the result.
 * The geometry methods share the current projection, the code and locality found so far, and the
 * contour marks. The same builder serves file import, insert and replace transactions, and the
 * measuring of a file's extent on a temporary map.
 */
#include "formats/kst_gmlimport.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>

#include "foundation/kst_catalogue.h"
#include "foundation/kst_gdal.h"
#include "formats/kst_geojsonimport.h"
#include "formats/kst_service_map.h"
#include "kstmap/epsg.h"
#include "kstmap/objects.h"
#include "kstmap/objheader.h"
#include "kstmap/objmetric.h"
#include "kstmap/objsemantics.h"
#include "kstmap/objtexts.h"
#include "kstmap/rsc.h"
#include "kstmap/rscobjects.h"
#include "kstmap/rscsemantics.h"
#include "kstmap/siteobjects.h"
#include "kstmap/translog.h"
#include "kstmap/document.h"
#include "platform/kst_text.h"
#include "platform/kst_window.h"

namespace kst {

namespace {

// Degrees times this give radians, the unit in which geographic coordinates go to the map calls;
// 180 degrees become 3.14159.
constexpr double kRadian = 3.14159265358979323846 / 180.0;
// Object kinds. A new feature is cleared to kDouble2, and LoadPoints raises it to kDouble3 when a
// point list states three dimensions.
constexpr int kDouble2 = 0x7FFC7FFC;
constexpr int kDouble3 = 0x7FF87FF8;
// Receives the gml:id of the feature and of the elements walked beneath it.
constexpr int kIdentSemantic = 32856;
// A property that resolves to this semantic also sets the object's code, see Property.
constexpr int kCodeSemantic = 32800;
constexpr int kActionImport = 4602;
// Codes of last resort, used by EnterNode when neither the document nor SetDefaults supplied one.
constexpr int kFallbackLine = 1000000001, kFallbackArea = 1000000002, kFallbackPoint = 1000000003,
              kFallbackTitle = 1000000004;

// The element's whole written name (prefix included).
std::string_view NameOf(const XMLATTRNODEKst& node) {
  // An unset node gives an empty name, which matches none of the names compared here.
  if (!node.Name || !node.End) return {};
  // The name ends at a blank, '>' or '/', so "gml:Point srsName=..." gives "gml:Point". The cast
  // keeps bytes of UTF-8 names above 127 from counting as blanks where char is signed.
  const char* p = node.Name;
  while (p < node.End && static_cast<unsigned char>(*p) > 32 && *p != '>' && *p != '/') ++p;
  return std::string_view(node.Name, size_t(p - node.Name));
}

// The prefix is compared as written, without regard to case; namespace declarations are not
// consulted.
bool Named(const XMLATTRNODEKst& node, std::string_view name) { return EqualNoCase(NameOf(node), name); }
bool IsGml(std::string_view name) { return StartsWithNoCase(name, "gml:"); }

// A member of a collection: wfs:member, gml:featureMember, gml:member, or a
// featureMember or member element of another prefix (as OGR writes
// ogr:featureMember).
bool IsMember(const XMLATTRNODEKst& node) {
  const std::string_view name = NameOf(node);
  const size_t colon = name.find(':');
  const std::string_view local = colon == std::string_view::npos ? name : name.substr(colon + 1);
  return EqualNoCase(local, "member") || EqualNoCase(local, "featureMember");
}

// Entities of XML text (the five names and numeric references) decoded.
std::string XmlDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    const size_t semi = text.find(';', i);
    // At most nine characters may stand between '&' and ';', enough for "#x10FFFF". A lone '&' is
    // copied and the text after it is read as ordinary characters.
    if (semi == std::string_view::npos || semi - i > 10) {
      out += '&';
      continue;
    }
    const std::string_view e = text.substr(i + 1, semi - i - 1);
    // Zero means "not recognised": from_chars leaves it untouched when the digits are missing or
    // too large.
    uint32_t cp = 0;
    if (e == "lt") cp = '<';
    else if (e == "gt") cp = '>';
    else if (e == "amp") cp = '&';
    else if (e == "quot") cp = '"';
    else if (e == "apos") cp = '\'';
    else if (e.size() > 1 && e[0] == '#') {
      const bool hex = e[1] == 'x' || e[1] == 'X';
      const char* from = e.data() + (hex ? 2 : 1);
      std::from_chars(from, e.data() + e.size(), cp, hex ? 16 : 10);
    }
    // An unknown entity stays as written: the '&' goes out here and the following passes copy the
    // rest, so "&foo;" comes through unchanged.
    if (cp == 0 || cp > 0x10FFFF) {
      out += '&';
      continue;
    }
    // Code points from 0x10000 up need a surrogate pair. For 0x1F600 the offset is 0xF600, which
    // gives 0xD83D and 0xDE00.
    out += Utf16ToUtf8(cp < 0x10000 ? std::u16string(1, char16_t(cp))
                                    : std::u16string{char16_t(0xD800 + ((cp - 0x10000) >> 10)),
                                                     char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF))});
    // The loop's own increment then steps past the semicolon.
    i = semi;
  }
  return out;
}

// The result is a view of memory that GetNodeText points to, not a copy, and its entities are
// still encoded; callers that store the text pass it through XmlDecode. A missing text and an
// empty one both give an empty view.
std::string_view RawText(const XMLNODEKst& node) {
  char* text = nullptr;
  int length = 0;
  if (!node.GetNodeText(text, length) || !text || length <= 0) return {};
  return std::string_view(text, size_t(length));
}

// Longer values are cut to the limit without notice, and a missing attribute looks the same as an
// empty one.
std::string Attribute(const XMLATTRNODEKst& node, const char* name, size_t limit = 256) {
  int length = 0;
  const char* value = node.FindAttribute(name, length);
  if (!value || length <= 0) return std::string();
  return std::string(value, std::min(size_t(length), limit));
}

// The EPSG code of an srsName, -1 to keep the default (WGS 84).
int EpsgOfSrsName(std::string_view srs) {
  std::string upper = ToUpper(std::string(srs.substr(0, 256)));
  const size_t at = upper.find("EPSG");
  if (at == std::string::npos) {
    // Zero stands for plane coordinates that belong to no geodetic system; SetUserHandle and
    // LoadPoints treat it so.
    if (upper.find("SR-ORG:6707") != std::string::npos || upper.find("NON-EARTH") != std::string::npos) return 0;
    return -1;
  }
  std::string rest = upper.substr(at + 4);
  const size_t cut = rest.find_first_of("\"'");
  if (cut != std::string::npos) rest.resize(cut);
  if (!rest.empty() && rest[0] == '/') {
    // ".../EPSG/version/code": the number after the last slash.
    const size_t last = rest.rfind('/');
    return std::atoi(rest.c_str() + last + 1);
  }
  // Skips one or two colons and then a version, if there is one. "EPSG::3857" leaves "::3857" and
  // gives 3857; "EPSG:6.9:3857" leaves ":6.9:3857", where the next colon is found after the
  // version, and gives 3857 too.
  size_t p = 0;
  if (p < rest.size() && rest[p] == ':') ++p;
  if (p < rest.size() && rest[p] == ':') ++p;
  const size_t colon = rest.find(':', p);
  if (colon != std::string::npos) p = colon + 1;
  return std::atoi(rest.c_str() + p);
}

// True when the positions of an srsName in URN or http form with that EPSG
// code come easting first. Those forms name the system with its own axis
// order, as GML 3 readers take it: latitude first for geographic systems,
// easting first for most projected ones, northing first for the
// Gauss-Krueger families whose X axis points north. The bare "EPSG:nnnn"
// form keeps the library's order (X, the northing, first).
bool EastingFirst(std::string_view srs, int code) {
  if (code <= 0 || code == 4326) return false;
  const std::string head = ToUpper(std::string(srs.substr(0, 8)));
  if (head.rfind("URN:", 0) != 0 && head.rfind("HTTP://", 0) != 0 && head.rfind("HTTPS://", 0) != 0) return false;
  // The lock guards the map alone and is not held during the lookups below. Two threads may work
  // out the same code at once; both then store their answer under the same key.
  static std::mutex lock;
  static std::map<int, bool> known;  // by EPSG code, for the whole process
  {
    std::lock_guard<std::mutex> guard(lock);
    auto found = known.find(code);
    if (found != known.end()) return found->second;
  }
  MAPREGISTEREX reg{};
  // A code without projected parameters keeps the first number as latitude. This answer is not
  // remembered, so the call is repeated for such a code.
  if (!mapGetEPSGProjectedSystem(code, &reg, nullptr)) return false;
  // GDAL's EPSG database knows each system's axes; without it the
  // Gauss-Krueger map types are taken as northing first.
  int northing = -1;
  // The entry is tested as well as Init, since it is called through a pointer that may be null.
  // Any failure here leaves northing at -1 and the choice to the map type.
  if (GdalAccess.Init() && GdalAccess.OSREPSGTreatsAsNorthingEasting) {
    if (void* srs = GdalAccess.OSRNewSpatialReference(nullptr)) {
      if (GdalAccess.OSRImportFromEPSG(srs, code) == 0) northing = GdalAccess.OSREPSGTreatsAsNorthingEasting(srs) ? 1 : 0;
      GdalAccess.OSRDestroySpatialReference(srs);
    }
  }
  if (northing < 0) {
    switch (reg.MapType) {
      case 1: case 4: case 13: case 14: case 18: case 21: case 215: case 216:
        northing = 1;
        break;
      default:
        northing = 0;
    }
  }
  std::lock_guard<std::mutex> guard(lock);
  known[code] = northing == 0;
  return northing == 0;
}

// Numbers of a point list: separated by characters up to code 32, commas and '<'.
template <class Visit>
void Numbers(std::string_view text, Visit visit) {
  // A token that is not a number as a whole is passed over and reading goes on: "1.5,2 abc 3"
  // visits 1.5, 2 and 3.
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    while (p < end && (static_cast<unsigned char>(*p) <= 32 || *p == ',' || *p == '<')) ++p;
    if (p >= end) break;
    const char* q = p;
    while (q < end && !(static_cast<unsigned char>(*q) <= 32 || *q == ',' || *q == '<')) ++q;
    double v = 0;
    // from_chars does not accept a leading plus sign, so it is stepped over.
    const char* from = *p == '+' ? p + 1 : p;
    const auto r = std::from_chars(from, q, v);
    // The end pointer must reach the end of the token; otherwise "12m" would be taken as 12.
    if (r.ec == std::errc() && r.ptr == q) visit(v);
    p = q;
  }
}

// Puts a space before each group of three digits counted from the right: 1234567 becomes "1 234
// 567".
std::string Grouped(int64_t n) {
  std::string digits = std::to_string(n < 0 ? -n : n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return n < 0 ? "-" + out : out;
}

// Escapes the content of a JSON string; the caller adds the quotes. Bytes from 0x80 up pass
// through unchanged, which keeps UTF-8 sequences whole, and the unsigned loop variable keeps them
// from being taken for control characters.
std::string JsonString(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() + 8);
  for (unsigned char c : utf8) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
          out += buffer;
        } else {
          out += char(c);
        }
    }
  }
  return out;
}

std::string U8(const char16_t* text) { return text ? Utf16ToUtf8(text) : std::string(); }

}  // namespace

// ---- the report ----

void TLoadGMLReport::Open(const char16_t* source, int64_t size) {
  // Drops any earlier report and starts a new one. The JSON object is left open after its
  // properties; PutError adds to it and Close must end it before the text can be parsed.
  text_.clear();
  entries_ = 0;
  closed_ = 0;
  text_ = "{\"type\":\"LoadGmlReport\",\"properties\": {";
  // A report without a source, as for a stream, carries a single space as its name.
  std::string name = source && *source ? CutUtf8(U8(source), 1024) : " ";
  text_ += "\"source\":\"" + JsonString(name) + "\",";
  text_ += "\"size\":\"" + Grouped(size) + "\",";
  const std::time_t now = std::time(nullptr);
  std::tm local = {};
  localtime_r(&now, &local);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "\"data\":\"%d-%d-%d\",", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday);
  text_ += buffer;
  std::snprintf(buffer, sizeof buffer, "\"time\":\"%02d:%02d:%02d\"},\n", local.tm_hour, local.tm_min, local.tm_sec);
  text_ += buffer;
}

void TLoadGMLReport::PutError(int code, const char16_t* annotation, const char16_t* id, const char16_t* name,
                              const XMLATTRNODEKst* object) {
  // Entries that come after Close are dropped, because the closing brackets are already in the
  // text.
  if (closed_) return;
  // The first entry opens the array and later ones put a comma before themselves, so Close never
  // has to remove a trailing comma.
  text_ += entries_ == 0 ? "\"errors\": [\n" : ",\n";
  text_ += "{\"code\":" + std::to_string(unsigned(code)) + ",";
  // A null annotation, id or name leaves its key out altogether, while a missing object is written
  // as the string "null".
  if (annotation) text_ += "\"annotation\":\"" + JsonString(U8(annotation)) + "\",";
  if (id) text_ += "\"id\":\"" + JsonString(U8(id)) + "\",";
  if (name) text_ += "\"name\":\"" + JsonString(U8(name)) + "\",";
  text_ += "\"object\":\"";
  // End points at the element's last character, not past it, hence the added one. The element's
  // whole text goes into the entry, so its size follows that of the feature.
  if (object && object->IsPositioned()) text_ += JsonString(std::string_view(object->Start, size_t(object->End - object->Start) + 1));
  else text_ += "null";
  text_ += "\"}";
  ++entries_;
}

void TLoadGMLReport::Close() {
  // A second call, or a call on a report that was never opened, changes nothing. With no entries
  // "errors" holds the string "null" instead of an array, which a reader of the report has to
  // expect.
  if (closed_ || text_.empty()) return;
  closed_ = 1;
  text_ += entries_ == 0 ? "\"errors\":\"null\"}" : "]}";
}

int TLoadGMLReport::GetReport(char* buffer, int size) const {
  // Call with a null buffer to learn the size, then again with the memory. The copy has no
  // terminating zero, and a buffer that is too small gets nothing and returns 0.
  if (!buffer) return int(text_.size());
  if (text_.empty() || size < int(text_.size())) return 0;
  std::memcpy(buffer, text_.data(), text_.size());
  return int(text_.size());
}

// ---- the import ----

GMLMainClass::~GMLMainClass() {
  // This class owns both handles: the object made by Begin and the coordinate system made by
  // SetUserHandle.
  if (object_) mapFreeObject(object_);
  if (system_) mapDeleteUserSystemParameters(system_);
}

void GMLMainClass::SetDefaults(int area, int point, int line, int title) {
  // Zero means that no default is set for that kind. A code stated by the document goes before
  // these.
  defaultArea_ = area;
  defaultPoint_ = point;
  defaultLine_ = line;
  defaultTitle_ = title;
}

bool GMLMainClass::Begin(HMAP document, HSITE site) {
  document_ = document;
  // A site equal to the document is kept as 0, and the later calls that take a site get it in that
  // form.
  site_ = site == document ? 0 : site;
  rsc_ = mapGetRscIdent(document, site_);
  if (!rsc_) return false;
  // Made on the first call and reused afterwards; BuildObject empties it between features.
  if (!object_) object_ = mapCreateSiteObject(document, site_, kDouble3, 0);
  return object_ != 0;
}

// Returns the number of members built, or 0 when the file cannot be opened or the map has no
// classifier.
int GMLMainClass::CreateObjFromXml(HMAP document, HSITE site, const char16_t* name, int reportLimit, HWND window) {
  TXmlFileKst xml;
  if (!xml.Open(name) || !xml.Root.IsPositioned()) return 0;
  if (reportLimit) {
    reporting_ = 1;
    // Limits of 25 and below are replaced: 10 gives a budget of 50, while 26 stays 26.
    budget_ = reportLimit > 25 ? reportLimit : 50;
    report_.Open(name, xml.Length);
  }
  if (!Begin(document, site)) return 0;
  return CreateObjFromXMLDoc(xml, window);
}

// Does the same for a document in memory; having no file name, its report is opened without a
// source.
int GMLMainClass::CreateObjFromXmlStream(HMAP document, HSITE site, const char* text, int length, int reportLimit,
                                         HWND window) {
  TXmlFileKst xml;
  if (!xml.LoadFromStream(text, length) || !xml.Root.IsPositioned()) return 0;
  if (reportLimit) {
    reporting_ = 1;
    budget_ = reportLimit > 25 ? reportLimit : 50;
    report_.Open(nullptr, xml.Length);
  }
  if (!Begin(document, site)) return 0;
  return CreateObjFromXMLDoc(xml, window);
}

void GMLMainClass::Register(int code, int local) {
  // When the classifier lacks the code for locality 0 but has it for 4, the object is registered
  // as 4. Other localities are left as the geometry set them.
  if (local == 0 && code > 0 && !mapGetRscObjectCode(rsc_, code, 0) && mapGetRscObjectCode(rsc_, code, 4)) local = 4;
  mapRegisterObject(object_, code, local);
  // The marks are applied once the object is registered, and the flag is cleared so that the next
  // feature starts as a single one.
  if (multi_) {
    MarkMultiPolygon();
    multi_ = 0;
  }
}

// marks_ has an entry for each loaded ring outside contour 0, which is why one is added to its
// size: a multipolygon of four contours with three marks counts as fully marked.
void GMLMainClass::MarkMultiPolygon() {
  // Every subobject marked by the document: no marks to compute.
  if (!marks_.empty() && marks_.size() + 1 == size_t(mapPolyCount(object_))) mapSetMultiPolygonEx(object_, 1, 0);
  else mapSetMultiPolygon(object_, 1);
  // Written last, so the marks taken from the document replace whatever the call above has set.
  for (const auto& [contour, mark] : marks_) mapSetSubjectMultiFlag(object_, contour, mark);
}

int GMLMainClass::CreateObjFromXMLDoc(TXmlFileKst& xml, HWND window) {
  // A map that already has objects gets the import as one logged action; an empty one is put in
  // the load state instead. Whichever was begun here must be ended after the loop, with the same
  // flag deciding.
  const bool journal = mapGetSiteObjectCount(document_, site_) > 0;
  if (journal) mapLogCreateAction(document_, site_, kActionImport);
  else mapSetLoadState(document_, site_, 1);
  // The window gets -1 at the start, a percentage during the work and -2 at the end.
  if (window) SendMessageTo(window, kImportProgressMessage, WPARAM(-1), 0);
  const XMLNODEKst& root = xml.Root;
  // Falls back to 1 so that the percentage below never divides by zero.
  const double length = root.End > root.Start ? double(root.End - root.Start) : 1.0;
  int members = 0, sent = -1;
  XMLNODEKst member;
  // The search flag is 0 for the first child and 1 to go on from the node found before. The other
  // loops over children follow the same pattern, so the node variable must keep its value between
  // passes.
  for (int next = 0; root.FindNextNode(member, next); next = 1) {
    if (!IsMember(member)) continue;
    if (!CreateObject(member, 0)) {
      ++errors_;
    } else {
      Register(code_, local_);
      // The key itself is stored in the pointer slot; there is no memory behind it to free.
      if (mapCommitObject(object_) > 0) Keys.Append(reinterpret_cast<void*>(intptr_t(mapObjectKey(object_))));
      else ++errors_;
      // Counts features built, also when the commit failed, so the result can be larger than the
      // number of keys appended.
      ++members;
      XMLNODEKst feature;
      // object_ still holds this feature's semantics here; the next CreateObject clears them.
      if (member.FindNextNode(feature, 0)) ReportMandatory(feature);
    }
    if (window) {
      // Progress is the member's offset in the text: a member that starts 500 characters into a
      // root of 2000 gives 25. Only a higher value than the last is sent.
      const int percent = int(double(member.Start - root.Start) * 100.0 / length);
      if (percent > sent) {
        sent = percent;
        // A window that answers with the message's own number stops the import. Members committed
        // so far remain, and the steps after the loop still run.
        if (SendMessageTo(window, kImportProgressMessage, WPARAM(percent), 0) == kImportProgressMessage) break;
      }
    }
  }
  if (journal) mapLogCommitAction(document_, site_);
  else mapSetLoadState(document_, site_, 0);
  if (window) SendMessageTo(window, kImportProgressMessage, WPARAM(-2), 0);
  if (reporting_) {
    // The closing note goes straight to the report, since ReportFeature writes nothing once the
    // budget is used up.
    if (budget_ <= 0) {
      const char16_t* text = _alltext2(200);
      report_.PutError(kGmlReportLimit, text, nullptr, nullptr, nullptr);
    }
    report_.Close();
  }
  return members;
}

void GMLMainClass::ReportFeature(int code, const std::u16string& annotation, const XMLNODEKst& feature) {
  // The value before the decrement decides, so a budget of 1 still lets one entry through and the
  // next call is refused.
  const int was = budget_--;
  if (!reporting_ || was < 1) return;
  // A missing id is written as "-". A missing name is left out, except in the entry about a
  // missing id, where it is "-" as well.
  report_.PutError(code, annotation.c_str(), featureId_.empty() ? u"-" : featureId_.c_str(),
                   featureName_.empty() ? (code == kGmlReportNoId ? u"-" : nullptr) : featureName_.c_str(), &feature);
}

void GMLMainClass::ReportMandatory(const XMLNODEKst& feature) {
  if (!Reporting()) return;
  int32_t list[100];
  const int n = mapAvailableMustSemanticList(object_, list, 100);
  if (n <= 0) return;
  // Each semantic in the list gets an entry of its own, but the feature as a whole takes one unit
  // of the budget. Both bounds are needed in case the count exceeds the array.
  for (int i = 0; i < n && i < 100; ++i) {
    char16_t shortName[64] = {};
    // The size is given in bytes, 128 for these 64 characters.
    mapGetRscSemanticShortNameUn(rsc_, list[i], shortName, int(sizeof shortName));
    std::u16string annotation = std::u16string(_alltext2(195)) + u" (" + shortName + u")";
    annotation = CutText(annotation, 255);
    report_.PutError(kGmlReportNoMandatory, annotation.c_str(), featureId_.empty() ? u"-" : featureId_.c_str(),
                     featureName_.empty() ? nullptr : featureName_.c_str(), &feature);
  }
  --budget_;
}

void GMLMainClass::AppendIdent(const XMLNODEKst& node) {
  int length = 0;
  const char* id = node.FindAttribute("gml:id", length);
  if (!id || length <= 0) return;
  // Compares addresses, not text. The same attribute reached twice, by BuildObject and then by
  // EnterNode, is stored once, while equal ids on two elements are both kept.
  for (const char* seen : idents_)
    if (seen == id) return;
  idents_.push_back(id);
  const std::u16string wide = Utf8ToUtf16(XmlDecode(std::string_view(id, size_t(length))));
  // The length is in bytes and includes the closing zero: "ab" gives (2 + 1) * 2 = 6.
  if (!mapAppendSemanticUnicode(object_, kIdentSemantic, wide.c_str(), int((wide.size() + 1) * 2))) ++errors_;
}

// A member whose points could not all be appended (a map without a
// geodetic system, a failed conversion) is not written in part.
int GMLMainClass::CreateObject(const XMLNODEKst& member, int replace) {
  // LoadPoints only ever sets this flag, so it has to be cleared for each feature. When 0 is
  // returned object_ may hold part of the points and must not be committed.
  appendFailed_ = false;
  const int built = BuildObject(member, replace);
  return appendFailed_ ? 0 : built;
}

int GMLMainClass::BuildObject(const XMLNODEKst& member, int replace) {
  XMLNODEKst feature;
  // For a new object `member` is the wrapper and the feature is its first child. For a replacement
  // `member` is the feature itself, and object_, as read from the map, is emptied piece by piece.
  if (!replace) {
    mapClearObject(object_, 1, kDouble2);
    if (!member.FindNextNode(feature, 0)) return 0;
  } else {
    // Counts down so that a deletion does not shift the numbers still to be visited. Contour 0
    // stays and loses its points in the next step.
    for (int n = mapPolyCount(object_) - 1; n >= 1; --n) mapDeleteSubject(object_, n);
    const int points = mapPointCount(object_, 0);
    if (points > 0) mapDeletePartObject(object_, 1, points, 0);
    for (int n = mapSemanticAmount(object_); n >= 1; --n) mapDeleteSemantic(object_, n);
    feature = member;
  }
  // Everything gathered from the previous feature is dropped here, since the same instance builds
  // them in turn.
  code_ = local_ = codeFromDocument_ = 0;
  multi_ = 0;
  firstContourUsed_ = false;
  enclosingSrs_.clear();
  marks_.clear();
  idents_.clear();
  featureId_.clear();
  featureName_.clear();
  XMLNODEKst nameNode;
  // The name is looked up before anything can be reported, because the entries carry it.
  for (int next = 0; feature.FindNextNode(nameNode, next); next = 1) {
    if (Named(nameNode, "gml:name")) {
      featureName_ = Utf8ToUtf16(XmlDecode(RawText(nameNode)));
      break;
    }
  }
  const std::string id = Attribute(feature, "gml:id", 1024);
  // A feature without an id is reported but still built. It is walked for geometry alone: its
  // other children are not stored as semantics, and its code comes from the defaults or fallbacks.
  if (id.empty()) {
    featureId_.clear();
    std::u16string text = _alltext2(196);
    ReportFeature(kGmlReportNoId, text, feature);
    EnterNode(feature);
    return 1;
  }
  featureId_ = Utf8ToUtf16(XmlDecode(id));
  AppendIdent(feature);
  const std::string_view featureName = NameOf(feature);
  if (IsGml(featureName)) {
    EnterNode(feature);
    return 1;
  }
  const size_t colon = featureName.find(':');
  // For "app:Road" the prefix is "app:" and the element that states the code is "app:RoadCode".
  const std::string_view prefix = colon == std::string_view::npos ? std::string_view() : featureName.substr(0, colon + 1);
  const std::string codeName = std::string(featureName) + "Code";
  XMLNODEKst child;
  for (int next = 0; feature.FindNextNode(child, next); next = 1) {
    const std::string_view name = NameOf(child);
    // The code the feature states, also after a geometry gave a default.
    if (!codeFromDocument_ && EqualNoCase(name, codeName)) {
      int value = 0;
      // A zero or unreadable value is ignored, and a later element of the same name may still
      // supply the code.
      if (child.GetRealNodeTextAsInt(value, 0) && value) {
        code_ = value;
        codeFromDocument_ = 1;
      }
      continue;
    }
    if (!IsGml(name)) {
      std::string key;
      if (!prefix.empty() && StartsWithNoCase(name, prefix)) key = std::string(name.substr(prefix.size()));
      else if (const size_t c = name.find(':'); c != std::string_view::npos) key = std::string(name.substr(c + 1));
      else key = std::string(name);
      // Such a child may hold a value, a geometry or both, so it is tried as a semantic and then
      // walked for geometry.
      Property(child, key);
      EnterNode(child);
      continue;
    }
    if (Named(child, "gml:geometryMember")) {
      EnterNode(child);
    } else if (Named(child, "gml:MultiGeometry")) {
      multi_ = 1;
      EnterNode(child);
    } else if (Named(child, "gml:Polygon")) {
      // In this loop local_ is 0 for lines, 1 for areas, 2 for points and 3 for titles, and the
      // default code of the same kind goes with it.
      local_ = 1;
      if (code_ == 0 && defaultArea_) code_ = defaultArea_;
      GmlPolygon(child);
      const int points = mapPointCount(object_, 0);
      // A closed ring repeats its first point, so even a triangle has four. Contour 0 alone is
      // counted, and the object is kept whatever the result.
      if (points < 4) {
        const std::u16string annotation = std::u16string(_alltext2(197)) + u" (" + Utf8ToUtf16(std::to_string(points)) +
                                          u") " + _alltext2(198) + u" (Polygon)";
        if (reporting_) ReportFeature(kGmlReportShortPolygon, annotation, feature);
      }
    } else if (Named(child, "gml:Point")) {
      local_ = 2;
      if (code_ == 0 && defaultPoint_) code_ = defaultPoint_;
      GmlPoint(child);
    } else if (Named(child, "gml:LineString") || Named(child, "gml:Curve")) {
      local_ = 0;
      if (Named(child, "gml:Curve")) GmlCurve(child);
      else GmlLine(child);
      // Chosen after the geometry is read, because a gml:name inside the line turns local_ into 3
      // and so calls for the title's code.
      if (code_ == 0) code_ = local_ == 3 ? defaultTitle_ : defaultLine_;
    } else if (Named(child, "gml:Surface") || Named(child, "gml:MultiSurface")) {
      local_ = 1;
      if (Named(child, "gml:Surface")) GmlRings(child, 4);
      else GmlMultiSurface(child);
      if (code_ == 0) code_ = defaultArea_;
    } else {
      EnterNode(child);
    }
  }
  return 1;
}

void GMLMainClass::Property(const XMLNODEKst& child, const std::string& key) {
  const std::string_view raw = RawText(child);
  if (raw.empty() || !rsc_) return;
  std::u16string wideKey = Utf8ToUtf16(key);
  int semantic = mapGetRscSemanticCodeByKeyUn(rsc_, wideKey.c_str());
  // XML names cannot begin with a digit, so a key such as "_12" that the classifier does not know
  // is tried again as "12".
  if (semantic <= 0 && key.size() > 1 && key[0] == '_' && key[1] >= '0' && key[1] <= '9')
    semantic = mapGetRscSemanticCodeByKeyUn(rsc_, wideKey.c_str() + 1);
  if (semantic <= 0) return;
  const std::string text = XmlDecode(raw);
  // Sets the object's code and goes on, so the value is stored as a semantic too. Text without a
  // leading number leaves the code as it was.
  if (semantic == kCodeSemantic) {
    const int value = std::atoi(text.c_str());
    if (value) {
      code_ = value;
      codeFromDocument_ = 1;
    }
  }
  std::u16string value = Utf8ToUtf16(text);
  if (mapGetRscSemanticTypeByCode(rsc_, semantic) == 16) {
    // A value of the classifier's list is stored by its entry's number.
    const int count = mapGetRscSemanticClassificatorCount(rsc_, semantic);
    // Entries are numbered from 1 and must equal the value exactly; a value not in the list is
    // stored as its text.
    for (int entry = 1; entry <= count; ++entry) {
      char16_t name[256] = {};
      mapGetRscSemanticClassificatorNameUn(rsc_, semantic, entry, name, int(sizeof name));
      if (value == name) {
        value = Utf8ToUtf16(std::to_string(mapGetRscSemanticClassificatorCode(rsc_, semantic, entry)));
        break;
      }
    }
  }
  if (!mapAppendSemanticUnicode(object_, semantic, value.c_str(), int((value.size() + 1) * 2))) ++errors_;
}

void GMLMainClass::EnterNode(const XMLNODEKst& node) {
  // Elements nested deeper than any feature needs are not walked, so that
  // a hostile document cannot exhaust the stack.
  if (depth_ >= kMaxDepth) return;
  ++depth_;
  // Lowers the depth again on leaving the function, so sibling elements start from the same level.
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{depth_};
  // An srsName on this element holds for what is nested in it, until the function returns.
  const SrsScope srs(*this, node);
  AppendIdent(node);
  XMLNODEKst child;
  for (int next = 0; node.FindNextNode(child, next); next = 1) {
    const std::string_view name = NameOf(child);
    // Elements of other namespaces are only passages to the geometry inside them; no semantics are
    // taken from them here.
    if (name.find("gml:") == std::string_view::npos && name.find("GML:") == std::string_view::npos) {
      EnterNode(child);
    } else if (Named(child, "gml:Polygon")) {
      if (code_ == 0) code_ = defaultArea_ ? defaultArea_ : kFallbackArea;
      local_ = 1;
      GmlPolygon(child);
    } else if (Named(child, "gml:LineString") || Named(child, "gml:LinearRing")) {
      local_ = 0;
      GmlLine(child);
      // Set after the line is read, since GmlLine may already have taken the title's default on
      // meeting a gml:name.
      if (code_ == 0) code_ = defaultLine_ ? defaultLine_ : kFallbackLine;
    } else if (Named(child, "gml:Point")) {
      if (code_ == 0) code_ = defaultPoint_ ? defaultPoint_ : kFallbackPoint;
      local_ = 2;
      GmlPoint(child);
    } else if (Named(child, "gml:Curve")) {
      if (code_ == 0) code_ = defaultTitle_ ? defaultTitle_ : kFallbackTitle;
      local_ = 0;
      GmlCurve(child);
    } else if (Named(child, "gml:MultiCurve")) {
      if (code_ == 0) code_ = defaultLine_ ? defaultLine_ : kFallbackLine;
      local_ = 0;
      GmlMultiLine(child);
    } else if (Named(child, "gml:Surface") || Named(child, "gml:MultiSurface")) {
      if (code_ == 0) code_ = defaultArea_ ? defaultArea_ : kFallbackArea;
      local_ = 1;
      if (Named(child, "gml:Surface")) GmlRings(child, 4);
      else GmlMultiSurface(child);
    } else if (Named(child, "gml:MultiGeometry")) {
      // Stays set for the rest of the feature, so rings read later get their marks.
      multi_ = 1;
      EnterNode(child);
    } else {
      EnterNode(child);
    }
  }
}

// ---- geometry ----

GMLMainClass::SrsScope::SrsScope(GMLMainClass& self, const XMLNODEKst& node) : self_(self) {
  // Elements outside gml: do not change the system in force.
  if (!IsGml(NameOf(node))) return;
  std::string srs = Attribute(node, "srsName");
  if (srs.empty()) return;
  // The outer value is kept for the destructor, so nested scopes give their systems back in
  // reverse order.
  saved_ = std::exchange(self_.enclosingSrs_, std::move(srs));
  set_ = true;
}

GMLMainClass::SrsScope::~SrsScope() {
  if (set_) self_.enclosingSrs_ = std::move(saved_);
}

// The element's own srsName goes first, then the nearest enclosing one, then WGS 84, which also
// stands in for a name without a recognisable code.
void GMLMainClass::GetProjection(const XMLNODEKst& node) {
  std::string srs = Attribute(node, "srsName");
  if (srs.empty()) srs = enclosingSrs_;
  const int code = srs.empty() ? 4326 : EpsgOfSrsName(srs);
  SetUserHandle(code < 0 ? 4326 : code);
  // Must follow SetUserHandle, which settles system_, plane_ and epsg_. Just plane systems can
  // come easting first.
  eastingFirst_ = system_ && plane_ && EastingFirst(srs, epsg_);
}

int GMLMainClass::SetUserHandle(int epsg) {
  // The system is kept while the code repeats, so a file with one srsName creates it once. Codes
  // 4326 and 0 need no system and are recognised by the next test.
  if (system_ && epsg == epsg_ && epsg != 4326) return 1;
  if (!system_ && epsg == epsg_ && (epsg == 4326 || epsg == 0)) return 1;
  if (system_) mapDeleteUserSystemParameters(system_);
  system_ = 0;
  plane_ = 0;
  epsg_ = epsg;
  if (epsg == 4326) return 1;
  if (epsg == 0) {
    // Code 0 means plane values with no system behind them, so no conversion from degrees takes
    // place.
    plane_ = 1;
    return 1;
  }
  system_ = mapCreateUserSystemParametersByEpsg(epsg);
  if (!system_) return 0;
  // With type 1 the positions are plane values; otherwise they are read as degrees.
  if (mapGetUserSystemType(system_) == 1) plane_ = 1;
  return 1;
}

int GMLMainClass::NewContour() {
  const int n = mapCreateSubject(object_);
  // If no subobject can be created the points go to the last existing contour: with three contours
  // that is number 2.
  return n > 0 ? n : std::max(mapPolyCount(object_) - 1, 0);
}

// A contour of 0 on entry means the main one; any other value asks for a new subobject, and its
// real number is handed back. Returns 2 or 3, or 0 when the text held no complete point. Points
// the map refused do not show in the result but in appendFailed_.
int GMLMainClass::LoadPoints(const XMLNODEKst& node, int& contour, int multiFlag) {
  const bool three = Attribute(node, "srsDimension") == "3";
  if (three && mapGetObjectKind(object_) != kDouble3) mapSetObjectKind(object_, kDouble3);
  const int dimension = three ? 3 : 2;
  if (contour != 0) contour = NewContour();
  const std::string_view text = RawText(node);
  // Collects numbers until a point is complete. A remainder is dropped: five numbers in two
  // dimensions make two points.
  double v[3];
  int k = 0, count = 0;
  Numbers(text, [&](double value) {
    v[k++] = value;
    if (k < dimension) return;
    k = 0;
    ++count;
    // The map calls take the northing or latitude first. "500000 6000000" from an easting-first
    // system thus gives a = 6000000 and b = 500000.
    double a = eastingFirst_ ? v[1] : v[0], b = eastingFirst_ ? v[0] : v[1];
    const double h = dimension == 3 ? v[2] : 0.0;
    if (!plane_) {
      a *= kRadian;
      b *= kRadian;
    }
    if (epsg_ == 0 || (!system_ && epsg_ != 4326)) {
      // Remembered for GetObjBorderFromXMLDoc, which cannot give a WGS 84 frame for such points.
      unplaced_ = true;
      const int appended =
          three ? mapAppendPointPlane3D(object_, a, b, h, contour) : mapAppendPointPlane(object_, a, b, contour);
      if (appended <= 0) appendFailed_ = true;
      return;
    }
    // The conversion changes its arguments in place, so the height needs a variable of its own.
    double hh = h;
    if (system_) {
      if (plane_) {
        if (three) mapUserPlaneToGeoWGS843D(system_, &a, &b, &hh);
        else mapUserPlaneToGeoWGS84(system_, &a, &b);
      } else {
        if (three) mapUserGeoToGeoWGS843D(system_, &a, &b, &hh);
        else mapUserGeoToGeoWGS84(system_, &a, &b);
      }
    }
    const int appended =
        three ? mapAppendPointGeoWGS843D(object_, a, b, hh, contour) : mapAppendPointGeoWGS84(object_, a, b, contour);
    if (appended <= 0) appendFailed_ = true;
  });
  if (count == 0) return 0;
  if (multi_ && contour && multiFlag) mapSetSubjectMultiFlag(object_, contour, multiFlag);
  return dimension;
}

namespace {
// The first posList, pos or coordinates child.
bool PointsChild(const XMLNODEKst& node, XMLNODEKst& out, bool withPos) {
  // On success `out` is left at the node found. Without withPos a gml:pos child is passed over.
  for (int next = 0; node.FindNextNode(out, next); next = 1)
    if (Named(out, "gml:posList") || Named(out, "gml:coordinates") || (withPos && Named(out, "gml:pos"))) return true;
  return false;
}
}  // namespace

void GMLMainClass::GmlPolygon(const XMLNODEKst& node) {
  GetProjection(node);
  PolygonRings(node);
}

// Kept apart from GmlPolygon so that GmlMultiSurface can read patches under the projection of
// their surface.
void GMLMainClass::PolygonRings(const XMLNODEKst& node) {
  XMLNODEKst part, ring, points;
  // Contour number of the latest outer ring in this polygon, which its holes refer to.
  int exterior = 0;
  for (int next = 0; node.FindNextNode(part, next); next = 1) {
    const bool outer = Named(part, "gml:exterior");
    if (!outer && !Named(part, "gml:interior")) continue;
    for (int r = 0; part.FindNextNode(ring, r); r = 1) {
      if (!Named(ring, "gml:LinearRing") && !Named(ring, "gml:LineString")) continue;
      if (!PointsChild(ring, points, true)) continue;
      // In a multigeometry outer rings after the first are marked -1, holes
      // with the number of their outer ring.
      int contour = firstContourUsed_ ? 1 : 0;
      // Take two polygons with a hole each, loaded as contours 0 to 3. The first outer ring is
      // contour 0 and gets no mark, its hole is marked 0, the second outer ring -1 and its hole 2.
      const int flag = multi_ ? (outer ? -1 : exterior) : 0;
      if (!LoadPoints(points, contour, flag)) {
        ++errors_;
        continue;
      }
      firstContourUsed_ = true;
      // Kept for MarkMultiPolygon, which also writes the marks of 0 that LoadPoints leaves unset.
      if (multi_ && contour) marks_.emplace_back(contour, flag);
      if (outer) exterior = contour;
    }
  }
}

void GMLMainClass::GmlPoint(const XMLNODEKst& node) {
  GetProjection(node);
  XMLNODEKst points;
  if (PointsChild(node, points, true)) {
    // Points go to the main contour, so several points in one feature end up in the same contour.
    int contour = 0;
    if (!LoadPoints(points, contour, 0)) ++errors_;
  }
}

void GMLMainClass::GmlLine(const XMLNODEKst& node) {
  GetProjection(node);
  XMLNODEKst child;
  for (int next = 0; node.FindNextNode(child, next); next = 1) {
    if (Named(child, "gml:name")) {
      // A line with a name becomes a title: the text is attached to the main contour and the line
      // carries it.
      local_ = 3;
      if (code_ == 0 && defaultTitle_) code_ = defaultTitle_;
      const std::u16string text = CutText(Utf8ToUtf16(XmlDecode(RawText(child))), 1024);
      mapPutTextUn(object_, text.c_str(), 0);
    } else if (Named(child, "gml:posList") || Named(child, "gml:coordinates")) {
      // The first list that loads fills the main contour and each later one starts a subobject.
      // firstContourUsed_ spans the whole feature, so this holds across separate lines as well.
      int contour = firstContourUsed_ ? 1 : 0;
      if (!LoadPoints(child, contour, 0)) ++errors_;
      else firstContourUsed_ = true;
    }
  }
}

void GMLMainClass::GmlCurve(const XMLNODEKst& node) {
  GetProjection(node);
  XMLNODEKst segments, child, points;
  // A name stands before its segment, so the text waits until that segment's contour is known. If
  // the segment fails to load, the text goes to the next one that does.
  std::u16string pending;
  bool havePending = false;
  for (int s = 0; node.FindNextNode(segments, s); s = 1) {
    if (!Named(segments, "gml:segments")) continue;
    for (int next = 0; segments.FindNextNode(child, next); next = 1) {
      if (Named(child, "gml:name")) {
        local_ = 3;
        pending = CutText(Utf8ToUtf16(XmlDecode(RawText(child))), 1024);
        havePending = true;
      } else if (Named(child, "gml:LineStringSegment")) {
        // The segment's first child has to be the point list; otherwise the segment is skipped.
        if (!child.FindNextNode(points, 0) ||
            !(Named(points, "gml:posList") || Named(points, "gml:pos") || Named(points, "gml:coordinates")))
          continue;
        int contour = firstContourUsed_ ? 1 : 0;
        if (!LoadPoints(points, contour, 0)) {
          ++errors_;
          continue;
        }
        firstContourUsed_ = true;
        if (havePending) {
          mapPutTextUn(object_, pending.c_str(), contour);
          havePending = false;
        }
      }
    }
  }
}

void GMLMainClass::GmlMultiLine(const XMLNODEKst& node) {
  GetProjection(node);
  XMLNODEKst member, line, points;
  // Two levels are walked, the member wrappers and the lines in them, and each line becomes a
  // contour of the same object.
  for (int m = 0; node.FindNextNode(member, m); m = 1) {
    for (int l = 0; member.FindNextNode(line, l); l = 1) {
      if (!Named(line, "gml:LineString") || !PointsChild(line, points, false)) continue;
      int contour = firstContourUsed_ ? 1 : 0;
      if (!LoadPoints(points, contour, 0)) ++errors_;
      else firstContourUsed_ = true;
    }
  }
}

// In a gml:Surface the four levels are the patches, one patch, its exterior or interior, and the
// LinearRing. Names on the way down are not checked, and outer rings and holes are loaded alike,
// in document order.
void GMLMainClass::GmlRings(const XMLNODEKst& node, int levels) {
  GetProjection(node);
  // The rings exactly `levels` below the element.
  struct Walk {
    GMLMainClass* self;
    void operator()(const XMLNODEKst& at, int depth) {
      XMLNODEKst child;
      for (int next = 0; at.FindNextNode(child, next); next = 1) {
        if (depth == 1) {
          XMLNODEKst points;
          if (!Named(child, "gml:LinearRing") || !PointsChild(child, points, false)) continue;
          int contour = self->firstContourUsed_ ? 1 : 0;
          if (!self->LoadPoints(points, contour, 0)) ++self->errors_;
          else self->firstContourUsed_ = true;
        } else {
          (*this)(child, depth - 1);
        }
      }
    }
  };
  Walk{this}(node, levels);
}

void GMLMainClass::GmlMultiSurface(const XMLNODEKst& node) {
  GetProjection(node);
  // Lets polygons and surfaces without an srsName of their own take that of the collection.
  const SrsScope srs(*this, node);
  // Set before the rings are read, because PolygonRings decides on the marks from it.
  multi_ = 1;
  XMLNODEKst member, surface, patches, patch;
  for (int m = 0; node.FindNextNode(member, m); m = 1) {
    for (int s = 0; member.FindNextNode(surface, s); s = 1) {
      if (Named(surface, "gml:Polygon")) {
        GmlPolygon(surface);
      } else if (Named(surface, "gml:Surface")) {
        // The patches have no projection step of their own, so the surface's is set before they
        // are read.
        GetProjection(surface);
        for (int p = 0; surface.FindNextNode(patches, p); p = 1)
          for (int q = 0; patches.FindNextNode(patch, q); q = 1) PolygonRings(patch);
      }
    }
  }
}

// ---- transactions ----

int GMLMainClass::KeyOfResource(const XMLNODEKst& operation) {
  XMLNODEKst filter, resource;
  if (!operation.FindNextNode("fes:Filter", filter, 0, 0)) return 0;
  if (!filter.FindNextNode("fes:ResourceId", resource, 0, 0)) return 0;
  const std::string rid = Attribute(resource, "rid");
  // The key is the number after the last dot or colon, so "road.123" gives 123. Without a
  // separator or a digit after it the result is 0, which the caller counts as an error.
  const size_t at = rid.find_last_of(".:");
  if (at == std::string::npos) return 0;
  const char* digits = rid.c_str() + at + 1;
  if (*digits < '0' || *digits > '9') return 0;
  return std::atoi(digits);
}

// Returns 1 once the operations have been gone through, even if some failed; those are counted in
// errors_. The whole run is logged as one action.
int GMLMainClass::LoadGmlTransactionToMap(HMAP document, HSITE site, const char* text, int length) {
  TXmlFileKst xml;
  if (!xml.LoadFromStream(text, length) || !xml.Root.IsPositioned()) return 0;
  if (!Begin(document, site)) return 0;
  mapLogCreateAction(document_, site_, kActionImport);
  XMLNODEKst operation;
  for (int next = 0; xml.Root.FindNextNode(operation, next); next = 1) {
    if (Named(operation, "wfs:insert")) {
      // One feature per insert: the operation stands in for the member.
      if (!CreateObject(operation, 0)) {
        ++errors_;
        continue;
      }
      Register(code_, local_);
      if (mapCommitObject(object_) > 0) Keys.Append(reinterpret_cast<void*>(intptr_t(mapObjectKey(object_))));
      else ++errors_;
    } else if (Named(operation, "wfs:replace") || Named(operation, "wfs:delete")) {
      const bool replace = Named(operation, "wfs:replace");
      const int key = KeyOfResource(operation);
      // The object has to be read first: a delete acts on it, and a replacement takes its code and
      // locality.
      if (key <= 0 || mapReadObjectByKey(document_, site_, object_, 1, key) != object_) {
        ++errors_;
        continue;
      }
      if (!replace) {
        if (mapDeleteObject(object_)) ++deleted_;
        else ++errors_;
        continue;
      }
      // Saved before CreateObject empties the object.
      const int oldCode = mapObjectExcode(object_), oldLocal = mapObjectLocal(object_);
      XMLNODEKst feature;
      int index = 0;
      bool found = false;
      for (int n = 0; operation.FindNextNode(feature, n); n = 1)
        if (++index == 2) {
          found = true;
          break;
        }
      if (!found || !CreateObject(feature, 1)) {
        ++errors_;
        continue;
      }
      // A code stated by the document wins; otherwise the old one is kept rather than a default
      // picked from the geometry. The locality stays that of the old object.
      mapRegisterObject(object_, codeFromDocument_ ? code_ : oldCode, oldLocal);
      // Putting the key back ties the commit to the object being replaced.
      mapSetObjectKey(object_, key);
      if (multi_) MarkMultiPolygon();
      if (mapCommitObject(object_) > 0) ++updated_;
      else ++errors_;
    }
  }
  mapLogCommitAction(document_, site_);
  return 1;
}

// ---- file queries ----

namespace {

}  // namespace

int GMLMainClass::GetClassifierNameFromXml(const char16_t* name, char16_t* buffer, int size) {
  TXmlFileKst xml;
  // The result is 0 when the file cannot be read or the name is missing or empty.
  if (!buffer || size < 2 || !xml.Open(name) || !xml.Root.IsPositioned()) return 0;
  XMLNODEKst child;
  if (!xml.Root.FindNextNode("ClassifierName", child, 0, 1)) return 0;
  const std::u16string text = Utf8ToUtf16(XmlDecode(RawText(child)));
  if (text.empty()) return 0;
  return int(CopyToWideBuffer(buffer, size_t(size), text));
}

int GMLMainClass::GetObjBorderFromXMLDoc(const char16_t* name, DFRAME& frame) {
  // Stays zero on failure. An envelope with both corners answers at once; otherwise the members
  // are built and measured.
  frame = DFRAME{0, 0, 0, 0};
  TXmlFileKst xml;
  if (!xml.Open(name) || !xml.Root.IsPositioned()) return 0;
  XMLNODEKst bounded, envelope, corner;
  if (xml.Root.FindNextNode("boundedBy", bounded, 0, 1) && bounded.FindNextNode("Envelope", envelope, 0, 1)) {
    const std::string srs = Attribute(envelope, "srsName");
    int code = srs.empty() ? 4326 : EpsgOfSrsName(srs);
    if (code < 0) code = 4326;
    HANDLE system = code != 0 && code != 4326 ? mapCreateUserSystemParametersByEpsg(code) : 0;
    const int type = system ? mapGetUserSystemType(system) : 0;
    auto read = [&](const char* cornerName, double& x, double& y) {
      if (!envelope.FindNextNode(cornerName, corner, 0, 0)) return false;
      double v[2];
      int k = 0;
      Numbers(RawText(corner), [&](double value) {
        // Numbers after the second, such as a height, are ignored.
        if (k < 2) v[k++] = value;
      });
      if (k < 2) return false;
      const bool swap = EastingFirst(srs, code);
      x = swap ? v[1] : v[0];
      y = swap ? v[0] : v[1];
      if (code == 0) return true;
      if (system && type == 1) {
        mapUserPlaneToGeoWGS84(system, &x, &y);
        return true;
      }
      // Geographic values are turned into radians before the conversion; plane ones are converted
      // above as they stand.
      x *= kRadian;
      y *= kRadian;
      if (system) mapUserGeoToGeoWGS84(system, &x, &y);
      return true;
    };
    const bool lower = read("gml:lowerCorner", frame.X1, frame.Y1);
    const bool upper = read("gml:upperCorner", frame.X2, frame.Y2);
    // Released before either way out, after both corners have used it.
    if (system) mapDeleteUserSystemParameters(system);
    if (lower && upper) return 1;
    // One corner may have been filled in before the other failed.
    frame = DFRAME{0, 0, 0, 0};
  }
  // Without an envelope: every member is built as an object of a temporary
  // map and measured there. A member in plane coordinates has no place in
  // WGS 84, so neither has the file: no frame.
  TServiceMap service;
  // Declared after the temporary map, so it is destroyed first and frees its object while that map
  // still exists.
  GMLMainClass reader;
  if (!service.Map() || !reader.Begin(service.Map(), HSITE(service.Map()))) return 0;
  bool measured = false;
  XMLNODEKst member;
  for (int next = 0; xml.Root.FindNextNode(member, next); next = 1) {
    if (!IsMember(member)) continue;
    reader.unplaced_ = false;
    DFRAME own{};
    // A member that cannot be built is left out of the frame and does not end the search.
    if (!reader.CreateObject(member, 0)) continue;
    if (reader.unplaced_) return frame = DFRAME{0, 0, 0, 0}, 0;
    if (!service.Frame(reader.object_, own)) continue;
    // The first member's frame is taken as it is; merging it with the initial zeros would stretch
    // the result to the origin.
    MergeFrame(frame, own, !measured);
    measured = true;
  }
  if (!measured) frame = DFRAME{0, 0, 0, 0};
  return measured ? 1 : 0;
}

}  // namespace kst
