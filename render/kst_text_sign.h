// Text signs: texts in a classifier font (142), true texts in a named face
// (152) and TrueType symbols (151) on the screen picture, on devices, as
// hit tests and as label boxes. One routine, PaintFont, places, draws,
// tests and measures the lines of a text object; PaintTrueType does the
// same for one symbol character. The table entries prepare a copy of the
// parameter record (colours for the target, height in thousandths of a
// pixel) and call them.
#ifndef KST_RENDER_TEXT_SIGN_H
#define KST_RENDER_TEXT_SIGN_H

#include <cstddef>
#include <ctime>

#include "kstmap/polydata.h"
#include "kstmap/signrecords.h"

namespace kst {

class TObjectInfo;
class TPaintMetric;

static_assert(sizeof(IMGTEXT) == 32, "IMGTEXT");
static_assert(sizeof(IMGTRUETEXT) == 64, "IMGTRUETEXT");
static_assert(sizeof(IMGTRUETYPE) == 92, "IMGTRUETYPE");

// PaintFont mode bits: draw the boxes as outlines only, hit test, frame.
enum : int { kTextOutline = 1, kTextTest = 2, kTextFrame = 4 };
// Characters of one text line, its terminator included.
inline constexpr int kTextLineSize = 2048;
// The largest character height drawn, in pixels (larger heights are cut).
inline constexpr int kMaxTextPixels = 4096;

// The clock of the date and time field codes: fills the local time, false
// when none can be had. Null restores the system clock.
using TextClock = bool (*)(std::tm* local);
void SetTextClock(TextClock clock);

// Replaces the field codes of one 8-bit line in place: "#date"
// (dd/mm/yyyy), "#.date" (dd.mm.yyyy), "#time" (hh:mm:ss) and "#<code>"
// (the object's value of that semantic as the classifier writes it,
// backslashes turned into line feeds, removed when the object has none;
// "#0" and codes in an object without semantics stay). The line never
// grows past `size` - 1 characters: a replacement that does not fit is
// cut there. Returns the new length.
int ReplaceTextFields(char* line, int size, const POLYDATAEX* data);

// Screen preparation of a text record (colours through the text colours or
// the glass blend, height in thousandths of a pixel at the scale).
void TextSetup(TPaintMetric* metric, IMGTEXT* text, float scale);
// The same for devices (print colours, device factor); true texts keep
// their shade and box colours only without an object colour.
void DeviceTextSetup(TPaintMetric* metric, IMGTEXT* text, float scale, bool trueText);

// Draws (mode 0 or kTextOutline), tests (kTextTest) or measures
// (kTextFrame) the texts of the polygon with a prepared record. device: 0
// on the screen, 1 or the device technology on devices. face: the true
// text's face name (null: the font table's). With a target object the
// boxes of the lines are written into it as its metric (picture pixels
// relative to the first point; the first box the main contour, the others
// subobjects) and nothing is drawn. Non-zero on a hit, a frame, a
// collection or a drawing; 0 otherwise.
int PaintFont(TPaintMetric* metric, const POLYDATAEX* data, const IMGTEXT* text, float scale, int mode, int device,
              const char* face, TObjectInfo* target);
// Draws (mode 0 or kTextOutline) or tests (kTextTest, kTextFrame) one
// prepared TrueType symbol.
int PaintTrueType(TPaintMetric* metric, const POLYDATAEX* data, const IMGTRUETYPE* sign, int mode);

int MetText(TPaintMetric* metric, const POLYDATAEX* data, const IMGTEXT* text, float scale);
int MetTextService(TPaintMetric* metric, const POLYDATAEX* data, const IMGTEXT* text, float scale, int mode);
int TestMetText(TPaintMetric* metric, const POLYDATAEX* data, const IMGTEXT* text, float scale);
// The box of the first line written into the data as one part of five
// points (the four corners and the first again, plain picture pixels); 1,
// or 0 when the text has no box.
int GetMetTextBorder(TPaintMetric* metric, POLYDATAEX* data, const IMGTEXT* text, float scale);
int MetTrueText(TPaintMetric* metric, const POLYDATAEX* data, const IMGTRUETEXT* text, float scale);
int MetTrueTextService(TPaintMetric* metric, const POLYDATAEX* data, const IMGTRUETEXT* text, float scale,
                       int mode);
int TestMetTrueText(TPaintMetric* metric, const POLYDATAEX* data, const IMGTRUETEXT* text, float scale);
int MetTrueType(TPaintMetric* metric, const POLYDATAEX* data, const IMGTRUETYPE* sign, float scale);
int MetTrueTypeService(TPaintMetric* metric, const POLYDATAEX* data, const IMGTRUETYPE* sign, float scale,
                       int mode);
int TestMetTrueType(TPaintMetric* metric, const POLYDATAEX* data, const IMGTRUETYPE* sign, float scale);
int pmetText(TPaintMetric* metric, const POLYDATAEX* data, const IMGTEXT* text, float scale);
int pmetTrueText(TPaintMetric* metric, const POLYDATAEX* data, const IMGTRUETEXT* text, float scale);
int pmetTrueType(TPaintMetric* metric, const POLYDATAEX* data, const IMGTRUETYPE* sign, float scale);
// Device drawing of prepared records: the mode chosen from the device and
// its mix mode (deviceText draws nothing in visual type 9 without a box).
int deviceText(TPaintMetric* metric, const POLYDATAEX* data, const IMGTEXT* text, float scale);
int deviceTrueText(TPaintMetric* metric, const POLYDATAEX* data, const IMGTRUETEXT* text, float scale);
int deviceTrueType(TPaintMetric* metric, const POLYDATAEX* data, const IMGTRUETYPE* sign, float scale);
// The same with the caller's mode.
int DeviceText(TPaintMetric* metric, const POLYDATAEX* data, const IMGTEXT* text, float scale, int mode);
int DeviceTrueText(TPaintMetric* metric, const POLYDATAEX* data, const IMGTRUETEXT* text, float scale, int mode);
int DeviceTrueType(TPaintMetric* metric, const POLYDATAEX* data, const IMGTRUETYPE* sign, float scale, int mode);

// Installs the label box, set-up and contour of PaintTextAccess; part of
// InstallRenderServices (callable again).
void InstallTextSigns();

}  // namespace kst

#endif
