// A map's transaction log as found in its folder "LOG": the log, and after
// a "KSTNEXT!" its index. Counted for the map as another map's log, read
// through by a reader, then opened by a writer that appends an action and
// reads the last ones back.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "kst_fuzz_common.h"
#include "vectormap/kst_transaction.h"

namespace {

constexpr int kActions = 64;
constexpr int kRecords = 64;

void Read(kst::TTransactionKst& log) {
  log.GetUserCount();
  int date = 0, time = 0;
  log.Date(&date, &time);
  const int count = std::min(log.Count(), kActions);
  std::vector<ACTIONRECORD> records(kRecords);
  ACTIONPLACE place{};
  for (int n = 1; n <= count; ++n) {
    ACTIONHEAD head{};
    log.ReadAction(n, &head);
    const int recordCount = log.GetActionRecordCount(n);
    log.GetActionRecords(n, kRecords, records.data());
    for (int i = 1; i <= std::min(recordCount, 4); ++i) log.GetActionRecord(n, i, records.data());
    log.ReadActionByPlace(n, &head, &place, records.data(), kRecords);
  }
  int undone = 0;
  log.ReadLastAction(0, 0);
  log.ReadLastUndoAction(&undone, 0, 0);
  log.ReadLastActionWithUndo(count, 0, 0);
  log.GetActionNumberByTime(uint32_t(date), time);
  log.GetActionNumberByTime(20260101, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string_view> parts = kst::fuzz::Answers(data, size);
  std::filesystem::create_directories(kst::fuzz::Folder() + "/LOG");
  const std::string name = kst::fuzz::WriteInput(reinterpret_cast<const uint8_t*>(parts[0].data()), parts[0].size(),
                                                 "LOG/input.TAC");
  if (parts.size() > 1)
    kst::fuzz::WriteInput(reinterpret_cast<const uint8_t*>(parts[1].data()), parts[1].size(), "LOG/input.TACX");
  const std::u16string log = kst::fuzz::Wide(name);
  kst::TTransactionKst::GetActionCountForMap(kst::fuzz::Wide(kst::fuzz::Folder() + "/input.sit").c_str(), 20260101,
                                              0);
  {
    kst::TTransactionKst reader;
    if (reader.Open(log.c_str(), kst::kLogReadOnly, 3)) Read(reader);
  }
  {
    kst::TTransactionKst writer;
    if (writer.Open(log.c_str(), 0, 1)) {
      if (writer.CreateAction(1)) {
        const ACTIONRECORD record{7, 1, 0, 1, 15, 1};
        writer.PutRecord(&record);
        writer.CommitAction();
      }
      Read(writer);
      writer.Close();
    }
  }
  kst::fuzz::Clean();
  return 0;
}
