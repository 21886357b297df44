// Face names to font files: a fixed-pitch name resolves to a fixed-pitch
// font with the ASCII characters whatever families the machine's font
// configuration prefers.
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <string>

#include "platform/kst_font.h"
#include "platform/kst_font_face.h"

namespace kst {
namespace {

// Makes a font configuration of the given fonts current for one scope (no
// aliases, no generic families), then restores the machine's own.
class ScopedFontConfig {
 public:
  ScopedFontConfig(const char* rules, std::initializer_list<std::string> files) {
    FindFontFile("", false, nullptr);  // the library's own start of fontconfig
    saved_ = FcConfigReference(nullptr);
    config_ = FcConfigCreate();
    const std::string xml = std::string("<?xml version=\"1.0\"?><fontconfig>") + rules + "</fontconfig>";
    ok_ = saved_ && config_ && FcConfigParseAndLoadFromMemory(config_, reinterpret_cast<const FcChar8*>(xml.c_str()), FcTrue);
    for (const std::string& f : files) ok_ = ok_ && FcConfigAppFontAddFile(config_, reinterpret_cast<const FcChar8*>(f.c_str()));
    ok_ = ok_ && FcConfigSetCurrent(config_);
  }
  ~ScopedFontConfig() {
    if (saved_) FcConfigSetCurrent(saved_);
    if (saved_) FcConfigDestroy(saved_);
    if (config_) FcConfigDestroy(config_);
  }
  ScopedFontConfig(const ScopedFontConfig&) = delete;
  ScopedFontConfig& operator=(const ScopedFontConfig&) = delete;
  bool ok() const { return ok_; }

 private:
  FcConfig* saved_ = nullptr;
  FcConfig* config_ = nullptr;
  bool ok_ = false;
};

bool FixedWidth(const std::string& name) {
  std::lock_guard<std::recursive_mutex> lock(FontLock());
  FT_Face face = OpenFace(name, false);
  if (!face) return false;
  const bool fixed = FT_IS_FIXED_WIDTH(face);
  FT_Done_Face(face);
  return fixed;
}

TEST(FontFiles, FixedPitchNamesTakeAFixedPitchFontTheConfigurationDoesNotAlias) {
  int index = 0;
  const std::string sans = FindFontFile("DejaVu Sans", false, &index);
  const std::string mono = FindFontFile("DejaVu Sans Mono", false, &index);
  ASSERT_FALSE(sans.empty());
  ASSERT_NE(mono, sans);
  // The monospace font under a family name that nothing points to: a
  // fixed-pitch name not installed would fall to the proportional one.
  ScopedFontConfig config(
      "<match target=\"scan\"><test name=\"family\"><string>DejaVu Sans Mono</string></test>"
      "<edit name=\"family\" mode=\"assign_replace\"><string>Plain Columns</string></edit></match>",
      {sans, mono});
  ASSERT_TRUE(config.ok());
  for (const char* name : {"Courier", "Courier New", "Lucida Console", "consolas"}) {
    EXPECT_EQ(FindFontFile(name, false, &index), mono) << name;
    EXPECT_TRUE(FixedWidth(name)) << name;
  }
  // Proportional names keep fontconfig's choice.
  EXPECT_EQ(FindFontFile("Arial", false, &index), sans);
  EXPECT_EQ(FindFontFile("", false, &index), sans);
  EXPECT_FALSE(FixedWidth("Times New Roman"));
}

TEST(FontFiles, FixedPitchNamesKeepAMatchThatServesThem) {
  int index = 0;
  const std::string sans = FindFontFile("DejaVu Sans", false, &index);
  const std::string mono = FindFontFile("DejaVu Sans Mono", false, &index);
  ASSERT_FALSE(sans.empty());
  // An alias of the configuration that leads to a monospace font is kept.
  ScopedFontConfig config(
      "<alias binding=\"same\"><family>Lucida Console</family><prefer><family>DejaVu Sans Mono</family></prefer>"
      "</alias>",
      {sans, mono});
  ASSERT_TRUE(config.ok());
  EXPECT_EQ(FindFontFile("Lucida Console", false, &index), mono);
  EXPECT_EQ(FindFontFile("Courier", false, &index), mono);
  // Without any fixed-pitch font a fixed-pitch name still gets a font.
  ScopedFontConfig only("", {sans});
  ASSERT_TRUE(only.ok());
  EXPECT_EQ(FindFontFile("Courier", false, &index), sans);
}

}  // namespace
}  // namespace kst
