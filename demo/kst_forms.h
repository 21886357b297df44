// A small form layer over Xlib with Xft text: one top-level window (the
// form) holding labels and push buttons placed in pixels, a click event and
// the message loop.
#ifndef KST_DEMO_FORMS_H
#define KST_DEMO_FORMS_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace forms {

class TForm;

// Font of a control: the face, its character height in pixels (the design
// value) and weight; Height is what is drawn after captions are fitted.
struct TFont {
  std::string Name = "DejaVu Sans";
  double Height = 11;
  bool Bold = false;
};

class TControl {
 public:
  TControl(TForm* owner, std::string name);
  virtual ~TControl() = default;
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  const std::string& Name() const { return name_; }
  // Caption text in UTF-8.
  const std::string& Caption() const { return caption_; }
  virtual void SetCaption(const std::string& caption);

  void SetBounds(int left, int top, int width, int height);
  int Left = 0, Top = 0, Width = 0, Height = 0;
  TFont Font;
  // Controls that take the focus get it in this order; the lowest first.
  int TabOrder = 0;

 protected:
  friend class TForm;
  virtual void Paint(class TCanvas& canvas) = 0;
  virtual void MouseDown(int x, int y) {}
  virtual void MouseUp(int x, int y) {}
  virtual void KeyActivate() {}
  virtual bool CanFocus() const { return false; }
  // Width the caption must fit into.
  virtual int CaptionRoom() const { return Width; }
  bool Contains(int x, int y) const {
    return x >= Left && x < Left + Width && y >= Top && y < Top + Height;
  }
  TForm* owner_;
  std::string name_;
  std::string caption_;
};

// Text drawn from the label's top-left corner, clipped to its bounds. An
// auto-sized label takes the width of its text.
class TLabel : public TControl {
 public:
  TLabel(TForm* owner, std::string name) : TControl(owner, std::move(name)) {}
  void SetCaption(const std::string& caption) override;
  bool AutoSize = true;

 protected:
  void Paint(TCanvas& canvas) override;
};

// Push button: OnClick runs when the mouse is pressed and released over it,
// or when Space or Enter is pressed while it has the focus.
class TButton : public TControl {
 public:
  TButton(TForm* owner, std::string name) : TControl(owner, std::move(name)) {}
  std::function<void(TControl* sender)> OnClick;

 protected:
  void Paint(TCanvas& canvas) override;
  void MouseDown(int x, int y) override;
  void MouseUp(int x, int y) override;
  void KeyActivate() override;
  bool CanFocus() const override { return true; }
  int CaptionRoom() const override { return Width - 8; }

 private:
  bool pressed_ = false;
};

// The drawing surface handed to controls while the form paints.
class TCanvas {
 public:
  virtual ~TCanvas() = default;
  virtual void FillRect(int x, int y, int w, int h, unsigned rgb) = 0;
  virtual void FrameRect(int x, int y, int w, int h, unsigned rgb) = 0;
  virtual void DottedRect(int x, int y, int w, int h, unsigned rgb) = 0;
  // Draws UTF-8 text with its top at y, clipped to the rectangle.
  virtual void TextOut(const TFont& font, int x, int y, const std::string& text, unsigned rgb,
                       int clipX, int clipY, int clipW, int clipH) = 0;
  virtual int TextWidth(const TFont& font, const std::string& text) = 0;
  // Ascent plus descent of the font.
  virtual int TextHeight(const TFont& font) = 0;
};

class TApplication;

// A top-level window with a client area of ClientWidth x ClientHeight.
class TForm {
 public:
  explicit TForm(std::string name);
  virtual ~TForm();
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  const std::string& Name() const { return name_; }
  std::string Caption;
  int ClientWidth = 0, ClientHeight = 0;
  unsigned Color = 0xF0F0F0;  // button face
  TFont Font;

  // Width of a text in a font, in pixels (0 before the window exists).
  int TextWidth(const TFont& font, const std::string& text);
  // Repaints the client area.
  void Invalidate();
  const std::vector<TControl*>& Controls() const { return controls_; }
  // The control that has the keyboard focus, or null.
  const TControl* Focused() const { return focused_; }
  // Runs once, after the window has first been drawn on the screen.
  std::function<void()> OnShown;

 protected:
  // Called when the window exists, after the captions were fitted and
  // before it is shown.
  virtual void Loaded() {}

 private:
  friend class TControl;
  friend class TApplication;
  struct Window;
  void Add(TControl* control) { controls_.push_back(control); }
  // Lowers the font of each control whose caption does not fit its width
  // until it does (in half-pixel steps, down to half the design height);
  // auto-sized labels then take the width of their text.
  void FitCaptions();
  void Show(TApplication& app);
  void Paint();
  bool HandleEvent(void* event);  // false when the form was closed

  std::string name_;
  std::vector<TControl*> controls_;
  TControl* focused_ = nullptr;
  TControl* captured_ = nullptr;
  std::unique_ptr<Window> window_;
};

// The program's application object: opens the display, shows the main form
// and runs the message loop until the main form is closed.
class TApplication {
 public:
  TApplication();
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // Opens the display ($DISPLAY); false with a message on stderr when it
  // cannot be opened.
  bool Initialize();
  // The main window gets a taskbar entry of its own (a normal top-level
  // window with the program's class name).
  bool MainFormOnTaskBar = true;
  std::string Title = "Ombrel";
  // Makes the form the main window and shows it.
  void CreateForm(TForm* form);
  // Runs until the main form is closed. An exception that leaves an event
  // handler is reported on stderr and the loop goes on.
  int Run();
  // The open display (an Xlib Display*).
  void* NativeDisplay() const { return display_; }

 private:
  void* display_ = nullptr;
  TForm* main_ = nullptr;
};

}  // namespace forms

#endif
