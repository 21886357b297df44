/*
 * Runs a message box object against a fake host window and checks both its return values and the
 * messages it sends. Host records each message in gReceived and answers from the front of
 * gReplies, or with 0 once that queue is empty. The fixture clears both globals before it
 * registers Host, so a test can index its messages from zero.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/kst_progress.h"
#include "kstplatform.h"

namespace {

struct Received {
  UINT message;
  WPARAM wparam;
  std::u16string text;  // for wParam -1
  LPARAM lparam;
};

std::vector<Received> gReceived;
std::vector<LRESULT> gReplies;  // answers to the next messages, in order

LRESULT Host(HWND, UINT message, WPARAM wparam, LPARAM lparam) {
  Received r{message, wparam, {}, lparam};
  // Copied during the call, so later checks do not depend on how long the sender keeps the text.
  if (wparam == -1) r.text = reinterpret_cast<const char16_t*>(lparam);
  gReceived.push_back(r);
  if (gReplies.empty()) return 0;
  LRESULT reply = gReplies.front();
  gReplies.erase(gReplies.begin());
  return reply;
}

class ProgressBox : public ::testing::Test {
 protected:
  void SetUp() override {
    gReceived.clear();
    gReplies.clear();
    kstRegisterWindow(kWindow, Host);
  }
  void TearDown() override { kstUnregisterWindow(kWindow); }
  static constexpr HWND kWindow = 0x5150;
};

}  // namespace

TEST_F(ProgressBox, OpenShowsTextCaptionAndProgressOnce) {
  TMessageProcess box;
  EXPECT_EQ(box.Open(kWindow, "Waiting", "Server", 4, 10, 30), 6);
  EXPECT_EQ(box.Open(kWindow, "Again", "Server", 4, 10, 30), 6);  // one box
  // Still three: the second Open found the box open and sent nothing.
  ASSERT_EQ(gReceived.size(), 3u);
  EXPECT_EQ(gReceived[0].message, 0x593u);
  EXPECT_EQ(gReceived[0].text, u"Waiting");
  EXPECT_EQ(gReceived[1].message, 0x590u);
  EXPECT_EQ(gReceived[1].text, u"Server");
  EXPECT_EQ(gReceived[2].message, 0x593u);
  EXPECT_EQ(gReceived[2].wparam, 10);
  EXPECT_EQ(gReceived[2].lparam, 30);
  EXPECT_EQ(box.Update(50, 5), 6);
  EXPECT_EQ(box.Close(), 1);
  EXPECT_EQ(gReceived.back().message, 0x593u);
  EXPECT_EQ(gReceived.back().wparam, -2);
  EXPECT_EQ(box.Close(), 0);
  EXPECT_EQ(box.Update(60, 1), 0);
}

TEST_F(ProgressBox, StopRequestClosesTheBoxAndTheNextShowOpensAnew) {
  TMessageProcess box;
  EXPECT_EQ(box.Show(kWindow, u"Служба", u"Карта", 4, 0, 100), 6);
  EXPECT_EQ(gReceived[0].text, u"Служба");
  EXPECT_EQ(box.Show(kWindow, u"Служба", nullptr, 4, 20, 80), 6);
  // Answers the next report with a stop request, which makes Show close the box itself.
  gReplies = {0x590};
  int result = box.Show(kWindow, u"Служба", nullptr, 4, 40, 60);
  EXPECT_NE(result, 6);
  EXPECT_EQ(box.Box(), 0);
  EXPECT_EQ(gReceived.back().wparam, -2);
  gReceived.clear();
  EXPECT_EQ(box.Show(kWindow, "x", "y", 4, 0, 0), 6);
  EXPECT_EQ(gReceived[0].wparam, -1);  // a new box
}

TEST_F(ProgressBox, StopAskedWhileOpeningReachesTheNextReport) {
  TMessageProcess box;
  // The first reply goes to the text message, the second to the caption. Open still reports 6, and
  // the stop surfaces once, as 2 from the first Update.
  gReplies = {0, 0x590};
  EXPECT_EQ(box.Open(kWindow, "t", "c", 4, 0, 0), 6);
  EXPECT_EQ(box.Update(1, 1), 2);
  EXPECT_EQ(box.Update(2, 1), 6);
}

TEST_F(ProgressBox, NoBoxWithoutTextsOrWindow) {
  TMessageProcess box;
  EXPECT_EQ(box.Open(kWindow, static_cast<const char*>(nullptr), "c", 4, 0, 0), 0);
  EXPECT_EQ(box.Open(kWindow, u"t", static_cast<const char16_t*>(nullptr), 4, 0, 0), 0);
  EXPECT_EQ(box.Open(0x7777, "t", "c", 4, 0, 0), 0);  // not a registered window
  EXPECT_EQ(box.Show(0, "t", "c", 4, 0, 0), 0);
  // Refused calls return 0 before anything reaches the window.
  EXPECT_TRUE(gReceived.empty());
  {
    TMessageProcess scoped;
    scoped.Open(kWindow, "t", "c", 4, 0, 0);
  }
  EXPECT_EQ(gReceived.back().wparam, -2);  // the destructor closes the box
}
