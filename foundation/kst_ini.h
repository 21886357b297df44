// One section of an ini text file: opened, loaded into memory, answered and
// changed there, and written back whole through a temporary file.
//
// File format: 8-bit text with CR LF line ends. A line beginning with '['
// is a section header (the name runs to the first ']'); the lines up to the
// next header are that section's entries: leading blanks skipped, the key up
// to the first blank or '=', the value everything after that one separator.
// A value is ANSI text, or '%' followed by UTF-8. A value with characters
// outside ASCII written through WriteString is stored twice: in the ANSI code
// page under its key and as '%' plus UTF-8 under the key followed by '%'.
// A value that itself begins with '%' goes under its key in the UTF-8 form.
//
// Keyed mode (mode 0) loads the section's entries (at most 98304 reach the
// index; further lines are kept and written back unchanged). Rewrite mode
// (mode not 0) starts the section empty: each write appends a line, and on
// write-back the old section is dropped and the new one goes to the end of
// the file. Lookups find nothing in rewrite mode.
#ifndef KST_FOUNDATION_INI_H
#define KST_FOUNDATION_INI_H

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/kst_pools.h"
#include "platform/kst_file.h"
#include "kstdefs.h"

class KST_EXPORT TIniProfile {
 public:
  static constexpr int kMaxEntries = 98304;

  TIniProfile();
  // Opens path (when not empty) and selects the section (at most 63 ANSI bytes).
  TIniProfile(const char16_t* section, const char16_t* path, int mode);
  TIniProfile(const char* section, const char16_t* path, int mode);
  // The path is converted from the ANSI code page.
  TIniProfile(const char* section, const char* path, int mode);
  // Writes back when anything changed.
  ~TIniProfile();
  TIniProfile(const TIniProfile&) = delete;
  TIniProfile& operator=(const TIniProfile&) = delete;

  // Opens the file for reading and writing (created when missing), else
  // read-only. 1, or 0 when neither open works. No section is selected after.
  int Open(const char16_t* path, int mode);
  // Open(path, 0) when a path is given, then Init(section).
  int Open(const char16_t* section, const char16_t* path);
  // Selects and loads a section; the previous one is written back first when
  // it changed. 1, or 0 for a null or empty name, no open file, or a file
  // that could not be reopened after the write-back.
  int Init(const char* section);
  // Writes the file back through a temporary file renamed over it. 1, or 0
  // when read-only, without a file, or when the temporary file cannot be
  // made or written (error 60011 is reported; the file stays as it was).
  int Update(int reopen);
  // Writes back when changed, closes the file and frees the index.
  void Close();
  int IsOpen() const { return file_ ? 1 : 0; }
  int IsWritable() const { return writable_; }

  // Value of the first entry with the key (case-insensitive); null when the
  // key is missing or has no value.
  const char* GetValueByKey(const char* key) const;
  // "%i" conversion of the value: 0 for text that is no number; default for
  // a missing key.
  int GetInt(const char* key, int defaultValue) const;
  // The twin key's value (without its '%' mark, utf8 set to 1) when present
  // and not empty, else the key's own value (utf8 0). Null when both missing.
  const char* GetString8(const char* key, int& utf8) const;
  // 8-bit buffer: an ANSI value or the default: at most size - 1 bytes and 1;
  // a UTF-8 value converted to ANSI: the bytes written with the terminator,
  // or 0 when it does not fit. 0 for a missing key without default.
  int GetString(const char* key, char* buffer, int size, const char* defaultValue) const;
  // UTF-16 buffer (size in bytes): a UTF-8 value gives the characters
  // written with the terminator (0 when it does not fit); an ANSI value or a
  // default gives 1; a missing key without default 0.
  int GetString(const char* key, char16_t* buffer, int size, const char* defaultValue) const;
  int GetString(const char* key, char16_t* buffer, int size, const char16_t* defaultValue) const;
  int GetString(const char16_t* key, char16_t* buffer, int size, const char16_t* defaultValue) const;

  // Walks the keys beginning with prefix from the 0-based index in number;
  // on a hit number becomes the entry's number (the index to continue from)
  // and the key is returned. Null when none is left.
  const char* GetNumberByKey(const char* prefix, int& number) const;
  // Key of entry n (1..98303), or null.
  const char* GetKeyByNumber(int n) const;
  // Value of entry n converted to UTF-16 (size in bytes); 0 for a missing
  // entry or value.
  int GetValueByNumber(int n, char16_t* buffer, int size) const;
  // The raw value (with any '%' mark), at most size - 1 bytes. 1, or 0.
  int GetValueByNumber(int n, char* buffer, int size) const;
  int GetValueIntByNumber(int n) const;

  // The primitive write: a null or empty value leaves the key without value.
  // Text after a line break is not stored, since it would make lines of its
  // own in the file. 1, or 0 for a null key or a full index.
  int WriteString8(const char* key, const char* value, int utf8);
  // Writes the value under the key and its UTF-8 form under the twin key
  // when it has characters outside ASCII (else the twin is cleared). A value
  // beginning with '%' goes under the key in the UTF-8 form, so that the
  // mark does not eat its first character.
  int WriteString(const char* key, const char* value);
  int WriteString(const char* key, const char16_t* value);
  int WriteString(const char16_t* key, const char16_t* value);

 private:
  struct Entry {
    int32_t key;
    int32_t value;  // 0: no value
  };
  const char* PoolText(int32_t offset) const;
  int FindKey(const char* key) const;
  void ResetLookup() const;
  int32_t AddText(const char* text, size_t length);
  bool OpenStream(bool writable);
  void CloseStream();
  bool ReadText(std::string& text) const;
  int LoadSection();
  int WriteTwins(const char* key, const std::string& utf8, const char* ansi);

  std::u16string path_;
  char section_[64] = {};
  bool keyed_ = true;
  std::vector<Entry> index_;
  // Folded ASCII key -> its first entry, for the entries up to lookupSize_.
  mutable std::unordered_map<std::string, int> lookup_;
  mutable size_t lookupSize_ = 0;
  std::vector<std::string> extra_;  // entry lines beyond the index, kept verbatim
  kst::FileHandle file_;
  TLongStringKst pool_;
  int writable_ = 0;
  int changed_ = 0;
};

// Copies a file with the library's file copy. 1, or 0.
KST_EXPORT int CopyFileW(const char16_t* from, const char16_t* to);

#endif
