// Ombrel end to end: started on a private X server, its button clicked with
// xdotool, its captions read from its --dump-captions output and its window
// read back with ImageMagick's import.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "common/test_paths.h"

extern char** environ;

namespace {

constexpr int kTimeoutMs = 30000;

// A child process with its standard output on a pipe.
class Child {
 public:
  // env overrides variables of this process; an empty value removes one.
  Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env) {
    int fds[2];
    if (pipe(fds) != 0) return;
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
      std::string entry = *e;
      if (!env.count(entry.substr(0, entry.find('=')))) envText.push_back(entry);
    }
    for (const auto& [name, value] : env)
      if (!value.empty()) envText.push_back(name + "=" + value);
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    out_ = fds[0];
  }
  ~Child() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool Started() const { return pid_ > 0; }

  // The next line of output, without its end; nothing on timeout or end.
  std::optional<std::string> ReadLine(int timeoutMs = kTimeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      auto end = buffer_.find('\n');
      if (end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                      deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0) return std::nullopt;
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) return std::nullopt;
      char chunk[4096];
      ssize_t n = read(out_, chunk, sizeof chunk);
      if (n <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }

  // Waits for the exit and returns the exit status (-1 when killed).
  int Wait() {
    int status = 0;
    if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = 0;
  int out_ = -1;
  std::string buffer_;
};

std::string Shell(const std::string& command) { return kst::test::CommandOutput(command); }

// One set of "Name=Caption" lines up to a blank line.
std::map<std::string, std::string> ReadCaptions(Child& program) {
  std::map<std::string, std::string> captions;
  while (auto line = program.ReadLine()) {
    if (line->empty()) break;
    auto eq = line->find('=');
    if (eq != std::string::npos) captions[line->substr(0, eq)] = line->substr(eq + 1);
  }
  return captions;
}

// A window picture read as a binary PPM.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;

  static Picture Parse(const std::string& ppm) {
    Picture p;
    size_t pos = 0;
    auto token = [&]() {
      for (;;) {
        while (pos < ppm.size() && isspace(static_cast<unsigned char>(ppm[pos]))) ++pos;
        if (pos < ppm.size() && ppm[pos] == '#') {
          while (pos < ppm.size() && ppm[pos] != '\n') ++pos;
          continue;
        }
        break;
      }
      size_t start = pos;
      while (pos < ppm.size() && !isspace(static_cast<unsigned char>(ppm[pos]))) ++pos;
      return ppm.substr(start, pos - start);
    };
    if (token() != "P6") return p;
    int w = std::atoi(token().c_str()), h = std::atoi(token().c_str());
    if (std::atoi(token().c_str()) != 255) return p;
    ++pos;
    if (w <= 0 || h <= 0 || ppm.size() < pos + static_cast<size_t>(w) * h * 3) return p;
    p.width = w;
    p.height = h;
    p.rgb.assign(ppm.begin() + pos, ppm.begin() + pos + static_cast<size_t>(w) * h * 3);
    return p;
  }

  // Darkest channel of the darkest pixel in the rectangle (255 when empty).
  int Darkest(int x, int y, int w, int h) const {
    int darkest = 255;
    for (int j = y; j < y + h && j < height; ++j)
      for (int i = x; i < x + w && i < width; ++i)
        for (int c = 0; c < 3; ++c)
          darkest = std::min<int>(darkest, rgb[(static_cast<size_t>(j) * width + i) * 3 + c]);
    return darkest;
  }
  bool HasText(int x, int y, int w, int h) const { return Darkest(x, y, w, h) < 0x60; }
  bool Blank(int x, int y, int w, int h) const { return Darkest(x, y, w, h) > 0xC0; }
};

// A private X server on a free display, or none.
class XServer {
 public:
  XServer() : server_({"Xvfb", "-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp"},
                      {}) {
    if (!server_.Started()) return;
    auto line = server_.ReadLine(15000);
    if (line && !line->empty()) display_ = ":" + *line;
  }
  const std::string& Display() const { return display_; }

 private:
  Child server_;
  std::string display_;
};

TEST(Ombrel, WithoutDisplayItDoesNotStart) {
  Child program({KST_OMBREL_FILE}, {{"DISPLAY", ":99999"}});
  ASSERT_TRUE(program.Started());
  EXPECT_FALSE(program.ReadLine(kTimeoutMs).has_value());  // no captions
  EXPECT_EQ(program.Wait(), 1);
}

TEST(Ombrel, ButtonShowsAzimuthAndDistance) {
  KST_NEED(kst::test::HasProgram("xdotool"), "xdotool");
  KST_NEED(kst::test::HasProgram("xwininfo"), "x11-utils (xwininfo)");
  KST_NEED(kst::test::HasProgram("import"), "imagemagick (import)");
  XServer x;
  KST_NEED(kst::test::HasProgram("Xvfb"), "xvfb (Xvfb)");
  ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
  const std::string env = "DISPLAY=" + x.Display() + " ";

  Child program({KST_OMBREL_FILE, "--dump-captions"}, {{"DISPLAY", x.Display()}, {"LC_ALL", "C"}});
  ASSERT_TRUE(program.Started());
  auto before = ReadCaptions(program);  // once the window is on the screen
  EXPECT_EQ(before["Form1"], "Form1");
  EXPECT_EQ(before["Label1"], "Азимут");
  EXPECT_EQ(before["Label2"], "");
  EXPECT_EQ(before["Label3"], "Дальность");
  EXPECT_EQ(before["Label4"], "");
  EXPECT_EQ(before["Button1"], "Button1");

  std::string id = Shell(env + "timeout 20 xdotool search --sync --name '^Form1$' | head -n 1");
  while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
  ASSERT_FALSE(id.empty()) << "the window Form1 was not found";
  std::string geometry = Shell(env + "timeout 20 xwininfo -id " + id);
  EXPECT_NE(geometry.find("Width: 356"), std::string::npos) << geometry;
  EXPECT_NE(geometry.find("Height: 98"), std::string::npos) << geometry;
  const std::string snapshot = env + "timeout 20 import -window " + id + " -depth 8 ppm:-";

  // Labels: Label1 (8,16), Label2 (67,16, 55 wide), Label3 (128,16), Label4 (211,16).
  Picture shown = Picture::Parse(Shell(snapshot));
  ASSERT_EQ(shown.width, 356);
  ASSERT_EQ(shown.height, 98);
  EXPECT_TRUE(shown.HasText(8, 16, 53, 19));
  EXPECT_TRUE(shown.HasText(128, 16, 77, 19));
  EXPECT_TRUE(shown.HasText(130, 56, 75, 25));  // the button and its caption
  EXPECT_TRUE(shown.Blank(67, 16, 55, 19));
  EXPECT_TRUE(shown.Blank(211, 16, 145, 19));

  const std::string click = env + "timeout 20 xdotool mousemove --window " + id + " 167 68 click 1";
  for (int round = 1; round <= 2; ++round) {
    Shell(click);
    auto after = ReadCaptions(program);
    EXPECT_EQ(after["Label2"], "53.8010422496917") << "click " << round;
    EXPECT_EQ(after["Label4"], "5897.083 км") << "click " << round;
    EXPECT_EQ(after["Label1"], "Азимут");
    EXPECT_EQ(after["Label3"], "Дальность");

    Picture values = Picture::Parse(Shell(snapshot));
    ASSERT_EQ(values.width, 356);
    EXPECT_TRUE(values.HasText(67, 16, 55, 19)) << "click " << round;
    EXPECT_TRUE(values.HasText(211, 16, 100, 19)) << "click " << round;
    // No caption reaches into the next one: the gaps between the label
    // boxes stay empty (the azimuth is clipped at Label2's width), and the
    // distance ends inside the window.
    EXPECT_TRUE(values.Blank(61, 16, 6, 19));
    EXPECT_TRUE(values.Blank(122, 16, 6, 19));
    EXPECT_TRUE(values.Blank(205, 16, 6, 19));
    EXPECT_TRUE(values.Blank(346, 16, 10, 19));
  }
}

}  // namespace
