// The two numbered message catalogues, each in English and Russian, and the
// process-wide message language.
#ifndef KST_FOUNDATION_CATALOGUE_H
#define KST_FOUNDATION_CATALOGUE_H

#include <cstddef>

#include "kstdefs.h"

namespace kst {

// One numbered message in both languages.
struct CatalogueRow {
  int number;
  const char16_t* en;
  const char16_t* ru;
};

// Sorted by number, each number once.
extern const CatalogueRow kCatalogue1[];
extern const size_t kCatalogue1Count;
extern const CatalogueRow kCatalogue2[];
extern const size_t kCatalogue2Count;

// The text of an undefined number in both languages.
inline constexpr const char16_t* kUndefinedMessage = u" ??? ";

// Looks a number up in a catalogue and gives its Russian or English text;
// " ??? " when it is not defined.
const char16_t* FindMessage(const CatalogueRow* table, size_t count, int number, bool russian);

// Catalogue-1 number of an error code (13, "Unknown error - ", when unlisted).
int ErrorCodeMessageNumber(int code);

// Process-wide language: 2 selects the Russian texts.
int KestrumLanguageValue();
void StoreKestrumLanguage(int language);

}  // namespace kst

// Catalogue access by the library's own names. The texts are never null:
// " ??? " for an undefined number. Without a language argument the current
// language is used (2 Russian, anything else English).
const char16_t* _alltextEN(int number);
const char16_t* _alltextRU(int number);
const char16_t* _alltext(int number);
// Into an 8-bit buffer of size bytes in the ANSI code page, terminated at
// byte size - 1: the bytes written with the terminator; 0 for a null buffer
// or a text that had to be cut.
int _alltext(int number, char* buffer, int size);
// Into a UTF-16 buffer of size bytes (at most size/2 - 1 characters and the
// terminator): 1, or 0 for a null buffer or a size below 2.
int _alltext(int number, char16_t* buffer, int size);
const char16_t* _alltext2EN(int number);
const char16_t* _alltext2RU(int number);
const char16_t* _alltext2(int number);
// language 2 Russian, other positive values English, 0 or below the current.
const char16_t* _alltext2(int number, int language);
int _alltext2(int number, char* buffer, int size);
int _alltext2(int number, char16_t* buffer, int size);

// The language without the mapping of mapSetKestrumLanguage: any value is
// stored as given (the help-file naming reads 3 and 5).
void SetKestrumLanguage(int language);
int GetKestrumLanguage();

// The message-box switch of mapMessageEnable.
int IsMessageEnable();

// Error reports without a result: mapErrorMessageEx with no output buffer.
void ErrorMessageEx(HWND owner, int code, const char* name);
void ErrorMessage(int code, const char* name);

#endif
