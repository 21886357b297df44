/*
 * Turns the test writer's Image into the header and addition a caller gives TRmf, and opens a file
 * section by section. HeaderOf and AdditionOf depend on the image alone. OpenAndRead fills the
 * caller's TRmf, which stays open for later checks, and verifies it last.
 */
#include "raster/rmf_fixture.h"

#include "platform/kst_text.h"

namespace rmftest {

std::u16string Wide(const std::string& text) { return kst::Utf8ToUtf16(text); }

kst::RMFHEADER HeaderOf(const Image& im) {
  kst::RMFHEADER h{};
  h.Label = im.label;
  h.ElementSize = im.bits;
  h.Height = im.height;
  h.Width = im.width;
  // Blocks never exceed the image: 100 rows with 256-row blocks give BlockHeight 100. Height and
  // width must be above zero, since both block sizes divide below.
  h.BlockHeight = im.height < im.blockHeight ? im.height : im.blockHeight;
  h.BlockWidth = im.width < im.blockWidth ? im.width : im.blockWidth;
  h.BlockStringCount = (im.height + h.BlockHeight - 1) / h.BlockHeight;
  h.BlockColumnCount = (im.width + h.BlockWidth - 1) / h.BlockWidth;
  h.CutBlockHeight = im.height % h.BlockHeight ? im.height % h.BlockHeight : h.BlockHeight;
  h.CutBlockWidth = im.width % h.BlockWidth ? im.width % h.BlockWidth : h.BlockWidth;
  h.OffsetFactor = im.scheme == Scheme::kFactor ? 8 : 0;
  h.MapType = im.mapType;
  h.ProjectionType = im.projection;
  h.Scale = im.scale;
  h.Precision = im.precision;
  h.LocationX = im.locationX;
  h.LocationY = im.locationY;
  h.PaletteLength = 1024;
  return h;
}

kst::RMFADDITION AdditionOf(const Image& im) {
  kst::RMFADDITION a{};
  a.MeterInElementX = im.meterX;
  a.MeterInElementY = im.meterY;
  return a;
}

int OpenAndRead(kst::TRmf& rmf, const std::string& path, uint32_t label, uint32_t mode) {
  if (!rmf.Open(Wide(path).c_str(), mode, 0)) return rmf.Error();
  // A zero result fails only when Error() is set too, so an absent section passes.
  auto step = [&](int r) { return r || rmf.Error() == 0; };
  if (!step(rmf.ReadAddition()) || !step(rmf.ReadPalette()) || !rmf.ReadBlockDesc() ||
      !step(rmf.ReadBlockFlags()) || !step(rmf.ReadBorder()) || !step(rmf.ReadMask()) ||
      !rmf.ReadTopDiapason() || !rmf.Verify(label))
    return rmf.Error() ? rmf.Error() : -1;
  return 1;
}

}  // namespace rmftest
