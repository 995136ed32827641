#include "ui/design_history.h"

#include <utility>

DesignStep::DesignStep(const QString& name, WindowState before, WindowState after, Restore restore)
    : QUndoCommand(name),
      before_(std::move(before)),
      after_(std::move(after)),
      restore_(std::move(restore)) {}

void DesignStep::undo() {
  restore_(before_);
}

void DesignStep::redo() {
  if (pushed_) restore_(after_);
  pushed_ = true;
}
