// Label texts of an object handle: the 8-bit and UTF-16 forms across
// subobjects, alignment kept through a change of form, and the label size
// from the object's own text element.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kstmap/signrecords.h"
#include "objects/kst_objattr.h"
#include "objects/kst_objinfo.h"

namespace kst {
namespace {

// A handle without map holding a label of `subjects` subobjects, each with
// two points and the 8-bit text "t<n>".
void Label(TObjectInfo& info, int subjects) {
  ASSERT_NE(info.CreateObject(nullptr, 1, int(kIdDouble2), 1), 0);
  info.Desc().Local(kLocalTitle);
  for (int n = 0; n < subjects; ++n) {
    if (n) {
      ASSERT_NE(info.Metric().CreateSubject(), 0);
    }
    info.Metric().AppendPointSubject(n, n, 0);
    info.Metric().AppendPointSubject(n, n, 5);
    std::string text = "t" + std::to_string(n);
    ASSERT_NE(info.PutText(text.c_str(), n), nullptr);
  }
}

std::u16string Wide(TObjectInfo& info, int n) {
  char16_t buffer[64] = {};
  return LabelTextUn(info, buffer, sizeof buffer, n) ? std::u16string(buffer) : u"<none>";
}

TEST(ObjectLabel, WideTextInOneSubobjectTurnsEveryTextWide) {
  TObjectInfo info;
  Label(info, 3);
  ASSERT_NE(info.PutTextHorizontalAlign(6, 0), 0);
  // A text the 8-bit set holds stays 8-bit in subobject 0.
  ASSERT_NE(info.PutTextUnicode(u"plain", 0), nullptr);
  EXPECT_EQ(info.IsUnicodeText(), 0);
  ASSERT_NE(info.PutTextUnicode(u"\u4e16\u754c", 2), nullptr);
  EXPECT_EQ(info.IsUnicodeText(), 1);
  EXPECT_EQ(Wide(info, 0), u"plain");
  EXPECT_EQ(Wide(info, 1), u"t1");
  EXPECT_EQ(Wide(info, 2), u"\u4e16\u754c");
  EXPECT_EQ(info.GetTextHorizontalAlign(0), 6);
  // An 8-bit text put into a wide metric of several subobjects leaves the
  // others readable.
  ASSERT_NE(info.PutText("new", 0), nullptr);
  EXPECT_EQ(info.IsUnicodeText(), 1);
  EXPECT_EQ(Wide(info, 0), u"new");
  EXPECT_EQ(Wide(info, 2), u"\u4e16\u754c");
  char text[16];
  EXPECT_EQ(LabelText(info, text, sizeof text, 1), 1);
  EXPECT_STREQ(text, "t1");
  EXPECT_EQ(info.PutTextUnicode(u"x", 3), nullptr);
  EXPECT_EQ(info.PutTextUnicode(nullptr, 0), nullptr);
}

TEST(ObjectLabel, PlainTextIntoALaterSubobjectTurnsEveryTextWide) {
  TObjectInfo info;
  Label(info, 2);
  ASSERT_NE(info.PutTextUnicode(u"plain", 1), nullptr);
  EXPECT_EQ(info.IsUnicodeText(), 1);
  EXPECT_EQ(Wide(info, 0), u"t0");
  EXPECT_EQ(Wide(info, 1), u"plain");
}

TEST(ObjectLabel, SingleLabelSwitchesForm) {
  TObjectInfo info;
  Label(info, 1);
  ASSERT_NE(info.PutTextUnicode(u"\u4e16", 0), nullptr);
  EXPECT_EQ(info.IsUnicodeText(), 1);
  EXPECT_EQ(Wide(info, 0), u"\u4e16");
  // Too small buffers: nothing for a wide buffer of one character, a cut
  // and terminated text otherwise.
  char16_t one[1] = {u'x'};
  EXPECT_EQ(LabelTextUn(info, one, 2, 0), 0);
  char small[2] = {'x', 'x'};
  EXPECT_EQ(LabelText(info, small, 2, 0), 1);
  EXPECT_EQ(small[1], 0);
}

TEST(ObjectLabel, HeightFromOwnTextElement) {
  TObjectInfo info;
  Label(info, 1);
  IMGTEXT sign{};
  sign.Height = 1800;
  sign.FontIndex = 1;
  ASSERT_EQ(info.AppendDraw(142, reinterpret_cast<const char*>(&sign)), 1);
  EXPECT_EQ(info.GetTextHeightMkm(), 1800);
  info.Desc().Local(kLocalPoint);
  EXPECT_EQ(info.GetTextHeightMkm(), 0);
  EXPECT_EQ(info.GetTextLengthMkm(0), 0);
  info.Desc().Local(kLocalMixed);
  sign.Flags = 1;
  ASSERT_EQ(info.AppendDraw(142, reinterpret_cast<const char*>(&sign)), 2);
  EXPECT_EQ(info.GetTextHeightMkm(), 0);
}

TEST(ObjectLabel, LengthOfANamedFontTextLeavesTheDescriptionAlone) {
  TObjectInfo info;
  Label(info, 1);
  IMGTEXT sign{};
  sign.Height = 1800;
  sign.FontIndex = 1;
  sign.Reserve2 = 7;
  // The named-font element carries the face name behind the text record.
  char parameters[256] = {};
  std::memcpy(parameters, &sign, sizeof sign);
  ASSERT_EQ(info.AppendDraw(152, parameters), 1);
  const int changed = info.IsDirty();
  info.GetTextLengthMkm(0);
  IMGTEXT after{};
  std::memcpy(&after, info.DrawParameters(1), sizeof after);
  EXPECT_EQ(after.Reserve2, 7) << "the font byte is measured on a copy";
  EXPECT_EQ(info.IsDirty(), changed);
}

}  // namespace
}  // namespace kst
