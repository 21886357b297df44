// Point signs showing a raster picture at the object's first point, scaled
// like a printed sign, with an optional drop shadow, a transparent colour
// (the picture's top-left pixel) and a frame: the graphic mark (165) names
// a picture file that the classifier loads once and keeps, the picture
// (171) carries the file's bytes in its own record from offset 60. Drawn
// antialiased when the paint context has a graphics holder (PNG, JPEG, GIF
// and uncompressed bitmaps), else pixel by pixel from an uncompressed
// bitmap.
#ifndef KST_RENDER_PICTURE_H
#define KST_RENDER_PICTURE_H

#include <cstddef>
#include <cstdint>

#include "kstmap/polydata.h"
#include "kstmap/signrecords.h"

namespace kst {

class TPaintMetric;

// The head of the picture record (function 171); the file's bytes follow
// from kPictureData to Length.
#pragma pack(push, 1)
struct IMGPICTURE {
  int32_t Length;
  int32_t Height, Width, PosH, PosV, Shadow;  // micrometres
  uint8_t Reserve1[8];
  uint32_t FrameColor;
  int32_t FrameThick;
  uint8_t HasFrame, HasShadow, IsTransparent;
  uint8_t Reserve2[17];
};
#pragma pack(pop)
static_assert(sizeof(IMGPICTURE) == 60);
inline constexpr int32_t kPictureData = 60;
// A picture record drawn needs at least 16 bytes of picture.
inline constexpr int32_t kPictureMinimum = 76;

// A picture record of `length` stored bytes whose Length lies within them.
bool PictureFits(const char* parameters, size_t length);

// Screen entries (MainFunc and SkeletFunc), device entries and hit tests.
int MetGraphicMark(TPaintMetric* metric, const POLYDATAEX* data, const IMGGRAPHICMARK* mark, float scale);
int MetPicture(TPaintMetric* metric, const POLYDATAEX* data, const IMGPICTURE* picture, float scale);
int pmetGraphicMark(TPaintMetric* metric, const POLYDATAEX* data, const IMGGRAPHICMARK* mark, float scale);
int pmetPicture(TPaintMetric* metric, const POLYDATAEX* data, const IMGPICTURE* picture, float scale);
// 1 when the middle of the test window lies on the picture's rectangle.
int TestGraphicMark(TPaintMetric* metric, const POLYDATAEX* data, const IMGGRAPHICMARK* mark, float scale);
int TestPicture(TPaintMetric* metric, const POLYDATAEX* data, const IMGPICTURE* picture, float scale);

// The classifier's file of a graphic mark: loads it on the first call
// (FileNumber 0) and publishes the number in the record, -1 when it cannot
// be loaded; one load per record whichever thread draws first. False
// without a file (the bytes are then null).
bool GraphicMarkFile(const POLYDATAEX* data, const IMGGRAPHICMARK* mark, const uint8_t** bytes, size_t* size);

}  // namespace kst

#endif
