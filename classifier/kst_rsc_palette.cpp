// Palettes and the CMYK table of a classifier.
#include "classifier/kst_rsc_palette.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "classifier/kst_rsc_bytes.h"
#include "classifier/kst_rsc_edit.h"
#include "classifier/kst_rsc_image.h"
#include "classifier/kst_rsc_signs.h"
#include "platform/kst_text.h"

namespace kst {

using rsc::Get32;
using rsc::Put32;

namespace {

RSCHEAD& Head(TMapRsc* rsc) { return *rsc->GetRscId(); }

// The palette's name field set to the text (31 characters) or the number.
void NamePalette(char* palette, int number, const char* name) {
  // The whole 32-byte field is written, so zeros replace any rest of a longer earlier name.
  char text[32] = {};
  if (name)
    std::snprintf(text, sizeof text, "%.31s", name);
  else
    std::snprintf(text, sizeof text, "%d", number);
  // The name follows the 256 four-byte colours, hence offset 1024.
  std::memcpy(palette + 1024, text, sizeof text);
}

}  // namespace

// Rounds down to a palette size of 16, 32, 64 or 256, with 16 as the floor: 5 and 31 give 16, 100
// and 255 give 64, and 256 or more give 256.
int RoundColorCount(int count) {
  if (count < 32) return 16;
  if (count < 64) return 32;
  if (count < 256) return 64;
  return 256;
}

char* rscReplacePalette(TMapRsc* rsc, int number, const uint32_t* colours, int count, const char* name) {
  if (!rsc || !colours || count < 1 || number < 1) return nullptr;
  if (!rsc->IsActive()) return rsc->Error(kRscErrBad), nullptr;
  if (!rscEditGate(rsc)) return nullptr;
  // A number past the end does not leave a gap: the palette is appended and gets the next free
  // number, whatever number was asked for.
  if (uint32_t(number) > Head(rsc).Pal.Count) {
    char* added = rscAppendPalette(rsc, colours, count, name);
    if (!added) return nullptr;
    rsc->SetModify();
    RaiseColorStyle(rsc);
    return added;
  }
  char* palette = rscGetPalette(rsc, number);
  if (!palette) return nullptr;
  // Every colour given is kept (up to the palette's 256).
  int copied = std::min(count, 256);
  // Entries after the copied ones keep their former colours, so replacing with 16 colours changes
  // just the first 16.
  std::memcpy(palette, colours, 4 * size_t(copied));
  NamePalette(palette, number, name);
  // The colour count is shared by the classifier's palettes, so it is raised when needed and not
  // lowered. With 16 in force, 40 given colours make it 40, without rounding.
  if (Head(rsc).ColorCount < uint32_t(copied)) Head(rsc).ColorCount = uint32_t(copied);
  rsc->SetModify();
  RaiseColorStyle(rsc);
  return palette;
}

int rscSetPaletteName(TMapRsc* rsc, int number, const char* name) {
  if (!name || !rscEditGate(rsc)) return 0;
  char* palette = rscGetPalette(rsc, number);
  if (!palette) return 0;
  NamePalette(palette, number, name);
  return number;
}

int rscDeletePalette(TMapRsc* rsc, int number) {
  if (!rscEditGate(rsc)) return 0;
  RSCHEAD& h = Head(rsc);
  // The last remaining palette cannot be deleted.
  if (h.Pal.Count <= 1 || number < 1 || uint32_t(number) > h.Pal.Count || !rsc->GetAddrPal()) return 0;
  char* table = rsc->GetAddrPal();
  char* at = table + size_t(number - 1) * kPaletteRecordSize;
  size_t after = size_t(h.Pal.Count - uint32_t(number)) * kPaletteRecordSize;
  // Closes the gap and then zeroes the vacated last record. Deleting palette 2 of 4 moves two
  // records and clears the fourth; old 3 and 4 become 2 and 3. Both steps need the old count, so
  // it is lowered afterwards.
  std::memmove(at, at + kPaletteRecordSize, after);
  std::memset(table + size_t(h.Pal.Count - 1) * kPaletteRecordSize, 0, kPaletteRecordSize);
  --h.Pal.Count;
  h.Pal.Length = h.Pal.Count * kPaletteRecordSize;
  rsc->SetModify();
  return 1;
}

int rscCreateCMYK(int count, const uint32_t* colours, uint32_t* cmyk) {
  if (!colours || !cmyk) return 0;
  // The count is clamped to 0 to 256, so a negative one converts nothing and the call still
  // returns 1.
  RscFillCmyk(reinterpret_cast<char*>(cmyk), reinterpret_cast<const char*>(colours),
              uint32_t(std::clamp(count, 0, 256)));
  return 1;
}

int rscSetCMYKPalette(TMapRsc* rsc, int count, const uint32_t* cmyk) {
  if (!rsc || !cmyk || count < 1 || count > 256) return 0;
  if (!rsc->IsActive() || !rsc->GetAddrCmyk()) return rsc->Error(kRscErrBad), 0;
  // Replaces the first count entries; the rest of the table stays.
  std::memcpy(rsc->GetAddrCmyk(), cmyk, 4 * size_t(count));
  return 1;
}

uint32_t* rscGetCMYKPalette(TMapRsc* rsc) {
  if (!rsc) return nullptr;
  if (!rsc->IsActive()) return rsc->Error(kRscErrBad), nullptr;
  // Gives the classifier's own table and not a copy, so writing through the pointer changes the
  // classifier.
  return reinterpret_cast<uint32_t*>(rsc->GetAddrCmyk());
}

// ---- The colour functions of the interface ------------------------------------------

uint32_t RscPaletteColor(TMapRsc* rsc, uint32_t entry, int palette) {
  if (!rsc->IsActive() || palette < 1 || palette > rscGetPaletteCount(rsc)) return 0;
  uint32_t colours = uint32_t(rscGetRscColorCount(rsc));
  uint32_t index;
  // An entry has two forms. With top byte 0xF0 the low 24 bits are an index from 0, otherwise the
  // value counts from 1: 0xF0000005 and 6 both read index 5. Each form has its own bounds check,
  // and a refused entry gives 0, as does a colour whose value is 0.
  if ((entry >> 24) == 0xF0) {
    index = entry & 0xFFFFFF;
    if (index >= colours) return 0;
  } else {
    if (entry < 1 || entry > colours) return 0;
    index = entry - 1;
  }
  const char* record = rscGetPalette(rsc, palette);
  return record ? Get32(record + 4 * index) : 0;
}

int RscSetPaletteColor(TMapRsc* rsc, uint32_t colour, int entry, int palette) {
  if (!rsc->IsActive() || palette < 1 || palette > rscGetPaletteCount(rsc)) return 0;
  // Here entries count from 1 only; the 0xF0 form is not taken.
  if (entry < 1 || entry > rscGetRscColorCount(rsc)) return 0;
  char* record = rscGetPalette(rsc, palette);
  if (!record) return 0;
  Put32(record + 4 * (entry - 1), colour);
  RaiseColorStyle(rsc);
  rsc->SetModify();
  return 1;
}

int RscGrowColorCount(TMapRsc* rsc, int count) {
  if (!rsc->IsActive()) return 0;
  uint32_t rounded = uint32_t(RoundColorCount(count));
  // Returns 1 only if the count really rose. A request for 100 rounds to 64, so it changes a count
  // of 16 but not one of 64.
  if (Head(rsc).ColorCount >= rounded) return 0;
  Head(rsc).ColorCount = rounded;
  if (rsc->IsWrite()) rsc->SetModify();
  return 1;
}

int RscAppendRoundedPalette(TMapRsc* rsc, const uint32_t* colours, int count, const char* name) {
  if (!colours || !name) return 0;
  // Passes on the rounded count, so of 100 colours the first 64 are used.
  return rscAppendPalette(rsc, colours, RoundColorCount(count), name) ? 1 : 0;
}

int RscAppendRoundedPaletteUn(TMapRsc* rsc, const uint32_t* colours, int count, const char16_t* name) {
  if (!name) return 0;
  std::string text = Utf16ToAnsi(std::u16string_view(name, WideLength(name, 1023)));
  // An empty result from a name that was not empty means the conversion failed. A name that was
  // empty from the start goes through.
  if (text.empty() && *name) return 0;
  return RscAppendRoundedPalette(rsc, colours, count, text.c_str());
}

uint32_t RscCmykColor(TMapRsc* rsc, int entry) {
  if (!rsc->IsActive() || entry < 1 || entry > rscGetRscColorCount(rsc)) return 0;
  const char* cmy = rsc->GetAddrCmyk();
  // Entries count from 1, and 0 also stands for a missing table or an entry out of range.
  return cmy ? Get32(cmy + 4 * (entry - 1)) : 0;
}

int RscSetCmykColor(TMapRsc* rsc, uint32_t value, int entry) {
  if (!rsc->IsActive() || entry < 1 || entry > rscGetRscColorCount(rsc)) return 0;
  char* cmy = rsc->GetAddrCmyk();
  if (!cmy) return 0;
  Put32(cmy + 4 * (entry - 1), value);
  rsc->SetModify();
  return 1;
}

// ---- Methods ------------------------------------------------------------------------

char* TMapRsc::AppendPalette(const uint32_t* colours, int count, const char* name) {
  return rscAppendPalette(this, colours, count, name);
}
char* TMapRsc::ReplacePalette(int number, const uint32_t* colours, int count, const char* name) {
  return rscReplacePalette(this, number, colours, count, name);
}
int TMapRsc::SetPaletteName(int number, const char* name) { return rscSetPaletteName(this, number, name); }
int TMapRsc::DeletePalette(int number) { return rscDeletePalette(this, number); }
// Uses nothing of the classifier; the conversion runs between the caller's two arrays.
int TMapRsc::CreateCMYK(int count, const uint32_t* colours, uint32_t* cmyk) {
  return rscCreateCMYK(count, colours, cmyk);
}
int TMapRsc::SetCMYKPalette(int count, const uint32_t* cmyk) { return rscSetCMYKPalette(this, count, cmyk); }
uint32_t* TMapRsc::GetCMYKPalette() { return rscGetCMYKPalette(this); }

}  // namespace kst
