#include "ui/design_history.h"

#include <utility>

DesignStep::DesignStep(const QString& name, WindowState before, WindowState after, Restore restore,
                       int mergeId)
    : QUndoCommand(name),
      before_(std::move(before)),
      after_(std::move(after)),
      restore_(std::move(restore)),
      mergeId_(mergeId) {}

bool DesignStep::mergeWith(const QUndoCommand* other) {
  // QUndoStack asks only with a command of the same id, which is one of ours.
  after_ = static_cast<const DesignStep*>(other)->after_;
  setText(other->text());
  return true;
}

void DesignStep::undo() {
  restore_(before_);
}

void DesignStep::redo() {
  if (pushed_) restore_(after_);
  pushed_ = true;
}
