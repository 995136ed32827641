/*
 * Strings the points of a design's visible layers, copy after copy, into one numbered sequence,
 * and turns frame numbers into point counts and point numbers into gear poses or painted segments.
 * The constructor builds the strokes, the layer runs and the point total together; the const
 * methods afterwards only read them. A point number is first traced to its stroke, and subtracting
 * the stroke's first point gives the curve index that the geometry and paint functions take.
 */
#include "engine/animation/animation_timeline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/geometry/figure_curve.h"
#include "engine/geometry/gear.h"
#include "engine/geometry/track.h"
#include "engine/geometry/wheel_shape.h"
#include "engine/paint/design_paint.h"

AnimationTimeline::AnimationTimeline(const Design& design, double seconds, int32_t fps)
    : design_(design), fps_(fps) {
  // The floor of one keeps the divisor in PointsAtFrame from being zero when a very short duration
  // rounds to no frames.
  drawingFrames_ = std::max<int64_t>(1, std::llround(seconds * fps));
  geometry_.resize(design_.layers.size());
  for (size_t n = 0; n < design_.layers.size(); ++n) {
    const DesignLayer& layer = design_.layers[n];
    // A hidden layer keeps its slot in geometry_, so layer indices match the design's, but no
    // stroke refers to it.
    if (layer.hidden) continue;
    const FigureSettings settings = FigureSettingsOf(layer);
    geometry_[n] = MakeFigureGeometry(design_.width, design_.height, settings);
    const FigureGeometry& f = geometry_[n];
    // A wrapped point count draws nothing, as the painter leaves it out.
    if (f.lastPoint < 0) continue;
    // The run opens with count 0 and gets its count once the copies are added. Two copies with
    // last point 359, then one layer with last point 99, give runs {0, 720} and {720, 100}, and
    // strokes starting at 0, 360 and 720.
    layerRuns_.push_back({points_, 0});
    for (int32_t k = 0; k < layer.copies; ++k) {
      strokes_.push_back({n, k, points_, f.lastPoint});
      // lastPoint is inclusive, hence the extra one, added in 64 bits so that the largest int32
      // index cannot overflow.
      points_ += int64_t{f.lastPoint} + 1;
    }
    layerRuns_.back().second = points_ - layerRuns_.back().first;
  }
}

int64_t AnimationTimeline::PointsAtFrame(int64_t frame) const {
  if (frame <= 0) return 0;
  // Returning the total here makes the last step land exactly on it. With 820 points over 30
  // frames, frame 29 gives 792 and frame 30 gives 820.
  if (frame >= drawingFrames_) return points_;
  // frame < drawingFrames_ <= 36,000-ish and points below 2^40: no overflow in practice, but the
  // product is taken in 128 bits so that no caller has to know that.
  return static_cast<int64_t>(static_cast<__int128>(frame) * points_ / drawingFrames_);
}

// Frame picks the run by quotient and the share of that run by remainder. With 10 frames a layer
// and runs {0, 720} and {720, 100}, frame 13 is 3 frames into the second: 720 + 3 x 100 / 10 =
// 750.
int64_t AnimationTimeline::PointsAtFrameLayerByLayer(int64_t frame, int64_t framesPerLayer) const {
  if (frame <= 0 || framesPerLayer <= 0) return frame > 0 ? points_ : 0;
  const int64_t layer = frame / framesPerLayer;
  // Also catches a timeline without runs, before the index below is used.
  if (layer >= static_cast<int64_t>(layerRuns_.size())) return points_;
  const auto& [first, count] = layerRuns_[static_cast<size_t>(layer)];
  return first + static_cast<int64_t>(static_cast<__int128>(frame % framesPerLayer) * count /
                                      framesPerLayer);
}

int64_t AnimationTimeline::LayerFrames(int64_t framesPerLayer) const {
  return static_cast<int64_t>(layerRuns_.size()) * framesPerLayer;
}

const AnimationStroke& AnimationTimeline::StrokeAt(int64_t point) const {
  // Finds the first stroke starting after the point; the one before it holds the point. With
  // starts 0, 360 and 720, point 360 finds 720 and steps back to 360. A point below 0 or an empty
  // list would leave nothing to step back to.
  auto it = std::upper_bound(
      strokes_.begin(), strokes_.end(), point,
      [](int64_t p, const AnimationStroke& stroke) { return p < stroke.firstPoint; });
  return *std::prev(it);
}

namespace {

// A track's pieces in its own units moved to the surface: h + scale (x, y), then placed.
std::vector<TrackPiece> PlacedOutline(std::vector<TrackPiece> pieces, const CurveGeometry& g,
                                      const CurvePlacement& placement, double copyTurn) {
  auto surface = [&](double x, double y) {
    const CurvePoint p{g.h + g.trackScale * x, g.h + g.trackScale * y};
    return placement.identity ? p : PlaceCurvePoint(placement, p);
  };
  const double scale = g.trackScale * (placement.identity ? 1.0 : placement.scale);
  for (TrackPiece& piece : pieces) {
    // A positive radius marks an arc, placed by centre, radius and angle; other pieces are
    // straight and carry the copy's turn through their two end points.
    if (piece.radius > 0) {
      const CurvePoint c = surface(piece.cx, piece.cy);
      piece.cx = c.x;
      piece.cy = c.y;
      piece.radius *= scale;
      piece.from += copyTurn;
    } else {
      const CurvePoint a = surface(piece.x0, piece.y0), b = surface(piece.x1, piece.y1);
      piece.x0 = a.x;
      piece.y0 = a.y;
      piece.x1 = b.x;
      piece.y1 = b.y;
    }
  }
  return pieces;
}

// A wheel's pieces in its own frame, about its centre, turned and moved to where the rolling has
// it, in the track's units.
std::vector<TrackPiece> RolledOutline(std::vector<TrackPiece> pieces, const WheelPose& at) {
  const double c = std::cos(at.turn), s = std::sin(at.turn);
  auto rolled = [&](double& x, double& y) {
    // Held in rx because the line for y still needs the old x.
    const double rx = at.x + c * x - s * y;
    y = at.y + s * x + c * y;
    x = rx;
  };
  for (TrackPiece& piece : pieces) {
    if (piece.radius > 0) {
      rolled(piece.cx, piece.cy);
      piece.from += at.turn;
    } else {
      rolled(piece.x0, piece.y0);
      rolled(piece.x1, piece.y1);
    }
  }
  return pieces;
}

}  // namespace

GearPose AnimationTimeline::PoseAt(int64_t point) const {
  const AnimationStroke& stroke = StrokeAt(point);
  const DesignLayer& layer = design_.layers[stroke.layer];
  const FigureGeometry& f = geometry_[stroke.layer];
  const CurveGeometry& g = f.curve;
  const CurvePlacement placement = LayerCopyPlacement(f, layer, stroke.copy);
  const int32_t i = static_cast<int32_t>(point - stroke.firstPoint);

  auto place = [&](CurvePoint p) { return placement.identity ? p : PlaceCurvePoint(placement, p); };
  const double scale = placement.identity ? 1.0 : placement.scale;
  const double copyTurn =
      placement.identity ? 0.0 : LayerCopyDegrees(layer, stroke.copy) * (std::numbers::pi / 180);

  GearPose pose;
  pose.fixedCentre = {g.h, g.h};
  pose.fixedRadius = f.r1 * scale;
  pose.movingRadius = g.r2 * scale;
  if (g.shaped) {
    // The wheel's centre and the pen hole's direction from the rolling itself.
    const WheelPose wheel = g.shaped->PoseAt(i);
    pose.fixedCentre = place(pose.fixedCentre);
    if (g.shaped->GetTrack().Kind() != TrackKind::kRing)
      pose.fixedOutline = PlacedOutline(g.shaped->GetTrack().Pieces(), g, placement, copyTurn);
    if (g.shaped->GetWheel().Kind() != TrackKind::kRing) {
      // Its spoke: the smallest radius, which the hole is tenths of.
      pose.movingRadius = g.shaped->SmallestRadius() * g.trackScale * scale;
      // Rolling comes first, since it works in the track's units about the wheel's own centre;
      // placing then takes the result to the surface.
      pose.movingOutline = PlacedOutline(RolledOutline(g.shaped->GetWheel().Pieces(), wheel), g,
                                         placement, copyTurn);
    }
    pose.movingCentre = place({g.h + g.trackScale * wheel.x, g.h + g.trackScale * wheel.y});
    // Three turns add up: the wheel's rolling, the hole's direction within the wheel, and the
    // copy's rotation.
    pose.movingTurn = wheel.turn + g.shaped->HoleDirection() + copyTurn;
  } else if (g.track) {
    // The wheel's centre and turn from the rolling itself, which gives the pen its point.
    const WheelPose wheel = g.track->PoseAt(i);
    pose.fixedCentre = place(pose.fixedCentre);
    pose.fixedOutline = PlacedOutline(g.track->GetTrack().Pieces(), g, placement, copyTurn);
    pose.movingCentre = place({g.h + g.trackScale * wheel.x, g.h + g.trackScale * wheel.y});
    pose.movingTurn = wheel.turn + copyTurn;
  } else {
    // The arm angle and the pen hole's angle as the curve's point formulas take them.
    const double t = (i * (std::numbers::pi / 180)) / g.slow;
    // With sigma -1, g1 90, g2 30 and movement 0, a quarter turn of t gives phi minus three
    // quarter turns.
    const double phi = ((g.sigma * t) * g.g1) / g.g2 + g.movement * t;
    pose.movingCentre = place({std::cos(t) * g.d + g.h, std::sin(t) * g.d + g.h});
    pose.movingTurn = phi + copyTurn;
  }
  pose.pen = place(ExactCurvePointAt(g, i));
  pose.penPixel = PlacedCurvePointAt(g, placement, i);
  const FigureSettings settings = FigureSettingsOf(layer);
  pose.penColor =
      PaletteColor(layer.colors, DivTrunc(DivTrunc(i, settings.colorStep), settings.slow));
  return pose;
}

void PaintAnimationPoints(TCanvas& canvas, const Design& design, const AnimationTimeline& timeline,
                          int64_t first, int64_t last) {
  // Past this check a valid range holds at least one point, so there is a stroke for the step back
  // below.
  if (first >= last) return;
  const std::vector<AnimationStroke>& strokes = timeline.Strokes();
  auto it = std::upper_bound(
      strokes.begin(), strokes.end(), first,
      [](int64_t p, const AnimationStroke& stroke) { return p < stroke.firstPoint; });
  for (--it; it != strokes.end() && it->firstPoint < last; ++it) {
    const DesignLayer& layer = design.layers[it->layer];
    const FigureSettings settings = FigureSettingsOf(layer);
    // Rebuilt from the design passed in, while the layer index comes from the timeline, so both
    // must describe the same layers.
    const FigureGeometry f = MakeFigureGeometry(design.width, design.height, settings);
    SetLayerPen(canvas, f, layer);
    const int64_t from = std::max(first, it->firstPoint) - it->firstPoint;
    // Both ends become the copy's own indices, with `to` inclusive. For points 300 to 399 over
    // strokes starting at 0 and 360, the first paints 300 to 359 and the second 0 to 39.
    const int64_t to = std::min<int64_t>(last - it->firstPoint, int64_t{it->lastPoint} + 1) - 1;
    PaintCurvePoints(canvas, f, settings.colorStep, settings.slow, layer.colors,
                     LayerCopyPlacement(f, layer, it->copy), FastestCurveKernel(),
                     static_cast<int32_t>(from), static_cast<int32_t>(to));
  }
}
