// A settings file read as the library reads its own: every section the
// text names, every key of it as text and as a number.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/kst_ini.h"
#include "kst_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 18)) return 0;
  const std::string path = kst::fuzz::WriteInput(data, size, "input.ini");
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Section names and keys as the text gives them, a few dozen at most.
  std::vector<std::string> sections, keys;
  for (size_t at = 0; at < text.size() && sections.size() < 16;) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (line.size() > 2 && line[0] == '[' && line.find(']') != std::string::npos)
      sections.push_back(line.substr(1, line.find(']') - 1));
    else if (size_t eq = line.find('='); eq != std::string::npos && keys.size() < 32)
      keys.push_back(line.substr(0, eq));
    at = end + 1;
  }
  sections.push_back("");
  const std::u16string wide = kst::fuzz::Wide(path);
  for (const std::string& section : sections) {
    TIniProfile profile(section.c_str(), wide.c_str(), 0);
    char buffer[256];
    char16_t wideBuffer[128];
    for (const std::string& key : keys) {
      profile.GetValueByKey(key.c_str());
      profile.GetInt(key.c_str(), -1);
      profile.GetString(key.c_str(), buffer, sizeof buffer, "");
      profile.GetString(key.c_str(), wideBuffer, 128, "");
      int number = 0;
      profile.GetNumberByKey(key.c_str(), number);
    }
  }
  kst::fuzz::Clean();
  return 0;
}
