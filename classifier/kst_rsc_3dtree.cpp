// The 3D sign tree reader: navigation, descriptions, heights, the axis
// length and new functions and nodes.
#include "classifier/kst_rsc_3dtree.h"

#include <algorithm>
#include <cmath>

#include "classifier/kst_rsc_3dwalk.h"

namespace kst {

namespace {

// Length of new functions by type (0: not created).
int NewFunctionLength(int type) {
  // Each length with a default node is that node's offset plus 232 bytes, so the node ends exactly
  // where the function does: type 6 gives 72 + 232 = 304.
  switch (type) {
    case 0: case 1: return 16;
    case 2: case 4: return 152;
    case 3: return 200;
    case 5: return 216;
    case 6: case 11: case 14: return 304;
    case 7: case 9: return 320;
    case 8: case 15: case 19: return 288;
    case 12: return 296;
    case 16: return 336;
    case 17: return 328;
    case 18: return 440;
    default: return 0;
  }
}

// Where a new function's default node lies (0: none).
int NewNodeOffset(int type) {
  // These offsets must equal TreeWalk::HeadLength for the new function, because walks look for the
  // first node there. For type 16 that is 88 plus the 16 extra bytes InitTreeFunction stores at
  // offset 76, so 104.
  switch (type) {
    case 6: case 11: case 14: return 72;
    case 7: case 9: return 88;
    case 8: case 15: case 19: return 56;
    case 12: return 64;
    case 16: return 104;
    case 17: return 96;
    case 18: return 208;
    default: return 0;
  }
}

void PutF(char* p, int offset, float v) { Put3D<float>(p, offset, v); }
void PutI(char* p, int offset, int32_t v) { Put3D<int32_t>(p, offset, v); }

// A description with the defaults of new ones and count elements.
void DefaultDescription(char* d, int32_t length, int32_t count) {
  // Only the values that are not zero are written, so the caller must have cleared the memory
  // first. Byte 164 stays 0, which tells TreeWalk::Elements that no 144-byte block precedes the
  // elements.
  PutI(d, 0, length);
  d[4] = 1;
  for (int i = 0; i < 4; ++i) PutF(d, 8 + 4 * i, 1.0f);
  d[120] = 10;
  PutF(d, 132, 1.0f);
  PutF(d, 148, 1.0f);
  PutI(d, 160, count);
}

// Writes one element of type 4: length and type in 8 bytes, then four points of three doubles, 8 +
// 4 * 24 = 104 bytes. Elements therefore follow one another in steps of 104.
void Quad(char* e, const double (&p)[4][3]) {
  PutI(e, 0, 104);
  PutI(e, 4, 4);
  for (int k = 0; k < 4; ++k)
    for (int c = 0; c < 3; ++c) Put3D<double>(e, 8 + 24 * k + 8 * c, p[k][c]);
}

}  // namespace

int TDrawTree::Length() const { return Tree ? Get3D<int32_t>(Tree, 4) : 0; }

int TDrawTree::FunctionCount() const { return Tree ? Get3D<int32_t>(Tree, 12) : 0; }

int64_t TDrawTree::FunctionAt(int n) const {
  if (!Tree) return -1;
  TreeWalk walk(reinterpret_cast<const char*>(Tree));
  return walk.Function(n);
}

// The first zero index after Function ends the path, so Function 2 with Node 0 gives the function
// itself. Function numbers start at 1, so a zero there gives null.
char* TDrawTree::PartAddress(const DTREEPLACE* place) const {
  if (!Tree || !place) return nullptr;
  TreeWalk walk(reinterpret_cast<const char*>(Tree));
  int64_t at = walk.Resolve(*place, nullptr);
  return at < 0 ? nullptr : reinterpret_cast<char*>(Tree) + at;
}

int TDrawTree::PartCount(const DTREEPLACE* place) const {
  if (!Tree || !place) return 0;
  TreeWalk walk(reinterpret_cast<const char*>(Tree));
  int level = 0;
  int64_t at = walk.Resolve(*place, &level);
  if (at < 0) return 0;
  const char* p = reinterpret_cast<const char*>(Tree) + at;
  // The level tells which item Resolve stopped at and so where its count of children lies. An
  // element, level 4, has no parts and gives 0.
  switch (level) {
    case 1: return TreeWalk::NodeCountOf(p);
    case 2: return Get3D<int32_t>(p, 56);
    case 3: return Get3D<int32_t>(p, 160);
    default: return 0;
  }
}

int TDrawTree::PartLength(const DTREEPLACE* place) const {
  const char* p = PartAddress(place);
  return p ? Get3D<int32_t>(p, 0) : 0;
}

int TDrawTree::ElementType(const DTREEPLACE* place) const {
  // All four indexes must be set: with a zero among them PartAddress would return an outer item,
  // and offset 4 would not be an element type.
  if (!place || !place->Function || !place->Node || !place->Describe || !place->Element) return 0;
  const char* p = PartAddress(place);
  return p ? Get3D<int32_t>(p, 4) : 0;
}

char* TDrawTree::ElementMetricAddress(const DTREEPLACE* place) const {
  if (!place || !place->Function || !place->Node || !place->Describe || !place->Element) return nullptr;
  char* p = PartAddress(place);
  return p ? p + 8 : nullptr;
}

int TDrawTree::FunctionParametersType(int n) const {
  int64_t at = FunctionAt(n);
  return at < 0 ? 0 : Get3D<int32_t>(Tree, at + 4);
}

int TDrawTree::FunctionIdent(int n) const {
  int64_t at = FunctionAt(n);
  return at < 0 ? 0 : Get3D<int32_t>(Tree, at + 8);
}

int TDrawTree::GetNodeCount(const F3DHEAD* head) const {
  if (!Tree || !head) return 0;
  const char* p = reinterpret_cast<const char*>(head);
  // HeadLength is asked first because a result of 0 or more shows that the function is long enough
  // for the count NodeCountOf reads, such as offset 144 in type 2.
  if (TreeWalk::HeadLength(p, Get3D<int32_t>(p, 0)) < 0) return 0;
  return TreeWalk::NodeCountOf(p);
}

int TDrawTree::GetParamLength(const F3DHEAD* head) const {
  if (!Tree || !head) return 0;
  const char* p = reinterpret_cast<const char*>(head);
  int64_t length = TreeWalk::HeadLength(p, Get3D<int32_t>(p, 0));
  return length < 0 ? 0 : static_cast<int>(length);
}

int TDrawTree::IsTreeFunction(int type) {
  // Accepts the same types for which NewFunctionLength gives a length, so the two have to change
  // together.
  return (type >= 0 && type <= 19 && type != 10 && type != 13) ? 1 : 0;
}

// The unsigned cast turns negative types into large values that fail the test. Type 0 gives 0, the
// same answer as a type out of range.
int TDrawTree::IsTreeNode(int type) { return static_cast<unsigned>(type) < 9u ? type : 0; }

int TDrawTree::InitTreeFunction(int type, int size, char* out) {
  int length = NewFunctionLength(type);
  // Nothing is written before this test passes, so a refused call leaves the buffer as it was.
  if (!out || size < 16 || length == 0 || size < length) return 0;
  PutI(out, 0, length);
  PutI(out, 4, type);
  if (type <= 1) return length;
  // Clearing starts at offset 16, so bytes 8 to 15, with the ident at 8, keep what the caller had
  // there. The node counts of types 2 to 5 stay 0 through this clearing.
  std::memset(out + 16, 0, static_cast<size_t>(length - 16));
  auto f = [&](int offset, float v) { PutF(out, offset, v); };
  auto i = [&](int offset, int32_t v) { PutI(out, offset, v); };
  switch (type) {
    case 2: case 4:
      f(20, 10); f(24, 1); f(40, 1); f(52, 10); f(56, 1); f(68, 10); f(72, 1);
      break;
    case 3:
      // HeightsOf reads type 3 at offsets 68 and 84, so a new function of this type reports height
      // 10 and elevation 0.
      f(20, 10); f(24, 1); f(40, 1); f(52, 20); f(56, 1);
      f(68, 10); f(72, 1); f(88, 1); f(100, 10); f(104, 1); f(116, 10);
      break;
    case 5:
      f(20, 10); f(24, 1); f(40, 1); f(52, 10); f(56, 1); f(68, 10); f(72, 1);
      f(84, 10); f(88, 1); f(104, 1); f(116, 10); f(120, 1); f(132, 10); f(136, 1);
      break;
    case 6: case 11: case 14:
      f(20, 10); f(24, 1); f(40, 1); i(68, 1);
      break;
    case 7: case 9:
      f(24, 1); f(40, 1); f(52, 4); f(56, 1); i(84, 1);
      break;
    case 8: case 15: case 19:
      f(24, 1); f(40, 1); i(48, 1);
      break;
    case 12:
      // Offset 60 is the node count that NodeCountOf reads for this type; it must match the one
      // node added below.
      f(24, 1); f(40, 1); i(48, 7); i(60, 1);
      break;
    case 16:
      // Offset 76 holds the extra bytes between the fixed 88-byte head and the first node, and
      // offset 80 the node count. Changing 16 here would move the place where walks expect the
      // node.
      f(20, 0.5f); f(24, 1); f(40, 1); i(68, 48); i(72, 1); i(76, 16); i(80, 1); f(92, 1); f(96, 1);
      break;
    case 17: case 18:
      f(20, 10); f(24, 1); f(40, 1); i(76, 1);
      break;
    default:
      break;
  }
  // The node is a 64-byte head and one 168-byte description. Its byte 4 stays 0, so no 144-byte
  // block comes between them and the description starts at 64.
  if (int node = NewNodeOffset(type)) {
    char* n = out + node;
    PutI(n, 0, 232);
    PutI(n, 56, 1);
    DefaultDescription(n + 64, 168, 1);
  }
  return length;
}

int TDrawTree::InitTreeNode(int type, int size, char* out) {
  // Even type 0, whose node takes 64 bytes, needs a buffer of 232. The whole buffer is then
  // cleared, not just the part the node uses.
  if (!out || size < 232) return 0;
  std::memset(out, 0, static_cast<size_t>(size));
  PutI(out, 0, 64);
  PutI(out, 56, 1);
  if (type == 0) return 64;
  // Indexed by type: 64 for the node head, 168 for the description and then the elements. Type 1
  // with four quads gives 232 + 4 * 104 = 648.
  static const int kLengths[9] = {64, 648, 288, 296, 296, 440, 336, 336, 544};
  // A refusal here returns 0 after the buffer has already been cleared and given a 64-byte head,
  // so its former contents are gone.
  if (type < 0 || type > 8 || size < kLengths[type]) return 0;
  int length = kLengths[type];
  char* d = out + 64;
  char* e = d + 168;
  int count = 0;
  switch (type) {
    case 1:
      // Four sides of a 10-unit cube; the faces where the second coordinate is 0 or 10 stay open.
      Quad(e, {{0, 0, 10}, {10, 0, 10}, {10, 10, 10}, {0, 10, 10}});
      Quad(e + 104, {{0, 0, 0}, {0, 0, 10}, {0, 10, 10}, {0, 10, 0}});
      Quad(e + 208, {{10, 0, 0}, {0, 0, 0}, {0, 10, 0}, {10, 10, 0}});
      Quad(e + 312, {{10, 0, 10}, {10, 0, 0}, {10, 10, 0}, {10, 10, 10}});
      count = 4;
      break;
    case 2:
      PutI(e, 0, 56);
      PutI(e, 4, 2);
      PutF(e, 48, 5.0f);
      count = 1;
      break;
    case 3: case 4:
      PutI(e, 0, 64);
      PutI(e, 4, 3);
      // Types 3 and 4 build the same element and differ only in this rotation.
      if (type == 4) {
        PutF(e, 40, 1.0f);  // rotation axis (0, 0, 1)
        PutF(e, 44, 270.0f);
      }
      PutF(e, 52, 5.0f);
      PutF(e, 56, 5.0f);
      PutF(e, 60, 10.0f);
      count = 1;
      break;
    case 5:
      // Two quads that cross at right angles along the second axis, each reaching 5 to both sides
      // of it.
      Quad(e, {{-5, 0, 0}, {5, 0, 0}, {5, 10, 0}, {-5, 10, 0}});
      Quad(e + 104, {{0, 0, -5}, {0, 0, 5}, {0, 10, 5}, {0, 10, -5}});
      count = 2;
      break;
    case 6:
      Quad(e, {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}});
      count = 1;
      break;
    case 7:
      Quad(e, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
      count = 1;
      break;
    case 8:
      // Two slopes meeting at the ridge from (0, 5, 5) to (10, 5, 5) and the base under them; the
      // triangular ends are not made.
      Quad(e, {{10, 0, 10}, {10, 5, 5}, {0, 5, 5}, {0, 0, 10}});
      Quad(e + 104, {{0, 0, 10}, {10, 0, 10}, {10, 0, 0}, {0, 0, 0}});
      Quad(e + 208, {{0, 0, 0}, {0, 5, 5}, {10, 5, 5}, {10, 0, 0}});
      count = 3;
      break;
    default:
      break;
  }
  DefaultDescription(d, length - 64, count);
  if (type == 8) {
    PutF(d, 12, 0.0f);
    PutF(d, 16, 0.0f);
  }
  // The full length replaces the provisional 64 before ExactNodeSize receives the node, since the
  // elements lie beyond the first 64 bytes. The lower corner it hands back is not used here.
  PutI(out, 0, length);
  IMG3DPOINT lower{};
  ExactNodeSize(reinterpret_cast<IMG3DNODE*>(out), &lower);
  return length;
}

int TDrawTree::DescribeCount() const {
  if (!Tree) return 0;
  TreeWalk walk(reinterpret_cast<const char*>(Tree));
  // Adds up the counts stored in the nodes without walking the descriptions. The sum is 64-bit so
  // that a total past the int range can be recognised and answered with 0, as is a walk that
  // breaks off.
  int64_t total = 0;
  int r = walk.ForEachNode([&](int64_t node, int64_t) {
    total += Get3D<int32_t>(Tree, node + 56);
    return true;
  });
  return r == 1 && total <= INT32_MAX ? static_cast<int>(total) : 0;
}

char* TDrawTree::GetDescribe(int n) const {
  if (!Tree || n < 1) return nullptr;
  TreeWalk walk(reinterpret_cast<const char*>(Tree));
  const char* base = reinterpret_cast<const char*>(Tree);
  int64_t found = -1;
  int seen = 0;
  walk.ForEachNode([&](int64_t node, int64_t length) {
    const char* p = base + node;
    // A node with more than 2000 descriptions or with byte 4 above 3 ends the search, so
    // descriptions after it are not found while those in earlier nodes still are.
    if (Get3D<int32_t>(p, 56) > 2000 || static_cast<uint8_t>(p[4]) > 3) return false;
    int r = TreeWalk::Descriptions(base, node, length, [&](int64_t d, int64_t) {
      // Numbering runs on across nodes: with 3 descriptions in the first node, n = 4 is the first
      // one of the second. Stopping here makes the inner walk return 0, which stops the outer walk
      // too.
      if (++seen < n) return true;
      found = d;
      return false;
    });
    return r == 1;
  });
  return found < 0 ? nullptr : reinterpret_cast<char*>(Tree) + found;
}

int TDrawTree::ClearDescription() {
  if (!Tree) return 0;
  TreeWalk walk(reinterpret_cast<const char*>(Tree));
  int visited = 0;
  int r = walk.ForEachNode([&](int64_t node, int64_t length) {
    return TreeWalk::Descriptions(reinterpret_cast<const char*>(Tree), node, length, [&](int64_t d, int64_t) {
             char* p = reinterpret_cast<char*>(Tree) + d;
             // Only descriptions with byte 6 set are changed, but all those visited are counted.
             // If a later item breaks the walk the result is 0, although earlier descriptions stay
             // cleared.
             if (p[6]) PutI(p, 108, 0);
             ++visited;
             return true;
           }) == 1;
  });
  return r == 1 ? visited : 0;
}

namespace {

// Elevation and height of the function at f by its type: false when the
// function is too short to hold them.
bool HeightsOf(const char* f, float* elevation, float* height) {
  int32_t length = Get3D<int32_t>(f, 0);
  // Offsets from the function's start; -1 marks a value the type does not store, which is then
  // taken as 0. Elevation lies 16 bytes after height in each layout that has both.
  int e = 36, h = 20;
  switch (Get3D<int32_t>(f, 4)) {
    case 3: e = 84; h = 68; break;
    case 5: e = 100; h = 84; break;
    case 7: case 8: case 9: case 15: case 19: h = -1; break;
    case 10: case 13: e = h = -1; break;
    default: break;
  }
  // A 16-byte function of type 0 fails here, as 36 + 4 is past its end, so it takes no part in the
  // tree's height.
  if (e + 4 > length || h + 4 > length) return false;
  *elevation = e < 0 ? 0.0f : Get3D<float>(f, e);
  *height = h < 0 ? 0.0f : Get3D<float>(f, h);
  return true;
}

}  // namespace

int TDrawTree::FunctionHeigth(int n, float* elevation, float* height) const {
  if (!Tree || n < 1 || n > FunctionCount()) return 0;
  int64_t at = FunctionAt(n);
  if (at < 0) return 0;
  float e = 0, h = 0;
  if (!HeightsOf(reinterpret_cast<const char*>(Tree) + at, &e, &h)) return 0;
  // Either output may be null, and both are left alone when the call returns 0.
  if (elevation) *elevation = e;
  if (height) *height = h;
  return 1;
}

int TDrawTree::Heigth(float* bottom, float* height) const {
  if (!Tree) return 0;
  bool any = false;
  float low = 0, top = 0;
  TreeWalk walk(reinterpret_cast<const char*>(Tree));
  // The span runs from the lowest elevation to the highest top: functions at 0 with height 10 and
  // at 8 with height 5 give bottom 0 and height 13. The walk's result is ignored, so functions
  // before a broken item still count.
  walk.ForEachFunction([&](int64_t at) {
    float e = 0, h = 0;
    if (!HeightsOf(reinterpret_cast<const char*>(Tree) + at, &e, &h)) return true;
    if (!any || e < low) low = e;
    if (!any || e + h > top) top = e + h;
    any = true;
    return true;
  });
  if (!any) return 0;
  if (bottom) *bottom = low;
  if (height) *height = top - low;
  return 1;
}

// Tells whether function a may take its height from function b, both given by ident. It follows
// the references on from b and refuses if they lead back to a, since the heights would then depend
// on each other in a circle.
int TDrawTree::CanHeigthRefer(int a, int b) const {
  if (!Tree || a == b || a <= 0 || b <= 0) return 0;
  int32_t next = Get3D<int32_t>(Tree, 8);
  if (a > next || b > next) return 0;
  int count = FunctionCount();
  TreeWalk walk(reinterpret_cast<const char*>(Tree));
  // Reference of the function with an ident, or a miss.
  auto referenceOf = [&](int ident, int32_t* reference) {
    bool found = false;
    walk.ForEachFunction([&](int64_t at) {
      // A function shorter than 36 bytes has no room for the reference at offset 32 and counts as
      // having none.
      if (Get3D<int32_t>(Tree, at + 8) != ident) return true;
      *reference = Get3D<int32_t>(Tree, at) >= 36 ? Get3D<int32_t>(Tree, at + 32) : 0;
      found = true;
      return false;
    });
    return found;
  };
  int32_t reference = 0;
  int32_t unused = 0;
  if (!referenceOf(a, &unused) || !referenceOf(b, &reference)) return 0;
  // The step limit ends a loop of references that does not pass through a; such a loop gives 0.
  for (int steps = 0; steps <= count; ++steps) {
    if (reference >= 0) return 1;
    // A negative reference holds the target's ident in the low 16 bits of its magnitude: -65541
    // gives 65541 & 0xFFFF = 5. Widening first keeps the negation of INT32_MIN from overflowing.
    int target = static_cast<int>((-static_cast<int64_t>(reference)) & 0xFFFF);
    if (target == 0) return 1;
    if (target == a) return 0;
    if (!referenceOf(target, &reference)) return 0;
  }
  return 0;
}

double TDrawTree::Get3DAxis() const {
  int64_t at = FunctionAt(1);
  // The farthest value read below ends at offset 144 of the function, so 152 bytes cover them all.
  if (at >= 0 && Get3D<int32_t>(Tree, at + 4) == 2 && Get3D<int32_t>(Tree, at) >= 152) {
    const char* m = reinterpret_cast<const char*>(Tree) + at + 16;
    float fx = std::fabs(Get3D<float>(m, 36) + static_cast<float>(Get3D<double>(m, 104)));
    float fy = std::fabs(Get3D<float>(m, 4) + static_cast<float>(Get3D<double>(m, 112)));
    float fz = std::fabs(Get3D<float>(m, 52) + static_cast<float>(Get3D<double>(m, 120)));
    float f = std::max(fx, std::max(fy, fz));
    // Twice the largest of the three extents: a new type 2 function, with 10 in each and zero
    // shifts, gives 20. Extents near zero give 2 instead of a vanishing axis.
    return f < 0.001f ? 2.0 : 2.0 * f;
  }
  // Both start at 0 because Heigth leaves them untouched when no function has heights; the result
  // is then the minimum of 5. Otherwise it is twice the top, so bottom 0 and height 13 give 26.
  float bottom = 0, height = 0;
  Heigth(&bottom, &height);
  return std::max(5.0, 2.0 * (static_cast<double>(bottom) + height));
}

}  // namespace kst
