// The XML document: reading a file whole, creating one, writing it back,
// and editing its text in place.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/kst_folders.h"
#include "foundation/kst_xml.h"
#include "foundation/kst_xml_scan.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"

using namespace kst::xml;

namespace {

enum : uint32_t {
  kErrorMemory = 60001,
  kErrorRead = 60003,
  kErrorWrite = 60004,
  kErrorSize = 60005,
  kErrorOpen = 60006,
};

constexpr size_t kPathChars = 1023;
constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

std::u16string LimitedPath(const WCHAR* path) {
  return std::u16string(path, kst::WideLength(path, kPathChars));
}

std::u16string AnsiPath(const char* path) {
  std::u16string wide = kst::AnsiToUtf16(path);
  if (wide.size() > kPathChars) wide.resize(kPathChars);
  return wide;
}

std::string Utf8Of(const WCHAR* text) {
  return kst::Utf16ToUtf8(std::u16string_view(text, kst::WideLength(text)));
}

// Writes bytes over a file through a temporary file: 0, or the error code.
uint32_t WriteWhole(std::u16string_view path, std::string_view bytes) {
  kst::FileRewrite rewrite;
  if (!rewrite.Begin(path)) return kErrorOpen;
  if (!rewrite.Write(bytes.data(), bytes.size()) || !rewrite.Commit()) return kErrorWrite;
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Reading and writing

TXmlFileKst::~TXmlFileKst() { Close(); }

void TXmlFileKst::Empty() {
  std::free(Text);
  Text = nullptr;
  Size = Length = 0;
  Root.Name = Root.Start = Root.End = nullptr;
  Root.Count = -1;
  fromHostFolder_ = 0;
}

void TXmlFileKst::ResetRoot() {
  Root.Name = nullptr;
  Root.Start = Text;
  Root.End = Text && Length > 0 ? Text + Length - 1 : nullptr;
  Root.Count = 0;
}

uint32_t TXmlFileKst::ReadWhole(const WCHAR* path) {
  kst::FileHandle file(kst::OpenFile(path, kst::kAccessRead, kst::kShareReadWrite, kst::kOpenExisting));
  if (!file) return kErrorOpen;
  int64_t size = kst::FileSize(file.Get());
  if (size < 1 || size > INT32_MAX - 16) return kErrorSize;
  char* text = static_cast<char*>(std::calloc(static_cast<size_t>(size) + 16, 1));
  if (!text) return kErrorMemory;
  size_t done = 0;
  while (done < static_cast<size_t>(size)) {
    size_t got = 0;
    if (!kst::ReadFile(file.Get(), text + done, static_cast<size_t>(size) - done, &got) || got == 0) break;
    done += got;
  }
  if (done != static_cast<size_t>(size)) {
    std::free(text);
    return kErrorRead;
  }
  Text = text;
  Size = static_cast<int32_t>(size) + 16;
  Length = static_cast<int32_t>(size);
  return 0;
}

int TXmlFileKst::Open(const WCHAR* path) {
  // A copy first: path may be this document's own Path.
  std::u16string asked = path ? LimitedPath(path) : std::u16string();
  if (Changed) Commit();
  Empty();
  Error = 0;
  if (asked.empty()) {
    Error = kErrorOpen;
    return 0;
  }
  uint32_t code = ReadWhole(asked.c_str());
  bool fromHost = false;
  if (code == kErrorOpen) {
    std::u16string host = kst::ShellFolderUn();
    if (!host.empty()) {
      std::u16string other = host + std::u16string(kst::NameOf(asked));
      if (!kst::SameNameNoCase(other, asked)) {
        uint32_t second = ReadWhole(other.c_str());
        if (second != kErrorOpen) {
          code = second;
          fromHost = code == 0;
        }
      }
    }
  }
  if (code) {
    Error = code;
    return 0;
  }
  // The path asked for is kept even when the copy of the host program's
  // folder was read: edits are written there, never over that copy.
  std::fill(std::begin(Path), std::end(Path), 0);
  std::copy(asked.begin(), asked.end(), Path);
  fromHostFolder_ = fromHost ? 1 : 0;
  Root.Init(Text, Text + Length - 1);
  return 1;
}

int TXmlFileKst::Open(const char* path) {
  if (!path) return Open(static_cast<const WCHAR*>(nullptr));
  return Open(AnsiPath(path).c_str());
}

int TXmlFileKst::LoadFromStream(const char* data, int length) {
  if (!data || length < 1) return 0;
  if (Changed) Commit();
  if (length > INT32_MAX - 16) {
    Error = kErrorMemory;
    return 0;
  }
  char* text = static_cast<char*>(std::calloc(static_cast<size_t>(length) + 16, 1));
  if (!text) {
    Error = kErrorMemory;
    return 0;
  }
  std::memcpy(text, data, static_cast<size_t>(length));
  Empty();
  Error = 0;
  Text = text;
  Size = length + 16;
  Length = length;
  Root.Init(Text, Text + Length - 1);
  return 1;
}

int TXmlFileKst::Create(const WCHAR* path, const char* rootName, const char* attributes) {
  std::u16string target = path ? LimitedPath(path) : std::u16string();
  if (Changed) Commit();
  Empty();
  Changed = 0;
  Error = 0;
  if (target.empty()) {
    Error = kErrorOpen;
    return 0;
  }
  std::string text(kDeclaration);
  if (rootName && *rootName) {
    text.append("<").append(rootName);
    if (attributes && *attributes) text.append(" ").append(attributes);
    text.append(">\r\n</").append(rootName).append(">\r\n");
  }
  if (uint32_t code = WriteWhole(target, text)) {
    Error = code;
    return 0;
  }
  std::fill(std::begin(Path), std::end(Path), 0);
  std::copy(target.begin(), target.end(), Path);
  return 1;
}

int TXmlFileKst::Create(const char* path, const char* rootName, const char* attributes) {
  if (!path) return Create(static_cast<const WCHAR*>(nullptr), rootName, attributes);
  return Create(AnsiPath(path).c_str(), rootName, attributes);
}

int TXmlFileKst::Commit() {
  Changed = 0;
  if (!Text || Length < 1 || Root.Start != Text) return 0;
  // The file must exist, unless the text came from the host program's
  // folder: the file asked for is then made.
  if (!Path[0] || (!fromHostFolder_ && !kst::FileExists(Path))) {
    Error = kErrorOpen;
    return 0;
  }
  if (uint32_t code = WriteWhole(Path, std::string_view(Text, static_cast<size_t>(Length)))) {
    Error = code;
    return 0;
  }
  fromHostFolder_ = 0;
  return 1;
}

void TXmlFileKst::Close() {
  if (Changed) Commit();
  Empty();
  Error = 0;
  Changed = 0;
}

int TXmlFileKst::Undo() {
  Changed = 0;
  std::u16string path(Path, kst::WideLength(Path, kPathChars));
  return Open(path.c_str());
}

// ---------------------------------------------------------------------------
// Editing

bool TXmlFileKst::Inside(const XMLATTRNODEKst* node) const {
  return Text && node && node->IsPositioned() && node->Start >= Text && node->End < Text + Length &&
         *node->Start == '<' && *node->End == '>';
}

int TXmlFileKst::GrowText(int extra, XMLNODEKst* first, XMLNODEKst* second) {
  if (!Text || extra < 1 || Size > INT32_MAX - extra) return 0;
  int size = Size + extra;
  char* fresh = static_cast<char*>(std::calloc(static_cast<size_t>(size), 1));
  if (!fresh) return 0;
  std::memcpy(fresh, Text, static_cast<size_t>(Length) + 1);
  auto move = [&](XMLNODEKst* view) {
    if (!view) return;
    for (char** p : {&view->Name, &view->Start, &view->End})
      if (*p && *p >= Text && *p < Text + Size) *p = fresh + (*p - Text);
  };
  move(&Root);
  if (first != &Root) move(first);
  if (second != &Root && second != first) move(second);
  std::free(Text);
  Text = fresh;
  Size = size;
  return size;
}

int TXmlFileKst::Realloc(int extra) { return GrowText(extra, nullptr, nullptr); }

bool TXmlFileKst::Splice(char* at, int removed, std::string_view data, int margin, XMLNODEKst* first,
                         XMLNODEKst* second) {
  if (!Text || at < Text || removed < 0 || at + removed > Text + Length) return false;
  std::string copy;
  if (data.data() >= Text && data.data() < Text + Size) {
    copy.assign(data);
    data = copy;
  }
  std::ptrdiff_t offset = at - Text;
  long long delta = static_cast<long long>(data.size()) - removed;
  long long needed = Length + delta + 1;
  if (needed > INT32_MAX - margin) return false;
  if (needed > Size && !GrowText(static_cast<int>(needed - Size) + margin, first, second)) return false;
  at = Text + offset;
  std::memmove(at + data.size(), at + removed, static_cast<size_t>(Length - offset - removed) + 1);
  std::memcpy(at, data.data(), data.size());
  Length = static_cast<int32_t>(Length + delta);
  for (XMLNODEKst* view : {first, second}) {
    if (!view || !view->Start || (view == second && second == first)) continue;
    if (view->Start <= at && at <= view->End) {
      view->End += delta;
    } else if (view->Start > at) {
      view->Start += delta;
      view->End += delta;
      if (view->Name) view->Name += delta;
    }
    view->Count = 0;
  }
  return true;
}

int TXmlFileKst::AppendNodeInNode(XMLNODEKst* parent, const XMLATTRNODEKst* child) {
  if (!Inside(parent) || !child || !child->IsPositioned() || *child->Start != '<' || *child->End != '>')
    return 0;
  // A copy first: the child may lie in this text, which may move.
  std::string piece(child->Start, child->End + 1);
  int n = static_cast<int>(piece.size());
  if (Size - Length - 1 < n + 5 && !GrowText(n + 256, parent, nullptr)) return 0;
  std::string name = RawName(*parent);
  if (parent->End - 1 > parent->Start && parent->End[-1] == '/') {
    // A self-closed parent is opened: "/>" becomes ">" and a line feed.
    std::string insert = Join({piece, "</", name, ">\r\n"});
    char* at = parent->End + 1;
    char* oldSlash = parent->End - 1;
    std::ptrdiff_t slash = oldSlash - Text;
    if (!Splice(at, 0, insert, 256, parent, nullptr)) return 0;
    Text[slash] = '>';
    Text[slash + 1] = '\n';
    parent->End = Text + slash + 1 + static_cast<std::ptrdiff_t>(piece.size() + name.size() + 3);
  } else {
    char* closing = parent->End - 1;
    while (closing > parent->Start && !(closing[0] == '<' && closing[1] == '/')) --closing;
    if (closing <= parent->Start) return 0;
    if (!Splice(closing, 0, Join({piece, "\r\n"}), 256, parent, nullptr)) return 0;
  }
  parent->Count = 0;
  Changed = 1;
  ResetRoot();
  return n;
}

int TXmlFileKst::DeleteNodeInNode(XMLNODEKst* parent, char* from, char* to, int checkTags) {
  if (!Text || !from || !to || from < Text || to >= Text + Length || from >= to) return 0;
  if (checkTags && (*from != '<' || *to != '>')) return 0;
  int removed = static_cast<int>(to - from + 1);
  if (parent && parent->IsPositioned()) {
    if (parent->Start <= from && to <= parent->End) {
      parent->End -= removed;
    } else if (parent->Start > to) {
      parent->Start -= removed;
      parent->End -= removed;
      if (parent->Name) parent->Name -= removed;
    }
    parent->Count = 0;
  }
  std::memmove(from, to + 1, static_cast<size_t>(Text + Length - to));
  Length -= removed;
  Changed = 1;
  ResetRoot();
  return 1;
}

int TXmlFileKst::DeleteNodeInNode(XMLNODEKst* parent, XMLNODEKst* child) {
  if (!child || !Inside(child)) return 0;
  if (parent == child) parent = nullptr;
  if (!DeleteNodeInNode(parent, child->Start, child->End, 1)) return 0;
  child->Name = child->Start = child->End = nullptr;
  child->Count = -1;
  return 1;
}

int TXmlFileKst::DeleteAttributeInNode(XMLNODEKst* node, const char* name) {
  if (!Inside(node) || !name) return 0;
  AttributeSpan span = LocateAttribute(*node, name, 0);
  if (!span.found || (span.quoted && !span.closed)) return 0;
  // The attribute goes with the blanks before it.
  char* from = span.blanks ? span.blanks : span.name;
  char* to = span.after - 1;
  int removed = static_cast<int>(to - from + 1);
  std::memmove(from, to + 1, static_cast<size_t>(Text + Length - to));
  Length -= removed;
  node->End -= removed;
  node->Count = 0;
  Changed = 1;
  ResetRoot();
  return 1;
}

int TXmlFileKst::UpdateTextInNode(XMLNODEKst* node, const char* text) {
  if (!Inside(node) || !text) return 0;
  std::string_view value(text);
  char* current;
  int length;
  bool done;
  if (node->GetNodeText(current, length)) {
    done = Splice(current, length, value, 32, node, nullptr);
  } else {
    if (value.empty()) return 0;
    char* tagEnd = StartTagEnd(*node);
    if (!tagEnd) return 0;
    if (tagEnd[-1] == '/') {
      std::string insert = Join({">", value, "</", RawName(*node), ">"});
      done = Splice(tagEnd - 1, 2, insert, 32, node, nullptr);
    } else {
      done = Splice(tagEnd + 1, 0, value, 32, node, nullptr);
    }
  }
  if (!done) return 0;
  ResetRoot();
  return 1;
}

int TXmlFileKst::UpdateTextInNodeUn(XMLNODEKst* node, const WCHAR* text) {
  if (!text) return 0;
  return UpdateTextInNode(node, Utf8Of(text).c_str());
}

int TXmlFileKst::AppendAttribute(XMLNODEKst* node, const char* name, const char* value) {
  if (!Inside(node) || !name || !value) return 0;
  char* tagEnd = StartTagEnd(*node);
  if (!tagEnd) return 0;
  char* at = tagEnd[-1] == '/' ? tagEnd - 1 : tagEnd;
  bool hasBlank = false;
  for (char* p = node->Start + 1; p < at && !hasBlank; ++p) hasBlank = IsBlank(*p);
  std::string insert = hasBlank ? "  " : " ";
  insert.append(name).append("=\"").append(value).append("\"");
  if (!Splice(at, 0, insert, 32, node, nullptr)) return 0;
  ResetRoot();
  return 1;
}

int TXmlFileKst::AppendAttributeUn(XMLNODEKst* node, const char* name, const WCHAR* value) {
  if (!value) return 0;
  return AppendAttribute(node, name, Utf8Of(value).c_str());
}

int TXmlFileKst::UpdateNodeAttribute(XMLNODEKst* node, const char* name, const char* value) {
  if (!Inside(node) || !name || !value) return 0;
  AttributeSpan span = LocateAttribute(*node, name, 0);
  if (!span.found || !span.quoted || !span.closed) return 0;
  std::string_view text(value);
  if (span.length == 0 && text.empty()) return 0;
  if (!Splice(span.value, span.length, text, 32, node, nullptr)) return 0;
  ResetRoot();
  return 1;
}

int TXmlFileKst::UpdateNodeAttributeUn(XMLNODEKst* node, const char* name, const WCHAR* value) {
  if (!value) return 0;
  return UpdateNodeAttribute(node, name, Utf8Of(value).c_str());
}

int TXmlFileKst::UpdateNodeInNodeForAttribute(XMLNODEKst* parent, XMLNODEKst* child, const char* name,
                                              const char* value) {
  if (!Inside(parent) || !Inside(child) || !name) return 0;
  if (child->Start < parent->Start || child->End > parent->End) return 0;
  std::string_view text(value ? value : "");
  AttributeSpan span = LocateAttribute(*child, name, 0);
  bool empty = !span.found || (span.quoted && span.length == 0);
  if (empty && text.empty()) return 1;
  if (!span.found || !span.quoted || !span.closed) return 0;
  if (!Splice(span.value, span.length, text, 32, child, parent == child ? nullptr : parent)) return 0;
  ResetRoot();
  return 1;
}
