// An application schema of feature types (an XSD file in the shape that the
// classifier's schema writer gives) read and mapped onto a classifier: the
// object kinds of each feature type through its code list, and its
// semantics through their short names. Open schemas of the gml functions
// are kept in a process-wide handle list.
#ifndef KST_FORMATS_BSD_SCHEMA_H
#define KST_FORMATS_BSD_SCHEMA_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "foundation/kst_xml.h"
#include "kstdefs.h"

namespace kst {

// One feature type: its name and the classifier codes of its semantics.
struct FeatureType {
  enum { kMaxSemantics = 1024 };
  std::string Name;  // up to 255 characters, 8-bit
  std::vector<uint32_t> Semantics;

  // 1 when code is one of the type's semantic codes; 0 otherwise and for
  // code 0 or a type without semantics.
  int CheckSemantic(uint32_t code) const;
};

class TBsdSchema {
 public:
  TBsdSchema();
  ~TBsdSchema();
  TBsdSchema(const TBsdSchema&) = delete;
  TBsdSchema& operator=(const TBsdSchema&) = delete;

  // Reads the schema against the classifier of map number mapNumber of the
  // document (0 the main map, k the k-th user map; below 0, or a map that is
  // not open with a sheet and a classifier: the first open map with a sheet).
  // location (may be null or empty) is the schema location written in
  // collections; else the file name of the schema. The number of kind
  // assignments made, 0 on failure.
  int Open(const char16_t* fileName, HMAP document, int mapNumber, const char16_t* location);
  // The same against an open classifier, with no document.
  int Open(const char16_t* fileName, TMapRsc* rsc, const char16_t* location);
  void Close();

  // The feature type of an object kind (internal code), or null.
  const FeatureType* GetFeatureType(int incode) const;
  // The name of feature type number 1..n, or an empty text.
  const char* GetFeatureTypeName(int number) const;
  int FeatureTypeCount() const { return int(types_.size()); }
  // The number of the feature type of that name (case ignored), or 0.
  int Check(const char* name) const;
  // The object key of a feature identifier ("sheet.key", "sheet:key" or
  // "ID.key"), the sheet name into the buffer (size characters, with the
  // terminator); 0 when it cannot be read.
  static uint32_t GetObjectIdent(const char* ident, char* sheet, int size);

  // Adds the kinds of one feature type to a selection's kind filter (and
  // switches the filter on). 1 when a kind was added, else 0.
  int SetSelectForLayer(HSELECT select, const char* name);
  int SetSelectForLayer(HSELECT select, int number);
  // Fills the kind filter of a selection from a list of feature-type
  // numbers ("2;5,7"): all kinds are first removed. -1 when the list added
  // no kind, else 1.
  int SetSelect(HSELECT select, const char* typeList);
  // Fills a selection for an export: the kind filter from the type list
  // (when given, as above), then, with a frame and a document, the frame
  // (corners in geodetic radians of the EPSG system, the code used as
  // given; 0 the document's own) brought into the document's plane as the
  // selection's area. 1;
  // -1 when the list added no kind; 0 for a null selection or a frame in a
  // system that cannot be set up.
  int SetSelect(HMAP document, HSELECT select, int epsg, const char* typeList, const DFRAME* frame);

  HMAP Document() const { return document_; }
  const std::string& TargetPrefix() const { return targetPrefix_; }      // with its colon
  const std::string& TargetNamespace() const { return targetNamespace_; }
  const std::u16string& SchemaLocation() const { return location_; }
  const std::string& XsdPrefix() const { return xsdPrefix_; }
  int KindTableSize() const { return int(kinds_.size()); }

 private:
  int Read(const char16_t* fileName, TMapRsc* rsc, const char16_t* location);
  void ReadTypes(TMapRsc* rsc);
  int ReadCodeLists(TMapRsc* rsc);

  std::unique_ptr<TXmlFileKst> xml_;
  HMAP document_ = 0;
  std::vector<FeatureType> types_;
  std::string xsdPrefix_ = "xsd:";
  std::vector<int32_t> kinds_;  // feature-type number per internal code - 1
  std::string targetPrefix_ = "bsd:";
  std::string targetNamespace_;
  std::u16string location_;
};

// The process-wide list of schemas opened through the gml functions.
void AppendSchemaHandle(TBsdSchema* schema);
// Removes the schema from the list; false when it was not listed.
bool RemoveSchemaHandle(TBsdSchema* schema);
bool IsSchemaHandle(const TBsdSchema* schema);

}  // namespace kst

#endif
