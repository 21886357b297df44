// Forms over Xlib: every control is drawn by the form into one off-screen
// pixmap, which is copied to the window on exposure and after each change.
#include "kst_forms.h"

#include <X11/Xatom.h>
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <exception>
#include <map>
#include <tuple>

namespace forms {

namespace {

constexpr int kRegularWeight = 80;  // fontconfig's "Book"/"Regular"
constexpr int kBoldWeight = 200;

// Multiplying by 0x101 repeats the byte, so 0xE1 becomes 0xE1E1 and 0xFF becomes the full 0xFFFF.
XRenderColor RenderColor(unsigned rgb) {
  auto channel = [](unsigned v) { return static_cast<unsigned short>((v & 0xFF) * 0x101); };
  return {channel(rgb >> 16), channel(rgb >> 8), channel(rgb), 0xFFFF};
}

}  // namespace

// The X resources of one form.
struct TForm::Window : public TCanvas {
  // Borrowed from the application, which closes it; this object must be destroyed while it is
  // still open.
  Display* display = nullptr;
  int screen = 0;
  ::Window window = 0;
  Pixmap buffer = 0;
  GC gc = nullptr;
  XftDraw* draw = nullptr;
  Atom deleteWindow = 0;
  int width = 0, height = 0;
  // Set at the first complete exposure, so that OnShown runs once.
  bool shown = false;
  // Open fonts by name, height in half pixels and boldness. A failed open is kept as null and not
  // tried again.
  std::map<std::tuple<std::string, int, bool>, XftFont*> fonts;

  // Releases the Xft drawing before the pixmap it draws on. The checks allow for a partly built
  // object and for a window that the server has already destroyed.
  ~Window() override {
    for (auto& item : fonts) XftFontClose(display, item.second);
    if (draw) XftDrawDestroy(draw);
    if (buffer) XFreePixmap(display, buffer);
    if (gc) XFreeGC(display, gc);
    if (window) XDestroyWindow(display, window);
    XFlush(display);
  }

  XftFont* Font(const TFont& font) {
    // Rounds to half pixels, the step FitCaptions uses: 15.3 gives 31, which opens the font at
    // 15.5. The whole number also makes an exact map key.
    int half = static_cast<int>(std::lround(font.Height * 2));
    auto key = std::make_tuple(font.Name, half, font.Bold);
    auto found = fonts.find(key);
    if (found != fonts.end()) return found->second;
    XftFont* f = XftFontOpen(display, screen, XFT_FAMILY, XftTypeString, font.Name.c_str(),
                             XFT_PIXEL_SIZE, XftTypeDouble, half / 2.0, XFT_WEIGHT, XftTypeInteger,
                             font.Bold ? kBoldWeight : kRegularWeight, XFT_ANTIALIAS, XftTypeBool,
                             True, nullptr);
    fonts[key] = f;
    return f;
  }

  unsigned long Pixel(unsigned rgb) {
    XRenderColor rc = RenderColor(rgb);
    XftColor color;
    XftColorAllocValue(display, DefaultVisual(display, screen), DefaultColormap(display, screen),
                       &rc, &color);
    return color.pixel;
  }

  void FillRect(int x, int y, int w, int h, unsigned rgb) override {
    if (w <= 0 || h <= 0) return;
    XSetForeground(display, gc, Pixel(rgb));
    XSetLineAttributes(display, gc, 0, LineSolid, CapButt, JoinMiter);
    XFillRectangle(display, buffer, gc, x, y, w, h);
  }

  void FrameRect(int x, int y, int w, int h, unsigned rgb) override {
    if (w <= 0 || h <= 0) return;
    XSetForeground(display, gc, Pixel(rgb));
    XSetLineAttributes(display, gc, 0, LineSolid, CapButt, JoinMiter);
    // XDrawRectangle covers one pixel more than the given width and height. With x = 130 and w =
    // 75 the outline takes columns 130 to 204, inside the bounds.
    XDrawRectangle(display, buffer, gc, x, y, w - 1, h - 1);
  }

  void DottedRect(int x, int y, int w, int h, unsigned rgb) override {
    if (w <= 0 || h <= 0) return;
    static const char dots[] = {1, 1};
    XSetForeground(display, gc, Pixel(rgb));
    XSetLineAttributes(display, gc, 0, LineOnOffDash, CapButt, JoinMiter);
    XSetDashes(display, gc, 0, dots, 2);
    XDrawRectangle(display, buffer, gc, x, y, w - 1, h - 1);
    // The graphics context is shared by all drawing here, so the dashes must not stay set.
    XSetLineAttributes(display, gc, 0, LineSolid, CapButt, JoinMiter);
  }

  void TextOut(const TFont& font, int x, int y, const std::string& text, unsigned rgb, int clipX,
               int clipY, int clipW, int clipH) override {
    XftFont* f = Font(font);
    if (!f || text.empty() || clipW <= 0 || clipH <= 0) return;
    XRectangle clip{static_cast<short>(clipX), static_cast<short>(clipY),
                    static_cast<unsigned short>(clipW), static_cast<unsigned short>(clipH)};
    XftDrawSetClipRectangles(draw, 0, 0, &clip, 1);
    XRenderColor rc = RenderColor(rgb);
    XftColor color;
    XftColorAllocValue(display, DefaultVisual(display, screen), DefaultColormap(display, screen),
                       &rc, &color);
    // Xft places text by its baseline; adding the ascent makes y the top of the line.
    XftDrawStringUtf8(draw, &color, f, x, y + f->ascent,
                      reinterpret_cast<const FcChar8*>(text.data()), static_cast<int>(text.size()));
    XftColorFree(display, DefaultVisual(display, screen), DefaultColormap(display, screen), &color);
    // The clip belongs to the shared drawing and would otherwise cut later output.
    XftDrawSetClip(draw, nullptr);
  }

  int TextWidth(const TFont& font, const std::string& text) override {
    XftFont* f = Font(font);
    if (!f || text.empty()) return 0;
    XGlyphInfo extents;
    XftTextExtentsUtf8(display, f, reinterpret_cast<const FcChar8*>(text.data()),
                       static_cast<int>(text.size()), &extents);
    // This is the advance, not the inked width, so trailing spaces count.
    return extents.xOff;
  }

  int TextHeight(const TFont& font) override {
    XftFont* f = Font(font);
    return f ? f->ascent + f->descent : 0;
  }
};

// ---- controls ----

TControl::TControl(TForm* owner, std::string name) : owner_(owner), name_(std::move(name)) {
  // Controls that are members of a form are built after its TForm base, so the owner can already
  // take them.
  if (owner_) owner_->Add(this);
}

void TControl::SetCaption(const std::string& caption) {
  caption_ = caption;
  // Redraws at once on a shown form; before Show, Invalidate does nothing.
  if (owner_) owner_->Invalidate();
}

// Only stores the numbers. On a visible form the new place appears with the next Invalidate.
void TControl::SetBounds(int left, int top, int width, int height) {
  Left = left;
  Top = top;
  Width = width;
  Height = height;
}

void TLabel::SetCaption(const std::string& caption) {
  caption_ = caption;
  if (AutoSize && owner_ && !caption_.empty()) {
    // Before Show the form measures 0, and the width from SetBounds stays. An empty caption also
    // keeps the old width.
    int w = owner_->TextWidth(Font, caption_);
    if (w > 0) Width = w;
  }
  if (owner_) owner_->Invalidate();
}

void TLabel::Paint(TCanvas& canvas) {
  // The label's own bounds are the clip, so text that is too long is cut at the right edge.
  canvas.TextOut(Font, Left, Top, caption_, 0x000000, Left, Top, Width, Height);
}

void TButton::Paint(TCanvas& canvas) {
  bool focused = owner_ && owner_->Focused() == this;
  unsigned face = pressed_ ? 0xCCE4F7 : 0xE1E1E1;
  // The pressed colour takes precedence over the focus colour.
  unsigned border = pressed_ ? 0x005499 : (focused ? 0x0078D7 : 0xADADAD);
  canvas.FillRect(Left, Top, Width, Height, face);
  canvas.FrameRect(Left, Top, Width, Height, border);
  int w = canvas.TextWidth(Font, caption_);
  int h = canvas.TextHeight(Font);
  // Centres the caption: 51 pixels of text in a width of 75 start 12 in. Text 85 wide starts at
  // -5, and the clip cuts both ends while sparing the border.
  canvas.TextOut(Font, Left + (Width - w) / 2, Top + (Height - h) / 2, caption_, 0x000000,
                 Left + 1, Top + 1, Width - 2, Height - 2);
  if (focused) canvas.DottedRect(Left + 3, Top + 3, Width - 6, Height - 6, 0x000000);
}

void TButton::MouseDown(int x, int y) {
  pressed_ = true;
  if (owner_) owner_->Invalidate();
}

void TButton::MouseUp(int x, int y) {
  // A click needs the press and the release on the same button; sliding off before the release
  // cancels it.
  bool click = pressed_ && Contains(x, y);
  pressed_ = false;
  if (owner_) owner_->Invalidate();
  // Called last, so the button is already drawn released while the handler runs.
  if (click && OnClick) OnClick(this);
}

void TButton::KeyActivate() {
  if (OnClick) OnClick(this);
}

// ---- form ----

TForm::TForm(std::string name) : Caption(name), name_(std::move(name)) {}

// Defined here, where Window is a complete type, because destroying window_ needs its destructor.
TForm::~TForm() = default;

int TForm::TextWidth(const TFont& font, const std::string& text) {
  return window_ ? window_->TextWidth(font, text) : 0;
}

// Narrows each caption's font in half-pixel steps until the text fits its CaptionRoom or the
// height reaches half its starting value: 16 stops at 8 at the latest. Needs the window, since
// measuring uses its fonts.
void TForm::FitCaptions() {
  if (!window_) return;
  for (TControl* control : controls_) {
    if (control->caption_.empty()) continue;
    double floor = control->Font.Height / 2;
    while (control->Font.Height > floor &&
           window_->TextWidth(control->Font, control->caption_) > control->CaptionRoom())
      control->Font.Height -= 0.5;
    if (auto* label = dynamic_cast<TLabel*>(control); label && label->AutoSize)
      label->Width = window_->TextWidth(label->Font, label->caption_);
  }
}

// Builds the X resources in a local object and hands it to window_ once complete, because the
// other methods take a set window_ as ready for drawing.
void TForm::Show(TApplication& app) {
  auto w = std::make_unique<Window>();
  w->display = static_cast<Display*>(app.NativeDisplay());
  w->screen = DefaultScreen(w->display);
  w->width = ClientWidth;
  w->height = ClientHeight;
  Display* d = w->display;
  XSetWindowAttributes attributes{};
  attributes.background_pixel = w->Pixel(Color);
  attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | KeyPressMask |
                          StructureNotifyMask;
  w->window = XCreateWindow(d, RootWindow(d, w->screen), 0, 0, ClientWidth, ClientHeight, 0,
                            CopyFromParent, InputOutput, CopyFromParent,
                            CWBackPixel | CWEventMask, &attributes);
  // The same depth as the root, which the window inherits from its parent; XCopyArea requires
  // equal depths.
  w->buffer = XCreatePixmap(d, w->window, ClientWidth, ClientHeight,
                            DefaultDepth(d, w->screen));
  w->gc = XCreateGC(d, w->buffer, 0, nullptr);
  w->draw = XftDrawCreate(d, w->buffer, DefaultVisual(d, w->screen),
                          DefaultColormap(d, w->screen));

  // Title, class, a fixed size at the form's position, and the close button.
  Xutf8SetWMProperties(d, w->window, Caption.c_str(), Caption.c_str(), nullptr, 0, nullptr,
                       nullptr, nullptr);
  // Xlib declares these fields as plain char pointers but only reads them here, hence the casts.
  XClassHint classHint{const_cast<char*>(app.Title.c_str()), const_cast<char*>(app.Title.c_str())};
  XSetClassHint(d, w->window, &classHint);
  XSizeHints* size = XAllocSizeHints();
  size->flags = PPosition | PMinSize | PMaxSize;
  size->x = size->y = 0;
  // Equal minimum and maximum ask the window manager for a fixed size, which suits a buffer that
  // is never reallocated.
  size->min_width = size->max_width = ClientWidth;
  size->min_height = size->max_height = ClientHeight;
  XSetWMNormalHints(d, w->window, size);
  XFree(size);
  XWMHints* hints = XAllocWMHints();
  hints->flags = InputHint | StateHint;
  hints->input = True;
  hints->initial_state = NormalState;
  XSetWMHints(d, w->window, hints);
  XFree(hints);
  // Properties of format 32 are passed as C longs even where a long has 64 bits, so the process
  // number is widened first.
  long pid = getpid();
  XChangeProperty(d, w->window, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<unsigned char*>(&pid), 1);
  if (app.MainFormOnTaskBar) {
    Atom normal = XInternAtom(d, "_NET_WM_WINDOW_TYPE_NORMAL", False);
    XChangeProperty(d, w->window, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&normal), 1);
  }
  w->deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
  // Asks the window manager to send a message on closing, which HandleEvent answers with false,
  // instead of cutting the connection.
  XSetWMProtocols(d, w->window, &w->deleteWindow, 1);
  window_ = std::move(w);

  // The first control that takes the focus, by tab order.
  for (TControl* control : controls_) {
    // The strict comparison lets the earlier control win when tab orders are equal.
    if (control->CanFocus() && (!focused_ || control->TabOrder < focused_->TabOrder))
      focused_ = control;
  }
  // The order matters: Loaded may build on the fitted heights, as TForm1 does when it takes the
  // smaller of two, and Paint must fill the buffer before the window is mapped, so the first
  // exposure has a picture to copy.
  FitCaptions();
  Loaded();
  Paint();
  XMapWindow(d, window_->window);
  XFlush(d);
}

void TForm::Invalidate() {
  if (!window_) return;
  Paint();
  XCopyArea(window_->display, window_->buffer, window_->window, window_->gc, 0, 0,
            window_->width, window_->height, 0, 0);
  // The picture is on the screen when this returns.
  XSync(window_->display, False);
}

// Draws only into the buffer and needs window_ set. Controls are painted in list order, so a later
// one covers an earlier one.
void TForm::Paint() {
  window_->FillRect(0, 0, window_->width, window_->height, Color);
  for (TControl* control : controls_) control->Paint(*window_);
}

// Returns false when the event loop should end. Events of other windows are ignored with true.
bool TForm::HandleEvent(void* native) {
  XEvent& event = *static_cast<XEvent*>(native);
  if (!window_ || event.xany.window != window_->window) return true;
  switch (event.type) {
    case Expose:
      // The count tells how many exposures still follow; waiting for the last replaces several
      // full copies with one.
      if (event.xexpose.count == 0) {
        XCopyArea(window_->display, window_->buffer, window_->window, window_->gc, 0, 0,
                  window_->width, window_->height, 0, 0);
        XSync(window_->display, False);
        if (!window_->shown) {
          window_->shown = true;
          if (OnShown) OnShown();
        }
      }
      break;
    case ButtonPress:
      // Button1 here is Xlib's constant for the first mouse button, not a control.
      if (event.xbutton.button != Button1) break;
      captured_ = nullptr;
      // There is no break, so of overlapping controls the last one wins, the one painted on top.
      for (TControl* control : controls_)
        if (control->CanFocus() && control->Contains(event.xbutton.x, event.xbutton.y))
          captured_ = control;
      if (captured_) {
        focused_ = captured_;
        captured_->MouseDown(event.xbutton.x, event.xbutton.y);
      }
      break;
    case ButtonRelease:
      if (event.xbutton.button != Button1 || !captured_) break;
      {
        // The release goes to the control that was pressed, wherever the pointer is now, so that
        // it can drop its pressed look. The capture is cleared before the click handler can run.
        TControl* control = captured_;
        captured_ = nullptr;
        control->MouseUp(event.xbutton.x, event.xbutton.y);
      }
      break;
    case KeyPress: {
      KeySym key = XLookupKeysym(&event.xkey, 0);
      if (focused_ && (key == XK_space || key == XK_Return || key == XK_KP_Enter))
        focused_->KeyActivate();
      break;
    }
    case ClientMessage:
      if (static_cast<Atom>(event.xclient.data.l[0]) == window_->deleteWindow) return false;
      break;
    case DestroyNotify:
      // Keeps the destructor from destroying the window a second time.
      window_->window = 0;  // already gone
      return false;
    default:
      break;
  }
  return true;
}

// ---- application ----

TApplication::TApplication() = default;

TApplication::~TApplication() {
  if (display_) XCloseDisplay(static_cast<::Display*>(display_));
}

bool TApplication::Initialize() {
  ::Display* d = XOpenDisplay(nullptr);
  if (!d) {
    // Gives the name that XOpenDisplay tried, for the message.
    const char* name = XDisplayName(nullptr);
    std::fprintf(stderr, "%s: cannot open display \"%s\"\n", Title.c_str(), name ? name : "");
    return false;
  }
  display_ = d;
  return true;
}

void TApplication::CreateForm(TForm* form) {
  // The first form becomes the main one, and Run passes events to that form alone.
  if (!main_) main_ = form;
  form->Show(*this);
}

int TApplication::Run() {
  if (!main_ || !display_) return 1;
  ::Display* d = static_cast<::Display*>(display_);
  for (;;) {
    XEvent event;
    XNextEvent(d, &event);
    // An exception from a handler is reported and the loop goes on with the next event.
    try {
      if (!main_->HandleEvent(&event)) break;
    } catch (const std::exception& error) {
      std::fprintf(stderr, "%s: %s\n", Title.c_str(), error.what());
    } catch (...) {
      std::fprintf(stderr, "%s: unknown exception\n", Title.c_str());
    }
  }
  // Frees the form's X resources while the display is open, since the form object itself may live
  // on after the loop.
  main_->window_.reset();
  return 0;
}

}  // namespace forms
