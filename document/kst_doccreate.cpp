// Creating vector maps, plane maps, sheets and user maps through the
// document. The map files are written by the vector map (TMap::CreateData,
// CreateList, CreateTempMap), which takes back what it wrote when it fails;
// a document that the list of open documents refuses takes its new files
// with it.
#include "document/kst_doccreate.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "document/kst_doclist.h"
#include "document/kst_site.h"
#include "geodesy/kst_register.h"
#include "geodesy/kst_translate.h"
#include "kstmap/siteinfo.h"
#include "kstmap/sites.h"
#include "platform/kst_file.h"
#include "platform/kst_guard.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map_copy.h"

namespace kst {
namespace {

// Creates map files and opens documents around them, or appends new user maps to a document
// already open. The public functions first bring their 8-bit, short or wide records to one form,
// then fill a TMapRegister, let the vector map write the files, and list the document or open the
// new map in its document. Whether a classifier already lay beside the map is noted before
// writing, because the cleanup after a later failure depends on it. Many failures leave their
// reason in the access error, which callers read after a null or 0 result.
enum : int {
  // Set when the map could not be created or opened, and also when its name is longer than
  // kMapNameLimit.
  kErrorOpen = 60006,
  kErrorParameters = 60040,
  // The longest map file name the vector map keeps; a longer one would be
  // cut to another file's name.
  kMapNameLimit = 511,
  kDefaultScale = 100000,
};

// One full turn in radians, the bound on either side for an axis meridian that counts as given.
constexpr double kTwoPi = 6.283185307179586;

std::u16string Wide(const char16_t* text, size_t max) {
  return text ? std::u16string(text, WideLength(text, max)) : std::u16string();
}

// A map name the vector map can take whole.
bool NameFits(const char16_t* name) { return WideLength(name, kMapNameLimit + 1) <= kMapNameLimit; }

// The bytes of a fixed 8-bit field up to its terminator, at most max.
std::string Field(const char* field, size_t size, size_t max) {
  // The field may be full and lack a terminator, so the search stops at its size. A full 32-byte
  // field read with max 31 gives its first 31 bytes.
  const size_t n = strnlen(field, size);
  return std::string(field, n < max ? n : max);
}

// The field is cleared first, so no bytes of an earlier, longer text remain behind the new one.
void PutField(char* field, size_t size, std::string_view text) {
  std::memset(field, 0, size);
  CopyToBuffer(field, size, text);
}

// One character is held back for the terminator: of a 300-character text, a field of 232 takes 231
// and keeps its last zero. The field must have at least one character, or the subtraction would
// wrap round.
void PutWideField(char16_t* field, size_t characters, std::u16string_view text) {
  std::memset(field, 0, characters * sizeof(char16_t));
  const size_t n = text.size() < characters - 1 ? text.size() : characters - 1;
  std::memcpy(field, text.data(), n * sizeof(char16_t));
}

// The name of a file without folder and extension.
std::u16string BaseName(std::u16string_view path) {
  std::u16string_view name = NameOf(path);
  const size_t dot = name.rfind(u'.');
  // A dot in first place does not start an extension: ".sitx" stays whole, while "plan.v2.sitx"
  // becomes "plan.v2".
  if (dot != std::u16string_view::npos && dot > 0) name = name.substr(0, dot);
  return std::u16string(name);
}

bool EndsSitx(std::u16string_view name) {
  // The length is tested first, because for a shorter name size() - 5 would wrap round and substr
  // would throw.
  return name.size() >= 5 && EqualNoCase(name.substr(name.size() - 5), std::u16string_view(u".sitx"));
}

// A classifier that a creation may place beside the new map: removed with
// the map's files only when it was not there before.
struct RscBeside {
  std::u16string file;
  // Starts as true so that a record nobody filled in never leads to the deletion of a classifier.
  bool existed = true;
};

// Must run before the map is created. Afterwards a classifier copied by the creation would look as
// if it had been there already, and cleanup would leave it behind. The path joins the map's folder
// to the classifier's file name, whatever folder the classifier comes from.
RscBeside NoteRsc(const char16_t* mapName, const char16_t* rscName) {
  RscBeside rsc;
  rsc.file = std::u16string(FolderOf(mapName)) + std::u16string(NameOf(rscName));
  rsc.existed = FileExists(rsc.file);
  return rsc;
}

// Lists a document around a created main map: the listed document, or null
// with the list's reason (60020, 60001) in the access error after the new
// map's files (and a classifier the creation copied) are deleted. A
// temporary map (rsc null) goes with its document.
TKestrum* ListCreated(std::unique_ptr<TKestrum> doc, const RscBeside* rsc) {
  SetAccessError(0);
  int32_t error = 0;
  // Once the list accepts the document, the unique_ptr gives it up; until then any return destroys
  // it.
  if (DocumentList().Append(doc.get(), &error)) return doc.release();
  if (rsc) {
    TMap& map = doc->mainMap.Map();
    char16_t file[1024] = {};
    map.GetRscFileName(file, sizeof file);
    // The classifier goes only if it was absent before and is the very file the new map uses, so
    // one that belongs to other maps in the folder stays.
    const bool ownRsc = !rsc->existed && SameNameNoCase(std::u16string_view(file), rsc->file);
    map.DeleteMap(ownRsc ? 1 : 0);
  }
  // The document is destroyed before the error is set, so nothing done while closing it can
  // replace the reason reported to the caller.
  doc.reset();
  SetAccessError(error ? error : kErrorMemory);
  return nullptr;
}

// Memory failure for the document object is reported as null with the access error set, so callers
// only test the pointer and return.
std::unique_ptr<TKestrum> NewDocument() {
  std::unique_ptr<TKestrum> doc(new (std::nothrow) TKestrum);
  if (!doc) SetAccessError(kErrorMemory);
  return doc;
}

// Eight exact zeros mean that no corners were given. A single value other than zero counts as
// given corners, and the register is then used as it stands.
bool AllPlaneCornersZero(const LISTREGISTER& l) {
  return l.X1 == 0 && l.Y1 == 0 && l.X2 == 0 && l.Y2 == 0 && l.X3 == 0 && l.Y3 == 0 && l.X4 == 0 && l.Y4 == 0;
}

// A failed creation of the main map: the half-made first sheet goes (the
// vector map has taken back its files already) and the document with it.
TKestrum* CreationFailed(std::unique_ptr<TKestrum>& doc) {
  // The sheet is removed while the document still exists, since the map belongs to it. The
  // caller's pointer is empty afterwards, and the null result can be returned directly.
  doc->mainMap.Map().DeleteList(1, 1);
  doc.reset();
  SetAccessError(kErrorOpen);
  return nullptr;
}

// A new document around the created main map: bound, region computed,
// named after the map and listed.
TKestrum* FinishCreated(std::unique_ptr<TKestrum> doc, const char16_t* name, const RscBeside& rsc) {
  doc->mainMap.SetOwner(doc.get(), nullptr);
  doc->SetRegion();
  TKestrum* listed = ListCreated(std::move(doc), &rsc);
  // The document has been moved away by now, so the name is set through the listed pointer, and
  // only when the list took it.
  if (listed) listed->SetMapDocName(name);
  return listed;
}

// The description of a new user map, from either form of its record.
struct SiteRecord {
  std::string name;      // ANSI, at most 255 bytes
  std::u16string wide;   // the UTF-16 record's name
  int mapType = 0;
  int projection = 0;
  int ellipsoid = 0;
  int scale = 0;
  // The order is fixed: first and second main parallel, axis meridian, main point parallel, pole
  // latitude, pole longitude. Both functions that fill the array and CreateSiteDocument, which
  // reads it by index, must agree on it.
  double parms[6] = {};
};

}  // namespace

bool WideName1024(const char* name, std::u16string& out) {
  if (!name) return false;
  // The scan stops at 4096 bytes even without a terminator. A converted name of up to 1023
  // characters is accepted, leaving room for the terminator in 1024; names between 512 and 1023
  // pass here and are refused later by NameFits.
  out = AnsiToUtf16(std::string_view(name, strnlen(name, 4096)));
  return out.size() <= 1023;
}

namespace {
// The converted name, or null for a name that is missing or does not fit.
const char16_t* Converted(const char* name, std::u16string& wide) {
  // The result points into wide, so that string must outlive it and stay unchanged. A null result
  // is caught by the argument checks of the function that receives it.
  return WideName1024(name, wide) ? wide.c_str() : nullptr;
}
}  // namespace

// ---- maps ----

TKestrum* CreateMapDocument(const char16_t* mapName, const char16_t* rscName, const MAPREGISTEREX* reg,
                            const LISTREGISTER* sheet, const SHEETNAMES* names, const char16_t* title,
                            const char16_t* password, int size) {
  // The length identifies the record's layout, so a record of another size is refused before its
  // other fields are read.
  if (!mapName || !rscName || !reg || reg->Length != int32_t(sizeof(MAPREGISTEREX))) {
    SetAccessError(kErrorParameters);
    return nullptr;
  }
  std::unique_ptr<TKestrum> doc = NewDocument();
  if (!doc) return nullptr;
  // The register is filled from copies because RegisterFromData takes pointers it could write
  // through, and the caller's records are const. A missing sheet or names record is still passed
  // as null, not as an empty record.
  MAPREGISTEREX regCopy = *reg;
  LISTREGISTER sheetCopy{};
  SHEETNAMES namesCopy{};
  if (sheet) sheetCopy = *sheet;
  if (names) namesCopy = *names;
  TMapRegister r;
  r.RegisterFromData(&regCopy, sheet ? &sheetCopy : nullptr, names ? &namesCopy : nullptr, title);
  if (AllPlaneCornersZero(r.List)) {
    // The flag needs both a map type of 1 or 14 and a meridian within one turn. Type 1 with a
    // meridian of 0.5 gives 1; with 10 it gives 0, since 10 is above 6.28.
    const bool topographic = (r.MapType == 1 || r.MapType == 14) && r.AxisMeridian >= -kTwoPi &&
                             r.AxisMeridian <= kTwoPi;
    // A sheet whose corners neither the caller nor its nomenclature and
    // scale give would make a map of no extent: nothing is created.
    if (!r.PrepareRegister(topographic ? 1 : 0)) {
      SetAccessError(kErrorParameters);
      return nullptr;
    }
  }
  // Fills in only a missing value; a number given by the caller or by the steps above stands.
  if (r.DeviceCapability == 0) r.DeviceCapability = 20000;
  // Tested before the creation, so a name that is too long never reaches the file writer.
  if (!NameFits(mapName)) return CreationFailed(doc);
  const RscBeside rsc = NoteRsc(mapName, rscName);
  if (!doc->mainMap.CreateData(mapName, rscName, &r, nullptr, nullptr, password, size)) return CreationFailed(doc);
  return FinishCreated(std::move(doc), mapName, rsc);
}

TKestrum* CreateMapDocumentAnsi(const char* mapName, const char* rscName, const MAPREGISTEREX* reg,
                                const LISTREGISTER* sheet) {
  std::u16string map, rsc;
  return CreateMapDocument(Converted(mapName, map), Converted(rscName, rsc), reg, sheet, nullptr, nullptr, nullptr,
                           0);
}

TKestrum* CreateMapDocumentShort(const char* mapName, const char* rscName, const MAPREGISTER* reg,
                                 const LISTREGISTER* sheet) {
  SetAccessError(0);
  if (!reg || reg->Length != int32_t(sizeof(MAPREGISTER))) return nullptr;
  MAPREGISTEREX full{};
  // The short record is laid over the start of the zeroed long one, which relies on both having
  // the same leading layout. The fields beyond it stay 0.
  std::memcpy(&full, reg, sizeof(MAPREGISTER));
  // The copy brought the short length with it; left so, CreateMapDocument would refuse the record.
  full.Length = sizeof(MAPREGISTEREX);
  return CreateMapDocumentAnsi(mapName, rscName, &full, sheet);
}

TKestrum* CreatePlaneDocument(const char16_t* mapName, const char16_t* rscName, const PLANECREATEPARM* plane) {
  if (!mapName || !rscName || !plane || plane->Scale <= 0) return nullptr;
  std::unique_ptr<TKestrum> doc = NewDocument();
  if (!doc) return nullptr;
  TMapRegister r;
  // The defaults of the map type go in first, and the assignments below then replace the ones a
  // plane map sets itself.
  TMapRegister::RegisterFromMapType(r, 5);
  r.RealPlace = 0;
  r.CoordinateSystem = -1;
  r.FrameKind = -1;
  r.Scale = plane->Scale;
  PutField(r.Name, sizeof r.Name, Field(plane->MapName, sizeof plane->MapName, 31));
  const LISTREGISTER& from = plane->List;
  PutField(r.List.Nomenclature, sizeof r.List.Nomenclature, Field(from.Nomenclature, sizeof from.Nomenclature, 31));
  PutField(r.List.ListName, sizeof r.List.ListName, Field(from.ListName, sizeof from.ListName, 31));
  PutField(r.List.FileName, sizeof r.List.FileName, Field(from.FileName, sizeof from.FileName, 259));
  // Only the plane corners are taken over from the caller's sheet; its geodetic corners are not
  // copied.
  r.List.X1 = from.X1, r.List.Y1 = from.Y1, r.List.X2 = from.X2, r.List.Y2 = from.Y2;
  r.List.X3 = from.X3, r.List.Y3 = from.Y3, r.List.X4 = from.X4, r.List.Y4 = from.Y4;
  if (!NameFits(mapName)) return CreationFailed(doc);
  const RscBeside rsc = NoteRsc(mapName, rscName);
  if (!doc->mainMap.CreateData(mapName, rscName, &r, nullptr, nullptr, nullptr, 0)) return CreationFailed(doc);
  // The new map is opened again by name through the document, a step the other creations do not
  // take, so a failure here has finished files to remove.
  if (!doc->OpenMap(mapName, 0, nullptr, 0)) {
    // The map was written but does not open again: it is not left behind.
    doc->mainMap.CloseData();
    DeleteMapByName(mapName, rsc.existed ? 0 : 1);
    doc.reset();
    SetAccessError(kErrorOpen);
    return nullptr;
  }
  doc->mainMap.SetOwner(doc.get(), nullptr);
  return ListCreated(std::move(doc), &rsc);
}

TKestrum* CreatePlaneDocumentAnsi(const char* mapName, const char* rscName, const PLANECREATEPARM* plane) {
  std::u16string map, rsc;
  return CreatePlaneDocument(Converted(mapName, map), Converted(rscName, rsc), plane);
}

// ---- sheets ----

int CreateMainList(HMAP document, const LISTREGISTER* sheet, const SHEETNAMES* names) {
  TKestrum* doc = Doc(document);
  if (!doc || !sheet) {
    SetAccessError(kErrorParameters);
    return 0;
  }
  // The length is set on a copy, so the caller's sheet stays unchanged and the length it came with
  // does not matter.
  LISTREGISTER copy = *sheet;
  copy.Length = sizeof(LISTREGISTER);
  // Saving the passport after every sheet would make a long series of
  // appends quadratic: past 32 sheets it is saved at every hundredth.
  const int count = doc->mainMap.SheetCount();
  // The count is taken before the new sheet is added. With 32 sheets present the passport is
  // saved, with 33 to 99 it is not, and with 100 it is again.
  const int save = count < 33 || count % 100 == 0 ? 1 : 0;
  const int n = doc->mainMap.Map().CreateList(&copy, names, save);
  SetAccessError(n == 0 ? kErrorOpen : 0);
  return n;
}

// Without a document or an open storage there is nothing to close, and the call does nothing.
void CloseMainList(HMAP document, int sheet) {
  TKestrum* doc = Doc(document);
  if (doc && doc->mainMap.GetStorage()) doc->mainMap.GetStorage()->CloseList(sheet);
}

int DeleteMainList(HMAP document, int sheet) {
  TKestrum* doc = Doc(document);
  if (!doc) {
    SetAccessError(kErrorParameters);
    return 0;
  }
  return doc->mainMap.Map().DeleteList(sheet, 1);
}

// ---- register services ----

int RegisterFromMapType(int type, MAPREGISTEREX* reg) {
  if (!reg) {
    SetAccessError(kErrorParameters);
    return 0;
  }
  TMapRegister::RegisterFromMapType(*reg, type);
  return 1;
}

// A nonzero direction computes the geodetic corners from the plane ones, zero the reverse. The
// computed half of the sheet is overwritten, and nothing is written when the projection cannot be
// set.
int CheckAndUpdate(const MAPREGISTEREX* reg, LISTREGISTER* sheet, int direction) {
  if (!reg || !sheet) return 0;
  MAPREGISTEREX copy = *reg;
  TTranslate translate;
  if (!translate.SetProjection(&copy, nullptr, nullptr, 0, nullptr)) return 0;
  LISTREGISTER& l = *sheet;
  if (direction) {
    translate.XY2BL(l.X1, l.Y1, l.B1, l.L1);
    translate.XY2BL(l.X2, l.Y2, l.B2, l.L2);
    translate.XY2BL(l.X3, l.Y3, l.B3, l.L3);
    translate.XY2BL(l.X4, l.Y4, l.B4, l.L4);
  } else {
    translate.BL2XY(l.B1, l.L1, l.X1, l.Y1);
    translate.BL2XY(l.B2, l.L2, l.X2, l.Y2);
    translate.BL2XY(l.B3, l.L3, l.X3, l.Y3);
    translate.BL2XY(l.B4, l.L4, l.X4, l.Y4);
  }
  return 1;
}

int CheckAndUpdateShort(const MAPREGISTER* reg, LISTREGISTER* sheet, int direction) {
  if (!reg || reg->Length != int32_t(sizeof(MAPREGISTER))) return 0;
  MAPREGISTEREX full{};
  std::memcpy(&full, reg, sizeof(MAPREGISTER));
  full.Length = sizeof(MAPREGISTEREX);
  return CheckAndUpdate(&full, sheet, direction);
}

namespace {
// Null stands for both a missing document and a map without storage. GetMapPrecision has to tell
// these apart, so it tests the document separately.
TMapStorage* MainStorage(HMAP document) {
  TKestrum* doc = Doc(document);
  return doc ? doc->mainMap.GetStorage() : nullptr;
}
}  // namespace

int SetMapPrecision(HMAP document) {
  TMapStorage* storage = MainStorage(document);
  return storage ? storage->SetPrecision(1) : 0;
}

int SetMapPrecisionMini(HMAP document) {
  TMapStorage* storage = MainStorage(document);
  if (!storage) return 0;
  // The type is stored before the precision is set. GetMapPrecision reports this type for as long
  // as the storage's precision is not 0.
  storage->SetPrecisionType(2);
  return storage->SetPrecision(-1);
}

// The answer is 0 without a document or with precision 0, and 1 for a document whose main map has
// no storage. Otherwise it is the stored precision type.
int GetMapPrecision(HMAP document) {
  if (!Doc(document)) return 0;
  TMapStorage* storage = MainStorage(document);
  if (!storage) return 1;
  if (storage->GetPrecision() == 0) return 0;
  return storage->GetPrecisionType();
}

// ---- user maps as the main map of a new document ----

namespace {
// mapCreateTempSiteUn, and with bind mapCreateTempSiteExUn, which binds its
// main map to the document.
TKestrum* CreateTempSite(const char16_t* rscName, const MAPREGISTEREX* reg, const DATUMPARAM* datum,
                         const ELLIPSOIDPARAM* ellipsoid, bool bind) {
  // The register is optional, but one that is given must have the full record's length.
  if (!rscName || (reg && reg->Length != int32_t(sizeof(MAPREGISTEREX)))) {
    SetAccessError(kErrorParameters);
    return nullptr;
  }
  std::unique_ptr<TKestrum> doc = NewDocument();
  if (!doc) return nullptr;
  TDocMap& main = doc->mainMap;
  if (reg) {
    MAPREGISTEREX copy = *reg;
    TMapRegister r;
    r.RegisterFromData(&copy, nullptr, nullptr, nullptr);
    if (!main.CreateTemp(rscName, &r)) {
      SetAccessError(kErrorOpen);
      return nullptr;
    }
    if (datum) main.Map().SetMapDatum(datum);
    if (ellipsoid) main.Map().SetEllipsoidParameters(ellipsoid);
    // Datum and ellipsoid are replaced after the map was created, so its projection has to be
    // reset to take them up. Both are used only together with a register.
    if (datum || ellipsoid) main.ResetProjection();
  } else if (!main.CreateTemp(rscName)) {
    SetAccessError(kErrorOpen);
    return nullptr;
  }
  // The null classifier record tells ListCreated to delete no files when the list refuses the
  // document. The region is computed only after listing, on the pointer the list accepted.
  TKestrum* listed = ListCreated(std::move(doc), nullptr);
  if (!listed) return nullptr;
  listed->SetRegion();
  if (bind) listed->mainMap.SetOwner(listed, nullptr);
  return listed;
}
}  // namespace

TKestrum* CreateTempSiteDocument(const char16_t* rscName) {
  return CreateTempSite(rscName, nullptr, nullptr, nullptr, false);
}

TKestrum* CreateTempSiteDocumentEx(const char16_t* rscName, const MAPREGISTEREX* reg, const DATUMPARAM* datum,
                                   const ELLIPSOIDPARAM* ellipsoid) {
  return CreateTempSite(rscName, reg, datum, ellipsoid, true);
}

TKestrum* CreateTempSiteDocumentAnsi(const char* rscName, const MAPREGISTEREX* reg, bool withRegister) {
  std::u16string rsc;
  const char16_t* wide = Converted(rscName, rsc);
  // Without the flag the register is ignored even if given, and the main map is not bound to the
  // document.
  if (!withRegister) return CreateTempSiteDocument(wide);
  return CreateTempSiteDocumentEx(wide, reg, nullptr, nullptr);
}

namespace {

// mapCreateSiteEx and mapCreateSiteUn over one record.
TKestrum* CreateSiteDocument(const char16_t* siteName, const char16_t* rscName, const SiteRecord& rec,
                             bool wideForm) {
  std::unique_ptr<TKestrum> doc = NewDocument();
  if (!doc) return nullptr;
  TMapRegister r;
  TMapRegister::RegisterFromMapType(r, rec.mapType);
  // Zero in the record means not given and keeps the projection that came with the map type.
  if (rec.projection != 0) r.MaterialProjection = rec.projection;
  r.DeviceCapability = 1;
  // Only the wide form looks at the extension; the 8-bit form uses 1 even for a name ending in
  // .sitx, in line with the storage form chosen below.
  r.RealPlace = wideForm && EndsSitx(Wide(siteName, 4096)) ? 2 : 1;
  r.Scale = rec.scale;
  if (!rec.name.empty()) {
    const std::string name31 = rec.name.substr(0, 31);
    PutField(r.Name, sizeof r.Name, name31);
    PutField(r.List.Nomenclature, sizeof r.List.Nomenclature, name31);
    PutField(r.List.ListName, sizeof r.List.ListName, name31);
  }
  if (wideForm && !rec.wide.empty()) r.SetMapName(rec.wide.c_str());
  // The wide form accepts an ellipsoid for map types 2, 12 and 16 only, the 8-bit form for any
  // type. In both, a value of 0 or less keeps the default.
  const bool ellipsoidTaken = wideForm ? rec.mapType == 2 || rec.mapType == 12 || rec.mapType == 16 : true;
  if (rec.ellipsoid > 0 && ellipsoidTaken) r.EllipsoideKind = rec.ellipsoid;
  // The first four values decide whether the whole set is used. Pole coordinates alone, as in {0,
  // 0, 0, 0, 1, 2}, are ignored and the defaults of the map type stay.
  if (rec.parms[0] != 0 || rec.parms[1] != 0 || rec.parms[2] != 0 || rec.parms[3] != 0) {
    r.FirstMainParallel = rec.parms[0];
    r.SecondMainParallel = rec.parms[1];
    r.AxisMeridian = rec.parms[2];
    r.MainPointParallel = rec.parms[3];
    r.PoleLatitude = rec.parms[4];
    r.PoleLongitude = rec.parms[5];
    if (rec.mapType != -1 && rec.mapType != 5) {
      r.DataProjection = 1;
      if (rec.mapType == 10 || rec.mapType == 11 || rec.mapType == 12) r.ZoneNumber = -1;
    }
  }
  const std::u16string site = Wide(siteName, 4096);
  // The wide form records the name as given, folder included, while the 8-bit form keeps the file
  // name only. Both cut the 8-bit field at 259 bytes.
  if (wideForm) {
    PutField(r.List.FileName, sizeof r.List.FileName, Utf16ToAnsi(site).substr(0, 259));
    PutWideField(r.Names.Name3, 232, site);
  } else {
    PutField(r.List.FileName, sizeof r.List.FileName, Utf16ToAnsi(NameOf(site)).substr(0, 259));
  }
  if (!NameFits(siteName)) return CreationFailed(doc);
  const RscBeside rsc = NoteRsc(siteName, rscName);
  // The 8-bit creator always makes passport and sheet files, whatever the
  // name's extension.
  doc->mainMap.Map().StorageFormByName(wideForm);
  const int created = doc->mainMap.CreateData(siteName, rscName, &r, nullptr, nullptr, nullptr, 0);
  // Put back before the result is tested, so the setting is the same after success and failure.
  doc->mainMap.Map().StorageFormByName(true);
  if (!created) return CreationFailed(doc);
  return FinishCreated(std::move(doc), siteName, rsc);
}

// A scale of 0 becomes 100000 in the caller's variable; a negative one is refused and left
// unchanged.
bool ScaleTaken(int& scale) {
  if (scale < 0) return false;
  if (scale == 0) scale = kDefaultScale;
  return true;
}

}  // namespace

TKestrum* CreateSiteDocumentAnsi(const char* siteName, const char* rscName, SITEPARMEX* parm) {
  std::u16string site, rsc;
  const char16_t* wideSite = Converted(siteName, site);
  const char16_t* wideRsc = Converted(rscName, rsc);
  if (!wideSite || !wideRsc || !parm || parm->Length != int32_t(sizeof(SITEPARMEX)) || parm->Scale < 0) {
    SetAccessError(kErrorParameters);
    return nullptr;
  }
  // The default scale is the caller's too.
  if (parm->Scale == 0) parm->Scale = kDefaultScale;
  SiteRecord rec;
  rec.name = Field(parm->Name, sizeof parm->Name, 255);
  rec.mapType = parm->MapType;
  rec.projection = parm->MaterialProjection;
  rec.ellipsoid = parm->EllipsoideKind;
  rec.scale = parm->Scale;
  const double parms[6] = {parm->FirstMainParallel, parm->SecondMainParallel, parm->AxisMeridian,
                           parm->MainPointParallel, parm->PoleLatitude, parm->PoleLongitude};
  // The local array is listed in the order that SiteRecord::parms requires.
  std::memcpy(rec.parms, parms, sizeof parms);
  return CreateSiteDocument(wideSite, wideRsc, rec, false);
}

TKestrum* CreateSiteDocumentUn(const char16_t* siteName, const char16_t* rscName, const SITEPARMEXUN* parm) {
  if (!siteName || !rscName || !parm || parm->Scale < 0) {
    SetAccessError(kErrorParameters);
    return nullptr;
  }
  SiteRecord rec;
  rec.wide = Wide(parm->Name, 127);
  rec.name = Utf16ToAnsi(rec.wide).substr(0, 255);
  rec.mapType = parm->MapType;
  rec.projection = parm->MaterialProjection;
  rec.ellipsoid = parm->EllipsoideKind;
  rec.scale = parm->Scale;
  // The default goes into the record's copy because parm is const. Negative scales were refused
  // above, so the result needs no test.
  ScaleTaken(rec.scale);
  const double parms[6] = {parm->FirstMainParallel, parm->SecondMainParallel, parm->AxisMeridian,
                           parm->MainPointParallel, parm->PoleLatitude, parm->PoleLongitude};
  std::memcpy(rec.parms, parms, sizeof parms);
  return CreateSiteDocument(siteName, rscName, rec, true);
}

TKestrum* CreateSiteDocumentShort(const char* siteName, const char* rscName, const SITEPARM* parm) {
  if (parm && parm->Length != int32_t(sizeof(SITEPARM))) {
    SetAccessError(kErrorParameters);
    return nullptr;
  }
  SITEPARMEX ex{};
  // CreateSiteDocumentAnsi checks this length. Ellipsoid and pole values stay 0 from the
  // initialisation, and an ellipsoid of 0 leaves the map type's own in place.
  ex.Length = sizeof(SITEPARMEX);
  if (parm) {
    PutField(ex.Name, sizeof ex.Name, Field(parm->Name, sizeof parm->Name, 31));
    ex.MapType = parm->MapType;
    ex.MaterialProjection = parm->MaterialProjection;
    ex.Scale = parm->Scale;
    ex.FirstMainParallel = parm->FirstMainParallel;
    ex.SecondMainParallel = parm->SecondMainParallel;
    ex.AxisMeridian = parm->AxisMeridian;
    ex.MainPointParallel = parm->MainPointParallel;
  } else {
    PutField(ex.Name, sizeof ex.Name, "No name");
    ex.Scale = kDefaultScale;
  }
  return CreateSiteDocumentAnsi(siteName, rscName, &ex);
}

// ---- user maps appended to an open document ----

HSITE CreateAndAppendTempSite(HMAP document, const char16_t* rscName) {
  TKestrum* doc = Doc(document);
  if (!doc) return 0;
  return reinterpret_cast<HSITE>(doc->OpenSite(u"", 0, rscName, -1, nullptr, 0, 0));
}

HSITE CreateAndAppendTempSiteAnsi(HMAP document, const char* rscName) {
  std::u16string rsc;
  // A null classifier name is passed on as null; only a name that does not fit ends the call.
  if (rscName && !WideName1024(rscName, rsc)) return 0;
  return CreateAndAppendTempSite(document, rscName ? rsc.c_str() : nullptr);
}

HSITE CreateAndAppendSite(HMAP document, const char16_t* siteName, const char16_t* rscName, const SITEPARM* parm) {
  SetAccessError(0);
  TKestrum* doc = Doc(document);
  if (!doc || !siteName || !rscName || !parm || parm->Scale < 0) {
    SetAccessError(kErrorParameters);
    return 0;
  }
  // A map of that name is in the document already: it is the answer.
  if (HSITE existing = mapGetSiteIdentByNameUn(document, siteName)) return existing;
  TMapRegister r;
  DATUMPARAM datum{};
  ELLIPSOIDPARAM ellipsoid{};
  bool system = false;
  // The coordinate system comes from the open main map, or failing that from the document's first
  // user map. With neither, the caller's record has to describe it.
  TDocMap* source = doc->mainMap.IsOpen() ? &doc->mainMap : doc->GetSiteCount() > 0 ? doc->GetMap(1) : nullptr;
  if (source) {
    source->Map().ListToRegister(&r, 1);
    // Sheet description and names belong to the source map's sheet and must not be carried into
    // the new map.
    r.List.Clear();
    std::memset(&r.Names, 0, sizeof r.Names);
    datum = *source->Map().GetMapDatum();
    ellipsoid = *source->Map().GetEllipsoidParameters();
    system = true;
  } else {
    r.CoordinateSystem = -1;
    r.FrameKind = -1;
    TMapRegister::RegisterFromMapType(r, parm->MapType);
    // A zero in the record counts as not given here and below, so the value of the map type
    // remains. With a source map none of these fields is read.
    if (parm->MaterialProjection != 0) r.MaterialProjection = parm->MaterialProjection;
    if (parm->FirstMainParallel != 0) r.FirstMainParallel = parm->FirstMainParallel;
    if (parm->SecondMainParallel != 0) r.SecondMainParallel = parm->SecondMainParallel;
    if (parm->AxisMeridian != 0) r.AxisMeridian = parm->AxisMeridian;
    if (parm->MainPointParallel != 0) r.MainPointParallel = parm->MainPointParallel;
  }
  const std::u16string site = Wide(siteName, 4096);
  r.DeviceCapability = 1;
  r.RealPlace = EndsSitx(site) ? 2 : 1;
  PutField(r.List.FileName, sizeof r.List.FileName, Utf16ToAnsi(site).substr(0, 258));
  // A scale of 0 keeps the one from the source map or the map type.
  if (parm->Scale != 0) r.Scale = parm->Scale;
  const std::string name = Field(parm->Name, sizeof parm->Name, 31);
  if (!name.empty()) {
    PutField(r.Name, sizeof r.Name, name);
    PutField(r.List.Nomenclature, sizeof r.List.Nomenclature, name);
    PutField(r.List.ListName, sizeof r.List.ListName, name);
    r.SetMapName(name.c_str());
  }
  if (!NameFits(siteName)) {
    SetAccessError(kErrorOpen);
    return 0;
  }
  const RscBeside rsc = NoteRsc(siteName, rscName);
  {
    // The map lives in its own block so that it is destroyed before the finished files are opened
    // again through the document.
    TMap map;
    if (!map.CreateData(siteName, rscName, &r, system ? &datum : nullptr, system ? &ellipsoid : nullptr)) {
      map.DeleteList(1, 1);
      SetAccessError(kErrorOpen);
      return 0;
    }
  }
  HSITE opened = mapOpenSiteForMapUn(document, siteName, 0);
  // The map was written but the document did not take it, so its files are removed, together with
  // the classifier only if that was not there before.
  if (!opened) DeleteMapByName(site.c_str(), rsc.existed ? 0 : 1);
  return opened;
}

HSITE CreateAndAppendSiteAnsi(HMAP document, const char* siteName, const char* rscName, const SITEPARM* parm) {
  std::u16string site, rsc;
  const char16_t* wideSite = Converted(siteName, site);
  const char16_t* wideRsc = Converted(rscName, rsc);
  if (!wideSite || !wideRsc) {
    SetAccessError(kErrorParameters);
    return 0;
  }
  return CreateAndAppendSite(document, wideSite, wideRsc, parm);
}

HSITE CreateAndAppendSiteUn(HMAP document, const char16_t* siteName, const char16_t* rscName,
                            const SITEPARMEXUN* parm) {
  if (!Doc(document) || !siteName || !rscName) {
    SetAccessError(kErrorParameters);
    return 0;
  }
  SITEPARM p{};
  p.Length = sizeof(SITEPARM);
  if (parm) {
    // The name passes from UTF-16 to the 8-bit field and is cut to 31 bytes. Ellipsoid kind and
    // pole values of the record are not passed on.
    PutField(p.Name, sizeof p.Name, Utf16ToAnsi(Wide(parm->Name, 127)).substr(0, 31));
    p.MapType = parm->MapType;
    p.MaterialProjection = parm->MaterialProjection;
    p.Scale = parm->Scale;
    p.FirstMainParallel = parm->FirstMainParallel;
    p.SecondMainParallel = parm->SecondMainParallel;
    p.AxisMeridian = parm->AxisMeridian;
    p.MainPointParallel = parm->MainPointParallel;
  } else {
    PutField(p.Name, sizeof p.Name, "No name");
    p.Scale = kDefaultScale;
  }
  return CreateAndAppendSite(document, siteName, rscName, &p);
}

HSITE CreateAndAppendSiteForMap(HMAP document, const char* siteName, const char* rscName) {
  SetAccessError(0);
  std::u16string site, rsc;
  const char16_t* wideSite = Converted(siteName, site);
  const char16_t* wideRsc = Converted(rscName, rsc);
  if (!Doc(document) || !wideSite || !wideRsc) {
    SetAccessError(kErrorParameters);
    return 0;
  }
  // The scale stays 0, so CreateAndAppendSite keeps the scale of the map it takes the system from.
  // The map is named after its file: "town.sit" gives "town".
  SITEPARM p{};
  PutField(p.Name, sizeof p.Name, Utf16ToAnsi(BaseName(site)).substr(0, 31));
  return CreateAndAppendSite(document, wideSite, wideRsc, &p);
}

HSITE CreateAndAppendSiteForMapUn(HMAP document, const char16_t* siteName, const char16_t* rscName,
                                  int singleFile) {
  TKestrum* doc = Doc(document);
  // The classifier name may be null here, unlike in the other appending functions that take a file
  // name.
  if (!doc || !siteName) {
    SetAccessError(kErrorParameters);
    return 0;
  }
  MAPREGISTEREX reg{};
  LISTREGISTER list{};
  SHEETNAMES names{};
  if (!mapGetSiteInfoPro(document, 0, &reg, &list, &names, 1)) {
    // There is no main map to take the system from.
    SetAccessError(kErrorParameters);
    return 0;
  }
  TMapRegister r;
  r.RegisterFromData(&reg, &list, &names, nullptr);
  TMap& main = doc->mainMap.Map();
  DATUMPARAM datum{};
  ELLIPSOIDPARAM ellipsoid{};
  // Datum and ellipsoid are copied only from a main map that reports geodetic support; otherwise
  // null is passed to the creation in their place.
  const bool geo = main.IsGeo() != 0;
  if (geo) {
    datum = *main.GetMapDatum();
    ellipsoid = *main.GetEllipsoidParameters();
  }
  const std::u16string site = Wide(siteName, 4096);
  const std::u16string base = BaseName(site);
  const std::string ansi = Utf16ToAnsi(base);
  // The register was filled from the main map, so each name in it must be replaced after that
  // step, or the new map would carry the main map's names.
  PutField(r.Name, sizeof r.Name, ansi.substr(0, 31));
  PutField(r.List.FileName, sizeof r.List.FileName, ansi.substr(0, 259));
  PutField(r.List.Nomenclature, sizeof r.List.Nomenclature, ansi.substr(0, 31));
  PutField(r.List.ListName, sizeof r.List.ListName, ansi.substr(0, 31));
  PutWideField(r.Names.Name1, 232, base);
  PutWideField(r.Names.Name2, 232, base);
  PutWideField(r.Names.Name3, 232, base);
  r.RealPlace = singleFile ? 2 : 1;
  if (!NameFits(siteName)) {
    SetAccessError(kErrorOpen);
    return 0;
  }
  // Without a classifier name the default record applies. Its existed is true, so a failed opening
  // removes no classifier.
  const RscBeside rsc = rscName ? NoteRsc(siteName, rscName) : RscBeside{};
  {
    TMap map;
    if (!map.CreateData(siteName, rscName, &r, geo ? &datum : nullptr, geo ? &ellipsoid : nullptr)) {
      map.DeleteList(1, 1);
      SetAccessError(kErrorOpen);
      return 0;
    }
    // The sheet names are stored while the new map is still open, before the block ends and the
    // file is opened through the document.
    if (map.GetStorage()) map.GetStorage()->SheetNames(1, &r.Names);
  }
  HSITE opened = mapOpenSiteForMapUn(document, siteName, 0);
  if (!opened) DeleteMapByName(site.c_str(), rsc.existed ? 0 : 1);
  return opened;
}

}  // namespace kst
