/*
 * Answers which objects of a sheet have a head frame meeting a box, in draw-order chain order,
 * without walking the whole chain. A query takes the lock, has the sheet's tree checked against
 * the map's current counters and rebuilt if they differ, then descends from the top level to the
 * items. Hits come out in tree order, so they are sorted by chain place and turned into object
 * numbers last. A false result tells the caller to walk the chain itself.
 */
#include "vectormap/kst_seekindex.h"

#include <algorithm>
#include <cmath>

#include "foundation/kst_box_pack.h"
#include "vectormap/kst_headrecord.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_passport_format.h"
#include "vectormap/kst_sheetcache.h"

namespace kst {
namespace {

constexpr int kFanout = 16;



// Edges that only touch count as meeting. The 32-bit frame sides are compared as 64-bit values, so
// a box widened far past the 32-bit range still compares correctly.
template <class T>
bool Meets(const T& f, const TMapSeekIndex::Box& b) {
  return f.x1 <= b.x2 && f.x2 >= b.x1 && f.y1 <= b.y2 && f.y2 >= b.y1;
}

// The chain as a walk visits it, from the end `number` along `next` or
// `back`, at most `count` links: empty when a head is missing or the chain
// goes on past `count` links.
std::vector<int> Chain(TMap& map, int sheet, int number, int count, bool back, bool& whole) {
  std::vector<int> out;
  out.reserve(size_t(count));
  int hint = 0;
  for (int k = 0; k < count && number > 0; ++k) {
    const auto* head = reinterpret_cast<const HEADRECORD*>(map.GetHead(number, sheet, &hint));
    if (!head) {
      whole = false;
      return out;
    }
    out.push_back(number);
    number = back ? head->Back : head->Next;
  }
  // With a count of 3, a fourth link leaves number above zero here, so a loop ends after 3 steps
  // and is reported as not whole.
  whole = number <= 0;
  return out;
}

}  // namespace

void TMapSeekIndex::Clear() {
  std::lock_guard<std::mutex> hold(lock_);
  sheets_.clear();
}

// Query calls this with lock_ held; it takes no lock itself, and the mutex is not recursive.
bool TMapSeekIndex::Refresh(TMap& map, int sheet) {
  if (sheet < 1 || !map.GetStorage() || !map.IsMapLocal()) return false;
  const FVZER* zero = map.GetZeroHead(sheet);
  const SHEETDESC* desc = map.GetListDesc(sheet);
  if (!zero || !desc) return false;
  if (sheets_.size() < size_t(sheet)) sheets_.resize(size_t(sheet));
  Sheet& s = sheets_[size_t(sheet - 1)];
  // A failed build is remembered too: built is set before the chain is walked, so a broken chain
  // returns false at once until one of these values changes.
  if (s.built && s.storage == map.GetStorage() && s.state == map.MapState() && s.change == desc->ChangeCounter &&
      s.count == zero->Count && s.first == zero->First && s.last == zero->Last)
    return s.usable;

  s = Sheet{};
  s.built = true;
  s.storage = map.GetStorage();
  s.state = map.MapState();
  s.change = desc->ChangeCounter;
  s.count = zero->Count;
  s.first = zero->First;
  s.last = zero->Last;
  const int count = std::max(0, zero->Count);
  bool wholeForward = false, wholeBack = false;
  std::vector<int> forward = Chain(map, sheet, s.first, count, false, wholeForward);
  if (!wholeForward) return false;
  const std::vector<int> backward = Chain(map, sheet, s.last, count, true, wholeBack);
  // A forward chain 5, 2, 9 must read 9, 2, 5 backward, or places would differ between the two
  // search directions.
  if (!wholeBack || backward.size() != forward.size() || !std::equal(forward.begin(), forward.end(), backward.rbegin()))
    return false;
  int highest = 0;
  for (int n : forward) highest = std::max(highest, n);
  // Indexed by object number: the chain 5, 2, 9 gives ten entries, with places[5] = 0, places[2] =
  // 1 and places[9] = 2.
  s.places.assign(size_t(highest) + 1, -1);
  s.items.reserve(forward.size());
  int hint = 0;
  for (size_t place = 0; place < forward.size(); ++place) {
    const int number = forward[place];
    if (s.places[size_t(number)] >= 0) return false;  // a loop the counts did not catch
    s.places[size_t(number)] = int(place);
    const auto* head = reinterpret_cast<const HEADRECORD*>(map.GetHead(number, sheet, &hint));
    if (!head) return false;
    Item item{std::min(head->X1, head->X2), std::min(head->Y1, head->Y2), std::max(head->X1, head->X2),
              std::max(head->Y1, head->Y2), int(place)};
    const int local = head->Local & 0xF;
    if (local != 0 && local != 1) {
      // Widened to 64 bits before subtracting, since the difference of two 32-bit sides can
      // overflow.
      s.spanX = std::max(s.spanX, int64_t(item.x2) - item.x1);
      s.spanY = std::max(s.spanY, int64_t(item.y2) - item.y1);
    }
    s.items.push_back(item);
  }
  s.numbers = std::move(forward);
  Build(s);
  s.usable = true;
  return true;
}

void TMapSeekIndex::Build(Sheet& s) {
  PackBoxes(s.items, kFanout);
  std::vector<Node> level = PackParents<Node>(s.items, kFanout);
  while (!level.empty()) {
    s.levels.push_back(std::move(level));
    std::vector<Node>& below = s.levels.back();
    if (below.size() <= size_t(kFanout)) break;
    // A level must be in its final order before its parents are made, because parents refer to
    // children by index.
    PackBoxes(below, kFanout);
    level = PackParents<Node>(below, kFanout);
  }
}

bool TMapSeekIndex::Query(TMap& map, int sheet, Box box, double stretch, bool back, int start,
                          std::vector<int>& numbers) {
  numbers.clear();
  std::lock_guard<std::mutex> hold(lock_);
  if (!Refresh(map, sheet)) return false;
  const Sheet& s = sheets_[size_t(sheet - 1)];
  // One step outside the chain, so that the strict comparison below admits every place when no
  // start is given.
  int from = back ? int(s.numbers.size()) : -1;
  if (start > 0) {
    if (size_t(start) >= s.places.size() || s.places[size_t(start)] < 0) return false;
    from = s.places[size_t(start)];
  }
  if (stretch > 0) {
    // Far beyond any frame of 32-bit units, the widening stops mattering.
    const double limit = 1e12;
    // A span of 200 with stretch 1.5 lowers x1 by 301.
    box.x1 -= int64_t(std::min(limit, std::ceil(double(s.spanX) * stretch))) + 1;
    box.y1 -= int64_t(std::min(limit, std::ceil(double(s.spanY) * stretch))) + 1;
  }
  // A sheet with no objects is a valid, empty answer, not a reason to walk the chain.
  if (s.levels.empty()) return true;
  std::vector<int> places;
  std::vector<std::pair<int, int>> stack;  // level, node
  const int top = int(s.levels.size()) - 1;
  for (int k = 0; k < int(s.levels[size_t(top)].size()); ++k) stack.emplace_back(top, k);
  while (!stack.empty()) {
    const auto [level, index] = stack.back();
    stack.pop_back();
    const Node& n = s.levels[size_t(level)][size_t(index)];
    if (!Meets(n, box)) continue;
    for (int k = n.first; k < n.first + n.count; ++k) {
      if (level > 0) {
        stack.emplace_back(level - 1, k);
      } else {
        const Item& i = s.items[size_t(k)];
        if (Meets(i, box) && (back ? i.place < from : i.place > from)) places.push_back(i.place);
      }
    }
  }
  if (back)
    std::sort(places.begin(), places.end(), std::greater<int>());
  else
    std::sort(places.begin(), places.end());
  numbers.reserve(places.size());
  for (int p : places) numbers.push_back(s.numbers[size_t(p)]);
  return true;
}

}  // namespace kst
