// Atlas operations of the als interface over the map, object and semantic
// functions: creation of an area-list map, item reading, the setters with
// the edit rule and their journal actions, picking items by scale, the
// item list, the view scale from a picture size and outline drawing.
#include "document/kst_atlas_ops.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "document/kst_atlaslist.h"
#include "kstmap.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"

namespace kst {

namespace {

constexpr int kDouble2D = 0x7FFC7FFC;
constexpr int kJournalAction = 4015;
constexpr int kSolidLine = 128;
constexpr int kPenMix = 13;

// Scratch object for one call, freed on every return. A null atlas leaves h at 0 without a call to
// the library, so callers that test only h, such as AtlasItemText and AtlasItemOrder, have covered
// a null atlas as well.
struct Work {
  HOBJ h;
  explicit Work(HMAP atlas) : h(atlas ? mapCreateObject(atlas, 1, kDouble2D, 0) : 0) {}
  ~Work() {
    if (h) mapFreeObject(h);
  }
  Work(const Work&) = delete;
  Work& operator=(const Work&) = delete;
};

// Calls visit for each live atlas object (item or part) of sheet 1 read
// into work; visit answers true to stop with the object loaded.
template <typename F>
bool WalkObjects(HMAP atlas, HOBJ work, F visit) {
  // Every read overwrites work, so a visitor must take what it needs before it returns false.
  // After a walk that nothing stopped, work holds whatever was read last and must not be taken for
  // a match.
  const int count = mapGetObjectCount(atlas, 1);
  for (int number = 1; number <= count; ++number) {
    if (mapReadObjectByNumberEx(atlas, 0, work, 1, number) != 2) continue;
    const int kind = AtlasCheckItem(work);
    if (kind != 0 && visit(kind)) return true;
  }
  return false;
}

int ScaleOf(HOBJ info) {
  // The range is tested before the cast because converting a double that does not fit an int is
  // undefined. A NaN fails both comparisons and also gives 0.
  const double v = AtlasNumber(info, kAlsScale);
  return v > -2147483648.0 && v < 2147483648.0 ? static_cast<int>(v) : 0;
}

// A UTF-16 text of at most size bytes (a null size takes it whole).
std::u16string Bounded(const char16_t* text, int size) {
  size_t n = 0;
  // The size counts bytes, so it is halved to UTF-16 units and an odd last byte is dropped: 7
  // bytes allow 3 units. A size of 0 or less still stops at 4096 units if no terminator comes
  // first.
  const size_t limit = size > 0 ? static_cast<size_t>(size) / 2 : 4096;
  while (n < limit && text[n] != 0) ++n;
  return std::u16string(text, n);
}

// Overwrites the value in place when the object already carries the code and appends it otherwise,
// so repeated setting does not pile up duplicates. The length passed on is in bytes and includes
// the closing zero: "12" goes out as 6 bytes.
void SetSemantic(HOBJ info, int code, const std::u16string& value) {
  const WCHAR* w = reinterpret_cast<const WCHAR*>(value.c_str());
  const int bytes = static_cast<int>((value.size() + 1) * sizeof(char16_t));
  const int number = mapSemanticNumber(info, code);
  if (number > 0)
    mapSetSemanticValueUnicode(info, number, w, bytes);
  else
    mapAppendSemanticUnicode(info, code, w, bytes);
}

std::u16string Decimal(int value) { return Utf8ToUtf16(std::to_string(value)); }

std::u16string MainName(HMAP atlas) {
  char16_t name[1024] = {};
  if (mapGetMainNameUn(atlas, reinterpret_cast<WCHAR*>(name), sizeof name) == 0) return {};
  return name;
}

std::u16string TextOf(HOBJ info, int code) {
  std::vector<char16_t> text(1024, 0);
  if (mapSemanticCodeValueUn(info, code, reinterpret_cast<WCHAR*>(text.data()), 2048, 1) == 0) return {};
  text.back() = 0;
  return text.data();
}

// Applies change to the item with the identifier and to each of its parts,
// committing object by object; 1 when the item exists.
template <typename F>
int ChangeItem(HMAP atlas, int ident, bool journal, F change) {
  // The item must be found before the journal action is opened; the early return would otherwise
  // leave an action without its commit. Seek number 0 is the item and numbers from 1 are its
  // parts, so the loop ends at the first number that finds nothing. The action is closed after the
  // last part, which puts the whole change into one action.
  Work work(atlas);
  if (!work.h || !AtlasSeekItem(atlas, work.h, ident, 0)) return 0;
  if (journal) {
    mapLogAccess(atlas, 0, 1);
    mapLogCreateAction(atlas, 0, kJournalAction);
  }
  change(work.h);
  mapCommitObject(work.h);
  for (int n = 1; AtlasSeekItem(atlas, work.h, ident, n); ++n) {
    change(work.h);
    mapCommitObject(work.h);
  }
  if (journal) {
    mapLogCommitAction(atlas, 0);
    mapLogAccess(atlas, 0, 0);
  }
  return 1;
}

bool Editable(HMAP atlas) { return mapGetSiteEditFlag(atlas, 0) != 0; }

// A geodetic point in the atlas's plane metres; false when the atlas
// cannot convert it.
bool PlanePoint(HMAP atlas, const DOUBLEPOINT* point, DOUBLEPOINT& plane) {
  // The conversion works in place, so it runs on copies: the caller's point stays geodetic, and
  // plane is written only on success.
  double b = point->X, l = point->Y;
  if (mapGeoToPlane(atlas, &b, &l) == 0) return false;
  plane.X = b;
  plane.Y = l;
  return true;
}

bool Contains(HOBJ info, const DOUBLEPOINT& plane) {
  const int contours = mapPolyCount(info);
  for (int subject = 0; subject < contours; ++subject)
    if (mapCheckInsidePoint(info, subject, &plane) == 1) return true;
  return false;
}

bool Overlaps(HOBJ info, HOBJ object) {
  const int how = mapCheckInsideObject(info, object);
  return how >= 1 && how <= 3;
}

// The place filter of the picking walks: a point (already in plane
// metres), an object, or neither.
struct Place {
  bool usePoint = false;
  DOUBLEPOINT plane{};
  HOBJ object = 0;
  // A point takes precedence when both a point and an object are given, and with neither every
  // outline passes. Contains accepts a point that lies in any one contour, which matters for
  // borders made of several pieces.
  bool Holds(HOBJ info) const {
    if (usePoint) return Contains(info, plane);
    return object == 0 || Overlaps(info, object);
  }
};

// The point is converted once here, before the walk, and not for each object. Callers must give up
// when this returns false, because usePoint is already set while plane still holds zeros.
bool MakePlace(HMAP atlas, const DOUBLEPOINT* point, HOBJ object, Place& place) {
  place.object = object;
  if (point == nullptr) return true;
  place.usePoint = true;
  return PlanePoint(atlas, point, place.plane);
}

// What picking by scale at a point needs to know of each atlas object
// without reading it: its number, scale and the frame of its plane points
// (widened beyond the point test's own frame tolerance). Kept per atlas
// while the map's state and object count stay as they were.
struct PickEntry {
  int number;
  int scale;
  DFRAME frame;
  bool Holds(const DOUBLEPOINT& p) const {
    return p.X >= frame.X1 && p.X <= frame.X2 && p.Y >= frame.Y1 && p.Y <= frame.Y2;
  }
};

struct PickMemo {
  int state = 0;
  int count = -1;
  std::u16string name;  // a handle reused for another map keeps no memo
  std::vector<PickEntry> entries;
};

// The lock guards only the table. The memos are const and shared, so a pick already running keeps
// its own pointer valid while another thread replaces the entry or AtlasForgetPicks erases it.
std::mutex gPickMemoLock;
std::unordered_map<HMAP, std::shared_ptr<const PickMemo>> gPickMemos;

std::shared_ptr<const PickMemo> PickMemoOf(HMAP atlas, HOBJ work) {
  // State, count and name are taken before the objects are read. If the state or count moves
  // during the build, the stored memo fails the comparison at the next call and is built again.
  // The reading runs outside the lock, so two threads may build the same memo at once; the later
  // one stays in the table and each caller still gets a complete one. On a rebuild work is
  // overwritten.
  const int state = mapGetSiteMode(atlas, 0);
  const int count = mapGetObjectCount(atlas, 1);
  std::u16string name = MainName(atlas);
  {
    std::lock_guard<std::mutex> hold(gPickMemoLock);
    auto found = gPickMemos.find(atlas);
    if (found != gPickMemos.end() && found->second->state == state && found->second->count == count &&
        found->second->name == name)
      return found->second;
  }
  auto memo = std::make_shared<PickMemo>();
  memo->state = state;
  memo->count = count;
  memo->name = std::move(name);
  constexpr double kMargin = 0.01;  // metres; the point test allows 0.001
  for (int number = 1; number <= count; ++number) {
    if (mapReadObjectByNumberEx(atlas, 0, work, 1, number) != 2 || AtlasCheckItem(work) == 0) continue;
    // The frame starts inside out, so the first point sets all four sides. If X1 is still greater
    // than X2 after the loops, no point was seen.
    PickEntry e{number, ScaleOf(work), DFRAME{1e300, 1e300, -1e300, -1e300}};
    const int contours = mapPolyCount(work);
    for (int subject = 0; subject < contours; ++subject) {
      const int points = mapPointCount(work, subject);
      for (int k = 1; k <= points; ++k) {
        const double x = mapXPlane(work, k, subject), y = mapYPlane(work, k, subject);
        e.frame.X1 = std::min(e.frame.X1, x);
        e.frame.Y1 = std::min(e.frame.Y1, y);
        e.frame.X2 = std::max(e.frame.X2, x);
        e.frame.Y2 = std::max(e.frame.Y2, y);
      }
    }
    if (e.frame.X1 > e.frame.X2) continue;  // no points: no outline holds a point
    // The margin has a fixed part and one that grows with the coordinates to absorb rounding. With
    // a largest coordinate of 6,000,000 the pad is 0.01 + 0.006 = 0.016 metres.
    const double pad = kMargin + 1e-9 * std::max({std::fabs(e.frame.X1), std::fabs(e.frame.X2),
                                                   std::fabs(e.frame.Y1), std::fabs(e.frame.Y2)});
    e.frame = DFRAME{e.frame.X1 - pad, e.frame.Y1 - pad, e.frame.X2 + pad, e.frame.Y2 + pad};
    memo->entries.push_back(e);
  }
  std::lock_guard<std::mutex> hold(gPickMemoLock);
  gPickMemos[atlas] = memo;
  return memo;
}

}  // namespace

HMAP AtlasCreate(const char16_t* name, const char16_t* rsc, int local) {
  if (name == nullptr || name[0] == 0) return 0;
  std::u16string base = name;
  // Reduces the path to a bare name for the sheet and the map: "maps/north.v2.area" becomes
  // "north.v2". Only the last extension goes, and a dot in first place is kept, so ".area" does
  // not become empty.
  const size_t slash = base.find_last_of(u"/\\");
  if (slash != std::u16string::npos) base.erase(0, slash + 1);
  const size_t dot = base.find_last_of(u'.');
  if (dot != std::u16string::npos && dot > 0) base.erase(dot);
  const std::string ansi = Utf16ToAnsi(base);

  MAPREGISTEREX reg{};
  reg.Length = sizeof reg;
  std::strncpy(reg.Name, ansi.c_str(), 31);
  reg.MapType = local ? 5 : 17;
  reg.MaterialProjection = local ? -1 : 34;
  reg.Scale = local ? 10000 : 100000;
  reg.RealPlace = 2;  // single-file form
  LISTREGISTER sheet{};
  sheet.Length = sizeof sheet;
  std::strncpy(sheet.Nomenclature, ansi.c_str(), 31);
  std::strncpy(sheet.ListName, ansi.c_str(), 31);
  std::strncpy(sheet.FileName, ansi.c_str(), 259);

  const char16_t* classifier = rsc != nullptr ? rsc : u"arealist.rsc";
  HMAP atlas = mapCreateMapUn(reinterpret_cast<const WCHAR*>(name), reinterpret_cast<const WCHAR*>(classifier), &reg,
                              &sheet, reinterpret_cast<const WCHAR*>(base.c_str()), nullptr, 0);
  if (atlas == 0) return 0;
  // A map that cannot join the area list is closed again, so a handle returned from here is one
  // the list has accepted.
  if (!AtlasListAppend(atlas)) {
    mapCloseData(atlas);
    return 0;
  }
  return atlas;
}

int AtlasItemCount(HMAP atlas) {
  if (atlas == 0) return 0;
  mapAdjustData(atlas);
  Work work(atlas);
  if (!work.h) return 0;
  int count = 0;
  WalkObjects(atlas, work.h, [&](int kind) {
    if (kind == 1) ++count;
    return false;
  });
  return count;
}

int AtlasItemByNumber(HMAP atlas, HOBJ info, int n) {
  if (atlas == 0 || info == 0 || n < 1) return 0;
  int seen = 0;
  // The count rises only for kind 1, because && stops before ++seen for parts. With the objects
  // item, part, item, n = 2 stops at the third object and leaves it loaded in info.
  return WalkObjects(atlas, info, [&](int kind) { return kind == 1 && ++seen == n; }) ? 1 : 0;
}

// Returns the item's position among items, the same numbering AtlasItemByNumber takes, and leaves
// the item loaded in info. Parts are passed over without being counted.
int AtlasItemByIdent(HMAP atlas, HOBJ info, int ident) {
  if (atlas == 0 || info == 0 || ident == 0) return 0;
  int seen = 0;
  const bool found = WalkObjects(atlas, info, [&](int kind) {
    if (kind != 1) return false;
    ++seen;
    return AtlasItemIdent(info) == ident;
  });
  return found ? seen : 0;
}

int AtlasItemText(HMAP atlas, int key, bool byIdent, int code, char16_t* buffer, int size) {
  if (buffer == nullptr || size < 2) return 0;
  Work work(atlas);
  if (!work.h) return 0;
  // AtlasItemByNumber answers 1 or 0, so multiplying by key gives the number itself or 0: key 3
  // yields 3 when found. Both ways of searching therefore end with the item number.
  const int number = byIdent ? AtlasItemByIdent(atlas, work.h, key) : AtlasItemByNumber(atlas, work.h, key) * key;
  if (number == 0) return 0;
  // The buffer is cleared only once the item is found, so a failed search leaves the caller's text
  // alone. One unit is kept back for the closing zero: a size of 10 bytes holds 4 units of text, a
  // size of 2 just the zero.
  std::memset(buffer, 0, static_cast<size_t>(size));
  std::u16string text = TextOf(work.h, code);
  const size_t room = static_cast<size_t>(size) / 2 - 1;
  if (text.size() > room) text.resize(room);
  std::memcpy(buffer, text.data(), text.size() * 2);
  return number;
}

int AtlasItemPath(HMAP atlas, int n, char16_t* buffer, int size) {
  if (buffer == nullptr || size < 1024 || n < 1) return 0;
  Work work(atlas);
  if (!work.h || !AtlasItemByNumber(atlas, work.h, n)) return 0;
  int32_t values[5] = {};
  return AtlasGetItemValue(atlas, work.h, values, buffer, size, nullptr, 0) ? n : 0;
}

int AtlasItemTiles(HMAP atlas, int key, bool byIdent, std::u16string& path) {
  path.clear();
  Work work(atlas);
  if (!work.h) return 0;
  const int number = byIdent ? AtlasItemByIdent(atlas, work.h, key) : AtlasItemByNumber(atlas, work.h, key) * key;
  if (number == 0) return 0;
  path = AtlasAbsolutePath(atlas, TextOf(work.h, kAlsTiles));
  if (path.size() > 259) path.resize(259);
  return number;
}

int AtlasItemOrder(HMAP atlas, int ident, int32_t* order) {
  if (order == nullptr || ident == 0) return 0;
  Work work(atlas);
  if (!work.h) return 0;
  const int number = AtlasItemByIdent(atlas, work.h, ident);
  if (number == 0) return 0;
  // An item without this semantic reads as an empty text and so gets order 0. Since 0 can also be
  // a stored order, success is told by the returned item number.
  char text[257] = {};
  if (mapSemanticCodeValue(work.h, kAlsOrder, text, 256, 1) == 0) text[0] = 0;
  *order = static_cast<int32_t>(std::strtol(text, nullptr, 10));
  return number;
}

int AtlasItemPosition(HMAP atlas, int ident, int32_t* x, int32_t* y) {
  if (atlas == 0 || x == nullptr || y == nullptr) return 0;
  Work work(atlas);
  if (!work.h || !AtlasSeekItem(atlas, work.h, ident, 0)) return 0;
  // The position is the first point of the first contour. An outline without points is placed at
  // plane 0, 0 and still reports success.
  double px = 0, py = 0;
  if (mapPointCount(work.h, 0) >= 1) {
    px = mapXPlane(work.h, 1, 0);
    py = mapYPlane(work.h, 1, 0);
  }
  mapPlaneToPicture(atlas, &px, &py);
  auto toInt = [](double v) { return v > -2147483648.0 && v < 2147483648.0 ? static_cast<int32_t>(v) : 0; };
  *x = toInt(px);
  *y = toInt(py);
  return 1;
}

int AtlasSetText(HMAP atlas, int ident, int code, const char16_t* text, int size, bool journal) {
  if (atlas == 0 || ident == 0 || text == nullptr || !Editable(atlas)) return 0;
  std::u16string value = Bounded(text, size);
  // TextOf reads into 1024 units and needs the last for its zero, so a longer value could not be
  // read back whole.
  if (value.size() > 1023) value.resize(1023);
  return ChangeItem(atlas, ident, journal, [&](HOBJ info) { SetSemantic(info, code, value); });
}

int AtlasSetTiles(HMAP atlas, int ident, const char16_t* path) {
  if (atlas == 0 || ident == 0 || path == nullptr || !Editable(atlas)) return 0;
  std::u16string value = Bounded(path, 2048);
  const std::u16string main = MainName(atlas);
  // The path is stored in its short form against the atlas's main name when one can be built, else
  // as given. AtlasItemTiles turns it back into an absolute path.
  if (!main.empty()) {
    if (const WCHAR* shortName = mapBuildShortNameUn(reinterpret_cast<const WCHAR*>(main.c_str()),
                                                     reinterpret_cast<const WCHAR*>(value.c_str())))
      value = reinterpret_cast<const char16_t*>(shortName);
  }
  if (value.size() > 1023) value.resize(1023);
  return ChangeItem(atlas, ident, false, [&](HOBJ info) { SetSemantic(info, kAlsTiles, value); });
}

int AtlasSetNumbers(HMAP atlas, int ident, int code1, int value1, int code2, int value2, bool journal) {
  if (atlas == 0 || ident == 0 || !Editable(atlas)) return 0;
  return ChangeItem(atlas, ident, journal, [&](HOBJ info) {
    SetSemantic(info, code1, Decimal(value1));
    // A code2 of 0 means there is only one value to set. Both values go in before the commit, so
    // each object is written once.
    if (code2 != 0) SetSemantic(info, code2, Decimal(value2));
  });
}

int AtlasDeleteItem(HMAP atlas, int ident) {
  if (atlas == 0 || ident == 0) return 0;
  Work work(atlas);
  if (!work.h || !AtlasSeekItem(atlas, work.h, ident, 0)) return 0;
  // The item goes first, then its parts. The loop must stop when a deletion fails, since the seek
  // would find the same part again without end.
  if (!mapDeleteObject(work.h)) return 0;
  // Each deletion moves the next part to the front: seek the first again.
  while (AtlasSeekItem(atlas, work.h, ident, 1))
    if (!mapDeleteObject(work.h)) break;
  return 1;
}

int AtlasPickByScale(HMAP atlas, int scale, bool down, const DOUBLEPOINT* point, HOBJ object, ALSITEM* item) {
  if (atlas == 0 || item == nullptr) return 0;
  Place place;
  if (!MakePlace(atlas, point, object, place)) return 0;
  Work work(atlas);
  if (!work.h) return 0;
  // The walk narrows best towards the wanted scale as it goes. Picking down from 100000 over
  // 25000, 50000, 25000, 50000 lists the first two, rejects the third because best is now 50000,
  // and lists the fourth. Best moves only when a record could be made, so an unreadable item does
  // not shut out others.
  int best = down ? 0 : kAlsDefaultHigh;
  std::vector<ALSITEM> listed;
  auto visit = [&](int) {
    const int a = ScaleOf(work.h);
    const bool inRange = down ? best <= a && a < scale : scale < a && a <= best;
    if (!inRange || !place.Holds(work.h)) return false;
    ALSITEM record{};
    if (AtlasGetItemRecord(atlas, work.h, &record)) {
      listed.push_back(record);
      best = a;
    }
    return false;
  };
  if (place.usePoint) {
    // Objects whose outline frame misses the point, or whose scale is out
    // of range, cannot pass: only the others are read and tested.
    const std::shared_ptr<const PickMemo> memo = PickMemoOf(atlas, work.h);
    // Memo entries stand in object number order, so records are gathered in the same order as by
    // the full walk. The memo only spares reads: visit tests scale and place again on the object
    // itself.
    for (const PickEntry& e : memo->entries) {
      const bool inRange = down ? best <= e.scale && e.scale < scale : scale < e.scale && e.scale <= best;
      if (!inRange || !e.Holds(place.plane)) continue;
      if (mapReadObjectByNumberEx(atlas, 0, work.h, 1, e.number) != 2) continue;
      const int kind = AtlasCheckItem(work.h);
      if (kind != 0) visit(kind);
    }
  } else {
    WalkObjects(atlas, work.h, visit);
  }
  const ALSITEM* chosen = nullptr;
  for (const ALSITEM& r : listed) {
    // Drops records listed before best reached its final value. Among the rest the highest
    // priority wins and the earlier record wins a tie. When none has a priority above 0 the pick
    // fails; it does not fall back to the next scale.
    if (down ? r.Scale < best : r.Scale > best) continue;
    if (r.Priority <= 0) continue;
    if (chosen == nullptr || r.Priority > chosen->Priority) chosen = &r;
  }
  if (chosen == nullptr) return 0;
  std::memcpy(item, chosen, sizeof *item);
  return 1;
}

void AtlasForgetPicks(HMAP atlas) {
  std::lock_guard<std::mutex> hold(gPickMemoLock);
  gPickMemos.erase(atlas);
}

int AtlasPickFrom(HMAP atlas, int ident, bool down, const DOUBLEPOINT* point, ALSITEM* item) {
  if (atlas == 0 || (point == nullptr && item == nullptr)) return 0;
  Work work(atlas);
  if (!work.h || !AtlasSeekItem(atlas, work.h, ident, 0)) return 0;
  // Both range tests leave out the starting scale, so neither this item nor another of equal scale
  // can be picked.
  return AtlasPickByScale(atlas, ScaleOf(work.h), down, point, 0, item);
}

int AtlasEnableItem(HMAP atlas, int scale, const DOUBLEPOINT* point, HOBJ object, int mode) {
  if (atlas == 0) return 0;
  Place place;
  if (!MakePlace(atlas, point, object, place)) return 0;
  Work work(atlas);
  if (!work.h) return 0;
  // Stops at the first match, item or part, and so answers whether one exists, not how many. Mode
  // 0 accepts any scale, 1 only larger ones, any other value only smaller ones.
  return WalkObjects(atlas, work.h, [&](int) {
           const int a = ScaleOf(work.h);
           const bool qualifies = mode == 0 || (mode == 1 ? scale < a : a < scale);
           return qualifies && place.Holds(work.h);
         })
             ? 1
             : 0;
}

int AtlasItemList(HMAP atlas, TAreaList& list, const DOUBLEPOINT* point) {
  list.Clear();
  if (atlas == 0) return 0;
  Place place;
  if (!MakePlace(atlas, point, 0, place)) return 0;
  Work work(atlas);
  if (!work.h) return 0;
  std::vector<ALSITEM> gathered;
  std::vector<std::u16string> paths;
  WalkObjects(atlas, work.h, [&](int) {
    // The place is tested before the path, so whichever object of a data set holds the point
    // stands for it, even a part. The path is remembered only after its record succeeds, which
    // lets a later object with the same path step in.
    if (!place.Holds(work.h)) return false;
    const std::u16string path = AtlasAbsolutePath(atlas, AtlasStoredPath(work.h));
    for (const std::u16string& p : paths)
      if (SameNameNoCase(p, path)) return false;
    ALSITEM record{};
    if (!AtlasGetItemRecord(atlas, work.h, &record)) return false;
    gathered.push_back(record);
    paths.push_back(path);
    return false;
  });
  // By decreasing scale; of equal scales the later record first. Scales
  // below 1 are left out.
  std::vector<size_t> order;
  for (size_t i = 0; i < gathered.size(); ++i)
    if (gathered[i].Scale >= 1) order.push_back(i);
  // Comparing indexes on equal scales gives a definite order, which std::sort alone does not keep.
  // Scales 50000, 100000, 50000 come out as indexes 1, 2, 0.
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (gathered[a].Scale != gathered[b].Scale) return gathered[a].Scale > gathered[b].Scale;
    return a > b;
  });
  for (size_t i : order) list.Append(gathered[i]);
  return list.Count();
}

int AtlasSetPictureSize(HMAP atlas, int width, int height) {
  if (atlas == 0 || width <= 0 || height <= 0) return 0;
  int32_t w = 0, h = 0;
  mapGetPictureSize(atlas, &w, &h);
  const float kx = static_cast<float>(w - 8) / static_cast<float>(width);
  const float ky = static_cast<float>(h - 8) / static_cast<float>(height);
  const float k = std::min(kx, ky);
  // A picture no more than 8 wide or high gives a k of 0 or less, which must not reach the
  // division.
  if (!(k > 0)) return 0;
  const double scale = mapGetRealShowScale(atlas) / k;
  return mapSetViewScale(atlas, &w, &h, static_cast<float>(scale));
}

void AtlasPaintSelectItem(HMAP atlas, HDC dc, RECT* rect, int ident, uint32_t color, int thick) {
  if (atlas == 0 || rect == nullptr) return;
  Work work(atlas);
  if (!work.h) return;
  // The product is formed in 64 bits so that a large thick does not overflow int before it is
  // narrowed. The parameters point at line, which must outlive the painting loop.
  IMGLINE line{color, static_cast<uint32_t>(250 * static_cast<int64_t>(thick))};
  PAINTPARM parm{kSolidLine, kPenMix, reinterpret_cast<char*>(&line)};
  for (int n = 0; AtlasSeekItem(atlas, work.h, ident, n); ++n) mapPaintMapObject95(atlas, dc, rect, &parm, work.h);
}

}  // namespace kst
