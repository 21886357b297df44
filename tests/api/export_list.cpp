// Writes the export list of the library from its headers, so the exported
// names are declared in one place and the symbol test compares the built
// library with them. Run at build time:
//
//   kst_export_list <output> <api folder>
//
// Each line of the output is a kind, a name and the header that declares it:
//   F name header   exported C function (KST_API ... name(...);)
//   D name header   exported C data     (KST_API extern ... name[...];)
//   A - header      a header of the api folder
//   G - header      an api header that kstmap.h gathers (directly or not)
// Header paths are relative to the api folder. A declaration that cannot be read ends the run
// with a message naming it, so the build fails instead of the list.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The text with comments, string and character literals blanked (newlines
// kept) and preprocessor lines removed.
std::string CodeOnly(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  bool lineStart = true;
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      size_t end = text.find("*/", i + 2);
      end = end == std::string::npos ? text.size() : end + 2;
      for (size_t k = i; k < end; ++k) out += text[k] == '\n' ? '\n' : ' ';
      i = end;
      continue;
    }
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    if (c == '"' || c == '\'') {
      out += ' ';
      for (++i; i < text.size() && text[i] != c && text[i] != '\n'; ++i) {
        if (text[i] == '\\') ++i;
      }
      ++i;
      continue;
    }
    if (lineStart && c == '#') {
      // A directive runs to the end of the line, continued by backslashes.
      while (i < text.size() && text[i] != '\n') {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        ++i;
      }
      continue;
    }
    if (c == '\n') {
      lineStart = true;
    } else if (!std::isspace(static_cast<unsigned char>(c))) {
      lineStart = false;
    }
    out += c;
    ++i;
  }
  return out;
}

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Identifiers and single punctuation characters.
std::vector<std::string> Tokens(const std::string& code) {
  std::vector<std::string> tokens;
  for (size_t i = 0; i < code.size();) {
    if (std::isspace(static_cast<unsigned char>(code[i]))) {
      ++i;
    } else if (IsWordChar(code[i])) {
      size_t start = i;
      while (i < code.size() && IsWordChar(code[i])) ++i;
      tokens.push_back(code.substr(start, i - start));
    } else {
      tokens.push_back(std::string(1, code[i++]));
    }
  }
  return tokens;
}

bool IsIdentifier(const std::string& token) {
  return !token.empty() && (std::isalpha(static_cast<unsigned char>(token[0])) || token[0] == '_');
}

struct Entry {
  char kind;
  std::string name;
  std::string header;
};

[[noreturn]] void Fail(const std::string& header, const std::string& what) {
  std::fprintf(stderr, "export list: %s: %s\n", header.c_str(), what.c_str());
  std::exit(1);
}

// The declarations that follow KST_API: up to the ';' or '{' outside
// parentheses. A function's name stands before its first '(' (after
// attributes are dropped); a datum's before its '[', '=' or ';'.
void ReadApiDeclarations(const std::string& header, const std::vector<std::string>& tokens,
                         std::vector<Entry>& entries) {
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i] != "KST_API") continue;
    std::vector<std::string> decl;
    int depth = 0;
    size_t k = i + 1;
    for (; k < tokens.size(); ++k) {
      const std::string& t = tokens[k];
      if (depth == 0 && (t == ";" || t == "{")) break;
      if (t == "(") ++depth;
      if (t == ")") --depth;
      if (t == "__attribute__" && k + 1 < tokens.size() && tokens[k + 1] == "(") {
        int inner = 0;
        for (++k; k < tokens.size(); ++k) {
          if (tokens[k] == "(") ++inner;
          if (tokens[k] == ")" && --inner == 0) break;
        }
        continue;
      }
      decl.push_back(t);
    }
    if (k == tokens.size()) Fail(header, "declaration after KST_API does not end");
    auto paren = std::find(decl.begin(), decl.end(), "(");
    if (paren != decl.end()) {
      if (paren == decl.begin() || !IsIdentifier(*(paren - 1)))
        Fail(header, "no function name before '(' after KST_API");
      entries.push_back({'F', *(paren - 1), header});
    } else {
      auto end = std::find_if(decl.begin(), decl.end(), [](const std::string& t) { return t == "[" || t == "="; });
      if (end == decl.begin() || !IsIdentifier(*(end - 1))) Fail(header, "no name in a KST_API declaration");
      entries.push_back({'D', *(end - 1), header});
    }
    i = k;
  }
}

// The quoted includes of a header, as written.
std::vector<std::string> QuotedIncludes(const std::string& text) {
  std::vector<std::string> names;
  size_t at = 0;
  while ((at = text.find("#include", at)) != std::string::npos) {
    at += 8;
    size_t open = text.find_first_not_of(" \t", at);
    if (open == std::string::npos || text[open] != '"') continue;
    size_t close = text.find('"', open + 1);
    if (close == std::string::npos) break;
    names.push_back(text.substr(open + 1, close - open - 1));
  }
  return names;
}

// The api headers reached from one header through quoted includes, each
// looked up beside the including header, then in the api folder.
void Gather(const fs::path& api, const fs::path& header, std::set<std::string>& reached) {
  std::string relative = fs::relative(header, api).generic_string();
  if (!reached.insert(relative).second) return;
  for (const std::string& name : QuotedIncludes(ReadFile(header))) {
    for (const fs::path& candidate : {header.parent_path() / name, api / name}) {
      std::error_code error;
      if (fs::is_regular_file(candidate, error)) {
        Gather(api, fs::weakly_canonical(candidate), reached);
        break;
      }
    }
  }
}

std::vector<fs::path> Headers(const fs::path& folder) {
  std::vector<fs::path> headers;
  std::error_code error;
  if (!fs::is_directory(folder, error)) return headers;
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    if (item.is_regular_file() && item.path().extension() == ".h") headers.push_back(item.path());
  }
  std::sort(headers.begin(), headers.end());
  return headers;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <output> <api folder>\n", argv[0]);
    return 2;
  }
  const fs::path api = fs::weakly_canonical(argv[2]);
  std::vector<Entry> entries;
  for (const fs::path& header : Headers(api)) {
    std::string relative = fs::relative(header, api).generic_string();
    entries.push_back({'A', "-", relative});
    ReadApiDeclarations(relative, Tokens(CodeOnly(ReadFile(header))), entries);
  }
  std::set<std::string> gathered;
  if (fs::exists(api / "kstmap.h")) Gather(api, api / "kstmap.h", gathered);
  for (const std::string& header : gathered) entries.push_back({'G', "-", header});

  std::map<std::string, std::string> declaredIn;
  for (const Entry& e : entries) {
    if (e.kind != 'F' && e.kind != 'D') continue;
    auto [it, added] = declaredIn.emplace(e.name, e.header);
    if (!added) Fail(e.header, e.name + " is declared also in " + it->second);
  }

  // Written through a temporary file, so a failed run leaves no list behind.
  const std::string output = argv[1];
  const std::string temporary = output + ".tmp";
  {
    std::ofstream out(temporary, std::ios::trunc);
    for (const Entry& e : entries) out << e.kind << ' ' << e.name << ' ' << e.header << '\n';
    if (!out) Fail(output, "cannot be written");
  }
  fs::rename(temporary, output);
  return 0;
}
