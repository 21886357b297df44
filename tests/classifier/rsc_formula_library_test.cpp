// The process-wide list of semantic-calculation plug-ins over test plug-ins
// built as ".sem64" libraries: sharing by name, reference counts, the
// entries a plug-in must export, the common classifier folder, the 64
// slots, and the plug-ins that classifiers open with their formulas.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_formula_library.h"
#include "classifier/kst_rsc_formula_table.h"
#include "common/opened_rsc.h"
#include "common/oracle.h"
#include "common/test_paths.h"
#include "foundation/kst_folders.h"
#include "kstmap/messages.h"
#include "kstmap/rscformula.h"
#include "platform/kst_text.h"
#include "rsc_formula_fixture.h"

namespace kst::test {
namespace {

// Kept outside the fixture because the message callback is a plain function and cannot reach its
// members.
std::vector<std::string> gReports;
int RecordReport(intptr_t, HWND, const WCHAR* text, const WCHAR*, int) {
  gReports.push_back(Utf16ToUtf8(text));
  return 1;
}

// Plug-ins are named by full path, so the folder a test is started from does not matter.
std::string Plugin(const std::string& name) { return std::string(KST_SEM_PLUGIN_DIR) + "/" + name; }
std::u16string Wide(const std::string& s) { return Utf8ToUtf16(s); }

class SemLibraries : public ::testing::Test {
 protected:
  // The log's path has to be in the environment before a test loads its first plug-in. The count
  // check catches slots left over from earlier tests, as the list belongs to the whole process.
  void SetUp() override {
    gReports.clear();
    mapSetMessageBoxCall(RecordReport, 0);
    log_ = dir_.file("plugin.log");
    setenv("KST_PLUGIN_LOG", log_.c_str(), 1);
    ASSERT_EQ(kst::SemLibraries().Count(), 0);
  }
  // Callback, common folder and log variable are process-wide, so they are reset here and do not
  // leak into the next test.
  void TearDown() override {
    mapSetMessageBoxCall(nullptr, 0);
    SetCommonRscFolderUn(nullptr);
    unsetenv("KST_PLUGIN_LOG");
    EXPECT_EQ(kst::SemLibraries().Count(), 0);  // every test releases what it opened
  }
  // A missing log means that no plug-in has written anything yet, and reads as empty text.
  std::string Log() { return std::filesystem::exists(log_) ? ReadText(log_) : ""; }
  ScratchDir dir_{"semlib"};
  std::string log_;
  // The fixture's name hides the function of the same name, hence the kst:: in front.
  TSemLibraryList& list_ = kst::SemLibraries();
};

TEST_F(SemLibraries, PluginsExportTheirEntries) {
  KST_NEED(HasProgram("nm"), "binutils (nm)");
  const std::string all = CommandOutput("nm -D --defined-only " + Plugin("calc.sem64"));
  for (const char* entry : {"semGetSemLibList", "semOpenGisLibrary64", "semBuildSemanticValue", "semCloseGisLibrary64"})
    EXPECT_NE(all.find(entry), std::string::npos) << entry;
  // Shows that this plug-in does export the list entry and lacks the closing one, so that its
  // refusal further down has the intended cause.
  const std::string partial = CommandOutput("nm -D --defined-only " + Plugin("noclose.sem64"));
  EXPECT_NE(partial.find("semGetSemLibList"), std::string::npos);
  EXPECT_EQ(partial.find("semCloseGisLibrary64"), std::string::npos);
}

TEST_F(SemLibraries, SameNameSharesOneSlot) {
  const std::u16string name = Wide(Plugin("calc.sem"));
  // The name ends in ".sem", but the file loaded and the name stored end in ".sem64".
  const int n = list_.OpenLibrary(name.c_str(), 1);
  ASSERT_GE(n, 1);
  EXPECT_EQ(list_.OpenLibrary(name.c_str(), 1), n);
  EXPECT_EQ(list_.Slot(n)->RefCount, 2);
  EXPECT_EQ(list_.Count(), 1);
  // Another spelling of the stored name finds the same slot.
  const std::u16string upper = Wide(Plugin("CALC.SEM64"));
  // The match ignores case and is made against stored names, so it adds a reference and keeps the
  // first spelling.
  EXPECT_EQ(list_.OpenLibrary(upper.c_str(), 1), n);
  EXPECT_EQ(list_.Slot(n)->RefCount, 3);
  EXPECT_EQ(std::u16string(list_.Name(n)), Wide(Plugin("calc.sem64")));
  EXPECT_STREQ(static_cast<const char*>(list_.Functions(n)), "calc functions");
  // Three opens, yet the plug-in was opened and asked for its list once.
  EXPECT_EQ(Log(), "calc open\ncalc list\n");

  char16_t text[32] = {};
  // The result is a length in bytes: four characters at 2 bytes each. A function the plug-in does
  // not have, or a slot beyond 64, gives 0.
  EXPECT_EQ(list_.BuildSemanticValue(n, 1, nullptr, 5, text, sizeof text), 8);
  EXPECT_EQ(std::u16string(text), u"42.5");
  EXPECT_EQ(list_.BuildSemanticValue(n, 9, nullptr, 5, text, sizeof text), 0);
  EXPECT_EQ(list_.BuildSemanticValue(65, 1, nullptr, 5, text, sizeof text), 0);

  // Two of the three references go. The plug-in hears nothing of it until the third close, which
  // also frees the slot.
  list_.CloseLibrary(n);
  list_.CloseLibrary(n);
  EXPECT_EQ(list_.Slot(n)->RefCount, 1);
  EXPECT_EQ(Log().find("close"), std::string::npos);
  list_.CloseLibrary(n);
  EXPECT_EQ(list_.Slot(n), nullptr);
  EXPECT_EQ(list_.Functions(n), nullptr);
  EXPECT_EQ(Log(), "calc open\ncalc list\ncalc close\n");
  list_.CloseLibrary(n);  // free slots and numbers outside 1..64 are ignored
  list_.CloseLibrary(0);
  list_.CloseLibrary(65);
  EXPECT_TRUE(gReports.empty());
}

TEST_F(SemLibraries, MissingEntriesAreRefused) {
  // The lack of the value entry is refused without a message, unlike the other three cases, so
  // callers cannot rely on a report for each failure.
  struct Case {
    const char* file;
    int reports;  // 60108 reported, or no message
  } cases[] = {{"noclose.sem64", 1}, {"noopen.sem64", 1}, {"novalue.sem64", 0}, {"absent.sem64", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    gReports.clear();
    EXPECT_EQ(list_.OpenLibrary(Wide(Plugin(c.file)).c_str(), 1), 0);
    EXPECT_EQ(int(gReports.size()), c.reports);
    if (!gReports.empty()) {
      EXPECT_NE(gReports[0].find(c.file), std::string::npos) << gReports[0];
    }
    // A refused plug-in must not keep a slot, or repeated failures would use up the 64.
    EXPECT_EQ(list_.Count(), 0);
  }
}

TEST_F(SemLibraries, RefusedOpenMattersOnlyWhenRequired) {
  const std::u16string name = Wide(Plugin("refuse.sem64"));
  EXPECT_EQ(list_.OpenLibrary(name.c_str(), 1), 0);
  ASSERT_EQ(gReports.size(), 1u);
  EXPECT_NE(gReports[0].find("KESTRUM64.DLL"), std::string::npos);
  gReports.clear();
  // With the last argument 0 the same refusal is accepted: the plug-in gets a slot and no message
  // appears.
  const int n = list_.OpenLibrary(name.c_str(), 0);
  EXPECT_GE(n, 1);
  EXPECT_TRUE(gReports.empty());
  list_.CloseLibrary(n);
}

TEST_F(SemLibraries, CommonFolderIsTriedSilentlyFirst) {
  SetCommonRscFolderUn(Wide(KST_SEM_PLUGIN_DIR).c_str());
  const std::u16string name = Wide(dir_.file("calc.sem"));  // absent beside the "classifier"
  const int n = list_.OpenLibrary(name.c_str(), 1);
  ASSERT_GE(n, 1);
  EXPECT_TRUE(gReports.empty());
  // The stored name is the path in the common folder, where the file was found, not the one asked
  // for.
  EXPECT_EQ(std::u16string(list_.Name(n)), Wide(Plugin("calc.sem64")));
  list_.CloseLibrary(n);
}

TEST_F(SemLibraries, SixtyFifthPluginGetsNoSlot) {
  const std::vector<unsigned char> bytes = ReadBytes(Plugin("calc.sem64"));
  std::vector<int> slots;
  for (int i = 1; i <= 65; ++i) {
    // The copies have the same content but different names. Sharing goes by name, so each takes a
    // slot of its own.
    const std::string file = dir_.file("p" + std::to_string(i) + ".sem64");
    WriteBytes(file, bytes);
    const int n = list_.OpenLibrary(Wide(file).c_str(), 1);
    if (i <= 64) {
      // The list is empty at the start, so slots are handed out in order from 1.
      EXPECT_EQ(n, i);
      slots.push_back(n);
    } else {
      EXPECT_EQ(n, 0);
    }
  }
  EXPECT_EQ(list_.Count(), 64);
  EXPECT_TRUE(gReports.empty());
  // The slots must be freed here, as the list outlives the fixture and TearDown expects it empty.
  for (int n : slots) list_.CloseLibrary(n);
}

// A classifier whose formula of kind 4 names a plug-in (and two whose names
// reach out of the classifier's folder).
RscFileLayout LibraryClassifier(const std::u16string& plugin) {
  RscFileLayout layout = FormulaClassifier();
  auto record = [](uint32_t semantic, const std::u16string& name, const std::u16string& text, uint16_t function) {
    // Zeroing the record also ends the name, which is copied without its terminator and so must be
    // shorter than the field.
    FRMRECORD h = {};
    h.Semantic = semantic;
    std::memcpy(h.Name, name.data(), name.size() * 2);
    h.Kind = 4;
    h.Function = function;
    // Sizes are in bytes and include the terminator: "calc.sem" takes 9 x 2 = 18. The record's
    // length is then rounded up to a multiple of 4.
    h.TextSize = uint32_t(text.size() + 1) * 2;
    h.Length = (uint32_t(sizeof h) + h.TextSize + 3) & ~3u;
    // The body leaves out the record's first 8 bytes, so its size and both copies are shifted back
    // by 8.
    std::vector<uint8_t> body(h.Length - 8, 0);
    std::memcpy(body.data(), reinterpret_cast<const char*>(&h) + 8, sizeof h - 8);
    std::memcpy(body.data() + sizeof h - 8, text.data(), text.size() * 2);
    return body;
  };
  layout.formulas.push_back({1, record(8, u"Calc", plugin, 1)});
  // This path and the absolute one below lead towards the test plug-ins, so they are refused for
  // the form of the name.
  layout.formulas.push_back({2, record(7, u"Up", u"../semplugins/calc.sem", 1)});
  layout.formulas.push_back({3, record(12, u"Abs", Wide(Plugin("calc.sem")), 1)});
  return layout;
}

// Tells two cases apart: 0xFFFF means there is no such formula, 0 a formula that has no plug-in.
// The record is copied out because its bytes need not be aligned for the structure.
uint16_t LibraryOf(TMapRsc& rsc, uint32_t code) {
  const char* r = rsc.GetFormulaByCode(code);
  if (!r) return 0xFFFF;
  FRMRECORD h;
  std::memcpy(&h, r, sizeof h);
  return h.Library;
}

TEST_F(SemLibraries, ClassifiersShareTheirPlugins) {
  // The classifiers lie in scratch folders without plug-ins, so "calc.sem" can be found through
  // the common folder.
  SetCommonRscFolderUn(Wide(KST_SEM_PLUGIN_DIR).c_str());
  auto first = std::make_unique<OpenedRsc>(LibraryClassifier(u"calc.sem"), 0, "semlib_a");
  OpenedRsc second(LibraryClassifier(u"calc.sem"), 0, "semlib_b");
  ASSERT_TRUE(first->ok());
  ASSERT_TRUE(second.ok());
  const uint16_t n = LibraryOf(**first, 1);
  ASSERT_GE(n, 1);
  EXPECT_EQ(LibraryOf(*second, 1), n);
  // One reference for each open classifier.
  EXPECT_EQ(list_.Slot(n)->RefCount, 2);
  // Names from the classifier that are not plain file names load nothing.
  EXPECT_EQ(LibraryOf(*second, 2), 0);
  EXPECT_EQ(LibraryOf(*second, 3), 0);
  EXPECT_EQ(list_.Count(), 1);

  (*first)->CloseRsc();
  // Closing the first classifier gives back just its own reference, so the second can still
  // calculate below.
  EXPECT_EQ(list_.Slot(n)->RefCount, 1);
  double value = 0;
  char16_t text[32] = {};
  int size = sizeof text;
  // The value is asked for by semantic, 8 for formula 1. It comes back as a number and as text,
  // and the result 8 is the byte length of "42.5".
  EXPECT_EQ(second->GetFormulaValueByCode(nullptr, 8, value, text, size), 8);
  EXPECT_DOUBLE_EQ(value, 42.5);
  EXPECT_EQ(second->GetFormulaValueByCode(nullptr, 7, value, text, size), 0);  // its plug-in was refused
  HRSC h = reinterpret_cast<HRSC>(second.get());
  EXPECT_EQ(mapCountRscFormulaLibraries(h), 1);
  EXPECT_NE(mapGetRscFormulaLibraryFunction(h, n), nullptr);
  EXPECT_EQ(mapGetRscFormulaLibraryFunction(h, 0), nullptr);
  EXPECT_NE(mapGetRscFormulaLibraryName(h, n), nullptr);
  const int again = mapOpenRscFormulaLibrary(h, Wide(Plugin("calc.sem64")).c_str(), 1);
  EXPECT_EQ(again, n);
  // The explicit open added a reference of its own. Without this close the slot would still be
  // taken after the second classifier has closed.
  list_.CloseLibrary(again);
  second->CloseRsc();
  EXPECT_EQ(list_.Slot(n), nullptr);
  EXPECT_EQ(LibraryOf(*second, 1), 0xFFFF);  // closed: no table
}

}  // namespace
}  // namespace kst::test
