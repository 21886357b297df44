// Search contexts held by the host: the list of contexts it created, the
// host's forms of the condition functions, and copies between maps.
#include "select/kst_select_context.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_set>

#include "objects/kst_mapplane.h"
#include "objects/kst_objmap.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map.h"

namespace kst {
namespace {

// Guards the set behind Listed(): List, IsListedContext and DestroyListedContext hold it while
// they touch the set. It does not guard the contexts themselves.
std::mutex gLock;
// The set is a local static, built at the first call, so it is ready even for a caller that runs
// during static initialization. Callers must hold gLock.
std::unordered_set<TMapSelect*>& Listed() {
  static std::unordered_set<TMapSelect*> listed;
  return listed;
}

// The handle is the address of the context itself. A null pointer gives handle 0 and does not
// enter the set.
HSELECT List(TMapSelect* select) {
  if (!select) return 0;
  std::lock_guard<std::mutex> lock(gLock);
  Listed().insert(select);
  return HSELECT(reinterpret_cast<intptr_t>(select));
}

// Metres per stored unit of the context's map; 0 without map.
double UnitScale(TMapSelect& select) {
  // A result of 0 makes CopySelectContextEx leave the measure values as they were copied.
  MetricMapPlane facts;
  if (!select.GetMap() || !GetMetricMapPlane(select.GetMap(), 1, &facts)) return 0;
  return facts.Unit;
}

}  // namespace

TSelectList* SelectListOf(TMap* map) { return map ? static_cast<TSelectList*>(map->GetSelectList()) : nullptr; }

HSELECT CreateListedContext(TMap* map) {
  if (!map) return List(new TMapSelect(static_cast<TMap*>(nullptr)));
  TSelectList* list = SelectListOf(map);
  return list ? List(list->CreateSelect()) : 0;
}

HSELECT CreateListedRscContext(TMapRsc* rsc) {
  return List(rsc ? new TMapSelect(rsc) : new TMapSelect(static_cast<TMap*>(nullptr)));
}

HSELECT CreateCopySelectContext(TMapSelect& source) {
  TSelectList* list = SelectListOf(source.GetMap());
  TMapSelect* copy = list ? list->CreateSelect() : nullptr;
  if (!copy) copy = new TMapSelect(static_cast<TMap*>(nullptr));
  copy->SetSelect(&source);
  return List(copy);
}

bool IsListedContext(TMapSelect* select) {
  std::lock_guard<std::mutex> lock(gLock);
  return select && Listed().count(select);
}

// Erasing under the lock decides who owns the context: of two threads that pass the same pointer,
// one gets it out of the set and goes on to delete. The delete runs after the lock is released, so
// the destructor does not hold up other users of the list.
void DestroyListedContext(TMapSelect* select) {
  {
    std::lock_guard<std::mutex> lock(gLock);
    if (!select || !Listed().erase(select)) return;
  }
  delete select;
}

// ---- Condition sets -------------------------------------------------------------

namespace {

// The host's form of a condition setter over the msl functions of one set.
struct SetFunctions {
  // flag switches the condition on with 1 and off with 0; set and clear take the number of one
  // element.
  int (*flag)(TMapSelect*, int);
  void (*setAll)(TMapSelect*);
  void (*set)(TMapSelect*, int);
  void (*clearAll)(TMapSelect*);
  void (*clear)(TMapSelect*, int);
};

// To restrict a context to element 5, call with value -1 and flag 0 (condition on, set empty),
// then with value 5 and flag 1. Removing 5 from a full set leaves the other elements selected.
int SelectElement(TMapSelect& s, const SetFunctions& f, int value, int flag) {
  if (flag) {
    if (value < 0) {
      f.flag(&s, 0);
      f.setAll(&s);
    } else {
      f.set(&s, value);
    }
  } else {
    f.flag(&s, 1);
    if (value < 0) f.clearAll(&s);
    else f.clear(&s, value);
  }
  return 1;
}

}  // namespace

int SelectLayer(TMapSelect& s, int layer, int flag) {
  // The captureless lambda converts to a plain function pointer and gives the call the signature
  // that the table expects.
  static const SetFunctions f{mslSetSegmentFlag, mslSetAllSegments, [](TMapSelect* c, int n) { mslSetSegment(c, n); },
                              mslClearAllSegments, mslClearSegment};
  return SelectElement(s, f, layer, flag);
}

int SelectList(TMapSelect& s, int sheet, int flag) {
  static const SetFunctions f{mslSetListFlag, mslSetAllLists, mslSetList, mslClearAllLists, mslClearList};
  return SelectElement(s, f, sheet, flag);
}

int SelectObject(TMapSelect& s, int code, int flag) {
  static const SetFunctions f{mslSetObjectFlag, mslSetAllObjects, mslSetObject, mslClearAllObjects, mslClearObject};
  return SelectElement(s, f, code, flag);
}

int SelectLocal(TMapSelect& s, int local, int flag) {
  static const SetFunctions f{mslSetLocalFlag, mslSetAllLocals, [](TMapSelect* c, int n) { mslSetLocal(c, n); },
                              mslClearAllLocals, [](TMapSelect* c, int n) { mslClearLocal(c, n); }};
  return SelectElement(s, f, local, flag);
}

int CheckLayer(TMapSelect& s, int layer) {
  // The conditional operator binds more loosely than ||, so the whole test yields 1 or 0. A
  // negative number is turned away before it reaches the set.
  return !s.SegmentSelect() || (layer >= 0 && mslCheckSegment(&s, layer)) ? 1 : 0;
}
int CheckList(TMapSelect& s, int sheet) { return !s.ListSelect() || (sheet >= 0 && s.ListCheck(sheet)) ? 1 : 0; }
int CheckObject(TMapSelect& s, int code) { return !s.ObjectSelect() || (code >= 0 && mslCheckObject(&s, code)) ? 1 : 0; }
int CheckLocal(TMapSelect& s, int local) { return !s.LocalSelect() || (local >= 0 && mslCheckLocal(&s, local)) ? 1 : 0; }

int SelectKey(TMapSelect& s, int minimum, int maximum) {
  // A -1 on one side alone is an ordinary bound, 0xFFFFFFFF as an unsigned number: (100, -1)
  // accepts keys from 100 upwards.
  if (minimum == -1 && maximum == -1) {
    s.KeySelect(0);
    s.KeyMin(KEY(0));
    s.KeyMax(KEY(0x7FFFFFFF));
    return 1;
  }
  s.KeySelect(1);
  s.SetActive();
  s.KeyMin(KEY(uint32_t(minimum)));
  s.KeyMax(KEY(uint32_t(maximum)));
  return 1;
}

int CheckKey(TMapSelect& s, int key) {
  if (!s.KeySelect()) return 1;
  return key != -1 && s.KeyCheck(uint32_t(key)) ? 1 : 0;
}

int SelectTitleAnsi(TMapSelect& s, const char* text) {
  std::u16string wide = AnsiToUtf16(text);
  if (wide.size() > 1023) wide.resize(1023);
  return wide.empty() ? 0 : s.TitleSet(wide.c_str(), 1);
}

int SemanticValueAnsi(TMapSelect& s, int n, char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  // Terminated first, so a failed read leaves an empty string. With size 4 the value ABCDE gives
  // ABC and the result 3.
  buffer[0] = 0;
  char16_t wide[1024] = {};
  if (!s.SemanticValueUnicode(n, wide, int(sizeof wide))) return 0;
  wide[1023] = 0;
  std::string ansi = Utf16ToAnsi(wide);
  size_t count = std::min(ansi.size(), size_t(size - 1));
  std::memcpy(buffer, ansi.data(), count);
  buffer[count] = 0;
  return int(count);
}

int SemanticConditionOfCode(TMapSelect& s, int code) {
  // Conditions are numbered from 1; when several use the same code, the lowest number wins.
  for (int n = 1; n <= s.SemanticCount(); ++n)
    if (s.SemanticCode(n) == code) return s.SemanticCondition(n);
  return 0;
}

// ---- Copies between maps --------------------------------------------------------

double MeasureUnitFactor(int kind, double from, double to) {
  // From 2 metres per unit to 4, a value of 10 becomes 5 for kind 1 and 2.5 for kind 2, whose
  // factor is 4 / 16. Kind 10 does not depend on the unit.
  switch (kind) {
    case 1:
    case 3: return from / to;
    case 2: return from * from / (to * to);
    case 10: return 1.0;
    // An area in the map's plane scales with the square of the unit.
    case 7: return 1.0 / (to * to);
    default: return 1.0 / to;
  }
}

// The map and its parent handle change together, so that they do not name different documents; a
// null map clears both.
void TMapSelect::KeepMap(TMap* map) {
  f_.map = map;
  f_.parent = map ? HMAP(reinterpret_cast<intptr_t>(objmap::Parent(map))) : 0;
}

int CopySelectContextEx(TMapSelect& target, TMapSelect& source) {
  // Read before SetSelect and put back by KeepMap after it, because the scale of the target must
  // be that of its own map.
  TMap* own = target.GetMap();
  target.SetSelect(&source);
  target.KeepMap(own);
  double from = UnitScale(source), to = UnitScale(target);
  if (!own || !source.GetMap() || source.MeasureCount() == 0 || from == 0 || to == 0 || std::fabs(from - to) < 0.001)
    return 1;
  // Values are read from the source and written to the target under the same number, so a factor
  // is applied once. The second value matters just for a range of 2.
  for (int i = 1; i <= source.MeasureCount(); ++i) {
    int kind = source.MeasureKind(i);
    if (!kind) continue;
    double factor = MeasureUnitFactor(kind, from, to);
    target.Measures().FirstValue(i, source.MeasureValue(i, 1) * factor);
    if (source.MeasureRange(i) == 2) target.Measures().SecondValue(i, source.MeasureValue(i, 2) * factor);
  }
  return 1;
}

}  // namespace kst
