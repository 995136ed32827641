#include "output/picture/picture_cost.h"

namespace {

// Measured on this program's writers, in the raster painter's pixel writes: a smoothed curve costs
// Qt's stroker about ten times the raster painter's work, and more for each point the wider its
// pen; SVG spends its text on each point and each run's path; PDF's paint engine takes several
// times longer for the same.
constexpr double kSmoothCurveFactor = 10;
constexpr double kSmoothPointWork = 120;
constexpr double kSmoothPenPointWork = 230;
constexpr double kSvgPointWork = 420;
constexpr double kSvgRunWork = 2300;
constexpr double kPdfPointWork = 5400;
constexpr double kPdfRunWork = 5100;

}  // namespace

PaintCost PictureCost(const Design& design, PictureFormat format, bool antialias) {
  return PictureCost(DesignPaintCost(design), format, antialias);
}

PaintCost PictureCost(const PaintCost& painted, PictureFormat format, bool antialias) {
  PaintCost cost = painted;
  const auto points = static_cast<double>(cost.points);
  const auto runs = static_cast<double>(cost.runs);
  switch (format) {
    case PictureFormat::kBmp:
      break;
    case PictureFormat::kPng:
      if (antialias) {
        const double pixels = static_cast<double>(cost.work - cost.curveWork);
        cost.work = SaturatedWork(
            pixels + kSmoothCurveFactor * static_cast<double>(cost.curveWork) +
            kSmoothPointWork * points + kSmoothPenPointWork * static_cast<double>(cost.penPoints));
      }
      break;
    case PictureFormat::kSvg:
      cost.work = SaturatedWork(kSvgPointWork * points + kSvgRunWork * runs);
      break;
    case PictureFormat::kPdf:
      cost.work = SaturatedWork(kPdfPointWork * points + kPdfRunWork * runs);
      break;
  }
  return cost;
}
