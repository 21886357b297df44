// A JSON text held in one buffer (TJsonFile) and a cursor that walks it in
// place (JSONNODE): no tree is built and nothing is copied until a value is
// asked for; a node is a handful of pointers into the text.
//
// Scanning honours string escapes: a quote after a backslash does not end a
// string, and brackets inside strings are not counted. Values read as text
// are unescaped (\uXXXX becomes UTF-8); the pointers of a node still show
// the raw text. Texts are 8-bit; the caller decides their encoding.
//
// A node is valid only while the text it points into is unchanged: reading,
// creating, appending or deleting invalidates every node but the root.
#ifndef KST_FORMATS_JSON_H
#define KST_FORMATS_JSON_H

#include <cstdint>
#include <string>

namespace kst {

// Kinds of a node's value.
enum : int32_t {
  kJsonNone = 0,
  kJsonString = 1,
  kJsonNumber = 2,
  kJsonNull = 3,
  kJsonFalse = 4,
  kJsonTrue = 5,
  kJsonObject = 6,
  kJsonArray = 7,
  kJsonObjectArray = 8,  // an array whose first element is an object
};

struct JSONNODE {
  char* Begin = nullptr;        // opening quote of the name, or '{' of a nameless object
  char* End = nullptr;          // last character of the node
  char* Name = nullptr;         // first character of the name, null without one
  char* Value = nullptr;        // '{', '[', the opening quote, or a number's or literal's first character
  char* ArrayCursor = nullptr;  // where the next array read goes on
  int32_t NameLength = 0;
  int32_t Kind = kJsonNone;
  int32_t Depth = 0;  // arrays: '[' before the first element
  int32_t Part = 0;   // array reads: the current group of positions, from 1

  // Parses the node that starts at begin and may reach end (inclusive):
  // 1; -1 when the value is an object, array or string and the character
  // at end does not close it (the fields are set all the same); 0 for null
  // pointers or a value of no known kind.
  int Init(char* begin, char* end);
  // Copies the node without its array cursor and part. 1.
  int Init(const JSONNODE& other);
  // Narrows the node to end with the given depth (kind 8 with the flag). 1,
  // or 0 when the value is unset, not before end, or end beyond the old end.
  int ReInit(char* end, int depth, int arrayOfObjects);

  // The first (next 0) or following (next 1, after child) member of an
  // object or element of an array of objects. 1, or 0 with child cleared.
  int FindNextNode(JSONNODE& child, int next) const;
  // Steps as above to the child named name (case ignored). 1 or 0.
  int FindNextNode(const char* name, JSONNODE& child, int next) const;
  // The child of zero-based index. 1, or 0 with child cleared.
  int Get(int index, JSONNODE& child) const;

  // The name: at most size - 1 characters and a zero; the count copied.
  int NodeName(char* buffer, int size) const;
  // 1 when the name equals name in length and, case ignored, characters.
  int CheckName(const char* name) const;
  // Strings only: 1 when the unescaped text equals text, case ignored.
  int CheckValue(const char* text) const;
  // The value as text: a string unescaped without its quotes, any other
  // value as it stands, then a zero. Returns the raw length (quotes
  // counted), or 0 (buffer untouched) when it is not below size.
  int GetValue(char* buffer, int size) const;
  // Strings and numbers: the integer or number at the value (inside the
  // quotes of a string). 1, or 0 with value 0.
  int GetValueAsInt(int& value) const;
  int GetValueAsDouble(double& value) const;

  // Arrays: the next innermost group of at most count numbers (from the
  // start with next 0). Returns the count read; part receives the part
  // number, which grows by one where closing brackets lie between groups
  // (it is the part of the group that follows the one returned).
  int GetArrayFirstValue(double* values, int count);
  int GetArrayNextValue(double* values, int count, int& part, int next);
  // The next element as text (a string's text between its quotes); 1 when
  // an element was read.
  int GetArrayNextValue(char* buffer, int size, int& part, int next);

  void Clear() { *this = JSONNODE(); }
};

// Error codes of a TJsonFile.
enum : int {
  kJsonNoMemory = 60001,
  kJsonReadFault = 60003,
  kJsonWriteFault = 60004,
  kJsonEmptyFile = 60005,
  kJsonCannotOpen = 60006,
};

class TJsonFile {
 public:
  TJsonFile() = default;
  virtual ~TJsonFile();
  TJsonFile(const TJsonFile&) = delete;
  TJsonFile& operator=(const TJsonFile&) = delete;

  // Reads the whole file (a missing file is looked for by name in the host
  // program's folder) and sets the root over the first '{' to the last
  // '}'. 1 when the text holds an object; 0 with the error set (0 for a
  // text without '{').
  int Open(const char16_t* name);
  int Open(const char* name);  // ANSI code page
  // The same over a copy of length bytes. 0 for null data or length < 1.
  int LoadFromStream(const char* data, int length);
  // Creates or truncates the file with a new feature collection and an
  // optional member key: "value" (null value: the word null). 1 or 0.
  int Create(const char16_t* name, const char* key, const char* value);
  int Create(const char* name, const char* key, const char* value);
  // Writes the text back when changed. 1 or 0 (error 60006, 60004).
  int Commit();
  // Commits, then clears the root, error and changed flag.
  void Close();
  // Drops the changes and reads the file again.
  int Undo();
  // Appends a copy of a node's text (of any JSON text) as the last member
  // of the root, with a comma before it when the root has members. 1 or 0.
  int AppendNode(const JSONNODE& node);
  // Removes a node of this text and one comma next to it. 1 or 0.
  int DeleteNode(const JSONNODE& node);

  JSONNODE Root;
  int Error() const { return error_; }
  int Changed() const { return changed_; }
  const std::string& Text() const { return text_; }
  const std::u16string& FileName() const { return fileName_; }

 protected:
  void SetRoot();
  bool Editable() const;
  int ReadFile(const char16_t* name);

  std::string text_;
  std::u16string fileName_;
  int error_ = 0;
  int changed_ = 0;
};

// The unescaped text of a JSON string's inside (from after its opening
// quote to before its closing one); \uXXXX (and surrogate pairs) as UTF-8.
std::string JsonUnescape(const char* from, const char* to);

}  // namespace kst

#endif
