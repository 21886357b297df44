// mapSaveMapState / mapRestoreMapState: the look of a document kept in its
// settings file between runs. "DESKTOP" is opened in keyed mode, so keys of
// the host program stay in it; the layer lists go through the project-file
// section writers and readers with the settings file in the project's place.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "document/kst_doclist.h"
#include "document/kst_docmap.h"
#include "document/kst_kestrum.h"
#include "document/kst_objaccess.h"
#include "document/kst_project.h"
#include "foundation/kst_ini.h"
#include "foundation/kst_library.h"
#include "foundation/kst_messages.h"
#include "geodesy/kst_pointtext.h"
#include "geodesy/kst_translate.h"
#include "kstmap/mapstate.h"
#include "platform/kst_file.h"
#include "platform/kst_guard.h"
#include "select/kst_mapselect.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_mapcolors.h"

namespace {


using kst::TKestrum;

// Reported by SaveState for either half of a save, the section or the layer lists.
constexpr int kErrorWrite = 60004;
constexpr char kSection[] = "DESKTOP";
constexpr char kSelectLibrary[] = "TALMIR64.DLL";
// Lower limits put on the two cut lengths when they are restored. The first is also the smallest
// step that the "%f" they are saved with can express.
constexpr double kLeastPrecision = 0.000001, kLeastMinLength = 0.001;

// The longest long long, -9223372036854775808, takes 20 characters and the closing null, so 32
// bytes are enough.
void PutInt(TIniProfile& ini, const char* key, long long value) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld", value);
  ini.WriteString(key, text);
}

// The buffer is sized for the extreme double: with "%.12f" it gives a sign, 309 digits, the point
// and 12 decimals, 323 characters in all.
void PutReal(TIniProfile& ini, const char* key, const char* format, double value) {
  char text[400];
  std::snprintf(text, sizeof text, format, value);
  ini.WriteString(key, text);
}

// A real value read into a buffer of the given length (longer values cut):
// false when the key is missing.
bool GetReal(const TIniProfile& ini, const char* key, int length, double& value) {
  char text[64];
  // The callers' lengths are 40 and 64; the limit keeps a larger one from running past the buffer.
  if (length > int(sizeof text)) length = int(sizeof text);
  // "*" stands for a missing key, as no number begins with it. In that case value is left
  // untouched, so callers can preset it with a default or the current setting.
  ini.GetString(key, text, length, "*");
  if (text[0] == '*') return false;
  value = std::atof(text);
  return true;
}

// The words are coarser than the types, so a type may come back changed: 5 is saved as "PRINT" and
// ViewType returns 3 for it; 7 is saved as "PRINTRST" and returns as 6.
const char* ViewWord(int type) {
  switch (type) {
    case 1:
      return "SCREEN";
    case 2:
      return "SKELET";
    case 3:
    case 4:
    case 5:
    case 15:
      return "PRINT";
    default:
      return "PRINTRST";
  }
}

// The inverse of ViewWord, ignoring case. An unknown word, and the "*" that ReadDesktop gets for a
// missing key, count as 6.
int ViewType(const char* word) {
  if (strcasecmp(word, "SCREEN") == 0) return 1;
  if (strcasecmp(word, "SKELET") == 0) return 2;
  if (strcasecmp(word, "PRINT") == 0) return 3;
  return 6;
}

bool MainMapOpen(TKestrum& doc) { return doc.mainMap.IsOpen(); }

// ---- coordinate-system blocks ("LS" work system, "DP" document projection) ----

struct SystemBlock {
  // The three records that describe one coordinate system, kept together for WriteSystem and
  // ReadSystem. They start zeroed, so a part that is not filled in reads as absent.
  MAPREGISTEREX reg{};
  DATUMPARAM datum{};
  ELLIPSOIDPARAM ellipsoid{};
};

// Writes one block, its keys made of prefix and member name, such as "LSMapType", so that two
// blocks can share the section. The parallels flag must match the one given to ReadSystem for the
// same prefix: a reader expecting the two parallels stops where they are missing.
void WriteSystem(TIniProfile& ini, const char* prefix, const SystemBlock& s, bool parallels) {
  auto key = [prefix](const char* name) { return std::string(prefix) + name; };
  const MAPREGISTEREX& r = s.reg;
  PutInt(ini, key("MapType").c_str(), r.MapType);
  PutInt(ini, key("EllipsoideKind").c_str(), r.EllipsoideKind);
  PutInt(ini, key("MaterialProjection").c_str(), r.MaterialProjection);
  PutInt(ini, key("CoordinateSystem").c_str(), r.CoordinateSystem);
  PutInt(ini, key("ZoneNumber").c_str(), r.ZoneNumber);
  PutInt(ini, key("ZoneIdent").c_str(), r.ZoneIdent);
  PutReal(ini, key("AxisMeridian").c_str(), "%.12f", r.AxisMeridian);
  PutReal(ini, key("MainPointParallel").c_str(), "%.12f", r.MainPointParallel);
  if (parallels) {
    PutReal(ini, key("FirstMainParallel").c_str(), "%.12f", r.FirstMainParallel);
    PutReal(ini, key("SecondMainParallel").c_str(), "%.12f", r.SecondMainParallel);
  }
  PutReal(ini, key("ScaleFactor").c_str(), "%.12f", r.ScaleFactor);
  PutReal(ini, key("TurnAngle").c_str(), "%.12f", r.TurnAngle);
  PutReal(ini, key("FalseEasting").c_str(), "%.8f", r.FalseEasting);
  PutReal(ini, key("FalseNorthing").c_str(), "%.8f", r.FalseNorthing);
  // A datum has 3 or 7 parameters; another count, say 5, is stored as 0 and without values. The
  // count itself is written in every case, so a 0 replaces the count of an earlier save and the
  // reader ignores old shifts.
  const int count = s.datum.Count == 3 || s.datum.Count == 7 ? s.datum.Count : 0;
  PutInt(ini, key("DatumCount").c_str(), count);
  if (count) {
    PutReal(ini, key("DatumDX").c_str(), "%.12f", s.datum.DX);
    PutReal(ini, key("DatumDY").c_str(), "%.12f", s.datum.DY);
    PutReal(ini, key("DatumDZ").c_str(), "%.12f", s.datum.DZ);
  }
  if (count == 7) {
    PutReal(ini, key("DatumRX").c_str(), "%.12f", s.datum.RX);
    PutReal(ini, key("DatumRY").c_str(), "%.12f", s.datum.RY);
    PutReal(ini, key("DatumRZ").c_str(), "%.12f", s.datum.RZ);
    PutReal(ini, key("DatumM").c_str(), "%.12f", s.datum.M);
  }
  // Axis and flattening are stored for kind 1000 alone, the same test the reader makes; for other
  // kinds the number of the ellipsoid has to do.
  if (r.EllipsoideKind == 1000) {
    PutReal(ini, key("SemiMajorAxis").c_str(), "%.12f", s.ellipsoid.SemiMajorAxis);
    PutReal(ini, key("InverseFlattening").c_str(), "%.12f", s.ellipsoid.InverseFlattening);
  }
}

// Reads a block into reg in table order. False when the block stops early
// (members read before the stop stay in reg); hasDatum and hasEllipsoid
// tell which of the two records were filled.
bool ReadSystem(const TIniProfile& ini, const char* prefix, bool parallels, SystemBlock& s, bool& hasDatum,
                bool& hasEllipsoid) {
  // Cleared first, so that an early return reports neither record as filled.
  hasDatum = hasEllipsoid = false;
  const int length = parallels ? 40 : 64;
  auto key = [prefix](const char* name) { return std::string(prefix) + name; };
  MAPREGISTEREX& r = s.reg;
  // MapType and EllipsoideKind must be positive and act as the proof that a block is there. The
  // members are stored as they are read: with a MapType but no EllipsoideKind the new MapType is
  // already in reg when false is returned.
  const int mapType = ini.GetInt(key("MapType").c_str(), 0);
  if (mapType <= 0) return false;
  r.MapType = mapType;
  const int ellipsoid = ini.GetInt(key("EllipsoideKind").c_str(), 0);
  if (ellipsoid <= 0) return false;
  r.EllipsoideKind = ellipsoid;
  r.MaterialProjection = ini.GetInt(key("MaterialProjection").c_str(), 0);
  r.CoordinateSystem = ini.GetInt(key("CoordinateSystem").c_str(), 0);
  r.ZoneNumber = ini.GetInt(key("ZoneNumber").c_str(), 0);
  r.ZoneIdent = ini.GetInt(key("ZoneIdent").c_str(), 0);
  // The axis meridian is required, the parallel after it is not: a missing MainPointParallel keeps
  // the value the caller put into reg. The same holds for scale factor, turn angle and the two
  // false offsets.
  if (!GetReal(ini, key("AxisMeridian").c_str(), length, r.AxisMeridian)) return false;
  GetReal(ini, key("MainPointParallel").c_str(), length, r.MainPointParallel);
  if (parallels) {
    if (!GetReal(ini, key("FirstMainParallel").c_str(), length, r.FirstMainParallel)) return false;
    if (!GetReal(ini, key("SecondMainParallel").c_str(), length, r.SecondMainParallel)) return false;
  }
  GetReal(ini, key("ScaleFactor").c_str(), length, r.ScaleFactor);
  GetReal(ini, key("TurnAngle").c_str(), length, r.TurnAngle);
  GetReal(ini, key("FalseEasting").c_str(), length, r.FalseEasting);
  GetReal(ini, key("FalseNorthing").c_str(), length, r.FalseNorthing);
  const int count = ini.GetInt(key("DatumCount").c_str(), 0);
  // The old datum is dropped before the count is looked at, so with a count other than 3 or 7 the
  // record is empty, and a shift whose key is missing counts as 0.
  s.datum = DATUMPARAM{};
  if (count == 3 || count == 7) {
    hasDatum = true;
    s.datum.Count = count;
    GetReal(ini, key("DatumDX").c_str(), length, s.datum.DX);
    GetReal(ini, key("DatumDY").c_str(), length, s.datum.DY);
    GetReal(ini, key("DatumDZ").c_str(), length, s.datum.DZ);
    if (count == 7) {
      GetReal(ini, key("DatumRX").c_str(), length, s.datum.RX);
      GetReal(ini, key("DatumRY").c_str(), length, s.datum.RY);
      GetReal(ini, key("DatumRZ").c_str(), length, s.datum.RZ);
      GetReal(ini, key("DatumM").c_str(), length, s.datum.M);
    }
  }
  s.ellipsoid = ELLIPSOIDPARAM{};
  if (r.EllipsoideKind == 1000) {
    // Both values are needed. With the axis alone the flag stays false, and ReadDesktop then
    // passes null in place of the half-filled record.
    hasEllipsoid = GetReal(ini, key("SemiMajorAxis").c_str(), length, s.ellipsoid.SemiMajorAxis) &&
                   GetReal(ini, key("InverseFlattening").c_str(), length, s.ellipsoid.InverseFlattening);
  }
  return true;
}

// ---- palette text ----

// Sets the base colours of the text one by one: a ',' in a token's first
// place skips a colour, a ';' there ends the walk; tokens of up to 13
// characters are hexadecimal, of 14 or 15 skipped, longer ones go on at
// their 17th character. A last token without separator is not applied.
// Colour numbers beyond the set's count are ignored by the set.
void RestorePalette(kst::TBaseColors& colours, const char* text) {
  // For "FF00,,80;" colour 0 becomes 0xFF00, the second comma skips colour 1, and colour 2 becomes
  // 0x80. The ';' that closes a token is stepped over like a comma; it takes one in a token's
  // first place to end the walk.
  const char* p = text;
  int k = 0;
  while (*p) {
    if (*p == ';') break;
    if (*p == ',') {
      ++p;
      ++k;
      continue;
    }
    const char* end = p;
    while (*end && *end != ',' && *end != ';') ++end;
    const size_t length = size_t(end - p);
    // This test stands before the one for a missing separator, so a long last token is still
    // stepped through. With at least 16 characters left in the token the jump cannot pass the end
    // of the text.
    if (length >= 16) {
      p += 16;
      ++k;
      continue;
    }
    if (!*end) break;
    if (length <= 13) {
      // Room for the 13 characters let through and the closing null.
      char token[16];
      std::memcpy(token, p, length);
      token[length] = 0;
      unsigned value = 0;
      if (std::sscanf(token, "%X", &value) == 1 && k < colours.GetColorCount()) colours.SetColor(value, k);
    }
    ++k;
    p = end + 1;
  }
}

// ---- the selection library ----

using SelectEntry = int (*)(HMAP);

// Calls one entry of the selection library, loaded for this call and released after it. The
// entry's result and its exceptions are dropped, so saving or restoring a state does not depend on
// the library being present or succeeding.
void CallSelectEntry(HMAP hMap, const char* entry, int report) {
  HINSTANCE library = 0;
  auto call = reinterpret_cast<SelectEntry>(LoadMapLibrary(kSelectLibrary, library, entry, report));
  if (call) {
    try {
      call(hMap);
    } catch (...) {
    }
  }
  // Released after the call, as the entry's code lies in the library, and tested apart from the
  // entry because the library may be loaded without having it.
  if (library) xwFreeLibrary(library);
}

// ---- the ini file ----

bool Exists(const std::u16string& name) { return kst::FileExists(name) && kst::ProjectFileExists(name); }

// The settings file to read: the document's own, or for a network name the
// one without the computer part ("a.sit.PC7.ini" -> "a.sit.ini"). Empty
// when none exists.
std::u16string FindIniFile(const std::u16string& name) {
  if (Exists(name)) return name;
  // The second name is tried just for names that begin with two backslashes; for a local file the
  // answer is empty at once.
  if (name.size() < 2 || name[0] != u'\\' || name[1] != u'\\') return std::u16string();
  const size_t slash = name.find_last_of(u'\\');
  // A dot counts as the start of the extension when it lies behind the last backslash, so a dot in
  // a folder's name is not mistaken for it.
  const size_t dot = name.find_last_of(u'.');
  const size_t start = slash + 1;
  const size_t stop = dot != std::u16string::npos && dot > slash ? dot : name.size();
  const std::u16string part = name.substr(start, stop - start);
  // The computer part is what follows the last dot of the name without extension. For "a.ini" the
  // remaining "a" has no dot, and for ".PC7.ini" nothing would be left before it; both give an
  // empty result.
  const size_t cut = part.find_last_of(u'.');
  if (cut == std::u16string::npos || cut == 0) return std::u16string();
  std::u16string other = name.substr(0, start) + part.substr(0, cut) + name.substr(stop);
  return Exists(other) ? other : std::u16string();
}

// ---- saving ----

void WriteDesktop(TKestrum& doc, const std::u16string& iniName, const DOUBLEPOINT* point) {
  const bool project = doc.isProject != 0;
  const bool mainOpen = MainMapOpen(doc);
  TIniProfile ini(kSection, iniName.c_str(), 0);
  // The thrown value carries no meaning: SaveState catches whatever comes and reports it with
  // kErrorWrite.
  if (!ini.IsWritable()) throw 1;
  // Marks a state saved here. ReadDesktop returns it, and RestoreState asks the library for the
  // selections when it is not 0; a file without the key gives 0.
  PutInt(ini, "VIEWSELECT", 1);
  PutInt(ini, "SCALE", doc.GetShowScale());
  PutInt(ini, "COLORMODEL", doc.GetColorModel());
  // Without a point the position keys are not touched, as a caller may save the state without
  // knowing the position.
  if (point) {
    PutReal(ini, "PLANEX", "%.2f", point->X);
    PutReal(ini, "PLANEY", "%.2f", point->Y);
  }
  if (!project) {
    char colour[16];
    std::snprintf(colour, sizeof colour, "0x%X", static_cast<unsigned>(doc.GetBackColor()));
    ini.WriteString("BCOLOR", colour);
    PutInt(ini, "TEXTPLACE", kst::GetTextPlace(doc));
    PutInt(ini, "CONVENTIONAL", doc.GetCalculationConventional());
    PutInt(ini, "LITESELECT", doc.GetLiteSelect());
  }
  if (mainOpen) {
    kst::TDocMap& main = doc.mainMap;
    kst::TMap& map = main.Map();
    ini.WriteString("NODE", doc.GetNodeView() ? "ON" : "OFF");
    // With -1 MapVisible is used as a query, as MapInquiry is below; ReadDesktop passes the stored
    // value in that place.
    PutInt(ini, "VISIBLE", doc.MapVisible(0, -1));
    ini.WriteString("VIEW", ViewWord(doc.GetVisualType()));
    PutInt(ini, "PLACESYSTEM", doc.GetCurrentPointFormat());
    PutInt(ini, "UNITSFORMAT", kst::GetCurrentUnitsFormat());
    if (!project) {
      PutInt(ini, "Intensity", doc.GetFillIntensity());
      PutInt(ini, "EDIT", doc.IsUserMapEdit(0));
      PutInt(ini, "SCALING", map.IsScalingToLevel());
      PutInt(ini, "SCALEBOTTOM", main.scaleLow);
      PutInt(ini, "SCALETOP", main.scaleHigh);
      PutInt(ini, "INQUIRY", doc.MapInquiry(0, -1));
      PutInt(ini, "BRIGHT", map.GetMapColors().GetBright());
      PutInt(ini, "CONTRAST", map.GetMapColors().GetContrast());
      PutInt(ini, "TRANSPARENT", map.GetTransparent());
      PutInt(ini, "TRANSPARENTSQUARE", doc.GetPaintControl().GetTransparentSquare());
      PutInt(ini, "BACKLIGHTTEXT", map.GetBackLightText());
      char palette[kst::TMapProject::kPaletteSize + 48];
      kst::TMapProject::SavePalette(&map.GetMapColors(), palette, int(sizeof palette));
      ini.WriteString("PALETTE", palette);
      PutInt(ini, "PALETTENUMBER", map.GetPaletteNumber());
    }
    COMMITOBJECTPARM commit;
    doc.GetCommitObjectParm(&commit);
    // The key names do not follow the members: "MinCutLength" holds Precision and
    // "MinCutLengthOnBorder" holds MinLength. ReadDesktop uses the same pairs, so a change here
    // must be made there too.
    PutReal(ini, "MinCutLength", "%f", commit.Precision);
    PutReal(ini, "MinCutLengthOnBorder", "%f", commit.MinLength);
  }

  kst::GeoWorkSystem& work = doc.WorkSystem();
  // The flag is written even when it is 0. Keys of an earlier block may still be in the section,
  // and the 0 is what keeps ReadDesktop from using them.
  PutInt(ini, "LOCALSYSTEM", work.IsSet ? 1 : 0);
  if (work.IsSet) {
    SystemBlock s;
    s.reg = work.Register;
    work.Translate.GetDatum(s.datum);
    work.Translate.GetEllipsoidParam(s.ellipsoid);
    WriteSystem(ini, "LS", s, false);
  }
  kst::TPaintControl& view = doc.GetPaintControl();
  const int docProjection = view.IsDocProjection() ? 1 : 0;
  PutInt(ini, "ISDOCPROJECTION", docProjection);
  SystemBlock s;
  int32_t kind = 0;
  LOCALTRANSFORM local{};
  // Asked for with or without a document projection, because the transform kind is written in both
  // cases. ReadDesktop looks at "TType" after a complete "DP" block.
  view.GetDocProjection(&s.reg, &s.datum, &s.ellipsoid, &kind, &local);
  if (docProjection) WriteSystem(ini, "DP", s, true);
  PutInt(ini, "TType", kind);
  if (kind != 0) {
    for (unsigned i = 1; i <= 10; ++i) {
      char key[16];
      // Keys count from 1 and the array from 0: "TParm1" holds Value[0] and "TParm10" holds
      // Value[9].
      std::snprintf(key, sizeof key, "TParm%u", i);
      PutReal(ini, key, "%.8f", local.Value[i - 1]);
    }
  }
  // The result of the write is known here at the latest; a failure goes the same way as a file
  // that cannot be opened for writing.
  if (!ini.Update(0)) throw 1;
}

// Returns 0 for an inactive document, for one without a settings name, or when one of the two
// writes failed. A failure of the first does not stop the second, so as much as possible is kept.
int SaveState(HMAP hMap, TKestrum& doc, DOUBLEPOINT* point) {
  if (!doc.IsActive()) return 0;
  const char16_t* name = doc.GetMapIniNameUn();
  if (!name || !name[0]) return 0;
  const std::u16string iniName = name;
  // A state that could not be written is reported and is not a success.
  bool written = true;
  try {
    // The section must be finished before the list writers start on the same file: the profile
    // object is local to WriteDesktop and is updated and gone when it returns.
    WriteDesktop(doc, iniName, point);
  } catch (...) {
    kst::ReportError(0, kErrorWrite, iniName.c_str(), nullptr);
    written = false;
  }
  if (!doc.isProject) {
    kst::TMapProject lists;
    const char16_t* path = iniName.c_str();
    try {
      // The writers share one try block, so the first that throws ends the series; the lists
      // written before it stay in the file.
      lists.SaveRstList(&doc, path);
      lists.SaveMtrList(&doc, path);
      lists.SaveMtlList(&doc, path);
      lists.SaveMtqList(&doc, path);
      lists.SaveMtdList(&doc, path);
      lists.SaveTinList(&doc, path);
      lists.SaveSiteList(&doc, path);
      lists.SaveWMSList(&doc, path);
      lists.SaveInsetList(&doc, path);
      lists.SaveXMLList(&doc, path);
    } catch (...) {
      kst::ReportError(0, kErrorWrite, path, nullptr);
      written = false;
    }
  }
  // Done even after a failed write, and without effect on the result. With neither a main map nor
  // a site there is nothing to select in.
  if (MainMapOpen(doc) || doc.GetSiteCount() > 0) CallSelectEntry(hMap, "selSaveSelect", 0);
  return written ? 1 : 0;
}

// ---- restoring ----

void ReadLayerLists(TKestrum& doc, const char16_t* path) {
  kst::TMapProject lists;
  // Append mode is switched on for the openings only. Exceptions are swallowed below, so the line
  // that puts the previous mode back is reached even when a list fails; the lists after the
  // failing one are then not opened.
  const int previous = doc.SetAppendDataMode(1);
  try {
    lists.OpenRstList(&doc, path, 0);
    lists.OpenMtrList(&doc, path, 0);
    lists.OpenMtlList(&doc, path, 0);
    lists.OpenMtqList(&doc, path, 0);
    lists.OpenMtdList(&doc, path, 0);
    lists.OpenTinList(&doc, path, 0);
    lists.OpenSiteList(&doc, path, nullptr, 0, 1, 0);
    lists.OpenInsetList(&doc, path);
    lists.OpenWMSList(&doc, path);
  } catch (...) {
  }
  doc.SetAppendDataMode(previous);
}

// Reads "DESKTOP": whether the selections are to be restored.
int ReadDesktop(TKestrum& doc, const std::u16string& iniName, DOUBLEPOINT* point) {
  const bool project = doc.isProject != 0;
  TIniProfile ini(kSection, iniName.c_str(), 0);
  // A scale of 0 stands for a missing key and leaves the current scale.
  const int scale = ini.GetInt("SCALE", 0);
  if (scale != 0) doc.SetShowScale(scale);
  const int viewSelect = ini.GetInt("VIEWSELECT", 0);
  doc.SetColorModel(ini.GetInt("COLORMODEL", 0));
  if (point) {
    double value = 0;
    // X is the gate for the pair: without "PLANEX" the caller's point is not changed at all.
    if (GetReal(ini, "PLANEX", 40, value)) {
      point->X = value;
      if (GetReal(ini, "PLANEY", 40, value)) point->Y = value;
    }
  }
  // The two formats differ in their lower limit: a point format of 0 is ignored, while 0 is
  // accepted as a units format.
  const int placeSystem = ini.GetInt("PLACESYSTEM", -1);
  if (placeSystem > 0) doc.SetCurrentPointFormat(placeSystem);
  const int units = ini.GetInt("UNITSFORMAT", -1);
  if (units >= 0) kst::SetCurrentUnitsFormat(units);
  if (!project) {
    const int back = ini.GetInt("BCOLOR", -1);
    if (back != -1) doc.SetBackColor(static_cast<COLORREF>(back));
  }
  // 222 serves as the mark of a missing key, so that value cannot be restored as a text place.
  const int textPlace = ini.GetInt("TEXTPLACE", 222);
  if (textPlace != 222) kst::SetTextPlace(doc, textPlace);
  doc.SetCalculationConventional(ini.GetInt("CONVENTIONAL", 0));
  doc.SetLiteSelect(ini.GetInt("LITESELECT", 0));
  kst::TPaintControl& view = doc.GetPaintControl();
  if (!project) {
    // Set before the test for the main map, so that a document without one gets them too.
    view.SetFillIntensity(ini.GetInt("Intensity", 100));
    view.SetTransparentSquare(ini.GetInt("TRANSPARENTSQUARE", 0));
  }

  if (MainMapOpen(doc)) {
    kst::TDocMap& main = doc.mainMap;
    kst::TMap& map = main.Map();
    if (!project) {
      doc.MapEdit(0, ini.GetInt("EDIT", 1));
      doc.MapInquiry(0, ini.GetInt("INQUIRY", 1));
      doc.MapVisible(0, ini.GetInt("VISIBLE", 1));
      map.SetScalingToLevel(ini.GetInt("SCALING", 0));
      const int top = ini.GetInt("SCALETOP", 320000000);
      const int bottom = ini.GetInt("SCALEBOTTOM", 1);
      // The limits are taken as a pair or not at all. A bottom of 5000 with a top of 1000 leaves
      // both as they were, and the tests for negative values come before the casts, which would
      // turn -1 into 4294967295.
      if (bottom >= 0 && top >= 0 && top >= bottom) {
        main.scaleLow = static_cast<uint32_t>(bottom);
        main.scaleHigh = static_cast<uint32_t>(top);
      }
      map.GetMapColors().SetBright(ini.GetInt("BRIGHT", 0));
      map.GetMapColors().SetContrast(ini.GetInt("CONTRAST", 0));
      map.SetTransparent(ini.GetInt("TRANSPARENT", 100));  // clamped to 0..100
      map.SetBackLightText(ini.GetInt("BACKLIGHTTEXT", 0));
    }
    char word[40];
    ini.GetString("NODE", word, int(sizeof word), "*");
    if (strcasecmp(word, "ON") == 0) doc.SetNodeView(1);
    ini.GetString("VIEW", word, int(sizeof word), "*");
    doc.SetVisualType(ViewType(word));
    if (!project) {
      view.SetFillIntensity(ini.GetInt("Intensity", 100));
      view.SetTransparentSquare(ini.GetInt("TRANSPARENTSQUARE", 0));
      int number = ini.GetInt("PALETTENUMBER", 1);
      // A number beyond the palettes of this map falls back to 1; 0 or less leaves the current
      // palette, and the current number is not selected again.
      if (number > map.GetMapColors().GetPaletteCount()) number = 1;
      if (number >= 1 && number != map.GetPaletteNumber()) map.SetPaletteByNumber(number);
      char palette[kst::TMapProject::kPaletteSize];
      ini.GetString("PALETTE", palette, int(sizeof palette), "*");
      // Comes after the palette is chosen by number, so that the stored colours are laid over the
      // chosen palette and not replaced by it.
      if (palette[0] != '*') RestorePalette(map.GetMapColors(), palette);
      COMMITOBJECTPARM commit;
      // The record is set as a whole, so it is filled with the current values first and a missing
      // key keeps its value. A stored 0 is raised to 0.000001 for Precision and to 0.001 for
      // MinLength.
      doc.GetCommitObjectParm(&commit);
      double value = 0;
      if (GetReal(ini, "MinCutLength", 64, value)) commit.Precision = value < kLeastPrecision ? kLeastPrecision : value;
      if (GetReal(ini, "MinCutLengthOnBorder", 64, value))
        commit.MinLength = value < kLeastMinLength ? kLeastMinLength : value;
      doc.SetCommitObjectParm(&commit);
    }
  }

  // The work system: the register is read in place; a block that stops
  // early leaves the rest of the work system (and its flag) as it was.
  if (ini.GetInt("LOCALSYSTEM", 0) != 0) {
    kst::GeoWorkSystem& work = doc.WorkSystem();
    SystemBlock s;
    // Starts from the current register, so optional keys missing in the block keep their present
    // values.
    s.reg = work.Register;
    bool hasDatum = false, hasEllipsoid = false;
    const bool complete = ReadSystem(ini, "LS", false, s, hasDatum, hasEllipsoid);
    work.Register = s.reg;
    if (complete) {
      // A fresh transformer, so that a datum or ellipsoid of the previous
      // work system does not survive a block without one.
      kst::TTranslate translate;
      // Null for a record that was not read, so the zeroed or half-filled one in s is not used.
      translate.SetProjection(&work.Register, hasDatum ? &s.datum : nullptr, hasEllipsoid ? &s.ellipsoid : nullptr);
      work.Translate = translate;
      work.IsSet = 1;
    }
  }

  if (ini.GetInt("ISDOCPROJECTION", 0) != 0) {
    SystemBlock s;
    // The current projection's register is the base for optional keys. Unlike the work system, an
    // incomplete block changes nothing here, as it was read into a local copy that is then
    // dropped.
    view.GetDocProjection(&s.reg, nullptr, nullptr, nullptr, nullptr);
    bool hasDatum = false, hasEllipsoid = false;
    if (ReadSystem(ini, "DP", true, s, hasDatum, hasEllipsoid)) {
      const int kind = ini.GetInt("TType", 0);
      LOCALTRANSFORM local{};
      if (kind != 0) {
        for (unsigned i = 1; i <= 10; ++i) {
          char key[16];
          std::snprintf(key, sizeof key, "TParm%u", i);
          double value = 0;
          // A missing parameter stays 0 from the initialisation of local.
          if (GetReal(ini, key, 40, value)) local.Value[i - 1] = value;
        }
      }
      // The register may come back with no length set; it is given its own size before it is
      // handed on.
      if (s.reg.Length == 0) s.reg.Length = int32_t(sizeof(MAPREGISTEREX));
      view.SetDocProjection(&s.reg, hasDatum ? &s.datum : nullptr, hasEllipsoid ? &s.ellipsoid : nullptr, kind,
                            kind != 0 ? &local : nullptr);
      doc.SetRegion();
    }
  }
  return viewSelect;
}

// Restores in the order lists, section, selections: the site count tested further on is taken
// after the lists were opened. The result is 1 once a settings file was found, even if a list or
// the selection library failed.
int RestoreState(HMAP hMap, TKestrum& doc, DOUBLEPOINT* point) {
  if (!doc.IsActive()) return 0;
  const char16_t* name = doc.GetMapIniNameUn();
  if (!name || !name[0]) return 0;
  const std::u16string iniName = FindIniFile(name);
  if (iniName.empty()) return 0;
  if (!doc.isProject) ReadLayerLists(doc, iniName.c_str());
  doc.SetDiapasonRelief();
  const int viewSelect = ReadDesktop(doc, iniName, point);
  if (MainMapOpen(doc) || doc.GetSiteCount() > 0) {
    if (viewSelect != 0) CallSelectEntry(hMap, "selRestoreSelect", 0);
    // Number 0 is the main map and the sites follow from 1, hence the inclusive end: with two
    // sites n runs through 0, 1 and 2. Numbers without a seek selection are passed over.
    for (int n = 0; n <= doc.GetSiteCount(); ++n) {
      kst::TMapSelect* select = doc.GetSeekSelect(n);
      if (!select) continue;
      select->SelectAll();
      select->DrawObjectSelect(0);
    }
    // Called after the loop, so that the library saves the seek selections as just reset. It is
    // the one call here that passes 1 as report.
    CallSelectEntry(hMap, "selSaveSeekSelect", 1);
  }
  return 1;
}

}  // namespace

extern "C" {

// The point may be null, which saves the state without a position.
KST_API int mapSaveMapState(HMAP hMap, DOUBLEPOINT* point) {
  return KST_TRY(0, kst::Doc(hMap), SaveState(hMap, *kst::Doc(hMap), point));
}

// The point receives the saved position where the file has one and otherwise keeps the caller's
// values, so it should be set beforehand; null skips the position.
KST_API int mapRestoreMapState(HMAP hMap, DOUBLEPOINT* point) {
  return KST_TRY(0, kst::Doc(hMap), RestoreState(hMap, *kst::Doc(hMap), point));
}

}  // extern "C"
