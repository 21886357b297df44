// The paint context of a document: the view, draw place and device paint
// context of its bases, plus what the document itself keeps on the view:
// its owner, the display projection chosen from the document's data, the
// scale bands, the node markers of edited objects and the user map being
// painted.
#ifndef KST_RENDER_PAINT_CONTROL_H
#define KST_RENDER_PAINT_CONTROL_H

#include <cstdint>

#include "render/kst_paint_metric.h"
#include "render/kst_view_scale.h"

namespace kst {

class KST_EXPORT TPaintControl : public TPaintMetric {
 public:
  // owner: the document this context paints (may be null).
  explicit TPaintControl(void* owner = nullptr);
  ~TPaintControl() = default;
  TPaintControl(const TPaintControl&) = default;
  TPaintControl& operator=(const TPaintControl&) = default;

  void* GetOwner() const { return owner_; }

  // The display projection taken from the document's data (not the one a
  // host fixes with SetDocProjection): the register and transformer of the
  // view become the given system and the geodetic-support flag the given
  // one. 1, or 0 when the transformer refuses the register (the view keeps
  // its previous system and flag).
  int InitDocProjection(MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid, int localKind,
                        LOCALTRANSFORM* local, int geoSupported);
  // The host fixed the display projection.
  int IsSetUserTranslate() const { return IsDocProjection(); }

  TScaleBands& Bands() { return bands_; }

  // Node markers drawn at the vertices of edited objects.
  int GetNodeView() const { return nodeView_; }
  void SetNodeView(int mode) { nodeView_ = mode; }
  // Restores the default marker: type 1, white first colour, red centre,
  // black border. 1.
  int InitNodeImage();
  int SetNodeFirstColor(COLORREF c) { return static_cast<int>(nodeFirstColor_ = c); }
  int SetNodeCenterColor(COLORREF c) { return static_cast<int>(nodeCenterColor_ = c); }
  int SetNodeBorderColor(COLORREF c) { return static_cast<int>(nodeBorderColor_ = c); }
  int SetNodeType(int type) { return nodeType_ = type; }
  COLORREF GetNodeFirstColor() const { return nodeFirstColor_; }
  COLORREF GetNodeCenterColor() const { return nodeCenterColor_; }
  COLORREF GetNodeBorderColor() const { return nodeBorderColor_; }
  int GetNodeType() const { return nodeType_; }

  // The user map being painted (null for the main map) and the mark set
  // while user maps are painted (-1 otherwise).
  void* GetCurrentSite() const { return currentSite_; }
  void SetCurrentSite(void* site) { currentSite_ = site; }
  int GetSitePaintMark() const { return sitePaintMark_; }
  void SetSitePaintMark(int mark) { sitePaintMark_ = mark; }

 private:
  void* owner_ = nullptr;
  TScaleBands bands_;
  int32_t nodeView_ = 0;
  int32_t nodeType_ = 1;
  COLORREF nodeFirstColor_ = 0xFFFFFF;
  COLORREF nodeCenterColor_ = 0x0000FF;
  COLORREF nodeBorderColor_ = 0;
  void* currentSite_ = nullptr;
  int32_t sitePaintMark_ = -1;
};

}  // namespace kst

#endif
