// The painting level of a document over its control: the window that
// receives the document's notices, the grid and the background colour.
// Its painting operations join with the painter of the view subsystem.
#ifndef KST_DOCUMENT_MAPPAINT_H
#define KST_DOCUMENT_MAPPAINT_H

#include <cstdint>

#include "document/kst_mapcontrol.h"
#include "kstmap/parms.h"

namespace kst {

class KST_EXPORT TMapPaint : public TMapControl {
 public:
  TMapPaint() = default;
  // Closes all data of the document before the control is destroyed.
  ~TMapPaint() { Close(); }
  TMapPaint(const TMapPaint&) = delete;
  TMapPaint& operator=(const TMapPaint&) = delete;

  void SetBackColor(COLORREF colour) { backColor = colour; }
  COLORREF GetBackColor() const { return backColor; }
  int SetupPalette() { return 1; }
  GRIDPARMEX GetGridParm() const { return gridParm; }
  void SetGridParm(const GRIDPARMEX& parm) { gridParm = parm; }
  int IsGridActive() const { return gridActive; }
  double GetGridStep() const { return gridStep; }

  // The event window and mask (bit 0x1: message 0x591 after each paint of
  // the whole document).
  HWND eventWindow = 0;
  int32_t eventMask = 0;
  double gridStep = 0;
  GRIDPARMEX gridParm;
  int32_t gridActive = 0;
  COLORREF backColor = 0xCECECE;
};

}  // namespace kst

#endif
