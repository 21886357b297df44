// Building elements in a node's own buffer: an element with its attributes,
// text, CDATA and child elements, always one complete element.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/kst_xml.h"
#include "foundation/kst_xml_scan.h"
#include "platform/kst_text.h"

using namespace kst::xml;

namespace {

// CDATA content cannot hold "]]>": such a run is split over two sections.
std::string CdataSection(std::string_view content) {
  std::string out = "<![CDATA[";
  size_t from = 0;
  for (size_t hit; (hit = content.find("]]>", from)) != std::string_view::npos; from = hit + 2) {
    out.append(content.substr(from, hit + 2 - from));
    out.append("]]><![CDATA[");
  }
  out.append(content.substr(from));
  out.append("]]>");
  return out;
}

}  // namespace

XMLNODEKst::XMLNODEKst(const char* text, int selfClosing) { Create(text, selfClosing, nullptr); }

void XMLNODEKst::SetBuiltView() {
  Start = Buffer;
  Name = Buffer + 1;
  End = Buffer;
  for (char* p = Buffer + BufferLength - 2; p > Buffer; --p)
    if (*p == '>') {
      End = p;
      break;
    }
  Count = 0;
}

bool XMLNODEKst::ReplaceBytes(std::ptrdiff_t offset, int removed, std::string_view data, int margin) {
  if (!Buffer || offset < 0 || removed < 0 || offset + removed > BufferLength - 1) return false;
  long long needed = static_cast<long long>(BufferLength) - removed + static_cast<long long>(data.size());
  if (needed > INT_MAX - margin) return false;
  if (needed > BufferSize && !Realloc(static_cast<int>(needed - BufferSize) + margin)) return false;
  char* at = Buffer + offset;
  std::memmove(at + data.size(), at + removed, static_cast<size_t>(BufferLength - offset - removed));
  std::memcpy(at, data.data(), data.size());
  BufferLength = static_cast<int32_t>(needed);
  SetBuiltView();
  return true;
}

int XMLNODEKst::Create(const char* text, int selfClosing, const char* content) {
  if (!text) return 0;
  std::string element;
  size_t firstSize;
  bool readyMade = text[0] == '<';
  if (readyMade) {
    element = text;
    size_t close = element.rfind('>');
    if (close == std::string::npos) return 0;
    // Content goes only into a ready-made element that is self-closed.
    if (content && (close == 0 || element[close - 1] != '/')) return 0;
    firstSize = element.size() + 16;
  } else {
    std::string_view name(text);
    size_t contentLength = content ? std::strlen(content) : 0;
    if (content)
      element.append("<").append(name).append(">").append(content).append("</").append(name).append(">");
    else if (selfClosing)
      element.append("<").append(name).append("/>");
    else
      element.append("<").append(name).append("></").append(name).append(">");
    firstSize = 64 + contentLength + 2 * name.size();
  }
  if (element.size() + 1 > static_cast<size_t>(INT_MAX)) return 0;
  int needed = static_cast<int>(element.size() + 1);
  if (!Buffer) {
    size_t size = std::max(firstSize, element.size() + 1);
    if (size > static_cast<size_t>(INT_MAX)) return 0;
    Buffer = static_cast<char*>(std::calloc(size, 1));
    if (!Buffer) return 0;
    BufferSize = static_cast<int32_t>(size);
  } else if (BufferSize < needed) {
    BufferLength = 0;
    if (!Realloc(needed - BufferSize)) return 0;
  }
  std::memcpy(Buffer, element.c_str(), element.size() + 1);
  BufferLength = needed;
  SetBuiltView();
  if (readyMade && content && !AddNodeText(content)) return 0;
  return BufferSize;
}

int XMLNODEKst::AddNodeText(const char* content) {
  if (!Buffer || !content || !IsPositioned() || End - 1 <= Start || End[-1] != '/') return 0;
  std::string name = RawName(*this);
  std::string insert = Join({">", content, "</", name, ">"});
  return ReplaceBytes(End - 1 - Buffer, 2, insert, 16) ? 1 : 0;
}

int XMLNODEKst::AddNodeTextCDATA(const char* content) {
  if (!content) return 0;
  return AddNodeText(CdataSection(content).c_str());
}

int XMLNODEKst::AppendAttribute(const char* name, const char* value) {
  if (!name || !value || !Buffer || !IsPositioned()) return 0;
  char* tagEnd = StartTagEnd(*this);
  if (!tagEnd) return 0;
  char* at = tagEnd[-1] == '/' ? tagEnd - 1 : tagEnd;
  bool hasBlank = false;
  for (char* p = Start + 1; p < at && !hasBlank; ++p) hasBlank = IsBlank(*p);
  std::string insert = hasBlank ? "  " : " ";
  insert.append(name).append("=\"").append(value).append("\"");
  return ReplaceBytes(at - Buffer, 0, insert, 16) ? 1 : 0;
}

int XMLNODEKst::AppendAttributeUn(const char* name, const WCHAR* value) {
  if (!value) return 0;
  return AppendAttribute(name, kst::Utf16ToUtf8(std::u16string_view(value, kst::WideLength(value))).c_str());
}

int XMLNODEKst::AppendNode(const XMLATTRNODEKst& child) {
  if (!child.IsPositioned() || !Buffer || !IsPositioned() || *End != '>') return 0;
  // A copy first: the child may lie in this node's own buffer.
  std::string piece(child.Start, child.End + 1);
  std::string name = RawName(*this);
  int margin = static_cast<int>(piece.size() + name.size() + 4);
  if (End - 1 > Start && End[-1] == '/') {
    std::string insert = Join({">", piece, "</", name, ">"});
    return ReplaceBytes(End - 1 - Buffer, 2, insert, margin) ? 1 : 0;
  }
  std::string closing = Join({"</", name, ">"});
  std::ptrdiff_t at = End + 1 - Buffer - static_cast<std::ptrdiff_t>(closing.size());
  if (at <= 0 || std::memcmp(Buffer + at, closing.data(), closing.size()) != 0) return 0;
  return ReplaceBytes(at, 0, piece, margin) ? 1 : 0;
}

int XMLNODEKst::Realloc(int extra) {
  if (extra < 1 || !Buffer || BufferSize > INT_MAX - extra) return 0;
  int size = BufferSize + extra;
  char* fresh = static_cast<char*>(std::calloc(static_cast<size_t>(size), 1));
  if (!fresh) return 0;
  if (BufferLength > 0) std::memcpy(fresh, Buffer, static_cast<size_t>(BufferLength));
  auto move = [&](char*& p) {
    if (p >= Buffer && p < Buffer + BufferSize) p = fresh + (p - Buffer);
  };
  move(Name);
  move(Start);
  move(End);
  std::free(Buffer);
  Buffer = fresh;
  BufferSize = size;
  return size;
}

void XMLNODEKst::Free() {
  if (!Buffer) return;
  auto inside = [&](const char* p) { return p >= Buffer && p < Buffer + BufferSize; };
  if (inside(Start) || inside(End) || inside(Name)) {
    Name = Start = End = nullptr;
    Count = -1;
  }
  std::free(Buffer);
  Buffer = nullptr;
  BufferSize = 0;
  BufferLength = 0;
}
