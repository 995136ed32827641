#include "output/files/atomic_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QFileInfo>
#include <QImage>

#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "output/picture/bmp_file.h"
#include "tests/support/qt_test_support.h"
#include "tests/support/row_name.h"
#include "tests/support/scoped_temporary_cwd.h"
#include "tests/support/test_support.h"

namespace {

const std::string kName = "Gyrel100043_10001.bmp";
const QByteArray kOldBytes = QByteArray("an earlier picture that must survive", 36);

QStringList Names(std::initializer_list<std::string> names) {
  QStringList list;
  for (const std::string& name : names)
    list << QString::fromStdString(name);
  return list;
}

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

struct stat StatOf(const std::string& name) {
  struct stat info {};
  EXPECT_EQ(::lstat(name.c_str(), &info), 0) << name;
  return info;
}

// The two ways a new file is written: unnamed, and on file systems without unnamed files under a
// hidden temporary name.
struct TemporaryKind {
  const char* name;
  bool unnamed;
};
constexpr TemporaryKind kTemporaryKinds[] = {{"unnamed", true}, {"named", false}};

// A system call's failure: -1 with errno set.
int Failed(int errorNumber) {
  errno = errorNumber;
  return -1;
}

// Takes the named way for every AtomicFile opened while it lives unless `unnamed`.
class ScopedTemporaryKind {
 public:
  explicit ScopedTemporaryKind(bool unnamed) {
    if (!unnamed) seam_.emplace([](int, int, mode_t) { return Failed(EOPNOTSUPP); });
  }

 private:
  std::optional<ScopedOpenUnnamedFunction> seam_;
};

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
struct UncreatableCase {
  const char* name;
  std::function<void()> prepare;
  std::function<bool()> unchanged;
  int errorNumber;
};

bool OldFileKept() {
  ::chmod(kName.c_str(), 0644);  // so that the check can read it
  return ScopedTemporaryCwd::ReadFile(kName) == kOldBytes;
}

const UncreatableCase kUncreatableCases[] = {
    {"read-only file", [] { ::chmod(kName.c_str(), 0444); }, OldFileKept, EACCES},
    {"file nobody may touch", [] { ::chmod(kName.c_str(), 0); }, OldFileKept, EACCES},
    {"directory of that name",
     [] {
       QFile::remove(QString::fromStdString(kName));
       QDir().mkdir(QString::fromStdString(kName));
     },
     [] { return QFileInfo(QString::fromStdString(kName)).isDir(); }, EISDIR},
    {"fifo of that name",
     [] {
       QFile::remove(QString::fromStdString(kName));
       ::mkfifo(kName.c_str(), 0666);
     },
     [] {
       struct stat info;
       return ::stat(kName.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
     },
     EEXIST},
};

class AtomicFileUncreatable : public testing::TestWithParam<UncreatableCase> {};

TEST_P(AtomicFileUncreatable, NamesThatCannotBeCreated) {
  const UncreatableCase& c = GetParam();
  ScopedTemporaryCwd cwd;
  ScopedTemporaryCwd::WriteFile(kName, kOldBytes);
  c.prepare();

  EXPECT_EQ(ErrorMessageOf([] { WriteFileAtomically(kName, Bytes("new")); }),
            "ファイル Gyrel100043_10001.bmp を作成できません");
  EXPECT_EQ(ErrorNumberOf([] { WriteFileAtomically(kName, Bytes("new")); }), c.errorNumber);
  EXPECT_EQ(ScopedTemporaryCwd::Entries(), QStringList{QString::fromStdString(kName)});
  EXPECT_TRUE(c.unchanged());
}

INSTANTIATE_TEST_SUITE_P(Names, AtomicFileUncreatable, testing::ValuesIn(kUncreatableCases),
                         RowNamed());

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
// save into that directory, under this version's names and the earlier ones of pictures and
// designs; those of running processes, and everything another program or a person left there,
// stay.
TEST(AtomicFile, RemovesOnlyOurTemporariesOfProcessesThatAreGone) {
  ScopedTemporaryCwd cwd;
  const std::string gone = UnusedProcessId();
  const std::string running = std::to_string(::getppid());
  // A name of this version, made by a process that has ended since.
  const pid_t maker = ::fork();
  if (maker == 0) {
    const int fd = ::open(TemporaryFileName().c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ::_exit(fd >= 0 ? 0 : 1);
  }
  ASSERT_GT(maker, 0);
  int status = -1;
  ASSERT_EQ(::waitpid(maker, &status, 0), maker);
  ASSERT_EQ(status, 0);
  const QStringList made = ScopedTemporaryCwd::Entries();
  ASSERT_EQ(made.size(), 1);

  const QStringList kept = Names({
      ".bashrc." + gone + "-1.tmp",
      ".notes.txt." + gone + "-3.tmp",
      ".png." + gone + "-3.tmp",
      ".Gyrel096063_07201.bmp." + running + "-1.tmp",
      ".Gyrel096063_07201.bmp." + gone + "-x.tmp",
      "Gyrel096063_07201.bmp." + gone + "-1.tmp",
      ".notes." + gone + ".tmp",
      ".gyrel-" + running + "-abcdefghijkl.tmp",
      ".gyrel-" + gone + "-abc.tmp",
      ".gyrel-" + gone + "-ABCDEFGHIJKL.tmp",
  });
  QStringList removed = Names({
      ".Gyrel096063_07201.bmp." + gone + "-0.tmp",
      ".Gyrel100043_10001.png." + gone + "-12.tmp",
      ".sample.SVG." + gone + "-2.tmp",
      ".large.pdf." + gone + "-7.tmp",
      ".spiral.gyrel." + gone + "-0.tmp",
      ".gyrel-" + gone + "-abcdefghijkl.tmp",
  });
  removed << made;
  for (const QString& name : kept + removed) {
    if (!made.contains(name)) ScopedTemporaryCwd::WriteFile(name.toStdString(), "left over");
  }

  WriteFileAtomically(kName, Bytes("new"));

  QStringList expected = kept;
  expected << QString::fromStdString(kName);
  expected.sort();
  EXPECT_EQ(ScopedTemporaryCwd::Entries(), expected);
}

// A write that fails at any of the three writes of a picture, outright or once a short count
// has stored part of it: the message, the write's own error, the earlier file whole, no
// temporary left.
struct FailingWriteCase {
  const char* name;
  int failingCall;
  bool shortFirst;  // the failing call stores half and the next one reports a full disk
};

const FailingWriteCase kFailingWriteCases[] = {
    {"first write fails", 1, false},
    {"third write fails", 3, false},
    {"third write short, then the disk is full", 3, true},
};

class AtomicFileFailingWrite : public testing::TestWithParam<FailingWriteCase> {};

TEST_P(AtomicFileFailingWrite, FailingWrites) {
  const FailingWriteCase& c = GetParam();
  ScopedTemporaryCwd cwd;
  ScopedTemporaryCwd::WriteFile(kName, kOldBytes);
  int calls = 0;
  ScopedWriteFunction fault([&](int fd, const void* data, size_t size) -> ssize_t {
    ++calls;
    if (calls < c.failingCall) return ::write(fd, data, size);
    if (c.shortFirst && calls == c.failingCall) return ::write(fd, data, size / 2);
    errno = c.shortFirst ? ENOSPC : EIO;
    return -1;
  });

  const auto save = [] {
    AtomicFile file(kName);
    file.Write(Bytes("file header"));
    file.Write(Bytes("info header"));
    file.Write(Bytes("a long block of pixel rows"));
    file.Commit();
  };
  const int expectedCalls = c.failingCall + (c.shortFirst ? 1 : 0);
  EXPECT_EQ(ErrorMessageOf(save), "ストリームへの書き込みエラー");
  EXPECT_EQ(calls, expectedCalls);
  calls = 0;
  EXPECT_EQ(ErrorNumberOf(save), c.shortFirst ? ENOSPC : EIO);
  EXPECT_EQ(ScopedTemporaryCwd::ReadFile(kName), kOldBytes);
  EXPECT_EQ(ScopedTemporaryCwd::Entries(), QStringList{QString::fromStdString(kName)});
}

INSTANTIATE_TEST_SUITE_P(Writes, AtomicFileFailingWrite, testing::ValuesIn(kFailingWriteCases),
                         RowNamed());

// A write call may store less than asked without any error (one call stores at most about
// 2 GiB, and a signal may cut a call short): the rest is written by further calls, and the file
// comes out whole, in place of the earlier one.
struct ShortWriteCase {
  const char* name;
  std::function<ssize_t(int call, int fd, const void* data, size_t size)> write;
};

std::function<ssize_t(int, int, const void*, size_t)> Capped(size_t cap) {
  return [cap](int, int fd, const void* data, size_t size) {
    return ::write(fd, data, std::min(size, cap));
  };
}

// The three ways a file is written: unnamed, under a hidden name (no unnamed files), and in place
// (the directory takes no new file); the error the unnamed open gives for each, 0 for none.
struct WriteWay {
  const char* name;
  int unnamedError;
};
const WriteWay kWriteWays[] = {{"unnamed", 0}, {"named", EOPNOTSUPP}, {"in place", EACCES}};

const ShortWriteCase kShortWriteCases[] = {
    {"a byte a call", Capped(1)},
    {"at most five bytes a call, as the system caps one call", Capped(5)},
    {"half of what is asked",
     [](int, int fd, const void* data, size_t size) {
       return ::write(fd, data, size > 1 ? size / 2 : size);
     }},
    {"short counts and signals in turn",
     [](int call, int fd, const void* data, size_t size) -> ssize_t {
       if (call % 2 == 0) {
         errno = EINTR;
         return -1;
       }
       return ::write(fd, data, std::min<size_t>(size, 3));
     }},
};

class AtomicFileShortWrite : public testing::TestWithParam<std::tuple<WriteWay, ShortWriteCase>> {};

TEST_P(AtomicFileShortWrite, ShortWritesAreCarriedOn) {
  const auto& [way, c] = GetParam();
  const int unnamedError = way.unnamedError;
  ScopedTemporaryCwd cwd;
  ScopedTemporaryCwd::WriteFile(kName, kOldBytes);
  std::optional<ScopedOpenUnnamedFunction> notUnnamed;
  if (unnamedError != 0)
    notUnnamed.emplace([error = unnamedError](int, int, mode_t) { return Failed(error); });
  int calls = 0;
  ScopedWriteFunction shortWrites(
      [&](int fd, const void* data, size_t size) { return c.write(++calls, fd, data, size); });
  {
    AtomicFile file(kName);
    file.Write(Bytes("file header"));
    file.Write(Bytes("info header"));
    file.Write(Bytes("a long block of pixel rows"));
    file.Commit();
  }
  EXPECT_GT(calls, 3);
  EXPECT_EQ(ScopedTemporaryCwd::ReadFile(kName),
            "file headerinfo headera long block of pixel rows");
  EXPECT_EQ(ScopedTemporaryCwd::Entries(), QStringList{QString::fromStdString(kName)});
}

INSTANTIATE_TEST_SUITE_P(Ways, AtomicFileShortWrite,
                         testing::Combine(testing::ValuesIn(kWriteWays),
                                          testing::ValuesIn(kShortWriteCases)),
                         PairNamed());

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

// The replaced file's mode, without the set-id bits that any write takes away, and its owner and
// group where the user may set them; a new file's mode is the umask's.
struct ModeCase {
  const char* name;
  std::optional<mode_t> mode;  // of the earlier file; none for a new file
  mode_t expected;
  bool otherOwner;  // the earlier file is nobody's, saved over by root
  bool byNobody;    // saved over by nobody, in a group nobody is not in
};
const ModeCase kModeCases[] = {
    {"new file under umask 027", std::nullopt, 0640, false, false},
    {"private", 0600, 0600, false, false},
    {"group may read", 0640, 0640, false, false},
    {"executable", 0755, 0755, false, false},
    {"set-id bits", 06755, 0755, false, false},
    {"another user's, saved by root", 0660, 0660, true, false},
    {"a group the user is not in", 0664, 0664, false, true},
};

class AtomicFileMode : public testing::TestWithParam<std::tuple<TemporaryKind, ModeCase>> {};

TEST_P(AtomicFileMode, KeepsTheModeOwnerAndGroupOfTheFileItReplaces) {
  const auto& [kind, c] = GetParam();
  if ((c.otherOwner || c.byNobody) && ::geteuid() != 0) GTEST_SKIP() << "needs root";
  ScopedTemporaryCwd cwd;
  ScopedTemporaryKind temporaries(kind.unnamed);
  struct stat before {};
  if (c.mode) {
    ScopedTemporaryCwd::WriteFile(kName, kOldBytes);
    if (c.otherOwner) {
      ASSERT_EQ(::chown(kName.c_str(), 65534, 65534), 0);
    }
    if (c.byNobody) {
      ASSERT_EQ(::chown(kName.c_str(), 65534, 12345), 0);
      ASSERT_EQ(::chmod(cwd.Path().toLocal8Bit().constData(), 0777), 0);
    }
    ASSERT_EQ(::chmod(kName.c_str(), *c.mode), 0);
    before = StatOf(kName);
  }
  const mode_t oldMask = ::umask(027);
  gid_t expectedGroup = before.st_gid;
  {
    std::optional<ScopedUnprivileged> unprivileged;
    if (c.byNobody) {
      unprivileged.emplace();
      expectedGroup = ::getegid();
    }
    EXPECT_EQ(ErrorMessageOf([] { WriteFileAtomically(kName, Bytes("new")); }), kNothingThrown);
  }
  ::umask(oldMask);

  EXPECT_EQ(ScopedTemporaryCwd::ReadFile(kName), "new");
  EXPECT_EQ(ScopedTemporaryCwd::Entries(), QStringList{QString::fromStdString(kName)});
  const struct stat after = StatOf(kName);
  EXPECT_EQ(after.st_mode & 07777, c.expected);
  if (c.mode) {
    EXPECT_NE(after.st_ino, before.st_ino);  // replaced, not written in place
    EXPECT_EQ(after.st_uid, c.byNobody ? 65534u : before.st_uid);
    EXPECT_EQ(after.st_gid, expectedGroup);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, AtomicFileMode,
                         testing::Combine(testing::ValuesIn(kTemporaryKinds),
                                          testing::ValuesIn(kModeCases)),
                         PairNamed());

// A symbolic link is written through to its target, whose directory holds the temporary file: the
// link stays as it was and a dangling one gets its target. What cannot be written is refused and
// kept.
struct LinkCase {
  const char* name;
  std::function<void(const QString& cwd)> prepare;
  std::string target;  // the file the bytes go to
  int errorNumber;
};

void Link(const std::string& target, const std::string& name) {
  ASSERT_EQ(::symlink(target.c_str(), name.c_str()), 0);
}

const LinkCase kLinkCases[] = {
    {"link beside its target", [](const QString&) { Link("real.bmp", kName); }, "real.bmp", 0},
    {"link into another directory", [](const QString&) { Link("pictures/real.bmp", kName); },
     "pictures/real.bmp", 0},
    {"absolute link",
     [](const QString& cwd) { Link(cwd.toStdString() + "/pictures/real.bmp", kName); },
     "pictures/real.bmp", 0},
    {"chain of links",
     [](const QString&) {
       Link("pictures/second", kName);
       Link("../real.bmp", "pictures/second");
     },
     "real.bmp", 0},
    {"dangling link", [](const QString&) { Link("pictures/new.bmp", kName); }, "pictures/new.bmp",
     0},
    {"link to a read-only file",
     [](const QString&) {
       Link("real.bmp", kName);
       ::chmod("real.bmp", 0444);
     },
     "real.bmp", EACCES},
    {"link to a directory", [](const QString&) { Link("pictures", kName); }, "", EISDIR},
    {"loop of links",
     [](const QString&) {
       Link("second", kName);
       Link(kName, "second");
     },
     "", ELOOP},
};

class AtomicFileLink : public testing::TestWithParam<std::tuple<TemporaryKind, LinkCase>> {};

TEST_P(AtomicFileLink, WritesThroughSymbolicLinks) {
  const auto& [kind, c] = GetParam();
  ScopedTemporaryCwd cwd;
  ScopedTemporaryKind temporaries(kind.unnamed);
  ASSERT_TRUE(QDir().mkdir("pictures"));
  ScopedTemporaryCwd::WriteFile("real.bmp", kOldBytes);
  ScopedTemporaryCwd::WriteFile("pictures/real.bmp", kOldBytes);
  ASSERT_EQ(::chmod("pictures/real.bmp", 0600), 0);
  c.prepare(cwd.Path());
  char before[PATH_MAX] = {};
  ASSERT_GT(::readlink(kName.c_str(), before, sizeof before - 1), 0);
  const std::optional<struct stat> targetBefore =
      QFileInfo::exists(QString::fromStdString(c.target)) && !c.target.empty()
          ? std::optional(StatOf(c.target))
          : std::nullopt;

  EXPECT_EQ(ErrorNumberOf([] { WriteFileAtomically(kName, Bytes("new")); }), c.errorNumber);

  char after[PATH_MAX] = {};
  ASSERT_GT(::readlink(kName.c_str(), after, sizeof after - 1), 0);
  EXPECT_STREQ(after, before);
  if (!c.target.empty()) {
    EXPECT_EQ(ScopedTemporaryCwd::ReadFile(c.target),
              c.errorNumber == 0 ? QByteArray("new") : kOldBytes);
  }
  if (targetBefore) {
    EXPECT_EQ(StatOf(c.target).st_mode, targetBefore->st_mode);
  }
  for (const QString dir : {".", "pictures"}) {
    const QStringList hidden = QDir(dir).entryList(QDir::Hidden | QDir::Files | QDir::System);
    for (const QString& entry : hidden)
      EXPECT_FALSE(entry.startsWith('.')) << dir.toStdString() << "/" << entry.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, AtomicFileLink,
                         testing::Combine(testing::ValuesIn(kTemporaryKinds),
                                          testing::ValuesIn(kLinkCases)),
                         PairNamed());

// Runs `save` in a child process as the unprivileged user "nobody", with nobody's groups only:
// the error number of the FileError it raises, 0 for none, 254 for a FileError that does not name
// `name`, -1 when the child cannot become nobody or dies.
int ErrorNumberAsNobody(const std::string& name, const std::function<void()>& save) {
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) return -1;
  const uid_t uid = nobody->pw_uid;
  const gid_t gid = nobody->pw_gid;
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 ||
        ::setresuid(uid, uid, uid) != 0) {
      ::_exit(255);
    }
    try {
      save();
    } catch (const FileError& e) {
      ::_exit(e.FileName() == name ? e.ErrorNumber() : 254);
    }
    ::_exit(0);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) && WEXITSTATUS(status) != 255 ? WEXITSTATUS(status) : -1;
}

// Two users, root and nobody, and a link `out.png` that leads to a file. Nobody saves over the
// link: written through where nobody could have replaced the link, or where the link and the file
// are nobody's own; any other user's file and nobody's own behind another user's link are kept,
// with "Permission denied".
enum class LinkOwner { kRoot, kNobody, kStranger };

struct OtherUserLinkCase {
  const char* name;
  std::string link;  // theirs/ is root's, mine/ nobody's, shared/ root's sticky and open to all
  LinkOwner linkOwner;
  std::string target;  // victim/file.png and rootfiles/mine.png are nobody's, open.png root's
  bool written;
};

const OtherUserLinkCase kOtherUserLinkCases[] = {
    {"root's link in root's folder to nobody's file", "theirs/out.png", LinkOwner::kRoot,
     "victim/file.png", false},
    {"nobody's link in root's folder to nobody's file", "theirs/out.png", LinkOwner::kNobody,
     "victim/file.png", true},
    {"nobody's link in root's folder to root's file", "theirs/out.png", LinkOwner::kNobody,
     "rootfiles/open.png", false},
    {"root's link in nobody's folder to root's file where no new file may go", "mine/out.png",
     LinkOwner::kRoot, "rootfiles/open.png", false},
    {"root's link in nobody's folder to nobody's file", "mine/out.png", LinkOwner::kRoot,
     "victim/file.png", true},
    {"a stranger's link in a shared sticky folder", "shared/out.png", LinkOwner::kStranger,
     "victim/file.png", false},
    {"the shared folder owner's link", "shared/out.png", LinkOwner::kRoot, "victim/file.png", true},
    {"nobody's link and file where no new file may go", "theirs/out.png", LinkOwner::kNobody,
     "rootfiles/mine.png", true},
};

class AtomicFileOtherUserLink : public testing::TestWithParam<OtherUserLinkCase> {};

TEST_P(AtomicFileOtherUserLink, LinksOfOtherUsers) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as two users";
  const passwd* nobodyEntry = ::getpwnam("nobody");
  ASSERT_NE(nobodyEntry, nullptr);
  const uid_t nobody = nobodyEntry->pw_uid;
  const gid_t nobodyGroup = nobodyEntry->pw_gid;
  const uid_t stranger = 12345;
  const OtherUserLinkCase& c = GetParam();
  const uid_t linkOwner = c.linkOwner == LinkOwner::kRoot     ? 0
                          : c.linkOwner == LinkOwner::kNobody ? nobody
                                                              : stranger;
  ScopedTemporaryCwd cwd;
  ASSERT_EQ(::chmod(cwd.Path().toLocal8Bit().constData(), 0755), 0);
  const auto makeDirectory = [](const char* name, uid_t owner, gid_t group, mode_t mode) {
    ASSERT_EQ(::mkdir(name, 0700), 0);
    ASSERT_EQ(::chown(name, owner, group), 0);
    ASSERT_EQ(::chmod(name, mode), 0);
  };
  const auto makeFile = [](const std::string& name, uid_t owner, gid_t group, mode_t mode) {
    ScopedTemporaryCwd::WriteFile(name, kOldBytes);
    ASSERT_EQ(::chown(name.c_str(), owner, group), 0);
    ASSERT_EQ(::chmod(name.c_str(), mode), 0);
  };
  makeDirectory("theirs", 0, 0, 0755);
  makeDirectory("mine", nobody, nobodyGroup, 0755);
  makeDirectory("shared", 0, 0, 01777);
  makeDirectory("victim", nobody, nobodyGroup, 0755);
  makeDirectory("rootfiles", 0, 0, 0755);
  makeFile("victim/file.png", nobody, nobodyGroup, 0644);
  makeFile("rootfiles/open.png", 0, 0, 0666);
  makeFile("rootfiles/mine.png", nobody, nobodyGroup, 0644);
  const std::string target = "../" + c.target;
  ASSERT_EQ(::symlink(target.c_str(), c.link.c_str()), 0);
  ASSERT_EQ(::lchown(c.link.c_str(), linkOwner, linkOwner), 0);
  const struct stat before = StatOf(c.target);

  const std::string link = c.link;
  EXPECT_EQ(ErrorNumberAsNobody(link, [link] { WriteFileAtomically(link, Bytes("new")); }),
            c.written ? 0 : EACCES);

  EXPECT_EQ(ScopedTemporaryCwd::ReadFile(c.target), c.written ? QByteArray("new") : kOldBytes);
  const struct stat after = StatOf(c.target);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_TRUE(S_ISLNK(StatOf(c.link).st_mode));
  if (!c.written) {
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  }
}

INSTANTIATE_TEST_SUITE_P(Links, AtomicFileOtherUserLink, testing::ValuesIn(kOtherUserLinkCases),
                         RowNamed());

// In place, the file written is the one that was checked: whatever has taken its name since is
// refused at once, a FIFO without waiting for a reader that never comes.
struct SwapCase {
  const char* name;
  std::function<void(int& reader)> swap;  // may open a reader, which the test closes
  int errorNumber;
};

void SwapInAFifo(int&) {
  ASSERT_EQ(::unlink(kName.c_str()), 0);
  ASSERT_EQ(::mkfifo(kName.c_str(), 0666), 0);
}

const SwapCase kSwapCases[] = {
    {"unchanged", [](int&) {}, 0},
    {"a FIFO without a reader", SwapInAFifo, EEXIST},
    {"a FIFO with a reader",
     [](int& reader) {
       SwapInAFifo(reader);
       reader = ::open(kName.c_str(), O_RDONLY | O_NONBLOCK);
       ASSERT_GE(reader, 0);
     },
     EEXIST},
    {"a link to the file",
     [](int&) {
       ASSERT_EQ(::rename(kName.c_str(), "real.bmp"), 0);
       ASSERT_EQ(::symlink("real.bmp", kName.c_str()), 0);
     },
     EEXIST},
    {"another file",
     [](int&) {
       ScopedTemporaryCwd::WriteFile("other.bmp", kOldBytes);
       ASSERT_EQ(::rename("other.bmp", kName.c_str()), 0);
     },
     EEXIST},
};

class AtomicFileSwap : public testing::TestWithParam<SwapCase> {};

TEST_P(AtomicFileSwap, InPlaceOpensOnlyTheFileThatWasChecked) {
  const SwapCase& c = GetParam();
  int reader = -1;
  ScopedTemporaryCwd cwd;
  ScopedTemporaryCwd::WriteFile(kName, kOldBytes);
  const struct stat checked = StatOf(kName);
  c.swap(reader);
  const int directory = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(directory, 0);
  const int fd = OpenCheckedFile(directory, kName, checked);
  EXPECT_EQ(fd < 0 ? errno : 0, c.errorNumber);
  if (fd >= 0) {
    EXPECT_EQ(::fcntl(fd, F_GETFL) & (O_ACCMODE | O_NONBLOCK), O_WRONLY);
    ::close(fd);
  }
  ::close(directory);
  if (reader >= 0) ::close(reader);
}

INSTANTIATE_TEST_SUITE_P(Swaps, AtomicFileSwap, testing::ValuesIn(kSwapCases), RowNamed());

// In place, the new picture's room is set aside before any old byte goes: a full disk leaves the
// old picture whole, whether it comes in one piece or in the window's three.
TEST(AtomicFile, InPlaceAFullDiskKeepsTheOldFile) {
  struct Case {
    const char* what;
    std::function<void()> save;
    off_t size;  // the room asked for
  };
  const Case cases[] = {
      {"in one write",
       [] { WriteFileAtomically(kName, Bytes("a new picture, longer than the old one")); }, 38},
      {"the window's BMP in three writes",
       [] { SaveBmpFile(kName, QImage(4, 3, QImage::Format_RGB32)); }, 54 + 4 * 3 * 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTemporaryCwd cwd;
    ScopedTemporaryCwd::WriteFile(kName, kOldBytes);
    const struct stat before = StatOf(kName);
    // The directory takes no new file, and the disk has no room.
    ScopedOpenUnnamedFunction noNewFile([](int, int, mode_t) { return Failed(EACCES); });
    std::vector<off_t> asked;
    ScopedReserveFunction full([&](int, off_t offset, off_t length) {
      asked.push_back(offset + length);
      return ENOSPC;
    });
    int writes = 0;
    ScopedWriteFunction counting([&](int fd, const void* data, size_t size) {
      ++writes;
      return ::write(fd, data, size);
    });

    EXPECT_EQ(ErrorMessageOf(c.save), "ストリームへの書き込みエラー");
    EXPECT_EQ(ErrorNumberOf(c.save), ENOSPC);
    EXPECT_EQ(asked, (std::vector<off_t>{c.size, c.size}));
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(ScopedTemporaryCwd::ReadFile(kName), kOldBytes);
    EXPECT_EQ(StatOf(kName).st_ino, before.st_ino);
    EXPECT_EQ(ScopedTemporaryCwd::Entries(), QStringList{QString::fromStdString(kName)});
  }
}

// Room set aside beyond what is written does not stay in the file, whichever way it is written.
class AtomicFileRoom : public testing::TestWithParam<WriteWay> {};

TEST_P(AtomicFileRoom, RoomSetAsideButNotWrittenIsCutOff) {
  const WriteWay& way = GetParam();
  ScopedTemporaryCwd cwd;
  ScopedTemporaryCwd::WriteFile(kName, kOldBytes);
  const bool unnamed = way.unnamedError == 0;
  ScopedOpenUnnamedFunction open([&](int directoryFd, int flags, mode_t mode) {
    if (unnamed) return ::openat(directoryFd, ".", flags, mode);
    return Failed(way.unnamedError);
  });
  {
    AtomicFile file(kName);
    file.Reserve(4096);
    file.Write(Bytes("short"));
    file.Commit();
  }
  EXPECT_EQ(ScopedTemporaryCwd::ReadFile(kName), "short");
  EXPECT_EQ(ScopedTemporaryCwd::Entries(), QStringList{QString::fromStdString(kName)});
}

INSTANTIATE_TEST_SUITE_P(Ways, AtomicFileRoom, testing::ValuesIn(kWriteWays), RowNamed());

// Hidden names planted beside the picture by another user, or a picture name as long as a name
// may be, do not stop a save.
struct TakenNameCase {
  const char* name;
  std::string file;
  int planted;  // earlier versions' names of this process, for counts 0 to planted - 1
};

const TakenNameCase kTakenNameCases[] = {
    {"earlier names planted for this process", kName, 1000},
    {"a name of NAME_MAX bytes", std::string(NAME_MAX - 4, 'g') + ".bmp", 0},
};

class AtomicFileTakenName
    : public testing::TestWithParam<std::tuple<TemporaryKind, TakenNameCase>> {};

TEST_P(AtomicFileTakenName, SavesWhereTemporaryNamesAreTakenOrTheNameIsLong) {
  const auto& [kind, c] = GetParam();
  ScopedTemporaryCwd cwd;
  ScopedTemporaryKind temporaries(kind.unnamed);
  QStringList expected = {QString::fromStdString(c.file)};
  for (int count = 0; count < c.planted; ++count) {
    const std::string planted =
        "." + c.file + "." + std::to_string(::getpid()) + "-" + std::to_string(count) + ".tmp";
    ScopedTemporaryCwd::WriteFile(planted, "planted");
    expected << QString::fromStdString(planted);
  }
  expected.sort();

  const std::string name = c.file;
  EXPECT_EQ(ErrorMessageOf([name] { WriteFileAtomically(name, Bytes("new")); }), kNothingThrown);
  EXPECT_EQ(ScopedTemporaryCwd::ReadFile(c.file), "new");
  EXPECT_EQ(ScopedTemporaryCwd::Entries(), expected);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AtomicFileTakenName,
                         testing::Combine(testing::ValuesIn(kTemporaryKinds),
                                          testing::ValuesIn(kTakenNameCases)),
                         PairNamed());

}  // namespace
