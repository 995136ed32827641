/*
 * Runs the print system's command-line tools as child processes and turns what they print into
 * jobs, file paths and page sizes. Commands go through RunTool; IppCsv splits ipptool's table into
 * rows for JobIds and Job, and WaitUntilFinished polls Job. PrintJobsTest notes the job ids in
 * SetUp and later takes the difference from a fresh list as the test's own jobs. The server's
 * queues and its default printer are shared state, which the two printer classes change when built
 * and put back when destroyed.
 */
#include "tests/support/cups_test_support.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <algorithm>

namespace cups_test {
namespace {

// `which-jobs all` brings in finished jobs too, without which a job that ends quickly would be
// missing from JobsOfThisTest. The single DISPLAY line makes the id the only column, read as
// row[0] in JobIds.
constexpr const char* kJobListRequest = R"({
  NAME "Every job"
  OPERATION Get-Jobs
  GROUP operation-attributes-tag
  ATTR charset attributes-charset utf-8
  ATTR naturalLanguage attributes-natural-language en
  ATTR uri printer-uri $uri
  ATTR keyword which-jobs all
  ATTR keyword requested-attributes job-id
  STATUS successful-ok
  DISPLAY job-id
}
)";

// Get-Jobs leaves out the names of finished jobs; asking for one job gives all of it.
constexpr const char* kJobRequest = R"({
  NAME "One job"
  OPERATION Get-Job-Attributes
  GROUP operation-attributes-tag
  ATTR charset attributes-charset utf-8
  ATTR naturalLanguage attributes-natural-language en
  ATTR uri printer-uri $uri
  ATTR integer job-id $job_id
  ATTR keyword requested-attributes all
  STATUS successful-ok
  DISPLAY job-id
  DISPLAY job-name
  DISPLAY job-state
  DISPLAY job-printer-uri
}
)";

QString ServerUri() {
  // ipptool reaches a local socket through a host name that is the socket's path.
  return QStringLiteral("ipp://") + QString::fromLatin1(QUrl::toPercentEncoding(Socket())) + "/";
}

// Writes the request to a file because ipptool takes its request from one. A file is written once
// per name and then reused, so each request needs a name of its own.
QString RequestFile(const char* name, const char* request) {
  // Static, so that the files last for later calls and the folder goes when the process ends.
  static QTemporaryDir dir;
  const QString path = dir.filePath(QString::fromLatin1(name));
  if (!QFile::exists(path)) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(request);
  }
  return path;
}

// ipptool -c prints a header line and then one line of comma-separated values per object.
std::vector<QStringList> IppCsv(const QStringList& arguments) {
  QString output;
  std::vector<QStringList> rows;
  // A failed command gives no rows, just like an answer without objects; callers see an empty list
  // either way.
  if (!RunTool(QStringLiteral("ipptool"), arguments, &output)) return rows;
  const QStringList lines = output.split('\n', Qt::SkipEmptyParts);
  for (qsizetype i = 1; i < lines.size(); ++i) {
    QStringList fields;
    QString field;
    // Commas inside quotes belong to the value, and the quotes themselves are dropped: 12,"a,
    // b",completed gives the three fields 12, a, b and completed, with "a, b" kept whole.
    bool quoted = false;
    for (const QChar c : lines[i]) {
      if (c == '"') {
        quoted = !quoted;
      } else if (c == ',' && !quoted) {
        fields << field;
        field.clear();
      } else {
        field += c;
      }
    }
    // No comma follows the last field, so it is added after the loop.
    fields << field;
    rows.push_back(fields);
  }
  return rows;
}

}  // namespace

QString Socket() {
  return qEnvironmentVariable("CUPS_SERVER");
}

// True only for a normal exit with code 0. After a non-zero exit `output` still receives what the
// command printed; after a failed start or a timeout it is left untouched.
bool RunTool(const QString& program, const QStringList& arguments, QString* output) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  // The administration commands live in sbin, which a test's PATH may lack.
  QString executable = QStandardPaths::findExecutable(program);
  if (executable.isEmpty())
    executable = QStandardPaths::findExecutable(program, {"/usr/sbin", "/sbin"});
  // A program found in neither place is started by its bare name, so the failure shows up in
  // waitForStarted.
  process.start(executable.isEmpty() ? program : executable, arguments);
  if (!process.waitForStarted(10000) || !process.waitForFinished(60000)) {
    // The child must be gone before `process` is destroyed, hence the second wait after the kill.
    process.kill();
    process.waitForFinished();
    return false;
  }
  if (output) *output = QString::fromUtf8(process.readAll());
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

std::vector<int> JobIds() {
  std::vector<int> ids;
  for (const QStringList& row :
       IppCsv({"-c", ServerUri(), RequestFile("jobs.test", kJobListRequest)})) {
    if (!row.isEmpty()) ids.push_back(row[0].toInt());
  }
  // NewJobs keeps the order of `after`, so this sort is what puts JobsOfThisTest in order.
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::vector<int> NewJobs(const std::vector<int>& before, const std::vector<int>& after) {
  std::vector<int> added;
  for (int id : after) {
    if (std::find(before.begin(), before.end(), id) == before.end()) added.push_back(id);
  }
  return added;
}

// The columns follow the DISPLAY lines of kJobRequest: id, name, state, printer URI. Change one
// and the indexes here must change with it. The first three are required, the printer is optional.
std::optional<CupsJob> Job(int id) {
  const auto rows = IppCsv({"-c", "-d", QStringLiteral("job_id=%1").arg(id), ServerUri(),
                            RequestFile("job.test", kJobRequest)});
  if (rows.empty() || rows[0].size() < 3) return std::nullopt;
  CupsJob job{rows[0][0].toInt(), rows[0][1].toStdString(), rows[0][2].toStdString(), {}};
  if (rows[0].size() > 3) job.printer = rows[0][3].section('/', -1).toStdString();
  return job;
}

// Asks before it looks at the clock, so even a limit of zero makes one query. After the limit the
// job may still be unfinished, or be nullopt if the last query failed, so callers have to check
// the state.
std::optional<CupsJob> WaitUntilFinished(int id, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::optional<CupsJob> job;
  for (;;) {
    job = Job(id);
    if (job && (job->state == "completed" || job->state == "aborted" || job->state == "canceled"))
      return job;
    if (std::chrono::steady_clock::now() > deadline) return job;
    QThread::msleep(100);
  }
}

// Expects the spool folder beside the socket. The id is padded to five digits: job 7 with socket
// /tmp/t/cups.sock gives /tmp/t/spool/d00007-001.
QString SpooledDocument(int id) {
  const QString spool = QFileInfo(Socket()).absolutePath() + "/spool";
  return spool + QStringLiteral("/d%1-001").arg(id, 5, 10, QLatin1Char('0'));
}

QString PdfOutputPath(const std::string& jobTitle) {
  // The folder is the Out setting of cups-pdf, for the user who printed: this process's user.
  QString out = QStringLiteral("/var/spool/cups-pdf/${USER}");
  QFile config(QStringLiteral("/etc/cups/cups-pdf.conf"));
  if (config.open(QIODevice::ReadOnly)) {
    const QRegularExpression outLine(QStringLiteral("^\\s*Out\\s+(\\S.*?)\\s*$"));
    // The last matching line wins. A line starting with # does not match, since only blanks may
    // stand before Out.
    for (const QString& line : QString::fromUtf8(config.readAll()).split('\n')) {
      const auto match = outLine.match(line);
      if (match.hasMatch()) out = match.captured(1);
    }
  }
  if (const passwd* user = getpwuid(getuid())) {
    out.replace(QStringLiteral("${HOME}"), QString::fromLocal8Bit(user->pw_dir));
    out.replace(QStringLiteral("${USER}"), QString::fromLocal8Bit(user->pw_name));
  }
  // The printer names the file after the title, with its extension replaced.
  QString name = QString::fromStdString(jobTitle);
  const qsizetype dot = name.lastIndexOf('.');
  // At most three characters after the dot count as an extension: "a.bmp" becomes "a", while
  // "a.html" stays and gives "a.html.pdf". A dot in first place is kept.
  if (dot > 0 && name.size() - dot <= 4) name.truncate(dot);
  return QDir(out).filePath(name + ".pdf");
}

// Needs two looks in a row, 200 ms apart, with the same size above zero. Starting from -1 keeps
// the first look from succeeding, and a missing file resets the comparison.
bool WaitForFile(const QString& path, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  qint64 lastSize = -1;
  while (std::chrono::steady_clock::now() < deadline) {
    const QFileInfo info(path);
    if (info.exists() && info.size() > 0 && info.size() == lastSize) return true;
    lastSize = info.exists() ? info.size() : -1;
    QThread::msleep(200);
  }
  return false;
}

namespace {

// A PDF printer as scripts/cups-test-server.sh adds it.
bool AddPdfPrinter(const char* name) {
  // -E has to follow -p: there it enables the queue, while ahead of it lpadmin reads it as a
  // request for encryption.
  return RunTool("lpadmin", {"-p", name, "-E", "-v", "cups-pdf:/", "-P",
                             "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd", "-o", "TitlePref=1", "-o",
                             "Label=0"});
}

}  // namespace

SecondDefaultPrinter::SecondDefaultPrinter() {
  ok_ = AddPdfPrinter(kName) && RunTool("lpadmin", {"-d", kName});
}

// The default moves back to the test printer before the second queue is deleted.
SecondDefaultPrinter::~SecondDefaultPrinter() {
  RunTool("lpadmin", {"-d", kTestPrinter});
  RunTool("lpadmin", {"-x", kName});
}

// Deleting the default queue is what leaves the server without a default. This class and
// SecondDefaultPrinter use the same queue name, so their lifetimes must not overlap.
NoDefaultPrinter::NoDefaultPrinter() {
  ok_ = AddPdfPrinter(SecondDefaultPrinter::kName) && RunTool("lpadmin", {"-x", kTestPrinter});
}

// The test printer has to exist again before it can be made the default.
NoDefaultPrinter::~NoDefaultPrinter() {
  AddPdfPrinter(kTestPrinter);
  RunTool("lpadmin", {"-d", kTestPrinter});
  RunTool("lpadmin", {"-x", SecondDefaultPrinter::kName});
}

std::optional<PdfSummary> ReadPdfSummary(const QString& path) {
  QString output;
  if (!RunTool(QStringLiteral("pdfinfo"), {path}, &output)) return std::nullopt;
  PdfSummary summary;
  const auto pages =
      QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
          .match(output);
  const auto size = QRegularExpression(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+)"),
                                       QRegularExpression::MultilineOption)
                        .match(output);
  const auto rotation = QRegularExpression(QStringLiteral("^Page rot:\\s+(\\d+)"),
                                           QRegularExpression::MultilineOption)
                            .match(output);
  // Page count and size are required; a missing rotation line counts as no rotation.
  if (!pages.hasMatch() || !size.hasMatch()) return std::nullopt;
  summary.pages = pages.captured(1).toInt();
  summary.widthPt = size.captured(1).toDouble();
  summary.heightPt = size.captured(2).toDouble();
  // True for 90 and 270 degrees: a 595 x 842 page turned by 90 is reported as 842 x 595.
  if (rotation.hasMatch() && rotation.captured(1).toInt() % 180 == 90)
    std::swap(summary.widthPt, summary.heightPt);
  return summary;
}

QImage RenderPdfPage(const QString& path, int dpi) {
  QTemporaryDir dir;
  const QString prefix = dir.filePath(QStringLiteral("page"));
  // -singlefile makes the output exactly page.png, without a page number in the name. The image is
  // loaded before `dir` is removed on return.
  if (!RunTool(QStringLiteral("pdftoppm"), {"-png", "-singlefile", "-f", "1", "-l", "1", "-r",
                                            QString::number(dpi), path, prefix}))
    return QImage();
  return QImage(prefix + ".png").convertToFormat(QImage::Format_RGB32);
}

}  // namespace cups_test

void PrintJobsTest::SetUp() {
  // A fatal failure here keeps the test body from running, so nothing is printed when no server is
  // named.
  ASSERT_FALSE(cups_test::Socket().isEmpty()) << "CUPS_SERVER names no test server";
  before_ = cups_test::JobIds();
}

void PrintJobsTest::TearDown() {
  using namespace std::chrono_literals;
  // Waiting comes first, because a job still running could write its PDF after the removal. A job
  // that can't be read has no title to derive the path from and is skipped.
  for (int id : JobsOfThisTest()) {
    const auto job = cups_test::WaitUntilFinished(id, 60s);
    if (!job) continue;
    // Only the job's own output; the server's spool goes when the server stops.
    QFile::remove(cups_test::PdfOutputPath(job->name));
  }
}

// Asks the server anew at each call. Jobs that others send to it meanwhile count as well.
std::vector<int> PrintJobsTest::JobsOfThisTest() const {
  return cups_test::NewJobs(before_, cups_test::JobIds());
}
