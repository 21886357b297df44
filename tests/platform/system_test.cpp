/*
 * Exercises the platform layer through its public functions: folders and paths from the
 * environment, shared libraries, locks, clocks, machine identity and the starting of other
 * programs. The tests run against the real system rather than mocks, apart from a replaceable tick
 * source. Several change state of the whole process, such as environment variables and the tick
 * source, and put it back before they end. The lock tests start further threads, because a
 * recursive lock can't be seen to block its own owner.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>

#include "platform/kst_folders.h"
#include "platform/kst_library.h"
#include "platform/kst_process.h"
#include "platform/kst_sync.h"
#include "platform/kst_system.h"
#include "platform/kst_time.h"
#include "common/test_env.h"
#include "common/test_paths.h"

namespace {

using kst::test::ScopedEnv;

TEST(PlatformFolders, AppDataFolderFollowsTheVariablesInOrder) {
  ScopedEnv a("KESTRUM_APPDATA", "/srv/appdata");
  ScopedEnv x("XDG_CONFIG_HOME", "/srv/xdg/");
  ScopedEnv h("HOME", "/home/someone");
  // The separator is added where the variable lacks it; the second value below already ends with
  // one and must not get another.
  EXPECT_EQ(kst::AppDataFolder(), "/srv/appdata/");
  // An empty variable counts as unset, so the lookup moves on to the next one.
  setenv("KESTRUM_APPDATA", "", 1);
  EXPECT_EQ(kst::AppDataFolder(), "/srv/xdg/");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(kst::AppDataFolder(), "/home/someone/.config/");
}

TEST(PlatformFolders, TempFolderEndsWithSeparator) {
  {
    ScopedEnv t("TMPDIR", "/var/tmp");
    EXPECT_EQ(kst::TempFolder(), "/var/tmp/");
  }
  // The block above has ended its own override, so this one starts from the surrounding
  // environment.
  ScopedEnv t("TMPDIR", nullptr);
  EXPECT_EQ(kst::TempFolder(), "/tmp/");
}

TEST(PlatformFolders, ProgramAndLibraryFolders) {
  std::string program = kst::HostProgramPath();
  ASSERT_FALSE(program.empty());
  // Position 0 means that the folder is a prefix of the program's path.
  EXPECT_EQ(program.find(kst::HostProgramFolder()), 0u);
  EXPECT_EQ(kst::HostProgramFolder().back(), '/');
  EXPECT_EQ(access(program.c_str(), X_OK), 0);
  // The tests link the library statically, so its module is the program.
  EXPECT_EQ(kst::LibraryPath(), program);
}

TEST(PlatformFolders, ShareNamesAreRemoteLocalFilesAreNot) {
  kst::test::ScratchDir dir("remote");
  EXPECT_TRUE(kst::IsRemotePath("\\\\server\\maps\\town.sit"));
  EXPECT_TRUE(kst::IsRemotePath("//server/maps/town.sit"));
  // Neither the file nor its folders exist, so the answer can't depend on opening the path.
  EXPECT_FALSE(kst::IsRemotePath(dir.file("not/yet/made.sit")));
  EXPECT_FALSE(kst::IsRemotePath("town.sit"));
  EXPECT_FALSE(kst::IsRemotePath(""));
}

TEST(PlatformLibrary, SiblingNamesMapToSharedObjectFiles) {
  // The extension matches in either case, and only the file name is lowered and prefixed:
  // "C:\\k\\" keeps its capital. Names without the extension, or with nothing before it, pass
  // unchanged.
  struct { const char* in; const char* out; } cases[] = {
      {"DORVEX64.DLL", "libdorvex64.so"},
      {"Dorvex64.dll", "libdorvex64.so"},
      {"/opt/k/SEEK64.DLL", "/opt/k/libseek64.so"},
      {"C:\\k\\SEEK64.DLL", "C:\\k\\libseek64.so"},
      {"libgdal.so.32", "libgdal.so.32"},
      {"plain", "plain"},
      {".dll", ".dll"},
      {"\xD0\x9A\xD0\xB0RTA64.DLL", "lib\xD0\x9A\xD0\xB0rta64.so"},  // UTF-8 bytes stay as they are
  };
  for (auto c : cases) EXPECT_EQ(kst::LibraryFileName(c.in), c.out) << c.in;
}

TEST(PlatformLibrary, WrongHandlesAndRelativePathsFail) {
  // Its address is a valid pointer that no open returned, so it stands for a foreign handle.
  int local = 0;
  EXPECT_EQ(kst::FindSymbol(&local, "malloc"), nullptr);
  EXPECT_FALSE(kst::CloseLibrary(&local));
  EXPECT_FALSE(kst::CloseLibrary(nullptr));
  EXPECT_EQ(kst::OpenLibrary("sub/libz.so.1"), nullptr);
  EXPECT_EQ(kst::OpenLibrary(""), nullptr);
  EXPECT_EQ(kst::OpenLibrary("libno-such-library-here.so"), nullptr);
  EXPECT_FALSE(kst::LastLibraryError().empty());
}

TEST(PlatformLibrary, SystemLibraryOpensCountsAndCloses) {
  void* first = kst::OpenLibrary("libz.so.1");
  ASSERT_NE(first, nullptr);
  // The loader gives the same handle for a library already loaded and counts the opens, so each
  // open needs its own close.
  void* second = kst::OpenLibrary("libz.so.1");
  EXPECT_EQ(first, second);
  EXPECT_NE(kst::FindSymbol(first, "zlibVersion"), nullptr);
  EXPECT_EQ(kst::FindSymbol(first, "noSuchEntry"), nullptr);
  EXPECT_EQ(kst::LoadedLibraryPath(first).front(), '/');
  EXPECT_TRUE(kst::CloseLibrary(first));
  EXPECT_TRUE(kst::IsLibraryHandle(first));  // one open is left
  EXPECT_TRUE(kst::CloseLibrary(second));
  EXPECT_FALSE(kst::IsLibraryHandle(first));
  EXPECT_FALSE(kst::CloseLibrary(first));
}

TEST(PlatformLibrary, GdalIsTriedByItsVersionedNameFirst) {
  void* gdal = kst::OpenGdalLibrary();
  // Tries the names in the order expected of the function under test; with both installed, another
  // order could give a different handle.
  void* direct = dlopen("libgdal.so.32", RTLD_NOW);
  if (!direct) direct = dlopen("libgdal.so", RTLD_NOW);
  EXPECT_EQ(gdal != nullptr, direct != nullptr);  // present exactly when the loader finds it
  if (gdal) {
    EXPECT_EQ(gdal, direct);
    // Gives back only the first open; the direct one keeps its own count until the end.
    EXPECT_TRUE(kst::CloseLibrary(gdal));
  }
  if (direct) dlclose(direct);
}

TEST(PlatformSync, CriticalSectionIsRecursiveAndCreatedLazily) {
  kst::CriticalSection section(false);
  EXPECT_FALSE(section.IsCreated());
  section.Leave();  // nothing to leave: no effect
  section.Enter();
  EXPECT_TRUE(section.IsCreated());
  section.Enter();
  // Starts as true, so the false expected below can only come from the other thread.
  std::atomic<bool> got{true};
  std::thread other([&] { got = section.TryEnter(); });
  other.join();
  EXPECT_FALSE(got);
  section.Leave();
  section.Leave();
  std::thread again([&] {
    got = section.TryEnter();
    // Left in the thread that entered, as ownership belongs to the thread.
    if (got) section.Leave();
  });
  again.join();
  EXPECT_TRUE(got);
  section.Destroy();
  EXPECT_FALSE(section.IsCreated());
  { kst::CriticalLock lock(section); }
  EXPECT_TRUE(section.IsCreated());
}

TEST(PlatformSync, CriticalSectionSerialisesConcurrentFirstUse) {
  // Not created yet, so the eight threads also race to create it. The counter is a plain int: if
  // two threads got different locks, increments could be lost and the sum miss 8 x 2000 = 16000.
  kst::CriticalSection section(false);
  int counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        kst::CriticalLock lock(section);
        ++counter;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 16000);
}

TEST(PlatformSync, MutexTimesOutWhileOwnedAndReportsAbandonment) {
  kst::RobustMutex mutex;
  EXPECT_EQ(mutex.Wait(0), kst::WaitResult::kSignaled);
  EXPECT_EQ(mutex.Wait(0), kst::WaitResult::kSignaled);  // recursive for its owner
  kst::WaitResult other = kst::WaitResult::kFailed;
  std::thread([&] { other = mutex.Wait(30); }).join();
  EXPECT_EQ(other, kst::WaitResult::kTimeout);
  std::thread([&] { EXPECT_FALSE(mutex.Release()); }).join();  // only its owner releases it
  EXPECT_TRUE(mutex.Release());
  EXPECT_TRUE(mutex.Release());
  EXPECT_FALSE(mutex.Release());  // not owned any more

  std::thread([&] { EXPECT_EQ(mutex.Wait(), kst::WaitResult::kSignaled); }).join();  // ends holding it
  // Abandonment still grants the mutex, so the release below succeeds, and the wait after it
  // reports a normal result.
  EXPECT_EQ(mutex.Wait(1000), kst::WaitResult::kAbandoned);
  EXPECT_TRUE(mutex.Release());
  EXPECT_EQ(mutex.Wait(0), kst::WaitResult::kSignaled);
  EXPECT_TRUE(mutex.Release());
}

TEST(PlatformSync, SemaphoreCountsUpToItsMaximum) {
  kst::Semaphore semaphore(1, 2);
  EXPECT_EQ(semaphore.Wait(0), kst::WaitResult::kSignaled);
  EXPECT_EQ(semaphore.Wait(10), kst::WaitResult::kTimeout);
  int32_t previous = -1;
  // From 0, a release of 2 reaches the maximum exactly.
  EXPECT_TRUE(semaphore.Release(2, &previous));
  EXPECT_EQ(previous, 0);
  // 2 + 1 exceeds 2, so nothing is added, yet the current count is still reported.
  EXPECT_FALSE(semaphore.Release(1, &previous));  // would pass the maximum
  EXPECT_EQ(previous, 2);
  EXPECT_FALSE(semaphore.Release(0));
  EXPECT_EQ(semaphore.Count(), 2);
  std::thread waiter([&] { EXPECT_EQ(semaphore.Wait(), kst::WaitResult::kSignaled); });
  waiter.join();
  EXPECT_EQ(semaphore.Count(), 1);
}

uint32_t gFakeTicks = 0;
uint32_t FakeTicks() { return gFakeTicks; }

TEST(PlatformTime, TickSourceIsReplaceableAndDifferencesSurviveTheWrap) {
  uint32_t a = kst::GetTickCount();
  kst::Sleep(5);
  // Unsigned subtraction keeps the difference right even if the counter wraps during the sleep.
  EXPECT_GE(static_cast<uint32_t>(kst::GetTickCount() - a), 4u);
  EXPECT_EQ(kst::SetTickSource(FakeTicks), nullptr);
  gFakeTicks = 0xFFFFFFF0u;
  uint32_t before = kst::GetTickCount();
  // 0xFFFFFFF0 + 0x20 leaves 0x10 in 32 bits, and 0x10 - 0xFFFFFFF0 gives 0x20 again.
  gFakeTicks += 0x20;  // wraps past zero
  EXPECT_EQ(kst::GetTickCount(), 0x10u);
  EXPECT_EQ(static_cast<uint32_t>(kst::GetTickCount() - before), 0x20u);
  // Puts the real clock back for later tests and returns the source it replaces.
  EXPECT_EQ(kst::SetTickSource(nullptr), FakeTicks);
}

TEST(PlatformTime, CalendarTimeIsPlausible) {
  SYSTEMTIME utc{}, local{};
  kst::GetSystemTime(utc);
  kst::GetLocalTime(local);
  EXPECT_GE(utc.wYear, 2024);
  EXPECT_GE(utc.wMonth, 1);
  EXPECT_LE(utc.wMonth, 12);
  EXPECT_LE(utc.wDayOfWeek, 6);
  EXPECT_LT(utc.wMilliseconds, 1000);
  EXPECT_LE(local.wHour, 23);
}

TEST(PlatformSystem, NamesCountsAndGuids) {
  EXPECT_LE(kst::ComputerName().size(), kst::kMaxComputerName);
  EXPECT_FALSE(kst::ComputerName().empty());
  EXPECT_FALSE(kst::UserName().empty());
  EXPECT_GE(kst::ProcessorCount(), 1);
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) {
    GUID g{};
    ASSERT_TRUE(kst::NewGuid(g));
    // The top four bits of Data3 hold the version, 4 for random GUIDs; the top two bits of
    // Data4[0] are binary 10.
    EXPECT_EQ(g.Data3 >> 12, 4) << "version";
    EXPECT_EQ(g.Data4[0] & 0xC0, 0x80) << "variant";
    seen.insert(std::string(reinterpret_cast<const char*>(&g), sizeof g));
  }
  EXPECT_EQ(seen.size(), 64u);
}

// The started program writes its arguments, one a line, to a file.
bool WaitForFile(const std::string& path) {
  // Gives up after 1000 polls of 10 ms, about ten seconds.
  for (int i = 0; i < 1000; ++i) {
    struct stat st{};
    // The shell creates the redirected file empty before the loop prints, so existence alone is
    // not enough.
    if (stat(path.c_str(), &st) == 0 && st.st_size > 0) {
      kst::Sleep(20);  // let it finish writing
      return true;
    }
    kst::Sleep(10);
  }
  return false;
}

TEST(PlatformProcess, ArgumentsReachTheProgramUninterpreted) {
  kst::test::ScratchDir dir("process");
  std::string script = dir.file("echo-args");
  std::string out = dir.file("args.txt");
  kst::test::WriteText(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$OUT\"\n");
  chmod(script.c_str(), 0755);
  // Set before the start, since the script learns its output path from the inherited environment.
  setenv("OUT", out.c_str(), 1);
  std::string marker = dir.file("must-not-exist");
  // Were a shell to parse these, the second would create the marker and the third would be
  // replaced by the output of id.
  ASSERT_TRUE(kst::StartDetachedProcess(script, {"a b", "x;touch " + marker, "$(id)"}));
  ASSERT_TRUE(WaitForFile(out));
  EXPECT_EQ(kst::test::ReadText(out), "a b\nx;touch " + marker + "\n$(id)\n");
  EXPECT_NE(access(marker.c_str(), F_OK), 0);
  unsetenv("OUT");
  // A program that can't be started is reported to the caller, although the process is detached.
  EXPECT_FALSE(kst::StartDetachedProcess(dir.file("missing"), {}));
  EXPECT_FALSE(kst::StartDetachedProcess("no-such-program-anywhere", {}));
}

}  // namespace
