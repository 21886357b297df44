/*
 * Gives the map document its names, marker, work coordinate system and a single entry for opening
 * data of different kinds. OpenData finds the kind of a name, hands it to the matching opener, and
 * after success derives the settings-file name from it; for a project it also carries the legend
 * over. The openers delegate to the control level and name the document after the first data it
 * receives. Names are kept in wide and 8-bit form and must be changed through the setters, which
 * update both. A small adapter lets the geodetic functions measure on the document's plane.
 */
#include "document/kst_kestrum.h"
#include "document/kst_project.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "document/kst_doclist.h"
#include "document/kst_filekind.h"
#include "document/kst_library_install.h"
#include "foundation/kst_folders.h"
#include "foundation/kst_ini.h"
#include "foundation/kst_messages.h"
#include "geodesy/kst_geodetic.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"

namespace kst {
namespace {

enum : int32_t { kErrorOpen = 60006, kErrorNotFound = 60007, kErrorParameters = 60040 };
constexpr double kPiValue = 3.14159265358979323846;
constexpr double kRadiansInDegree = kPiValue / 180.0;

// Stores a wide text cut to the buffer with its ANSI form.
template <size_t W, size_t A>
void StoreName(char16_t (&wide)[W], char (&ansi)[A], std::u16string_view text) {
  CopyToWideBuffer(wide, sizeof wide, text);
  // The 8-bit form is made from the wide text after it was cut, so both forms come from the same
  // characters.
  CopyToBuffer(ansi, sizeof ansi, Utf16ToAnsi(wide));
}

// Limits the scan to max characters, so an overlong name is cut rather than read to its end. The
// text must not be null; the setters test that first.
std::u16string_view Bounded(const char16_t* text, size_t max) { return {text, WideLength(text, max)}; }

}  // namespace

// ---- the geodetic view of the document ----

bool TKestrumGeo::IsGeoSupported() { return document_.IsGeoSupported() != 0; }
TTranslate& TKestrumGeo::Translate() { return *document_.GetTranslate(); }
double TKestrumGeo::RealDistance(const DOUBLEPOINT& a, const DOUBLEPOINT& b) {
  return document_.GetPaintControl().RealDistance(a, b);
}
bool TKestrumGeo::CalculationConventional() { return document_.GetCalculationConventional() != 0; }
// Points are latitude in X and longitude in Y, in radians. The azimuth comes from the first leg of
// the sampled line and the length from the sum of all legs; false leaves both outputs untouched.
bool TKestrumGeo::MeasureOrthodrome(DOUBLEPOINT p1, DOUBLEPOINT p2, double& azimuth, double& length) {
  // The great circle in samples of at most 0.15 degrees of longitude, each
  // side measured as a real distance on the document's plane.
  if (!std::isfinite(p1.X) || !std::isfinite(p1.Y) || !std::isfinite(p2.X) || !std::isfinite(p2.Y)) return false;
  // Must come before the difference is taken, since the number of samples rests on these two
  // longitudes.
  OneBranch(p1.Y, p2.Y);
  const double dL = std::fabs(p2.Y - p1.Y);
  int n = static_cast<int>(dL / (0.15 * kRadiansInDegree) + 1);
  // A difference of 1 degree gives 7 points and so 6 legs; 180 degrees would give about 1201 and
  // is held at 450. The lower limit of 2 guarantees the second point that the azimuth needs.
  n = std::clamp(n, 2, 450);
  std::vector<double> points(2 * static_cast<size_t>(n));
  // Under about 0.3 degrees of longitude the two ends alone serve as the line and no intermediate
  // points are computed.
  if (n < 3) {
    points = {p1.X, p1.Y, p2.X, p2.Y};
  } else if (!odOrtoDrom(p1.X, p1.Y, p2.X, p2.Y, n, points.data())) {
    return false;
  }
  const double b1 = points[0], l1 = points[1], b2 = points[2], l2 = points[3];
  // The usual great-circle formula for the starting direction, measured from north towards east,
  // from the first point to the next sample.
  double a = std::atan2(std::sin(l2 - l1) * std::cos(b2),
                        std::cos(b1) * std::sin(b2) - std::sin(b1) * std::cos(b2) * std::cos(l2 - l1));
  // The arc tangent gives -pi to pi, and a full turn is added to negative values: due west comes
  // out as 3/2 pi, not -1/2 pi.
  azimuth = a < 0 ? a + 2 * kPiValue : a;
  length = 0;
  DOUBLEPOINT previous{};
  for (int i = 0; i < n; ++i) {
    DOUBLEPOINT plane{points[2 * i], points[2 * i + 1]};
    // Converts the copy in place, leaving the geodetic sample as it was. The first point has no
    // predecessor, so adding starts with the second.
    document_.BL2XY(plane.X, plane.Y);
    if (i > 0) length += RealDistance(previous, plane);
    previous = plane;
  }
  return true;
}
GeoWorkSystem* TKestrumGeo::WorkSystem() { return &document_.WorkSystem(); }
void TKestrumGeo::PlaneToGeo(double& x, double& y) { document_.XY2BL(x, y); }

// ---- construction ----

TKestrum::TKestrum() {
  InstallLibraryServices();
  totalSeekViewRule = 0;
  totalSeekMapRule = -1;
  totalSelectFlag = 0;
  // The work system starts as geodetic WGS 84 latitude and longitude.
  work_.IsSet = 0;
  std::memset(&work_.Register, 0, sizeof work_.Register);
  work_.Register.Length = 208;
  work_.Register.MapType = 16;
  work_.Register.EllipsoideKind = 9;
  work_.Register.MaterialProjection = 33;
  work_.Register.AxisMeridian = 0.0;
  // Reads the register, so it has to follow the clearing and the field settings above.
  work_.Translate.SetProjection(&work_.Register, nullptr, nullptr, 0, nullptr);
  pointFormat_ = 1;
  gridStep = 0;
  gridActive = 0;
}

// ---- names ----

int TKestrum::SetMapDocName(const char16_t* name) {
  if (!name) return 0;
  StoreName(docName_, docNameA_, Bounded(name, kDocNameSize - 1));
  // The project name follows the document name at every call, so a project name of its own has to
  // be set after this one.
  StoreName(projectName_, projectNameA_, Bounded(name, kNameSize - 1));
  return 1;
}

int TKestrum::SetMapIniName(const char16_t* name) {
  if (!name) return 0;
  StoreName(iniName_, iniNameA_, Bounded(name, kNameSize - 1));
  return 1;
}

int TKestrum::SetMapProjectName(const char16_t* name) {
  if (!name) return 0;
  StoreName(projectName_, projectNameA_, Bounded(name, kNameSize - 1));
  return 1;
}

int TKestrum::SetMapProjectName(const char* name) {
  if (!name) return 0;
  // Here the 8-bit text is the source: it is cut and stored first, and the wide form is then made
  // from the stored copy.
  CopyToBuffer(projectNameA_, sizeof projectNameA_, std::string_view(name, strnlen(name, kNameSize - 1)));
  CopyToWideBuffer(projectName_, sizeof projectName_, AnsiToUtf16(projectNameA_));
  return 1;
}

const char* TKestrum::GetMapIniName() {
  if (!iniNameA_[0] && docName_[0]) GetMapIniNameUn();
  return iniNameA_;
}

const char16_t* TKestrum::GetMapIniNameUn() {
  // Builds the name only while one of the two forms is empty and the document has a name, so a
  // name set explicitly is kept. If building fails, the empty name is returned and the next call
  // tries again.
  if ((!iniName_[0] || !iniNameA_[0]) && docName_[0]) {
    char16_t built[kNameSize];
    if (BuildIniNameUn(docName_, built, sizeof built)) SetMapIniName(built);
  }
  return iniName_;
}

// ---- marker and point format ----

int TKestrum::GetMarkerPosition(DOUBLEPOINT* point) const {
  if (!point || !markerSet_) return 0;
  *point = marker_;
  return 1;
}

int TKestrum::SetMarkerPosition(const DOUBLEPOINT& point) {
  marker_ = point;
  markerSet_ = 1;
  // Called after the position and the flag are stored, so a callback that asks for the marker gets
  // the new one. Clearing the marker with a null pointer does not call it.
  if (markerCall_) markerCall_(markerParm_);
  return 1;
}

int TKestrum::SetMarkerPosition(const DOUBLEPOINT* point) {
  if (point) return SetMarkerPosition(*point);
  markerSet_ = 0;
  return 1;
}

int TKestrum::SetCurrentPointFormat(int format) {
  if (format < 1 || format > 18) return 0;
  return pointFormat_ = format;
}

// ---- opening ----

int TKestrum::OpenMap(const char16_t* name, int mode, const char16_t* password, int passwordLength, bool keep) {
  // A failed open leaves the earlier names in place. Unlike the layer openers below, a successful
  // one renames the document even if it already held data.
  if (!TMapControl::OpenMap(name, mode, password, passwordLength, keep)) return 0;
  SetMapDocName(name);
  return 1;
}

namespace {
// Opens one layer through the control and names the document after it when
// the document held nothing before.
template <class Open>
auto OpenNaming(TKestrum& doc, const char16_t* name, bool mayName, Open open) {
  // Must be read before the opener runs, because afterwards the document holds the new layer and
  // no longer looks empty. The result type follows the opener, a number or a chain pointer, and
  // zero or null means failure.
  const bool empty = !doc.IsActive();
  auto result = open();
  if (result && empty && mayName) doc.SetMapDocName(name);
  return result;
}
}  // namespace

int TKestrum::OpenMtr(const char16_t* name, int mode, int fitting) {
  return OpenNaming(*this, name, true, [&] { return TMapControl::OpenMtr(name, mode, 0, fitting); });
}
int TKestrum::OpenMtq(const char16_t* name, int mode) {
  return OpenNaming(*this, name, true, [&] { return TMapControl::OpenMtq(name, mode); });
}
int TKestrum::OpenMtl(const char16_t* name, int mode) {
  return OpenNaming(*this, name, true, [&] { return TMapControl::OpenMtl(name, mode); });
}
int TKestrum::OpenMtd(const char16_t* name, int mode) {
  return OpenNaming(*this, name, true, [&] { return TMapControl::OpenMtd(name, mode); });
}
int TKestrum::OpenTin(const char16_t* name, int mode) {
  return OpenNaming(*this, name, true, [&] { return TMapControl::OpenTin(name, mode); });
}
RMFCHAIN* TKestrum::OpenRst(const char16_t* name, int mode, int fitting, int& number) {
  // While data are being appended, a raster does not give the document its name, even if it is the
  // first layer.
  return OpenNaming(*this, name, !appendDataMode,
                    [&] { return TMapControl::OpenRst(name, mode, fitting, number); });
}
int TKestrum::OpenWMS(const char16_t* name) {
  return OpenNaming(*this, name, true, [&] { return TMapControl::OpenWMS(name); });
}
int TKestrum::OpenBir(const char16_t* name) {
  return OpenNaming(*this, name, true, [&] { return TMapControl::OpenBir(name); });
}

namespace {
std::u16string WideName(const char* name) {
  // Up to 2047 bytes are read because a character may take two bytes in some ANSI code pages; the
  // converted text is then cut to 1023 characters. Null gives an empty name.
  std::u16string wide = name ? AnsiToUtf16(std::string_view(name, strnlen(name, 2047))) : std::u16string();
  if (wide.size() > 1023) wide.resize(1023);
  return wide;
}
}  // namespace

// The temporary wide string lives until the end of the full expression, so its pointer stays valid
// for the whole call. The other 8-bit forms rely on this too.
int TKestrum::OpenMtr(const char* name, int mode, int fitting) { return OpenMtr(WideName(name).c_str(), mode, fitting); }
int TKestrum::OpenMtq(const char* name, int mode) { return OpenMtq(WideName(name).c_str(), mode); }
int TKestrum::OpenMtl(const char* name, int mode) { return OpenMtl(WideName(name).c_str(), mode); }
int TKestrum::OpenMtd(const char* name, int mode) { return OpenMtd(WideName(name).c_str(), mode); }
int TKestrum::OpenTin(const char* name, int mode) { return OpenTin(WideName(name).c_str(), mode); }
RMFCHAIN* TKestrum::OpenRst(const char* name, int mode, int fitting, int& number) {
  return OpenRst(WideName(name).c_str(), mode, fitting, number);
}

SITCHAIN* TKestrum::OpenSite(const char16_t* name, int mode, const char16_t* rscName, int transform,
                             const char16_t* password, int passwordLength, int skipSystem) {
  // Taken before the open for the same reason as in OpenNaming, which is not used here because the
  // region has to be recomputed between the open and the naming.
  const bool empty = !IsActive();
  SITCHAIN* site = TMapControl::OpenSite(name, mode, rscName, transform, password, passwordLength, skipSystem);
  if (!site) return nullptr;
  if (!appendDataMode) SetRegion(paintControl);
  if (empty && name && name[0]) SetMapDocName(name);
  return site;
}

int TKestrum::CloseSite(int number) {
  const int left = TMapControl::CloseSite(number);
  SetRegion(paintControl);
  return left;
}

// Projects are read and written by a project reader built for the call.
int TKestrum::OpenMpt(const char16_t* name, const char16_t* password, int passwordLength, int mode) {
  if (!name) return 0;
  TMapProject project;
  return project.OpenProject(this, name, password, passwordLength, mode);
}
int TKestrum::AppendMpt(const char16_t* name, const char16_t* password, int passwordLength) {
  if (!name) return 0;
  TMapProject project;
  return project.AppendProject(this, name, password, passwordLength);
}
int TKestrum::SaveMpt(const char16_t* name) {
  if (!name) return 0;
  TMapProject project;
  return project.SaveProject(this, name);
}

int TKestrum::OpenData(const char16_t* name, int mode, int32_t* error, const char16_t* password,
                       int passwordLength) {
  // Cleared first so that a mark left by an earlier project does not make this open copy a legend.
  isProject = 0;
  const uint32_t kind = CheckFileKind(name);
  int result = 0;
  // The general code stands unless the main map reports a more exact one, which is asked for only
  // by the map and project cases.
  int32_t code = kErrorOpen;
  switch (kind) {
    case kKindPassport:
    case kKindSite:
    case kKindDotSite:
    case kKindSitx:
    case kKindWfs:
      result = OpenMap(name, mode, password, passwordLength);
      // The map's own code tells why it failed; a warning left by a
      // successful open is not an error of the open.
      if (!result && mainMap.GetLastError()) code = mainMap.GetLastError();
      break;
    case kKindMtw:
    case kKindWcs: result = OpenMtr(name, mode, -1); break;
    case kKindMtq: result = OpenMtq(name, mode); break;
    case kKindMtl: result = OpenMtl(name, mode); break;
    case kKindMtd: result = OpenMtd(name, mode); break;
    case kKindTin: result = OpenTin(name, mode); break;
    case kKindBir: result = OpenBir(name); break;
    case kKindWms: result = OpenWMS(name); break;
    case kKindMpt:
      if (name) result = OpenMpt(name, password, passwordLength, mode);
      if (!result && mainMap.GetLastError()) code = mainMap.GetLastError();
      break;
    case kKindRsw:
    case kKindRswt: {
      int number = 0;
      // The opener returns a chain pointer, while this method answers with a number, so the chain
      // number it filled in becomes the result.
      if (OpenRst(name, mode, -1, number)) result = number;
      break;
    }
    default: {
      // For an unknown kind, a trial open for reading tells two errors apart: a file that opens is
      // reported as 60040, a null name or a file that does not open as 60007.
      FileHandle file(name ? OpenFile(Bounded(name, 4095), kAccessRead, kShareReadWrite, kOpenExisting) : 0);
      code = file ? kErrorParameters : kErrorNotFound;
      ReportError(0, code, name, nullptr);
      if (error) *error = code;
      return 0;
    }
  }
  if (kind != kKindPassport && kind != kKindDotSite && kind != kKindSitx) mainMap.SetOwner(this, nullptr);
  if (!result) {
    if (error) *error = code;
    return 0;
  }
  char16_t built[2 * kNameSize];
  // Each successful open through here replaces the settings name with the one built from the
  // opened name. If none can be built, the old name stays, no legend is copied and the open still
  // counts as successful.
  if (BuildIniNameUn(name, built, sizeof built)) {
    SetMapIniName(built);
    if (isProject) SaveLegendFromMpt(iniName_, name);
  }
  return result;
}

int TKestrum::SaveLegendFromMpt(const char16_t* iniName, const char16_t* projectName) {
  if (!iniName || !projectName) return 0;
  TIniProfile project(u"LEGEND", projectName, 0);
  TIniProfile ini(u"LEGEND", iniName, 0);
  // Copying needs at least one key in the project's section and none in the settings file's, so a
  // legend already kept in the settings is not overwritten.
  if (!project.GetKeyByNumber(1) || ini.GetKeyByNumber(1)) return 0;
  struct List {
    const char* count;
    const char* name;
    const char* group;
    int first;
  };
  // Each row gives the count key, the name and group patterns and the first index. The loop
  // includes n itself, so Count 2 covers Name0, Name1 and Name2, while RswCount 2 covers RswName1
  // and RswName2.
  static const List kLists[] = {
      {"Count", "Name%i", "Group%i", 0},          {"RswCount", "RswName%i", "RswGroup%i", 1},
      {"MtwCount", "MtwName%i", "MtwGroup%i", 1}, {"MtlCount", "MtlName%i", "MtlGroup%i", 1},
      {"MtqCount", "Mtqname%i", "MtqGroup%i", 1}, {"WmsCount", "WmsName%i", "WmsGroup%i", 1},
  };
  for (const List& list : kLists) {
    const int n = project.GetInt(list.count, 0);
    // A missing count reads as 0, and the list is then left out of the settings file altogether.
    if (n == 0) continue;
    char number[16];
    std::snprintf(number, sizeof number, "%d", n);
    ini.WriteString(list.count, number);
    for (int i = list.first; i <= n; ++i) {
      char key[32];
      char16_t value[kNameSize];
      std::snprintf(key, sizeof key, list.name, i);
      // The default "*" marks a missing key, so a stored value that begins with an asterisk is
      // passed over as well. Without a name the group of that index is not copied either.
      project.GetString(key, value, sizeof value, "*");
      if (value[0] == u'*') continue;
      ini.WriteString(key, value);
      std::snprintf(key, sizeof key, list.group, i);
      project.GetString(key, value, sizeof value, "*");
      if (value[0] != u'*') ini.WriteString(key, value);
    }
  }
  return 1;
}

}  // namespace kst
