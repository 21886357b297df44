/*
 * Loads GDAL at run time and fills a table of function pointers that callers use through one
 * global object. Init takes the lock and runs Bind, which loads the library, looks up the entries
 * in stages and already calls some of them to set the data folder and register drivers. Only when
 * Bind succeeds is the bound flag published; otherwise Unbind frees the library and clears the
 * table. Callers must see Init succeed before they use a pointer, and must still test the optional
 * ones.
 */
#include "foundation/kst_gdal.h"

#include <string>
#include <vector>

#include "foundation/kst_folders.h"
#include "foundation/kst_library.h"
#include "kstmap/messages.h"
#include "platform/kst_library.h"
#include "platform/kst_text.h"

namespace kst {

// Static storage means the destructor runs at process exit or library unload and frees GDAL then,
// so static objects destroyed later must not call through it.
TGdalAccess GdalAccess;

namespace {

// Both limits count UTF-16 units before the conversion to UTF-8, so the resulting byte string can
// be longer.
constexpr size_t kMaxDataFolder = 259;   // characters of the GDAL_DATA value
constexpr size_t kMaxShellFolder = 1023;  // characters of the folder given to the server handler

// The slot is written even when the lookup fails, which leaves it null. The type F comes from the
// slot alone, so a wrong signature in GDALENTRIES is not noticed here.
template <class F>
bool Look(HINSTANCE module, const char* name, F& slot) {
  slot = reinterpret_cast<F>(xwGetProcAddress(module, name));
  return slot != nullptr;
}

// The host program's folder (with its separator), at most limit characters.
std::string ShellFolderUtf8(size_t limit) {
  std::u16string folder(ShellFolderUn());
  // The cut comes before the conversion: 1023 units can still become up to 3069 bytes of UTF-8.
  if (folder.size() > limit) folder.resize(limit);
  return Utf16ToUtf8(folder);
}

}  // namespace

TGdalAccess::~TGdalAccess() { Unbind(); }

// The first test avoids the lock once GDAL is bound; the second catches a thread that waited while
// another one finished the binding.
bool TGdalAccess::Init() {
  if (IsBound()) return true;
  std::lock_guard<std::mutex> lock(mutex_);
  if (IsBound()) return true;
  if (!Bind()) {
    // Bind can stop with the library loaded and the table half filled. Unbind takes no lock
    // itself, because mutex_ is already held here and is not recursive.
    Unbind();
    return false;
  }
  // This store comes last and pairs with the acquire load in IsBound, so a thread that reads true
  // also sees the filled pointers.
  bound_.store(true, std::memory_order_release);
  return true;
}

// The flag drops before the library goes, but a call already running inside GDAL is not waited
// for.
void TGdalAccess::Unbind() {
  bound_.store(false, std::memory_order_release);
  if (module_) xwFreeLibrary(module_);
  module_ = 0;
  // Only the base part is assigned, which nulls the pointers; the mutex and the atomic flag cannot
  // be assigned.
  static_cast<GDALENTRIES&>(*this) = GDALENTRIES{};
}

// Runs under Init's lock and returns false without cleaning up, since Init calls Unbind.
bool TGdalAccess::Bind() {
  // 1. The library, under the first of its names that loads.
  const std::vector<std::string> names = GdalLibraryNames();
  std::string loaded;
  for (const std::string& name : names) {
    // Success is judged by module_, which the loader sets, not by a return value.
    LoadMapLibrary(name.c_str(), module_, nullptr, 0);
    if (module_) {
      loaded = name;
      break;
    }
  }
  if (!module_) {
    // Only the first candidate name is reported, even when several were tried.
    mapErrorMessage(kErrorLibraryNotFound, names.empty() ? "" : names.front().c_str());
    return false;
  }
  auto required = [&](const char* entry, auto& slot) {
    if (Look(module_, entry, slot)) return true;
    mapErrorMessage(kErrorLibraryBad, (loaded + " : " + entry).c_str());
    return false;
  };
  // A local pointer is enough, because registration is needed only during the binding.
  void (*allRegister)() = nullptr;
  if (!required("GDALAllRegister", allRegister)) return false;

  // 2. The configuration options through the reporting lookup, the rest of
  //    the first group by plain lookup. Every one is checked before use.
  if (!required("CPLGetConfigOption", CPLGetConfigOption) || !required("CPLSetConfigOption", CPLSetConfigOption))
    return false;
  // These fail without a message, unlike the entries fetched through required.
  if (!Look(module_, "CPLGetLastErrorMsg", CPLGetLastErrorMsg) || !Look(module_, "VSIFree", VSIFree) ||
      !Look(module_, "GDALGetDriver", GDALGetDriver) || !Look(module_, "GDALGetDriverByName", GDALGetDriverByName) ||
      !Look(module_, "GDALGetMetadata", GDALGetMetadata))
    return false;

  // 3. GDAL's data folder, when the environment and the host left it unset.
  const char* data = CPLGetConfigOption("GDAL_DATA", "");
  // An empty value counts as unset, while a folder already configured is kept.
  if (!data || !*data) {
    std::u16string folder = std::u16string(ShellFolderUn()) + u"GdalData/";
    if (folder.size() > kMaxDataFolder) folder.resize(kMaxDataFolder);
    // Set before the drivers are registered, so the option is in place when they start. GDAL
    // copies the value, so the temporary string may end here.
    CPLSetConfigOption("GDAL_DATA", Utf16ToUtf8(folder).c_str());
  }

  // 4. Drivers, unless this process has registered them already.
  if (!GDALGetDriver(0)) allRegister();

  // 5. The remaining entries; the first one missing stops the binding.
  const HINSTANCE m = module_;
  // The chain stops at the first missing entry and leaves the later slots null. A new required
  // field in GDALENTRIES needs its own Look here, or it stays null although Init succeeds.
  const bool complete =
      Look(m, "CSLCount", CSLCount) && Look(m, "CSLGetField", CSLGetField) && Look(m, "CSLPrint", CSLPrint) &&
      Look(m, "CSLSetNameValue", CSLSetNameValue) && Look(m, "CSLDestroy", CSLDestroy) &&
      Look(m, "GDALOpen", GDALOpen) && Look(m, "GDALClose", GDALClose) && Look(m, "GDALCreate", GDALCreate) &&
      Look(m, "GDALGetDatasetDriver", GDALGetDatasetDriver) && Look(m, "GDALGetRasterXSize", GDALGetRasterXSize) &&
      Look(m, "GDALGetRasterYSize", GDALGetRasterYSize) && Look(m, "GDALGetRasterCount", GDALGetRasterCount) &&
      Look(m, "GDALGetGeoTransform", GDALGetGeoTransform) &&
      Look(m, "GDALSetGeoTransform", GDALSetGeoTransform) && Look(m, "GDALGetRasterBand", GDALGetRasterBand) &&
      Look(m, "GDALGetRasterDataType", GDALGetRasterDataType) &&
      Look(m, "GDALGetRasterBandXSize", GDALGetRasterBandXSize) &&
      Look(m, "GDALGetRasterBandYSize", GDALGetRasterBandYSize) &&
      Look(m, "GDALGetRasterColorTable", GDALGetRasterColorTable) &&
      Look(m, "GDALGetColorEntryCount", GDALGetColorEntryCount) &&
      Look(m, "GDALGetColorEntryAsRGB", GDALGetColorEntryAsRGB) && Look(m, "GDALSetColorEntry", GDALSetColorEntry) &&
      Look(m, "GDALCreateColorTable", GDALCreateColorTable) &&
      Look(m, "GDALDestroyColorTable", GDALDestroyColorTable) &&
      Look(m, "GDALSetRasterColorTable", GDALSetRasterColorTable) &&
      Look(m, "GDALReadBlock", GDALReadBlock) && Look(m, "GDALWriteBlock", GDALWriteBlock) &&
      Look(m, "GDALGetBlockSize", GDALGetBlockSize) && Look(m, "GDALGetProjectionRef", GDALGetProjectionRef) &&
      Look(m, "GDALGetGCPProjection", GDALGetGCPProjection) && Look(m, "GDALSetProjection", GDALSetProjection) &&
      Look(m, "OSRNewSpatialReference", OSRNewSpatialReference) &&
      Look(m, "OSRDestroySpatialReference", OSRDestroySpatialReference) &&
      Look(m, "OSRImportFromWkt", OSRImportFromWkt) && Look(m, "OSRExportToWkt", OSRExportToWkt) &&
      Look(m, "OSRSetTM", OSRSetTM) && Look(m, "OSRSetLCC", OSRSetLCC) && Look(m, "OSRSetLAEA", OSRSetLAEA) &&
      Look(m, "OSRSetStereographic", OSRSetStereographic) && Look(m, "OSRSetMercator", OSRSetMercator) &&
      Look(m, "OSRSetMercator2SP", OSRSetMercator2SP) && Look(m, "OSRSetOS", OSRSetOS) &&
      Look(m, "OSRSetPolyconic", OSRSetPolyconic) && Look(m, "OSRSetPS", OSRSetPS) &&
      Look(m, "OSRSetGnomonic", OSRSetGnomonic) && Look(m, "OSRSetMollweide", OSRSetMollweide) &&
      Look(m, "OSRSetEC", OSRSetEC) && Look(m, "OSRSetCEA", OSRSetCEA) && Look(m, "OSRSetMC", OSRSetMC) &&
      Look(m, "OSRSetBonne", OSRSetBonne) && Look(m, "OSRImportFromEPSG", OSRImportFromEPSG) &&
      Look(m, "OSRIsGeographic", OSRIsGeographic) && Look(m, "OSRIsProjected", OSRIsProjected) &&
      Look(m, "OSRGetAngularUnits", OSRGetAngularUnits) && Look(m, "OSRGetLinearUnits", OSRGetLinearUnits) &&
      Look(m, "OSRGetSemiMajor", OSRGetSemiMajor) && Look(m, "OSRGetSemiMinor", OSRGetSemiMinor) &&
      Look(m, "OSRGetInvFlattening", OSRGetInvFlattening) && Look(m, "OSRGetProjParm", OSRGetProjParm) &&
      Look(m, "OSRGetAuthorityName", OSRGetAuthorityName) && Look(m, "OSRGetAuthorityCode", OSRGetAuthorityCode) &&
      Look(m, "OSRGetTOWGS84", OSRGetTOWGS84) && Look(m, "OSRSetTOWGS84", OSRSetTOWGS84) &&
      Look(m, "OSRSetGeogCS", OSRSetGeogCS) && Look(m, "OSRGetAttrValue", OSRGetAttrValue);
  if (!complete) return false;
  // The result is ignored on purpose: without this entry the slot is null and the binding still
  // succeeds, so callers test the pointer first.
  Look(m, "OSREPSGTreatsAsNorthingEasting", OSREPSGTreatsAsNorthingEasting);

  // 6. The map-server file handler of builds that have one; it calls back
  //    into this library's server-file functions.
  if (Look(m, "VSIInstallQuillonHandler", VSIInstallQuillonHandler)) {
    // The file name is appended after the folder was cut, so the whole path may exceed the folder
    // limit.
    std::string self = ShellFolderUtf8(kMaxShellFolder) + LibraryFileName("KESTRUM64.DLL");
    VSIInstallQuillonHandler(self.c_str());
  } else {
    mapErrorMessage(kErrorLibraryBad, (loaded + ":VSIInstallQuillonHandler").c_str());
  }
  return true;
}

}  // namespace kst
