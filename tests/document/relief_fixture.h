// Fixtures of the terrain tests: a document over a map in metres (1:10000,
// region +-1000 m) whose height-matrix chain holds one item, with the
// document's height queries answered by the test's own surface: a function
// of the plane point, or a height matrix written through TMtr and read by
// its triangle interpolation. Message boxes are recorded by number.
#ifndef KST_TESTS_DOCUMENT_RELIEF_FIXTURE_H
#define KST_TESTS_DOCUMENT_RELIEF_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "doc_fixture.h"
#include "document/kst_heightsource.h"
#include "document/kst_kestrum.h"
#include "foundation/kst_catalogue.h"
#include "kstmap.h"
#include "matrix/kst_mtr.h"
#include "raster/kst_rmfchain.h"

namespace kst::test {

inline constexpr double kNoHeight = -111111.0;

// A map in metres (1:10000) of one empty sheet whose region in the
// document is +-1000 m around the origin (x0 north, y0 east; the passport's
// frame; the sheet's is wider), beside the small classifier; the passport's
// full name.
inline std::string ReliefMap(const ScratchDir& dir, const std::string& mapFile, const std::string& base,
                             double x0 = 0, double y0 = 0) {
  PassportLayout l;
  l.mapName = l.wideMapName = "Relief";
  l.rscName = l.wideRscName = "map.rsc";
  l.scale = 10000;
  l.deviceCapability = 10000;
  l.sheets.push_back(SheetFilesLayout(base));
  const double frame[4] = {x0 - 10000, y0 - 10000, x0 + 10000, y0 + 10000};
  for (int k = 0; k < 4; ++k) l.sheets.back().frame[k] = frame[k];
  WriteBytes(dir.file("map.rsc"), SmallClassifier().Build());
  const std::string name = WriteSheetMap(dir.path(), mapFile, l, {{}});
  // The passport's frame in metres.
  std::vector<unsigned char> passport = ReadBytes(name);
  const double region[4] = {x0 - 1000, y0 - 1000, x0 + 1000, y0 + 1000};
  for (int k = 0; k < 4; ++k) PutDouble(passport, kPassportFrame + 8 * k, region[k]);
  WriteBytes(name, passport);
  return name;
}

class ReliefTest : public DocumentTest {
 protected:
  using Surface = std::function<double(double x, double y)>;

  void SetUp() override {
    DocumentTest::SetUp();
    saved_ = DocumentHeights();
    current_ = this;
    DocumentHeightAccess access;
    access.precisionHeightValue = [](TMapControl&, double x, double y, TPaintControl*) { return Height(x, y); };
    access.precisionHeightTriangle = [](TMapControl&, double x, double y, TPaintControl*) { return Height(x, y); };
    access.heightArray = [](TMapControl&, double* h, int count, const DOUBLEPOINT& a, const DOUBLEPOINT& b) {
      if (!h || count < 2) return 0;
      for (int i = 0; i < count; ++i)
        h[i] = Height(a.X + (b.X - a.X) * i / (count - 1), a.Y + (b.Y - a.Y) * i / (count - 1));
      return 1;
    };
    InstallDocumentHeightAccess(access);
    handle_ = mapOpenDataUn(U(ReliefMap(dir_, "relief.map", "one")).c_str(), 0);
    ASSERT_NE(handle_, 0);
    doc_ = Doc(handle_);
    mapSetMessageBoxCall(
        [](intptr_t, HWND, const WCHAR* text, const WCHAR*, int) {
          for (int n = 170; n <= 190; ++n)
            if (std::u16string_view(text) == _alltext2(n)) current_->messages_.push_back(n);
          return 1;
        },
        0);
    mapMessageEnable(1);
  }
  void TearDown() override {
    mapMessageEnable(0);
    mapSetMessageBoxCall(nullptr, 0);
    if (doc_) {
      doc_->SetMtrChainBegin(nullptr);
      doc_->SetMtrCount(0);
    }
    if (handle_) mapCloseData(handle_);
    item_.reset();
    if (mtr_) mtr_->Close();
    mtr_.reset();
    InstallDocumentHeightAccess(saved_);
    current_ = nullptr;
    DocumentTest::TearDown();
  }

  // One height-matrix item over the frame with elements of that size in
  // metres; its resolution is the document scale over the element size.
  void Matrix(const DFRAME& frame, double element) {
    item_ = std::make_unique<RMFCHAIN>();
    item_->ElementX = item_->ElementY = element;
    item_->Precision = 10000.0 / element;
    item_->FrameMeters = item_->FrameDocMeters = frame;
    doc_->SetMtrChainBegin(item_.get());
    doc_->SetMtrCount(1);
  }
  void Relief(Surface surface) { surface_ = std::move(surface); }

  // A height matrix of columns x rows elements of size metres from the
  // south-west corner (x0, y0), heights from the surface at the element
  // centres, written to the file and read back as the document's heights.
  void MatrixFile(const std::string& name, double x0, double y0, int rows, int columns, double size,
                  const Surface& surface) {
    BUILDMTW b{};
    b.RecordLength = sizeof(BUILDMTW);
    b.SkipSpaceCheck = 1;
    b.LocationX = x0;
    b.LocationY = y0;
    b.WidthMeters = columns * size;
    b.HeightMeters = rows * size;
    b.MeterInElement = size;
    b.ElementBytes = 8;
    b.Scale = 10000;
    mtr_ = std::make_unique<TMtr>();
    ASSERT_NE(mtr_->Create(U(dir_.file(name)).c_str(), &b, nullptr), 0);
    double low = 1e300, high = -1e300;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) {
        const double h = surface(x0 + (rows - r - 0.5) * size, y0 + (c + 0.5) * size);
        low = std::min(low, h);
        high = std::max(high, h);
        ASSERT_NE(mtr_->PutPointHight(h, r, c), 0);
      }
    mtr_->Minimum(low);
    mtr_->Maximum(high);
    Matrix(DFRAME{x0, y0, x0 + rows * size, y0 + columns * size}, size);
    TMtr* m = mtr_.get();
    surface_ = [m](double x, double y) {
      double h = kNoHeight;
      return m->GetInterpValue(2, x, y, h, nullptr) ? h : kNoHeight;
    };
  }

  static double Height(double x, double y) {
    return current_ && current_->surface_ ? current_->surface_(x, y) : kNoHeight;
  }

  static inline ReliefTest* current_ = nullptr;
  DocumentHeightAccess saved_;
  HMAP handle_ = 0;
  TKestrum* doc_ = nullptr;
  std::unique_ptr<RMFCHAIN> item_;
  std::unique_ptr<TMtr> mtr_;
  Surface surface_;
  std::vector<int> messages_;
};

}  // namespace kst::test

#endif
