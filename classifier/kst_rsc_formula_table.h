// The classifier's formula table FRM: named formulas bound to semantics,
// kept as variable-length records in the arena (reached through the TAB
// record) and saved with the classifier. A deleted formula keeps its record
// with code 0 until the table is compacted or rewritten; codes are never
// reused (a new one is the largest in the table plus 1).
#ifndef KST_CLASSIFIER_RSC_FORMULA_TABLE_H
#define KST_CLASSIFIER_RSC_FORMULA_TABLE_H

#include <cstddef>
#include <cstdint>

#include "classifier/kst_rsc_format.h"

namespace kst {

class TMapRsc;

// Formula kinds.
enum : int { kFormulaArithmetic = 1, kFormulaTemplate = 2, kFormulaLibrary = 4, kFormulaStored = 8 };
// A name another formula holds.
inline constexpr int kFormulaErrName = 60225;
// Bytes the table keeps spare behind its records after it moves.
inline constexpr uint32_t kFrmSpare = 2800;

#pragma pack(push, 1)
// A formula record of the table; the UTF-16 text (TextSize bytes) follows.
struct FRMRECORD {
  uint32_t Length;    // bytes, text included, a multiple of 4
  uint32_t Code;      // 1 or more; 0 marks a deleted record
  uint32_t Semantic;  // semantic computed; 0 when not bound
  char16_t Name[128];
  uint8_t Kind;
  uint8_t Apply1, Apply2;  // kept for the application as given
  uint8_t Reserve;
  uint16_t Library;   // plug-in number 1..64 while the classifier is open (kind 4)
  uint16_t Function;  // function number within the plug-in
  uint32_t TextSize;
};
static_assert(sizeof(FRMRECORD) == kFrmRecordHead && offsetof(FRMRECORD, Kind) == 268 && offsetof(FRMRECORD, Library) == 272);

// The exchange record of a formula.
struct RSCFORMULE {
  int32_t Code;
  int32_t Semantic;
  int32_t TextSize;  // bytes
  int32_t Kind;      // 1, 2 or 4
  int32_t Apply1, Apply2;
  int32_t Library;
  int32_t Function;
  char16_t Name[128];
};
static_assert(sizeof(RSCFORMULE) == 288);
#pragma pack(pop)

// The records of the table that are well formed (a record whose length is
// below its head or runs past the table, or whose text field runs past its
// record, ends the table for every operation).
int FrmRecordCount(TMapRsc* rsc);

// The plug-ins of the classifier's library formulas (kind 4, deleted ones
// included): each record's text, a plain file name, is joined to the
// classifier's folder and opened in the process-wide list; the slot number
// (0 when it could not be opened, or the name was not a plain file name) is
// kept in the record. 1 when the formulas were walked, 0 without table.
int RscOpenFormulaLibraries(TMapRsc* rsc);
// Releases them and clears the records' plug-in numbers; 1, or 0.
int RscCloseFormulaLibraries(TMapRsc* rsc);

}  // namespace kst

#endif
