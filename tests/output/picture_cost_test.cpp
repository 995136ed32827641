// What each picture format's writer is charged for a design: the raster painter's ink for BMP and
// PNG, more for a smoothed PNG, points and runs for SVG and PDF whatever the pen and size.
#include <gtest/gtest.h>

#include "output/output_kinds.h"
#include "tests/support/design_cases.h"

namespace {

// A design's cost as the format's row of the output kinds table charges it.
PaintCost PictureCost(const Design& design, PictureFormat format, bool antialias) {
  return PictureKind(format).work(DesignPaintCost(design), antialias);
}
PaintCost PictureCost(const PaintCost& painted, PictureFormat format, bool antialias) {
  return PictureKind(format).work(painted, antialias);
}

Design Copies(int32_t copies, int32_t pen, int32_t size) {
  DesignLayer layer = CurveLayer(100, 43, 10, 0, 1);
  layer.copies = copies;
  layer.pen = pen;
  return OneLayerDesign(layer, size, size);
}

TEST(PictureCostTest, EachFormatCountsWhatItsWriterSpends) {
  const Design wide = Copies(360, 20, 600);
  const PaintCost raster = DesignPaintCost(wide);
  EXPECT_EQ(PictureCost(wide, PictureFormat::kPng, false).work, raster.work);
  EXPECT_EQ(PictureCost(wide, PictureFormat::kBmp, false).work, raster.work);
  EXPECT_EQ(PictureCost(wide, PictureFormat::kBmp, true).work, raster.work);
  EXPECT_GT(PictureCost(wide, PictureFormat::kPng, true).work, 5 * raster.curveWork);

  // Vector files write each point once, whatever the pen's width and the picture's size; PDF's
  // writer is the slower.
  const Design thin = Copies(360, 1, 16384);
  const uint64_t svg = PictureCost(wide, PictureFormat::kSvg, false).work;
  EXPECT_EQ(PictureCost(thin, PictureFormat::kSvg, true).work, svg);
  EXPECT_GT(PictureCost(wide, PictureFormat::kPdf, false).work, svg);
  Design fewerRuns = wide;
  fewerRuns.layers[0].colorStepIndex = 5;  // 18 degrees a colour
  EXPECT_LT(PictureCost(fewerRuns, PictureFormat::kSvg, false).work, svg / 2);
  EXPECT_LT(PictureCost(wide, PictureFormat::kSvg, false).work, raster.work * 10);

  // The sum of a design's layers, as a sweep keeps it, gives the same work as the design.
  Design two = wide;
  two.layers.push_back(thin.layers[0]);
  const PaintCost parts = DesignPaintCost(wide) + LayerPaintCost(two, two.layers[1]);
  for (const PictureFormat format :
       {PictureFormat::kBmp, PictureFormat::kPng, PictureFormat::kSvg, PictureFormat::kPdf}) {
    EXPECT_EQ(PictureCost(parts, format, true).work, PictureCost(two, format, true).work);
  }
}

// The designs within every reading limit that took minutes as files, refused; lighter ones pass.
TEST(PictureCostTest, VectorFilesAreHeldToTheBudgetByTheirPoints) {
  struct Case {
    const char* what;
    Design design;
    PictureFormat format;
    bool fits;
  };
  Design thousand = Copies(3, 20, 600);
  thousand.layers.assign(1000, thousand.layers[0]);
  const Case cases[] = {
      {"360 copies as SVG", Copies(360, 20, 600), PictureFormat::kSvg, true},
      {"100 copies as PDF", Copies(100, 20, 600), PictureFormat::kPdf, true},
      {"360 copies as PDF", Copies(360, 20, 600), PictureFormat::kPdf, false},
      {"1,000 layers of three copies as SVG", thousand, PictureFormat::kSvg, false},
      {"1,000 layers of three copies as PDF", thousand, PictureFormat::kPdf, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PictureCost(c.design, c.format, false).Fits(), c.fits);
  }
}

}  // namespace
