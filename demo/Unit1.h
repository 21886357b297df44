// The main window of the demonstration program.
#ifndef KST_DEMO_UNIT1_H
#define KST_DEMO_UNIT1_H

#include "kst_forms.h"

class TForm1 : public forms::TForm {
 public:
  TForm1();

  forms::TLabel Label1{this, "Label1"};
  forms::TLabel Label2{this, "Label2"};
  forms::TLabel Label3{this, "Label3"};
  forms::TLabel Label4{this, "Label4"};
  forms::TButton Button1{this, "Button1"};

  // Solves the inverse geodetic problem between the two fixed points and
  // shows the azimuth in degrees and the distance in kilometres.
  void Button1Click(forms::TControl* Sender);

 protected:
  void Loaded() override;
};

#endif
