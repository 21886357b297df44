// Screen images (TMapScreen): a process-wide table of 256 off-screen
// pictures of two layers each, the map layer holding a painted map and the
// objects layer, its copy, on which objects, lines, texts and bitmaps are
// drawn. Clearing the objects layer copies the map layer back; scrolling
// moves both layers' pixels. Each layer is a bottom-up 32-bit DIB section
// on its own memory device context. Handles are the slot number OR
// 0x78900; the slot is the handle's low byte. The table has no lock: hosts
// use screen images from one thread.
#ifndef KST_DOCUMENT_MAPSCREEN_H
#define KST_DOCUMENT_MAPSCREEN_H

#include <cstdint>

#include "kstmap/polydata.h"
#include "platform/kst_gdi.h"

namespace kst {

class TKestrum;
class TObjectInfo;

struct MAPSCREEN {
  HDC mapDC = 0;
  HDC objectsDC = 0;  // exists from the slot's opening, its bitmap from first use
  int32_t width = 0, height = 0, rowSize = 0;
  uint8_t* mapRow = nullptr;      // top row of the map layer
  uint8_t* objectsRow = nullptr;  // top row of the objects layer; null without it
  int32_t x = 0, y = 0;           // picture coordinates of the top-left corner
  HBITMAP mapBitmap = 0;          // non-null: the slot is open
  HBITMAP objectsBitmap = 0;
  HGDIOBJ objectsOld = 0, mapOld = 0;
  HWND window = 0;
};

class KST_EXPORT TMapScreen {
 public:
  enum : int { kSlots = 256, kHandleBase = 0x78900, kMaxWidth = 16000, kMaxHeight = 8000 };

  // The process-wide table; every open slot is closed at unload.
  static TMapScreen& Instance();
  ~TMapScreen();
  TMapScreen(const TMapScreen&) = delete;
  TMapScreen& operator=(const TMapScreen&) = delete;

  // Opens an image in the first free slot: its handle, 0 for sizes outside
  // 1..16,000 x 1..8,000, a full table or resources that cannot be made
  // (60001 "HDC-SCREEN", "HDC-MAPSCREEN" or "MAP-SECTION").
  intptr_t Open(int width, int height, HWND window);
  // Closes the slot of the handle (nothing for a closed slot).
  void Close(intptr_t handle);
  // The open slot of a handle, or null.
  MAPSCREEN* Find(intptr_t handle);
  int Count() const { return count_; }

  // The objects layer, made on first use from a copy of the map layer: 1,
  // or 0 (60001 "HDC-SCREEN" or "MAP-SECTION").
  int OpenSecondScreen(MAPSCREEN& s);
  // Gives the image a new size, the common part of both layers kept unless
  // drop is set: 1, or 0 for a size equal to the current one or one that
  // cannot be made (the image stays as it was).
  int ChangeSize(MAPSCREEN& s, int drop, int width, int height);
  // Moves the position by (dx, dy) and both layers' pixels (only the map
  // layer's with mapOnly) the other way; the uncovered strips keep their
  // pixels. 0, with the position moved, for a shift beyond the image.
  int Scroll(MAPSCREEN& s, int dx, int dy, int mapOnly);
  // Paints the document's picture rectangle into the map layer (and the
  // objects layer unless mapOnly) at the offset (negative parts set to 0 in
  // the caller's point). 1; 0 for a null rectangle, no DIB or nothing to
  // copy.
  int DrawMap(MAPSCREEN& s, TKestrum* doc, const RECT* rect, POINT* offset, int mapOnly);
  // DrawMap of the object's frame within the image, or of the whole image
  // without an object: 0 when the object lies beyond the image.
  int ReDrawMapUnderObject(MAPSCREEN& s, TKestrum* doc, TObjectInfo* info, int mapOnly);
  // Copies the image (the objects layer when it exists) onto the device
  // context: the area is x, y, width, height (null: the whole image); with
  // an offset the copy is shifted and the adjusted area written back.
  int PaintScreen(MAPSCREEN& s, HDC dc, RECT* area, const POINT* offset);
  // The objects layer becomes the map layer shifted by the offset, the
  // uncovered pixels white: 1, or 0 without objects layer.
  int DrawMapOffset(MAPSCREEN& s, const POINT* offset);
  // Copies the map layer into the objects layer: all of it, or the
  // rectangle's part (left, top, right, bottom; negative left or top count
  // from 0).
  void ClearObjects(MAPSCREEN& s, const RECT* rect);
  // A line (or the sign 127..255 given) through the image's pixels on the
  // objects layer: the painter's result, 0 on refusal.
  int DrawGraphics(MAPSCREEN& s, TKestrum* doc, const DRAWPOINT* points, int count, int sign, const char* parameters);
  // A text (ANSI, at most 256 bytes) along the points on the objects layer.
  int DrawText(MAPSCREEN& s, TKestrum* doc, const DRAWPOINT* points, int count, const char* text, int height,
               COLORREF colour, int eighth);
  // A BMP image in memory of `size` bytes (0: trusted to its own file
  // size) centred on the point of the objects layer; 8-bit pixels whose
  // colour-table entry equals the transparent colour are left out. 1; 0
  // for an image that is not "BM", is cut, has sizes of 0 or less or
  // beyond the limits, or lies wholly outside.
  int DrawBitmap(MAPSCREEN& s, TKestrum* doc, const DRAWPOINT* centre, const uint8_t* image, uint32_t transparent);

 private:
  TMapScreen();
  // Opens an image of the size into the record: 1, or 0 (the record is
  // left cleared).
  static int OpenFirstScreen(MAPSCREEN& s, int width, int height);
  static void CloseScreen(MAPSCREEN& s);
  // Draws the polygon with the sign onto the objects layer over the
  // image's picture rectangle.
  int PaintOnObjects(MAPSCREEN& s, TKestrum& doc, PAINTPARM& parm, POLYDATAEX& data);

  MAPSCREEN slots_[kSlots];
  int count_ = 0;
};

}  // namespace kst

#endif
