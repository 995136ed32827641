// A design's painting run on a thread of its own, so that the window goes on answering while a
// large design is painted: its progress can be read at any time, and it is dropped (stopped) for
// a newer one.
#pragma once

#include <exception>
#include <functional>
#include <thread>

#include "ui/window/design_picture.h"

class QObject;

class BackgroundPaint {
 public:
  // Starts `job`. Once it has run to its end (painted, or failed), `done` is called on
  // `context`'s thread, unless the context is gone by then; a stopped job calls nothing.
  BackgroundPaint(DesignPicture::Job job, QObject* context, std::function<void()> done);
  // Asks the job to stop and waits for it (the thread's own end), which takes one batch of
  // points at most.
  ~BackgroundPaint() = default;
  BackgroundPaint(const BackgroundPaint&) = delete;
  BackgroundPaint& operator=(const BackgroundPaint&) = delete;

  // The share of the job's points painted so far, 0 to 1.
  double Progress() const;
  const Design& PaintedDesign() const { return job_.PaintedDesign(); }
  // After `done`: the job that has painted, or what stopped it rethrown.
  DesignPicture::Job Take();

 private:
  DesignPicture::Job job_;
  PaintWatch watch_;
  std::exception_ptr error_;
  // Last, so that it starts once the rest is in place and is joined before the rest goes.
  std::jthread thread_;
};
