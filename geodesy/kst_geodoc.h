// The seam between the geodetic problems and the map document: the document
// answers the few questions that the exported distance and geodetic
// functions put to it. Until a document subsystem registers a lookup, every
// document handle is taken as one without geodetic support.
#ifndef KST_GEODESY_GEODOC_H
#define KST_GEODESY_GEODOC_H

#include "geodesy/kst_translate.h"
#include "kstdefs.h"

namespace kst {

// The second coordinate system of a document, in which a host shows and
// enters coordinates beside the document's own: the register it was set
// from, the transformer set from it and whether it has been set.
struct GeoWorkSystem {
  MAPREGISTEREX Register{};
  TTranslate Translate;
  int IsSet = 0;
};

class GeoDocument {
 public:
  virtual ~GeoDocument() = default;
  // The document's geodetic-support flag (its main map has a known projection).
  virtual bool IsGeoSupported() = 0;
  // The document's coordinate transformer.
  virtual TTranslate& Translate() = 0;
  // The real distance of two plane points of the document's view.
  virtual double RealDistance(const DOUBLEPOINT& point1, const DOUBLEPOINT& point2) = 0;
  // The conventional-calculation flag.
  virtual bool CalculationConventional() = 0;
  // Builds the great circle between two geodetic points as a temporary line
  // object of the main map, and gives the azimuth of its first side and its
  // real length; false when the object cannot be built. The document is not
  // changed.
  virtual bool MeasureOrthodrome(DOUBLEPOINT point1, DOUBLEPOINT point2, double& azimuth, double& length) = 0;
  // The document's work coordinate system; null for a document without one.
  virtual GeoWorkSystem* WorkSystem() { return nullptr; }
  // Plane coordinates of the document to geodetic ones by its view geometry.
  virtual void PlaneToGeo(double& x, double& y) { Translate().XY2BL(x, y); }
};

using GeoDocumentLookup = GeoDocument* (*)(HMAP document);

// Registers the function that turns a document handle into its GeoDocument
// (null for a handle that is not a document). Returns the previous one.
GeoDocumentLookup SetGeoDocumentLookup(GeoDocumentLookup lookup);
// The document of a handle, or null.
GeoDocument* FindGeoDocument(HMAP document);

}  // namespace kst

#endif
