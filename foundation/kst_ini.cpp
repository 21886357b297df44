#include "foundation/kst_ini.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/kst_prepare_file.h"
#include "kstmap/messages.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"

namespace {

constexpr int kErrorCreateFile = 60011;

// The largest ini file a profile reads. Settings and document files hold a
// few thousand short entries; a section loads at most 98304 of them, and at
// a few hundred bytes each that is well under 64 MB. A larger file is not an
// ini file of this library: it is refused like one that cannot be opened, so
// it is neither read into memory nor rewritten.
constexpr int64_t kMaxIniFileSize = int64_t{64} << 20;

// The raw lines of a file's text, each with its line end.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  bool Next(std::string_view& line) {
    if (at_ >= text_.size()) return false;
    size_t end = text_.find('\n', at_);
    end = end == std::string_view::npos ? text_.size() : end + 1;
    line = text_.substr(at_, end - at_);
    at_ = end;
    return true;
  }

 private:
  std::string_view text_;
  size_t at_ = 0;
};

// A line without its LF or CR LF end.
std::string_view Content(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// The section name of a header line: the text after '[' up to the first ']'.
bool HeaderName(std::string_view line, std::string_view& name) {
  if (line.empty() || line[0] != '[') return false;
  std::string_view rest = Content(line).substr(1);
  name = rest.substr(0, rest.find(']'));
  return true;
}

// Splits an entry line: leading blanks, the key up to the first blank or
// '=', the value after that one separator. False for a line without either.
bool SplitEntry(std::string_view line, std::string_view& key, std::string_view& value) {
  line = Content(line);
  size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) return false;
  size_t separator = line.find_first_of(" =", start);
  if (separator == std::string_view::npos) return false;
  key = line.substr(start, separator - start);
  value = line.substr(separator + 1);
  return true;
}

bool HasHighByte(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 128; });
}

// "%i": optional sign, "0x" hexadecimal, leading-zero octal or decimal; text
// that is no number gives 0.
int ParseInt(const char* text, int base) {
  char* end = nullptr;
  long long value = std::strtoll(text, &end, base);
  if (end == text) return 0;
  return static_cast<int>(static_cast<unsigned long long>(value));
}

}  // namespace

// ---------------------------------------------------------------------------

TIniProfile::TIniProfile() : pool_(4096) {}

TIniProfile::TIniProfile(const char16_t* section, const char16_t* path, int mode) : pool_(4096) {
  if (path && *path && Open(path, mode) && section)
    Init(kst::CutText(kst::Utf16ToAnsi(section), 63).c_str());
}

TIniProfile::TIniProfile(const char* section, const char16_t* path, int mode) : pool_(4096) {
  if (path && *path && Open(path, mode)) Init(section);
}

TIniProfile::TIniProfile(const char* section, const char* path, int mode) : pool_(4096) {
  if (!path || !*path) return;
  std::u16string wide = kst::CutText(kst::AnsiToUtf16(path), 1023);
  if (Open(wide.c_str(), mode)) Init(section);
}

TIniProfile::~TIniProfile() { Close(); }

bool TIniProfile::OpenStream(bool writable) {
  CloseStream();
  if (path_.empty()) return false;
  // Writable: opened or created; the profile itself never writes through it.
  file_.Reset(writable ? kst::OpenFile(path_, kst::kAccessReadWrite, kst::kShareReadWrite, kst::kOpenAlways)
                       : kst::OpenFile(path_, kst::kAccessRead, kst::kShareReadWrite, kst::kOpenExisting));
  if (!file_) return false;
  writable_ = writable ? 1 : 0;
  return true;
}

void TIniProfile::CloseStream() {
  file_.Close();
  writable_ = 0;
}

bool TIniProfile::ReadText(std::string& text) const {
  text.clear();
  int64_t size = kst::FileSize(file_.Get());
  if (size < 0 || size > kMaxIniFileSize) return false;
  try {
    text.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    return false;  // a file too large for memory is treated as unreadable
  }
  size_t done = 0;
  if (!kst::ReadFileAt(file_.Get(), 0, text.data(), text.size(), &done)) return false;
  text.resize(done);
  return true;
}

int TIniProfile::Open(const char16_t* path, int mode) {
  if (file_) Close();
  if (!path) return 0;
  path_ = kst::CutText(path, 1023);
  keyed_ = mode == 0;
  section_[0] = 0;
  index_.clear();
  ResetLookup();
  extra_.clear();
  pool_.cutString(pool_.getBuffer());
  changed_ = 0;
  if (!OpenStream(true) && !OpenStream(false)) return 0;
  if (kst::FileSize(file_.Get()) > kMaxIniFileSize) {
    CloseStream();
    return 0;
  }
  return 1;
}

int TIniProfile::Open(const char16_t* section, const char16_t* path) {
  if (path && !Open(path, 0)) return 0;
  if (!section) return 0;
  return Init(kst::CutText(kst::Utf16ToAnsi(section), 63).c_str());
}

int TIniProfile::Init(const char* section) {
  if (!section || !*section || !file_) return 0;
  if (kst::EqualNoCase(section, section_)) return 1;
  if (section_[0] && changed_) {
    Update(1);
    if (!file_) {
      section_[0] = 0;
      return 0;
    }
  }
  index_.clear();
  ResetLookup();
  extra_.clear();
  pool_.cutString(pool_.getBuffer());
  std::string name = kst::CutText(section, 63);
  std::memcpy(section_, name.c_str(), name.size() + 1);
  return LoadSection();
}

int TIniProfile::LoadSection() {
  std::string text;
  ReadText(text);  // a file that cannot be read has an empty section
  Lines lines(text);
  std::string_view line, name;
  bool found = false;
  while (lines.Next(line)) {
    if (HeaderName(line, name) && kst::EqualNoCase(name, section_)) {
      found = true;
      break;
    }
  }
  if (!found || !keyed_) return 1;
  std::string_view key, value;
  while (lines.Next(line) && line[0] != '[') {
    if (!SplitEntry(line, key, value)) continue;
    if (index_.size() >= static_cast<size_t>(kMaxEntries)) {
      extra_.emplace_back(line);
      continue;
    }
    int32_t keyOffset = AddText(key.data(), key.size());
    if (keyOffset < 0) continue;
    int32_t valueOffset = value.empty() ? 0 : AddText(value.data(), value.size());
    index_.push_back({keyOffset, valueOffset < 0 ? 0 : valueOffset});
  }
  return 1;
}

// Adds text and a terminator that counts as used; the text's offset, or -1.
int32_t TIniProfile::AddText(const char* text, size_t length) {
  if (length >= 0x7FFFFFF0u || pool_.getLength() >= 0x7FFFFFF0u - length) return -1;
  int32_t offset = static_cast<int32_t>(pool_.getLength());
  if (length && !pool_.addValue(text, static_cast<int>(length))) return -1;
  char zero = 0;
  if (!pool_.putString(&zero, static_cast<int>(pool_.getLength()), 1)) {
    pool_.cutString(pool_.getBuffer() + offset);
    return -1;
  }
  return offset;
}

const char* TIniProfile::PoolText(int32_t offset) const {
  if (offset < 0 || static_cast<uint32_t>(offset) >= pool_.getLength()) return nullptr;
  return pool_.getBuffer() + offset;
}

namespace {
// ASCII keys fold to upper case for the lookup table; other keys are
// compared with the code page's folding.
bool FoldAscii(const char* text, std::string& out) {
  out.clear();
  for (const char* p = text; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c >= 0x80) return false;
    out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  }
  return true;
}
}  // namespace

int TIniProfile::FindKey(const char* key) const {
  if (!keyed_) return -1;
  std::string folded;
  if (!FoldAscii(key, folded)) {
    for (size_t i = 0; i < index_.size(); ++i) {
      const char* text = PoolText(index_[i].key);
      if (text && kst::EqualNoCase(text, key)) return static_cast<int>(i);
    }
    return -1;
  }
  // The table follows the index, whose keys never change once added.
  if (lookupSize_ > index_.size()) ResetLookup();
  std::string entry;
  for (; lookupSize_ < index_.size(); ++lookupSize_) {
    const char* text = PoolText(index_[lookupSize_].key);
    if (text && FoldAscii(text, entry)) lookup_.emplace(entry, static_cast<int>(lookupSize_));
  }
  const auto found = lookup_.find(folded);
  return found == lookup_.end() ? -1 : found->second;
}

void TIniProfile::ResetLookup() const {
  lookup_.clear();
  lookupSize_ = 0;
}

int TIniProfile::Update(int reopen) {
  if (!writable_ || !file_) return 0;
  if (section_[0]) {
    std::string out;
    std::string header = std::string("[") + section_ + "]\r\n";
    auto appendEntries = [&]() {
      for (const Entry& entry : index_) {
        const char* key = PoolText(entry.key);
        if (!key) continue;
        const char* value = entry.value ? PoolText(entry.value) : nullptr;
        out += key;
        out += '=';
        if (value) out += value;
        out += "\r\n";
      }
      for (const std::string& line : extra_) {
        out += line;
        if (line.back() != '\n') out += "\r\n";
      }
    };
    std::string text;
    if (!ReadText(text)) return 0;  // a file that cannot be read is not replaced
    Lines lines(text);
    std::string_view line, name;
    bool seen = false, dropping = false, lineEnded = true;
    while (lines.Next(line)) {
      if (HeaderName(line, name)) {
        dropping = false;
        if (!seen && kst::EqualNoCase(name, section_)) {
          seen = dropping = true;
          if (keyed_) {
            out += header;
            appendEntries();
          }
          continue;
        }
      }
      if (dropping) continue;
      out += line;
      lineEnded = line.back() == '\n';
    }
    if (!seen || !keyed_) {
      if (!lineEnded) out += "\r\n";
      out += header;
      if (keyed_) appendEntries();
      else if (pool_.getLength()) out.append(pool_.getBuffer(), pool_.getLength());
    }
    // The file is closed while the temporary file takes its place.
    CloseStream();
    kst::FileRewrite rewrite;
    if (!rewrite.Begin(path_)) {
      mapErrorMessageUn(kErrorCreateFile, (path_ + u"tmp").c_str());
      OpenStream(true) || OpenStream(false);
      return 0;
    }
    if (!rewrite.Write(out.data(), out.size()) || !rewrite.Commit()) {
      rewrite.Abort();
      OpenStream(true) || OpenStream(false);
      return 0;
    }
    changed_ = 0;
  } else {
    CloseStream();
  }
  if (!reopen) return 1;
  if (path_.empty()) return 0;
  return OpenStream(true) || OpenStream(false) ? 1 : 0;
}

void TIniProfile::Close() {
  if (changed_ && file_) Update(0);
  CloseStream();
  index_.clear();
  ResetLookup();
  extra_.clear();
}

// ---------------------------------------------------------------------------
// Lookups

const char* TIniProfile::GetValueByKey(const char* key) const {
  if (!key) return nullptr;
  int i = FindKey(key);
  if (i < 0 || index_[i].value == 0) return nullptr;
  return PoolText(index_[i].value);
}

int TIniProfile::GetInt(const char* key, int defaultValue) const {
  const char* value = GetValueByKey(key);
  return value ? ParseInt(value, 0) : defaultValue;
}

const char* TIniProfile::GetString8(const char* key, int& utf8) const {
  utf8 = 0;
  if (!key) return nullptr;
  std::string twin = kst::CutText(key, 259) + "%";
  const char* value = GetValueByKey(twin.c_str());
  if (!value || !*value) value = GetValueByKey(key);
  if (value && *value == '%') {
    utf8 = 1;
    return value + 1;
  }
  return value;
}

int TIniProfile::GetString(const char* key, char* buffer, int size, const char* defaultValue) const {
  if (!buffer || size <= 0) return 0;
  int utf8 = 0;
  const char* value = GetString8(key, utf8);
  if (value && utf8) {
    // converted through UTF-16 with a limit of the size, or 299 above 300
    size_t limit = size <= 300 ? static_cast<size_t>(size) : 299;
    std::string ansi = kst::Utf16ToAnsi(kst::Utf8ToUtf16(value));
    kst::CopyToBuffer(buffer, limit, ansi);
    return ansi.size() + 1 <= limit ? static_cast<int>(ansi.size() + 1) : 0;
  }
  if (!value) value = defaultValue;
  if (!value) {
    buffer[0] = 0;
    return 0;
  }
  kst::CopyToBuffer(buffer, static_cast<size_t>(size), value);
  return 1;
}

namespace {

// A value of the ini file into a UTF-16 buffer: UTF-8 (after a '%' mark)
// gives the characters written with the terminator, or 0 when it does not
// fit; ANSI text gives 1.
int ValueToWide(const char* value, int utf8, char16_t* buffer, int size) {
  if (utf8) {
    std::u16string wide = kst::Utf8ToUtf16(value);
    kst::CopyToWideBuffer(buffer, static_cast<size_t>(size), wide);
    return wide.size() + 1 <= static_cast<size_t>(size / 2) ? static_cast<int>(wide.size() + 1) : 0;
  }
  kst::CopyToWideBuffer(buffer, static_cast<size_t>(size), kst::AnsiToUtf16(value));
  return 1;
}

}  // namespace

int TIniProfile::GetString(const char* key, char16_t* buffer, int size, const char* defaultValue) const {
  std::u16string wide = defaultValue ? kst::AnsiToUtf16(defaultValue) : std::u16string();
  return GetString(key, buffer, size, defaultValue ? wide.c_str() : nullptr);
}

int TIniProfile::GetString(const char* key, char16_t* buffer, int size, const char16_t* defaultValue) const {
  if (!buffer || size < 2) return 0;
  int utf8 = 0;
  const char* value = GetString8(key, utf8);
  if (value) return ValueToWide(value, utf8, buffer, size);
  buffer[0] = 0;
  if (!defaultValue) return 0;
  kst::CopyToWideBuffer(buffer, static_cast<size_t>(size), defaultValue);
  return 1;
}

int TIniProfile::GetString(const char16_t* key, char16_t* buffer, int size, const char16_t* defaultValue) const {
  if (!key || !buffer || size <= 1) return 0;
  return GetString(kst::CutText(kst::Utf16ToAnsi(key), 63).c_str(), buffer, size, defaultValue);
}

const char* TIniProfile::GetNumberByKey(const char* prefix, int& number) const {
  if (!prefix || number < 0 || number >= kMaxEntries || !keyed_) return nullptr;
  for (size_t i = static_cast<size_t>(number); i < index_.size(); ++i) {
    const char* key = PoolText(index_[i].key);
    if (key && kst::StartsWithNoCase(key, prefix)) {
      number = static_cast<int>(i + 1);
      return key;
    }
  }
  return nullptr;
}

const char* TIniProfile::GetKeyByNumber(int n) const {
  if (n < 1 || n >= kMaxEntries || static_cast<size_t>(n) > index_.size()) return nullptr;
  return PoolText(index_[n - 1].key);
}

int TIniProfile::GetValueByNumber(int n, char16_t* buffer, int size) const {
  if (!buffer || size < 2 || !GetKeyByNumber(n) || index_[n - 1].value == 0) return 0;
  const char* value = PoolText(index_[n - 1].value);
  if (!value) return 0;
  bool utf8 = *value == '%';
  return ValueToWide(utf8 ? value + 1 : value, utf8, buffer, size);
}

int TIniProfile::GetValueByNumber(int n, char* buffer, int size) const {
  if (!buffer || size < 1 || !GetKeyByNumber(n) || index_[n - 1].value == 0) return 0;
  const char* value = PoolText(index_[n - 1].value);
  if (!value) return 0;
  kst::CopyToBuffer(buffer, static_cast<size_t>(size), value);
  return 1;
}

int TIniProfile::GetValueIntByNumber(int n) const {
  if (!GetKeyByNumber(n) || index_[n - 1].value == 0) return 0;
  const char* value = PoolText(index_[n - 1].value);
  return value ? ParseInt(value, 10) : 0;
}

// ---------------------------------------------------------------------------
// Writes

int TIniProfile::WriteString8(const char* key, const char* value, int utf8) {
  if (!key) return 0;
  std::string_view keyText(key);
  keyText = keyText.substr(0, keyText.find_first_of("\r\n"));
  std::string_view text = value ? std::string_view(value) : std::string_view();
  text = text.substr(0, text.find_first_of("\r\n"));
  std::string stored = (utf8 ? "%" : "") + std::string(text);

  if (!keyed_) {
    if (!text.empty()) {
      std::string line = std::string(keyText) + "=" + stored + "\r\n";
      if (!pool_.addValue(line.c_str(), static_cast<int>(line.size()))) return 0;
    }
    changed_ = 1;
    return 1;
  }

  std::string keyCopy(keyText);
  int i = FindKey(keyCopy.c_str());
  if (i < 0) {
    if (!value) return 1;
    if (index_.size() >= static_cast<size_t>(kMaxEntries)) return 0;
    int32_t keyOffset = AddText(keyCopy.data(), keyCopy.size());
    if (keyOffset < 0) return 0;
    index_.push_back({keyOffset, 0});
    i = static_cast<int>(index_.size() - 1);
  }
  Entry& entry = index_[i];
  if (text.empty()) {
    entry.value = 0;
  } else {
    const char* old = entry.value ? PoolText(entry.value) : nullptr;
    if (old && std::strlen(old) >= stored.size()) {
      pool_.updateString(stored.c_str(), entry.value, static_cast<int>(stored.size() + 1));
    } else {
      int32_t offset = AddText(stored.data(), stored.size());
      if (offset < 0) return 0;
      index_[i].value = offset;
    }
  }
  changed_ = 1;
  return 1;
}

// The twin key receives '%' and the UTF-8 form when it has bytes of 128 and
// above, and is cleared otherwise; the key receives the ANSI text. A value
// that begins with '%' would read back as UTF-8 without that character, so
// the key receives it in the UTF-8 form, whose mark keeps it whole.
int TIniProfile::WriteTwins(const char* key, const std::string& utf8, const char* ansi) {
  std::string twin = kst::CutText(key, 259) + "%";
  WriteString8(twin.c_str(), HasHighByte(utf8) ? utf8.c_str() : nullptr, 1);
  if (ansi[0] == '%') return WriteString8(key, utf8.c_str(), 1);
  return WriteString8(key, ansi, 0);
}

int TIniProfile::WriteString(const char* key, const char* value) {
  if (!key || !value) return 0;
  return WriteTwins(key, kst::Utf16ToUtf8(kst::AnsiToUtf16(value)), value);
}

int TIniProfile::WriteString(const char* key, const char16_t* value) {
  if (!key || !value) return 0;
  return WriteTwins(key, kst::Utf16ToUtf8(value), kst::Utf16ToAnsi(value).c_str());
}

int TIniProfile::WriteString(const char16_t* key, const char16_t* value) {
  if (!key) return 0;
  return WriteString(kst::CutText(kst::Utf16ToAnsi(key), 63).c_str(), value);
}

KST_EXPORT int CopyFileW(const char16_t* from, const char16_t* to) {
  if (!from || !to) return 0;
  return TCopyFile().Copy(from, to) ? 1 : 0;
}
