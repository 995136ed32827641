// The built gyrel-render run as a user runs it: in a directory, to its end, with what it said.
#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

struct RenderOutcome {
  int status = -1;  // -1: it did not exit by itself
  QString out;
  QString err;
};

// `program` is the path the build gives the suite (GYREL_RENDER).
inline RenderOutcome RunRenderProgram(const QString& program, const QStringList& args,
                                      const QString& directory) {
  QProcess process;
  process.setWorkingDirectory(directory);
  process.start(program, args);
  EXPECT_TRUE(process.waitForFinished(120'000));
  RenderOutcome run;
  run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
  return run;
}
