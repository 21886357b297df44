// Header attributes and wide semantics of an object handle on a map with a
// classifier: values from wide text by the semantic's type, the view flag
// of service semantics, own visibility bounds and the layer of objects
// drawn by their own description.
#include <gtest/gtest.h>

#include <string>

#include "objects/fake_map.h"

namespace kst::test {
namespace {

class ObjectAttributes : public FakeMapTest {
 protected:
  ObjectAttributes() { info_.CreateObject(map_.map(), 1, int(kIdDouble2), 0); }
  std::u16string Wide(int n) {
    char16_t buffer[400] = {};
    return info_.SemanticValueUnicode(n, buffer, sizeof buffer) ? std::u16string(buffer) : u"<null>";
  }
  TObjectInfo info_;
};

TEST_F(ObjectAttributes, WideValuesByType) {
  const std::u16string longText(300, u'w');
  struct {
    int code;
    std::u16string text;
    int unicode;            // stored as UTF-16
    std::u16string stored;  // read back as wide text
  } cases[] = {
      {22, u"plain", 0, u"plain"},             // fits the 8-bit form
      {22, u"\u4e16\u754c", 1, u"\u4e16\u754c"},  // text type: kept as UTF-16
      {22, longText, 1, longText},               // too long for the 8-bit path
      {24, u"x\u4e16", 1, u"x\u4e16"},
      {21, u"Forest", 0, u"Forest"},            // a list value by its name
  };
  for (const auto& c : cases) {
    info_.DeleteSemantic(-1);
    int n = info_.AppendSemanticUnicode(c.code, c.text.c_str(), 0);
    ASSERT_EQ(n, 1) << c.code;
    EXPECT_EQ(info_.IsSemanticUnicode(1), c.unicode) << c.code;
    if (c.code == 21) {
      EXPECT_EQ(info_.SemanticLongValue(1), 3.0);
    } else if (c.text.size() > 255) {
      std::u16string read = Wide(1);
      EXPECT_GE(read.size(), 126u);
      EXPECT_EQ(c.text.compare(0, read.size(), read), 0);
    } else {
      EXPECT_EQ(Wide(1), c.stored) << c.code;
    }
  }
  // A number's text outside the 8-bit set is converted and read as a number.
  info_.DeleteSemantic(-1);
  ASSERT_EQ(info_.AppendSemanticUnicode(20, u"4\u4e16", 0), 1);
  EXPECT_EQ(info_.IsSemanticUnicode(1), 0);
  // A size cuts the text.
  info_.DeleteSemantic(-1);
  ASSERT_EQ(info_.AppendSemanticUnicode(22, u"\u4e16\u754c\u4e16", 4), 1);
  EXPECT_EQ(Wide(1), u"\u4e16");
}

TEST_F(ObjectAttributes, ServiceSemanticsMarkTheViewBySemantics) {
  for (const char16_t* text : {u"red", u"\u4e16"}) {
    info_.Head()->State = 0;
    ASSERT_NE(info_.AppendSemanticUnicode(31005, text, 0), 0);
    EXPECT_NE(info_.Head()->State & kStateBySemantic, 0);
  }
  EXPECT_EQ(info_.ShowObjectBySemantic(2), 0);
  EXPECT_EQ(info_.Head()->State & kStateBySemantic, 0);
  EXPECT_EQ(info_.ShowObjectBySemantic(1), 1);
  EXPECT_NE(info_.Head()->State & kStateBySemantic, 0);
}

TEST_F(ObjectAttributes, OwnBoundsBeyondTheScaleRow) {
  TMapRsc* rsc = info_.Resource();
  ASSERT_NE(rsc, nullptr);
  EXPECT_EQ(info_.SetOwnTopScale(2000000000), rsc->GetScaleItem(15));
  EXPECT_EQ(info_.Desc().Top(), 15);
  EXPECT_EQ(info_.SetOwnBotScale(2000000000), rsc->GetScaleItem(0));
  EXPECT_EQ(info_.Desc().Bot(), 0);
  EXPECT_EQ(info_.BotTopUniqueness(), 1);
  // Just below an entry and a half: that entry for the top, and for the
  // bottom the entry whose one and a half reaches the scale.
  int e = rsc->GetScaleItem(5);
  EXPECT_EQ(info_.SetOwnTopScale(e + e / 2 - 1), e);
  EXPECT_EQ(info_.SetOwnBotScale(e + e / 2), e);
  EXPECT_EQ(info_.Desc().Bot(), 5);
}

TEST_F(ObjectAttributes, LayerOnlyForObjectsDrawnByTheirOwnDescription) {
  ASSERT_NE(info_.DescribeObject(20, 0), 0);
  EXPECT_EQ(info_.SetSegmentNumber(3), 0);
  ASSERT_EQ(info_.RegisterDrawObject(1, 0), 1);
  EXPECT_EQ(info_.SetSegmentNumber(3), 1);
  EXPECT_EQ(info_.SegmentNumber(), 3);
  EXPECT_EQ(info_.SetSegmentNumber(-1), 0);
  EXPECT_EQ(info_.SegmentNumber(), 3);
}

}  // namespace
}  // namespace kst::test
