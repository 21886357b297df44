/*
 * Converts text between 8-bit code pages, UTF-8 and UTF-16, folds and compares case, and formats
 * and parses numbers independently of the process locale. The code page tables are the base:
 * ByteToChar16 reads them directly, Char16ToByte uses reverse tables derived from them, and the
 * byte case tables are built from both plus the UTF-16 ToUpper and ToLower. UTF-8 text takes
 * another path, being decoded to UTF-16, folded or compared there and encoded again where text is
 * returned. The derived tables are built on first use and then only read; the two current code
 * pages are the state that can change.
 */
#include "platform/kst_text.h"

#include <locale.h>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kst {
namespace {

// Upper half (0x80..0xFF) of code page cp1251; 0 marks a byte with no character.
const char16_t kCp1251High[128] = {
  0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
  0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
  0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
  0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
  0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
  0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
  0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
  0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
  0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
  0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
  0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
  0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
  0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
  0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
  0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
  0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Upper half (0x80..0xFF) of code page cp866; 0 marks a byte with no character.
const char16_t kCp866High[128] = {
  0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
  0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
  0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
  0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
  0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
  0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
  0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
  0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
  0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
  0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
  0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
  0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
  0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
  0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
  0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
  0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

// Upper half (0x80..0xFF) of code page koi8_r; 0 marks a byte with no character.
const char16_t kKoi8rHigh[128] = {
  0x2500, 0x2502, 0x250C, 0x2510, 0x2514, 0x2518, 0x251C, 0x2524,
  0x252C, 0x2534, 0x253C, 0x2580, 0x2584, 0x2588, 0x258C, 0x2590,
  0x2591, 0x2592, 0x2593, 0x2320, 0x25A0, 0x2219, 0x221A, 0x2248,
  0x2264, 0x2265, 0x00A0, 0x2321, 0x00B0, 0x00B2, 0x00B7, 0x00F7,
  0x2550, 0x2551, 0x2552, 0x0451, 0x2553, 0x2554, 0x2555, 0x2556,
  0x2557, 0x2558, 0x2559, 0x255A, 0x255B, 0x255C, 0x255D, 0x255E,
  0x255F, 0x2560, 0x2561, 0x0401, 0x2562, 0x2563, 0x2564, 0x2565,
  0x2566, 0x2567, 0x2568, 0x2569, 0x256A, 0x256B, 0x256C, 0x00A9,
  0x044E, 0x0430, 0x0431, 0x0446, 0x0434, 0x0435, 0x0444, 0x0433,
  0x0445, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E,
  0x043F, 0x044F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0436, 0x0432,
  0x044C, 0x044B, 0x0437, 0x0448, 0x044D, 0x0449, 0x0447, 0x044A,
  0x042E, 0x0410, 0x0411, 0x0426, 0x0414, 0x0415, 0x0424, 0x0413,
  0x0425, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E,
  0x041F, 0x042F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0416, 0x0412,
  0x042C, 0x042B, 0x0417, 0x0428, 0x042D, 0x0429, 0x0427, 0x042A,
};

// Each is an independent value with no other data published through it, so relaxed loads and
// stores are enough. The setters ignore an unknown page and keep the old one.
std::atomic<int> gAnsiCodePage{kCodePage1251};
std::atomic<int> gOemCodePage{kCodePage866};

// Null for UTF-8, UTF-16, 0 and unknown numbers; ByteToChar16 then knows ASCII only.
const char16_t* HighTable(int codePage) {
  switch (codePage) {
    case kCodePage1251: return kCp1251High;
    case kCodePage866: return kCp866High;
    case kCodePageKoi8r: return kKoi8rHigh;
    default: return nullptr;
  }
}

// Reverse lookup tables, built once: UTF-16 unit -> byte for the BMP range
// that the three code pages cover.
struct ReverseTable {
  // Indexed by UTF-16 unit; 0 means that the page has no byte for it. Unit 0 itself is no
  // exception to care for, as Char16ToByte answers units below 0x80 before looking here.
  unsigned char bytes[0x10000];
  explicit ReverseTable(const char16_t* high) {
    std::memset(bytes, 0, sizeof bytes);
    for (int i = 0; i < 128; ++i) bytes[i] = static_cast<unsigned char>(i);
    // Entries of 0 are skipped, else byte 0x98 of cp1251, which has no character, would be stored
    // for unit 0. Should a table hold a unit twice, the lower byte wins.
    for (int i = 0; i < 128; ++i)
      if (high[i] != 0 && bytes[high[i]] == 0) bytes[high[i]] = static_cast<unsigned char>(0x80 + i);
  }
};

const ReverseTable* Reverse(int codePage) {
  // Function statics are built once, on the first call, even when threads race for it. Each table
  // takes 64 KiB, which is why they are shared and not made per call.
  static const ReverseTable r1251(kCp1251High), r866(kCp866High), rKoi(kKoi8rHigh);
  switch (codePage) {
    case kCodePage1251: return &r1251;
    case kCodePage866: return &r866;
    case kCodePageKoi8r: return &rKoi;
    default: return nullptr;
  }
}

// cp must be no surrogate and at most U+10FFFF; Utf16ToUtf8 sees to that. U+0416 takes two bytes:
// 0xC0 | 0x10 = D0, then 0x80 | 0x16 = 96.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

int AnsiCodePage() { return gAnsiCodePage.load(std::memory_order_relaxed); }
void SetAnsiCodePage(int codePage) {
  if (IsKnownCodePage(codePage)) gAnsiCodePage.store(codePage, std::memory_order_relaxed);
}
int OemCodePage() { return gOemCodePage.load(std::memory_order_relaxed); }
void SetOemCodePage(int codePage) {
  if (IsKnownCodePage(codePage)) gOemCodePage.store(codePage, std::memory_order_relaxed);
}

bool IsKnownCodePage(int codePage) {
  return codePage == kCodePage1251 || codePage == kCodePage866 || codePage == kCodePageKoi8r ||
         codePage == kCodePageUtf8 || codePage == kCodePageUtf16;
}

// Bytes without a character give '?', which ByteCaseTable relies on to spot them. For cp1251, byte
// 0xC6 reads entry 0x46 and gives U+0416.
char16_t ByteToChar16(unsigned char byte, int codePage) {
  if (byte < 0x80) return byte;
  const char16_t* high = HighTable(codePage);
  if (!high || high[byte - 0x80] == 0) return u'?';
  return high[byte - 0x80];
}

// The reverse of ByteToChar16: U+0416 gives 0xC6 in cp1251, 0x86 in cp866 and 0xF6 in KOI8-R. A
// unit that the page lacks gives '?', so the conversion can lose text.
unsigned char Char16ToByte(char16_t ch, int codePage) {
  if (ch < 0x80) return static_cast<unsigned char>(ch);
  const ReverseTable* rev = Reverse(codePage);
  if (!rev || rev->bytes[ch] == 0) return '?';
  return rev->bytes[ch];
}

// Ill-formed input never stops the decoding: one U+FFFD is written and just one byte skipped, so a
// valid character right after the damage is still found. E2 82 41 gives U+FFFD twice and then 'A'.
std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  // No sequence yields more units than it has bytes (four bytes make two units), so this is enough
  // for the whole result.
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  size_t n = text.size(), i = 0;
  while (i < n) {
    unsigned char c = s[i];
    char32_t cp;
    size_t len;
    if (c < 0x80) { cp = c; len = 1; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; len = 2; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; len = 3; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; len = 4; }
    else { out.push_back(u'\uFFFD'); ++i; continue; }
    // The text ends inside the sequence; testing this first keeps the loop below from reading past
    // the end.
    if (i + len > n) { out.push_back(u'\uFFFD'); ++i; continue; }
    bool ok = true;
    for (size_t k = 1; k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Reject overlong forms, surrogates and values past U+10FFFF.
    static const char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    // C1 81 would decode to 0x41, below the 0x80 that two bytes must reach, so it is refused and
    // no character has two encodings.
    if (!ok || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(u'\uFFFD');
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      // U+1F600 becomes 0xF600 here; its upper ten bits 0x3D give D83D and its lower ten bits
      // 0x200 give DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    // Only a high half followed directly by a low half forms a pair; any other surrogate becomes
    // U+FFFD, since UTF-8 may not carry one.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

// Outside UTF-8 each byte gives one unit, so positions in the text stay the same. Here codePage 0
// is not replaced by the ANSI page as it is in the case functions.
std::u16string CodePageToUtf16(std::string_view text, int codePage) {
  if (codePage == kCodePageUtf8) return Utf8ToUtf16(text);
  std::u16string out;
  out.reserve(text.size());
  for (unsigned char c : text) out.push_back(ByteToChar16(c, codePage));
  return out;
}

std::string Utf16ToCodePage(std::u16string_view text, int codePage) {
  if (codePage == kCodePageUtf8) return Utf16ToUtf8(text);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t ch = text[i];
    // A surrogate pair is one character: one '?'.
    if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF)
      ++i;
    // For a pair, ch is still its high half, which is in none of the tables and so comes out as
    // '?'.
    out.push_back(static_cast<char>(Char16ToByte(ch, codePage)));
  }
  return out;
}

std::u16string AnsiToUtf16(std::string_view text) { return CodePageToUtf16(text, AnsiCodePage()); }
std::string Utf16ToAnsi(std::u16string_view text) { return Utf16ToCodePage(text, AnsiCodePage()); }

size_t WideLength(const char16_t* text) {
  if (!text) return 0;
  size_t n = 0;
  while (text[n]) ++n;
  return n;
}

// The bound is tested before the unit is read, so an array of max units needs no terminating zero.
size_t WideLength(const char16_t* text, size_t max) {
  if (!text) return 0;
  size_t n = 0;
  while (n < max && text[n]) ++n;
  return n;
}

size_t CopyToWideBuffer(char16_t* buffer, size_t bufferBytes, std::u16string_view text) {
  if (!buffer || bufferBytes < sizeof(char16_t)) return 0;
  // The size is in bytes and one unit is kept for the zero: 9 bytes hold 4 units, so at most 3 of
  // text. An odd last byte is not used.
  size_t room = bufferBytes / sizeof(char16_t) - 1;
  size_t n = text.size() < room ? text.size() : room;
  // An empty view may have a null data pointer, which memcpy must not be given even for 0 bytes.
  if (n) std::memcpy(buffer, text.data(), n * sizeof(char16_t));
  buffer[n] = 0;
  return n;
}

// Cuts the text to fit and, given any room at all, always terminates it: a size of 4 takes 3 bytes
// of text. The buffer must not overlap the text.
size_t CopyToBuffer(char* buffer, size_t bufferSize, std::string_view text) {
  if (!buffer || bufferSize < 1) return 0;
  size_t n = text.size() < bufferSize - 1 ? text.size() : bufferSize - 1;
  if (n) std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return n;
}

// All or nothing: when the text and its zero do not fit, the buffer is left untouched, whereas
// CopyToWideBuffer would cut.
bool CopyWholeToWideBuffer(char16_t* buffer, size_t bufferBytes, std::u16string_view text) {
  if (!buffer || bufferBytes / 2 < text.size() + 1) return false;
  CopyToWideBuffer(buffer, bufferBytes, text);
  return true;
}

bool CopyWholeToBuffer(char* buffer, size_t bufferSize, std::string_view text) {
  if (!buffer || bufferSize < text.size() + 1) return false;
  CopyToBuffer(buffer, bufferSize, text);
  return true;
}

std::string CutUtf8(std::string_view text, size_t max) {
  if (text.size() <= max) return std::string(text);
  // text[n] is the first byte dropped. While that is a continuation byte the cut lies inside a
  // character and moves back: D0 96 D0 96 with max 3 is cut to 2 bytes. text[max] exists because
  // the text is longer than max.
  size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return std::string(text.substr(0, n));
}

// ---- Case folding -----------------------------------------------------------

char16_t ToUpper(char16_t c) {
  // Fixed ranges are used and not the C library, so the result does not depend on a locale. Each
  // range has its mirror in ToLower; change both together, or folding there and back no longer
  // agrees.
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 0x20) : c;
  // 0xF7 is the division sign and has no case. 0xDF lies below the range and stays, having no
  // single-unit capital in Latin-1.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);
  if (c == 0xFF) return 0x0178;
  if (c >= 0x0430 && c <= 0x044F) return static_cast<char16_t>(c - 0x20);
  if (c >= 0x0450 && c <= 0x045F) return static_cast<char16_t>(c - 0x50);
  // Capitals and small letters alternate here, the small ones being odd: U+0491 gives U+0490.
  if (c >= 0x048B && c <= 0x04BF && (c & 1)) return static_cast<char16_t>(c - 1);
  if (c >= 0x0561 && c <= 0x0586) return static_cast<char16_t>(c - 0x30);
  if (c >= 0x10D0 && c <= 0x10F5) return static_cast<char16_t>(c - 0x30);
  return c;
}

// The inverse of ToUpper range by range, with the parity test turned round: here the even units
// are the capitals.
char16_t ToLower(char16_t c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 0x20) : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 0x20);
  if (c == 0x0178) return 0xFF;
  if (c >= 0x0410 && c <= 0x042F) return static_cast<char16_t>(c + 0x20);
  if (c >= 0x0400 && c <= 0x040F) return static_cast<char16_t>(c + 0x50);
  if (c >= 0x048A && c <= 0x04BE && !(c & 1)) return static_cast<char16_t>(c + 1);
  if (c >= 0x0531 && c <= 0x0556) return static_cast<char16_t>(c + 0x30);
  if (c >= 0x10A0 && c <= 0x10C5) return static_cast<char16_t>(c + 0x30);
  return c;
}

namespace {

// Upper and lower case of every byte of one 8-bit code page.
struct ByteCaseTable {
  unsigned char upper[256];
  unsigned char lower[256];
  explicit ByteCaseTable(int codePage) {
    for (int b = 0; b < 256; ++b) {
      // A byte starts as its own upper and lower case and keeps that unless the page holds the
      // other form.
      upper[b] = lower[b] = static_cast<unsigned char>(b);
      char16_t ch = ByteToChar16(static_cast<unsigned char>(b), codePage);
      if (b >= 0x80 && ch == u'?') continue;
      char16_t up = ToUpper(ch), low = ToLower(ch);
      // A '?' from Char16ToByte means that the page lacks the other case, so the byte stays. In
      // cp1251, 0xB8 (U+0451) gets 0xA8 (U+0401), while 0xE6 gets 0xC6: the distance varies, hence
      // a table.
      if (up != ch && (up < 0x80 || Char16ToByte(up, codePage) != '?')) upper[b] = Char16ToByte(up, codePage);
      if (low != ch && (low < 0x80 || Char16ToByte(low, codePage) != '?')) lower[b] = Char16ToByte(low, codePage);
    }
  }
};

int ResolveCodePage(int codePage) { return codePage == 0 ? AnsiCodePage() : codePage; }

const ByteCaseTable& CaseTable(int codePage) {
  // Page 0 has no high table, so tAscii folds ASCII letters only. It also serves UTF-8 in
  // ToUpperByte and ToLowerByte, where bytes from 0x80 must pass unchanged as parts of longer
  // characters.
  static const ByteCaseTable t1251(kCodePage1251), t866(kCodePage866), tKoi(kCodePageKoi8r),
      tAscii(0);
  switch (codePage) {
    case kCodePage1251: return t1251;
    case kCodePage866: return t866;
    case kCodePageKoi8r: return tKoi;
    default: return tAscii;
  }
}

// Folding maps one unit to one unit, so the length never changes, and surrogates lie outside all
// the ranges.
template <class Fold>
std::u16string FoldWide(std::u16string_view text, Fold fold) {
  std::u16string out(text);
  for (auto& ch : out) ch = fold(ch);
  return out;
}

std::string FoldBytes(std::string_view text, int codePage, bool upper) {
  // The page is resolved once, so a SetAnsiCodePage on another thread cannot switch it halfway
  // through the text.
  codePage = ResolveCodePage(codePage);
  if (codePage == kCodePageUtf8) {
    std::u16string wide = Utf8ToUtf16(text);
    // Ill-formed bytes come back as U+FFFD, three bytes each, so the result can be longer than the
    // text.
    return Utf16ToUtf8(upper ? ToUpper(wide) : ToLower(wide));
  }
  const ByteCaseTable& table = CaseTable(codePage);
  std::string out(text);
  for (auto& ch : out) {
    auto b = static_cast<unsigned char>(ch);
    ch = static_cast<char>(upper ? table.upper[b] : table.lower[b]);
  }
  return out;
}

}  // namespace

unsigned char ToUpperByte(unsigned char byte, int codePage) {
  return CaseTable(ResolveCodePage(codePage)).upper[byte];
}

unsigned char ToLowerByte(unsigned char byte, int codePage) {
  return CaseTable(ResolveCodePage(codePage)).lower[byte];
}

std::u16string ToUpper(std::u16string_view text) {
  // The lambda picks the one-unit overload; the bare name ToUpper is overloaded and could not be
  // deduced as Fold.
  return FoldWide(text, [](char16_t c) { return ToUpper(c); });
}
std::u16string ToLower(std::u16string_view text) {
  return FoldWide(text, [](char16_t c) { return ToLower(c); });
}
std::string ToUpper(std::string_view text, int codePage) { return FoldBytes(text, codePage, true); }
std::string ToLower(std::string_view text, int codePage) { return FoldBytes(text, codePage, false); }

// The sign gives the order; the size is just the distance of the first differing units. Folding to
// lower case matters for the order too: '_' (0x5F) sorts before every letter, which it would not
// after folding to capitals.
int CompareNoCase(std::u16string_view a, std::u16string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    int d = static_cast<int>(ToLower(a[i])) - static_cast<int>(ToLower(b[i]));
    if (d) return d;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

int CompareNoCase(std::string_view a, std::string_view b, int codePage) {
  codePage = ResolveCodePage(codePage);
  // UTF-8 is compared by UTF-16 unit, the 8-bit pages by folded byte. The order can therefore
  // differ by page: in KOI8-R U+0446 (0xC3) sorts before U+0434 (0xC4).
  if (codePage == kCodePageUtf8) return CompareNoCase(Utf8ToUtf16(a), Utf8ToUtf16(b));
  const ByteCaseTable& table = CaseTable(codePage);
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    int d = table.lower[static_cast<unsigned char>(a[i])] - table.lower[static_cast<unsigned char>(b[i])];
    if (d) return d;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// ---- Numbers ----------------------------------------------------------------

namespace {

locale_t ClassicLocale() {
  // Made once and kept for the life of the process, as both formatting and parsing use it.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

// True when the format holds exactly one conversion of a double.
bool IsDoubleFormat(const char* format) {
  // FormatDouble passes a single double, so a format that asks for anything else would read an
  // argument that is not there. "%5.1f%%" passes; "%d", "%*f", "%f %f" and a text without a
  // conversion do not.
  int conversions = 0;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    while (*p && std::strchr("-+ #0", *p)) ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') {
      ++p;
      while (*p >= '0' && *p <= '9') ++p;
    }
    if (*p == 'l') ++p;
    // The end is tested separately because strchr also finds the terminating zero and would accept
    // a format ending in '%'.
    if (!*p || !std::strchr("fFeEgGaA", *p)) return false;
    ++conversions;
  }
  return conversions == 1;
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Length of a decimal number [sign] digits [. digits] [e [sign] digits] at
// the start of text; 0 when there is none.
size_t DecimalSpan(std::string_view text) {
  size_t i = 0, n = text.size();
  auto digits = [&] {
    size_t start = i;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
    return i - start;
  };
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  size_t mantissa = digits();
  if (i < n && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  // A digit is needed on at least one side of the point: ".5" and "5." are numbers, "." and "+"
  // are not.
  if (mantissa == 0) return 0;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    // An 'e' without digits after it is not part of the number: for "3em" the span goes back to 1.
    size_t mark = i++;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) i = mark;
  }
  return i;
}

}  // namespace

// Returns the full length as snprintf does, so a result of size or more means that the text was
// cut. A null buffer only measures; a refused format gives -1 and an empty buffer.
int FormatDouble(char* buffer, size_t size, const char* format, double value) {
  if (buffer && size) buffer[0] = 0;
  if (!format || !IsDoubleFormat(format)) return -1;
  // uselocale changes the calling thread only, so the point stays a point here without disturbing
  // other threads. The previous locale must be put back before returning.
  locale_t previous = uselocale(ClassicLocale());
  int n = std::snprintf(buffer, buffer ? size : 0, format, value);
  uselocale(previous);
  if (n < 0 && buffer && size) buffer[0] = 0;
  return n < 0 ? -1 : n;
}

std::string FormatDouble(const char* format, double value) {
  char small[128];
  int n = FormatDouble(small, sizeof small, format, value);
  if (n < 0) return {};
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
  // The first pass told the length: "%.200f" of 1.0 needs 202 characters, so 203 bytes are taken
  // for the zero and then cut to 202.
  std::string out(static_cast<size_t>(n) + 1, '\0');
  FormatDouble(out.data(), out.size(), format, value);
  out.resize(static_cast<size_t>(n));
  return out;
}

size_t ParseDouble(std::string_view text, double* value) {
  size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  size_t span = DecimalSpan(text.substr(start));
  if (span == 0) return 0;
  // The copy ends the number with a zero and holds just the span, so strtod_l cannot take more,
  // such as a hexadecimal form: "0x10" is read as 0 with one character used.
  std::string number(text.substr(start, span));
  double v = strtod_l(number.c_str(), nullptr, ClassicLocale());
  if (value) *value = v;
  // Leading blanks count as used: " 1.5mm" gives 4. A return of 0 means no number, and *value is
  // then left alone.
  return start + span;
}

size_t ParseInteger(std::string_view text, long long* value) {
  size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  size_t i = start;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  size_t digits = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  if (i == digits) return 0;
  unsigned long long magnitude = 0;
  auto r = std::from_chars(text.data() + digits, text.data() + i, magnitude);
  // More digits than 64 bits can hold are refused outright, neither clamped nor wrapped.
  if (r.ec != std::errc()) return 0;
  // The negative side reaches one further: -9223372036854775808 is accepted, the same number
  // without its sign is not.
  const unsigned long long limit = negative ? 9223372036854775808ull : 9223372036854775807ull;
  if (magnitude > limit) return 0;
  // The negation is done unsigned, where it wraps; negating the lowest value as a long long would
  // overflow. For -5, 0 - 5 wraps to 2^64 - 5, which converts to -5.
  if (value) *value = negative ? static_cast<long long>(0 - magnitude) : static_cast<long long>(magnitude);
  return i;
}

}  // namespace kst
