// The run-time binding of GDAL. GDAL is never linked: the one process-wide
// TGdalAccess (GdalAccess) loads it on first need and looks up every C
// function the library calls by name. While it is unbound, or when GDAL is
// missing or lacks an entry, Init answers false and the callers fail their own
// operation; everything that does not need GDAL works regardless.
#ifndef KST_FOUNDATION_GDAL_H
#define KST_FOUNDATION_GDAL_H

#include <atomic>
#include <cstdio>
#include <mutex>

#include "kstdefs.h"

namespace kst {

// GDAL's colour table entry (GDALColorEntry).
struct GDALCOLORENTRY {
  short c1, c2, c3, c4;
};
static_assert(sizeof(GDALCOLORENTRY) == 8, "GDALCOLORENTRY");

// GDAL's C functions, in the order the binding looks them up; null while
// unbound.
struct GDALENTRIES {
  const char* (*CPLGetLastErrorMsg)() = nullptr;
  const char* (*CPLGetConfigOption)(const char* key, const char* fallback) = nullptr;
  void (*CPLSetConfigOption)(const char* key, const char* value) = nullptr;
  void (*VSIFree)(void* data) = nullptr;
  void (*VSIInstallQuillonHandler)(const char* libraryPath) = nullptr;  // optional
  void* (*GDALGetDriver)(int index) = nullptr;
  void* (*GDALGetDriverByName)(const char* name) = nullptr;
  char** (*GDALGetMetadata)(void* object, const char* domain) = nullptr;
  int (*CSLCount)(const char* const* list) = nullptr;
  const char* (*CSLGetField)(const char* const* list, int index) = nullptr;
  int (*CSLPrint)(const char* const* list, FILE* file) = nullptr;
  char** (*CSLSetNameValue)(char** list, const char* name, const char* value) = nullptr;
  void (*CSLDestroy)(char** list) = nullptr;
  void* (*GDALOpen)(const char* name, int access) = nullptr;
  void (*GDALClose)(void* dataset) = nullptr;
  void* (*GDALCreate)(void* driver, const char* name, int width, int height, int bands, int type,
                      char** options) = nullptr;
  void* (*GDALGetDatasetDriver)(void* dataset) = nullptr;
  int (*GDALGetRasterXSize)(void* dataset) = nullptr;
  int (*GDALGetRasterYSize)(void* dataset) = nullptr;
  int (*GDALGetRasterCount)(void* dataset) = nullptr;
  void* (*GDALGetRasterBand)(void* dataset, int number) = nullptr;
  int (*GDALGetGeoTransform)(void* dataset, double* transform) = nullptr;
  int (*GDALSetGeoTransform)(void* dataset, double* transform) = nullptr;
  const char* (*GDALGetProjectionRef)(void* dataset) = nullptr;
  const char* (*GDALGetGCPProjection)(void* dataset) = nullptr;
  int (*GDALSetProjection)(void* dataset, const char* wkt) = nullptr;
  int (*GDALGetRasterBandXSize)(void* band) = nullptr;
  int (*GDALGetRasterBandYSize)(void* band) = nullptr;
  void* (*GDALGetRasterColorTable)(void* band) = nullptr;
  int (*GDALGetColorEntryCount)(void* table) = nullptr;
  int (*GDALGetColorEntryAsRGB)(void* table, int index, GDALCOLORENTRY* entry) = nullptr;
  void (*GDALSetColorEntry)(void* table, int index, const GDALCOLORENTRY* entry) = nullptr;
  // A band's own table is replaced, never edited in place: the writer builds
  // a table (interpretation 1, RGB), hands GDAL a copy of it and destroys it.
  void* (*GDALCreateColorTable)(int interpretation) = nullptr;
  void (*GDALDestroyColorTable)(void* table) = nullptr;
  int (*GDALSetRasterColorTable)(void* band, void* table) = nullptr;
  int (*GDALGetRasterDataType)(void* band) = nullptr;
  void (*GDALGetBlockSize)(void* band, int* width, int* height) = nullptr;
  int (*GDALReadBlock)(void* band, int column, int row, void* buffer) = nullptr;
  int (*GDALWriteBlock)(void* band, int column, int row, void* buffer) = nullptr;
  void* (*OSRNewSpatialReference)(const char* wkt) = nullptr;
  void (*OSRDestroySpatialReference)(void* srs) = nullptr;
  int (*OSRImportFromWkt)(void* srs, char** wkt) = nullptr;
  int (*OSRExportToWkt)(void* srs, char** wkt) = nullptr;
  int (*OSRImportFromEPSG)(void* srs, int code) = nullptr;
  int (*OSRSetTM)(void* srs, double centerLat, double centerLong, double scale, double falseEasting,
                  double falseNorthing) = nullptr;
  int (*OSRSetLCC)(void* srs, double parallel1, double parallel2, double centerLat, double centerLong,
                   double falseEasting, double falseNorthing) = nullptr;
  int (*OSRSetLAEA)(void* srs, double centerLat, double centerLong, double falseEasting,
                    double falseNorthing) = nullptr;
  int (*OSRSetStereographic)(void* srs, double centerLat, double centerLong, double scale,
                             double falseEasting, double falseNorthing) = nullptr;
  int (*OSRSetMercator)(void* srs, double centerLat, double centerLong, double scale, double falseEasting,
                        double falseNorthing) = nullptr;
  int (*OSRSetMercator2SP)(void* srs, double parallel1, double centerLat, double centerLong, double falseEasting,
                           double falseNorthing) = nullptr;
  int (*OSRSetOS)(void* srs, double originLat, double centralMeridian, double scale, double falseEasting,
                  double falseNorthing) = nullptr;
  int (*OSRSetPolyconic)(void* srs, double centerLat, double centerLong, double falseEasting,
                         double falseNorthing) = nullptr;
  int (*OSRSetPS)(void* srs, double centerLat, double centerLong, double scale, double falseEasting,
                  double falseNorthing) = nullptr;
  int (*OSRSetGnomonic)(void* srs, double centerLat, double centerLong, double falseEasting,
                        double falseNorthing) = nullptr;
  int (*OSRSetMollweide)(void* srs, double centralMeridian, double falseEasting, double falseNorthing) = nullptr;
  int (*OSRSetEC)(void* srs, double parallel1, double parallel2, double centerLat, double centerLong,
                  double falseEasting, double falseNorthing) = nullptr;
  int (*OSRSetCEA)(void* srs, double parallel1, double centralMeridian, double falseEasting,
                   double falseNorthing) = nullptr;
  int (*OSRSetMC)(void* srs, double centerLat, double centerLong, double falseEasting,
                  double falseNorthing) = nullptr;
  int (*OSRSetBonne)(void* srs, double parallel, double centralMeridian, double falseEasting,
                     double falseNorthing) = nullptr;
  int (*OSRIsGeographic)(void* srs) = nullptr;
  int (*OSRIsProjected)(void* srs) = nullptr;
  double (*OSRGetAngularUnits)(void* srs, char** name) = nullptr;
  double (*OSRGetLinearUnits)(void* srs, char** name) = nullptr;
  double (*OSRGetSemiMajor)(void* srs, int* error) = nullptr;
  double (*OSRGetSemiMinor)(void* srs, int* error) = nullptr;
  double (*OSRGetInvFlattening)(void* srs, int* error) = nullptr;
  double (*OSRGetProjParm)(void* srs, const char* name, double fallback, int* error) = nullptr;
  const char* (*OSRGetAuthorityName)(void* srs, const char* node) = nullptr;
  const char* (*OSRGetAuthorityCode)(void* srs, const char* node) = nullptr;
  int (*OSRGetTOWGS84)(void* srs, double* values, int count) = nullptr;
  int (*OSRSetTOWGS84)(void* srs, double dx, double dy, double dz, double rx, double ry, double rz,
                       double ppm) = nullptr;
  int (*OSRSetGeogCS)(void* srs, const char* geogName, const char* datumName, const char* ellipsoidName,
                      double semiMajor, double inverseFlattening, const char* primeMeridianName,
                      double primeMeridianOffset, const char* unitName, double unitToRadians) = nullptr;
  const char* (*OSRGetAttrValue)(void* srs, const char* path, int child) = nullptr;
  // Optional: whether an EPSG system's own axis order is northing first.
  int (*OSREPSGTreatsAsNorthingEasting)(void* srs) = nullptr;
};

class TGdalAccess : public GDALENTRIES {
 public:
  TGdalAccess() = default;
  // Frees the GDAL library when it was bound.
  ~TGdalAccess();
  TGdalAccess(const TGdalAccess&) = delete;
  TGdalAccess& operator=(const TGdalAccess&) = delete;

  // Binds GDAL on the first call; true at once on later calls while bound.
  // A missing library is reported as 60107 with its name; a missing
  // "GDALAllRegister", "CPLGetConfigOption" or "CPLSetConfigOption" as 60108
  // with "name : entry"; any other missing required entry fails without a
  // message. A failed binding frees what was loaded; the next call tries
  // again from the start. A missing map-server file handler is reported as
  // 60108 ("name:VSIInstallQuillonHandler") and the binding succeeds.
  // Threads that bind at the same time wait for one another, so GDAL is
  // loaded once.
  bool Init();
  bool IsBound() const { return bound_.load(std::memory_order_acquire); }
  // The loader handle of the bound library (0 while unbound).
  HINSTANCE Module() const { return module_; }

 private:
  bool Bind();
  void Unbind();

  std::mutex mutex_;
  std::atomic<bool> bound_{false};
  HINSTANCE module_ = 0;
};

// The process-wide binding that every user of GDAL goes through.
extern TGdalAccess GdalAccess;

}  // namespace kst

#endif
