/*
 * Maps sign numbers to the functions that draw, hit-test or frame them, with one table for each
 * way of painting. The tables are built at compile time from a fallback and a list of exceptions,
 * and the device variants start from the fill table. A caller picks a table by visual type and
 * calls CallSign, which checks the record against the number before the entry casts it. Records
 * read from a classifier go through CallStoredSign, which refuses more numbers. Sign 255 stands
 * for the sign of another object kind: its entry looks that record up and calls back into the same
 * table, with a depth counter per thread. InstallSignDrawing hooks the drawing, border and size
 * functions into their services and has to run before those are used.
 */
#include "render/kst_sign_tables.h"

#include <cstring>
#include <initializer_list>
#include <utility>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_signs.h"
#include "objects/kst_semantic.h"
#include "render/kst_area_fill.h"
#include "render/kst_circle.h"
#include "render/kst_compound.h"
#include "render/kst_dash_line.h"
#include "render/kst_decorate_line.h"
#include "render/kst_device_draw.h"
#include "render/kst_dot_device.h"
#include "render/kst_dot_signs.h"
#include "classifier/kst_rsc_sign_size.h"
#include "render/kst_glass.h"
#include "render/kst_hatch.h"
#include "render/kst_hatch_device.h"
#include "render/kst_hit_test.h"
#include "render/kst_iml_library.h"
#include "render/kst_line_signs.h"
#include "render/kst_marks.h"
#include "render/kst_picture.h"
#include "render/kst_paint_metric.h"
#include "render/kst_paint_seams.h"
#include "render/kst_shift_line.h"
#include "render/kst_sign_border.h"
#include "render/kst_square_mark.h"
#include "render/kst_template_sign.h"
#include "render/kst_text_sign.h"
#include "render/kst_thick_line.h"
#include "render/kst_vector_sign.h"

namespace kst {

namespace {

constexpr uint32_t kBlack = 0;
constexpr uint32_t kDefaultThick = 260;

// A typed primitive behind the common entry signature.
template <class Rec, int (*F)(TPaintMetric*, const POLYDATAEX*, const Rec*, float)>
int Prim(void* context, const POLYDATAEX* data, const char* parameters, float scale) {
  // Neither cast is checked: the context must be a TPaintMetric and the record must be long enough
  // for Rec, which CallSign establishes through SignRecordFits before it gets here. F is a
  // template argument, so each pairing becomes a plain function whose address fits a table slot.
  return F(static_cast<TPaintMetric*>(context), data, reinterpret_cast<const Rec*>(parameters), scale);
}

using Entry = std::pair<int, SignPrimitive>;

// Every slot is filled with the fallback first, so a table has no null entry and a number that is
// not listed can still be called. If a number is listed twice, the later entry wins.
constexpr SignTable Table(SignPrimitive fallback, std::initializer_list<Entry> entries) {
  SignTable t{};
  for (auto& e : t) e = fallback;
  for (const Entry& e : entries) t[e.first] = e.second;
  return t;
}
// The table comes in by value, so the one it is derived from stays as it was. Slots that are not
// named keep their function from that table.
constexpr SignTable With(SignTable t, std::initializer_list<Entry> entries) {
  for (const Entry& e : entries) t[e.first] = e.second;
  return t;
}
// Entries that change only the numbers named to one primitive.
constexpr SignTable Same(SignTable t, std::initializer_list<int> numbers, SignPrimitive f) {
  for (int n : numbers) t[n] = f;
  return t;
}

// From here on each constant pairs a record type with its primitive. A new sign needs its
// constant, its slots in the tables and its case in SignRecordMinimum; without the last, a record
// of 4 bytes would pass for a longer type.
constexpr SignPrimitive kMetLine = Prim<IMGLINE, MetLine>;
constexpr SignPrimitive kMetSingleLine = Prim<uint32_t, MetSingleLine>;
constexpr SignPrimitive kMetSquare = Prim<IMGSQUARE, MetSquare>;
constexpr SignPrimitive kMetSquareGlass = Prim<IMGSQUAREGLASS, MetSquareGlass>;
constexpr SignPrimitive kMetToneGlass = Prim<IMGTONEGLASS, MetSquareToneGlass>;
constexpr SignPrimitive kMetPolygonGlass = Prim<IMGPOLYGONGLASS, MetPolygonGlass>;
constexpr SignPrimitive kMetLineGlass = Prim<IMGLINEGLASS, MetThickLineGlass>;
constexpr SignPrimitive kMetThicken = Prim<IMGTHICKENLINE, MetThickenLine>;
constexpr SignPrimitive kMetMiddleThicken = Prim<IMGTHICKENLINE, MetMiddleThickenLine>;
constexpr SignPrimitive kPmetLine = Prim<IMGLINE, pmetLine>;
constexpr SignPrimitive kPmetLinePS = Prim<IMGLINE, pmetLinePS>;
constexpr SignPrimitive kPmetLineThin = Prim<IMGLINE, pmetLineThin>;
constexpr SignPrimitive kPmetSquare = Prim<IMGSQUARE, pmetSquare>;
constexpr SignPrimitive kPmetThicken = Prim<IMGTHICKENLINE, pmetThickenLine>;
constexpr SignPrimitive kPmetMiddleThicken = Prim<IMGTHICKENLINE, pmetMiddleThickenLine>;
constexpr SignPrimitive kPmetSquareGlass = Prim<IMGSQUAREGLASS, pmetSquareGlass>;
constexpr SignPrimitive kPmetToneGlass = Prim<IMGTONEGLASS, pmetSquareToneGlass>;
constexpr SignPrimitive kPmetPolygonGlass = Prim<IMGPOLYGONGLASS, pmetPolygonGlass>;
constexpr SignPrimitive kPmetLineGlass = Prim<IMGLINEGLASS, pmetLineGlass>;
constexpr SignPrimitive kMetDot = Prim<IMGDOT, MetDot>;
constexpr SignPrimitive kMetLineDot = Prim<IMGLINEDOT, MetLineDot>;
constexpr SignPrimitive kMetDLine = Prim<IMGDOUBLELINE, MetDLine>;
constexpr SignPrimitive kMetDotDLine = Prim<IMGDOTDLINE, MetDotDLine>;
constexpr SignPrimitive kMetDDot = Prim<IMGDOUBLEDOT, MetDDot>;
constexpr SignPrimitive kMetLineRDot = Prim<IMGLINEDOT, MetLineRDot>;
constexpr SignPrimitive kMetLineLDot = Prim<IMGLINEDOT, MetLineLDot>;
constexpr SignPrimitive kMetShiftDot = Prim<IMGSHIFTDOT, MetShiftDot>;
constexpr SignPrimitive kMetDotGlass = Prim<IMGDOTGLASS, MetDotGlass>;
constexpr SignPrimitive kMetShiftLine = Prim<IMGSHIFTLINE, MetShiftLine>;
constexpr SignPrimitive kTestShiftLine = Prim<IMGSHIFTLINE, TestShiftLine>;
constexpr SignPrimitive kPmetShiftLine = Prim<IMGSHIFTLINE, pmetMetShiftLine>;
constexpr SignPrimitive kPmetDot = Prim<IMGDOT, pmetDot>;
constexpr SignPrimitive kPmetDotPS = Prim<IMGDOT, pmetDotPS>;
constexpr SignPrimitive kPmetDotGlass = Prim<IMGDOTGLASS, pmetDotGlass>;
constexpr SignPrimitive kPmetLineDot = Prim<IMGLINEDOT, pmetLineDot>;
constexpr SignPrimitive kPmetShiftDot = Prim<IMGSHIFTDOT, pmetShiftDot>;
constexpr SignPrimitive kMetCircle = Prim<IMGCIRCLE, MetCircle>;
// The one circle primitive for devices: it sits in the fill table, and the PostScript table
// inherits it from there, so a change to it shows in both.
constexpr SignPrimitive kPmetCircle = Prim<IMGCIRCLE, pmetCirclePS>;
constexpr SignPrimitive kTestCircle = Prim<IMGCIRCLE, TestCircle>;
constexpr SignPrimitive kMetMark = Prim<IMGMARK, MetMark>;
constexpr SignPrimitive kMetMultiMark = Prim<IMGMULTIMARK, MetMultiMark>;
constexpr SignPrimitive kMetMarkGlass = Prim<IMGMARKGLASS, MetMarkGlass>;
constexpr SignPrimitive kPmetMultiMark = Prim<IMGMULTIMARK, pmetMultiMark>;
constexpr SignPrimitive kMetGraphicMark = Prim<IMGGRAPHICMARK, MetGraphicMark>;
constexpr SignPrimitive kMetPicture = Prim<IMGPICTURE, MetPicture>;
constexpr SignPrimitive kPmetGraphicMark = Prim<IMGGRAPHICMARK, pmetGraphicMark>;
constexpr SignPrimitive kPmetPicture = Prim<IMGPICTURE, pmetPicture>;
constexpr SignPrimitive kTestGraphicMark = Prim<IMGGRAPHICMARK, TestGraphicMark>;
constexpr SignPrimitive kTestPicture = Prim<IMGPICTURE, TestPicture>;
constexpr SignPrimitive kMetSquareCross = Prim<IMGSQUARECROSS, MetGlassSquareCross>;
constexpr SignPrimitive kMetHatch = Prim<IMGHATCHSQUARE, MetHatchSquare>;
constexpr SignPrimitive kMetHatchShift = Prim<IMGHATCHSQUARESHIFT, MetHatchSquareShift>;
constexpr SignPrimitive kMetSquareMark = Prim<IMGSQUAREMARK, MetSquareMark>;
// The record is handed over as raw bytes because it is made of two structures, an
// IMGMULTISQUAREMARK and an IMGMULTIMARK, as its minimum size shows.
constexpr SignPrimitive kMetMultiSquareMark = Prim<char, MetMultiSquareMark>;
constexpr SignPrimitive kPmetSquareCross = Prim<IMGSQUARECROSS, pmetSquareCross>;
constexpr SignPrimitive kPmetMultiSquareMark = Prim<char, pmetMultiSquareMark>;
constexpr SignPrimitive kPmetShade = Prim<IMGHATCHSQUARE, pmetShadeSquare>;
constexpr SignPrimitive kPmetShadeShift = Prim<IMGHATCHSQUARESHIFT, pmetShadeSquareShift>;
constexpr SignPrimitive kMetText = Prim<IMGTEXT, MetText>;
constexpr SignPrimitive kMetTrueText = Prim<IMGTRUETEXT, MetTrueText>;
constexpr SignPrimitive kMetTrueType = Prim<IMGTRUETYPE, MetTrueType>;
constexpr SignPrimitive kTestText = Prim<IMGTEXT, TestMetText>;
constexpr SignPrimitive kTestTrueText = Prim<IMGTRUETEXT, TestMetTrueText>;
constexpr SignPrimitive kTestTrueType = Prim<IMGTRUETYPE, TestMetTrueType>;
constexpr SignPrimitive kPmetText = Prim<IMGTEXT, pmetText>;
constexpr SignPrimitive kPmetTrueText = Prim<IMGTRUETEXT, pmetTrueText>;
constexpr SignPrimitive kPmetTrueType = Prim<IMGTRUETYPE, pmetTrueType>;
constexpr SignPrimitive kDashLine = Prim<IMGDASH, DashLine>;
constexpr SignPrimitive kPmetDashLine = Prim<IMGDASH, pmetDashLine>;
constexpr SignPrimitive kDecorateOld = Prim<IMGDECORATELINE, DecorateVectorLine>;
constexpr SignPrimitive kDecorate = Prim<IMGDECORHEAD, DecorateVectorLineEx>;
constexpr SignPrimitive kPmetDecorateOld = Prim<IMGDECORATELINE, pmetDecorateVectorLine>;
constexpr SignPrimitive kPmetDecorate = Prim<IMGDECORHEAD, pmetDecorateVectorLineEx>;
constexpr SignPrimitive kTestDecorateOld = Prim<IMGDECORATELINE, TestDecorateLineOld>;
constexpr SignPrimitive kTestDecorate = Prim<IMGDECORHEAD, TestDecorateLineEx>;

// Screen tables.
constexpr SignTable kMain = Table(EmptyFunc, {
    {0, NullFunc}, {127, NullFunc}, {128, kMetLine}, {129, kMetDot}, {130, kMetLineDot}, {131, kMetDLine},
    {132, kMetDotDLine}, {133, kMetDDot}, {134, kMetLineRDot}, {135, kMetSquare}, {136, kMetSquareCross}, {137, kMetMark}, {138, kMetSquareMark}, {140, kMetCircle},
    {142, kMetText}, {143, kMetMultiMark}, {144, kMetMultiSquareMark}, {145, kMetLineLDot}, {146, kDecorateOld}, {147, ScreenDraw}, {148, kMetShiftDot},
    {149, VectorMarkExtend}, {150, MetTemplate}, {151, kMetTrueType}, {152, kMetTrueText}, {153, kMetHatch}, {154, kMetSquareGlass},
    {155, SquareVector}, {156, VectorMarkExtendTurn}, {157, kDecorate}, {158, kDashLine}, {159, kMetShiftLine}, {161, VectorNode}, {162, kMetThicken},
    {163, kMetMiddleThicken}, {164, kMetToneGlass}, {165, kMetGraphicMark}, {166, kMetHatchShift}, {167, kMetPolygonGlass},
    {168, kMetLineGlass}, {169, kMetDotGlass}, {170, kMetMarkGlass}, {171, kMetPicture}, {199, VectorGradient}, {200, VectorMix}, {201, ScreenDrawMixed},
    {221, CallVisual}, {250, CallVisual}, {255, ImgObject}});

// Same runs after Table, so the numbers in its list become single lines whatever Table gave them.
// That primitive takes the record as one uint32_t, which is why signs with quite different records
// can share it. Marks, texts, circles and pictures keep their screen primitives. Numbers 0 and 127
// are not listed, so they draw the fallback line here, while the main table draws nothing for
// them.
constexpr SignTable kSkelet = Same(
    Table(EmptyFunc, {{137, kMetMark}, {140, kMetCircle}, {142, kMetText}, {143, kMetMultiMark}, {146, SkeletEmptyFunc}, {147, SkeletDraw}, {150, MetTemplate},
                            {151, kMetTrueType}, {152, kMetTrueText}, {161, VectorNode}, {165, kMetGraphicMark}, {170, kMetMarkGlass}, {171, kMetPicture},
                            {201, SkeletDrawMixed}}),
    {128, 129, 130, 131, 132, 133, 134, 135, 136, 138, 144, 145, 148, 149, 153, 154, 155, 156, 157, 158, 159,
     162, 163, 164, 166, 167, 168, 169, 199, 200, 221, 250},
    kMetSingleLine);

// Hit tests: lines one pixel wide, areas through their own mask; text,
// decorated-line, vector-sign and picture tests come with their families.
constexpr SignTable kTest = Same(
    Table(TestSingleLine, {{141, kTestCircle}, {142, kTestText}, {143, TestPoint}, {146, kTestDecorateOld},
                           {147, TestScreenDraw}, {149, TestVectorMark}, {150, TestMetMixed}, {151, kTestTrueType}, {152, kTestTrueText},
                           {156, TestVectorMarkTurn}, {157, kTestDecorate}, {159, kTestShiftLine}, {165, kTestGraphicMark}, {170, TestPoint},
                           {171, kTestPicture}, {199, TestVectorGradient}, {200, TestVectorMix}, {201, TestScreenDrawMixed},
                           {250, TestCallVisual}}),
    {135, 136, 138, 144, 153, 154, 155, 164, 166, 167}, TestSquare);

// Device tables.
constexpr SignTable kFill = Table(pmetEmptyFunc, {
    {0, pmetNullFunc}, {127, pmetNullFunc}, {128, kPmetLine}, {129, kPmetDot}, {130, kPmetLineDot}, {135, kPmetSquare},
    {136, kPmetSquareCross}, {140, kPmetCircle}, {142, kPmetText}, {143, kPmetMultiMark}, {144, kPmetMultiSquareMark},
    {146, kPmetDecorateOld}, {147, pmetDraw}, {148, kPmetShiftDot}, {149, pmetVectorMarkExtend}, {150, pmetTemplate}, {151, kPmetTrueType}, {152, kPmetTrueText},
    {153, kPmetShade},
    {154, kPmetSquareGlass}, {155, pmetSquareVector}, {156, pmetVectorMarkTurn}, {157, kPmetDecorate}, {158, kPmetDashLine},
    {159, kPmetShiftLine}, {161, pmetVectorNode}, {162, kPmetThicken}, {163, kPmetMiddleThicken}, {164, kPmetToneGlass}, {165, kPmetGraphicMark},
    {166, kPmetShadeShift}, {167, kPmetPolygonGlass}, {168, kPmetLineGlass}, {169, kPmetDotGlass}, {171, kPmetPicture}, {199, pmetVectorGradient},
    {200, pmetVectorMix}, {201, pmetDrawMixed}, {221, pmetCallPaint}, {250, pmetCallPaint}, {255, pmetImgObject}});

// Number 255 has to change along with the table: its entry names the table used for the other
// kind's sign, and with the inherited one that sign would be drawn through FillFunc. Number 130
// falls back to the plain black line.
constexpr SignTable kFillPS =
    With(kFill, {{128, kPmetLinePS}, {129, kPmetDotPS}, {130, pmetEmptyFunc}, {255, pmetImgObjectPS}});
// Differs from the fill table in two slots: squares are drawn as a thin line, and 255 stays within
// GlassFunc.
constexpr SignTable kGlass = With(kFill, {{135, kPmetLineThin}, {255, pmetImgObjectGlassFunc}});
// Built from the inside out: the fill table, then three replaced slots, then the thin line over
// the listed numbers. The outer With has an empty list and changes nothing. Numbers outside both
// lists, such as text 142, still draw as in the fill table.
constexpr SignTable kContour = With(Same(With(kFill, {{127, pmetEmptyFunc}, {130, pmetEmptyFunc},
                                                      {255, pmetImgObjectContourFunc}}),
                                         {128, 129, 135, 136, 144, 146, 148, 153, 155, 157, 158, 162, 163, 166,
                                          167, 168, 169},
                                         kPmetLineThin),
                                    {});

// A table of pmetNullFunc with the listed numbers taken from FillFunc.
constexpr SignTable Only(std::initializer_list<int> numbers, SignPrimitive object) {
  // The start is a table that draws nothing, so a number missing from the list is skipped silently
  // instead of getting the fallback line of the fill table.
  SignTable t = Table(pmetNullFunc, {});
  for (int n : numbers) t[n] = kFill[n];
  // Set after the loop, so the object entry holds even if 255 were in the list.
  t[255] = object;
  return t;
}
// This table and the next two each draw a part of the signs, and the parts overlap: 135 is only in
// this one, 142 is in the line and text tables, and 147 is in all three. A sign added to FillFunc
// stays undrawn in these tables until its number is added to their lists.
constexpr SignTable kSquare = Only({128, 129, 135, 136, 140, 143, 144, 146, 147, 148, 149, 150, 151, 153, 154,
                                    155, 156, 157, 158, 159, 161, 162, 163, 164, 167, 168, 199, 200, 201, 221,
                                    250},
                                   pmetImgObjectSquareFunc);
constexpr SignTable kLine = Only({128, 129, 136, 140, 142, 143, 144, 146, 147, 148, 149, 151, 152, 153, 154,
                                  155, 156, 157, 158, 159, 161, 162, 163, 166, 168, 199, 200, 201, 221, 250},
                                 pmetImgObjectLineFunc);
constexpr SignTable kText = Only({142, 147, 150, 152, 154, 159, 201, 221}, pmetImgObjectTextFunc);

constexpr BorderTableType Borders() {
  BorderTableType t{};
  // A number without a border function of its own, 255 included, is framed by LineBorder.
  for (auto& e : t) e = LineBorder;
  t[137] = MarkBorder;
  t[140] = t[141] = CircleBorder;  // 140 draws the circle that 141 tests
  t[142] = t[151] = t[152] = TextBorder;
  t[143] = MultiMarkBorder;
  t[146] = DecorateLineBorder1;
  t[147] = ScreenDrawBorder;
  t[149] = t[156] = VectorBorder;
  t[157] = DecorateLineEx;
  t[158] = DashLineBorder;
  t[165] = GraphicMarkBorder;
  t[171] = PictureBorder;  // the frame of a picture holds the picture
  t[199] = GradientBorder;
  t[200] = VectorMixBorder;
  t[250] = LibraryBorder;
  return t;
}

}  // namespace

// The exported tables are copies of the constants above. The object functions below refer to these
// names and not to the constants, which closes the circle: MainFunc holds ImgObject, and ImgObject
// passes MainFunc on when it is called.
const SignTable MainFunc = kMain;
const SignTable SkeletFunc = kSkelet;
const SignTable TestTable = kTest;
const SignTable FillFunc = kFill;
const SignTable FillFuncPS = kFillPS;
const SignTable GlassFunc = kGlass;
const SignTable ContourFunc = kContour;
const SignTable SquareFunc = kSquare;
const SignTable LineFunc = kLine;
const SignTable TextFunc = kText;
const BorderTableType BorderTable = Borders();

// Looks at none of its arguments, so they may be null. Its 0 is the same value CallSign gives for
// a refused record, so a caller cannot tell the two apart.
int NullFunc(void*, const POLYDATAEX*, const char*, float) { return 0; }
int pmetNullFunc(void*, const POLYDATAEX*, const char*, float) { return 0; }

// The record is ignored, because a number without an entry has no known layout. The line takes its
// colour and thickness from the two constants and follows the caller's scale.
int EmptyFunc(void* context, const POLYDATAEX* data, const char*, float scale) {
  IMGLINE line{kBlack, kDefaultThick};
  return MetLine(static_cast<TPaintMetric*>(context), data, &line, scale);
}
// Unlike EmptyFunc it passes thickness 0 and a fixed scale of 1, so the caller's scale has no
// effect on the line.
int SkeletEmptyFunc(void* context, const POLYDATAEX* data, const char*, float) {
  IMGLINE line{kBlack, 0};
  return MetLine(static_cast<TPaintMetric*>(context), data, &line, 1.0f);
}
// The device fallback also fixes the scale at 1 and drops the one it is given, whereas the screen
// fallback passes it on.
int pmetEmptyFunc(void* context, const POLYDATAEX* data, const char*, float) {
  IMGLINE line{kBlack, kDefaultThick};
  return pmetLine(static_cast<TPaintMetric*>(context), data, &line, 1.0f);
}

// Gives the bytes that must exist before the fixed part of a record may be read. Lists and texts
// behind that part are not counted; the checks in SignRecordFits that take the length deal with
// those. Where a sum is returned, the record needs a second structure as well: 155, for example,
// is a square head followed by a vector sign.
size_t SignRecordMinimum(int number) {
  switch (number) {
    case 128: return sizeof(IMGLINE);
    case 129: return sizeof(IMGDOT);
    case 130:
    case 134:
    case 145: return sizeof(IMGLINEDOT);
    case 131: return sizeof(IMGDOUBLELINE);
    case 132: return sizeof(IMGDOTDLINE);
    case 133: return sizeof(IMGDOUBLEDOT);
    case 148: return sizeof(IMGSHIFTDOT);
    case 159: return sizeof(IMGSHIFTLINE) + sizeof(IMGDECOR);
    case 158: return sizeof(IMGDASH);
    case 146: return sizeof(IMGDECORATELINE);
    case 157: return sizeof(IMGDECORHEAD);
    case 169: return sizeof(IMGDOTGLASS);
    case 135: return sizeof(IMGSQUARE);
    case 140:
    case 141: return sizeof(IMGCIRCLE);
    case 154: return sizeof(IMGSQUAREGLASS);
    case 162:
    case 163: return sizeof(IMGTHICKENLINE);
    case 164: return sizeof(IMGTONEGLASS);
    case 167: return sizeof(IMGPOLYGONGLASS);
    case 168: return sizeof(IMGLINEGLASS);
    case 147: return sizeof(IMGDRAW);
    case 199: return sizeof(IMGVECTORGRADIENTSIGN);
    case 200:
    case 201: return sizeof(DRAWMIXED);
    case 149:
    case 156:
    case 161: return sizeof(IMGVECTOREX);
    case 155: return sizeof(IMGSQUAREVECTOR) + sizeof(IMGVECTOREX);
    case 221:
    case 250: return sizeof(IMGLIBRARY);
    case 255: return sizeof(IMGOBJECT);
    case 137: return sizeof(IMGMARK);
    case 143: return sizeof(IMGMULTIMARK);
    case 170: return sizeof(IMGMARKGLASS) + sizeof(IMGMULTIMARK);
    case 165: return sizeof(IMGGRAPHICMARK);
    case 171: return sizeof(IMGPICTURE);
    case 136: return sizeof(IMGSQUARECROSS);
    case 138: return sizeof(IMGSQUAREMARK);
    case 144: return sizeof(IMGMULTISQUAREMARK) + sizeof(IMGMULTIMARK);
    case 153: return sizeof(IMGHATCHSQUARE);
    case 166: return sizeof(IMGHATCHSQUARESHIFT);
    case 142: return sizeof(IMGTEXT);
    case 150: return sizeof(IMGTEMPLATE);
    case 151: return sizeof(IMGTRUETYPE);
    case 152: return sizeof(IMGTRUETEXT);
    default: return 4;  // every record opens with a colour or a length
  }
}

// Decides whether a record may be given to the entry of its number. Null parameters are refused
// for every number, even those whose entry ignores the record. Numbers with no line of their own
// below, such as 128 or 142, pass on the minimum length alone.
bool SignRecordFits(int number, const char* parameters, size_t length) {
  if (number < 0 || number > LastFuncNumber || !parameters) return false;
  // Has to come before the checks below, so that they are called only with a record that holds at
  // least its fixed part.
  if (length < SignRecordMinimum(number)) return false;
  if ((number == 221 || number == 250) && !LibrarySignFits(parameters, length)) return false;
  if (number == 147 && !DrawListFits(parameters, length)) return false;
  if (number == 159 && !ShiftRecordFits(parameters, length)) return false;
  if (number == 158 && !DashRecordFits(parameters, length)) return false;
  if (number == 157 && !DecorateRecordFits(parameters, length)) return false;
  if (number == 146 && !DecorateOldRecordFits(parameters, length)) return false;
  if (number == 171 && !PictureFits(parameters, length)) return false;
  if (number == 150 && !TemplateFits(parameters, length)) return false;
  if (number == 143 && !MultiMarkFits(parameters, length, 0)) return false;
  // In sign 170 the multi-mark part starts behind the glass head, so the check is told to begin at
  // that offset; for 143 it starts at 0.
  if (number == 170 && !MultiMarkFits(parameters, length, sizeof(IMGMARKGLASS))) return false;
  if (number == 144 && !MultiSquareMarkFits(parameters, length)) return false;
  if ((number == 153 || number == 166) && !HatchRecordFits(parameters, length)) return false;
  if ((number == 149 || number == 156 || number == 161) && !VectorSignFits(parameters, length)) return false;
  if (number == 155 && !SquareVectorFits(parameters, length)) return false;
  return true;
}

int CallSign(const SignTable& table, int number, void* context, const POLYDATAEX* data, const char* parameters,
             size_t length, float scale) {
  // This guards the index as well as the record: a negative number or one above LastFuncNumber is
  // turned away before the table is read.
  if (!SignRecordFits(number, parameters, length)) return 0;
  return table[number](context, data, parameters, scale);
}

// The entry for signs whose bytes come from a stored record. Numbers 200, 201 and 255 are refused
// outright, 199 is drawn in a reduced form, and the rest go through CallSign, which also turns
// away negative numbers.
int CallStoredSign(const SignTable& table, int number, void* context, const POLYDATAEX* data, const char* parameters,
                   size_t length, float scale) {
  if (number == 200 || number == 201 || number > 254) return 0;
  if (number == 199) {
    // Only a record of its own length 32 holds a sign (through a pointer);
    // any other draws the object's line in its stead and reads no more of
    // the record than its first word, which the entry is handed alone.
    IMGVECTORGRADIENTSIGN other{};
    // Only the length word has to be present, so a record shorter than the whole structure is
    // still accepted here. It is copied out with memcpy, so the stored bytes need no particular
    // alignment.
    if (!parameters || length < sizeof(other.Length)) return 0;
    std::memcpy(&other.Length, parameters, sizeof(other.Length));
    if (other.Length == 32) return 0;
    // The entry gets the zeroed local structure and not the stored bytes. A stored length of 24,
    // for example, arrives as Length 24 with every other field zero, so no pointer taken from the
    // record can reach the drawing code. CallSign is bypassed, since it would measure the stored
    // record against the full structure.
    return table[199](context, data, reinterpret_cast<const char*>(&other), scale);
  }
  return CallSign(table, number, context, data, parameters, length, scale);
}

namespace {

// Counts the object signs currently being drawn inside one another on this thread, whatever table
// they use. Two kinds that refer to each other would otherwise recurse without end. Being
// thread_local, it needs no lock, and drawing on one thread does not use up the depth of another.
thread_local int objectDepth = 0;

// The other kind's sign through `table`, its record looked up in the
// order given; `colour` where the variant honours the record's colour.
int DrawOtherKind(void* context, const POLYDATAEX* data, const char* parameters, float scale, const SignTable& table,
                  bool screenFirst, bool honoursColour) {
  auto* metric = static_cast<TPaintMetric*>(context);
  if (!metric || !data || !data->MapRsc || !parameters) return 0;
  // At the limit the inner sign is left out and 0 is returned; the signs around it carry on.
  if (objectDepth >= kMaxObjectDepth) return 0;
  const auto* object = reinterpret_cast<const IMGOBJECT*>(parameters);
  auto* rsc = static_cast<TMapRsc*>(data->MapRsc);
  int incode = object->Incode;
  // An internal code in the record takes precedence. Only when it is 0 is the kind looked up by
  // its classification code and Local, and a result of 0 or less draws nothing.
  if (incode == 0) incode = rsc->GetObjIncode(static_cast<uint32_t>(object->Code), object->Local);
  if (incode <= 0) return 0;
  const VIEPAR* head = KindSignRecord(*rsc, incode, screenFirst);
  if (!head) return 0;
  const char* record = reinterpret_cast<const char*>(head);
  // A Color of -1 means the record sets none, and the kind's sign keeps its own colours.
  const bool recolour = honoursColour && object->Color != -1;
  if (recolour) metric->SetObjectColor(static_cast<uint32_t>(object->Color));
  ++objectDepth;
  // The parameters follow the VIEPAR head, and Length covers both, so the head is taken off: a
  // Length of sizeof(VIEPAR) + 8 leaves 8 bytes. KindSignRecord has refused anything shorter than
  // the head, so the subtraction cannot wrap below zero.
  int result = CallStoredSign(table, head->Number, context, data, record + sizeof(VIEPAR), head->Length - sizeof(VIEPAR),
                        scale);
  --objectDepth;
  // The value is -1 as an unsigned number, the same mark for no colour as in the record. Without
  // this the colour would stay on the metric after the call. No return lies between setting and
  // clearing it.
  if (recolour) metric->SetObjectColor(0xFFFFFFFFu);
  return result;
}

}  // namespace

// The screen entry looks for the kind's screen record first; the device entries below look for the
// printer record first.
int ImgObject(void* c, const POLYDATAEX* d, const char* p, float s) {
  return DrawOtherKind(c, d, p, s, MainFunc, true, true);
}
int pmetImgObject(void* c, const POLYDATAEX* d, const char* p, float s) {
  return DrawOtherKind(c, d, p, s, FillFunc, false, true);
}
int pmetImgObjectPS(void* c, const POLYDATAEX* d, const char* p, float s) {
  return DrawOtherKind(c, d, p, s, FillFuncPS, false, true);
}
// From here on the record's colour is not honoured, so the metric's object colour is left alone.
int pmetImgObjectGlassFunc(void* c, const POLYDATAEX* d, const char* p, float s) {
  return DrawOtherKind(c, d, p, s, GlassFunc, false, false);
}
int pmetImgObjectContourFunc(void* c, const POLYDATAEX* d, const char* p, float s) {
  return DrawOtherKind(c, d, p, s, ContourFunc, false, false);
}
int pmetImgObjectSquareFunc(void* c, const POLYDATAEX* d, const char* p, float s) {
  return DrawOtherKind(c, d, p, s, SquareFunc, false, false);
}
int pmetImgObjectLineFunc(void* c, const POLYDATAEX* d, const char* p, float s) {
  return DrawOtherKind(c, d, p, s, LineFunc, false, false);
}
int pmetImgObjectTextFunc(void* c, const POLYDATAEX* d, const char* p, float s) {
  return DrawOtherKind(c, d, p, s, TextFunc, false, false);
}

// Finds the kind's record of the preferred sort, or of the other sort if there is none. The
// fallback applies only to a missing record: one that is found but fails the head check gives
// nullptr, and the other sort is not tried. The result points at the record the classifier
// returned, so it must not be freed here.
const VIEPAR* KindSignRecord(TMapRsc& rsc, int incode, bool screenFirst) {
  const char* record = screenFirst ? rsc.GetTabPar(incode) : rsc.GetTabPrn(incode);
  if (!record) record = screenFirst ? rsc.GetTabPrn(incode) : rsc.GetTabPar(incode);
  if (!record) return nullptr;
  const auto* head = reinterpret_cast<const VIEPAR*>(record);
  // The record must name the kind that was asked for and be at least as long as its head, on which
  // DrawOtherKind relies. Excluding 255 keeps one object sign from leading straight to another.
  if (head->Incode != incode || head->Number > 254 || head->Length < sizeof(VIEPAR)) return nullptr;
  return head;
}

// Types other than 1 and 2 keep the table already in use, and MainFunc stands in when there is
// none, so the result is never null.
const SignTable* ScreenTableFor(int visualType, const SignTable* current) {
  if (visualType == 1) return &MainFunc;
  if (visualType == 2) return &SkeletFunc;
  return current ? current : &MainFunc;
}

// The technology matters for types 3 and 6 only: type 3 gives FillFuncPS with technology 1 and
// FillFunc with any other, while type 15 gives FillFuncPS regardless. The result is never null,
// because unlisted types get GlassFunc.
const SignTable* DeviceTableFor(int visualType, int technology) {
  switch (visualType) {
    case 1: return &FillFunc;
    case 3:
    case 6: return technology == 1 ? &FillFuncPS : &FillFunc;
    case 5:
    case 8: return &ContourFunc;
    case 9: return &SquareFunc;
    case 10: return &LineFunc;
    case 11: return &TextFunc;
    case 15: return &FillFuncPS;
    default: return &GlassFunc;  // 2, 7 and every other type
  }
}

void InstallSignDrawing() {
  // Starts from the access already installed and replaces only the members set below, so the
  // others survive the install.
  PaintSignAccess access = PaintSigns();
  access.deviceThickLine = [](TPaintMetric& m, const POLYDATAEX* d, COLORREF colour, double width) {
    // The thickness in the record is left at 0 because the width travels as a separate double,
    // which keeps its fraction.
    IMGLINE line{colour, 0};
    DeviceThickLine(&m, d, &line, width);
  };
  access.deviceThickenLine = [](TPaintMetric& m, const POLYDATAEX* d, COLORREF colour, double a, double b) {
    DeviceThickenLine(&m, d, colour, a, b);
  };
  access.deviceMiddleThickenLine = [](TPaintMetric& m, const POLYDATAEX* d, COLORREF colour, double a, double b) {
    DeviceMiddleThickenLine(&m, d, colour, a, b);
  };
  // The colour semantics (31002 the sign colour, 31013 the fill colour) are
  // read from the object's semantics record the data points to.
  access.semanticColour = [](const POLYDATAEX* d, int code, uint32_t* colour) -> int {
    // On every path that returns 0 the caller's colour is left untouched, so a default put there
    // beforehand stays valid.
    if (!d || !d->Semantic || !colour) return 0;
    TSemnEdit semantics(static_cast<SEMANTIC*>(d->Semantic));
    if (!semantics.IsCorrect()) return 0;
    TWorkSemantic& walker = semantics.Walker();
    char* block = walker.FindCode(code);
    if (!block) return 0;
    *colour = static_cast<uint32_t>(walker.Value(block)->LongValue());
    return 1;
  };
  InstallPaintSignAccess(access);
  InstallRscImageLibraries();
  // This also reads the installed access and changes one member, so border functions installed
  // elsewhere are kept.
  InstallSignBorders();
  InstallTextSigns();
  SignSizeServices().VectorSize = VectorSignSize;
  SignSizeServices().LibrarySize = [](const IMGLIBRARY* sign, size_t length, IMAGESIZE* size) {
    // The length is checked before the library sees the sign, since llGetImageSize is not told how
    // long the record is. A record that does not fit gives 0, and size is not written.
    return LibrarySignFits(reinterpret_cast<const char*>(sign), length) ? llGetImageSize(nullptr, sign, size) : 0;
  };
  SignSizeServices().LibraryFrame = [](const IMGLIBRARY* sign, size_t length, FRAME* frame) {
    return LibrarySignFits(reinterpret_cast<const char*>(sign), length) ? llGetImageFrame(sign, frame) : 0;
  };
}

}  // namespace kst
