#include "output/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

#include "tests/qt_test_support.h"
#include "tests/scoped_temporary_cwd.h"
#include "tests/test_support.h"

namespace {

const std::string kName = "Gyrel100043_10001.bmp";
const QByteArray kOldBytes = QByteArray("an earlier picture that must survive", 36);

std::vector<uint8_t> Bytes(const char* text) {
  return {text, text + std::strlen(text)};
}

// The system's error number a FileError keeps, for callers that name the reason; 0 for none.
int ErrorNumberOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const FileError& e) {
    return e.ErrorNumber();
  }
  return 0;
}

// Runs as the unprivileged user "nobody" while it lives when the tests run as root, who may
// write anything.
class ScopedUnprivileged {
 public:
  ScopedUnprivileged() : wasRoot_(::geteuid() == 0) {
    if (wasRoot_) {
      EXPECT_EQ(::seteuid(65534), 0);
    }
  }
  ~ScopedUnprivileged() {
    if (wasRoot_) {
      EXPECT_EQ(::seteuid(0), 0);
    }
  }

 private:
  bool wasRoot_;
};

TEST(AtomicFile, WritesANewFileAsAnOrdinaryFile) {
  ScopedTemporaryCwd cwd;
  const mode_t oldMask = ::umask(027);
  WriteFileAtomically(kName, Bytes("new picture"));
  ::umask(oldMask);

  EXPECT_EQ(ScopedTemporaryCwd::ReadFile(kName), "new picture");
  EXPECT_EQ(ScopedTemporaryCwd::Entries(), QStringList{QString::fromStdString(kName)});
  struct stat info;
  ASSERT_EQ(::stat(kName.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(AtomicFile, ReplacesALongerFileWhole) {
  ScopedTemporaryCwd cwd;
  ScopedTemporaryCwd::WriteFile(kName, kOldBytes);
  WriteFileAtomically(kName, Bytes("short"));
  EXPECT_EQ(ScopedTemporaryCwd::ReadFile(kName), "short");
  EXPECT_EQ(ScopedTemporaryCwd::Entries(), QStringList{QString::fromStdString(kName)});
}

TEST(AtomicFile, NameWithADirectoryWritesThere) {
  ScopedTemporaryCwd cwd;
  ASSERT_TRUE(QDir().mkdir("pictures"));
  WriteFileAtomically("pictures/" + kName, Bytes("inside"));
  EXPECT_EQ(ScopedTemporaryCwd::ReadFile("pictures/" + kName), "inside");
  EXPECT_EQ(QDir("pictures").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QString::fromStdString(kName)});
}

// Whatever stops the creation, the message names the file, what was there stays and nothing is
// added to the directory.
TEST(AtomicFile, NamesThatCannotBeCreated) {
  const QString name = QString::fromStdString(kName);
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::function<bool()> unchanged;
    int errorNumber;
  };
  const auto oldFileKept = [] {
    ::chmod(kName.c_str(), 0644);  // so that the check can read it
    return ScopedTemporaryCwd::ReadFile(kName) == kOldBytes;
  };
  const Case cases[] = {
      {"read-only file", [&] { ::chmod(kName.c_str(), 0444); }, oldFileKept, EACCES},
      {"file nobody may touch", [&] { ::chmod(kName.c_str(), 0); }, oldFileKept, EACCES},
      {"directory of that name",
       [&] {
         QFile::remove(name);
         QDir().mkdir(name);
       },
       [&] { return QFileInfo(name).isDir(); }, EISDIR},
      {"fifo of that name",
       [&] {
         QFile::remove(name);
         ::mkfifo(kName.c_str(), 0666);
       },
       [&] {
         struct stat info;
         return ::stat(kName.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
       },
       EEXIST},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTemporaryCwd cwd;
    ScopedTemporaryCwd::WriteFile(kName, kOldBytes);
    c.prepare();

    EXPECT_EQ(ErrorMessageOf([] { WriteFileAtomically(kName, Bytes("new")); }),
              "ファイル Gyrel100043_10001.bmp を作成できません");
    EXPECT_EQ(ErrorNumberOf([] { WriteFileAtomically(kName, Bytes("new")); }), c.errorNumber);
    EXPECT_EQ(ScopedTemporaryCwd::Entries(), QStringList{name});
    EXPECT_TRUE(c.unchanged());
  }
}

// Files and directories the user may not write, as an ordinary user: nothing is replaced or added.
TEST(AtomicFile, WithoutPermissionNothingChanges) {
  struct Case {
    const char* what;
    mode_t directoryMode;
    bool fileThere;
  };
  const Case cases[] = {
      {"directory without write permission", 0555, false},
      {"someone else's file in a shared directory", 0777, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Only when the tests run as root is the file someone else's.
    if (c.fileThere && ::geteuid() != 0) continue;
    ScopedTemporaryCwd cwd;
    if (c.fileThere) {
      ScopedTemporaryCwd::WriteFile(kName, kOldBytes);
      ASSERT_EQ(::chmod(kName.c_str(), 0644), 0);  // root's, writable by root alone
    }
    const QStringList before = ScopedTemporaryCwd::Entries();
    ASSERT_EQ(::chmod(cwd.Path().toLocal8Bit().constData(), c.directoryMode), 0);
    {
      ScopedUnprivileged unprivileged;
      EXPECT_EQ(ErrorMessageOf([] { WriteFileAtomically(kName, Bytes("new")); }),
                "ファイル Gyrel100043_10001.bmp を作成できません");
      EXPECT_EQ(ErrorNumberOf([] { WriteFileAtomically(kName, Bytes("new")); }), EACCES);
    }
    ::chmod(cwd.Path().toLocal8Bit().constData(), 0700);
    EXPECT_EQ(ScopedTemporaryCwd::Entries(), before);
    if (c.fileThere) {
      EXPECT_EQ(ScopedTemporaryCwd::ReadFile(kName), kOldBytes);
    }
  }
}

// A directory that takes no new file, with a picture the user may write: written in place.
TEST(AtomicFile, WritesInPlaceWhereTheDirectoryTakesNoNewFile) {
  ScopedTemporaryCwd cwd;
  ScopedTemporaryCwd::WriteFile(kName, kOldBytes);
  // Writable by whoever runs the save, root or the unprivileged user.
  ASSERT_EQ(::chmod(kName.c_str(), 0666), 0);
  struct stat before;
  ASSERT_EQ(::stat(kName.c_str(), &before), 0);
  ASSERT_EQ(::chmod(cwd.Path().toLocal8Bit().constData(), 0555), 0);
  {
    ScopedUnprivileged unprivileged;
    EXPECT_EQ(ErrorMessageOf([] { WriteFileAtomically(kName, Bytes("short")); }), kNothingThrown);
  }
  ::chmod(cwd.Path().toLocal8Bit().constData(), 0700);
  EXPECT_EQ(ScopedTemporaryCwd::ReadFile(kName), "short");
  EXPECT_EQ(ScopedTemporaryCwd::Entries(), QStringList{QString::fromStdString(kName)});
  struct stat after;
  ASSERT_EQ(::stat(kName.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
}

// Until it is complete the new file has no name, so a save killed on the way leaves nothing.
TEST(AtomicFile, TheNewFileIsUnnamedUntilCommitted) {
  ScopedTemporaryCwd cwd;
  ScopedTemporaryCwd::WriteFile(kName, kOldBytes);
  {
    AtomicFile file(kName);
    file.Write(Bytes("the new picture"));
    EXPECT_EQ(ScopedTemporaryCwd::Entries(), QStringList{QString::fromStdString(kName)});
    EXPECT_EQ(ScopedTemporaryCwd::ReadFile(kName), kOldBytes);
    file.Commit();
  }
  EXPECT_EQ(ScopedTemporaryCwd::ReadFile(kName), "the new picture");
  EXPECT_EQ(ScopedTemporaryCwd::Entries(), QStringList{QString::fromStdString(kName)});
}

// Temporary files left by a save killed between naming and renaming its file go with the next
// save into that directory; those of running processes and files of other shapes stay.
TEST(AtomicFile, RemovesTemporariesOfProcessesThatAreGone) {
  ScopedTemporaryCwd cwd;
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const std::string goneId = std::to_string(gone);
  const std::string running = std::to_string(::getppid());
  const QStringList kept = {
      QString::fromStdString(".Gyrel096063_07201.bmp." + running + "-1.tmp"),
      QString::fromStdString(".Gyrel096063_07201.bmp." + goneId + "-x.tmp"),
      QString::fromStdString("Gyrel096063_07201.bmp." + goneId + "-1.tmp"),
      QString::fromStdString(".notes." + goneId + ".tmp"),
  };
  const QStringList removed = {
      QString::fromStdString(".Gyrel096063_07201.bmp." + goneId + "-0.tmp"),
      QString::fromStdString(".Gyrel100043_10001.png." + goneId + "-12.tmp"),
  };
  for (const QString& name : kept + removed)
    ScopedTemporaryCwd::WriteFile(name.toStdString(), "left over");

  WriteFileAtomically(kName, Bytes("new"));

  QStringList expected = kept;
  expected << QString::fromStdString(kName);
  expected.sort();
  QStringList entries = ScopedTemporaryCwd::Entries();
  entries.sort();
  EXPECT_EQ(entries, expected);
}

// A write that stores less than asked, or fails outright, at any of the three writes of a
// picture: the message, the earlier file whole, no temporary left.
TEST(AtomicFile, FailingWrites) {
  struct Case {
    const char* what;
    int failingCall;
    bool outright;
  };
  const Case cases[] = {
      {"first write fails", 1, true},
      {"third write short", 3, false},
      {"third write fails", 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTemporaryCwd cwd;
    ScopedTemporaryCwd::WriteFile(kName, kOldBytes);
    int calls = 0;
    ScopedWriteFunction fault([&](int fd, const void* data, size_t size) -> ssize_t {
      if (++calls != c.failingCall) return ::write(fd, data, size);
      if (c.outright) {
        errno = EIO;
        return -1;
      }
      return ::write(fd, data, size / 2);
    });

    const auto save = [] {
      AtomicFile file(kName);
      file.Write(Bytes("file header"));
      file.Write(Bytes("info header"));
      file.Write(Bytes("a long block of pixel rows"));
      file.Commit();
    };
    EXPECT_EQ(ErrorMessageOf(save), "ストリームへの書き込みエラー");
    EXPECT_EQ(calls, c.failingCall);
    // The write's own error, or a full device for a short write that gave none.
    calls = 0;
    EXPECT_EQ(ErrorNumberOf(save), c.outright ? EIO : ENOSPC);
    EXPECT_EQ(ScopedTemporaryCwd::ReadFile(kName), kOldBytes);
    EXPECT_EQ(ScopedTemporaryCwd::Entries(), QStringList{QString::fromStdString(kName)});
  }
}

TEST(AtomicFile, InterruptedWriteIsRetried) {
  ScopedTemporaryCwd cwd;
  bool interrupted = false;
  ScopedWriteFunction interrupting([&](int fd, const void* data, size_t size) -> ssize_t {
    if (!interrupted) {
      interrupted = true;
      errno = EINTR;
      return -1;
    }
    return ::write(fd, data, size);
  });
  WriteFileAtomically(kName, Bytes("after a signal"));
  EXPECT_TRUE(interrupted);
  EXPECT_EQ(ScopedTemporaryCwd::ReadFile(kName), "after a signal");
}

TEST(AtomicFile, TheSeamIsPutBack) {
  ScopedTemporaryCwd cwd;
  {
    ScopedWriteFunction failing([](int, const void*, size_t) -> ssize_t { return 0; });
    EXPECT_EQ(ErrorMessageOf([] { WriteFileAtomically(kName, Bytes("x")); }),
              "ストリームへの書き込みエラー");
  }
  WriteFileAtomically(kName, Bytes("works again"));
  EXPECT_EQ(ScopedTemporaryCwd::ReadFile(kName), "works again");
}

}  // namespace
