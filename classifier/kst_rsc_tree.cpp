/*
 * Turns a classifier into a flat node list in which a node names its parent by position. FillTree
 * orders the layers by name, gathers a layer's distinct external codes into pairs_ in rising order
 * and hands them to FillLayer, which appends the layer node and then the nodes of its kinds.
 * GetDepth places a code by comparing it with the ones before it, so it relies on that order and
 * on the nodes already appended; it returns the depth and passes the parent through parent_. The
 * installed select functions, shared by the whole program, decide what a tree with a search
 * context shows.
 */
#include "classifier/kst_rsc_tree.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace kst {

namespace {

// Made on first use, so the functions can be installed even while static objects of other files
// are still being set up.
RscTreeSelectAccess& Select() {
  static RscTreeSelectAccess access;
  return access;
}

// Gives 1 for code 0, which matches the length of the text std::to_string makes in Padded.
int Digits(uint32_t code) {
  int n = 1;
  while (code >= 10) code /= 10, ++n;
  return n;
}

// 0-based place of the last character that is not "0", -1 when none.
int Significant(const std::vector<char>& text) {
  for (int i = int(text.size()) - 1; i >= 0; --i)
    if (text[size_t(i)] != '0') return i;
  return -1;
}

int Common(const std::vector<char>& a, const std::vector<char>& b) {
  size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return int(n);
}

}  // namespace

void InstallRscTreeSelectAccess(const RscTreeSelectAccess& access) { Select() = access; }
RscTreeSelectAccess CurrentRscTreeSelectAccess() { return Select(); }

// Without a search context everything passes; with one, a check that was not installed refuses.
// The layer and localization checks follow the same rule.
bool TRscTree::AdmitsKind(int incode) const {
  return !select_ || (Select().checkObject && Select().checkObject(select_, incode));
}
bool TRscTree::AdmitsLayer(int layer) const {
  return !select_ || (Select().checkLayer && Select().checkLayer(select_, layer));
}
bool TRscTree::AdmitsLocal(int local) const {
  return !select_ || (Select().checkLocal && Select().checkLocal(select_, local));
}

int TRscTree::Load(TMapRsc* rsc, HSELECT select) {
  rsc_ = rsc;
  select_ = select;
  nodes_.clear();
  pairs_.clear();
  FillTree();
  return 1;
}

void TRscTree::Append(int ident, int depth, int layer, int parent, const char* text) {
  ELEMTREEE e{};
  e.Ident = ident;
  e.Depth = depth;
  e.Layer = layer;
  e.Parent = parent;
  // 27 characters leave room for the closing zero in the 28-byte Text; a longer text is cut.
  std::snprintf(e.Text, sizeof e.Text, "%.27s", text);
  nodes_.push_back(e);
}

// Spaces on the left bring codes to width_ places, so that digits of equal weight are compared: at
// width 4, 71 and 7100 share no leading character.
std::vector<char> TRscTree::Padded(uint32_t code) const {
  std::string digits = std::to_string(code);
  std::vector<char> text(size_t(std::max<int>(width_ - int(digits.size()), 0)), ' ');
  text.insert(text.end(), digits.begin(), digits.end());
  return text;
}

int TRscTree::FillTree() {
  nodes_.clear();
  if (!rsc_ || !rsc_->IsActive()) return 0;
  const int kinds = rsc_->GetObjCount(), layers = rsc_->GetSegCount();
  if (layers <= 0) return 0;
  nodes_.reserve(size_t(kinds + layers));
  width_ = 1;
  for (int i = 1; i <= kinds; ++i) width_ = std::max(width_, Digits(uint32_t(rsc_->GetObjExcode(i))));
  std::vector<int> order(static_cast<size_t>(layers));
  for (int i = 0; i < layers; ++i) order[size_t(i)] = i;
  auto name = [&](int layer) { return std::string(rsc_->GetSegName(layer)); };
  // The stable sort keeps layers of equal name in the order of their numbers.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return name(a) < name(b); });
  for (int position = 1; position <= layers; ++position) {
    const int layer = order[size_t(position - 1)];
    pairs_.clear();
    for (int i = 1; i <= kinds; ++i) {
      const uint32_t code = uint32_t(rsc_->GetObjExcode(i));
      if (!code || rsc_->GetObjSegment(i) != layer) continue;
      if (!AdmitsKind(i) || !AdmitsLayer(layer) || !AdmitsLocal(rsc_->GetObjLocal(i))) continue;
      // Kinds of this layer that share a code make one pair, held with the lowest incode;
      // FillLayer finds the others again by code and localization.
      if (std::any_of(pairs_.begin(), pairs_.end(), [&](const Pair& p) { return p.code == code; })) continue;
      pairs_.push_back({i, code});
    }
    std::stable_sort(pairs_.begin(), pairs_.end(), [](const Pair& a, const Pair& b) { return a.code < b.code; });
    // A layer with nothing to show gets no node but still uses up its position, so the numbers
    // shown for layers can have gaps.
    if (!pairs_.empty()) FillLayer(layer + 1, position);
  }
  return GetTreeCount();
}

int TRscTree::FillLayer(int layer, int position) {
  const int layerNumber = layer - 1;
  const int layerNode = layerNode_ = GetTreeCount();
  Append(0, 1, layerNumber, 0, std::to_string(position).c_str());
  pairNode_.assign(pairs_.size(), -1);
  int depth = 2, parent = layerNode;
  for (size_t i = 0; i < pairs_.size(); ++i) {
    if (i == 0) {
      depth = 2;
      parent = layerNode;
    } else {
      parent_ = -1;
      depth = GetDepth(int(i), depth);
      if (parent_ >= 0) parent = parent_;
    }
    const uint32_t code = pairs_[i].code;
    for (int local = 0; local < 6; ++local) {
      if (!AdmitsLocal(local)) continue;
      const int count = rsc_->GetObjNumber(code, local);
      const char mark = TMapRsc::GetLocalName(local, 0)[0];
      char text[40];
      if (count == 1) {
        const int incode = rsc_->GetObjIncode(code, local);
        if (incode <= 0 || !AdmitsKind(incode) || rsc_->GetObjSegment(incode) != layerNumber) continue;
        std::snprintf(text, sizeof text, " %lu %c", static_cast<unsigned long>(code), mark);
        if (pairNode_[i] < 0) pairNode_[i] = GetTreeCount();
        Append(rsc_->GetObjIdent(incode), depth, layerNumber, parent, text);
        continue;
      }
      // Several kinds under one code and localization form a series: the first one admitted
      // becomes the node at the pair's depth and the rest hang below it. With members 1 to 3 at
      // depth 2, member 1 stays at 2 and members 2 and 3 go to 3.
      int first = -1;
      for (int member = 1; member <= count; ++member) {
        const int incode = rsc_->GetObjIncode(code, local, member);
        if (incode <= 0 || !AdmitsKind(incode) || rsc_->GetObjSegment(incode) != layerNumber) continue;
        std::snprintf(text, sizeof text, " %lu %c S %i ", static_cast<unsigned long>(code), mark, member);
        if (first < 0) {
          first = GetTreeCount();
          if (pairNode_[i] < 0) pairNode_[i] = first;
          Append(rsc_->GetObjIdent(incode), depth, layerNumber, parent, text);
        } else {
          Append(rsc_->GetObjIdent(incode), depth + 1, layerNumber, first, text);
        }
      }
    }
  }
  return GetTreeCount();
}

// The depth passed in is that of the previous pair. For codes 7100, 7110, 7111 and 7120 at width
// 4: 7110 shares 2 places with 7100, whose last non-zero place is 1, so it goes one deeper, and
// 7111 goes below 7110 likewise. 7120 shares 2 places with 7111, whose last non-zero place is 3,
// so the search goes back to 7100.
int TRscTree::GetDepth(int pair, int depth) {
  if (pair < 1 || size_t(pair) >= pairs_.size()) return 2;
  const std::vector<char> current = Padded(pairs_[size_t(pair)].code);
  const std::vector<char> previous = Padded(pairs_[size_t(pair - 1)].code);
  const int z = Significant(previous), k = Common(previous, current);
  auto nodeOf = [&](int p) { return pairNode_[size_t(p)] >= 0 ? pairNode_[size_t(p)] : GetTreeCount() - 1; };
  if (k == 0) return 2;
  if (z < k) {  // the previous code is a group covering this one
    parent_ = nodeOf(pair - 1);
    return depth + 1;
  }
  if (z == k) {  // a sibling of the previous code
    // Members of a series sit one level below their pair, so the search looks for the last node at
    // the pair's own depth and shares its parent.
    for (int n = GetTreeCount() - 1; n >= 0; --n)
      if (nodes_[size_t(n)].Depth == depth) {
        parent_ = nodes_[size_t(n)].Parent;
        break;
      }
    return depth;
  }
  for (int p = pair - 1; p >= 0; --p) {
    const std::vector<char> earlier = Padded(pairs_[size_t(p)].code);
    const int shared = Common(earlier, current);
    if (shared > 0 && Significant(earlier) >= shared) continue;
    const int incode = pairs_[size_t(p)].incode;
    if (incode == 0) return 2;
    const int ident = rsc_->GetObjIdent(incode);
    for (int n = GetTreeCount() - 1; n >= 0; --n)
      if (nodes_[size_t(n)].Depth > 1 && nodes_[size_t(n)].Ident == ident) {
        parent_ = n;
        return nodes_[size_t(n)].Depth + 1;
      }
    return depth;
  }
  // No ancestor: the kind hangs directly below its own layer's node.
  parent_ = layerNode_;
  return 2;
}

// Numbers start at 1 here while Parent counts from 0, so the parent of a kind's node is fetched
// with Parent + 1.
int TRscTree::GetElement(int number, ELEMTREEE* element) const {
  if (!element || number < 1 || number > GetTreeCount()) return 0;
  *element = nodes_[size_t(number - 1)];
  return 1;
}

// Lets a caller size the buffer for RscBuildTree beforehand, at 48 bytes a node; rsc must not be
// null.
int RscCountTreeObjects(TMapRsc* rsc) { return rsc->IsActive() ? rsc->GetObjCount() + rsc->GetSegCount() : 0; }

int RscBuildTree(TMapRsc* rsc, HSELECT select, int size, char* buffer) {
  TRscTree tree(rsc, select);
  const int count = tree.GetTreeCount();
  // Nothing is copied unless the whole tree fits. The sign of size is tested before the
  // conversion, which would make a negative size huge.
  if (!count || !buffer || size < 0 || size_t(size) < sizeof(ELEMTREEE) * size_t(count)) return 0;
  for (int n = 1; n <= count; ++n) {
    ELEMTREEE e;
    tree.GetElement(n, &e);
    std::memcpy(buffer + sizeof(ELEMTREEE) * size_t(n - 1), &e, sizeof e);
  }
  return count;
}

}  // namespace kst
