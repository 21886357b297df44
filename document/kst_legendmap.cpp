// The legend map of a map of a document: a new map with a background and,
// for each object kind a selection passes, a framed cell with the kind's
// sign sample and its name, grouped under the background by the group
// semantics.
#include "document/kst_legendmap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "document/kst_doclist.h"
#include "document/kst_site.h"
#include "document/kst_siteobjects.h"
#include "kstmap/document.h"
#include "kstmap/mapcreate.h"
#include "kstmap/mapinfo.h"
#include "kstmap/objects.h"
#include "kstmap/objheader.h"
#include "kstmap/objmetric.h"
#include "kstmap/objsemantics.h"
#include "kstmap/objtexts.h"
#include "kstmap/rsc.h"
#include "kstmap/rscobjects.h"
#include "kstmap/selectcontext.h"
#include "kstmap/siteinfo.h"
#include "kstmap/siteobjects.h"
#include "kstmap/siteproperties.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "select/kst_mapselect.h"

namespace kst {

namespace {

constexpr int kNewObject = 0x7FFC7FFC;
// Semantic codes that tie the legend together: the background carries the leader code, the frames,
// signs and names the slave code, and the value is the background's key for both.
constexpr int kGroupLeader = 32801, kGroupSlave = 32802;

// What the function holds until it returns: the temporary selection, the
// legend map and its object handle.
struct LegendRun {
  HSELECT temporary = 0;
  HMAP legend = 0;
  HOBJ object = 0;
  int* error = nullptr;
  // Runs on every return, success included, so the legend map is closed before the caller sees the
  // result. The object goes first because it was created on that map.
  ~LegendRun() {
    if (object) mapFreeObject(object);
    if (temporary) mapDeleteSelectContext(temporary);
    if (legend) mapCloseData(legend);
  }
  int Fail(int code) {
    if (error) *error = code;
    return 0;
  }
};

// The selection of a null `select`: a copy of the map's active selection
// (the document's own for the main map) on a context of that map.
HSELECT ActiveCopy(HMAP hMap, HSITE hSite) {
  const int number = SiteMapNumber(hMap, hSite);
  if (number < 0) return 0;
  TMapSelect* active = Doc(hMap)->GetActiveSelect(number);
  HSELECT copy = mapCreateSiteSelectContext(hMap, hSite);
  if (!copy || !active) return copy;
  TMapSelect* target = reinterpret_cast<TMapSelect*>(copy);
  // The map is read before SetSelect and put back afterwards, so the copy stays tied to the map of
  // its own context, whatever SetSelect brings over from the active selection.
  TMap* map = target->GetMap();
  target->SetSelect(active);
  target->SetMap(nullptr);
  target->SetMap(map);
  return copy;
}

void PutAnsi(char* field, size_t size, const std::string& text) { CopyToBuffer(field, size, CutText(text, size - 1)); }

bool AddGroup(HOBJ h, const std::string& key) {
  return key.empty() || mapAppendSemantic(h, kGroupSlave, key.c_str(), int(key.size() + 1)) > 0;
}

bool AppendAll(HOBJ h, std::initializer_list<DOUBLEPOINT> points) {
  for (const DOUBLEPOINT& p : points)
    if (!mapAppendPointPlane(h, p.X, p.Y, 0)) return false;
  return true;
}

}  // namespace

int CreateLegend(HMAP hMap, HSITE hSite, const char16_t* name, const LEGENDPARM& parm, HSELECT select,
                 int* error) {
  LegendRun run;
  run.error = error;
  if (SiteMapNumber(hMap, hSite) < 0) return run.Fail(60040);
  MAPREGISTEREX reg{};
  reg.Length = sizeof reg;
  LISTREGISTER sheet{};
  sheet.Length = sizeof sheet;
  SHEETNAMES names{};
  // The source map's registration and sheet data serve as the template: only the names are
  // overwritten below, and the rest goes into the new map as read.
  if (!mapGetMapInfoPro(hMap, 1, &reg, &sheet, &names)) return run.Fail(60001);
  if (!select) {
    run.temporary = ActiveCopy(hMap, hSite);
    if (!run.temporary) return run.Fail(60001);
    select = run.temporary;
  }
  HRSC rsc = mapGetRscIdent(hMap, hSite);
  if (!rsc) return run.Fail(60001);
  WCHAR rscName[1024] = {};
  mapGetRscFileNameUn(rsc, rscName, sizeof rscName);

  // The base name of the legend file names the map and its sheet.
  const std::u16string full(name);
  std::u16string base(NameOf(full));
  // Cuts the last extension only: "plan.v2.map" gives "plan.v2", while ".map" stays whole because
  // its dot is at position 0.
  if (const size_t dot = base.rfind(u'.'); dot != std::u16string::npos && dot > 0) base.resize(dot);
  const std::string base8 = Utf16ToAnsi(base);
  PutAnsi(reg.Name, 32, base8);
  PutAnsi(sheet.Nomenclature, sizeof sheet.Nomenclature, base8);
  PutAnsi(sheet.ListName, sizeof sheet.ListName, base8);
  PutAnsi(sheet.FileName, sizeof sheet.FileName, Utf16ToAnsi(full));
  const std::u16string baseWide = CutText(base, 231);
  for (WCHAR* field : {names.Name1, names.Name2, names.Name3}) CopyToWideBuffer(field, 512, baseWide);
  run.legend = mapCreateMapPro(name, rscName, &reg, &sheet, &names, baseWide.c_str(), nullptr, 0);
  if (!run.legend) return run.Fail(60011);

  // The kinds shown, by internal code.
  std::vector<int> kinds;
  if (reinterpret_cast<TMapSelect*>(select)->GetSelectObjectCount() >= 1) {
    const int count = mapGetRscObjectCount(rsc);
    for (int j = 1; j <= count; ++j)
      if (mapCheckObject(select, j)) kinds.push_back(j);
  }
  // The map already exists here, so a selection that passes no kind leaves an empty legend and
  // still succeeds. The return also keeps the clamp below valid, since its upper bound must not be
  // under 1.
  if (kinds.empty()) return 1;

  const int perRow = std::clamp(parm.ItemsPerRow, 1, int(kinds.size()));
  // Rounds up: 7 kinds at 3 per row give (7 + 2) / 3 = 3 rows.
  const int rows = (int(kinds.size()) + perRow - 1) / perRow;
  // The grid's starting corner. X grows upwards and Y to the right, so rows go down by subtracting
  // from X and columns advance by adding to Y.
  const double x0 = mapGetSiteX2(hMap, hMap), y0 = mapGetSiteY1(hMap, hMap);
  const int scale = mapGetMapScale(run.legend);
  // Factor from the sizes in parm to map coordinates: at scale 100000 it is 0.1, so a CellWidth of
  // 50000 spans 5000. A scale of 0 leaves the sizes unchanged.
  const double g = scale ? scale / 1000000.0 : 1.0;

  run.object = mapCreateObject(run.legend, 1, kNewObject, 0);
  HOBJ h = run.object;
  if (!h) return run.Fail(60001);
  // The background, the group's leader.
  mapClearObject(h, 1, kNewObject);
  if (!mapRegisterDrawObject(h, 0, 1)) return run.Fail(60001);
  // The whole of parm is handed over as draw data, so its leading fields must keep the layout that
  // draw function 135 reads.
  if (!mapAppendDraw(h, 135, reinterpret_cast<const char*>(&parm))) return run.Fail(60103);
  const double width = g * parm.CellWidth * perRow, height = g * parm.CellHeight * rows;
  AppendAll(h, {{x0, y0}, {x0, y0 + width}, {x0 - height, y0 + width}, {x0 - height, y0}, {x0, y0}});
  mapCommitObject(h);
  std::string group;
  // The key is read once the background is committed, then written into the object as its own
  // group value, which takes a second commit. With key 0 the group stays empty and the cells get
  // no group semantic.
  if (const int key = mapObjectKey(h)) {
    group = std::to_string(key);
    mapAppendSemantic(h, kGroupLeader, group.c_str(), int(group.size() + 1));
    mapCommitObject(h);
  }

  const uint32_t frameLine[2] = {parm.FrameColor, 250};
  // The sample's size inside the box, less a margin of 500 on both sides: with g 0.1 and BoxWidth
  // 6000, wb is 500.
  const double hb = g * (parm.BoxHeight - 1000.0), wb = g * (parm.BoxWidth - 1000.0);
  int c = 1, r = 1;
  for (const int j : kinds) {
    const DOUBLEPOINT p{x0 - g * parm.CellHeight * (r - 1), y0 + g * parm.CellWidth * (c - 1)};
    const double bw = g * parm.BoxWidth, bh = g * parm.BoxHeight;
    // The cell frame.
    mapClearObject(h, 1, kNewObject);
    if (mapRegisterDrawObject(h, 0, 0) && mapAppendDraw(h, 128, reinterpret_cast<const char*>(frameLine))) {
      AppendAll(h, {{p.X, p.Y}, {p.X, p.Y + bw}, {p.X - bh, p.Y + bw}, {p.X - bh, p.Y}, {p.X, p.Y}});
      AddGroup(h, group);
      mapCommitObject(h);
    }
    ::RSCOBJECT kind{};
    if (!mapGetRscObject(rsc, j, &kind)) continue;
    const int layer = int(kind.Segment), local = int(kind.Local);
    const double a = p.X - g * 500, b = p.Y + g * 500;
    // The sign sample.
    mapClearObject(h, 1, kNewObject);
    if (!mapRegisterDrawObject(h, layer, 1) || !mapDescribeObject(h, j) || !mapSetObjectMap(h, run.legend)) continue;
    // The points are laid out in the inner box of hb by wb: 0 and 5 get a line at half height, 1 a
    // closed rectangle, 2 the centre, 3 a text starting at a quarter of the width, 4 a short
    // segment. With wb 500 that segment runs from 200 to 300.
    switch (local) {
      case 0:
      case 5: AppendAll(h, {{a - hb / 2, b}, {a - hb / 2, b + wb}}); break;
      case 1: AppendAll(h, {{a, b}, {a, b + wb}, {a - hb, b + wb}, {a - hb, b}, {a, b}}); break;
      case 2: AppendAll(h, {{a - hb / 2, b + wb / 2}}); break;
      case 3:
        mapPutText(h, "Abc", 0);
        AppendAll(h, {{a - hb / 2, b + wb / 4}, {a - hb / 2, b + wb / 4}});
        break;
      case 4: AppendAll(h, {{a - hb / 2, b + 2 * wb / 5}, {a - hb / 2, b + 3 * wb / 5}}); break;
      default: break;
    }
    AddGroup(h, group);
    mapCommitObject(h);
    // The name.
    mapClearObject(h, 1, kNewObject);
    if (!mapRegisterDrawObject(h, layer, 3) || !mapAppendDraw(h, 152, reinterpret_cast<const char*>(&parm.Text)))
      continue;
    WCHAR text[1024] = {};
    mapGetRscObjectNameUn(rsc, j, text, sizeof text);
    // The name starts 2000 beyond the box's right edge: 500 + (BoxWidth - 1000) + 2500 = BoxWidth
    // + 2000, times g.
    const DOUBLEPOINT first{a - hb / 2, b + wb + g * 2500};
    AppendAll(h, {first});
    mapPutTextUn(h, text, 0);
    mapPutTextHorizontalAlign(h, 0, 0);
    mapPutTextVerticalAlign(h, 0, 4120);
    const double t = mapGetTextLengthMkm(h, 0);
    AppendAll(h, {{first.X, first.Y + std::trunc(g * std::trunc(t / 1000))}});
    AddGroup(h, group);
    mapCommitObject(h);
    if (c == perRow) c = 1, ++r;
    else ++c;
  }
  return 1;
}

}  // namespace kst
