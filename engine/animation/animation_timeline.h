// The animation of a design drawing itself: how many frames, which curve point each frame reaches,
// and where the gears and the pen are at any point. Layers are drawn bottom first, each copy of a
// layer after the one before, all in one run of points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/design/design.h"
#include "engine/geometry/curve_points.h"
#include "engine/geometry/figure_geometry.h"
#include "engine/geometry/track.h"
#include "engine/paint/canvas.h"

inline constexpr double kMinAnimationSeconds = 0.5;
inline constexpr double kMaxAnimationSeconds = 600;
inline constexpr int32_t kMinAnimationFps = 1;
inline constexpr int32_t kMaxAnimationFps = 60;
inline constexpr int32_t kDefaultAnimationFps = 30;

// Where the gears stand when the pen is at one point, on the surface, before rounding. Angles are
// radians, growing clockwise on the surface as the curve's do.
struct GearPose {
  CurvePoint fixedCentre;  // the fixed gear's centre: the centre of the figure's square
  double fixedRadius = 0;
  // A polygon or lobed track's outline all round, on the surface: arcs' centres and radii in
  // pixels, their angles as the curve's; empty for a ring, whose fixed piece is the circle above.
  std::vector<TrackPiece> fixedOutline;
  CurvePoint movingCentre;
  double movingRadius = 0;
  // A polygon or lobed wheel's outline all round as it stands at this point, on the surface, as
  // fixedOutline is; empty for a round wheel, whose moving piece is the circle above.
  std::vector<TrackPiece> movingOutline;
  // How far the moving gear has turned: the angle of the line from its centre to the pen hole.
  // Rolling and slipping gears turn by different amounts for the same arm angle.
  double movingTurn = 0;
  CurvePoint pen;       // the pen hole, the curve's point before rounding
  CurvePixel penPixel;  // the pixel the curve reaches there
  TColor penColor = 0;  // the colour of the segment that ends at this point
};

// One copy of one visible layer: a run of consecutive points in the animation.
struct AnimationStroke {
  size_t layer = 0;
  int32_t copy = 0;
  int64_t firstPoint = 0;  // the animation's index of the copy's point 0
  int32_t lastPoint = 0;   // the copy's own index of its last point
};

class AnimationTimeline {
 public:
  // `seconds` of drawing at `fps` frames a second; throws GyrelError where the painter would (a
  // layer's zero divisor). The ranges are the caller's to keep.
  AnimationTimeline(const Design& design, double seconds, int32_t fps);

  // Frames that draw: seconds x fps rounded, at least one.
  int64_t DrawingFrames() const { return drawingFrames_; }
  // The finished picture held for one second after them.
  int64_t HoldFrames() const { return fps_; }
  int64_t FrameCount() const { return drawingFrames_ + fps_; }
  int32_t Fps() const { return fps_; }

  // Points of every visible layer's every copy.
  int64_t PointCount() const { return points_; }
  // Points drawn in frame k (counted from 0): floor(k x points / drawing frames), every point from
  // the last drawing frame on. Frame 0 shows no curve.
  int64_t PointsAtFrame(int64_t frame) const;

  // Points drawn in frame k when each visible layer with points takes `framesPerLayer` frames of
  // its own, bottom first, whatever its share of the points: the window's Play, where a small
  // layer over a large one must still be seen growing. Every point from frame
  // LayerFrames(framesPerLayer) on.
  int64_t PointsAtFrameLayerByLayer(int64_t frame, int64_t framesPerLayer) const;
  int64_t LayerFrames(int64_t framesPerLayer) const;

  const std::vector<AnimationStroke>& Strokes() const { return strokes_; }
  // The stroke that holds animation point `point` (0 <= point < PointCount()).
  const AnimationStroke& StrokeAt(int64_t point) const;

  // The gears with the pen at animation point `point` (0 <= point < PointCount()).
  GearPose PoseAt(int64_t point) const;

 private:
  Design design_;
  std::vector<FigureGeometry> geometry_;  // per layer; unused for hidden ones
  int32_t fps_;
  int64_t drawingFrames_;
  int64_t points_ = 0;
  std::vector<AnimationStroke> strokes_;
  // Each visible layer with points: its first animation point and how many it has.
  std::vector<std::pair<int64_t, int64_t>> layerRuns_;
};

// Paints the segments of the animation's points first .. last - 1 (0 <= first <= last <= points)
// over a surface that holds the points before first: the curves only, no background or legend.
// Pieces painted in order over PaintDesign's background, followed by the legend, give
// PaintDesign's pixels.
void PaintAnimationPoints(TCanvas& canvas, const Design& design, const AnimationTimeline& timeline,
                          int64_t first, int64_t last);
