// Search contexts of the host bound to the maps of documents.
#include "document/kst_docselect.h"

#include "document/kst_doclist.h"
#include "document/kst_objaccess.h"
#include "select/kst_select_context.h"
#include "vectormap/kst_map.h"

namespace kst {

HSELECT CreateMapSelectContext(HMAP document) {
  TKestrum* doc = document ? Doc(document) : nullptr;
  if (document && !doc) return 0;
  return CreateListedContext(doc ? &doc->mainMap.Map() : nullptr);
}

void UnbindSelectContext(TMapSelect& select) {
  TMap* map = select.GetMap();
  if (!map) return;
  // The map is reached only while its document is alive and holds it: a
  // context can outlive the map it was bound to.
  TKestrum* doc = Doc(select.GetParent());
  if (!doc || &doc->mainMap.Map() != map || doc->GetMapNumber(&doc->mainMap) < 0) return;
  if (TSelectList* list = SelectListOf(map)) list->Remove(&select);
}

int ClearSelectContextEx(TMapSelect& select, HMAP document, HSITE site) {
  UnbindSelectContext(select);
  TKestrum* doc = Doc(document);
  TMap* map = doc ? SiteMap(*doc, site) : nullptr;
  TSelectList* list = SelectListOf(map);
  if (map && list) {
    list->Insert(&select);
    select.SetMap(map);
  } else {
    select.SelectAll();
  }
  return 1;
}

void DeleteSelectContext(TMapSelect* select) {
  if (!IsListedContext(select)) return;
  UnbindSelectContext(*select);
  DestroyListedContext(select);
}

}  // namespace kst
