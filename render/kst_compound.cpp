/*
 * Draws and hit-tests a list of sign elements on one object by walking the list and handing its
 * elements to the primitives of a function table. The screen, skeleton, test and device entry
 * points share this walk and differ in the table they use. The mixed entry points first unpack a
 * caller's list and mix, and the two that draw in the mix offer every element to a common switch,
 * which either draws it in the mix or answers 0 so that the plain primitive is called instead. The
 * device walk also keeps a flag in the object's data while it runs.
 */
#include "render/kst_compound.h"

#include <cstring>

#include "classifier/kst_rsc_sign_layout.h"
#include "platform/kst_raster.h"
#include "render/kst_dash_line.h"
#include "render/kst_decorate_line.h"
#include "render/kst_gdi_wrappers.h"
#include "render/kst_hatch.h"
#include "render/kst_hatch_device.h"
#include "render/kst_iml_library.h"
#include "render/kst_paint_metric.h"
#include "render/kst_shift_line.h"
#include "render/kst_sign_tables.h"
#include "render/kst_vector_sign.h"

namespace kst {

namespace {


// The elements of a list in order, up to the first missing one or one with
// a function number of 0 or above 254.
template <class F>
void Walk(const char* list, size_t length, F&& element) {
  // A list that is not correct visits nothing and reports nothing, so the drawing functions below
  // still answer 1 for it.
  TDrawList draw(list, length);
  if (!draw.IsCorrect()) return;
  draw.ForEach([&](const DrawElement& e) {
    if (e.Number < 1 || e.Number > 254) return false;
    element(e);
    return true;
  });
}

// The length comes from the record itself, so the caller must already know that a whole IMGDRAW
// head can be read at the pointer. The head is copied out, which puts no alignment demand on the
// list.
size_t OwnLength(const char* list) {
  IMGDRAW head;
  std::memcpy(&head, list, sizeof(head));
  return head.Length;
}

const char* Params(const DrawElement& e) { return reinterpret_cast<const char*>(e.Parameters); }

// The mixed list of a 201 record, which callers build in memory.
bool Mixed(const char* parameters, DRAWMIXED* mixed) {
  // Fails on a null record, a null list, or a list whose own length is shorter than its head. The
  // copy still points at the caller's list, which must stay alive while it is walked.
  if (!parameters) return false;
  std::memcpy(mixed, parameters, sizeof(*mixed));
  return mixed->Draw && OwnLength(mixed->Draw) >= sizeof(IMGDRAW);
}

// Reads the i-th four-byte word at any alignment. It checks no bounds, so each case below tests
// the length first.
int32_t Word(const char* p, int i) {
  int32_t v;
  std::memcpy(&v, p + 4 * i, 4);
  return v;
}

// One mixed element through `table`: the glass forms of lines, dot lines
// and areas, vector marks with the mix, polygon glass in the mixed colour.
int ElementMixed(const SignTable& table, int number, TPaintMetric* metric, const POLYDATAEX* data,
                 const char* parameters, size_t length, float scale, const VECTORMIX* mix) {
  // The answer decides what the caller does next: 0 asks for the plain primitive, 1 means the
  // element is dealt with. Several cases answer 1 for a record that does not fit, and such an
  // element is then not drawn at all.
  if (number < 1 || number > 254 || !mix || !parameters) return 0;
  // A mix colour of -1 means no colour of its own, and the element keeps the one it was stored
  // with.
  auto mixedColour = [&](int32_t own) { return mix->Color == -1 ? own : mix->Color; };
  auto call = [&](int n, const void* record, size_t size) {
    CallSign(table, n, metric, data, static_cast<const char*>(record), size, scale);
    return 1;
  };
  switch (number) {
    case 128: {
      if (length < 8) return 0;
      int32_t own = Word(parameters, 0);
      // A line whose own colour is white stays white whatever the mix colour is; it still takes
      // the brightness, contrast and transparency of the mix.
      int32_t colour = metric->GetColor24(static_cast<uint32_t>(own)) == 0xFFFFFF ? own : mixedColour(own);
      const int32_t glass[5] = {colour, Word(parameters, 1), mix->Bright, mix->Contrast, mix->Transparency};
      return call(168, glass, sizeof(glass));
    }
    case 129: {
      if (length < 16) return 0;
      const int32_t glass[7] = {mixedColour(Word(parameters, 0)), Word(parameters, 1), Word(parameters, 2),
                                Word(parameters, 3), mix->Bright, mix->Contrast, mix->Transparency};
      return call(169, glass, sizeof(glass));
    }
    case 135: {
      if (length < 4) return 0;
      // The plain area has one word, its colour. The glass form 167 wants four, so the mix
      // supplies the other three.
      const int32_t glass[4] = {mixedColour(Word(parameters, 0)), mix->Bright, mix->Contrast, mix->Transparency};
      return call(167, glass, sizeof(glass));
    }
    case 149: {
      if (!VectorSignFits(parameters, length)) return 1;
      // The Draw pointer here carries the vector record itself, not a draw list, together with a
      // copy of the mix.
      DRAWMIXED vector{parameters, *mix};
      return call(200, &vector, sizeof(vector));
    }
    case 155: {
      if (!SquareVectorFits(parameters, length)) return 1;
      // The mix colour goes in as it is, so -1 reaches the mixing function unchanged instead of
      // being replaced by an own colour.
      const IMGPOLYGONGLASS glass{static_cast<uint32_t>(mix->Color), mix->Bright, mix->Contrast, mix->Transparency};
      const auto* square = reinterpret_cast<const IMGSQUAREVECTOR*>(parameters);
      // The table's address tells screen from device, so callers must pass MainFunc itself and not
      // a copy of it.
      if (&table == &MainFunc) SquareVectorMixing(metric, data, square, scale, &glass);
      else pmetSquareVectorMixing(metric, data, square, scale, &glass);
      return 1;
    }
    case 161: {
      // Nodes take the mix on the screen only.
      if (&table != &MainFunc) return 0;
      // On a device the 0 above makes the caller draw the node plainly; here a record that does
      // not fit is passed over.
      if (VectorSignFits(parameters, length))
        VectorNodeMixed(metric, data, reinterpret_cast<const IMGVECTOREX*>(parameters), scale, mix);
      return 1;
    }
    case 157: {
      // The decorated line draws its elements with the mix; devices only
      // where their table draws decorated lines at all.
      if (!DecorateRecordFits(parameters, length)) return 1;
      const auto* decor = reinterpret_cast<const IMGDECORHEAD*>(parameters);
      if (&table == &MainFunc) DecorateVectorLineMix(metric, data, decor, scale, mix);
      else if (table[157] != pmetNullFunc) pmetDecorateVectorLineMixed(metric, data, decor, scale, mix);
      return 1;
    }
    case 158: {
      // The dash line passes the mix on to its pieces and marks.
      if (!DashRecordFits(parameters, length)) return 1;
      const auto* dash = reinterpret_cast<const IMGDASH*>(parameters);
      if (&table == &MainFunc) DashLineMixed(metric, data, dash, scale, mix);
      else pmetDashLineMixed(metric, data, dash, scale, mix);
      return 1;
    }
    case 159: {
      // The shifted line passes the mix on to its own element.
      if (!ShiftRecordFits(parameters, length)) return 1;
      const auto* shift = reinterpret_cast<const IMGSHIFTLINE*>(parameters);
      if (&table == &MainFunc) MetShiftLineMixed(metric, data, shift, scale, mix);
      else pmetMetShiftLineMixed(metric, data, shift, scale, mix);
      return 1;
    }
    case 153:
    case 166: {
      // Hatching takes the mix as a polygon glass record.
      if (!HatchRecordFits(parameters, length)) return 1;
      const IMGPOLYGONGLASS glass{static_cast<uint32_t>(mix->Color), mix->Bright, mix->Contrast, mix->Transparency};
      const bool screen = &table == &MainFunc;
      if (number == 153) {
        const auto* hatch = reinterpret_cast<const IMGHATCHSQUARE*>(parameters);
        if (screen) MetHatchSquareMixing(metric, data, hatch, &glass);
        else pmetShadeSquareMixing(metric, data, hatch, scale, &glass);
      } else {
        // The shifted record keeps its line record at its own place.
        const auto* hatch = reinterpret_cast<const IMGHATCHSQUARESHIFT*>(parameters);
        if (screen) MetHatchSquareShiftMixing(metric, data, hatch, &glass);
        else pmetShadeSquareShiftMixing(metric, data, hatch, scale, &glass);
      }
      return 1;
    }
    case 167: {
      if (length < 16) return 0;
      int32_t glass[4];
      // An area that is already glass keeps its own brightness, contrast and transparency; the mix
      // replaces its colour alone. The change is made in a copy because the stored record is
      // const.
      std::memcpy(glass, parameters, sizeof(glass));
      glass[0] = mixedColour(glass[0]);
      return call(167, glass, sizeof(glass));
    }
    case 152: {
      // A true text takes the mix colour unless it is the kept colour.
      if (length < sizeof(IMGTRUETEXT)) return 0;
      IMGTRUETEXT text;
      std::memcpy(&text, parameters, sizeof(text));
      // Both colours are turned into screen colours before they are compared, so two different
      // stored values that give the same screen colour count as equal. A KeepColor of -1 keeps
      // nothing.
      const bool kept = mix->KeepColor != -1 && metric->GetScreenColor(static_cast<uint32_t>(mix->KeepColor)) ==
                                                   metric->GetScreenColor(text.Text.Color);
      if (!kept) text.Text.Color = static_cast<uint32_t>(mixedColour(static_cast<int32_t>(text.Text.Color)));
      return call(152, &text, sizeof(text));
    }
    default: return 0;
  }
}

// The table follows from the visual type and the technology of the metric. The metric must not be
// null, so callers check it first.
const SignTable& DeviceTable(TPaintMetric* metric) {
  return *DeviceTableFor(metric->GetVisualType(), metric->GetTechnology());
}

// The device walk: a text right after a text is left out in R2_NOT mode,
// and line elements after a line take fill colours.
template <class Draw>
void DeviceWalk(TPaintMetric* metric, const POLYDATAEX* data, const char* list, size_t length, Draw&& draw) {
  // The flag lives in the object's const data because the primitives receive nothing else from the
  // walk. It is cleared on entry, so a value left by the caller has no effect, and cleared again
  // at the end.
  auto* flags = const_cast<uint8_t*>(&data->Flags);
  *flags &= ~POLYDATA_LINEDRAWN;
  int last = 0;
  Walk(list, length, [&](const DrawElement& e) {
    // The skipped text leaves `last` at 142, so in a run of three texts the third is left out as
    // well as the second. Any other element in between lets the next text be drawn.
    if (e.Number == 142 && last == 142 && xwGetROPMode(metric->GetCurrentDC()) == kR2Not) return;
    draw(e);
    // Set after the draw, so a first line does not see the flag while the elements after it do.
    if (e.Number == 128 || e.Number == 129) *flags |= POLYDATA_LINEDRAWN;
    last = e.Number;
  });
  *flags &= ~POLYDATA_LINEDRAWN;
}

}  // namespace

bool DrawListFits(const char* parameters, size_t length) {
  if (!parameters || length < sizeof(IMGDRAW)) return false;
  IMGDRAW head;
  std::memcpy(&head, parameters, sizeof(head));
  // The list may be shorter than the record that holds it, but never longer. A signature other
  // than kDrawIdent fails whatever the length is.
  return head.Ident == kDrawIdent && head.Length >= sizeof(IMGDRAW) && head.Length <= length;
}

int ScreenDraw(void* context, const POLYDATAEX* data, const char* parameters, float scale) {
  if (!context || !data || !parameters) return 0;
  // The results of single elements are ignored: one that draws nothing does not stop those after
  // it.
  Walk(parameters, OwnLength(parameters), [&](const DrawElement& e) {
    CallStoredSign(MainFunc, e.Number, context, data, Params(e), e.Length, scale);
  });
  return 1;
}

int SkeletDraw(void* context, const POLYDATAEX* data, const char* parameters, float scale) {
  if (!context || !data || !parameters) return 0;
  TDrawList list(parameters, OwnLength(parameters));
  // A correct list without elements goes to EmptyFunc; a broken one draws nothing and still
  // answers 1.
  if (list.IsCorrect() && list.Count() == 0) return EmptyFunc(context, data, nullptr, 1.0f);
  Walk(parameters, OwnLength(parameters), [&](const DrawElement& e) {
    CallStoredSign(SkeletFunc, e.Number, context, data, Params(e), e.Length, scale);
  });
  return 1;
}

int TestScreenDraw(void* context, const POLYDATAEX* data, const char* parameters, float scale) {
  if (!context || !data || !parameters) return 0;
  TDrawList list(parameters, OwnLength(parameters));
  // -1 stands for undecided: the walk sets 0 at a bad function number and 1 at the first hit, and
  // either ends it.
  int tested = 0, answer = -1;
  if (list.IsCorrect())
    list.ForEach([&](const DrawElement& e) {
      if (e.Number < 1 || e.Number > 254) {
        answer = 0;
        return false;
      }
      ++tested;
      if (CallStoredSign(TestTable, e.Number, context, data, Params(e), e.Length, scale)) {
        answer = 1;
        return false;
      }
      return true;
    });
  if (answer >= 0) return answer;
  // Every element tested without a hit; an empty or broken list is tested
  // as the object's line.
  if (list.IsCorrect() && list.Count() > 0 && tested == list.Count()) return 0;
  // Two zero words stand in as the line record, tested at scale 1.0 and not at the caller's.
  const uint32_t line[2] = {0, 0};
  return TestTable[128](context, data, reinterpret_cast<const char*>(line), 1.0f);
}

int TestScreenDrawMixed(void* context, const POLYDATAEX* data, const char* parameters, float scale) {
  DRAWMIXED mixed;
  if (!Mixed(parameters, &mixed)) return 0;
  // The mix plays no part in the hit test. Null context and data are caught by the function
  // called.
  return TestScreenDraw(context, data, mixed.Draw, scale);
}

int ScreenDrawMixed(void* context, const POLYDATAEX* data, const char* parameters, float scale) {
  DRAWMIXED mixed;
  if (!context || !data || !Mixed(parameters, &mixed)) return 0;
  auto* metric = static_cast<TPaintMetric*>(context);
  Walk(mixed.Draw, OwnLength(mixed.Draw), [&](const DrawElement& e) {
    // The mix is tried first; only an element it does not handle goes to its plain screen
    // primitive.
    if (!ScreenDrawElementMixed(e.Number, metric, data, Params(e), e.Length, scale, &mixed.Mix))
      CallStoredSign(MainFunc, e.Number, context, data, Params(e), e.Length, scale);
  });
  return 1;
}

int SkeletDrawMixed(void* context, const POLYDATAEX* data, const char* parameters, float scale) {
  DRAWMIXED mixed;
  if (!Mixed(parameters, &mixed)) return 0;
  // The skeleton is drawn without the mix, from the list alone.
  return SkeletDraw(context, data, mixed.Draw, scale);
}

int pmetDraw(void* context, const POLYDATAEX* data, const char* parameters, float scale) {
  auto* metric = static_cast<TPaintMetric*>(context);
  if (!metric || !data || !parameters) return 0;
  // The table is looked up once and serves the whole list.
  const SignTable& table = DeviceTable(metric);
  DeviceWalk(metric, data, parameters, OwnLength(parameters), [&](const DrawElement& e) {
    CallStoredSign(table, e.Number, context, data, Params(e), e.Length, scale);
  });
  return 1;
}

int pmetDrawMixed(void* context, const POLYDATAEX* data, const char* parameters, float scale) {
  auto* metric = static_cast<TPaintMetric*>(context);
  DRAWMIXED mixed;
  if (!metric || !data || !Mixed(parameters, &mixed)) return 0;
  const SignTable& table = DeviceTable(metric);
  DeviceWalk(metric, data, mixed.Draw, OwnLength(mixed.Draw), [&](const DrawElement& e) {
    // This call finds the device table again from the metric, so both ways of drawing an element
    // use the same one.
    if (!pmetDrawElementMixed(e.Number, metric, data, Params(e), e.Length, scale, &mixed.Mix))
      CallStoredSign(table, e.Number, context, data, Params(e), e.Length, scale);
  });
  return 1;
}

int ExampleDraw(TPaintMetric* metric, const POLYDATAEX* data, const char* parameters, size_t length, float scale,
                float sampleScale) {
  if (!metric || !data || !DrawListFits(parameters, length)) return 0;
  // With scale -1 and sample scale 0.5 the elements are drawn at 0.5; with both negative they are
  // drawn at 1.0.
  float drawing = scale >= 0 ? scale : (sampleScale >= 0 ? sampleScale : 1.0f);
  Walk(parameters, OwnLength(parameters), [&](const DrawElement& e) {
    if (e.Number == 250) {
      if (LibrarySignFits(Params(e), e.Length))
        CallExample(metric, reinterpret_cast<const IMGLIBRARY*>(e.Parameters), sampleScale, 0,
                    reinterpret_cast<HRSC>(data->MapRsc), data->Semantic);
      return;
    }
    CallStoredSign(MainFunc, e.Number, metric, data, Params(e), e.Length, drawing);
  });
  return 1;
}

int ScreenDrawElementMixed(int number, TPaintMetric* metric, const POLYDATAEX* data, const char* parameters,
                           size_t length, float scale, const VECTORMIX* mix) {
  return metric ? ElementMixed(MainFunc, number, metric, data, parameters, length, scale, mix) : 0;
}

int pmetDrawElementMixed(int number, TPaintMetric* metric, const POLYDATAEX* data, const char* parameters,
                         size_t length, float scale, const VECTORMIX* mix) {
  // The metric is checked before the table is chosen, since choosing it reads the metric; a null
  // mix or null parameters give 0 further in.
  return metric ? ElementMixed(DeviceTable(metric), number, metric, data, parameters, length, scale, mix) : 0;
}

}  // namespace kst
