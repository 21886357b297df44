/*
 * Converts points between the coordinate kinds of a document, with plane metres as the hub: map
 * units, picture pixels and geodetic radians each have a step to the plane and one back, and other
 * pairs chain two steps. The named datums start from the translator's geodetic values and add
 * datum shifts, often by way of WGS 84. The point formats at the end pick one of these chains by
 * the document's current format and give numbers or text. Most functions overwrite their
 * arguments, so x may hold metres before a call and latitude after it.
 */
#include "document/kst_doccoords.h"

#include <algorithm>
#include <cstring>

#include "foundation/kst_catalogue.h"
#include "geodesy/kst_datum.h"
#include "geodesy/kst_datum_zones.h"
#include "geodesy/kst_epsg.h"
#include "geodesy/kst_pointtext.h"
#include "geodesy/kst_usersys.h"
#include "platform/kst_text.h"

namespace kst {
namespace {

constexpr double kDegreesInRadian = 180.0 / 3.14159265358979323846;

TTranslate& Translator(TKestrum& doc) { return *doc.GetTranslate(); }
int Ellipsoid(TKestrum& doc) { return Translator(doc).GetEllipsoid(); }
// A document's handle is its own address.
HMAP Handle(TKestrum& doc) { return reinterpret_cast<HMAP>(&doc); }

// Runs datum modes on (b, l) with a height that may be null.
void Modes(double& b, double& l, double* h, std::initializer_list<int> modes) { ApplyDatumModes(&b, &l, h, modes); }

// The translator's geodetic coordinates of a plane point; false (point
// unchanged) when it reports an error.
bool TranslatorXY2BL(TKestrum& doc, double& x, double& y) {
  TTranslate& t = Translator(doc);
  double b = 0, l = 0;
  // The error is cleared first, since one left by an earlier conversion would otherwise count as a
  // failure of this one.
  t.Error(0);
  t.XY2BL(x, y, b, l);
  if (t.Error()) return false;
  x = b, y = l;
  return true;
}

void Degrees(double& b, double& l) {
  b *= kDegreesInRadian;
  l *= kDegreesInRadian;
}

}  // namespace

// ---- kinds ----

void MapToPlane(TKestrum& doc, double& x, double& y) {
  // Scale first, then shift: with 0.5 m in a unit and an origin of 1000, map value 200 becomes
  // 1100 m. PlaneToMap undoes this in reverse order, (1100 - 1000) / 0.5 = 200.
  const TDocMap& map = doc.mainMap;
  x = x * map.MetersInUnit() + map.OriginX();
  y = y * map.MetersInUnit() + map.OriginY();
}

void PlaneToMap(TKestrum& doc, double& x, double& y) {
  const TDocMap& map = doc.mainMap;
  x = (x - map.OriginX()) / map.MetersInUnit();
  y = (y - map.OriginY()) / map.MetersInUnit();
}

void PictureToPlane(TKestrum& doc, double& x, double& y) { doc.GetPaintControl().Picture2Plane(x, y); }
void PlaneToPicture(TKestrum& doc, double& x, double& y) { doc.GetPaintControl().Plane2Picture(x, y); }

void MapToPicture(TKestrum& doc, double& x, double& y) {
  MapToPlane(doc, x, y);
  PlaneToPicture(doc, x, y);
}

void PictureToMap(TKestrum& doc, double& x, double& y) {
  PictureToPlane(doc, x, y);
  PlaneToMap(doc, x, y);
}

int PlaneToGeo(TKestrum& doc, double& x, double& y) {
  if (!doc.IsGeoSupported()) return 0;
  // A point outside what the projection covers stays as it is.
  double b = x, l = y;
  doc.XY2BL(b, l);
  // Success is judged by the range of the result, and x and y are written only after the test.
  if (!IsGeodeticPoint(b, l)) return 0;
  x = b, y = l;
  return 1;
}

int GeoToPlane(TKestrum& doc, double& b, double& l) {
  if (!doc.IsGeoSupported()) return 0;
  double x = b, y = l;
  doc.BL2XY(x, y);
  if (!IsPlanePoint(x, y)) return 0;
  b = x, l = y;
  return 1;
}

int GeoToXYZ(TKestrum& doc, double& b, double& l, double& h) {
  double x = 0, y = 0, z = 0;
  int result = Translator(doc).BL2XYZ(b, l, h, x, y, z);
  // Written whatever the result, so the input is gone even when the translator returns 0. XYZToGeo
  // works the same way.
  b = x, l = y, h = z;
  return result;
}

int XYZToGeo(TKestrum& doc, double& x, double& y, double& z) {
  double b = 0, l = 0, h = 0;
  int result = Translator(doc).XYZ2BL(x, y, z, b, l, h);
  x = b, y = l, z = h;
  return result;
}

void TransformPoints(TKestrum& doc, const DOUBLEPOINT* in, int from, DOUBLEPOINT* out, int to, int count) {
  if (!in || !out) return;
  // memmove, because the two arrays may overlap. The copy comes before the checks of the kinds, so
  // an unsupported pair still leaves the points in out, unconverted.
  if (in != out && count > 0) std::memmove(out, in, sizeof(DOUBLEPOINT) * static_cast<size_t>(count));
  if (from == to || from < 1 || from > 4 || to < 1 || to > 4) return;
  if ((from == kKindGeo || to == kKindGeo) && !doc.IsGeoSupported()) return;
  for (int i = 0; i < count; ++i) {
    double& x = out[i].X;
    double& y = out[i].Y;
    // Through plane metres: from the source kind to the plane, then on.
    if (from == kKindMap) MapToPlane(doc, x, y);
    // Kind 3 matches none of these tests, because its values are plane metres already. From 2 to 1
    // runs PictureToPlane here and PlaneToMap below.
    if (from == kKindPicture) PictureToPlane(doc, x, y);
    if (from == kKindGeo) doc.BL2XY(x, y);
    if (to == kKindMap) PlaneToMap(doc, x, y);
    if (to == kKindPicture) PlaneToPicture(doc, x, y);
    if (to == kKindGeo) doc.XY2BL(x, y);
  }
}

int GetTotalBorder(TKestrum& doc, DFRAME& frame, int kind) {
  TPaintControl& view = doc.GetPaintControl();
  const DFRAME region = *view.GetRegion();
  switch (kind) {
    case kKindMap:
      frame = region;
      PlaneToMap(doc, frame.X1, frame.Y1);
      PlaneToMap(doc, frame.X2, frame.Y2);
      return 1;
    case kKindPicture: {
      const DFRAME* pix = view.GetRegionPix();
      // Moved to start at (0, 0) with the axes swapped: X2 takes the height and Y2 the width, so a
      // pixel region 800 wide and 600 high gives X2 = 600 and Y2 = 800.
      frame = DFRAME{0, 0, pix->Y2 - pix->Y1, pix->X2 - pix->X1};
      return 1;
    }
    case kKindPlane: frame = region; return 1;
    case kKindGeo: {
      if (!doc.IsGeoSupported()) return 0;
      const double xm = (region.X1 + region.X2) / 2, ym = (region.Y1 + region.Y2) / 2;
      // The four corners and the middle of each side. Straight plane edges are generally curved in
      // latitude and longitude, so the extreme value may lie between two corners.
      const DOUBLEPOINT points[8] = {{region.X1, region.Y1}, {region.X2, region.Y1}, {region.X2, region.Y2},
                                     {region.X1, region.Y2}, {region.X1, ym},        {region.X2, ym},
                                     {xm, region.Y1},        {xm, region.Y2}};
      for (int i = 0; i < 8; ++i) {
        // X is held within 25,000,000 m either way before it is projected.
        double x = std::clamp(points[i].X, -25000000.0, 25000000.0), y = points[i].Y;
        doc.XY2BL(x, y);
        // The first point seeds the frame, so the caller's old values never enter the minimum and
        // maximum.
        if (i == 0) frame = DFRAME{x, y, x, y};
        frame.X1 = std::min(frame.X1, x), frame.X2 = std::max(frame.X2, x);
        frame.Y1 = std::min(frame.Y1, y), frame.Y2 = std::max(frame.Y2, y);
      }
      return 1;
    }
    default: return 0;
  }
}

int GetTotalBorderByEpsg(TKestrum& doc, DFRAME* plane, DFRAME* geo, int code) {
  if (!plane && !geo) return 0;
  MAPREGISTEREX reg{};
  DATUMPARAM datum{};
  ELLIPSOIDPARAM ellipsoid{};
  const int kind = GetParametersForEPSG(code, &reg, &datum, &ellipsoid);
  if (!kind) return 0;
  TTranslate target;
  if (!target.SetProjection(&reg, &datum, &ellipsoid)) return 0;
  DFRAME border{};
  if (!GetTotalBorder(doc, border, kKindGeo)) return 0;
  // Each height starts at 0 and carries what the first datum shift makes of it into the second,
  // from the document's system through WGS 84 to the target.
  double h1 = 0, h2 = 0;
  Translator(doc).GeoToGeoWGS84(border.X1, border.Y1, h1);
  Translator(doc).GeoToGeoWGS84(border.X2, border.Y2, h2);
  target.GeoWGS84ToGeo(border.X1, border.Y1, h1);
  target.GeoWGS84ToGeo(border.X2, border.Y2, h2);
  if (geo) *geo = border;
  if (plane) {
    *plane = border;
    // Projected from the shifted geodetic frame by its two opposite corners, after geo has taken
    // its copy in radians.
    target.BL2XY(plane->X1, plane->Y1);
    target.BL2XY(plane->X2, plane->Y2);
  }
  return kind;
}

// ---- named datums ----

int GeoToGeoWgs84(TKestrum& doc, double& b, double& l, double* h) {
  return h ? Translator(doc).GeoToGeoWGS84(b, l, *h) : Translator(doc).GeoToGeoWGS84(b, l);
}

int GeoWgs84ToGeo(TKestrum& doc, double& b, double& l, double* h) {
  return h ? Translator(doc).GeoWGS84ToGeo(b, l, *h) : Translator(doc).GeoWGS84ToGeo(b, l);
}

int PlaneToGeoWgs84(TKestrum& doc, double& x, double& y, double* h) {
  Translator(doc).XY2BL(x, y);
  // Stands in for a null height, so the conversion has one to work with and the caller gets none
  // back.
  double zero = 0;
  return Translator(doc).GeoToGeoWGS84(x, y, h ? *h : zero);
}

int GeoWgs84ToPlane(TKestrum& doc, double& b, double& l, double* h) {
  // This step's result is not looked at; the return value is that of GeoToPlane. On 0 the point
  // holds what the datum step left, not the input.
  GeoWgs84ToGeo(doc, b, l, h);
  return GeoToPlane(doc, b, l);
}

int PlaneToGeo42(TKestrum& doc, double& x, double& y, double* h) {
  if (!TranslatorXY2BL(doc, x, y)) return 0;
  const int ellipsoid = Ellipsoid(doc);
  // Ellipsoid 1 needs no shift here: the translator's values are returned as they are.
  if (ellipsoid == 1) return 1;
  double zero = 0;
  double& height = h ? *h : zero;
  // The way through WGS 84 is tried first, and the direct steps for ellipsoids 5 and 4 serve only
  // when it returns 0. The inputs are copied because the results go into the same variables.
  if (Translator(doc).GeoToGeoWGS84(x, y, height)) {
    double b = x, l = y, hh = height;
    Translator(doc).BLWGS842BL42(b, l, hh, &x, &y, &height);
  } else if (ellipsoid == 5) {
    double b = x, l = y;
    Translator(doc).BLUTMNAD27CLARKE662BL42(b, l, &x, &y);
  } else if (ellipsoid == 4) {
    double b = x, l = y, hh = height;
    Translator(doc).BLNAHRWAN2BL42(b, l, hh, &x, &y, &height);
  }
  return 1;
}

int PlaneToGeo95(TKestrum& doc, double& x, double& y, double* h) {
  if (!TranslatorXY2BL(doc, x, y)) return 0;
  const int ellipsoid = Ellipsoid(doc);
  if (ellipsoid == 1) return 1;
  double zero = 0;
  double& height = h ? *h : zero;
  // Same order of attempts as in PlaneToGeo42. For ellipsoid 4 the list puts 6 in front of the 5,
  // 8 pair used after WGS 84.
  if (Translator(doc).GeoToGeoWGS84(x, y, height))
    Modes(x, y, &height, {5, 8});
  else if (ellipsoid == 5) {
    double b = x, l = y;
    Translator(doc).BLUTMNAD27CLARKE662BL42(b, l, &x, &y);
  } else if (ellipsoid == 4)
    Modes(x, y, &height, {6, 5, 8});
  return 1;
}

int PlaneToGeoEp90(TKestrum& doc, double& x, double& y, double* h) {
  // Through SK-42; a document on Krassowsky in the SK-95 system (kind 9)
  // holds SK-95 coordinates, which take the SK-95 step.
  PlaneToGeo42(doc, x, y, h);
  // PlaneToGeo42 returns ellipsoid 1 values unshifted, which is why SK-95 coordinates can still
  // arrive here and need step 7 in place of 1.
  const bool sk95 = Ellipsoid(doc) == 1 && Translator(doc).GetCoordinateSystem() == 9;
  Modes(x, y, h, {sk95 ? 7 : 1});
  return 1;
}

int Geo42ToPlane(TKestrum* doc, double& b, double& l, double* h) {
  if (!doc || !InPlane42Range(b, l)) return 0;
  TTranslate& t = Translator(*doc);
  DATUMPARAM datum{};
  t.GetDatum(datum);
  // All three must agree before the point counts as being in the document's own system and skips
  // the shifts. Otherwise step 1 takes SK-42 to PZ-90, step 2 goes on to WGS 84, and GeoWgs84ToGeo
  // ends in the document's datum.
  const bool ownSk42 = t.GetEllipsoid() == 1 && datum.Count == 14 && t.GetCoordinateSystem() == 1;
  if (!ownSk42) {
    Modes(b, l, h, {1, 2});
    GeoWgs84ToGeo(*doc, b, l, h);
  }
  return GeoToPlane(*doc, b, l);
}

int Geo95ToPlane(TKestrum& doc, double& b, double& l, double* h) {
  // The counterpart of PlaneToGeo95: both leave ellipsoid 1 unshifted, and others pass through WGS
  // 84.
  if (Ellipsoid(doc) != 1) {
    Modes(b, l, h, {7, 2});
    GeoWgs84ToGeo(doc, b, l, h);
  }
  Translator(doc).BL2XY(b, l);
  return 1;
}

int GeoEp90ToPlane(TKestrum& doc, double& b, double& l, double* h) {
  const int ellipsoid = Ellipsoid(doc);
  // Three cases: ellipsoid 1 takes a single step chosen by map type, ellipsoid 10 needs no shift,
  // and the rest go through WGS 84.
  if (ellipsoid == 1) {
    Modes(b, l, h, {Translator(doc).GetMapType() == 14 ? 8 : 4});
  } else if (ellipsoid != 10) {
    Modes(b, l, h, {2});
    GeoWgs84ToGeo(doc, b, l, h);
  }
  Translator(doc).BL2XY(b, l);
  return 1;
}

int Geo42ToPlaneUtm(TKestrum& doc, double& b, double& l) {
  TTranslate& t = Translator(doc);
  // Cleared so that the test below sees only this conversion's error; the point is written only
  // when there is none.
  t.Error(0);
  double x = 0, y = 0;
  t.BL422XYNAHRWAN(b, l, 0, &x, &y);
  if (t.Error()) return 0;
  b = x, l = y;
  return 1;
}

// ---- point formats ----

int PlaneToPointFormat(TKestrum& doc, double& x, double& y, double* h) {
  double zero = 0;
  double* height = h ? h : &zero;
  const int format = doc.GetCurrentPointFormat();
  switch (format) {
    case 4:
    case 5:
    case 6:
      // In each group of three formats the first stays in radians and the others turn to degrees.
      // Here that also depends on PlaneToGeo: unconverted metres must not be multiplied by 57.3.
      if (PlaneToGeo(doc, x, y) && format != 4) Degrees(x, y);
      break;
    case 7:
    case 8:
    case 9:
      PlaneToGeoWgs84(doc, x, y, height);
      if (format != 7) Degrees(x, y);
      break;
    case 10:
      PlaneToGeo42(doc, x, y, height);
      // The SK-42 angles go back to a plane, so this format ends in metres, not in an angle.
      Geo42ToPlaneByOwnZone(&x, &y);
      break;
    case 11:
    case 12:
    case 13:
      PlaneToGeoEp90(doc, x, y, height);
      if (format != 11) Degrees(x, y);
      break;
    case 14: PlaneToWorkSystemPlane(Handle(doc), x, y, height); break;
    case 15:
    case 16:
    case 17:
      // Tested before converting, since without a work system the point would still be in metres
      // when Degrees ran.
      if (HasWorkSystem(Handle(doc)) && doc.IsGeoSupported()) {
        PlaneToWorkSystemGeo(Handle(doc), x, y, height);
        if (format != 15) Degrees(x, y);
      }
      break;
    case 18:
      PlaneToGeo95(doc, x, y, height);
      Geo42ToPlaneByOwnZone(&x, &y);
      break;
    // The remaining formats keep the plane metres, and the result is still 1.
    default: break;
  }
  return 1;
}

int PlaneToPointFormatString(TKestrum& doc, double x, double y, const double* h, char* buffer, int size) {
  if (!buffer || size <= 32) return 0;
  double height = h ? *h : 0;
  // Points at the local copy, so the text shows the height after the datum shift. With a null h
  // the conversions work from 0 and the text gets no height.
  const double* shownHeight = h ? &height : nullptr;
  // The labels follow the main map's system, or the document projection
  // when the host set one.
  TMapStorage* storage = doc.mainMap.GetStorage();
  int mapType = storage ? storage->GetRealMapRegister().MapType : doc.mainMap.Register().MapType;
  int ellipsoid = storage ? storage->GetRealMapRegister().EllipsoideKind : Ellipsoid(doc);
  // Replaces both values, since the text has to be labelled by the system that the conversions
  // really use.
  if (doc.IsSetUserTranslate()) {
    mapType = Translator(doc).GetMapType();
    ellipsoid = Ellipsoid(doc);
  }
  const int format = doc.GetCurrentPointFormat();
  // Every text but the pixel one needs the formatters' least size; a
  // smaller buffer is refused rather than left unwritten.
  if (format != 3 && size < kCoordinateTextSize) return 0;
  switch (format) {
    case 3: {
      PlaneToPicture(doc, x, y);
      char px[32], py[32];
      LongToString(TruncatePicture(x), px, sizeof px);
      LongToString(TruncatePicture(y), py, sizeof py);
      std::string text = std::string("X = ") + px + "   Y = " + py +
                         (KestrumLanguageValue() == 2 ? Utf16ToAnsi(u"   (пикселы)") : std::string("   (pixels)"));
      CopyToBuffer(buffer, static_cast<size_t>(size), text);
      return 1;
    }
    case 4:
    case 5:
    case 6:
      // Map type 1 shows the document's own angles. Any other type is converted to SK-95, and the
      // labels are then set to 14 and 1 to match the new values.
      if (mapType == 1) {
        PlaneToGeo(doc, x, y);
      } else {
        PlaneToGeo95(doc, x, y, &height);
        mapType = 14, ellipsoid = 1;
      }
      // The subtraction numbers the three styles of a group from 0: formats 4, 5 and 6 give 0, 1
      // and 2.
      GeoToString(x, y, shownHeight, buffer, size, format - 4, mapType, ellipsoid);
      return 1;
    case 7:
    case 8:
    case 9:
      PlaneToGeoWgs84(doc, x, y, &height);
      GeoToString(x, y, shownHeight, buffer, size, format - 7, 11, 9);
      return 1;
    case 10:
      PlaneToGeo42(doc, x, y, &height);
      Geo42ToPlaneByOwnZone(&x, &y);
      PlaneToString(x, y, shownHeight, buffer, size, 1);
      return 1;
    case 11:
    case 12:
    case 13:
      PlaneToGeoEp90(doc, x, y, &height);
      GeoToString(x, y, shownHeight, buffer, size, format - 11, 1, 10);
      return 1;
    case 14:
      // Without a work system the point stays in the document's plane and keeps the document's map
      // type as its label.
      if (HasWorkSystem(Handle(doc))) {
        PlaneToWorkSystemPlane(Handle(doc), x, y, &height);
        mapType = doc.WorkSystem().Register.MapType;
      }
      PlaneToString(x, y, shownHeight, buffer, size, mapType);
      return 1;
    case 15:
    case 16:
    case 17:
      // Without the work system's geodetic coordinates there is nothing to
      // show: plane metres are never labelled as angles.
      if (!HasWorkSystem(Handle(doc)) || !doc.IsGeoSupported()) return 0;
      PlaneToWorkSystemGeo(Handle(doc), x, y, &height);
      mapType = doc.WorkSystem().Register.MapType;
      ellipsoid = doc.WorkSystem().Register.EllipsoideKind;
      GeoToString(x, y, shownHeight, buffer, size, format - 15, mapType, ellipsoid);
      return 1;
    default: PlaneToString(x, y, shownHeight, buffer, size, mapType); return 1;
  }
}

int PlaneToPointFormatStringUn(TKestrum& doc, double x, double y, const double* h, char16_t* buffer, int size) {
  if (!buffer) return 0;
  // The narrow text is made in a buffer of its own, so the size checks of PlaneToPointFormatString
  // apply to these 256 bytes. The caller's size counts only in the last step, and a refused format
  // leaves the caller's buffer untouched.
  char text[256] = {};
  if (!PlaneToPointFormatString(doc, x, y, h, text, sizeof text)) return 0;
  return WideCoordinateText(text, buffer, size);
}

}  // namespace kst
