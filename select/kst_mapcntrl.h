// Structure control of a vector map: every object of every sheet is
// loaded, damaged metrics are repaired and written back, objects whose
// metric or semantics cannot be repaired are logged, and a sheet whose
// zero head counts more objects than its head file holds is corrected.
#ifndef KST_SELECT_MAPCNTRL_H
#define KST_SELECT_MAPCNTRL_H

#include <cstdint>

#include "kstdefs.h"
#include "objects/kst_objinfo.h"
#include "select/kst_mapselect.h"

namespace kst {

class TMap;

class KST_EXPORT TMapCntrl {
 public:
  TMapCntrl() = default;
  TMapCntrl(const TMapCntrl&) = delete;
  TMapCntrl& operator=(const TMapCntrl&) = delete;

  // Takes the run's arguments; a map of more than one sheet, or whose sheet
  // 1 holds more than 99 records, gets the stage text sent to the window,
  // any other run reports no progress (silent).
  void Init(HWND window, TMap* map, int value, TMapSelect* select);
  // Controls one sheet with its share of the progress scale: 1 no error
  // found, 0 errors found, -1 cancelled by the window.
  int StructMap(int sheet, double share);
  // The object in the handle: 1 metric sound, 2 repaired, 0 broken.
  int ControlData();
  // 1 when the object has no semantics or the record is sound, 0 damaged.
  int ControlSemantic();
  // 1 when the object's graphic description exists and is sound.
  int ControlDraw();
  // Reads the header of a record of the current sheet: 1 when there is one.
  int InitObject(int number);
  // Loads a record of the current sheet into the handle: 1 when the
  // handle then has a header and a map.
  int CreateObject(int number);

  int IsContinue() const { return continue_; }
  int IsSilent() const { return silent_; }

 private:
  void LogObject(const char* english, const char16_t* russian);
  void LogKey(uint32_t key, const char* english, const char16_t* russian);

  TMap* map_ = nullptr;
  const char* head_ = nullptr;
  TObjectInfo object_;
  TMapSelect* select_ = nullptr;
  int value_ = 0;
  HWND window_ = 0;
  int continue_ = 1;
  int sheet_ = 0;
  int silent_ = 0;
};

// Controls the map's structure, reporting to the window (may be 0); 0.
int RunStructureControl(TMap* map, int value, HWND window);

}  // namespace kst

#endif
