// Exported functions of TIFF-backed rasters of a document (kstmap/rsttiff.h):
// each reaches the raster's TIFF companion and calls one of its members;
// the GraphicFile twins call the Tiff functions.
#include <string>

#include "document/kst_rstdoc.h"
#include "kstmap/rsttiff.h"
#include "kstmap/tifpaint.h"
#include "platform/kst_guard.h"
#include "platform/kst_text.h"
#include "raster/kst_rst.h"
#include "raster/kst_ttif.h"

namespace {

using kst::TTif;

// The open TIFF of raster n, or null for an absent raster or one that is
// not TIFF-backed.
TTif* RstTiff(HMAP hMap, int number) {
  kst::TRst* raster = kst::RstLayer(hMap, number);
  return raster ? raster->GetTif() : nullptr;
}

// The member's result on raster n's TIFF, or 0 without one.
template <class F>
int OnTiff(HMAP hMap, int number, F&& call) {
  // The callable receives a reference, so it runs only when a TIFF was found. The cast lets
  // members with other integral results share this path. A missing TIFF gives 0, which a caller
  // cannot tell from a member that answers 0 itself.
  TTif* tif = RstTiff(hMap, number);
  return tif ? int(call(*tif)) : 0;
}

// The byte result of a member, as the exported function passes it on.
int LowByte(int result) { return result & 0xFF; }

// Reads the UTF-16 name into a local buffer, converts it to ANSI and answers the byte count with
// the terminator: a 7-byte name such as map.tif gives 8. No size is passed in, so the caller's
// buffer must hold 260 bytes.
int FileNameAnsi(HMAP hMap, int number, char* name) {
  char16_t wide[260];
  // The size goes in as bytes, not characters: 260 units of char16_t make 520. On failure the
  // caller's buffer has not been touched yet.
  if (!OnTiff(hMap, number, [&](TTif& t) { return t.GetBaseFileName(wide, int(sizeof(wide))); })) return 0;
  const std::string ansi = kst::Utf16ToAnsi(wide);
  // The longest accepted name has 259 bytes, which leaves one for the terminator and gives the
  // answer 260. The check is made on the converted text because its byte count can differ from the
  // number of UTF-16 units.
  if (ansi.size() >= 260) return 0;
  if (!kst::CopyWholeToBuffer(name, 260, ansi)) return 0;
  // Writes the last byte of the buffer however short the name is, which is another reason why name
  // must really have 260 bytes.
  name[259] = 0;
  return int(ansi.size()) + 1;
}

// CheckTif takes a UTF-16 name, so the ANSI one is converted first. A name that RstAnsiName
// refuses answers 0 and CheckTif is not called.
int CheckTiffAnsi(const char* name) {
  std::u16string wide;
  return kst::RstAnsiName(name, wide) ? TTif::CheckTif(wide.c_str()) : 0;
}

// Fills the whole parameter structure to return one field of it. The structure is read only if
// GetTifParm succeeds; otherwise the answer is 0.
int TiffParmBits(TTif& tif) {
  kst::TIFSTATPARM parm;
  return tif.GetTifParm(&parm) ? parm.bits : 0;
}

// The member also reports a flag, for which the exported function has no parameter, so it lands in
// a local and is dropped.
int GetAffinCoef(TTif& tif, AFFINCOEF* coef) {
  int flag = 0;
  return tif.GetAffinCoef(&flag, coef);
}

// Reads into a local so that the caller's value changes only when the result is 1; after any other
// result it keeps its old content. A null value is accepted and leaves just the result to look at.
int GetBandPixel(TTif& tif, int column, int row, int band, int32_t* value) {
  int v = 0;
  // The result is masked before it is compared, so callers see 0 to 255: a member result of -1
  // would come out as 255.
  const int result = LowByte(tif.GetPixel(column, row, band, &v));
  if (result == 1 && value) *value = v;
  return result;
}

}  // namespace

extern "C" {

// Unlike the functions below that take a raster number, this one does not refuse number 0 itself
// but leaves it to the raster lookup.
KST_API int mapRstIsAccessTiff(HMAP hMap, int number) { return KST_TRY(0, true, RstTiff(hMap, number) ? 1 : 0); }
// The twin forwards to the Tiff function, which already has the KST_TRY guard, so it needs none of
// its own. The other twins follow the same pattern, and a change to a Tiff function reaches its
// twin as well.
KST_API int mapRstIsAccessGraphicFile(HMAP hMap, int number) { return mapRstIsAccessTiff(hMap, number); }

// Number 0 is refused before the lookup. The size is passed on unchanged and counts bytes, as the
// sizeof in FileNameAnsi shows, so a buffer of 260 WCHAR is given as 520.
KST_API int mapGetRstFileName_TiffUn(HMAP hMap, int number, WCHAR* name, int size) {
  return KST_TRY(0, name && number, OnTiff(hMap, number, [&](TTif& t) { return t.GetBaseFileName(name, size); }));
}
KST_API int mapGetRstGraphicFileNameUn(HMAP hMap, int number, WCHAR* name, int size) {
  return mapGetRstFileName_TiffUn(hMap, number, name, size);
}
// There is no size parameter: name must point to at least 260 bytes, as FileNameAnsi requires.
KST_API int mapGetRstFileName_Tiff(HMAP hMap, int number, char* name) {
  return KST_TRY(0, name && number, FileNameAnsi(hMap, number, name));
}

// Both the pointer and a nonzero number are required before the TIFF is looked up. The result is
// the member's own, without the flag that GetAffinCoef drops.
KST_API int mapGetRstAffinCoef_Tiff(HMAP hMap, int number, AFFINCOEF* coef) {
  return KST_TRY(0, coef && number, OnTiff(hMap, number, [&](TTif& t) { return GetAffinCoef(t, coef); }));
}
KST_API int mapGetRstAffinCoef_GraphicFile(HMAP hMap, int number, AFFINCOEF* coef) {
  return mapGetRstAffinCoef_Tiff(hMap, number, coef);
}
// Passes 1 as the flag that goes with the coefficients; the caller cannot choose it, just as the
// getter does not report it.
KST_API int mapSetRstAffinCoef_Tiff(HMAP hMap, int number, const AFFINCOEF* coef) {
  return KST_TRY(0, coef && number, OnTiff(hMap, number, [&](TTif& t) { return t.SetAffinCoef(1, coef); }));
}
KST_API int mapSetRstAffinCoef_GraphicFile(HMAP hMap, int number, const AFFINCOEF* coef) {
  return mapSetRstAffinCoef_Tiff(hMap, number, coef);
}

// Zero can mean that the raster has no TIFF, so call mapRstIsAccessTiff when the reason matters.
KST_API int mapGetRstBandCount_Tiff(HMAP hMap, int number) {
  return KST_TRY(0, number, OnTiff(hMap, number, [](TTif& t) { return t.GetBandCount(); }));
}
KST_API int mapGetRstBandCount_GraphicFile(HMAP hMap, int number) { return mapGetRstBandCount_Tiff(hMap, number); }

// The red, green and blue getters each ask the TIFF directly, so a band changed by a setter needs
// no update here. As with the band count, 0 is also the answer without a TIFF.
KST_API int mapGetRstRedBand_Tiff(HMAP hMap, int number) {
  return KST_TRY(0, number, OnTiff(hMap, number, [](TTif& t) { return t.GetRedBand(); }));
}
KST_API int mapGetRstRedBand_GraphicFile(HMAP hMap, int number) { return mapGetRstRedBand_Tiff(hMap, number); }
KST_API int mapGetRstGreenBand_Tiff(HMAP hMap, int number) {
  return KST_TRY(0, number, OnTiff(hMap, number, [](TTif& t) { return t.GetGreenBand(); }));
}
KST_API int mapGetRstGreenBand_GraphicFile(HMAP hMap, int number) { return mapGetRstGreenBand_Tiff(hMap, number); }
KST_API int mapGetRstBlueBand_Tiff(HMAP hMap, int number) {
  return KST_TRY(0, number, OnTiff(hMap, number, [](TTif& t) { return t.GetBlueBand(); }));
}
KST_API int mapGetRstBlueBand_GraphicFile(HMAP hMap, int number) { return mapGetRstBlueBand_Tiff(hMap, number); }

// The band is handed to the member as given; no range check is made at this level. The green and
// blue setters work the same way.
KST_API int mapSetRstRedBand_Tiff(HMAP hMap, int number, int band) {
  return KST_TRY(0, number, OnTiff(hMap, number, [&](TTif& t) { return t.SetRedBand(band); }));
}
KST_API int mapSetRstRedBand_GraphicFile(HMAP hMap, int number, int band) {
  return mapSetRstRedBand_Tiff(hMap, number, band);
}
KST_API int mapSetRstGreenBand_Tiff(HMAP hMap, int number, int band) {
  return KST_TRY(0, number, OnTiff(hMap, number, [&](TTif& t) { return t.SetGreenBand(band); }));
}
KST_API int mapSetRstGreenBand_GraphicFile(HMAP hMap, int number, int band) {
  return mapSetRstGreenBand_Tiff(hMap, number, band);
}
KST_API int mapSetRstBlueBand_Tiff(HMAP hMap, int number, int band) {
  return KST_TRY(0, number, OnTiff(hMap, number, [&](TTif& t) { return t.SetBlueBand(band); }));
}
KST_API int mapSetRstBlueBand_GraphicFile(HMAP hMap, int number, int band) {
  return mapSetRstBlueBand_Tiff(hMap, number, band);
}

// The structure is passed by pointer to the member, so a null index is refused here and never
// reaches SetVegIndex.
KST_API int mapSetRstVegIndex_Tiff(HMAP hMap, int number, const VEGINDEX* index) {
  return KST_TRY(0, index && number, OnTiff(hMap, number, [&](TTif& t) { return t.SetVegIndex(index); }));
}
KST_API int mapSetRstVegIndex_GraphicFile(HMAP hMap, int number, const VEGINDEX* index) {
  return mapSetRstVegIndex_Tiff(hMap, number, index);
}
KST_API int mapGetRstVegIndex_Tiff(HMAP hMap, int number, VEGINDEX* index) {
  return KST_TRY(0, index && number, OnTiff(hMap, number, [&](TTif& t) { return t.GetVegIndex(index); }));
}
KST_API int mapGetRstVegIndex_GraphicFile(HMAP hMap, int number, VEGINDEX* index) {
  return mapGetRstVegIndex_Tiff(hMap, number, index);
}

// A null value is allowed, since GetBandPixel tests it before storing. The position is given as
// column, then row, the reverse of the order in mapGetRstBlock_Tiff.
KST_API int mapGetRstBandPixel_Tiff(HMAP hMap, int number, int column, int row, int band, int32_t* value) {
  return KST_TRY(0, number,
                 OnTiff(hMap, number, [&](TTif& t) { return GetBandPixel(t, column, row, band, value); }));
}
KST_API int mapGetRstBandPixel_GraphicFile(HMAP hMap, int number, int column, int row, int band, int32_t* value) {
  return mapGetRstBandPixel_Tiff(hMap, number, column, row, band, value);
}
// TiffParmBits already takes a TTif reference and returns int, so it serves as the callable
// without a lambda.
KST_API int mapGetRstBitInBand_Tiff(HMAP hMap, int number) {
  return KST_TRY(0, number, OnTiff(hMap, number, TiffParmBits));
}
KST_API int mapGetRstBitInBand_GraphicFile(HMAP hMap, int number) { return mapGetRstBitInBand_Tiff(hMap, number); }

// A null histogram or a count of 0 answers 0 before the raster is looked up. The member's result
// is cut to its low byte, so the answer lies between 0 and 255.
KST_API int mapGetRstHistogram_Tiff(HMAP hMap, int number, int count, uint32_t* histogram) {
  return KST_TRY(0, histogram && count && number,
                 OnTiff(hMap, number, [&](TTif& t) { return LowByte(t.GetHistogram(count, histogram)); }));
}
KST_API int mapGetRstHistogram_GraphicFile(HMAP hMap, int number, int count, uint32_t* histogram) {
  return mapGetRstHistogram_Tiff(hMap, number, count, histogram);
}
// The table is handled as bytes and size travels with it to the member. The answer is a low byte,
// so it cannot carry a length above 255.
KST_API int mapGetRstLookupTable_Tiff(HMAP hMap, int number, int band, unsigned char* table, int size) {
  return KST_TRY(0, table && number,
                 OnTiff(hMap, number, [&](TTif& t) { return LowByte(t.GetLookUpTable(band, table, size)); }));
}
KST_API int mapGetRstLookupTable_GraphicFile(HMAP hMap, int number, int band, unsigned char* table, int size) {
  return mapGetRstLookupTable_Tiff(hMap, number, band, table, size);
}
// Mirrors the getter's arguments and its low-byte answer, but takes the table as const because it
// is input here.
KST_API int mapSetRstLookupTable_Tiff(HMAP hMap, int number, int band, const unsigned char* table, int size) {
  return KST_TRY(0, table && number,
                 OnTiff(hMap, number, [&](TTif& t) { return LowByte(t.SetLookUpTable(band, table, size)); }));
}
KST_API int mapSetRstLookupTable_GraphicFile(HMAP hMap, int number, int band, const unsigned char* table,
                                             int size) {
  return mapSetRstLookupTable_Tiff(hMap, number, band, table, size);
}

// The block getters that follow share this form: number 0 or a raster without a TIFF answers 0, so
// test for 0 before dividing by a block dimension.
KST_API int mapGetRstBlockWidth_Tiff(HMAP hMap, int number) {
  return KST_TRY(0, number, OnTiff(hMap, number, [](TTif& t) { return t.GetBlockWidth(); }));
}
KST_API int mapGetRstBlockWidth_GraphicFile(HMAP hMap, int number) { return mapGetRstBlockWidth_Tiff(hMap, number); }
KST_API int mapGetRstBlockHeight_Tiff(HMAP hMap, int number) {
  return KST_TRY(0, number, OnTiff(hMap, number, [](TTif& t) { return t.GetBlockHeight(); }));
}
KST_API int mapGetRstBlockHeight_GraphicFile(HMAP hMap, int number) {
  return mapGetRstBlockHeight_Tiff(hMap, number);
}
KST_API int mapGetRstBlockPixelType_Tiff(HMAP hMap, int number) {
  return KST_TRY(0, number, OnTiff(hMap, number, [](TTif& t) { return t.GetBlockPixelType(); }));
}
KST_API int mapGetRstBlockPixelType_GraphicFile(HMAP hMap, int number) {
  return mapGetRstBlockPixelType_Tiff(hMap, number);
}
KST_API int mapGetRstBlockRowCount_Tiff(HMAP hMap, int number) {
  return KST_TRY(0, number, OnTiff(hMap, number, [](TTif& t) { return t.GetBlockRowCount(); }));
}
KST_API int mapGetRstBlockRowCount_GraphicFile(HMAP hMap, int number) {
  return mapGetRstBlockRowCount_Tiff(hMap, number);
}
KST_API int mapGetRstBlockColCount_Tiff(HMAP hMap, int number) {
  return KST_TRY(0, number, OnTiff(hMap, number, [](TTif& t) { return t.GetBlockColCount(); }));
}
KST_API int mapGetRstBlockColCount_GraphicFile(HMAP hMap, int number) {
  return mapGetRstBlockColCount_Tiff(hMap, number);
}
KST_API int mapGetRstBlockSize_Tiff(HMAP hMap, int number) {
  return KST_TRY(0, number, OnTiff(hMap, number, [](TTif& t) { return t.GetBlockSize(); }));
}
KST_API int mapGetRstBlockSize_GraphicFile(HMAP hMap, int number) { return mapGetRstBlockSize_Tiff(hMap, number); }
// The block is addressed by row first and column second. The answer is the low byte of the
// member's result, so treat it as a status and not as the number of bytes read.
KST_API int mapGetRstBlock_Tiff(HMAP hMap, int number, int blockRow, int blockColumn, char* buffer, int size) {
  return KST_TRY(0, buffer && number, OnTiff(hMap, number, [&](TTif& t) {
                   return LowByte(t.GetBlock(blockRow, blockColumn, buffer, size));
                 }));
}
KST_API int mapGetRstBlock_GraphicFile(HMAP hMap, int number, int blockRow, int blockColumn, char* buffer,
                                       int size) {
  return mapGetRstBlock_Tiff(hMap, number, blockRow, blockColumn, buffer, size);
}

// Works on a file name alone, so no document has to be open. CheckTif takes UTF-16, and the name
// goes to it without conversion.
KST_API int mapIsTiffOpenWithoutConvertUn(const WCHAR* name) { return KST_TRY(0, name, TTif::CheckTif(name)); }
KST_API int mapIsGraphicFileOpenWithoutConvertUn(const WCHAR* name) { return mapIsTiffOpenWithoutConvertUn(name); }
// The ANSI form goes through CheckTiffAnsi, so a 0 may also mean that the name could not be
// converted.
KST_API int mapIsTiffOpenWithoutConvert(const char* name) { return KST_TRY(0, name, CheckTiffAnsi(name)); }
KST_API int mapIsGraphicFileOpenWithoutConvert(const char* name) { return mapIsTiffOpenWithoutConvert(name); }

// Neither radius function takes a document or a raster number, so the radius is not a setting of
// one raster.
KST_API int mapSetRstPaintCellRadius_GraphicFile(int radius) { return mapSetRstPaintCellRadius_Tiff(radius); }
KST_API int mapGetRstPaintCellRadius_GraphicFile(void) { return mapGetRstPaintCellRadius_Tiff(); }

}  // extern "C"
