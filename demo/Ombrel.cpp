// The demonstration program: one window whose button shows the azimuth and
// the distance between two fixed points, computed by the library.
//
// Option --dump-captions writes the captions of the window and its controls
// to standard output once the window is on the screen and after every click,
// one "Name=Caption" line each and a blank line after each set.
#include <clocale>
#include <cstdio>
#include <cstring>

#include "Unit1.h"

namespace {

void DumpCaptions(const forms::TForm& form) {
  std::printf("%s=%s\n", form.Name().c_str(), form.Caption.c_str());
  for (const forms::TControl* control : form.Controls())
    std::printf("%s=%s\n", control->Name().c_str(), control->Caption().c_str());
  std::printf("\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  bool dump = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--dump-captions") == 0) {
      dump = true;
    } else {
      std::fprintf(stderr, "usage: %s [--dump-captions]\n", argv[0]);
      return 2;
    }
  }

  forms::TApplication Application;
  if (!Application.Initialize()) return 1;
  Application.MainFormOnTaskBar = true;
  TForm1 Form1;
  if (dump) {
    Form1.OnShown = [&Form1] { DumpCaptions(Form1); };
    auto click = Form1.Button1.OnClick;
    Form1.Button1.OnClick = [&Form1, click](forms::TControl* sender) {
      click(sender);
      DumpCaptions(Form1);
    };
  }
  Application.CreateForm(&Form1);
  return Application.Run();
}
