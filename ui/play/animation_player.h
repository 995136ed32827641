// Play: the window's design drawing itself on the window's own picture, bottom layer first, each
// layer growing over a few seconds, with the gears shown over it on the screen and never painted
// into it. Runs on a timer on the GUI thread; each tick paints only the segments new since the
// one before.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

#include "engine/animation/animation_timeline.h"
#include "engine/design/design.h"

class QPainter;
class QTimer;
class RasterCanvas;

class AnimationPlayer : public QObject {
  Q_OBJECT

 public:
  // Ticks at the screen's pace.
  static constexpr int kFps = 60;
  // How long a layer takes at the first speed.
  static constexpr double kSecondsPerLayer = 3;

  // `update` asks the window to show its picture again.
  AnimationPlayer(QObject* parent, std::function<void()> update);
  ~AnimationPlayer() override;

  // Starts drawing `design` (at the picture's size) on `picture`, which it first clears to the
  // background and the legend; the picture must stay until Finish. Throws GyrelError where the
  // painter would, before the picture is touched.
  void Start(RasterCanvas& picture, const Design& design);
  // Stops at once and calls the finished handler, which shows the finished picture. Nothing
  // happens when nothing plays.
  void Finish();
  // What shows the finished picture: called once by every Finish that stopped a play.
  void SetFinishedHandler(std::function<void()> finished) { finished_ = std::move(finished); }

  bool Playing() const { return state_ != nullptr; }
  bool Paused() const;
  void TogglePause();
  // Twice or half as fast, within 1/16 and 64 times the first speed.
  void Faster();
  void Slower();
  double Speed() const { return speed_; }
  bool TimerActive() const;

  // The gears where the curve now ends, over a picture drawn by `painter` at its own pixels.
  void PaintGears(QPainter& painter) const;

 protected:
  // While it plays: Space pauses and resumes, + and - double and halve the speed, Escape
  // finishes; any other key or a mouse click finishes first and then goes where it was going.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct State;

  void Tick();
  // Frames since the start at the speeds chosen so far.
  double Position() const;

  std::function<void()> update_;
  std::function<void()> finished_;
  QTimer* timer_;
  std::unique_ptr<State> state_;
  double speed_ = 1;
};
