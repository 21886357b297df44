#include "Unit1.h"

#include "kst_format.h"
#include "kstmap.h"

namespace {

// The two fixed points, latitude B and longitude L in radians: the doubles
// nearest to 52, -60, 50 and 30 degrees.
constexpr double B1 = 0.9075712110370514;
constexpr double L1 = -1.0471975511965979;
constexpr double B2 = 0.8726646259971648;
constexpr double L2 = 0.5235987755982989;

}  // namespace

TForm1::TForm1() : forms::TForm("Form1") {
  ClientWidth = 356;
  ClientHeight = 98;
  Font = {"DejaVu Sans", 11, false};

  Label1.SetBounds(8, 16, 53, 19);
  Label1.Font = {"DejaVu Sans", 16, false};
  Label1.SetCaption("Азимут");

  Label2.SetBounds(67, 16, 55, 19);
  Label2.AutoSize = false;
  Label2.Font = {"DejaVu Sans", 16, true};

  Label3.SetBounds(128, 16, 77, 19);
  Label3.Font = {"DejaVu Sans", 16, false};
  Label3.SetCaption("Дальность");

  Label4.SetBounds(211, 16, 21, 19);
  Label4.Font = {"DejaVu Sans", 16, true};

  Button1.SetBounds(130, 56, 75, 25);
  Button1.Font = {"DejaVu Sans", 15, false};
  Button1.TabOrder = 0;
  Button1.SetCaption("Button1");
  Button1.OnClick = [this](forms::TControl* sender) { Button1Click(sender); };
}

void TForm1::Loaded() {
  // One size for the whole line of labels: the smallest at which both
  // captions fit their widths.
  double height = Label1.Font.Height < Label3.Font.Height ? Label1.Font.Height : Label3.Font.Height;
  for (forms::TLabel* label : {&Label1, &Label2, &Label3, &Label4}) {
    label->Font.Height = height;
    label->SetCaption(label->Caption());  // auto-sized labels take the new width
  }
}

void TForm1::Button1Click(forms::TControl* Sender) {
  // Defined before the call: the library leaves the azimuth unwritten when
  // it fails, and the label must not show an undefined value then.
  double azimuth = 0;
  double distance = mapInversePositionComputation(0, B1, L1, B2, L2, &azimuth);
  Label2.SetCaption(ombrel::FloatToStr(azimuth * 180.0 / 3.141592653589793));
  Label4.SetCaption(ombrel::DistanceText(distance / 1000.0));
}
