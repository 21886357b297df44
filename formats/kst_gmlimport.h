// GML feature collections and WFS transactions read into a vector map.
// GMLMainClass turns each member of a collection into an object (geometry,
// identifiers, properties as semantics, label texts) and applies the
// inserts, replaces and deletes of a transaction; it keeps the keys of the
// objects it created, its counts and an optional error report in JSON form
// (TLoadGMLReport). The address of an import is the handle of the exported
// gml import functions.
//
// Element names are matched by their whole written name with the prefix
// ("gml:", "wfs:", "fes:"), case ignored. srsName gives the system of each
// geometry: EPSG codes in the forms "EPSG:code", "urn:ogc:def:crs:EPSG::code",
// "urn:ogc:def:crs:EPSG:version:code" and ".../EPSG/version/code";
// "SR-ORG:6707" and "Non-Earth" mean plane metres; any other name WGS 84.
// A geometry without srsName takes that of the geometry enclosing it (a
// multigeometry's members that of the multigeometry); without any, WGS 84.
// Coordinates of geographic systems are latitude first, of
// projected ones northing (X) first.
#ifndef KST_FORMATS_GMLIMPORT_H
#define KST_FORMATS_GMLIMPORT_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/kst_lists.h"
#include "foundation/kst_xml.h"
#include "kstdefs.h"

namespace kst {

// Codes of the report's entries.
enum : int { kGmlReportNoId = 1, kGmlReportShortPolygon = 2, kGmlReportNoMandatory = 3, kGmlReportLimit = 0 };

// The JSON error report of an import: a properties object, then the string
// null or the array of entries under "errors".
class TLoadGMLReport {
 public:
  void Open(const char16_t* source, int64_t size);
  // One entry; every text is escaped for JSON; object is the feature's XML
  // (null: the string null).
  void PutError(int code, const char16_t* annotation, const char16_t* id, const char16_t* name,
                const XMLATTRNODEKst* object);
  void Close();
  // With a null buffer the length; else the report copied without a zero
  // and its length, or 0 when the buffer is too small or the report empty.
  int GetReport(char* buffer, int size) const;
  const std::string& Text() const { return text_; }
  int Entries() const { return entries_; }

 private:
  std::string text_;
  int entries_ = 0;
  int closed_ = 0;
};

class GMLMainClass {
 public:
  GMLMainClass() = default;
  ~GMLMainClass();
  GMLMainClass(const GMLMainClass&) = delete;
  GMLMainClass& operator=(const GMLMainClass&) = delete;

  // Must stay the first member: its address is the handle.
  THandleListKst Keys{256};

  // Default classifier codes for areas, points, lines and titles without
  // a code of their own (0: none).
  void SetDefaults(int area, int point, int line, int title);

  // Imports a collection from a file or memory: the number of members
  // turned into objects (written or not), 0 when the XML, the classifier or
  // the object handle cannot be had. reportLimit 0: no report.
  int CreateObjFromXml(HMAP document, HSITE site, const char16_t* name, int reportLimit, HWND window);
  int CreateObjFromXmlStream(HMAP document, HSITE site, const char* text, int length, int reportLimit, HWND window);
  // Applies a WFS transaction: 1 when the text held a root element and the
  // object and classifier could be had, else 0.
  int LoadGmlTransactionToMap(HMAP document, HSITE site, const char* text, int length);

  // The classifier name a GML file names (its *ClassifierName element).
  static int GetClassifierNameFromXml(const char16_t* name, char16_t* buffer, int size);
  // The frame of a GML file in radians of WGS 84 (X latitude): its
  // envelope, else the frame of its members' positions. 1 or 0.
  static int GetObjBorderFromXMLDoc(const char16_t* name, DFRAME& frame);

  int Created() const { return Keys.Count(); }
  int Updated() const { return updated_; }
  int Deleted() const { return deleted_; }
  int Errors() const { return errors_; }
  TLoadGMLReport& Report() { return report_; }

 private:
  int CreateObjFromXMLDoc(TXmlFileKst& xml, HWND window);
  bool Begin(HMAP document, HSITE site);
  // One feature into the object (replace: the object holds the one to
  // rebuild and node is the feature itself). 1 or 0.
  int CreateObject(const XMLNODEKst& member, int replace);
  int BuildObject(const XMLNODEKst& member, int replace);
  void EnterNode(const XMLNODEKst& node);
  void AppendIdent(const XMLNODEKst& node);
  void Property(const XMLNODEKst& child, const std::string& key);
  // The rules after a feature is built: vector kind, registration,
  // multipolygon descriptor.
  void Register(int code, int local);
  void GmlPolygon(const XMLNODEKst& node);
  void GmlPoint(const XMLNODEKst& node);
  void GmlLine(const XMLNODEKst& node);
  void GmlCurve(const XMLNODEKst& node);
  void GmlRings(const XMLNODEKst& node, int levels);
  // The rings of a polygon or polygon patch (gml:exterior, gml:interior);
  // within a multigeometry each hole is marked as one of its own exterior.
  void PolygonRings(const XMLNODEKst& node);
  // Members holding gml:Polygon, or gml:Surface with its patches: one
  // multipolygon.
  void GmlMultiSurface(const XMLNODEKst& node);
  // Switches the multipolygon descriptor on with the marks the document
  // gave; contours without one are marked from the geometry.
  void MarkMultiPolygon();
  void GmlMultiLine(const XMLNODEKst& node);
  // Points of a posList, pos or coordinates element into a contour (0: the
  // main one, else a new subobject, whose number is put in contour); the
  // dimension, or 0 without numbers.
  int LoadPoints(const XMLNODEKst& node, int& contour, int multiFlag);
  // A new subobject, or the last one when none can be made.
  int NewContour();
  void GetProjection(const XMLNODEKst& node);
  // While it lives, the geometries below an element with srsName take
  // that srsName when they have none of their own.
  class SrsScope {
   public:
    SrsScope(GMLMainClass& self, const XMLNODEKst& node);
    ~SrsScope();
    SrsScope(const SrsScope&) = delete;
    SrsScope& operator=(const SrsScope&) = delete;

   private:
    GMLMainClass& self_;
    std::string saved_;
    bool set_ = false;
  };
  int SetUserHandle(int epsg);
  void ReportFeature(int code, const std::u16string& annotation, const XMLNODEKst& feature);
  void ReportMandatory(const XMLNODEKst& feature);
  bool Reporting() const { return reporting_ && budget_ > 0; }
  int KeyOfResource(const XMLNODEKst& operation);

  TLoadGMLReport report_;
  int errors_ = 0, updated_ = 0, deleted_ = 0;
  int epsg_ = 4326;
  int defaultArea_ = 0, defaultPoint_ = 0, defaultLine_ = 0, defaultTitle_ = 0;
  HMAP document_ = 0;
  HSITE site_ = 0;
  HRSC rsc_ = 0;
  HOBJ object_ = 0;
  HANDLE system_ = 0;
  int code_ = 0, local_ = 0, plane_ = 0;
  bool eastingFirst_ = false;  // plane positions given easting first (the srsName's own axis order)
  bool unplaced_ = false;      // plane positions without a system were appended as they stand
  bool appendFailed_ = false;  // a point of the member being built could not be appended
  std::string enclosingSrs_;   // srsName of the geometry enclosing the one being read
  std::vector<std::pair<int, int>> marks_;  // multipolygon marks read: contour, mark
  int reporting_ = 0, budget_ = 0;
  int multi_ = 0, codeFromDocument_ = 0;
  bool firstContourUsed_ = false;
  enum { kMaxDepth = 256 };
  int depth_ = 0;
  std::vector<const char*> idents_;  // identifiers recorded for the current feature
  std::u16string featureId_, featureName_;
};

}  // namespace kst

#endif
