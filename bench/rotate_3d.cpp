// Rotating 1,000,000 points about arbitrary axes with RotatePointAnyAxe,
// beside scipy's Rotation.apply on the same points and rotations in the
// same run (a python3 process timing the call alone), and building a 4 MiB
// 3D sign tree by appends.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "classifier/kst_rsc_3dtree.h"

namespace {

constexpr int kPoints = 1000000;

// The two vectors run in parallel: rotations[i] is applied to points[i]. The text file holds the
// same pairs, one to a row, for the Python process.
struct Data {
  std::vector<kst::IMG3DROTATION> rotations;
  std::vector<kst::IMG3DPOINT> points;
  std::string file;
};

const Data& Points() {
  static Data data = [] {
    Data d;
    // The fixed seed makes repeated runs work on the same data.
    std::mt19937 rng(4);
    std::uniform_real_distribution<float> a(-1, 1), angle(1, 359);
    std::uniform_real_distribution<double> u(-100, 100);
    d.file = "/tmp/kst_bench_rotate_" + std::to_string(getpid()) + ".txt";
    FILE* f = std::fopen(d.file.c_str(), "w");
    for (int i = 0; i < kPoints; ++i) {
      // Braces evaluate their items from left to right, so the order of the random draws is fixed.
      // The axis is not of unit length.
      kst::IMG3DROTATION r{a(rng), a(rng), a(rng), angle(rng)};
      kst::IMG3DPOINT p{u(rng), u(rng), u(rng)};
      d.rotations.push_back(r);
      d.points.push_back(p);
      // Nine significant digits restore a float exactly and seventeen a double, so Python gets the
      // same values that the C++ side uses.
      std::fprintf(f, "%.9g %.9g %.9g %.9g %.17g %.17g %.17g\n", r.X, r.Y, r.Z, r.Angle, p.X, p.Y, p.Z);
    }
    std::fclose(f);
    return d;
  }();
  return data;
}

void BM_RotatePointAnyAxe(benchmark::State& state) {
  const Data& d = Points();
  // The output is allocated once, outside the timed loop.
  std::vector<kst::IMG3DPOINT> out(kPoints);
  for (auto _ : state) {
    for (int i = 0; i < kPoints; ++i) kst::TDrawTree::RotatePointAnyAxe(&d.rotations[i], &d.points[i], &out[i]);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["points/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kPoints,
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RotatePointAnyAxe)->Unit(benchmark::kMillisecond);

// scipy builds the rotations from rotation vectors and applies each to its
// point; the python process reports the seconds of those two calls.
void BM_ScipyRotationApply(benchmark::State& state) {
  const Data& d = Points();
  // Columns 0 to 2 are the axis, 3 the angle in degrees and 4 to 6 the point. Loading the file and
  // scaling the axes to unit length come before the clock starts. A rotation vector is the unit
  // axis times the angle in radians, so 90 degrees gives a length of about 1.571. The script is
  // passed to the shell in single quotes and so must not contain any.
  std::string script =
      "import sys,time,numpy as np\n"
      "from scipy.spatial.transform import Rotation\n"
      "v=np.loadtxt(sys.argv[1])\n"
      "ax=v[:,0:3]/np.linalg.norm(v[:,0:3],axis=1)[:,None]\n"
      "t=time.perf_counter()\n"
      "r=Rotation.from_rotvec(ax*np.deg2rad(v[:,3:4]))\n"
      "p=r.apply(v[:,4:7])\n"
      "print(time.perf_counter()-t)\n";
  std::string command = "/usr/bin/python3 -c '" + script + "' " + d.file + " 2>/dev/null";
  for (auto _ : state) {
    FILE* p = popen(command.c_str(), "r");
    double seconds = 0;
    // Without python3 or scipy nothing is printed, so the missing number marks the failure.
    if (!p || std::fscanf(p, "%lf", &seconds) != 1) {
      if (p) pclose(p);
      state.SkipWithError("python3-scipy is not available");
      return;
    }
    pclose(p);
    state.SetIterationTime(seconds);
  }
  state.counters["points/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kPoints,
                                                  benchmark::Counter::kIsRate);
}
// The count is fixed at three because every iteration starts a process that parses a million rows,
// a cost that manual time does not show.
BENCHMARK(BM_ScipyRotationApply)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_BuildTree4MiB(benchmark::State& state) {
  int functions = 0;
  for (auto _ : state) {
    kst::TEditTree tree;
    tree.Create();
    // Reset for each tree, so the counter reports one tree and not the sum over iterations. The
    // loop below has no limit of its own and runs until an append returns zero or less.
    functions = 0;
    while (tree.AppendFunctionWithInit(18) > 0) ++functions;
    benchmark::DoNotOptimize(tree.Length());
  }
  state.counters["functions"] = functions;
}
BENCHMARK(BM_BuildTree4MiB)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // Removes the text file after all benchmarks have run. If a filter left the rotation benchmarks
  // out, this call generates the data first.
  std::remove(Points().file.c_str());
  return 0;
}
