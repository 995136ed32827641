/*
 * Runs a picture job on a worker thread and gives it back: the worker leaves a failure in error_,
 * queues the callback, and Take then joins, rethrows or moves the job out.
 */
#include "ui/window/background_paint.h"

#include <QMetaObject>
#include <QObject>
#include <algorithm>
#include <utility>

BackgroundPaint::BackgroundPaint(DesignPicture::Job job, QObject* context,
                                 std::function<void()> done)
    : job_(std::move(job)), thread_([this, context, done = std::move(done)](std::stop_token stop) {
        watch_.stop = stop;
        try {
          job_.Run(&watch_);
        } catch (const PaintStopped&) {
          return;
        } catch (...) {
          error_ = std::current_exception();
        }
        // Queued to the context's thread, which drops it if the context is destroyed first.
        QMetaObject::invokeMethod(context, done, Qt::QueuedConnection);
      }) {}

double BackgroundPaint::Progress() const {
  const int64_t total = job_.Points();
  // A job that only drops the top layer has no points, so this avoids 0 / 0.
  if (total <= 0) return 0;
  const int64_t done = watch_.points.load(std::memory_order_relaxed);
  return std::clamp(static_cast<double>(done) / static_cast<double>(total), 0.0, 1.0);
}

DesignPicture::Job BackgroundPaint::Take() {
  // Joining first makes the worker's writes to job_ and error_ visible here.
  if (thread_.joinable()) thread_.join();
  if (error_) std::rethrow_exception(error_);
  return std::move(job_);
}
