/*
 * These tests write log files through TMapError and read them back from a scratch folder to
 * compare them line by line, with patterns in place of times and dates. They also follow error
 * reports to a registered window and check how several writers share one file. The message switch
 * and the language are global, so the fixture saves and restores them around each test. A log must
 * be opened before anything can be written to it.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/test_paths.h"
#include "foundation/kst_maperror.h"
#include "kstplatform.h"
#include "kstmap/messages.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"

using kst::test::ReadText;
using kst::test::ScratchDir;

namespace {

std::u16string Wide(const std::string& path) { return kst::Utf8ToUtf16(path); }

// The piece after the last line feed is kept even without one of its own: "\na\nb" gives "", "a"
// and "b". The line counts below depend on this.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1)
    lines.push_back(text.substr(from, at - from));
  lines.push_back(text.substr(from));
  return lines;
}

// Filled by Notice and kept between tests, so a test has to clear it first.
std::vector<std::pair<WPARAM, LPARAM>> gNotices;
LRESULT Notice(HWND, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == 0x587) gNotices.push_back({wparam, lparam});
  return 0;
}

class MapLog : public ::testing::Test {
 protected:
  void SetUp() override {
    // The call switches message boxes off and returns the former setting, which TearDown puts
    // back.
    enabled_ = mapMessageEnable(0);
    language_ = mapGetKestrumLanguage();
  }
  void TearDown() override {
    mapMessageEnable(enabled_);
    mapSetKestrumLanguage(language_);
  }
  int enabled_ = 0, language_ = 1;
};

// '#' in a pattern stands for one digit; everything else is literal.
bool Matches(const std::string& line, const std::string& pattern) {
  // Equal lengths come first, since the loop uses one index for both strings.
  if (line.size() != pattern.size()) return false;
  // Log lines may hold code page 1251 bytes above 127; without the cast to unsigned char isdigit
  // would be undefined for them.
  for (size_t i = 0; i < line.size(); ++i)
    if (pattern[i] == '#' ? !isdigit(static_cast<unsigned char>(line[i])) : line[i] != pattern[i]) return false;
  return true;
}

const std::string kTime = "##:##:##";
const std::string kDate = "##/##/####  ";

}  // namespace

TEST_F(MapLog, EntriesMarkersAndLines) {
  ScratchDir dir("maplog");
  std::string path = dir.file("map.log");
  TMapError log;
  EXPECT_EQ(log.WriteToLog("nothing open", 0), 0);
  ASSERT_EQ(log.Open(Wide(path).c_str(), 2), 1);
  EXPECT_EQ(log.IsLogActive(), 1);
  // The result is the length of the text, without marker and time. An empty text still writes an
  // entry and gives 1, so 0 is left for failure.
  EXPECT_EQ(log.WriteToLog("note", 0), 4);
  EXPECT_EQ(log.WriteToLog("", 0), 1);
  EXPECT_EQ(log.WriteToLog(static_cast<const char*>(nullptr), 0), 0);
  EXPECT_EQ(log.WriteToLog("bad thing", 1), 9);
  // With 4 the text goes on in the line of the entry before, without line feed, marker or time.
  EXPECT_EQ(log.WriteToLog(" - continued", 4), 12);
  // UTF-16 text is stored in code page 1251, one byte for each of these six letters.
  EXPECT_EQ(log.WriteToLog(u"Ошибка", 3), 6);
  EXPECT_EQ(log.Close(1), 0);
  EXPECT_EQ(log.IsLogActive(), 0);
  EXPECT_EQ(log.WriteToLog("after close", 0), 0);

  std::vector<std::string> lines = Lines(ReadText(path));
  // One empty piece, the opening line, four entries and the closing line. The continuation adds
  // none.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "");  // every entry begins with a line feed
  const std::string& t = kTime;
  std::string expected[] = {"---> " + t + " OPEN MAP. " + kDate, "     " + t + " note", "     " + t + " ",
                            ">>>> " + t + " bad thing - continued", "     " + t + " \xCE\xF8\xE8\xE1\xEA\xE0",
                            "     " + t + " CLOSE MAP." + kDate};
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(Matches(lines[i + 1], expected[i])) << lines[i + 1];
}

TEST_F(MapLog, ReopeningAppendsAndLanguageChoosesTheLines) {
  ScratchDir dir("maplog_lang");
  std::string path = dir.file("map.log");
  TMapError log;
  ASSERT_EQ(log.Open(Wide(path).c_str(), 1), 1);
  ASSERT_EQ(log.Open(Wide(path).c_str(), 0), 1);  // closes the first file, no closing line
  // A mode of 0 given to Open is reported as 3.
  EXPECT_EQ(log.Mode(), 3);
  // The language is changed while the log is open. The closing line comes out in Russian, so its
  // text is chosen when it is written, not at Open.
  mapSetKestrumLanguage(2);
  log.Close(1);
  std::vector<std::string> lines = Lines(ReadText(path));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(Matches(lines[1], "---> " + kTime + " OPEN MAP. " + kDate)) << lines[1];
  EXPECT_TRUE(Matches(lines[2], "---> " + kTime + " OPEN MAP. " + kDate)) << lines[2];
  EXPECT_TRUE(Matches(lines[3], "     " + kTime + " " + kst::Utf16ToAnsi(u"КАРТА ЗАКРЫТА.") + kDate)) << lines[3];
  // A null path and a path into a missing folder are both refused.
  EXPECT_EQ(log.Open(nullptr, 2), 0);
  EXPECT_EQ(log.Open(Wide(dir.file("no/folder/x.log")).c_str(), 2), 0);
}

TEST_F(MapLog, ErrorReportsReachTheWindowAndTheLog) {
  ScratchDir dir("maplog_error");
  std::string path = dir.file("map.log");
  const HWND window = 0x4321;
  kstRegisterWindow(window, Notice);
  gNotices.clear();
  TMapError log;
  EXPECT_EQ(log.SendMessageW(1, 2), 0);  // no window yet
  EXPECT_EQ(log.MessageHandle(window), window);
  log.ErrorMessage(60006, "sheet.dat");  // before Open: window only
  ASSERT_EQ(log.Open(Wide(path).c_str(), 2), 1);
  log.ErrorMessage(60007, u"Лист");
  log.ErrorMessage(60003, static_cast<const char*>(nullptr));
  EXPECT_EQ(log.Error(), 60003);
  // Code 0 resets the stored error and sends nothing, so four calls leave only three notices.
  log.ErrorMessage(0, "ignored");
  EXPECT_EQ(log.Error(), 0);
  log.Close(0);
  kstUnregisterWindow(window);

  ASSERT_EQ(gNotices.size(), 3u);
  EXPECT_EQ(gNotices[0].first, 60006);
  EXPECT_EQ(gNotices[1].first, 60007);
  EXPECT_EQ(gNotices[1].second, 0);
  std::vector<std::string> lines = Lines(ReadText(path));
  // The empty piece, the opening line and two reports. The report made before Open is not in the
  // file, and Close(0) writes no closing line.
  ASSERT_EQ(lines.size(), 4u);
  char16_t report[1024];
  mapErrorMessageExUn(0, 60007, u"Лист", report);
  EXPECT_EQ(lines[2].substr(0, 5), ">>>> ");
  // The text starts at 14: five characters of marker, eight of time and one space.
  EXPECT_EQ(lines[2].substr(14), kst::Utf16ToAnsi(report));
  EXPECT_NE(lines[3].find("???"), std::string::npos);
}

TEST_F(MapLog, ExclusiveModeKeepsOtherWritersOut) {
  ScratchDir dir("maplog_mode1");
  std::u16string path = Wide(dir.file("map.log"));
  TMapError first, second;
  ASSERT_EQ(first.Open(path.c_str(), 1), 1);
  // Mode 1 holds the file for itself, so even a shared open in mode 2 fails until the first log is
  // closed.
  EXPECT_EQ(second.Open(path.c_str(), 2), 0);
  first.Close(0);
  EXPECT_EQ(second.Open(path.c_str(), 2), 1);
}

// Writers in two processes: every line of the log is one whole entry, with
// the lock and without it.
TEST_F(MapLog, WritersInTwoProcessesInterleaveWholeEntries) {
  ScratchDir dir("maplog_fork");
  std::string path = dir.file("map.log");
  std::u16string wide = Wide(path);
  // Runs in a child process, where the result becomes the exit code: 1 if the log does not open, 2
  // if an entry reports a wrong length.
  auto writer = [&](char tag, int count) {
    TMapError log;
    if (!log.Open(wide.c_str(), 2)) return 1;
    // Each writer repeats one letter of its own, so mixed or cut entries show up as a wrong letter
    // or length.
    std::string text(300, tag);
    // i % 2 switches between plain entries and those marked ">>>>", so both kinds compete for the
    // file.
    for (int i = 0; i < count; ++i)
      if (log.WriteToLog(text.c_str(), i % 2) != 300) return 2;
    return 0;
  };
  auto run = [&](int count) {
    std::vector<pid_t> children;
    for (char tag : {'a', 'b', 'c'}) {
      pid_t pid = fork();
      // _exit leaves the child without running destructors or exit handlers copied from the parent
      // and without flushing its copied buffers a second time.
      if (pid == 0) _exit(writer(tag, count));
      children.push_back(pid);
    }
    for (pid_t pid : children) {
      int status = 0;
      waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
  };
  run(200);

  // A foreign lock on the first 32 bytes: entries wait for it, then are
  // written unlocked, still whole.
  kst::FileHandle holder(kst::OpenFile(wide, kst::kAccessReadWrite, kst::kShareReadWrite, kst::kOpenExisting));
  ASSERT_TRUE(holder);
  ASSERT_TRUE(kst::LockFile(holder.Get(), 0, 32));
  run(3);
  kst::UnlockFile(holder.Get(), 0, 32);

  std::vector<std::string> lines = Lines(ReadText(path));
  auto whole = [&](const std::string& line) {
    if (Matches(line, "---> " + kTime + " OPEN MAP. " + kDate)) return true;
    for (const char* marker : {"     ", ">>>> "})
      for (char tag : {'a', 'b', 'c'})
        if (Matches(line, marker + kTime + " " + std::string(300, tag))) return true;
    return false;
  };
  int entries = 0;
  // Piece 0 is the empty one before the first line feed.
  for (size_t i = 1; i < lines.size(); ++i) {
    EXPECT_TRUE(whole(lines[i])) << "line " << i << ": " << lines[i].substr(0, 40);
    // Index 14 is the first character of the text. "OPEN MAP." has an O there and the entries a, b
    // or c, so opening lines are not counted.
    entries += lines[i][14] != 'O';
  }
  // Three writers with 200 entries in the first run and 3 in the second make 609.
  EXPECT_EQ(entries, 3 * 203);
}
