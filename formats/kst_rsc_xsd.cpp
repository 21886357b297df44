/*
 * Writes a map classifier (TMapRsc) out as an XML Schema whose feature types extend those of GML.
 * SaveRscToXsd settles the prefix with XsdPrefixOf, then drives an XsdWriter that appends the
 * whole document to one string: header, semantics, feature types, closing tag. The feature types
 * are first gathered as a list of FeatureTypeText, from an optional XML grouping file and from the
 * single layers, and a set of layers already grouped links the two steps. The output file is
 * created only once the text is complete.
 */
#include "formats/kst_rsc_xsd.h"

#include <cstdio>
#include <set>
#include <vector>

#include "classifier/kst_rsc_format.h"
#include "classifier/kst_rsc_query_util.h"
#include "formats/kst_schema_text.h"
#include "foundation/kst_xml.h"
#include "kstmap/messages.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"

namespace kst {

namespace {

constexpr const char* kXsdNamespace = "http://www.w3.org/2001/XMLSchema";
constexpr const char* kXlinkNamespace = "http://www.w3.org/1999/xlink";
constexpr const char* kGmlNamespace = "http://www.opengis.net/gml";
constexpr const char* kGmlSchema = "http://schemas.opengis.net/gml/3.1.1/base/gml.xsd";

// The length test keeps at least one character in front of the five-letter ".temp" passed here:
// "a.temp" becomes "a", while ".temp" alone stays as it is.
std::string RemoveSuffixNoCase(std::string text, std::string_view suffix) {
  if (text.size() >= 6 && EndsWithNoCase(text, suffix)) text.resize(text.size() - suffix.size());
  return text;
}

// A wide text of the classifier into UTF-8; the buffer sizes are bytes.
template <class Getter>
std::string WideField(Getter get) {
  // The getter is told the size in bytes, 2048 for these 1024 units. A getter that returns zero
  // yields an empty string, which the semantic name methods take as the signal to fall back to the
  // ANSI name.
  char16_t buffer[1024] = {};
  if (!get(buffer, int(sizeof buffer))) return {};
  // Ends the text even if the getter filled the whole buffer, since the conversion reads up to the
  // zero.
  buffer[1023] = 0;
  return Utf16ToUtf8(buffer);
}

// One feature type being written: its layers' kinds and semantics.
struct FeatureTypeText {
  // userName is stored already escaped for XML, by ReadGroups as well as PerLayerTypes, so
  // FeatureType must not escape it a second time.
  std::string name, userName;
  // Zero-based layer numbers: exactly one for a type from PerLayerTypes, one or more for a type
  // from ReadGroups, which drops a segment without layers.
  std::vector<int> layers;
  std::vector<uint32_t> semantics;  // in order, each once
  // Set for types from the grouping file; FeatureType then leaves out semantics that later layers
  // share with earlier ones.
  bool grouped = false;
};

// Methods that write only append to the text, so the order of calls is the order of the document:
// Head comes first and Close last. ReadGroups and PerLayerTypes write nothing; they fill the list
// that is later passed, type by type, to FeatureType.
class XsdWriter {
 public:
  XsdWriter(TMapRsc* rsc, std::string prefix) : rsc_(rsc), prefix_(std::move(prefix)) {}

  std::string& Text() { return out_; }

  void Head(const char16_t* annotation) {
    out_ += "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out_ += "<xsd:schema xmlns:xsd=\"";
    out_ += kXsdNamespace;
    // The schema namespace is also the default one, which is what makes the unprefixed choice
    // element in FeatureType a schema element.
    out_ += "\" xmlns=\"";
    out_ += kXsdNamespace;
    out_ += "\" xmlns:xlink=\"";
    out_ += kXlinkNamespace;
    out_ += "\" xmlns:gml=\"";
    out_ += kGmlNamespace;
    // The prefix is bound to the same namespace as targetNamespace below. References such as
    // prefix:HorizontalAlign in FeatureType resolve to the elements declared here only while the
    // two agree.
    out_ += "\" xmlns:" + prefix_ + "=\"" + Namespace() + "\" elementFormDefault=\"qualified\" version=\"1.1\"";
    out_ += " targetNamespace=\"" + Namespace() + "\">\n";
    if (annotation) {
      out_ += "<xsd:annotation><xsd:documentation>";
      out_ += XmlText(Utf8Of(annotation, 1024), 1024);
      out_ += "</xsd:documentation></xsd:annotation>\n";
    }
    // The import supplies the GML names that FeatureType refers to: AbstractFeatureType, _Feature
    // and the geometry elements.
    out_ += "<xsd:import namespace=\"";
    out_ += kGmlNamespace;
    out_ += "\" schemaLocation=\"";
    out_ += kGmlSchema;
    out_ += "\"/>\n";
    // Declarations shared by the whole schema. FeatureType refers to ObjectKey, HorizontalAlign
    // and VerticalAlign by name, and the values listed for "local" are the words LocalName
    // returns, so a change on one side needs the same change on the other.
    out_ +=
        "<xsd:element name=\"username\"><xsd:simpleType><xsd:restriction base=\"xsd:string\"/></xsd:simpleType>"
        "</xsd:element>\n"
        "<xsd:element name=\"objkey\"><xsd:simpleType><xsd:restriction base=\"xsd:string\"/></xsd:simpleType>"
        "</xsd:element>\n"
        "<xsd:element name=\"local\"><xsd:simpleType><xsd:restriction base=\"xsd:string\">"
        "<xsd:enumeration value=\"line\"/><xsd:enumeration value=\"polygon\"/><xsd:enumeration value=\"point\"/>"
        "<xsd:enumeration value=\"label\"/><xsd:enumeration value=\"vector\"/><xsd:enumeration value=\"mixed\"/>"
        "</xsd:restriction></xsd:simpleType></xsd:element>\n"
        "<xsd:element name=\"ObjectKey\"><xsd:simpleType><xsd:restriction base=\"xsd:string\"/></xsd:simpleType>"
        "</xsd:element>\n"
        "<xsd:element name=\"HorizontalAlign\"><xsd:simpleType><xsd:restriction base=\"xsd:string\">\n"
        "<xsd:enumeration value=\"Left\"/><xsd:enumeration value=\"Right\"/><xsd:enumeration value=\"Center\"/>"
        "</xsd:restriction></xsd:simpleType></xsd:element>\n"
        "<xsd:element name=\"VerticalAlign\"><xsd:simpleType><xsd:restriction base=\"xsd:string\">"
        "<xsd:enumeration value=\"Top\"/><xsd:enumeration value=\"Bottom\"/><xsd:enumeration value=\"Baseline\"/>"
        "<xsd:enumeration value=\"Middle\"/></xsd:restriction></xsd:simpleType></xsd:element>\n";
  }

  // Declares one global element per semantic, to which the feature types refer by name. Positions
  // count from 1; a missing entry or one with code 0 is passed over.
  void Semantics() {
    const int count = rsc_->GetSemCount();
    for (int position = 1; position <= count; ++position) {
      const char* sem = rsc_->GetTabSemByOrder(position);
      if (!sem) continue;
      const uint32_t code = KST_RSC_GET(sem, TABSEM, Code);
      if (code == 0) continue;
      const int type = KST_RSC_GET(sem, TABSEM, Type);
      const uint32_t entries = KST_RSC_GET(sem, TABSEM, ClsCount);
      const std::string name = SemanticName(code);
      const std::string user = XmlText(SemanticUserName(code), 1024);
      // An enumeration is written only if the classifier really has a value list for the code.
      // Without one, the semantic falls through to a plain typed element below.
      const bool listed = (type == 16 || (type == 1 && entries > 0)) && rsc_->GetAddrSemCls(code);
      if (listed) {
        out_ += "<xsd:element name=\"" + name + "\" " + prefix_ + ":username=\"" + user +
                "\"><xsd:simpleType><xsd:restriction base=\"xsd:string\">\n";
        rscq::ValueList list(rsc_, const_cast<char*>(sem));
        for (uint32_t i = 0; i < list.Count(); ++i) {
          std::u16string full = list.FullName(i);
          // The ANSI name stands in for a value that has no full name.
          std::string text = full.empty() ? Utf16ToUtf8(AnsiToUtf16(list.Name(i))) : Utf16ToUtf8(full);
          out_ += "\t<xsd:enumeration value=\"" + XmlText(text, 1024) + "\" " + prefix_ + ":valuecode=\"" +
                  std::to_string(list.Value(i)) + "\"/>\n";
        }
        out_ += "</xsd:restriction></xsd:simpleType></xsd:element>";
        continue;
      }
      const char* xsdType = "xsd:string";
      // Type 1 without list entries is numeric: a nonzero Decimal gives xsd:double, zero gives
      // xsd:integer. Whatever else gets here stays xsd:string, including type 1 whose entries have
      // no list.
      if (type == 1 && entries == 0) xsdType = KST_RSC_GET(sem, TABSEM, Decimal) ? "xsd:double" : "xsd:integer";
      out_ += "<xsd:element name=\"" + name + "\" type=\"" + xsdType + "\" " + prefix_ + ":username=\"" + user +
              "\"/>\n";
    }
  }

  // Reads the grouping file into types; false when it cannot be read.
  bool ReadGroups(const char16_t* groupsName, std::vector<FeatureTypeText>& types, std::set<int>& grouped) {
    // A null name or a file that cannot be opened returns false before types and grouped are
    // touched, so the caller can go on with the single layers.
    if (!groupsName) return false;
    TXmlFileKst xml;
    if (!xml.Open(groupsName)) return false;
    XMLNODEKst segment;
    for (int more = 0; xml.Root.FindNextNode(segment, more); more = 1) {
      // The first child of another name ends the reading, whereas inside a segment foreign
      // children are merely skipped.
      if (!segment.CheckName("segment")) break;
      FeatureTypeText type;
      type.grouped = true;
      char16_t wide[256] = {};
      if (segment.FindAttribute("name", wide, int(sizeof wide))) type.name = Utf16ToUtf8(wide);
      if (type.name.size() > 255) type.name.resize(255);
      char16_t user[1024] = {};
      if (segment.FindAttribute("username", user, int(sizeof user))) type.userName = Utf16ToUtf8(user);
      type.userName = XmlText(type.userName, 1024);
      XMLNODEKst add;
      for (int next = 0; segment.FindNextNode(add, next); next = 1) {
        if (!add.CheckName("add")) continue;
        char key[256] = {};
        if (!add.FindAttribute("key", key, int(sizeof key))) continue;
        const int layer = LayerByShortName(key);
        // A key that matches no layer gives -1 and is ignored, as is a layer above 255; the rest
        // of the segment is still used.
        if (layer < 0 || layer >= rsc_->GetSegCount() || layer > 255) continue;
        type.layers.push_back(layer);
      }
      // A segment with no known layer makes no feature type.
      if (type.layers.empty()) continue;
      // Recorded so that PerLayerTypes does not write these layers again as types of their own.
      // This has to happen before the type is moved into the list.
      for (int layer : type.layers) grouped.insert(layer);
      types.push_back(std::move(type));
    }
    return true;
  }

  // Adds a type for each layer not in grouped, named by the layer's short name, and stops at the
  // first layer without a table entry. It relies on ReadGroups having filled grouped beforehand.
  void PerLayerTypes(const std::set<int>& grouped, std::vector<FeatureTypeText>& types) {
    const int count = rsc_->GetSegCount();
    for (int layer = 0; layer < count; ++layer) {
      if (!rsc_->GetTabSeg(layer)) break;
      if (grouped.count(layer)) continue;
      FeatureTypeText type;
      type.name = rsc_->GetSegShortName(layer);
      type.userName =
          XmlText(WideField([&](char16_t* b, int s) { return rsc_->GetSegNameUnicode(layer, b, s); }), 1024);
      type.layers.push_back(layer);
      types.push_back(std::move(type));
    }
  }

  // Writes three linked declarations for a type. A type named ABC gives the element ABCCode
  // listing its object codes, the complex type ABCType with the members of a feature, and the
  // element ABC that uses ABCType.
  void FeatureType(FeatureTypeText& type) {
    // The semantics of the type's layers in layer order, each once.
    std::set<uint32_t> seen;
    for (int layer : type.layers) {
      const int n = rsc_->GetSegSemCount(layer);
      for (int i = 1; i <= n; ++i) {
        const uint32_t code = rsc_->GetSegSemCode(layer, i);
        // Skips a code that an earlier layer of the group has already given. With layers 3 and 5
        // holding codes 9, 10 and 10, 11, the result is 9, 10, 11. The first layer's codes are
        // taken as they come.
        if (type.grouped && seen.count(code) && layer != type.layers.front()) continue;
        seen.insert(code);
        type.semantics.push_back(code);
      }
    }
    out_ += "<xsd:element name=\"" + type.name + "Code\"> <xsd:simpleType> <xsd:restriction base=\"xsd:string\">\n";
    const std::set<int> layers(type.layers.begin(), type.layers.end());
    const int kinds = rsc_->GetObjCount();
    for (int code = 1; code <= kinds; ++code) {
      RSCOBJINDEX* kind = rsc_->GetTabRsc(code);
      // Empty table entries and kinds whose Number is above 1 are left out of the enumeration.
      if (!kind || !kind->Obj || kind->Number > 1) continue;
      // Object kinds are held in one table for all layers, so the full table is scanned for every
      // type and filtered by the type's layers.
      if (!layers.count(rsc_->GetObjSegment(code))) continue;
      const std::string user =
          XmlText(WideField([&](char16_t* b, int s) { return rsc_->GetObjNameUnicode(code, b, s); }), 1024);
      const char* key = rsc_->GetObjKey(code);
      if (type.grouped) out_ += '\t';
      // The external code is written as an unsigned number, so one with the top bit set does not
      // come out negative.
      out_ += "<xsd:enumeration value=\"" + std::to_string(uint32_t(rsc_->GetObjExcode(code))) + "\" " + prefix_ +
              ":username=\"" + user + "\" " + prefix_ + ":local=\"" + LocalName(rsc_->GetObjLocal(code)) + "\" " +
              prefix_ + ":objkey=\"" + (key ? key : "") + "\"/>\n";
    }
    out_ += "</xsd:restriction></xsd:simpleType></xsd:element>\n";
    out_ += "<xsd:complexType name=\"" + type.name +
            "Type\"><xsd:complexContent><xsd:extension base=\"gml:AbstractFeatureType\"><xsd:sequence>\n";
    out_ += "\t<xsd:element ref=\"" + prefix_ + ":" + type.name + "Code\" minOccurs=\"1\" maxOccurs=\"1\"/>\n";
    out_ += "\t<xsd:element ref=\"" + prefix_ + ":HorizontalAlign\" minOccurs=\"0\" maxOccurs=\"1\"/>\n";
    out_ += "\t<xsd:element ref=\"" + prefix_ + ":VerticalAlign\" minOccurs=\"0\" maxOccurs=\"1\"/>\n";
    out_ += "\t<xsd:element ref=\"" + prefix_ + ":ObjectKey\" minOccurs=\"0\" maxOccurs=\"1\"/>\n";
    // Uses the same SemanticName as Semantics, so that a reference matches its declaration. A
    // semantic that may repeat on an object gets maxOccurs "unbounded".
    for (uint32_t code : type.semantics) {
      std::string name = SemanticName(code);
      if (name.empty()) name = "?";
      out_ += "\t<xsd:element ref=\"" + prefix_ + ":" + name + "\" minOccurs=\"0\" maxOccurs=\"" +
              (rsc_->GetSemReply(int(code)) ? "unbounded" : "1") + "\"/>\n";
    }
    // The geometries the GML writer gives a feature: multipolygons go as a
    // MultiGeometry, lines cut into pieces as a MultiCurve.
    out_ +=
        "\t<choice><xsd:element ref=\"gml:Polygon\"/><xsd:element ref=\"gml:Curve\"/>"
        "<xsd:element ref=\"gml:LineString\"/><xsd:element ref=\"gml:Point\"/>"
        "<xsd:element ref=\"gml:MultiGeometry\"/><xsd:element ref=\"gml:MultiCurve\"/></choice>\n";
    out_ += "</xsd:sequence></xsd:extension></xsd:complexContent></xsd:complexType>\n";
    // The substitution group lets the element stand wherever GML accepts a gml:_Feature.
    out_ += "<xsd:element name=\"" + type.name + "\" type=\"" + prefix_ + ":" + type.name +
            "Type\" substitutionGroup=\"gml:_Feature\" " + prefix_ + ":username=\"" + type.userName + "\"/>\n";
  }

  void Close() { out_ += "</xsd:schema>"; }

 private:
  std::string Namespace() const { return SchemaNamespaceBase() + "/" + prefix_; }

  // Prefers the Unicode short name and falls back to the ANSI one; with neither, DigitSafeName is
  // given an empty string.
  std::string SemanticName(uint32_t code) {
    std::string name = WideField([&](char16_t* b, int s) { return rsc_->GetSemShortNameUn(code, b, s); });
    if (name.empty()) {
      const char* ansi = rsc_->GetSemShortName(code);
      if (ansi) name = Utf16ToUtf8(AnsiToUtf16(ansi));
    }
    return DigitSafeName(name);
  }

  std::string SemanticUserName(uint32_t code) {
    std::string name = WideField([&](char16_t* b, int s) { return rsc_->GetSemNameUnicode(code, b, s); });
    if (name.empty()) {
      const char* ansi = rsc_->GetSemName(code);
      if (ansi) name = Utf16ToUtf8(AnsiToUtf16(ansi));
    }
    return name;
  }

  // Finds a layer by short name, ignoring case. The first match wins, and -1 means there is none.
  int LayerByShortName(const char* key) {
    const int count = rsc_->GetSegCount();
    for (int layer = 0; layer < count; ++layer) {
      if (!rsc_->GetTabSeg(layer)) continue;
      if (EqualNoCase(std::string_view(rsc_->GetSegShortName(layer)), std::string_view(key))) return layer;
    }
    return -1;
  }

  // Local kinds 0 to 4 index the table, so 1 gives "polygon"; any other number, such as 5 or -1,
  // gives "mixed".
  static const char* LocalName(int local) {
    static const char* const kNames[] = {"line", "polygon", "point", "label", "vector"};
    return local >= 0 && local <= 4 ? kNames[local] : "mixed";
  }

  // Borrowed: the writer never frees the classifier, which must outlive it.
  TMapRsc* rsc_;
  std::string prefix_;
  std::string out_;
};

}  // namespace

// A given prefix goes before any name taken from the classifier and is not passed through
// DigitSafeName. The result is never empty.
std::string XsdPrefixOf(TMapRsc* rsc, const char16_t* prefix) {
  std::string result;
  if (prefix && *prefix) {
    result = Utf8Of(prefix, 260);
  } else {
    std::u16string name;
    if (!rsc->IsLocalPlace()) {
      std::u16string full = rsc->GetRscFullName();
      const size_t hash = full.rfind(u'#');
      // For a classifier that is not local, the part after the last '#' is the name: "A#B#map.rsc"
      // gives "map.rsc", and the next step cuts it to "map".
      name = hash == std::u16string::npos ? full : full.substr(hash + 1);
      if (name.size() >= 6 && EndsWithNoCase(name, u".rsc")) name.resize(name.size() - 4);
    } else {
      // The short name serves when the full name is empty. The extension is then cut at the last
      // dot, whatever it is.
      name = std::u16string(NameOf(rsc->GetRscFullName()[0] ? rsc->GetRscFullName() : rsc->GetRscName()));
      const size_t dot = name.rfind(u'.');
      if (dot != std::u16string::npos) name.resize(dot);
    }
    result = DigitSafeName(Utf16ToUtf8(name));
  }
  result = RemoveSuffixNoCase(result, ".temp");
  if (result.empty()) result = "bsd";
  return result;
}

// Returns 1 when the schema was written and closed, otherwise 0. The grouping file, annotation and
// prefix may be null; the classifier and the schema name may not.
int SaveRscToXsd(TMapRsc* rsc, const char16_t* schemaName, const char16_t* groupsName, const char16_t* annotation,
                 int groupsOnly, const char16_t* prefix) {
  if (!rsc || !schemaName) return 0;
  XsdWriter writer(rsc, XsdPrefixOf(rsc, prefix));
  writer.Head(annotation);
  writer.Semantics();
  std::vector<FeatureTypeText> types;
  std::set<int> grouped;
  const bool groups = writer.ReadGroups(groupsName, types, grouped);
  // Single layers are left out only when groupsOnly is set and the grouping file was read. If it
  // could not be read, every layer gets its own type despite the flag.
  if (!groups || !groupsOnly) writer.PerLayerTypes(grouped, types);
  for (FeatureTypeText& type : types) writer.FeatureType(type);
  writer.Close();

  // An existing file of this name is replaced.
  FileHandle file(OpenFile(schemaName, kAccessReadWrite, kShareRead, kCreateAlways));
  if (!file) {
    mapErrorMessageUn(60011, schemaName);
    return 0;
  }
  const std::string& text = writer.Text();
  size_t done = 0;
  // A short write counts as a failure even when the call itself succeeds.
  if (!WriteFile(file.Get(), text.data(), text.size(), &done) || done != text.size()) {
    mapErrorMessageUn(60011, schemaName);
    return 0;
  }
  // The result of closing decides the return value, so an error that shows up only at that point
  // is still reported to the caller.
  return file.Close() ? 1 : 0;
}

}  // namespace kst
