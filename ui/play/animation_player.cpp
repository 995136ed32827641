#include "ui/play/animation_player.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "engine/paint/design_paint.h"
#include "output/animation/gear_overlay.h"
#include "platform/canvas/raster_canvas.h"

struct AnimationPlayer::State {
  Design design;
  AnimationTimeline timeline;
  RasterCanvas* picture;
  int64_t drawn = 0;
  QElapsedTimer clock;
  double before = 0;  // frames played before the clock last started (a pause, a new speed)
  bool paused = false;
};

namespace {

// Each layer grows over the same seconds, whatever its share of the points.
constexpr int64_t kFramesPerLayer =
    static_cast<int64_t>(AnimationPlayer::kSecondsPerLayer * AnimationPlayer::kFps);

}  // namespace

AnimationPlayer::AnimationPlayer(QObject* parent, std::function<void()> update)
    : QObject(parent), update_(std::move(update)), timer_(new QTimer(this)) {
  timer_->setTimerType(Qt::PreciseTimer);
  timer_->setInterval(1000 / kFps);
  connect(timer_, &QTimer::timeout, this, [this] { Tick(); });
}

AnimationPlayer::~AnimationPlayer() = default;

void AnimationPlayer::Start(RasterCanvas& picture, const Design& design) {
  Finish();
  // The timeline first: a design the painter refuses leaves the picture as it was. Its own
  // seconds go unused: the layers take theirs (PointsAtFrameLayerByLayer).
  auto state =
      std::make_unique<State>(State{design, AnimationTimeline(design, kSecondsPerLayer, kFps),
                                    &picture, 0, QElapsedTimer(), 0, false});
  const TColor color = DesignBackgroundColor(design.background);
  picture = RasterCanvas(design.width, design.height, color);
  PaintDesignBackground(picture, design);
  PaintDesignLegend(picture, design);
  state_ = std::move(state);
  speed_ = 1;
  state_->clock.start();
  timer_->start();
  // Keys and clicks anywhere in the program: ours steer the play, any other finishes it first.
  qApp->installEventFilter(this);
  update_();
}

void AnimationPlayer::Finish() {
  if (!state_) return;
  timer_->stop();
  qApp->removeEventFilter(this);
  state_.reset();
  if (finished_) finished_();
  update_();
}

bool AnimationPlayer::Paused() const {
  return state_ && state_->paused;
}

void AnimationPlayer::TogglePause() {
  if (!state_) return;
  if (state_->paused) {
    state_->clock.restart();
    state_->paused = false;
    timer_->start();
  } else {
    state_->before = Position();
    state_->paused = true;
    timer_->stop();
  }
}

void AnimationPlayer::Faster() {
  if (!state_ || speed_ >= 64) return;
  state_->before = Position();
  if (!state_->paused) state_->clock.restart();
  speed_ *= 2;
}

void AnimationPlayer::Slower() {
  if (!state_ || speed_ <= 1.0 / 16) return;
  state_->before = Position();
  if (!state_->paused) state_->clock.restart();
  speed_ /= 2;
}

bool AnimationPlayer::TimerActive() const {
  return timer_->isActive();
}

double AnimationPlayer::Position() const {
  if (state_->paused) return state_->before;
  return state_->before + state_->clock.nsecsElapsed() * 1e-9 * kFps * speed_;
}

bool AnimationPlayer::eventFilter(QObject* watched, QEvent* event) {
  if (!state_) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      const int code = key->key();
      const bool own = code == Qt::Key_Space || code == Qt::Key_Plus || code == Qt::Key_Equal ||
                       code == Qt::Key_Minus || code == Qt::Key_Escape;
      if (own && (key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == 0) {
        // Taken from the shortcuts and the focused control alike.
        event->accept();
        if (event->type() == QEvent::KeyPress) {
          if (code == Qt::Key_Space) TogglePause();
          if (code == Qt::Key_Plus || code == Qt::Key_Equal) Faster();
          if (code == Qt::Key_Minus) Slower();
          if (code == Qt::Key_Escape) Finish();
        }
        return true;
      }
      // A modifier alone is no command yet; any other key is, and finishes the play first.
      if (code != Qt::Key_Shift && code != Qt::Key_Control && code != Qt::Key_Alt &&
          code != Qt::Key_Meta && code != Qt::Key_AltGr) {
        Finish();
      }
      break;
    }
    case QEvent::KeyRelease: {
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) return true;
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      Finish();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void AnimationPlayer::Tick() {
  if (!state_ || state_->paused) return;
  const AnimationTimeline& timeline = state_->timeline;
  const auto frame = static_cast<int64_t>(Position());
  const int64_t reach = timeline.PointsAtFrameLayerByLayer(frame, kFramesPerLayer);
  try {
    PaintAnimationPoints(*state_->picture, state_->design, timeline, state_->drawn, reach);
  } catch (...) {
    // The timeline checked what the painter checks; should it refuse after all, the finished
    // picture is shown as Draw shows it, error and all.
    Finish();
    return;
  }
  state_->drawn = std::max(state_->drawn, reach);
  if (frame >= timeline.LayerFrames(kFramesPerLayer)) {
    Finish();
    return;
  }
  update_();
}

void AnimationPlayer::PaintGears(QPainter& painter) const {
  if (!state_ || state_->timeline.PointCount() == 0) return;
  const GearPose pose = state_->timeline.PoseAt(std::max<int64_t>(state_->drawn - 1, 0));
  PaintGearOverlay(painter, pose, DesignInkColor(state_->design.background), state_->design.width,
                   state_->design.height);
}
