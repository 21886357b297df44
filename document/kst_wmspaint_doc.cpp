// Drawing the document's WMS and WMTS layers: the part of the picture each
// layer covers, the image asked from the client for it, and the image
// composed over the picture pixel by pixel, directly when the layer's
// system is the document's, else by mapping each picture pixel through
// both projections into the image. Also the painters the document installs
// for its layer passes (WebLayerPaintAccess) and the scale snapping of
// tiled layers (WebScaleAccess).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "document/kst_mapcontrol.h"
#include "render/kst_layer_paint.h"
#include "render/kst_render_seams.h"
#include "server/web/kst_weblibrary.h"
#include "server/web/kst_wmsbuffer.h"
#include "server/web/kst_wmschain.h"

namespace kst {

namespace {

// The picture being drawn into.
struct Picture {
  uint8_t* top = nullptr;
  int32_t stride = 0, rows = 0, bytes = 4;
  // Rows follow each other towards lower addresses for a positive stride: with stride 400 and 4
  // bytes, row 2, column 3 lies at top - 800 + 12.
  uint8_t* Pixel(int row, int column) const { return top - ptrdiff_t(row) * stride + ptrdiff_t(column) * bytes; }
  // The stride may be negative, hence the absolute value. It includes row padding, so a 3-byte row
  // of 304 bytes counts as 101 pixels.
  int PixelsPerRow() const { return bytes > 0 ? std::abs(stride) / bytes : 0; }
};

// Without a target, the picture is the paint control's own and is taken as 4 bytes per pixel.
Picture PictureOf(DIBCONTEXT* target, TPaintControl& paint) {
  Picture p;
  if (target) {
    p.top = reinterpret_cast<uint8_t*>(target->Top);
    p.stride = target->Stride;
    p.rows = target->Rows;
    p.bytes = target->BytesPerPixel;
  } else {
    p.top = paint.Dib().TopRow();
    p.stride = paint.Dib().RowBytes();
    p.rows = paint.Dib().Height();
    p.bytes = 4;
  }
  return p;
}

// Composes one image pixel (0xAARRGGBB) onto a picture pixel (blue, green,
// red[, alpha]).
inline void Compose(uint8_t* pixel, uint32_t p, uint32_t key, const WMSCHAIN& layer, int bytes) {
  // Alpha becomes a percentage and is multiplied by the layer's intensity, so the weight runs from
  // 0 to 10000. Alpha 128 gives 50, and with intensity 80 the weight is 4000, mixed in as 40
  // percent. Below 100, less than one percent, the picture pixel stays.
  const int a = int((p >> 24) * 100 / 255);
  const int w = a * layer.colours.GetIntensity();
  if (w < 100 || p == key) return;
  // Reached only with full alpha and full intensity, where nothing of the old pixel remains and
  // the colour can simply replace it.
  if (w == 10000) {
    const uint32_t c = layer.colours.GetColorFunction(p & 0xFFFFFF);
    pixel[0] = uint8_t(c);
    pixel[1] = uint8_t(c >> 8);
    pixel[2] = uint8_t(c >> 16);
    if (bytes == 4) pixel[3] = 0xFF;
    return;
  }
  MixedRstColor(pixel, layer.colours.GetBright(), layer.colours.GetContrast(), w / 100, p & 0xFFFFFF);
}

// The image asked from the client, or a supplied one.
struct ImageSource {
  const char* supplied = nullptr;
  bool fromClient = true;
};

// The paint control's owner counts only if it is found among the open documents; otherwise the
// result is 0.
HMAP DocumentOf(TPaintControl& paint) {
  const HMAP doc = reinterpret_cast<HMAP>(paint.GetOwner());
  return Doc(doc) ? doc : 0;
}

// The document's own back colour is used only if the control being drawn is that document;
// otherwise the paint control supplies it.
COLORREF BackColourOf(TMapControl& control, TPaintControl& paint) {
  if (TKestrum* doc = Doc(DocumentOf(paint)); doc && static_cast<TMapControl*>(doc) == &control)
    return doc->GetBackColor();
  return paint.GetBackColor();
}

// Draws one layer (the steps shared by the client's and a supplied image).
int DrawLayer(TMapControl& control, WMSCHAIN& layer, int n, DIBCONTEXT* target, TPaintControl& paint,
              const ImageSource& source) {
  TWMSControlBuffer* wms = WmsBufferOf(paint);
  if (!wms) return 0;
  const Picture picture = PictureOf(target, paint);
  if (!picture.top || picture.rows < 1 || (picture.bytes != 3 && picture.bytes != 4)) return 0;
  const int32_t* size = paint.GetDrawSize();
  const int W = size[0], H = size[1];
  if (W < 1 || H < 1) return 0;

  // Layer system and datum.
  TTranslate& document = *paint.GetTranslate();
  TTranslate& T = *layer.GetTranslate();
  double shift = 0;
  const bool datum = document.CheckDatumTranslate(T, shift) != 0;

  // Pixel sizes and the covered part of the picture.
  const DFRAME V = *paint.GetDrawFrame();
  // X runs up the picture and Y across it, so the X extent is divided by the height and the Y
  // extent by the width.
  const double dy = std::fabs(V.Y1 - V.Y2) / W, dx = std::fabs(V.X1 - V.X2) / H;
  if (!(dx > 0) || !(dy > 0)) return 0;
  int top = 0, bottom = H - 1, left = 0, right = W - 1;
  // These keep the unrounded edges. The difference from the rounded ones later shifts the request
  // frame onto whole rows and columns.
  double a = bottom, t = top, l = left, r = right;
  DFRAME F = V;
  DFRAME B{};
  // If the layer's frame is not available or does not meet the view, the limits stay those of the
  // whole picture.
  if (control.GetWMSPlaneFrame(&layer, B, paint) && !(B.X1 > V.X2) && !(V.X1 > B.X2) && !(B.Y1 > V.Y2) &&
      !(V.Y1 > B.Y2)) {
    F = DFRAME{std::max(V.X1, B.X1), std::max(V.Y1, B.Y1), std::min(V.X2, B.X2), std::min(V.Y2, B.Y2)};
    // With H = 100, dx = 1 and the layer beginning 10.5 above the view's lower edge, the edge is
    // at 99 - 10.5 = 88.5 and the bottom row becomes 89.
    if (F.X1 > V.X1) bottom = int(std::ceil(a = (H - 1) - (F.X1 - V.X1) / dx));
    if (F.X2 < V.X2) top = int(std::ceil(t = (V.X2 - F.X2) / dx));
    if (F.Y1 > V.Y1) left = int(std::ceil(l = (F.Y1 - V.Y1) / dy));
    if (F.Y2 < V.Y2) right = int(std::ceil(r = (W - 1) - (V.Y2 - F.Y2) / dy));
  }
  if (bottom < top || right < left) return 1;  // a sliver under one pixel

  // Request frames: plane P and geodetic G in the layer's system. P's edges
  // are those of the rows and columns drawn: the bottom and right ones,
  // rounded outwards, lie beyond F, the top and left ones, rounded inwards,
  // within it, so the image's first row and column fall on `top` and `left`.
  DFRAME P{F.X1 - (bottom - a) * dx, F.Y1 + (left - l) * dy, F.X2 - (top - t) * dx, F.Y2 + (right - r) * dy};
  DFRAME G = P;
  paint.TranslateFrameToMapGeo(G, T);
  // The conversion may return the edges in either order, so they are sorted before the client sees
  // them.
  if (G.X1 > G.X2) std::swap(G.X1, G.X2);
  if (G.Y1 > G.Y2) std::swap(G.Y1, G.Y2);

  // Request rectangle, enlarged for small pictures when the datum changes.
  RECT R{left, top, right, bottom};
  if (datum) {
    DFRAME border = layer.border;
    LimitLongitudes(border, document);
    const double axis = document.GetAxisMeridian();
    // Whole degrees between the middle longitude of the layer and the document's axis meridian;
    // both are held in radians.
    const int d = std::abs(int(std::trunc((border.Y1 + border.Y2) / 2 * 180 / M_PI - axis * 180 / M_PI)));
    const int type = document.GetMapType();
    const bool kinds = type == 1 || type == 12 || type == 13 || type == 14;
    // Only the pixel rectangle grows, the ground frames stay, so the client returns a finer image
    // of the same area. At 15 degrees the right edge becomes (1 + 15 / 6) * 64 = 224.
    if (right <= 63) R.right = kinds && d >= 13 && d <= 19 ? int((1 + d / 6.0) * 64) : 64;
    if (bottom <= 63 && kinds && d >= 4 && d <= 19) R.bottom = int((1 + d / 6.0) * 64);
  }
  int imageWidth = R.right - R.left + 1, imageHeight = R.bottom - R.top + 1;

  // Pixels can be copied one to one only if both projections agree. A client image for a picture
  // without 4-byte pixels also goes through the mapping.
  bool mapping = document.CompareProjection(T) != 0 || (source.fromClient && picture.bytes != 4);
  const double scale = paint.GetRealShowScale();

  // The picture is saved around the request, so what the client may draw
  // into the target does not stay.
  const bool save = layer.viewOrder == 1 || n >= 2;
  const int perRow = picture.PixelsPerRow();
  if (save) {
    if (perRow < 1 || picture.rows < 1) return 0;
    // The buffer is enlarged only when it holds too few pixels. Its rows are laid out by perRow,
    // not by its own width, so a larger one from an earlier picture still serves.
    if (wms->saved.empty() || wms->width * int64_t(wms->height) < int64_t(perRow) * picture.rows) {
      if (!wms->ResizeTransparentBuffer(perRow, picture.rows)) return 0;
    }
    for (int row = 0; row < picture.rows; ++row) {
      const uint8_t* from = picture.Pixel(row, 0);
      uint32_t* to = wms->saved.data() + size_t(row) * perRow;
      // Pixels of 3 bytes are widened to opaque 4-byte ones, so the saved copy has one layout for
      // both kinds of picture.
      if (picture.bytes == 4) {
        std::memcpy(to, from, size_t(perRow) * 4);
      } else {
        for (int k = 0; k < perRow; ++k)
          to[k] = 0xFF000000u | uint32_t(from[3 * k]) | uint32_t(from[3 * k + 1]) << 8 | uint32_t(from[3 * k + 2]) << 16;
      }
    }
  }

  const char* image = source.supplied;
  if (source.fromClient) {
    image = layer.GetImageEx(R, G, P, mapping ? 1 : 0, scale, DocumentOf(paint), n, target, paint);
  }
  if (!image) return 0;

  const uint32_t colour = layer.GetTransparentColor(1);
  // Without a transparent colour, opaque 0x010101 serves as the key and is left out of the
  // picture. A chosen colour is brought into pixel order and made opaque, so only fully opaque
  // pixels of that colour match.
  const uint32_t key = colour == kNoWmsColour ? 0xFF010101u : (SwapWmsColour(colour) | 0xFF000000u);

  if (layer.GetType() == 1) {
    int w = imageWidth, h = imageHeight;
    // When the image has another size than was requested, its rows and columns no longer match
    // those of the picture, so the mapping is forced.
    if (layer.GetSize(w, h, paint) && (w != imageWidth || h != imageHeight)) {
      if (w < 1 || h < 1) return 0;
      imageWidth = w;
      imageHeight = h;
      mapping = true;
    }
  }

  // Below the maps, the first layer starts the picture over.
  if (n == 1 && control.wmsChain && control.wmsChain->viewOrder == 0) {
    const COLORREF back = BackColourOf(control, paint);
    // COLORREF holds red in its low byte while the picture wants blue there, so the two change
    // places: 0x00FF8040 becomes 0xFF4080FF.
    const uint32_t pixel = 0xFF000000u | ((back & 0xFF) << 16) | (back & 0xFF00) | ((back >> 16) & 0xFF);
    for (int row = 0; row < picture.rows; ++row) {
      uint8_t* p = picture.Pixel(row, 0);
      for (int k = 0; k < perRow; ++k, p += picture.bytes) {
        p[0] = uint8_t(pixel), p[1] = uint8_t(pixel >> 8), p[2] = uint8_t(pixel >> 16);
        if (picture.bytes == 4) p[3] = uint8_t(pixel >> 24);
      }
    }
  }
  // Put back after the request and before composing, so the layer is blended with what was drawn
  // before it.
  if (save) {
    for (int row = 0; row < picture.rows; ++row) {
      uint8_t* to = picture.Pixel(row, 0);
      const uint32_t* from = wms->saved.data() + size_t(row) * perRow;
      if (picture.bytes == 4) {
        std::memcpy(to, from, size_t(perRow) * 4);
      } else {
        for (int k = 0; k < perRow; ++k) std::memcpy(to + 3 * k, &from[k], 3);
      }
    }
  }

  // The drawn part follows the draw size, but a supplied target may be smaller, so the loops are
  // held to rows and columns that exist.
  const int rowFirst = std::max(top, 0), rowLast = std::min(bottom, picture.rows - 1);
  const int colFirst = std::max(left, 0), colLast = std::min(right, perRow - 1);
  const auto* pixels = reinterpret_cast<const uint32_t*>(image);

  if (mapping) {
    double x1 = G.X1, y1 = G.Y1, x2 = G.X2, y2 = G.Y2;
    T.BL2XY(x1, y1);
    T.BL2XY(x2, y2);
    // The image's frame in the layer's plane, rebuilt from the geodetic corners that were
    // requested. Dividing it by the image size gives the ground size of an image pixel.
    const DFRAME L{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    const double iw = std::fabs(L.Y1 - L.Y2) / imageWidth, ih = std::fabs(L.X1 - L.X2) / imageHeight;
    if (!(iw > 0) || !(ih > 0)) return 0;
    for (int j = rowFirst; j <= rowLast; ++j) {
      uint8_t* row = picture.Pixel(j, 0);
      for (int k = colFirst; k <= colLast; ++k) {
        // Each picture pixel goes from the document's plane to geodetic coordinates, through the
        // datum change if there is one, and into the layer's plane. With L.Y1 = 1000 and iw = 2, a
        // Y of 1007 gives 3.5 and so image column 3.
        double X = V.X2 - j * dx, Y = V.Y1 + k * dy;
        document.XY2BL(X, Y);
        if (datum) document.BL2BL(X, Y, T);
        T.BL2XY(X, Y);
        const double u = (Y - L.Y1) / iw, v = (L.X2 - X) / ih;
        // Written as a negated range test so that a coordinate that is not a number is skipped
        // too, before it is turned into an index.
        if (!(u >= 0 && u < imageWidth && v >= 0 && v < imageHeight)) continue;
        Compose(row + ptrdiff_t(k) * picture.bytes, pixels[size_t(int(v)) * imageWidth + size_t(int(u))], key, layer,
                picture.bytes);
      }
    }
  } else {
    for (int j = rowFirst; j <= rowLast; ++j) {
      uint8_t* row = picture.Pixel(j, 0);
      // The image's first pixel belongs to row top and column left, so both are subtracted to find
      // the start of a row, including one whose first columns were cut off.
      const uint32_t* from = pixels + size_t(j - top) * imageWidth + (colFirst - left);
      for (int k = colFirst; k <= colLast; ++k, ++from)
        Compose(row + ptrdiff_t(k) * picture.bytes, *from, key, layer, picture.bytes);
    }
  }
  // An interruption is reported only after the layer has been composed.
  return paint.CheckPaintAndBreak() ? -1 : 1;
}

// Both limits are inclusive, and a lower limit under 2 means there is none.
bool InScale(const WMSCHAIN& layer, double scale) {
  const double low = layer.lowerScale < 2 ? 0.0 : double(layer.lowerScale);
  return !(scale < low) && !(scale > double(layer.upperScale));
}

}  // namespace

// Draws the visible layers of one pass in chain order. It returns 1 if something was drawn, -1 if
// interrupted and 0 otherwise; a layer that fails with 0 ends the pass at once.
int TMapControl::ShowWMSPlace(int pass, DIBCONTEXT* target, TPaintControl& paint) {
  if (wmsCount <= 0) return 0;
  paint.CreateWmsBuffer();
  if (!WmsBufferOf(paint)) return 0;
  const int count = wmsCount;
  bool drawn = false;
  for (int i = 1; i <= count; ++i) {
    WMSCHAIN* layer = GetWMSChain(i);
    if (!layer) break;
    if (layer->viewOrder != pass || !layer->visible) continue;
    if (!InScale(*layer, paint.GetRealShowScale())) continue;
    DFRAME frame{};
    // A layer whose frame cannot be found is drawn rather than skipped. The others are skipped
    // only when they miss the view by more than the margin, so rounding at the edge does not lose
    // them.
    if (GetWMSPlaneFrame(layer, frame, paint)) {
      const double margin = 1.5 * paint.GetMetInPix();
      const DFRAME* V = paint.GetDrawFrame();
      if (frame.X2 + margin < V->X1 || frame.X1 - margin > V->X2 || frame.Y2 + margin < V->Y1 ||
          frame.Y1 - margin > V->Y2)
        continue;
    }
    const int result = ShowWMS(i, target, paint);
    if (result == 0) return 0;
    if (result < 0 || paint.CheckPaintAndBreak()) return -1;
    drawn = true;
  }
  return drawn ? 1 : 0;
}

int TMapControl::ShowWMS(int n, DIBCONTEXT* target, TPaintControl& paint) {
  // Nothing is drawn while a turn is active, but the result is 1 so that ShowWMSPlace does not
  // take it for a failure.
  if (paint.TurnIsActive()) return 1;
  WMSCHAIN* layer = GetWMSChain(n);
  if (!layer) return 0;
  paint.CreateWmsBuffer();
  return DrawLayer(*this, *layer, n, target, paint, ImageSource{});
}

// Composes an image the caller already has by the same steps as a client image, without asking the
// client for one.
int TMapControl::PaintWMSPart(int n, DIBCONTEXT* target, const char* image, TPaintControl& paint) {
  WMSCHAIN* layer = GetWMSChain(n);
  if (!layer) return 0;
  paint.CreateWmsBuffer();
  if (!WmsBufferOf(paint)) return 0;
  if (target) {
    // Targets with fewer than 4 bytes per pixel, or with rows longer than those of the paint
    // control's picture, are passed over with 1, not reported as a failure.
    if (target->BytesPerPixel < 4) return 1;
    if (std::abs(target->Stride) > std::abs(paint.Dib().RowBytes())) return 1;
  }
  if (!image) return 0;
  return DrawLayer(*this, *layer, n, target, paint, ImageSource{image, false});
}

namespace {

// A number of 1 or more draws that layer alone, past the visibility, order and scale tests, which
// only ShowWMSPlace makes. Otherwise a place of 0 or more draws one pass, and a negative place
// draws passes 0 and 1.
int PaintWebLayers(void*, int, int number, int place, TPaintControl& paint) {
  TKestrum* doc = Doc(DocumentOf(paint));
  if (!doc) return 0;
  if (number >= 1) return doc->ShowWMS(number, nullptr, paint);
  if (place >= 0) return doc->ShowWMSPlace(place, nullptr, paint);
  int result = 0;
  for (int pass = 0; pass <= 1; ++pass) {
    const int r = doc->ShowWMSPlace(pass, nullptr, paint);
    // An interruption stops both passes, while a pass that gives 0 does not keep the next one from
    // running.
    if (r < 0) return -1;
    if (r > 0) result = 1;
  }
  return result;
}

// The buffer travels as a plain pointer, so it has to be released by FreeWmsBuffer, which restores
// the type for the delete. Null means there was no memory.
void* MakeWmsBuffer() { return new (std::nothrow) TWMSControlBuffer; }
void FreeWmsBuffer(void* buffer) { delete static_cast<TWMSControlBuffer*>(buffer); }

// The first layer of type 1 decides and later ones are not asked. The result is written only on
// success, so on 0 the caller's value is unchanged.
int TiledWebScale(HMAP handle, double scale, double& snapped) {
  TKestrum* doc = Doc(handle);
  if (!doc) return 0;
  for (int i = 1; i <= doc->GetWMSCount(); ++i) {
    if (doc->GetWMSType(i) != 1) continue;
    double s = scale;
    if (!doc->GetWMSScale(i, s)) return 0;
    snapped = s;
    return 1;
  }
  return 0;
}

}  // namespace

// Hands these functions over as pointers, so layers are drawn and scales snapped through them once
// this has been called.
void InstallWebLayerServices() {
  InstallWebLayerPaintAccess(WebLayerPaintAccess{PaintWebLayers, MakeWmsBuffer, FreeWmsBuffer});
  WebScaleAccess scales;
  scales.tiledWebScale = TiledWebScale;
  InstallWebScaleAccess(scales);
}

}  // namespace kst
