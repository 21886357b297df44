// The object handle (TObjectInfo): the caller's working copy of one object
// of a vector map: its address (map, sheet, object number), a private copy
// of its stored header, editors over private copies of its metric,
// semantics and graphic description with their change flags, its vector
// record, the register of shared vertices moved while editing, and the
// handle's last error code. Every object operation of the library goes
// through a handle.
#ifndef KST_OBJECTS_OBJINFO_H
#define KST_OBJECTS_OBJINFO_H

#include <cstdint>
#include <cstring>
#include <vector>

#include "kstdefs.h"
#include "kstmap/objsemantics.h"
#include "objects/kst_dataedit.h"
#include "objects/kst_objdesc.h"
#include "objects/kst_objdraw.h"
#include "objects/kst_objmap.h"
#include "objects/kst_objwrite.h"
#include "objects/kst_pointregister.h"
#include "objects/kst_semantic.h"
#include "vectormap/kst_objectsource.h"

namespace kst {

class TMap;
class TMapRsc;
class TObjectGroup;
class TTranslate;

// The address of a stored object.
struct MAPOBJDESC {
  TMap* Map;
  int32_t List;
  int32_t Object;
};

// A semantic's description for the object's kind, as a caller receives it.
using SEMANTICTYPE = ::SEMANTICTYPE;

#pragma pack(push, 1)
struct SEMANTICTYPEEX {
  int32_t Code;
  int32_t Type;
  int32_t Reply;
  int32_t Enable;   // 3 series-limiting, 2 obligatory, 1 possible or service, 0 not allowed
  int32_t Service;
  char Name[32];
  char Unit[8];
  int32_t Reserve;
  double Minimum;
  double Default;
  double Maximum;
  int32_t Size;
  int32_t Decimal;
  char ShortName[16];
};
#pragma pack(pop)
static_assert(sizeof(SEMANTICTYPE) == 88);
static_assert(sizeof(SEMANTICTYPEEX) == 112);

// Change summary bits (IsDirty).
enum : int {
  kDirtyHead = 0x01, kDirtyMetric = 0x02, kDirtySemantic = 0x04, kDirtyDraw = 0x08, kDirtyVector = 0x10,
};

// Error codes the handle keeps.
enum : int {
  kObjErrMemory = 60001, kObjErrNoData = 60005, kObjErrParm = 60040, kObjErrNoSheet = 60102,
  kObjErrNoName = 60105, kObjErrCut = 60113,
};

class KST_EXPORT TObjectInfo {
 public:
  TObjectInfo();
  TObjectInfo(TMap* map, int list, int kind, int text);
  TObjectInfo(TMap* map, TObjectDesc desc, TObjectData data, TObjectSemn semn, int list, int number,
              TObjectDraw draw);
  explicit TObjectInfo(MAPOBJDESC* address);
  explicit TObjectInfo(TObjectInfo* other);
  ~TObjectInfo();
  // Copies hold records of their own (the whole object, its change flags,
  // register, vector record, header-changed flag and error code).
  TObjectInfo(const TObjectInfo& other);
  TObjectInfo& operator=(const TObjectInfo& other);

  // ---- Handle, reading and copying ----------------------------------------
  void InitObject();
  TObjectInfo* Object(TMap* map, int list, int number);
  TObjectInfo* Object(MAPOBJDESC* address);
  TObjectInfo* Object(TObjectInfo* other, int subject = -1);
  TObjectInfo* Object(TMap* map, TObjectDesc desc, TObjectData data, TObjectSemn semn, int list, int number,
                      TObjectDraw draw);
  int CopyData(TObjectDesc desc, TObjectData data, TObjectSemn semn, TObjectDraw draw, int subject);
  void DeleteData();
  int CreateDesc();
  int CreateSemn();
  int CreateDraw();
  int CreateData(int kind, int text);
  // A new, empty object on the map (sheet forced into range).
  int CreateObject(TMap* map, int list, int kind, int text);
  int ListNumber(int list);
  int ChangeMap(TMap* target, int list);
  uint32_t GetKind() const;
  int IsDirty() const;
  int Revert();
  int IsObjectSet();

  // Inline accessors.
  TMap* Map() const { return map_; }
  int ListNumber() const { return list_; }
  int ObjectNumber() const { return number_; }
  int ObjectNumber(int n) { return number_ = n < 0 ? 0 : n; }
  int Code() const { return desc_.Code(); }
  int Local() const { return desc_.Local(); }
  int Error() const { return error_; }
  int Error(int code) { return error_ = code; }
  int Is3D() const { return IsMetric3D(GetKind()) ? 1 : 0; }
  int IsMultiPolygon() const { return metric_.Metric() ? metric_.Flags() & kMetricMulti ? 1 : 0 : 0; }
  int IsHead() const { return desc_.Ident() ? 1 : 0; }
  FVSPR* Head() { return desc_.Ident(); }
  TObjectDesc& Desc() { return desc_; }
  TDataEdit& Metric() { return metric_; }
  TSemnEdit& Semantic() { return semn_; }
  TDrawEdit& Draw() { return draw_; }
  TPointRegister& Register() { return register_; }
  double OriginX() const { return originX_; }
  double OriginY() const { return originY_; }
  int HeadChanged() const { return headChanged_; }
  int HeadChanged(int f) { return headChanged_ = f ? 1 : 0; }
  // Stores (record given) or clears the vector record and the header's bit.
  int SetVector(const VECDATA* record);
  TMapRsc* Resource() const;

  // ---- Frames and coordinate forms ---------------------------------------
  int ObjectFrame(DFRAME& frame, int rebuild);
  int ObjectFramePlane(DFRAME* frame);
  // TDataEdit::IsClosedSubject(0) of the metric, kept while the metric is
  // unchanged (the editor's cursor is not moved when kept).
  int MainContourClosed();
  int ViewObjectFramePlane(DFRAME* frame, int rebuild);
  int GeoToPlane(TDataEdit& edit);
  int PlaneToGeo(TDataEdit& edit);
  int GetObjectPlanePoint(DOUBLEPOINT& point, int k, int n);
  // ---- nearest point on the sides, document plane (kst_datanear.cpp) ----
  // The point of the sides of subobject n (all subobjects for n below 0)
  // nearest to (x, y), both in document plane metres: the side's number as
  // TDataEdit::SeekNearVirtualPoint gives it, 0 without map, metric or out.
  int SeekNearVirtualPoint(double x, double y, DOUBLEPOINT* out, int n);
  // The vertex of subobject n (every subobject for n below 0) nearest to
  // (x, y) in document plane metres; 0 without a map, metric or point.
  int SeekNearPoint(double x, double y, int n);
  // The point at a distance in metres along subobject n from point k
  // (backwards for a negative distance), in document plane metres: the
  // number of the side's lower point or of the vertex reached; 0 with the
  // end point when the distance runs past the end. Sides are measured as
  // ConventionalSideLength does; the InMap form measures in the plane of
  // the stored coordinates.
  int SeekVirtualPointByDistance(int k, double dist, DOUBLEPOINT* out, int n);
  int SeekVirtualPointByDistanceInMap(int k, double dist, DOUBLEPOINT* out, int n);
  double HPlane(int k, int n);
  int SplineFlag();
  int SplineFlag(int kind);
  int StructControl();

  // ---- Identity and classification ---------------------------------------
  uint32_t ObjectKey() const { return desc_.Key(); }
  uint32_t ObjectExcode();
  uint32_t GetObjectExcodeAndDelete();
  const char* ObjectName();
  int ObjectNameUn(char16_t* buffer, int size);
  int ObjectNameSize() const { return 31; }
  int ObjectComment(char16_t* buffer, int size);
  int SegmentNumber() const { return desc_.Segment(); }
  const char* SegmentName();
  int SegmentName(char16_t* buffer, int size);
  int SegmentNameSize() const { return 31; }
  const char* LocalName(int local, int language);
  int LocalNameUn(int local, int language, char16_t* buffer, int size);
  int LocalNameSize() const { return 16; }
  int ListName(char16_t* buffer, int size);
  const char* ListName();
  int ObjectGUID(char* buffer, int size);
  int CheckOjectGUID();
  int ObjectScale(int flag);
  int ObjectPress(int flag);
  int TopScale();
  int BotScale();
  int TopScale(int scale);
  int BotScale(int scale);
  int ClearBotTop();
  static int InsideObjectList(const DFRAME& object, const DFRAME& sheet);
  int GetObjectFormType();
  int SetObjectFormType(int type);
  int ShowObjectBySemantic();
  int GetVector(VECDATA* record);
  int RegisterDrawObject(int layer, int local);
  int RegisterObject(int excode, int local);
  int DescribeObject(int incode, int adapt);
  int RegisterObjectByKey(const char* key);
  int SetObjBySpecialKey(const char* key);
  int SetObjBySpecialKeyEx(const char* key);
  int RedefineObject();

  // ---- header, label texts and own graphic description (kst_objattr.cpp, kst_objlabel.cpp) ----
  // The layer, only for internal code 0 and a layer of 0 or more.
  int SetSegmentNumber(int layer);
  // The classifier key of the internal code; "" without one.
  const char* ObjectRscKey();
  // Converts the metric to another storage kind (normalised unless the
  // storage keeps 32-bit integers); the new kind or 0.
  int ChangeKind(int kind);
  int SubjectVerticalAlignmentFlag();
  int SubjectVerticalAlignmentFlag(int on);
  // Sets state bit 7 to bit 0 of the flag; answers that bit.
  int ShowObjectBySemantic(int flag);
  int BotTopUniqueness() const { return desc_.Ident() && desc_.IsBotTop() ? 1 : 0; }
  // The kind's scale or press flag, or the header's for internal code 0.
  int GetObjectScale();
  int GetObjectPress();
  // The number of the first semantic with the code; 0 for none or code <= 0.
  int SemanticNumber(int code);
  int AppendSemanticUnicode(int code, const char16_t* text, int size);
  // Label text of subobject n (the editor placed on it first).
  char* GetText(char* buffer, int size, int n);
  int GetTextUn(char16_t* buffer, int size, int n);
  char* PutText(const char* text, int n);
  char* PutTextUnicode(const char16_t* text, int n);
  int IsUnicodeText() const { return metric_.Metric() && metric_.IsUnicodeText() ? 1 : 0; }
  int GetTextLengthMkm(int n);
  int GetTextHeightMkm();
  int GetTextHorizontalAlign(int n);
  int GetTextVerticalAlign(int n);
  int PutTextHorizontalAlign(int align, int n);
  int PutTextVerticalAlign(int align, int n);
  int IsDrawObject() const { return draw_.Address() ? 1 : 0; }
  int DrawCount() const { return draw_.Address() ? draw_.Count() : 0; }
  int DrawImage(int n);
  char* DrawParameters(int n);
  int DrawLength(int n);
  int AppendDraw(int function, const char* parameters);
  int ClearDraw();
  int DeleteDraw(int n);
  // 1 when every line subobject has 2 points or more and every area
  // subobject 4 or more; each short one is reported in the map's log.
  int CheckMetricStructure();
  // Writes the object's line (external code, localization, key), the
  // current subobject when `subject` is set, and the text into the map's
  // log; kind is the log entry's marker. 0 without a map, storage or sheet.
  int ErrorMessage(const char16_t* text, int kind, int subject);
  int ErrorMessage(const char* text, int kind, int subject);
  // Visibility bounds of the object's own (state bit 2 set): the chosen
  // scale-row entry, 0 without an active classifier.
  int SetOwnTopScale(int scale);
  int SetOwnBotScale(int scale);

  // ---- Reading semantics -------------------------------------------------
  int SemanticAmount();
  int SemanticCode(int n);
  int IsSemanticUnicode(int n);
  char* SemanticValue(int n, char* buffer, int size);
  int SemanticValueUnicode(int n, char16_t* buffer, int size);
  char* SemanticBlockValue(TSemBlock* block, char* buffer, int size);
  int SemanticBlockValueUn(TSemBlock* block, char16_t* buffer, int size);
  double SemanticDoubleValue(int n);
  double SemanticLongValue(int n);
  int SemanticCodeValue(int code, char* buffer, int size, int k);
  int SemanticCodeValueUn(int code, char16_t* buffer, int size, int k);
  double SemanticCodeDoubleValue(int code, int k);
  int SemanticValueName(int n, char* buffer, int size);
  int SemanticValueNameUnicode(int n, char16_t* buffer, int size);
  int SemanticCodeValueName(int code, char* buffer, int size, int k);
  int SemanticCodeValueNameUn(int code, char16_t* buffer, int size, int k);
  int SemanticValueFullName(int n, char* buffer, int size);
  int SemanticValueFullNameUnicode(int n, char16_t* buffer, int size);
  int SemanticString(int n, char* buffer, int size);
  int SemanticStringUnicode(int n, char16_t* buffer, int size);
  int SemanticStringLength(int n);
  const char* SemanticName(int n);
  int SemanticFullName(int n, char16_t* buffer, int size);
  int SemanticClassificatorCount(int code);
  const char* SemanticClassificatorName(int code, int i);
  int SemanticClassificatorCode(int code, int i);
  int SemanticDescribe(SEMANTICTYPE* type, int code);
  int SemanticDescribeEx(SEMANTICTYPEEX* type, int code);
  int CurrentSemanticNumber() const { return semn_.CurrentNumber(); }

  // ---- Changing semantics ------------------------------------------------
  int AppendSemantic(int code, const char* text, int size);
  int AppendSemantic(TSemBlock& block);
  int AppendSemanticDouble(int code, double& value);
  int AppendSemanticLong(int code, int32_t value);
  int SetSemanticValue(int n, const char* text, int size);
  int SetSemanticValueUnicode(int n, const char16_t* text, int size);
  int SetSemanticCode(int n, int code);
  int DeleteSemantic(int n);
  int AlignSemantic();
  int GetSemanticValueByFormula(TMapRsc* rsc, int code, TSemBlock& block, char16_t* text, int size);
  int UpdateSemanticByFormula(int all);
  int AppendDefaultSemantic();
  int AppendMustSemantic();
  int IsAvailableSemantic();
  int AvailableSemantic(int* codes, int max);
  int AvailableSemanticCount();
  int AvailableSemanticCode(int i);
  int AvailableMustSemantic(int32_t* codes, int max);

  // ---- Point editing -----------------------------------------------------
  // Point k of subobject n in the document's plane: 1, or 0 without it.
  int GetPlanePoint(DOUBLEPOINT& point, int k, int n) {
    double xs, ys;
    if (!metric_.PointXY(k, n, xs, ys)) return 0;
    return StoredToDocPlane(xs, ys, point);
  }
  // The points of subobject n in the document's plane, as GetPlanePoint
  // gives them one by one, up to the first that cannot be converted: their
  // count.
  int PlanePoints(int n, std::vector<DOUBLEPOINT>& out);
  int GetGeoPoint(DOUBLEPOINT& point, int k, int n);
  int GetGeoPoint(DOUBLEPOINT& point, double& h, int k, int n);
  int GetObjectGeoPoint(DOUBLEPOINT& point, int k, int n);
  int GetGeoPointWGS84(DOUBLEPOINT& point, int k, int n);
  int GetGeoPointWGS84(DOUBLEPOINT& point, double& h, int k, int n);
  int AppendPointPlane(double x, double y, int n);
  int AppendPointPlane3D(double x, double y, double h, int n);
  int AppendObjectPointPlane(double x, double y, int n);
  int AppendPointGeo(double b, double l, int n);
  int AppendPointObjectGeo(double b, double l, int n);
  int AppendPointGeoWGS84(double b, double l, int n);
  int AppendPointGeoWGS843D(double b, double l, double h, int n);
  int InsertPointPlane(double x, double y, int k, int n);
  int InsertPointGeo(double b, double l, int k, int n);
  int UpdatePointPlane(double x, double y, int k, int n);
  int UpdatePointPlane(double x, double y, double h, int k, int n);
  int UpdatePointGeo(double b, double l, int k, int n);
  int UpdatePointGeo(double b, double l, double h, int k, int n);
  int UpdatePointPlaneInMap(double& x, double& y, int k, int n, double tolerance, int kind);
  int UpdatePointPlane3DInMap(double& x, double& y, double& h, int k, int n, double tolerance, int kind);
  int XPlane(double x, int k, int n);
  int YPlane(double y, int k, int n);
  int HPlane(double h, int k, int n);
  int RoundPoint(double& x, double& y);
  int RoundObject();
  int LinearFilter(double tolerance);
  int DeleteEqualPoint(double tolerance, int heights);
  int DeletePart(int first, int last, int n);
  int Abridge(int n, int mode);
  int CreateSubject();
  int InsertSubject(int n);
  int SetFirstPoint(int k, int n);
  int SetTopoTranslate(TTranslate* t);
  int PutDataPlane(TDataEdit& out);
  int PutDataObjectPlane(TDataEdit& out);
  int GetDataPlane(TDataEdit& in);
  int GetDataGeo(TObjectInfo& other);

  // ---- Writing, placing and deleting --------------------------------------
  // Writes the handle into its map (TObjectMapWriter::WriteObjectHandle, or
  // CommitToMap into the sheet files): non-zero on success, 0 without a map.
  int Commit(int changedOnly = 1);
  int CommitNewObject(int list, int& done);
  int CommitWithPlaceExcept(int all, int list);
  int CommitWithPlace(int all, int list) { return CommitWithPlaceExcept(all, list); }
  int CommitAsNew();
  int Delete();
  int Undelete();
  int ObjectUpDownState() const;
  // Whether the object's text or vector sign is stretched along its metric.
  int IsObjectStretch();
  int UpdateObjectUp();
  int UpdateObjectDown();
  int UpdateObjectNormal();
  // Back copies and the edit journal.
  int RestoreBackObject(int32_t date, int32_t time);
  int RestoreBackObjectByAction(int action);
  int RestoreBackObject(int copy);
  int ReadObjectCopyByNumber(int n);
  int ReadObjectCopy(int n, FVSPR& head, int current);
  int DeleteObjectCopy(int n);
  int DeleteObjectCopyToNumber(int n);
  // ---- Commit into the vector map ----
  // Commit on a vector map (WriteObjectHandle -1): the handle's changed
  // parts (all with changedOnly 0) go to TMap::UpdateObject, a new object to
  // TMap::AppendObject. The result of that call, 0 on failure.
  int CommitToMap(int changedOnly);

  // ---- Points, measures and geometry of the C interface (kst_objmeasure.cpp) ----
  int PolyCount() const { return metric_.Metric() ? metric_.SubjectCount() + 1 : 0; }
  int PointCount(int n);
  // One coordinate of GetPlanePoint or GetGeoPoint; 0.0 when that fails.
  double XPlane(int k, int n) { return PlaneAxis(k, n, false); }
  double YPlane(int k, int n) { return PlaneAxis(k, n, true); }
  // XPlane or YPlane answered from the points kept since the last read of
  // that subobject: true with the value, false (nothing changed) when they
  // do not answer.
  inline bool KeptPlaneAxis(int k, int n, bool y, double& v);
  double BGeo(int k, int n);
  double LGeo(int k, int n);
  int DeletePoint(int k, int n);
  int GetHeightType() const { return metric_.Metric() && (metric_.Flags() & kMetricRelative) ? 1 : 0; }
  int SetHeightType(int relative) { return metric_.Metric() ? metric_.SetHeightType(relative) : 0; }
  int GetSubjectMultiFlag(int n) const { return metric_.Metric() ? metric_.Data().GetSubjectMultiFlag(n) : 0; }
  int SetSubjectMultiFlag(int n, int value);
  // 1 when subobject n can be measured on the ellipsoid: the map stores
  // geodetic coordinates, or its first point survives the trip to geodetic
  // coordinates and back within 2 stored units.
  int CheckGeoSubject(int n);
  // The conventional-calculation flag of the document that shows the map.
  int IsConventional() const;
  // Side N runs from point N to point N + 1, the last to point 1; mode 0
  // measures in the document's plane, else on the ellipsoid where the map
  // allows.
  double SideLength(int side, int n, int mode);
  // Plane distance of two points; lengths under 0.001 count as 0.
  double SectionLength(const DOUBLEPOINT& a, const DOUBLEPOINT& b);
  // Distance of two geodetic points (B, L) in a transverse Mercator system
  // on their mean longitude; flag 0 measures on the ellipsoid of the
  // document (else the map's), otherwise on WGS 84.
  double SectionLengthGeo(const DOUBLEPOINT& a, const DOUBLEPOINT& b, int flag);
  // 1 when the frames in document plane metres overlap or touch once the
  // other's frame is widened by tolerance on every side.
  int IsCrossObjectFrame(TObjectInfo* other, double tolerance);
  // The localization (low 4 bits of the header's byte), 0 without a header.
  int ObjectLocal() const { return desc_.Ident() ? desc_.Local() & 0x0F : 0; }
  double ConventionalSideLength(int side, int n);
  double SideAzimuth(int side, int n, int mode);
  double SideDirection(int side, int n);
  double Square(int inMap, int n);
  // The area on the ellipsoid (whole object for n below 0) when
  // CheckGeoSubject allows it, else the plane area in square stored units;
  // the zone-wise form reports error 60015 when its computation fails.
  double SquareReal(int n);
  double SquareRealByZone(int n);
  double ConventionalSquare(int n);
  double LengthReal(int n, int mode);
  double LengthInMap();
  double SubjectLengthInMap(int n);
  double ConventionalSubjectLength(int n);
  double LengthToPoint(const DOUBLEPOINT& point);
  // The point of subobject n (every subobject for n below 0) nearest to
  // the other's main contour, or to any of its contours when the other is
  // an area of several: its number, with the distance (on the ellipsoid
  // when flag is set and the map is geodetic) and the nearest point of the
  // other; 0 when none.
  int DistanceObject(TObjectInfo* other, int n, double* dist, DOUBLEPOINT* point, int flag);
  // The shorter of the two ways, with the nearest point of each; 1e8 when
  // nothing can be measured.
  double DistanceObject(TObjectInfo& other, DOUBLEPOINT& mine, DOUBLEPOINT& theirs);
  // Moves every point by an offset in plane metres.
  int RelocateObject(const DOUBLEPOINT& offset);
  // Rotate (counter-clockwise as drawn for a positive angle) and scale
  // about a centre in document plane metres; a scale factor at most 1e-6 in
  // size counts as 1 in ScopeAndRelocateObject.
  int RotateObject(const DOUBLEPOINT& centre, double angle);
  int ScopeObject(const DOUBLEPOINT& factors, const DOUBLEPOINT& centre);
  int ScopeAndRelocateObject(const DOUBLEPOINT& factors, const DOUBLEPOINT& centre, const DOUBLEPOINT& offset);
  // The metric becomes the great circle between two geodetic points, a
  // point per 0.15 degree of longitude (at most 450); the longitudes are
  // brought to one side of the 180 degree meridian in place.
  int BuildOrthodrome(DOUBLEPOINT& first, DOUBLEPOINT& second);
  // Inserts the points where this object crosses the other (every pair of
  // subobjects); the number inserted. A null other sets error 60040.
  int InsertPointCross(TObjectInfo* other);
  // Joins into this line or area the metrics of the group's other members
  // that touch it (through the union engine of ObjectUnionAccess), member
  // after member, the scan starting again after each join; with `remove`
  // set each joined member is deleted from the map at once. The group then
  // holds this object and the members not joined. precision: the join
  // tolerance in plane metres when larger than the map's own. 1 joined
  // (the metric replaced, not committed), 0 nothing joined or failure
  // (error 60109 when the union went over its limits; the metric and the
  // group unchanged), -1 cancelled through the progress window (message
  // 0x590).
  int UnionGroupData(double precision, TObjectGroup* group, int remove);

 private:
  friend class TPointRegister;
  void Empty();
  // The facts of the map for the handle's sheet; the defaults (stored
  // values are plane metres) without a map or while the map gives none.
  // Kept in the handle while the map, its storage, the sheet and the map's
  // FactsState stay the same, and read again when any of them changes.
  const MetricMapPlane& Facts() const {
    const KeptFacts& k = facts_;
    if (map_ && k.map == map_ && k.sheet == list_ && k.storage == map_->GetStorage() &&
        (k.mapRevision ? *k.mapRevision == k.mapSeen && (!k.storageState || *k.storageState == k.storageSeen)
                       : k.state == map_->FactsState()))
      return k.facts;
    return ReadFacts();
  }
  const MetricMapPlane& ReadFacts() const;
  // The document's system while the map is shown translated into it, null
  // otherwise (kept with the facts).
  TTranslate* ViewTranslate() const {
    Facts();
    return facts_.view;
  }
  // Stored point k of subobject n and the conversions of the stored form.
  int StoredToMapPlane(double xs, double ys, double& x, double& y);
  int StoredToMapPlane(const MetricMapPlane& f, double xs, double ys, double& x, double& y) const;
  int MapPlaneToStored(double x, double y, double& xs, double& ys, bool round);
  // Stored point k of subobject n as it is; 0 when it cannot be read.
  int StoredPoint(DOUBLEPOINT& p, int k, int n);
  // Point k of subobject n in the form the sides of the map's measure are
  // taken between: geodetic (*geodetic true) when the map keeps or has
  // geodetic coordinates, else in the map's plane (the stored form without
  // a map); 0 when it cannot be read.
  int MeasuredPoint(DOUBLEPOINT& p, int k, int n, bool& geodetic);
  // The ellipsoid a measure with this flag works on (null: WGS 84).
  TTranslate* MeasureEllipsoid(int flag);
  int HasDocument() const;
  // Point t of the way from point `from` to point `to` of subobject n.
  int PlaceOnSide(int from, int to, int n, double t, double length, bool planar, DOUBLEPOINT& out);
  int DocPlaneToStored(double x, double y, double& xs, double& ys, bool round = true);
  // A stored point in document plane metres: the scaling of stored units
  // here, geodetic stored values and the document's own system in
  // TransformToDocPlane.
  int StoredToDocPlane(double xs, double ys, DOUBLEPOINT& point) {
    if (!map_) {
      point = {xs, ys};
      return 1;
    }
    return StoredToDocPlane(Facts(), xs, ys, point);
  }
  // The same on a map with its facts read once for many points.
  int StoredToDocPlane(const MetricMapPlane& f, double xs, double ys, DOUBLEPOINT& point) {
    if (f.IsRealGeo || (facts_.view && f.Translate)) return TransformToDocPlane(f, xs, ys, point);
    if (f.IsRealMetric) point = {xs, ys};
    else point = {(xs + originX_) * f.Unit + f.ZeroX, (ys + originY_) * f.Unit + f.ZeroY};
    return 1;
  }
  int TransformToDocPlane(const MetricMapPlane& f, double xs, double ys, DOUBLEPOINT& point);
  // One coordinate of GetPlanePoint, 0.0 without the point. With facts
  // kept by their counters that scale linearly into the document's plane,
  // the points of the subobject asked are decoded once (PlaneAxisKept) and
  // answered from the handle while the metric's change counter, its buffer,
  // the facts and the handle's place stay the same; any other point goes
  // through PlaneAxisAny. The metric's cursor is left on the point either way.
  double PlaneAxis(int k, int n, bool y) {
    double v;
    return KeptPlaneAxis(k, n, y, v) ? v : PlaneAxisKept(k, n, y);
  }
  double PlaneAxisKept(int k, int n, bool y);
  // The kept points no longer answer (the handle's place changed).
  void ForgetPoints() {
    points_.subject = -1;
    points_.count = 0;
  }
  double PlaneAxisAny(int k, int n, bool y);
  int DocGeoToStored(double b, double l, double& xs, double& ys);
  int MapGeoToStored(double b, double l, double& xs, double& ys);
  int InsertConverted(double xs, double ys, int k, int n);
  int CopyMetricOut(TDataEdit& out, bool document);
  void CopyMetricTail(TDataEdit& to, TDataEdit& from);
  int MovePointInMap(double x, double y, const double* h, int k, int n, double tolerance, int kind);
  int RecomputeSemanticFlags();
  int TypeOf(int code);
  int SemanticReply(int code);
  int RemoveCode(int code);
  int AppendText(int code, const char* text, int size);
  int AppendNumber(int code, const TSemBlock& value, bool longForm);
  int SetOwnScale(int scale, bool top);
  int MoveInDrawOrder(int (TObjectMapWriter::*move)(int, int, FVSPR*));
  int NumberFromText(int code, const char* text, double& value);
  TSemBlock* BlockOf(int n, TSemBlock& out);
  // The value of semantic n in place inside the record (a long UTF-16 text
  // whole), with its code; null when absent.
  const TSemBase* ValueInRecord(int n, int& code);
  // SemanticBlockValue and SemanticBlockValueUn over a value with its code.
  char* ValueText(int code, const TSemBase& value, char* buffer, int size);
  int ValueTextUn(int code, const TSemBase& value, char16_t* buffer, int size);
  // The number of the code's first semantic, 0 when absent.
  int FindCodeNumber(int code);

  double originX_ = 0;
  double originY_ = 0;
  TMap* map_ = nullptr;
  int32_t list_ = 0;
  int32_t number_ = 0;
  TObjectDesc desc_;
  TDataEdit metric_;
  // The stored frame of the metric (TDataEdit::ObjectFrame) and whether its
  // main contour is closed, each taken when first asked, with the buffer
  // and change counter they were taken from: a handle tested against many
  // others (relation codes, frame tests) walks its points once.
  struct KeptShape {
    const void* base = nullptr;
    uint32_t edits = 0;
    uint16_t flags = 0;  // the record's flags, which raw writes may change
    int8_t frameFound = -1;  // -1 not taken yet
    int8_t closed = -1;
    DFRAME frame{};
  };
  KeptShape shape_;
  // The kept shape, emptied when the metric changed since it was taken.
  KeptShape& Shape() {
    KeptShape& k = shape_;
    const void* base = metric_.Metric();
    const uint16_t flags = metric_.Flags();
    if (k.base != base || k.edits != metric_.Edits() || k.flags != flags) k = KeptShape{base, metric_.Edits(), flags};
    return k;
  }
  // TDataEdit::ObjectFrame of the metric, kept.
  int StoredFrame(DFRAME& frame);
  TSemnEdit semn_;
  TDrawEdit draw_;
  FVSPR head_{};
  int32_t headChanged_ = 0;
  int32_t error_ = 0;
  VECDATA vector_{};
  int32_t vectorChanged_ = 0;
  int32_t vectorLoaded_ = 0;
  // The facts Facts() read last and what they were read for.
  struct KeptFacts {
    const TMap* map = nullptr;
    const void* storage = nullptr;
    int sheet = 0;
    uint64_t state = 0;
    TTranslate* view = nullptr;
    // The parts of the state (TObjectMapSource::FactsStateParts) and their
    // values when the facts were read; without them the state is asked.
    const int32_t* storageState = nullptr;
    const uint32_t* mapRevision = nullptr;
    int32_t storageSeen = 0;
    uint32_t mapSeen = 0;
    // With the counters' addresses: 1 stored units scaled linearly into the
    // document's plane, 2 stored values that are plane metres already; 0
    // for any other conversion or without the addresses.
    int plain = 0;
    // Raised whenever the facts are read again or dropped.
    uint32_t generation = 0;
    // Last, so that the checks above share the first cache line.
    MetricMapPlane facts;
  };
  mutable KeptFacts facts_;
  // The points of one subobject in the document's plane as PlaneAxis
  // decoded them, with what they were decoded from: the metric's buffer,
  // change counter and flags, the facts' generation and the subobject's
  // descriptor.
  struct KeptPoints {
    const void* base = nullptr;
    uint32_t edits = 0;
    uint32_t facts = 0;
    uint32_t desc = 0;
    uint16_t flags = 0;  // the record's flags, which raw writes may change
    int subject = -1;
    int count = 0;
    // Reads the general way since the kept points were last edited.
    int slow = 0;
    std::vector<DOUBLEPOINT> xy;
  };
  KeptPoints points_;
  // The last plane copy PutDataPlane made (records up to kKeptPlaneLimit
  // bytes without a multi-part tail), with what it was made from: the
  // metric's buffer, change counter and flags, the facts' generation and
  // the handle's place.
  static constexpr uint32_t kKeptPlaneLimit = 16384;
  struct KeptPlane {
    const void* base = nullptr;
    uint32_t edits = 0;
    uint32_t facts = 0;
    int32_t list = 0;
    int text = 0;
    uint16_t flags = 0;
    double originX = 0, originY = 0;
    std::vector<uint64_t> record;  // 8-byte words keep the record aligned
  };
  KeptPlane plane_;
  int headHint_ = 0;  // the head cache's block found last (TObjectMapSource::StoredHead)
  TPointRegister register_;
};

inline bool TObjectInfo::KeptPlaneAxis(int k, int n, bool y, double& v) {
  const KeptPoints& c = points_;
  const KeptFacts& f = facts_;
  // The facts' generation first: the counters' addresses are read only
  // while the facts the points were decoded with are still the ones kept.
  if (c.subject == n && c.facts == f.generation && uint32_t(k) - 1u < uint32_t(c.count) &&
      c.edits == metric_.Edits() && c.base == metric_.Metric() && c.flags == metric_.Flags() && map_ &&
      f.map == map_ && f.sheet == list_ &&
      f.storage == map_->GetStorage() && *f.mapRevision == f.mapSeen &&
      (!f.storageState || *f.storageState == f.storageSeen)) {
    metric_.PlaceCursor(c.desc, n, k);
    const DOUBLEPOINT& p = c.xy[size_t(k - 1)];
    v = y ? p.Y : p.X;
    return true;
  }
  return false;
}

// The special-key tables of the "operator" classifier.
#pragma pack(push, 1)
struct COMMONCODE {
  char Key[16];
  char RscKey[32];
  int32_t Codes[10];
};
struct COMMONCODEEX {
  char Key[16];
  int32_t Rule;
};
#pragma pack(pop)
static_assert(sizeof(COMMONCODE) == 88);
static_assert(sizeof(COMMONCODEEX) == 20);
constexpr int kCommonCodeLimit = 3400;
extern const COMMONCODE CommonCode[];
extern const COMMONCODEEX CommonCodeEx[];

}  // namespace kst

#endif
