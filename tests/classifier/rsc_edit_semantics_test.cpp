// Editing of semantics and the service and standard semantics.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "classifier/kst_rsc_bytes.h"
#include "classifier/kst_rsc_edit.h"
#include "classifier/kst_rsc_query.h"
#include "classifier/rsc_query_fixture.h"
#include "foundation/kst_catalogue.h"

namespace kst::test {
namespace {

using rsc::Get16;
using rsc::Get32;

// Builds a minimal description: short name, limits and flags are zero unless a test sets them. At
// most 31 bytes of the name are copied, so the zero fill supplies the terminator.
RSCSEMANTICEX Ex(uint32_t code, uint32_t type, const char* name = "Attribute") {
  RSCSEMANTICEX s = {};
  s.Code = code;
  s.Type = type;
  std::strncpy(s.Name, name, 31);
  return s;
}

// Reads the field width straight from the record. The semantic must exist, because the record
// pointer is not checked.
int Width(TMapRsc* r, uint32_t code) { return Get16(rscGetTabSem(r, code) + 64); }
// The number of decimals is one byte at offset 66, read as unsigned.
int Decimals(TMapRsc* r, uint32_t code) { return uint8_t(rscGetTabSem(r, code)[66]); }

TEST(RscEditSemantics, AppendedSemanticsGetCodesWidthsAndNames) {
  OpenedRsc rsc(QueryClassifier(), 0, "sem_append");
  ASSERT_TRUE(rsc.ok());
  TMapRsc* r = rsc.get();
  int count = r->GetSemCount();
  // The two codes lie just outside the accepted range; 65500 below is its upper end and is taken.
  for (uint32_t bad : {0u, 65501u}) {
    RSCSEMANTICEX s = Ex(bad, 1);
    EXPECT_EQ(r->AppendSemantic(&s), 0);
    EXPECT_EQ(r->Error(), 60205);
  }
  RSCSEMANTICEX top = Ex(65500, 1);
  top.Minimum = 1;
  top.Default = 2;
  top.Maximum = 3;
  EXPECT_EQ(r->AppendSemantic(&top), 65500);
  // Given neither width nor decimals, a semantic of type 1 gets 18 and 2; below, type 16 gets 32
  // and 0, and type 0 gets width 255.
  EXPECT_EQ(Width(r, 65500), 18);
  EXPECT_EQ(Decimals(r, 65500), 2);
  EXPECT_STREQ(r->GetSemShortName(65500), "SEM65500");
  EXPECT_FLOAT_EQ(r->GetDefDef(0, 65500), 2);
  RSCSEMANTICEX coded = Ex(600, 16);
  std::strcpy(coded.ShortName, "CODED");
  coded.Service = 1;
  EXPECT_EQ(r->AppendSemantic(&coded), 600);
  EXPECT_EQ(Width(r, 600), 32);
  EXPECT_EQ(Decimals(r, 600), 0);
  EXPECT_EQ(Get16(rscGetTabSem(r, 600) + 4), 1);
  EXPECT_EQ(r->GetSemService(600), 1);
  EXPECT_STREQ(r->GetSemShortName(600), "CODED");
  RSCSEMANTICEX text = Ex(601, 0);
  std::strcpy(text.ShortName, "coded");  // taken: the generated name stays
  // Short names are compared without regard to case, so "coded" clashes with "CODED". The clash
  // does not stop the append: the semantic is added under SEM plus its code.
  EXPECT_EQ(r->AppendSemantic(&text), 601);
  EXPECT_EQ(Width(r, 601), 255);
  EXPECT_STREQ(r->GetSemShortName(601), "SEM601");
  RSCSEMANTICEX twice = Ex(601, 0);
  EXPECT_EQ(r->AppendSemantic(&twice), 0);
  EXPECT_EQ(r->Error(), 60207);
  // Three appends succeeded; the refused codes 0, 65501 and the second 601 left the count alone.
  EXPECT_EQ(r->GetSemCount(), count + 3);
  // More than the spare records: the table grows and keeps everything.
  for (uint32_t c = 1000; c < 1050; ++c) {
    RSCSEMANTICEX s = Ex(c, c % 3);
    ASSERT_EQ(r->AppendSemantic(&s), int(c));
  }
  // The three from before plus 50 from the loop.
  EXPECT_EQ(r->GetSemCount(), count + 53);
  EXPECT_STREQ(r->GetSemName(9), "Name");
  EXPECT_STREQ(r->GetSemShortName(1049), "SEM1049");
  // 0 means that the code is in use and 1 that it is free, so the last code added and the one
  // after it give opposite answers.
  EXPECT_EQ(rscCheckSemanticCode(r, 1049), 0);
  EXPECT_EQ(rscCheckSemanticCode(r, 1050), 1);

  // Five decimals do not fit into a width of 5, and the whole call is refused.
  EXPECT_EQ(r->SetSemDecimal(601, 5, 5), 0);
  EXPECT_EQ(r->SetSemDecimal(601, 10, 3), 1);
  EXPECT_EQ(Width(r, 601), 10);
  // For the text semantic 601 the new width is taken but the decimals stay 0, although the call
  // returns 1. The numeric semantic 7 takes both.
  EXPECT_EQ(Decimals(r, 601), 0);
  EXPECT_EQ(r->SetSemDecimal(7, 10, 3), 1);
  EXPECT_EQ(Decimals(r, 7), 3);
  EXPECT_EQ(r->SetSemDecimal(7777, 10, 3), 0);
  EXPECT_EQ(r->Error(), 60105);
  EXPECT_EQ(rscSetSemComposite(r, 601, 1), 1);
  EXPECT_EQ(r->GetSemReply(601), 1);
  EXPECT_EQ(rscSetSemComposite(r, 7, 1), 0);
  // Reloading drops the edits; the table grows anew from the file's.
  ASSERT_NE(r->Revert(), 0);
  EXPECT_EQ(r->GetSemCount(), count);
  RSCSEMANTICEX again = Ex(1000, 0);
  // Code 1000 was in use before the reload. Its acceptance now shows that the lookup of codes was
  // reset along with the records.
  EXPECT_EQ(r->AppendSemantic(&again), 1000);
  EXPECT_EQ(r->GetSemCount(), count + 1);
  EXPECT_STREQ(r->GetSemName(9), "Name");
}

TEST(RscEditSemantics, UpdatesGuardSeriesGatesAndRanges) {
  OpenedRsc rsc(QueryClassifier(), 0, "sem_update");
  ASSERT_TRUE(rsc.ok());
  TMapRsc* r = rsc.get();
  RSCSEMANTICEX s = {};
  // Protected codes are neither renamed nor taken, without an error code.
  ASSERT_NE(rscSemanticDescribeEx(r, &s, 32805, 0), 0);
  s.Code = 40000;
  EXPECT_EQ(r->UpdateSemantic(32805, &s, 0), 0);
  EXPECT_EQ(r->Error(), 0);
  // The description is filled from the stored semantic, so the code set next is the one difference
  // in the update.
  rscSemanticDescribeEx(r, &s, 9, 0);
  s.Code = 32810;
  EXPECT_EQ(r->UpdateSemantic(9, &s, 0), 0);
  EXPECT_EQ(r->Error(), 0);
  s.Code = 4;
  EXPECT_EQ(r->UpdateSemantic(9, &s, 0), 0);
  // Code 4 belongs to another semantic, which does raise an error, unlike the protected codes
  // above.
  EXPECT_EQ(r->Error(), 60207);
  // Semantic 7 is a series gate.
  rscSemanticDescribeEx(r, &s, 7, 0);
  // Each row breaks one rule for a series gate, so the error can be traced to it: a new code, a
  // new type, the repeat flag, and a default of 9 outside 5 to 8. A bad range is refused here, not
  // adjusted.
  struct Case {
    const char* what;
    uint32_t code, type, reply;
    double minimum, value, maximum;
    int error;
  } cases[] = {
      {"code", 70, 1, 0, 0, 1, 2, 60206},
      {"type", 7, 0, 0, 0, 1, 2, 60208},
      {"repeat", 7, 1, 1, 0, 1, 2, 60209},
      {"range", 7, 1, 0, 5, 9, 8, 60210},
  };
  for (const Case& c : cases) {
    // Starts from the stored description, so fields that are not part of the case stay valid.
    RSCSEMANTICEX u = s;
    u.Code = c.code;
    u.Type = c.type;
    u.Reply = c.reply;
    u.Minimum = c.minimum;
    u.Default = c.value;
    u.Maximum = c.maximum;
    EXPECT_EQ(r->UpdateSemantic(7, &u, 0), 0) << c.what;
    EXPECT_EQ(r->Error(), c.error) << c.what;
  }
  RSCSEMANTICEX ok = s;
  std::strcpy(ok.Name, "  Breadth  ");
  ok.Minimum = 1;
  ok.Default = 4;
  ok.Maximum = 9;
  // A gate may still be edited: name and limits change freely as long as code, type and repeat
  // flag stay and the range is in order.
  EXPECT_EQ(r->UpdateSemantic(7, &ok, 0), 7);
  EXPECT_STREQ(ok.Name, "Breadth");  // trimmed in place
  EXPECT_STREQ(r->GetSemName(7), "Breadth");
  EXPECT_FLOAT_EQ(r->GetDefMax(0, 7), 9);
  // A numeric semantic with a value list: type 16 keeps the list, type 1 drops it.
  rscSemanticDescribeEx(r, &s, 4, 0);
  ASSERT_EQ(s.Type, 16u);
  s.Minimum = 0;
  s.Default = 1;
  s.Maximum = 4;
  EXPECT_EQ(r->UpdateSemantic(4, &s, 0), 4);
  EXPECT_EQ(r->GetClassificatorCount(4), 4);
  // The change of type is what discards the four values. The count falls to 0, and so does the
  // word at offset 80 of the record.
  s.Type = 1;
  EXPECT_EQ(r->UpdateSemantic(4, &s, 0), 4);
  EXPECT_EQ(r->GetClassificatorCount(4), 0);
  EXPECT_EQ(Get32(rscGetTabSem(r, 4) + 80), 0u);
  // Renaming moves the code in POS lists, layer lists and label relations.
  rscSemanticDescribeEx(r, &s, 9, 0);
  s.Code = 99;
  // A successful rename returns the new code, so the caller has to go on with 99; the old code no
  // longer finds a record.
  EXPECT_EQ(r->UpdateSemantic(9, &s, 0), 99);
  EXPECT_EQ(rscGetObjCanSem(r, kPoint, 99), 2);
  EXPECT_EQ(r->IsSemanticInSegment(1, 99), 1);
  EXPECT_EQ(r->IsSemanticInSegment(2, 99), 2);  // moved to the end
  EXPECT_EQ(rscGetTabSem(r, 9), nullptr);
  // An unknown code is appended.
  RSCSEMANTICEX fresh = Ex(3000, 0);
  EXPECT_EQ(r->UpdateSemantic(3000, &fresh, 0), 3000);
}

TEST(RscEditSemantics, DeletingRemovesTheCodeEverywhere) {
  RscFileLayout layout = QueryClassifier();
  // Gives the point a relation that names semantic 9, so that the deletion has something to clear
  // in the object as well.
  layout.kinds[kPoint - 1].relations = {{1000 + kLabel, 9, 0, 0, 0}};
  OpenedRsc rsc(layout, 0, "sem_delete");
  ASSERT_TRUE(rsc.ok());
  TMapRsc* r = rsc.get();
  // A service semantic and a series gate are refused with the same error code, 60206.
  EXPECT_EQ(r->DeleteSemantic(32804), 0);
  EXPECT_EQ(r->Error(), 60206);
  EXPECT_EQ(r->DeleteSemantic(7), 0);  // a series gate
  EXPECT_EQ(r->Error(), 60206);
  EXPECT_EQ(r->DeleteSemantic(-1), 0);
  int count = r->GetSemCount();
  // Success is 1 here, not the code as with appending and updating. The later records move up to
  // close the gap, so a record pointer taken before a deletion must be fetched again.
  ASSERT_EQ(r->DeleteSemantic(9), 1);
  EXPECT_EQ(r->GetSemCount(), count - 1);
  EXPECT_EQ(rscGetTabSem(r, 9), nullptr);
  EXPECT_STREQ(r->GetSemName(4), "\xC3\xEB\xF3\xE1\xE8\xED\xE0");  // the next record moved up
  EXPECT_EQ(rscGetObjCanSem(r, kPoint, 9), 0);
  EXPECT_EQ(rscGetObjMustSemCount(r, kPoint), 1);
  EXPECT_EQ(r->IsSemanticInSegment(1, 9), 0);
  EXPECT_EQ(r->GetSegSemCount(2), 1);
  // The relation added to the layout is gone from the point: this byte of its record is back to 0.
  EXPECT_EQ(uint8_t(r->GetTabRsc(kPoint)->Obj[90]), 0);
}

TEST(RscEditSemantics, ServiceSemanticsAreAppendedOnceWithTheirShortNames) {
  RscFileLayout layout = QueryClassifier();
  // This record is already in the file under 32812; opening gives it the code 32856 and keeps its
  // name and short name.
  layout.semantics.push_back(SemanticLayout(32812, 0, "Ident", "objectident", 10));
  OpenedRsc rsc(layout, kRscReadOnly, "system");
  ASSERT_TRUE(rsc.ok());
  TMapRsc* r = rsc.get();
  // Read-only too: opening appended them in memory.
  struct Row {
    uint32_t code;
    int type;
    const char* shortName;
    int text;
  } rows[] = {{32800, 1, "ObjCode", 132},    {32801, 12, "GrpLeader", 133}, {32804, 12, "ObjToText", 136},
              {32810, 0, "LayerName", 138},  {32799, 0, "ObjectGUID", 202}, {32798, 0, "ObjectDBID", 0},
              {32809, 9, "RscName", 147},    {31002, 21, "ImageColor", 149}, {31007, 1, "ColorWeight", 154},
              {32856, 0, "objectident", 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    ASSERT_NE(rscGetTabSem(r, row.code), nullptr);
    EXPECT_EQ(r->GetSemType(row.code), row.type);
    EXPECT_STREQ(r->GetSemShortName(row.code), row.shortName);
    // Rows with text 0 have no catalogue entry to compare with, so just their type and short name
    // are checked.
    if (row.text) {
      char name[32] = {};
      // The expected name comes from the message catalogue rather than from a literal, so it
      // follows the catalogue's text.
      _alltext2(row.text, name, sizeof name);
      EXPECT_STREQ(r->GetSemName(row.code), name);
      EXPECT_EQ(r->GetSemService(row.code), 1);
    }
  }
  // The identifier semantic is the former 32812 record.
  EXPECT_EQ(rscGetTabSem(r, 32812), nullptr);
  EXPECT_STREQ(r->GetSemName(32856), "Ident");
  EXPECT_EQ(r->GetSemReply(32804), 1);
  EXPECT_EQ(uint8_t(rscGetTabSem(r, 32799)[67]), 16);
  int count = r->GetSemCount();
  // Opening has already done this work. A repeated call succeeds and adds nothing, so it may be
  // called again without making duplicates.
  EXPECT_EQ(r->AppendSystemSemantic(), 1);
  EXPECT_EQ(r->GetSemCount(), count);

  // With an identifier semantic present, 32812 gets the other short name.
  layout.semantics.push_back(SemanticLayout(32856, 0, "Object ident", "ObjectIdent", 10));
  OpenedRsc both(layout, 0, "system_both");
  ASSERT_TRUE(both.ok());
  // Code 32856 is taken this time, so the record keeps 32812. The underscore keeps its short name
  // apart from that of the other record.
  EXPECT_STREQ(both->GetSemShortName(32812), "ObjectIdent_");
  EXPECT_EQ(both->IsModify(), 0);  // what opening makes is no change
  // Widths apply to an editable classifier.
  EXPECT_EQ(Width(both.get(), 32799), 64);
  EXPECT_EQ(Width(both.get(), 31001), 18);
  EXPECT_EQ(Decimals(both.get(), 32800), 0);

  // Adds the standard semantics that are absent. 4 and 9 come from the file and keep their names.
  EXPECT_EQ(both->AppendStandardSemantic(), 1);
  EXPECT_STREQ(both->GetSemShortName(4), "DEPTH");  // present ones are kept
  EXPECT_STREQ(both->GetSemName(9), "Name");
  EXPECT_STREQ(both->GetSemShortName(32768), "DocFile");
  EXPECT_STREQ(both->GetSemShortName(32770), "MapFile");
  EXPECT_EQ(both->GetSemType(32770), 13);
}

TEST(RscEditSemantics, ShortAndFullNames) {
  OpenedRsc rsc(QueryClassifier(), 0, "sem_names");
  ASSERT_TRUE(rsc.ok());
  TMapRsc* r = rsc.get();
  // The name is trimmed and compared without regard to case, so it matches DEPTH of semantic 4.
  EXPECT_EQ(r->SetSemShortName(7, "  depth ", 0), 0);  // another semantic has it
  EXPECT_EQ(r->SetSemShortName(7777, "X", 0), 0);
  EXPECT_EQ(r->Error(), 60105);
  ASSERT_EQ(r->SetSemShortName(7, "  VeryLongShortNameOfWidth ", 1), 1);
  // The 8-bit short name is cut to 15 characters, while the Unicode one read below keeps all 24.
  EXPECT_STREQ(r->GetSemShortName(7), "VeryLongShortNa");
  char16_t buffer[64];
  EXPECT_GT(r->GetSemShortNameUn(7, buffer, sizeof buffer), 0);
  EXPECT_EQ(std::u16string(buffer), u"VeryLongShortNameOfWidth");
  // Six letters and the terminator make 14 bytes. The 8-bit short name is replaced in the same
  // call.
  EXPECT_EQ(r->SetSemShortNameUn(7, u"Ширина", 1), 14);
  EXPECT_STREQ(r->GetSemShortName(7), "\xD8\xE8\xF0\xE8\xED\xE0");
  std::u16string big(600, u'x');
  // A name of 600 letters is refused outright, not cut.
  EXPECT_EQ(r->SetSemShortNameUn(7, big.c_str(), 0), 0);
  // 21 letters and the terminator give 22 units, or 44 bytes; the size query returns the same
  // number.
  EXPECT_EQ(r->SetSemanticFullNameUn(7, u"Ширина проезжей части"), 44);
  EXPECT_EQ(r->GetSemanticFullNameSizeUn(7), 44);
  // Reading the full name returns 1 for success, not a size. A caller who needs the length has to
  // use the size query.
  EXPECT_EQ(r->GetSemanticFullNameUn(7, buffer, sizeof buffer), 1);
  EXPECT_EQ(std::u16string(buffer), u"Ширина проезжей части");
  r->DeleteSemanticFullNameUn(7);
  EXPECT_EQ(r->GetSemanticFullNameSizeUn(7), 0);
}

}  // namespace
}  // namespace kst::test
