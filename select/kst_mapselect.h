// The search context (TMapSelect): which objects of one vector map pass.
// Sets of sheets, layers, localizations and internal object codes, a key
// range, a frame, semantic and measure conditions, a title and an area
// condition, an optional sample, inversion, a freeze of the map contents and
// cached counts. Its whole state lives in the base TSample.
//
// Object tests (VerifyObject), in this order, the first failure deciding:
// freeze, drawn-object filter, localization, layer, code, frame, key, then
// semantics, title and measures. The tests only read the context, so several
// threads may test objects against one context at once.
#ifndef KST_SELECT_MAPSELECT_H
#define KST_SELECT_MAPSELECT_H

#include <cstdint>

#include "kstdefs.h"
#include "objects/kst_objdesc.h"
#include "select/kst_sample.h"

namespace kst {

class TMap;
class TMapRsc;
class TObjectInfo;
struct LONGMETRIC;

using FLAG = int;

class KST_EXPORT TMapSelect : public TSample {
 public:
  explicit TMapSelect(TMap* map = nullptr);
  explicit TMapSelect(TMapRsc* rsc);
  explicit TMapSelect(TMapSelect* other);
  TMapSelect(const TMapSelect& other);
  TMapSelect& operator=(const TMapSelect& other);
  ~TMapSelect();

  // The handle the C interface passes around.
  operator long long() const { return static_cast<long long>(reinterpret_cast<intptr_t>(this)); }
  TMap* GetMap() const { return f_.map; }
  TMapRsc* GetRsc() const { return f_.rsc; }
  // The classifier of the context: the bound map's, else the one given at
  // construction (null when neither).
  TMapRsc* GetClassifier() const;
  // Null unbinds; a map over another storage resets the context first.
  void SetMap(TMap* map);
  void SetWinHandle(HWND window) { f_.window = window; }
  void ClearWinHandle() { f_.window = 0; }
  HWND GetWinHandle() const { return f_.window; }
  int IsSelectActive() const { return f_.active; }
  int SetActive() { return f_.active = 1; }
  // Selects everything: all sets full, no condition, no sample, no freeze.
  void SelectAll();
  void Clear() { SelectAll(); }
  // Becomes a copy of the source (the freeze is not copied).
  void SetSelect(const TMapSelect* source);

  // ---- Layers, localizations, codes, sheets ------------------------------
  // The element number is taken modulo the set's size; each change sets the
  // changed flag, none sets the active flag.
  void SegmentSet(int layer);
  void SegmentClear(int layer);
  void SegmentSet();
  void SegmentClear();
  int SegmentCheck(int layer) const { return Bit(f_.layers, uint32_t(layer) % kSelectLayers); }
  FLAG SegmentSelect(FLAG flag) { return Changed(), f_.layerFlag = flag; }
  FLAG SegmentSelect() const { return f_.layerFlag; }
  void LocalSet(int local);
  void LocalClear(int local);
  void LocalSet();
  void LocalClear();
  int LocalCheck(int local) const { return f_.locals >> (uint32_t(local) % kSelectLocals) & 1; }
  FLAG LocalSelect(FLAG flag) { return Changed(), f_.localFlag = flag; }
  FLAG LocalSelect() const { return f_.localFlag; }
  // False while the localization condition is on with an empty mask.
  int IsLocalSelect() const { return !(f_.localFlag && f_.locals == 0); }
  void ObjectSet(int code);
  void ObjectClear(int code);
  void ObjectSet();
  void ObjectClear();
  int ObjectCheck(int code) const { return Bit(f_.codes, uint32_t(code) % kSelectCodes); }
  FLAG ObjectSelect(FLAG flag) { return Changed(), f_.codeFlag = flag; }
  FLAG ObjectSelect() const { return f_.codeFlag; }
  void ListSet(int sheet);
  void ListClear(int sheet);
  void ListSet();
  void ListClear();
  // 1 whenever the sheet condition is off.
  int ListCheck(int sheet) const { return !f_.sheetFlag || Bit(f_.sheets, uint32_t(sheet) % kSelectSheets); }
  FLAG ListSelect(FLAG flag) { return Changed(), f_.sheetFlag = flag; }
  FLAG ListSelect() const { return f_.sheetFlag; }
  // Adds the object's sheet, layer, localization and code to the four sets
  // and sets the active flag.
  void ObjectSet(TObjectInfo& object);
  void ObjectSet(TObjectInfo* object);

  // ---- Key range and frame ------------------------------------------------
  uint32_t KeyMin(KEY key) { return Changed(), f_.keyMin = key.Long(); }
  uint32_t KeyMax(KEY key) { return Changed(), f_.keyMax = key.Long(); }
  uint32_t KeyMin() const { return f_.keyMin; }
  uint32_t KeyMax() const { return f_.keyMax; }
  int KeyCheck(uint32_t key) const { return f_.keyMin <= key && key <= f_.keyMax; }
  int KeySelect(int flag);
  int KeySelect() const { return f_.keyFlag; }
  // With a frame: copies it and switches the condition on (1); null
  // switches it off (0).
  int FrameSet(const FRAME* frame);
  int FrameClear();
  const FRAME& Frame() const { return f_.frame; }
  int FrameCheck(const FRAME& frame) const;
  int FrameCheck(const FVSPR& head) const;

  // ---- Other switches ------------------------------------------------------
  int InversionFlag(int flag) { return Changed(), f_.inversion = flag; }
  int InversionFlag() const { return f_.inversion; }
  // 0 all objects, 1 only objects of code 0, 2 only coded objects; -1 and
  // nothing changed for another value.
  int DrawObjectSelect(int filter);
  int DrawObjectSelect() const { return f_.drawFilter; }
  // The filter stored as given, the changed flag untouched (the host's
  // mapSetDrawObjectsFlag).
  int SetDrawObjectsFlag(int value) { return f_.drawFilter = value; }
  int TotalSeekSelect() const { return f_.totalSeek; }
  int TotalSeekForMapSelect() const { return f_.totalSeek & 1; }
  int VisibleSeekSelect() const { return f_.totalSeek & 2; }
  int TotalSeekSelect(TMap* map, int visible);
  int ClearTotalSeek() { return f_.totalSeek = 0; }

  // ---- Area condition (the area tests belong to the selection by area) ----
  FLAG AreaSelect(FLAG flag) { return Changed(), f_.areaFlag = flag; }
  FLAG AreaSelect() const { return f_.areaFlag; }
  int AreaFilter(int flag) { return Changed(), f_.area.Filter = flag; }
  int AreaFilter() const { return f_.area.Filter; }
  int AreaInside(int mode) { return Changed(), f_.area.Mode = mode; }
  int AreaInside() const { return f_.area.Mode; }
  int SubjectFlag(int flag) { return Changed(), f_.area.Subject = flag; }
  int SubjectFlag() const { return f_.area.Subject; }
  double AreaDistance(double distance) { return f_.area.Distance = distance; }
  double AreaDistance() const { return f_.area.Distance; }
  TDataEdit* AreaSource() { return &f_.area.Metric; }
  // Null while the area condition is off.
  DFRAME* AreaFrame() { return f_.areaFlag ? &f_.area.Frame : nullptr; }

  // ---- Semantic conditions ---------------------------------------------------
  FLAG SemanticSelect(FLAG flag) { return Changed(), f_.semanticFlag = flag; }
  FLAG SemanticSelect() const { return f_.semanticFlag; }
  int SemanticCount() const { return f_.semantics.GetCount(); }
  int SemanticCondition(int n) const { return f_.semantics.GetCondition(n); }
  int SemanticCode(int n);
  int SemanticLink() const { return f_.semantics.GetLinkCode(); }
  int SemanticLink(int code) { return Changed(), f_.semantics.SetLinkCode(code); }
  // Adds a condition on the code (a text with '*' or '?' is a template):
  // 1, or 0 for code 0, a value that cannot be loaded or a full set.
  int SemanticAppend(int condition, int code, const char* value);
  int SemanticAppend(int condition, int code, const char16_t* value);
  int SemanticDelete(int n);
  void SemanticClear();
  // The value of condition n as text (size in bytes); 0 without condition n.
  int SemanticValue(int n, char* text, int size);
  int SemanticValueUnicode(int n, char16_t* text, int size);
  // The classifier's name of condition n's semantic: null without the
  // condition or for code 0, "" when no classifier names it.
  const char* SemanticCodeName(int n);
  int CheckSemantic(TObjectSemn semantics);
  TCompare& Semantics() { return f_.semantics; }

  // ---- Measure conditions ------------------------------------------------------
  FLAG MeasureSelect(FLAG flag);
  FLAG MeasureSelect() const { return f_.measureFlag; }
  int MeasureCount() const { return f_.measures.Count(); }
  int MeasureAdd(const MEASUREMENT* item);
  int MeasureLink(int code);
  int MeasureLink() const { return f_.measures.GetLinkCode(); }
  int MeasureKind(int i) const { return f_.measures.MeasureKind(i); }
  int MeasureRange(int i) const { return f_.measures.Range(i); }
  // First (which 1) or second (2) condition or value; -1 (-1.0) otherwise.
  int MeasureCondition(int i, int which) const;
  double MeasureValue(int i, int which) const;
  int MeasureClear();
  int MeasureCheck(int sheet, const FVSPR* head, TDataEdit* metric) const;
  TPlaneMeasure& Measures() { return f_.measures; }

  // ---- Title -----------------------------------------------------------------
  // A non-empty text (at most 255 characters kept) switches the title
  // condition on, an empty or null one off; the mode becomes the text
  // comparison mode (1 templates, 0 equal without case). Returns 1.
  int TitleSet(const char16_t* text, int mode);
  const char16_t* Title() const { return f_.title; }
  int TitleSelect() const { return f_.titleFlag; }
  int TextCompareMode() const { return f_.textMode; }

  // ---- Map contents -------------------------------------------------------------
  // Records each sheet's object count: later objects fail. 1, or 0 without
  // a map with sheets.
  int FreezeMapStaff();
  int DefreezeMapStaff();
  int IsFrozen() const { return f_.frozenFlag; }
  // The frozen object count of a sheet (0 beyond the recorded sheets).
  int FrozenCount(int sheet) const;
  // Selects the localizations, codes, layers and sheets the map holds.
  int SetSelectByMap(TMap* map, int force);
  int SelectAndSelect(const TMapSelect* other);
  int SelectOrSelect(const TMapSelect* other);

  // ---- Cached counts ------------------------------------------------------
  int MarkedCount() const { return f_.markedCount; }
  int SelectedCount() const { return f_.selectedCount; }
  int CountedMapState() const { return f_.mapState; }
  TMapSelect* MarkedPartner() const { return f_.partner; }

  // ---- Sample walks, inversion and counts (kst_sample_walk.cpp) -----------
  // Progress goes to the context's window, else the library's message
  // window (stages 162, 161, 163 of the message catalogue).
  // Adds every object that passes the conditions to the sample (a stop
  // keeps what was added): 1; 0 without a bound map with storage and
  // sheets, or with the localization condition on and an empty mask.
  int SetSampleBySelectObjects();
  // Adds (remove 0) or removes the objects of the internal code; a stop
  // frees the sample. 1; 0 without a bound map with storage and sheets.
  int SetSampleByObject(int code, int remove);
  int ClearSampleByObject(int code) { return SetSampleByObject(code, 1); }
  // Replaces the sample by the objects of the open sheets that are neither
  // in it nor deleted; cannot be stopped; sets the changed flag. 1; 0
  // without a bound map, sample, storage or sheet, or without memory.
  int InvertSample();
  // The objects the context selects (cached until a condition, the sample
  // or the map state changes); 0 without a bound map with storage and sheets.
  int GetSelectObjectCount();
  // The objects that pass this context and `other` (the marked-count
  // partner); 0 for null, another map, or a map without active storage.
  int GetMarkObjectCount(TMapSelect* other);
  // Carries the cached counts across one change of object `number`, already
  // written: change 1 appended or restored, 2 deleted, 4 updated otherwise.
  // Records may be null (the map's are read). The map, which calls after
  // every rise of its map state that the change made, gives the state
  // before the change (stateBefore): counts valid then stay valid at the
  // present state. Without it (-1) they stay valid for the present state
  // plus one.
  void UpdateSelectCountByObject(int sheet, int number, const FVSPR* head, const char* metric,
                                 const char* semantics, int change, int stateBefore = -1);

  // ---- Object tests (number within the sheet, sheet from 1): 1 passes ------
  // The conditions without inversion; metric and semantics may be null.
  int VerifyObject(const FVSPR& head, const LONGMETRIC* metric, const SEMANTIC* semantics, int number, int sheet);
  // The same with the bytes of the metric that may be read.
  int VerifyObject(const FVSPR& head, const char* metric, int32_t metricSize, TObjectSemn semantics, int number,
                   int sheet);
  // Reads what the conditions need from the bound map; inversion applied.
  int CheckObjectHead(const FVSPR& head, int number, int sheet);
  // The sample first, then CheckObjectHead.
  int CheckObject(const FVSPR& head, int number, int sheet);
  int CheckObject(TObjectDesc desc, int number, int sheet);
  int CheckObject(const FVSPR& head, TObjectData metric, TObjectSemn semantics, int number, int sheet);
  int CheckObject(TObjectInfo& object);
  int CheckObject(TObjectInfo* object);

  // ---- Select records: the saved form of the conditions (kst_select_record.cpp) ----
  // The fixed record ("SLT"; "SET" and "SEC" are read too): its size, the
  // record written (its length, 0 for a null or smaller buffer), and read
  // (20488 for "SLT", 30032 for the older forms, 0 on failure).
  int GetSelectRecordSize();
  int GetSelectRecord(char* buffer, int size);
  int PutSelectRecord(const char* record, int length);
  int PutSelectRecordOld(const char* record, int length);
  // The XML record: written into a new string that the caller frees with
  // FreeSelectRecordEx (null when it cannot be made); its text and length;
  // read, replacing every condition it can carry (0 in every case).
  void* GetSelectRecordEx();
  static const char* GetSelectRecordEx(void* record, int* length);
  static void FreeSelectRecordEx(void* record);
  int PutSelectRecordEx(const char* text, int length);
  // Binds the context to the map again after it took another context's
  // conditions (and map), without resetting them (kst_select_context.cpp).
  void KeepMap(TMap* map);

 private:
  static int Bit(const uint8_t* set, uint32_t n) { return set[n >> 3] >> (n & 7) & 1; }
  static void SetBit(uint8_t* set, uint32_t n) { set[n >> 3] = uint8_t(set[n >> 3] | 1u << (n & 7)); }
  static void ClearBit(uint8_t* set, uint32_t n) { set[n >> 3] = uint8_t(set[n >> 3] & ~(1u << (n & 7))); }
  void Changed() { f_.changed = 1; }
  int Inverted(int result) const { return f_.inversion && !f_.areaFlag ? !result : result; }
  // The counts' test of a stored object: CheckObjectHead and, while the
  // area flag is on, the area test (negated under inversion 1).
  int CountTest(const FVSPR& head, int number, int sheet);
  // Whether `other` passes the object for the marked count.
  static int PartnerPasses(TMapSelect& other, const FVSPR& head, int number, int sheet);
  // Both counts become -1 when a condition or the map state moved.
  void CheckCountCache();
  // Whether the title condition applies to an object of the localization.
  bool TitleApplies(int local) const;
  int TitleMatches(TDataEdit& metric) const;
  int AppendValue(int condition, const TSemBlock& block);
};

}  // namespace kst

#endif
