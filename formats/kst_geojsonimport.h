// GeoJSON feature collections read into a vector map: each feature's
// geometry becomes an object's metric in WGS 84, its properties become
// semantics, and the reserved properties "code", "key" and "title" give
// the classifier code, the classifier key and the label text. The same
// class measures the frame of a collection and tells whether a file is one.
//
// A collection's "crs" name in the forms "EPSG:code" and
// "urn:ogc:def:crs:EPSG::code" names its system: projected coordinates
// (easting, northing in metres) and geographic ones of other datums are
// converted to WGS 84; without one, or for 4326 and CRS84, coordinates are
// WGS 84 longitude and latitude in degrees. A named code that cannot be
// resolved here refuses the import and the frame (0, access error 60040):
// its numbers are not degrees and would land far from where they belong.
//
// The polygons of a MultiPolygon stay apart: each one's outer ring and
// holes become contours of one object marked as a multipolygon.
#ifndef KST_FORMATS_GEOJSONIMPORT_H
#define KST_FORMATS_GEOJSONIMPORT_H

#include <string>
#include <unordered_map>

#include "formats/kst_json.h"
#include "kstdefs.h"

namespace kst {

// Message that carries the progress of imports (wParam -1 at the start,
// the percentage, -2 at the end); a reply of the same value stops them.
enum : UINT { kImportProgressMessage = 0x590 };

class TGeoJson : public TJsonFile {
 public:
  TGeoJson() = default;
  ~TGeoJson() override;

  // Reads the file or the text (a read failure is reported through
  // mapErrorMessageUn with the name, or the word geojson) and imports it.
  // The number of objects written, or 0.
  int Load(HMAP document, HSITE site, const char16_t* name, HWND window);
  int Load(HMAP document, HSITE site, const char* text, int length, HWND window);
  // Imports the text already read; 60005 for a text that is not a feature
  // collection, 60001 when no object handle can be made, 60040 (also the
  // access error) for a named system that cannot be resolved. A feature
  // with a position in degrees beyond 180 of longitude or 90 of latitude
  // is not written (access error 60040); the others are.
  int Load(HMAP document, HSITE site, int, int, int, int, HWND window);
  // The feature's geometry into the object; its localization (0 line,
  // 1 area, 2 point, 4 vector). 1, or 0 without a usable geometry.
  int LoadMetric(HOBJ object, const JSONNODE& feature, int& local);
  // The collection's frame in radians (X latitude, Y longitude) from its
  // "bbox", else from the positions of its features (the number of
  // features measured). 0 on failure.
  int GetBorder(DFRAME& frame);
  // 1 when the root's "type" is the string FeatureCollection.
  int CheckJSON();

 private:
  // The collection's system; false when it names a code that cannot be made.
  bool ReadSystem();
  void FreeSystem();
  // A position (first number easting or longitude) to WGS 84 radians.
  void ToWgs84(double first, double second, double& b, double& l, double* h);
  // Appends a position to the contour; false when it cannot be appended.
  bool AppendPosition(HOBJ object, const double* v, int n, int contour);
  // The rings of a MultiPolygon, each polygon's outer ring first. 1, or 0.
  int LoadMultiPolygon(HOBJ object, const JSONNODE& coordinates);
  void Properties(HOBJ object, HSITE site, HMAP document, const JSONNODE& properties, int& local);

  HANDLE system_ = 0;
  int systemType_ = 2;  // 1 projected, 2 geographic
  bool badPosition_ = false;  // the feature being read has degrees out of range
  std::unordered_map<std::string, int> semantics_;  // semantic codes by folded short name
  HRSC semanticsRsc_ = 0;
};

}  // namespace kst

#endif
