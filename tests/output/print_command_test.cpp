// Print driven through the real window against a CUPS server whose default printer is a PDF
// printer: what reaches the queue, what the page shows, and what the window looks like after.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <memory>

#include "output/print/printing.h"
#include "platform/widgets/message_dialog.h"
#include "platform/widgets/push_button.h"
#include "platform/widgets/radio_group.h"
#include "platform/widgets/spin_edit.h"
#include "tests/support/cups_test_support.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/qt_test_support.h"
#include "ui/window/Unit1.h"

namespace {

using namespace std::chrono_literals;

const std::string kStartUpTitle = "Gyrel100043_10001.bmp";

class PrintCommandTest : public PrintJobsTest {
 protected:
  void SetUp() override {
    PrintJobsTest::SetUp();
    form_ = std::make_unique<TForm1>();
    ASSERT_TRUE(ShowAndActivate(*form_));
  }

  void TearDown() override {
    form_.reset();
    PrintJobsTest::TearDown();
  }

  // Print as a user starts it, with the window active: by a mouse click on the button, or by Alt+P
  // where the focus is, which leaves the focus there.
  void ClickPrint() {
    WaitUntilActive();
    QTest::mouseClick(form_->Button3, Qt::LeftButton);
  }
  void PressAltP() {
    WaitUntilActive();
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form_.get();
    QTest::keyClick(target, Qt::Key_P, Qt::AltModifier);
  }
  // A desktop gives the keyboard back to the window when a box closes; the offscreen platform has
  // nobody to do it.
  void WaitUntilActive() {
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == form_.get(); }));
  }

  std::unique_ptr<TForm1> form_;
};

// Colour classes of a rendered page's pixels.
bool IsWhite(QRgb p) {
  return qRed(p) > 235 && qGreen(p) > 235 && qBlue(p) > 235;
}
bool IsColoured(QRgb p) {
  const int high = std::max({qRed(p), qGreen(p), qBlue(p)});
  const int low = std::min({qRed(p), qGreen(p), qBlue(p)});
  return high - low > 80;
}
bool IsDarkGrey(QRgb p) {
  return !IsColoured(p) && qGray(p) < 128;
}

TEST_F(PrintCommandTest, OkPrintsTheFigureOnOneLandscapePageTitledWithThePictureFileName) {
  // At start-up the background is "Blk"; the page is white all the same.
  ASSERT_EQ(form_->RadioGroup1->ItemText(form_->RadioGroup1->ItemIndex()), QStringLiteral("Blk"));
  const QImage windowBefore = form_->Picture().copy();

  ModalBoxCloser answerer({}, ModalBoxCloser::Ok);
  ClickPrint();
  EXPECT_EQ(answerer.Confirmations(), QStringList{QStringLiteral("Print OK?")});
  EXPECT_TRUE(answerer.OtherBoxes().isEmpty()) << answerer.OtherBoxes().join('|').toStdString();
  EXPECT_FALSE(ThePrinter().Printing());
  EXPECT_EQ(form_->SpinEdit4->Text(), QStringLiteral("1"));
  EXPECT_EQ(form_->Picture(), windowBefore) << "Print painted on the window";

  const auto jobs = JobsOfThisTest();
  ASSERT_EQ(jobs.size(), 1u);
  const auto job = cups_test::Job(jobs[0]);
  ASSERT_TRUE(job);
  EXPECT_EQ(job->name, kStartUpTitle);
  EXPECT_EQ(job->printer, cups_test::kTestPrinter);

  // The document handed to the printer: one landscape page.
  const QString document = cups_test::SpooledDocument(job->id);
  const auto pdf = cups_test::ReadPdfSummary(document);
  ASSERT_TRUE(pdf);
  EXPECT_EQ(pdf->pages, 1);
  EXPECT_GT(pdf->widthPt, pdf->heightPt);

  const QImage page = cups_test::RenderPdfPage(document, 50);
  ASSERT_FALSE(page.isNull());
  QRect curve;
  QRect dark;
  qint64 white = 0;
  for (int y = 0; y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x) {
      const QRgb p = page.pixel(x, y);
      if (IsWhite(p)) ++white;
      if (IsColoured(p)) curve |= QRect(x, y, 1, 1);
    }
  }
  // A white ground, not the black one the window would have.
  EXPECT_GT(white, qint64(page.width()) * page.height() * 3 / 4);
  EXPECT_TRUE(IsWhite(page.pixel(0, 0)));
  EXPECT_TRUE(IsWhite(page.pixel(page.width() - 1, page.height() - 1)));
  // The curve in wheel colours, centred in the square of the page's height at the left.
  ASSERT_FALSE(curve.isEmpty());
  const double side = page.height();
  EXPECT_NEAR(curve.center().x(), curve.center().y(), 4);
  EXPECT_NEAR(curve.center().y(), side / 2, side / 20);
  EXPECT_GT(curve.height(), side / 2);
  EXPECT_LT(curve.right(), side);
  // The legend to its right, in black: nothing coloured there.
  for (int y = 0; y < page.height(); ++y) {
    for (int x = curve.right() + 1; x < page.width(); ++x) {
      const QRgb p = page.pixel(x, y);
      if (IsDarkGrey(p)) dark |= QRect(x, y, 1, 1);
      ASSERT_FALSE(IsColoured(p)) << "colour in the legend at " << x << "," << y;
    }
  }
  ASSERT_FALSE(dark.isEmpty()) << "no legend right of the figure";
  EXPECT_LT(dark.right(), page.width() - 1);

  // And the printer made a PDF of it.
  const auto finished = cups_test::WaitUntilFinished(job->id, 60s);
  ASSERT_TRUE(finished);
  EXPECT_EQ(finished->state, "completed");
  const QString output = cups_test::PdfOutputPath(kStartUpTitle);
  ASSERT_TRUE(cups_test::WaitForFile(output, 30s)) << output.toStdString();
  const auto printed = cups_test::ReadPdfSummary(output);
  ASSERT_TRUE(printed);
  EXPECT_EQ(printed->pages, 1);
}

TEST_F(PrintCommandTest, PaintsWithSlowAtOneAndShowsTheValueItFoundAfterwards) {
  ModalBoxCloser answerer({}, ModalBoxCloser::Ok);
  // The page as painted with Slow at 1 from the start. A page painted with more points per
  // degree would be a document many times the size.
  ClickPrint();
  auto jobs = JobsOfThisTest();
  ASSERT_EQ(jobs.size(), 1u);
  const qint64 referenceSize = QFileInfo(cups_test::SpooledDocument(jobs[0])).size();
  ASSERT_GT(referenceSize, 0);

  struct Case {
    const char* name;
    const char* text;
    bool paste;  // pasted rather than typed
    bool altP;   // Print by Alt+P, which leaves the box as it is; else by a mouse click
    const char* after;
  };
  const Case cases[] = {
      {"37, mouse click", "37", false, false, "37"},
      {"abc pasted, Alt+P", "abc", true, true, "1"},
      {"200 typed, Alt+P", "200", false, true, "100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReplaceText(form_->SpinEdit4->Editor(), QString::fromLatin1(c.text), c.paste);
    ASSERT_EQ(form_->SpinEdit4->Text(), QString::fromLatin1(c.text));
    const auto before = cups_test::JobIds();
    if (c.altP) {
      PressAltP();
    } else {
      ClickPrint();
    }
    EXPECT_EQ(form_->SpinEdit4->Text(), QString::fromLatin1(c.after));
    const auto added = cups_test::NewJobs(before, cups_test::JobIds());
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(cups_test::Job(added[0])->name, kStartUpTitle);
    const qint64 size = QFileInfo(cups_test::SpooledDocument(added[0])).size();
    EXPECT_NEAR(double(size), double(referenceSize), referenceSize * 0.02);
  }
  EXPECT_EQ(answerer.Confirmations().size(), 4);
  EXPECT_TRUE(answerer.OtherBoxes().isEmpty()) << answerer.OtherBoxes().join('|').toStdString();
}

TEST_F(PrintCommandTest, LaterPrintsKeepThePrinterOfTheFirstWhenTheDefaultChanges) {
  ModalBoxCloser answerer({}, ModalBoxCloser::Ok);
  ClickPrint();
  {
    cups_test::SecondDefaultPrinter other;
    ASSERT_TRUE(other.ok());
    ClickPrint();
  }
  EXPECT_TRUE(answerer.OtherBoxes().isEmpty()) << answerer.OtherBoxes().join('|').toStdString();
  const auto jobs = JobsOfThisTest();
  ASSERT_EQ(jobs.size(), 2u);
  for (int id : jobs) {
    const auto job = cups_test::Job(id);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->printer, cups_test::kTestPrinter);
  }
}

TEST_F(PrintCommandTest, CancelEscapeAndTheCloseBoxChangeNothingAndPrintNothing) {
  struct Case {
    const char* name;
    ModalBoxCloser::Confirm answer;
  };
  const Case cases[] = {
      {"キャンセル",
       [](MessageDialog& box) { QTest::mouseClick(box.CancelButton(), Qt::LeftButton); }},
      {"Escape", [](MessageDialog& box) { QTest::keyClick(&box, Qt::Key_Escape); }},
      {"close box", [](MessageDialog& box) { box.close(); }},
  };
  ReplaceText(form_->SpinEdit4->Editor(), QStringLiteral("37"));
  const QImage windowBefore = form_->Picture().copy();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModalBoxCloser answerer({}, c.answer);
    ClickPrint();
    EXPECT_EQ(answerer.Confirmations().size(), 1);
    EXPECT_TRUE(answerer.OtherBoxes().isEmpty());
    EXPECT_EQ(form_->SpinEdit4->Text(), QStringLiteral("37"));
    EXPECT_EQ(form_->Picture(), windowBefore);
    EXPECT_FALSE(ThePrinter().Printing());
  }
  EXPECT_TRUE(JobsOfThisTest().empty());
}

TEST_F(PrintCommandTest, APaintingErrorIsReportedAndTheNextPrintWorks) {
  ModalBoxCloser answerer({}, ModalBoxCloser::Ok);
  ReplaceText(form_->SpinEdit4->Editor(), QStringLiteral("37"));
  // A gear count of 0 divides by zero; the cycle display already says so as it is typed.
  ReplaceText(form_->SpinEdit1->Editor(), QStringLiteral("0"));
  ASSERT_EQ(answerer.OtherBoxes(), QStringList{kDivByZeroBox});
  PressAltP();
  EXPECT_EQ(answerer.Confirmations().size(), 1);
  EXPECT_EQ(answerer.OtherBoxes(), (QStringList{kDivByZeroBox, kDivByZeroBox}));
  EXPECT_EQ(form_->SpinEdit4->Text(), QStringLiteral("37"));
  EXPECT_FALSE(ThePrinter().Printing());

  ReplaceText(form_->SpinEdit1->Editor(), QStringLiteral("100"));
  const auto before = cups_test::JobIds();
  PressAltP();
  EXPECT_EQ(answerer.Confirmations().size(), 2);
  EXPECT_EQ(answerer.OtherBoxes().size(), 2) << answerer.OtherBoxes().join('|').toStdString();
  EXPECT_EQ(form_->SpinEdit4->Text(), QStringLiteral("37"));
  const auto added = cups_test::NewJobs(before, cups_test::JobIds());
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(cups_test::Job(added[0])->name, kStartUpTitle);
}

}  // namespace
