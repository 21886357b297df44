// Replies with status 60013 (the server is busy with the data set): the
// request pauses and repeats, at most 10 automatic pauses and 100 repeats.
// The link's pauses run on a clock of the test, which records them and
// returns at once.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "server_fixture.h"

namespace kst::test {
namespace {

std::mutex gPauseLock;
std::vector<uint32_t> gPauses;

void RecordPause(uint32_t ms) {
  std::lock_guard<std::mutex> hold(gPauseLock);
  gPauses.push_back(ms);
}

std::vector<uint32_t> TakePauses() {
  std::lock_guard<std::mutex> hold(gPauseLock);
  std::vector<uint32_t> pauses;
  pauses.swap(gPauses);
  return pauses;
}

class BusyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetMessageEnable(0);
    TakePauses();
    SetLinkPause(RecordPause);
    ASSERT_GT(peer_.Port(), 0);
    ASSERT_TRUE(Connect(socket_, peer_));
    handle_ = socket_.OpenData("ALIAS#map", nullptr, nullptr);
    ASSERT_NE(handle_, 0);
  }
  void TearDown() override {
    SetLinkPause(nullptr);
    SetMessageEnable(previous_);
  }
  PeerProcess peer_;
  TMapSocket socket_;
  int32_t handle_ = 0;
  int previous_ = 1;
};

TEST_F(BusyTest, TenAutomaticPausesRepeatTheRequestAndTheEleventhGives60012) {
  ASSERT_EQ(peer_.Command("fault busy 10 1 40"), "OK");
  const int requests = peer_.Stat("requests");
  const auto start = std::chrono::steady_clock::now();
  std::vector<uint8_t> data;
  EXPECT_EQ(ReadData(socket_, &handle_, 0, 100, data), 1);
  EXPECT_EQ(TakePauses(), std::vector<uint32_t>(10, 1000));  // ten pauses of 1 s
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));  // none of them real
  EXPECT_EQ(peer_.Stat("requests"), requests + 11);
  EXPECT_TRUE(IsPeerData(data, 0));

  ASSERT_EQ(peer_.Command("fault busy 11 0 40"), "OK");
  EXPECT_EQ(ReadData(socket_, &handle_, 0, 100, data), 0);
  EXPECT_EQ(socket_.LastError(), kErrorBusyTooLong);
  EXPECT_EQ(TakePauses().size(), 11u);
}

TEST_F(BusyTest, ThePauseFollowsTheSecondsTheServerStillNeeds) {
  // 0 or 1 s left: 1 s; exactly 2: 2 s; more, with no window to show while
  // messages are disabled: 2 s.
  struct Case {
    int seconds;
    uint32_t pause;
  } cases[] = {{0, 1000}, {1, 1000}, {2, 2000}, {3, 2000}, {90, 2000}};
  for (const Case& c : cases) {
    ASSERT_EQ(peer_.Command("fault busy 3 " + std::to_string(c.seconds) + " 10"), "OK");
    std::vector<uint8_t> data;
    EXPECT_EQ(ReadData(socket_, &handle_, 0, 100, data), 1) << c.seconds;
    EXPECT_EQ(TakePauses(), std::vector<uint32_t>(3, c.pause)) << c.seconds;
  }
}

TEST_F(BusyTest, AUserWhoWaitsRepeatsAtOnceUpToAHundredTimes) {
  // No wait window can be shown here, so the question box asks; answering
  // Yes repeats at once (no automatic pause is counted).
  BoxRecorder boxes(6);
  ASSERT_EQ(peer_.Command("fault busy 3 5 50"), "OK");
  std::vector<uint8_t> data;
  EXPECT_EQ(ReadData(socket_, &handle_, 0, 100, data), 1);
  const auto texts = boxes.Texts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_NE(texts[0].find(u"50"), std::u16string::npos);
  EXPECT_NE(texts[0].find(u"5 "), std::u16string::npos);

  EXPECT_TRUE(TakePauses().empty());  // the question box repeats at once

  ASSERT_EQ(peer_.Command("fault busy 100 5 50"), "OK");
  EXPECT_EQ(ReadData(socket_, &handle_, 0, 100, data), 0);
  EXPECT_EQ(boxes.Texts().size(), 103u);
}

TEST_F(BusyTest, AUserWhoDeclinesStopsTheRequestWithoutAReport) {
  BoxRecorder boxes(7);
  ASSERT_EQ(peer_.Command("fault busy 1 5 50"), "OK");
  std::vector<uint8_t> data;
  EXPECT_EQ(ReadData(socket_, &handle_, 0, 100, data), 0);
  EXPECT_EQ(boxes.Texts().size(), 1u);
  EXPECT_EQ(socket_.LastError(), 0);
  // The busy reply leaves nothing behind: the next request is served.
  EXPECT_EQ(ReadData(socket_, &handle_, 0, 100, data), 1);
}

}  // namespace
}  // namespace kst::test
