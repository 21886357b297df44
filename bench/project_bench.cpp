// Project files of 10,000 user maps and 10,000 rasters whose files are
// missing, so the ini work dominates: opening the project through the
// document, and writing both sections the way the section writers do,
// beside Python's configparser reading and writing the same file in the
// same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "document/kst_kestrum.h"
#include "document/kst_library_install.h"
#include "document/kst_project.h"
#include "foundation/kst_ini.h"
#include "foundation/kst_messages.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"

namespace {

// The Python script in this file spells the same count out as 10000 and 10001, so a change here
// has to be made there too or the two sides do unequal work.
constexpr int kItems = 10000;

// The lambda runs on the first call alone, so all callers share one folder. mkdtemp replaces the X
// letters in place, which is why the pattern is a writable array and not a pointer to a literal.
// If it fails, /tmp itself is used.
std::string Folder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/kst_project_benchXXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made ? made : "/tmp");
  }();
  return folder;
}

// The project text: "MAP", "RSTLIST" and "SITELIST" with settings keys.
std::string ProjectText() {
  std::string text = "[MAP]\r\nPATH=main.map\r\nSCALE=100000\r\n[RSTLIST]\r\nCOUNT=" + std::to_string(kItems) + "\r\n";
  for (int n = 1; n <= kItems; ++n) {
    const std::string i = std::to_string(n);
    // Keys are numbered from 1, so COUNT is also the last number. For n = 1 this adds
    // PATH1=rst\r1.rsw, COLOR1=1,2;, VIEW1=1 and TRANSPARENT1=80. The doubled backslash gives a
    // path separator followed by the letter r, not a carriage return.
    text += "PATH" + i + "=rst\\r" + i + ".rsw\r\nCOLOR" + i + "=1,2;\r\nVIEW" + i + "=1\r\nTRANSPARENT" + i +
            "=80\r\n";
  }
  text += "[SITELIST]\r\nCOUNT=" + std::to_string(kItems) + "\r\n";
  for (int n = 1; n <= kItems; ++n) {
    const std::string i = std::to_string(n);
    text += "PATH" + i + "=maps\\m" + i + ".sit\r\nEDIT" + i + "=0\r\nTRANSPARENT" + i + "=50\r\n";
  }
  return text;
}

// Written on the first call and reused afterwards. The C++ open and the configparser read are both
// given this path, so they parse the same bytes.
const std::string& ProjectFile() {
  static const std::string file = [] {
    const std::string name = Folder() + "/big.mpt";
    const std::string text = ProjectText();
    kst::RewriteFile(kst::Utf8ToUtf16(name), text.data(), text.size());
    return name;
  }();
  return file;
}

void BM_OpenProject(benchmark::State& state) {
  kst::InstallLibraryServices();
  kst::SetMessageEnable(0);
  // Asking for the name here builds the file, if it does not exist yet, before the timed loop
  // starts.
  const std::u16string name = kst::Utf8ToUtf16(ProjectFile());
  for (auto _ : state) {
    // Both objects are made anew in each iteration, so no state carries over from the previous
    // open. Their construction and destruction are part of the measured time.
    kst::TKestrum doc;
    kst::TMapProject project;
    benchmark::DoNotOptimize(project.OpenProject(&doc, name.c_str(), nullptr, 0, 0));
  }
}
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond);

void BM_WriteSections(benchmark::State& state) {
  const std::u16string name = kst::Utf8ToUtf16(Folder() + "/written.mpt");
  for (auto _ : state) {
    // Each iteration starts without the file, so it adds keys to an empty profile instead of
    // replacing those left by the one before.
    kst::DeleteFile(name);
    {
      // The braces end this profile's life before the next one is made for the same file name, and
      // they keep its destructor inside the measured time.
      TIniProfile ini("RSTLIST", name.c_str(), 1);
      ini.WriteString("COUNT", std::to_string(kItems).c_str());
      // The longest key is TRANSPARENT10000, 16 characters and the terminator, so 32 bytes leave
      // room for larger counts.
      char key[32];
      for (int n = 1; n <= kItems; ++n) {
        const std::string i = std::to_string(n);
        std::snprintf(key, sizeof key, "PATH%i", n);
        // Paths go through the UTF-16 overload of WriteString, while the plain values below use
        // the narrow one.
        ini.WriteString(key, kst::Utf8ToUtf16("rst\\r" + i + ".rsw").c_str());
        std::snprintf(key, sizeof key, "COLOR%i", n);
        ini.WriteString(key, "1,2;");
        std::snprintf(key, sizeof key, "VIEW%i", n);
        ini.WriteString(key, "1");
        std::snprintf(key, sizeof key, "TRANSPARENT%i", n);
        ini.WriteString(key, "80");
      }
    }
    {
      // The second section repeats the pattern with three keys an item instead of four, the same
      // keys that ProjectText gives it.
      TIniProfile ini("SITELIST", name.c_str(), 1);
      ini.WriteString("COUNT", std::to_string(kItems).c_str());
      char key[32];
      for (int n = 1; n <= kItems; ++n) {
        const std::string i = std::to_string(n);
        std::snprintf(key, sizeof key, "PATH%i", n);
        ini.WriteString(key, kst::Utf8ToUtf16("maps\\m" + i + ".sit").c_str());
        std::snprintf(key, sizeof key, "EDIT%i", n);
        ini.WriteString(key, "0");
        std::snprintf(key, sizeof key, "TRANSPARENT%i", n);
        ini.WriteString(key, "50");
      }
    }
  }
}
BENCHMARK(BM_WriteSections)->Unit(benchmark::kMillisecond);

// configparser in a child process that times its own loop; the time of one
// read (or one read and write) goes in as the iteration's time.
void Python(benchmark::State& state, bool write) {
  const std::string script = Folder() + "/peer.py";
  {
    // The clock starts after the imports, so interpreter start-up stays out of the result. Setting
    // optionxform to str keeps the case of the keys, which configparser would otherwise lower.
    // Four backslashes here become two in the Python source and one in the value.
    std::string code =
        "import configparser, sys, time\n"
        "name, write, out = sys.argv[1], sys.argv[2] == '1', sys.argv[3]\n"
        "t = time.perf_counter()\n"
        "p = configparser.RawConfigParser(strict=False, interpolation=None)\n"
        "p.optionxform = str\n"
        "if write:\n"
        "  for s in ('RSTLIST', 'SITELIST'):\n"
        "    p.add_section(s)\n"
        "    p.set(s, 'COUNT', '10000')\n"
        "  for n in range(1, 10001):\n"
        "    i = str(n)\n"
        "    p.set('RSTLIST', 'PATH' + i, 'rst\\\\r' + i + '.rsw')\n"
        "    p.set('RSTLIST', 'COLOR' + i, '1,2;')\n"
        "    p.set('RSTLIST', 'VIEW' + i, '1')\n"
        "    p.set('RSTLIST', 'TRANSPARENT' + i, '80')\n"
        "    p.set('SITELIST', 'PATH' + i, 'maps\\\\m' + i + '.sit')\n"
        "    p.set('SITELIST', 'EDIT' + i, '0')\n"
        "    p.set('SITELIST', 'TRANSPARENT' + i, '50')\n"
        "  with open(out, 'w', encoding='latin-1') as f:\n"
        "    p.write(f)\n"
        "else:\n"
        "  p.read(name, encoding='latin-1')\n"
        "  for s in ('RSTLIST', 'SITELIST'):\n"
        "    c = p.getint(s, 'COUNT')\n"
        "    for n in range(1, c + 1):\n"
        "      p.get(s, 'PATH' + str(n))\n"
        "print(time.perf_counter() - t)\n";
    kst::RewriteFile(kst::Utf8ToUtf16(script), code.data(), code.size());
  }
  // The script takes the input name, a 1 or 0 for writing or reading, and the output name. Its
  // error output is dropped, so the pipe carries just the number of seconds.
  const std::string command = "python3 " + script + " " + ProjectFile() + (write ? " 1 " : " 0 ") + Folder() +
                              "/peer_out.ini 2>/dev/null";
  for (auto _ : state) {
    FILE* pipe = popen(command.c_str(), "r");
    double seconds = 0;
    // popen can succeed even when python3 is missing, because it is the shell that starts. The
    // absence of a number to parse is what reveals the failure.
    if (!pipe || std::fscanf(pipe, "%lf", &seconds) != 1) {
      if (pipe) pclose(pipe);
      state.SkipWithError("python3 is not available");
      break;
    }
    pclose(pipe);
    state.SetIterationTime(seconds);
  }
}
void BM_ConfigparserRead(benchmark::State& state) { Python(state, false); }
void BM_ConfigparserWrite(benchmark::State& state) { Python(state, true); }
// Manual time is required here: Python reports the child's seconds through SetIterationTime, and
// process start-up would otherwise be counted.
BENCHMARK(BM_ConfigparserRead)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConfigparserWrite)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
