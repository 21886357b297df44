// Height and quality matrix files: the conversion between the two kinds
// (kst_mtrconvert.cpp) and the file operations with companion files
// (kst_mtrfiles.cpp) behind kstmap/mtrfiles.h.
#ifndef KST_DOCUMENT_MTRFILES_H
#define KST_DOCUMENT_MTRFILES_H

#include <string>

#include "kstdefs.h"

namespace kst {

// The longest current name (its companions are built in 1024 characters)
// and the longest new name (its companion in 260).
inline constexpr size_t kMtrOldNameChars = 1020;
inline constexpr size_t kMtrNewNameChars = 259;

// 1 or 0, as the exported functions; empty names give 0.
int DeleteMtrFile(const std::u16string& name);
int MoveMtrFile(const std::u16string& from, const std::u16string& to);
int CopyMtrFile(const std::u16string& from, const std::u16string& to, bool failIfExists);

// mapConvertMatrix: 1, 0 or -1 .. -4.
int ConvertMatrix(const char16_t* name, double lowest, double highest, int count, int mode, const COLORREF* palette,
                  const double* limits);

}  // namespace kst

#endif
