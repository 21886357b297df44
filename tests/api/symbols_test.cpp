// Reads the dynamic symbol table of the built library and checks that every
// name of the export lists (tests/exports/*.txt, one name a line, '#' starts a
// comment) is defined there with default visibility.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

std::set<std::string> ReadDynamicSymbols(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> file((std::istreambuf_iterator<char>(in)), {});
  std::set<std::string> names;
  if (file.size() < sizeof(Elf64_Ehdr)) return names;
  Elf64_Ehdr eh;
  std::memcpy(&eh, file.data(), sizeof eh);
  if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64) return names;
  if (eh.e_shoff + static_cast<uint64_t>(eh.e_shnum) * sizeof(Elf64_Shdr) > file.size()) return names;
  std::vector<Elf64_Shdr> sections(eh.e_shnum);
  std::memcpy(sections.data(), file.data() + eh.e_shoff, eh.e_shnum * sizeof(Elf64_Shdr));
  for (const auto& sh : sections) {
    if (sh.sh_type != SHT_DYNSYM || sh.sh_link >= sections.size()) continue;
    const auto& strtab = sections[sh.sh_link];
    if (sh.sh_offset + sh.sh_size > file.size() || strtab.sh_offset + strtab.sh_size > file.size()) continue;
    size_t count = sh.sh_size / sizeof(Elf64_Sym);
    for (size_t i = 0; i < count; ++i) {
      Elf64_Sym sym;
      std::memcpy(&sym, file.data() + sh.sh_offset + i * sizeof(Elf64_Sym), sizeof sym);
      if (sym.st_shndx == SHN_UNDEF || sym.st_name >= strtab.sh_size) continue;
      int bind = ELF64_ST_BIND(sym.st_info);
      if (bind != STB_GLOBAL && bind != STB_WEAK) continue;
      if (ELF64_ST_VISIBILITY(sym.st_other) != STV_DEFAULT) continue;
      const char* name = file.data() + strtab.sh_offset + sym.st_name;
      names.insert(std::string(name, strnlen(name, strtab.sh_size - sym.st_name)));
    }
  }
  return names;
}

struct ListedName {
  std::string name;
  std::string list;
};

std::vector<ListedName> ReadExportLists() {
  std::vector<ListedName> result;
  for (const auto& entry : std::filesystem::directory_iterator(KST_EXPORTS_DIR)) {
    if (entry.path().extension() != ".txt") continue;
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      auto hash = line.find('#');
      if (hash != std::string::npos) line.erase(hash);
      auto first = line.find_first_not_of(" \t\r");
      if (first == std::string::npos) continue;
      auto last = line.find_last_not_of(" \t\r");
      result.push_back({line.substr(first, last - first + 1), entry.path().filename().string()});
    }
  }
  return result;
}

TEST(ExportedSymbols, EveryListedFunctionIsExported) {
  auto symbols = ReadDynamicSymbols(KST_LIBRARY_FILE);
  ASSERT_FALSE(symbols.empty()) << "no dynamic symbols read from " << KST_LIBRARY_FILE;
  auto listed = ReadExportLists();
  std::set<std::string> seen;
  for (const auto& item : listed) {
    EXPECT_TRUE(symbols.count(item.name)) << item.name << " (" << item.list << ") is not exported";
    EXPECT_TRUE(seen.insert(item.name).second) << item.name << " is listed twice";
  }
}

TEST(ExportedSymbols, InternalHelpersStayHidden) {
  auto symbols = ReadDynamicSymbols(KST_LIBRARY_FILE);
  // The process-wide helpers of the text layer are internal.
  for (const auto& name : symbols) EXPECT_EQ(name.find("Utf8ToUtf16"), std::string::npos) << name;
}

}  // namespace
