// A library of 3D signs read as the classifier reads one: its head and
// record tables, then every sign tree it holds, described and measured.
#include <cstdint>
#include <cstring>
#include <string>

#include "classifier/kst_p3dfile.h"
#include "classifier/kst_rsc_3d_records.h"
#include "classifier/kst_rsc_3dtree.h"
#include "kst_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string path = kst::fuzz::Wide(kst::fuzz::WriteInput(data, size, "input.p3d"));
  {
    kst::TP3DFile file;
    if (file.Open(path.c_str(), 0x80000000u)) {
      for (int table : {1, 2, 3}) file.CreateRecTable(16, table);
      const int images = file.GetObjParamRealCount();
      for (int i = 1; i <= images && i <= 256; ++i) {
        char* image = file.GetParam(i);
        if (!image) continue;
        uint32_t ident = 0;
        std::memcpy(&ident, image + kst::kP3DImageHead, 4);
        if (ident != uint32_t(kst::kTreeIdent)) continue;
        kst::TDrawTree tree(image + kst::kP3DImageHead);
        tree.DescribeCount();
        float bottom = 0, height = 0;
        tree.Heigth(&bottom, &height);
      }
      for (int i = 1; i <= file.GetTextureRealCount() && i <= 256; ++i) file.GetRecord(i, 2);
      for (int i = 1; i <= file.GetOtherRecordRealCount() && i <= 256; ++i) file.GetRecord(i, 3);
    }
  }
  kst::fuzz::Clean();
  return 0;
}
