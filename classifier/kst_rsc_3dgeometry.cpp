// Geometry of 3D sign trees: element, node and mark boxes, mapping boxes
// through transforms and matrices, resizing, moving and rotating node
// content, rotations about any axis and their composition.
#include <algorithm>
#include <cmath>
#include <vector>

#include "classifier/kst_rsc_3dtree.h"
#include "classifier/kst_rsc_3dwalk.h"

namespace kst {

namespace {

// Boxes are built from the bottom up: an element is measured from its raw bytes, its box is mapped
// through the transforms that apply to it and merged into the node's box, and the nodes make up
// the mark's. Mapping a box means mapping its eight corners and boxing them again, so the result
// holds the shape but may be looser than the tightest box. Measuring also writes the sizes found
// into the node or mark. Resizing, moving and turning rewrite coordinates in place and leave all
// lengths as they are.
constexpr double kPi = 3.141592653589793;

// Grows around the points added to it. The flag any tells an empty box from one that is a single
// point at the origin.
struct Box {
  IMG3DPOINT lo{0, 0, 0}, hi{0, 0, 0};
  bool any = false;
  void Add(const IMG3DPOINT& p) {
    // The first point sets both corners. Otherwise the zeros they start with would pull the origin
    // into the box.
    if (!any) {
      lo = hi = p;
      any = true;
      return;
    }
    lo.X = std::min(lo.X, p.X);
    lo.Y = std::min(lo.Y, p.Y);
    lo.Z = std::min(lo.Z, p.Z);
    hi.X = std::max(hi.X, p.X);
    hi.Y = std::max(hi.Y, p.Y);
    hi.Z = std::max(hi.Z, p.Z);
  }
};

// A point is three doubles in a row, so neighbours in a packed array are 24 bytes apart.
IMG3DPOINT PointAt(const char* p, int64_t offset) {
  return IMG3DPOINT{Get3D<double>(p, offset), Get3D<double>(p, offset + 8), Get3D<double>(p, offset + 16)};
}
void PutPoint(char* p, int64_t offset, const IMG3DPOINT& v) {
  Put3D<double>(p, offset, v.X);
  Put3D<double>(p, offset + 8, v.Y);
  Put3D<double>(p, offset + 16, v.Z);
}

// The rotation matrix of an axis and an angle in degrees (axis made unit
// when its length is neither 0 nor 1); false when it turns nothing.
bool RotationMatrix(const IMG3DROTATION& r, double m[3][3]) {
  double ax = r.X, ay = r.Y, az = r.Z;
  // On false the matrix isn't filled, so callers must not read it.
  if (r.Angle == 0 || (ax == 0 && ay == 0 && az == 0)) return false;
  double length = std::sqrt(ax * ax + ay * ay + az * az);
  // The formula below holds for a unit axis; a longer one would stretch the points as well as turn
  // them.
  if (length != 1.0 && length != 0) {
    ax /= length;
    ay /= length;
    az /= length;
  }
  // This is Rodrigues' formula. For 90 degrees about Z it gives the rows (0, -1, 0), (1, 0, 0) and
  // (0, 0, 1), which take (1, 0, 0) to (0, 1, 0).
  double a = r.Angle * kPi / 180, c = std::cos(a), s = std::sin(a), t = 1 - c;
  m[0][0] = t * ax * ax + c;
  m[0][1] = t * ax * ay - s * az;
  m[0][2] = t * ax * az + s * ay;
  m[1][0] = t * ax * ay + s * az;
  m[1][1] = t * ay * ay + c;
  m[1][2] = t * ay * az - s * ax;
  m[2][0] = t * ax * az - s * ay;
  m[2][1] = t * ay * az + s * ax;
  m[2][2] = t * az * az + c;
  return true;
}

// The three low bits of the index choose the upper value for X, Y and Z. Index 5, binary 101, is
// upper X, lower Y and upper Z.
void Corners(const IMG3DPOINT& lo, const IMG3DPOINT& hi, IMG3DPOINT out[8]) {
  for (int i = 0; i < 8; ++i)
    out[i] = IMG3DPOINT{i & 1 ? hi.X : lo.X, i & 2 ? hi.Y : lo.Y, i & 4 ? hi.Z : lo.Z};
}

// The bounding box of points at offset from, count of them, stride bytes.
bool AddPoints(Box& box, const char* e, int64_t length, int64_t from, int64_t count, int64_t stride) {
  // The count comes from the data, so the whole array must fit before a point is read. From offset
  // 40 in an element of 112 bytes, 3 points end exactly at 112 and a fourth is refused.
  if (count < 0 || from < 0 || from + count * stride > length) return false;
  for (int64_t i = 0; i < count; ++i) box.Add(PointAt(e, from + i * stride));
  return true;
}

}  // namespace

// Turns a point about an axis through the origin. Without a turn the result is 0, but out still
// receives the point, so callers may ignore the result.
int TDrawTree::RotatePointAnyAxe(const IMG3DROTATION* rotation, const IMG3DPOINT* in, IMG3DPOINT* out) {
  if (!rotation || !in || !out) return 0;
  double m[3][3];
  if (!RotationMatrix(*rotation, m)) {
    *out = *in;
    return 0;
  }
  // The copy lets in and out be the same point; otherwise X would be overwritten before Y and Z
  // are worked out.
  IMG3DPOINT p = *in;
  out->X = m[0][0] * p.X + m[0][1] * p.Y + m[0][2] * p.Z;
  out->Y = m[1][0] * p.X + m[1][1] * p.Y + m[1][2] * p.Z;
  out->Z = m[2][0] * p.X + m[2][1] * p.Y + m[2][2] * p.Z;
  return 1;
}

// Replaces a box by the box of its transformed corners. A unit square turned by 45 degrees about Z
// comes out about 1.414 wide.
int TDrawTree::TransformFrame(const IMG3DTRANSFORM* transform, IMG3DPOINT* lower, IMG3DPOINT* upper) {
  if (!transform || !lower || !upper) return 0;
  IMG3DPOINT c[8];
  Corners(*lower, *upper, c);
  Box box;
  for (IMG3DPOINT& p : c) {
    // The order is scale, rotate, offset. With scale 2, a turn of 90 degrees about Z and an X
    // offset of 5, (1, 0, 0) becomes (2, 0, 0), then (0, 2, 0) and then (5, 2, 0).
    IMG3DPOINT s{p.X * transform->ScaleX, p.Y * transform->ScaleY, p.Z * transform->ScaleZ}, r;
    IMG3DROTATION rotation = transform->Rotation;
    RotatePointAnyAxe(&rotation, &s, &r);
    box.Add(IMG3DPOINT{r.X + transform->OffsetX, r.Y + transform->OffsetY, r.Z + transform->OffsetZ});
  }
  *lower = box.lo;
  *upper = box.hi;
  return 1;
}

int TDrawTree::MatrixFrame(const IMG3DMATRIX* matrix, IMG3DPOINT* lower, IMG3DPOINT* upper) {
  if (!matrix || !lower || !upper) return 0;
  IMG3DPOINT c[8];
  Corners(*lower, *upper, c);
  // The matrix is stored column by column, as in OpenGL, so the translation stands in M[12] to
  // M[14]. The bottom row isn't read and there is no perspective divide.
  auto m = [&](int r, int col) { return matrix->M[4 * col + r]; };
  Box box;
  for (IMG3DPOINT& p : c)
    box.Add(IMG3DPOINT{m(0, 0) * p.X + m(0, 1) * p.Y + m(0, 2) * p.Z + m(0, 3),
                       m(1, 0) * p.X + m(1, 1) * p.Y + m(1, 2) * p.Z + m(1, 3),
                       m(2, 0) * p.X + m(2, 1) * p.Y + m(2, 2) * p.Z + m(2, 3)});
  *lower = box.lo;
  *upper = box.hi;
  return 1;
}

// Measures one element from its raw bytes, with offsets that depend on its type. Failure returns 0
// and leaves both corners untouched. A type with no case below gives 1 and a box of zeros.
int TDrawTree::ExactElementSize(const IMG3DELEMENT* element, IMG3DPOINT* lower, IMG3DPOINT* upper) {
  if (!element || !lower || !upper) return 0;
  const char* e = reinterpret_cast<const char*>(element);
  int64_t length = element->Length;
  int type = element->Type;
  // The exact lengths of types 1 to 5, indexed by type. Their cases read fixed offsets without
  // further checks because of this test.
  static const int kFixed[6] = {0, 64, 56, 64, 104, 104};
  if (type >= 1 && type <= 5 && length != kFixed[type]) return 0;
  Box box;
  switch (type) {
    case 1: {
      IMG3DPOINT c = PointAt(e, 8);
      box.Add(c);
      // The box runs up from the corner in X and Y but down in Z. Box.Add sorts the values, so
      // lower and upper come out right.
      box.Add(IMG3DPOINT{c.X + Get3D<float>(e, 48), c.Y + Get3D<float>(e, 52), c.Z - Get3D<float>(e, 56)});
      break;
    }
    case 2: {
      IMG3DPOINT c = PointAt(e, 8);
      double r = Get3D<float>(e, 48);
      // One radius applies in all three directions.
      box.Add(IMG3DPOINT{c.X - r, c.Y - r, c.Z - r});
      box.Add(IMG3DPOINT{c.X + r, c.Y + r, c.Z + r});
      break;
    }
    case 3: {
      IMG3DPOINT c = PointAt(e, 8);
      // The two ends may differ in radius, so the wider one bounds the shape. Its height runs
      // along Y.
      double r = std::max(Get3D<float>(e, 52), Get3D<float>(e, 56));
      double h = Get3D<float>(e, 60);
      box.lo = IMG3DPOINT{r != 0 ? c.X - r : 0, c.Y, r != 0 ? c.Z - r : 0};
      box.hi = IMG3DPOINT{r != 0 ? c.X + r : 0, c.Y + h, r != 0 ? c.Z + r : 0};
      box.any = true;
      break;
    }
    case 4: case 5:
      // The four points end at 8 + 4 * 24 = 104, the length already required, so the result needs
      // no test.
      AddPoints(box, e, length, 8, 4, 24);
      break;
    case 6: case 11:
      if (length < 40) return 0;
      // One point stands apart from the array at 40 and belongs to the box as well.
      box.Add(PointAt(e, 16));
      if (!AddPoints(box, e, length, 40, Get3D<int32_t>(e, 8), 24)) return 0;
      break;
    case 12:
      if (length < 104 || !AddPoints(box, e, length, 104, Get3D<int32_t>(e, 20), 24)) return 0;
      break;
    case 13:
      if (length < 32 || !AddPoints(box, e, length, 32, Get3D<int32_t>(e, 12), 24)) return 0;
      break;
    case 14: {
      if (length < 72) return 0;
      // The size of the point data is either stored or taken as all that follows the first 72
      // bytes. A rest smaller than 24 bytes is dropped: 100 bytes hold 4 points.
      int64_t bytes = Get3D<int32_t>(e, 16) ? Get3D<int32_t>(e, 20) : length - 72;
      if (bytes < 0 || !AddPoints(box, e, length, 72, bytes / 24, 24)) return 0;
      break;
    }
    case 15: {
      if (length < 80) return 0;
      int64_t columns = Get3D<int32_t>(e, 12), rows = Get3D<int32_t>(e, 16);
      if (columns < 0 || rows < 0 || 80 + columns * rows * 8 > length) return 0;
      float cx = static_cast<float>(columns) * Get3D<float>(e, 20);
      float rz = static_cast<float>(rows) * Get3D<float>(e, 24);
      double low = 0, high = 0;
      // The grid holds only heights, so they alone are searched. X and Z follow from the number of
      // cells and the step, starting at 0. An empty grid keeps both heights at 0.
      for (int64_t i = 0; i < columns * rows; ++i) {
        double h = Get3D<double>(e, 80 + 8 * i);
        if (i == 0 || h < low) low = h;
        if (i == 0 || h > high) high = h;
      }
      box.Add(IMG3DPOINT{0, low, 0});
      box.Add(IMG3DPOINT{cx, high, rz});
      break;
    }
    case 17: {
      if (length < 96) return 0;
      int64_t profile = Get3D<int32_t>(e, 20), levels = Get3D<int32_t>(e, 24);
      // The stored offsets count from the end of the 96-byte head.
      int64_t levelAt = 96 + static_cast<int64_t>(Get3D<int32_t>(e, 28));
      int64_t scales = Get3D<int32_t>(e, 32), scaleAt = 96 + static_cast<int64_t>(Get3D<int32_t>(e, 36));
      int64_t turns = Get3D<int32_t>(e, 40), turnAt = 96 + static_cast<int64_t>(Get3D<int32_t>(e, 44));
      auto inside = [&](int64_t at, int64_t count, int64_t size) {
        // An array must start behind the head and end within the element. This also turns down
        // negative offsets and counts.
        return count >= 0 && at >= 96 && at + count * size <= length;
      };
      if (!inside(96, profile, 16) || !inside(levelAt, levels, 24) || !inside(scaleAt, scales, 16) ||
          !inside(turnAt, turns, 16))
        return 0;
      // Sweeps a flat profile along a path: at each level the profile, lying in X and Z, is
      // scaled, turned and then shifted to the level's position.
      for (int64_t l = 0; l < levels; ++l) {
        IMG3DPOINT position = PointAt(e, levelAt + 24 * l);
        for (int64_t k = 0; k < profile; ++k) {
          IMG3DPOINT v{Get3D<double>(e, 96 + 16 * k), 0, Get3D<double>(e, 104 + 16 * k)};
          // There may be fewer scales or turns than levels. Levels beyond them use the profile
          // unscaled or unturned.
          if (l < scales) {
            v.X *= Get3D<double>(e, scaleAt + 16 * l);
            v.Z *= Get3D<double>(e, scaleAt + 16 * l + 8);
          }
          if (l < turns) {
            IMG3DROTATION r = Get3D<IMG3DROTATION>(e, turnAt + 16 * l);
            IMG3DPOINT t;
            RotatePointAnyAxe(&r, &v, &t);
            v = t;
          }
          box.Add(IMG3DPOINT{v.X + position.X, v.Y + position.Y, v.Z + position.Z});
        }
      }
      break;
    }
    default:
      break;
  }
  if (type >= 1 && type <= 3) {
    // Types 1 to 3 carry a rotation at offset 32. The corners hold absolute coordinates and turn
    // about the origin, so an element that isn't at the origin changes place too.
    IMG3DROTATION r = Get3D<IMG3DROTATION>(e, 32);
    IMG3DPOINT c[8];
    Corners(box.lo, box.hi, c);
    Box turned;
    for (IMG3DPOINT& p : c) {
      IMG3DPOINT t;
      RotatePointAnyAxe(&r, &p, &t);
      turned.Add(t);
    }
    box = turned;
  }
  *lower = box.lo;
  *upper = box.hi;
  return 1;
}

// Measures a node from its elements, writes SizeX, SizeY and SizeZ into it and gives the lower
// corner if asked. With nothing to measure the sizes become 0 and so does the result.
int TDrawTree::ExactNodeSize(IMG3DNODE* node, IMG3DPOINT* lower) {
  if (!node) return 0;
  char* n = reinterpret_cast<char*>(node);
  int64_t length = node->Length;
  if (length < 64) return 0;
  Box merged;
  bool matrices = false;
  bool first = true;
  std::vector<IMG3DTRANSFORM> collected;
  TreeWalk::Descriptions(n, 0, length, [&](int64_t d, int64_t dLength) {
    uint8_t kind = static_cast<uint8_t>(n[d + 164]);
    // The first description decides for the whole node whether matrices or levelled transforms are
    // used.
    if (first) matrices = kind == 2;
    first = false;
    TreeWalk::Elements(n, d, dLength, [&](int64_t at, int64_t, int64_t block) {
      const auto* element = reinterpret_cast<const IMG3DELEMENT*>(n + at);
      int32_t type = Get3D<int32_t>(n, at + 4);
      IMG3DTRANSFORM own{};
      if (!matrices && block >= 0) {
        own = Get3D<IMG3DTRANSFORM>(n, block);
        // Transforms are gathered across all descriptions, since later elements may build on
        // earlier ones. An element of type 0 adds its transform even though it has no box.
        collected.push_back(own);
      }
      if (type == 0) return true;
      IMG3DPOINT lo, hi;
      // An element that can't be measured is passed over and the rest of the node still counts.
      if (!ExactElementSize(element, &lo, &hi)) return true;
      if (matrices) {
        if (kind > 0) {
          IMG3DMATRIX m = Get3D<IMG3DMATRIX>(n, d + 168);
          MatrixFrame(&m, &lo, &hi);
        }
      } else if (block >= 0) {
        int32_t level = own.Level;
        // Goes back from the newest transform and applies one for each level, from the element's
        // own level downwards. With levels 1, 2, 2 gathered and an own level of 2, the last one is
        // applied, the middle one is skipped and the first one follows.
        for (size_t j = collected.size(); j-- > 0;) {
          if (collected[j].Level == level && collected[j].Level <= own.Level) {
            TransformFrame(&collected[j], &lo, &hi);
            --level;
          }
        }
      }
      merged.Add(lo);
      merged.Add(hi);
      return true;
    });
    return true;
  });
  if (!merged.any) {
    node->SizeX = node->SizeY = node->SizeZ = 0;
    if (lower) *lower = IMG3DPOINT{0, 0, 0};
    return 0;
  }
  // The 144-byte block behind the node head is read only if the node is long enough to hold it.
  if (length >= 64 + 144) {
    if (node->Transform == 1) {
      IMG3DTRANSFORM t = Get3D<IMG3DTRANSFORM>(n, 64);
      TransformFrame(&t, &merged.lo, &merged.hi);
    } else if (node->Transform == 2) {
      IMG3DMATRIX m = Get3D<IMG3DMATRIX>(n, 64);
      MatrixFrame(&m, &merged.lo, &merged.hi);
    }
  }
  node->SizeX = static_cast<float>(std::fabs(merged.hi.X - merged.lo.X));
  node->SizeY = static_cast<float>(std::fabs(merged.hi.Y - merged.lo.Y));
  node->SizeZ = static_cast<float>(std::fabs(merged.hi.Z - merged.lo.Z));
  if (lower) *lower = merged.lo;
  return 1;
}

namespace {

// Calls fn(node) for the nodes of a mark (they follow its head and its
// transform); the nodes are trusted up to limit bytes from the mark.
template <class F>
void MarkNodes(F3DMARK* mark, int64_t limit, F&& fn) {
  char* m = reinterpret_cast<char*>(mark);
  // The nodes begin at 136, or at 280 when the mark has a transform.
  int64_t at = 136 + (mark->Transform == 1 ? 144 : 0);
  for (int32_t i = 0; i < mark->NodeCount; ++i) {
    // The head must fit before its length can be read, and the length must fit before the node is
    // handed on.
    if (at + 64 > limit) return;
    int64_t length = Get3D<int32_t>(m, at);
    // A length below 64 would leave the walk inside the same head, so it ends the walk, whatever
    // NodeCount says.
    if (length < 64 || at + length > limit) return;
    fn(reinterpret_cast<IMG3DNODE*>(m + at));
    at += length;
  }
}

}  // namespace

// Measures the nodes up to limit and stores the result in the mark.
int ExactMarkSizeWithin(F3DMARK* mark, int64_t limit) {
  if (!mark) return 0;
  // A mark without nodes gets a box of 10 in each direction at the origin, so its size isn't 0.
  if (mark->NodeCount <= 0) {
    mark->Width = mark->Height = mark->Depth = 10.0f;
    mark->Lower = IMG3DPOINT{0, 0, 0};
    return 1;
  }
  // The corners start inside out so that the first node replaces them. This relies on coordinates
  // between -10000 and 10000.
  IMG3DPOINT lo{10000.0, 10000.0, 10000.0}, hi{-10000.0, -10000.0, -10000.0};
  MarkNodes(mark, limit, [&](IMG3DNODE* node) {
    IMG3DPOINT low{};
    // This call writes the node's sizes, from which the next line works out the upper corner, so
    // it must come first.
    TDrawTree::ExactNodeSize(node, &low);
    IMG3DPOINT a = low, b{low.X + node->SizeX, low.Y + node->SizeY, low.Z + node->SizeZ};
    const char* n = reinterpret_cast<const char*>(node);
    if (node->Length >= 64 + 144) {
      if (node->Transform == 1) {
        IMG3DTRANSFORM t = Get3D<IMG3DTRANSFORM>(n, 64);
        TDrawTree::TransformFrame(&t, &a, &b);
      } else if (node->Transform == 2) {
        IMG3DMATRIX m = Get3D<IMG3DMATRIX>(n, 64);
        TDrawTree::MatrixFrame(&m, &a, &b);
      }
    }
    lo = IMG3DPOINT{std::min(lo.X, a.X), std::min(lo.Y, a.Y), std::min(lo.Z, a.Z)};
    hi = IMG3DPOINT{std::max(hi.X, b.X), std::max(hi.Y, b.Y), std::max(hi.Z, b.Z)};
  });
  mark->Width = static_cast<float>(std::fabs(hi.X - lo.X));
  mark->Height = static_cast<float>(std::fabs(hi.Y - lo.Y));
  mark->Depth = static_cast<float>(std::fabs(hi.Z - lo.Z));
  mark->Lower = lo;
  return 1;
}

// With this limit the walk relies on the counts and lengths stored in the mark. Where the number
// of bytes is known, ExactMarkSizeWithin is the one to use, as AppendNode does.
int TDrawTree::ExactMarkSize(F3DMARK* mark) { return ExactMarkSizeWithin(mark, INT32_MAX); }

// Works in two passes: the first only finds out whether the whole node can be scaled by its
// coordinates, the second does it. The stored sizes are scaled in either case.
int TDrawTree::ChangeNodeSize(IMG3DNODE* node, const IMG3DPOINT* factors, const IMG3DPOINT* origin) {
  if (!node || !factors || !origin) return 0;
  char* n = reinterpret_cast<char*>(node);
  int64_t length = node->Length;
  if (length < 64) return 0;
  bool plain = node->Transform != 1 && node->Transform != 2;
  int walk = TreeWalk::Descriptions(n, 0, length, [&](int64_t d, int64_t dLength) {
    uint8_t kind = static_cast<uint8_t>(n[d + 164]);
    if (kind == 1 || kind == 2) plain = false;
    // Coordinates can be scaled directly only if no transform or matrix comes after them and the
    // elements are of types 2 to 4.
    return plain && TreeWalk::Elements(n, d, dLength, [&](int64_t at, int64_t, int64_t) {
                      int32_t type = Get3D<int32_t>(n, at + 4);
                      if (type < 2 || type > 4) plain = false;
                      return plain;
                    }) == 1;
  });
  // One unsuitable element anywhere keeps all coordinates as they are, so a node is never left
  // half scaled.
  if (plain && walk == 1) {
    TreeWalk::Descriptions(n, 0, length, [&](int64_t d, int64_t dLength) {
      TreeWalk::Elements(n, d, dLength, [&](int64_t at, int64_t, int64_t) {
        char* e = n + at;
        int32_t type = Get3D<int32_t>(e, 4);
        if (type == 2 || type == 3) {
          IMG3DPOINT c = PointAt(e, 8);
          PutPoint(e, 8, IMG3DPOINT{c.X * factors->X, c.Y * factors->Y, c.Z * factors->Z});
          if (type == 2) {
            // A single radius can't follow three factors, so it takes the one for X. In type 3
            // both radii do the same and the height takes the one for Y.
            Put3D<float>(e, 48, static_cast<float>(Get3D<float>(e, 48) * factors->X));
          } else {
            Put3D<float>(e, 52, static_cast<float>(Get3D<float>(e, 52) * factors->X));
            Put3D<float>(e, 56, static_cast<float>(Get3D<float>(e, 56) * factors->X));
            Put3D<float>(e, 60, static_cast<float>(Get3D<float>(e, 60) * factors->Y));
          }
        } else {
          for (int k = 0; k < 4; ++k) {
            IMG3DPOINT p = PointAt(e, 8 + 24 * k);
            // The distance from the origin point is scaled, so that point itself stays put. With
            // origin 10 and factor 2, 14 becomes 18.
            PutPoint(e, 8 + 24 * k,
                     IMG3DPOINT{origin->X + (p.X - origin->X) * factors->X, origin->Y + (p.Y - origin->Y) * factors->Y,
                                origin->Z + (p.Z - origin->Z) * factors->Z});
          }
        }
        return true;
      });
      return true;
    });
  }
  node->SizeX = static_cast<float>(node->SizeX * factors->X);
  node->SizeY = static_cast<float>(node->SizeY * factors->Y);
  node->SizeZ = static_cast<float>(node->SizeZ * factors->Z);
  return 1;
}

// Scales the nodes up to limit and then the mark's stored box. The box is multiplied and not
// measured again.
int ChangeMarkSizeWithin(F3DMARK* mark, const IMG3DPOINT* factors, int64_t limit) {
  if (!mark || !factors) return 0;
  // The mark's reference point serves as the common origin for its nodes.
  IMG3DPOINT origin = mark->Reference;
  MarkNodes(mark, limit, [&](IMG3DNODE* node) { TDrawTree::ChangeNodeSize(node, factors, &origin); });
  mark->Width = static_cast<float>(mark->Width * factors->X);
  mark->Height = static_cast<float>(mark->Height * factors->Y);
  mark->Depth = static_cast<float>(mark->Depth * factors->Z);
  IMG3DPOINT lower = mark->Lower;
  mark->Lower = IMG3DPOINT{lower.X * factors->X, lower.Y * factors->Y, lower.Z * factors->Z};
  return 1;
}

int TDrawTree::ChangeMarkSize(F3DMARK* mark, const IMG3DPOINT* factors) {
  return ChangeMarkSizeWithin(mark, factors, INT32_MAX);
}

namespace {

// fn(element) over the node's elements until fn gives false.
template <class F>
void NodeElements(IMG3DNODE* node, F&& fn) {
  char* n = reinterpret_cast<char*>(node);
  // Both walks share this flag, so when fn stops the elements of one description, the following
  // descriptions are left out too.
  bool go = true;
  TreeWalk::Descriptions(n, 0, node->Length, [&](int64_t d, int64_t dLength) {
    TreeWalk::Elements(n, d, dLength, [&](int64_t at, int64_t, int64_t) { return go = fn(n + at); });
    return go;
  });
}

}  // namespace

int TDrawTree::MoveNode(IMG3DNODE* node, const IMG3DPOINT* offset) {
  if (!node || !offset || node->Length < 64) return 0;
  NodeElements(node, [&](char* e) {
    int32_t type = Get3D<int32_t>(e, 4);
    // Types 2 and 3 are placed by one point and type 4 by its four corners. Other types give 0,
    // which ends the walk; elements handled before that stay changed.
    int points = type == 2 || type == 3 ? 1 : type == 4 ? 4 : 0;
    for (int k = 0; k < points; ++k) {
      IMG3DPOINT p = PointAt(e, 8 + 24 * k);
      PutPoint(e, 8 + 24 * k, IMG3DPOINT{p.X + offset->X, p.Y + offset->Y, p.Z + offset->Z});
    }
    return points > 0;
  });
  return 1;
}

// Turns a point by degrees about axis 1, 2 or 3, meaning X, Y or Z. Other axis numbers still
// return 1 but turn nothing. With a zero centre, axis 3 and 90 degrees, (1, 0, 0) becomes (0, 1,
// 0).
int TDrawTree::RotatePoint(IMG3DPOINT* point, int axis, float angle, const IMG3DPOINT* centre) {
  if (!point || !centre) return 0;
  double x = point->X + centre->X, y = point->Y + centre->Y, z = point->Z + centre->Z;
  double a = angle * kPi / 180, c = std::cos(a), s = std::sin(a);
  if (axis == 3) {
    // Both new values need the old x and y, so neither is stored before both are known.
    double nx = x * c - y * s, ny = y * c + x * s;
    x = nx;
    y = ny;
  } else if (axis == 2) {
    double nx = x * c - z * s, nz = z * c + x * s;
    x = nx;
    z = nz;
  } else if (axis == 1) {
    double ny = y * c - z * s, nz = z * c + y * s;
    y = ny;
    z = nz;
  }
  *point = IMG3DPOINT{x - centre->X, y - centre->Y, z - centre->Z};
  return 1;
}

int TDrawTree::RotateNode(IMG3DNODE* node, int axis, float angle, const IMG3DPOINT* centre) {
  if (!node || !centre || node->Length < 64) return 0;
  NodeElements(node, [&](char* e) {
    int32_t type = Get3D<int32_t>(e, 4);
    // A type 3 element has a direction as well as a place, so its stored rotation is turned in
    // addition to its point.
    if (type == 3) {
      IMG3DROTATION r = Get3D<IMG3DROTATION>(e, 32);
      RotateGluObject(&r, axis, static_cast<int>(angle));
      Put3D<IMG3DROTATION>(e, 32, r);
    }
    int points = type == 2 || type == 3 ? 1 : type == 4 ? 4 : 0;
    for (int k = 0; k < points; ++k) {
      IMG3DPOINT p = PointAt(e, 8 + 24 * k);
      RotatePoint(&p, axis, angle, centre);
      PutPoint(e, 8 + 24 * k, p);
    }
    return points > 0;
  });
  return 1;
}

// Adds a turn in whole degrees about a main axis to a stored rotation. An angle of 0 changes
// nothing and returns 0.
int TDrawTree::RotateGluObject(IMG3DROTATION* rotation, int axis, int angle) {
  if (!rotation || angle == 0) return 0;
  IMG3DROTATION turn{axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f, axis == 3 ? 1.0f : 0.0f,
                     static_cast<float>(angle)};
  // There is no turn yet to combine with, so the new one takes its place. For an unknown axis
  // number only the angle is set.
  if ((rotation->X == 0 && rotation->Y == 0 && rotation->Z == 0) || rotation->Angle == 0) {
    if (axis >= 1 && axis <= 3) {
      *rotation = turn;
    } else {
      rotation->Angle = static_cast<float>(angle);
    }
    return 1;
  }
  // Any other axis number means a further turn about the present axis: 30 degrees and another 20
  // make 50.
  if (axis < 1 || axis > 3) {
    turn.X = rotation->X;
    turn.Y = rotation->Y;
    turn.Z = rotation->Z;
  }
  return RotateGluObjectAnyAngle(rotation, &turn);
}

// Replaces first by the single rotation that equals first followed by second. Both become
// matrices, and the axis and angle are read back from their product.
int TDrawTree::RotateGluObjectAnyAngle(IMG3DROTATION* first, const IMG3DROTATION* second) {
  if (!first || !second) return 0;
  if ((first->X == 0 && first->Y == 0 && first->Z == 0) || first->Angle == 0) {
    *first = *second;
    return 1;
  }
  double m1[3][3], m2[3][3];
  if (!RotationMatrix(*first, m1)) return 0;
  if (!RotationMatrix(*second, m2)) return 1;  // the second turns nothing
  double m[3][3];
  // The second matrix stands on the left, so the first rotation acts on a point first. Swapping
  // them would give another result unless the axes agree.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m[r][c] = m2[r][0] * m1[0][c] + m2[r][1] * m1[1][c] + m2[r][2] * m1[2][c];
  // The diagonal of a rotation matrix sums to 1 + 2 cos(theta). Rounding can push the cosine
  // slightly past 1 or -1, where acos gives no number, hence the clamp.
  double cosine = std::clamp((m[0][0] + m[1][1] + m[2][2] - 1) * 0.5, -1.0, 1.0);
  double theta = std::acos(cosine);
  double d = 2 * std::sin(theta);
  // These differences equal the axis times 2 sin(theta). Two turns of 45 degrees about Z give
  // theta 90, d = 2 and az = 1 - (-1) = 2, hence an axis of (0, 0, 1).
  double ax = m[2][1] - m[1][2], ay = m[0][2] - m[2][0], az = m[1][0] - m[0][1];
  double angle;
  // Near 0 and 180 degrees the sine vanishes and can't be divided by. The cosine tells the two
  // cases apart.
  if (d > -1e-10 && d < 1e-10) {
    angle = cosine > 0.9999999999 ? 0.0 : 180.0;
    if (angle == 180.0) {
      // A half turn: the axis is read from the diagonal (the differences
      // vanish), its signs from the off-diagonal terms.
      ax = std::sqrt(std::max(0.0, (m[0][0] + 1) * 0.5));
      ay = std::sqrt(std::max(0.0, (m[1][1] + 1) * 0.5));
      az = std::sqrt(std::max(0.0, (m[2][2] + 1) * 0.5));
      // Half turns about an axis and its opposite are the same, so the largest component may stay
      // positive. The others take their signs from the terms they share with it: m[0][1] is 2 * ax
      // * ay, so if it is negative, ay is too.
      if (ax >= ay && ax >= az) {
        if (m[0][1] < 0) ay = -ay;
        if (m[0][2] < 0) az = -az;
      } else if (ay >= az) {
        if (m[0][1] < 0) ax = -ax;
        if (m[1][2] < 0) az = -az;
      } else {
        if (m[0][2] < 0) ax = -ax;
        if (m[1][2] < 0) ay = -ay;
      }
    } else {
      ax /= -1e-10;
      ay /= -1e-10;
      az /= -1e-10;
    }
  } else {
    angle = theta * 180 / kPi;
    if (angle > 180) angle -= 360;
    ax /= d;
    ay /= d;
    az /= d;
  }
  double length = std::sqrt(ax * ax + ay * ay + az * az);
  if (length > 0) {
    ax /= length;
    ay /= length;
    az /= length;
  } else {
    // When the two turns cancel and the differences are exactly 0 there is no axis to read. The
    // old one is kept with an angle of 0, so the stored axis isn't a zero vector.
    ax = first->X;
    ay = first->Y;
    az = first->Z;
  }
  *first = IMG3DROTATION{static_cast<float>(ax), static_cast<float>(ay), static_cast<float>(az),
                         static_cast<float>(angle)};
  return 1;
}

}  // namespace kst
