// The coordinate-system list file.
#include "geodesy/kst_crslist.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string_view>

#include "foundation/kst_folders.h"
#include "geodesy/kst_datum.h"
#include "geodesy/kst_register.h"
#include "geodesy/kst_tables.h"
#include "kstmap/crslist.h"
#include "kstmap/xml.h"
#include "platform/kst_text.h"

namespace kst {
namespace {

// Reads and edits an XML list of coordinate systems, turning Project elements into register,
// datum, ellipsoid and local transformation structures and back. TProjectList keeps the list node,
// the current project with its number, and a cached count. These nodes point into the document
// text, so appending and deleting end with Forget and FindList. Lookups go through GetProject,
// which moves the current project, and the attribute helpers then read from it. Writing builds the
// whole element as text first and has it parsed into a node before it is appended.
constexpr double kRadToDeg = 180 / std::numbers::pi;
constexpr double kThreeDegrees = 0.05235987755982988;
constexpr int kTextLimit = 255;

// ---- Number texts -----------------------------------------------------------

std::string Fixed(double value, int digits) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, digits);
  // A value too long for the buffer becomes "0"; with 12 decimals that starts at about 50 digits
  // before the point.
  if (ec != std::errc()) return "0";
  return std::string(buffer, end);
}

// "%.12f" without the trailing zeros after the point, keeping one digit.
std::string Trimmed(double value) {
  std::string text = Fixed(value, 12);
  size_t point = text.find('.');
  // Without a point the text is the "0" of a failed conversion or a non-finite value, and there
  // are no decimals to trim.
  if (point == std::string::npos) return text;
  size_t last = text.find_last_not_of('0');
  // For "39.250000000000" the last other digit is the 5, leaving "39.25". For
  // "500000.000000000000" it is the point itself, so max keeps one zero and leaves "500000.0".
  text.erase(std::max(last, point + 1) + 1);
  return text;
}

std::string Degrees(double radians) { return Trimmed(radians * kRadToDeg); }

// The leading decimal number of a text; 0 when there is none or it is not
// finite.
double ParseNumber(std::string_view text) {
  double value = 0;
  if (ParseDouble(text, &value) == 0 || !std::isfinite(value)) return 0;
  return value;
}

// Names in the list are UTF-8.
bool SameNoCase(std::string_view a, std::string_view b) { return EqualNoCase(a, b, kCodePageUtf8); }

// ---- Attribute reading and writing ------------------------------------------

// The unescaped UTF-8 value of an attribute; false when it is missing.
bool Attribute(const XMLATTRNODEKst& node, const char* name, std::string& value) {
  value.clear();
  int length = 0;
  const char* raw = node.FindAttribute(name, length);
  if (!raw) {
    // An empty value ("") is found as null with no length: tell it from a
    // missing attribute by its name in the start tag.
    std::string probe = std::string(name) + "=\"\"";
    const char* tagEnd = node.Start ? std::strchr(node.Start, '>') : nullptr;
    if (!tagEnd) return false;
    std::string_view tag(node.Start, static_cast<size_t>(tagEnd - node.Start));
    size_t at = tag.find(probe);
    // White space must stand before the name, or a longer attribute name that merely ends in this
    // one would count as a match.
    return at != std::string_view::npos && at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\t' ||
                                                      tag[at - 1] == '\n' || tag[at - 1] == '\r');
  }
  std::string escaped(raw, static_cast<size_t>(length));
  if (escaped.empty()) return true;
  // Unescaping does not lengthen the text, so the escaped length plus a terminator is enough; the
  // string is then cut at the terminator.
  std::string plain(escaped.size() + 1, '\0');
  ConvertFromXmlToString(escaped.c_str(), plain.data(), static_cast<int>(plain.size()));
  plain.resize(std::strlen(plain.c_str()));
  value = std::move(plain);
  return true;
}

// Leaves value untouched when the attribute is missing, so a default set beforehand survives. An
// attribute that is present but holds no number gives 0 instead. AttributeAngle follows the same
// rule, and GetProjectParameters relies on it for its presets.
bool AttributeNumber(const XMLATTRNODEKst& node, const char* name, double& value) {
  std::string text;
  if (!Attribute(node, name, text)) return false;
  value = ParseNumber(text);
  return true;
}

bool AttributeAngle(const XMLATTRNODEKst& node, const char* name, double& radians) {
  double degrees = 0;
  if (!AttributeNumber(node, name, degrees)) return false;
  radians = degrees / kRadToDeg;
  return true;
}

std::string Escaped(std::string_view utf8) {
  std::string source(utf8);
  // The longest predefined XML entities, such as &quot;, take six characters, so six times the
  // source plus a terminator holds even a text made of quotes alone.
  std::string target(source.size() * 6 + 1, '\0');
  ConvertStringToXmlString(source.c_str(), target.data(), static_cast<int>(target.size()));
  target.resize(std::strlen(target.c_str()));
  return target;
}

// An 8-bit ANSI text (at most 255 characters) as UTF-8.
std::string AnsiToUtf8(const char* text) {
  std::string_view view(text ? text : "");
  if (view.size() > kTextLimit) view = view.substr(0, kTextLimit);
  return Utf16ToUtf8(AnsiToUtf16(view));
}

// The value goes between the quotes as it is, so free text must pass through Escaped first;
// numbers and fixed names need no escaping.
void Add(std::string& tag, const char* name, const std::string& value) {
  tag.append(" ").append(name).append("=\"").append(value).append("\"");
}

// ---- Writing a project --------------------------------------------------------

void AddKindParameters(std::string& tag, const MAPREGISTEREX& reg) {
  // The flag table decides which parameters a projection has. ReadKindParameters tests the same
  // flags against the same attribute names, so a parameter added here needs its counterpart there.
  // A kind outside the table has no flags and writes nothing.
  int kind = reg.MaterialProjection;
  int flags = kind >= 0 && kind < ProjectionKindCount ? ProjectionParametersFlags[kind] : 0;
  if (flags & kParmAxisMeridian) Add(tag, "CentralMeridian", Degrees(reg.AxisMeridian));
  if (flags & kParmMainPointParallel) Add(tag, "LatitudeOfOrigin", Degrees(reg.MainPointParallel));
  if (flags & kParmFirstMainParallel) Add(tag, "StandardParallel1", Degrees(reg.FirstMainParallel));
  if (flags & kParmSecondMainParallel) Add(tag, "StandardParallel2", Degrees(reg.SecondMainParallel));
  if (flags & kParmFalseEasting) Add(tag, "FalseEasting", Trimmed(reg.FalseEasting));
  if (flags & kParmFalseNorthing) Add(tag, "FalseNorthing", Trimmed(reg.FalseNorthing));
  if (flags & kParmScaleFactor) Add(tag, "ScaleFactor", Trimmed(reg.ScaleFactor));
}

std::string ProjectionElement(const MAPREGISTEREX& reg) {
  std::string tag = "<Projection";
  switch (reg.MapType) {
    case 1:
      Add(tag, "Type", "Pulkovo42");
      Add(tag, "CentralMeridian", Fixed(reg.AxisMeridian * kRadToDeg, 12));
      Add(tag, "FalseEasting", "500000.0");
      Add(tag, "FalseNorthing", "0.0");
      Add(tag, "ZoneNumber", std::to_string(reg.ZoneNumber));
      Add(tag, "ScaleFactor", "1.0");
      break;
    case 13: {
      // The register keeps zone 1's axis, the zone width and the shifts in
      // its parallels and pole fields.
      double width = reg.SecondMainParallel != 0 ? reg.SecondMainParallel : kThreeDegrees;
      Add(tag, "Type", "Pulkovo63");
      // The false northing and easting are stored scaled, and the reader divides by the same
      // factors: a MainPointParallel of 2.5 is written as 250000.000 and comes back as 2.5.
      Add(tag, "FalseNorthing", Fixed(reg.PoleLongitude * -10000, 3));
      Add(tag, "FalseEasting", Fixed(reg.MainPointParallel * 100000, 3));
      // The file holds the axis of the project's own zone, not that of zone 1: with a first axis
      // of 21 degrees, a width of 3 and zone 3, it is 27.
      Add(tag, "CentralMeridian", Degrees(reg.FirstMainParallel + (reg.ZoneNumber - 1) * width));
      Add(tag, "ZoneWidth", Fixed(width * kRadToDeg, 0));
      Add(tag, "ZoneNumber", std::to_string(reg.ZoneNumber));
      Add(tag, "ScaleFactor", "1.0");
      break;
    }
    case 18:
      Add(tag, "Type", "Pulkovo63MCK");
      Add(tag, "FalseNorthing", Fixed(reg.FalseNorthing, 3));
      Add(tag, "FalseEasting", Fixed(reg.FalseEasting, 3));
      Add(tag, "CentralMeridian", Degrees(reg.AxisMeridian));
      // Only printable ASCII from 33 to 126 is written as the zone letter; other codes become 'A',
      // which is also what the reader assumes when the attribute is missing.
      Add(tag, "ZoneIdent", Escaped(std::string(1, reg.ZoneIdent > 32 && reg.ZoneIdent < 127
                                                        ? static_cast<char>(reg.ZoneIdent) : 'A')));
      Add(tag, "FalseLatitude", Degrees(reg.PoleLatitude));
      Add(tag, "FalseLongitude", Degrees(reg.PoleLongitude));
      Add(tag, "Angle", Degrees(reg.TurnAngle));
      Add(tag, "ZoneNumber", std::to_string(reg.ZoneNumber));
      Add(tag, "ScaleFactor", "1.0");
      break;
    case 14:
      Add(tag, "Type", "Pulkovo95");
      Add(tag, "CentralMeridian", Degrees(reg.AxisMeridian));
      Add(tag, "ZoneNumber", std::to_string(reg.ZoneNumber));
      Add(tag, "FalseEasting", "500000.0");
      Add(tag, "FalseNorthing", "0.0");
      break;
    case 20:
      Add(tag, "Type", "NavigationMercator");
      AddKindParameters(tag, reg);
      break;
    default:
      // The index is not checked here: AppendProjectParameters has already refused projections
      // outside 1 to 40. A null name leaves the Type attribute out.
      if (const char* name = ProjectionNames[reg.MaterialProjection]) Add(tag, "Type", name);
      AddKindParameters(tag, reg);
      if (reg.MapType == 15) Add(tag, "Angle", Degrees(reg.TurnAngle));
      break;
  }
  return tag + "/>";
}

// The fixed Krassowsky ellipsoid and SGS 1985 datum of the Pulkovo systems,
// each value in the fewest digits that give it back.
std::string PulkovoElements(bool pulkovo95) {
  std::string text = "<Spheroid Type=\"Krassowsky 1940\" Parm=\"6378245.0, 298.3\"/>\r\n<Datum Target=\"SGS 1985\"";
  const DATUMPARAM& datum = pulkovo95 ? kDatumSk95Sgs : kDatumSk42Sgs;
  for (const DatumField& field : kDatumFields) {
    char value[64];
    auto [end, ec] = std::to_chars(value, value + sizeof value, datum.*field.value, std::chars_format::fixed);
    text.append("\r\n").append(field.name).append("=\"").append(value, ec == std::errc() ? end : value).append("\"");
  }
  return text + "/>";
}

std::string SpheroidElement(const MAPREGISTEREX& reg, const ELLIPSOIDPARAM& ellipsoid) {
  std::string tag = "<Spheroid";
  double a = ellipsoid.SemiMajorAxis, f = ellipsoid.InverseFlattening;
  // Kinds 1 to 47 take both their name and their numbers from the Spheroids table, and the
  // caller's ellipsoid is then ignored. It counts only for the other kinds, written as "User
  // specified".
  if (reg.EllipsoideKind >= 1 && reg.EllipsoideKind <= 47) {
    Add(tag, "Type", Escaped(GetEllipsoidName(reg.EllipsoideKind)));
    a = Spheroids[reg.EllipsoideKind].A;
    f = Spheroids[reg.EllipsoideKind].F;
  } else {
    Add(tag, "Type", "User specified");
  }
  // A sphere has no inverse flattening: it is written as 0.
  Add(tag, "Parm", Fixed(a, 3) + ", " + Fixed(f > 0 ? 1 / f : 0, 8));
  return tag + "/>";
}

std::string DatumElement(const DATUMPARAM& datum) {
  std::string tag = "<Datum";
  if (datum.Count == 14) Add(tag, "Target", "SGS 1985");
  for (int i = 0; i < 7; ++i) {
    // A datum with Count 3 has no rotations, so those fields are left out; the shifts and the
    // scale are still written.
    if (datum.Count == 3 && IsDatumRotation(i)) continue;
    // The scale gets 12 decimals, since a small factor could vanish in the 6 that the other fields
    // have.
    Add(tag, kDatumFields[i].name, Fixed(datum.*kDatumFields[i].value, i == kDatumScaleField ? 12 : 6));
  }
  return tag + "/>";
}

std::string TransformationElement(int kind, const LOCALTRANSFORM& local) {
  std::string tag = "<Transformation";
  // Kind 2 writes six affine coefficients; otherwise the first four values are angle, scale and
  // two shifts. The caller lets only kinds 1 and 2 through. The reader fills Value in the same
  // order, so both name lists must stay in step.
  if (kind == 2) {
    Add(tag, "Type", "Affine");
    const char* names[6] = {"A0", "A1", "A2", "B0", "B1", "B2"};
    for (int i = 0; i < 6; ++i) Add(tag, names[i], Fixed(local.Value[i], 8));
  } else {
    Add(tag, "Type", "ShiftTurn");
    Add(tag, "Angle", Fixed(local.Value[0], 8));
    Add(tag, "Scale", Fixed(local.Value[1], 8));
    Add(tag, "Dx", Fixed(local.Value[2], 6));
    Add(tag, "Dy", Fixed(local.Value[3], 6));
  }
  return tag + "/>";
}

// ---- Reading a project ----------------------------------------------------------

// The child element of a project by its whole name.
bool Child(const XMLNODEKst& project, const char* name, XMLNODEKst& out) {
  // The first call passes 0 to start at the first child; later calls pass 1 to go on from the node
  // found last. If nothing matches, out does not hold a usable result.
  for (int next = 0; project.FindNextNode(out, next); next = 1)
    if (out.CheckName(name)) return true;
  return false;
}

void ReadKindParameters(const XMLNODEKst& node, MAPREGISTEREX& reg) {
  int kind = reg.MaterialProjection;
  int flags = kind >= 0 && kind < ProjectionKindCount ? ProjectionParametersFlags[kind] : 0;
  if (flags & kParmAxisMeridian) AttributeAngle(node, "CentralMeridian", reg.AxisMeridian);
  if (flags & kParmMainPointParallel) AttributeAngle(node, "LatitudeOfOrigin", reg.MainPointParallel);
  if (flags & kParmFirstMainParallel) AttributeAngle(node, "StandardParallel1", reg.FirstMainParallel);
  if (flags & kParmSecondMainParallel) AttributeAngle(node, "StandardParallel2", reg.SecondMainParallel);
  if (flags & kParmFalseEasting) AttributeNumber(node, "FalseEasting", reg.FalseEasting);
  if (flags & kParmFalseNorthing) AttributeNumber(node, "FalseNorthing", reg.FalseNorthing);
  if (flags & kParmScaleFactor) AttributeNumber(node, "ScaleFactor", reg.ScaleFactor);
}

int AttributeInt(const XMLNODEKst& node, const char* name, int fallback) {
  double value = 0;
  if (!AttributeNumber(node, name, value)) return fallback;
  // The range is tested before the cast, because converting a double outside the int range is
  // undefined. Such a value gives 0, not the fallback, which stands only for a missing attribute.
  // A fraction is cut off.
  return value >= INT32_MIN && value <= INT32_MAX ? static_cast<int>(value) : 0;
}

}  // namespace

// ---- TProjectList -------------------------------------------------------------

bool TProjectList::FindList() {
  // Cleared first, so that after a failed search the methods that test list_ refuse to work. The
  // list may be the top element itself or one of its direct children; deeper levels are not
  // searched.
  list_ = XMLNODEKst();
  if (!Text || Length < 1) return false;
  XMLNODEKst top;
  top.Init(Text, Text + Length - 1);
  if (!top.IsPositioned()) return false;
  if (top.CheckName("ProjectList")) {
    list_ = top;
    return true;
  }
  XMLNODEKst child;
  for (int next = 0; top.FindNextNode(child, next); next = 1) {
    if (child.CheckName("ProjectList")) {
      list_ = child;
      return true;
    }
  }
  return false;
}

// Drops what was remembered about projects but not the list node, which FindList renews. It must
// run whenever the text may have changed, or current_ would point into old text and count_ would
// be out of date.
void TProjectList::Forget() {
  current_ = XMLNODEKst();
  currentNumber_ = 0;
  count_ = 0;
}

int TProjectList::Open(const WCHAR* path) {
  Forget();
  if (!TXmlFileKst::Open(path)) return 0;
  if (FindList()) return 1;
  // A document without a ProjectList is closed again, so a failed Open does not leave a foreign
  // file open.
  TXmlFileKst::Close();
  return 0;
}

int TProjectList::Create(const WCHAR* path) {
  if (!TXmlFileKst::Create(path, "ProjectList", "Version=\"1.0\"")) return 0;
  // The path is copied so that Open works from a string of its own while it replaces the state of
  // this object.
  std::u16string created(Path);
  return Open(created.c_str());
}

int TProjectList::Count() {
  // A count of 0 means "not counted yet", so an empty list is scanned again at each call, while
  // other counts are kept until Forget.
  if (count_) return count_;
  if (!list_.IsPositioned()) return 0;
  int count = 0;
  XMLNODEKst child;
  for (int next = 0; list_.FindNextNode(child, next); next = 1)
    if (child.CheckName("Project")) ++count;
  return count_ = count;
}

// Makes the project with this number, counted from 1, the current one. Moving forward continues
// from the current project, so a walk in rising order passes over the list once; going back starts
// again at the first child. From project 3, number 5 takes two more projects, while number 2
// restarts.
int TProjectList::GetProject(int number) {
  if (number < 1 || !list_.IsPositioned()) return 0;
  if (number == currentNumber_ && current_.IsPositioned()) return 1;
  XMLNODEKst node;
  int at = 0;
  if (currentNumber_ > 0 && number > currentNumber_ && current_.IsPositioned()) {
    node = current_;  // step forward from the current project
    at = currentNumber_;
  } else {
    if (!list_.FindNextNode(node, 0)) return 0;
    // The first child may be another kind of element; then at stays 0 and the loop below goes on
    // to the first Project.
    if (node.CheckName("Project")) at = 1;
  }
  while (at < number) {
    if (!list_.FindNextNode(node, 1)) return 0;
    if (node.CheckName("Project")) ++at;
  }
  // Stored only after the search has succeeded, so a number past the end leaves the previous
  // project current.
  current_ = node;
  currentNumber_ = at;
  return 1;
}

// Returns 0 when there is no such project and -1 when it has no code. UpdateProjectName produces
// the empty attribute that is treated as no code here.
int TProjectList::GetProjectEPSG(int number) {
  if (!GetProject(number)) return 0;
  std::string value;
  // An emptied code counts as none.
  if (!Attribute(current_, "EPSG", value) || value.empty()) return -1;
  return AttributeInt(current_, "EPSG", -1);
}

int TProjectList::GetProjectNumberByEPSG(int code) {
  // Zero and negative codes are refused because GetProjectEPSG uses 0 and -1 for its own answers;
  // searching for -1 would find a project without a code.
  if (code <= 0) return 0;
  for (int number = 1; number <= 9999; ++number) {
    // The first number without a project ends the search. When several projects share a code, the
    // lowest number wins.
    if (!GetProject(number)) return 0;
    if (GetProjectEPSG(number) == code) return number;
  }
  return 0;
}

// Tells only whether the project exists: a missing attribute still returns true, with an empty
// text.
bool TProjectList::GetProjectText(int number, const char* attribute, std::string& utf8) {
  utf8.clear();
  if (!GetProject(number)) return false;
  Attribute(current_, attribute, utf8);
  return true;
}

namespace {

int CopyAnsi(TProjectList& list, int number, const char* attribute, char* text, int size) {
  if (!text || size < 4) return 0;
  // Emptied before the lookup, so the caller has a valid empty string even when the project is not
  // found.
  text[0] = 0;
  std::string utf8;
  if (!list.GetProjectText(number, attribute, utf8)) return 0;
  CopyToBuffer(text, static_cast<size_t>(size), Utf16ToAnsi(Utf8ToUtf16(utf8)));
  return 1;
}

}  // namespace

int TProjectList::GetProjectName(int number, char* text, int size) {
  return CopyAnsi(*this, number, "Name", text, size);
}
int TProjectList::GetProjectComment(int number, char* text, int size) {
  return CopyAnsi(*this, number, "Comment", text, size);
}
int TProjectList::GetProjectCrsIdent(int number, char* text, int size) {
  return CopyAnsi(*this, number, "CrsIdent", text, size);
}

// Builds the register in a local copy and stores it at the end. The result is 1 for a recognised
// projection of the general kind, and 0 for an unknown one and for map types 13 and 18, although
// the structures are filled in those cases too. A 0 alone therefore does not mean that nothing was
// read.
int TProjectList::GetProjectParameters(int number, MAPREGISTEREX* reg, DATUMPARAM* datum,
                                       ELLIPSOIDPARAM* ellipsoid, int* transformationKind, LOCALTRANSFORM* local) {
  if (!reg || !GetProject(number)) return 0;
  XMLNODEKst projection;
  if (!Child(current_, "Projection", projection)) return 0;
  XMLNODEKst spheroid;
  bool hasSpheroid = Child(current_, "Spheroid", spheroid);
  // A spheroid in the file needs somewhere to go, so without an ellipsoid structure the call stops
  // before anything is written.
  if (hasSpheroid && !ellipsoid) return 0;
  // Length serves as the mark of a prepared register. With another value the whole structure is
  // zeroed, since its content is used below when the projection is unknown.
  if (reg->Length != static_cast<int>(sizeof *reg)) {
    std::memset(reg, 0, sizeof *reg);
    reg->Length = sizeof *reg;
  }

  MAPREGISTEREX built = TMapRegister();
  int result = 1;
  std::string type;
  const PROJECTIONNAME* row = nullptr;
  if (Attribute(projection, "Type", type))
    for (const PROJECTIONNAME& p : Projections)
      if (SameNoCase(type, p.Name)) {
        row = &p;
        break;
      }
  if (row) {
    TMapRegister::RegisterFromMapType(built, row->MapType);
    // Set after the map type has been applied, so that the projection from the matching row is the
    // one that stands.
    built.MaterialProjection = row->Projection;
  } else {
    // With an unknown projection name the caller's own register is the starting point, and map
    // type 16 is applied to it.
    built = *reg;
    TMapRegister::RegisterFromMapType(built, 16);
    result = 0;
  }

  if (row) {
    switch (built.MapType) {
      case 18: {
        // Three degrees is the preset, kept when the file gives no central meridian.
        built.AxisMeridian = 3 / kRadToDeg;
        AttributeAngle(projection, "CentralMeridian", built.AxisMeridian);
        built.ZoneNumber = AttributeInt(projection, "ZoneNumber", 1);
        std::string ident;
        built.ZoneIdent = Attribute(projection, "ZoneIdent", ident) && !ident.empty()
                              ? static_cast<unsigned char>(ident[0]) : 'A';
        AttributeNumber(projection, "FalseEasting", built.FalseEasting);
        AttributeNumber(projection, "FalseNorthing", built.FalseNorthing);
        AttributeAngle(projection, "FalseLatitude", built.PoleLatitude);
        AttributeAngle(projection, "FalseLongitude", built.PoleLongitude);
        AttributeAngle(projection, "Angle", built.TurnAngle);
        result = 0;
        break;
      }
      case 13: {
        built.AxisMeridian = 3 / kRadToDeg;
        AttributeAngle(projection, "CentralMeridian", built.AxisMeridian);
        built.ZoneNumber = AttributeInt(projection, "ZoneNumber", 1);
        built.SecondMainParallel = kThreeDegrees;
        AttributeAngle(projection, "ZoneWidth", built.SecondMainParallel);
        // Undoes the step in ProjectionElement: an axis of 27 degrees in zone 3 with a width of 3
        // gives 21 for zone 1. The axis, zone number and width must therefore be read first.
        built.FirstMainParallel = built.AxisMeridian - (built.ZoneNumber - 1) * built.SecondMainParallel;
        double value = 0;
        if (AttributeNumber(projection, "FalseEasting", value)) built.MainPointParallel = value / 100000;
        if (AttributeNumber(projection, "FalseNorthing", value)) built.PoleLongitude = value / -10000;
        result = 0;
        break;
      }
      default:
        ReadKindParameters(projection, built);
        if (built.MapType == 15) AttributeAngle(projection, "Angle", built.TurnAngle);
        // The Pulkovo 1942 and 1995 projects carry their zone number too.
        if (built.MapType == 1 || built.MapType == 14) built.ZoneNumber = AttributeInt(projection, "ZoneNumber", 0);
        break;
    }
  }

  if (hasSpheroid) {
    std::string name;
    Attribute(spheroid, "Type", name);
    // A known name decides alone, and the Parm numbers are then not read.
    int found = FindSpheroid(Utf16ToAnsi(Utf8ToUtf16(name)).c_str(), ellipsoid);
    if (found) {
      built.EllipsoideKind = found;
    } else {
      built.EllipsoideKind = kUserEllipsoid;
      std::string parm;
      Attribute(spheroid, "Parm", parm);
      // For "6378245.0, 298.3" the part before the blank parses as 6378245, the comma being
      // ignored, and the rest becomes a flattening of 1/298.3. Without a blank, or with an inverse
      // of 0, the flattening is 0, a sphere.
      size_t blank = parm.find(' ');
      ellipsoid->SemiMajorAxis = ParseNumber(parm.substr(0, blank));
      double inverse = blank == std::string::npos ? 0 : ParseNumber(std::string_view(parm).substr(blank + 1));
      ellipsoid->InverseFlattening = inverse > 0 ? 1 / inverse : 0;
    }
  }

  if (datum) {
    *datum = DATUMPARAM{};
    XMLNODEKst node;
    if (Child(current_, "Datum", node)) {
      std::string target, kind;
      // The target is tested before the type, so a datum that has both counts as 14. One that
      // matches neither gets 7. Fields missing from the element keep the values of the fresh
      // structure.
      if (Attribute(node, "Target", target) && SameNoCase(target, "SGS 1985")) datum->Count = 14;
      else if (Attribute(node, "Type", kind) && SameNoCase(kind, "Molodensky")) datum->Count = 3;
      else datum->Count = 7;
      for (const DatumField& field : kDatumFields) AttributeNumber(node, field.name, datum->*field.value);
    }
  }

  // The kind and the values are useful only together, so both pointers are needed. An unknown type
  // leaves kind 0 and the fresh values.
  if (transformationKind && local) {
    *transformationKind = 0;
    *local = LOCALTRANSFORM{};
    XMLNODEKst node;
    std::string kind;
    if (Child(current_, "Transformation", node) && Attribute(node, "Type", kind)) {
      if (SameNoCase(kind, "Affine")) {
        *transformationKind = 2;
        const char* names[6] = {"A0", "A1", "A2", "B0", "B1", "B2"};
        for (int i = 0; i < 6; ++i) AttributeNumber(node, names[i], local->Value[i]);
      } else if (SameNoCase(kind, "ShiftTurn")) {
        *transformationKind = 1;
        const char* names[4] = {"Angle", "Scale", "Dx", "Dy"};
        for (int i = 0; i < 4; ++i) AttributeNumber(node, names[i], local->Value[i]);
      }
    }
  }

  *reg = built;
  return result;
}

int TProjectList::AppendProjectParameters(const char* name, const char* comment, int epsg, const char* crsIdent,
                                          MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid,
                                          int transformationKind, LOCALTRANSFORM* local) {
  if (!name || !*name || !reg || !list_.IsPositioned()) return 0;
  if (reg->MapType < 1 || reg->MapType > 23 || reg->MapType == 5) return 0;
  // ProjectionElement uses this number as an index into the name table, so the check must come
  // before the text is built.
  if (reg->MaterialProjection < 1 || reg->MaterialProjection > 40) return 0;

  std::string text = "<Project";
  Add(text, "Name", Escaped(AnsiToUtf8(name)));
  if (comment && *comment) Add(text, "Comment", Escaped(AnsiToUtf8(comment)));
  if (epsg >= 1) Add(text, "EPSG", std::to_string(epsg));
  if (crsIdent && *crsIdent) Add(text, "CrsIdent", Escaped(AnsiToUtf8(crsIdent)));
  text += ">\r\n" + ProjectionElement(*reg) + "\r\n";
  int type = reg->MapType;
  // These four types have a fixed ellipsoid and datum: the caller's ellipsoid, datum and local
  // transformation are not written for them.
  if (type == 1 || type == 13 || type == 18 || type == 14) {
    text += PulkovoElements(type == 14) + "\r\n";
  } else {
    if (ellipsoid) text += SpheroidElement(*reg, *ellipsoid) + "\r\n";
    if (datum && datum->Count >= 1) text += DatumElement(*datum) + "\r\n";
    if ((transformationKind == 1 || transformationKind == 2) && local)
      text += TransformationElement(transformationKind, *local) + "\r\n";
  }
  text += "</Project>";

  XMLNODEKst project;
  if (!project.Create(text.c_str(), 0, nullptr)) return 0;
  int done = AppendNodeInNode(&list_, &project);
  // Done even when appending failed, so that the nodes are found afresh in whatever text the
  // document now has.
  Forget();
  FindList();
  return done ? 1 : 0;
}

int TProjectList::UpdateProjectName(int number, const char* name, const char* comment, int epsg,
                                    const char* crsIdent) {
  if (!list_.IsPositioned()) return 0;
  if (!GetProject(number)) return 1;
  // The document does not count attribute updates as changes; a rename is
  // marked here so that closing writes it like every other edit.
  auto update = [&](const char* attribute, const std::string& value) {
    // Null texts skip their attribute, while an empty text is passed on as an empty value. For the
    // code, -1 empties it, 1 or more replaces it, and other numbers leave it alone.
    if (UpdateNodeInNodeForAttribute(&list_, &current_, attribute, value.c_str())) Changed = 1;
  };
  if (name) update("Name", Escaped(AnsiToUtf8(name)));
  if (comment) update("Comment", Escaped(AnsiToUtf8(comment)));
  if (epsg >= 1) update("EPSG", std::to_string(epsg));
  else if (epsg == -1) update("EPSG", "");
  if (crsIdent) update("CrsIdent", Escaped(AnsiToUtf8(crsIdent)));
  return 1;
}

int TProjectList::Delete(int number) {
  if (!GetProject(number)) return 0;
  // The line break that the project was appended with goes with it.
  char* to = current_.End;
  // End points at the last character of the element, so the line break would be the next two. The
  // bound is tested first to keep the look-ahead inside the text.
  if (to + 2 < Text + Length && to[1] == '\r' && to[2] == '\n') to += 2;
  int done = DeleteNodeInNode(&list_, current_.Start, to, 0);
  // Only now, since the deletion above still needs the position held in current_.
  Forget();
  FindList();
  return done;
}

// Opens the list file again at each call and keeps nothing. The outputs are written only when the
// code is found, and each may be null.
int FindInCrsList(int code, MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid) {
  std::u16string path = std::u16string(ShellFolderUn()) + u"crslist.xml";
  TProjectList list;
  if (!list.Open(path.c_str())) return 0;
  int number = list.GetProjectNumberByEPSG(code);
  if (!number) return 0;
  MAPREGISTEREX found{};
  ELLIPSOIDPARAM e{};
  DATUMPARAM d{};
  found.Length = sizeof found;
  // The result is ignored on purpose of the return rule above: map types 13 and 18 give 0 with a
  // filled register. Passing real structures for the ellipsoid and datum keeps a project with a
  // spheroid from being refused.
  list.GetProjectParameters(number, &found, &d, &e, nullptr, nullptr);
  // The code is not filled in by GetProjectParameters, so it is set here from the search argument.
  found.EPSGCode = code;
  if (reg) *reg = found;
  if (datum) *datum = d;
  if (ellipsoid) *ellipsoid = e;
  return 1;
}

}  // namespace kst
