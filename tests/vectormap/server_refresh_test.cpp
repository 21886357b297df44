// Refresh of a server sheet from the objects others changed: the caches
// take the new heads and records, the change list tells deleted, new and
// changed objects, and the update number carries over to the next call.
#include <gtest/gtest.h>

#include <cstring>

#include "common/fake_server.h"
#include "common/map_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_mapstorage.h"
#include "vectormap/kst_server_seam.h"

namespace kst {
namespace {

using test::PassportLayout;
using test::SheetObjectLayout;

// The server's answers to the refresh, beside the sheet it holds.
struct RefreshAnswers {
  std::vector<char> answer;  // the next answer of updatedObjects
  int result = 0;            // its result
  int lastStart = -1;
  int64_t counts[4] = {};    // what the server reports back
};
RefreshAnswers* gAnswers = nullptr;

ServerLinkAccess RefreshAccess(test::FakeSheetServer* server) {
  ServerLinkAccess a = test::SheetServerAccess(server);
  a.updatedObjects = [](HANDLE, intptr_t, int, int64_t counts[4], std::vector<char>* answer, int start, int,
                        int) {
    gAnswers->lastStart = start;
    for (int i = 0; i < 4; ++i) counts[i] = gAnswers->counts[i];
    *answer = gAnswers->answer;
    return gAnswers->result;
  };
  a.sheetFilesLength = [](HANDLE, intptr_t, int sheet, int32_t lengths[4]) {
    for (int i = 0; i < 4; ++i) lengths[i] = sheet * 100 + i;
    return 1;
  };
  return a;
}

class ServerRefresh : public ::testing::Test {
 protected:
  void SetUp() override {
    oldMessages_ = SetMessageEnable(0);
    objects_.resize(3);
    for (size_t i = 0; i < objects_.size(); ++i) {
      objects_[i].points = {int(i), 7, 8, int(i)};
      objects_[i].code = uint16_t(10 + i);
    }
    PassportLayout l;
    l.mapName = "Remote";
    l.rscName = "srv.rsc";
    l.sheets.push_back(test::SheetFilesLayout("r1"));
    l.sheets[0].recordCount = 3;
    server_.passport = test::BuildPassport(l);
    server_.files = test::BuildSheetFiles(objects_);
    gAnswers = &answers_;
    InstallServerLinkAccess(RefreshAccess(&server_));
    ASSERT_EQ(storage_.OpenPasp(u"HOST#link#ALIAS#remote", 0), 1) << storage_.GetLastError();
    ASSERT_EQ(storage_.OpenList(1), 1);
    for (int n = 1; n <= 3; ++n) ASSERT_NE(storage_.GetHead(1, n), nullptr);
    ASSERT_NE(storage_.GetLongMetric(1, int64_t(server_.files.metricAt[0])), nullptr);
  }
  void TearDown() override {
    storage_.ClosePasp();
    InstallServerLinkAccess(ServerLinkAccess{});
    gAnswers = nullptr;
    SetMessageEnable(oldMessages_);
  }

  // The stored head of object n (from 1).
  std::vector<unsigned char> Head(int n) const {
    return {server_.files.head.begin() + 48 * n, server_.files.head.begin() + 48 * (n + 1)};
  }

  // An answer: object 1 with a new metric of the same size at its place,
  // object 2 deleted, object 4 new; update number 17, change stamp 5.
  void PrepareAnswer() {
    // Same length, other points.
    SheetObjectLayout moved = objects_[0];
    moved.points = {500, 600, 700, 800};
    std::vector<unsigned char> metric = test::MetricRecord(moved);
    UPDATEANSWERHEAD head{};
    head.Count = 3;
    head.UpdateNumber = 17;
    head.Second = 99;
    head.ChangeStamp = 5;
    std::memcpy(head.Zero, server_.files.head.data(), 48);
    const int32_t count = 4;
    std::memcpy(head.Zero + 4, &count, 4);
    std::vector<UPDATEANSWERITEM> items(3);
    items[0].Number = 1;
    std::vector<unsigned char> h1 = Head(1);
    std::memcpy(items[0].Head, h1.data(), 48);
    items[1].Number = 2;
    std::vector<unsigned char> h2 = Head(2);
    h2[34] |= 1;
    std::memcpy(items[1].Head, h2.data(), 48);
    items[2].Number = 4;
    std::vector<unsigned char> h4 = Head(3);
    h4[28] = 44;  // its own key
    std::memcpy(items[2].Head, h4.data(), 48);
    const uint32_t metricOffset = uint32_t(sizeof head + 3 * sizeof(UPDATEANSWERITEM));
    items[0].Metric = metricOffset;
    items[1].Metric = kRecordRemoved;
    answers_.answer.assign(reinterpret_cast<char*>(&head), reinterpret_cast<char*>(&head) + sizeof head);
    for (auto& item : items)
      answers_.answer.insert(answers_.answer.end(), reinterpret_cast<char*>(&item),
                            reinterpret_cast<char*>(&item) + sizeof item);
    answers_.answer.insert(answers_.answer.end(), metric.begin(), metric.end());
    newMetric_ = metric;
    answers_.result = 4;
    answers_.counts[0] = 4;
    answers_.counts[1] = int64_t(server_.files.metric.size());
    answers_.counts[2] = int64_t(server_.files.semantics.size());
  }

  std::vector<SheetObjectLayout> objects_;
  test::FakeSheetServer server_;
  RefreshAnswers answers_;
  TMapStorage storage_;
  std::vector<unsigned char> newMetric_;
  int oldMessages_ = 0;
};

TEST_F(ServerRefresh, CachesTakeTheChangesAndTheListTellsThem) {
  PrepareAnswer();
  char* list = nullptr;
  ASSERT_EQ(storage_.UpdateListObjects(1, 1000, 0, &list, 0), 4);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(answers_.lastStart, 0);
  int32_t v[4 + 4 * 3];
  std::memcpy(v, list, sizeof v);
  EXPECT_EQ(uint32_t(v[0]), 0x7F7F7F7Fu);
  EXPECT_EQ(v[1], 3);
  EXPECT_EQ(v[2], 17);
  EXPECT_EQ(v[3], 99);
  // Number, change, code and key as they were before the refresh.
  const int32_t expected[3][4] = {{1, 2, 10, 1}, {2, 8, 11, 2}, {4, 4, 0, 0}};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(v[4 + 4 * i + k], expected[i][k]) << i << " " << k;
  FreeChangedObjectList(list);

  EXPECT_EQ(storage_.GetZeroHead(1)->Count, 4);
  EXPECT_EQ(storage_.GetListDesc(1)->RecordCount, 4);
  EXPECT_EQ(storage_.GetListDesc(1)->ChangeCounter, 5);
  const char* deleted = storage_.GetHead(1, 2);
  ASSERT_NE(deleted, nullptr);
  EXPECT_EQ(deleted[34] & 1, 1);
  const char* added = storage_.GetHead(1, 4);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(uint8_t(added[28]), 44);
  const char* metric = storage_.GetLongMetric(1, int64_t(server_.files.metricAt[0]));
  ASSERT_NE(metric, nullptr);
  EXPECT_EQ(std::memcmp(metric, newMetric_.data(), newMetric_.size()), 0);

  // The next refresh starts from the update number received.
  answers_.result = 0;
  EXPECT_EQ(storage_.UpdateListObjects(1, 1000, 0, nullptr, 0), 0);
  EXPECT_EQ(answers_.lastStart, 17);
  EXPECT_EQ(storage_.UpdateListObjects(1, 1000, 0, nullptr, 12), 0);
  EXPECT_EQ(answers_.lastStart, 12);
}

TEST_F(ServerRefresh, AFullReloadAndBadAnswersChangeNothing) {
  answers_.result = -1;
  char* list = reinterpret_cast<char*>(0x1);
  EXPECT_EQ(storage_.UpdateListObjects(1, 1000, 0, &list, 0), -1);
  EXPECT_EQ(list, reinterpret_cast<char*>(0x1));
  // An answer shorter than its head, or with items beyond the count the
  // server reported, is taken only as far as it goes.
  answers_.result = 3;
  answers_.answer.assign(10, 0);
  EXPECT_EQ(storage_.UpdateListObjects(1, 1000, 0, nullptr, 0), 0);
  PrepareAnswer();
  answers_.counts[0] = 2;  // object 4 lies beyond the count
  answers_.answer.resize(answers_.answer.size() - newMetric_.size() + 4);  // the metric is cut off
  EXPECT_EQ(storage_.UpdateListObjects(1, 1000, 0, nullptr, 0), 4);
  EXPECT_EQ(storage_.GetZeroHead(1)->Count, 4);
  const char* metric = storage_.GetLongMetric(1, int64_t(server_.files.metricAt[0]));
  ASSERT_NE(metric, nullptr);
  EXPECT_EQ(std::memcmp(metric, server_.files.metric.data() + server_.files.metricAt[0], 16), 0);
  EXPECT_EQ(storage_.UpdateListObjects(2, 1000, 0, nullptr, 0), 0);  // no such sheet
}

TEST_F(ServerRefresh, FileLengthsComeFromTheServer) {
  int32_t h = 0, m = 0, s = 0, g = 0;
  ASSERT_EQ(storage_.GetSheetFilesLength(0, &h, &m, &s, &g), 1);  // sheets below 1 count as 1
  EXPECT_EQ(h, 100);
  EXPECT_EQ(g, 103);
  ASSERT_EQ(storage_.GetSheetFilesLength(2, nullptr, &m, nullptr, nullptr), 1);
  EXPECT_EQ(m, 201);
}

int gCheckResult = 0;

TEST_F(ServerRefresh, AMapOnTheServerRefreshesItsSheetFromTheChanges) {
  ServerLinkAccess a = RefreshAccess(&server_);
  a.checkMode = [](HANDLE, intptr_t*, int, const char16_t*, int* mode) {
    *mode = -1;
    return gCheckResult;
  };
  InstallServerLinkAccess(a);
  TMap map;
  ASSERT_EQ(map.OpenDataInfo(u"HOST#link#ALIAS#remote"), 1) << map.GetError();
  ASSERT_EQ(map.IsOpenList(1), 1);
  ASSERT_NE(map.GetHead(2, 1), nullptr);
  gCheckResult = 0;
  EXPECT_EQ(map.AdjustData(), 0);  // the server saw no change

  // Changed objects: the caches take them, nothing is reopened.
  PrepareAnswer();
  gCheckResult = 1;
  EXPECT_EQ(map.AdjustData(), -1);
  EXPECT_EQ(map.GetHead(2, 1)[34] & 1, 1);  // from the answer: the server's files are as before
  EXPECT_EQ(map.GetZeroHead(1)->Count, 4);

  // Nothing listed: the sheet is reloaded from the server's files.
  answers_.result = 0;
  server_.files.head[48 * 3 + 28] = 99;  // object 3 got another key there
  EXPECT_EQ(map.AdjustData(), -1);
  EXPECT_EQ(uint8_t(map.GetHead(3, 1)[28]), 99);
  // The server asks for a reload without a list.
  gCheckResult = -1;
  answers_.result = 4;
  server_.files.head[48 * 3 + 28] = 98;
  EXPECT_EQ(map.AdjustData(), -1);
  EXPECT_EQ(uint8_t(map.GetHead(3, 1)[28]), 98);
  EXPECT_EQ(answers_.lastStart, 17);  // not asked again since the first refresh
}

TEST(LocalRefresh, ALocalMapHasNothingToRefresh) {
  test::ScratchDir dir("server_refresh_local");
  PassportLayout l;
  l.sheets = {test::SheetFilesLayout("l1")};
  std::vector<SheetObjectLayout> objects(2);
  objects[0].points = objects[1].points = {1, 2, 3, 4};
  auto name = test::WriteSheetMap(dir.path(), "l.sit", l, {objects});
  TMapStorage s;
  ASSERT_EQ(s.OpenPasp(Utf8ToUtf16(name).c_str(), 0), 1);
  char* list = reinterpret_cast<char*>(0x1);
  EXPECT_EQ(s.UpdateListObjects(1, 1000, 0, &list, 0), 0);
  EXPECT_EQ(list, reinterpret_cast<char*>(0x1));
}

}  // namespace
}  // namespace kst
