// The view selection of a document's main map.
#include "document/kst_mapcontrol.h"
#include "select/kst_mapselect.h"

namespace kst {

void TMapControl::SetViewSelect(const TMapSelect& source) {
  TMapSelect& view = *GetViewSelect();
  if (&view == &source) return;
  view.SetSelect(&source);
  // Unbound first, so that binding to the main map keeps the conditions
  // taken from a context of another map.
  view.SetMap(nullptr);
  view.SetMap(&mainMap.Map());
}

}  // namespace kst
