/* A stand-in for GDAL with every entry the binding looks up. Variants leave
   one entry out (OMIT_...) to exercise the missing-entry paths; the entries
   the binding calls record what they were given. */
#include <stdlib.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

static char gGdalData[1024];
static int gDataSet;
static int gRegistered;
static char gHandlerPath[2048];

EXPORT const char* CPLGetConfigOption(const char* key, const char* fallback) {
  if (strcmp(key, "GDAL_DATA") != 0) return fallback;
  if (gDataSet) return gGdalData;
  const char* env = getenv("GDAL_DATA");
  return env ? env : fallback;
}
#ifndef OMIT_CPLSetConfigOption
EXPORT void CPLSetConfigOption(const char* key, const char* value) {
  if (strcmp(key, "GDAL_DATA") != 0) return;
  strncpy(gGdalData, value ? value : "", sizeof gGdalData - 1);
  gDataSet = 1;
}
#endif
#ifndef OMIT_GDALAllRegister
EXPORT void GDALAllRegister(void) { ++gRegistered; }
#endif
EXPORT void* GDALGetDriver(int index) { return gRegistered && index == 0 ? (void*)&gRegistered : NULL; }
#ifndef OMIT_VSIInstallQuillonHandler
EXPORT void VSIInstallQuillonHandler(const char* path) { strncpy(gHandlerPath, path, sizeof gHandlerPath - 1); }
#endif
#ifndef OMIT_VSIFree
EXPORT void VSIFree(void* data) { free(data); }
#endif
#ifndef OMIT_OSRGetAttrValue
EXPORT const char* OSRGetAttrValue(void) { return NULL; }
#endif

/* What the test reads back. */
EXPORT const char* FakeGdalData(void) { return gDataSet ? gGdalData : NULL; }
EXPORT int FakeRegistered(void) { return gRegistered; }
EXPORT const char* FakeHandlerPath(void) { return gHandlerPath; }

#define ENTRY(name) \
  EXPORT int name(void) { return 0; }
ENTRY(CPLGetLastErrorMsg)
ENTRY(GDALGetDriverByName)
ENTRY(GDALGetMetadata)
ENTRY(CSLCount)
ENTRY(CSLGetField)
ENTRY(CSLPrint)
ENTRY(CSLSetNameValue)
ENTRY(CSLDestroy)
ENTRY(GDALOpen)
ENTRY(GDALClose)
ENTRY(GDALCreate)
ENTRY(GDALGetDatasetDriver)
ENTRY(GDALGetRasterXSize)
ENTRY(GDALGetRasterYSize)
ENTRY(GDALGetRasterCount)
ENTRY(GDALGetGeoTransform)
ENTRY(GDALSetGeoTransform)
ENTRY(GDALGetRasterBand)
ENTRY(GDALGetRasterDataType)
ENTRY(GDALGetRasterBandXSize)
ENTRY(GDALGetRasterBandYSize)
ENTRY(GDALGetRasterColorTable)
ENTRY(GDALGetColorEntryCount)
ENTRY(GDALGetColorEntryAsRGB)
ENTRY(GDALSetColorEntry)
ENTRY(GDALCreateColorTable)
ENTRY(GDALDestroyColorTable)
ENTRY(GDALSetRasterColorTable)
ENTRY(GDALReadBlock)
ENTRY(GDALWriteBlock)
ENTRY(GDALGetBlockSize)
ENTRY(GDALGetProjectionRef)
ENTRY(GDALGetGCPProjection)
ENTRY(GDALSetProjection)
ENTRY(OSRNewSpatialReference)
ENTRY(OSRDestroySpatialReference)
ENTRY(OSRImportFromWkt)
ENTRY(OSRExportToWkt)
ENTRY(OSRSetTM)
ENTRY(OSRSetLCC)
ENTRY(OSRSetLAEA)
ENTRY(OSRSetStereographic)
ENTRY(OSRSetMercator)
ENTRY(OSRSetMercator2SP)
ENTRY(OSRSetOS)
ENTRY(OSRSetPolyconic)
ENTRY(OSRSetPS)
ENTRY(OSRSetGnomonic)
ENTRY(OSRSetMollweide)
ENTRY(OSRSetEC)
ENTRY(OSRSetCEA)
ENTRY(OSRSetMC)
ENTRY(OSRSetBonne)
ENTRY(OSRImportFromEPSG)
ENTRY(OSRIsGeographic)
ENTRY(OSRIsProjected)
ENTRY(OSRGetAngularUnits)
ENTRY(OSRGetLinearUnits)
ENTRY(OSRGetSemiMajor)
ENTRY(OSRGetSemiMinor)
ENTRY(OSRGetInvFlattening)
ENTRY(OSRGetProjParm)
ENTRY(OSRGetAuthorityName)
ENTRY(OSRGetAuthorityCode)
ENTRY(OSRGetTOWGS84)
ENTRY(OSRSetTOWGS84)
ENTRY(OSRSetGeogCS)
