// Sorting a map into drawing order, in place (kst_mapsort_inplace.cpp) or
// by rebuilding it (kst_mapsort_rebuild.cpp): the reports both ways send,
// the object kinds whose semantics are computed by formula, and the repair
// of an object's metric before it is written again.
#ifndef KST_OBJECTS_MAPSORT_H
#define KST_OBJECTS_MAPSORT_H

#include <cstdint>
#include <string>
#include <vector>

#include "kstdefs.h"
#include "objects/kst_dataedit.h"
#include "vectormap/kst_headrecord.h"
#include "vectormap/kst_mapsort_seam.h"

namespace kst {

class TMap;
class TMapRsc;

inline constexpr UINT kSortPercent = 0x585, kSortSheet = 0x586, kSortSheetError = 0x587, kSortStage = 0x590;
inline constexpr int kSortAction = 60008;

// Reports of one sorting run: to the callback when there is one, else to
// the window. An answer equal to the message cancels.
class SortReporter {
 public:
  explicit SortReporter(const MapSortRequest& request) : r_(request) {}
  int64_t Send(UINT message, int64_t value1, int64_t value2) const;
  bool Cancels(UINT message, int64_t value1, int64_t value2) const { return Send(message, value1, value2) == message; }
  // Straight to the window, whatever the callback (stage texts).
  int64_t ToWindow(UINT message, int64_t value1, int64_t value2) const;
  bool HasCall() const { return r_.call != nullptr; }
  bool HasWindow() const { return r_.window != 0; }

 private:
  const MapSortRequest& r_;
};

// The percentage of a sheet's records handled, reported when its whole
// value changes.
class SortProgress {
 public:
  SortProgress(int records) : records_(records) {}
  // The new percentage, or -1 when it did not change.
  int Step(int handled);

 private:
  int records_;
  int last_ = 0;
};

// Flags by internal code: the classifier's kinds (15 and above) with a
// semantic of type 22 or 23 among the semantics they may have.
std::vector<char> SortFormulaKinds(TMapRsc* rsc);

// How metrics are stored after sorting: kept, 32-bit floats or doubles.
enum class SortMetricKind { kKeep, kFloat, kDouble };

// Puts a metric of a usable kind into edit and reports what was wrong:
// cut (its point count was above what its record holds) and, in place,
// badPoints (the structure check found faults). A missing metric, or one
// of an older kind, becomes one point at the middle of the head's frame
// (replaced). False when the object must be passed over.
struct SortMetricRepair {
  bool cut = false, badPoints = false, replaced = false;
};
bool RepairSortMetric(const char* record, const HEADRECORD& head, bool structControl, TDataEdit& edit,
                      SortMetricRepair& repair);
// The storage kind of the rule for a metric of that dimension.
void ApplySortMetricKind(TDataEdit& edit, SortMetricKind kind);

// After an object that could not be written: asks whether to go on when
// message boxes are enabled. False when the answer is No.
bool SortWriteErrorContinues();

// Sets a UTF-16 text into a caller's buffer of size bytes, cut and
// terminated; nothing for a null buffer.
void CopySortText(char16_t* buffer, int size, const std::u16string& text);
void SetSortError(const MapSortRequest& request, int code, const std::u16string& message);

int SortMapInPlace(TMap* map, const MapSortRequest& request);
int SortMapByRebuilding(TMap* map, const MapSortRequest& request);
// Installs both into TMap::MapSorting and TMap::MapSortingEx; part of
// InstallVectorMapServices.
void InstallMapSorting();

}  // namespace kst

#endif

namespace kst {

// The exported functions that open a map by name and sort or recode it.
// The map opens for reading when a result name is asked, else for
// writing; a map that does not open gives 0 (and, with error, 60006 and
// the name as message). withEx: always the rebuild; otherwise a result name
// asks for the rebuild and its absence for the choice of TMap::MapSorting.
// messagesOff: message boxes are off during the run and set back after.
int SortMapByName(const char16_t* name, const MapSortRequest& request, bool alwaysRebuild, bool messagesOff);
// The 8-bit forms: names in the ANSI code page; the result converted into
// the caller's buffer (terminated at size - 1) on success.
int SortMapByAnsiName(const char* name, int mode, SORTINGCALL call, void* parm, char* result, int resultSize,
                      bool messagesOff);
// Opens the map with exclusive access and messages off (both set back on
// return), reconciles its object codes with its classifier and records the
// classifier's state. 1, or 0 when the map does not open.
int RecodeMapByName(const char16_t* name);
int RecodeMapByAnsiName(const char* name);

}  // namespace kst
