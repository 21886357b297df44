// The 3D sign geometry against scipy's rotations, and trees and models
// written by the editors read back the same after a load.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "classifier/kst_rsc_3dmodel.h"
#include "classifier/kst_rsc_3dtree.h"
#include "common/oracle.h"
#include "common/test_paths.h"

namespace {

using kst::IMG3DPOINT;
using kst::IMG3DROTATION;
using kst::TDrawTree;

// Keeps a rotation beside the point it turns, so the results can be checked in the order the cases
// were written.
struct Rotated {
  IMG3DROTATION r;
  IMG3DPOINT p;
};

// Three batches go to one text file under the tags R, C and B, the script runs once, and its
// answers are read back as bare numbers. Nothing in the output names a case, so the reading loops
// must follow the writing order exactly: points, pairs, boxes.
TEST(Geometry3DOracle, RotationsAgreeWithScipy) {
  KST_NEED(kst::test::HavePython3Module("scipy.spatial.transform"), "python3-scipy");
  kst::test::ScratchDir dir("rotation_oracle");
  std::mt19937 rng(21);
  std::uniform_real_distribution<double> u(-10, 10);
  std::uniform_real_distribution<float> axis(-1, 1), angle(-360, 360);
  std::vector<Rotated> points;
  std::vector<std::pair<IMG3DROTATION, IMG3DROTATION>> pairs;
  std::vector<std::pair<std::vector<char>, IMG3DROTATION>> boxes;
  std::ostringstream in;
  // Seventeen significant digits carry a double through text unchanged. With the stream's default
  // of six, both sides would start from different inputs and the 1e-12 comparison below would
  // fail.
  in.precision(17);
  auto turn = [&] {
    IMG3DROTATION r{axis(rng), axis(rng), axis(rng), angle(rng)};
    // The first reading loop demands a return of 1 for each of these turns, so an angle drawn as
    // exactly zero becomes one degree.
    if (r.Angle == 0) r.Angle = 1;
    return r;
  };
  for (int i = 0; i < 10000; ++i) {
    Rotated x{turn(), {u(rng), u(rng), u(rng)}};
    points.push_back(x);
    in << "R " << x.r.X << ' ' << x.r.Y << ' ' << x.r.Z << ' ' << x.r.Angle << ' ' << x.p.X << ' ' << x.p.Y << ' '
       << x.p.Z << '\n';
  }
  for (int i = 0; i < 2000; ++i) {
    auto a = turn(), b = turn();
    pairs.push_back({a, b});
    in << "C " << a.X << ' ' << a.Y << ' ' << a.Z << ' ' << a.Angle << ' ' << b.X << ' ' << b.Y << ' ' << b.Z << ' '
       << b.Angle << '\n';
  }
  for (int i = 0; i < 1000; ++i) {
    // The element is built by hand: its length 64 at byte 0, three doubles at 8 to 31, four floats
    // of rotation at 32 to 47, then three float sizes from 48.
    std::vector<char> e(64, 0);
    kst::Put3D<int32_t>(e.data(), 0, 64);
    kst::Put3D<int32_t>(e.data(), 4, 1);
    IMG3DPOINT c{u(rng), u(rng), u(rng)};
    // The absolute value keeps the sizes from going negative. They stay floats, so the text and
    // the record hold the same numbers.
    float w = std::fabs(axis(rng)) * 5, h = std::fabs(axis(rng)) * 5, d = std::fabs(axis(rng)) * 5;
    kst::Put3D<IMG3DPOINT>(e.data(), 8, c);
    IMG3DROTATION r = turn();
    kst::Put3D<IMG3DROTATION>(e.data(), 32, r);
    kst::Put3D<float>(e.data(), 48, w);
    kst::Put3D<float>(e.data(), 52, h);
    kst::Put3D<float>(e.data(), 56, d);
    boxes.push_back({e, r});
    in << "B " << c.X << ' ' << c.Y << ' ' << c.Z << ' ' << w << ' ' << h << ' ' << d << ' ' << r.X << ' ' << r.Y << ' '
       << r.Z << ' ' << r.Angle << '\n';
  }
  kst::test::WriteText(dir.file("in.txt"), in.str());
  std::string command = std::string("/usr/bin/python3 ") + KST_TEST_SOURCE_DIR + "/classifier/rotation_oracle.py " +
                        dir.file("in.txt") + " " + dir.file("out.txt");
  // Stops here if the script fails, since the loops below would otherwise compare against values
  // that were never read.
  ASSERT_EQ(0, std::system(command.c_str()));
  std::ifstream out(dir.file("out.txt"));
  for (const Rotated& x : points) {
    IMG3DPOINT expected, got;
    out >> expected.X >> expected.Y >> expected.Z;
    ASSERT_EQ(1, TDrawTree::RotatePointAnyAxe(&x.r, &x.p, &got));
    ASSERT_NEAR(expected.X, got.X, 1e-12);
    ASSERT_NEAR(expected.Y, got.Y, 1e-12);
    ASSERT_NEAR(expected.Z, got.Z, 1e-12);
  }
  for (auto& [a, b] : pairs) {
    // Compositions are judged by where they send one fixed point, not by axis and angle, because
    // one turn has several spellings: 90 about +Z equals -90 about -Z.
    IMG3DPOINT expected, got, v{1, 2, 3};
    out >> expected.X >> expected.Y >> expected.Z;
    // The composition is written over its first argument, so it works on a copy of the first turn.
    IMG3DROTATION composed = a;
    ASSERT_EQ(1, TDrawTree::RotateGluObjectAnyAngle(&composed, &b));
    // Two turns may cancel out; a return of 0 is taken as no rotation and the point is expected to
    // stay where it was.
    if (TDrawTree::RotatePointAnyAxe(&composed, &v, &got) == 0) got = v;
    // float records: axis and angle keep about 7 digits
    ASSERT_NEAR(expected.X, got.X, 1e-4 * 4);
    // The point lies about 3.74 from the origin, so 4e-4 allows an angular error of roughly 1e-4
    // radian.
    ASSERT_NEAR(expected.Y, got.Y, 1e-4 * 4);
    ASSERT_NEAR(expected.Z, got.Z, 1e-4 * 4);
  }
  for (auto& [e, r] : boxes) {
    IMG3DPOINT lo, hi, elo, ehi;
    out >> elo.X >> elo.Y >> elo.Z >> ehi.X >> ehi.Y >> ehi.Z;
    ASSERT_EQ(1, TDrawTree::ExactElementSize(reinterpret_cast<kst::IMG3DELEMENT*>(e.data()), &lo, &hi));
    EXPECT_NEAR(elo.X, lo.X, 1e-9);
    EXPECT_NEAR(elo.Y, lo.Y, 1e-9);
    EXPECT_NEAR(elo.Z, lo.Z, 1e-9);
    EXPECT_NEAR(ehi.X, hi.X, 1e-9);
    EXPECT_NEAR(ehi.Y, hi.Y, 1e-9);
    EXPECT_NEAR(ehi.Z, hi.Z, 1e-9);
  }
}

// A tree built by the editor, loaded into another editor and read: the same
// bytes and the same walk.
TEST(Geometry3DOracle, EditedTreesAndModelsReadBack) {
  kst::TEditTree tree;
  tree.Create();
  int types[] = {2, 3, 5, 6, 7, 8, 9, 11, 12, 14, 15, 16, 17, 18, 19};
  for (int t : types) ASSERT_GT(tree.AppendFunctionWithInit(t), 0) << t;
  for (int node = 1; node <= 8; ++node) ASSERT_GT(tree.AppendNodeWithInit(1, node), 0) << node;
  EXPECT_EQ(0, tree.AppendNodeWithInit(1, 0));  // a bare 64-byte node is refused
  tree.AppendNodeWithInit(2, 5);
  tree.AppendNodeWithInit(3, 1);
  // Writes the tree as text, one line for each function. A place with zeros in its lower fields
  // addresses the level above: {f, 0, 0, 0} counts the nodes of f, {f, n, 0, 0} the parts of node
  // n. Numbering starts at 1 on each level.
  auto walk = [](const TDrawTree& t) {
    std::ostringstream s;
    for (int f = 1; f <= t.FunctionCount(); ++f) {
      s << 'F' << t.FunctionParametersType(f) << ':' << t.FunctionIdent(f);
      kst::DTREEPLACE fp{f, 0, 0, 0};
      for (int n = 1; n <= t.PartCount(&fp); ++n) {
        kst::DTREEPLACE np{f, n, 0, 0};
        s << " N" << t.PartLength(&np);
        for (int d = 1; d <= t.PartCount(&np); ++d) {
          kst::DTREEPLACE dp{f, n, d, 0};
          s << " D" << t.PartLength(&dp);
          for (int e = 1; e <= t.PartCount(&dp); ++e) {
            kst::DTREEPLACE ep{f, n, d, e};
            s << " E" << t.ElementType(&ep) << '/' << t.PartLength(&ep);
          }
        }
      }
      s << '\n';
    }
    return s.str();
  };
  std::string first = walk(tree);
  // Requires a type 4 element of 104 bytes, so that two empty walks cannot pass as equal.
  EXPECT_NE(std::string::npos, first.find("E4/104"));
  kst::TEditTree copy;
  ASSERT_EQ(tree.Length(), copy.Load(tree.Address()));
  EXPECT_EQ(0, std::memcmp(tree.Address(), copy.Address(), static_cast<size_t>(tree.Length())));
  EXPECT_EQ(first, walk(copy));
  EXPECT_EQ(tree.DescribeCount(), copy.DescribeCount());

  kst::TEditModel model;
  model.Create();
  IMG3DPOINT s[2] = {{-5, -5, -5}, {-6, -7, -5}};
  model.AppendFormPoint(0, s);
  // Here the record is loaded through the constructor, so success shows only in the length and
  // bytes.
  kst::TEditModel again(model.Address());
  EXPECT_EQ(model.Length(), again.Length());
  EXPECT_EQ(0, std::memcmp(model.Address(), again.Address(), static_cast<size_t>(model.Length())));
}

}  // namespace
