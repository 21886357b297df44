// In-place recoding of 8-bit Cyrillic texts between the Windows code page
// 1251, the DOS code page 866 and KOI8-R, and small text utilities around
// them: tests for Cyrillic bytes, digits-only numbers and ANSI texts, and the
// grouping of the digits of numbers with blanks.
#ifndef KST_FOUNDATION_CODEPAGE_H
#define KST_FOUNDATION_CODEPAGE_H

#include "kstdefs.h"

// The four recoding tables, indexed by the source byte.
const unsigned char* Win2DosIndex();   // 1251 -> 866
const unsigned char* Text2WinIndex();  // 866 -> 1251
const unsigned char* Dos2WinIndex();   // 866 -> 1251, Latin look-alikes -> Cyrillic
const unsigned char* Koi82WinIndex();  // KOI8-R -> 1251

// Recode the first length bytes of the text (up to its terminator) in place
// and return the text (null for null). Win2Dos, Ansi2Dos and Dos2Win recode
// only a text that holds a byte of 0x80 or above among those bytes; Text2Win
// and Koi82Win recode unconditionally.
char* Win2Dos(char* text, int length);
char* Ansi2Dos(char* text, int length);
char* Dos2Win(char* text, int length);
char* Text2Win(char* text, int length);
char* Koi82Win(char* text, int length);

// 1 when one of the first length bytes before the terminator is 0x80 or
// above, else 0 (0 for null).
int SeekRussianChar(const char* text, int length);

// The address of the first byte equal to c. The scan ends without a match
// after the first byte below 0x20 or of 0x80 and above (that byte is still
// compared). Null for a null text or no match.
char* SeekChar(char* text, char c);

// Converts the text through the ANSI code page into the buffer of size bytes
// when every character is one the library saves as ANSI text (below U+007F;
// U+0400..U+045E while the OEM code page is 866 or 1251; U+00AB, U+00B0,
// U+00BB, U+2116) and the ANSI code page has it. Returns the bytes written
// with the terminator; 0 (nothing converted) otherwise, for null arguments,
// a size of 1 or less, or a text that the buffer cannot hold whole (then cut
// and terminated).
int CanSaveAsAnsi(const WCHAR* text, char* buffer, int size);

// 1 when the text is a decimal integer: one digit, or '+', '-' or a digit
// 1..9 followed by digits only ("05" is not one). 0 for an empty or null text.
int StringIsNumber(const char* text);
int StringIsNumber(const WCHAR* text);

// Working size of the grouping operations, terminator included.
constexpr int kGroupingLimit = 260;

// Formats one double with a printf-style format (see kst::FormatDouble) into
// the buffer of size bytes (the forms without a size assume kGroupingLimit
// bytes, or characters) and groups the integer part: a blank before every
// three characters counted leftwards from the last point or comma (a leading
// sign stays attached), which becomes a point; the fraction follows
// unchanged. Returns the length written, or 0 with the buffer emptied for an
// unusable format or a text that the buffer cannot hold.
int SpaceInsert(char* buffer, int size, const char* format, double value);
int SpaceInsert(char* buffer, const char* format, double value);
// The wide twin; the size is in bytes.
int SpaceInsertUn(WCHAR* buffer, int size, const WCHAR* format, double value);
int SpaceInsertUn(WCHAR* buffer, const WCHAR* format, double value);

// Groups a digit string in place: a blank between every three characters
// counted from the right end, none in front or after a leading sign. The
// grouped text must fit in size bytes (bytes for the wide form too); a text
// that would not is left unchanged and 0 is returned, else 1. The forms
// without a size assume room for the blanks within kGroupingLimit characters.
int InsertSeparatingBlanks(char* text, int size);
int InsertSeparatingBlanks(char* text);
int InsertSeparatingBlanksUn(WCHAR* text, int size);
int InsertSeparatingBlanksUn(WCHAR* text);

#endif
