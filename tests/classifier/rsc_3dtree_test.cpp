// 3D sign trees: the reader's navigation, heights and new items, the
// geometry of elements, nodes and marks, and the editor.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "classifier/kst_rsc_3dtree.h"

namespace {

using kst::DTREEPLACE;
using kst::F3DHEAD;
using kst::F3DMARK;
using kst::F3DTREE;
using kst::IMG3DNODE;
using kst::IMG3DPOINT;
using kst::IMG3DROTATION;
using kst::IMG3DTRANSFORM;
using kst::TDrawTree;
using kst::TEditTree;

// Reads a T at a byte offset from p, so the tests can check the raw layout of a tree without going
// through its structures.
template <class T>
T At(const void* p, int offset) {
  return kst::Get3D<T>(p, offset);
}

TEST(Tree3D, NewFunctionsAndNodes) {
  std::vector<char> buffer(1024, 0);
  // A function of type 2 takes 152 bytes, so a capacity of 100 is refused with 0. The next line
  // passes exactly the 304 bytes type 6 needs, which shows that a full buffer is still accepted.
  EXPECT_EQ(0, TDrawTree::InitTreeFunction(2, 100, buffer.data()));
  ASSERT_EQ(304, TDrawTree::InitTreeFunction(6, 304, buffer.data()));
  // The head takes 72 bytes and the node 232, which gives the 304 above. Inside the node, offset
  // 56 holds the count of its descriptions and offset 64 starts the first one, 168 bytes long: 64
  // + 168 = 232.
  EXPECT_EQ(232, At<int32_t>(buffer.data(), 72));  // the default node
  EXPECT_EQ(1, At<int32_t>(buffer.data(), 72 + 56));
  EXPECT_EQ(168, At<int32_t>(buffer.data(), 72 + 64));
  EXPECT_EQ(10, buffer[72 + 64 + 120]);
  EXPECT_EQ(0, TDrawTree::InitTreeFunction(10, 1024, buffer.data()));
  // Type 0 gives a bare node head of 64 bytes with nothing behind it.
  EXPECT_EQ(64, TDrawTree::InitTreeNode(0, 232, buffer.data()));
  EXPECT_EQ(0, TDrawTree::InitTreeNode(9, 1024, buffer.data()));
  // Type 1 needs 648 bytes, as the table below shows, so 600 is too few.
  EXPECT_EQ(0, TDrawTree::InitTreeNode(1, 600, buffer.data()));
  struct Case {
    int type, length;
    float sx, sy, sz;
    double lx, ly, lz;
  } cases[] = {
      {1, 648, 10, 10, 10, 0, 0, 0}, {2, 288, 10, 10, 10, -5, -5, -5}, {3, 296, 10, 10, 10, -5, 0, -5},
      {5, 440, 10, 10, 10, -5, 0, -5}, {6, 336, 10, 0, 10, 0, 0, 0},   {7, 336, 10, 10, 0, 0, 0, 0},
      {8, 544, 10, 5, 10, 0, 0, 0},
  };
  // Each node is built over the previous one in the same buffer. The sizes are read before
  // ExactNodeSize runs, so they are those set by InitTreeNode; the call then supplies the lower
  // corner. A type 2 node spans -5 to 5 on each axis: size 10, lower corner -5.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ASSERT_EQ(c.length, TDrawTree::InitTreeNode(c.type, 1024, buffer.data()));
    auto* node = reinterpret_cast<IMG3DNODE*>(buffer.data());
    EXPECT_FLOAT_EQ(c.sx, node->SizeX);
    EXPECT_FLOAT_EQ(c.sy, node->SizeY);
    EXPECT_FLOAT_EQ(c.sz, node->SizeZ);
    IMG3DPOINT lower{};
    TDrawTree::ExactNodeSize(node, &lower);
    EXPECT_NEAR(c.lx, lower.X, 1e-9);
    EXPECT_NEAR(c.ly, lower.Y, 1e-9);
    EXPECT_NEAR(c.lz, lower.Z, 1e-9);
  }
  // The type-4 node's cylinder lies turned by 270 degrees about Z.
  ASSERT_EQ(296, TDrawTree::InitTreeNode(4, 1024, buffer.data()));
  auto* node = reinterpret_cast<IMG3DNODE*>(buffer.data());
  // The tolerance is wider than for the other types because the turned extents go through a
  // rotation and pick up rounding.
  EXPECT_NEAR(10, node->SizeX, 1e-4);
  EXPECT_NEAR(10, node->SizeY, 1e-4);
}

TEST(Tree3D, EditorBuildsAndNavigates) {
  TEditTree tree;
  ASSERT_EQ(1, tree.Create());
  // An empty tree is its 16-byte header alone. One function of type 2 later brings the length to
  // 16 + 152 = 168.
  EXPECT_EQ(16, tree.Length());
  EXPECT_EQ(0, tree.FunctionCount());
  EXPECT_EQ(0, tree.DescribeCount());
  float bottom = 0, height = 0;
  EXPECT_EQ(0, tree.Heigth(&bottom, &height));
  EXPECT_DOUBLE_EQ(5.0, tree.Get3DAxis());
  EXPECT_EQ(0, tree.AppendFunctionWithInit(0));
  ASSERT_EQ(1, tree.AppendFunctionWithInit(2));
  EXPECT_EQ(1, tree.FunctionIdent(1));
  EXPECT_EQ(168, tree.Length());
  EXPECT_EQ(2, tree.Address()->NextIdent);
  // A place names function, node, description and element, counted from 1. The first 0 ends the
  // path, so {1, 0, 0, 0} is function 1 itself and {1, 2, 1, 1} the first element in node 2.
  DTREEPLACE f1{1, 0, 0, 0};
  EXPECT_EQ(152, tree.PartLength(&f1));
  EXPECT_EQ(0, tree.PartCount(&f1));
  // Nodes appended to the mark raise its counter and its sizes.
  EXPECT_EQ(1, tree.AppendNodeWithInit(1, 2));
  EXPECT_EQ(2, tree.AppendNodeWithInit(1, 3));
  EXPECT_EQ(2, tree.PartCount(&f1));
  // The mark record begins 16 bytes into the function, behind the function's own head.
  const F3DMARK* mark = reinterpret_cast<const F3DMARK*>(tree.PartAddress(&f1) + 16);
  EXPECT_FLOAT_EQ(10, mark->Width);
  EXPECT_FLOAT_EQ(15, mark->Height);  // sphere from -5, cylinder up to 10
  EXPECT_DOUBLE_EQ(-5, mark->Lower.Y);
  EXPECT_DOUBLE_EQ(20.0, tree.Get3DAxis());  // 2 * |15 - 5|
  // n3 and e2 each point one past the last existing part, and d stops at the description. The
  // missing parts must give a null address, and d must give element type 0.
  DTREEPLACE n2{1, 2, 0, 0}, n3{1, 3, 0, 0}, d{1, 2, 1, 0}, e{1, 2, 1, 1}, e2{1, 2, 1, 2};
  ASSERT_NE(nullptr, tree.PartAddress(&n2));
  EXPECT_EQ(nullptr, tree.PartAddress(&n3));
  EXPECT_EQ(1, tree.PartCount(&n2));
  EXPECT_EQ(1, tree.PartCount(&d));
  EXPECT_EQ(3, tree.ElementType(&e));
  EXPECT_EQ(0, tree.ElementType(&d));
  EXPECT_EQ(nullptr, tree.PartAddress(&e2));
  // An element starts with two 4-byte fields, its length and its type, so its metric follows at
  // byte 8.
  EXPECT_EQ(tree.PartAddress(&e) + 8, tree.ElementMetricAddress(&e));
  DTREEPLACE zero{0, 0, 0, 0};
  EXPECT_EQ(nullptr, tree.PartAddress(&zero));
  EXPECT_EQ(2, tree.DescribeCount());
  EXPECT_NE(nullptr, tree.GetDescribe(2));
  EXPECT_EQ(nullptr, tree.GetDescribe(3));
  // A function of type 2 with the transform flag has a 296-byte head.
  DTREEPLACE place{1, 0, 0, 0};
  IMG3DTRANSFORM t{};
  // The scales have to be set, since the zeros left by the initialiser would shrink the mark to a
  // point.
  t.ScaleX = t.ScaleY = t.ScaleZ = 1;
  t.OffsetY = 3;
  ASSERT_EQ(1, tree.AppendMarkTransform(&place, &t));
  EXPECT_EQ(1, tree.PartAddress(&f1)[94]);
  DTREEPLACE n1{1, 1, 0, 0};
  // The head grows from 152 to 296 bytes and pushes the nodes back by 144. Addresses taken before
  // the edit no longer fit, so both are asked for again here.
  EXPECT_EQ(tree.PartAddress(&f1) + 296, tree.PartAddress(&n1));
  EXPECT_EQ(3, tree.ElementType(&e));
  // Deleting a node of the mark.
  DTREEPLACE first{1, 1, 0, 0};
  int before = tree.Length();
  EXPECT_EQ(1, tree.DeleteNode(&first));
  // The removed node is the type 2 one, 288 bytes long.
  EXPECT_EQ(before - 288, tree.Length());
  EXPECT_EQ(1, tree.PartCount(&f1));
}

TEST(Tree3D, FunctionOrderAndReferences) {
  TEditTree tree;
  tree.Create();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(i + 1, tree.AppendFunctionWithInit(6));
  // Makes function number n take its height from another function. The reference sits at byte 32
  // as the negated ident, so -3 means ident 3. n is a position, which equals the ident only until
  // functions are reordered.
  auto refer = [&](int n, int ident) {
    DTREEPLACE p{n, 0, 0, 0};
    kst::Put3D<int32_t>(tree.PartAddress(&p), 32, -ident);
  };
  auto reference = [&](int n) {
    DTREEPLACE p{n, 0, 0, 0};
    return At<int32_t>(tree.PartAddress(&p), 32);
  };
  // A (1) -> B (2) -> C (3): deleting B makes A refer to C.
  refer(1, 2);
  refer(2, 3);
  // The first argument is the function that wants to refer, the second its target. Letting 3 refer
  // to 1 would close the ring 1, 2, 3, while 1 referring to 3 closes none.
  EXPECT_EQ(0, tree.CanHeigthRefer(3, 1));  // 1 refers to 3 through 2
  EXPECT_EQ(1, tree.CanHeigthRefer(1, 3));
  // Reordering puts a function behind the one it refers to, so the chain 1 -> 2 -> 3 ends up as
  // idents 3, 2, 1. The next ident stays 4 because no function was added.
  EXPECT_EQ(1, tree.ChangeFunctionRefer());
  EXPECT_EQ(3, tree.FunctionIdent(1));
  EXPECT_EQ(2, tree.FunctionIdent(2));
  EXPECT_EQ(1, tree.FunctionIdent(3));
  EXPECT_EQ(4, tree.Address()->NextIdent);
  // The result is the number of functions left. The order is now 3, 1, so position 2 holds ident
  // 1, whose reference has passed from the deleted 2 to 3.
  EXPECT_EQ(2, tree.DeleteFunction(2));
  EXPECT_EQ(-3, reference(2));
  // Moving keeps idents and the next ident.
  ASSERT_EQ(3, tree.AppendFunctionWithInit(7));
  // The order before the move is 3, 1, 4. Taking the first to position 3 gives 1, 4, 3.
  EXPECT_EQ(3, tree.MoveFunction(1, 3));
  EXPECT_EQ(1, tree.FunctionIdent(1));
  EXPECT_EQ(4, tree.FunctionIdent(2));
  EXPECT_EQ(3, tree.FunctionIdent(3));
  EXPECT_EQ(5, tree.Address()->NextIdent);
  // Inserting at 1 with ident 0 takes a new ident; with an ident it keeps it.
  std::vector<char> f(1024, 0);
  int length = TDrawTree::InitTreeFunction(8, 1024, f.data());
  EXPECT_EQ(1, tree.InsertFunction(1, length, reinterpret_cast<F3DHEAD*>(f.data())));
  EXPECT_EQ(5, tree.FunctionIdent(1));
  // Byte 8 of a function holds its ident.
  kst::Put3D<int32_t>(f.data(), 8, 77);
  EXPECT_EQ(1, tree.InsertFunction(1, length, reinterpret_cast<F3DHEAD*>(f.data())));
  EXPECT_EQ(77, tree.FunctionIdent(1));
  // 31 functions are too many to reorder.
  TEditTree many;
  many.Create();
  for (int i = 0; i < 31; ++i) many.AppendFunctionWithInit(8);
  EXPECT_EQ(0, many.ChangeFunctionRefer());
}

TEST(Tree3D, GrowthCapAndLoads) {
  TEditTree tree;
  tree.Create();
  // Appends until the tree refuses. What is left below the cap of 0x400000 bytes must then be less
  // than the 440 bytes allowed for by the second check.
  while (tree.AppendFunctionWithInit(18) > 0) {
  }
  EXPECT_LE(tree.Length(), 0x400000);
  EXPECT_GT(tree.Length(), 0x400000 - 440);
  // A copy of the full tree, to show that a refused append changes no byte of it.
  std::vector<char> before(reinterpret_cast<char*>(tree.Address()),
                           reinterpret_cast<char*>(tree.Address()) + tree.Length());
  EXPECT_EQ(0, tree.AppendFunctionWithInit(18));
  EXPECT_EQ(0, std::memcmp(before.data(), tree.Address(), before.size()));
  // The other magic loads and stays.
  TEditTree small;
  small.Create();
  small.AppendFunctionWithInit(3);
  small.Address()->Ident = kst::kTreeIdentOther;
  TEditTree copy;
  EXPECT_EQ(small.Length(), copy.Load(small.Address()));
  EXPECT_EQ(kst::kTreeIdentOther, copy.Address()->Ident);
  small.Address()->Ident = 0x12345678;
  // An unknown magic is refused, and the tree loaded before stays in place, as the next line
  // checks.
  EXPECT_EQ(0, copy.Load(small.Address()));
  EXPECT_EQ(kst::kTreeIdentOther, copy.Address()->Ident);
}

TEST(Tree3D, GeometryCases) {
  IMG3DPOINT p{1, 2, 3}, out{};
  IMG3DROTATION none{0, 0, 1, 0};
  // An angle of 0 answers 0, yet the point is still copied to the output.
  EXPECT_EQ(0, TDrawTree::RotatePointAnyAxe(&none, &p, &out));
  EXPECT_EQ(1, out.X);
  EXPECT_EQ(3, out.Z);
  IMG3DROTATION quarter{0, 0, 1, 90};
  IMG3DROTATION composed = quarter;
  // The first argument is both input and result: 90 + 90 gives 180 degrees.
  ASSERT_EQ(1, TDrawTree::RotateGluObjectAnyAngle(&composed, &quarter));
  EXPECT_NEAR(180.0, composed.Angle, 1e-4);
  // A half turn about Z equals one about -Z, so the sign of the axis is left open.
  EXPECT_NEAR(1.0, std::fabs(composed.Z), 1e-5);  // the half turn keeps its axis
  // A box of 2 x 3 x 4 at (1, 1, 1): upper (3, 4, -3).
  char box[64] = {};
  kst::Put3D<int32_t>(box, 0, 64);
  kst::Put3D<int32_t>(box, 4, 1);
  kst::Put3D<double>(box, 8, 1);
  kst::Put3D<double>(box, 16, 1);
  kst::Put3D<double>(box, 24, 1);
  kst::Put3D<float>(box, 48, 2);
  kst::Put3D<float>(box, 52, 3);
  kst::Put3D<float>(box, 56, 4);
  IMG3DPOINT lo, hi;
  ASSERT_EQ(1, TDrawTree::ExactElementSize(reinterpret_cast<kst::IMG3DELEMENT*>(box), &lo, &hi));
  EXPECT_EQ(1, lo.X);
  // The depth runs towards smaller Z: from 1 down to 1 - 4 = -3. Width and height grow upwards
  // from the corner.
  EXPECT_EQ(-3, lo.Z);
  EXPECT_EQ(3, hi.X);
  EXPECT_EQ(4, hi.Y);
  EXPECT_EQ(1, hi.Z);
  kst::Put3D<int32_t>(box, 0, 60);  // wrong length for a box
  EXPECT_EQ(0, TDrawTree::ExactElementSize(reinterpret_cast<kst::IMG3DELEMENT*>(box), &lo, &hi));
  // Resizing a node with a box element scales only its sizes.
  std::vector<char> node(1024, 0);
  ASSERT_EQ(336, TDrawTree::InitTreeNode(6, 1024, node.data()));
  kst::Put3D<int32_t>(node.data(), 64 + 168 + 4, 1);  // the quadrangle becomes a box type
  auto* n = reinterpret_cast<IMG3DNODE*>(node.data());
  // Bytes 232 to 336 are the node's one element, 104 bytes, kept for the comparison after
  // resizing.
  std::vector<char> elements(node.begin() + 232, node.begin() + 336);
  IMG3DPOINT factors{2, 3, 4}, origin{0, 0, 0};
  EXPECT_EQ(1, TDrawTree::ChangeNodeSize(n, &factors, &origin));
  EXPECT_FLOAT_EQ(20, n->SizeX);
  EXPECT_EQ(0, std::memcmp(elements.data(), node.data() + 232, elements.size()));
  // A sphere node grows with the factors.
  ASSERT_EQ(288, TDrawTree::InitTreeNode(2, 1024, node.data()));
  EXPECT_EQ(1, TDrawTree::ChangeNodeSize(n, &factors, &origin));
  // The float at byte 48 of the element is the radius. It goes from 5 to 10 with the factor 2,
  // although Y and Z have factors 3 and 4.
  EXPECT_FLOAT_EQ(10, At<float>(node.data(), 232 + 48));
  // All element types 0: sizes 0 and result 0.
  ASSERT_EQ(288, TDrawTree::InitTreeNode(2, 1024, node.data()));
  kst::Put3D<int32_t>(node.data(), 232 + 4, 0);
  IMG3DPOINT lower{};
  EXPECT_EQ(0, TDrawTree::ExactNodeSize(n, &lower));
  EXPECT_EQ(0, n->SizeX);
  // A mark without nodes is 10 x 10 x 10.
  F3DMARK mark{};
  EXPECT_EQ(1, TDrawTree::ExactMarkSize(&mark));
  EXPECT_EQ(10, mark.Width);
  EXPECT_EQ(10, mark.Depth);
}

// Damaged trees: every reader stays inside the tree and answers.
TEST(Tree3D, DamagedTreesStayContained) {
  TEditTree good;
  good.Create();
  good.AppendFunctionWithInit(2);
  good.AppendNodeWithInit(1, 1);
  good.AppendNodeWithInit(1, 8);
  good.AppendFunctionWithInit(12);
  good.AppendFunctionWithInit(16);
  good.AppendFunctionWithInit(3);
  good.AppendNodeWithInit(4, 5);
  std::vector<char> base(reinterpret_cast<char*>(good.Address()),
                         reinterpret_cast<char*>(good.Address()) + good.Length());
  // The fixed seed gives the same random numbers on each run, so a failing round can be repeated.
  std::mt19937 rng(5);
  for (int round = 0; round < 3000; ++round) {
    std::vector<char> bytes = base;
    int changes = 1 + static_cast<int>(rng() % 4);
    for (int k = 0; k < changes; ++k) {
      // Staying 4 bytes short of the end keeps a 4-byte write inside the buffer.
      size_t at = rng() % (bytes.size() - 4);
      if (rng() % 2) {
        // The shift by 0 to 30 bits spreads the values over all magnitudes, so small, believable
        // lengths and counts turn up as well as huge and negative ones.
        kst::Put3D<int32_t>(bytes.data(), static_cast<ptrdiff_t>(at), static_cast<int32_t>(rng()) >> (rng() % 31));
      } else {
        bytes[at] = static_cast<char>(rng());
      }
    }
    // A quarter of the rounds cut the tree short, but never below its 16-byte header.
    if (rng() % 4 == 0) bytes.resize(16 + rng() % (bytes.size() - 16));
    // Byte 4 holds the tree's length, which is the bound the readers go by. It is capped at the
    // real buffer size; smaller and negative values are left in as damage.
    kst::Put3D<int32_t>(bytes.data(), 4, std::min<int32_t>(At<int32_t>(bytes.data(), 4), static_cast<int32_t>(bytes.size())));
    TDrawTree tree(bytes.data());
    tree.DescribeCount();
    tree.GetDescribe(3);
    tree.ClearDescription();
    float b, h;
    tree.Heigth(&b, &h);
    tree.Get3DAxis();
    tree.CanHeigthRefer(1, 2);
    // The good tree has four functions with at most two nodes, so the ranges also ask for number 0
    // and for parts past the end.
    for (int f = 0; f <= 5; ++f)
      for (int n = 0; n <= 3; ++n) {
        DTREEPLACE p{f, n, 1, 1};
        tree.PartAddress(&p);
        tree.PartCount(&p);
        tree.ElementType(&p);
      }
    TEditTree edit;
    // Load may refuse a damaged tree, and the edits run only on one it accepted.
    if (edit.Load(reinterpret_cast<F3DTREE*>(bytes.data()))) {
      edit.DeleteFunction(1);
      edit.ChangeFunctionRefer();
    }
  }
  // No results are compared: reaching this line without a crash is the test.
  SUCCEED();
}

}  // namespace
