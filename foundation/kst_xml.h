// The library's XML document: a whole file held as one block of UTF-8 text,
// with elements addressed by views (pointers into that text) that are found
// by scanning on demand. Nothing is parsed ahead into a tree; edits change the
// text in place and the document is written back whole.
//
// Texts read out of a document are UTF-8 in the text; the 8-bit accessors
// convert them to the ANSI code page, the UTF-16 accessors to UTF-16.
// Inserted texts are taken as given: callers pass UTF-8 and escape values with
// ConvertStringToXmlString first.
#ifndef KST_FOUNDATION_XML_H
#define KST_FOUNDATION_XML_H

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kstdefs.h"

class TXmlFileKst;

// A read-only view of one element: the first character of its name (just
// after '<'), the '<' of its start tag and the '>' that ends the element (of
// the closing tag, or of "/>" for a self-closed element). A view with a null
// start is not positioned; a null name is an empty name.
class KST_EXPORT XMLATTRNODEKst {
 public:
  char* Name = nullptr;
  char* Start = nullptr;
  char* End = nullptr;

  XMLATTRNODEKst() = default;
  XMLATTRNODEKst(char* name, char* start, char* end) : Name(name), Start(start), End(end) {}

  bool IsPositioned() const { return Start != nullptr && End != nullptr && End >= Start; }

  // The value of attribute `name` of the start tag: a pointer to it inside the
  // document and its length in bytes (callers set length to 0 first; a
  // non-zero length shortens the search limit when the start tag has no '>').
  // An empty value ("") gives null and 0, a value without quotes an empty text
  // and 0, a missing attribute null and 0.
  const char* FindAttribute(const char* name, int& length) const;
  // The value converted to UTF-16 (size in bytes) or to the ANSI code page
  // (8-bit; at most size, or 299 bytes above 300, with the terminator).
  // Returns the value's length in UTF-8 bytes, or 0 with an empty buffer.
  int FindAttribute(const char* name, WCHAR* buffer, int size) const;
  int FindAttribute(const char* name, char* buffer, int size) const;
  // Walks the attributes of the start tag: the first one, or with `next` the
  // one after the value that `value` holds. The name goes into nameBuffer (at
  // most nameSize - 1 bytes), a double-quoted non-empty value into `value`.
  // Returns the value's length in bytes; 0 for an empty or unquoted value or
  // at the end of the start tag.
  int FindAttribute(class XMLATTRVALUEKst& value, char* nameBuffer, int nameSize, int next) const;
  // Loads the value of `name` into `value` (ANSI code page or UTF-16).
  // Returns 1, or 0 (and frees the copy) when it is missing or empty.
  int FindNode(const char* name, XMLATTRVALUEKst& value) const;
  int FindNode(const char* name, class XMLATTRVALUEUNKst& value) const;
};

// A view of one element, with the cached child count and the own buffer that
// built nodes use (a view of a document leaves it empty).
class KST_EXPORT XMLNODEKst : public XMLATTRNODEKst {
 public:
  // -1: not counted; 0: must be counted again; above 0: the cached count.
  int32_t Count = -1;
  char* Buffer = nullptr;
  int32_t BufferSize = 0;
  int32_t BufferLength = 0;  // the text plus its zero byte

  XMLNODEKst() = default;
  XMLNODEKst(char* name, char* start, char* end) : XMLATTRNODEKst(name, start, end), Count(0) {}
  // A copy holds the view only (no own buffer).
  XMLNODEKst(const XMLNODEKst& other) : XMLATTRNODEKst(other.Name, other.Start, other.End), Count(0) {}
  XMLNODEKst& operator=(const XMLNODEKst& other);
  // A built node: Create(text, selfClosing, null).
  XMLNODEKst(const char* text, int selfClosing);
  ~XMLNODEKst() { Free(); }

  // Makes the view cover text .. end (inclusive): the element inside is
  // located as for a document, ending at the last '>' at or before end.
  void Init(char* text, char* end);

  // The first (next 0) or following child element. Returns 1 or 0.
  int FindNextNode(XMLNODEKst& out, int next) const;
  // Steps through the children as above to the first whose name begins with
  // `name` (case-insensitive), or with bySuffix set ends with it.
  int FindNextNode(const char* name, XMLNODEKst& out, int next, int bySuffix) const;
  // First match at each level: a child, a grandchild, a great-grandchild, or
  // the path of `count` names. Returns 1 or 0.
  int FindNode(const char* name, XMLATTRNODEKst& out) const;
  int FindNode(const char* name, const char* childName, XMLATTRNODEKst& out) const;
  int FindNode(const char* name, const char* childName, const char* grandchildName,
               XMLATTRNODEKst& out) const;
  int FindNode(const char* const* path, int count, XMLATTRNODEKst& out) const;
  using XMLATTRNODEKst::FindNode;

  // The number of child elements, cached while the view is unchanged.
  int NodeCount();
  // Child number index (from 0). Returns 1, or clears out and returns 0.
  int Get(int index, XMLNODEKst& out) const;

  // 1 when the element's whole name is `name` (case-insensitive).
  int CheckName(const char* name) const;
  // The name (up to a blank, '>' or "/>"), in the ANSI code page. 1 or 0.
  int GetRealNodeName(char* buffer, int size) const;
  // The namespace prefix with its ':' ("gml:"); 0 when the name has none.
  int GetNodeNamePrefix(char* buffer, int size) const;

  // The element's text inside the document (not terminated) and its length
  // in bytes; the content of a leading CDATA section without its brackets.
  // Returns 0 when the element has no text.
  int GetNodeText(char*& text, int& length) const;
  // The text converted to UTF-16 (size in bytes) or to the ANSI code page.
  // Returns the text's length in UTF-8 bytes, or 0 with an empty buffer.
  int GetRealNodeText(WCHAR* buffer, int size) const;
  int GetRealNodeText(char* buffer, int size) const;
  // The text as a decimal integer or a number; without text the default and 0.
  int GetRealNodeTextAsInt(int& value, int defaultValue) const;
  int GetRealNodeTextAsDouble(double& value, double defaultValue) const;
  int FindAttributeAsInt(const char* name, int& value) const;

  // Splits off the next token of a list: blanks (below '!') are skipped, each
  // using up one of count; the token runs to `delimiter`, the end of the text
  // or the end of count. length receives the characters from the token's
  // start through the delimiter; blanks before the delimiter are cut and the
  // token is terminated in place (or copied into target). Null when nothing
  // is left. The caller goes on at token + length.
  static char* GetStringValue(char* text, char delimiter, int& length, int count);
  static WCHAR* GetStringValue(WCHAR* text, WCHAR delimiter, int& length, int count);
  static const char* GetStringValue(const char* text, char delimiter, int& length, int count,
                                    char* target, int targetSize);
  static const WCHAR* GetStringValue(const WCHAR* text, WCHAR delimiter, int& length, int count,
                                     WCHAR* target, int targetSize);

  // Building (own buffer). Create makes the node the ready-made element
  // `text` (when it begins with '<'; content is then added to a self-closed
  // one), or the element named `text` around `content`, or "<name/>" with
  // selfClosing and no content. Returns the buffer size, or 0.
  int Create(const char* text, int selfClosing, const char* content);
  // Opens a self-closed built node around content (plain or as CDATA).
  int AddNodeText(const char* content);
  int AddNodeTextCDATA(const char* content);
  // Adds name="value" at the end of the start tag. Returns 1 or 0.
  int AppendAttribute(const char* name, const char* value);
  int AppendAttributeUn(const char* name, const WCHAR* value);
  // Appends a copy of child's text as the last content. Returns 1 or 0.
  int AppendNode(const XMLATTRNODEKst& child);
  // Enlarges the own buffer by extra bytes, moving the view. The new size, or 0.
  int Realloc(int extra);
  // Releases the own buffer (and the view into it).
  void Free();

 private:
  friend class TXmlFileKst;
  // Replaces `removed` bytes at offset of the own buffer by data, growing
  // the buffer by what is missing plus margin; the view follows.
  bool ReplaceBytes(std::ptrdiff_t offset, int removed, std::string_view data, int margin);
  void SetBuiltView();
};

// An owned 8-bit copy (ANSI code page, two zero bytes after it) of one
// attribute value, with the value's position in the document text.
class KST_EXPORT XMLATTRVALUEKst {
 public:
  char* Value = nullptr;
  int32_t Size = 0;
  const char* Position = nullptr;
  int32_t SourceLength = 0;  // length of the value in the document text

  XMLATTRVALUEKst() = default;
  XMLATTRVALUEKst(const XMLATTRVALUEKst&) = delete;
  XMLATTRVALUEKst& operator=(const XMLATTRVALUEKst&) = delete;
  ~XMLATTRVALUEKst() { Free(); }

  // Copies length bytes (all when 0) plus two zero bytes; clears the position.
  // Returns length + 2, or 0 for null text.
  int Load(const char* text, int length);
  // Load, then converts the copy from UTF-8 to the ANSI code page (at most
  // 299 characters) and records text as the position. The converted length.
  int Init(const char* text, int length);
  void Free();
  // The copy read as an angle in degrees: "d m s" or "d,m,s" or a number.
  double GetDegree() const;
  double GetRadian() const { return GetDegree() / 57.29577951308232; }
};

// An owned UTF-16 copy of one attribute value.
class KST_EXPORT XMLATTRVALUEUNKst {
 public:
  WCHAR* Value = nullptr;
  int32_t Size = 0;  // in characters, with the terminator

  XMLATTRVALUEUNKst() = default;
  XMLATTRVALUEUNKst(const XMLATTRVALUEUNKst&) = delete;
  XMLATTRVALUEUNKst& operator=(const XMLATTRVALUEUNKst&) = delete;
  ~XMLATTRVALUEUNKst() { Free(); }

  int Load(const WCHAR* text);
  // length bytes of UTF-8 text (all when 0) converted to UTF-16.
  int Load(const char* text, int length);
  void Free();
};

// An XML file held in memory.
class KST_EXPORT TXmlFileKst {
 public:
  enum : uint32_t { kTypeMarker = 0x01020F0E };

  char* Text = nullptr;
  int32_t Size = 0;    // allocated bytes
  int32_t Length = 0;  // text bytes, without the zero after them
  uint32_t Error = 0;  // 0, 60001, 60003, 60004, 60005 or 60006
  uint32_t Marker = kTypeMarker;
  int32_t Changed = 0;
  XMLNODEKst Root;
  WCHAR Path[1024] = {};

  TXmlFileKst() = default;
  TXmlFileKst(const TXmlFileKst&) = delete;
  TXmlFileKst& operator=(const TXmlFileKst&) = delete;
  // Writes pending edits back, like Close.
  ~TXmlFileKst();

  // Reads the whole file and locates the root element. A missing file is
  // looked for by name in the host program's folder; the document then keeps
  // the path it was asked for, so that written edits never go to that copy.
  // Returns 1, or 0 with Error set.
  int Open(const WCHAR* path);
  int Open(const char* path);
  // The same from memory (length bytes). Returns 1, or 0.
  int LoadFromStream(const char* data, int length);
  // Creates (or replaces) the file with the declaration line and, when given,
  // an empty root element with its attributes. The text is not loaded.
  int Create(const WCHAR* path, const char* rootName, const char* attributes);
  int Create(const char* path, const char* rootName, const char* attributes);
  // Writes an edited text over the file at the stored path. Returns 1, or 0.
  int Commit();
  // Writes back when changed and frees the text (the path is kept).
  void Close();
  // Drops the edits since the last write by reading the file again.
  int Undo();

  // Editing in place (the views given are corrected; other views of the
  // document become invalid when the text buffer moves).
  int AppendNodeInNode(XMLNODEKst* parent, const XMLATTRNODEKst* child);
  int DeleteNodeInNode(XMLNODEKst* parent, char* from, char* to, int checkTags);
  int DeleteNodeInNode(XMLNODEKst* parent, XMLNODEKst* child);
  int DeleteAttributeInNode(XMLNODEKst* node, const char* name);
  int UpdateTextInNode(XMLNODEKst* node, const char* text);
  int UpdateTextInNodeUn(XMLNODEKst* node, const WCHAR* text);
  int AppendAttribute(XMLNODEKst* node, const char* name, const char* value);
  int AppendAttributeUn(XMLNODEKst* node, const char* name, const WCHAR* value);
  int UpdateNodeAttribute(XMLNODEKst* node, const char* name, const char* value);
  int UpdateNodeAttributeUn(XMLNODEKst* node, const char* name, const WCHAR* value);
  int UpdateNodeInNodeForAttribute(XMLNODEKst* parent, XMLNODEKst* child, const char* name,
                                   const char* value);
  // Enlarges the text buffer by extra bytes, moving the root view.
  int Realloc(int extra);

  // True when the text was read from the host program's folder because the
  // file asked for was missing.
  bool IsReadFromHostFolder() const { return fromHostFolder_ != 0; }

 private:
  uint32_t ReadWhole(const WCHAR* path);
  void ResetRoot();
  void Empty();
  bool Inside(const XMLATTRNODEKst* node) const;
  int GrowText(int extra, XMLNODEKst* first, XMLNODEKst* second);
  // Replaces `removed` bytes at `at` by data, growing the buffer by what is
  // missing plus margin; first and second follow the change.
  bool Splice(char* at, int removed, std::string_view data, int margin, XMLNODEKst* first,
              XMLNODEKst* second);
  int fromHostFolder_ = 0;
};

#endif
