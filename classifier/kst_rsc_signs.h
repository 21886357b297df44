// Sign records of object kinds (screen and print) and the classifier's
// palettes. Conventions of the access layer (kst_rsc_access.h): a null or
// closed classifier gives the failure value; an internal code outside
// 1..object count or another bad number sets 60105.
#ifndef KST_CLASSIFIER_RSC_SIGNS_H
#define KST_CLASSIFIER_RSC_SIGNS_H

#include <cstdint>

#include "classifier/kst_maprsc.h"

namespace kst {

#pragma pack(push, 1)
// Head of a sign record; the parameters follow.
struct VIEPAR {
  uint32_t Length;    // whole record, this head included
  uint16_t Incode;    // internal code of the object kind
  uint16_t Number;    // image function number
};
static_assert(sizeof(VIEPAR) == 8);

// The template table of a template sign (function 150), at parameter
// offset 4.
struct TABLETEMPLATE {
  int32_t Words[15];
};
static_assert(sizeof(TABLETEMPLATE) == 60);
#pragma pack(pop)

inline constexpr uint32_t kPaletteRecordSize = 1056;  // 256 colours, 32-byte name

// What sign records need of classifier editing that only that subsystem
// knows. Without an installed check the semantic dependence of new
// parameters is not known, and the kind's flag stays as it is.
struct TRscSignEditServices {
  // 1 when the parameters (length bytes) take part of their description
  // from semantics.
  int (*CheckParamExtsem)(TMapRsc* rsc, int function, const char* parameters, size_t length) = nullptr;
};
TRscSignEditServices& RscSignEditServices();

// Readers: the effective screen record is the print record of a label
// kind (localization 3) that has one, else the screen record.
char* rscGetTabPar(TMapRsc* rsc, int incode);
char* rscGetTabPrn(TMapRsc* rsc, int incode);
int rscGetParLength(TMapRsc* rsc, int incode);
int rscGetPrnLength(TMapRsc* rsc, int incode);
char* rscGetPar(TMapRsc* rsc, int incode);
char* rscGetPrn(TMapRsc* rsc, int incode);
// The template table of a kind whose function is 150: 1, else 0 (no error code).
int rscGetTemplateTable(TMapRsc* rsc, int incode, TABLETEMPLATE* table);

// Setters: the record's address, or null (60105 for a bad code, null
// parameters or length -8; 60001 when the arena has no room).
char* rscSetTabPar(TMapRsc* rsc, int incode, int length, int function, const char* parameters);
char* rscSetTabParHead(TMapRsc* rsc, int incode, const VIEPAR* head);
char* rscSetTabPrn(TMapRsc* rsc, int incode, int length, int function, const char* parameters);
char* rscSetTabPrnHead(TMapRsc* rsc, int incode, const VIEPAR* head);
int rscDeleteTabPrn(TMapRsc* rsc, int incode);
// The flag that the kind's sign depends on semantic values.
int rscSetObjExtsem(TMapRsc* rsc, int incode, int flag);
// The kind's extended localization (writable classifiers only).
int rscSetObjExtloc(TMapRsc* rsc, int incode, int value);

// Palettes, numbered from 1; colours of palette 1.
char* rscGetPalette(TMapRsc* rsc, int number);
char* rscGetTabPal(TMapRsc* rsc, int number);
int rscGetPaletteCount(TMapRsc* rsc);
uint32_t* rscGetRscPalette(TMapRsc* rsc, int index);
uint32_t rscGetRscColor(TMapRsc* rsc, int index);
uint32_t rscSetRscColor(TMapRsc* rsc, uint32_t color, int index);
int rscSetRscPalette(TMapRsc* rsc, const uint32_t* colors, int count);
int rscGetRscColorCount(TMapRsc* rsc);
int rscSetRscColorCount(TMapRsc* rsc, int count);
uint32_t rscGetDefaultColor(TMapRsc* rsc, int index);
char* rscAppendPalette(TMapRsc* rsc, const uint32_t* colors, int count, const char* name);
// Raises the colour-style counter (in the header and its loaded copy).
void RaiseColorStyle(TMapRsc* rsc);
char* rscSetDefaultPalette(TMapRsc* rsc, int number);
char* rscResetPalette(TMapRsc* rsc, int number);

}  // namespace kst

#endif
