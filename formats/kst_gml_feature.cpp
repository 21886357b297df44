/*
 * Writes map objects as GML or WFS members or as GeoJSON features, into a buffered file or, when
 * no file is open, into a string in memory. SaveFileBegin writes the collection header with a
 * fixed room for the feature counts, SaveFeatureGML or SaveFeatureJSON then adds one object per
 * call, and SaveFileEnd closes the collection and fills in the counts. The form, the flags, the
 * coordinate system and the place of the counts are members shared by these calls. The counts are
 * found again by byte offset, which ties the header texts to the constants that describe them.
 */
#include "formats/kst_gml_feature.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "formats/kst_schema_text.h"
#include "kstmap/doccoords.h"
#include "kstmap/epsg.h"
#include "kstmap/messages.h"
#include "kstmap/objheader.h"
#include "kstmap/objmetric.h"
#include "kstmap/rscobjects.h"
#include "kstmap/rscpalette.h"
#include "kstmap/rscsigns.h"
#include "kstmap/seeksample.h"
#include "kstmap/siteinfo.h"
#include "kstmap/sites.h"
#include "objects/kst_objhandles.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map.h"

namespace kst {

namespace {

constexpr double kDegrees = 57.29577951308232;
// The object-key semantic of maps of the army kind.
constexpr int kArmyKeySemantic = 11525;
constexpr const char* kXsdNamespace = "http://www.w3.org/2001/XMLSchema";
constexpr const char* kXsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";
constexpr const char* kXlinkNamespace = "http://www.w3.org/1999/xlink";
constexpr const char* kGmlNamespace = "http://www.opengis.net/gml";
constexpr const char* kGmdNamespace = "http://www.isotc211.org/2005/gmd";
constexpr const char* kWfsNamespace = "http://www.opengis.net/wfs/2.0";

// Offsets of the count text in the header, and the room the header leaves
// for it (its first form with 0 and 0, plus the blanks behind it).
constexpr int64_t kJsonPlaceholder = 42;
// 61 is the 38 bytes of the XML declaration plus the 23 bytes of the opening tag up to its blank.
// A change to either text in SaveFileBegin must change this number too, or the counts overwrite
// the wrong bytes.
constexpr int64_t kWfsPlaceholder = 61;
// The text with two zeros takes 40 characters and 16 blanks follow. 38 of the 40 are fixed, so two
// counts with 18 digits between them still fit into the 56.
constexpr size_t kJsonRoom = 40 + 16;
constexpr size_t kWfsRoom = 36 + 14;

// FillCounts writes this text over the one from SaveFileBegin, and ParseCounts reads it back by
// its key names, so the three must agree on the wording.
std::string CountText(int form, uint32_t matched, uint32_t returned) {
  char buffer[96];
  if (form == kFormJson)
    std::snprintf(buffer, sizeof buffer, "{\"numberMatched\":%u, \"numberReturned\":%u},", matched, returned);
  else
    std::snprintf(buffer, sizeof buffer, "numberMatched=\"%u\" numberReturned=\"%u\"", matched, returned);
  return buffer;
}

// The count text when the full one is longer than the room: the number of
// features returned alone (GeoJSON) or with the matched count unknown (WFS).
std::string ShortCountText(int form, uint32_t returned) {
  char buffer[96];
  if (form == kFormJson) std::snprintf(buffer, sizeof buffer, "{\"numberReturned\":%u},", returned);
  else std::snprintf(buffer, sizeof buffer, "numberMatched=\"unknown\" numberReturned=\"%u\"", returned);
  return buffer;
}

// The two counts read back from a count text ("...Matched...:N...Returned...:M").
void ParseCounts(const std::string& text, uint64_t& matched, uint64_t& returned) {
  matched = returned = 0;
  auto number = [&](const char* key) -> uint64_t {
    size_t at = text.find(key);
    if (at == std::string::npos) return 0;
    at += std::strlen(key);
    while (at < text.size() && (text[at] == '"' || text[at] == ':' || text[at] == '=')) ++at;
    uint64_t v = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') v = v * 10 + uint64_t(text[at++] - '0');
    return v;
  };
  matched = number("numberMatched");
  returned = number("numberReturned");
}

std::string Fixed(const char* format, double a) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, a);
  return buffer;
}

std::string U8(const char16_t* text) { return text ? Utf8Of(text, 1024) : std::string(); }

// The text is taken by value because JsonSafe edits it in place; the caller's string stays as it
// was.
std::string JsonU8(std::u16string text) {
  JsonSafe(text);
  return Utf8Of(text.c_str(), 1024);
}

}  // namespace

TGmlFeature::~TGmlFeature() { Close(); }

// The flush comes first, since text still in the buffer would otherwise be lost with the file.
// Clearing system_ lets Close run again from the destructor after an explicit call.
void TGmlFeature::Close() {
  Flush();
  file_.Close();
  if (system_) mapDeleteUserSystemParameters(system_);
  system_ = 0;
}

// 0 stays 0 and means that no code is given. Codes above the geographic range or below it fall
// back to 4326, so 3857, for example, becomes 4326.
int TGmlFeature::NormalisedEpsg(int code) {
  if (code == 0) return 0;
  if (code == 4937) return 4258;
  if (code == 4893) return 4269;
  if (code >= 4259 && code <= 4937) return code;
  return 4326;
}

// The destination is chosen on each call: without an open file the text collects in pool_, with
// one it goes through buffer_. Bytes in buffer_ are not in the file yet, so code that reads or
// patches the file must call Flush first.
void TGmlFeature::Print(std::string_view text) {
  if (!file_) {
    pool_.append(text);
    return;
  }
  // File output goes out in blocks of 64 KiB rather than piece by piece.
  buffer_.append(text);
  if (buffer_.size() >= 65536) Flush();
}

// A failure is remembered in writeFailed_, so later calls keep reporting it even when their own
// write succeeds. The buffer is emptied either way, and a failed block is not tried again.
bool TGmlFeature::Flush() {
  if (!file_ || buffer_.empty()) {
    buffer_.clear();
    return !writeFailed_;
  }
  size_t done = 0;
  // A write that takes fewer bytes than asked counts as a failure as well.
  if (!WriteFile(file_.Get(), buffer_.data(), buffer_.size(), &done) || done != buffer_.size()) writeFailed_ = true;
  buffer_.clear();
  return !writeFailed_;
}

// A height is written only for a 3D object whose height type is zero; otherwise the heights are
// left out and the points are written with two coordinates.
int TGmlFeature::Dimension(TObjectInfo* object) const {
  return object->Is3D() && !object->GetHeightType() ? 3 : 2;
}

// Points are numbered from 1 and contours from 0. Without a user system the plane coordinates are
// returned as they are; with one they go through WGS 84 into that system and come out in degrees.
// The height is not converted.
void TGmlFeature::Coordinates(TObjectInfo* object, int k, int n, double& x, double& y, double& h) {
  x = object->XPlane(k, n);
  y = object->YPlane(k, n);
  h = object->Is3D() ? object->HPlane(k, n) : 0.0;
  if (!system_) return;
  // The order matters: the user system is reached from WGS 84 geographic coordinates in radians,
  // so degrees are made only at the end.
  mapPlaneToGeoWGS84(document_, &x, &y);
  mapGeoWGS84ToUserGeo(system_, &x, &y);
  x *= kDegrees;
  y *= kDegrees;
}

void TGmlFeature::PointArray(TObjectInfo* object, int n, int dimension, bool json, bool lineFeeds,
                             std::string& out) {
  const int count = object->PointCount(n);
  char buffer[160];
  for (int k = 1; k <= count; ++k) {
    double x, y, h;
    Coordinates(object, k, n, x, y, h);
    if (json) {
      // With line feeds on, a new line starts after each third point: at k = 4, k - 1 is 3 and the
      // separator becomes a comma with a line feed.
      if (k > 1) out += lineFeeds && (k - 1) % 3 == 0 ? ",\n" : ",";
      // GeoJSON puts the easterly coordinate first, so y goes before x here, while the GML branch
      // below keeps x before y.
      if (dimension == 3) std::snprintf(buffer, sizeof buffer, "[%.8f,%.8f,%.3f]", y, x, h);
      else std::snprintf(buffer, sizeof buffer, "[%.8f,%.8f]", y, x);
    } else {
      // Each tuple ends with a blank, which is also the separator, so a GML list ends with one
      // blank too many; list readers ignore it.
      if (dimension == 3) std::snprintf(buffer, sizeof buffer, "%.8f %.8f %.3f ", x, y, h);
      else std::snprintf(buffer, sizeof buffer, "%.8f %.8f ", x, y);
    }
    out += buffer;
  }
}

std::string TGmlFeature::Ident(TObjectInfo* object) {
  char16_t name[256] = {};
  std::string sheet;
  // A piece cut from another object takes the sheet name from that object, while the key is still
  // its own.
  TObjectInfo* owner = pieceOf_ ? pieceOf_ : object;
  if (owner->Map() && owner->Map()->GetSheetName(owner->ListNumber(), name, int(sizeof name)))
    sheet = Utf8Of(name, 301);
  char key[16];
  std::snprintf(key, sizeof key, "%u", object->ObjectKey());
  // Without a sheet name the identifier is built on a fixed prefix: key 42 gives ID.42. With a
  // sheet it is the sheet part, a dot and the key.
  if (sheet.empty()) return std::string("ID.") + key;
  return IdentSheetPart(sheet) + "." + key;
}

// The name from the schema comes first; without a feature type the short name of the object's
// layer stands in, and without a classifier the result is empty.
std::string TGmlFeature::TypeName(TObjectInfo* object, const FeatureType* type) {
  if (type) return type->Name;
  TMapRsc* rsc = object->Resource();
  if (!rsc) return std::string();
  // An object without a kind (internal code 0) still lies in a layer.
  const int layer = object->Code() ? rsc->GetObjSegment(object->Code()) : object->SegmentNumber();
  return rsc->GetSegShortName(layer);
}

// With a document the border of the selection is taken; without one the borders of the schema
// document's maps are united, and site, sheet and select are not used. The frame is written only
// on success, so the caller's values survive a 0.
int TGmlFeature::FeaturiesBounds(TBsdSchema* schema, HMAP document, HSITE site, int sheet, HSELECT select,
                                 HANDLE system, DFRAME& frame, int kind) {
  const auto toSystem = [system, kind](HMAP doc, DFRAME& f) {
    // Only kind 4 holds geographic coordinates that can be moved into the user system; plane
    // frames pass through unchanged.
    if (!system || kind != 4) return;
    mapGeoToUserGeo(doc, system, &f.X1, &f.Y1);
    mapGeoToUserGeo(doc, system, &f.X2, &f.Y2);
  };
  if (document) {
    DFRAME f{};
    if (!mapGetSiteSeekBorder(document, site, sheet, select, &f, kind)) return 0;
    toSystem(document, f);
    frame = f;
    return 1;
  }
  HMAP doc = schema ? schema->Document() : 0;
  if (!doc) return 0;
  bool found = false;
  DFRAME all{};
  const int users = mapGetSiteCount(doc);
  // Number 0 stands for the document's own map and the numbers from 1 for the sites added to it,
  // hence the loop up to and including the count.
  for (int k = 0; k <= users; ++k) {
    HSITE map = k == 0 ? HSITE(doc) : mapGetSiteIdent(doc, k);
    DFRAME f{};
    if (!map || !mapGetSiteBorder(doc, map, &f, kind)) continue;
    toSystem(doc, f);
    // The first frame is copied rather than compared with the zeroed one, which would pull the
    // corner 0, 0 into the result.
    if (!found) {
      all = f;
      found = true;
      continue;
    }
    all.X1 = std::min(all.X1, f.X1);
    all.Y1 = std::min(all.Y1, f.Y1);
    all.X2 = std::max(all.X2, f.X2);
    all.Y2 = std::max(all.Y2, f.Y2);
  }
  if (found) frame = all;
  return found ? 1 : 0;
}

// Must run before the first feature, since it sets placeholder_ and puts the counts at that
// offset. When no bounds can be found the envelope is left out and the header is still written.
int TGmlFeature::SaveFileBegin(HSELECT select) {
  if (form_ < 0 || form_ > 2) return 0;
  DFRAME envelope{};
  // A GeoJSON in plane metres carries its envelope in the same metres.
  const int kind = form_ == kFormJson && !system_ ? 3 : 4;
  const bool bounded =
      schema_ && FeaturiesBounds(schema_, runDocument_, site_, sheet_, select, system_, envelope, kind);
  if (bounded && system_) {
    envelope.X1 *= kDegrees;
    envelope.Y1 *= kDegrees;
    envelope.X2 *= kDegrees;
    envelope.Y2 *= kDegrees;
  }
  char box[256];
  if (form_ == kFormJson) {
    placeholder_ = kJsonPlaceholder;
    // This text is exactly 42 bytes long, the value of kJsonPlaceholder, so the counts start right
    // behind it.
    Print("{\"type\":\"FeatureCollection\",\"properties\": ");
    Print(CountText(form_, 0, 0));
    // These blanks are the spare room for longer counts. JSON allows white space here, so blanks
    // that stay unused do no harm.
    Print("                \n");
    if (!requestId_.empty()) Print("\"RequestId\":\"" + requestId_ + "\",\n");
    if (crsCode_ > 0) {
      std::snprintf(box, sizeof box, "\"crs\": {\"type\":\"name\",\"properties\":{\"name\":\"EPSG:%d\"}},\n",
                    crsCode_);
      Print(box);
    }
    if (bounded) {
      // GeoJSON wants the easterly value first, so each corner is written as Y, X, in step with
      // the order in PointArray.
      std::snprintf(box, sizeof box, "\"bbox\": [%.7f, %.7f, %.7f, %.7f],\n", envelope.Y1, envelope.X1, envelope.Y2,
                    envelope.X2);
      Print(box);
    }
    Print("\"features\": [\n");
    return 1;
  }
  // 38 is the length of the XML declaration printed next; the WFS branch moves the offset on to
  // its own counts.
  placeholder_ = 38;
  Print("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
  if (form_ == kFormWfs) {
    Print("<wfs:FeatureCollection ");
    placeholder_ = kWfsPlaceholder;
    Print(CountText(form_, 0, 0));
    Print("              ");
    if (!requestId_.empty()) Print(" RequestId=\"" + requestId_ + "\" ");
    Print(std::string("xmlns:xsi=\"") + kXsiNamespace + "\" xmlns:wfs=\"" + kWfsNamespace + "\" ");
  } else {
    Print(std::string("<gml:FeatureCollection xmlns:xsi=\"") + kXsiNamespace + "\" ");
  }
  std::string prefix, space, location;
  if (schema_) {
    prefix = schema_->TargetPrefix();
    // The prefix carries its colon, because the element names are built by simply putting it in
    // front. A namespace declaration needs the bare prefix.
    if (!prefix.empty() && prefix.back() == ':') prefix.pop_back();
    space = schema_->TargetNamespace();
    location = Utf16ToUtf8(schema_->SchemaLocation());
  }
  Print(std::string("xmlns=\"") + kXsdNamespace + "\" xmlns:xlink=\"" + kXlinkNamespace + "\" xmlns:gml=\"" +
        kGmlNamespace + "\" xmlns:gmd=\"" + kGmdNamespace + "\"");
  Print(" xmlns:" + prefix + "=\"" + space + "\"");
  Print(" xsi:schemaLocation=\"" + space + " " + location + "\">");
  if (bounded) {
    Print("\n<gml:boundedBy><gml:Envelope srsName=\"" + srsName_ + "\">");
    std::snprintf(box, sizeof box,
                  "<gml:lowerCorner>%.8f %.8f</gml:lowerCorner><gml:upperCorner>%.8f %.8f</gml:upperCorner>",
                  envelope.X1, envelope.Y1, envelope.X2, envelope.Y2);
    Print(box);
    Print("</gml:Envelope></gml:boundedBy>\n");
  }
  return 1;
}

// Overwrites the count room in place, in the file or in the string, without moving anything behind
// it. With accumulate the numbers already there are added first, so several runs can share one
// collection.
int TGmlFeature::FillCounts(uint32_t matched, uint32_t returned, bool accumulate) {
  const size_t room = form_ == kFormJson ? kJsonRoom : kWfsRoom;
  // The header may still be in the buffer, so it must reach the file before the room is read or
  // written.
  Flush();
  if (accumulate) {
    std::string old(room, '\0');
    if (file_) {
      size_t done = 0;
      // A failed read leaves an empty text, which ParseCounts takes as 0 and 0.
      if (!ReadFileAt(file_.Get(), uint64_t(placeholder_), old.data(), room, &done)) done = 0;
      old.resize(done);
    } else if (size_t(placeholder_) < pool_.size()) {
      old = pool_.substr(size_t(placeholder_), room);
    }
    uint64_t oldMatched = 0, oldReturned = 0;
    ParseCounts(old, oldMatched, oldReturned);
    // The sums are made in 64 bits and cut to the largest 32-bit value, so a total that grows too
    // large stays at the maximum instead of wrapping round to a small number.
    const uint64_t m = oldMatched + matched, r = oldReturned + returned;
    matched = m > UINT32_MAX ? UINT32_MAX : uint32_t(m);
    returned = r > UINT32_MAX ? UINT32_MAX : uint32_t(r);
  }
  std::string text = CountText(form_, matched, returned);
  // Two JSON counts of ten digits each need 38 + 20 = 58 characters, more than the 56 of the room,
  // so the short text with 30 characters is used.
  if (text.size() > room) text = ShortCountText(form_, returned);
  if (text.size() > room) return 1;  // left as it was rather than overwrite what follows
  // The blanks of the room not taken by the text stay blanks.
  text.resize(room, ' ');
  if (form_ == kFormJson) {
    // The first form ends the properties with "}," directly before its
    // blanks; a shorter text moves the blanks in front of the line feed.
  }
  if (file_) {
    size_t done = 0;
    if (!WriteFileAt(file_.Get(), uint64_t(placeholder_), text.data(), text.size(), &done) || done != text.size())
      writeFailed_ = true;
    return writeFailed_ ? 0 : 1;
  }
  // The string must already hold the whole room. The replacement has the same length as what it
  // replaces, so the offsets of the features stay valid.
  if (size_t(placeholder_) + text.size() > pool_.size()) return 0;
  pool_.replace(size_t(placeholder_), text.size(), text);
  return 1;
}

// Closes the collection and then fills in the counts. The tail is copied as it is; in GeoJSON it
// lands between the end of the features array and the closing brace, so it must bring its own
// leading comma.
int TGmlFeature::SaveFileEnd(uint32_t matched, uint32_t returned, const char* tail, int tailLength, bool accumulate) {
  const bool withTail = tail && tailLength > 0;
  if (form_ == kFormJson) {
    Print("\n] ");
    if (withTail) Print(std::string_view(tail, size_t(tailLength)));
    Print(" }\n");
  } else if (form_ == kFormWfs) {
    if (withTail) Print(std::string_view(tail, size_t(tailLength)));
    Print("\n</wfs:FeatureCollection>");
  } else if (form_ == kFormGml) {
    if (withTail) Print(std::string_view(tail, size_t(tailLength)));
    Print("\n</gml:FeatureCollection>");
  }
  // With no matched objects the counts are not touched, and the zeros written by SaveFileBegin
  // stand. Plain GML has no counts in its header.
  if ((form_ == kFormWfs || form_ == kFormJson) && placeholder_ != 0 && matched > 0)
    return FillCounts(matched, returned, accumulate);
  return 1;
}

// Adds the same number to the matched and the returned count of a collection under way, without
// closing it.
int TGmlFeature::AddToCounts(uint32_t count) {
  if ((form_ != kFormWfs && form_ != kFormJson) || placeholder_ == 0 || count == 0) return 1;
  return FillCounts(count, count, true);
}

// Finishes a file that was written and closed earlier. Since nothing is left of that run, form and
// placeholder are set up again from the arguments and the constants of the header.
int TGmlFeature::SaveFileEnd(int form, const char16_t* fileName, uint32_t matched, uint32_t returned,
                             const char* tail, int tailLength) {
  form_ = form;
  // Text waiting for the previous file must go out before file_ is changed, or it would end up in
  // the file opened here.
  Flush();
  writeFailed_ = false;
  file_.Reset(OpenFile(fileName ? fileName : u"", kAccessReadWrite, kShareRead, kOpenExisting));
  if (!file_) {
    mapErrorMessageUn(60006, fileName);
    return 0;
  }
  // The closing text is appended by ordinary writes, which start at the file position, so the
  // position is moved to the end first.
  SeekFile(file_.Get(), 0, kSeekEnd, nullptr);
  placeholder_ = form == kFormWfs ? kWfsPlaceholder : form == kFormJson ? kJsonPlaceholder : 0;
  int result = SaveFileEnd(matched, returned, tail, tailLength);
  // The closing tag may still be in the buffer, so only this flush shows whether it was really
  // written.
  if (!Flush()) result = 0;
  Close();
  return result;
}

// Gives an empty string when no metadata is asked for, so GmlGeometry can put the result into any
// geometry without a test of its own.
std::string TGmlFeature::GmlMetadata(TObjectInfo* object) {
  if (!Metadata()) return std::string();
  std::string out = "\n<gml:metaDataProperty><gml:GenericMetaData>";
  if (!mapId_.empty()) out += "<MapID>" + XmlText(mapId_) + "</MapID>";
  const HOBJ handle = HandleOf(object);
  if (flags_ & (kGmlPerimeter | kGmlPerimeterHeight)) {
    // When both perimeter flags are set the plain measure wins over the one with heights. A length
    // or area of 0 is left out.
    const bool plain = flags_ & kGmlPerimeter;
    const double length = plain ? mapLength(handle) : mapLengthWithHeight(document_, handle);
    const double square = plain ? mapSquare(handle) : mapSquareWithHeight(document_, handle);
    if (length != 0) out += Fixed("<Perimeter units=\"m\">%.3f</Perimeter>", length);
    if (square != 0) out += Fixed("<Area units=\"sq. m\">%.3f</Area>", square);
  }
  if (flags_ & kGmlCenter) {
    double x = 0, y = 0;
    if (mapGetObjectCenter(document_, handle, &x, &y)) {
      if (system_) {
        mapPlaneToGeoWGS84(document_, &x, &y);
        x *= 180 / 3.141592653589793;
        y *= 180 / 3.141592653589793;
      }
      char buffer[96];
      std::snprintf(buffer, sizeof buffer, "<ObjectCenter units=\"deg\">%.9f %.9f</ObjectCenter>", x, y);
      out += buffer;
    }
  }
  if ((flags_ & kGmlFirstPoint) && system_) {
    double x, y, h;
    Coordinates(object, 1, 0, x, y, h);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "<ObjectFirstPoint units=\"deg\">%.9f %.9f</ObjectFirstPoint>", x, y);
    out += buffer;
  }
  if (flags_ & kGmlScales) {
    out += "<TopScale>" + std::to_string(uint32_t(object->TopScale())) + "</TopScale>";
    out += "<BottomScale>" + std::to_string(uint32_t(object->BotScale())) + "</BottomScale>";
  }
  if ((flags_ & kGmlKindKey) && object->Code()) {
    TMapRsc* rsc = object->Resource();
    const char* key = rsc ? rsc->GetObjKey(object->Code()) : nullptr;
    out += std::string("<ObjectKey>") + XmlText(key ? key : "") + "</ObjectKey>";
  }
  // The written value is the reverse of the object's: a nonzero height type gives 0 and a zero one
  // gives 1.
  if (flags_ & kGmlHeightType)
    out += object->GetHeightType() ? "<HeightType>0</HeightType>" : "<HeightType>1</HeightType>";
  DFRAME frame;
  if ((flags_ & kGmlFrame) && mapObjectFrame(handle, &frame)) {
    if (system_) {
      // The loop walks over X1 and X2 and picks the matching Y, so each corner is converted as a
      // pair; a coordinate cannot be converted without its partner.
      for (double* corner : {&frame.X1, &frame.X2}) {
        double* other = corner == &frame.X1 ? &frame.Y1 : &frame.Y2;
        mapPlaneToGeoWGS84(document_, corner, other);
        mapGeoWGS84ToUserGeo(system_, corner, other);
        *corner *= kDegrees;
        *other *= kDegrees;
      }
    }
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "<ObjectFrame>%.9f, %.9f, %.9f, %.9f</ObjectFrame>\n", frame.X1, frame.Y1,
                  frame.X2, frame.Y2);
    out += buffer;
  }
  out += "</gml:GenericMetaData></gml:metaDataProperty>\n";
  return out;
}

// Groups contours into polygons, each list starting with the outer ring and followed by its holes.
// For four contours flagged (first), 0, -1 and 2 the result is {0, 1} and {2, 3}. Empty contours
// are dropped.
std::vector<std::vector<int>> MultiPolygonRings(TObjectInfo* object) {
  const int contours = object->PolyCount();
  std::vector<std::vector<int>> polygons;
  std::vector<int> polygonOfContour(size_t(contours > 0 ? contours : 0), -1);
  for (int n = 0; n < contours; ++n) {
    if (object->PointCount(n) <= 0) continue;
    // The first contour is an outer ring whatever its flag. For the others -1 opens a new polygon,
    // 0 means a hole of the first polygon, and a positive number names the contour whose hole it
    // is.
    const int number = n == 0 ? -1 : object->GetSubjectMultiFlag(n);
    if (n == 0 || number == -1) {
      polygonOfContour[size_t(n)] = int(polygons.size());
      polygons.push_back({n});
    } else if (number == 0) {
      // The hole is kept only if contour 0 really opened the first polygon; if that contour was
      // empty, polygons[0] belongs to another ring.
      if (!polygons.empty() && polygonOfContour[0] == 0) polygons[0].push_back(n);
    } else if (number > 0 && number < n && polygonOfContour[size_t(number)] >= 0 &&
               polygons[size_t(polygonOfContour[size_t(number)])].front() == number) {
      polygons[size_t(polygonOfContour[size_t(number)])].push_back(n);
    }
  }
  return polygons;
}

// Chooses the GML geometry by the object's kind and its number of contours. Without the geometry
// flag the element is still written with its metadata, only without coordinates.
void TGmlFeature::GmlGeometry(TObjectInfo* object) {
  const int local = object->Local();
  const bool coords = flags_ & kGmlGeometry;
  const int dimension = Dimension(object);
  const int contours = object->PolyCount();
  std::string out;
  auto posList = [&](int n, int dim) {
    out += "<gml:posList srsDimension=\"" + std::to_string(dim) + "\" count=\"" +
           std::to_string(object->PointCount(n)) + "\">";
    PointArray(object, n, dim, false, false, out);
    out += "</gml:posList>";
  };
  if (local == 1 && object->IsMultiPolygon()) {
    // The metadata is the geometry's first child, as GML's object types
    // order it. The system is named on the collection and on each member,
    // so that a reader that takes a member's own srsName only (or none as
    // WGS 84) places the members where they are.
    const std::string srs = " srsName=\"" + srsName_ + "\">";
    out += "\n<gml:MultiGeometry" + srs + GmlMetadata(object);
    // Polygons by their outer rings; holes follow their polygon.
    const std::vector<std::vector<int>> polygons = MultiPolygonRings(object);
    if (coords) {
      for (const std::vector<int>& polygon : polygons) {
        out += "<gml:geometryMember><gml:Polygon" + srs + "<gml:exterior><gml:LinearRing>";
        posList(polygon[0], dimension);
        out += "</gml:LinearRing></gml:exterior>";
        for (size_t i = 1; i < polygon.size(); ++i) {
          out += "<gml:interior><gml:LinearRing>";
          posList(polygon[i], dimension);
          out += "</gml:LinearRing></gml:interior>";
        }
        out += "</gml:Polygon></gml:geometryMember>";
      }
    }
    // The MultiGeometry element is left open here; SaveFeatureGML adds the closing tag under the
    // same condition, so both tests must change together.
    Print(out);
    return;
  }
  if (local == 1) {
    out += "<gml:Polygon srsName=\"" + srsName_ + "\">" + GmlMetadata(object);
    if (coords) {
      for (int n = 0; n < contours; ++n) {
        if (object->PointCount(n) <= 0) continue;
        // The first contour is the outer ring and the later ones are holes, as no flags are looked
        // at for a plain polygon.
        const char* ring = n == 0 ? "exterior" : "interior";
        out += std::string("<gml:") + ring + "><gml:LinearRing>";
        posList(n, dimension);
        out += std::string("</gml:LinearRing></gml:") + ring + ">";
      }
    }
    Print(out + "</gml:Polygon>");
    return;
  }
  // An object of kind 4 with one contour and one point has no direction to draw, so it is written
  // as a point like kind 2.
  const bool vectorPoint = local == 4 && object->PointCount(0) == 1 && contours == 1;
  if (local == 2 || vectorPoint) {
    out += "<gml:Point srsName=\"" + srsName_ + "\">" + GmlMetadata(object);
    if (coords) {
      out += "<gml:pos srsDimension=\"" + std::to_string(dimension) + "\">";
      double x, y, h;
      Coordinates(object, 1, 0, x, y, h);
      char buffer[128];
      if (dimension == 3) std::snprintf(buffer, sizeof buffer, "%.8f %.8f %.3f ", x, y, h);
      else std::snprintf(buffer, sizeof buffer, "%.8f %.8f ", x, y);
      out += buffer;
      out += "</gml:pos>";
    }
    Print(out + "</gml:Point>");
    return;
  }
  const bool label = local == 3 || local == 5;
  if (!label && contours >= 2) {
    // The parts of a line do not meet: they are the members of a
    // multi-curve, each a line string of its own (one curve of such
    // segments is no curve, and readers refuse it).
    const std::string srs = " srsName=\"" + srsName_ + "\">";
    out += "<gml:MultiCurve" + srs + GmlMetadata(object);
    if (coords)
      for (int n = 0; n < contours; ++n) {
        if (object->PointCount(n) <= 0) continue;
        out += "<gml:curveMember><gml:LineString" + srs;
        posList(n, dimension);
        out += "</gml:LineString></gml:curveMember>";
      }
    Print(out + "</gml:MultiCurve>");
    return;
  }
  // A label of several contours is one curve of segments, each after the
  // text of its contour.
  const bool curve = coords && contours >= 2;
  out += (curve ? "<gml:Curve srsName=\"" : "<gml:LineString srsName=\"") + srsName_ + "\">" + GmlMetadata(object);
  if (curve) out += "<gml:segments>";
  if (coords) {
    for (int n = 0; n < contours; ++n) {
      if (label) {
        char16_t text[1024] = {};
        if (object->GetTextUn(text, int(sizeof text), n) && text[0]) out += "<gml:name>" + XmlText(U8(text)) + "</gml:name>";
      }
      if (contours >= 2) out += "<gml:LineStringSegment>";
      // Labels are written with two coordinates even when the object carries heights.
      posList(n, label ? 2 : dimension);
      if (contours >= 2) out += "</gml:LineStringSegment>";
    }
    if (contours >= 2) out += "</gml:segments>";
  }
  Print(out + (curve ? "</gml:Curve>" : "</gml:LineString>"));
}

void TGmlFeature::Semantics(TObjectInfo* object, const FeatureType* type, bool json) {
  TMapRsc* rsc = object->Resource();
  if (!rsc) return;
  // The feature type's codes in their order; GeoJSON, which has no schema
  // to keep to, then adds every other code the object carries, so that no
  // value is lost on the way out.
  std::vector<uint32_t> codes;
  if (type) codes = type->Semantics;
  // Without a feature type both formats take the codes from the object itself; with one, GML keeps
  // to the codes of the type.
  if (!type || json) {
    const int amount = object->SemanticAmount();
    for (int n = 1; n <= amount; ++n) {
      const uint32_t code = uint32_t(object->SemanticCode(n));
      // A code repeated on the object is listed once, because the loop over k below collects its
      // values together.
      if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
    }
  }
  const bool withNames = flags_ & kGmlSemanticNames;
  const bool ownSemantics = object->SemanticAmount() > 0;
  // The array form needs names to be asked for and at least one semantic on the object; otherwise
  // each code becomes a property of its own.
  const bool array = json && withNames && ownSemantics;
  std::string out;
  // The leading comma is right because SaveFeatureJSON has already printed the code member. The
  // single properties below begin with a comma for the same reason.
  if (array) out += ",\n\"semantics\": [\n";
  bool firstElement = true;
  for (uint32_t code : codes) {
    char16_t shortName[256] = {};
    rsc->GetSemShortNameUn(code, shortName, int(sizeof shortName));
    const std::string name = DigitSafeName(Utf8Of(shortName, 256));
    std::vector<std::string> values, names;
    // k counts the occurrences of one code, and the call gives 0 after the last. The returned n is
    // the semantic's number in the object and is needed for its display name.
    for (int k = 1;; ++k) {
      char16_t value[1024] = {};
      const int n = object->SemanticCodeValueNameUn(int(code), value, int(sizeof value), k);
      if (!n) break;
      std::u16string text(value);
      if (json) JsonSafe(text);
      values.push_back(json ? Utf8Of(text.c_str(), 1024) : XmlText(Utf8Of(text.c_str(), 1024)));
      const char* display = object->SemanticName(n);
      std::string display8 = display ? Utf16ToUtf8(AnsiToUtf16(display)) : std::string();
      if (json) JsonSafe(display8);
      names.push_back(json ? display8.substr(0, 255) : XmlText(display8));
    }
    // A semantic without a short name has no property name: passed over.
    if (values.empty() || name.empty()) continue;
    if (!json) {
      const std::string tag = (schema_ ? schema_->TargetPrefix() : std::string()) + name;
      for (size_t i = 0; i < values.size(); ++i) {
        if (withNames) {
          // With names asked for, a GML value whose display name is empty is passed over.
          if (names[i].empty()) continue;
          out += "<" + tag + " name=\"" + names[i] + "\">" + values[i] + "</" + tag + ">";
        } else {
          out += "<" + tag + ">" + values[i] + "</" + tag + ">";
        }
      }
      continue;
    }
    if (array) {
      for (size_t i = 0; i < values.size(); ++i) {
        if (!firstElement) out += i > 0 && i + 1 == values.size() ? "," : ",\n";
        firstElement = false;
        out += "{\n\"key\": \"" + name + "\",\n\"value\": \"" + values[i] + "\",\n\"name\": \"" + names[i] + "\"\n}";
      }
      continue;
    }
    // One value gives a plain string and several give an array, so a reader must expect both: a
    // and b under one code become ["a","b"].
    if (values.size() == 1) {
      out += ",\n\"" + name + "\":\"" + values[0] + "\"";
    } else {
      out += ",\n\"" + name + "\":[\"" + values[0] + "\"";
      for (size_t i = 1; i < values.size(); ++i) out += ",\"" + values[i] + "\"";
      out += "]";
    }
  }
  if (array) out += "]\n";
  Print(out);
}

// Returns 1 for a written member, 0 for an object that cannot be written, and -1 for one passed
// over because its kind has no feature type. All these tests come before the first Print, so a
// refused object leaves nothing behind.
int TGmlFeature::SaveFeatureGML(TObjectInfo* object, int allKinds) {
  if (!object || !object->Metric().Metric() || !object->Map() || !schema_) return 0;
  TMapRsc* rsc = object->Resource();
  if (!rsc || object->PolyCount() < 1 || object->PointCount(0) < 1) return 0;
  const FeatureType* type = schema_->GetFeatureType(object->Code());
  // Objects without a kind, whose code is 0, are let through without a feature type and named
  // after their layer.
  if (!type && object->Code() != 0 && !allKinds) return -1;
  const std::string prefix = schema_->TargetPrefix();
  const std::string typeName = TypeName(object, type);
  std::string out = form_ == kFormGml ? "\n<gml:featureMember" : "\n<wfs:member";
  // The prefix is declared on each member when asked for, so that a member can be read apart from
  // the collection header.
  if (memberNamespace_) {
    std::string bare = prefix;
    if (!bare.empty() && bare.back() == ':') bare.pop_back();
    out += " xmlns:" + bare + "=\"" + schema_->TargetNamespace() + "\"";
  }
  out += ">";
  out += "<" + prefix + typeName + " gml:id=\"" + Ident(object) + "\">";
  if (flags_ & kGmlNames) {
    char16_t name[1024] = {};
    if (object->ObjectNameUn(name, int(sizeof name)) && name[0]) out += "<gml:name>" + XmlText(U8(name)) + "</gml:name>";
  }
  out += "<" + prefix + typeName + "Code>" + std::to_string(object->ObjectExcode()) + "</" + prefix + typeName +
         "Code>";
  const std::string armyKey = ArmyKey(object);
  if (!armyKey.empty()) out += "<" + prefix + "ObjectKey>" + XmlText(armyKey) + "</" + prefix + "ObjectKey>";
  // Semantics and GmlGeometry print for themselves, so the text collected so far must go out
  // before them to keep the order of the elements.
  Print(out);
  if (flags_ & kGmlNames) Semantics(object, type, false);
  GmlGeometry(object);
  out.clear();
  if (object->Local() == 1 && object->IsMultiPolygon()) out += "</gml:MultiGeometry>";
  out += "</" + prefix + typeName + ">";
  out += form_ == kFormWfs ? "</wfs:member>" : "</gml:featureMember>";
  Print(out);
  return 1;
}

void TGmlFeature::JsonGeometry(TObjectInfo* object) {
  if (!(flags_ & kGmlGeometry)) {
    // No coordinates asked for: the JSON null, which readers take as a
    // feature without geometry.
    Print("\"geometry\": null,\n");
    return;
  }
  const int local = object->Local();
  const int dimension = Dimension(object);
  const int contours = object->PolyCount();
  std::string out;
  if (local == 1 && object->IsMultiPolygon()) {
    const std::vector<std::vector<int>> polygons = MultiPolygonRings(object);
    out += "\"geometry\": {\"type\":\"MultiPolygon\",\n\"coordinates\": [\n";
    // Each polygon opens two brackets, one for itself and one for its outer ring. A hole closes
    // the ring before it and opens its own, and the last ring is closed together with the polygon.
    for (size_t p = 0; p < polygons.size(); ++p) {
      out += "[\n[";
      PointArray(object, polygons[p][0], dimension, true, true, out);
      for (size_t i = 1; i < polygons[p].size(); ++i) {
        out += "],\n[";
        PointArray(object, polygons[p][i], dimension, true, true, out);
      }
      out += p + 1 == polygons.size() ? "]]\n" : "]],\n";
    }
    out += "] },\n";
  } else if (local == 1) {
    out += "\"geometry\": {\"type\":\"Polygon\",\n\"coordinates\": [\n";
    bool first = true;
    for (int n = 0; n < contours; ++n) {
      if (object->PointCount(n) <= 0) continue;
      if (!first) out += ",";
      first = false;
      out += "[\n";
      PointArray(object, n, dimension, true, true, out);
      out += "]\n";
    }
    out += "] },\n";
  } else if (local == 2 || (local == 4 && object->PointCount(0) == 1 && contours == 1)) {
    double x, y, h;
    Coordinates(object, 1, 0, x, y, h);
    char buffer[160];
    if (dimension == 3) std::snprintf(buffer, sizeof buffer, "[%.8f,%.8f,%.3f] },", y, x, h);
    else std::snprintf(buffer, sizeof buffer, "[%.8f,%.8f] },", y, x);
    out += "\"geometry\": {\"type\": \"Point\",\"coordinates\": ";
    out += buffer;
  } else {
    const bool label = local == 3 || local == 5;
    const bool multi = contours >= 2;
    if (label)
      out += multi ? "\"geometry\": { \"type\": \"MultiLineString\",\n\"coordinates\": [\n"
                   : "\"geometry\": {\n\"type\": \"LineString\",\n\"coordinates\": ";
    else
      out += multi ? "\"geometry\": { \"type\":\"MultiLineString\",\n\"coordinates\": [\n"
                   : "\"geometry\": {\n\"type\":\"LineString\",\n\"coordinates\": ";
    // With one contour the bracket opened in the loop is the coordinates array itself, and the
    // final text closes it. With several, each contour closes its own bracket and the final text
    // closes the list around them.
    bool first = true;
    for (int n = 0; n < contours; ++n) {
      // Empty contours of a label are kept, so the lines stay in step with the titles, which
      // SaveFeatureJSON lists for each contour.
      if (!label && object->PointCount(n) <= 0) continue;
      if (!first) out += ",";
      first = false;
      out += label ? "[" : "[\n";
      PointArray(object, n, label ? 2 : dimension, true, !label, out);
      if (multi) out += "]\n";
    }
    out += "] },\n";
  }
  Print(out);
}

// Each member written here ends with a comma; this is valid because SaveFeatureJSON prints the
// code member after them in all cases.
void TGmlFeature::JsonMetadata(TObjectInfo* object) {
  if (!Metadata()) return;
  std::string out;
  if (!mapId_.empty()) {
    std::string id = mapId_;
    JsonSafe(id);
    out += "\"mapid\": \"" + id + "\",\n";
  }
  const HOBJ handle = HandleOf(object);
  if (flags_ & (kGmlPerimeter | kGmlPerimeterHeight)) {
    const bool plain = flags_ & kGmlPerimeter;
    const double length = plain ? mapLength(handle) : mapLengthWithHeight(document_, handle);
    const double square = plain ? mapSquare(handle) : mapSquareWithHeight(document_, handle);
    if (length != 0) out += Fixed("\"perimeter\": %.3f,\n", length);
    if (square != 0) out += Fixed("\"area\": %.3f,\n", square);
  }
  if (flags_ & kGmlCenter) {
    double x = 0, y = 0;
    if (mapGetObjectCenter(document_, handle, &x, &y)) {
      // The centre is given in WGS 84 degrees whatever user system is set, unlike the first point
      // below, which is moved into that system.
      mapPlaneToGeoWGS84(document_, &x, &y);
      out += Fixed("\"objectcenterx\": %.9f,", x * 180 / 3.141592653589793);
      out += Fixed("\"objectcentery\": %.9f,\n", y * 180 / 3.141592653589793);
    }
  }
  if (flags_ & kGmlFirstPoint) {
    double x = object->XPlane(1, 0), y = object->YPlane(1, 0);
    mapPlaneToGeoWGS84(document_, &x, &y);
    if (system_) mapGeoWGS84ToUserGeo(system_, &x, &y);
    out += Fixed("\"objectfirstpointx\": %.9f,", x * kDegrees);
    out += Fixed("\"objectfirstpointy\": %.9f,\n", y * kDegrees);
  }
  if (flags_ & kGmlScales)
    out += "\"topscale\": " + std::to_string(uint32_t(object->TopScale())) + ",\"bottomscale\": " +
           std::to_string(uint32_t(object->BotScale())) + ",\n";
  if ((flags_ & kGmlKindKey) && schema_ && object->Code()) {
    TMapRsc* rsc = object->Resource();
    std::string key = rsc && rsc->GetObjKey(object->Code()) ? rsc->GetObjKey(object->Code()) : "";
    JsonSafe(key);
    out += "\"key\": \"" + key + "\",";
  }
  if (flags_ & kGmlHeightType) out += object->GetHeightType() ? "\"HeightType\": 0," : "\"HeightType\": 1,";
  Print(out);
}

// The result values are those of SaveFeatureGML. The schema may be missing here, and then no
// object is passed over for its kind. first must be nonzero for the first feature of the array, or
// a stray comma opens it.
int TGmlFeature::SaveFeatureJSON(TObjectInfo* object, int allKinds, int first) {
  if (!object || !object->Metric().Metric() || !object->Map()) return 0;
  TMapRsc* rsc = object->Resource();
  if (!rsc || object->PolyCount() < 1 || object->PointCount(0) < 1) return 0;
  const FeatureType* type = schema_ ? schema_->GetFeatureType(object->Code()) : nullptr;
  if (schema_ && !type && object->Code() != 0 && !allKinds) return -1;
  std::string style;
  // The style is made before anything is printed. An object refused for want of a style therefore
  // leaves neither a comma nor half a feature.
  if ((flags_ & kGmlStyle) && !SaveStyle(object, style) && (flags_ & kGmlStyleOnly)) return 0;
  if (!first) Print(",\n");
  Print("{\"type\":\"Feature\",\n");
  DFRAME frame;
  if ((flags_ & kGmlFrame) && mapObjectFrame(HandleOf(object), &frame)) {
    for (double* corner : {&frame.X1, &frame.X2}) {
      double* other = corner == &frame.X1 ? &frame.Y1 : &frame.Y2;
      mapPlaneToGeoWGS84(document_, corner, other);
      if (system_) mapGeoWGS84ToUserGeo(system_, corner, other);
      *corner *= kDegrees;
      *other *= kDegrees;
    }
    char buffer[160];
    // The corners are written easterly value first, in the same order as the coordinates.
    std::snprintf(buffer, sizeof buffer, "\"bbox\": [%.9f, %.9f, %.9f, %.9f],\n", frame.Y1, frame.X1, frame.Y2,
                  frame.X2);
    Print(buffer);
  }
  JsonGeometry(object);
  if (!style.empty()) Print(style);
  std::string out = "\"properties\":{\n";
  // An object with key 0 gets no id at all, as its identifier would not tell it from others.
  if (object->ObjectKey() != 0) out += "\"id\":\"" + Ident(object) + "\",\n";
  Print(out);
  JsonMetadata(object);
  out.clear();
  const int local = object->Local();
  if (local == 3 || local == 5) {
    const int contours = object->PolyCount();
    auto quoted = [&](int n) {
      char16_t text[1024] = {};
      object->GetTextUn(text, int(sizeof text), n);
      return "\"" + JsonU8(text) + "\"";
    };
    out += "\"title\":";
    // One contour gives a plain string and several give an array with one text for each contour.
    if (contours <= 1) {
      out += quoted(0);
    } else {
      out += "[";
      for (int n = 0; n < contours; ++n) out += (n ? "," : "") + quoted(n);
      out += "]";
    }
    out += ",\n";
  }
  const std::string armyKey = ArmyKey(object);
  if (!armyKey.empty()) {
    std::string safe = armyKey;
    JsonSafe(safe);
    out += "\"key\":\"" + safe + "\",";
  }
  // The code is written without a condition and without a comma behind it. The members before it
  // end with a comma and those after it start with one, so any of them may be absent.
  out += "\"code\":" + std::to_string(object->ObjectExcode());
  if ((flags_ & kGmlNames) && schema_) {
    char16_t layer[256] = {};
    object->SegmentName(layer, int(sizeof layer));
    out += ",\"layer\":\"" + JsonU8(layer) + "\"";
    const std::string typeName = TypeName(object, type);
    if (!typeName.empty()) {
      std::string safe = typeName;
      JsonSafe(safe);
      out += ",\"layerid\":\"" + safe + "\"";
    }
    std::string prefix = schema_->TargetPrefix();
    if (!prefix.empty() && prefix.back() == ':') prefix.pop_back();
    out += ",\"schema\":\"" + prefix + "\"";
    char16_t name[1024] = {};
    if (object->ObjectNameUn(name, int(sizeof name)) && name[0]) out += ",\n\"name\":\"" + JsonU8(name) + "\"";
  }
  Print(out);
  if ((flags_ & kGmlNames) && schema_) Semantics(object, type, true);
  Print("} }");
  return 1;
}

std::string TGmlFeature::ArmyKey(TObjectInfo* object) {
  if (!object->Map() || !object->Map()->IsSiteArmy()) return {};
  char value[1025] = {};
  // The buffer has one byte more than the length passed on, and it starts zeroed, so the text ends
  // with a zero even when the value fills the 1024 bytes.
  if (!object->SemanticCodeValueName(kArmyKeySemantic, value, 1024, 1)) return {};
  return value;
}

// Copies colours, weight, dash and opacity from one drawing record into the style. Fields the
// record does not give keep their values, so a set of primitives adds up, with later ones
// replacing earlier ones.
void TGmlFeature::SetupPrimitive(TJsonStyle& style, int function, const char* parameters, int length) {
  // The words the function reads; a record too short for them gives nothing.
  const auto word = [&](int i, int32_t& v) {
    // Word i takes the bytes from 4i to 4i + 3, so word 3 needs a record of at least 16 bytes. The
    // copy by memcpy avoids reading an integer from an unaligned address.
    if (!parameters || length < 4 * (i + 1)) return false;
    std::memcpy(&v, parameters + 4 * i, 4);
    return true;
  };
  const auto line = [&]() {
    int32_t colour, weight;
    if (!word(0, colour) || !word(1, weight)) return false;
    // The mask keeps the lowest three bytes, so a colour that was read is not negative; SetupStyle
    // and SaveStyle take a negative one as not set.
    style.LineColor = colour & 0xFFFFFF;
    // Weights are divided by 250 and kept from becoming 0: 500 gives 2, 749 also gives 2, and 100
    // gives 1.
    style.Weight = weight > -250 && weight < 250 ? 1 : weight / 250;
    return true;
  };
  const auto dash = [&]() {
    int32_t d, g;
    if (!word(2, d) || !word(3, g)) return;
    style.Dash = d;
    style.Gap = g;
  };
  const auto fill = [&]() {
    int32_t colour;
    if (!word(0, colour)) return false;
    style.FillColor = colour & 0xFFFFFF;
    return true;
  };
  int32_t v;
  // The functions are grouped by the layout of their records. Opacity stands in word 3, 4 or 6
  // depending on the function, and functions not listed leave the style unchanged.
  switch (function) {
    case 128: case 130: case 131: case 134: case 140: case 145: line(); break;
    case 129: case 132: case 133: case 148:
      if (line()) dash();
      break;
    case 135: case 136: case 138: case 164: fill(); break;
    case 167:
      if (fill() && word(3, v)) style.Opacity = v;
      break;
    case 168:
      if (line() && word(4, v)) style.Opacity = v;
      break;
    case 169:
      if (line()) {
        if (word(6, v)) style.Opacity = v;
        dash();
      }
      break;
    default: break;
  }
}

// A true result means only that a record was read. It may have set no colour, so SaveStyle still
// has to look at the colours.
bool TGmlFeature::SetupStyle(TObjectInfo* object, TJsonStyle& style) {
  TMapRsc* rsc = object->Resource();
  const int incode = object->Code();
  if (!rsc || incode <= 0) return false;
  const HRSC handle = reinterpret_cast<HRSC>(rsc);
  const int function = mapGetRscPrintObjectFunction(handle, incode);
  const char* parameters = mapGetRscPrintObjectParameters(handle, incode);
  const int length = mapGetRscPrintObjectParametersSize(handle, incode);
  if (function <= 0 || !parameters || length <= 0) return false;
  if (function == 147) {
    // A set of primitives: the count at byte 8, then each primitive's
    // length and function before its parameters; every step stays inside
    // the record.
    if (length < 12) return false;
    uint16_t count;
    std::memcpy(&count, parameters + 8, 2);
    int at = 12;
    for (int i = 0; i < count && at + 4 <= length; ++i) {
      uint16_t size, number;
      std::memcpy(&size, parameters + at, 2);
      std::memcpy(&number, parameters + at + 2, 2);
      const int start = at + 4;
      // The length named by a primitive is cut to what is left of the record, so a wrong length
      // cannot lead the reading past its end.
      const int room = std::min(int(size), length - start);
      if (room < 0) break;
      SetupPrimitive(style, number, parameters + start, room);
      if (size == 0) break;
      // The size does not include the four bytes of the head. A primitive at byte 12 with size 8
      // has its parameters at 16 to 23, and the next head starts at 24.
      at = start + size;
    }
  } else {
    SetupPrimitive(style, function, parameters, length);
  }
  // Colours are palette numbers: the palette entry with its red and blue
  // bytes exchanged. A number past the palette is a colour of its own.
  const int colours = std::min(256, rsc->GetRscColorCount());
  const auto resolve = [&](int32_t& colour) {
    if (colour < 0) return;
    // Palette numbers count from 0 in the record and from 1 in the call, hence the + 1. The
    // exchange turns 0x112233 into 0x332211, the order that the # notation in SaveStyle needs.
    const uint32_t c = colour < colours ? mapGetRscColor(handle, uint32_t(colour) + 1, 1) : uint32_t(colour);
    colour = int32_t(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
  };
  resolve(style.LineColor);
  resolve(style.FillColor);
  return true;
}

// Appends a style member to pool and returns 1, or returns 0 with pool unchanged. Labels, kinds 3
// and 5, have no style, so they are left out of an export of styled objects only.
int TGmlFeature::SaveStyle(TObjectInfo* object, std::string& pool) {
  const int local = object->Local();
  char buffer[128];
  if (local == 0 || local == 1) {
    TJsonStyle style;
    if (!SetupStyle(object, style)) return 0;
    if (style.LineColor < 0 && style.FillColor < 0) return 0;
    pool += "\"style\":{";
    if (style.FillColor >= 0) {
      std::snprintf(buffer, sizeof buffer, "\"fillColor\": \"#%06x\"", unsigned(style.FillColor));
      pool += buffer;
      // Opacity is held in percent and written as a fraction: 40 becomes 0.40. From 100 on it is
      // left out, since fully opaque is what a reader assumes.
      if (style.Opacity <= 99) {
        std::snprintf(buffer, sizeof buffer, ",\n\"fill-opacity\": \"%.2f\"", style.Opacity / 100.0);
        pool += buffer;
      }
    }
    if (style.LineColor >= 0) {
      if (style.FillColor >= 0) pool += ",\n";
      if (style.Opacity <= 99) {
        std::snprintf(buffer, sizeof buffer, "\"opacity\": \"%.2f\",\n", style.Opacity / 100.0);
        pool += buffer;
      }
      std::snprintf(buffer, sizeof buffer, "\"color\": \"#%06x\",\n\"weight\": \"%u\"", unsigned(style.LineColor),
                    unsigned(style.Weight));
      pool += buffer;
    }
    // A dash pattern needs both lengths, so with either of them at 0 the line is drawn solid.
    if (style.Dash != 0 && style.Gap != 0) {
      std::snprintf(buffer, sizeof buffer, ",\n\"dashArray\": \"%u,%u\"\n", unsigned(style.Dash), unsigned(style.Gap));
      pool += buffer;
    }
    pool += "},\n";
    return 1;
  }
  // Points are drawn as an icon whose file name is the object's key in the classifier. The anchor
  // 16, 16 is the middle of the 32 by 32 image, so the icon is centred on the point.
  if (local == 2 || local == 4) {
    TMapRsc* rsc = object->Resource();
    if (!rsc || object->Code() <= 0) return 0;
    const char* key = mapGetRscObjectKey(reinterpret_cast<HRSC>(rsc), object->Code());
    if (!key || !key[0]) return 0;
    std::string safe = key;
    JsonSafe(safe);
    pool += "\"style\":{\"icon\": {\n\"iconSize\": [32, 32],\n\"iconAnchor\": [16, 16],\n";
    // The doubled escapes leave two backslashes in the output, which JSON reads as one.
    pool += "\"iconUrl\": \"32\\\\ffffff\\\\" + safe + ".png\"}\n},\n";
    return 1;
  }
  return 0;
}

}  // namespace kst
