// The smoothing spline of a 1,000,000-sample series (mapSmoothingSpline1's
// function) beside scipy's make_smoothing_spline fitted and evaluated on the
// same samples in the same run (timed inside the Python process, which
// reads the samples this program writes), and the rounding envelope of a
// closed 100,000-point contour.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "geometry/kst_smoothspline.h"
#include "geometry/kst_spline.h"
#include "objects/kst_objdesc.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kSamples = 1000000;

// The series is generated once and shared, so the library and scipy smooth identical values: a
// sine of amplitude 10 with a period of about 6283 samples, plus noise of deviation 0.3.
const std::vector<double>& Samples() {
  static const std::vector<double> values = [] {
    std::mt19937 gen(85);
    std::normal_distribution<double> noise(0, 0.3);
    std::vector<double> v(kSamples);
    for (int i = 0; i < kSamples; ++i) v[size_t(i)] = std::sin(i * 1e-3) * 10 + noise(gen);
    return v;
  }();
  return values;
}

void BM_SmoothingSpline1(benchmark::State& state) {
  const std::vector<double>& samples = Samples();
  std::vector<double> work;
  for (auto _ : state) {
    state.PauseTiming();
    // The spline function works on a writable buffer, so each pass gets the unsmoothed samples
    // again. The copy is made while the clock is paused.
    work = samples;
    state.ResumeTiming();
    if (!SmoothingSpline(work.data(), kSamples, 0.5, 1)) state.SkipWithError("smoothing failed");
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_SmoothingSpline1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The seconds of each repetition of make_smoothing_spline(x, y, lam) and its
// evaluation at x, measured by Python on the same samples.
std::vector<double> ScipyTimes(int repetitions) {
  const char* folder = std::getenv("TMPDIR");
  // The process id in the name keeps benchmarks running at the same time from overwriting each
  // other's files.
  const std::string base = std::string(folder ? folder : "/tmp") + "/kst_spline_bench_" + std::to_string(getpid());
  const std::string data = base + ".bin", out = base + ".txt", script = base + ".py";
  {
    // The block closes the stream, which flushes all samples before Python opens the file. They
    // are raw doubles, the default type np.fromfile reads.
    std::ofstream f(data, std::ios::binary);
    f.write(reinterpret_cast<const char*>(Samples().data()), std::streamsize(Samples().size() * sizeof(double)));
  }
  // The script's clock covers the fit and the evaluation only; starting Python, importing and
  // reading the samples stay outside. Its results are separated by spaces, as the reading loop
  // below expects.
  std::ofstream(script) << "import sys, time, numpy as np\n"
                           "from scipy.interpolate import make_smoothing_spline\n"
                           "y = np.fromfile(sys.argv[1]); x = np.arange(y.size, dtype=float)\n"
                           "out = []\n"
                           "for _ in range(int(sys.argv[3])):\n"
                           "    t = time.perf_counter()\n"
                           "    s = make_smoothing_spline(x, y, lam=1.0)\n"
                           "    z = s(x)\n"
                           "    out.append(time.perf_counter() - t)\n"
                           "open(sys.argv[2], 'w').write(' '.join(map(repr, out)))\n";
  std::vector<double> times;
  for (const char* py : {"/usr/bin/python3", "python3"}) {
    const std::string cmd = std::string(py) + " " + script + " " + data + " " + out + " " +
                            std::to_string(repetitions) + " 2>/dev/null";
    // A missing interpreter and a missing scipy both end in a non-zero status, and the next
    // candidate is tried. If none succeeds, the returned vector is empty and the caller skips the
    // benchmark.
    if (std::system(cmd.c_str()) != 0) continue;
    std::ifstream f(out);
    double t = 0;
    while (f >> t) times.push_back(t);
    if (!times.empty()) break;
  }
  std::remove(data.c_str());
  std::remove(out.c_str());
  std::remove(script.c_str());
  return times;
}

void BM_ScipyMakeSmoothingSpline(benchmark::State& state) {
  // Being static, the measurement runs once, even if the library calls this function again.
  static const std::vector<double> times = ScipyTimes(5);
  if (times.empty()) {
    state.SkipWithError("python3-scipy not installed");
    // Once the error is set, this loop makes no passes.
    for (auto _ : state) {
    }
    return;
  }
  size_t i = 0;
  // No work is done here: each pass only reports a time measured by Python. The five iterations
  // match the five repetitions, and the remainder keeps the index valid for any other number.
  for (auto _ : state) state.SetIterationTime(times[i++ % times.size()]);
  state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_ScipyMakeSmoothingSpline)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_EnvelopeContour(benchmark::State& state) {
  const int count = int(state.range(0));
  kst::TDataEdit contour;
  contour.Create(int(kst::kIdDouble2), 0);
  std::mt19937 gen(3);
  std::uniform_real_distribution<double> rad(900, 1100);
  double x0 = 0, y0 = 0;
  for (int i = 0; i < count; ++i) {
    // With 100,000 points, neighbours are about 0.06 apart along the circle, while the radius
    // jumps by up to 200, so the contour is extremely jagged.
    const double a = 2 * kPi * i / count, r = rad(gen);
    const double x = r * std::sin(a), y = r * std::cos(a);
    // The first point is kept for closing the contour; computing it again would draw a different
    // random radius.
    if (i == 0) x0 = x, y0 = y;
    contour.AppendPoint(x, y);
  }
  // The closing point brings the metric to count + 1 points, while the items below count only the
  // distinct ones.
  contour.AppendPoint(x0, y0);
  for (auto _ : state) {
    // A new spline per pass keeps results from carrying over; the contour is built once, before
    // the timing.
    kst::TSpline spline;
    if (!spline.BuildOgib(contour, 10, 4, -2.0)) state.SkipWithError("envelope failed");
    benchmark::DoNotOptimize(spline.Result().Metric());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_EnvelopeContour)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
