// Exported functions of the 3D view of a document's relief: thin wrappers
// over TMtr3D and the document's opener; a null handle or pointer gives
// the failure result.
#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "document/kst_mtr3d.h"
#include "kstmap/mtr3d.h"

using kst::Doc;

namespace {

kst::TMtr3D* View(HMTR3D view) { return reinterpret_cast<kst::TMtr3D*>(view); }

}  // namespace

HMTR3D mapOpenMtr3D(HMAP hMap, long width, long height) {
  kst::TKestrum* doc = Doc(hMap);
  if (!doc) return 0;
  kst::TMtr3D* view = doc->OpenMtr3D(width, height);
  // A view whose pictures could not be made is of no use to the caller.
  if (view && !view->Levels()) {
    doc->CloseMtr3D(view);
    return 0;
  }
  return reinterpret_cast<HMTR3D>(view);
}

void mapCloseMtr3D(HMTR3D view) { delete View(view); }

HBITMAP mapBuildMtr3D(HMTR3D view, MTR3DVIEW* parm) {
  if (!view || !parm) return 0;
  return View(view)->BuildMtr3Dold(parm);
}

HBITMAP mapBuildMtr3Dx(HMTR3D view, MTR3DVIEWEX* parm) {
  if (!view || !parm) return 0;
  return View(view)->BuildMtr3D(parm);
}

void mapPaintMtr3D(HMTR3D view, HDC hdc, MTR3DVIEW* parm) {
  if (view && hdc && parm) View(view)->Paint(hdc, parm);
}

void mapPaintMtr3Dx(HMTR3D view, HDC hdc, MTR3DVIEWEX* parm) {
  if (view && hdc && parm) View(view)->PaintEx(hdc, parm);
}
