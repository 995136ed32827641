// What the print suites read back from the private CUPS server they run against (CUPS_SERVER
// names its socket): its jobs over IPP, the documents in its spool, and the PDF files that the
// cups-pdf printer writes.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

struct CupsJob {
  int id = 0;
  std::string name;     // the job's title in the queue
  std::string state;    // "pending", "processing", "completed", "aborted", ...
  std::string printer;  // the queue it was sent to
};

struct PdfSummary {
  int pages = 0;
  double widthPt = 0;  // of the first page, as shown (rotation applied)
  double heightPt = 0;
};

namespace cups_test {

// The test server's PDF printer, its default.
inline constexpr const char* kTestPrinter = "GyrelPDF";

// The socket of the test server, from CUPS_SERVER; empty when unset.
QString Socket();
// Every job the server knows, finished or not, by id.
std::vector<int> JobIds();
// Jobs in `after` that are not in `before`.
std::vector<int> NewJobs(const std::vector<int>& before, const std::vector<int>& after);
std::optional<CupsJob> Job(int id);
// Waits up to `limit` for the job to be completed, aborted or cancelled; the job as last seen.
std::optional<CupsJob> WaitUntilFinished(int id, std::chrono::seconds limit);
// The document the program handed to the server for the job, as it lies in the spool.
QString SpooledDocument(int id);
// Where the cups-pdf printer writes the PDF of a job with this title.
QString PdfOutputPath(const std::string& jobTitle);
// Waits up to `limit` for a file to exist and to stop growing.
bool WaitForFile(const QString& path, std::chrono::seconds limit);
// Runs a command of the print system (lpadmin, lpstat, ...) against the test server.
bool RunTool(const QString& program, const QStringList& arguments, QString* output = nullptr);

// While it lives, a second PDF printer is the server's default; then the server is as it was.
class SecondDefaultPrinter {
 public:
  static constexpr const char* kName = "GyrelOtherPDF";
  SecondDefaultPrinter();
  ~SecondDefaultPrinter();
  SecondDefaultPrinter(const SecondDefaultPrinter&) = delete;
  SecondDefaultPrinter& operator=(const SecondDefaultPrinter&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

// While it lives, the server has a printer but no default: the test printer is taken away and a
// second one stands in its place without being made the default. Then the server is as it was.
class NoDefaultPrinter {
 public:
  NoDefaultPrinter();
  ~NoDefaultPrinter();
  NoDefaultPrinter(const NoDefaultPrinter&) = delete;
  NoDefaultPrinter& operator=(const NoDefaultPrinter&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

std::optional<PdfSummary> ReadPdfSummary(const QString& path);
// The first page rendered at `dpi`.
QImage RenderPdfPage(const QString& path, int dpi);

}  // namespace cups_test

// A test that prints on the test server. Knows which jobs the test made, and when it ends waits
// for them and removes the PDF files the printer wrote for them.
class PrintJobsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The jobs made since the test began, oldest first.
  std::vector<int> JobsOfThisTest() const;

 private:
  std::vector<int> before_;
};
