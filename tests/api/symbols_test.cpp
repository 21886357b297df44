// Reads the dynamic symbol table of the built library and compares it with
// the export list that the build writes from the headers (export_list.cpp):
// every C function and datum that a header declares with KST_API is defined
// there with default visibility, every exported C function is declared by a
// header, and kstmap.h gathers every header of the exported interface.
// It also reads the sources of the subsystem folders: the wrappers of one
// header are in one file, kst_<header>_api.cpp, so the header's name finds them.
// Exported C++ classes (mangled "_Z..." names) are outside this comparison.
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// A defined symbol of default visibility, global or weak.
struct Symbol {
  bool function = false;  // code (STT_FUNC or an indirect function), else data
};

std::map<std::string, Symbol> ReadDynamicSymbols(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> file((std::istreambuf_iterator<char>(in)), {});
  std::map<std::string, Symbol> names;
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
      int type = ELF64_ST_TYPE(sym.st_info);
      names[std::string(name, strnlen(name, strtab.sh_size - sym.st_name))].function =
          type == STT_FUNC || type == STT_GNU_IFUNC;
    }
  }
  return names;
}

// Names of the exported C interface as the headers give them.
struct ExportList {
  std::map<std::string, std::string> functions;  // name -> header
  std::map<std::string, std::string> data;
  std::set<std::string> headers;   // every api header
  std::set<std::string> gathered;  // the api headers kstmap.h reaches
};

ExportList ReadExportList() {
  ExportList list;
  std::ifstream in(KST_EXPORT_LIST_FILE);
  std::string kind, name, header;
  while (in >> kind >> name >> header) {
    if (kind == "F") list.functions[name] = header;
    if (kind == "D") list.data[name] = header;
    if (kind == "A") list.headers.insert(header);
    if (kind == "G") list.gathered.insert(header);
  }
  return list;
}

// The text with comments blanked, so a name in a comment is not read as code.
std::string WithoutComments(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, 2, "//") == 0) {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (text.compare(i, 2, "/*") == 0) {
      size_t end = text.find("*/", i + 2);
      i = end == std::string::npos ? text.size() : end + 2;
      out += ' ';
    } else {
      out += text[i++];
    }
  }
  return out;
}

// The names of the functions a source file defines with KST_API.
std::vector<std::string> DefinedApiFunctions(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string code = WithoutComments(std::string(std::istreambuf_iterator<char>(in), {}));
  std::vector<std::string> names;
  for (size_t at = code.find("KST_API"); at != std::string::npos; at = code.find("KST_API", at + 7)) {
    size_t stop = code.find_first_of("(;{", at);
    if (stop == std::string::npos || code[stop] != '(') continue;
    size_t end = stop;
    while (end > at && std::isspace(static_cast<unsigned char>(code[end - 1]))) --end;
    size_t begin = end;
    while (begin > at && (std::isalnum(static_cast<unsigned char>(code[begin - 1])) || code[begin - 1] == '_')) --begin;
    if (begin < end) names.push_back(code.substr(begin, end - begin));
  }
  return names;
}

// The wrapper file named after an api header: "kstmap/objmetric.h" gives
// "kst_objmetric_api.cpp", "kstplatform.h" gives "kst_platform_api.cpp".
std::string WrapperFileOf(const std::string& header) {
  std::string stem = std::filesystem::path(header).stem().string();
  if (header.find('/') == std::string::npos && stem.rfind("kst", 0) == 0) stem = stem.substr(3);
  return "kst_" + stem + "_api.cpp";
}

class ExportedSymbols : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(symbols_.empty()) << "no dynamic symbols read from " << KST_LIBRARY_FILE;
    ASSERT_FALSE(list_.functions.empty()) << "no exported functions read from " << KST_EXPORT_LIST_FILE;
  }
  static inline std::map<std::string, Symbol> symbols_ = ReadDynamicSymbols(KST_LIBRARY_FILE);
  static inline ExportList list_ = ReadExportList();
};

TEST_F(ExportedSymbols, EveryDeclaredNameIsExported) {
  for (const auto& [name, header] : list_.functions) {
    auto found = symbols_.find(name);
    EXPECT_TRUE(found != symbols_.end() && found->second.function)
        << name << " (" << header << ") is not an exported function";
  }
  for (const auto& [name, header] : list_.data) {
    auto found = symbols_.find(name);
    EXPECT_TRUE(found != symbols_.end() && !found->second.function)
        << name << " (" << header << ") is not an exported datum";
  }
}

TEST_F(ExportedSymbols, EveryExportedFunctionIsDeclared) {
  // C++ names (mangled, "_Z...") are the exported classes' own; the rest
  // are C functions, which a header must declare.
  for (const auto& [name, symbol] : symbols_) {
    if (!symbol.function || name.rfind("_Z", 0) == 0 || name == "_init" || name == "_fini") continue;
    EXPECT_TRUE(list_.functions.count(name)) << name << " is exported but no header under api/ declares it";
  }
}

TEST_F(ExportedSymbols, ListClassMembersThatHostsCallAreExported) {
  // Hosts build their own lists on these classes: their members are part of
  // the binary interface.
  static const char* const kMembers[] = {
      "_ZN14THandleListKstC1Ei",       "_ZN14THandleListKstD1Ev",       "_ZN14THandleListKst6AppendEPv",
      "_ZN14THandleListKst6InsertEPvi", "_ZN14THandleListKst6DeleteEi",  "_ZN14THandleListKst12DeleteByItemEPv",
      "_ZN14THandleListKst5CheckEPv",  "_ZN14THandleListKst4ItemEi",    "_ZN14THandleListKst4LockEv",
      "_ZN14THandleListKst6UnLockEv",  "_ZN14TSimpleListKstC1Ejj",      "_ZN14TSimpleListKstD1Ev",
      "_ZN14TSimpleListKst6AppendEPKvj", "_ZNK14TSimpleListKst4ItemEj", "_ZN14TSimpleListKst4LockEv",
      "_ZN14TSimpleListKst6UnLockEv",
  };
  for (const char* name : kMembers) EXPECT_TRUE(symbols_.count(name)) << name << " is not exported";
}

TEST_F(ExportedSymbols, ThreeDLibraryFileAccessorsAreExported) {
  // Every member of the 3D library file and the shared table's path are
  // part of the binary interface, the simple accessors included.
  static const char* const kMembers[] = {
      "_ZNK3kst8TP3DFile7GetHeadEv",
      "_ZNK3kst8TP3DFile7GetPathEv",
      "_ZNK3kst8TP3DFile12GetWriteFlagEv",
      "_ZNK3kst8TP3DFile11GetEditFlagEv",
      "_ZN3kst8TP3DFile11SetEditFlagEv",
      "_ZN3kst8TP3DFile13ClearEditFlagEv",
      "_ZNK3kst8TP3DFile16GetLastErrorFlagEv",
      "_ZN3kst8TP3DFile18ClearLastErrorFlagEv",
      "_ZN3kst8TP3DFile16SetLastErrorFlagEi",
      "_ZNK3kst8TP3DFile20GetObjParamRealCountEv",
      "_ZNK3kst8TP3DFile19GetTextureRealCountEv",
      "_ZNK3kst8TP3DFile23GetOtherRecordRealCountEv",
      "_ZNK3kst8TP3DFile16GetObjParamReferEj",
      "_ZNK3kst9TP3DTable7GetPathEi",
  };
  for (const char* name : kMembers) EXPECT_TRUE(symbols_.count(name)) << name << " is not exported";
}

TEST_F(ExportedSymbols, LayerChainRecordMembersAreExported) {
  // The raster and matrix layer records and their chain heads, construction
  // and copying included, are part of the binary interface.
  static const char* const kMembers[] = {
      "_ZN3kst8RMFCHAINC1Ev",           "_ZN3kst8RMFCHAIND1Ev",          "_ZN3kst8RMFCHAINC1ERKS0_",
      "_ZN3kst8RMFCHAINaSERKS0_",       "_ZNK3kst8RMFCHAIN9IsRmfEditEv", "_ZNK3kst8RMFCHAIN9IsRmfViewEv",
      "_ZNK3kst8RMFCHAIN9UserLabelEv",  "_ZNK3kst8RMFCHAIN11ElementSizeEv", "_ZNK3kst8RMFCHAIN10FileLengthEv",
      "_ZNK3kst8RMFCHAIN14CheckColorViewEj", "_ZNK3kst8RMFCHAIN7GetNameEv", "_ZNK3kst8RMFCHAIN14MinHeightValueEv",
      "_ZNK3kst8RMFCHAIN14MaxHeightValueEv", "_ZN3kst9CHAININFOC1Ev",     "_ZN3kst9CHAININFOC1ERKS0_",
      "_ZN3kst9CHAININFOaSERKS0_",      "_ZN3kst9CHAININFOD1Ev",         "_ZNK3kst9CHAININFO4FindEi",
      "_ZN3kst8MTLCHAINC1Ev",           "_ZN3kst8MTLCHAINC1ERKS0_",      "_ZN3kst8MTLCHAINaSERKS0_",
      "_ZN3kst8MTLCHAIND1Ev",
  };
  for (const char* name : kMembers) EXPECT_TRUE(symbols_.count(name)) << name << " is not exported";
}

TEST_F(ExportedSymbols, KstmapGathersEveryHeader) {
  ASSERT_FALSE(list_.headers.empty());
  for (const std::string& header : list_.headers)
    EXPECT_TRUE(list_.gathered.count(header)) << "api/" << header << " is not included by kstmap.h";
}

TEST_F(ExportedSymbols, EachHeaderHasOneWrapperFileNamedAfterIt) {
  namespace fs = std::filesystem;
  std::map<std::string, std::set<std::string>> filesOfHeader;
  std::string folders = KST_SOURCE_FOLDERS;
  for (size_t start = 0; start < folders.size();) {
    size_t comma = std::min(folders.find(',', start), folders.size());
    fs::path folder = fs::path(KST_SOURCE_DIR) / folders.substr(start, comma - start);
    start = comma + 1;
    std::error_code error;
    if (!fs::is_directory(folder, error)) continue;
    for (const auto& item : fs::directory_iterator(folder)) {
      if (item.path().extension() != ".cpp") continue;
      std::string file = item.path().lexically_relative(KST_SOURCE_DIR).generic_string();
      for (const std::string& name : DefinedApiFunctions(item.path())) {
        auto declared = list_.functions.find(name);
        if (declared == list_.functions.end()) continue;  // the symbol comparison reports it
        EXPECT_EQ(item.path().filename().string(), WrapperFileOf(declared->second))
            << name << " of " << declared->second << " is defined in " << file;
        filesOfHeader[declared->second].insert(file);
      }
    }
  }
  ASSERT_FALSE(filesOfHeader.empty()) << "no wrapper found under " << KST_SOURCE_DIR;
  for (const auto& [header, files] : filesOfHeader) {
    std::string all;
    for (const std::string& file : files) all += " " + file;
    EXPECT_EQ(files.size(), 1u) << header << " has its wrappers in" << all;
  }
}

TEST_F(ExportedSymbols, InternalHelpersStayHidden) {
  // The process-wide helpers of the text layer are internal.
  for (const auto& [name, symbol] : symbols_) EXPECT_EQ(name.find("Utf8ToUtf16"), std::string::npos) << name;
}

}  // namespace
