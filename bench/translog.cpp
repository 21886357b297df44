// The transaction log: committing 64,000 records of one action, and
// appending 100,000 actions of one record each, with the log shared as
// editing maps have it (the header locked around every append). There is
// no outside library of this log to compare with.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/kst_file.h"
#include "platform/kst_folders.h"
#include "platform/kst_text.h"
#include "vectormap/kst_transaction.h"

namespace {

std::u16string FreshLog() {
  std::u16string name = kst::TempFolderWide() + u"kst_bench_log.TAC";
  kst::DeleteFile(name);
  kst::DeleteFile(name + u"X");
  return name;
}

ACTIONRECORD Record(uint32_t key) {
  ACTIONRECORD r{};
  r.Key = key;
  r.Object = key;
  r.Operation = 4;
  r.Parts = 2;
  r.List = 1;
  return r;
}

// Times write(log, n) on a fresh log n = range(0) times an iteration;
// opening and closing the log are not timed.
template <class Write>
void TimeOnFreshLog(benchmark::State& state, Write write) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::u16string name = FreshLog();
    kst::TTransactionKst log;
    log.Open(name.c_str(), 0, 3);
    state.ResumeTiming();
    write(log, n);
    state.PauseTiming();
    log.Close();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// One action of n records.
void CommitRecords(benchmark::State& state) {
  TimeOnFreshLog(state, [](kst::TTransactionKst& log, int n) {
    log.CreateAction(4001);
    for (int k = 1; k <= n; ++k) {
      ACTIONRECORD r = Record(static_cast<uint32_t>(k));
      log.PutRecord(&r);
    }
    benchmark::DoNotOptimize(log.CommitAction(0));
  });
}
BENCHMARK(CommitRecords)->Arg(64000)->Unit(benchmark::kMillisecond);

// n actions of one record each.
void AppendActions(benchmark::State& state) {
  TimeOnFreshLog(state, [](kst::TTransactionKst& log, int n) {
    for (int a = 1; a <= n; ++a) {
      log.CreateAction(4001);
      ACTIONRECORD r = Record(static_cast<uint32_t>(a));
      log.PutRecord(&r);
      log.CommitAction(0);
    }
  });
}
BENCHMARK(AppendActions)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
