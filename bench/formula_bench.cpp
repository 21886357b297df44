// The value of a formula semantic for 100,000 objects: the classifier's
// GetFormulaValueByCode (table lookup, parse of a 20-node formula and its
// evaluation over the object's values) beside Python's eval of the same
// expression over the same values in the same run (a python3 process
// timing its loop alone). Counters: evaluations per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_formula.h"
#include "classifier/kst_rsc_formula_table.h"
#include "classifier/kst_rsc_seams.h"
#include "common/rsc_writer.h"
#include "platform/kst_text.h"

namespace {

using namespace kst;

constexpr int kObjects = 100000;
// The formula over semantics 1..4 and its Python twin over a, b, c, d.
const char* const kFormula =
    "(#1(0)+#2(0))*(#3(0)-#4(0))/[2+#1(0)]+{#2(0)*3}-(#3(0)/4)+ABS((#4(0)-1))*2+((#3(0)*#4(0))-#1(0))/[#2(0)+3]"
    "-SQRT2(((#3(0)*#3(0))+1))+POW2(#4(0)/8)+MAX(#1(0),#2(0))";
const char* const kPython =
    "(a+b)*(c-d)/(2+a)+(b*3)-(c/4)+abs((d-1))*2+((c*d)-a)/(b+3)-sqrt(((c*c)+1))+(d/8)**2+max(a,b)";

// The values of one object, read through the classifier's object view.
struct Values {
  double v[4];
};
Values* Of(TObjectInfo* o) { return reinterpret_cast<Values*>(o); }

void InstallView() {
  RscObjectValueAccess a;
  a.described = [](TObjectInfo*) { return 1; };
  a.semanticAmount = [](TObjectInfo*) { return 4; };
  a.semanticCode = [](TObjectInfo*, int n) { return n; };
  a.semanticNumber = [](TObjectInfo* o, int n) { return Of(o)->v[n - 1]; };
  InstallRscObjectValueAccess(a);
}

struct Data {
  std::string folder, values;
  std::unique_ptr<TMapRsc> rsc;
  std::vector<Values> objects;
  int nodes = 0;
};

Data& Fixture() {
  static Data* data = [] {
    auto d = new Data;
    test::RscFileLayout s;
    for (int i = 1; i <= 20; ++i)  // kind 15 is the sheet frame
      s.kinds.push_back(test::KindLayout(i == 15 ? 91000000u : uint32_t(1000 + i), "K" + std::to_string(i), "Kind", 0, 0));
    for (uint32_t code : {1u, 2u, 3u, 4u, 10u}) {
      test::RscSemanticLayout m;
      m.code = code;
      m.type = 1;
      m.name = "S" + std::to_string(code);
      m.key = m.name;
      m.size = 10;
      s.semantics.push_back(m);
    }
    s.layers.push_back({"Layer", "L", 0, 0, {}, "", {}});
    test::RscPaletteLayout p;
    p.name = "Main";
    p.colors.assign(16, 0);
    s.palettes.push_back(p);
    s.fonts = {{"Arial", "Main", 1, 0, 204}};
    std::string name = "/tmp/kst_formula_XXXXXX";
    d->folder = mkdtemp(name.data());
    const std::string path = d->folder + "/formula.rsc";
    const std::vector<uint8_t> bytes = s.Build();
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    d->rsc = std::make_unique<TMapRsc>();
    if (!d->rsc->OpenRsc(Utf8ToUtf16(path).c_str(), 0)) {
      std::fprintf(stderr, "the classifier does not open: %d\n", d->rsc->Error());
      std::abort();
    }
    RSCFORMULE formula = {};
    formula.Kind = 1;
    formula.Semantic = 10;
    const std::u16string text = AnsiToUtf16(kFormula);
    formula.TextSize = int32_t(text.size() + 1) * 2;
    std::memcpy(formula.Name, u"Bench", 10);
    int32_t error = 0;
    if (d->rsc->SetFormula(&formula, text.c_str(), &error) != 1) {
      std::fprintf(stderr, "the formula is refused: %d %d\n", error, d->rsc->Error());
      std::abort();
    }
    FORMNODE nodes[kFormulaNodes] = {};
    d->nodes = d->rsc->ReadFormula(nullptr, kFormula, &error, nodes);
    // Values exact in float32 so that both sides compute the same numbers.
    std::mt19937 random(67);
    d->objects.resize(kObjects);
    d->values = d->folder + "/values.txt";
    FILE* out = std::fopen(d->values.c_str(), "w");
    for (Values& v : d->objects) {
      for (double& x : v.v) x = double(random() % 1000) / 8;  // positive: no divisor near 0
      std::fprintf(out, "%.17g %.17g %.17g %.17g\n", v.v[0], v.v[1], v.v[2], v.v[3]);
    }
    std::fclose(out);
    InstallView();
    return d;
  }();
  return *data;
}

void BM_GetFormulaValueByCode(benchmark::State& state) {
  Data& d = Fixture();
  double sum = 0;
  for (auto _ : state) {
    sum = 0;
    for (Values& v : d.objects) {
      double value = 0;
      int size = 0;
      if (d.rsc->GetFormulaValueByCode(reinterpret_cast<TObjectInfo*>(&v), 10, value, nullptr, size) != 8)
        state.SkipWithError("no value");
      sum += value;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["nodes"] = d.nodes;
  state.counters["sum"] = sum;
  state.counters["evaluations/s"] =
      benchmark::Counter(double(state.iterations()) * kObjects, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GetFormulaValueByCode)->Unit(benchmark::kMillisecond);

// Python's eval of the same expression text for each object, with the
// object's values as its variables; the process reports its loop's seconds
// and the sum of the values.
void BM_PythonEval(benchmark::State& state) {
  Data& d = Fixture();
  const std::string script =
      "import sys,time,math\n"
      "rows=[tuple(map(float,l.split())) for l in open(sys.argv[1])]\n"
      "e=sys.argv[2]\n"
      "g={'__builtins__':{'abs':abs,'max':max},'sqrt':math.sqrt}\n"
      "t=time.perf_counter()\n"
      "s=0.0\n"
      "for a,b,c,d in rows:\n"
      "  s+=eval(e,g,{'a':a,'b':b,'c':c,'d':d})\n"
      "print(time.perf_counter()-t,s)\n";
  const std::string command =
      "python3 -c \"" + script + "\" " + d.values + " '" + kPython + "' 2>/dev/null";
  double sum = 0;
  for (auto _ : state) {
    FILE* p = popen(command.c_str(), "r");
    double seconds = 0;
    if (!p || std::fscanf(p, "%lf %lf", &seconds, &sum) != 2) {
      if (p) pclose(p);
      state.SkipWithError("python3 is not available");
      return;
    }
    pclose(p);
    state.SetIterationTime(seconds);
  }
  state.counters["sum"] = sum;
  state.counters["evaluations/s"] =
      benchmark::Counter(double(state.iterations()) * kObjects, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PythonEval)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  Data& d = Fixture();
  d.rsc->CloseRsc();
  std::remove(d.values.c_str());
  std::remove((d.folder + "/formula.rsc").c_str());
  rmdir(d.folder.c_str());
  return 0;
}
