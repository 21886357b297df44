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
// WGS 84 longitude and latitude in degrees.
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
  // collection, 60001 when no object handle can be made.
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
  void ReadSystem();
  void FreeSystem();
  // A position (first number easting or longitude) to WGS 84 radians.
  void ToWgs84(double first, double second, double& b, double& l, double* h);
  void Properties(HOBJ object, HSITE site, HMAP document, const JSONNODE& properties, int& local);

  HANDLE system_ = 0;
  int systemType_ = 2;  // 1 projected, 2 geographic
  std::unordered_map<std::string, int> semantics_;  // semantic codes by folded short name
  HRSC semanticsRsc_ = 0;
};

}  // namespace kst

#endif
