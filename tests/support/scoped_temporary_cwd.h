// Test support: a fresh temporary directory as the current directory for one test, the old
// current directory back and the directory removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

class ScopedTemporaryCwd {
 public:
  ScopedTemporaryCwd() : previous_(QDir::currentPath()) {
    EXPECT_TRUE(dir_.isValid());
    EXPECT_TRUE(QDir::setCurrent(dir_.path()));
  }
  ~ScopedTemporaryCwd() { QDir::setCurrent(previous_); }
  ScopedTemporaryCwd(const ScopedTemporaryCwd&) = delete;
  ScopedTemporaryCwd& operator=(const ScopedTemporaryCwd&) = delete;

  QString Path() const { return dir_.path(); }

  // Every entry of the current directory, hidden ones included, sorted.
  static QStringList Entries() {
    return QDir(QDir::currentPath())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                   QDir::Name);
  }

  static QByteArray ReadFile(const std::string& name) {
    QFile file(QString::fromStdString(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
  }

  static void WriteFile(const std::string& name, const QByteArray& bytes) {
    QFile file(QString::fromStdString(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
  }

 private:
  QString previous_;
  QTemporaryDir dir_;
};
