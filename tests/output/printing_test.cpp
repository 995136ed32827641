// The printer object against a real CUPS server whose default printer is a PDF printer: the
// landscape page, the job's title and queue, the printer kept for the run, and a printer that is
// free again after every kind of failure.
#include "output/print/printing.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QPrinterInfo>
#include <QSize>
#include <chrono>
#include <optional>

#include "tests/support/cups_test_support.h"
#include "tests/support/test_support.h"

namespace {

using namespace std::chrono_literals;

const char* const kTestPrinter = cups_test::kTestPrinter;

// Prints one page with a black square of the page's height at the left; the page's size.
QSize PrintSquarePage(Printer& printer, const std::string& title) {
  printer.SetLandscape();
  printer.SetTitle(title);
  printer.BeginDoc();
  const QSize size(printer.PageWidth(), printer.PageHeight());
  TCanvas& canvas = printer.Canvas();
  canvas.SetPenColor(0);
  canvas.SetBrushColor(0);
  canvas.Rectangle(0, 0, size.height(), size.height());
  printer.EndDoc();
  return size;
}

class PrinterTest : public PrintJobsTest {
 protected:
  // The one job this test made; fails the test when there is not exactly one.
  std::optional<CupsJob> SoleJob() const {
    const auto jobs = JobsOfThisTest();
    EXPECT_EQ(jobs.size(), 1u);
    if (jobs.size() != 1) return std::nullopt;
    return cups_test::Job(jobs[0]);
  }
};

TEST_F(PrinterTest, PrintsOneLandscapePageInDevicePixelsUnderItsTitle) {
  Printer printer;
  const QSize size = PrintSquarePage(printer, "GyrelPrinterTest.bmp");
  EXPECT_EQ(printer.PrinterName(), kTestPrinter);
  EXPECT_FALSE(printer.Printing());
  // Device pixels of a printer: several thousand, wider than tall.
  EXPECT_GT(size.height(), 2400);
  EXPECT_GT(size.width(), size.height());

  const auto job = SoleJob();
  ASSERT_TRUE(job);
  EXPECT_EQ(job->name, "GyrelPrinterTest.bmp");
  EXPECT_EQ(job->printer, kTestPrinter);

  const QString document = cups_test::SpooledDocument(job->id);
  const auto pdf = cups_test::ReadPdfSummary(document);
  ASSERT_TRUE(pdf) << document.toStdString();
  EXPECT_EQ(pdf->pages, 1);
  EXPECT_GT(pdf->widthPt, pdf->heightPt);

  // The square fills the printable area's height at its left edge: the surface counts the page's
  // device pixels from the printable area's corner.
  const QImage page = cups_test::RenderPdfPage(document, 36);
  ASSERT_FALSE(page.isNull());
  QRect black;
  for (int y = 0; y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x) {
      if (qGray(page.pixel(x, y)) < 64) black |= QRect(x, y, 1, 1);
    }
  }
  ASSERT_FALSE(black.isEmpty());
  // The printer's margins are the same on every side.
  const int topMargin = black.top();
  const int bottomMargin = page.height() - 1 - black.bottom();
  EXPECT_NEAR(black.width(), black.height(), 2);
  EXPECT_NEAR(topMargin, bottomMargin, 2);
  EXPECT_NEAR(black.left(), topMargin, 2);
  EXPECT_GT(topMargin, 0);
  EXPECT_LT(topMargin, page.height() / 10);
  EXPECT_LT(black.right(), page.width() * 3 / 4);
}

TEST_F(PrinterTest, APrintedPageReachesThePdfPrinter) {
  Printer printer;
  PrintSquarePage(printer, "GyrelPrinterOutput.bmp");
  const auto sole = SoleJob();
  ASSERT_TRUE(sole);
  const auto job = cups_test::WaitUntilFinished(sole->id, 60s);
  ASSERT_TRUE(job);
  EXPECT_EQ(job->state, "completed");
  const QString output = cups_test::PdfOutputPath("GyrelPrinterOutput.bmp");
  ASSERT_TRUE(cups_test::WaitForFile(output, 30s)) << output.toStdString();
  const auto pdf = cups_test::ReadPdfSummary(output);
  ASSERT_TRUE(pdf);
  EXPECT_EQ(pdf->pages, 1);
}

TEST_F(PrinterTest, AnOpenDocumentBlocksTheNextUntilItEnds) {
  Printer printer;
  printer.SetLandscape();
  printer.SetTitle("GyrelOpenDocument.bmp");
  printer.BeginDoc();
  ASSERT_TRUE(printer.Printing());
  EXPECT_EQ(ErrorMessageOf([&] { printer.SetLandscape(); }), "現在印刷中です");
  EXPECT_EQ(ErrorMessageOf([&] { printer.BeginDoc(); }), "現在印刷中です");
  EXPECT_TRUE(printer.Printing());
  printer.EndDoc();
  EXPECT_FALSE(printer.Printing());

  // Given up after a failure, a document leaves the printer free as well.
  printer.SetLandscape();
  printer.BeginDoc();
  printer.AbortDoc();
  EXPECT_FALSE(printer.Printing());
  EXPECT_EQ(ErrorMessageOf([&] { PrintSquarePage(printer, "GyrelAfterAbort.bmp"); }),
            kNothingThrown);

  std::vector<std::string> titles;
  for (int id : JobsOfThisTest()) {
    const auto job = cups_test::Job(id);
    ASSERT_TRUE(job);
    titles.push_back(job->name);
  }
  ASSERT_FALSE(titles.empty());
  EXPECT_EQ(titles.front(), "GyrelOpenDocument.bmp");
  EXPECT_EQ(titles.back(), "GyrelAfterAbort.bmp");
}

TEST_F(PrinterTest, APrinterThatCannotStartADocumentIsReportedAndFreed) {
  Printer printer;
  printer.SetLandscape();
  printer.SetTitle("GyrelNoDocument.bmp");
  {
    // Qt's CUPS engine writes the document to a temporary file first; with nowhere to write it,
    // no document can start.
    const QByteArray savedTmpDir = qgetenv("TMPDIR");
    const bool hadTmpDir = qEnvironmentVariableIsSet("TMPDIR");
    qputenv("TMPDIR", "/nonexistent/gyrel-print-test");
    EXPECT_EQ(ErrorMessageOf([&] { printer.BeginDoc(); }), "選択したプリンタは有効ではありません");
    if (hadTmpDir) {
      qputenv("TMPDIR", savedTmpDir);
    } else {
      qunsetenv("TMPDIR");
    }
  }
  EXPECT_FALSE(printer.Printing());
  EXPECT_TRUE(JobsOfThisTest().empty());
  PrintSquarePage(printer, "GyrelAfterFailure.bmp");
  const auto job = SoleJob();
  ASSERT_TRUE(job);
  EXPECT_EQ(job->name, "GyrelAfterFailure.bmp");
}

TEST_F(PrinterTest, KeepsThePrinterItFoundAtItsFirstUse) {
  Printer printer;
  printer.SetLandscape();
  ASSERT_EQ(printer.PrinterName(), kTestPrinter);
  {
    cups_test::SecondDefaultPrinter other;
    ASSERT_TRUE(other.ok());
    ASSERT_EQ(QPrinterInfo::defaultPrinterName(), cups_test::SecondDefaultPrinter::kName);

    printer.SetLandscape();
    EXPECT_EQ(printer.PrinterName(), kTestPrinter);
    // A printer object not used before takes the default of its own first use.
    Printer fresh;
    fresh.SetLandscape();
    EXPECT_EQ(fresh.PrinterName(), cups_test::SecondDefaultPrinter::kName);

    PrintSquarePage(printer, "GyrelKeptPrinter.bmp");
  }
  EXPECT_EQ(QPrinterInfo::defaultPrinterName(), kTestPrinter);
  const auto job = SoleJob();
  ASSERT_TRUE(job);
  EXPECT_EQ(job->name, "GyrelKeptPrinter.bmp");
  EXPECT_EQ(job->printer, kTestPrinter);
}

TEST(ThePrinterTest, IsOneObjectForTheRun) {
  EXPECT_EQ(&ThePrinter(), &ThePrinter());
}

TEST_F(PrinterTest, WithPrintersButNoDefaultThereIsNothingToSelect) {
  {
    cups_test::NoDefaultPrinter noDefault;
    ASSERT_TRUE(noDefault.ok());
    ASSERT_TRUE(QPrinterInfo::defaultPrinterName().isEmpty());
    ASSERT_FALSE(QPrinterInfo::availablePrinterNames().isEmpty());
    Printer printer;
    EXPECT_EQ(ErrorMessageOf([&] { printer.SetLandscape(); }), "デフォルト プリンタが存在しません");
    EXPECT_EQ(printer.PrinterName(), "");
    EXPECT_FALSE(printer.Printing());
  }
  EXPECT_EQ(QPrinterInfo::defaultPrinterName(), kTestPrinter);
  EXPECT_TRUE(JobsOfThisTest().empty());
}

}  // namespace
