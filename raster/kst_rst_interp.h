// The colour of a raster file at a plane point interpolated from its
// neighbouring elements: bilinear over 2 x 2, bicubic (cubic convolution,
// parameter -0.5) over 4 x 4 elements, the single element under the point
// near the edges. For palette rasters (up to 8 bits) the palette entry
// nearest to the interpolated colour is given too.
#ifndef KST_RASTER_RST_INTERP_H
#define KST_RASTER_RST_INTERP_H

#include <cstdint>

namespace kst {

class TRmf;

// Channel 0 in bits 0-7, 1 in 8-15, 2 in 16-23. index may be null and is
// written only for rasters of up to 8 bits. 1, or 0 for a point not strictly
// inside the raster or an element that cannot be read.
int RmfBilinearColor(TRmf& rmf, uint32_t& colour, int32_t* index, double x, double y);
int RmfBicubicColor(TRmf& rmf, uint32_t& colour, int32_t* index, double x, double y);

}  // namespace kst

#endif
