// Map objects written as features of a GML or WFS 2.0 feature collection or
// of a GeoJSON feature collection, to a file or, without one, into a text
// held in memory; and the runs that export a selection of a document or one
// object as such a collection.
#ifndef KST_FORMATS_GML_FEATURE_H
#define KST_FORMATS_GML_FEATURE_H

#include <cstdint>
#include <string>
#include <vector>

#include "formats/kst_bsd_schema.h"
#include "kstdefs.h"
#include "platform/kst_file.h"

namespace kst {

class TObjectInfo;
class TMap;

// Output forms.
enum : int { kFormGml = 0, kFormWfs = 1, kFormJson = 2 };

// Content flags.
enum : uint32_t {
  kGmlGeometry = 0x0001,
  kGmlNames = 0x0002,
  kGmlPerimeter = 0x0004,
  kGmlPerimeterHeight = 0x0008,
  kGmlCenter = 0x0010,
  kGmlScales = 0x0020,
  kGmlFirstPoint = 0x0040,
  kGmlSemanticNames = 0x0080,
  kGmlClip = 0x0100,
  kGmlFrame = 0x0200,
  kGmlKindKey = 0x0400,
  kGmlHeightType = 0x0800,
  kGmlStyle = 0x1000,      // GeoJSON style block
  kGmlStyleOnly = 0x2000,  // GeoJSON: objects without a style block are not written
  kGmlMetadataMask = 0x0E7C,
};

// Results of the runs besides a feature count.
enum : int { kGmlNoTypeSelected = -1, kGmlNothingWritten = -2, kGmlFileNotOpened = -3, kGmlException = -4 };

// The style of a GeoJSON feature: colours as 0xRRGGBB (-1 none), the
// weight in pixels, the opacity in percent, a dash pattern.
struct TJsonStyle {
  int32_t LineColor = -1;
  int32_t Weight = 1;
  int32_t Opacity = 100;
  int32_t FillColor = -1;
  int32_t Dash = 0;
  int32_t Gap = 0;
};

class TGmlFeature {
 public:
  TGmlFeature() = default;
  ~TGmlFeature();
  TGmlFeature(const TGmlFeature&) = delete;
  TGmlFeature& operator=(const TGmlFeature&) = delete;

  // The collection header of the form, with the envelope of the run's
  // objects when a schema is set and one is found (the selection, may be
  // null, only feeds the envelope); 1, or 0 for a form above 2.
  int SaveFileBegin(HSELECT select = 0);
  // The envelope in geodetic radians of the document, each corner brought
  // into system when one is given. With a document: the frame of the
  // objects of the user map (0 the main map) and sheet that pass the
  // selection, or the map's or sheet's border without one. Without: the
  // union of the borders of the main map and every user map of the
  // schema's document. 1 when a frame was found.
  // Kind 3 asks for plane metres of the document instead (no system then).
  static int FeaturiesBounds(TBsdSchema* schema, HMAP document, HSITE site, int sheet, HSELECT select,
                             HANDLE system, DFRAME& frame, int kind = 4);
  // One feature: 1 written, 0 not written (no metric, map, classifier or
  // points; GML without a schema), -1 a kind without a feature type while
  // allKinds is 0.
  int SaveFeatureGML(TObjectInfo* object, int allKinds);
  int SaveFeatureJSON(TObjectInfo* object, int allKinds, int first);
  // The collection end, then the counts into the header's placeholder (WFS
  // and GeoJSON, matched above 0). The counts never overwrite what follows
  // the placeholder: texts too long for its room are written in a shorter
  // form or not at all. With accumulate the counts already in the
  // placeholder are added to (a collection spread over several runs).
  int SaveFileEnd(uint32_t matched, uint32_t returned, const char* tail, int tailLength, bool accumulate = false);
  // Finishes a collection file written by earlier runs; 0 when it cannot be
  // opened (60006 with its name).
  int SaveFileEnd(int form, const char16_t* fileName, uint32_t matched, uint32_t returned, const char* tail,
                  int tailLength);
  // Adds a run's count to the counts of the placeholder of the open file.
  int AddToCounts(uint32_t count);
  void Close();

  // The collection run over a selection of a document (behind the
  // exported gml functions); the number of features written, -2 none, 0 on
  // failure.
  int GetFeaturies(TBsdSchema* schema, HMAP document, int sheet, HSELECT select, int first, int count, int epsg,
                   const DFRAME* frame1, uint32_t flags, int form, const char16_t* fileName, const char16_t* mapId,
                   int fileMode, int allKinds, HWND window, const char16_t* requestId, int memberNamespace,
                   const DFRAME* frame2, double scale);
  // One object; 1, or 0 on failure.
  int GetObjectFeature(TBsdSchema* schema, TObjectInfo* object, int epsg, uint32_t flags, int form,
                       const char16_t* fileName, const char16_t* mapId, int fileMode, const char16_t* requestId,
                       int memberNamespace, double scale);

  // The memory output (empty while a file is open).
  const std::string& Pool() const { return pool_; }
  bool WritesToFile() const { return bool(file_); }
  uint32_t Written() const { return written_; }

  // The EPSG code an export writes in: 0 none; 4259..4937 kept except
  // 4937 (4258) and 4893 (4269); every other code 4326.
  static int NormalisedEpsg(int code);

 private:
  void Print(std::string_view text);
  // Writes what the file buffer holds; false when this or an earlier write
  // of the file failed.
  bool Flush();
  void Coordinates(TObjectInfo* object, int k, int n, double& x, double& y, double& h);
  int Dimension(TObjectInfo* object) const;
  void PointArray(TObjectInfo* object, int n, int dimension, bool json, bool lineFeeds, std::string& out);
  std::string Ident(TObjectInfo* object);
  std::string TypeName(TObjectInfo* object, const FeatureType* type);
  void GmlGeometry(TObjectInfo* object);
  void JsonGeometry(TObjectInfo* object);
  std::string GmlMetadata(TObjectInfo* object);
  // The GeoJSON style block of the object into pool; 1 when one was
  // written.
  int SaveStyle(TObjectInfo* object, std::string& pool);
  // The style from the print sign of the object's kind; false when the
  // kind has none or no classifier.
  bool SetupStyle(TObjectInfo* object, TJsonStyle& style);
  static void SetupPrimitive(TJsonStyle& style, int function, const char* parameters, int length);
  // The value text of the object-key semantic of an army map's object
  // (empty when the map is not of that kind or the object has none).
  static std::string ArmyKey(TObjectInfo* object);
  void JsonMetadata(TObjectInfo* object);
  void Semantics(TObjectInfo* object, const FeatureType* type, bool json);
  bool OpenOutput(const char16_t* fileName, int fileMode);
  // The system a GeoJSON names in its "crs": the target code (none for WGS
  // 84 degrees) or, without a target, the EPSG code of the plane of the
  // map (none for a map without a geodetic system). False, with the access
  // error 60040, when the target system cannot be made or a georeferenced
  // plane has no code: such a file would be read as degrees.
  bool JsonSystem(int code, TMap* map);
  bool Metadata() const { return (flags_ & kGmlMetadataMask) || !mapId_.empty(); }
  int FillCounts(uint32_t matched, uint32_t returned, bool accumulate);

  FileHandle file_;
  TBsdSchema* schema_ = nullptr;
  std::string mapId_, requestId_;
  HANDLE system_ = 0;
  std::string pool_;
  std::string srsName_;
  int crsCode_ = 0;  // EPSG code of the GeoJSON "crs", 0 none
  HMAP document_ = 0;
  // The run's own document (null: the schema's), user map and sheet: the
  // source of the envelope.
  HMAP runDocument_ = 0;
  HSITE site_ = 0;
  int sheet_ = 0;
  uint32_t flags_ = 0;
  int form_ = 0;
  int64_t placeholder_ = 0;
  uint32_t written_ = 0;
  int memberNamespace_ = 0;
  std::string buffer_;  // file output not yet written
  bool writeFailed_ = false;
  // While a clipped piece is written: the object it was cut from, whose
  // sheet names the piece's identifier.
  TObjectInfo* pieceOf_ = nullptr;
};

// The contours of a multipolygon area grouped into polygons: each group
// starts with its outer ring, its holes follow in contour order. Contours
// without points, and holes that name no outer ring before them, are left
// out.
std::vector<std::vector<int>> MultiPolygonRings(TObjectInfo* object);

// Appends the features of a document (the schema's) to a GML or WFS
// collection file finished by an earlier run: they take the place of the
// closing tag found in the file's last 32 bytes, which is written again
// after them (without a tag they go to the end). typeList and frame (may
// be null) select the objects. The run's result; -3 when the file cannot
// be opened (60006), 0 when a selection is asked for without a document.
int AppendFeaturies(TBsdSchema* schema, const char* typeList, int epsg, const DFRAME* frame, int form, int first,
                    int count, const char16_t* fileName);
// The number of features a GML export of the selection would write (-2
// none); 0 on failure.
int CountFeaturies(TBsdSchema* schema, const char* typeList, int epsg, const DFRAME* frame, int first, int count);
// A selection of the schema's document filled for an export, or null with
// the reason through result (0 no document or memory, -1 no kind).
HSELECT MakeExportSelect(TBsdSchema* schema, HMAP document, const char* typeList, int epsg, const DFRAME* frame,
                         int& result);
// Converts the two geodetic points of a frame (latitude, longitude in
// radians) between two EPSG geographic systems. 1, or 0 for a null frame,
// a code outside 4258..4937 or a system that cannot be described.
int GeoToGeo(int source, int target, DFRAME* frame);

}  // namespace kst

#endif
