/*
 * Loads an XSD application schema, ties its feature types to the object kinds of a classifier, and
 * turns feature types back into kind filters for a selection. Loading takes two passes: the
 * complex types are collected first, because the code lists are then matched to them by name and
 * fill a table with one entry per internal kind code. Type numbers are positions in the type list
 * counted from 1, with 0 meaning none, and the lookups and selection methods all use them. Apart
 * from the schemas themselves, a mutex-guarded list records those handed out as handles.
 */
#include "formats/kst_bsd_schema.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "formats/kst_schema_text.h"
#include "kstmap/doccoords.h"
#include "kstmap/epsg.h"
#include "kstmap/messages.h"
#include "kstmap/seeksample.h"
#include "kstmap/selectcontext.h"
#include "kstmap/sites.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "select/kst_mapselect.h"
#include "vectormap/kst_map.h"

namespace kst {

namespace {

constexpr int kMaxTypes = 255;
constexpr int kMaxKinds = 32000;

std::mutex g_handleLock;

// The open schemas; those a host left open are freed when the library is
// unloaded.
struct SchemaHandles {
  std::vector<TBsdSchema*> list;
  ~SchemaHandles() {
    for (TBsdSchema* schema : list) delete schema;
  }
};

// The list is built on the first call and not at load time. Callers hold g_handleLock for as long
// as they use the returned reference.
std::vector<TBsdSchema*>& Handles() {
  static SchemaHandles handles;
  return handles.list;
}

// An attribute value in the ANSI code page ("" when missing).
std::string Attribute(const XMLNODEKst& node, const char* name) {
  char buffer[1024] = {};
  if (!node.FindAttribute(name, buffer, int(sizeof buffer))) return {};
  return buffer;
}

// Both words used here have four letters, so a length of at least 5 leaves one character or more
// once the ending is cut off; a bare "Type" or "Code" is refused.
bool EndsWithWord(const std::string& text, std::string_view word) {
  return text.size() >= 5 && EndsWithNoCase(text, word);
}

// The child of node whose name begins with name (case ignored).
bool Child(const XMLNODEKst& node, const std::string& name, XMLNODEKst& child) {
  return node.FindNextNode(name.c_str(), child, 0, 0) == 1;
}

TMapRsc* OpenClassifierOf(TMap* map) {
  if (!map || !map->IsOpen() || map->Count() < 1) return nullptr;
  TMapRsc* rsc = map->GetResource();
  return rsc && rsc->IsActive() ? rsc : nullptr;
}

}  // namespace

int FeatureType::CheckSemantic(uint32_t code) const {
  if (code == 0 || Semantics.empty()) return 0;
  return std::find(Semantics.begin(), Semantics.end(), code) != Semantics.end() ? 1 : 0;
}

TBsdSchema::TBsdSchema() : targetNamespace_(SchemaNamespaceBase()) {}

TBsdSchema::~TBsdSchema() { Close(); }

// The prefixes, the namespace and the location are not cleared here; Read sets them again on the
// next load.
void TBsdSchema::Close() {
  xml_.reset();
  types_.clear();
  kinds_.clear();
  document_ = 0;
}

int TBsdSchema::Open(const char16_t* fileName, HMAP document, int mapNumber, const char16_t* location) {
  Close();
  if (!document) return 0;
  document_ = document;
  const int users = mapGetSiteCount(document);
  auto mapAt = [&](int number) -> TMap* {
    HSITE site = mapGetSiteIdent(document, number);
    return site ? static_cast<TMap*>(mapGetMap(document, site)) : nullptr;
  };
  TMapRsc* rsc = nullptr;
  // A negative number skips the direct lookup. A numbered map that is closed, has no sheet or has
  // an inactive classifier also leaves rsc null and leads to the search below.
  if (mapNumber >= 0) rsc = OpenClassifierOf(mapAt(mapNumber));
  if (!rsc) {
    // Number 0 is the main map and the user maps follow from 1, so the bound is inclusive: with 2
    // user maps the numbers 0, 1 and 2 are tried.
    for (int number = 0; number <= users; ++number) {
      TMap* map = mapAt(number);
      // The search ends at the first open map with a sheet, even if its classifier turns out to be
      // inactive; later maps are not tried and the open then fails.
      if (!map || !map->IsOpen() || map->Count() < 1) continue;
      rsc = OpenClassifierOf(map);
      break;
    }
  }
  if (!rsc) return 0;
  return Read(fileName, rsc, location);
}

int TBsdSchema::Open(const char16_t* fileName, TMapRsc* rsc, const char16_t* location) {
  Close();
  return Read(fileName, rsc, location);
}

int TBsdSchema::Read(const char16_t* fileName, TMapRsc* rsc, const char16_t* location) {
  // Close sets document_ to 0, so the value stored by the calling Open is carried across it. The
  // overload without a document arrives here with 0.
  const HMAP document = document_;
  Close();
  document_ = document;
  if (!fileName || !*fileName || !rsc || !rsc->IsActive()) return 0;
  xml_ = std::make_unique<TXmlFileKst>();
  if (!xml_->Open(fileName)) {
    mapErrorMessageUn(int(xml_->Error ? xml_->Error : 60003), fileName);
    Close();
    return 0;
  }
  // The defaults are set again because an object can be reopened and would otherwise keep the
  // prefixes of its previous schema.
  xsdPrefix_ = "xsd:";
  targetPrefix_ = "bsd:";
  targetNamespace_ = SchemaNamespaceBase();
  if (location && *location) location_ = location;
  else location_ = std::u16string(NameOf(fileName));

  const XMLNODEKst& root = xml_->Root;
  XMLNODEKst first;
  // The prefix of the root's first child is taken for the whole schema. It has to include the
  // colon, since it is put directly in front of names such as "complexType" in every later lookup.
  if (root.FindNextNode(first, 0)) {
    char prefix[64] = {};
    if (first.GetNodeNamePrefix(prefix, int(sizeof prefix)) && std::strlen(prefix) <= 63) xsdPrefix_ = prefix;
  }
  char target[1024] = {};
  if (root.FindAttribute("targetNamespace", target, int(sizeof target))) {
    targetNamespace_ = target;
    XMLATTRVALUEKst value;
    char name[256] = {};
    // Looks for the xmlns attribute whose value is the target namespace. With xmlns:abc the text
    // after the six characters of "xmlns:" gives "abc:". A default xmlns has no such part, so the
    // prefix then stays "bsd:".
    for (int next = 0; root.FindAttribute(value, name, int(sizeof name), next) > 0; next = 1) {
      if (!value.Value) continue;
      const std::string_view text(value.Value);
      if (text.size() == targetNamespace_.size() && EqualNoCase(text, std::string_view(targetNamespace_)) &&
          std::strncmp(name, "xmlns:", 6) == 0 && name[6]) {
        targetPrefix_ = std::string(name + 6) + ":";
        break;
      }
    }
  }
  const int count = rsc->GetObjCount();
  if (count < 1 || count > kMaxKinds) {
    Close();
    return 0;
  }
  // One entry per internal kind code, 0 meaning that no feature type claims the kind. The table
  // must have its size before ReadCodeLists fills it.
  kinds_.assign(size_t(count), 0);
  ReadTypes(rsc);
  // A result of 0 from here means that no code matched, and the types that were read stay loaded;
  // the failures above close the schema instead.
  return ReadCodeLists(rsc);
}

void TBsdSchema::ReadTypes(TMapRsc* rsc) {
  const XMLNODEKst& root = xml_->Root;
  XMLNODEKst type;
  int visited = 0;
  // The counter advances for skipped types too, so the limit applies to the complexType elements
  // looked at and not to those accepted.
  for (int next = 0; visited < kMaxTypes && root.FindNextNode((xsdPrefix_ + "complexType").c_str(), type, next, 0);
       next = 1, ++visited) {
    const std::string name = Attribute(type, "name");
    if (!EndsWithWord(name, "Type")) continue;
    XMLNODEKst content, extension, sequence;
    // Only types built as complexContent, extension, sequence are feature types here; a type
    // missing one of these levels is passed over.
    if (!Child(type, xsdPrefix_ + "complexContent", content) || !Child(content, xsdPrefix_ + "extension", extension) ||
        !Child(extension, xsdPrefix_ + "sequence", sequence))
      continue;
    FeatureType feature;
    // "RoadType" becomes "Road". The code lists are matched against this shortened name.
    feature.Name = name.substr(0, std::min<size_t>(name.size() - 4, 255));
    XMLNODEKst element;
    for (int more = 0; sequence.FindNextNode((xsdPrefix_ + "element").c_str(), element, more, 0); more = 1) {
      std::string property = Attribute(element, "name");
      // An element either declares its property by name or refers to a global one; for a
      // reference, the target prefix is cut off, so "bsd:height" is looked up as "height".
      if (property.empty()) {
        property = Attribute(element, "ref");
        if (StartsWithNoCase(std::string_view(property), std::string_view(targetPrefix_)))
          property.erase(0, targetPrefix_.size());
      }
      if (property.empty()) continue;
      int code = rsc->GetSemCodeByShortName(property.c_str(), 1);
      // The schema writer puts an underscore before a short name that
      // begins with a digit: such a name is also looked up without it.
      if (code < 1 && property.size() > 1 && property[0] == '_' && property[1] >= '0' && property[1] <= '9')
        code = rsc->GetSemCodeByShortName(property.c_str() + 1, 1);
      // Properties unknown to the classifier are dropped without an error, as are those past
      // kMaxSemantics.
      if (code >= 1 && feature.Semantics.size() < FeatureType::kMaxSemantics)
        feature.Semantics.push_back(uint32_t(code));
    }
    types_.push_back(std::move(feature));
  }
}

int TBsdSchema::ReadCodeLists(TMapRsc* rsc) {
  const XMLNODEKst& root = xml_->Root;
  const int kinds = std::min(int(kinds_.size()), rsc->GetObjCount());
  int assigned = 0;
  XMLNODEKst element;
  for (int next = 0; root.FindNextNode((xsdPrefix_ + "element").c_str(), element, next, 0); next = 1) {
    const std::string name = Attribute(element, "name");
    // A code list belongs to the type with the same stem: "RoadCode" is cut to "Road" and looked
    // up with Check, which finds the type read from "RoadType".
    if (!EndsWithWord(name, "Code")) continue;
    XMLNODEKst simple, restriction;
    if (!Child(element, xsdPrefix_ + "simpleType", simple) || !Child(simple, xsdPrefix_ + "restriction", restriction))
      continue;
    const int number = Check(name.substr(0, name.size() - 4).c_str());
    if (number == 0) continue;
    XMLNODEKst value;
    for (int more = 0; restriction.FindNextNode((xsdPrefix_ + "enumeration").c_str(), value, more, 0); more = 1) {
      int code = 0;
      // A value that is not a number ends this list only; the assignments already made stay, and
      // the next list is read.
      if (!value.FindAttributeAsInt("value", code)) break;
      // Several internal codes may share one external code, and each of them gets the type. A
      // later list that names the same code overwrites the entry and is counted again, so the
      // result can exceed the number of kinds.
      for (int incode = 1; incode <= kinds; ++incode) {
        if (rsc->GetObjExcode(incode) != code) continue;
        kinds_[size_t(incode - 1)] = number;
        ++assigned;
      }
    }
  }
  return assigned;
}

// The pointer leads into the type list and is valid only until the schema is closed, reopened or
// deleted. The same holds for the text from GetFeatureTypeName.
const FeatureType* TBsdSchema::GetFeatureType(int incode) const {
  if (incode < 1 || size_t(incode) > kinds_.size()) return nullptr;
  const int number = kinds_[size_t(incode - 1)];
  return number >= 1 && size_t(number) <= types_.size() ? &types_[size_t(number - 1)] : nullptr;
}

const char* TBsdSchema::GetFeatureTypeName(int number) const {
  if (number < 1 || size_t(number) > types_.size()) return "";
  return types_[size_t(number - 1)].Name.c_str();
}

int TBsdSchema::Check(const char* name) const {
  if (!name) return 0;
  // With duplicate names the first type wins, so the later ones are never reached by name.
  for (size_t i = 0; i < types_.size(); ++i)
    if (EqualNoCase(std::string_view(types_[i].Name), std::string_view(name))) return int(i + 1);
  return 0;
}

uint32_t TBsdSchema::GetObjectIdent(const char* ident, char* sheet, int size) {
  if (!ident || !*ident) return 0;
  const std::string_view text(ident);
  // Only "ID." itself marks an identifier without a sheet; a sheet whose
  // name merely begins with "ID" keeps its name.
  if (StartsWithNoCase(text, std::string_view("ID."))) {
    if (sheet && size > 0) sheet[0] = 0;
    // Text that does not start with a number gives key 0, which callers cannot tell from a
    // failure.
    return uint32_t(std::strtoul(ident + 3, nullptr, 10));
  }
  // Splitting at the last separator lets the sheet part contain separators itself: "A.B.7" is
  // split into "A.B" and key 7. A separator in first place would mean an empty sheet and is
  // refused.
  const size_t split = text.find_last_of(".:");
  if (split == std::string_view::npos || split == 0) return 0;
  // The sheet part as the writer escaped it for an xs:ID, back to the name.
  const std::string name = IdentSheetName(text.substr(0, split));
  // A name that does not fit with its terminator fails instead of being cut, since a shortened
  // name could point to another sheet. Unlike the "ID." form, this one needs a buffer.
  if (!sheet || size <= 0 || name.empty() || name.size() >= size_t(size)) return 0;
  std::memcpy(sheet, name.data(), name.size());
  sheet[name.size()] = 0;
  return uint32_t(std::strtoul(ident + split + 1, nullptr, 10));
}

// An unknown name becomes number 0, which the other overload refuses.
int TBsdSchema::SetSelectForLayer(HSELECT select, const char* name) { return SetSelectForLayer(select, Check(name)); }

int TBsdSchema::SetSelectForLayer(HSELECT select, int number) {
  if (!select || number < 1 || size_t(number) > types_.size()) return 0;
  TMapSelect* context = reinterpret_cast<TMapSelect*>(select);
  int added = 0;
  for (size_t j = 0; j < kinds_.size(); ++j) {
    if (kinds_[j] != number) continue;
    context->ObjectSelect(1);
    // The table index starts at 0 and internal codes at 1, hence j + 1.
    context->ObjectSet(int(j + 1));
    added = 1;
  }
  return added;
}

int TBsdSchema::SetSelect(HSELECT select, const char* typeList) {
  if (!select) return 0;
  if (!typeList) return 1;
  // The filter must be emptied first because SetSelectForLayer only adds kinds. An empty list
  // therefore leaves no kinds selected and returns -1, while a null list returned above without
  // touching the filter.
  mapSelectObject(select, -1, 0);
  int added = 0;
  const char* p = typeList;
  while (*p) {
    const char* end = p;
    while (*end && *end != ',' && *end != ';') ++end;
    const size_t length = size_t(end - p);
    // The zeroed buffer takes at most 31 characters, so atoi always finds a terminator. Empty
    // items are skipped, and numbers outside the type list add nothing.
    char item[32] = {};
    std::memcpy(item, p, std::min<size_t>(length, 31));
    if (length > 0) {
      const int number = std::atoi(item);
      if (number >= 1 && number <= FeatureTypeCount() && SetSelectForLayer(select, number)) added = 1;
    }
    // An item of 32 characters or more ends the parsing after its first 31 characters have been
    // read as a number.
    if (length >= 32 || !*end) break;
    p = end + 1;
  }
  return added ? 1 : -1;
}

int TBsdSchema::SetSelect(HMAP document, HSELECT select, int epsg, const char* typeList, const DFRAME* frame) {
  if (!select) return 0;
  if (typeList && SetSelect(select, typeList) < 0) return -1;
  if (!frame || !document) return 1;
  // Code 0: the frame is in the document's own geodetic system. A frame
  // whose system is unknown cannot be placed: selecting without it would
  // export everything.
  HANDLE system = epsg ? mapCreateUserSystemParametersByEpsg(epsg) : 0;
  if (epsg && !system) return 0;
  double x1 = frame->X1, y1 = frame->Y1, x2 = frame->X2, y2 = frame->Y2;
  bool placed = true;
  if (system) {
    // Both corners must convert. The temporary system is deleted before the result is tested, so
    // it is released on failure too.
    placed = mapUserGeoToGeo(document, system, &x1, &y1) && mapUserGeoToGeo(document, system, &x2, &y2);
    mapDeleteUserSystemParameters(system);
  }
  placed = placed && mapGeoToPlane(document, &x1, &y1) && mapGeoToPlane(document, &x2, &y2);
  // The kind filter has already been changed by this point; only the area is left unset.
  if (!placed) return 0;
  const DFRAME plane{x1, y1, x2, y2};
  mapSelectSeekAreaFrame(select, &plane, 0, 1, 1, 0, 0);
  return 1;
}

void AppendSchemaHandle(TBsdSchema* schema) {
  std::lock_guard<std::mutex> lock(g_handleLock);
  // From here on the list deletes the schema at unload unless RemoveSchemaHandle takes it out
  // first.
  Handles().push_back(schema);
}

bool RemoveSchemaHandle(TBsdSchema* schema) {
  std::lock_guard<std::mutex> lock(g_handleLock);
  auto& handles = Handles();
  // Search and removal happen under one lock, so when two threads release the same listed schema
  // only one gets true. The schema is only taken off the list; deleting it is up to the caller.
  auto it = std::find(handles.begin(), handles.end(), schema);
  if (it == handles.end()) return false;
  handles.erase(it);
  return true;
}

bool IsSchemaHandle(const TBsdSchema* schema) {
  std::lock_guard<std::mutex> lock(g_handleLock);
  auto& handles = Handles();
  // Only addresses are compared and the schema is not read, so a pointer of unknown origin can be
  // tested.
  return std::find(handles.begin(), handles.end(), schema) != handles.end();
}

}  // namespace kst
