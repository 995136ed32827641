// Test support: points along the pieces of a track's or a wheel's outline.
#pragma once

#include <cmath>
#include <vector>

#include "engine/geometry/curve_points.h"
#include "engine/geometry/track.h"

// `perPiece` steps along each piece, both ends included.
inline std::vector<CurvePoint> PointsAlong(const std::vector<TrackPiece>& pieces, int perPiece) {
  std::vector<CurvePoint> points;
  for (const TrackPiece& piece : pieces) {
    for (int k = 0; k <= perPiece; ++k) {
      const double t = double(k) / perPiece;
      if (piece.radius > 0) {
        const double a = piece.from + t * piece.sweep;
        points.push_back(
            {piece.cx + piece.radius * std::cos(a), piece.cy + piece.radius * std::sin(a)});
      } else {
        points.push_back(
            {piece.x0 + t * (piece.x1 - piece.x0), piece.y0 + t * (piece.y1 - piece.y0)});
      }
    }
  }
  return points;
}
